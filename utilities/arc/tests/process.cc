// The ARC tests' temporary C: drive and their programs, run as real processes over the shared
// test support (tests/support).
#include "process.h"

#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace arc::testing {

namespace fs = std::filesystem;

namespace {

tf::support::ProcessOptions optionsFor(const fs::path& root, const fs::path& cwd,
                                       const std::vector<std::string>& extra_env) {
  tf::support::ProcessOptions options;
  options.cwd = cwd.string();
  options.env["TALLYFORGE_DRIVES"] = "C=" + root.string();
  for (const std::string& entry : extra_env) {
    const size_t eq = entry.find('=');
    options.env[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
  }
  return options;
}

}  // namespace

fs::path dosProgramsFolder() { return tf::support::dosProgramsFolder(); }

bool hostHas(const std::string& program) { return tf::support::haveProgram(program); }

TempDrive::TempDrive() : root_(tf::support::makeTempFolder("arc-test")) {}

TempDrive::~TempDrive() { tf::support::removeTree(root_.string()); }

void TempDrive::write(const std::string& relative, const std::string& data) const {
  tf::support::writeFile(path(relative).string(), data);
}

std::string TempDrive::read(const std::string& relative) const {
  return tf::support::readFile(path(relative).string());
}

Outcome TempDrive::run(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd, const std::string& input,
                       const std::vector<std::string>& extra_env) const {
  const fs::path dos_program = dosProgramsFolder() / program;
  std::vector<std::string> argv = {fs::exists(dos_program) ? dos_program.string() : program};
  argv.insert(argv.end(), args.begin(), args.end());
  tf::support::ProcessOptions options = optionsFor(root_, path(cwd), extra_env);
  options.input = input;
  options.file_size_limit = static_cast<uint64_t>(file_size_limit_);
  const tf::support::ProcessResult result = tf::support::runProcess(argv, options);
  return {result.status, result.output};
}

int TempDrive::start(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const std::vector<std::string>& extra_env) const {
  std::vector<std::string> argv = {(dosProgramsFolder() / program).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return tf::support::startProcess(argv, optionsFor(root_, path(cwd), extra_env));
}

int TempDrive::wait(int pid) { return tf::support::waitProcess(pid); }

}  // namespace arc::testing
