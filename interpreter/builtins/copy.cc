// COPY: single files, wildcards, a folder as target, joining with '+' (ASCII by default, byte for
// byte with /B), devices as sources and targets, "COPY /B FILE+,," to give a file today's date,
// and the refusal to copy a file onto itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "commands.h"
#include "common.h"
#include "copy_file.h"
#include "devices.h"
#include "doslib/wildcard.h"
#include "file_helpers.h"
#include "interrupt.h"
#include "messages.h"

namespace cmd::builtins {

namespace {

struct CopyPlan {
  std::vector<std::string> sources;  // joined with '+' when more than one
  std::string target;                // empty: the current directory
  bool binary = false, ascii = false;
  bool touch = false;  // "FILE+" and no more: the file gets today's date, its bytes stay
};

// "A + B C": the sources are the words joined by '+'; one word after them is the target. The
// last of /A and /B counts; /V (verification of floppy days) is taken and means nothing here.
bool makePlan(const Arguments& args, CopyPlan& plan, std::string& error) {
  for (const Switch& sw : args.switches) {
    if (sw.letter == 'A') plan.ascii = true, plan.binary = false;
    if (sw.letter == 'B') plan.binary = true, plan.ascii = false;
  }
  const std::vector<std::string>& words = args.words;
  size_t i = 0;
  while (i < words.size()) {
    if (words[i] == "+") {
      ++i;
      continue;
    }
    bool joined = plan.sources.empty() || words[i - 1] == "+";
    if (!joined) break;
    plan.sources.push_back(words[i++]);
  }
  if (i < words.size()) plan.target = words[i++];
  if (plan.sources.empty()) {
    error = msg::kRequiredParameterMissing;
    return false;
  }
  if (i < words.size()) {
    error = msg::kInvalidNumberOfParameters;
    return false;
  }
  plan.touch = plan.sources.size() == 1 && plan.target.empty() && words.back() == "+";
  return true;
}

struct SourceFile {
  std::string dos_path;  // as listed: the folder typed and the name found
  std::string name;      // the name alone
  std::string host_path;
  std::string host_name;  // the name alone, as the host stores it
  bool spellable = true;  // false: the name holds characters CP437 lacks
};

// Every source pattern as the files it names (a folder names all its files, a device itself).
// 0, or the DOS error of a pattern that cannot be listed.
int collectSources(const dos::System& system, const std::vector<std::string>& patterns,
                   std::vector<SourceFile>& files, bool& any_wildcards) {
  for (const std::string& pattern : patterns) {
    if (actsAsNul(deviceOf(pattern))) {
      // NUL reads nothing: "COPY NUL FILE" makes an empty file.
      std::string name = dos::upperCase(dos::baseName(pattern));
      files.push_back({name, name, "/dev/null", name, true});
      continue;
    }
    any_wildcards |= dos::hasWildcards(pattern);
    std::string folder = pattern.substr(0, pattern.size() - dos::baseName(pattern).size());
    std::string listed = pattern;
    int attributes = 0;
    if (!dos::hasWildcards(pattern) && system.getAttributes(pattern, attributes) == 0 &&
        (attributes & dos::kDirectory)) {
      listed = pattern + "\\*.*", folder = pattern + "\\";
      any_wildcards = true;
    }
    std::vector<dos::DirEntry> entries;
    int err = system.list(listed, 0, entries);
    if (err != 0 && err != dos::kNoMoreFiles) return err;
    // The host name, not the DOS form: a name with characters outside CP437 shows '?' for them.
    dos::ResolvedPath where;
    if (system.resolve(folder.empty() ? "." : folder, where) != 0) continue;
    for (const dos::DirEntry& e : entries) {
      if (e.attributes & dos::kDirectory) continue;
      files.push_back({folder + e.name, e.name, where.host_path + "/" + e.host_name, e.host_name,
                       isSpellable(e)});
    }
  }
  return 0;
}

// Where one source goes: into the target folder, through a wildcard template, or the target.
std::string targetName(const std::string& target, bool is_folder, const SourceFile& f) {
  if (is_folder) {
    char last = target.back();
    bool sep = last == '\\' || last == '/' || last == ':';
    return target + (sep ? "" : "\\") + f.name;
  }
  if (dos::hasWildcards(target)) {
    std::string_view base = dos::baseName(target);
    return target.substr(0, target.size() - base.size()) + applyTemplate(f.name, base);
  }
  return target;
}

// "        1 file(s) copied", and ERRORLEVEL 1 when fewer files were copied than were meant to
// be, so that a batch file (and the caller of /C) can tell.
void reportCopied(Session& s, int count, int meant = 1) {
  std::string n = std::to_string(count);
  s.console.line(std::string(n.size() < 9 ? 9 - n.size() : 0, ' ') + n + msg::kFilesCopied);
  if (count < meant) s.error_level = 1;
}

// "COPY /B FILE+,,": DOS's way to give a file the date and time of now, its bytes untouched.
void touchFile(Session& s, const std::string& name) {
  dos::ResolvedPath r;
  int attributes = 0;
  if (s.system.resolve(name, r) != 0 || !r.exists ||
      s.system.getAttributes(name, attributes) != 0 || (attributes & dos::kDirectory)) {
    s.console.error(msg::kFileNotFoundNamed + dos::upperCase(name));
    reportCopied(s, 0);
    return;
  }
  if ((attributes & dos::kReadOnly) ||
      ::utimensat(AT_FDCWD, r.host_path.c_str(), nullptr, 0) != 0) {
    s.console.error(msg::kAccessDenied);
    reportCopied(s, 0);
    return;
  }
  reportCopied(s, 1);
}

// "COPY FILE CON" shows the files: CON is the console, not a file to make.
void showOnConsole(Session& s, const std::vector<SourceFile>& files, bool name_each, bool join) {
  int shown = 0;
  for (const SourceFile& f : files) {
    if (name_each) s.console.nameLine(f.dos_path);
    int in = ::open(f.host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) continue;
    if (showText(s, in)) ++shown;
    ::close(in);
  }
  int meant = join ? 1 : static_cast<int>(files.size());
  reportCopied(s, join ? std::min(shown, 1) : shown, meant);
}

}  // namespace

namespace {

// Where the copies go: a device, a folder, a wildcard template or one file.
struct Destination {
  std::string target;  // as typed, or what COPY took it to be ("A+B" alone: A)
  Device device = Device::kNone;
  dos::ResolvedPath resolved;
  bool folder = false;
};

// Resolves the target; false, having said why, when there is nowhere to copy to.
bool findDestination(Session& s, const std::string& typed, const std::vector<SourceFile>& files,
                     bool join, Destination& d) {
  d.device = deviceOf(typed);
  // "COPY A+B" with no target appends to A.
  d.target = typed.empty() && join ? files[0].dos_path : typed.empty() ? "." : typed;
  if (actsAsNul(d.device)) return true;
  if (int err = s.system.resolve(d.target, d.resolved); err != 0) {
    reportError(s, err);
    return false;
  }
  int attributes = 0;
  d.folder = d.resolved.exists && s.system.getAttributes(d.target, attributes) == 0 &&
             (attributes & dos::kDirectory);
  // "COPY A.TXT NEW\": the backslash says NEW is a folder; without one there is nowhere to go
  // (a file of that name would be a surprise).
  if (!d.folder && (d.target.back() == '\\' || d.target.back() == '/')) {
    s.console.error(msg::kPathNotFound);
    return false;
  }
  return true;
}

// What one source is written to. A name that DOS cannot spell keeps its host characters in
// the copy's name.
CopyTarget targetFor(const Session& s, const Destination& d, const SourceFile& f) {
  CopyTarget to{targetName(d.target, d.folder, f), "", actsAsNul(d.device)};
  if (to.device || f.spellable) return to;
  if (d.folder) {
    to.host_path = d.resolved.host_path + "/" + f.host_name;
  } else if (dos::hasWildcards(d.target)) {
    std::string_view base = dos::baseName(d.target);
    std::string dos_folder = d.target.substr(0, d.target.size() - base.size());
    dos::ResolvedPath folder;
    if (s.system.resolve(dos_folder.empty() ? "." : dos_folder, folder) == 0)
      to.host_path = folder.host_path + "/" + applyHostTemplate(f.host_name, base);
  }
  return to;
}

// Copies the files one by one, or joins them into one; reports the count.
void copySources(Session& s, const std::vector<SourceFile>& files, const Destination& d, bool join,
                 bool ascii, bool name_sources) {
  if (!join) {
    int copied = 0;
    for (const SourceFile& f : files) {
      if (interruptPending()) break;
      if (name_sources) s.console.nameLine(f.dos_path);
      if (copyFiles(s, {f.host_path}, targetFor(s, d, f), ascii, false)) ++copied;
    }
    reportCopied(s, copied, static_cast<int>(files.size()));
    return;
  }
  std::vector<std::string> hosts;
  for (const SourceFile& f : files) {
    s.console.nameLine(f.dos_path);
    hosts.push_back(f.host_path);
  }
  reportCopied(s, copyFiles(s, hosts, targetFor(s, d, files[0]), ascii, true) ? 1 : 0);
}

}  // namespace

void copy(Session& s, const Invocation& call) {
  CopyPlan plan;
  std::string error;
  if (!makePlan(call.args, plan, error)) {
    s.console.error(error);
    s.error_level = 1;
    return;
  }
  if (plan.touch) {
    touchFile(s, plan.sources[0]);
    return;
  }
  if (plan.sources.size() == 1 && deviceOf(plan.sources[0]) == Device::kCon) {
    reportCopied(s, copyFromConsole(s, plan.target) ? 1 : 0);
    return;
  }
  std::vector<SourceFile> files;
  bool any_wildcards = false;
  if (int err = collectSources(s.system, plan.sources, files, any_wildcards); err != 0) {
    reportError(s, err);
    reportCopied(s, 0);
    return;
  }
  if (files.empty()) {
    s.console.error(msg::kFileNotFoundNamed + dos::upperCase(plan.sources[0]));
    reportCopied(s, 0);
    return;
  }
  bool join = plan.sources.size() > 1;
  // As DOS, each source is named as it is copied when there are several or a pattern chose them.
  bool name_sources = any_wildcards || join;
  if (deviceOf(plan.target) == Device::kCon) {
    showOnConsole(s, files, name_sources, join);
    return;
  }
  Destination d;
  if (!findDestination(s, plan.target, files, join, d)) {
    reportCopied(s, 0);
    return;
  }
  // Wildcards with a single file as target join the files into it, as DOS does.
  if (any_wildcards && !d.folder && !dos::hasWildcards(d.target) && files.size() > 1) join = true;
  copySources(s, files, d, join, plan.ascii || (join && !plan.binary), name_sources);
}

std::vector<std::string> copyReads(const Session& s, const Invocation& call) {
  CopyPlan plan;
  std::string error;
  std::vector<SourceFile> files;
  bool any_wildcards = false;
  std::vector<std::string> read;
  if (!makePlan(call.args, plan, error)) return read;
  collectSources(s.system, plan.sources, files, any_wildcards);
  for (const SourceFile& f : files) {
    if (f.host_path != "/dev/null") read.push_back(f.host_path);
  }
  return read;
}

}  // namespace cmd::builtins
