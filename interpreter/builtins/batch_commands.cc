// The batch-file commands GOTO, SHIFT, CALL and IF.
#include <string>

#include "commands.h"
#include "common.h"
#include "messages.h"

namespace cmd::builtins {

void gotoLabel(Session& s, const Invocation& call) {
  if (s.batches.empty()) return;
  std::string key = labelKey(call.tail);
  BatchFrame& frame = s.batches.back();
  // From the top of the file as it is now, a line at a time.
  uint64_t offset = 0;
  std::string raw;
  LineRead got;
  while ((got = readBatchLine(frame, offset, raw)) == LineRead::kLine) {
    std::string_view line = skipDelimiters(raw);
    if (!line.empty() && line[0] == ':' && labelKey(batchText(frame, raw)) == key) {
      frame.next = offset;
      return;
    }
  }
  s.console.error(got == LineRead::kMissing ? msg::kBatchFileMissing : msg::kLabelNotFound);
  s.endBatches(s.batches.size() - 1);
}

void shift(Session& s, const Invocation&) {
  if (!s.batches.empty()) ++s.batches.back().shift;
}

void call(Session& s, const Invocation& call) {
  if (call.command.runs.empty() || call.command.runs[0].word.empty()) return;
  const Command& inner = call.command.runs[0];
  std::optional<Program> program;
  if (!findBuiltin(inner.name)) program = s.findProgramFor(inner.word);
  if (program && program->kind == Program::kBatch) {
    s.executive->startBatch(*program, inner, true);
  } else {
    s.executive->run(inner);
  }
}

std::vector<std::string> callReads(const Session& s, const Invocation& call) {
  if (call.command.runs.empty()) return {};
  return s.executive->filesReadBy(call.command.runs[0]);
}

void ifCommand(Session& s, const Invocation& call) {
  const Command& c = call.command;
  if (c.syntax_error) {
    s.console.error(msg::kSyntaxError);
    return;
  }
  const IfTest& test = c.test;
  bool condition = false;
  switch (test.kind) {
    case IfTest::kErrorLevel:
      condition = s.error_level >= std::stoi(test.left.substr(0, 6));
      break;
    case IfTest::kExist:
      condition = pathExists(s, test.left);
      break;
    case IfTest::kCompare:
      condition = test.left == test.right;
      break;
  }
  if (condition != test.negate && !c.runs.empty()) s.executive->run(c.runs[0]);
}

std::vector<std::string> ifReads(const Session& s, const Invocation& call) {
  if (call.command.runs.empty()) return {};
  return s.executive->filesReadBy(call.command.runs[0]);
}

}  // namespace cmd::builtins
