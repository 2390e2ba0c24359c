#include "parser.h"

#include <cctype>

#include "doslib/program_environment.h"

namespace cmd {

bool isDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool endsWord(char c) { return isDelimiter(c) || c == '<' || c == '>' || c == '|'; }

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
    Redirection r;
    if (c == '<') {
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
    out.push_back(std::move(r));
  }
  if (quoted) error = ParseError::kUnbalancedQuotes;
  return rest;
}

}  // namespace

std::string_view skipDelimiters(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isDelimiter(text[i])) ++i;
  return text.substr(i);
}

std::vector<std::string> splitPipeline(std::string_view line, ParseError& error) {
  error = ParseError::kNone;
  std::vector<std::string> segments;
  std::string current;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == '|' && !quoted) {
      segments.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (quoted) error = ParseError::kUnbalancedQuotes;
  segments.push_back(std::move(current));
  if (segments.size() == 1 && skipDelimiters(segments[0]).empty()) return {};
  if (segments.size() > 1) {
    for (const std::string& s : segments) {
      if (skipDelimiters(s).empty()) error = ParseError::kEmptyPipeSegment;
    }
  }
  return segments;
}

ParsedCommand parseCommand(std::string_view segment, ParseError& error) {
  error = ParseError::kNone;
  ParsedCommand cmd;
  std::string rest = takeRedirections(segment, cmd.redirections, error);
  size_t i = 0;
  while (i < rest.size() && isDelimiter(rest[i])) ++i;
  bool quoted = false;
  for (; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && endsWord(c)) break;
    // "DIR/W" ends the word at the switch; "./configure" and "/usr/bin/top" are paths.
    if (!quoted && c == '/' && !cmd.word.empty() && isSwitchAt(rest, i)) break;
    cmd.word += c;
  }
  cmd.tail = rest.substr(i);
  return cmd;
}

std::string internalName(std::string_view word, std::string& rest) {
  size_t end = word.find_first_of(".\\/");
  if (end == std::string_view::npos) end = word.size();
  rest = std::string(word.substr(end));
  return std::string(word.substr(0, end));
}

std::vector<std::string> builtinArguments(std::string_view tail) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false;
  bool have = false;  // an argument is open (even an empty "" one)
  auto flush = [&] {
    if (have) args.push_back(std::move(current));
    current.clear();
    have = false;
  };
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    if (c == '"') {
      quoted = !quoted;
      have = true;
      continue;
    }
    // "A.TXT/B" ends the name at the switch; "/tmp/x" and "C:/WORK/X" are paths throughout.
    bool in_path = current.find('/') != std::string::npos;
    if (!quoted && c == '/' && !in_path && isSwitchAt(tail, i)) {
      flush();
      args.push_back(std::string(tail.substr(i, 2)));
      ++i;
    } else if (!quoted && isDelimiter(c)) {
      flush();
    } else if (!quoted && c == '+') {
      flush();
      args.emplace_back("+");
    } else {
      current += c;
      have = true;
    }
  }
  flush();
  return args;
}

std::vector<std::string> programArguments(std::string_view tail) {
  return dos::splitCommandTail(tail);
}

}  // namespace cmd

namespace cmd {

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
