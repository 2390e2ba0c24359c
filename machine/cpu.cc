#include "machine/cpu.h"

#include <x86emu.h>

#include <cstdio>
#include <ctime>

#include "machine/layout.h"

namespace machine {

namespace {

Cpu& cpuOf(x86emu_t* emu) { return *static_cast<Cpu*>(emu->_private); }

unsigned onMemory(x86emu_t* emu, u32 address, u32* value, unsigned type) {
  return cpuOf(emu).memoryAccess(address, value, type);
}

int onInterrupt(x86emu_t* emu, u8 vector, unsigned type) {
  return cpuOf(emu).interruptEntry(vector, type);
}

// CPUID: a 486 without a co-processor, so that a program that finds the instruction (the ID
// flag can be toggled) reads the same machine as the equipment word tells.
void onCpuid(x86emu_t* emu) {
  u32 leaf = emu->x86.R_EAX;
  if (leaf == 0) {
    emu->x86.R_EAX = 1;
    emu->x86.R_EBX = 0x756e6547;  // "GenuineIntel"
    emu->x86.R_EDX = 0x49656e69;
    emu->x86.R_ECX = 0x6c65746e;
  } else {
    emu->x86.R_EAX = leaf == 1 ? 0x0420 : 0;  // family 4, model 2 (486 SX)
    emu->x86.R_EBX = 0;
    emu->x86.R_ECX = 0;
    emu->x86.R_EDX = 0;
  }
}

// Where a program's code can be: conventional memory above DOS's own, and the ROM's stubs.
bool executable(uint32_t address) {
  if (address >= uint32_t{kFirstMcbSegment} * 16 && address < uint32_t{kMemoryTopSegment} * 16)
    return true;
  uint32_t rom = uint32_t{kRomSegment} * 16;
  return address >= rom && address < rom + kRomCodeEnd;
}

// Memory above the video buffers is ROM or nothing: writes there change nothing.
constexpr uint32_t kRomStart = 0xc0000;
constexpr uint32_t kVideoStart = 0xa0000;

}  // namespace

Cpu::Cpu(Memory& memory, CpuHost& host) : memory_(memory), host_(host) {
  emu_ = x86emu_new(X86EMU_PERM_RWX, 0);
  emu_->_private = this;
  x86emu_set_memio_handler(emu_, onMemory);
  x86emu_set_intr_handler(emu_, onInterrupt);
  x86emu_set_cpuid_handler(emu_, onCpuid);
}

Cpu::~Cpu() { x86emu_done(emu_); }

unsigned Cpu::memoryAccess(uint32_t address, uint32_t* value, unsigned type) {
  unsigned size = type & 0xff;
  unsigned op = type & ~0xffu;
  if (op == X86EMU_MEMIO_I) {
    *value = host_.portIn(static_cast<uint16_t>(address), size == X86EMU_MEMIO_32   ? 4
                                                          : size == X86EMU_MEMIO_16 ? 2
                                                                                    : 1);
    return 0;
  }
  if (op == X86EMU_MEMIO_O) {
    host_.portOut(static_cast<uint16_t>(address), *value,
                  size == X86EMU_MEMIO_32   ? 4
                  : size == X86EMU_MEMIO_16 ? 2
                                            : 1);
    return 0;
  }
  address &= kAddressMask;
  uint8_t* bytes = memory_.data();
  if (op == X86EMU_MEMIO_W) {
    if (address >= kVideoStart) {
      if (address >= kRomStart) return 0;
      videoWritten();
    }
    if (size == X86EMU_MEMIO_8 || size == X86EMU_MEMIO_8_NOPERM) {
      bytes[address] = static_cast<uint8_t>(*value);
    } else if (address <= kMemorySize - 4) {
      std::memcpy(bytes + address, value, size == X86EMU_MEMIO_16 ? 2 : 4);
    } else {
      int n = size == X86EMU_MEMIO_16 ? 2 : 4;
      for (int i = 0; i < n; ++i)
        memory_.setByte(address + i, static_cast<uint8_t>(*value >> (8 * i)));
    }
    return 0;
  }
  if (op == X86EMU_MEMIO_X && !executable(address)) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "%05X", address);
    fail(Stop::kNowhere, detail);
    *value = 0x90;
    return 0;
  }
  if (size == X86EMU_MEMIO_8 || size == X86EMU_MEMIO_8_NOPERM) {
    *value = bytes[address];
  } else if (size == X86EMU_MEMIO_16) {
    uint16_t v;
    if (address <= kMemorySize - 2) {
      std::memcpy(&v, bytes + address, 2);
    } else {
      v = memory_.word(address);
    }
    *value = v;
  } else {
    if (address <= kMemorySize - 4) {
      std::memcpy(value, bytes + address, 4);
    } else {
      *value = memory_.dword(address);
    }
  }
  return 0;
}

void Cpu::videoWritten() {
  video_written_ = true;
  if ((++video_writes_ & 4095) != 0) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  int64_t ns = int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
  constexpr int64_t kFrameNs = 1000000000 / 60;
  if (ns - last_frame_ns_ < kFrameNs) return;
  last_frame_ns_ = ns;
  requestStop();
}

bool Cpu::isStub(uint16_t segment, uint16_t offset, uint8_t& vector) const {
  uint32_t address = linear(segment, offset);
  uint32_t rom = uint32_t{kRomSegment} * 16;
  if (address < rom || address >= rom + 256 * kStubSize) return false;
  if ((address - rom) % kStubSize != 0) return false;
  vector = static_cast<uint8_t>((address - rom) / kStubSize);
  return true;
}

bool Cpu::vectorIsOurs(uint8_t vector) const {
  FarPointer v = memory_.farPointer(uint32_t{vector} * 4);
  uint8_t at = 0;
  return isStub(v.segment, v.offset, at) && at == vector;
}

void Cpu::serveStubCall(uint8_t vector) {
  // Reached by a far jump or call with an interrupt frame on the stack (a program's handler
  // passing the call on): the frame is taken off first, so that the service sees what a direct
  // interrupt would show it.
  Registers regs = registers();
  uint16_t sp = regs.sp();
  regs.ip = memory_.word(linear(regs.ss, sp));
  regs.cs = memory_.word(linear(regs.ss, static_cast<uint16_t>(sp + 2)));
  uint32_t stacked = memory_.word(linear(regs.ss, static_cast<uint16_t>(sp + 4)));
  regs.flags = (regs.flags & 0xffff0000u) | stacked | 0x0002;
  regs.setSp(static_cast<uint16_t>(sp + 6));
  host_.interrupt(vector, regs);
  setRegisters(regs);
}

bool Cpu::skipCoprocessorInstruction(uint16_t cs, uint32_t ip) {
  // Without an 8087 the processor passes over ESC instructions (D8-DF) and their memory operand
  // without touching anything: the run-times' FNINIT/FNSTSW probe then finds no co-processor.
  auto at = [&](uint32_t i) { return memory_.byte(linear(cs, static_cast<uint16_t>(ip + i))); };
  uint32_t n = 0;
  bool address32 = false;
  for (;; ++n) {
    uint8_t b = at(n);
    if (b == 0x67) {
      address32 = true;
    } else if (!(b == 0x66 || b == 0x26 || b == 0x2e || b == 0x36 || b == 0x3e || b == 0x64 ||
                 b == 0x65 || b == 0xf0 || b == 0xf2 || b == 0xf3 || b == 0x9b)) {
      break;
    }
    if (n > 14) return false;
  }
  uint8_t opcode = at(n);
  if (opcode < 0xd8 || opcode > 0xdf) return false;
  uint8_t modrm = at(n + 1);
  n += 2;
  unsigned mod = modrm >> 6, rm = modrm & 7;
  if (mod != 3) {
    if (address32) {
      if (rm == 4) {
        uint8_t sib = at(n++);
        if (mod == 0 && (sib & 7) == 5) n += 4;
      }
      if (mod == 0 && rm == 5) n += 4;
      if (mod == 1) n += 1;
      if (mod == 2) n += 4;
    } else {
      if (mod == 0 && rm == 6) n += 2;
      if (mod == 1) n += 1;
      if (mod == 2) n += 2;
    }
  }
  emu_->x86.R_EIP = static_cast<uint16_t>(ip + n);
  return true;
}

int Cpu::interruptEntry(uint8_t vector, unsigned type) {
  if ((type & 0xff) == INTR_TYPE_SOFT) {
    if (!vectorIsOurs(vector)) return 0;
    Registers regs = registers();
    host_.interrupt(vector, regs);
    setRegisters(regs);
    return 1;
  }
  uint16_t cs = emu_->x86.saved_cs;
  uint32_t ip = emu_->x86.saved_eip;
  if (vector == 6) {
    uint8_t stub = 0;
    if (isStub(cs, static_cast<uint16_t>(ip), stub)) {
      serveStubCall(stub);
      return 1;
    }
    if (linear(cs, static_cast<uint16_t>(ip)) == linear(kRomSegment, kCriticalReturnOffset)) {
      Registers regs = registers();
      host_.romTrap(kCriticalReturnOffset, regs);
      setRegisters(regs);
      return 1;
    }
    if (skipCoprocessorInstruction(cs, ip)) return 1;
  }
  if (!vectorIsOurs(vector)) return 0;
  char detail[96];
  if (vector == 6) {
    std::snprintf(detail, sizeof detail, "%02X %02X at %04X:%04X",
                  memory_.byte(linear(cs, static_cast<uint16_t>(ip))),
                  memory_.byte(linear(cs, static_cast<uint16_t>(ip + 1))), cs, ip & 0xffff);
    fail(Stop::kBadOpcode, detail);
  } else {
    std::snprintf(detail, sizeof detail, "%u at %04X:%04X", vector, cs, ip & 0xffff);
    // The divide error's default is DOS's own message; the machine decides.
    if (vector == 0) {
      Registers regs = registers();
      host_.interrupt(vector, regs);
      setRegisters(regs);
      return 1;
    }
    fail(Stop::kException, detail);
  }
  return 1;
}

void Cpu::fail(Stop why, std::string detail) {
  if (pending_stop_ == Stop::kSliceDone || pending_stop_ == Stop::kRequested) {
    pending_stop_ = why;
    stop_detail_ = std::move(detail);
  }
  x86emu_stop(emu_);
}

void Cpu::requestStop() {
  if (pending_stop_ == Stop::kSliceDone) pending_stop_ = Stop::kRequested;
  x86emu_stop(emu_);
}

Cpu::Stop Cpu::run(uint64_t instructions) {
  emu_->max_instr = emu_->x86.R_TSC + instructions;
  unsigned result = x86emu_run(emu_, X86EMU_RUN_MAX_INSTR);
  if (pending_stop_ != Stop::kSliceDone) {
    Stop s = pending_stop_;
    pending_stop_ = Stop::kSliceDone;
    return s;
  }
  if (emu_->x86.mode & _MODE_HALTED) {
    emu_->x86.mode &= ~_MODE_HALTED;
    return Stop::kHalted;
  }
  return (result & X86EMU_RUN_MAX_INSTR) ? Stop::kSliceDone : Stop::kRequested;
}

uint64_t Cpu::instructionCount() const { return emu_->x86.R_TSC; }

void Cpu::raiseInterrupt(uint8_t vector) {
  // Between slices the processor stands between two instructions: the interrupt is taken as
  // the hardware takes it, the flags and the return address on the stack, IF and TF cleared.
  Registers regs = registers();
  uint16_t sp = static_cast<uint16_t>(regs.sp() - 6);
  memory_.setWord(linear(regs.ss, sp), regs.ip);
  memory_.setWord(linear(regs.ss, static_cast<uint16_t>(sp + 2)), regs.cs);
  memory_.setWord(linear(regs.ss, static_cast<uint16_t>(sp + 4)),
                  static_cast<uint16_t>(regs.flags));
  regs.setSp(sp);
  FarPointer handler = memory_.farPointer(uint32_t{vector} * 4);
  regs.cs = handler.segment;
  regs.ip = handler.offset;
  regs.flags &= ~(kInterruptFlag | 0x0100u);
  setRegisters(regs);
}

Registers Cpu::registers() const {
  const x86emu_regs_t& x = emu_->x86;
  Registers r;
  r.eax = x.R_EAX;
  r.ebx = x.R_EBX;
  r.ecx = x.R_ECX;
  r.edx = x.R_EDX;
  r.esi = x.R_ESI;
  r.edi = x.R_EDI;
  r.ebp = x.R_EBP;
  r.esp = x.R_ESP;
  r.cs = x.R_CS;
  r.ds = x.R_DS;
  r.es = x.R_ES;
  r.ss = x.R_SS;
  r.fs = x.R_FS;
  r.gs = x.R_GS;
  r.ip = static_cast<uint16_t>(x.R_EIP);
  r.flags = x.R_EFLG;
  return r;
}

void Cpu::setRegisters(const Registers& r) {
  x86emu_regs_t& x = emu_->x86;
  x.R_EAX = r.eax;
  x.R_EBX = r.ebx;
  x.R_ECX = r.ecx;
  x.R_EDX = r.edx;
  x.R_ESI = r.esi;
  x.R_EDI = r.edi;
  x.R_EBP = r.ebp;
  x.R_ESP = r.esp;
  x.R_EIP = r.ip;
  x.R_EFLG = r.flags | 0x0002;
  // Through the library, so that each segment's base follows its selector.
  x86emu_set_seg_register(emu_, emu_->x86.R_CS_SEL, r.cs);
  x86emu_set_seg_register(emu_, emu_->x86.R_DS_SEL, r.ds);
  x86emu_set_seg_register(emu_, emu_->x86.R_ES_SEL, r.es);
  x86emu_set_seg_register(emu_, emu_->x86.R_SS_SEL, r.ss);
  x86emu_set_seg_register(emu_, emu_->x86.R_FS_SEL, r.fs);
  x86emu_set_seg_register(emu_, emu_->x86.R_GS_SEL, r.gs);
}

}  // namespace machine
