// INT 21h system functions: vectors, the DOS clock, the version, Ctrl-C checking, country and
// code page information, the extended error and the odd tables programs ask for.
#include <ctime>

#include "doslib/cp437.h"
#include "doslib/dos_error.h"
#include "doslib/dos_version.h"
#include "machine/bios_data.h"
#include "machine/kernel.h"
#include "machine/layout.h"

namespace machine {

namespace {

void setVector(Kernel& k, Registers& regs) {  // 25h
  k.memory.setFarPointer(uint32_t{regs.al()} * 4, {regs.ds, regs.dx()});
}

void getVector(Kernel& k, Registers& regs) {  // 35h
  FarPointer v = k.memory.farPointer(uint32_t{regs.al()} * 4);
  regs.es = v.segment;
  regs.setBx(v.offset);
}

void getDate(Kernel& k, Registers& regs) {  // 2Ah
  struct tm t = dosLocalTime(k.system);
  regs.setCx(static_cast<uint16_t>(t.tm_year + 1900));
  regs.setDh(static_cast<uint8_t>(t.tm_mon + 1));
  regs.setDl(static_cast<uint8_t>(t.tm_mday));
  regs.setAl(static_cast<uint8_t>(t.tm_wday));
}

// Moves the DOS clock (never the host's) so that it reads `t` now.
void setDosClock(Kernel& k, struct tm t, int hundredths) {
  t.tm_isdst = -1;
  time_t when = mktime(&t);
  timespec ts{when, static_cast<long>(hundredths) * 10000000L};
  k.system.setDosNow(ts);
}

void setDate(Kernel& k, Registers& regs) {  // 2Bh
  int year = regs.cx(), month = regs.dh(), day = regs.dl();
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
      (month == 2 && day == 29 && !leap)) {
    regs.setAl(0xff);
    return;
  }
  int hundredths = 0;
  struct tm t = dosLocalTime(k.system, &hundredths);
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  setDosClock(k, t, hundredths);
  regs.setAl(0);
}

void getTime(Kernel& k, Registers& regs) {  // 2Ch
  int hundredths = 0;
  struct tm t = dosLocalTime(k.system, &hundredths);
  regs.setCh(static_cast<uint8_t>(t.tm_hour));
  regs.setCl(static_cast<uint8_t>(t.tm_min));
  regs.setDh(static_cast<uint8_t>(t.tm_sec));
  regs.setDl(static_cast<uint8_t>(hundredths));
}

void setTime(Kernel& k, Registers& regs) {  // 2Dh
  if (regs.ch() > 23 || regs.cl() > 59 || regs.dh() > 59 || regs.dl() > 99) {
    regs.setAl(0xff);
    return;
  }
  struct tm t = dosLocalTime(k.system);
  t.tm_hour = regs.ch();
  t.tm_min = regs.cl();
  t.tm_sec = regs.dh();
  setDosClock(k, t, regs.dl());
  regs.setAl(0);
}

void setVerify(Kernel& k, Registers& regs) { k.verify = regs.al() != 0; }     // 2Eh
void getVerify(Kernel& k, Registers& regs) { regs.setAl(k.verify ? 1 : 0); }  // 54h

void version(Kernel&, Registers& regs) {  // 30h
  regs.setAl(dos::kVersionMajor);
  regs.setAh(dos::kVersionMinor);
  regs.setBh(regs.al() == 1 ? 0 : 0xff);
  regs.setBl(0);
  regs.setCx(0);
}

void breakState(Kernel& k, Registers& regs) {  // 33h
  switch (regs.al()) {
    case 0:
      regs.setDl(k.break_check ? 1 : 0);
      break;
    case 1:
      k.break_check = regs.dl() != 0;
      break;
    case 2: {
      bool old = k.break_check;
      k.break_check = regs.dl() != 0;
      regs.setDl(old ? 1 : 0);
      break;
    }
    case 5:
      regs.setDl(3);  // booted from C:
      break;
    case 6:
      regs.setBx(static_cast<uint16_t>(dos::kVersionMajor | (dos::kVersionMinor << 8)));
      regs.setDx(0);
      break;
    default:
      regs.setAl(0xff);
  }
}

void inDosFlag(Kernel&, Registers& regs) {  // 34h
  regs.es = kDosDataSegment;
  regs.setBx(dosdata::kInDos);
}

void switchChar(Kernel&, Registers& regs) {  // 37h
  if (regs.al() == 0) {
    regs.setDl('/');
  } else if (regs.al() != 1) {
    regs.setAl(0xff);
  }
}

// The country information of the United States (code 1), 34 bytes.
std::string countryInfo() {
  std::string info(34, '\0');
  info[0] = 0;  // date m-d-y
  info[2] = '$';
  info[7] = ',';   // thousands
  info[9] = '.';   // decimal
  info[11] = '-';  // date
  info[13] = ':';  // time
  info[15] = 0;    // currency before, no blank
  info[16] = 2;    // digits after the decimal point
  info[17] = 0;    // 12-hour clock
  info[22] = ',';  // list separator
  return info;
}

void country(Kernel& k, Registers& regs) {          // 38h
  if (regs.dx() == 0xffff) return k.succeed(regs);  // setting a country: the only one stays
  k.memory.write(regs.ds, regs.dx(), countryInfo());
  regs.setBx(1);
  regs.setAx(1);
  k.succeed(regs);
}

void sysvars(Kernel&, Registers& regs) {  // 52h
  // DOS's list of lists: only the word before it, the first memory block, is kept true.
  regs.es = kDosDataSegment;
  regs.setBx(0x3f0);
}

void extendedError(Kernel& k, Registers& regs) {  // 59h
  int e = k.lastError();
  regs.setAx(static_cast<uint16_t>(e));
  uint8_t error_class = 0, action = 0, locus = 0;
  switch (e) {
    case 0:
      break;
    case dos::kFileNotFound:
    case dos::kPathNotFound:
    case dos::kNoMoreFiles:
      error_class = 8;  // not found
      action = 3;       // ask the user again
      locus = 2;        // block device
      break;
    case dos::kAccessDenied:
    case dos::kSharingViolation:
      error_class = 3;  // authorisation / locked
      action = 3;
      locus = 2;
      break;
    case dos::kInsufficientMemory:
    case 7:
    case 9:
      error_class = 1;  // out of resource
      action = 4;       // abort
      locus = 5;        // memory
      break;
    case dos::kTooManyOpenFiles:
      error_class = 1;
      action = 4;
      locus = 1;
      break;
    default:
      error_class = 7;  // application error
      action = 3;
      locus = 1;
  }
  regs.setBh(error_class);
  regs.setBl(action);
  regs.setCh(locus);
}

uint8_t upperChar(Kernel& k, uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c < 0x80) return c;
  return k.memory.byte(
      linear(kDosDataSegment, static_cast<uint16_t>(dosdata::kUpperCaseTable + 2 + c - 0x80)));
}

void extendedCountry(Kernel& k, Registers& regs) {  // 65h
  uint8_t function = regs.al();
  auto table = [&](uint8_t id, uint16_t offset) {
    k.memory.setByte(linear(regs.es, regs.di()), id);
    k.memory.setFarPointer(linear(regs.es, static_cast<uint16_t>(regs.di() + 1)),
                           {kDosDataSegment, offset});
    regs.setCx(5);
    k.succeed(regs);
  };
  switch (function) {
    case 0x01: {
      std::string info = "\x01";
      info += std::string("\x26\x00\x01\x00\xb5\x01", 6);  // size 38, country 1, code page 437
      info += countryInfo();
      size_t n = std::min<size_t>(regs.cx(), info.size());
      k.memory.write(regs.es, regs.di(), info.substr(0, n));
      regs.setCx(static_cast<uint16_t>(n));
      return k.succeed(regs);
    }
    case 0x02:
    case 0x04:
      return table(function, dosdata::kUpperCaseTable);
    case 0x05:
      return table(function, dosdata::kFileCharTable);
    case 0x06:
      return table(function, dosdata::kCollateTable);
    case 0x07:
      return table(function, dosdata::kDbcsTable);
    case 0x20:
    case 0xa0:
      regs.setDl(upperChar(k, regs.dl()));
      return k.succeed(regs);
    case 0x21:
    case 0xa1:
      for (uint16_t i = 0; i < regs.cx(); ++i) {
        uint32_t at = linear(regs.ds, static_cast<uint16_t>(regs.dx() + i));
        k.memory.setByte(at, upperChar(k, k.memory.byte(at)));
      }
      return k.succeed(regs);
    case 0x22:
    case 0xa2:
      for (uint16_t i = 0;; ++i) {
        uint32_t at = linear(regs.ds, static_cast<uint16_t>(regs.dx() + i));
        if (k.memory.byte(at) == 0 || i == 0xffff) break;
        k.memory.setByte(at, upperChar(k, k.memory.byte(at)));
      }
      return k.succeed(regs);
    case 0x23: {
      uint8_t c = upperChar(k, regs.dl());
      regs.setAx(c == 'Y' ? 1 : c == 'N' ? 0 : 2);
      return k.succeed(regs);
    }
    default:
      return k.fail(regs, dos::kInvalidFunction);
  }
}

void codePage(Kernel& k, Registers& regs) {  // 66h
  if (regs.al() == 1) {
    regs.setBx(437);
    regs.setDx(437);
    return k.succeed(regs);
  }
  if (regs.al() == 2) {
    if (regs.bx() == 437) return k.succeed(regs);
    return k.fail(regs, 0x25);  // code page not prepared
  }
  k.fail(regs, dos::kInvalidFunction);
}

void dbcsTable(Kernel&, Registers& regs) {  // 63h
  regs.ds = kDosDataSegment;
  regs.setSi(dosdata::kDbcsTable + 2);
  regs.setAl(0);
}

void nothing(Kernel&, Registers& regs) { regs.setAl(0); }  // the CP/M leftovers

}  // namespace

void addSystemServices(ServiceTable& t) {
  t[0x18] = nothing;
  t[0x1d] = nothing;
  t[0x1e] = nothing;
  t[0x20] = nothing;
  t[0x25] = setVector;
  t[0x2a] = getDate;
  t[0x2b] = setDate;
  t[0x2c] = getTime;
  t[0x2d] = setTime;
  t[0x2e] = setVerify;
  t[0x30] = version;
  t[0x33] = breakState;
  t[0x34] = inDosFlag;
  t[0x35] = getVector;
  t[0x37] = switchChar;
  t[0x38] = country;
  t[0x52] = sysvars;
  t[0x54] = getVerify;
  t[0x59] = extendedError;
  t[0x63] = dbcsTable;
  t[0x65] = extendedCountry;
  t[0x66] = codePage;
}

}  // namespace machine
