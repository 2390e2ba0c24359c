// A temporary archive must not stay behind when the user breaks off with Ctrl-C (or the process
// is told to end): the signal handler removes it before the program ends.
#pragma once

#include <string>

namespace zipkit {

// Removes `host_path` if SIGINT, SIGTERM or SIGHUP arrives before forgetTemporary().
void removeOnInterrupt(const std::string& host_path);
void forgetTemporary();

}  // namespace zipkit
