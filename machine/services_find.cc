// INT 21h FindFirst and FindNext (4Eh, 4Fh) and their FCB forms (11h, 12h): every entry of a
// folder by its DOS name (8.3: the 13 bytes DOS has for it hold every host name, long ones by
// their alias), with "." and ".." in a subfolder as DOS lists them.
#include "doslib/attributes.h"
#include "doslib/dos_error.h"
#include "doslib/wildcard.h"
#include "machine/dos_time.h"
#include "machine/fcb_name.h"
#include "machine/kernel.h"

namespace machine {

namespace {

using Search = Kernel::Search;

constexpr uint8_t kSearchMark = 0x5f;

// The entries of `pattern` as FindFirst gives them for the attributes `wanted`.
int listFor(Kernel& k, const std::string& pattern, uint16_t wanted, Search& out) {
  int include = (wanted & dos::kHidden) | (wanted & dos::kSystem);
  std::vector<dos::DirEntry> entries;
  int e = k.system.list(pattern, include, entries);
  if (e != 0 && e != dos::kNoMoreFiles) return e == dos::kFileNotFound ? dos::kNoMoreFiles : e;
  std::string_view base = dos::baseName(pattern);
  if ((wanted & dos::kDirectory) && !base.empty()) {
    // In a subfolder DOS shows "." and ".." first.
    std::string folder = pattern.substr(0, pattern.size() - base.size());
    dos::ResolvedPath r;
    if (k.system.resolve(folder.empty() ? "." : folder + ".", r) == 0 && r.dos_path.size() > 3) {
      for (const char* dots : {".", ".."}) {
        if (!dos::matchesWildcard(base, dots) && base != "*.*" && base != "????????.???") continue;
        dos::DirEntry d;
        d.name = dots;
        d.attributes = dos::kDirectory;
        out.entries.push_back(d);
      }
    }
  }
  for (auto& entry : entries) {
    if ((entry.attributes & dos::kDirectory) && !(wanted & dos::kDirectory)) continue;
    out.entries.push_back(std::move(entry));
  }
  return out.entries.empty() ? dos::kNoMoreFiles : 0;
}

// Fills the DTA with the next entry of the search, as 4Eh/4Fh lay it out.
int giveNext(Kernel& k, uint32_t id, uint32_t index) {
  Search* s = k.search(id);
  if (!s || index >= s->entries.size()) return dos::kNoMoreFiles;
  const dos::DirEntry& e = s->entries[index];
  Memory& m = k.memory;
  uint16_t seg = k.dta.segment, off = k.dta.offset;
  auto put = [&](uint16_t at) { return linear(seg, static_cast<uint16_t>(off + at)); };
  m.setByte(put(0), kSearchMark);
  m.setDword(put(1), id);
  m.setDword(put(5), index + 1);
  m.setByte(put(0x15), static_cast<uint8_t>(e.attributes));
  uint16_t date = 0, time = 0;
  packDosTime(static_cast<time_t>(e.mtime), date, time);
  m.setWord(put(0x16), time);
  m.setWord(put(0x18), date);
  m.setDword(put(0x1a), e.size > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(e.size));
  std::string name = e.name.substr(0, 12);
  m.fill(seg, static_cast<uint16_t>(off + 0x1e), 13, 0);
  m.writeCString(seg, static_cast<uint16_t>(off + 0x1e), name);
  return 0;
}

void findFirst(Kernel& k, Registers& regs) {  // 4Eh
  std::string pattern = k.pathAt(regs.ds, regs.dx());
  if (regs.cx() == dos::kVolumeLabel) return k.fail(regs, dos::kNoMoreFiles);
  Search s;
  if (int e = listFor(k, pattern, regs.cx(), s)) return k.fail(regs, e);
  uint32_t id = k.startSearch(std::move(s));
  if (int e = giveNext(k, id, 0)) return k.fail(regs, e);
  regs.setAx(0);
  k.succeed(regs);
}

void findNext(Kernel& k, Registers& regs) {  // 4Fh
  uint32_t at = k.dta.linear();
  if (k.memory.byte(at) != kSearchMark) return k.fail(regs, dos::kNoMoreFiles);
  if (int e = giveNext(k, k.memory.dword(at + 1), k.memory.dword(at + 5))) return k.fail(regs, e);
  regs.setAx(0);
  k.succeed(regs);
}

// The FCB forms: the pattern is an FCB's drive and name, the result an FCB in the DTA (after
// an extended FCB's header when the search used one). The search's state is kept in the
// caller's FCB, in DOS's reserved bytes.
void fcbFind(Kernel& k, Registers& regs, bool first) {
  Memory& m = k.memory;
  uint16_t start = regs.dx();
  bool extended = m.byte(linear(regs.ds, start)) == 0xff;
  uint16_t attributes = extended ? m.byte(linear(regs.ds, static_cast<uint16_t>(start + 6))) : 0;
  if (extended) start = static_cast<uint16_t>(start + 7);
  auto field = [&](uint16_t at) { return linear(regs.ds, static_cast<uint16_t>(start + at)); };
  uint32_t id = 0, index = 0;
  if (first) {
    char name[11];
    for (int i = 0; i < 11; ++i)
      name[i] = static_cast<char>(m.byte(field(static_cast<uint16_t>(1 + i))));
    uint8_t drive = m.byte(field(0));
    char letter = drive == 0 ? k.system.currentDrive() : static_cast<char>('A' + drive - 1);
    std::string text = fcbNameText(name);
    if (text.find('.') == std::string::npos && std::string(name + 8, 3) == "???") text += ".*";
    Search s;
    if (listFor(k, std::string(1, letter) + ":" + text, attributes, s) != 0) {
      regs.setAl(0xff);
      return;
    }
    id = k.startSearch(std::move(s));
  } else {
    id = m.dword(field(0x0c));
    index = m.dword(field(0x10));
  }
  Search* s = k.search(id);
  if (!s || index >= s->entries.size()) {
    regs.setAl(0xff);
    return;
  }
  m.setDword(field(0x0c), id);
  m.setDword(field(0x10), index + 1);
  const dos::DirEntry& e = s->entries[index];
  uint16_t out = k.dta.offset;
  uint16_t seg = k.dta.segment;
  if (extended) {
    m.write(seg, out, std::string("\xff\0\0\0\0\0", 6));
    m.setByte(linear(seg, static_cast<uint16_t>(out + 6)), static_cast<uint8_t>(e.attributes));
    out = static_cast<uint16_t>(out + 7);
  }
  FcbName parsed;
  if (e.name == "." || e.name == "..") {
    std::memset(parsed.name, ' ', 11);
    std::memcpy(parsed.name, e.name.data(), e.name.size());
  } else {
    parseFcbName(e.name, 0, parsed);
  }
  uint8_t drive = m.byte(field(0));
  m.setByte(linear(seg, out),
            drive == 0 ? static_cast<uint8_t>(k.system.currentDrive() - 'A' + 1) : drive);
  m.write(seg, static_cast<uint16_t>(out + 1), std::string_view(parsed.name, 11));
  m.setByte(linear(seg, static_cast<uint16_t>(out + 0x0c)), static_cast<uint8_t>(e.attributes));
  uint16_t date = 0, time = 0;
  packDosTime(static_cast<time_t>(e.mtime), date, time);
  m.setWord(linear(seg, static_cast<uint16_t>(out + 0x17)), time);
  m.setWord(linear(seg, static_cast<uint16_t>(out + 0x19)), date);
  m.setDword(linear(seg, static_cast<uint16_t>(out + 0x1d)),
             e.size > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(e.size));
  regs.setAl(0);
}

void fcbFindFirst(Kernel& k, Registers& regs) { fcbFind(k, regs, true); }  // 11h
void fcbFindNext(Kernel& k, Registers& regs) { fcbFind(k, regs, false); }  // 12h

}  // namespace

void addFindServices(ServiceTable& t) {
  t[0x11] = fcbFindFirst;
  t[0x12] = fcbFindNext;
  t[0x4e] = findFirst;
  t[0x4f] = findNext;
}

}  // namespace machine
