// The executive's batch files: starting one (CALL as a level of its own, a plain name in place
// of the running one), the loop over their lines, ECHO of each line, and Ctrl-C's question.
#include <unistd.h>

#include "dos_limits.h"
#include "interpreter.h"
#include "interrupt.h"
#include "messages.h"
#include "prompt.h"

namespace cmd {

void Interpreter::startBatch(const Program& program, const Command& command, bool call) {
  BatchFrame frame;
  frame.name = command.word;
  frame.host_path = program.host_path;
  if (::access(frame.host_path.c_str(), R_OK) != 0) {
    s_.console.error(msg::kBatchFileMissing);
    return;
  }
  frame.params.push_back(command.word);
  for (std::string& a : batchArguments(command.tail)) frame.params.push_back(std::move(a));
  frame.caller_echo = s_.echo;
  if (!call && !s_.batches.empty()) {
    // Naming a batch file without CALL chains to it: it takes the place of this one, and the
    // ECHO state to go back to is still that of whoever started this one.
    frame.caller_echo = s_.batches.back().caller_echo;
    s_.batches.back() = std::move(frame);
    return;
  }
  if (s_.batches.size() >= kMaxBatchDepth) {
    s_.console.error(msg::kBatchTooDeep);
    return;
  }
  // It runs when the command that started it is over (runOuter).
  s_.batches.push_back(std::move(frame));
}

void Interpreter::runBatchLoop(size_t base) {
  while (s_.batches.size() > base && !s_.exit_requested) {
    if (interruptPending() && askTerminateBatch()) {
      s_.endBatches(0);
      break;
    }
    BatchFrame& frame = s_.batches.back();
    std::string raw;
    LineRead got = readBatchLine(frame, frame.next, raw);
    if (got == LineRead::kMissing) s_.console.error(msg::kBatchFileMissing);
    if (got != LineRead::kLine) {
      s_.endBatches(s_.batches.size() - 1);
      continue;
    }
    runBatchLine(batchText(frame, raw));
  }
}

bool Interpreter::askTerminateBatch() {
  clearInterrupt();
  s_.console.write("\r\n");
  // One key answers, as in DOS; anything but Y or N asks again.
  bool stop = true;
  for (;;) {
    s_.console.write(std::string(msg::kTerminateBatchJob) + " ");
    std::string key;
    if (!s_.console.readKey(key, true)) {
      s_.console.write("\r\n");
      break;
    }
    std::string_view a = skipDelimiters(key);
    if (!a.empty() && (a[0] == 'Y' || a[0] == 'y')) break;
    if (!a.empty() && (a[0] == 'N' || a[0] == 'n')) {
      stop = false;
      break;
    }
  }
  clearInterrupt();
  return stop;
}

void Interpreter::runBatchLine(const std::string& raw) {
  std::string_view text = skipDelimiters(raw);
  if (text.empty() || text[0] == ':') return;  // blank lines and labels do nothing
  // DOS takes 127 characters of a line as written, and again of the line once %1 and %VAR% are
  // put in; what is cut goes without a word.
  std::string line = expandBatchLine(s_.batches.back(), s_.env, text.substr(0, kMaxLineLength));
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  bool hidden = !line.empty() && line[0] == '@';
  std::string_view command = hidden ? std::string_view(line).substr(1) : std::string_view(line);
  if (s_.echo && !hidden) {
    s_.console.write("\r\n");
    writePrompt(s_);
    s_.console.nameLine(command);  // shown as it reads: its parameters may be names
  }
  runParsed(parseLine(command));
}

}  // namespace cmd
