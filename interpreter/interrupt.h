// Ctrl-C: set by the SIGINT handler of the program, read and cleared by the executive and by the
// built-ins that run long (COPY, TYPE, DIR, FOR).
#pragma once

namespace cmd {

bool interruptPending();
void clearInterrupt();
// SIGINT sets the flag (reads at the prompt come back); SIGQUIT, SIGPIPE and SIGXFSZ are
// ignored (a file size limit makes writes fail, reported as a full disk, instead of killing us).
void installInterruptHandler();

}  // namespace cmd
