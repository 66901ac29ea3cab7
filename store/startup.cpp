#include "store/startup.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/sram.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"

namespace {

std::string g_kept;

void ReloadAfterAllocation() { LoadProgrammedData(2); }

// The images and the program files laid out with them, kept under one stamp.
bool KeepOldMemory(const std::string& root) {
  date_time dt{};
  ClockRead(&dt);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                dt.second);
  if (!SramKeepCopy(root, stamp)) return false;
  namespace fs = std::filesystem;
  for (const char* name : {"plu.pgm", "extend.pgm"}) {
    const fs::path from = fs::path(ProgramDir()) / name;
    std::error_code ec;
    if (!fs::exists(from, ec)) continue;
    fs::copy_file(from, from.string() + "." + stamp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      ConsolePrintf("memory: cannot keep %s: %s\n\r", from.c_str(), ec.message().c_str());
      return false;
    }
  }
  g_kept = stamp;
  ConsolePrintf("memory: the memory marker is not valid: a new memory is laid out; the old one is kept as "
                "sram.img.%s\n\r", stamp);
  return true;
}

}  // namespace

const std::string& KeptMemoryStamp() { return g_kept; }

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
  g_kept.clear();
  if (*first_start && !SramBlank() && !KeepOldMemory(root)) {
    ConsolePrintf("memory: the old memory could not be kept: nothing is laid out over it\n\r");
    return -1;
  }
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
