#include "store/plu.h"

#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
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

// Binary search; the caller holds PluMemLock (shared or alone).
int SearchLocked(const uint8_t code[9], int* position, int* record) {
  *position = 0;
  *record = 0;
  if (BcdCheck(code, 9) != 0) return -4;
  const uint8_t* inx = Index();
  const uint8_t* plu = FileAddr(F_PLU);
  if (inx == nullptr || plu == nullptr) return -69;
  const file_entry& pe = paxFileTab[F_PLU];
  int low = 0;
  int high = int(paxFileTab[F_PLU_INX].used) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    uint16_t rec = IndexAt(inx, middle);
    if (rec >= pe.max) return -51;  // damaged index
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
  return -37;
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
  std::shared_lock lock(PluMemLock());
  return SearchLocked(code, position, record);
}

int SrhPLU(void* buffer, const uint8_t code[9], int* position) {
  std::shared_lock lock(PluMemLock());
  int record = 0;
  int rc = SearchLocked(code, position, &record);
  if (rc < 0) return rc;
  const file_entry& e = paxFileTab[F_PLU];
  if (record >= e.used) return -51;
  std::memcpy(buffer, FileAddr(F_PLU) + size_t(record) * e.size, e.size);
  return record;
}

int Inx2Rec(int position) {
  const uint8_t* inx = Index();
  if (inx == nullptr) return -69;
  std::shared_lock lock(PluMemLock());
  if (position < 0 || position >= paxFileTab[F_PLU_INX].used) return -51;
  return IndexAt(inx, position);
}

void StMngBtbl(int from, int to, int count) {
  uint8_t* inx = Index();
  if (inx == nullptr || count <= 0) return;
  std::memmove(inx + size_t(to) * 4, inx + size_t(from) * 4, size_t(count) * 4);
}

namespace {

// AddPLU without taking "PLUD"; the caller holds it.
int AddLocked(const void* record, int position) {
  uint8_t* inx = Index();
  uint8_t* plu = FileAddr(F_PLU);
  if (inx == nullptr || plu == nullptr) return -69;
  file_entry& ie = paxFileTab[F_PLU_INX];
  if (ie.used >= ie.max) return -34;
  if (position < 0 || position > ie.used) return -51;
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
      if (prev == nullptr || std::memcmp(prev, code, 9) >= 0) return -51;
    }
    if (position < ie.used) {
      const uint8_t* next = code_at(position);
      if (next == nullptr || std::memcmp(code, next, 9) >= 0) return -51;
    }
  }

  int number;
  const uint16_t head = FreeHead();
  if (head == kFreeChainEnd) {
    number = paxFileTab[F_PLU].used;
    if (int rc = PutFileRec(F_PLU, uint16_t(number), 1, record); rc < 0) return rc;
  } else {
    if (head >= paxFileTab[F_PLU].used) return -34;  // broken chain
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
    StMngBtbl(position, position + 1, ie.used - position);
    SetIndexAt(inx, position, uint16_t(number));
    ++ie.used;
  }
  return number;
}

// StUpDel without taking "PLUD"; the caller holds it.
int DelLocked(int position, int number) {
  uint8_t* inx = Index();
  uint8_t* plu = FileAddr(F_PLU);
  if (inx == nullptr || plu == nullptr) return -69;
  file_entry& pe = paxFileTab[F_PLU];
  file_entry& ie = paxFileTab[F_PLU_INX];
  if (position < 0 || position >= ie.used || number < 0 || number >= pe.used) return -51;
  if (IndexAt(inx, position) != number) return -51;

  const uint16_t head = FreeHead();
  uint16_t last = kFreeChainEnd;
  if (head != kFreeChainEnd) {
    last = head;
    for (int guard = 0;; ++guard) {
      if (last >= pe.used || guard > pe.used) return -34;  // broken chain
      uint16_t next;
      std::memcpy(&next, plu + size_t(last) * pe.size, 2);
      if (next == kFreeChainEnd) break;
      last = next;
    }
  }

  // Out of the index before its code is overwritten by the link: lookups
  // take no "PLUD" and must never meet a half-freed record.
  auto unlink = [&] {
    std::unique_lock lock(PluMemLock());
    StMngBtbl(position + 1, position, ie.used - position - 1);
    --ie.used;
    SetIndexAt(inx, ie.used, 0);
  };
  auto relink = [&] {
    std::unique_lock lock(PluMemLock());
    StMngBtbl(position, position + 1, ie.used - position);
    SetIndexAt(inx, position, uint16_t(number));
    ++ie.used;
  };
  uint8_t freed[kPluMaxRecSize];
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
      if ((a->ubPluLvl & kLevelBit[level]) && !TotalsRecordZero(kPluTotalsFiles[level], record)) return -46;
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
  if (operation < kPluOpAdd || operation > kPluOpDelete) return -68;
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
      else if (rc == -37) rc = AddLocked(p, position);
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
  if (a == nullptr || paxFileTab == nullptr) return -69;
  if (price_level < 0 || price_level >= a->uwPriceLevels) return -51;
  if (record < 0 || record >= paxFileTab[F_PLU].used) return -51;
  const int n = CountSize(*a);
  const int c = CounterSize(*a);
  const int amt = c - n;
  const bool by_level = a->ubFlags1 & kAllocPluByLevel;
  auto add = [](int32_t v, uint8_t* field, int len) {
    return v == 0 ? 0 : BcdCal(ALFF, &v, 4, field, uint16_t(len), field, uint16_t(len));
  };
  for (int level = 0; level < 5; ++level) {
    if (!(a->ubPluLvl & kLevelBit[level])) continue;
    const ram_file_entry& r = ctx->paxRamFileTab[kPluTotalsFiles[level]];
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
