#include "engine/checkfile/check_store.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "engine/core/reg_checks.h"
#include "platform/kernel.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/sysvars.h"

namespace {

constexpr uint64_t kMaxCheckNo = 9999999999ULL;
constexpr int kDescChangeCheckMaster = 16;  // "CHANGE CHECK TRACKING MASTER REG?"

std::atomic<CheckRemoteFn> g_remote{nullptr};
std::atomic<CheckMasterSendFn> g_masterSend{nullptr};

uint64_t CheckNo(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 5; ++i) v = v * 100 + uint64_t(BcdByte(p[i]));
  return v;
}
void SetCheckNo(uint8_t* p, uint64_t v) {
  for (int i = 4; i >= 0; --i) {
    p[i] = ToBcdByte(int(v % 100));
    v /= 100;
  }
}
bool Occupied(const check_head& h) {
  return std::any_of(h.aubNumber, h.aubNumber + 5, [](uint8_t b) { return b != 0; });
}
int HoldOf(const check_head& h) { return h.ubHold >> 2; }
void SetHold(check_head& h, int reg) { h.ubHold = uint8_t((reg << 2) | (h.ubHold & 0x03)); }
bool Training(const check_head& h) { return h.ubFlags & kChkFlagTraining; }

check_head& Head(uint8_t* p) { return *reinterpret_cast<check_head*>(p); }

// Lines are kept with soft checks, and always in the clerk-interrupt file.
bool LinesKept(int file) {
  const alloc_para* a = MemAllocRec();
  return file == F_CLK_INT || (a != nullptr && (a->ubFlags1 & kAllocSoftCheck));
}

// Lines moved by open, store and the paid ring: the range first..first+count-1
// cut at the check's line count and the record's room.
int LineSpan(int first, int count, int lines) {
  if (first < 0 || count < 0) return 0;
  int n = first + count < lines ? count : lines - first;
  n = std::min(n, LinesPerCheck() - first);
  return std::max(n, 0);
}

// One open check file and the power-fail bracket its updates share.
class CheckFile {
 public:
  CheckFile(int file, PowerFailGuard& guard) : file_(file), guard_(guard), e_(paxFileTab[file]) {}

  int max() const { return e_.max; }
  int used() const { return e_.used; }

  int ReadHead(int slot, check_head* h) const {
    return GetChkRec(file_, slot, 0, 0, h) < 0 ? kErrCheckTracking : 0;
  }
  // Writes the header and lines first..first+n-1 of one slot, saving what it
  // overwrites so that a cut-short update is rolled back.
  int Put(int slot, int first, int n, const uint8_t* buf) {
    uint8_t* base = FileAddr(file_);
    if (base == nullptr || slot < 0 || slot >= e_.max) return kErrCheckTracking;
    uint8_t* rec = base + size_t(slot) * e_.size;
    guard_.keep(rec, kCheckHeadSize);
    const size_t lines_end = kCheckHeadSize + size_t(kItemRecSize) * size_t(first + n);
    if (n > 0 && LinesKept(file_) && lines_end <= e_.size)
      guard_.keep(rec + kCheckHeadSize + size_t(kItemRecSize) * first, size_t(kItemRecSize) * n);
    return PutChkRec(file_, slot, first, n, const_cast<uint8_t*>(buf)) < 0 ? kErrCheckTracking : 0;
  }
  int PutHead(int slot, const check_head& h) { return Put(slot, 0, 0, reinterpret_cast<const uint8_t*>(&h)); }
  void SetUsed(int n) {
    guard_.keep(&e_.used, sizeof e_.used);
    e_.used = uint16_t(std::clamp(n, 0, int(e_.max)));
  }
  void Keep(void* p, size_t n) { guard_.keep(p, n); }
  int file() const { return file_; }

 private:
  int file_;
  PowerFailGuard& guard_;
  file_entry& e_;
};

// Copies a found check's stored header into the request; an owner of 0
// takes the request's employee.
void CopyFound(check_head& req, const check_head& stored) {
  const uint16_t employee = req.uwEmployee;
  req = stored;
  if (req.uwEmployee == 0) req.uwEmployee = employee;
}

int GetLeast(CheckFile& f, check_head& req, int reg, int* slot);

// Find by number. -15 found (free or the terminal's own, header copied), -74
// held by another terminal (copied only for exists), -36 not found with a
// free slot, -5 not found and no room, -73.
int GetChkNum(CheckFile& f, check_head& req, int reg, int op, int* slot) {
  if (!Occupied(req)) return kErrCheckTracking;
  // Only open takes "the lowest check"; a delete or table change never does.
  if (req.aubNumber[0] == kChkMarkNext) return op == kChkOpOpen ? GetLeast(f, req, reg, slot) : kErrCheckTracking;
  int free_slot = -1, seen = 0;
  for (int i = 0; i < f.max() && seen <= f.used(); ++i) {
    check_head h;
    if (f.ReadHead(i, &h) < 0) return kErrCheckTracking;
    if (!Occupied(h)) {
      if (free_slot < 0) free_slot = i;
      continue;
    }
    ++seen;
    if (std::memcmp(h.aubNumber, req.aubNumber, 5) != 0 || Training(h) != Training(req)) continue;
    *slot = i;
    if (HoldOf(h) == 0 || HoldOf(h) == reg) {
      CopyFound(req, h);
      return kErrDuplicate;
    }
    if (op == kChkOpExists) CopyFound(req, h);
    return kErrUsing;
  }
  if (free_slot >= 0) {
    *slot = free_slot;
    return kErrNoCheckNumber;
  }
  if (f.used() >= f.max()) return kErrBufferFull;
  *slot = f.used();
  return kErrNoCheckNumber;
}

// Find by table: as by number, comparing the table; an unused slot or a
// check without a table is where a new one may go.
int GetTblNum(CheckFile& f, check_head& req, int reg, int* slot) {
  int free_slot = -1, seen = 0;
  for (int i = 0; i < f.max() && seen <= f.used(); ++i) {
    check_head h;
    if (f.ReadHead(i, &h) < 0) return kErrCheckTracking;
    const bool occupied = Occupied(h);
    if (occupied) ++seen;
    if (!occupied || (h.aubTable[0] == 0 && h.aubTable[1] == 0)) {
      if (free_slot < 0) free_slot = i;
      continue;
    }
    if (std::memcmp(h.aubTable, req.aubTable, 2) != 0 || Training(h) != Training(req)) continue;
    *slot = i;
    if (HoldOf(h) == 0 || HoldOf(h) == reg) {
      CopyFound(req, h);
      return kErrDuplicate;
    }
    return kErrUsing;
  }
  if (free_slot < 0) return kErrBufferFull;
  *slot = free_slot;
  return kErrNoCheckNumber;
}

// The lowest-numbered check not held by another terminal, taken for `reg`.
int GetLeast(CheckFile& f, check_head& req, int reg, int* slot) {
  if (f.used() == 0) return kErrNoCheckNumber;
  uint64_t lowest = kMaxCheckNo;
  int best = -1, seen = 0;
  check_head chosen{};
  for (int i = 0; i < f.max() && seen < f.used(); ++i) {
    check_head h;
    if (f.ReadHead(i, &h) < 0) return kErrCheckTracking;
    if (!Occupied(h)) continue;
    ++seen;
    if (HoldOf(h) != 0 && HoldOf(h) != reg) continue;
    const uint64_t n = CheckNo(h.aubNumber);
    if (best < 0 || n < lowest) {
      lowest = n;
      best = i;
      chosen = h;
    }
  }
  if (best < 0) return kErrNoCheckNumber;
  SetHold(chosen, reg);
  if (chosen.uwEmployee == 0) chosen.uwEmployee = req.uwEmployee;
  if (f.PutHead(best, chosen) < 0) return kErrCheckTracking;
  *slot = best;
  req = chosen;
  return kErrDuplicate;
}

int TrackOf(int file, int code) { return file >= F_CHK_TBL1 && file < F_CHK_TBL1 + 4 ? file - F_CHK_TBL1 : GetChkIdx(code); }

// Digits of a new number the key keeps (0: all ten).
int KeyDigits(int code) {
  func_key k{};
  if (code < 1 || code > kFuncKeyCount || GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k) < 0) return 0;
  const int d = FkBcd(k, fk::recall::kLength);
  return d > 10 ? 0 : d;
}

// Create with the next automatic number of the track.
int GetAutoCheckNum(CheckFile& f, int code, int reg, check_head& req) {
  const int t = TrackOf(f.file(), code);
  uint8_t* stored = pxData + sysvar::kAutoCheckNo + 5 * t;
  const int digits = KeyDigits(code);
  uint64_t cut = 1;
  for (int i = 0; i < digits; ++i) cut *= 10;
  uint64_t next = CheckNo(stored);
  uint64_t start = next;
  uint64_t first_candidate = 0;
  const check_head request = req;
  for (int tries = 0;; ++tries) {
    uint64_t low = uint64_t(std::max<long>(OptBcdValue(track::kStartingCheck[t]), 1));
    const uint64_t limit = uint64_t(std::max<long>(OptBcdValue(track::kCheckLimit[t]), 0));
    if (low > next) next = start = low;
    if (digits != 0) {
      next %= cut;
      if (next < low) next = low;
    }
    const uint64_t candidate = next;
    // With a digit cut the stored start may lie outside the cycle: a
    // candidate met again ends the search as well.
    if (tries == 0) first_candidate = candidate;
    else if (candidate == first_candidate) {
      req = request;
      return kErrBufferFull;
    }
    next = next + 1 > kMaxCheckNo ? 1 : next + 1;
    if (next < low) next = low;
    if (limit != 0 && next > limit) next = low;
    f.Keep(stored, 5);
    SetCheckNo(stored, next);

    req = request;
    SetCheckNo(req.aubNumber, candidate);
    int slot = -1;
    const int rc = GetChkNum(f, req, reg, kChkOpCreate, &slot);
    if (rc == kErrCheckTracking) return rc;
    if (rc == kErrNoCheckNumber) {
      SetHold(req, reg);
      if (f.PutHead(slot, req) < 0) return kErrCheckTracking;
      f.SetUsed(f.used() + 1);
      return 0;
    }
    if (rc == kErrBufferFull || next == start) {
      req = request;
      return kErrBufferFull;
    }
  }
}

int OpCreate(CheckFile& f, int code, int reg, check_head& req) {
  if (req.aubNumber[0] == kChkMarkNext) return GetAutoCheckNum(f, code, reg, req);
  int slot = -1;
  const int rc = GetChkNum(f, req, reg, kChkOpCreate, &slot);
  if (rc != kErrNoCheckNumber) return rc;
  SetHold(req, reg);
  if (f.PutHead(slot, req) < 0) return kErrCheckTracking;
  f.SetUsed(f.used() + 1);
  return 0;
}

int OpOpen(CheckFile& f, int reg, uint8_t* buf, int first, int count) {
  check_head& req = Head(buf);
  const bool training = Training(req);
  const uint16_t employee = req.uwEmployee;
  int slot = -1;
  int rc;
  if (req.aubNumber[0] == kChkMarkTable) rc = GetTblNum(f, req, reg, &slot);
  else rc = GetChkNum(f, req, reg, kChkOpOpen, &slot);
  // A check held by another terminal stays its: no page of it is given out.
  if (rc != kErrDuplicate) return rc;
  check_head stored;
  if (f.ReadHead(slot, &stored) < 0) return kErrCheckTracking;
  if (Training(stored) != training) {
    // The other training state's check goes back unheld.
    SetHold(stored, 0);
    f.PutHead(slot, stored);
    return kErrCheckTracking;
  }
  SetHold(stored, reg);
  if (f.PutHead(slot, stored) < 0) return kErrCheckTracking;
  const int n = LinesKept(f.file()) ? LineSpan(first, count, stored.uwLines) : 0;
  if (GetChkRec(f.file(), slot, first, n, buf) < 0) return kErrCheckTracking;
  if (req.uwEmployee == 0) req.uwEmployee = employee;
  return n;
}

int OpStore(CheckFile& f, int reg, uint8_t* buf, int first, int count) {
  check_head& req = Head(buf);
  // Stores and exists requests of no caller carry the automatic marker.
  if (req.aubNumber[0] == kChkMarkNext) return kErrCheckTracking;
  // A check is stored whole or not at all.
  if (LinesKept(f.file()) && req.uwLines > LinesPerCheck()) return kErrBufferFull;
  check_head probe = req;
  int slot = -1;
  const int rc = GetChkNum(f, probe, reg, kChkOpStore, &slot);
  if (rc == kErrCheckTracking || rc == kErrBufferFull) return rc;
  check_head stored;
  if (f.ReadHead(slot, &stored) < 0) return kErrCheckTracking;
  const uint8_t marker = req.aubTable[0];
  const bool release = marker == kChkReleaseEmployee || marker == kChkRelease;
  if (release) {
    if (rc == kErrNoCheckNumber) return kErrNoCheckNumber;
    SetHold(stored, 0);
    if (marker == kChkReleaseEmployee) stored.uwEmployee = req.uwEmployee;
    return f.PutHead(slot, stored) < 0 ? kErrCheckTracking : 0;
  }
  const int n = LinesKept(f.file()) ? LineSpan(first, count, req.uwLines) : 0;
  SetHold(req, 0);
  if (f.Put(slot, first, n, buf) < 0) return kErrCheckTracking;
  if (rc == kErrNoCheckNumber) f.SetUsed(f.used() + 1);
  return 0;
}

int OpDelete(CheckFile& f, int reg, check_head& req) {
  int slot = -1;
  const int rc = GetChkNum(f, req, reg, kChkOpDelete, &slot);
  if (rc == kErrCheckTracking) return rc;
  if (rc != kErrDuplicate && rc != kErrUsing) return 0;
  const check_head zero{};
  if (f.PutHead(slot, zero) < 0) return kErrCheckTracking;
  f.SetUsed(f.used() - 1);
  return 0;
}

int OpTable(CheckFile& f, int reg, check_head& req) {
  int slot = -1;
  const int rc = GetTblNum(f, req, reg, &slot);
  if (rc != kErrNoCheckNumber) return rc;
  check_head probe = req;
  const int found = GetChkNum(f, probe, reg, kChkOpTable, &slot);
  if (found == kErrCheckTracking) return found;
  if (found == kErrDuplicate || found == kErrUsing) {
    check_head stored;
    if (f.ReadHead(slot, &stored) < 0) return kErrCheckTracking;
    std::memcpy(stored.aubTable, req.aubTable, 2);
    if (f.PutHead(slot, stored) < 0) return kErrCheckTracking;
  }
  return kErrNoCheckNumber;
}

// "12. ALLOW EDIT ANY CHECKS" of an employee's authority level.
bool MayEditAnyCheck(int employee) {
  cashier_rec rec{};
  if (employee < 1 || GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, &rec) < 0) return false;
  const int level = BcdByte(rec.ubAuthLevel);
  uint8_t auth[kAuthRecSize] = {};
  if (level < 1 || level > 9 || GetFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, auth) < 0) return false;
  return auth[kAuthPermBase + 2] & 0x02;
}

bool ExclusiveAccess(int code) {
  func_key k{};
  const int recall = 197 + GetChkIdx(code);
  return GetFileRec(F_FUNCKEY, uint16_t(recall - 1), 1, &k) >= 0 && FkOn(k, fk::recall::kExclusive);
}

// The answer is built apart and copied back whole: the request's counts are
// read before anything is written, and nothing lands past 468 bytes.
int OpList(CheckFile& f, int code, check_head& req) {
  const uint8_t kind = req.aubNumber[0];
  const uint16_t employee = req.uwEmployee;
  const bool training = Training(req);
  const uint8_t table[2] = {req.aubTable[0], req.aubTable[1]};
  int wanted = req.uwPrintedLines;
  int skip = req.uwSlipLine;

  bool own_only = true;  // table list: whose checks
  if (kind == kChkListTable) {
    if (ExclusiveAccess(code)) own_only = employee != 0;
    else own_only = !MayEditAnyCheck(employee);
  }
  const int limit = kind == kChkListNumbers ? kChkListMaxNumbers
                    : wanted == 0 || wanted > kChkListMaxEntries ? kChkListMaxEntries
                                                                 : wanted;

  uint8_t answer[kCheckHeadSize] = {};
  int entries = 0, seen = 0;
  for (int i = 0; i < f.max() && seen < f.used() && entries < limit; ++i) {
    check_head h;
    if (f.ReadHead(i, &h) < 0) return kErrCheckTracking;
    if (!Occupied(h)) continue;
    ++seen;
    if (Training(h) != training) continue;
    bool match;
    switch (kind) {
      case kChkListTable:
        match = std::memcmp(h.aubTable, table, 2) == 0 && (!own_only || h.uwEmployee == employee);
        break;
      case kChkListHeld: match = h.uwEmployee == employee && h.uwHeldItems != 0; break;
      case kChkListAll: match = true; break;
      case kChkListNumbers: match = employee == 0 || h.uwEmployee == employee; break;
      default: match = h.uwEmployee == employee; break;
    }
    if (!match) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    if (kind == kChkListNumbers) {
      // Bytes 40..44 carry the count: numbers from the ninth on go after them.
      const int at = entries < 8 ? 5 * entries : 45 + 5 * (entries - 8);
      std::memcpy(answer + at, h.aubNumber, 5);
    } else {
      if (h.uwEmployee == 0 && (kind == kChkListTable || entries == 0)) h.uwEmployee = employee;
      std::memcpy(answer + kChkListEntrySize * entries, &h, kChkListEntrySize);
    }
    ++entries;
  }
  if (kind == kChkListNumbers) {
    const uint16_t n = uint16_t(entries);
    std::memcpy(answer + offsetof(check_head, uwPrintedLines), &n, 2);
  } else {
    answer[0] = uint8_t(entries);
  }
  std::memcpy(&req, answer, sizeof answer);
  if (kind == kChkListNumbers) return 0;
  return entries > 0 ? entries : kErrNoCheckNumber;
}

int OpPaidRing(CheckFile& f, uint8_t* buf, int first, int count, int flags) {
  check_head& req = Head(buf);
  if (LinesKept(f.file()) && req.uwLines > LinesPerCheck()) return kErrBufferFull;
  const int ring = (f.file() - F_CHK_TBL1) / 2 & 1;
  const uint32_t idx_at = sysvar::kBackChkIdx + 2 * ring, full_at = sysvar::kBackChkFull + 2 * ring;
  int idx = GetPgmU16(idx_at);
  if (idx >= f.max()) idx = 0;
  const int n = LinesKept(f.file()) ? LineSpan(first, count, req.uwLines) : 0;
  SetHold(req, 0);
  if (f.Put(idx, first, n, buf) < 0) return kErrCheckTracking;
  // The position moves with the check it points past, in the same bracket.
  f.Keep(pxData + idx_at, 2);
  f.Keep(pxData + full_at, 2);
  if (flags & kChkAdvanceRing) {
    if (++idx >= f.max()) {
      idx = 0;
      SetPgmU16(full_at, 1);
    }
  }
  SetPgmU16(idx_at, uint16_t(idx));
  return 0;
}

int OpExists(CheckFile& f, int reg, check_head& req) {
  if (req.aubNumber[0] == kChkMarkNext) return kErrCheckTracking;
  int slot = -1;
  const int rc = GetChkNum(f, req, reg, kChkOpExists, &slot);
  if (rc == kErrNoCheckNumber || rc == kErrBufferFull) {
    req.aubTable[0] = kChkNotInFile;
    return 0;
  }
  return rc;
}

int OpTotal(CheckFile& f, check_head& req) {
  int64_t sum = 0;
  int seen = 0;
  for (int i = 0; i < f.max() && seen < f.used(); ++i) {
    check_head h;
    if (f.ReadHead(i, &h) < 0) return kErrCheckTracking;
    if (!Occupied(h)) continue;
    ++seen;
    if (req.uwEmployee == 0 || h.uwEmployee == req.uwEmployee) sum += h.slTotal;
  }
  req.slTotal = int32_t(sum);
  return 0;
}

bool CheckFileNumber(int file) { return (file >= F_CHK_TBL1 && file < F_CHK_TBL1 + 4) || file == F_CLK_INT; }

int RemotePass(remote_global* ctx, int reg, int file, int code, int op, uint8_t* head) {
  const CheckRemoteFn fn = g_remote.load();
  return fn != nullptr ? fn(ctx, reg, file, code, op, head) : kErrOffLine;
}

}  // namespace

int GetChkIdx(int code) {
  static constexpr int kFirst[] = {197, 251, 214, 219, 64, 235};
  for (int first : kFirst)
    if (code >= first && code <= first + 3) return code - first;
  return 0;
}

int CheckHandle(remote_global*, int file, int code, int reg, int op, uint8_t* head, int first, int count,
                int flags) {
  if (head == nullptr || !CheckFileNumber(file)) return kErrCheckTracking;
  // Header, lines, used count and the next number change together or not at
  // all. The bracket is taken before "CHKS": a caller already inside a
  // bracket then never waits for "CHKS" against a holder waiting for it.
  PowerFailGuard guard;
  SemLock lock(EngineSemId(SEM_CHKS));
  if (FileAddr(file) == nullptr) return kErrCheckTracking;
  CheckFile f(file, guard);
  check_head& req = Head(head);
  switch (op) {
    case kChkOpCreate: return OpCreate(f, code, reg, req);
    case kChkOpOpen: return OpOpen(f, reg, head, first, count);
    case kChkOpStore:
    case kChkOpStoreMaster: return OpStore(f, reg, head, first, count);
    case kChkOpDelete: return OpDelete(f, reg, req);
    case kChkOpTable: return OpTable(f, reg, req);
    case kChkOpList: return OpList(f, code, req);
    case kChkOpPaidRing: return OpPaidRing(f, head, first, count, flags);
    case kChkOpExists: return OpExists(f, reg, req);
    case kChkOpTotal: return OpTotal(f, req);
    default: return kErrCheckTracking;
  }
}

bool SoftChecks() {
  const alloc_para* a = MemAllocRec();
  return a != nullptr && (a->ubFlags1 & kAllocSoftCheck);
}
int LinesPerCheck() {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? a->uwCheckLines : 0;
}

void SetCheckRemote(CheckRemoteFn fn) { g_remote.store(fn); }
void SetCheckMasterSend(CheckMasterSendFn fn) { g_masterSend.store(fn); }

int ChangeChkMaster(int holder, int track) {
  if (track < 0 || track > 3) return kErrCheckTracking;
  const long from = OptBcdValue(smode::kIrcFromRegister);
  const long to = OptBcdValue(smode::kIrcToRegister);
  const int own = GetRegNum();
  const CheckMasterSendFn send = g_masterSend.load();
  int rc = 0;
  bool self = false;
  for (long reg = from; reg >= 1 && reg <= to && reg <= 32; ++reg) {
    if (reg == own) {
      self = true;
      rc = SetOptBcd(smode::kCheckRegister[track], OptBcdValue(smode::kBackupCheckRegister[track]));
    } else {
      rc = send != nullptr ? send(int(reg), holder, track) : kErrOffLine;
    }
  }
  // A lone terminal (no polling range) still takes the new master itself.
  if (!self) rc = SetOptBcd(smode::kCheckRegister[track], OptBcdValue(smode::kBackupCheckRegister[track]));
  return rc;
}

int MngCheck(remote_global* ctx, int file, int code, int op, uint8_t* head) {
  if (head == nullptr || !CheckFileNumber(file)) return kErrCheckTracking;
  const bool tracks = file != F_CLK_INT;
  const int track = tracks ? file - F_CHK_TBL1 : 0;
  const long master = tracks ? OptBcdValue(smode::kCheckRegister[track]) : OptBcdValue(smode::kClerkInterruptRegister);
  if (master < 1 || master > 32) return kErrCheckTracking;
  const long backup = tracks ? OptBcdValue(smode::kBackupCheckRegister[track]) : 0;

  check_head& req = Head(head);
  req.ubFlags = uint8_t((req.ubFlags & ~(kChkFlagTraining | kChkFlagVoid)) | (ctx->ubTrainMode ? kChkFlagTraining : 0) |
                        (ctx->ubVoidMode ? kChkFlagVoid : 0));

  int passes = tracks && (op == kChkOpStore || op == kChkOpDelete) ? 2 : 1;
  if (op == kChkOpStoreMaster) {
    op = kChkOpStore;
    passes = 1;
  }
  const int own = GetRegNum();
  int results[2] = {-9999, -9999};
  int target = int(master);
  int ran = 0;
  bool switched = false;
  // A failed remote pass clears the request header: the switch of master
  // repeats the request as the caller made it.
  uint8_t request[kCheckHeadSize];
  std::memcpy(request, head, sizeof request);
  for (int pass = 0; pass < passes; ++pass) {
    results[pass] =
        target == own ? CheckHandle(ctx, file, code, own, op, head, 0, LinesPerCheck(), kChkAdvanceRing)
                      : RemotePass(ctx, target, file, code, op, head);
    ran = pass + 1;
    const int rc = results[pass];
    // Only a master that cannot be reached is offered for replacement: one
    // that answered an error (no such check, an empty list) keeps its place.
    if (pass == 0 && rc == kErrOffLine && target != own && tracks && !switched && backup != 0 && backup != target) {
      DispErr(ctx, rc);
      uint8_t yes = 0;
      if (AreUSure(ctx, kDescChangeCheckMaster, 0, &yes, 0) == 0 && yes == 1) {
        ChangeChkMaster(int(backup), track);
        switched = true;
        std::memcpy(head, request, sizeof request);
        target = int(backup);
        --pass;
        continue;
      }
    }
    if (pass == 0) {
      if (op == kChkOpOpen && rc >= 0) break;
      if (op == kChkOpExists && (rc == kErrDuplicate || rc == kErrUsing)) break;
      if ((op == kChkOpCreate || op == kChkOpTable) && rc == kErrDuplicate) {
        // The number exists: the caller goes on to open it with its request,
        // which a failed exchange with another terminal has cleared.
        if (target != own) std::memcpy(head, request, sizeof request);
        break;
      }
    }
    if (!tracks || backup == 0 || backup == target) break;
    target = int(backup);
  }
  if (passes == 2) SetBackupDown(ctx, ran == 2 && results[1] < 0);

  if (results[0] >= 0) return results[0];
  if (ran == 1) return results[0];
  if (results[1] >= 0) return 0;
  return results[1] == kErrOffLine ? results[0] : results[1];
}

uint16_t BackChkIdx(int ring) { return pxData ? GetPgmU16(sysvar::kBackChkIdx + 2 * (ring & 1)) : 0; }
uint16_t BackChkFull(int ring) { return pxData ? GetPgmU16(sysvar::kBackChkFull + 2 * (ring & 1)) : 0; }

void MakeEmpChkNo(uint8_t* number, int employee, int reg) {
  std::memset(number, 0, 5);
  if (!Opt(gen::kAllowFloatingClerk)) number[0] = ToBcdByte(reg % 100);
  number[1] = ToBcdByte((employee / 100) % 100);
  number[2] = ToBcdByte(employee % 100);
}
