// Batch files: reading them, %-substitution, echoing lines, and the batch-only commands GOTO,
// IF, FOR, CALL and SHIFT.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "file_helpers.h"
#include "interpreter.h"
#include "messages.h"
#include "wildcard.h"

namespace cmd {

namespace {

// CALL inside CALL inside ...: DOS ran out of memory at some depth; we stop at this one.
constexpr size_t kMaxBatchDepth = 64;

// The text of a batch file as lines. The text ends at ^Z (DOS's end of text) or at a NUL byte,
// so that a program file run by mistake stops at its first zero instead of flooding the screen.
bool readBatchLines(const dos::System& system, const std::string& dos_path,
                    std::vector<std::string>& lines) {
  int fd = -1;
  if (system.openRead(dos_path, fd) != 0) return false;
  std::string text;
  char buf[8192];
  ssize_t n;
  bool stop = false;
  while (!stop && (n = ::read(fd, buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == 0x1a || buf[i] == 0) {
        stop = true;
        break;
      }
      text += buf[i];
    }
  }
  ::close(fd);
  // A batch file written on this host is UTF-8 (as TYPE decides, by its bytes); a DOS one is
  // CP437, whose letters and lines are seldom valid UTF-8.
  bool ascii = std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii && isValidUtf8(text)) text = typedTextToCp437(text, true);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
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

// FOR's set: each element, a wildcard one as the names of the files it matches.
std::vector<std::string> expandForSet(const dos::System& system, std::string_view set) {
  std::vector<std::string> items;
  for (std::string& element : batchArguments(set)) {
    if (!dos::hasWildcards(element)) {
      items.push_back(std::move(element));
      continue;
    }
    std::vector<dos::DirEntry> entries;
    std::string_view base = dos::baseName(element);
    std::string folder = element.substr(0, element.size() - base.size());
    if (system.list(element, 0, entries) != 0) continue;
    for (const dos::DirEntry& e : entries) {
      if (e.attributes & dos::kDirectory) continue;
      // A listed name shows '?' for characters CP437 lacks; handed on to a command it would be
      // a wildcard ("FOR %%F IN (*.TXT) DO DEL %%F" deleting names it never listed).
      items.push_back(folder + (isSpellable(e) ? e.name : typedTextToCp437(e.host_name)));
    }
  }
  return items;
}

}  // namespace

void Interpreter::startBatch(const Program& program, const ParsedCommand& command, bool call) {
  BatchFrame frame;
  frame.name = command.word;
  if (!readBatchLines(system_, program.dos_path, frame.lines)) {
    console_.line(msg::kBatchFileMissing);
    return;
  }
  frame.params.push_back(command.word);
  for (std::string& a : batchArguments(command.tail)) frame.params.push_back(std::move(a));
  if (!call && !batch_.empty()) {
    batch_.back() = std::move(frame);  // naming a batch file without CALL chains to it
    return;
  }
  if (batch_.size() >= kMaxBatchDepth) {
    console_.line(msg::kBatchTooDeep);
    return;
  }
  batch_.push_back(std::move(frame));
  runBatchLoop(batch_.size() - 1);
}

void Interpreter::runBatchLoop(size_t base) {
  while (batch_.size() > base && !exit_requested_) {
    if (interruptPending() && askTerminateBatch()) {
      batch_.clear();
      break;
    }
    BatchFrame& frame = batch_.back();
    if (frame.next >= frame.lines.size()) {
      batch_.pop_back();
      if (batch_.empty()) echo_ = true;  // the prompt comes back when the last batch file ends
      continue;
    }
    std::string raw = frame.lines[frame.next++];
    runBatchLine(raw);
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
  std::string line = expandBatchLine(text);
  bool hidden = !line.empty() && line[0] == '@';
  std::string_view command = hidden ? std::string_view(line).substr(1) : std::string_view(line);
  if (echo_ && !hidden) console_.write("\r\n" + promptText() + std::string(command) + "\r\n");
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
  for (size_t i = 0; i < frame.lines.size(); ++i) {
    std::string_view line = skipDelimiters(frame.lines[i]);
    if (!line.empty() && line[0] == ':' && labelKey(line) == key) {
      frame.next = i + 1;
      return;
    }
  }
  console_.line(msg::kLabelNotFound);
  batch_.pop_back();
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

void Interpreter::cmdIf(std::string_view tail) {
  std::string_view rest = tail;
  std::string word = takeWord(rest);
  bool negate = sameName(word, "NOT");
  if (negate) word = takeWord(rest);
  bool condition = false;
  if (sameName(word, "ERRORLEVEL")) {
    std::string number = takeWord(rest);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      console_.line(msg::kSyntaxError);
      return;
    }
    condition = error_level_ >= std::stoi(number.substr(0, 6));
  } else if (sameName(word, "EXIST")) {
    std::string file = takeWord(rest);
    if (file.empty()) {
      console_.line(msg::kSyntaxError);
      return;
    }
    condition = pathExists(file);
  } else {
    std::string_view text = skipDelimiters(tail);
    if (negate) takeWord(text), text = skipDelimiters(text);
    std::string left, right;
    if (!splitComparison(text, left, right, rest)) {
      console_.line(msg::kSyntaxError);
      return;
    }
    condition = left == right;
  }
  if (condition != negate) executeSegment(rest);
}

void Interpreter::cmdFor(std::string_view tail) {
  std::string_view text = tail;
  std::string var = takeWord(text);
  std::string in = takeWord(text);
  text = skipDelimiters(text);
  size_t close = text.find(')');
  if (var.size() != 2 || var[0] != '%' || !sameName(in, "IN") || text.empty() || text[0] != '(' ||
      close == std::string_view::npos) {
    console_.line(msg::kSyntaxError);
    return;
  }
  std::string_view set = text.substr(1, close - 1);
  text.remove_prefix(close + 1);
  std::string doWord = takeWord(text);
  if (!sameName(doWord, "DO")) {
    console_.line(msg::kSyntaxError);
    return;
  }
  std::string body(skipDelimiters(text));
  std::string first_word, ignored;
  {
    std::string_view b = body;
    first_word = internalName(takeWord(b), ignored);
  }
  if (in_for_ || sameName(first_word, "FOR")) {
    console_.line(msg::kForCannotBeNested);
    return;
  }
  std::vector<std::string> items = expandForSet(system_, set);
  in_for_ = true;
  for (const std::string& item : items) {
    if (interruptPending() || exit_requested_) break;
    std::string line;
    for (size_t i = 0; i < body.size(); ++i) {
      if (body.compare(i, 2, var) == 0) {
        line += item;
        ++i;
      } else {
        line += body[i];
      }
    }
    executeSegment(line);
  }
  in_for_ = false;
}

}  // namespace cmd
