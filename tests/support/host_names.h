// The host names that DOS never had, one of each kind, that every program's tests run through:
// what each is, and the DOS name each has among the others (doslib's rule, dos_name.h).
#pragma once

#include <string>
#include <vector>

namespace tf::support {

struct HostName {
  std::string host;  // as stored on the host
  std::string dos;   // its DOS name in a folder holding all of them
  bool hidden;       // hidden by its leading dot
};

// Long with blanks, several dots, a leading dot, lower case, case twins, characters in CP437 and
// outside it, and a real name equal to another's alias.
const std::vector<HostName>& awkwardHostNames();

}  // namespace tf::support
