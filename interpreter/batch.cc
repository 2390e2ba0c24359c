// Batch files: reading them, %-substitution, echoing lines, and the batch-only commands GOTO,
// IF, FOR, CALL and SHIFT.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <iterator>

#include "doslib/wildcard.h"
#include "file_helpers.h"
#include "interpreter.h"
#include "messages.h"

namespace cmd {

namespace {

// One line of a batch file from byte `offset`, as DOS read it: the file is looked at again for
// each line, so that a file changed while it runs goes on from the same place and one deleted
// is missed. The text ends at ^Z (DOS's end of text) or at a NUL byte, so that a program file run
// by mistake stops at its first zero. A line longer than the interpreter takes is kept only as
// far as it can be used.
enum class LineRead { kLine, kEnd, kMissing };

bool sameFile(const BatchFrame::Block& block, const uint64_t (&identity)[6]) {
  return block.valid && std::equal(std::begin(identity), std::end(identity), block.identity);
}

// Reads the block of the file that starts at `offset`; false when the file cannot be read.
bool loadBlock(const std::string& host_path, uint64_t offset, BatchFrame::Block& block) {
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  block.bytes.resize(65536);
  ssize_t n;
  while ((n = ::pread(fd, block.bytes.data(), block.bytes.size(), static_cast<off_t>(offset))) <
             0 &&
         errno == EINTR) {
  }
  ::close(fd);
  block.bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  block.start = offset;
  return n >= 0;
}

LineRead readBatchLineAt(const std::string& host_path, uint64_t& offset, std::string& line,
                         BatchFrame::Block& block) {
  line.clear();
  if (offset == UINT64_MAX) return LineRead::kEnd;
  struct stat st;
  if (::stat(host_path.c_str(), &st) != 0) return LineRead::kMissing;
  const uint64_t identity[6] = {static_cast<uint64_t>(st.st_dev),
                                static_cast<uint64_t>(st.st_ino),
                                static_cast<uint64_t>(st.st_size),
                                static_cast<uint64_t>(st.st_ctim.tv_sec) * 1000000000u +
                                    static_cast<uint64_t>(st.st_ctim.tv_nsec),
                                static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                                    static_cast<uint64_t>(st.st_mtim.tv_nsec),
                                0};
  if (!sameFile(block, identity)) block.valid = false;
  constexpr size_t kKeep = kMaxLineLength * 4 + 1;  // UTF-8 letters take up to 4 bytes
  bool any = false;
  for (;;) {
    uint64_t end = block.start + block.bytes.size();
    if (!block.valid || offset < block.start || offset >= end) {
      if (!loadBlock(host_path, offset, block)) return LineRead::kMissing;
      std::copy(std::begin(identity), std::end(identity), block.identity);
      block.valid = true;
      if (block.bytes.empty()) {  // the end of the file
        offset = UINT64_MAX;
        return any ? LineRead::kLine : LineRead::kEnd;
      }
      end = block.start + block.bytes.size();
    }
    for (size_t i = static_cast<size_t>(offset - block.start); i < block.bytes.size(); ++i) {
      char c = block.bytes[i];
      if (c == 0x1a || c == 0) {
        offset = UINT64_MAX;
        return any ? LineRead::kLine : LineRead::kEnd;
      }
      any = true;
      if (c == '\n') {
        offset = block.start + i + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return LineRead::kLine;
      }
      if (line.size() < kKeep) line += c;
    }
    offset = end;
  }
}

// A batch file written on this host is UTF-8 (as TYPE decides, by its bytes); a DOS one is
// CP437, whose letters and lines are seldom valid UTF-8. The first line that is not plain ASCII
// decides for the file.
std::string batchText(BatchFrame& frame, const std::string& line) {
  bool ascii = std::all_of(line.begin(), line.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return line;
  if (!frame.text_decided) {
    frame.host_text = isValidUtf8(line.substr(0, utf8PrefixEnd(line)));
    frame.text_decided = true;
  }
  return frame.host_text ? typedTextToCp437(line, true) : line;
}

// GOTO's label: the first 8 characters count, case ignored.
std::string labelKey(std::string_view text) {
  text = skipDelimiters(text);
  if (!text.empty() && text[0] == ':') text.remove_prefix(1);
  size_t end = 0;
  while (end < text.size() && !isDelimiter(text[end])) ++end;
  return dos::upperCase(text.substr(0, std::min<size_t>(end, 8)));
}

// Takes the next word (up to a delimiter) off the front of `text`.
std::string takeWord(std::string_view& text) {
  text = skipDelimiters(text);
  size_t end = 0;
  while (end < text.size() && !isDelimiter(text[end])) ++end;
  std::string word(text.substr(0, end));
  text.remove_prefix(end);
  return word;
}

// IF's s1==s2: the '=' signs are delimiters elsewhere, so this form is cut out of the raw text.
// The right side ends at a delimiter outside quotes; `rest` is the command after it.
bool splitComparison(std::string_view text, std::string& left, std::string& right,
                     std::string_view& rest) {
  size_t eq = text.find("==");
  if (eq == std::string_view::npos) return false;
  left = std::string(text.substr(0, eq));
  while (!left.empty() && (left.back() == ' ' || left.back() == '\t')) left.pop_back();
  rest = text.substr(eq + 2);
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '='))
    rest.remove_prefix(1);
  size_t end = 0;
  bool quoted = false;
  for (; end < rest.size(); ++end) {
    if (rest[end] == '"') quoted = !quoted;
    if (!quoted && isDelimiter(rest[end])) break;
  }
  right = std::string(rest.substr(0, end));
  rest.remove_prefix(end);
  return true;
}

// FOR's set, one item at a time: each element, a wildcard one as the names of the files it
// matches in the folder's own order, never all held at once. `visit` returns false to stop.
void forEachItem(const dos::System& system, std::string_view set,
                 const std::function<bool(const std::string&)>& visit) {
  for (std::string& element : batchArguments(set)) {
    if (!dos::hasWildcards(element)) {
      if (!visit(element)) return;
      continue;
    }
    std::string_view base = dos::baseName(element);
    std::string folder = element.substr(0, element.size() - base.size());
    bool go_on = true;
    system.forEachEntry(element, 0, [&](const dos::DirEntry& e) {
      if (e.attributes & dos::kDirectory) return true;
      // The DOS name, an alias for a name DOS cannot hold: every command reaches it again.
      go_on = visit(folder + e.name);
      return go_on;
    });
    if (!go_on) return;
  }
}

}  // namespace

void Interpreter::startBatch(const Program& program, const ParsedCommand& command, bool call) {
  BatchFrame frame;
  frame.name = command.word;
  frame.host_path = program.host_path;
  if (::access(frame.host_path.c_str(), R_OK) != 0) {
    console_.error(msg::kBatchFileMissing);
    return;
  }
  frame.params.push_back(command.word);
  for (std::string& a : batchArguments(command.tail)) frame.params.push_back(std::move(a));
  frame.caller_echo = echo_;
  if (!call && !batch_.empty()) {
    // Naming a batch file without CALL chains to it: it takes the place of this one, and the
    // ECHO state to go back to is still that of whoever started this one.
    frame.caller_echo = batch_.back().caller_echo;
    batch_.back() = std::move(frame);
    return;
  }
  if (batch_.size() >= kMaxBatchDepth) {
    console_.error(msg::kBatchTooDeep);
    return;
  }
  batch_.push_back(std::move(frame));
  runBatchLoop(batch_.size() - 1);
}

void Interpreter::endBatches(size_t keep) {
  while (batch_.size() > keep) {
    echo_ = batch_.back().caller_echo;  // each level gets its own ECHO state back
    batch_.pop_back();
  }
}

void Interpreter::runBatchLoop(size_t base) {
  while (batch_.size() > base && !exit_requested_) {
    if (interruptPending() && askTerminateBatch()) {
      endBatches(0);
      break;
    }
    BatchFrame& frame = batch_.back();
    std::string raw;
    LineRead got = readBatchLineAt(frame.host_path, frame.next, raw, frame.block);
    if (got == LineRead::kMissing) console_.error(msg::kBatchFileMissing);
    if (got != LineRead::kLine) {
      endBatches(batch_.size() - 1);
      continue;
    }
    runBatchLine(batchText(frame, raw));
  }
}

bool Interpreter::askTerminateBatch() {
  clearInterrupt();
  console_.write("\r\n");
  // One key answers, as in DOS; anything but Y or N asks again.
  bool stop = true;
  for (;;) {
    console_.write(std::string(msg::kTerminateBatchJob) + " ");
    std::string key;
    if (!console_.readKey(key, true)) {
      console_.write("\r\n");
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
  // The line as DOS took it (127 characters); %-expansion of that is bounded by the environment.
  std::string line = expandBatchLine(limitLine(std::string(text)));
  bool hidden = !line.empty() && line[0] == '@';
  std::string_view command = hidden ? std::string_view(line).substr(1) : std::string_view(line);
  if (echo_ && !hidden) {
    console_.write("\r\n");
    writePrompt();
    console_.nameLine(command);  // shown as it reads: its parameters may be names
  }
  executeLine(command);
}

std::string Interpreter::expandBatchLine(std::string_view line) const {
  const BatchFrame& frame = batch_.back();
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone % at the end disappears
    char next = line[i + 1];
    if (next == '%') {
      out += '%';
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(next))) {
      size_t index = frame.shift + static_cast<size_t>(next - '0');
      if (index < frame.params.size()) out += frame.params[index];
      ++i;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string_view::npos) continue;  // DOS drops the unmatched %
      out += env_.get(line.substr(i + 1, close - i - 1)).value_or("");
      i = close;
    }
  }
  return out;
}

void Interpreter::cmdGoto(std::string_view tail) {
  if (batch_.empty()) return;
  std::string key = labelKey(tail);
  BatchFrame& frame = batch_.back();
  // From the top of the file as it is now, a line at a time.
  uint64_t offset = 0;
  std::string raw;
  LineRead got;
  while ((got = readBatchLineAt(frame.host_path, offset, raw, frame.block)) == LineRead::kLine) {
    std::string_view line = skipDelimiters(raw);
    if (!line.empty() && line[0] == ':' && labelKey(batchText(frame, raw)) == key) {
      frame.next = offset;
      return;
    }
  }
  console_.error(got == LineRead::kMissing ? msg::kBatchFileMissing : msg::kLabelNotFound);
  endBatches(batch_.size() - 1);
}

void Interpreter::cmdShift(std::string_view) {
  if (!batch_.empty()) ++batch_.back().shift;
}

void Interpreter::cmdCall(std::string_view tail) {
  ParseError error;
  ParsedCommand command = parseCommand(tail, error);
  if (command.word.empty()) return;
  std::string env_path = env_.get("PATH").value_or("");
  std::optional<Program> program;
  if (!isBuiltinWord(command.word))
    program = findProgram(system_, command.word, env_path, settings_.host_dirs);
  if (program && program->kind == Program::kBatch) {
    startBatch(*program, command, true);
  } else {
    executeSegment(tail);
  }
}

bool parseIf(std::string_view tail, IfTest& test) {
  std::string_view rest = tail;
  std::string word = takeWord(rest);
  test.negate = sameName(word, "NOT");
  if (test.negate) word = takeWord(rest);
  if (sameName(word, "ERRORLEVEL")) {
    test.kind = IfTest::kErrorLevel;
    test.left = takeWord(rest);
    if (test.left.empty() || test.left.find_first_not_of("0123456789") != std::string::npos)
      return false;
  } else if (sameName(word, "EXIST")) {
    test.kind = IfTest::kExist;
    test.left = takeWord(rest);
    if (test.left.empty()) return false;
  } else {
    test.kind = IfTest::kCompare;
    std::string_view text = skipDelimiters(tail);
    if (test.negate) takeWord(text), text = skipDelimiters(text);
    if (!splitComparison(text, test.left, test.right, rest)) return false;
  }
  test.command = rest;
  return true;
}

void Interpreter::cmdIf(std::string_view tail) {
  IfTest test;
  if (!parseIf(tail, test)) {
    console_.error(msg::kSyntaxError);
    return;
  }
  bool condition = false;
  switch (test.kind) {
    case IfTest::kErrorLevel:
      condition = error_level_ >= std::stoi(test.left.substr(0, 6));
      break;
    case IfTest::kExist:
      condition = pathExists(test.left);
      break;
    case IfTest::kCompare:
      condition = test.left == test.right;
      break;
  }
  if (condition != test.negate) executeSegment(test.command);
}

void Interpreter::cmdFor(std::string_view tail) {
  std::string_view text = tail;
  std::string var = takeWord(text);
  std::string in = takeWord(text);
  text = skipDelimiters(text);
  size_t close = text.find(')');
  if (var.size() != 2 || var[0] != '%' || !sameName(in, "IN") || text.empty() || text[0] != '(' ||
      close == std::string_view::npos) {
    console_.error(msg::kSyntaxError);
    return;
  }
  std::string_view set = text.substr(1, close - 1);
  text.remove_prefix(close + 1);
  std::string doWord = takeWord(text);
  if (!sameName(doWord, "DO")) {
    console_.error(msg::kSyntaxError);
    return;
  }
  std::string body(skipDelimiters(text));
  std::string first_word, ignored;
  {
    std::string_view b = body;
    first_word = internalName(takeWord(b), ignored);
  }
  if (in_for_ || sameName(first_word, "FOR")) {
    console_.error(msg::kForCannotBeNested);
    return;
  }
  // "DO @command": that command is not shown.
  bool hidden = !body.empty() && body[0] == '@';
  if (hidden) body.erase(0, 1);
  in_for_ = true;
  forEachItem(system_, set, [&](const std::string& item) {
    if (interruptPending() || exit_requested_) return false;
    std::string line;
    for (size_t i = 0; i < body.size(); ++i) {
      if (body.compare(i, 2, var) == 0) {
        line += item;
        ++i;
      } else {
        line += body[i];
      }
    }
    // With ECHO ON each command is shown after the prompt, as the lines of a batch file are.
    if (echo_ && !hidden) {
      console_.write("\r\n");
      writePrompt();
      console_.nameLine(line);
    }
    executeSegment(line);
    return true;
  });
  in_for_ = false;
}

}  // namespace cmd
