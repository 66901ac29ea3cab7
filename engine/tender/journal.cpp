#include "engine/tender/journal.h"

#include <cstdio>
#include <cstring>

#include "devices/print.h"
#include "devices/print_hold.h"
#include "engine/core/trace.h"
#include "engine/sale/split_pay.h"
#include "engine/sale/sale_list.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
#include "engine/tender/tend_print.h"
#include "platform/console.h"
#include "platform/kernel.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kPassDetail = 1, kPassEj = 5;
constexpr uint32_t kKindRaPo = 0x0010;
constexpr int kCodeReceipt = 206;
constexpr int kCodeStoreChk1 = 214, kCodeStoreChk4 = 217, kCodeRecallChk1 = 197;
constexpr int kCodeMiscTend1 = 119, kCodeMiscTend16 = 134;
constexpr int kTextPayment = 145, kTextReprint = 197;
constexpr int kTrReprintJournal = 0x15;
constexpr int kLineW = 40;

struct MaskBit {
  OptBit option;
  uint16_t bit;
};
constexpr MaskBit kMaskBits[] = {
    {journal::kEjCash, 0x0001},           {journal::kEjCheque, 0x0002},
    {journal::kEjMiscTender, 0x0004},     {journal::kEjWithPercent, 0x0008},
    {journal::kEjRecdAcctPaidOut, 0x0010}, {journal::kEjReturn, 0x0020},
    {journal::kEjErrorCorrectVoid, 0x0040}, {journal::kEjNoSale, 0x0080},
    {journal::kEjCancel, 0x0100},         {journal::kEjNegativeItems, 0x0200},
    {journal::kEjReports, 0x0400},        {journal::kEjProgramScans, 0x0800},
    {journal::kEjCheckTracking, 0x1000},  {journal::kEjClerkInterrupt, 0x2000},
};

bool KeyStatus(int code, FkBit option) {
  func_key k;
  if (GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k) < 0) return false;
  return FkOn(k, option);
}

bool IsStoreKey(int code) { return code >= kCodeStoreChk1 && code <= kCodeStoreChk4; }

// A store key whose check's RECALL CHK key has "PRINT ON GUEST CHECK AUTOMATICALLY?".
bool StoreKeyPrintsCheck(const remote_global* ctx, int code) {
  return IsStoreKey(code) && KeyStatus(kCodeRecallChk1 + (ctx->ubCheckTrack & 3), fk::recall::kPrintAuto);
}

// "PRINT "REPRINT" ON RECEIPT?" of RECEIPT.
bool ReprintMarked() { return KeyStatus(kCodeReceipt, fk::receipt::kPrintReprint); }

void PrintLine(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int pass) {
  PrnFilter(ctx, dest, text, counter, kLineNormal, 0, pass);
}

void PrintSplitPayer(remote_global* ctx, uint8_t dest, uint16_t* counter, int pass) {
  char caption[kSysDescLen + 1];
  GetSysDesc(caption, kTextPayment, 1);
  char text[80];
  std::snprintf(text, sizeof text, "** %s :   %d OF %d **", caption, SplitPayerNo(ctx), ctx->ubSplitCnt);
  char line[kLineW + 1] = {};
  MkMiddleMsg(text, line, kLineW);
  PrintLine(ctx, dest, line, counter, pass);
}

void ReprintMarkLine(char (&line)[kLineW + 1]) {
  char caption[kSysDescLen + 1];
  const int len = GetSysDesc(caption, kTextReprint, 1);
  std::memset(line, 0, sizeof line);
  FillStar(caption, len, line, kLineW);
}

void PrintReprintMark(remote_global* ctx, uint8_t dest, uint16_t* counter, int pass) {
  char line[kLineW + 1];
  ReprintMarkLine(line);
  PrintLine(ctx, dest, line, counter, pass);
}

// The sale body of the journal copy on one destination.
void PrintSaleBody(remote_global* ctx, key_event* ev, uint8_t dest, uint16_t* counter, int pass, bool items,
                   int end) {
  const bool paidRecall = ctx->ubState == ST_PAIDRECALL;
  const int code = ev ? ev->swCode : 0;
  if (!paidRecall) {
    // A guest check's number, when its RECALL CHK key says so; in red when
    // the receipt does not carry it.
    const int recall = kCodeRecallChk1 + (ctx->ubCheckTrack & 3);
    if (KeyStatus(recall, fk::recall::kCheckNoOnJournal))
      PrnCheckNo(ctx, ctx->aubCheckNo, dest, counter, pass, !KeyStatus(recall, fk::recall::kCheckNoOnReceipt));
    PrnSaleTableNo(ctx, dest, counter, pass);
    PrnGuestNo(ctx, ctx->uwGuests, dest, counter, pass);
  }
  if (items) PrnItemz(ctx, dest, counter, 0, end, pass == kPassEj ? kDevEj : kDevJournal, 0, nullptr);
  if (ctx->ubSplitCnt != 0 && !(ctx->ulTendFlags & kTfPaySeat)) PrintSplitPayer(ctx, dest, counter, pass);
  if (Opt(print::kPrintTender) && !(ctx->ulTransKind & kKindRaPo)) TendPrn(ctx, dest, counter, pass, 0);
  if (!paidRecall) PrnOrderNo(ctx, dest, counter, code, pass);
  if (paidRecall || (code == kCodeReceipt && ReprintMarked())) PrintReprintMark(ctx, dest, counter, pass);
}

struct RingView {
  uint32_t capacity = 0;
  uint32_t oldest = 0;  // ring index of the oldest record
  uint32_t count = 0;   // records in use
};

RingView Ring() {
  RingView v;
  v.capacity = EjCapacity();
  if (v.capacity == 0) return v;
  const uint32_t index = EjWriteIndex();
  const bool lapped = EjLapped();
  v.oldest = lapped && index < v.capacity ? index : 0;
  v.count = lapped ? v.capacity : (index < v.capacity ? index : v.capacity);
  return v;
}

uint32_t RingIndex(const RingView& v, uint32_t age) { return (v.oldest + age) % v.capacity; }

bool IsTrailer(const ej_record& r) { return r.ulKind & kTransKindTrailer; }

bool RecordAt(const RingView& v, uint32_t age, ej_record* r) { return ReadEjRecord(RingIndex(v, age), r); }

// The printed consecutive number of a trailer line: characters 3 to 8.
bool TrailerNumber(const ej_record& r, uint32_t* number) {
  uint32_t n = 0;
  for (int i = 3; i <= 8; ++i) {
    const char c = r.acText[i];
    if (c < '0' || c > '9') return false;
    n = n * 10 + uint32_t(c - '0');
  }
  *number = n;
  return true;
}

// Age of the first record of the receipt whose trailer is at `age`: the
// record after the next older trailer, or the oldest record.
uint32_t ReceiptStart(const RingView& v, uint32_t age) {
  ej_record r;
  for (uint32_t a = age; a-- > 0;)
    if (RecordAt(v, a, &r) && IsTrailer(r)) return a + 1;
  return 0;
}

// Journal view positions: a ring index, -1 the newest record, -2 before
// the oldest (nothing older is left).
constexpr int32_t kPosNewest = -1, kPosExhausted = -2;

// Age of a position; -1 before the oldest.
int64_t AgeOf(const RingView& v, int32_t position) {
  if (position == kPosNewest) return int64_t(v.count) - 1;
  if (position < 0 || uint32_t(position) >= v.capacity) return -1;
  const uint32_t age = (uint32_t(position) + v.capacity - v.oldest) % v.capacity;
  return age < v.count ? int64_t(age) : int64_t(v.count) - 1;
}

}  // namespace

void MakeEJMask(uint16_t* mask) {
  uint16_t m = 0;
  for (const auto& b : kMaskBits)
    if (Opt(b.option)) m |= b.bit;
  *mask = m;
}

int PrintJournalItems(remote_global* ctx, key_event* ev, int printKind) {
  const int16_t sub = ev ? ev->swSubCode : 0;
  const int code = ev ? ev->swCode : 0;
  const bool ej = sub == kSubCodeEj;
  const bool paidRecall = ctx->ubState == ST_PAIDRECALL;

  int end = 0;
  if (const itemz_tbl* main = ctx->pxItemzTbl) {
    end = main->printed;
    const itemz_tbl* recall = ctx->pxVxItemz;
    if (recall && recall->count && (paidRecall || (ej && printKind == 0))) end = main->count + recall->count;
  }

  if (ctx->ubTrainMode && !Opt(train::kPrintJournals)) return 0;
  if (IsStoreKey(code) && (ctx->ulTendFlags & kTfPaySeat)) return 0;

  // Combined checks, split and pay-by-seat receipts are sales on the journal.
  if (printKind == 97 || printKind == 98 || printKind == 99) printKind = 0;

  uint8_t dests[kDetailSlots] = {};
  int pass = kPassEj;
  bool header = true;
  if (ej) {
    MakeEJMask(&ctx->uwTransKindMask);
  } else {
    if (DetailRefused(ctx) || !DetailPrinters(dests)) return 0;
    pass = kPassDetail;
    header = sub == kSubCodeHeader || !Opt(print::kJournalRealTime);
  }

  // A transaction whose receipt was not printed (receipts off, or not printed
  // automatically) keeps its electronic-journal copy in the reprint buffer:
  // that copy is what RECEIPT prints later. It starts the buffer afresh, so
  // that lines a reprint loaded into it are not stored again with it.
  const uint8_t rep_state = ctx->ubRepState;
  if (ej && code != kCodeReceipt && (ctx->ubReceiptOff || !Opt(print::kRcptAutomatically))) {
    ctx->uwReprintCnt = 0;
    if (rep_state == 0) ctx->ubRepState = 1;
  }
  {
    // The lines of one transaction are not mixed with kitchen printing of the other context.
    SemLock prtg(EngineSemId(SEM_PRTG));
    for (int i = 0; i < (ej ? 1 : kDetailSlots); ++i) {
      const uint8_t dest = dests[i];
      if (!ej && dest == 0) continue;
      uint16_t counter = 0;
      if (code == kCodeReceipt && ctx->uwReprintCnt > 0) {
        PutDbgSuperMacro4Ghost(kTrReprintJournal);
        // PrnReprint keeps its own line counter and ends the job; on a
        // detail printer the job is opened for it.
        if (!ej) MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, kPassDetail);
        PrnReprint(ctx, ev, dest, pass);
        continue;
      }
      if (!ej) StartDetailJob(ctx, dest, &counter);
      if (header) PrnPreamble(ctx, dest, &counter, pass);
      PrnVoidLogo(ctx, dest, &counter, pass);
      if (printKind == 1) {
        PrnFuncItems(ctx, dest, &counter, ev, pass == kPassEj ? kDevEj : kDevJournal);
      } else if (printKind == 2) {
        PrnEtcFunc(ctx, dest, &counter, pass);
      } else {
        PrintSaleBody(ctx, ev, dest, &counter, pass, header, end);
      }
      if (ctx->slEftExtra != 0) {
        // The over-tender was paid out through the card terminal of the tender key.
        const int key = code >= kCodeMiscTend1 && code <= kCodeMiscTend16 ? code : GetFirstMiscEFT();
        PrnFuncKey(ctx, ctx->slEftExtra, key, dest, &counter, pass);
      }
      // A journal part held until its sale is committed carries the mark
      // for the copy that a start prints when the power went before it was
      // wholly on paper.
      if (!ej && PrintHeld(ctx)) {
        char line[kLineW + 1];
        ReprintMarkLine(line);
        MakePrtCopyLine(ctx, dest, line, &counter);
      }
      CONSOLE_TRACE_AT("*** PrnPostamble ***");
      PrnPostamble(ctx, dest, &counter, pass);
      if (!ej) EndDetailJob(ctx, dest, &counter);
    }
  }

  ctx->ubRepState = rep_state;
  if (ej) {
    ctx->uwTransKindMask = 0;
    ctx->ulTransKind = 0;
    if (EjFullMark() && Opt(journal::kEjFullWarning) && !ctx->ubEjFullShown) {
      DispRegErr(ctx, kErrEjFull);
      ctx->ubEjFullShown = 1;
    }
    if (code != kCodeReceipt && !(Opt(print::kRcptAutomatically) && StoreKeyPrintsCheck(ctx, code))) SaveClkBuf(ctx);
  }
  return 0;
}

int FindEjCons(uint32_t number, uint32_t* first, uint32_t* last) {
  *first = *last = 0;
  const RingView v = Ring();
  uint32_t start = 0;
  ej_record r;
  for (uint32_t age = 0; age < v.count; ++age) {
    if (!RecordAt(v, age, &r) || !IsTrailer(r)) continue;
    uint32_t printed = 0;
    if (TrailerNumber(r, &printed) && printed == number) {
      *first = RingIndex(v, start);
      *last = RingIndex(v, age);
      return 1;
    }
    start = age + 1;
  }
  return 0;
}

int GetEJRcpt(char (*trailers)[kEjTextLen], uint32_t* numbers, uint32_t* starts, uint32_t* ends,
              int32_t* position, int forward, int offset) {
  const RingView v = Ring();
  if (v.count == 0) return -1;
  int64_t age = *position == kPosExhausted ? -1 : AgeOf(v, *position);
  ej_record r;

  if (forward) {
    // Past the page on screen and the page before it.
    int left = kEjPageRcpts + (offset > 0 ? offset : 0);
    int64_t a = age + 1;
    for (; a < int64_t(v.count) && left > 0; ++a)
      if (RecordAt(v, uint32_t(a), &r) && IsTrailer(r)) --left;
    age = a - 1;
  }

  char text[kEjPageRcpts][kEjTextLen];
  uint32_t num[kEjPageRcpts], first[kEjPageRcpts], trailer[kEjPageRcpts];
  int found = 0;
  int64_t a = age;
  for (; a >= 0 && found < kEjPageRcpts; --a) {
    if (!RecordAt(v, uint32_t(a), &r) || !IsTrailer(r)) continue;
    const uint32_t start = ReceiptStart(v, uint32_t(a));
    std::memcpy(text[found], r.acText, kEjTextLen);
    if (!TrailerNumber(r, &num[found])) num[found] = 0;
    first[found] = RingIndex(v, start);
    trailer[found] = RingIndex(v, uint32_t(a));
    ++found;
    a = start;  // the loop steps to the record before this receipt
  }
  *position = a >= 0 ? int32_t(RingIndex(v, uint32_t(a))) : kPosExhausted;
  if (found == 0) return -1;

  for (int i = 0; i < kEjPageRcpts; ++i) {
    const bool used = i < found;
    if (used) std::memcpy(trailers[i], text[i], kEjTextLen);
    numbers[i] = used ? num[i] : 0;
    starts[i] = used ? first[i] : 0;
    ends[i] = used ? trailer[i] : 0;
  }
  return found - 1;
}

int GetFirstMiscEFT() {
  for (int code = kCodeMiscTend1; code <= kCodeMiscTend16; ++code)
    if (KeyStatus(code, fk::misc::kConnectEft)) return code;
  return 0;
}
