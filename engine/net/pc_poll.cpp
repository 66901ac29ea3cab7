/*
 * Serves a PC that collects the totals of a range of terminals. PrePollPrs stores the request in
 * the shared pre-poll record and answers at once; a later PollPrs pass does the collecting into
 * the collected files, prints the reports and, if asked, resets the terminals. Meanwhile the PC
 * follows progress through StatusRequest and PrepollSt, and fetches each file with TotalPoll once
 * the state is PP_DONE. ResetTotal clears files and record. SEM_REPC keeps collecting and clearing
 * apart, and the frames are built in the one buffer ON_TPACK, so each must be finished before the
 * next begins.
 */
#include "engine/net/pc_poll.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "devices/clock_date.h"
#include "engine/net/request_server.h"
#include "engine/net/totals_collection.h"
#include "net/irc_requests.h"
#include "net/ni_send.h"
#include "net/pc_ether.h"
#include "net/pc_link.h"
#include "platform/console.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/pre_poll.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/sysvars.h"

// One bit for each kind already collected, set by MakeConRep and sent by PrepollSt; a new request
// or ResetTotal clears it.
uint8_t xConSt[kConStSize]{};
// While this is 1, StatusRequest reports the terminals in range as present without calling them,
// which keeps its calls out of a running collection.
std::atomic<uint32_t> ulProtectStatusReq{0};

namespace {

constexpr int kBusy = -7;
constexpr int kNotReady = -45;
constexpr int kOffline = -47;
constexpr int kWrongFileNo = -69;
constexpr int kNoHook = -57;
constexpr int kSlotPc = 1;
constexpr int kKindFin = 1;
constexpr int kKindTimeKeeping = 4;
constexpr int kKindPlu = 5;
constexpr int kKindStock = 29;
constexpr int kKindNotFound = 35;
constexpr int kFinC = 288;
constexpr int kGrandFile = 362;
constexpr int kPluStk = 97;
constexpr int kGrandLen = 30;
constexpr int kSlvPending = 28;
// The pre-poll command: the kind request bytes, the id, the range.
constexpr int kReqBytes = 3, kReqFirst = 105, kReqLast = 106;
// The PC's answer to a frame: 150 s; a frame is sent 12 times at most.
constexpr ULONG kAnswerWait = 15000;
constexpr int kSendTries = 12;
constexpr int kFrameData = 1300;
constexpr int kStatusLen = 42, kConStLen = 23, kRinfLen = 61;
constexpr int kPrtOffLimit = 5;

pre_poll_reports g_reports{};
uint8_t ubPrtOffCnt = 0;

// The time goes wholly into the nanosecond field, so us must stay below 1,000,000.
void PauseMicros(long us) {
  timespec ts{0, us * 1000};
  nanosleep(&ts, nullptr);
}

// The level sits above the on bit of the request byte. It can exceed 4, so callers check it before
// they index uwFnum.
int Level(uint8_t req) { return (req & kKindReqLevelMask) >> 1; }

// The PLU stock and the not-found PLUs are files of level 1 outside the
// level sets.
bool KindEnabled(int file, int level, const alloc_para& alloc) {
  if (file == kPluStk || file == F_NFOUND_PLU) return level == 0 && paxFileTab[file].size != 0;
  return IsRepValid(file, level, alloc) == 1;
}

// The kind whose collected file is `file`, -1 for none.
int CollectedKind(int file) {
  for (int k = 0; k < kRepKinds; ++k)
    if (uwFnum[kLevelC][k] == file) return k;
  return -1;
}

// Time keeping is held on one terminal named by an option; collecting and resetting that kind skip
// the others.
bool OnTimeKeepingMaster(int t) { return t == OptBcdValue(smode::kTimeInOutRegister); }

void PutU16(uint8_t* p, int v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Ends a frame of `body` bytes from byte 2: DLE ETX and the CRC over the body.
int CloseFrame(uint8_t* f, int body) {
  f[0] = kPcDle;
  f[1] = kPcStx;
  f[2 + body] = kPcDle;
  f[3 + body] = kPcEtx;
  // The CRC leaves out the DLE STX in front and goes low byte first. Fill in the whole body before
  // calling, as a later change would no longer match it.
  const uint16_t crc = GetCrc(f + 2, body);
  f[4 + body] = uint8_t(crc);
  f[5 + body] = uint8_t(crc >> 8);
  // Two bytes in front and four behind: a body of 36 gives the 42 bytes of kStatusLen.
  return body + 6;
}

// Sends the frame in ON_TPACK until the PC takes it: 1 taken, 0 the PC gave
// up (a frame of its own, or the last refusal), kOffline nothing came.
int SendUntilTaken(int length) {
  for (int tries = 0; tries < kSendTries; ++tries) {
    // The same buffer goes out on each try, so nothing may write to ON_TPACK until the PC has
    // answered.
    PCwrite(EtherPCSocket, ON_TPACK, length);
    const int r = RcvResp(kAnswerWait);
    if (r == kPcOffline) return kOffline;
    if (r == 2 && ON_RPACK[1] == kPcAck) return 1;
    if (r > 2) return 0;  // the PC sent a frame instead of an answer
  }
  return 0;
}

void MarkRead(int kind) {
  // The read mark matters after a poll with reset: PrePollPrs refuses a new request while a
  // requested kind lacks it. It is set just for kinds that are still on.
  UpdatePrePoll([kind](pre_poll& p) {
    if (p.aubKindReq[kind] & kKindReqOn) p.aubKindReq[kind] |= kKindReqRead;
  });
}

// Whether the PLU record's status group counts stock.
bool StockPlu(const std::vector<uint8_t>& plu) {
  if (plu.size() < sizeof(price_plu_main)) return false;
  const price_plu_main* p = reinterpret_cast<const price_plu_main*>(plu.data());
  int16_t number = 0;
  if (BcdChg(UI, p->aubStatus, sizeof p->aubStatus, &number, 2) < 0 || number <= 0) return false;
  uint8_t group[36] = {};
  // The status number in the PLU record counts from 1, the file records from 0.
  if (GetFileRec(F_PLU_ST, uint16_t(number - 1), 1, group, sizeof group) < 0) return false;
  return (group[14] & 0x80) != 0;  // "STOCK PLU"
}

// The entry of PLU index position `pos` of a file kept per PLU: the PLU's
// code (or its first 29 bytes) and its record of `file`. 1 written, 0 left
// out (the stock of a PLU that keeps none), or a read error.
int PluEntry(int file, int pos, int prefix, uint8_t* out) {
  const int rec = Inx2Rec(pos);
  if (rec < 0) return rec;
  // At least prefix bytes long, so that the copy below stays inside the buffer even if the PLU
  // record is shorter.
  std::vector<uint8_t> plu(std::max<size_t>(paxFileTab[F_PLU].size, size_t(prefix)), 0);
  if (int rc = GetFileRec(F_PLU, uint16_t(rec), 1, plu.data(), plu.size()); rc < 0) return rc;
  if (file == uwFnum[kLevelC][kKindStock] && !StockPlu(plu)) return 0;
  std::memcpy(out, plu.data(), size_t(prefix));
  const int rc = GetFileRec(file, uint16_t(rec), 1, out + prefix, paxFileTab[file].size);
  return rc < 0 ? rc : 1;
}

// Sends a collected totals file to the PC in data frames, each taken with
// DLE ACK, then DLE EOT, and marks the kind as read.
int SendCollected(int file, int kind) {
  const bool per_plu = file == uwFnum[kLevelC][kKindPlu] || file == uwFnum[kLevelC][kKindStock];
  // A per-PLU record does not say which PLU it belongs to, so each entry is led by the code or, by
  // option, by the first 29 bytes of the PLU record.
  const int prefix = per_plu ? (Opt(smode::kSendPluDescriptor) ? 29 : kPluCodeLen) : 0;
  const int size = paxFileTab[file].size;
  // Per-PLU files are walked in the order of the PLU index, the others by record number.
  const int n = per_plu ? PluCount() : paxFileTab[file].used;
  const int unit = size + prefix;
  if (n > 0 && (unit == 0 || unit > kFrameData)) {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  // Whole entries per frame: with a unit of 50 bytes 26 fit, so 60 entries make three frames of
  // 26, 26 and 8. With no entries there are no frames, just the closing EOT.
  const int per = n > 0 ? kFrameData / unit : 1;
  const int frames = (n + per - 1) / per;
  for (int f = 0; f < frames; ++f) {
    const int first = f * per;
    const int count = std::min(per, n - first);
    uint8_t* data = ON_TPACK + 10;
    int rc = 0, filled = 0;
    for (int i = 0; i < count && rc >= 0; ++i) {
      rc = per_plu ? PluEntry(file, first + i, prefix, data + filled * unit)
                   : GetFileRec(file, uint16_t(first + i), 1, data + filled * unit, size_t(size));
      // From PluEntry 0 means left out, so filled stays and the next entry takes the same place;
      // from GetFileRec 0 still counts as a record.
      if (rc > 0 || (!per_plu && rc == 0)) ++filled;
    }
    if (rc < 0) {
      OnAckNack(rc);
      OnSendEot();
      return rc;
    }
    // The second argument counts the frames still to come, 2, 1, 0 for three, so the PC can tell
    // the last one.
    const int length = MakeTpack(uint16_t(file), frames - 1 - f, uint16_t(first), filled, unit, 0);
    const int taken = SendUntilTaken(length);
    if (taken == kOffline) return kOffline;
    // The PC gave up: the transfer is closed, but the kind is not marked as read and can be
    // fetched again.
    if (taken == 0) {
      OnSendEot();
      return 0;
    }
  }
  OnSendEot();
  MarkRead(kind);
  return 0;
}

// The collected grand totals in one frame.
int SendGrand() {
  std::memcpy(ON_TPACK + 10, pxData + sysvar::kGrandTotalsC, kGrandLen);
  const int length = MakeTpack(uint16_t(kGrandFile), 0, 0, 1, kGrandLen, 0);
  const int taken = SendUntilTaken(length);
  if (taken == kOffline) return kOffline;
  OnSendEot();
  if (taken == 1) MarkRead(kKindGrandTotals);
  return 0;
}

// Kind k's bit 0 cleared in the record and in the caller's copy.
void DropKind(pre_poll& copy, int k) {
  // The caller's copy must change too, because ResetCollected works from it and would otherwise
  // reset a kind that was never collected.
  copy.aubKindReq[k] &= uint8_t(~kKindReqOn);
  UpdatePrePoll([k](pre_poll& p) { p.aubKindReq[k] &= uint8_t(~kKindReqOn); });
}

// The collection of kind k from terminal t: 0 or the error.
int CollectFrom(const pre_poll& pp, int k, int t, int file, int col, bool fin_requested) {
  // When the financial totals are requested as well, their collection already fetches the grand
  // totals, and doing it here would collect them twice.
  if (k == kKindGrandTotals) return fin_requested ? 0 : GrandCol(t, kFinC, kNiOriginPc);
  if (int rc = FileCol(pp.uwMode, t, file, col, kSlotPc); rc < 0) return rc;
  if (k == kKindFin) return GrandCol(t, kFinC, kNiOriginPc);
  return 0;
}

// After a collection with reset: the collected reports reset on every
// terminal that took part. A terminal not reset is said on the console.
void ResetCollected(const pre_poll& pp) {
  for (int k = 0; k < kRepKinds; ++k) {
    const uint8_t req = pp.aubKindReq[k];
    if (!(req & kKindReqOn) || k == kKindGrandTotals) continue;
    const int level = Level(req);
    const int file = level <= 4 ? uwFnum[level][k] : 0;
    if (file == 0) continue;
    for (int t = 1; t <= 32; ++t) {
      if (pp.aubRegFlag[t - 1] != kRegToCollect) continue;
      if (k == kKindTimeKeeping && !OnTimeKeepingMaster(t)) continue;
      // Without a hook each reset counts as failed. A failure is reported and the loop goes on, so
      // one terminal does not keep the others from being reset.
      const int rc = g_reports.reset ? g_reports.reset(t, file, uwRnumGet[k], level) : kNoHook;
      if (rc < 0) ConsolePrintf("pre-poll: report %d not reset - REG:%d (%d)\n", uwRnumGet[k], t, rc);
    }
  }
}

}  // namespace

void SetPrePollReports(const pre_poll_reports& reports) { g_reports = reports; }

// Sets or clears the kind's bit in xConSt; an unknown kind, or one with an empty mask, changes
// nothing.
void MakeConRep(int kind, int bit) {
  if (kind < 0 || kind >= kRepKinds) return;
  const con_st_bit b = axKindConSt[kind];
  if (b.ubMask == 0) return;
  if (bit) xConSt[b.ubByte] |= b.ubMask;
  else xConSt[b.ubByte] &= uint8_t(~b.ubMask);
}

// Packed decimal with the century first: 9 May 2024 gives 0x20 0x24 0x05 0x09.
void GetCurrentDate(uint8_t out[4]) {
  date_time dt{};
  RTCRead(&dt);
  out[0] = ToBcdByte(dt.year / 100);
  out[1] = ToBcdByte(dt.year % 100);
  out[2] = ToBcdByte(dt.month);
  out[3] = ToBcdByte(dt.day);
}

void GetCurrentTime(uint8_t out[2]) {
  date_time dt{};
  RTCRead(&dt);
  out[0] = ToBcdByte(dt.hour);
  out[1] = ToBcdByte(dt.minute);
}

// Finds the counter slot whatever level the file belongs to. 99 stands both for an unknown file
// and for a kind without a counter. The test for 0 keeps empty places in uwFnum from matching.
int Fnum2ZcntInx(int file) {
  for (int l = 0; l < kKindLevels; ++l)
    for (int k = 0; k < kRepKinds; ++k)
      if (file != 0 && uwFnum[l][k] == file) return aubKindZcntSlot[k] == kNoZcnt ? 99 : aubKindZcntSlot[k];
  return 99;
}

// Takes the request out of the received frame and answers without waiting for the collection. The
// terminal numbers are packed decimal, held to 1..32 and swapped if reversed, so 0x00 becomes
// terminal 1.
int PrePollPrs(int with_reset) {
  const uint8_t* f = ON_RPACK;
  int first = BcdByte(f[kReqFirst]), last = BcdByte(f[kReqLast]);
  first = std::clamp(first, 1, 32);
  last = std::clamp(last, 1, 32);
  if (first > last) std::swap(first, last);
  bool busy = false;
  UpdatePrePoll([&](pre_poll& p) {
    bool unread = false;
    for (uint8_t req : p.aubKindReq)
      if ((req & kKindReqOn) && !(req & kKindReqRead)) unread = true;
    // After a poll with reset the terminals no longer hold what was collected, so the collected
    // files must survive until the PC has read each requested kind. Test and new record share one
    // update, so that the decision and the write belong together.
    if (p.ubState == PP_REQUESTED || p.ubState == PP_CONSOLIDATING ||
        (p.ubState == PP_DONE && p.uwMode == kPrePollReset && unread)) {
      busy = true;
      return;
    }
    p = pre_poll{};
    p.uwMode = with_reset ? kPrePollReset : kPrePollNoReset;
    p.ubFirstReg = uint8_t(first);
    p.ubLastReg = uint8_t(last);
    for (int t = first; t <= last; ++t) p.aubRegFlag[t - 1] = kRegToCollect;
    std::memcpy(p.aubKindReq, f + kReqBytes, kRepKindSlots);
    std::memset(xConSt, 0, sizeof xConSt);
    // Set last, when the rest of the record is filled in, since this state is what PollPrs acts
    // on.
    p.ubState = PP_REQUESTED;
  });
  ConsoleTrace("PC link: pre-poll %s terminals %d to %d%s\n\r", with_reset ? "with reset" : "read only", first, last,
               busy ? " refused: busy" : "");
  OnAckNack(busy ? kBusy : 0);
  return busy ? kBusy : 0;
}

// Called again and again; does nothing unless a request is waiting. The state is looked at before
// the semaphore is tried, so idle passes do not touch it.
void PollPrs() {
  if (SLV_RPT[kSlvPending]) SLV_RPT[kSlvPending] = 0;
  if (GetPrePoll().ubState != PP_REQUESTED) return;
  const ULONG sem = EngineSemId(SEM_REPC);
  // A consolidated report is collecting: the next pass tries again.
  if (sm_p(sem, SM_NOWAIT, 0) != ERR_OK) return;
  PollPrsSub();
  Mysm_v(sem);
}

int PollPrsSub() {
  DspNotification(GetECRpxgp(), "PRE-POLL");
  ulProtectStatusReq = 1;
  // A copy: the loops below work from it, while failures and dropped kinds are written to the
  // shared record as well.
  pre_poll pp = GetPrePoll();
  const alloc_para* alloc = MemAllocRec();
  const bool fin_requested = pp.aubKindReq[kKindFin] & kKindReqOn;
  for (int k = 0; k < kRepKindSlots; ++k) {
    const uint8_t req = pp.aubKindReq[k];
    if (!(req & kKindReqOn)) continue;
    const int level = Level(req);
    const int file = level <= 4 && k < kRepKinds ? uwFnum[level][k] : 0;
    const int col = k < kRepKinds ? uwFnum[kLevelC][k] : 0;
    // A kind that is switched off here or has no file at this level is dropped from the request,
    // and TotalPoll later refuses it. The grand totals are exempt because they live in the system
    // data and not in a file.
    if (k != kKindGrandTotals && (alloc == nullptr || file == 0 || !KindEnabled(file, level, *alloc))) {
      DropKind(pp, k);
      continue;
    }
    if (col != 0) {
      // Emptied on each run, so that totals from a broken-off run are not added a second time.
      ZeroFile(col, 0);
      paxFileTab[col].used = k == kKindNotFound ? 0 : paxFileTab[file].used;
    }
    // Cleared once, by the kind that will collect them; clearing again at the other kind would
    // wipe what was just collected.
    if (k == kKindFin || (k == kKindGrandTotals && !fin_requested))
      std::memset(pxData + sysvar::kGrandTotalsC, 0, kGrandLen);
    for (int t = 1; t <= 32; ++t) {
      if (pp.aubRegFlag[t - 1] != kRegToCollect) continue;
      if (k == kKindTimeKeeping && !OnTimeKeepingMaster(t)) continue;
      if (const int rc = CollectFrom(pp, k, t, file, col, fin_requested); rc < 0) {
        ConsolePrintf("pre-poll: totals of REG:%d not collected (%d)\n", t, rc);
        // The state stays PP_REQUESTED, so the next PollPrs pass starts over with the terminals
        // that are left. Each failure takes one terminal out, which is why the repeats come to an
        // end.
        UpdatePrePoll([t](pre_poll& p) { p.aubRegFlag[t - 1] = kRegFailed; });
        ulProtectStatusReq = 0;
        return kOffline;
      }
    }
    MakeConRep(k, 1);
  }
  uint8_t date[4], time[2];
  GetCurrentDate(date);
  GetCurrentTime(time);
  bool any = false;
  for (uint8_t flag : pp.aubRegFlag) any = any || flag == kRegToCollect;
  UpdatePrePoll([&](pre_poll& p) {
    std::memcpy(p.aubDate, date, 4);
    std::memcpy(p.aubTime, time, 2);
    // Tells ResetTotal that reports are being printed from the collected files, so it refuses to
    // clear them.
    p.ubReportRun = any ? 1 : 0;
  });
  int rc = 0;
  if (any && g_reports.print_list) rc = g_reports.print_list();
  if (rc < 0) ConsolePrintf("pre-poll: report list ended with %d; nothing reset\n", rc);
  // Resetting waits for the reports: if the list fails, the terminals keep their totals.
  if (rc >= 0 && pp.uwMode == kPrePollReset) ResetCollected(pp);
  ulProtectStatusReq = 0;
  // Last step, because TotalPoll hands out files as soon as it sees this state; a poll with reset
  // has then finished its resets.
  UpdatePrePoll([](pre_poll& p) { p.ubState = PP_DONE; });
  return 0;
}

// Answers with one status byte and one byte for each of 32 terminals. The first condition that
// holds sets the base value, and further bits are added: while consolidating, with no clear
// pending and a working printer, 0x10 and 0x80 give 0x90.
int StatusRequest(int socket) {
  PauseMicros(100);
  remote_global* own = GetECRpxgp();
  const bool fault = own && own->ubPrtErrMark;
  // Counts status requests in a row that found the printer faulty, so a short fault is not
  // reported; the sixth one is the first to show 0x30. The cap at 255 keeps the byte from wrapping
  // to 0.
  ubPrtOffCnt = fault ? uint8_t(std::min(ubPrtOffCnt + 1, 255)) : 0;
  const pre_poll pp = GetPrePoll();
  uint8_t status = 0;
  if (ON_CLR_F) status = 0x60;
  else if (pp.ubState == PP_DONE) status = 0x20;
  else if (ubPrtOffCnt > kPrtOffLimit && fault) status = 0x30;
  else if (pp.ubState == PP_REQUESTED || pp.ubState == PP_CONSOLIDATING) status = 0x10;
  if (own && own->ubState == 0) status |= 0x08;
  if (pp.ubState == PP_CONSOLIDATING) status |= 0x80;

  uint8_t* f = ON_TPACK;
  std::memset(f, 0, kStatusLen);
  f[4] = status;
  int first = std::min<int>(uwFirst, 32);
  const int last = uwLast == 0 ? 1 : uwLast;
  const int self = GetRegNum();
  for (int t = 1; t <= 32; ++t) {
    uint8_t b = 0;
    if (t == self) {
      b = 2;
    } else if (t >= first && t <= last) {
      // 2 stands for a terminal that is present, 1 for one that did not answer, and 0 is left for
      // numbers out of range. During a collection, 2 is given without asking.
      b = ulProtectStatusReq == 1 || SimCom(0x9998, t, 100, kNiOriginPc) >= 0 ? 2 : 1;
    } else if (t > last) {
      break;
    }
    f[4 + t] = b;
  }
  CloseFrame(f, 36);
  PauseMicros(200);
  return PCwrite(socket, f, kStatusLen);
}

// The body is the bitmap followed by one zero byte left from the clearing.
int PrepollSt() {
  uint8_t* f = ON_TPACK;
  std::memset(f, 0, kConStLen);
  std::memcpy(f + 2, xConSt, kConStSize);
  CloseFrame(f, kConStSize + 1);
  return PCwrite(EtherPCSocket, f, kConStLen);
}

int ResetTotal() {
  // The collected files are not cleared under a collection or a
  // consolidated report that is using them: both hold the semaphore.
  const ULONG sem = EngineSemId(SEM_REPC);
  const pre_poll pp = GetPrePoll();
  const bool printing = (pp.ubState == PP_REQUESTED || pp.ubState == PP_CONSOLIDATING) && pp.ubReportRun;
  // The semaphore is tried last, so a refusal because of the state never leaves it taken. A
  // request that is waiting but not yet printing does not block the reset and is cleared with the
  // record.
  if (printing || pp.ubState == PP_CONSOLIDATING || sm_p(sem, SM_NOWAIT, 0) != ERR_OK) {
    OnAckNack(kNotReady);
    return kNotReady;
  }
  for (int k = 0; k < kRepKindSlots; ++k)
    if (const int col = uwFnum[kLevelC][k]; col != 0) ZeroFile(col, 0);
  ClearPrePoll();
  std::memset(xConSt, 0, sizeof xConSt);
  Mysm_v(sem);
  OnAckNack(0);
  return 0;
}

// Sends the description that goes ahead of a collected file and returns the PC's answer. For the
// grand totals just the number is filled in, and the fields about level, record count and counter
// stay zero.
int SendRinf(int file) {
  const pre_poll pp = GetPrePoll();
  const alloc_para* alloc = MemAllocRec();
  uint8_t* f = ON_TPACK;
  std::memset(f, 0, kRinfLen);
  if (file == kGrandFile) {
    PutU16(f + 4, kGrandFile);
  } else {
    const int kind = CollectedKind(file);
    const int level = kind >= 0 ? Level(pp.aubKindReq[kind]) : 0;
    const int lfile = kind >= 0 && level <= 4 ? uwFnum[level][kind] : 0;
    // The PC asks by the number of the collected file but is told the number of the file it was
    // collected from.
    PutU16(f + 4, lfile);
    PutU16(f + 8, lfile != 0 ? paxFileTab[lfile].used : 0);
    f[10] = uint8_t(level);
    const int slot = kind >= 0 ? aubKindZcntSlot[kind] : kNoZcnt;
    if (slot != kNoZcnt && level <= 4 && pxData) {
      // Each level has 99 counters of two bytes: level 1, slot 5 is counter 104, at offset 208.
      // The value goes out as four packed decimal digits, 1234 as 0x12 0x34.
      const int z = GetPgmU16(sysvar::kZCounters + 2 * uint32_t(level * 99 + slot));
      f[19] = ToBcdByte(z / 100);
      f[20] = ToBcdByte(z % 100);
    }
  }
  f[11] = pp.uwMode == kPrePollReset ? 'Z' : 'X';
  if (alloc) {
    // Price levels in the upper half, flags in the lower: three levels with PLUs by level give
    // 0x31, and the descriptor option below makes it 0x33.
    f[12] = uint8_t(alloc->uwPriceLevels * 16 + ((alloc->ubFlags1 & kAllocPluByLevel) ? 0x01 : 0));
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(alloc);
    f[21] = raw[2];
    f[22] = raw[0];
  }
  if (Opt(smode::kSendPluDescriptor)) f[12] |= 0x02;
  std::memcpy(f + 13, pp.aubDate, 4);
  std::memcpy(f + 17, pp.aubTime, 2);
  f[24] = ToBcdByte(GetRegNum());
  const int from = int(OptBcdValue(smode::kIrcFromRegister)), to = int(OptBcdValue(smode::kIrcToRegister));
  for (int t = 1; t <= 32; ++t) {
    uint8_t b = t >= from && t <= to ? 0x80 : 0;
    // 0x40 marks a terminal that was asked for and did not fail, so one in the configured range
    // and collected shows 0xC0.
    if (pp.aubRegFlag[t - 1] == kRegToCollect) b |= 0x40;
    if (pp.aubRegMark[t - 1] & 0x01) b |= 0x20;
    f[24 + t] = b;
  }
  CloseFrame(f, 55);
  PCwrite(EtherPCSocket, f, kRinfLen);
  return RcvResp(kAnswerWait);
}

// Refuses in turn an unknown number, a poll that is not done and a kind that was not collected.
// The data follow once the PC has acknowledged the description.
int TotalPoll(int file) {
  if (!((file >= 109 && file <= 323) || file == kGrandFile || file == kPluStk) || paxFileTab == nullptr) {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  const pre_poll pp = GetPrePoll();
  if (pp.ubState != PP_DONE) {
    OnAckNack(kNotReady);
    return kNotReady;
  }
  // PLU_STK has no place among the levels: it is no collected file.
  const int kind = file == kGrandFile ? kKindGrandTotals : CollectedKind(file);
  const int level = file >= 287 && file <= 323 && file != 317 ? kLevelC : 0;
  const uint8_t req = kind >= 0 ? pp.aubKindReq[kind] : 0;
  ConsoleTrace("TotalPoll 0020 (%d-%d)\r\n", level, req & kKindReqOn);
  const bool collected = file == kGrandFile ? (req & kKindReqOn) : (kind >= 0 && (req & kKindReqOn));
  if (!collected) {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  const int r = SendRinf(file);
  // A negative result is passed on; any other answer than ACK ends the request with 0 and no data
  // sent.
  if (r < 0 || r != 2 || ON_RPACK[1] != kPcAck) return std::min(r, 0);
  return file == kGrandFile ? SendGrand() : SendCollected(file, kind);
}
