// The DOS machine: memory, processor, DOS and BIOS together, running one genuine program (and
// the genuine programs it starts) to its end.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "doslib/system.h"
#include "machine/bios.h"
#include "machine/console.h"
#include "machine/cpu.h"
#include "machine/kernel.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/speaker_tones.h"
#include "machine/video.h"

namespace machine {

struct RunResult {
  int exit_code = 0;
  std::string message;  // why the machine stopped the program, when it did
  uint64_t instructions = 0;
};

class Machine : private CpuHost {
 public:
  // `speaker` plays what the program sounds on the PC speaker.
  Machine(dos::System& system, Console& console, HostLauncher& host, sound::Speaker& speaker);

  // Loads the program; 0 or the DOS error (2 not found, 8 too little memory, 11 bad format).
  int load(const std::string& host_path, const std::string& dos_path, std::string_view tail,
           const DosEnvironment& env);
  // Runs it to its end.
  RunResult run();

  Memory& memory() { return memory_; }
  Kernel& kernel() { return kernel_; }
  const Video& video() const { return video_; }

  // Ctrl-C (SIGINT): the first is DOS's Ctrl-C; a second within a second stops the program.
  static void onInterruptSignal();

 private:
  void interrupt(uint8_t vector, Registers& regs) override;
  void romTrap(uint16_t offset, Registers& regs) override;
  uint32_t portIn(uint16_t port, int size) override;
  void portOut(uint16_t port, uint32_t value, int size) override;
  void waitForEvent();
  // The timer's 18.2 ticks a second, as INT 08h (or INT 1Ch) to a program that hooked them.
  void deliverTimer();
  // Keys as the keyboard's interrupt to a program that hooked INT 09h.
  void deliverKeys();
  bool vectorIsOurs(uint8_t vector) const;

  Memory memory_;
  Cpu cpu_;
  Kernel kernel_;
  Video video_;
  Ports ports_;
  Bios bios_;
  SpeakerTones tones_;
  std::string program_;
  uint64_t ticks_delivered_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace machine
