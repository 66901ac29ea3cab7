#include "engine/remote/totals_collection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <shared_mutex>
#include <vector>

#include "engine/tender/grand_totals.h"
#include "net/irc_requests.h"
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
constexpr int kFragmentsAhead = 8;   // requests a collection keeps unanswered on a terminal's link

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
// price level) or stock (one count). The records of a fragment are found
// first (a PLU this terminal does not know is added then); then each run of
// entries whose records follow one another is read, added to and written
// back in one piece. A field that cannot be added ends the merge, the
// records before it written.
int ColnPlu(int dest, int first, int count, const uint8_t* data, int rec_size, int merge, int local) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return kIrcErrBadFile;
  const Pair w = PairWidths();
  const int levels = (a->ubFlags1 & kAllocPluByLevel) ? std::clamp<int>(a->uwPriceLevels, 1, 5) : 1;
  const int needed = dest == kPluC ? 2 * w.w1 + levels * w.size() : w.w1;
  if (merge && needed > rec_size) return kIrcErrBadFile;
  const int entry = kCodeLen + rec_size;
  auto source = [&](int i) { return data + size_t(i) * size_t(entry) + kCodeLen; };
  constexpr int kSkip = -1, kLookUp = -2;
  std::vector<int> records(size_t(count), kSkip);
  auto code_of = [&](int i) { return data + size_t(i) * size_t(entry); };
  for (int i = 0; i < count; ++i)
    if (code_of(i)[0] != 0xFF && !AllZero(code_of(i) + kCodeLen, rec_size)) records[size_t(i)] = local ? first + i : kLookUp;
  if (!local) {
    // The record of the number an entry has on the other terminal is looked
    // at first: the terminals of a shop mostly hold their PLUs alike.
    {
      std::shared_lock lock(PluMemLock());
      const uint8_t* plus = FileAddr(F_PLU);
      const file_entry& e = paxFileTab[F_PLU];
      for (int i = 0; plus != nullptr && i < count; ++i)
        if (records[size_t(i)] == kLookUp && first + i < e.used &&
            std::memcmp(plus + size_t(first + i) * e.size, code_of(i), kCodeLen) == 0)
          records[size_t(i)] = first + i;
    }
    for (int i = 0; i < count; ++i)
      if (records[size_t(i)] == kLookUp) records[size_t(i)] = PluRecordOf(code_of(i));
  }
  if (!merge) {
    for (int i = 0; i < count; ++i)
      if (records[size_t(i)] >= 0)
        if (int rc = PutFileRec(dest, uint16_t(records[size_t(i)]), 1, source(i), size_t(rec_size)); rc < 0)
          return rc;
    return 0;
  }
  // A field all zero adds nothing.
  auto add = [&](uint8_t* to, const uint8_t* from, int width) {
    return AllZero(from, width) ? 0 : AddField(to, from, width);
  };
  auto add_entry = [&](uint8_t* rec, const uint8_t* src) {
    if (dest == kStockC) return add(rec, src, w.w1);
    for (int f = 0; f < 2; ++f)
      if (int e = add(rec + f * w.w1, src + f * w.w1, w.w1); e < 0) return e;
    for (int l = 0; l < levels; ++l) {
      const int at = 2 * w.w1 + l * w.size();
      if (int e = add(rec + at, src + at, w.w1); e < 0) return e;
      if (int e = add(rec + at + w.w1, src + at + w.w1, w.w2); e < 0) return e;
    }
    return 0;
  };
  std::vector<uint8_t> run;
  for (int i = 0; i < count;) {
    const int record = records[size_t(i)];
    if (record < 0) {
      ++i;
      continue;
    }
    int n = 1;
    while (i + n < count && records[size_t(i + n)] == record + n) ++n;
    run.resize(size_t(n) * size_t(rec_size));
    if (int rc = GetFileRec(dest, uint16_t(record), uint16_t(n), run.data(), run.size()); rc < 0) return rc;
    int added = 0, error = 0;
    for (; added < n; ++added)
      if ((error = add_entry(run.data() + size_t(added) * size_t(rec_size), source(i + added))) < 0) break;
    if (added > 0)
      if (int rc = PutFileRec(dest, uint16_t(record), uint16_t(added), run.data(), size_t(added) * size_t(rec_size));
          rc < 0)
        return rc;
    if (error < 0) return error;
    i += n;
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

namespace {

// One terminal's file in a collection: another terminal's fragments come on
// a link of their own, the requests for the next ones sent ahead so that it
// reads them while this terminal stores the last; this terminal's own are
// read here. Each Step stores one fragment.
class Collection {
 public:
  Collection(uint16_t command, int terminal, int source, int destination, int slot)
      : command_(command), terminal_(terminal), source_(source), destination_(destination), slot_(slot),
        ahead_(terminal, slot) {}

  // Counts the records to collect: 0 or an error.
  int Begin() {
    if (BadTerminal(terminal_)) return kIrcErrRange;
    own_ = terminal_ == GetRegNum();
    const bool plu = IsPLURep(source_);
    rec_size_ = paxFileTab[source_].size;
    n_ = paxFileTab[source_].used;
    if (!own_ && (plu || source_ == F_NFOUND_PLU))
      if (int rc = RemoteUsed(terminal_, plu ? F_PLU : F_NFOUND_PLU, slot_, &n_); rc < 0) return rc;
    entry_ = rec_size_ + (plu ? kCodeLen : 0);
    per_ = kIrcMaxData / entry_;
    fragments_ = (n_ + per_ - 1) / per_;
    return 0;
  }
  bool Done() const { return next_ >= fragments_; }
  // The next fragment is there to be stored without a wait.
  bool Ready() const { return own_ || next_ >= asked_ || ahead_.Ready(); }

  // Stores the next fragment: 0 or an error.
  int Step() {
    const int k = next_++;
    const int first = per_ * k;
    const int count = Count(k);
    const size_t bytes = size_t(count) * size_t(entry_);
    if (own_) {
      if (int rc = ReadLocal(source_, first, count, rec_size_, data_.data()); rc < 0) return rc;
    } else {
      if (int rc = AskUpTo(k + kFragmentsAhead); rc < 0) return rc;
      {
        NiBufferLock lock(slot_);
        if (!lock.ok()) return kNiBusy;
        if (int rc = ahead_.Receive(); rc < 0) return rc;
        const ni_packet& a = axAppNiRxbuff[slot_];
        if (a.length < 9 + bytes) return ShortAnswer(terminal_);
        std::memcpy(data_.data(), a.data + 9, bytes);
      }
      if (int rc = AskUpTo(k + 1 + kFragmentsAhead); rc < 0) return rc;
    }
    const int merge = command_ != kColCopyX && command_ != kColCopyZ;
    return XzColn(source_, destination_, first, count, std::span<const uint8_t>(data_.data(), bytes), merge,
                  own_ ? 1 : 0);
  }

 private:
  int Count(int k) const { return k == fragments_ - 1 ? n_ - per_ * k : per_; }

  // Sends the requests of the fragments before `k` not yet asked for (made
  // here: the read-ahead keeps its own copy of each).
  int AskUpTo(int k) {
    for (; asked_ < std::min(k, fragments_); ++asked_) {
      RecordRequest(request_.data, source_, per_ * asked_, Count(asked_));
      const uint16_t flags =
          uint16_t(OriginOf(slot_) | (asked_ == 0 ? kNiFirst : 0) | (asked_ == fragments_ - 1 ? kNiLast : 0));
      MkNiMhead(command_, flags, &request_, 9);
      if (int rc = ahead_.Send(request_, 9); rc < 0) return rc;
    }
    return 0;
  }

  uint16_t command_;
  int terminal_, source_, destination_, slot_;
  NiReadAhead ahead_;
  bool own_ = false;
  int rec_size_ = 0, n_ = 0, entry_ = 1, per_ = 1, fragments_ = 0, next_ = 0, asked_ = 0;
  std::array<uint8_t, kIrcMaxData> data_;
  ni_packet request_{};
};

}  // namespace

int FileCol(uint16_t command, int terminal, int source, int destination, int slot) {
  int result = 0;
  FileColEach(command, std::span<const int>(&terminal, 1), source, destination, slot, std::span<int>(&result, 1));
  return result;
}

void FileColEach(uint16_t command, std::span<const int> terminals, int source, int destination, int slot,
                 std::span<int> results) {
  auto all = [&](int rc) { std::fill(results.begin(), results.end(), rc); };
  if (pxData == nullptr || paxFileTab == nullptr) return all(kIrcErrBadFile);
  SetPgmU16(sysvar::kLastColCmd, command);
  if (!Collectable(source)) return all(kIrcErrBadFile);
  const int rec_size = paxFileTab[source].size;
  if (rec_size == 0) return all(0);
  if (rec_size > kRecordMax) return all(kIrcErrTooLarge);
  slot = SlotOf(slot);
  std::vector<std::unique_ptr<Collection>> each;
  for (size_t i = 0; i < terminals.size(); ++i) {
    each.push_back(std::make_unique<Collection>(command, terminals[i], source, destination, slot));
    results[i] = each.back()->Begin();
  }
  // Every terminal reads its next fragments while this one stores what has
  // come: the first terminal whose next fragment is there goes next, else
  // the next in turn is waited for.
  const size_t count = each.size();
  for (size_t turn = 0;; turn = (turn + 1) % count) {
    size_t pick = count, waiting = count;
    for (size_t j = 0; j < count && pick == count; ++j) {
      const size_t i = (turn + j) % count;
      if (results[i] < 0 || each[i]->Done()) continue;
      if (waiting == count) waiting = i;
      if (each[i]->Ready()) pick = i;
    }
    if (waiting == count) break;
    if (pick == count) pick = waiting;
    results[pick] = each[pick]->Step();
  }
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
