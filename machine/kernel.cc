#include "machine/kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <ctime>

#include "doslib/dos_error.h"
#include "doslib/dos_version.h"
#include "doslib/wildcard.h"
#include "machine/bios_data.h"
#include "machine/fcb_name.h"
#include "machine/layout.h"
#include "machine/program_image.h"
#include "machine/video.h"

namespace machine {

namespace {

// The PSP's fields.
namespace psp_field {
constexpr uint16_t kMemoryTop = 0x02, kCpmCall = 0x05, kTerminate = 0x0a, kBreak = 0x0e,
                   kCritical = 0x12, kParent = 0x16, kFiles = 0x18, kEnvironment = 0x2c,
                   kStack = 0x2e, kHandleCount = 0x32, kHandleTable = 0x34, kPrevious = 0x38,
                   kVersion = 0x40, kDosCall = 0x50, kFcb1 = 0x5c, kFcb2 = 0x6c, kTail = 0x80;
}

constexpr uint16_t kDefaultHandles = 20;

uint16_t paragraphsFor(size_t bytes) { return static_cast<uint16_t>((bytes + 15) / 16); }

std::string programName(std::string_view dos_path) {
  std::string base = dos::upperCase(dos::baseName(dos_path));
  size_t dot = base.find('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// The standard handles: the host's standard input, output and error, AUX and PRN.
OpenFile standardFile(int fd, bool tty, bool input) {
  OpenFile f;
  f.kind = OpenFile::kStandard;
  f.fd = fd;
  f.mode = input ? 0 : 1;
  f.refs = 0;
  // A terminal is the CON device (console input and output); a redirection is a file.
  f.device_info = tty ? 0x80d3 : 0x0002;
  return f;
}

}  // namespace

Kernel::Kernel(Memory& m, Cpu& c, Console& con, dos::System& s, HostLauncher& h)
    : memory(m), cpu(c), console(con), system(s), host(h), blocks(m) {
  addConsoleServices(services_);
  addHandleServices(services_);
  addDiskServices(services_);
  addFcbServices(services_);
  addFindServices(services_);
  addProcessServices(services_);
  addSystemServices(services_);
}

void Kernel::boot() {
  for (int v = 0; v < 256; ++v) {
    uint16_t at = stubOffset(static_cast<uint8_t>(v));
    // 0F FF: the trap the processor hands to us; IRET after it for the listing's sake.
    memory.write(kRomSegment, at, std::string("\x0f\xff\xcf", 3) + static_cast<char>(v));
    memory.setFarPointer(static_cast<uint32_t>(v) * 4, {kRomSegment, at});
  }
  // The CP/M entry of PSP:5 (a far call with the function in CL, from a near call): drop the
  // far return, ask INT 21h, return near.
  memory.write(kRomSegment, kCpmEntryOffset, "\x83\xc4\x04\x88\xcc\xcd\x21\xc3");
  memory.write(kRomSegment, kCriticalReturnOffset, "\x0f\xff");
  // The machine's model byte (an AT) and BIOS date.
  memory.write(kRomSegment, 0xfff5, "01/01/92");
  memory.setByte(linear(kRomSegment, 0xfffe), 0xfc);
  initBiosData(memory, system);
  initDosData(memory);
  blocks.reset(kFirstMcbSegment, kMemoryTopSegment);
  bool in_tty = console.inputIsTerminal(), out_tty = console.outputIsTerminal();
  files.add(standardFile(console.inputFd(), in_tty, true));
  files.add(standardFile(console.outputFd(), out_tty, false));
  files.add(standardFile(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1, false));
  // AUX and PRN: devices with nothing behind them.
  OpenFile port;
  port.kind = OpenFile::kPort;
  port.refs = 0;
  port.mode = 2;
  port.device_info = 0x80c0;
  port.dos_path = "AUX";
  files.add(port);
  port.device_info = 0x80a0;
  port.dos_path = "PRN";
  files.add(port);
}

void Kernel::succeed(Registers& regs) { regs.setCarry(false); }

void Kernel::fail(Registers& regs, int error) {
  regs.setAx(static_cast<uint16_t>(error));
  regs.setCarry(true);
  last_error_ = error;
}

void Kernel::failCritical(Registers& regs, int error, bool writing, std::string_view device) {
  if (criticalError(regs, error, writing, device)) return;
  bool critical = error == dos::kWriteProtected || error == dos::kNotReady ||
                  error == dos::kWriteFault || error == dos::kReadFault ||
                  error == dos::kGeneralFailure;
  fail(regs, critical ? 83 : error);
}

std::string Kernel::pathAt(uint16_t segment, uint16_t offset) const {
  // DOS takes every name in capitals: a file a program creates as "out.txt" is OUT.TXT.
  return dos::upperCase(memory.cString(segment, offset, 128));
}

uint32_t Kernel::startSearch(Search s) {
  uint32_t id = ++last_search_;
  searches_[id] = std::move(s);
  if (searches_.size() > 256) searches_.erase(searches_.begin());
  return id;
}

Kernel::Search* Kernel::search(uint32_t id) {
  auto it = searches_.find(id);
  return it == searches_.end() ? nullptr : &it->second;
}

// --- handles ---------------------------------------------------------------------------------

uint16_t Kernel::handleCount() const { return memory.word(linear(psp, psp_field::kHandleCount)); }

int Kernel::fileIndex(uint16_t handle) const {
  if (handle >= handleCount()) return -1;
  FarPointer table = memory.farPointer(linear(psp, psp_field::kHandleTable));
  uint8_t index = memory.byte(linear(table.segment, static_cast<uint16_t>(table.offset + handle)));
  return index == 0xff ? -1 : index;
}

OpenFile* Kernel::file(uint16_t handle) { return files.at(fileIndex(handle)); }

int Kernel::newHandle(int index) {
  FarPointer table = memory.farPointer(linear(psp, psp_field::kHandleTable));
  for (uint16_t h = 0; h < handleCount(); ++h) {
    uint32_t at = linear(table.segment, static_cast<uint16_t>(table.offset + h));
    if (memory.byte(at) == 0xff) {
      memory.setByte(at, static_cast<uint8_t>(index));
      return h;
    }
  }
  return -1;
}

void Kernel::closeHandle(uint16_t handle) {
  int index = fileIndex(handle);
  if (index < 0) return;
  FarPointer table = memory.farPointer(linear(psp, psp_field::kHandleTable));
  memory.setByte(linear(table.segment, static_cast<uint16_t>(table.offset + handle)), 0xff);
  files.release(index);
}

// --- programs --------------------------------------------------------------------------------

DosEnvironment Kernel::environmentOf(uint16_t env_segment) const {
  DosEnvironment env;
  uint16_t at = 0;
  while (at < 0x8000) {
    std::string entry = memory.cString(env_segment, at, 0x8000);
    if (entry.empty()) break;
    at = static_cast<uint16_t>(at + entry.size() + 1);
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    env.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return env;
}

void Kernel::buildEnvironmentBlock(uint16_t segment, const DosEnvironment& env,
                                   const std::string& program_path) {
  uint16_t at = 0;
  for (const auto& [name, value] : env) {
    std::string entry = name + "=" + value;
    memory.writeCString(segment, at, entry);
    at = static_cast<uint16_t>(at + entry.size() + 1);
  }
  memory.setByte(linear(segment, at++), 0);
  // After the variables: a count of 1 and the program's own full name.
  memory.setWord(linear(segment, at), 1);
  memory.writeCString(segment, static_cast<uint16_t>(at + 2), program_path);
}

static size_t environmentBytes(const DosEnvironment& env, const std::string& program_path) {
  size_t n = 1 + 2 + program_path.size() + 1;
  for (const auto& [name, value] : env) n += name.size() + 1 + value.size() + 1;
  return n;
}

void Kernel::buildPsp(uint16_t segment, uint16_t memory_top, uint16_t parent, uint16_t env,
                      std::string_view tail) {
  memory.fill(segment, 0, 256, 0);
  memory.write(segment, 0, "\xcd\x20");
  memory.setWord(linear(segment, psp_field::kMemoryTop), memory_top);
  memory.setByte(linear(segment, psp_field::kCpmCall), 0x9a);
  memory.setFarPointer(linear(segment, psp_field::kCpmCall + 1), {kRomSegment, kCpmEntryOffset});
  memory.setDword(linear(segment, psp_field::kTerminate), memory.dword(0x22 * 4));
  memory.setDword(linear(segment, psp_field::kBreak), memory.dword(0x23 * 4));
  memory.setDword(linear(segment, psp_field::kCritical), memory.dword(0x24 * 4));
  memory.setWord(linear(segment, psp_field::kParent), parent);
  memory.fill(segment, psp_field::kFiles, kDefaultHandles, 0xff);
  memory.setWord(linear(segment, psp_field::kEnvironment), env);
  memory.setWord(linear(segment, psp_field::kHandleCount), kDefaultHandles);
  memory.setFarPointer(linear(segment, psp_field::kHandleTable), {segment, psp_field::kFiles});
  memory.setDword(linear(segment, psp_field::kPrevious), 0xffffffff);
  memory.setWord(linear(segment, psp_field::kVersion),
                 static_cast<uint16_t>(dos::kVersionMajor | (dos::kVersionMinor << 8)));
  memory.write(segment, psp_field::kDosCall, "\xcd\x21\xcb");
  std::string_view t = tail.substr(0, 126);
  memory.setByte(linear(segment, psp_field::kTail), static_cast<uint8_t>(t.size()));
  memory.write(segment, psp_field::kTail + 1, t);
  memory.setByte(linear(segment, static_cast<uint16_t>(psp_field::kTail + 1 + t.size())), '\r');
  // FCBs 1 and 2 from the first two words of the tail, as DOS parses them.
  memory.fill(segment, psp_field::kFcb1 + 1, 11, ' ');
  memory.fill(segment, psp_field::kFcb2 + 1, 11, ' ');
  size_t used = 0;
  for (uint16_t at : {psp_field::kFcb1, psp_field::kFcb2}) {
    FcbName f;
    used += parseFcbName(t.substr(std::min(used, t.size())), 1, f);
    memory.setByte(linear(segment, at), f.drive);
    memory.write(segment, static_cast<uint16_t>(at + 1), std::string_view(f.name, 11));
  }
}

uint16_t Kernel::makeShellPsp(const DosEnvironment& env) {
  // The program's parent: a small PSP for the command interpreter that started it, with its own
  // copy of the environment, as programs that look at their parent's expect.
  uint16_t segment = 0, largest = 0;
  std::string comspec;
  for (const auto& [name, value] : env) {
    if (name == "COMSPEC") comspec = value;
  }
  uint16_t env_segment = 0;
  if (blocks.allocate(paragraphsFor(environmentBytes(env, comspec)), 8, env_segment, largest) != 0)
    return 0;
  if (blocks.allocate(0x10, 8, segment, largest) != 0) return 0;
  buildEnvironmentBlock(env_segment, env, comspec);
  buildPsp(segment, kMemoryTopSegment, segment, env_segment, "");
  blocks.setOwner(segment, segment);
  blocks.setOwner(env_segment, segment);
  blocks.setName(segment, "COMMAND");
  for (uint16_t h = 0; h < 5; ++h)
    memory.setByte(linear(segment, psp_field::kFiles + h), uint8_t(h));
  return segment;
}

int Kernel::loadProcess(const std::string& host_path, const std::string& dos_path,
                        std::string_view tail, const DosEnvironment& env, uint16_t parent,
                        Registers& start) {
  ProgramImage image;
  if (int e = readProgram(host_path, image)) return e;
  uint16_t env_segment = 0, largest = 0;
  if (int e =
          blocks.allocate(paragraphsFor(environmentBytes(env, dos_path)), 8, env_segment, largest))
    return e;
  uint32_t module = image.moduleParagraphs();
  uint32_t needed = 0x10 + module + (image.exe ? image.min_alloc : 1);
  uint32_t wanted = image.exe && image.max_alloc != 0 ? 0x10 + module + image.max_alloc : 0xffff;
  uint16_t available = blocks.largestFree();
  if (needed > 0xffff || available < needed) {
    blocks.release(env_segment);
    return dos::kInsufficientMemory;
  }
  uint16_t size =
      static_cast<uint16_t>(std::min<uint32_t>(available, std::min<uint32_t>(wanted, 0xffff)));
  uint16_t segment = 0;
  if (int e = blocks.allocate(size, 8, segment, largest)) {
    blocks.release(env_segment);
    return e;
  }
  buildEnvironmentBlock(env_segment, env, dos_path);
  buildPsp(segment, static_cast<uint16_t>(segment + size), parent, env_segment, tail);
  blocks.setOwner(segment, segment);
  blocks.setOwner(env_segment, segment);
  blocks.setName(segment, programName(dos_path));
  blocks.setName(env_segment, programName(dos_path));
  // The handles the parent lets its children inherit.
  FarPointer parent_table = memory.farPointer(linear(parent, psp_field::kHandleTable));
  uint16_t parent_count = memory.word(linear(parent, psp_field::kHandleCount));
  for (uint16_t h = 0; h < kDefaultHandles && h < parent_count; ++h) {
    uint8_t index =
        memory.byte(linear(parent_table.segment, static_cast<uint16_t>(parent_table.offset + h)));
    OpenFile* f = files.at(index == 0xff ? -1 : index);
    if (!f || (f->mode & 0x80)) continue;
    files.addRef(index);
    memory.setByte(linear(segment, static_cast<uint16_t>(psp_field::kFiles + h)), index);
  }

  start = Registers{};
  start.ds = start.es = segment;
  start.setDx(segment);
  start.setCx(0x00ff);
  // AL and AH: whether the drives of FCB 1 and 2 exist (FFh when not).
  auto drive_ok = [&](uint16_t at) {
    uint8_t d = memory.byte(linear(segment, at));
    return d == 0 || system.drives().isMapped(static_cast<char>('A' + d - 1));
  };
  start.setAl(drive_ok(psp_field::kFcb1) ? 0 : 0xff);
  start.setAh(drive_ok(psp_field::kFcb2) ? 0 : 0xff);
  if (image.exe) {
    uint16_t load = static_cast<uint16_t>(segment + 0x10);
    if (image.max_alloc == 0 && image.min_alloc == 0)
      load = static_cast<uint16_t>(segment + size - module);  // loaded at the top
    placeImage(image, memory, load, load);
    start.cs = static_cast<uint16_t>(load + image.cs);
    start.ip = image.ip;
    start.ss = static_cast<uint16_t>(load + image.ss);
    start.setSp(image.sp);
  } else {
    placeImage(image, memory, static_cast<uint16_t>(segment + 0x10), 0);
    start.cs = start.ss = segment;
    start.ip = 0x100;
    // The top of the segment, or of the block when it is smaller; a word 0 there makes RET
    // land on the INT 20h at PSP:0.
    uint32_t top = std::min<uint32_t>(0x10000, uint32_t{size} * 16) - 2;
    start.setSp(static_cast<uint16_t>(top));
    memory.setWord(linear(segment, static_cast<uint16_t>(top)), 0);
  }
  start.flags = 0x0202;
  return 0;
}

int Kernel::startProgram(const std::string& host_path, const std::string& dos_path,
                         std::string_view tail, const DosEnvironment& env) {
  uint16_t shell = makeShellPsp(env);
  if (shell == 0) return dos::kInsufficientMemory;
  psp = shell;
  Registers start;
  if (int e = loadProcess(host_path, dos_path, tail, env, shell, start)) return e;
  psp = start.ds;
  dta = {psp, 0x80};
  cpu.setRegisters(start);
  return 0;
}

void Kernel::terminate(Registers& regs, uint8_t code, uint8_t how, uint16_t keep_paragraphs) {
  return_code = static_cast<uint16_t>(code | (how << 8));
  uint16_t child = psp;
  uint16_t parent = memory.word(linear(child, psp_field::kParent));
  if (exec_callers_.empty()) {
    finished_ = true;
    exit_code_ = code;
    if (how == 3) note_ = "The program stayed resident; it ends with the machine.";
    cpu.requestStop();
    return;
  }
  for (uint16_t h = 0; h < handleCount(); ++h) closeHandle(h);
  if (how == 3) {
    uint16_t largest = 0;
    blocks.resize(child, std::max<uint16_t>(keep_paragraphs, 0x10), largest);
  } else {
    blocks.releaseOwnedBy(child);
  }
  FarPointer back = memory.farPointer(linear(child, psp_field::kTerminate));
  memory.setDword(0x22 * 4, memory.dword(linear(child, psp_field::kTerminate)));
  memory.setDword(0x23 * 4, memory.dword(linear(child, psp_field::kBreak)));
  memory.setDword(0x24 * 4, memory.dword(linear(child, psp_field::kCritical)));
  psp = parent;
  dta = {parent, 0x80};
  FarPointer stack = memory.farPointer(linear(parent, psp_field::kStack));
  regs = exec_callers_.back();
  exec_callers_.pop_back();
  regs.ss = stack.segment;
  regs.setSp(stack.offset);
  regs.cs = back.segment;
  regs.ip = back.offset;
  regs.setCarry(false);
}

int Kernel::exec(Registers& regs, uint8_t mode) {
  std::string path = pathAt(regs.ds, regs.dx());
  dos::ResolvedPath r;
  if (int e = system.resolve(path, r)) return e;
  if (!r.exists) return dos::kFileNotFound;
  struct stat st;
  if (::stat(r.host_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return dos::kFileNotFound;
  uint16_t block_seg = regs.es, block_off = regs.bx();
  if (mode == 3) {
    ProgramImage image;
    if (int e = readProgram(r.host_path, image)) return e;
    uint16_t load = memory.word(linear(block_seg, block_off));
    uint16_t factor = memory.word(linear(block_seg, static_cast<uint16_t>(block_off + 2)));
    placeImage(image, memory, load, factor);
    return 0;
  }
  if (mode != 0) return dos::kInvalidFunction;
  uint16_t env_segment = memory.word(linear(block_seg, block_off));
  FarPointer tail_at = memory.farPointer(linear(block_seg, static_cast<uint16_t>(block_off + 2)));
  uint8_t tail_length = std::min<uint8_t>(memory.byte(tail_at.linear()), 126);
  std::string tail =
      memory.read(tail_at.segment, static_cast<uint16_t>(tail_at.offset + 1), tail_length);
  if (size_t cr = tail.find('\r'); cr != std::string::npos) tail.resize(cr);
  if (env_segment == 0) env_segment = memory.word(linear(psp, psp_field::kEnvironment));
  DosEnvironment env = environmentOf(env_segment);

  std::string head;
  int fd = ::open(r.host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[4];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) head.assign(buf, static_cast<size_t>(n));
    ::close(fd);
  }
  bool elf = head.size() >= 4 && head.compare(0, 4,
                                              "\x7f"
                                              "ELF") == 0;
  bool script = head.size() >= 2 && head[0] == '#' && head[1] == '!';
  if (elf || script) {
    console.flush();
    console.restoreTerminal();
    int error = 0;
    bool ours = dos::upperCase(dos::baseName(r.dos_path)).ends_with(".COM") ||
                dos::upperCase(dos::baseName(r.dos_path)).ends_with(".EXE");
    int code = host.run(r.host_path, ours, tail, env, error);
    if (video) video->afterChild();
    if (code < 0) return error;
    return_code = static_cast<uint16_t>(code & 0xff);
    return 0;
  }
  memory.setDword(linear(psp, psp_field::kStack), (uint32_t{regs.ss} << 16) | regs.sp());
  Registers start;
  if (int e = loadProcess(r.host_path, r.dos_path, tail, env, psp, start)) return e;
  uint16_t child = start.ds;
  memory.setFarPointer(linear(child, psp_field::kTerminate), {regs.cs, regs.ip});
  memory.setFarPointer(0x22 * 4, {regs.cs, regs.ip});
  // The FCBs the caller prepared take the place of the parsed ones.
  for (int i = 0; i < 2; ++i) {
    FarPointer fcb =
        memory.farPointer(linear(block_seg, static_cast<uint16_t>(block_off + 6 + 4 * i)));
    if (fcb.segment == 0xffff || (fcb.segment == 0 && fcb.offset == 0)) continue;
    memory.write(child, static_cast<uint16_t>(i ? psp_field::kFcb2 : psp_field::kFcb1),
                 memory.read(fcb.segment, fcb.offset, i ? 20 : 16));
  }
  psp = child;
  dta = {child, 0x80};
  exec_callers_.push_back(regs);
  regs = start;
  return 0;
}

// --- critical errors -------------------------------------------------------------------------

namespace {

// DOS's critical error codes (DI for INT 24h) and texts.
struct CriticalText {
  int dos_error;
  uint8_t code;
  const char* text;
};
constexpr CriticalText kCritical[] = {
    {dos::kWriteProtected, 0, "Write protect"},      {dos::kNotReady, 2, "Not ready"},
    {dos::kWriteFault, 0x0a, "Write fault"},         {dos::kReadFault, 0x0b, "Read fault"},
    {dos::kGeneralFailure, 0x0c, "General failure"},
};

constexpr int kFailOnCritical = 83;

}  // namespace

bool Kernel::criticalError(Registers& regs, int error, bool writing, std::string_view device) {
  if (in_critical_) return false;
  const CriticalText* what = nullptr;
  for (const auto& c : kCritical) {
    if (c.dos_error == error) what = &c;
  }
  if (!what) return false;
  FarPointer handler = memory.farPointer(0x24 * 4);
  if (handler != FarPointer{kRomSegment, stubOffset(0x24)}) {
    // The program's handler, as DOS calls it: AH the kind (allowed answers: fail, retry,
    // ignore; bit 7 for a device), AL the drive, DI the code; it returns to our trap.
    Registers h = call_;
    uint16_t sp = static_cast<uint16_t>(h.sp() - 6);
    memory.setWord(linear(h.ss, sp), kCriticalReturnOffset);
    memory.setWord(linear(h.ss, static_cast<uint16_t>(sp + 2)), kRomSegment);
    memory.setWord(linear(h.ss, static_cast<uint16_t>(sp + 4)), static_cast<uint16_t>(h.flags));
    h.setSp(sp);
    h.setAh(static_cast<uint8_t>(0x38 | (writing ? 1 : 0) | (device.empty() ? 0 : 0x80)));
    h.setAl(static_cast<uint8_t>(system.currentDrive() - 'A'));
    h.setDi(what->code);
    h.cs = handler.segment;
    h.ip = handler.offset;
    h.setFlag(kInterruptFlag, false);
    in_critical_ = true;
    regs = h;
    return true;
  }
  std::string where = device.empty() ? std::string("drive ") + system.currentDrive()
                                     : "device " + std::string(device);
  writeStdout(std::string("\r\n") + what->text + " error " + (writing ? "writing " : "reading ") +
              where + "\r\n");
  if (!console.inputIsTerminal()) {
    // Nobody at a keyboard to answer: the call fails.
    writeStdout("Abort, Retry, Fail?F\r\n");
    return false;
  }
  for (;;) {
    writeStdout("Abort, Retry, Fail?");
    uint8_t c = 0;
    if (readKey(c) != Console::Read::kChar) c = 'F';
    c = static_cast<uint8_t>(std::toupper(c));
    if (c == 'A' || c == 'R' || c == 'F') {
      writeStdout(std::string(1, static_cast<char>(c)) + "\r\n");
      if (c == 'F') return false;
      if (c == 'A') {
        terminate(regs, 0, 2);
        return true;
      }
      regs = call_;
      regs.ip = static_cast<uint16_t>(regs.ip - 2);  // the INT 21h again
      return true;
    }
    writeStdout("\r\n");
  }
}

void Kernel::criticalErrorAnswered(Registers& regs) {
  in_critical_ = false;
  uint8_t answer = regs.al();
  Registers caller = call_;
  switch (answer) {
    case 0:  // ignore: as if it had worked
      regs = caller;
      regs.setAx(0);
      regs.setCarry(false);
      return;
    case 1:  // retry
      regs = caller;
      regs.ip = static_cast<uint16_t>(regs.ip - 2);
      return;
    case 2:
      regs = caller;
      terminate(regs, 0, 2);
      return;
    default:
      regs = caller;
      regs.setAx(kFailOnCritical);
      regs.setCarry(true);
      last_error_ = kFailOnCritical;
      return;
  }
}

// --- the interrupts --------------------------------------------------------------------------

bool Kernel::handleBreak(Registers& regs) {
  if (!Console::interrupted) return false;
  Console::interrupted = 0;
  writeStdout("^C\r\n");
  FarPointer handler = memory.farPointer(0x23 * 4);
  if (handler == FarPointer{kRomSegment, stubOffset(0x23)}) {
    terminate(regs, 0, 1);
    return true;
  }
  // The program's own handler runs as if INT 23h had been called just before the INT 21h
  // instruction: when it returns with IRET, the call is made again, as DOS restarts it.
  uint16_t sp = static_cast<uint16_t>(regs.sp() - 6);
  memory.setWord(linear(regs.ss, sp), static_cast<uint16_t>(regs.ip - 2));
  memory.setWord(linear(regs.ss, static_cast<uint16_t>(sp + 2)), regs.cs);
  memory.setWord(linear(regs.ss, static_cast<uint16_t>(sp + 4)), static_cast<uint16_t>(regs.flags));
  regs.setSp(sp);
  regs.cs = handler.segment;
  regs.ip = handler.offset;
  regs.setFlag(kInterruptFlag, false);
  return true;
}

void Kernel::interrupt(uint8_t vector, Registers& regs) {
  switch (vector) {
    case 0x00:
      console.flush();
      writeStdout("\r\nDivide overflow\r\n");
      terminate(regs, 255, 0);
      return;
    case 0x20:
      terminate(regs, 0, 0);
      return;
    case 0x21: {
      uint8_t function = regs.ah();
      bool console_call = function <= 0x0c;
      if ((console_call || break_check) && handleBreak(regs)) return;
      call_ = regs;
      Service s = services_[function];
      if (!s) {
        regs.setAl(0);
        fail(regs, dos::kInvalidFunction);
        return;
      }
      s(*this, regs);
      return;
    }
    case 0x23:
      terminate(regs, 0, 1);
      return;
    case 0x24:
      regs.setAl(3);  // fail the call
      return;
    case 0x25:
    case 0x26:
      // Absolute disk access: the drives are host folders, there are no sectors.
      regs.setAx(0x0802);
      regs.setCarry(true);
      return;
    case 0x27:
      terminate(regs, 0, 3, paragraphsFor(regs.dx()));
      return;
    case 0x29:
      writeStdout(std::string(1, static_cast<char>(regs.al())));
      return;
    default:
      // 22h, 28h, 2Ah-2Fh: nothing installed answers (AL stays 0 for an installation check).
      return;
  }
}

}  // namespace machine
