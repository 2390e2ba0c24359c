// The processor: Debian's libx86emu in real mode over the machine's memory. It runs the program
// in slices, hands every interrupt whose vector still points at the ROM's stub to the machine,
// passes over the 8087's instructions as an 8086 without one does, and turns everything else
// that cannot go on (an opcode it does not know, a fetch from where no code can be) into a stop.
#pragma once

#include <cstdint>
#include <string>

#include "machine/memory.h"
#include "machine/registers.h"

struct x86emu_s;

namespace machine {

// What the processor asks of the machine.
class CpuHost {
 public:
  virtual ~CpuHost() = default;
  // A software interrupt or a chained call into the ROM stub of `vector`. The registers are
  // the caller's; what the service leaves in them goes back, its flags included.
  virtual void interrupt(uint8_t vector, Registers& regs) = 0;
  // Execution reached one of the ROM's other traps (at F000:`offset`), as a return lands there.
  virtual void romTrap(uint16_t offset, Registers& regs) = 0;
  virtual uint32_t portIn(uint16_t port, int size) = 0;
  virtual void portOut(uint16_t port, uint32_t value, int size) = 0;
};

class Cpu {
 public:
  enum class Stop {
    kSliceDone,  // the slice of instructions ran out
    kRequested,  // the machine asked to stop (the program ended)
    kHalted,     // HLT
    kBadOpcode,  // an instruction the processor does not know
    kNowhere,    // execution reached memory that holds no code
    kException,  // a processor exception nobody handles
  };

  Cpu(Memory& memory, CpuHost& host);
  ~Cpu();
  Cpu(const Cpu&) = delete;
  Cpu& operator=(const Cpu&) = delete;

  Registers registers() const;
  void setRegisters(const Registers& regs);

  // Runs at most `instructions` instructions.
  Stop run(uint64_t instructions);
  // From a service: stop once the current instruction is done.
  void requestStop();
  // Instructions executed so far.
  uint64_t instructionCount() const;
  // What a stop other than a slice or a request was about ("opcode 0F FF at 1234:0100").
  const std::string& stopDetail() const { return stop_detail_; }
  // True once since the last call when the program wrote video memory (A0000-BFFFF).
  bool takeVideoWrites() {
    bool w = video_written_;
    video_written_ = false;
    return w;
  }
  // Takes a hardware interrupt now, between slices, through the vector (the caller checks IF).
  void raiseInterrupt(uint8_t vector);

  // For the libx86emu callbacks.
  unsigned memoryAccess(uint32_t address, uint32_t* value, unsigned type);
  int interruptEntry(uint8_t vector, unsigned type);

 private:
  bool isStub(uint16_t segment, uint16_t offset, uint8_t& vector) const;
  bool vectorIsOurs(uint8_t vector) const;
  void serveStubCall(uint8_t vector);
  bool skipCoprocessorInstruction(uint16_t cs, uint32_t ip);
  void fail(Stop why, std::string detail);

  Memory& memory_;
  CpuHost& host_;
  x86emu_s* emu_ = nullptr;
  Stop pending_stop_ = Stop::kSliceDone;
  bool video_written_ = false;
  // A program that writes video memory without end (a redraw loop) still gets its frames shown:
  // every so many writes the clock is looked at, and the slice ends when a frame is due.
  uint32_t video_writes_ = 0;
  int64_t last_frame_ns_ = 0;
  void videoWritten();
  std::string stop_detail_;
};

}  // namespace machine
