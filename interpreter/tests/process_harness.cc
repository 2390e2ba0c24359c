#include "process_harness.h"

#include <cstdlib>

#include "tests/support/process.h"

namespace cmd::testing {

std::string script(const std::string& text) { return "#!/bin/sh\necho \"" + text + "\" \"$@\"\n"; }

std::string commandCom() { return tf::support::dosProgram("COMMAND.COM"); }

std::string lf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

Outcome runProgram(const std::string& program, const Run& run) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), run.args.begin(), run.args.end());
  tf::support::ProcessOptions options;
  options.clean_env = true;
  options.env = run.env;
  options.cwd = run.cwd;
  options.input = run.input;
  options.interrupt_when = run.interrupt_when;
  options.after_interrupt = run.after_interrupt;
  options.file_size_limit = run.file_size_limit;
  options.process_limit = run.process_limit;
  const tf::support::ProcessResult result = tf::support::runProcess(argv, options);
  Outcome o;
  o.output = result.output;
  o.exit_code = result.exit_code;
  o.signal = result.signal;
  return o;
}

Outcome runLine(const TempFolder& drive, const std::string& line, const std::string& input,
                std::map<std::string, std::string> env) {
  Run run;
  run.args = {"/C", line};
  run.input = input;
  env.emplace("TALLYFORGE_DRIVES", drive.driveMap());
  run.env = std::move(env);
  run.cwd = drive.path();
  return runProgram(commandCom(), run);
}

}  // namespace cmd::testing
