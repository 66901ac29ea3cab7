#include "engine/remote/pc_poll.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "devices/clock_date.h"
#include "devices/print_hold.h"
#include "engine/remote/pc_upload.h"
#include "engine/remote/request_server.h"
#include "engine/remote/totals_collection.h"
#include "net/irc_requests.h"
#include "net/ni_send.h"
#include "net/pc_ether.h"
#include "net/pc_link.h"
#include "platform/console.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/pre_poll.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/sysvars.h"

uint8_t xConSt[kConStSize]{};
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
constexpr int kKindNotFound = 35;
constexpr int kFinC = 288;
constexpr int kGrandFile = 362;
constexpr int kGrandLen = 30;
constexpr int kSlvPending = 28;
// The pre-poll command: the kind request bytes, the id, the range.
constexpr int kReqBytes = 3, kReqFirst = 105, kReqLast = 106;
constexpr int kStatusLen = 42, kConStLen = 23, kRinfLen = 61;
constexpr int kPrtOffLimit = 5;

pre_poll_reports g_reports{};
uint8_t ubPrtOffCnt = 0;

void PauseMicros(long us) {
  timespec ts{0, us * 1000};
  nanosleep(&ts, nullptr);
}

int Level(uint8_t req) { return (req & kKindReqLevelMask) >> 1; }

// The PLU stock and the not-found PLUs are files of level 1 outside the
// level sets.
bool KindEnabled(int file, int level, const alloc_para& alloc) {
  if (file == F_PLU_STK || file == F_NFOUND_PLU) return level == 0 && paxFileTab[file].size != 0;
  return IsRepValid(file, level, alloc) == 1;
}

// The kind whose collected file is `file`, -1 for none.
int CollectedKind(int file) {
  for (int k = 0; k < kRepKinds; ++k)
    if (uwFnum[kLevelC][k] == file) return k;
  return -1;
}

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
  const uint16_t crc = GetCrc(f + 2, body);
  f[4 + body] = uint8_t(crc);
  f[5 + body] = uint8_t(crc >> 8);
  return body + 6;
}

// Kind k's bit 0 cleared in the record and in the caller's copy.
void DropKind(pre_poll& copy, int k) {
  copy.aubKindReq[k] &= uint8_t(~kKindReqOn);
  UpdatePrePoll([k](pre_poll& p) { p.aubKindReq[k] &= uint8_t(~kKindReqOn); });
}

// The collection of kind k from terminal t: 0 or the error.
int CollectFrom(const pre_poll& pp, int k, int t, int file, int col, bool fin_requested) {
  if (k == kKindGrandTotals) return fin_requested ? 0 : GrandCol(t, kFinC, kNiOriginPc);
  if (int rc = FileCol(pp.uwMode, t, file, col, kSlotPc); rc < 0) return rc;
  if (k == kKindFin) return GrandCol(t, kFinC, kNiOriginPc);
  return 0;
}

// After a collection with reset: the collected reports reset on this
// terminal (self) or on every other terminal that took part. A terminal not
// reset is said on the console.
void ResetCollected(const pre_poll& pp, bool self) {
  const int own = GetRegNum();
  for (int k = 0; k < kRepKinds; ++k) {
    const uint8_t req = pp.aubKindReq[k];
    if (!(req & kKindReqOn) || k == kKindGrandTotals) continue;
    const int level = Level(req);
    const int file = level <= 4 ? uwFnum[level][k] : 0;
    if (file == 0) continue;
    for (int t = 1; t <= 32; ++t) {
      if (pp.aubRegFlag[t - 1] != kRegToCollect || (t == own) != self) continue;
      if (k == kKindTimeKeeping && !OnTimeKeepingMaster(t)) continue;
      const int rc = g_reports.reset ? g_reports.reset(t, file, uwRnumGet[k], level) : kNoHook;
      if (rc < 0) ConsolePrintf("pre-poll: report %d not reset - REG:%d (%d)\n", uwRnumGet[k], t, rc);
    }
  }
}

}  // namespace

void SetPrePollReports(const pre_poll_reports& reports) { g_reports = reports; }

void MakeConRep(int kind, int bit) {
  if (kind < 0 || kind >= kRepKinds) return;
  const con_st_bit b = axKindConSt[kind];
  if (b.ubMask == 0) return;
  if (bit) xConSt[b.ubByte] |= b.ubMask;
  else xConSt[b.ubByte] &= uint8_t(~b.ubMask);
}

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

int Fnum2ZcntInx(int file) {
  for (int l = 0; l < kKindLevels; ++l)
    for (int k = 0; k < kRepKinds; ++k)
      if (file != 0 && uwFnum[l][k] == file) return aubKindZcntSlot[k] == kNoZcnt ? 99 : aubKindZcntSlot[k];
  return 99;
}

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
    p.ubState = PP_REQUESTED;
  });
  ConsoleTrace("PC link: pre-poll %s terminals %d to %d%s\n\r", with_reset ? "with reset" : "read only", first, last,
               busy ? " refused: busy" : "");
  OnAckNack(busy ? kBusy : 0);
  if (!busy) TimerWake();  // the timer task starts the collection
  return busy ? kBusy : 0;
}

bool PollPrsQuiet() { return SLV_RPT[kSlvPending] == 0 && GetPrePoll().ubState != PP_REQUESTED; }

void PollPrs() {
  if (SLV_RPT[kSlvPending]) SLV_RPT[kSlvPending] = 0;
  if (GetPrePoll().ubState != PP_REQUESTED) return;
  const ULONG sem = EngineSemId(SEM_REPC);
  // A consolidated report is collecting: the next pass tries again.
  if (sm_p(sem, SM_NOWAIT, 0) != ERR_OK) return;
  // No key of the register runs meanwhile: a sale posted between this
  // terminal's collection and its reset would be in neither, and the
  // pre-poll's paper goes out through the register's own print path (and its
  // print hold). A key under way: the next pass tries again.
  const ULONG keys = ObrSem();
  if (sm_p(keys, SM_NOWAIT, 0) != ERR_OK) {
    Mysm_v(sem);
    return;
  }
  PollPrsSub();
  Mysm_v(keys);
  Mysm_v(sem);
}

int PollPrsSub() {
  DspNotification(GetECRpxgp(), "PRE-POLL");
  ulProtectStatusReq = 1;
  pre_poll pp = GetPrePoll();
  const alloc_para* alloc = MemAllocRec();
  const bool fin_requested = pp.aubKindReq[kKindFin] & kKindReqOn;
  for (int k = 0; k < kRepKindSlots; ++k) {
    const uint8_t req = pp.aubKindReq[k];
    if (!(req & kKindReqOn)) continue;
    const int level = Level(req);
    const int file = level <= 4 && k < kRepKinds ? uwFnum[level][k] : 0;
    const int col = k < kRepKinds ? uwFnum[kLevelC][k] : 0;
    if (k != kKindGrandTotals && (alloc == nullptr || file == 0 || !KindEnabled(file, level, *alloc))) {
      DropKind(pp, k);
      continue;
    }
    if (col != 0) {
      ZeroFile(col, 0);
      paxFileTab[col].used = k == kKindNotFound ? 0 : paxFileTab[file].used;
    }
    if (k == kKindFin || (k == kKindGrandTotals && !fin_requested))
      std::memset(pxData + sysvar::kGrandTotalsC, 0, kGrandLen);
    for (int t = 1; t <= 32; ++t) {
      if (pp.aubRegFlag[t - 1] != kRegToCollect) continue;
      if (k == kKindTimeKeeping && !OnTimeKeepingMaster(t)) continue;
      if (const int rc = CollectFrom(pp, k, t, file, col, fin_requested); rc < 0) {
        ConsolePrintf("pre-poll: totals of REG:%d not collected (%d)\n", t, rc);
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
    p.ubReportRun = any ? 1 : 0;
  });
  int rc = 0;
  const bool reset = pp.uwMode == kPrePollReset;
  const auto list = [&] { return any && g_reports.print_list ? g_reports.print_list() : 0; };
  if (reset) {
    // The Z list's paper is held while it prints; this terminal's resets
    // and the paper's due mark are one power-fail bracket with it, and the
    // paper prints once it has closed: a Z number on paper always has its
    // reset. The other terminals are asked after it.
    rc = PrintCommitted(GetECRpxgp(), [&] {
      const int printed = list();
      if (printed >= 0) ResetCollected(pp, true);
      return printed;
    });
  } else {
    rc = list();
  }
  if (rc < 0) ConsolePrintf("pre-poll: report list ended with %d; nothing reset\n", rc);
  if (rc >= 0 && reset) ResetCollected(pp, false);
  ulProtectStatusReq = 0;
  UpdatePrePoll([](pre_poll& p) { p.ubState = PP_DONE; });
  return 0;
}

int StatusRequest(int socket) {
  PauseMicros(100);
  remote_global* own = GetECRpxgp();
  const bool fault = own && own->ubPrtErrMark;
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
    PutU16(f + 4, lfile);
    PutU16(f + 8, lfile != 0 ? paxFileTab[lfile].used : 0);
    f[10] = uint8_t(level);
    const int slot = kind >= 0 ? aubKindZcntSlot[kind] : kNoZcnt;
    if (slot != kNoZcnt && level <= 4 && pxData) {
      const int z = GetPgmU16(sysvar::kZCounters + 2 * uint32_t(level * 99 + slot));
      f[19] = ToBcdByte(z / 100);
      f[20] = ToBcdByte(z % 100);
    }
  }
  f[11] = pp.uwMode == kPrePollReset ? 'Z' : 'X';
  if (alloc) {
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
    if (pp.aubRegFlag[t - 1] == kRegToCollect) b |= 0x40;
    if (pp.aubRegMark[t - 1] & 0x01) b |= 0x20;
    f[24 + t] = b;
  }
  CloseFrame(f, 55);
  PCwrite(EtherPCSocket, f, kRinfLen);
  return RcvResp(PcAnswerWaitTicks());
}

int TotalPoll(int file) {
  if (!((file >= 109 && file <= 323) || file == kGrandFile || file == F_PLU_STK) || paxFileTab == nullptr) {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  const pre_poll pp = GetPrePoll();
  if (pp.ubState != PP_DONE) {
    OnAckNack(kNotReady);
    return kNotReady;
  }
  // PLU_STK has no place among the levels: it is no collected file.
  const int kind = file == kGrandFile ? kKindGrandTotals : oGetPinx(file);
  const int level = file == kGrandFile ? kLevelC : oGetZinx(file);
  const uint8_t req = kind < kRepKinds ? pp.aubKindReq[kind] : 0;
  ConsoleTrace("TotalPoll 0020 (%d-%d)\r\n", level, req & kKindReqOn);
  if (level != kLevelC || !(req & kKindReqOn)) {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  const int r = SendRinf(file);
  if (r < 0 || r != 2 || ON_RPACK[1] != kPcAck) return std::min(r, 0);
  // The upload marks the kind as read by the PC.
  return file == kGrandFile ? UlPrs1(file) : UlPrs(file);
}
