// DOS in the machine: the state DOS keeps (the current program, its PSP and DTA, open files,
// memory blocks, the last error) and the services of INT 20h-2Fh over the DOS personality
// library, so that a genuine program sees the same drives, names, attributes, errors and clock
// as every other program of the system.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doslib/system.h"
#include "machine/console.h"
#include "machine/cpu.h"
#include "machine/file_table.h"
#include "machine/memory.h"
#include "machine/memory_blocks.h"
#include "machine/registers.h"

namespace machine {

class Kernel;
using Service = void (*)(Kernel&, Registers&);
using ServiceTable = std::array<Service, 256>;

// The environment variables of a program, CP437, in order.
using DosEnvironment = std::vector<std::pair<std::string, std::string>>;

// Where a genuine program's EXEC of a host program (one of ours, COMMAND.COM, or the host's)
// goes: run it and wait, the console handed over. Returns its exit code, or -1 with a DOS error
// in `error` when it could not start.
class HostLauncher {
 public:
  virtual ~HostLauncher() = default;
  virtual int run(const std::string& host_path, bool ours, std::string_view tail_cp437,
                  const DosEnvironment& env, int& error) = 0;
};

// The BIOS's keyboard buffer at 0040:001E, where DOS's console device takes its keys at a terminal
// (so that a key a program pushed with INT 16h 05h is read by DOS too).
class KeyboardBuffer {
 public:
  virtual ~KeyboardBuffer() = default;
  // True when a key waits in the buffer, after taking in what the terminal typed.
  virtual bool keyWaiting() = 0;
  // The next key as a BIOS word (scan code << 8 | character), waiting for one; kInterrupted when
  // Ctrl-C (SIGINT) came first, kEnd when the terminal went away.
  virtual Console::Read takeKey(uint16_t& word) = 0;
  // Drops every key waiting (DOS's 0Ch).
  virtual void flush() = 0;
};

class Kernel {
 public:
  Kernel(Memory& memory, Cpu& cpu, Console& console, dos::System& system, HostLauncher& host);

  // Lays out the machine: interrupt vectors at the ROM's stubs, the BIOS data area, DOS's
  // tables and one free memory block.
  void boot();

  // Loads the first program and sets the processor at its start. 0, or the DOS error.
  int startProgram(const std::string& host_path, const std::string& dos_path, std::string_view tail,
                   const DosEnvironment& env);

  // The interrupts DOS owns (20h-2Fh).
  void interrupt(uint8_t vector, Registers& regs);

  bool finished() const { return finished_; }
  int depth() const { return static_cast<int>(exec_callers_.size()); }
  int exitCode() const { return exit_code_; }
  // A line to show when the machine ends (a program that stayed resident).
  const std::string& note() const { return note_; }

  // --- for the services ------------------------------------------------------------------
  Memory& memory;
  Cpu& cpu;
  Console& console;
  dos::System& system;
  HostLauncher& host;
  class Video* video = nullptr;        // set by the machine: the screen, once a program draws it
  KeyboardBuffer* keyboard = nullptr;  // set by the machine
  FileTable files;
  MemoryBlocks blocks;

  uint16_t psp = 0;          // the running program's PSP segment
  FarPointer dta;            // the disk transfer area
  bool break_check = false;  // BREAK ON: Ctrl-C is looked for at every call
  bool verify = false;
  uint16_t return_code = 0;  // AL the code, AH how it ended (4Dh)

  // Success: carry clear. Failure: carry set, AX the DOS error, which 59h reports.
  void succeed(Registers& regs);
  void fail(Registers& regs, int error);
  // fail(), but a disk or device error DOS makes critical (write protection, a device not
  // ready, ...) goes through INT 24h first.
  void failCritical(Registers& regs, int error, bool writing, std::string_view device = "");
  void setLastError(int error) { last_error_ = error; }
  int lastError() const { return last_error_; }

  // The searches of FindFirst in progress, by the number kept in the DTA (or FCB). A program
  // that stops half-way never says so: past a bound the oldest are forgotten.
  struct Search {
    std::vector<dos::DirEntry> entries;
  };
  uint32_t startSearch(Search s);
  Search* search(uint32_t id);

  // The SFT index behind a handle of the running program, or -1.
  int fileIndex(uint16_t handle) const;
  OpenFile* file(uint16_t handle);
  // Puts an SFT entry in the first free handle: the handle, or -1 (table full: error 4).
  int newHandle(int index);
  void closeHandle(uint16_t handle);
  uint16_t handleCount() const;

  // Writes to / reads from a handle: the byte counts, or -1 with the DOS error.
  long writeHandle(uint16_t handle, std::string_view bytes, int& error);
  long readHandle(uint16_t handle, size_t count, std::string& out, int& error);

  // One character of the console device as DOS's character functions read it: at a terminal
  // from the BIOS's keyboard buffer (an extended key as 0, then its scan code at the next read),
  // else from the redirected input.
  Console::Read readKey(uint8_t& c);
  // True when readKey() would not wait.
  bool keyReady();
  // Drops the keys typed ahead.
  void flushKeys();
  // Console steps of the character functions: one character read (with Ctrl-C checking), and
  // the output of characters to standard output (handle 1, as DOS does).
  bool readConsoleChar(Registers& regs, uint8_t& c, bool check_break);
  // A line typed at the terminal, edited and echoed as DOS does, at most `max` characters
  // before the CR. `with_line_feed`: the CR LF stays in `out` and is echoed (a handle read);
  // else only CR is echoed and left out (function 0Ah). False when Ctrl-C ended it.
  bool readConsoleLine(size_t max, std::string& out, bool with_line_feed = true);
  void writeStdout(std::string_view bytes);
  // A poll of the console that found nothing: past a few in a row the machine sleeps a little
  // (until a key comes) and ends the slice, rather than spin a core.
  void idlePoll();
  void inputCame() { empty_polls_ = 0; }
  // When Ctrl-C was pressed: "^C" and INT 23h (the program's handler, or ending the program).
  // True when the call must not go on (the program was ended or its handler runs first).
  bool handleBreak(Registers& regs);

  // A critical error (DOS's INT 24h) in the call being served: the program's handler runs, or
  // DOS's own asks "Abort, Retry, Fail?" at the terminal (and fails where nobody can answer).
  // True when the call is taken over (retried, ended, or the handler runs now); false when it
  // is to fail, with error 83.
  bool criticalError(Registers& regs, int error, bool writing, std::string_view device);
  // The program's INT 24h handler returned with its answer in AL.
  void criticalErrorAnswered(Registers& regs);

  // Ends the running program with `code` (AL) and `how` (0 normal, 1 Ctrl-C, 2 critical
  // error, 3 resident); back in its parent, or the end of the machine.
  void terminate(Registers& regs, uint8_t code, uint8_t how, uint16_t keep_paragraphs = 0);
  // EXEC (4Bh): 0, or the DOS error.
  int exec(Registers& regs, uint8_t mode);

  // A DOS path given by the program (CP437, NUL-terminated at DS:DX and the like).
  std::string pathAt(uint16_t segment, uint16_t offset) const;
  // The program's environment as pairs.
  DosEnvironment environmentOf(uint16_t env_segment) const;

 private:
  void buildEnvironmentBlock(uint16_t segment, const DosEnvironment& env,
                             const std::string& program_path);
  int loadProcess(const std::string& host_path, const std::string& dos_path, std::string_view tail,
                  const DosEnvironment& env, uint16_t parent, Registers& start);
  void buildPsp(uint16_t segment, uint16_t memory_top, uint16_t parent, uint16_t env,
                std::string_view tail);
  uint16_t makeShellPsp(const DosEnvironment& env);

  ServiceTable services_{};
  int last_error_ = 0;
  bool finished_ = false;
  int exit_code_ = 0;
  std::string note_;
  // The registers of each program waiting in EXEC for its child: DOS gives them back when the
  // child ends, as its kernel kept them on the caller's stack.
  std::vector<Registers> exec_callers_;
  std::string line_rest_;
  Registers call_;  // the caller's registers of the INT 21h being served
  bool in_critical_ = false;
  int empty_polls_ = 0;
  uint8_t pending_scan_ = 0;  // the scan code after an extended key's 0
  uint32_t last_search_ = 0;
  std::map<uint32_t, Search> searches_;  // what a handle read of the console left of the typed line
};

// The families of INT 21h functions, each in its own file.
void addConsoleServices(ServiceTable& table);
void addHandleServices(ServiceTable& table);
void addDiskServices(ServiceTable& table);
void addFcbServices(ServiceTable& table);
void addFindServices(ServiceTable& table);
void addProcessServices(ServiceTable& table);
void addSystemServices(ServiceTable& table);

}  // namespace machine
