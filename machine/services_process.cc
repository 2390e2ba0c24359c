// INT 21h programs and memory: ending, EXEC, the return code, memory blocks and PSPs.
#include "doslib/dos_error.h"
#include "machine/kernel.h"

namespace machine {

namespace {

void terminateOld(Kernel& k, Registers& regs) { k.terminate(regs, 0, 0); }         // 00h
void exitProgram(Kernel& k, Registers& regs) { k.terminate(regs, regs.al(), 0); }  // 4Ch
void stayResident(Kernel& k, Registers& regs) {                                    // 31h
  k.terminate(regs, regs.al(), 3, regs.dx());
}

void execute(Kernel& k, Registers& regs) {  // 4Bh
  Registers caller = regs;
  if (int e = k.exec(regs, regs.al())) {
    regs = caller;
    return k.fail(regs, e);
  }
  // A genuine child now runs (regs are its own); otherwise back to the caller.
  if (regs.cs == caller.cs && regs.ip == caller.ip && regs.ss == caller.ss) k.succeed(regs);
}

void returnCode(Kernel& k, Registers& regs) {  // 4Dh
  regs.setAx(k.return_code);
  k.return_code = 0;
  k.succeed(regs);
}

void allocate(Kernel& k, Registers& regs) {  // 48h
  uint16_t segment = 0, largest = 0;
  int e = k.blocks.allocate(regs.bx(), k.psp, segment, largest);
  if (e) {
    k.fail(regs, e);
    regs.setBx(largest);
    return;
  }
  regs.setAx(segment);
  k.succeed(regs);
}

void release(Kernel& k, Registers& regs) {  // 49h
  if (int e = k.blocks.release(regs.es)) return k.fail(regs, e);
  k.succeed(regs);
}

void resize(Kernel& k, Registers& regs) {  // 4Ah
  uint16_t largest = 0;
  int e = k.blocks.resize(regs.es, regs.bx(), largest);
  if (e) {
    k.fail(regs, e);
    regs.setBx(largest);
    return;
  }
  if (regs.es == k.psp)
    k.memory.setWord(linear(k.psp, 2), static_cast<uint16_t>(k.psp + regs.bx()));
  k.succeed(regs);
}

void strategy(Kernel& k, Registers& regs) {  // 58h
  switch (regs.al()) {
    case 0:
      regs.setAx(k.blocks.strategy());
      return k.succeed(regs);
    case 1:
      k.blocks.setStrategy(regs.bl());
      return k.succeed(regs);
    case 2:  // upper memory is not linked (there is none)
      regs.setAl(0);
      return k.succeed(regs);
    case 3:
      return k.succeed(regs);
    default:
      return k.fail(regs, dos::kInvalidFunction);
  }
}

void setPsp(Kernel& k, Registers& regs) { k.psp = regs.bx(); }  // 50h
void getPsp(Kernel& k, Registers& regs) { regs.setBx(k.psp); }  // 51h, 62h

void copyPsp(Kernel& k, uint16_t to, uint16_t memory_top) {
  k.memory.write(to, 0, k.memory.read(k.psp, 0, 256));
  k.memory.setWord(linear(to, 2), memory_top);
  k.memory.setFarPointer(linear(to, 0x34), {to, 0x18});
  k.memory.setDword(linear(to, 0x0a), k.memory.dword(0x22 * 4));
  k.memory.setDword(linear(to, 0x0e), k.memory.dword(0x23 * 4));
  k.memory.setDword(linear(to, 0x12), k.memory.dword(0x24 * 4));
}

void createPsp(Kernel& k, Registers& regs) {  // 26h
  copyPsp(k, regs.dx(), k.memory.word(linear(k.psp, 2)));
}

void createChildPsp(Kernel& k, Registers& regs) {  // 55h
  copyPsp(k, regs.dx(), regs.si());
  k.memory.setWord(linear(regs.dx(), 0x16), k.psp);
  // The new PSP's handles are copies of the inheritable ones.
  for (uint16_t h = 0; h < 20; ++h) {
    int index = k.fileIndex(h);
    OpenFile* f = k.files.at(index);
    bool inherit = f && !(f->mode & 0x80);
    if (inherit) k.files.addRef(index);
    k.memory.setByte(linear(regs.dx(), static_cast<uint16_t>(0x18 + h)),
                     inherit ? static_cast<uint8_t>(index) : 0xff);
  }
  k.psp = regs.dx();
}

}  // namespace

void addProcessServices(ServiceTable& t) {
  t[0x00] = terminateOld;
  t[0x26] = createPsp;
  t[0x31] = stayResident;
  t[0x48] = allocate;
  t[0x49] = release;
  t[0x4a] = resize;
  t[0x4b] = execute;
  t[0x4c] = exitProgram;
  t[0x4d] = returnCode;
  t[0x50] = setPsp;
  t[0x51] = getPsp;
  t[0x55] = createChildPsp;
  t[0x58] = strategy;
  t[0x62] = getPsp;
}

}  // namespace machine
