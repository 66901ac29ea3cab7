#include "store/record_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/pwfail.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/file_watch.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/sysvars.h"

file_entry* paxFileTab = nullptr;
uint8_t* pxData = nullptr;
uint8_t* pxOrdTempAlloc = nullptr;
uint8_t* pxOrdSideGrp = nullptr;

namespace {

// Files kept in ordinary memory and written through to the program folder.
struct FreeMem {
  void operator()(uint8_t* p) const { std::free(p); }
};
using RamMem = std::unique_ptr<uint8_t[], FreeMem>;

// Memory for a file kept in ordinary memory, zeroed unless the caller fills
// all `bytes` of it. The PLU records are read one here, one there: large
// pages spare the look-up most of its address translation misses.
RamMem NewRamMem(size_t bytes, bool zero = true) {
  constexpr size_t kLarge = size_t(2) << 20;
  if (bytes < kLarge) return RamMem(static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1)));
  const size_t rounded = (bytes + kLarge - 1) / kLarge * kLarge;
  auto* p = static_cast<uint8_t*>(std::aligned_alloc(kLarge, rounded));
  if (p == nullptr) return RamMem(static_cast<uint8_t*>(std::calloc(bytes, 1)));
  ::madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without large pages all works the same
  if (zero) std::memset(p, 0, bytes);
  return RamMem(p);
}

struct RamFile {
  RamMem mem;
  size_t bytes = 0;
};
RamFile g_plu;
RamFile g_ext;

std::shared_mutex g_pluLock;

const char* kPluFile = "plu.pgm";
const char* kExtendFile = "extend.pgm";

std::string ProgramFile(const char* name) { return ProgramDir() + "/" + name; }

bool ValidFile(int file) { return file >= 1 && file < kFileCount; }

// The table as its layout left it: the shape of each entry that records may
// be read and written through.
file_entry g_laid[kFileCount];
bool g_laidSet = false;
std::atomic<bool> g_refusedSaid[kFileCount];

bool SameShape(const file_entry& a, const file_entry& b) {
  return a.max == b.max && a.size == b.size && a.addr == b.addr;
}

// False (said once on the console) when a file's entry is no longer the one
// its layout gave it, or says more records are in use than it holds.
bool EntryAsLaidOut(int file) {
  if (!g_laidSet) return true;
  const file_entry& e = paxFileTab[file];
  const file_entry& l = g_laid[file];
  if (SameShape(e, l) && e.used <= e.max) return true;
  if (!g_refusedSaid[file].exchange(true)) {
    ConsolePrintf("record file %d: its table entry (%u records of %u bytes, %u in use, at %lu) is not the one laid "
                  "out (%u records of %u bytes at %lu): its records are refused\n\r",
                  file, unsigned(e.max), unsigned(e.size), unsigned(e.used), (unsigned long)e.addr,
                  unsigned(l.max), unsigned(l.size), (unsigned long)l.addr);
  }
  return false;
}

void LaidOutAgain(int file) {
  g_laid[file] = paxFileTab[file];
  g_refusedSaid[file] = false;
  if (file == F_PLU || file == F_PLU_INX) PluLookupStale();
}

// Memory of a file whose table entry is sane, or nullptr. `bytes` is how much
// of it the caller reaches.
uint8_t* EntryMem(int file, uint64_t bytes) {
  const file_entry& e = paxFileTab[file];
  if (e.addr == 0 || !EntryAsLaidOut(file)) return nullptr;
  if (e.addr == kRamFileMark) {
    const RamFile* r = file == F_PLU ? &g_plu : file == F_ORDERMAN ? &g_ext : nullptr;
    if (r == nullptr || !r->mem || bytes > r->bytes) return nullptr;
    return r->mem.get();
  }
  if (uint64_t(e.addr) + bytes > kSramSize) return nullptr;
  return pubSram + e.addr;
}

uint64_t FileBytes(int file) {
  const file_entry& e = paxFileTab[file];
  uint64_t n = uint64_t(e.max) * e.size;
  if (file == F_PLU1 && MemAllocRec() != nullptr) n += uint64_t(e.max) * CounterSize(*MemAllocRec());
  return n;
}

// Writes [offset, offset+n) of a program-folder file without creating it.
int WriteThrough(const char* name, uint64_t offset, const void* data, size_t n) {
  int fd = ::open(ProgramFile(name).c_str(), O_WRONLY);
  if (fd < 0) {
    CONSOLE_AT("%s: cannot open for writing\n\r", name);
    return kErrFileNotFound;
  }
  ssize_t w = ::pwrite(fd, data, n, off_t(offset));
  ::close(fd);
  if (w != ssize_t(n)) {
    CONSOLE_AT("%s: short write\n\r", name);
    return kErrMemoryFull;
  }
  return 0;
}

// The PLU file held open over a run of PLU writes (a download, a
// restore): while a run is open each write is one pwrite() on it instead of
// open, write and close. It is written the same way (no buffering here, so a
// killed process loses nothing a write had done), and it is closed when the
// last run ends, when the data root moves, and before the file is made anew
// or set aside, so that no write goes to a file that was replaced.
struct PluFileRuns {
  std::mutex mu;
  int runs = 0;
  int fd = -1;
  std::string path;  // what fd was opened as

  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    path.clear();
  }
};

PluFileRuns& PluRuns() {
  static auto* runs = new PluFileRuns;  // never destroyed: a task may still write at exit
  return *runs;
}

void ClosePluFile() {
  PluFileRuns& r = PluRuns();
  std::lock_guard lock(r.mu);
  r.Close();
}

// Writes [offset, offset+n) of "plu.pgm" without creating it: through the
// open file during a run, else as WriteThrough.
int WritePlu(uint64_t offset, const void* data, size_t n) {
  PluFileRuns& r = PluRuns();
  std::lock_guard lock(r.mu);
  if (r.runs == 0) return WriteThrough(kPluFile, offset, data, n);
  const std::string path = ProgramFile(kPluFile);
  if (r.fd >= 0 && r.path != path) r.Close();
  if (r.fd < 0) {
    r.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (r.fd < 0) {
      CONSOLE_AT("%s: cannot open for writing\n\r", kPluFile);
      return kErrFileNotFound;
    }
    r.path = path;
  }
  if (::pwrite(r.fd, data, n, off_t(offset)) != ssize_t(n)) {
    CONSOLE_AT("%s: short write\n\r", kPluFile);
    r.Close();  // the next write opens the file again
    return kErrMemoryFull;
  }
  return 0;
}

// Creates or truncates a program-folder file and fills it with `bytes` zeros.
int CreateZeroFile(const char* name, size_t bytes) {
  std::string path = ProgramFile(name);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    CONSOLE_AT("FILE OPEN ERROR=======================\r");
    return kErrFileNotFound;
  }
  static const uint8_t zeros[4096] = {};
  size_t left = bytes;
  while (left > 0) {
    size_t n = left < sizeof zeros ? left : sizeof zeros;
    if (::write(fd, zeros, n) != ssize_t(n)) {
      ::close(fd);
      CONSOLE_AT("%s: short write\n\r", name);
      return kErrMemoryFull;
    }
    left -= n;
  }
  ::close(fd);
  return 0;
}

// Reads a whole program-folder file of exactly `bytes` bytes; false when it
// is missing, of another size or unreadable.
bool ReadWholeFile(const char* name, uint8_t* dst, size_t bytes) {
  std::string path = ProgramFile(name);
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && uint64_t(st.st_size) == bytes;
  size_t got = 0;
  while (ok && got < bytes) {
    ssize_t r = ::read(fd, dst + got, bytes - got);
    if (r <= 0) ok = false;
    else got += size_t(r);
  }
  ::close(fd);
  return ok;
}

void SetAsideBadFile(const char* name) {
  std::string path = ProgramFile(name);
  if (::access(path.c_str(), F_OK) == 0) ::rename(path.c_str(), (path + ".bad").c_str());
}

// Totals files of the report kind that grows with a file (group, employee, PLU).
int GrowingKind(int file) {
  switch (file) {
    case F_GROUP: return RK_GROUP;
    case F_CASHIER: return RK_EMP;
    case F_PLU: return RK_PLU;
    default: return -1;
  }
}

void CopyToOwnContext(int file) {
  ram_file_entry* t = RamFileTab(&xEcrGP);
  if (t == nullptr || t[file].addr == nullptr) return;
  const file_entry& e = paxFileTab[file];
  uint64_t n = uint64_t(e.max) * e.size;
  uint8_t* src = EntryMem(file, n);
  if (src == nullptr || t[file].max != e.max || t[file].size != e.size) return;
  std::memcpy(t[file].addr, src, n);
}

// Clears the same bytes in both contexts' copies of a totals file.
void ZeroContextCopies(int file, uint64_t offset, uint64_t n) {
  for (remote_global* ctx : {&xEcrGP, &xOrdGP}) {
    ram_file_entry* t = RamFileTab(ctx);
    if (t == nullptr || t[file].addr == nullptr) continue;
    uint64_t bytes = uint64_t(t[file].max) * t[file].size;
    if (file == F_PLU1 && MemAllocRec() != nullptr) bytes += uint64_t(t[file].max) * CounterSize(*MemAllocRec());
    if (offset + n > bytes) continue;
    std::memset(t[file].addr + offset, 0, n);
  }
}

// Inside the caller's power-fail bracket, the SRAM bytes about to be
// written or cleared are kept first (memory outside the SRAM has no undo).
void KeepInBracket(void* p, uint64_t n) {
  if (n == 0 || !PowerFailInBracket() || !InSram(p, size_t(n))) return;
  PowerFailGuard guard;
  guard.keep(p, size_t(n));
}

}  // namespace

std::shared_mutex& PluMemLock() { return g_pluLock; }

PluWriteRun::PluWriteRun() {
  PluFileRuns& r = PluRuns();
  std::lock_guard lock(r.mu);
  ++r.runs;
}

PluWriteRun::~PluWriteRun() {
  PluFileRuns& r = PluRuns();
  std::lock_guard lock(r.mu);
  if (--r.runs == 0) r.Close();
}

void AttachPgmData(uint8_t* sram) {
  pxData = sram + kSramPgmData;
  paxFileTab = reinterpret_cast<file_entry*>(sram + kSramFileTab);
  g_laidSet = false;
  ClosePluFile();
  PluLookupStale();
  FileChanged(-1);
}

void TakeTableAsLaidOut() {
  if (paxFileTab == nullptr) return;
  for (int f = 0; f < kFileCount; ++f) LaidOutAgain(f);
  g_laidSet = true;
  FileChanged(-1);
}

uint8_t* FileAddr(int file) {
  if (!ValidFile(file) || paxFileTab == nullptr || paxFileTab[file].max == 0) return nullptr;
  return EntryMem(file, FileBytes(file));
}

uint8_t* BitmapArea(uint32_t* bytes) {
  *bytes = 0;
  const alloc_para* a = MemAllocRec();
  if (paxFileTab == nullptr || a == nullptr || !(a->ubFlags1 & kAllocBitmap) || a->ulBitmapBytes == 0) return nullptr;
  const file_entry& e = paxFileTab[F_BIT_MAP];
  if (e.addr == 0 || e.addr == kRamFileMark || uint64_t(e.addr) + a->ulBitmapBytes > kSramSize) return nullptr;
  *bytes = a->ulBitmapBytes;
  return pubSram + e.addr;
}

uint16_t GetPgmU16(uint32_t offset) {
  uint16_t v;
  std::memcpy(&v, pxData + offset, 2);
  return v;
}
void SetPgmU16(uint32_t offset, uint16_t v) { std::memcpy(pxData + offset, &v, 2); }
uint32_t GetPgmU32(uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, pxData + offset, 4);
  return v;
}
void SetPgmU32(uint32_t offset, uint32_t v) { std::memcpy(pxData + offset, &v, 4); }

int GetFileRec(int file, uint16_t first, uint16_t count, void* buffer) {
  return GetFileRec(file, first, count, buffer, SIZE_MAX);
}

int GetFileRec(int file, uint16_t first, uint16_t count, void* buffer, size_t bytes) {
  if (file == F_PLU1_EXTRA) {
    const alloc_para* a = MemAllocRec();
    uint8_t* base = FileAddr(F_PLU1);
    if (base == nullptr || a == nullptr) return kErrWrongFile;
    const file_entry& e = paxFileTab[F_PLU1];
    if (uint32_t(first) + count > e.used) return kErrRangeOver;
    const size_t c = size_t(CounterSize(*a)), at = 2 * size_t(CountSize(*a));
    if (bytes != SIZE_MAX && at + size_t(count) * c > bytes) return kErrRangeOver;
    std::memcpy(static_cast<uint8_t*>(buffer) + at, base + size_t(e.max) * e.size + size_t(first) * c,
                size_t(count) * c);
    return 1;
  }
  uint8_t* base = FileAddr(file);
  if (base == nullptr) return kErrWrongFile;
  const file_entry& e = paxFileTab[file];
  uint32_t limit = file <= 286 ? e.used : e.max;
  if (uint32_t(first) + count > limit) return kErrRangeOver;
  if (size_t(count) * e.size > bytes) return kErrRangeOver;
  if (file == F_PLU) {
    std::shared_lock lock(g_pluLock);
    std::memcpy(buffer, base + size_t(first) * e.size, size_t(count) * e.size);
  } else {
    std::memcpy(buffer, base + size_t(first) * e.size, size_t(count) * e.size);
  }
  return 1;
}

int PutFileRec(int file, uint16_t first, uint16_t count, const void* buffer) {
  return PutFileRec(file, first, count, buffer, SIZE_MAX);
}

int PutFileRec(int file, uint16_t first, uint16_t count, const void* buffer, size_t bytes) {
  uint8_t* base = FileAddr(file);
  if (base == nullptr) return kErrWrongFile;
  file_entry& e = paxFileTab[file];
  if (uint32_t(first) + count > e.max) return kErrMemoryFull;
  const size_t off = size_t(first) * e.size;
  const size_t n = size_t(count) * e.size;
  if (n > bytes) return kErrRangeOver;

  // A new allocation record is laid out, never stored on its own.
  if (file == F_MEM_ALLOC) {
    if (count == 0 || std::memcmp(base, buffer, sizeof(alloc_para)) == 0) return 0;
    alloc_para a;
    std::memcpy(&a, buffer, sizeof a);
    const int rc = SetMemAllocOnProc(&a);
    if (rc >= 0) FileChanged(-1);
    return rc < 0 ? rc : 0;
  }

  // The file first: a failed write-through changes nothing, so memory and
  // "plu.pgm" never disagree.
  if (file == F_PLU) {
    int rc = WritePlu(off, buffer, n);
    if (rc < 0) {
      // A short write may have left part of the new records: put the old ones back.
      if (rc == kErrMemoryFull) WritePlu(off, base + off, n);
      return rc;
    }
    std::unique_lock lock(g_pluLock);
    const auto* in = static_cast<const uint8_t*>(buffer);
    for (uint16_t i = 0; i < count; ++i)
      if (std::memcmp(base + off + size_t(i) * e.size, in + size_t(i) * e.size, kPluCodeLen) != 0)
        PluCodeChanged(first + i);
    std::memcpy(base + off, buffer, n);
  } else if (file == F_ORDERMAN) {
    // Callers change the memory image in place; only the file is written.
    return WriteThrough(kExtendFile, off, buffer, n);
  } else {
    BeforeSramChange(base + off, n);
    KeepInBracket(base + off, n);
    std::memmove(base + off, buffer, n);
    if (file == F_PLU_INX) PluLookupStale();
  }

  const uint32_t end = uint32_t(first) + count;
  if (end > e.used) {
    int kind = GrowingKind(file);
    const alloc_para* a = MemAllocRec();
    if (kind >= 0 && a != nullptr) {
      for (int level = 0; level < 5; ++level) {
        int tf = RepFileNum(kind, level);
        if (tf == 0 || IsRepValid(tf, level, *a) != 1 || FileAddr(tf) == nullptr) continue;
        file_entry& te = paxFileTab[tf];
        if (end > te.max) continue;
        ZeroRec(tf, e.used, int(end) - e.used);
        te.used = uint16_t(end);
      }
    }
    e.used = uint16_t(end);
    if (file == F_PLU) {
      for (int f : {int(F_PLU_STK), int(F_PLU_MLVL)}) {
        file_entry& se = paxFileTab[f];
        if (FileAddr(f) == nullptr || e.used > se.max) continue;
        if (se.used < e.used) ZeroRec(f, se.used, e.used - se.used);
        se.used = e.used;
      }
    }
  }

  switch (file) {
    case 113: case 156: case 192: case 225: case 258: case F_INV1:
      CopyToOwnContext(file);
      break;
    default:
      break;
  }
  FileChanged(file);
  return 0;
}

namespace {
PluChangeJobFn g_pluChangeJob = nullptr;
std::array<std::atomic<FileChangeWatch>, kFileWatches> g_fileWatches{};
// The write counts of FileWrites: one a file and one of the whole data.
std::array<std::atomic<uint32_t>, kFileCount> g_fileWrites{};
std::atomic<uint32_t> g_allWrites{0};

void CountWrite(int file) {
  if (file < 0) g_allWrites.fetch_add(1, std::memory_order_release);
  else if (ValidFile(file)) g_fileWrites[size_t(file)].fetch_add(1, std::memory_order_release);
}
}  // namespace

uint32_t FileWrites(int file) {
  const uint32_t all = g_allWrites.load(std::memory_order_acquire);
  return ValidFile(file) ? all + g_fileWrites[size_t(file)].load(std::memory_order_acquire) : all;
}

void AddFileChangeWatch(FileChangeWatch fn) {
  for (auto& w : g_fileWatches) {
    FileChangeWatch none = nullptr;
    if (w.load() == fn || w.compare_exchange_strong(none, fn)) return;
  }
}

void FileChanged(int file) {
  CountWrite(file);
  for (auto& w : g_fileWatches)
    if (FileChangeWatch fn = w.load(std::memory_order_acquire)) fn(file);
}

void SetPluChangeJob(PluChangeJobFn fn) { g_pluChangeJob = fn; }

int ZeroRec(int file, int first, int count) {
  // A zero allocation record is no allocation: it changes only as a whole.
  if (file == F_MEM_ALLOC) return kErrWrongFile;
  // A reset of the changed PLUs' totals takes their marks away too; a mark
  // that cannot be cleared is shown and the totals are cleared all the same.
  if (file == F_PLU1 && g_pluChangeJob != nullptr && g_pluChangeJob())
    if (int rc = ResetPluChange(); rc < 0) DispErr(GetECRpxgp(), rc);
  if (file == F_BIT_MAP) {
    const alloc_para* a = MemAllocRec();
    if (a != nullptr && (a->ubFlags1 & kAllocBitmap) && a->ulBitmapBytes != 0 && ValidFile(file)) {
      uint8_t* p = EntryMem(file, a->ulBitmapBytes);
      if (p != nullptr) {
        std::memset(p, 0, a->ulBitmapBytes);
        return 1;
      }
    }
  }
  uint8_t* base = FileAddr(file);
  if (base == nullptr) return kErrWrongFile;
  const file_entry& e = paxFileTab[file];
  if (first < 0 || count < 0 || first + count > e.max) return kErrRangeOver;
  const uint64_t off = uint64_t(first) * e.size;
  const uint64_t n = uint64_t(count) * e.size;
  BeforeSramChange(base + off, n);
  KeepInBracket(base + off, n);
  if (file == F_PLU) {
    std::unique_lock lock(g_pluLock);
    std::memset(base + off, 0, n);
    PluLookupStale();
  } else {
    std::memset(base + off, 0, n);
    if (file == F_PLU_INX) PluLookupStale();
  }
  if ((file >= 109 && file <= 286) || file == F_PMIXPRJ1 || file == F_PLU_STK) ZeroContextCopies(file, off, n);
  if (file == F_PLU1) {
    const alloc_para* a = MemAllocRec();
    if (a != nullptr) {
      const int c = CounterSize(*a);
      const uint64_t xoff = uint64_t(e.max) * e.size + uint64_t(first) * c;
      BeforeSramChange(base + xoff, uint64_t(count) * c);
      KeepInBracket(base + xoff, uint64_t(count) * c);
      std::memset(base + xoff, 0, uint64_t(count) * c);
      ZeroContextCopies(file, xoff, uint64_t(count) * c);
    }
  }
  FileChanged(file);
  return 1;
}

int ZeroFile(int file, int reset) {
  if (!ValidFile(file) || paxFileTab == nullptr) return kErrWrongFile;
  int rc = ZeroRec(file, 0, paxFileTab[file].max);
  if (rc < 0) return rc;
  KeepInBracket(&paxFileTab[file], sizeof(file_entry));
  if (file == F_EJ) {
    KeepInBracket(pxData + sysvar::kEjRingPos, 4);
    KeepInBracket(pxData + sysvar::kEjRingWrapped, 1);
    SetPgmU32(sysvar::kEjRingPos, 0);
    pxData[sysvar::kEjRingWrapped] = 0;
  }
  if (reset) {
    paxFileTab[file].used = 0;
    CountWrite(file);
  }
  return 1;
}

int RdWrChkRec(int file, int record, int first_line, int line_count, void* buffer, int write) {
  const alloc_para* a = MemAllocRec();
  bool lines = file == F_CLK_INT || (a != nullptr && (a->ubFlags1 & kAllocSoftCheck));
  if (!lines) {
    first_line = 0;
    line_count = 0;
  } else {
    int max_lines = a != nullptr ? a->uwCheckLines : 0;
    // The line range must lie inside the record, not only the count.
    if (line_count < 0 || line_count > max_lines || first_line < 0 || first_line + line_count > max_lines)
      return kErrRangeOver;
  }
  if (!ValidFile(file) || paxFileTab == nullptr) return kErrRangeOver;
  uint8_t* base = FileAddr(file);
  const file_entry& e = paxFileTab[file];
  if (base == nullptr || record < 0 || record >= e.max) return kErrRangeOver;
  if (kCheckHeadSize + size_t(kItemRecSize) * size_t(first_line + line_count) > e.size) return kErrRangeOver;

  uint8_t* rec = base + size_t(record) * e.size;
  uint8_t* buf = static_cast<uint8_t*>(buffer);
  auto move = [write](uint8_t* r, uint8_t* b, size_t n) {
    if (write) std::memcpy(r, b, n);
    else std::memcpy(b, r, n);
  };
  if (first_line == 0) {
    move(rec, buf, kCheckHeadSize + size_t(kItemRecSize) * line_count);
  } else {
    move(rec, buf, kCheckHeadSize);
    move(rec + kCheckHeadSize + size_t(kItemRecSize) * first_line, buf + kCheckHeadSize,
         size_t(kItemRecSize) * line_count);
  }
  return 0;
}

int GetPLUCode(int record, uint8_t code[9]) {
  uint8_t* base = FileAddr(F_PLU);
  if (base == nullptr) return kErrWrongFile;
  const file_entry& e = paxFileTab[F_PLU];
  if (record < 0 || record >= e.used) return kErrRangeOver;
  std::shared_lock lock(g_pluLock);
  std::memcpy(code, base + size_t(record) * e.size, 9);
  return 0;
}

int IsPLURep(int file) {
  switch (file) {
    case 114: case 157: case 193: case 226: case 259: case F_PLU_STK:
      return 1;
    default:
      return 0;
  }
}

int ResetPluChange() {
  uint8_t* inx = FileAddr(F_PLU_INX);
  if (inx == nullptr || FileAddr(F_PLU) == nullptr) return kErrWrongFile;
  uint8_t rec[128];
  const uint16_t size = paxFileTab[F_PLU].size;
  if (size > sizeof rec) return kErrRangeOver;
  int result = 0;
  const uint16_t n = paxFileTab[F_PLU_INX].used;
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t recno;
    std::memcpy(&recno, inx + size_t(i) * 4, 2);
    int rc = GetFileRec(F_PLU, recno, 1, rec);
    if (rc < 0) {
      if (result == 0) result = rc;
      continue;
    }
    if (rec[36] & 0x02) continue;
    if (!(rec[36] & 0x01)) continue;
    rec[36] &= uint8_t(~0x01);
    rc = PutFileRec(F_PLU, recno, 1, rec);
    if (rc < 0 && result == 0) result = rc;
  }
  return result;
}

int CreatePluMemory(uint16_t records, uint16_t size) {
  const size_t bytes = size_t(records) * size;
  ClosePluFile();
  {
    std::unique_lock lock(g_pluLock);
    g_plu.mem = NewRamMem(bytes);
    g_plu.bytes = bytes;
  }
  file_entry& e = paxFileTab[F_PLU];
  e = file_entry{records, size, 0, 0, kRamFileMark};
  LaidOutAgain(F_PLU);
  return CreateZeroFile(kPluFile, bytes);
}

int CreateExtendMemory() {
  g_ext.mem = NewRamMem(kExtendSize);
  g_ext.bytes = kExtendSize;
  paxFileTab[F_ORDERMAN] = kExtendEntry;
  LaidOutAgain(F_ORDERMAN);
  pxOrdTempAlloc = g_ext.mem.get();
  pxOrdSideGrp = g_ext.mem.get() + kOrdSideGrpOffset;
  return CreateZeroFile(kExtendFile, kExtendSize);
}

int LoadPluMemory() {
  ClosePluFile();
  file_entry& e = paxFileTab[F_PLU];
  const uint16_t records = e.max;
  const uint16_t size = e.size;
  const size_t bytes = size_t(records) * size;
  RamMem mem = NewRamMem(bytes, false);
  if (ReadWholeFile(kPluFile, mem.get(), bytes)) {
    std::unique_lock lock(g_pluLock);
    g_plu.mem = std::move(mem);
    g_plu.bytes = bytes;
    e.addr = kRamFileMark;
    PluLookupStale();
    return 0;
  }
  // Without its records the index would point at nothing: start empty.
  ConsolePrintf("%s missing or damaged: the PLU file starts empty\n\r", kPluFile);
  SetAsideBadFile(kPluFile);
  CreatePluMemory(records, size);
  for (int f : {int(F_PLU_INX), int(F_PLU_MLVL), int(F_PLU_STK), 114, 157, 193, 226, 259}) paxFileTab[f].used = 0;
  SetPgmU16(sysvar::kPluFreeHead, 0xFFFF);
  return kErrFileNotFound;
}

int LoadExtendMemory() {
  RamMem mem = NewRamMem(kExtendSize);
  if (ReadWholeFile(kExtendFile, mem.get(), kExtendSize)) {
    g_ext.mem = std::move(mem);
    g_ext.bytes = kExtendSize;
    paxFileTab[F_ORDERMAN] = kExtendEntry;
    LaidOutAgain(F_ORDERMAN);
    pxOrdTempAlloc = g_ext.mem.get();
    pxOrdSideGrp = g_ext.mem.get() + kOrdSideGrpOffset;
    return 0;
  }
  ConsolePrintf("%s missing or damaged: the handheld data starts empty\n\r", kExtendFile);
  SetAsideBadFile(kExtendFile);
  CreateExtendMemory();
  return kErrFileNotFound;
}
