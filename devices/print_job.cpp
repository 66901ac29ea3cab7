// Print jobs: lines collected into packets of at most 49 lines per context,
// routed through the system printer table to a local port or the terminal
// that owns the printer, the port held from a job's first packet to its last.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <thread>

#include "devices/bitmap.h"
#include "devices/net_printer.h"
#include "devices/paper.h"
#include "devices/print.h"
#include "devices/print_hold.h"
#include "devices/remote_device.h"
#include "devices/short_copy.h"
#include "devices/report_file.h"
#include "devices/slip.h"
#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

int16_t sw_step = -1;
uint8_t ubStopPrinter = 0;
uint8_t ubUsingBackup = 0;
uint8_t ubNowPrtReg = 255;
uint8_t aubNowSlip[14] = {};
uint8_t ubChkPrt = 0;
uint8_t ubTimeStrRepError = 0;
uint8_t ubGlNowPol = 0;
uint8_t ubUDFlag = 0;

namespace {

constexpr int kRetryDesc = 146;  // "RETRY?"
constexpr int kBusyTries = 12;
constexpr int kBusyAskFrom = 5;  // the sixth try asks the operator
constexpr int kLockAttempts = 50;
constexpr int kMaxPrinter = 42;
// The highest line count that starts a packet (1337 packets of 49 lines).
constexpr uint16_t kCountFold = UINT16_MAX / kPacketLines * kPacketLines;

// A byte read as high nibble times ten plus low nibble (0x0D reads as 13).

bool IsClose(int kind) { return kind == kLineClose || kind == kLineCloseNoCut; }

print_packet* PacketOf(remote_global* ctx) { return reinterpret_cast<print_packet*>(ctx->aubPrtPacket); }

bool InTimerTask() {
  ULONG me = 0, timer = 0;
  if (t_ident(nullptr, 0, &me) != ERR_OK || me == 0) return false;
  return t_ident("TMRT", 0, &timer) == ERR_OK && timer == me;
}

ULONG PortSem(int index) { return EngineSemId(SEM_PRT0 + index); }

bool ReadPortRec(int port, uint8_t rec[24]) { return GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec) >= 0; }

// Sends a cancel for the job on `printer` and restores the packet's head.
void SendCancel(int printer, print_packet* pk, int kind) {
  const uint16_t end = pk->uwEnd;
  pk->ubJob = kind == kLineCloseNoCut ? 0xE3 : kLineCancel;
  pk->uwEnd = 0;
  uint16_t failed = 0;
  IssuePrinter(printer, pk, kLineClose, &failed, 0x20);
  pk->uwEnd = end;
}

// NormStr of a text of `length` bytes (-1: up to its NUL); the length of
// what dst holds.
int NormText(char* dst, const char* src, int length, int n) {
  int len = 0;
  // Without a double-width mark the text is cut at n bytes.
  if (n >= 0) {
    const size_t given = length < 0 ? strnlen(src, size_t(n)) : std::min(size_t(length), size_t(n));
    if (FindShort(src, given, kPcDouble) == given) {
      CopyShort(dst, src, given);
      dst[given] = 0;
      return int(given);
    }
  }
  // A double-width mark and the character it widens stay together.
  for (const char* p = src; *p;) {
    if (uint8_t(*p) == kPcDouble && p[1]) {
      if (len + 2 > n) break;
      dst[len++] = *p++;
    } else if (len + 1 > n) {
      break;
    }
    dst[len++] = *p++;
  }
  dst[len] = 0;
  return len;
}

// `length`: of the text, -1 when not yet taken.
void StoreLine(print_line& ln, const char* text, int length, int normalise, int kind, bool* dropped) {
  *dropped = false;
  if (kind == kLineBitmap) {
    ln.acText[0] = text[0];
    ln.ubKind = kLineBitmap;
    return;
  }
  if (!normalise && IsClose(kind)) {
    if (text[0] == kPcFeed) {
      ln.acText[0] = kPcFeed;
      ln.acText[1] = text[1];
      ln.acText[2] = 0;
    } else {
      ln.acText[0] = 0;
    }
    // Written so that the slot's kind never comes from an earlier job.
    ln.ubKind = uint8_t(kind);
    return;
  }
  size_t n = size_t(NormText(ln.acText, text, length, kLineTextMax));
  if (n == 0 && !IsClose(kind)) {
    *dropped = true;
    return;
  }
  if (n) ln.acText[n++] = '\n';
  if (IsClose(kind)) {
    const long feed = OptBcdValue(print::kReceiptFeedLines);
    if (feed > 0) {
      ln.acText[n++] = char(kPcFeed);
      ln.acText[n++] = char(feed);
    }
  }
  ln.acText[n] = 0;
  ln.ubKind = uint8_t(kind);
}

// A failed send: 0 when the failure is taken as done, 1 to retry, else the error.
int OnSendFailure(remote_global* ctx, int printer, print_packet* pk, int kind, int rc, uint16_t failed) {
  if (InTimerTask()) {
    slDelayedErr = kErrDelayedPrint;
    PutEventBuff(HO_DELAYED_ERR);
    ubTimeStrRepError = 1;
    return 0;
  }
  if (ctx == GetECRpxgp() && ubGlNowPol && !Opt(smode::kDisplayPrinterError)) return 0;
  ctx->ubPrtErrMark = 1;
  DispErr(ctx, rc);
  uint8_t answer = 0;
  AreUSure(ctx, kRetryDesc, 0, &answer, 0);
  ctx->ubPrtErrMark = 0;
  if (answer == 1) {
    pk->uwFirst = failed;
    return 1;
  }
  ubStopPrinter = 1;
  if (!(rc == kErrBusy && (pk->ubJob & 0x7F) == 0)) {
    SendCancel(printer, pk, kind);
    pk->ubJob = 0;
  }
  return rc;
}

}  // namespace

void NormStr(char* dst, const char* src, int n) { NormText(dst, src, -1, n); }

int SendPrintPacket(remote_global* ctx, int printer, print_packet* pk, int kind) {
  for (;;) {
    uint16_t failed = 0;
    const int rc = IssuePrinter(printer, pk, kind, &failed, 0x20);
    if (rc >= 0) return 0;
    const int r = OnSendFailure(ctx, printer, pk, kind, rc, failed);
    if (r != 1) return r < 0 ? r : 0;
  }
}

namespace {

// MakePrtData of a text of `length` bytes (-1: up to its NUL).
int MakePrtDataOf(remote_global* ctx, uint8_t dest, const char* text, int length, uint16_t* counter, int normalise,
                  int kind) {
  if (dest == 0) return 0;
  // A copy line takes its place in the job as a normal line.
  const int line_kind = kind;
  if (kind == kLineCopy) kind = kLineNormal;
  if (IsReportFileDest(dest)) return ReportFileLine(ctx, dest, text, kind);
  // Anything that is not packed BCD is no printer.
  if ((dest >> 4) > 9 || (dest & 0x0F) > 9) return 0;
  const int printer = BcdByte(dest);
  if (printer < 1 || printer > kMaxPrinter) return 0;

  if (kind == kLineOpen) ubStopPrinter = 0;
  if (ubStopPrinter == 1) return 0;
  if (ubStopPrinter == 2) ubStopPrinter = 1;

  print_packet* pk = PacketOf(ctx);
  if (sw_step == -1 && kind != kLineNormal) sw_step = int16_t(kind);
  pk->ubJob = uint8_t(sw_step != -1 ? sw_step : kind);

  if (kind != kLineCancel) {
    // A job longer than the count holds (a report of a full PLU file) has
    // its count set back to that of its second packet at a packet's start:
    // a count that wrapped inside a packet would send that packet's slots
    // again.
    if (*counter >= kCountFold && *counter % kPacketLines == 0) *counter = kPacketLines;
    bool dropped = false;
    StoreLine(pk->axLine[*counter % kPacketLines], text ? text : "", text ? length : 0, normalise, line_kind,
              &dropped);
    if (dropped) return 0;
    // A new packet: none of its lines has gone out yet.
    if (*counter % kPacketLines == 0) pk->uwFirst = 0;
    ++*counter;
    const int end = *counter % kPacketLines;
    pk->uwEnd = uint16_t(end == 0 ? kPacketLines : end);
    if (kind == kLineOpen) pk->ubJob = 0;
    if (kind == kLineCloseNoCut) pk->ubJob = 0x80;
  }

  const bool send = kind == kLineCancel ? pk->uwEnd > 0 : (*counter % kPacketLines == 0 || IsClose(kind));
  if (send) {
    pk->ubSub = 6;
    if (kind == kLineCancel) pk->uwFirst = 0;
    if (sw_step != -1) {
      // The no-cut mark of a closing kind-6 line survives the job's first kind.
      pk->ubJob = uint8_t(sw_step) | (pk->ubJob & 0x80);
      sw_step = -1;
    }
    if (kind == kLineCancel) pk->ubJob = kLineCancel;
    if (PrintHeld(ctx)) {
      HoldPacket(ctx, printer, pk, kind);
    } else if (const int r = SendPrintPacket(ctx, printer, pk, kind); r < 0) {
      *counter = 0;
      pk->uwFirst = pk->uwEnd = 0;
      return r;
    }
    pk->ubJob = uint8_t(kind == kLineCancel || kind == kLineNewJob ? 0 : kind);
    pk->uwFirst = pk->uwEnd;
    // A closed or cancelled job leaves the packet empty for the next job.
    if (kind == kLineCancel || IsClose(kind)) {
      pk->uwFirst = pk->uwEnd = 0;
      *counter = 0;
    }
  }
  // A cancel never opens the next job.
  if (kind == kLineCancel) sw_step = -1;
  return 0;
}

}  // namespace

int MakePrtData(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int normalise, int kind) {
  return MakePrtDataOf(ctx, dest, text, -1, counter, normalise, kind);
}

int MakePrtText(remote_global* ctx, uint8_t dest, const char* text, int length, uint16_t* counter, int kind) {
  return MakePrtDataOf(ctx, dest, text, length, counter, 1, kind);
}

int FlushPrtJob(remote_global* ctx, uint8_t dest) {
  if (dest == 0 || IsReportFileDest(dest) || (dest >> 4) > 9 || (dest & 0x0F) > 9) return 0;
  const int printer = BcdByte(dest);
  if (printer < 1 || printer > kMaxPrinter || ubStopPrinter == 1 || PrintHeld(ctx)) return 0;
  print_packet* pk = PacketOf(ctx);
  if (pk->uwEnd <= pk->uwFirst) return 0;
  pk->ubSub = 6;
  if (sw_step != -1) {
    pk->ubJob = uint8_t(sw_step);
    sw_step = -1;
  }
  if (const int rc = SendPrintPacket(ctx, printer, pk, kLineNormal); rc < 0) return rc;
  // The job goes on: its next packet is a middle one, from the next line.
  pk->ubJob = kLineNormal;
  pk->uwFirst = pk->uwEnd;
  return 0;
}

int MakePrtline(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind) {
  return MakePrtData(ctx, dest, text, counter, 1, kind);
}

int MakePrtOther(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind) {
  return MakePrtData(ctx, dest, text, counter, 0, kind);
}

int MakePrtStartEnd(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind, int pass) {
  if (kind == kLineClose) pxData[sysvar::kEjRingWrapped] = 0;
  if (pass == 5) return 0;
  return MakePrtline(ctx, dest, text, counter, kind);
}

int SetReceipt(remote_global* ctx, uint8_t dest, uint16_t* counter, int receipt) {
  const char line[2] = {char(receipt ? kPcReceipt : kPcJournal), 0};
  return MakePrtline(ctx, dest, line, counter, kLineNormal);
}

int IssuePrinter(int printer, print_packet* pk, int kind, uint16_t* failed, int flag) {
  *failed = 0;
  uint8_t rec[16];
  if (printer < 1 || GetFileRec(F_SYS_PRT_ROUTE, uint16_t(printer - 1), 1, rec) < 0) return kErrSystem;
  const int main_reg = BcdByte(rec[10]), back_reg = BcdByte(rec[11]);
  const int main_port = BcdByte(rec[12]), back_port = BcdByte(rec[13]);
  const bool has_main = main_port && main_reg, has_back = back_port && back_reg;
  if (!has_main && !has_back) return 0;

  int job;
  if ((pk->ubJob & 0x7F) == 0) {
    ubUsingBackup = 0;
    job = IsClose(kind) ? kJobWhole : kJobStart;
  } else {
    job = IsClose(kind) ? kJobEnd : kJobMiddle;
  }
  if (!has_main) ubUsingBackup = 1;

  for (;;) {
    const int reg = ubUsingBackup ? back_reg : main_reg;
    const int port = ubUsingBackup ? back_port : main_port;
    if (reg < 1 || reg > 32 || port == 0 || port > 14) return kErrSystem;
    int rc = kErrBusy;
    for (int t = 0; t < kBusyTries; ++t) {
      rc = reg == GetRegNum() ? PrtPacket(reg, port, pk, job, failed)
                              : SendPrtPacket(reg, port, pk, job, failed, flag);
      if (rc == kErrPrinterOffline) {
        Shell().SetOffReg(uint8_t(reg));
        Shell().SetOffPort(uint8_t(port));
      } else if (rc == kErrOffLine) {
        Shell().SetOffReg(uint8_t(reg));
      }
      if (rc != kErrBusy) break;
      tm_wkafter(100);
      if (t >= kBusyAskFrom) {
        char name[11];
        NormStr(name, reinterpret_cast<const char*>(rec), 10);
        char text[40];
        std::snprintf(text, sizeof text, "%s(%c) IS BUSY", name, ubUsingBackup ? 'B' : 'M');
        uint8_t answer = 0;
        AreUSureWithMsg(text, 0, &answer, 0);
        if (answer != 1) break;
      }
    }
    if (rc >= 0) return 0;
    if (ubUsingBackup || rc == kErrSlipPaper) return rc;
    if (reg == GetRegNum()) {
      // A busy port is held by another job: its lock is not ours to release.
      if (rc != kErrBusy) {
        PrintRelease(port - 1);
        ubNowPrtReg = 255;
      }
    } else {
      const uint8_t job_byte = pk->ubJob;
      const uint16_t end = pk->uwEnd;
      pk->ubJob = kind == kLineCloseNoCut ? 0xE3 : kLineCancel;
      pk->uwEnd = 0;
      uint16_t ignored = 0;
      SendPrtPacket(reg, port, pk, kJobEnd, &ignored, flag);
      pk->ubJob = job_byte;
      pk->uwEnd = end;
    }
    if (!has_back) return rc;
    ubUsingBackup = 1;
  }
}

// The owning terminal prints it; while it is off line (-47) the job moves to
// its backup printer or fails with "OFF LINE!" and the operator's RETRY?
// question.
int SendPrtPacket(int reg, int port, print_packet* packet, int job, uint16_t* failed, int flag) {
  packet->ubSub = 6;
  packet->ubPort = uint8_t(port);
  uint16_t extra = 0;
  const int rc = DeviceRequest(reg, kDevReqPrint, packet, sizeof *packet, job, flag, &extra);
  *failed = rc < 0 ? extra : 0;
  return rc;
}

namespace {

// The thread that holds each port's lock (none: a default id).
std::atomic<std::thread::id> g_portHolder[14];

void MarkHeld(int index) { g_portHolder[index] = std::this_thread::get_id(); }

}  // namespace

int PrintTryTake(int index) {
  if (index < 0 || index >= 14) return kErrSystem;
  const ULONG r = sm_p(PortSem(index), SM_NOWAIT, 0);
  if (r == ERR_NOSEM) return kErrBusy;
  if (r != ERR_OK) return kErrSystem;
  Mysm_p(PortSem(index));
  MarkHeld(index);
  return 0;
}

void PrintRelease(int index) {
  if (index < 0 || index >= 14) return;
  // Posting a lock another job holds would let a second job print into it.
  std::thread::id me = std::this_thread::get_id();
  if (!g_portHolder[index].compare_exchange_strong(me, std::thread::id())) return;
  Mysm_v(PortSem(index));
  aubNowSlip[index] = 0;
}

namespace {

// Prints stored image n: the LOGO command with the image number.
int PrintImage(int index, const uint8_t*, uint8_t n) {
  const int rc = OutBitMap(index + 1, n, 1);
  return rc < 0 ? kErrPrinterOffline : 0;
}

}  // namespace

namespace {

constexpr int kUDLines = 1000;
uint16_t uwUDIndex = 0;           // lines held for an upside-down job
print_line aubUDBuff[kUDLines];
bool g_UDInit = false;            // the first held line carries INITIALIZE

bool IsNetPort(int port) { return port >= 6 && port <= 12; }

// Ends the job's hold on the port: its network link and its lock. The link
// of a port another job holds is that job's.
void EndHold(int port) {
  if (IsNetPort(port) && g_portHolder[port - 1].load() == std::this_thread::get_id())
    bixolon_close(uint8_t(port - 6));
  PrintRelease(port - 1);
  ubNowPrtReg = 255;
}

bool KnownKind(int kind) { return kind <= kLineCloseNoCut || kind == kLineBitmap || kind == kLineCancel; }

// A packet may come from another terminal: its indexes, kinds and texts are
// checked whole before anything prints.
// lengths[i]: the length of line i's text (0 for a bitmap line).
bool PacketSane(const print_packet* pk, int lengths[kPacketLines]) {
  if (!KnownKind(pk->ubJob & 0x7F)) return false;
  if (pk->uwEnd > kPacketLines || pk->uwFirst > pk->uwEnd) return false;
  for (int i = pk->uwFirst; i < pk->uwEnd; ++i) {
    const print_line& ln = pk->axLine[i];
    if (!KnownKind(ln.ubKind)) return false;
    lengths[i] = 0;
    if (ln.ubKind == kLineBitmap) continue;
    const int at = int(FindShort(ln.acText, sizeof ln.acText, 0));
    if (at == int(sizeof ln.acText)) return false;
    lengths[i] = at;
  }
  return true;
}

// Prints one line of a packet: images and the printable kinds; other kinds
// print nothing.
// length: of the line's text, -1 when not yet taken.
int PrintOne(int index, const uint8_t* p, const PrinterRecs& recs, const print_line& ln, bool* init,
             int length = -1) {
  int rc = 0;
  if (ln.ubKind == kLineBitmap) {
    rc = PrintImage(index, p, uint8_t(ln.acText[0]));
    *init = true;
  } else if (ln.ubKind == kLineOpen || ln.ubKind == kLineNormal || ln.ubKind == kLineNormal2 ||
             ln.ubKind == kLineNormal5) {
    if (length < 0) length = int(strnlen(ln.acText, sizeof ln.acText));
    rc = PrinterOut(index, recs, ln.acText, length, *init ? 1 : 0);
    *init = false;
  }
  return rc;
}

}  // namespace

int PrtPacket(int reg, int port, print_packet* pk, int job, uint16_t* failed) {
  *failed = 0;
  if (port < 1 || port > 14) return kErrSystem;
  uint8_t p[24];
  if (!ReadPortRec(port, p) || p[21] != 1) return kErrNotReady;
  const int index = port - 1;
  const int type = p[22];

  // A cancel prints no line, so its line indexes never keep the port held.
  if ((pk->ubJob & 0x7F) == kLineCancel) {
    EndHold(port);
    return 0;
  }
  int lengths[kPacketLines];
  if (!PacketSane(pk, lengths)) return kErrSystem;

  bool init = false;
  const bool opens = job == kJobStart || job == kJobWhole;
  // A later packet whose job lost the port to a failure (the operator's
  // retry, or the move to the backup printer) takes the port and its link
  // again instead of printing into a closed link or a lock it does not hold.
  const bool retake = !opens && g_portHolder[index].load() != std::this_thread::get_id();
  if (opens || retake) {
    int attempt = 0;
    for (; attempt < kLockAttempts; ++attempt) {
      const int r = PrintTryTake(index);
      if (r == 0) break;
      if (r != kErrBusy) return r;
      tm_wkafter(80);
    }
    // The lock belongs to another job: it is never posted by force.
    if (attempt == kLockAttempts) return kErrBusy;
    // Each job starts on a fresh link: the printer may have dropped the last.
    if (IsNetPort(port)) {
      bixolon_close(uint8_t(port - 6));
      if (bixolon_open(uint8_t(port - 6), uint8_t(type)) != 0) {
        EndHold(port);
        return kErrPrinterOffline;
      }
    }
    ubNowPrtReg = uint8_t(reg);
  }
  if (retake) init = g_UDInit = true;
  // The packet's paper goes to the file in one write, before the packet is
  // answered. Whether the file is writable is asked as the job takes the
  // port.
  PaperBatch paper(port, !opens && !retake);
  if (opens) {
    uwUDIndex = 0;
    ubUDFlag = port < 13 && (p[15] & 0x80) && (type == 0 || type == 1 || type == 3 || type == 7);
    const int before = BcdByte(p[18]);
    bool fed = false;
    if (before > 0 && !(type == 19 && !ubChkPrt)) {
      const uint8_t slip = aubNowSlip[index];
      if (type == 19) aubNowSlip[index] = 0;
      const int rc = PrintLfeed(before, index, 1);
      aubNowSlip[index] = slip;
      if (rc < 0) {
        paper.End();
        EndHold(port);
        return rc;
      }
      fed = true;
    }
    init = !fed;
    g_UDInit = init;
  }

  // The lines of the packet print with the port and driver records as they
  // are now, read once for them.
  PrinterRecs recs{};
  ReadPrinterRecs(index, &recs);

  // A failed held line asks for the whole packet again.
  auto fail = [&](int line, int rc) {
    // What the packet printed before the line is written; when even that
    // fails, none of the packet is on paper.
    if (const int wrote = paper.End(); wrote < 0) {
      line = pk->uwFirst;
      rc = wrote;
    }
    EndHold(port);
    *failed = uint16_t(line);
    return rc;
  };
  bool held = false;
  int count = 0;
  if (ubUDFlag) {
    count = pk->uwEnd - pk->uwFirst;
    if (uwUDIndex + count <= kUDLines) {
      std::memcpy(aubUDBuff + uwUDIndex, pk->axLine + pk->uwFirst, size_t(count) * sizeof(print_line));
      uwUDIndex = uint16_t(uwUDIndex + count);
      held = true;
    } else {
      // Too long to hold: what is held prints in order, the rest upright.
      // A failure keeps the held lines for the retry of this packet.
      ubUDFlag = 0;
      for (int h = 0; h < uwUDIndex; ++h)
        if (const int rc = PrintOne(index, p, recs, aubUDBuff[h], &g_UDInit); rc < 0) {
          ubUDFlag = 1;
          return fail(pk->uwFirst, rc);
        }
      init = g_UDInit;
      uwUDIndex = 0;
    }
  }
  for (int i = pk->uwFirst; !held && i < pk->uwEnd;) {
    // A run of plain lines goes onto the internal printer's paper at once.
    if (const int n = PrinterOutPlain(index, recs, pk->axLine + i, lengths + i, pk->uwEnd - i, &init); n > 0) {
      i += n;
      continue;
    }
    if (const int rc = PrintOne(index, p, recs, pk->axLine[i], &init, lengths[i]); rc < 0) return fail(i, rc);
    ++i;
  }

  if (job == kJobEnd || job == kJobWhole) {
    if (ubUDFlag) {
      for (int h = uwUDIndex; h-- > 0;)
        if (const int rc = PrintOne(index, p, recs, aubUDBuff[h], &g_UDInit); rc < 0) {
          // The retry of this packet holds its lines again.
          uwUDIndex = uint16_t(uwUDIndex - count);
          return fail(pk->uwFirst, rc);
        }
      uwUDIndex = 0;
    }
    int after = BcdByte(p[19]);
    if (type == 19 && !ubChkPrt) after = 7;
    PrintLfeed(after, index, 0);
    if ((p[15] & 0x08) && !(pk->ubJob & 0x80) && !aubNowSlip[index]) PrintCut(index);
    if (p[16] & 0x40) PrintKick(index);
    OwnSlipEject(port);
    ubUDFlag = 0;
    if (const int rc = paper.End(); rc < 0) return fail(pk->uwFirst, rc);
    EndHold(port);
    return 0;
  }
  if (const int rc = paper.End(); rc < 0) return fail(pk->uwFirst, rc);
  return 0;
}
