/*
 * Maps the memory image and either lays out a new memory, re-wires the stored one, or stops
 * because the stored allocation record fails its check. Before a non-blank memory is laid out anew
 * or mended, KeepOldMemory copies it under a time stamp, and a failed copy ends the step with
 * nothing changed. StartMemory has to run first: it maps the image, and the fault text it leaves
 * in g_allocFault is what lets StartWithAllocation go on.
 */
#include "store/startup.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
// Also the gate of StartWithAllocation: while it is empty, no replacement allocation is accepted.
std::string g_allocFault;
std::vector<std::string> g_mended;

// Run through the hook set in StartMemory; 2 selects the default programming for a new allocation.
void ReloadAfterAllocation() { LoadProgrammedData(2); }

// The images and the program files laid out with them, kept under one stamp.
// `why` and `what` make the console line: "memory: <why>: <what>; the old
// one is kept as ...".
bool KeepOldMemory(const std::string& root, const char* why, const char* what) {
  date_time dt{};
  ClockRead(&dt);
  namespace fs = std::filesystem;
  char base[32];
  std::snprintf(base, sizeof base, "%04d%02d%02d-%02d%02d%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                dt.second);
  // A copy kept earlier under the same second (a clock set back) is never
  // written over: the next free "-n" is taken.
  std::string stamp = base;
  std::error_code exists_ec;
  // With the plain stamp taken, "-1" is tried next, then "-2", up to "-999". Passing an error code
  // keeps a file system error from throwing; it then counts as "does not exist".
  for (int n = 1; fs::exists(root + "/sram.img." + stamp, exists_ec) && n < 1000; ++n)
    stamp = std::string(base) + "-" + std::to_string(n);
  if (!SramKeepCopy(root, stamp)) return false;
  for (const char* name : {"plu.pgm", "extend.pgm"}) {
    const fs::path from = fs::path(ProgramDir()) / name;
    std::error_code ec;
    // A program file that does not exist is no failure; there is nothing of it to keep.
    if (!fs::exists(from, ec)) continue;
    // The stamp was tested against the SRAM copies alone, so a program file copy left under the
    // same stamp is replaced.
    fs::copy_file(from, from.string() + "." + stamp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      ConsolePrintf("memory: cannot keep %s: %s\n\r", from.c_str(), ec.message().c_str());
      return false;
    }
  }
  // Set only after every copy succeeded, so the stamp never names an incomplete set.
  g_kept = stamp;
  ConsolePrintf("memory: %s: %s; the old one is kept as sram.img.%s\n\r", why, what, stamp.c_str());
  return true;
}

}  // namespace

void CompareStoredLayout(const alloc_para& a, bool mend, std::vector<std::string>* faults) {
  // Static storage keeps the table off the stack, but two calls must not overlap.
  static file_entry laid[kFileCount];
  uint32_t vars[3] = {};
  if (LaidOutTable(a, laid, &vars[0], &vars[1], &vars[2]) < 0) return;
  char line[200];
  for (int f = 1; f < kFileCount; ++f) {
    file_entry& e = paxFileTab[f];
    const file_entry& l = laid[f];
    const bool shape = e.max == l.max && e.size == l.size && e.addr == l.addr;
    // An entry with the right shape is still a fault when it counts more records than it can hold.
    if (shape && e.used <= e.max) continue;
    std::snprintf(line, sizeof line,
                  "record file %d: %u records of %u bytes, %u in use, at %lu; laid out: %u records of %u bytes at %lu",
                  f, unsigned(e.max), unsigned(e.size), unsigned(e.used), (unsigned long)e.addr, unsigned(l.max),
                  unsigned(l.size), (unsigned long)l.addr);
    faults->push_back(line);
    if (mend) {
      // Taken before the entry is overwritten. With 100 records laid out, a stored count of 80
      // stays 80 and one of 120 becomes 100.
      const uint16_t used = e.used <= l.max ? e.used : l.max;
      e = l;
      e.used = used;
    }
  }
  // The order must match the three values LaidOutTable fills into vars, since both are read with
  // the same index.
  const struct {
    uint32_t offset;
    const char* name;
  } kept[] = {{sysvar::kMnmItemWords, "promotion item words address"},
              {sysvar::kTempBlkSize, "temporary report block size"},
              {sysvar::kVarAreaEnd, "end of the variable area"}};
  for (int i = 0; i < 3; ++i) {
    const uint32_t v = GetPgmU32(kept[i].offset);
    if (v == vars[i]) continue;
    std::snprintf(line, sizeof line, "%s: %lu; laid out: %lu", kept[i].name, (unsigned long)v,
                  (unsigned long)vars[i]);
    faults->push_back(line);
    if (mend) SetPgmU32(kept[i].offset, vars[i]);
  }
  // This value comes straight from the allocation, not from LaidOutTable.
  if (GetPgmU16(sysvar::kLinesPerTrans) != a.uwTransLines) {
    std::snprintf(line, sizeof line, "lines per transaction: %u; allocated: %u",
                  unsigned(GetPgmU16(sysvar::kLinesPerTrans)), unsigned(a.uwTransLines));
    faults->push_back(line);
    if (mend) SetPgmU16(sysvar::kLinesPerTrans, a.uwTransLines);
  }
}

namespace {

// Temporary blocks, context wiring and the check of the stored record, as
// at every start, and the table taken as laid out.
int WireStoredLayout() {
  if (int rc = SetDefaultMemAlloc(0); rc < 0) return rc;
  alloc_para copy;
  std::memcpy(&copy, pxData + kMemAllocOffset, sizeof copy);
  CheckMemAlloc(&xEcrGP, &copy, 0, kSramPgmData + sysvar::kVarFilesStart, 0);
  TakeTableAsLaidOut();
  return 0;
}

}  // namespace

const std::string& KeptMemoryStamp() { return g_kept; }
const std::string& AllocationFault() { return g_allocFault; }
const std::vector<std::string>& MendedLayout() { return g_mended; }

int StartMemory(const std::string& root, bool* first_start) {
  if (SramMap(root) != 0) {
    ConsolePrintf("MMAP1 FAIL\n\r");
    return -1;
  }
  SetSysConf(pubSram);
  ConsoleTrace("MMAP1 OK\n\r");
  InitContexts();
  // Set before the first SetDefaultMemAlloc call below, so the hook is in place for any layout
  // made here.
  SetMemAllocReinitHook(ReloadAfterAllocation);
  *first_start = !SramInitialised();
  g_kept.clear();
  g_allocFault.clear();
  g_mended.clear();
  if (*first_start) {
    // A blank image holds nothing worth keeping, so it is laid out without a copy.
    if (!SramBlank() &&
        !KeepOldMemory(root, "the memory marker is not valid", "a new memory is laid out")) {
      ConsolePrintf("memory: the old memory could not be kept: nothing is laid out over it\n\r");
      return -1;
    }
    return SetDefaultMemAlloc(1);
  }

  // The allocation record lies at a fixed place: it is read there, not
  // through a table that may be what is damaged.
  AttachPgmData(pubSram);
  alloc_para stored;
  std::memcpy(&stored, pxData + kMemAllocOffset, sizeof stored);
  if (AllocFault(stored, &g_allocFault) < 0) {
    ConsolePrintf("memory: the memory allocation record is not valid: %s\n\r", g_allocFault.c_str());
    return kStartAllocationNotValid;
  }
  std::vector<std::string> faults;
  // The first pass only lists the differences; the table must stay as it is until the old memory
  // has been copied.
  CompareStoredLayout(stored, false, &faults);
  if (!faults.empty()) {
    if (!KeepOldMemory(root, "the record file table does not match the memory allocation",
                       "its entries are set back to the allocation's layout")) {
      ConsolePrintf("memory: the old memory could not be kept: the table is not mended\n\r");
      return -1;
    }
    for (const std::string& f : faults) ConsolePrintf("memory: set back: %s\n\r", f.c_str());
    std::vector<std::string> again;
    // The second pass does the mending. It finds the same faults again, so its list is dropped and
    // the first one is published.
    CompareStoredLayout(stored, true, &again);
    g_mended = std::move(faults);
  }
  return WireStoredLayout();
}

int StartWithAllocation(const std::string& root, const alloc_para& a) {
  if (g_allocFault.empty() || pxData == nullptr) return -1;
  std::string why;
  // The reason goes into a local text, so g_allocFault keeps its value and another allocation can
  // be tried after a refusal.
  if (int rc = AllocFault(a, &why); rc < 0) {
    ConsolePrintf("memory: the allocation given is not valid either: %s\n\r", why.c_str());
    return rc;
  }
  if (!KeepOldMemory(root, "the memory allocation record is not valid", "a new allocation is laid out")) {
    ConsolePrintf("memory: the old memory could not be kept: nothing is laid out over it\n\r");
    return -1;
  }
  // Stored after the copy is made, so the kept image still holds the old record.
  StoreMemAllocRec(a);
  // The fixed files stay where they are; the variable ones are laid out anew.
  if (int rc = SetDefaultMemAlloc(3); rc < 0) return rc;
  // Cleared only on success: a failed layout may be tried again, while a second call after a good
  // one is refused.
  g_allocFault.clear();
  return 0;
}

void LoadProgrammedData(int first) {
  if (first == 0) {
    LoadExtendMemory();
    LoadPluMemory();
    return;
  }
  // 1 passes false and 2 passes true; both then load the NLU defaults too.
  SetDefaultPGM(first == 2);
  SetDefaultNLU();
}

// Exactly four bytes, without a terminator: the next byte, at offset 4, is the keyboard kind that
// SetSysConf reads.
void MarkSramInitialised() { std::memcpy(pubSram, "1234", 4); }
