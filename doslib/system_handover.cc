// Handing the drives, current directories and DOS clock to a child program and taking them back,
// so that a CD or TIME made in the command interpreter is still in force when the shell goes on
// (DOS had one machine-wide current directory per drive, and one clock).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "doslib/host_fs.h"
#include "doslib/system.h"
#include "doslib/write_all.h"

namespace dos {
namespace {

constexpr std::string_view kStateVersion = "TFS1";
// The end of a complete state on the pipe; a child that died half-way leaves none.
constexpr char kEndOfState = '\n';

// Folder names may hold any byte but NUL: everything outside a small safe set is written %XX,
// so ';', ',' and '=' can separate the fields.
std::string encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (std::isalnum(b) || b == '/' || b == '.' || b == '_' || b == '-') {
      out += ch;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

std::optional<std::string> decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// A directory below a drive's folder must stay below it: no "." or ".." parts, no empty ones.
bool isPlainRelative(std::string_view relative) {
  if (relative.empty()) return true;
  if (relative.front() == '/' || relative.back() == '/') return false;
  for (std::string_view part : host::split(relative, "/")) {
    if (part == "." || part == "..") return false;
  }
  return relative.find("//") == std::string_view::npos;
}

struct ParsedState {
  DriveMap drives;
  std::array<std::string, 26> directories;
  char current = 0;
  int64_t clock_offset_ns = 0;
  int interpreter_level = 0;
};

// The number of "name=<decimal>" (name of three letters and '='); false when malformed.
bool parseNumberField(std::string_view field, int64_t& number) {
  if (field.size() == 4 || field.size() > 4 + 20) return false;
  const std::string digits(field.substr(4));
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(digits.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  number = value;
  return true;
}

// The fields before the drives, each optional: "clk=" the DOS clock's offset from the host's in
// nanoseconds, "lvl=" how many command interpreters stand above the program.
bool parseOptionalField(std::string_view field, ParsedState& state) {
  int64_t number = 0;
  if (field.substr(0, 4) == "clk=") {
    if (!parseNumberField(field, number)) return false;
    state.clock_offset_ns = number;
    return true;
  }
  if (!parseNumberField(field, number) || number < 0 || number > 1 << 20) return false;
  state.interpreter_level = static_cast<int>(number);
  return true;
}

bool isOptionalField(std::string_view field) {
  return field.substr(0, 4) == "clk=" || field.substr(0, 4) == "lvl=";
}

std::optional<ParsedState> parseState(std::string_view text) {
  std::vector<std::string_view> fields = host::split(text, ";");
  if (fields.size() < 3 || fields[0] != kStateVersion) return std::nullopt;
  ParsedState state;
  const std::string_view current = fields[1];
  if (current.size() != 5 || current.substr(0, 4) != "cur=") return std::nullopt;
  state.current = current[4];
  size_t first_drive = 2;
  for (; first_drive < fields.size() && isOptionalField(fields[first_drive]); ++first_drive) {
    if (!parseOptionalField(fields[first_drive], state)) return std::nullopt;
  }
  for (size_t i = first_drive; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    const size_t comma = field.find(',');
    if (field.size() < 3 || field[1] != '=' || field[0] < 'A' || field[0] > 'Z' ||
        comma == std::string_view::npos) {
      return std::nullopt;
    }
    const auto root = decode(field.substr(2, comma - 2));
    const auto directory = decode(field.substr(comma + 1));
    if (!root || !directory || root->empty() || root->front() != '/' ||
        !isPlainRelative(*directory)) {
      return std::nullopt;
    }
    state.drives.map(field[0], *root);
    state.directories[field[0] - 'A'] = *directory;
  }
  if (!state.drives.isMapped(state.current)) return std::nullopt;
  return state;
}

bool sameFolder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The hand-back pipe named in the environment ("fd:inode"), when it really is that pipe: a
// variable inherited through some other program must not make us write into an unrelated file
// that happens to have the same number.
int handBackPipe() {
  const char* text = std::getenv(System::kHandBackVariable);
  if (!text || !*text) return -1;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  if (*end != ':' || fd < 0 || fd > 1 << 20) return -1;
  const char* inode_text = end + 1;
  const unsigned long long inode = std::strtoull(inode_text, &end, 10);
  if (*end != '\0' || end == inode_text) return -1;
  struct stat st;
  if (fstat(static_cast<int>(fd), &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_ino != inode) {
    return -1;
  }
  const int flags = fcntl(static_cast<int>(fd), F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) != O_WRONLY) return -1;
  return static_cast<int>(fd);
}

}  // namespace

std::string System::serializeState() const {
  std::string out(kStateVersion);
  out += ";cur=";
  out += current_drive_;
  if (clock_offset_ns_ != 0) out += ";clk=" + std::to_string(clock_offset_ns_);
  if (interpreter_level_ != 0) out += ";lvl=" + std::to_string(interpreter_level_);
  for (char letter : drives_.letters()) {
    out += ';';
    out += letter;
    out += '=';
    out += encode(drives_.root(letter));
    out += ',';
    out += encode(current_host_[letter - 'A']);
  }
  return out;
}

int System::restoreState(std::string_view state) { return restore(state, false); }

int System::restore(std::string_view state, bool take_level) {
  auto parsed = parseState(state);
  if (!parsed) return 1;
  if (take_level) interpreter_level_ = parsed->interpreter_level;
  drives_ = std::move(parsed->drives);
  for (int i = 0; i < 26; ++i) setDirectory(static_cast<char>('A' + i), parsed->directories[i]);
  current_drive_ = parsed->current;
  clock_offset_ns_ = parsed->clock_offset_ns;
  enterCurrentDirectory();
  return 0;
}

System System::fromEnvironment(const std::string& dos_programs_dir) {
  const std::string cwd = host::workingDirectory();
  System system(realHostFs());
  system.hand_back_fd_ = handBackPipe();
  if (system.hand_back_fd_ >= 0) {
    // Ours alone: programs we start get a pipe of their own, or none.
    fcntl(system.hand_back_fd_, F_SETFD, FD_CLOEXEC);
    unsetenv(kHandBackVariable);
  }
  const char* state = std::getenv(kStateVariable);
  if (state && system.restore(state, true) == 0) {
    // The working directory is the truth for the current drive: a program started without a
    // fresh hand-over may carry an older state than the folder it was started in.
    if (!sameFolder(system.currentHostDirectory(system.current_drive_), cwd) &&
        system.followDirectory(cwd)) {
      system.enterCurrentDirectory();
    }
    return system;
  }
  system.drives_ = DriveMap::fromEnvironment(dos_programs_dir);
  system.startFrom(cwd);
  return system;
}

void System::handOverEnvironment(std::map<std::string, std::string>& env) const {
  env[kStateVariable] = serializeState();
  env[DriveMap::kVariable] = drives_.toSpec();
}

void System::handBack() const {
  if (hand_back_fd_ < 0) return;
  const std::string message = serializeState() + kEndOfState;
  // Never block: the parent reads only after we have ended, so a full pipe would hang both.
  const int flags = fcntl(hand_back_fd_, F_GETFL);
  if (flags >= 0) fcntl(hand_back_fd_, F_SETFL, flags | O_NONBLOCK);
  writeAll(hand_back_fd_, message);
}

System::HandBackChannel::HandBackChannel() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  fcntl(write_fd_, F_SETFD, 0);            // the child inherits the write end
  fcntl(read_fd_, F_SETPIPE_SZ, 1 << 20);  // room for long folder names; best effort
}

System::HandBackChannel::~HandBackChannel() {
  if (read_fd_ >= 0) close(read_fd_);
  if (write_fd_ >= 0) close(write_fd_);
}

void System::HandBackChannel::addTo(std::map<std::string, std::string>& env) const {
  struct stat st;
  if (write_fd_ < 0 || fstat(write_fd_, &st) != 0) return;
  env[kHandBackVariable] = std::to_string(write_fd_) + ":" + std::to_string(st.st_ino);
}

void System::HandBackChannel::childStarted() {
  if (write_fd_ >= 0) close(write_fd_);
  write_fd_ = -1;
}

bool System::HandBackChannel::collect(System& system) {
  childStarted();
  if (read_fd_ < 0) return false;
  // The child has ended, so whatever it wrote is in the pipe; a grandchild that kept the pipe
  // open must not make us wait.
  const int flags = fcntl(read_fd_, F_GETFL);
  if (flags >= 0) fcntl(read_fd_, F_SETFL, flags | O_NONBLOCK);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(read_fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  // The last complete state counts (a program may hand back more than once).
  const size_t end = text.rfind(kEndOfState);
  if (end == std::string::npos) return false;
  const size_t previous = end == 0 ? std::string::npos : text.rfind(kEndOfState, end - 1);
  const size_t from = previous == std::string::npos ? 0 : previous + 1;
  return system.restoreState(std::string_view(text).substr(from, end - from)) == 0;
}

}  // namespace dos
