#include "tests/support/dos_drive.h"

#include <cctype>
#include <cstdlib>

namespace tf::support {

std::string buildFolder() {
  const char* build = std::getenv("TF_BUILD_DIR");
  return build ? build : ".";
}

std::string sourceFolder() {
  const char* source = std::getenv("TF_SOURCE_DIR");
  return source ? source : ".";
}

std::string dosProgram(const std::string& name) { return dosProgramsFolder() + "/" + name; }

void DosDrive::map(char letter, const std::string& host_folder) {
  other_drives_ += ";";
  other_drives_ += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  other_drives_ += "=" + host_folder;
}

std::string DosDrive::driveMap() const { return "C=" + path() + other_drives_; }

ProcessOptions DosDrive::options(const std::string& cwd,
                                 const std::vector<std::string>& env) const {
  ProcessOptions options;
  options.cwd = cwd.empty() ? path() : *this / cwd;
  options.env["TALLYFORGE_DRIVES"] = driveMap();
  for (const std::string& entry : env) {
    const size_t equals = entry.find('=');
    options.env[entry.substr(0, equals)] =
        equals == std::string::npos ? std::string() : entry.substr(equals + 1);
  }
  options.file_size_limit = file_size_limit_;
  return options;
}

std::vector<std::string> DosDrive::argv(const std::string& program,
                                        const std::vector<std::string>& args) const {
  const std::string ours = dosProgram(program);
  std::vector<std::string> argv = {tf::support::exists(ours) ? ours : program};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

ProcessResult DosDrive::run(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, const std::string& input,
                            const std::vector<std::string>& env) const {
  ProcessOptions how = options(cwd, env);
  how.input = input;
  return runProcess(argv(program, args), how);
}

pid_t DosDrive::start(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const std::vector<std::string>& env) const {
  return startProcess(argv(program, args), options(cwd, env));
}

}  // namespace tf::support
