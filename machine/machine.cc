#include "machine/machine.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "doslib/wildcard.h"
#include "machine/bios_data.h"
#include "machine/layout.h"

namespace machine {

namespace {

// Instructions between looks at the clock, the console and Ctrl-Break: a few milliseconds.
constexpr uint64_t kSlice = 200000;

volatile int64_t last_interrupt_ms = -1000000;
volatile int stop_requested = 0;

int64_t nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

// What a program that wants graphics is told, with the way to run it in DOSBox on the same
// drives where DOSBox is installed and a display exists.
std::string graphicsRefusal(const std::string& program, int mode, const dos::System& system) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%02Xh", mode);
  std::string text = program + " stopped: it asked for graphics mode " + hex +
                     ", which a text terminal cannot show.";
  bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!display || ::access("/usr/bin/dosbox", X_OK) != 0) return text;
  std::string command = "dosbox";
  for (char letter : system.drives().letters()) {
    if (letter == 'Z') continue;  // DOSBox keeps Z: for itself
    command += " -c \"mount " + std::string(1, static_cast<char>(std::tolower(letter))) + " '" +
               system.drives().root(letter) + "'\"";
  }
  command += " -c \"" + std::string(1, system.currentDrive()) + ":\" -c \"" + program + "\"";
  return text + "\r\nRun it in DOSBox on the same drives: " + command;
}

}  // namespace

void Machine::onInterruptSignal() {
  int64_t now = nowMs();
  if (now - last_interrupt_ms < 1000) stop_requested = 1;
  last_interrupt_ms = now;
  Console::interrupted = 1;
}

Machine::Machine(dos::System& system, Console& console, HostLauncher& host, sound::Speaker& speaker)
    : cpu_(memory_, *this),
      kernel_(memory_, cpu_, console, system, host),
      video_(memory_, console),
      ports_(memory_),
      bios_(kernel_, ports_),
      tones_(speaker) {
  kernel_.video = &video_;
  console.setBeforeInput([this] {
    if (cpu_.takeVideoWrites()) video_.touched();
    video_.refresh();
  });
  kernel_.boot();
}

int Machine::load(const std::string& host_path, const std::string& dos_path, std::string_view tail,
                  const DosEnvironment& env) {
  program_ = dos::upperCase(dos::baseName(dos_path));
  return kernel_.startProgram(host_path, dos_path, tail, env);
}

void Machine::interrupt(uint8_t vector, Registers& regs) {
  if (vector == 0x00 || (vector >= 0x20 && vector <= 0x2f)) {
    kernel_.interrupt(vector, regs);
    return;
  }
  if (vector == 0x10) {
    if (!video_.interrupt(regs)) cpu_.requestStop();
    return;
  }
  bios_.interrupt(vector, regs);
}

void Machine::romTrap(uint16_t, Registers& regs) { kernel_.criticalErrorAnswered(regs); }

uint32_t Machine::portIn(uint16_t port, int size) {
  // No host port is ever reached: the emulated ones answer, absent devices read as all ones.
  uint32_t value = ports_.in(port);
  if (size == 1) return value & 0xff;
  uint32_t high = size == 2 ? 0xff00 : 0xffffff00u;
  return (value & 0xff) | high;
}

void Machine::portOut(uint16_t port, uint32_t value, int) {
  ports_.out(port, static_cast<uint8_t>(value));
  // The speaker's gate and the timer's channel 2 (its rate, its mode).
  if (port == 0x61 || port == 0x42 || port == 0x43)
    tones_.set(ports_.speakerHz(), SpeakerTones::Clock::now());
}

void Machine::deliverTimer() {
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  auto due = static_cast<uint64_t>(seconds * 18.2065);
  if (due <= ticks_delivered_) return;
  Registers regs = cpu_.registers();
  if (!(regs.flags & kInterruptFlag)) return;
  // One tick at a time: a program that fell behind catches up a tick a slice.
  ++ticks_delivered_;
  if (!vectorIsOurs(0x08)) {
    cpu_.raiseInterrupt(0x08);
  } else if (!vectorIsOurs(0x1c)) {
    cpu_.raiseInterrupt(0x1c);
  }
}

void Machine::deliverKeys() {
  if (vectorIsOurs(0x09)) return;
  Registers regs = cpu_.registers();
  if (!(regs.flags & kInterruptFlag)) return;
  uint8_t scan = 0;
  if (bios_.nextScanCode(scan)) {
    ports_.setKeyboardData(scan);
    cpu_.raiseInterrupt(0x09);
  }
}

bool Machine::vectorIsOurs(uint8_t vector) const {
  FarPointer v = memory_.farPointer(uint32_t{vector} * 4);
  return v.segment == kRomSegment && v.offset == stubOffset(vector);
}

void Machine::waitForEvent() {
  // HLT with interrupts on: the next timer tick (or a key) wakes the processor.
  kernel_.console.flush();
  pollfd p{kernel_.console.inputFd(), POLLIN, 0};
  ::poll(&p, 1, 55);
}

RunResult Machine::run() {
  RunResult result;
  stop_requested = 0;
  for (;;) {
    Cpu::Stop stop = cpu_.run(kSlice);
    if (kernel_.finished()) {
      result.exit_code = kernel_.exitCode();
      result.message = kernel_.note();
      break;
    }
    if (stop_requested) {
      result.exit_code = 255;
      result.message = program_ + " was stopped by Ctrl-Break.";
      break;
    }
    if (stop == Cpu::Stop::kHalted) {
      if (!(cpu_.registers().flags & kInterruptFlag)) {
        result.exit_code = 255;
        result.message = program_ + " stopped the processor with interrupts off.";
        break;
      }
      waitForEvent();
    } else if (stop == Cpu::Stop::kBadOpcode) {
      result.exit_code = 255;
      result.message = program_ + " stopped: an instruction the processor does not know (" +
                       cpu_.stopDetail() + ").";
      break;
    } else if (stop == Cpu::Stop::kNowhere) {
      result.exit_code = 255;
      result.message = program_ + " stopped: it jumped to address " + cpu_.stopDetail() +
                       ", where no program code is.";
      break;
    } else if (stop == Cpu::Stop::kException) {
      result.exit_code = 255;
      result.message = program_ + " stopped: processor exception " + cpu_.stopDetail() + ".";
      break;
    }
    if (video_.refusedMode() >= 0) {
      result.exit_code = 255;
      result.message = graphicsRefusal(program_, video_.refusedMode(), kernel_.system);
      break;
    }
    updateTicks(memory_, kernel_.system);
    tones_.advance(SpeakerTones::Clock::now());
    deliverTimer();
    deliverKeys();
    if (cpu_.takeVideoWrites() || ports_.takeCursorChange()) video_.touched();
    video_.refresh();
    kernel_.console.flush();
  }
  tones_.finish(SpeakerTones::Clock::now());
  video_.finish();
  kernel_.console.flush();
  result.instructions = cpu_.instructionCount();
  return result;
}

}  // namespace machine
