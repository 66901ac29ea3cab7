#include "store/startup.h"

#include <cstring>

#include "platform/console.h"
#include "platform/sram.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"

namespace {
void ReloadAfterAllocation() { LoadProgrammedData(2); }
}  // namespace

int StartMemory(const std::string& root, bool* first_start) {
  if (SramMap(root) != 0) {
    ConsolePrintf("MMAP1 FAIL\n\r");
    return -1;
  }
  SetSysConf(pubSram);
  ConsoleTrace("MMAP1 OK\n\r");
  InitContexts();
  SetMemAllocReinitHook(ReloadAfterAllocation);
  *first_start = !SramInitialised();
  if (int rc = SetDefaultMemAlloc(*first_start ? 1 : 0); rc < 0) return rc;
  if (!*first_start) {
    alloc_para copy;
    std::memcpy(&copy, MemAllocRec(), sizeof copy);
    CheckMemAlloc(&xEcrGP, &copy, 0, kSramPgmData + sysvar::kVarFilesStart, 0);
  }
  return 0;
}

void LoadProgrammedData(int first) {
  if (first == 0) {
    LoadExtendMemory();
    LoadPluMemory();
    return;
  }
  SetDefaultPGM(first == 2);
  SetDefaultNLU();
}

void MarkSramInitialised() { std::memcpy(pubSram, "1234", 4); }
