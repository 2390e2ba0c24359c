#include "parser.h"

#include <cctype>

#include "doslib/program_environment.h"
#include "doslib/wildcard.h"

namespace cmd {

bool isDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

std::string_view skipDelimiters(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isDelimiter(text[i])) ++i;
  return text.substr(i);
}

std::string trimDelimiters(std::string_view text) {
  text = skipDelimiters(text);
  while (!text.empty() && isDelimiter(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string takeWord(std::string_view& text) {
  text = skipDelimiters(text);
  size_t end = 0;
  while (end < text.size() && !isDelimiter(text[end])) ++end;
  std::string word(text.substr(0, end));
  text.remove_prefix(end);
  return word;
}

namespace {

bool endsWord(char c) { return isDelimiter(c) || c == '<' || c == '>' || c == '|'; }

// `word` is `upper` (upper case, ASCII) in any case.
bool sameWord(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// A switch is '/' and one letter or digit standing alone ("/B", "/W"); "/tmp" or "C:/WORK" are
// paths written with forward slashes, which DOS names accept too.
bool isSwitchAt(std::string_view s, size_t i) {
  if (i + 1 >= s.size() || !std::isalnum(static_cast<unsigned char>(s[i + 1]))) return false;
  if (i + 2 == s.size()) return true;
  char after = s[i + 2];
  return isDelimiter(after) || after == '/' || after == '+' || after == '"';
}

// Reads one file name after a redirection sign, starting at `i`: delimiters skipped, then up to a
// delimiter or another redirection or pipe sign; double quotes group. Returns the name.
std::string readRedirectionTarget(std::string_view s, size_t& i, ParseError& error) {
  while (i < s.size() && isDelimiter(s[i])) ++i;
  std::string name;
  bool quoted = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (isDelimiter(c) || c == '<' || c == '>' || c == '|')) break;
    name += c;
  }
  if (quoted) error = ParseError::kUnbalancedQuotes;
  if (name.empty() && error == ParseError::kNone) error = ParseError::kMissingRedirection;
  return name;
}

// The redirection whose sign stands at `i` ('<', '>' or '>>'); `i` moves past its file name.
Redirection readRedirection(std::string_view s, size_t& i, ParseError& error) {
  Redirection r;
  if (s[i] == '<') {
    r.kind = Redirection::kInput;
    ++i;
  } else if (i + 1 < s.size() && s[i + 1] == '>') {
    r.kind = Redirection::kAppend;
    i += 2;
  } else {
    r.kind = Redirection::kOutput;
    ++i;
  }
  r.target = readRedirectionTarget(s, i, error);
  return r;
}

// Takes every redirection out of the segment; returns the text left.
std::string takeRedirections(std::string_view s, std::vector<Redirection>& out, ParseError& error) {
  std::string rest;
  bool quoted = false;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '<' && c != '>')) {
      rest += c;
      ++i;
      continue;
    }
    out.push_back(readRedirection(s, i, error));
  }
  if (quoted) error = ParseError::kUnbalancedQuotes;
  return rest;
}

// The command word starting at `i` (delimiters skipped first); `i` moves past it.
std::string readWord(std::string_view s, size_t& i) {
  while (i < s.size() && isDelimiter(s[i])) ++i;
  std::string word;
  bool quoted = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && endsWord(c)) break;
    // "DIR/W" ends the word at the switch; "./configure" and "/usr/bin/top" are paths.
    if (!quoted && c == '/' && !word.empty() && isSwitchAt(s, i)) break;
    word += c;
  }
  return word;
}

// For internal commands the word also ends at '.', '\' and '/' ("CD..", "CD\", "ECHO.").
void splitName(Command& c) {
  size_t end = c.word.find_first_of(".\\/");
  if (end == std::string::npos) end = c.word.size();
  c.name = c.word.substr(0, end);
  c.builtin_tail = c.word.substr(end) + c.tail;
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

// IF's test, and in `rest` the command it runs. False when it is not one of IF's forms.
bool parseIfTest(std::string_view tail, IfTest& test, std::string_view& rest) {
  rest = tail;
  std::string word = takeWord(rest);
  test.negate = sameWord(word, "NOT");
  if (test.negate) word = takeWord(rest);
  if (sameWord(word, "ERRORLEVEL")) {
    test.kind = IfTest::kErrorLevel;
    test.left = takeWord(rest);
    return !test.left.empty() && test.left.find_first_not_of("0123456789") == std::string::npos;
  }
  if (sameWord(word, "EXIST")) {
    test.kind = IfTest::kExist;
    test.left = takeWord(rest);
    return !test.left.empty();
  }
  test.kind = IfTest::kCompare;
  std::string_view text = skipDelimiters(tail);
  if (test.negate) takeWord(text), text = skipDelimiters(text);
  return splitComparison(text, test.left, test.right, rest);
}

// FOR %V IN (set) DO command. False when the line is not of that form.
bool parseForLoop(std::string_view tail, ForLoop& loop) {
  std::string_view text = tail;
  loop.variable = takeWord(text);
  std::string in = takeWord(text);
  text = skipDelimiters(text);
  size_t close = text.find(')');
  if (loop.variable.size() != 2 || loop.variable[0] != '%' || !sameWord(in, "IN") || text.empty() ||
      text[0] != '(' || close == std::string_view::npos) {
    return false;
  }
  loop.set = std::string(text.substr(1, close - 1));
  text.remove_prefix(close + 1);
  if (!sameWord(takeWord(text), "DO")) return false;
  loop.body = std::string(skipDelimiters(text));
  loop.hidden = !loop.body.empty() && loop.body[0] == '@';
  if (loop.hidden) loop.body.erase(0, 1);
  return true;
}

// The command word of a segment read where it stands, past the redirections before it; the
// word's end is left in `end`, and those redirections in `leading`.
std::string wordInPlace(std::string_view s, size_t& end, std::vector<Redirection>& leading,
                        ParseError& error) {
  size_t i = 0;
  for (;;) {
    while (i < s.size() && isDelimiter(s[i])) ++i;
    if (i >= s.size() || (s[i] != '<' && s[i] != '>')) break;
    leading.push_back(readRedirection(s, i, error));
  }
  std::string word = readWord(s, i);
  end = i;
  return word;
}

}  // namespace

Command parseCommand(std::string_view segment, ParseError& error) {
  error = ParseError::kNone;
  Command c;
  size_t end = 0;
  std::vector<Redirection> leading;
  std::string first = wordInPlace(segment, end, leading, error);
  bool redirected = segment.find_first_of("<>") != std::string_view::npos;
  if (error == ParseError::kNone &&
      (!redirected || sameWord(first.substr(0, first.find_first_of(".\\/")), "FOR"))) {
    // FOR's command keeps its redirections: they belong to each repetition, as in DOS. A line
    // without redirections (most) is read once.
    c.word = std::move(first);
    c.tail = std::string(segment.substr(end));
    c.redirections = std::move(leading);
  } else {
    error = ParseError::kNone;
    std::string rest = takeRedirections(segment, c.redirections, error);
    size_t i = 0;
    c.word = readWord(rest, i);
    c.tail = rest.substr(i);
  }
  splitName(c);
  if (sameWord(c.name, "FOR")) {
    c.syntax_error = !parseForLoop(c.builtin_tail, c.loop);
  } else if (sameWord(c.name, "IF")) {
    std::string_view then;
    c.syntax_error = !parseIfTest(c.builtin_tail, c.test, then);
    ParseError inner = ParseError::kNone;
    if (!c.syntax_error) c.runs.push_back(parseCommand(then, inner));
  } else if (sameWord(c.name, "CALL")) {
    ParseError inner = ParseError::kNone;
    c.runs.push_back(parseCommand(c.builtin_tail, inner));
  }
  return c;
}

Line parseLine(std::string_view text) {
  Line line;
  std::vector<std::string> segments;
  std::string current;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == '|' && !quoted) {
      segments.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  segments.push_back(std::move(current));
  if (quoted) {
    line.error = ParseError::kUnbalancedQuotes;
    return line;
  }
  if (segments.size() == 1 && skipDelimiters(segments[0]).empty()) return line;
  for (const std::string& s : segments) {
    if (segments.size() > 1 && skipDelimiters(s).empty()) {
      line.error = ParseError::kEmptyPipeSegment;
      return line;
    }
  }
  for (const std::string& s : segments) {
    line.commands.push_back(parseCommand(s, line.error));
    if (line.error != ParseError::kNone) {
      line.commands.clear();
      break;
    }
  }
  return line;
}

std::vector<std::string> programArguments(std::string_view tail) {
  return dos::splitCommandTail(tail);
}

std::vector<std::string> batchArguments(std::string_view tail) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false;
  for (char c : tail) {
    if (c == '"') quoted = !quoted;
    if (!quoted && isDelimiter(c)) {
      if (!current.empty()) args.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) args.push_back(std::move(current));
  return args;
}

}  // namespace cmd
