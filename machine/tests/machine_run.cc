#include "machine/tests/machine_run.h"

namespace machine::testing {

std::string fixture(const std::string& name) { return std::string(MACHINE_FIXTURES) + "/" + name; }

DosRun runInMachine(const std::string& program, const std::string& tail,
                    const tf::support::TempFolder& folder, const std::string& input,
                    std::map<std::string, std::string> env) {
  tf::support::ProcessOptions options;
  options.cwd = folder.path();
  options.clean_env = true;
  options.env = std::move(env);
  options.env.emplace("TALLYFORGE_DRIVES", "C=" + folder.path());
  options.input = input;
  options.separate_stderr = true;
  tf::support::ProcessResult r = tf::support::runProcess({MACHINE_PROGRAM, program, tail}, options);
  return {r.status, r.output, r.errors};
}

std::string dosboxOutput(const std::string& line, const tf::support::TempFolder& folder) {
  tf::support::ProcessOptions options;
  options.clean_env = true;
  options.env = {
      {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", folder / "home"}};
  tf::support::runProcess({"dosbox", "-noconsole", "-c", "mount c " + folder.path(), "-c",
                           "c:", "-c", line + " > DOSBOX.OUT", "-c", "exit"},
                          options);
  return folder.exists("DOSBOX.OUT") ? folder.read("DOSBOX.OUT") : "";
}

}  // namespace machine::testing
