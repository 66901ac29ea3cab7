#include "store/plu.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/plu_net.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"

namespace {

constexpr int kPluTotalsFiles[5] = {114, 157, 193, 226, 259};

ULONG PludSem() {
  static ULONG id = [] {
    ULONG smid = 0;
    if (sm_ident("PLUD", 0, &smid) != ERR_OK) sm_create("PLUD", 1, 0, &smid);
    return smid;
  }();
  return id;
}

uint8_t* Index() { return FileAddr(F_PLU_INX); }

uint16_t IndexAt(const uint8_t* inx, int pos) {
  uint16_t r;
  std::memcpy(&r, inx + size_t(pos) * 4, 2);
  return r;
}

void SetIndexAt(uint8_t* inx, int pos, uint16_t rec) {
  uint32_t v = rec;
  std::memcpy(inx + size_t(pos) * 4, &v, 4);
}

uint16_t FreeHead() { return GetPgmU16(sysvar::kPluFreeHead); }
void SetFreeHead(uint16_t v) { SetPgmU16(sysvar::kPluFreeHead, v); }

// The look-up's side index: the codes of the stored index in index order,
// each as the number its 18 digits make (below 2^60, so ordered as the
// codes), beside the record numbers, in ordinary memory. A search step reads
// one number next to the last instead of an index entry and then a code in
// a record anywhere in the PLU memory. It is built from the stored index when
// first needed after it went stale, and every change of the index made here
// changes it in step under the same hold of PluMemLock; anything else that
// may change the index, the PLU memory or their table entries marks it stale
// (PluLookupStale, PluCodeChanged), and the table entries it was built from
// are compared at every look-up. When the stored index is not one it can
// stand for (a record number beyond the file, a code that is not BCD, codes
// out of order) the stored index is searched as it is.
struct SideIndex {
  std::atomic<bool> fresh{false};  // false: build again before the next look-up
  bool usable = false;             // false: search the stored index instead
  file_entry inx_entry{};          // the table entries it was built from
  file_entry plu_entry{};
  const uint8_t* plu = nullptr;    // the PLU memory then
  std::vector<uint64_t> keys;      // by index position
  std::vector<uint16_t> recs;      // by index position
  std::vector<uint8_t> indexed;    // by record: 1 while the record is in the index
};
SideIndex g_side;

// The number the 18 digits of a code make, or false when a nibble is above 9.
inline bool CodeKey(const uint8_t code[9], uint64_t* key) {
  uint64_t lo;
  std::memcpy(&lo, code + 1, 8);
  lo = __builtin_bswap64(lo);  // the first byte of the eight the most significant
  const uint64_t low = lo & 0x0F0F0F0F0F0F0F0Full;
  const uint64_t high = (lo >> 4) & 0x0F0F0F0F0F0F0F0Full;
  const unsigned hi = code[0];
  // A nibble above 9 carries into bit 4 when 6 is added to it.
  if ((((low + 0x0606060606060606ull) | (high + 0x0606060606060606ull)) & 0x1010101010101010ull) ||
      (hi & 0x0F) > 9 || (hi >> 4) > 9)
    return false;
  uint64_t x = high * 10 + low;                                                    // bytes of 0..99
  x = ((x >> 8) & 0x00FF00FF00FF00FFull) * 100 + (x & 0x00FF00FF00FF00FFull);     // 16 bits of 0..9999
  x = ((x >> 16) & 0x0000FFFF0000FFFFull) * 10000 + (x & 0x0000FFFF0000FFFFull);  // 32 bits of 0..99999999
  x = (x >> 32) * 100000000ull + (x & 0xFFFFFFFFull);
  *key = uint64_t((hi >> 4) * 10 + (hi & 0x0F)) * 10000000000000000ull + x;
  return true;
}

// First position whose key is not below `key` (n when none); without
// branches on the keys, so that a search step costs no mispredicted jump.
inline size_t LowerBound(const uint64_t* keys, size_t n, uint64_t key) {
  if (n == 0) return 0;
  const uint64_t* base = keys;
  while (n > 1) {
    const size_t half = n / 2;
    base = base[half - 1] < key ? base + half : base;
    n -= half;
  }
  return size_t(base - keys) + (*base < key);
}

bool SameEntry(const file_entry& a, const file_entry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The side index stands for the stored index as it is; the caller holds
// PluMemLock (shared or alone).
bool SideCurrent() {
  if (!g_side.fresh.load(std::memory_order_acquire) || paxFileTab == nullptr) return false;
  const file_entry& pe = paxFileTab[F_PLU];
  const file_entry& ps = g_side.plu_entry;
  return SameEntry(paxFileTab[F_PLU_INX], g_side.inx_entry) && pe.max == ps.max && pe.size == ps.size &&
         pe.addr == ps.addr && pe.used <= pe.max;
}

void SideStale() { g_side.fresh.store(false, std::memory_order_release); }

// Builds the side index from the stored index; the caller holds PluMemLock alone.
void BuildSide() {
  SideIndex& s = g_side;
  s.fresh.store(true, std::memory_order_relaxed);  // a change from now on makes it stale again
  s.usable = false;
  s.plu = nullptr;
  s.keys.clear();
  s.recs.clear();
  s.indexed.clear();
  if (paxFileTab == nullptr) return;
  s.inx_entry = paxFileTab[F_PLU_INX];
  s.plu_entry = paxFileTab[F_PLU];
  const uint8_t* inx = Index();
  const uint8_t* plu = FileAddr(F_PLU);
  if (inx == nullptr || plu == nullptr) return;
  const file_entry& pe = s.plu_entry;
  const int used = s.inx_entry.used;
  // The codes are read in record order, one pass through the PLU memory
  // (a free record's link is no code: kNoKey), and then taken in index order.
  constexpr uint64_t kNoKey = ~uint64_t(0);
  std::vector<uint64_t> by_record(pe.max);
  for (size_t rec = 0; rec < pe.max; ++rec)
    if (!CodeKey(plu + rec * pe.size, &by_record[rec])) by_record[rec] = kNoKey;
  s.keys.resize(size_t(used));
  s.recs.resize(size_t(used));
  s.indexed.assign(pe.max, 0);
  for (int pos = 0; pos < used; ++pos) {
    const uint16_t rec = IndexAt(inx, pos);
    if (rec >= pe.max || s.indexed[rec]) return;
    const uint64_t key = by_record[rec];
    if (key == kNoKey) return;
    if (pos > 0 && key <= s.keys[size_t(pos) - 1]) return;
    s.keys[size_t(pos)] = key;
    s.recs[size_t(pos)] = rec;
    s.indexed[rec] = 1;
  }
  s.plu = plu;
  s.usable = true;
}

// The stored index gained `rec` with `code` at `pos`; the caller holds
// PluMemLock alone and made the change, and `was_current` is SideCurrent()
// from before it.
void SideInserted(bool was_current, int pos, uint16_t rec, const uint8_t* code) {
  SideIndex& s = g_side;
  uint64_t key;
  const size_t p = size_t(pos);
  if (!was_current || !s.usable || p > s.keys.size() || rec >= s.indexed.size() || s.indexed[rec] ||
      !CodeKey(code, &key) || (p > 0 && s.keys[p - 1] >= key) || (p < s.keys.size() && s.keys[p] <= key)) {
    SideStale();
    return;
  }
  s.keys.insert(s.keys.begin() + std::ptrdiff_t(p), key);
  s.recs.insert(s.recs.begin() + std::ptrdiff_t(p), rec);
  s.indexed[rec] = 1;
  s.inx_entry = paxFileTab[F_PLU_INX];
}

// The stored index lost the record at `pos`; as SideInserted.
void SideErased(bool was_current, int pos) {
  SideIndex& s = g_side;
  const size_t p = size_t(pos);
  if (!was_current || !s.usable || p >= s.keys.size()) {
    SideStale();
    return;
  }
  s.indexed[s.recs[p]] = 0;
  s.keys.erase(s.keys.begin() + std::ptrdiff_t(p));
  s.recs.erase(s.recs.begin() + std::ptrdiff_t(p));
  s.inx_entry = paxFileTab[F_PLU_INX];
}

// Runs `f` with PluMemLock held and the side index current.
template <class F>
int WithLookup(F&& f) {
  {
    std::shared_lock lock(PluMemLock());
    if (SideCurrent()) return f();
  }
  std::unique_lock lock(PluMemLock());
  if (!SideCurrent()) BuildSide();
  return f();
}

// Binary search of the stored index; the caller holds PluMemLock (shared or alone).
int SearchStored(const uint8_t code[9], int* position, int* record) {
  *position = 0;
  *record = 0;
  if (BcdCheck(code, 9) != 0) return kErrBadValue;
  const uint8_t* inx = Index();
  const uint8_t* plu = FileAddr(F_PLU);
  if (inx == nullptr || plu == nullptr) return kErrWrongFile;
  const file_entry& pe = paxFileTab[F_PLU];
  int low = 0;
  int high = int(paxFileTab[F_PLU_INX].used) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    uint16_t rec = IndexAt(inx, middle);
    if (rec >= pe.max) return kErrRangeOver;  // damaged index
    int c = std::memcmp(code, plu + size_t(rec) * pe.size, 9);
    if (c == 0) {
      *position = middle;
      *record = rec;
      return 1;
    }
    if (c < 0) high = middle - 1;
    else low = middle + 1;
  }
  *position = low;
  if (low < paxFileTab[F_PLU_INX].used) *record = IndexAt(inx, low);
  return kErrNoData;
}

// The search, through the side index when it stands for the stored one;
// the caller holds PluMemLock (shared or alone) with the side index current.
int SearchLocked(const uint8_t code[9], int* position, int* record) {
  const SideIndex& s = g_side;
  if (!s.usable) return SearchStored(code, position, record);
  *position = 0;
  *record = 0;
  uint64_t key;
  if (!CodeKey(code, &key)) return kErrBadValue;
  const size_t n = s.keys.size();
  const size_t p = LowerBound(s.keys.data(), n, key);
  *position = int(p);
  if (p < n) *record = s.recs[p];
  return p < n && s.keys[p] == key ? 1 : kErrNoData;
}

bool TotalsRecordZero(int file, int record) {
  uint8_t* base = FileAddr(file);
  if (base == nullptr) return true;
  const file_entry& e = paxFileTab[file];
  if (record >= e.max) return true;
  const uint8_t* p = base + size_t(record) * e.size;
  for (int i = 0; i < e.size; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Clears a new PLU's totals, stock and count records and keeps their used
// counts equal to the PLU file's.
void ClearNewPluRecords(int record) {
  const alloc_para* a = MemAllocRec();
  const uint16_t used = paxFileTab[F_PLU].used;
  if (a != nullptr) {
    for (int level = 0; level < 5; ++level) {
      if (!(a->ubPluLvl & kLevelBit[level])) continue;
      int f = kPluTotalsFiles[level];
      if (FileAddr(f) == nullptr) continue;
      ZeroRec(f, record, 1);
      if (paxFileTab[f].max >= used) paxFileTab[f].used = used;
    }
  }
  for (int f : {int(F_PLU_STK), int(F_PLU_MLVL)}) {
    if (FileAddr(f) == nullptr) continue;
    ZeroRec(f, record, 1);
    if (paxFileTab[f].max >= used) paxFileTab[f].used = used;
  }
}

}  // namespace

int PluCount() { return paxFileTab ? paxFileTab[F_PLU_INX].used : 0; }
int PluRecSize() { return paxFileTab ? paxFileTab[F_PLU].size : 0; }

int BinSrh(const uint8_t code[9], int* position, int* record) {
  return WithLookup([&] { return SearchLocked(code, position, record); });
}

int PluRangePositions(const uint8_t from[9], const uint8_t to[9], int* from_pos, int* to_pos) {
  int record = 0, first = 0, last = 0;
  const int found_from = BinSrh(from, &first, &record);
  if (found_from < 0 && found_from != kErrNoData) return found_from;
  const int found_to = BinSrh(to, &last, &record);
  if (found_to < 0 && found_to != kErrNoData) return found_to;
  if (found_to < 0) --last;
  // Nothing lies in the range (both codes absent between the same two
  // PLUs, or the to-code before the first PLU).
  if (last < first || last < 0) {
    *from_pos = 1;
    *to_pos = 0;
    return 0;
  }
  *from_pos = first;
  *to_pos = last;
  return 0;
}

int SrhPLU(void* buffer, const uint8_t code[9], int* position) {
  return WithLookup([&] {
    int record = 0;
    int rc = SearchLocked(code, position, &record);
    if (rc < 0) return rc;
    const file_entry& e = paxFileTab[F_PLU];
    if (record >= e.used) return kErrRangeOver;
    const uint8_t* plu = g_side.usable ? g_side.plu : FileAddr(F_PLU);
    const uint8_t* rec = plu + size_t(record) * e.size;
    if (g_side.usable && std::memcmp(rec, code, 9) != 0) {
      // Not the code asked for: the side index is out of step with the
      // records. The stored index answers, and it is built again.
      SideStale();
      rc = SearchStored(code, position, &record);
      if (rc < 0) return rc;
      if (record >= e.used) return kErrRangeOver;
      plu = FileAddr(F_PLU);
      rec = plu + size_t(record) * e.size;
    }
    std::memcpy(buffer, rec, e.size);
    return record;
  });
}

void PluLookupStale() { SideStale(); }

void PluCodeChanged(int record) {
  const SideIndex& s = g_side;
  if (!s.usable || record < 0 || size_t(record) >= s.indexed.size() || s.indexed[size_t(record)]) SideStale();
}

int Inx2Rec(int position) {
  const uint8_t* inx = Index();
  if (inx == nullptr) return kErrWrongFile;
  std::shared_lock lock(PluMemLock());
  if (position < 0 || position >= paxFileTab[F_PLU_INX].used) return kErrRangeOver;
  return IndexAt(inx, position);
}

int PluAtPosition(int position, void* buffer, size_t bytes) {
  const uint8_t* inx = Index();
  const uint8_t* plu = FileAddr(F_PLU);
  if (inx == nullptr || plu == nullptr) return kErrWrongFile;
  const file_entry& e = paxFileTab[F_PLU];
  if (e.size > bytes) return kErrRangeOver;
  std::shared_lock lock(PluMemLock());
  if (position < 0 || position >= paxFileTab[F_PLU_INX].used) return kErrRangeOver;
  const uint16_t record = IndexAt(inx, position);
  if (record >= e.used) return kErrRangeOver;
  std::memcpy(buffer, plu + size_t(record) * e.size, e.size);
  return record;
}

namespace {

void MoveIndex(int from, int to, int count) {
  uint8_t* inx = Index();
  if (inx == nullptr || count <= 0) return;
  std::memmove(inx + size_t(to) * 4, inx + size_t(from) * 4, size_t(count) * 4);
}

}  // namespace

// The caller holds PluMemLock alone.
void StMngBtbl(int from, int to, int count) {
  MoveIndex(from, to, count);
  SideStale();
}

namespace {

// AddPLU without taking "PLUD"; the caller holds it.
int AddLocked(const void* record, int position) {
  uint8_t* inx = Index();
  uint8_t* plu = FileAddr(F_PLU);
  if (inx == nullptr || plu == nullptr) return kErrWrongFile;
  file_entry& ie = paxFileTab[F_PLU_INX];
  if (ie.used >= ie.max) return kErrMemoryFull;
  if (position < 0 || position > ie.used) return kErrRangeOver;
  {
    // A position found before another task changed the index would break
    // the order for good: the code must sort between its neighbours.
    std::shared_lock lock(PluMemLock());
    const file_entry& pe = paxFileTab[F_PLU];
    const uint8_t* code = static_cast<const uint8_t*>(record);
    auto code_at = [&](int pos) -> const uint8_t* {
      const uint16_t rec = IndexAt(inx, pos);
      return rec < pe.max ? plu + size_t(rec) * pe.size : nullptr;  // nullptr: damaged index
    };
    if (position > 0) {
      const uint8_t* prev = code_at(position - 1);
      if (prev == nullptr || std::memcmp(prev, code, 9) >= 0) return kErrRangeOver;
    }
    if (position < ie.used) {
      const uint8_t* next = code_at(position);
      if (next == nullptr || std::memcmp(code, next, 9) >= 0) return kErrRangeOver;
    }
  }

  int number;
  const uint16_t head = FreeHead();
  if (head == kFreeChainEnd) {
    number = paxFileTab[F_PLU].used;
    if (int rc = PutFileRec(F_PLU, uint16_t(number), 1, record); rc < 0) return rc;
  } else {
    if (head >= paxFileTab[F_PLU].used) return kErrMemoryFull;  // broken chain
    uint8_t link[2];
    {
      std::shared_lock lock(PluMemLock());
      std::memcpy(link, plu + size_t(head) * paxFileTab[F_PLU].size, 2);
    }
    if (int rc = PutFileRec(F_PLU, head, 1, record); rc < 0) return rc;
    number = head;
    uint16_t next;
    std::memcpy(&next, link, 2);
    SetFreeHead(next);
  }
  ClearNewPluRecords(number);
  {
    std::unique_lock lock(PluMemLock());
    const bool current = SideCurrent();
    MoveIndex(position, position + 1, ie.used - position);
    SetIndexAt(inx, position, uint16_t(number));
    ++ie.used;
    SideInserted(current, position, uint16_t(number), static_cast<const uint8_t*>(record));
  }
  return number;
}

// StUpDel without taking "PLUD"; the caller holds it.
int DelLocked(int position, int number) {
  uint8_t* inx = Index();
  uint8_t* plu = FileAddr(F_PLU);
  if (inx == nullptr || plu == nullptr) return kErrWrongFile;
  file_entry& pe = paxFileTab[F_PLU];
  file_entry& ie = paxFileTab[F_PLU_INX];
  if (position < 0 || position >= ie.used || number < 0 || number >= pe.used) return kErrRangeOver;
  if (IndexAt(inx, position) != number) return kErrRangeOver;

  const uint16_t head = FreeHead();
  uint16_t last = kFreeChainEnd;
  if (head != kFreeChainEnd) {
    last = head;
    for (int guard = 0;; ++guard) {
      if (last >= pe.used || guard > pe.used) return kErrMemoryFull;  // broken chain
      uint16_t next;
      std::memcpy(&next, plu + size_t(last) * pe.size, 2);
      if (next == kFreeChainEnd) break;
      last = next;
    }
  }

  uint8_t freed[kPluMaxRecSize];
  // Out of the index before its code is overwritten by the link: lookups
  // take no "PLUD" and must never meet a half-freed record.
  auto unlink = [&] {
    std::unique_lock lock(PluMemLock());
    const bool current = SideCurrent();
    MoveIndex(position + 1, position, ie.used - position - 1);
    --ie.used;
    SetIndexAt(inx, ie.used, 0);
    SideErased(current, position);
  };
  auto relink = [&] {
    std::unique_lock lock(PluMemLock());
    const bool current = SideCurrent();
    MoveIndex(position, position + 1, ie.used - position);
    SetIndexAt(inx, position, uint16_t(number));
    ++ie.used;
    SideInserted(current, position, uint16_t(number), freed);
  };
  GetFileRec(F_PLU, uint16_t(number), 1, freed);
  unlink();

  uint8_t rec[kPluMaxRecSize];
  std::memcpy(rec, freed, pe.size);
  const uint16_t end = kFreeChainEnd;
  std::memcpy(rec, &end, 2);
  if (int rc = PutFileRec(F_PLU, uint16_t(number), 1, rec); rc < 0) {
    relink();
    return rc;
  }
  if (last == kFreeChainEnd) {
    SetFreeHead(uint16_t(number));
    return 1;
  }
  GetFileRec(F_PLU, last, 1, rec);
  const uint16_t n = uint16_t(number);
  std::memcpy(rec, &n, 2);
  if (int rc = PutFileRec(F_PLU, last, 1, rec); rc < 0) {
    // Back as it was; a record whose code cannot be restored stays out of
    // the index, where it cannot break the order.
    if (PutFileRec(F_PLU, uint16_t(number), 1, freed) == 0) relink();
    return rc;
  }
  return 1;
}

// Deletes a code; the caller holds "PLUD".
int DelCodeLocked(const uint8_t code[9]) {
  int position, record;
  int rc = BinSrh(code, &position, &record);
  if (rc < 0) return rc;
  const alloc_para* a = MemAllocRec();
  if (a != nullptr)
    for (int level = 0; level < 5; ++level)
      if ((a->ubPluLvl & kLevelBit[level]) && !TotalsRecordZero(kPluTotalsFiles[level], record)) return kErrNotZero;
  return DelLocked(position, record);
}

}  // namespace

int AddPLU(const void* record, int position) {
  SemLock plud(PludSem());
  return AddLocked(record, position);
}

int RevPLU(const void* record, int number) { return PutFileRec(F_PLU, uint16_t(number), 1, record); }

int StUpDel(int position, int number) {
  SemLock plud(PludSem());
  return DelLocked(position, number);
}

// The search and the change it leads to happen under one hold of "PLUD", so
// another task's change cannot move the position in between.
int DelPLU(const uint8_t code[9]) {
  SemLock plud(PludSem());
  return DelCodeLocked(code);
}

void GetRegRange(int first, int last, int* from, int* to) {
  uint8_t* smode = FileAddr(F_SMODE_OPT);
  int lo = smode ? BcdByte(smode[4]) : 0;
  int hi = smode ? BcdByte(smode[5]) : 0;
  if (lo > 32) lo = 32;
  if (hi > 32) hi = 32;
  *from = first > lo ? first : lo;
  *to = last < hi ? last : hi;
}

int stMngPLU(int operation, int count, const void* data, int first, int last, int mode) {
  if (operation < kPluOpAdd || operation > kPluOpDelete) return kErrWrongCommand;
  const int size = PluRecSize();
  const int step = operation == kPluOpDelete ? kPluCodeLen : size;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  int result = 0;
  for (int i = 0; i < count; ++i, p += step) {
    SemLock plud(PludSem());
    int rc;
    if (operation == kPluOpDelete) {
      rc = DelCodeLocked(p);
    } else {
      int position, record;
      rc = BinSrh(p, &position, &record);
      if (rc == 1) rc = RevPLU(p, record);
      else if (rc == kErrNoData) rc = AddLocked(p, position);
    }
    if (rc < 0) result = rc;
  }
  if (mode == kPluModeLocal) return result;

  const int self = GetRegNum();
  for (int reg = first; reg <= last; ++reg) {
    if (reg == 0 || reg == self) continue;
    if (PluPro(operation, reg, count, data, step, 0, mode) >= 0) continue;
    if (mode == kPluModeAsk) {
      uint8_t yes = 0;
      AreUSure(GetECRpxgp(), 232, reg, &yes, 0);
      if (!yes) break;
    }
  }
  return result;
}

int MngPLU(int operation, const void* record) {
  int from, to;
  GetRegRange(1, 32, &from, &to);
  return stMngPLU(operation, 1, record, from, to, kPluModeAsk);
}

int SramMngPLU(int operation, const void* record) { return stMngPLU(operation, 1, record, 0, 0, kPluModeLocal); }

int OnMngPlu(int operation, int count, const void* data, int first, int last) {
  int from, to;
  GetRegRange(first, last, &from, &to);
  return stMngPLU(operation, count, data, from, to, kPluModeNoAsk);
}

int InMngPlu(int operation, int count, const void* data) {
  return stMngPLU(operation, count, data, 0, 0, kPluModeLocal);
}

int UpPLU(remote_global* ctx, int32_t count, int32_t amount, int32_t first_add, int32_t second_add,
          int price_level, int record, int extra) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || paxFileTab == nullptr) return kErrWrongFile;
  if (price_level < 0 || price_level >= a->uwPriceLevels) return kErrRangeOver;
  if (record < 0 || record >= paxFileTab[F_PLU].used) return kErrRangeOver;
  const int n = CountSize(*a);
  const int c = CounterSize(*a);
  const int amt = c - n;
  const bool by_level = a->ubFlags1 & kAllocPluByLevel;
  auto add = [](int32_t v, uint8_t* field, int len) {
    return v == 0 ? 0 : BcdCal(ALFF, &v, 4, field, uint16_t(len), field, uint16_t(len));
  };
  for (int level = 0; level < 5; ++level) {
    if (!(a->ubPluLvl & kLevelBit[level])) continue;
    const ram_file_entry& r = RamFileTab(ctx)[kPluTotalsFiles[level]];
    if (r.addr == nullptr || record >= r.max) continue;
    uint8_t* rec = r.addr + size_t(record) * r.size;
    if (int rc = add(first_add, rec, n); rc != 0) return rc;
    if (int rc = add(second_add, rec + n, n); rc != 0) return rc;
    uint8_t* counter = rec + 2 * n + (by_level ? price_level * c : 0);
    if (int rc = add(count, counter, n); rc != 0) return rc;
    if (int rc = add(amount, counter + n, amt); rc != 0) return rc;
    if (level == 0 && extra) {
      uint8_t* x = r.addr + size_t(r.max) * r.size + size_t(record) * c;
      if (int rc = add(count, x, n); rc != 0) return rc;
      if (int rc = add(amount, x + n, amt); rc != 0) return rc;
    }
  }
  return 1;
}

void NewPluDftSet(price_plu_main* record) {
  record->ubFlags = uint8_t(record->ubFlags | kPluPreset | kPluOverride);
  record->ubGroup = 0x01;
  record->aubStatus[1] = 0x01;
  char digits[2 * kPluCodeLen + 1] = {};
  if (BcdChg(UA, record->aubPluCode, kPluCodeLen, digits, sizeof digits - 1) < 0) digits[0] = '\0';
  constexpr size_t kDescDigits = sizeof record->acDesc - 3;
  const size_t n = strnlen(digits, sizeof digits - 1);
  const char* tail = digits + (n > kDescDigits ? n - kDescDigits : 0);
  char desc[sizeof record->acDesc + 1] = {};
  std::snprintf(desc, sizeof desc, "PLU%s", tail);
  std::memcpy(record->acDesc, desc, sizeof record->acDesc);
  const alloc_para* a = MemAllocRec();
  const int levels = a ? std::clamp<int>(a->uwPriceLevels, 0, 5) : 1;
  for (int k = 1; k <= levels; ++k) record->axLevel[k - 1].ubLevel = uint8_t(k);
}
