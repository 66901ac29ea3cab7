#include "engine/remote/totals_collection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/tender/grand_totals.h"
#include "net/irc_requests.h"
#include "net/link.h"
#include "net/ni_send.h"
#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

namespace {

constexpr int kLevelCFirst = 287, kLevelCLast = 323;
constexpr int kCashC = 290, kClkioC = 291, kPluC = 292, kGrTmC = 294, kInvC = 309, kPmixC = 310, kStockC = 316,
              kPmixPrjC = 320, kGrEmpC = 321;
constexpr int kCodeLen = kPluCodeLen;
constexpr int kNormMaxRecord = 32;   // a record of one pair is smaller
constexpr int kNfPluMax = 99;        // codes the not-found list of level C holds
constexpr int kGrandLen = 10;        // one grand total, packed BCD
constexpr int kInvFields = 28;       // the added part of an inventory record
constexpr int kRecordMax = 2983;     // a record never exceeds one fragment

bool BadTerminal(int terminal) { return terminal < 1 || terminal > 32; }
int SlotOf(int slot) { return slot == 1 ? 1 : 0; }
uint16_t OriginOf(int slot) { return slot == 1 ? kNiOriginPc : kNiOriginReg; }
int SlotOfOrigin(int origin) { return origin == kNiOriginReg ? 0 : 1; }

void PutU16(uint8_t* p, int v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The 9-byte request of records: kind 8, file, first record, count.
void RecordRequest(uint8_t* p, int file, int first, int count) {
  std::memset(p, 0, 9);
  p[0] = 8;
  PutU16(p + 1, file);
  PutU16(p + 3, first);
  PutU16(p + 7, count);
}

bool AllZero(const uint8_t* p, int n) { return std::all_of(p, p + n, [](uint8_t b) { return b == 0; }); }

// An answer that does not hold what was asked is taken as no answer.
int ShortAnswer(int terminal) {
  Shell().SetOffReg(uint8_t(terminal));
  return kNiOffline;
}

// The widths of a totals pair: count (W1), then amount (W2).
struct Pair {
  int w1, w2;
  int size() const { return w1 + w2; }
};
Pair PairWidths() {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return {0, 0};
  const int w1 = CountSize(*a) % 256, whole = CounterSize(*a);
  return {w1, (whole - CountSize(*a)) % 256};
}

int AddField(uint8_t* to, const uint8_t* from, int width, const char* code = AFFF) {
  if (width == 0) return 0;
  return BcdCal(code, to, uint16_t(width), from, uint16_t(width), to, uint16_t(width));
}

// The record of `file` at `record`, changed by `edit` and written back
// whole; nothing is written when `edit` fails.
template <class Edit>
int EditRecord(int file, int record, Edit edit) {
  const int size = paxFileTab[file].size;
  std::vector<uint8_t> rec(size_t(std::max(size, 1)));
  if (int rc = GetFileRec(file, uint16_t(record), 1, rec.data(), size_t(size)); rc < 0) return rc;
  if (int rc = edit(rec.data()); rc < 0) return rc;
  return std::min(0, PutFileRec(file, uint16_t(record), 1, rec.data(), size_t(size)));
}

// Records of `k` totals fields each (pairs, or single count fields when
// w2 is 0), added field by field into destination record first + i; a record
// or field all zero is passed over. ColnNorm, ColnClk, ColnGrpByClk,
// ColnGTime and ColnPmix differ only in k and the fields.
int ColnPairs(int dest, int first, int count, const uint8_t* data, int rec_size, int k, Pair w) {
  const int field = w.size();
  if (field == 0 || long(k) * field > rec_size || long(k) * field > paxFileTab[dest].size) return kIrcErrBadFile;
  for (int i = 0; i < count; ++i) {
    const uint8_t* src = data + size_t(i) * size_t(rec_size);
    if (AllZero(src, k * field)) continue;
    const int rc = EditRecord(dest, first + i, [&](uint8_t* rec) {
      for (int j = 0; j < k; ++j) {
        const uint8_t* s = src + j * field;
        if (AllZero(s, field)) continue;
        uint8_t* d = rec + j * field;
        if (int e = AddField(d, s, w.w1); e < 0) return e;
        if (int e = AddField(d + w.w1, s + w.w1, w.w2); e < 0) return e;
      }
      return 0;
    });
    if (rc < 0) return rc;
  }
  return 0;
}

int ColnNorm(int dest, int first, int count, const uint8_t* data, int rec_size) {
  if (paxFileTab[dest].size >= kNormMaxRecord) return kIrcErrBadFile;
  return ColnPairs(dest, first, count, data, rec_size, 1, PairWidths());
}

int ColnPmix(int source, int dest, int first, int count, const uint8_t* data, int rec_size) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return kIrcErrBadFile;
  Pair w = PairWidths();
  if (source == F_PMIXPRJ1) w.w2 = 0;  // the projection keeps counts only
  return ColnPairs(dest, first, count, data, rec_size, a->uwPmixPeriods, w);
}

// Inventory: five unsigned fields, one signed, one unsigned, 4 bytes each.
int ColnInv(int dest, int first, int count, const uint8_t* data, int rec_size) {
  if (rec_size < kInvFields || paxFileTab[dest].size < kInvFields) return kIrcErrBadFile;
  for (int i = 0; i < count; ++i) {
    const uint8_t* src = data + size_t(i) * size_t(rec_size);
    if (AllZero(src, kInvFields)) continue;
    const int rc = EditRecord(dest, first + i, [&](uint8_t* rec) {
      for (int f = 0; f < kInvFields; f += 4)
        if (int e = AddField(rec + f, src + f, 4, f == 20 ? AFFF : AUUU); e < 0) return e;
      return 0;
    });
    if (rc < 0) return rc;
  }
  return 0;
}

// Not-found PLUs: each code once, at most 99 codes.
int ColnNfPlu(int dest, int count, const uint8_t* data, int rec_size) {
  file_entry& e = paxFileTab[dest];
  uint8_t* base = FileAddr(dest);
  if (base == nullptr || e.size < kCodeLen || rec_size < kCodeLen) return kIrcErrBadFile;
  for (int i = 0; i < count; ++i) {
    const uint8_t* src = data + size_t(i) * size_t(rec_size);
    bool present = false;
    for (int r = 0; r < e.used && !present; ++r) present = std::memcmp(base + size_t(r) * e.size, src, kCodeLen) == 0;
    if (present || e.used >= kNfPluMax || e.used >= e.max) continue;
    std::vector<uint8_t> rec(e.size, 0);
    std::memcpy(rec.data(), src, size_t(std::min<int>(e.size, rec_size)));
    // Writing behind the used records raises their count.
    if (int rc = PutFileRec(dest, e.used, 1, rec.data(), rec.size()); rc < 0) return rc;
  }
  return 0;
}

// The PLU record of `code` here, added with default fields when this
// terminal does not know it; negative when the entry is to be passed over.
int PluRecordOf(const uint8_t* code) {
  int position = 0, record = 0;
  const int rc = BinSrh(code, &position, &record);
  if (rc >= 0) return record;
  if (rc != kErrNoData) return rc;
  price_plu_main plu{};
  std::memcpy(plu.aubPluCode, code, kCodeLen);
  NewPluDftSet(&plu);
  return AddPLU(&plu, position);  // a full PLU file drops this PLU's totals
}

// Entries of a PLU code and a record: PLU totals (two counts, then a pair per
// price level) or stock (one count).
int ColnPlu(int dest, int first, int count, const uint8_t* data, int rec_size, int merge, int local) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return kIrcErrBadFile;
  const Pair w = PairWidths();
  const int levels = (a->ubFlags1 & kAllocPluByLevel) ? std::clamp<int>(a->uwPriceLevels, 1, 5) : 1;
  const int needed = dest == kPluC ? 2 * w.w1 + levels * w.size() : w.w1;
  if (merge && needed > rec_size) return kIrcErrBadFile;
  const int entry = kCodeLen + rec_size;
  for (int i = 0; i < count; ++i) {
    const uint8_t* code = data + size_t(i) * size_t(entry);
    const uint8_t* src = code + kCodeLen;
    if (code[0] == 0xFF || AllZero(src, rec_size)) continue;
    const int record = local ? first + i : PluRecordOf(code);
    if (record < 0) continue;
    int rc;
    if (!merge) {
      rc = PutFileRec(dest, uint16_t(record), 1, src, size_t(rec_size));
    } else {
      rc = EditRecord(dest, record, [&](uint8_t* rec) {
        if (dest == kStockC) return AddField(rec, src, w.w1);
        for (int f = 0; f < 2; ++f)
          if (int e = AddField(rec + f * w.w1, src + f * w.w1, w.w1); e < 0) return e;
        const int base = 2 * w.w1;
        for (int l = 0; l < levels; ++l) {
          const int at = base + l * w.size();
          if (int e = AddField(rec + at, src + at, w.w1); e < 0) return e;
          if (int e = AddField(rec + at + w.w1, src + at + w.w1, w.w2); e < 0) return e;
        }
        return 0;
      });
    }
    if (rc < 0) return rc;
  }
  return 0;
}

bool Collectable(int file) {
  return file == F_PLU_STK || (file >= F_GRP1 && file <= 286) || file == F_PMIXPRJ1 || file == F_NFOUND_PLU;
}

// Reads entries first..first+count-1 of this terminal's `file` into `out`.
int ReadLocal(int file, int first, int count, int rec_size, uint8_t* out) {
  if (!IsPLURep(file)) {
    if (count == 0) return 0;
    const int rc = GetFileRec(file, uint16_t(first), uint16_t(count), out, size_t(count) * size_t(rec_size));
    return std::min(rc, 0);
  }
  for (int i = 0; i < count; ++i) {
    uint8_t* at = out + size_t(i) * size_t(kCodeLen + rec_size);
    if (int rc = GetPLUCode(first + i, at); rc < 0) return rc;
    if (int rc = GetFileRec(file, uint16_t(first + i), 1, at + kCodeLen, size_t(rec_size)); rc < 0) return rc;
  }
  return 0;
}

// Records of `file` on `terminal` (another terminal): the used records that
// file info reports for `info_file` there.
int RemoteUsed(int terminal, int info_file, int slot, int* used) {
  if (int rc = IRCFileInfo(info_file, terminal, OriginOf(slot)); rc < 0) return rc;
  const ni_packet& a = axAppNiRxbuff[slot];
  if (a.length < 7) return ShortAnswer(terminal);
  *used = U16(a.data + 5);
  return 0;
}

// One request of the 89-byte reset layout, asked again while the terminal
// is busy.
int ZRequest(uint16_t command, int terminal, uint16_t flags, int slot, const uint8_t (&payload)[89]) {
  for (int attempt = 0; attempt < kZTries; ++attempt) {
    int rc;
    {
      NiBufferLock lock(slot);
      if (!lock.ok()) return kNiBusy;  // this task waits in the slot itself: asking again cannot help
      std::memcpy(lock.tx().data, payload, sizeof payload);
      MkNiMhead(command, flags, &lock.tx(), sizeof payload);
      rc = PipeCom(-1, terminal, sizeof payload, &lock.tx(), slot);
    }
    if (rc >= 0) return 0;
    if (rc != kNiBusy) return rc;
    tm_wkafter(kZBusyWaitTicks);
  }
  return kNiBusy;
}

}  // namespace

uint16_t LastColCommand() { return pxData ? GetPgmU16(sysvar::kLastColCmd) : 0; }

int XzColn(int source, int destination, int first, int count, std::span<const uint8_t> data, int merge, int local) {
  if (destination < kLevelCFirst || destination > kLevelCLast) return kIrcErrBadFile;
  if (source < 1 || source > kLevelCLast || paxFileTab == nullptr || count < 0 || first < 0) return kIrcErrBadFile;
  const int rec_size = paxFileTab[source].size;
  const bool plu = destination == kPluC || destination == kStockC;
  const size_t entry = size_t(rec_size) + (IsPLURep(source) ? kCodeLen : 0);
  if (rec_size == 0 || size_t(count) * entry > data.size()) return kIrcErrTooLarge;
  if (count == 0) return 0;
  // Entries and destination records must have one shape (PLU entries carry
  // their code in front).
  if (plu != bool(IsPLURep(source)) || paxFileTab[destination].size != rec_size) return kIrcErrBadFile;
  const uint8_t* d = data.data();
  if (plu) return ColnPlu(destination, first, count, d, rec_size, merge, local);
  if (!merge) return std::min(0, PutFileRec(destination, uint16_t(first), uint16_t(count), d, size_t(count) * rec_size));
  const Pair w = PairWidths();
  switch (destination) {
    case kCashC: return ColnPairs(destination, first, count, d, rec_size, 123, w);
    case kGrEmpC: return ColnPairs(destination, first, count, d, rec_size, 30, w);
    case kGrTmC: return ColnPairs(destination, first, count, d, rec_size, 100, w);
    case kPmixC: case kPmixPrjC: return ColnPmix(source, destination, first, count, d, rec_size);
    case kInvC: return ColnInv(destination, first, count, d, rec_size);
    case kClkioC:  // time-clock records are copied, never added
      return std::min(0, PutFileRec(destination, uint16_t(first), uint16_t(count), d, size_t(count) * rec_size));
    case F_NFPLUC: return ColnNfPlu(destination, count, d, rec_size);
    default: return ColnNorm(destination, first, count, d, rec_size);
  }
}

int FileCol(uint16_t command, int terminal, int source, int destination, int slot) {
  if (pxData == nullptr || paxFileTab == nullptr) return kIrcErrBadFile;
  SetPgmU16(sysvar::kLastColCmd, command);
  if (!Collectable(source)) return kIrcErrBadFile;
  const int rec_size = paxFileTab[source].size;
  if (rec_size == 0) return 0;
  if (rec_size > kRecordMax) return kIrcErrTooLarge;
  if (BadTerminal(terminal)) return kIrcErrRange;
  slot = SlotOf(slot);
  const bool own = terminal == GetRegNum();
  const bool plu = IsPLURep(source);
  int n = paxFileTab[source].used;
  if (!own && (plu || source == F_NFOUND_PLU))
    if (int rc = RemoteUsed(terminal, plu ? F_PLU : F_NFOUND_PLU, slot, &n); rc < 0) return rc;
  const int entry = rec_size + (plu ? kCodeLen : 0);
  const int per = kIrcMaxData / entry;
  const int fragments = (n + per - 1) / per;
  const int merge = command != kColCopyX && command != kColCopyZ;
  std::array<uint8_t, kIrcMaxData> data;
  // The fragments of another terminal travel on one link, closed at the end
  // however the collection ends.
  struct KeptLink {
    int fd = -1;
    ~KeptLink() {
      if (fd >= 0) CloseConnection(fd);
    }
  } link;
  for (int k = 0; k < fragments; ++k) {
    const bool last = k == fragments - 1;
    const int first = per * k;
    const int count = last ? n - first : per;
    const size_t bytes = size_t(count) * size_t(entry);
    if (own) {
      if (int rc = ReadLocal(source, first, count, rec_size, data.data()); rc < 0) return rc;
    } else {
      NiBufferLock lock(slot);
      if (!lock.ok()) return kNiBusy;
      RecordRequest(lock.tx().data, source, first, count);
      const uint16_t flags = uint16_t(OriginOf(slot) | (k == 0 ? kNiFirst : 0) | (last ? kNiLast : 0));
      MkNiMhead(command, flags, &lock.tx(), 9);
      if (int rc = PipeComKept(&link.fd, terminal, 9, &lock.tx(), slot); rc < 0) return rc;
      const ni_packet& a = axAppNiRxbuff[slot];
      if (a.length < 9 + bytes) return ShortAnswer(terminal);
      std::memcpy(data.data(), a.data + 9, bytes);
    }
    const std::span<const uint8_t> fragment(data.data(), bytes);
    if (int rc = XzColn(source, destination, first, count, fragment, merge, own ? 1 : 0); rc < 0) return rc;
  }
  return 0;
}

int GrandCol(int terminal, int file, int origin) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  if (pxData == nullptr) return kIrcErrBadFile;
  uint8_t got[3][kGrandLen] = {};
  if (terminal == GetRegNum()) {
    if (int rc = CalStandGrand(file, got[0], got[1], got[2]); rc < 0) return rc;
  } else {
    const int slot = SlotOfOrigin(origin);
    NiBufferLock lock(slot);
    if (!lock.ok()) return kNiBusy;
    RecordRequest(lock.tx().data, file, 0, 0);
    lock.tx().data[7] = 1;  // the grand totals
    MkNiMhead(0x2109, uint16_t(origin | kNiFirst | kNiLast), &lock.tx(), 9);
    if (int rc = PipeCom(-1, terminal, 9, &lock.tx(), slot); rc < 0) return rc;
    const ni_packet& a = axAppNiRxbuff[slot];
    if (a.length < 9 + sizeof got) return ShortAnswer(terminal);
    std::memcpy(got, a.data + 9, sizeof got);
  }
  // All three sums first: a total that cannot be added leaves the others as
  // they were too.
  uint8_t* stored = pxData + sysvar::kGrandTotalsC;
  uint8_t sums[3][kGrandLen];
  std::memcpy(sums, stored, sizeof sums);
  for (int i = 0; i < 3; ++i)
    if (int rc = AddField(sums[i], got[i], kGrandLen); rc < 0) return rc;
  std::memcpy(stored, sums, sizeof sums);
  return 0;
}

int ComZClr(int terminal, int file, int report, std::span<const uint8_t, kZOptionsSize> options, int origin) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  uint8_t payload[89] = {88};
  PutU16(payload + 1, file);
  PutU16(payload + 3, report);
  std::memcpy(payload + 5, options.data(), kZOptionsSize);
  return ZRequest(0x4A05, terminal, uint16_t(origin | kNiFirst | kNiLast), SlotOfOrigin(origin), payload);
}

int ComZFile(int terminal, int file, int slot) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  uint8_t payload[89] = {88};
  PutU16(payload + 1, file);
  slot = SlotOf(slot);
  return ZRequest(0x2408, terminal, slot == 1 ? 0x1C : 0x2C, slot, payload);
}
