// INT 21h 01h-0Ch: the character functions of the console.
#include "doslib/dos_error.h"
#include "machine/kernel.h"

namespace machine {

bool Kernel::readConsoleLine(size_t max, std::string& out, bool with_line_feed) {
  out.clear();
  if (with_line_feed && !line_rest_.empty()) {
    out = line_rest_.substr(0, max);
    line_rest_.erase(0, out.size());
    return true;
  }
  std::string line;
  size_t limit = with_line_feed ? 126 : max;
  for (;;) {
    uint8_t c = 0;
    Console::Read r = readKey(c);
    if (r == Console::Read::kInterrupted || (r == Console::Read::kChar && c == 3)) {
      Console::interrupted = 1;
      return false;
    }
    if (r == Console::Read::kEnd) c = '\r';
    if (c == 0) {
      // An extended key: its scan code follows; the editing keys of DOS's template are left
      // out, the rest ignored.
      readKey(c);
      continue;
    }
    if (c == '\r') break;
    if (c == 8 || c == 127) {
      if (!line.empty()) {
        line.pop_back();
        writeStdout("\b \b");
      }
      continue;
    }
    if (c == 27) {
      // Esc drops the line: a backslash and a fresh line, as DOS shows it.
      writeStdout("\\\r\n");
      line.clear();
      continue;
    }
    if (line.size() >= limit) {
      writeStdout("\a");
      continue;
    }
    line += static_cast<char>(c);
    writeStdout(std::string(1, static_cast<char>(c)));
  }
  if (with_line_feed) {
    writeStdout("\r\n");
    line += "\r\n";
    out = line.substr(0, max);
    line_rest_ = line.substr(out.size());
  } else {
    writeStdout("\r");
    out = line;
  }
  return true;
}

namespace {

void readWithEcho(Kernel& k, Registers& regs) {  // 01h
  uint8_t c = 0;
  if (!k.readConsoleChar(regs, c, true)) return;
  if (c != 0) k.writeStdout(std::string(1, static_cast<char>(c)));
  regs.setAl(c);
}

void writeChar(Kernel& k, Registers& regs) {  // 02h
  k.writeStdout(std::string(1, static_cast<char>(regs.dl())));
  regs.setAl(regs.dl());
}

void auxInput(Kernel&, Registers& regs) { regs.setAl(0x1a); }  // 03h: no serial port
void deviceOutput(Kernel&, Registers&) {}                      // 04h, 05h: no port, no printer

void directConsole(Kernel& k, Registers& regs) {  // 06h
  if (regs.dl() != 0xff) {
    k.writeStdout(std::string(1, static_cast<char>(regs.dl())));
    regs.setAl(regs.dl());
    return;
  }
  if (!k.keyReady()) {
    regs.setAl(0);
    regs.setZero(true);
    k.idlePoll();
    return;
  }
  k.inputCame();
  uint8_t c = 0;
  k.readConsoleChar(regs, c, false);
  regs.setAl(c);
  regs.setZero(false);
}

void readDirect(Kernel& k, Registers& regs) {  // 07h
  uint8_t c = 0;
  k.readConsoleChar(regs, c, false);
  regs.setAl(c);
}

void readNoEcho(Kernel& k, Registers& regs) {  // 08h
  uint8_t c = 0;
  if (!k.readConsoleChar(regs, c, true)) return;
  regs.setAl(c);
}

void writeString(Kernel& k, Registers& regs) {  // 09h
  k.writeStdout(k.memory.dollarString(regs.ds, regs.dx()));
  regs.setAl('$');
}

void readLine(Kernel& k, Registers& regs) {  // 0Ah
  uint16_t seg = regs.ds, off = regs.dx();
  uint8_t max = k.memory.byte(linear(seg, off));
  if (max == 0) return;
  std::string line;
  bool got;
  if (!k.console.inputIsTerminal()) {
    // Redirected: the characters up to CR (a LF ends a host line too, and is passed over).
    got = true;
    for (;;) {
      uint8_t c = 0;
      if (!k.readConsoleChar(regs, c, true)) return;
      if (c == '\r' || c == 0x1a) break;
      if (c == '\n') {
        if (line.empty()) continue;
        break;
      }
      if (line.size() + 1 < max) {
        line += static_cast<char>(c);
        k.writeStdout(std::string(1, static_cast<char>(c)));  // DOS echoes what it reads
      }
    }
    k.writeStdout("\r");
  } else {
    got = k.readConsoleLine(max - 1, line, false);
  }
  if (!got) {
    k.handleBreak(regs);
    return;
  }
  k.memory.setByte(linear(seg, static_cast<uint16_t>(off + 1)), static_cast<uint8_t>(line.size()));
  k.memory.write(seg, static_cast<uint16_t>(off + 2), line);
  k.memory.setByte(linear(seg, static_cast<uint16_t>(off + 2 + line.size())), '\r');
}

void inputStatus(Kernel& k, Registers& regs) {  // 0Bh
  bool ready = k.keyReady();
  regs.setAl(ready ? 0xff : 0);
  if (ready) {
    k.inputCame();
  } else {
    k.idlePoll();
  }
}

void flushAndRead(Kernel& k, Registers& regs) {  // 0Ch
  k.flushKeys();
  uint8_t function = regs.al();
  if (function != 0x01 && function != 0x06 && function != 0x07 && function != 0x08 &&
      function != 0x0a) {
    regs.setAl(0);
    return;
  }
  regs.setAh(function);
  switch (function) {
    case 0x01:
      readWithEcho(k, regs);
      break;
    case 0x06:
      directConsole(k, regs);
      break;
    case 0x07:
      readDirect(k, regs);
      break;
    case 0x08:
      readNoEcho(k, regs);
      break;
    default:
      readLine(k, regs);
      break;
  }
  regs.setAh(0x0c);
}

}  // namespace

void addConsoleServices(ServiceTable& t) {
  t[0x01] = readWithEcho;
  t[0x02] = writeChar;
  t[0x03] = auxInput;
  t[0x04] = deviceOutput;
  t[0x05] = deviceOutput;
  t[0x06] = directConsole;
  t[0x07] = readDirect;
  t[0x08] = readNoEcho;
  t[0x09] = writeString;
  t[0x0a] = readLine;
  t[0x0b] = inputStatus;
  t[0x0c] = flushAndRead;
}

}  // namespace machine
