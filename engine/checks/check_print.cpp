// Guest-check print: the whole check on the PRINT CHECK printer, the
// continued print on a slip or hard-check printer (only the lines added
// since the last print), the check's preamble, heading and postamble, and
// the slip paging of a print job.
#include "engine/checks/check_print.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/print.h"
#include "devices/slip.h"
#include "engine/checkfile/check_number.h"
#include "engine/checkfile/delivery_accounts.h"
#include "engine/checks/check_lines.h"
#include "engine/checks/check_service.h"
#include "engine/checks/check_split.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/reg_checks.h"
#include "engine/core/handheld_marks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/item_names.h"
#include "engine/sale/print_marks.h"
#include "engine/sale/tax.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
#include "engine/tender/tend_amount.h"
#include "engine/tender/tend_print.h"
#include "engine/tender/tender.h"
#include "net/irc_requests.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeadWidth = 20;   // heading lines are printed double width
constexpr int kBalanceWidth = 34;
constexpr int kFcSlip = 20, kFcPrintCheck = 191, kFcGuestNo = 56, kFcRecallChk1 = 197, kFcTable1 = 219;
constexpr uint8_t kSlipReleaseCtl = 24;
constexpr int kSlipPrinterType = 19;

// Display texts and financial report texts.
constexpr int kTxtNo = 15, kTxtReg = 19;
constexpr int kFinNewBalance = 142, kFinPrevBalance = 144;

// Guest check logo and logo message: the justification byte, then five
// preamble and five postamble lines.
constexpr int kLogoLines = 5;
constexpr int kLogoMsgSize = 1 + 2 * kLogoLines * kWidth;

func_key ReadKey(int code) {
  func_key key{};
  if (code < 1 || code > kFuncKeyCount) return key;
  if (GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &key) < 0) key = FuncKeyConst(code);
  return key;
}

std::string Text(int table, int n, int width) {
  char text[kDescriptorSize] = {};
  if (GetDescriptors(table, n, text) < 0) return {};
  return std::string(text, strnlen(text, size_t(width)));
}

check_head* Head(remote_global* ctx) { return reinterpret_cast<check_head*>(ctx->pubPbal); }

bool IsStoreKey(int code) { return code >= kFcStoreChk1 && code <= kFcStoreChk4; }

bool CheckByKey(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }

int Track(const remote_global* ctx) { return ctx->ubCheckTrack & 0x03; }

int SaleEnd(const remote_global* ctx) {
  return (ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0) + (ctx->pxVxItemz ? ctx->pxVxItemz->count : 0);
}

// The port record of a system printer (packed BCD) when it prints on a port
// of this terminal; false for a printer of another terminal or none.
bool LocalPort(uint8_t printer, uint8_t port_rec[24]) {
  const int n = BcdByte(printer);
  uint8_t route[16];
  if (n < 1 || GetFileRec(F_SYS_PRT_ROUTE, uint16_t(n - 1), 1, route) < 0) return false;
  const int port = BcdByte(route[12]);
  if (BcdByte(route[10]) != GetRegNum() || port < 1 || port > 14) return false;
  return GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, port_rec) >= 0;
}

bool IsSlipType(uint8_t printer) {
  uint8_t port[24];
  return LocalPort(printer, port) && port[22] == kSlipPrinterType;
}

// The slip state of a new job: the "LINES ON "HARD" SLIP" of the printer's
// port as the page length, asked of the terminal that owns the port (0 on a
// printer that takes no slips).
slip_desc SlipOf(uint8_t printer, int code, uint16_t slip_line) {
  slip_desc slip{};
  int lines = 0;
  if (IsSlipPrt(BcdByte(printer), &lines) > 0) slip.uwPageLines = uint16_t(lines);
  slip.uwKey = uint16_t(code);
  slip.uwBefore = slip_line;
  return slip;
}

// One print job of a guest check: its own lines are checked for the slip's
// page and counted on it.
struct Job {
  remote_global* ctx;
  uint8_t printer;
  uint16_t* counter;
  slip_desc* slip;
  int kind;  // 0 guest check, 5 journal

  int Line(const char* text) const {
    if (slip)
      if (int rc = ChkSlipPaper(ctx, 1, printer, slip); rc < 0) return rc;
    const int pass = kind == 5 ? kDevEj : kDevGuestCheck;
    const int rc = PrnFilter(ctx, printer, text, counter, kLineNormal, 0, pass);
    if (slip && rc >= 0) ++slip->uwPrinted;
    return rc;
  }
  // Lines another part of the print path adds to the job count on the slip
  // by the job's line counter.
  template <typename F>
  int Counted(F print) const {
    const uint16_t before = *counter;
    const int rc = print();
    if (slip && rc >= 0 && *counter > before) slip->uwPrinted = uint16_t(slip->uwPrinted + (*counter - before));
    return rc;
  }
};

// Keeps the check's lines out of the employee's buffered receipt while set.
class ReceiptModeOff {
 public:
  explicit ReceiptModeOff(remote_global* ctx) : ctx_(ctx), rep_(ctx->ubRepState) { ctx->ubRepState = 0; }
  ~ReceiptModeOff() { ctx_->ubRepState = rep_; }
  ReceiptModeOff(const ReceiptModeOff&) = delete;
  ReceiptModeOff& operator=(const ReceiptModeOff&) = delete;

 private:
  remote_global* ctx_;
  uint8_t rep_;
};

int Bitmap(const Job& job, long image) {
  if (image <= 0 || image > 99) return 0;
  const char text[2] = {char(image), '\0'};
  return job.Counted([&] { return MakePrtline(job.ctx, job.printer, text, job.counter, kLineBitmap); });
}

// Preamble (first = 0) or postamble (first = 5) lines of the chosen
// guest-check message, each justified as the message says.
int LogoLines(const Job& job, int first) {
  const int chosen = Opt(print::kGuestCheckPreamble);
  const int file = chosen == 1 ? F_GUESTCHK_MSG : chosen == 2 ? F_LOGO_MSG : 0;
  uint8_t rec[kLogoMsgSize];
  if (file == 0 || GetFileRec(file, 0, 1, rec) < 0) return 0;
  const int just = (rec[0] >> 1) & 0x03;
  const int align = just == 1 ? kJustLeft : just == 0 ? kJustCentre : kJustRight;
  for (int i = first; i < first + kLogoLines; ++i) {
    const char* src = reinterpret_cast<const char*>(rec + 1 + i * kWidth);
    if (src[0] == '\0') continue;
    char line[kWidth + 1];
    StringJustify(src, kWidth, line, sizeof line, align);
    if (int rc = job.Line(line); rc < 0) return rc;
  }
  return 0;
}

int Preamble(const Job& job) {
  ReceiptModeOff off(job.ctx);
  if (job.kind == 0) {
    if (int rc = Bitmap(job, OptBcdValue(print::kPreLogoGuestCheck)); rc < 0) return rc;
    if (int rc = LogoLines(job, 0); rc < 0) return rc;
  }
  char date[kWidth + 1];
  MakeReceiptDateMsg(job.ctx, date, 0);
  date[kWidth] = '\0';
  if (int rc = job.Line(date); rc < 0) return rc;
  const int device = job.kind == 5 ? kDevEj : kDevGuestCheck;
  return job.Counted([&] { return ShowTrainLogo(job.ctx, job.printer, job.counter, device, kLineNormal, 0); });
}

// One heading line: the expanded mark, then a name left and "#n" right in
// the 20 columns of double-width print.
int HeadLine(const Job& job, const std::string& name, const std::string& number) {
  char text[kHeadWidth + 1] = {};
  MkRLMsg(name.c_str(), ("#" + number).c_str(), text, kHeadWidth);
  text[kHeadWidth] = '\0';
  char line[kHeadWidth + 2];
  line[0] = char(kPcExpanded);
  std::memcpy(line + 1, text, sizeof text);
  return job.Line(line);
}

// Check number, table and guests of the sale.
int Heading(const Job& job) {
  remote_global* ctx = job.ctx;
  if (ctx->ubChkOpen1) {
    char number[24] = {};
    MakeCheckNo(ctx->aubCheckNo, number);
    const std::string name = ReadFuncKeyName(kFcRecallChk1 + Track(ctx), NameFallback::kDefaultKey);
    if (int rc = HeadLine(job, name, number); rc < 0) return rc;
  }
  const int table = BcdByte(ctx->aubTableNo[0]) * 100 + BcdByte(ctx->aubTableNo[1]);
  if (table != 0) {
    const std::string name = ReadFuncKeyName(kFcTable1 + Track(ctx), NameFallback::kDefaultKey);
    if (int rc = HeadLine(job, name, std::to_string(table)); rc < 0) return rc;
  }
  if (ctx->uwGuests != 0 && FkOn(ReadKey(kFcGuestNo), fk::guest::kPrintOnReceipt))
    return HeadLine(job, ReadFuncKeyName(kFcGuestNo, NameFallback::kDefaultKey), std::to_string(ctx->uwGuests));
  return 0;
}

// The trailer line: consecutive number (with the key's option), register,
// employee and time.
int Postamble(const Job& job, int code) {
  remote_global* ctx = job.ctx;
  char line[kWidth + 1];
  std::memset(line, ' ', kWidth);
  line[kWidth] = '\0';
  auto put = [&](int col, const std::string& s) {
    std::memcpy(line + col, s.data(), std::min(s.size(), size_t(kWidth - col)));
  };
  // A store or tender key prints the check with the PRINT CHECK key's options.
  if (FkOn(ReadKey(code == kFcSlip ? kFcSlip : kFcPrintCheck), fk::slip::kConsNo)) {
    put(0, Text(kTblDispMsg, kTxtNo, 3));
    char number[16];
    std::snprintf(number, sizeof number, "%06lu", static_cast<unsigned long>(Shuff(GetConsNo(ctx))));
    put(3, number);
  }
  put(10, Text(kTblDispMsg, kTxtReg, 3));
  char reg[8];
  std::snprintf(reg, sizeof reg, "%02d", GetRegNum() % 100);
  put(14, reg);
  const int emp = ctx->swEmpNo > 0 ? ctx->swEmpNo : std::max<int>(ctx->swPrevEmpNo, 0);
  // A name that cannot be read leaves its place blank: the check still prints.
  char name[kEmpDescSize];
  if (GetEmpDesc(emp, name) < 0) name[0] = '\0';
  put(17, name);
  char time[kWidth + 1];
  MakeReceiptTimeMsg(ctx, time);
  if (time[0]) {
    char left[kWidth + 1];
    std::memcpy(left, line, sizeof left);
    int n = kWidth;
    while (n > 0 && left[n - 1] == ' ') --n;
    left[n] = '\0';
    MkRLMsg(left, time, line, kWidth);
  }
  if (int rc = job.Line(line); rc < 0) return rc;
  if (job.kind != 0) return 0;
  if (int rc = LogoLines(job, kLogoLines); rc < 0) return rc;
  return Bitmap(job, OptBcdValue(print::kPostLogoGuestCheck));
}

// Positions the slip at the line the last print reached.
int LineFind(const Job& job, uint16_t slip_line) {
  if (Opt(print::kDisableSlipLineFind)) return 0;
  const int page = job.slip ? job.slip->uwPageLines : 0;
  int count = page ? (slip_line - 1) % page : (slip_line - 1) & 0xFF;
  if (page && slip_line % page == 0) return 0;  // the print starts on a fresh page
  // A count of 0 would end the control line: one blank moves one line as well.
  const char feed[3] = {char(kPcFeed), char(count), '\0'};
  return MakePrtline(job.ctx, job.printer, count == 0 ? " " : feed, job.counter, kLineNormal);
}

std::string Amount(int32_t amount) {
  char text[48];
  MakeAmtSym(amount, text, sizeof text, 0, kDecSystem);
  return text;
}

int BalanceLines(const Job& job, int32_t balance) {
  remote_global* ctx = job.ctx;
  const struct {
    int text;
    int32_t amount;
  } lines[] = {{kFinPrevBalance, ctx->slPrevBal}, {kFinNewBalance, balance - ctx->slPrevBal}};
  for (const auto& l : lines) {
    char line[kWidth + 1];
    std::memset(line, ' ', kWidth);
    MkRLMsg(Text(kTblFinMsg, l.text, kBalanceWidth).c_str(), Amount(l.amount).c_str(), line, kBalanceWidth);
    line[kBalanceWidth] = '\0';
    if (int rc = job.Line(line); rc < 0) return rc;
  }
  return 0;
}

int DeliveryBlock(const Job& job) {
  if (int rc = job.Line(std::string(kWidth, '-').c_str()); rc < 0) return rc;
  char title[2 * kWidth + 1];
  MakeDblMsg(title, "** DELIVERY INFO. **");
  if (int rc = job.Line(title); rc < 0) return rc;
  return job.Counted([&] {
    PrintCustomerInfoSub(job.ctx, nullptr, job.printer, job.counter, 1, 0);
    return 0;
  });
}

// The balance of the open check as the store key of its track would leave
// it, and the transaction's taxes as the receipt's tax copy. The sale's own
// exempt set is left as it was: a print does not exempt anything.
int PrepareTotals(remote_global* ctx, int32_t* balance) {
  const uint8_t exempt = ctx->aubTaxExempt[0];
  tax_blk taxes = *TransTaxBlk(ctx);
  tax_able taxable{};
  const int rc = GetTendAmount(ctx, &taxes, &taxable, kFcStoreChk1 + Track(ctx));
  if (rc >= 0) {
    *balance = GetTotal(ctx, TransTaxBlk(ctx), 0);
    if (Opt(gen::kActivateRoundingOnSubtotal)) *balance = TendRoundAmt(*balance);
    taxes.axAble[TAX_REC_SALE] = taxable;
    tend_prn_blk* blk = TendPrnBlk(ctx);
    std::memcpy(blk->aubTaxBlk, &taxes, sizeof taxes);
    blk->ubTaxExempt = ctx->aubTaxExempt[0];
  }
  ctx->aubTaxExempt[0] = exempt;
  return rc < 0 ? rc : 0;
}

void SaveVars(remote_global* ctx, int code, int32_t balance) {
  key_event ev{};
  ev.swCode = int16_t(code);
  SaveRegPrnVars(ctx, &ev, 0, 0, 0, balance);
}

// The tender print block belongs to the sale: a check print borrows it.
class TendPrnKept {
 public:
  explicit TendPrnKept(remote_global* ctx) : ctx_(ctx) { std::memcpy(saved_, ctx->aubTendPrn, kTendPrnSize); }
  ~TendPrnKept() { std::memcpy(ctx_->aubTendPrn, saved_, kTendPrnSize); }
  TendPrnKept(const TendPrnKept&) = delete;
  TendPrnKept& operator=(const TendPrnKept&) = delete;

 private:
  remote_global* ctx_;
  uint8_t saved_[kTendPrnSize];
};

// A check opened from the table map shows there as printed (check state 2
// in the low bits of its table's status byte).
void MarkTablePrinted(const remote_global* ctx) {
  constexpr int kFloors = 5, kTablesPerFloor = 30, kTableRecSize = 52, kTableStatus = 22;
  constexpr uint8_t kStateMask = 0x03, kStatePrinted = 2;
  if (!ctx->ubTblMngOpen || ctx->ubTblMngFloor >= kFloors || ctx->uwTblMngIdx >= kTablesPerFloor) return;
  const int at = (ctx->ubTblMngFloor * kTablesPerFloor + ctx->uwTblMngIdx) * kTableRecSize + kTableStatus;
  uint8_t status = 0;
  if (GetFileRec(F_G_TABLE, uint16_t(at), 1, &status) != 1) return;
  status = uint8_t((status & ~kStateMask) | kStatePrinted);
  if (PutFileRec(F_G_TABLE, uint16_t(at), 1, &status) < 0) return;
  // The other terminals' table maps show it too.
  ChangeChkDsp(ctx->ubTblMngFloor, ctx->uwTblMngIdx, kStatePrinted);
}

}  // namespace

int ChkFuncPrtChk(remote_global* ctx, key_event* ev) {
  const int code = ev->swCode;
  check_head* head = Head(ctx);
  if (head == nullptr) return kErrCheckTracking;

  // After the sale: the check of the finished transaction once more.
  if (ctx->ubState == ST_READY && std::any_of(head->aubNumber, head->aubNumber + 5, [](uint8_t b) { return b; })) {
    if (!Opt(track::kPrintGuestCheck)) return 0;
    ctx->ubChkOpen2 = 1;
    const int rc = MngSlip(ctx, 2, 0, kFcPrintCheck);
    ctx->ubChkOpen2 = 0;
    ctx->ubCheckTrack = 0;
    return rc;
  }

  if (!CheckByKey(ctx) || !SoftChecks()) return kErrCheckTracking;
  if (!Opt(track::kPrintGuestCheck)) return 0;
  const func_key key = ReadKey(code);
  const uint8_t printer = FkRaw(key, fk::slip::kPrinter);
  if (printer == 0) return kErrSystemOption;

  int rc = 0;
  {
    TendPrnKept kept(ctx);
    if (code == kFcSlip) {
      int32_t balance = 0;
      rc = PrepareTotals(ctx, &balance);
      if (rc >= 0) {
        SaveVars(ctx, kFcSlip, balance);
        rc = MngSlip(ctx, 0, 0, kFcSlip);
      }
    } else {
      std::memset(ctx->aubTendPrn, 0, kTendPrnSize);
      ctx->uwReprintCnt = 0;
      rc = PrtChkSub(ctx, printer);
    }
  }
  if (rc < 0) return rc;
  MarkTablePrinted(ctx);
  ++head->uwPrintCount;
  if (FkOn(key, fk::slip::kAutoService)) {
    key_event store{};
    store.ulSource = ev->ulSource;
    store.swCode = int16_t(kFcStoreChk1 + Track(ctx));
    store.swSubCode = kSubCodeEngine;
    return ChkFuncServ(ctx, &store);
  }
  ctx->ubState = ST_START;
  return 0;
}

int PrtChkSub(remote_global* ctx, uint8_t printer) {
  // A printer the handheld's order asked for takes the place of the key's,
  // for this print only.
  if (ctx == GetORDpxgp() && ubOrderPrtNum != 0) {
    printer = ubOrderPrtNum;
    ubOrderPrtNum = 0;
  }
  check_head* head = Head(ctx);
  int32_t balance = 0;
  if (int rc = PrepareTotals(ctx, &balance); rc < 0) return rc;
  slip_desc slip = SlipOf(printer, kFcPrintCheck, 0);
  uint16_t counter = 0;
  const Job job{ctx, printer, &counter, &slip, 0};
  int rc = MakePrtStartEnd(ctx, printer, "", &counter, kLineOpen, 0);
  if (rc >= 0) rc = SetReceipt(ctx, printer, &counter, 1);
  if (rc >= 0) rc = Preamble(job);
  if (rc >= 0) rc = Heading(job);
  if (rc >= 0 && !Opt(track::kChecksPaidSlipIsStub))
    rc = PrnItemz(ctx, printer, &counter, 0, SaleEnd(ctx), kDevGuestCheck, 0, &slip);
  SaveVars(ctx, kFcPrintCheck, balance);
  if (rc >= 0) rc = job.Counted([&] { return TendPrn(ctx, printer, &counter, 0, &slip); });
  if (rc >= 0) rc = ChkSlipPaper(ctx, 1, printer, &slip);
  if (rc >= 0)
    rc = job.Counted([&] { return PrnFuncKey(ctx, 0, kFcStoreChk1 + Track(ctx), printer, &counter, 0); });
  if (rc >= 0 && Opt(print::kPrintGcPrintCount) && head) {
    char line[kWidth + 8];
    std::snprintf(line, sizeof line, "           -- CHECK PRINT COUNT : %d --", head->uwPrintCount + 1);
    rc = job.Line(line);
  }
  if (rc >= 0) rc = Postamble(job, kFcPrintCheck);
  if (rc >= 0) rc = job.Counted([&] { return PrnBitmaps(ctx, printer, &counter); });
  if (rc >= 0 && ctx->ubDeliveryOpen && Opt(track::kPrintDeliveryInfo)) rc = DeliveryBlock(job);
  if (rc >= 0) ReleaseTMH6000(ctx, printer, &counter);
  if (rc >= 0) rc = MakePrtStartEnd(ctx, printer, "", &counter, kLineClose, 0);
  SaveClkBuf(ctx);
  return rc < 0 ? rc : 0;
}

int MngSlip(remote_global* ctx, int mode, int clerk_int, int code) {
  if (!Opt(track::kPrintGuestCheck) || clerk_int) return 0;
  check_head* head = Head(ctx);
  if (head == nullptr || ctx->pxItemzTbl == nullptr) return 0;
  const bool soft = SoftChecks();
  // Slips and hard checks continue where their last print ended.
  const bool continued = !soft || code == kFcSlip;
  uint8_t printer = 0;
  if (!soft) printer = FkRaw(ReadKey(kFcStoreChk1 + Track(ctx)), fk::storechk::kPrinter);
  else printer = FkRaw(ReadKey(code == kFcSlip ? kFcSlip : kFcPrintCheck), fk::slip::kPrinter);
  if (printer == 0) return 0;
  const uint16_t slip_line = continued && mode != 2 ? head->uwSlipLine : 0;
  const int first = mode == 2 ? 0 : head->uwPrintedLines;

  slip_desc slip = SlipOf(printer, code, slip_line);
  uint16_t counter = 0;
  const Job job{ctx, printer, &counter, &slip, 0};
  int rc = MakePrtStartEnd(ctx, printer, "", &counter, kLineOpen, 0);
  if (rc >= 0) rc = SetReceipt(ctx, printer, &counter, 1);
  if (rc >= 0) {
    if (slip_line == 0 || IsSlipType(printer)) {
      rc = Preamble(job);
      if (rc >= 0) rc = Heading(job);
    } else {
      rc = LineFind(job, slip_line);
    }
  }
  const int end = SaleEnd(ctx);
  if (rc >= 0 && !Opt(track::kChecksPaidSlipIsStub))
    rc = PrnItemz(ctx, printer, &counter, first, end, kDevGuestCheck, 0, &slip);
  if (rc >= 0 && Opt(track::kPrintBalanceOnTables)) rc = BalanceLines(job, TendPrnBlk(ctx)->aslVal[3]);
  if (rc >= 0 && ctx->aslPrepaidTtl[0] != ctx->aslPrepaidTtl[1]) {
    const int32_t prepaid = ctx->aslPrepaidTtl[0] - ctx->aslPrepaidTtl[1];
    rc = job.Counted([&] { return PrnAmt(ctx, prepaid, kAmtPrepaid, printer, &counter, 0); });
  }
  if (rc >= 0) rc = job.Counted([&] { return TendPrn(ctx, printer, &counter, 0, &slip); });
  if (rc >= 0) rc = Postamble(job, code);
  if (rc < 0) return rc;
  if (continued) {
    head->uwSlipLine = uint16_t(slip.uwBefore + slip.uwPrinted);
    // The promotion table is rebuilt after every key: the next slip goes on
    // after the sale's own lines.
    if (code == kFcSlip) head->uwPrintedLines = ctx->pxItemzTbl->count;
  }
  ReleaseTMH6000(ctx, printer, &counter);
  rc = MakePrtStartEnd(ctx, printer, "", &counter, kLineClose, 0);
  SaveClkBuf(ctx);
  return rc < 0 ? rc : 0;
}

int CheckPrint(remote_global* ctx, key_event* ev) {
  if (ctx->ubTendStep != 0 || ev == nullptr) return 0;
  int code = ev->swCode;
  if (IsStoreKey(code) || !CheckByKey(ctx)) return 0;
  check_head* head = Head(ctx);
  if (head == nullptr) return 0;
  const int lines = ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0;
  if (IsSplChkItem(ctx, 0, lines)) return 0;
  if (SoftChecks() && !FkOn(ReadKey(kFcRecallChk1 + Track(ctx)), fk::recall::kPrintAuto)) return 0;
  if (head->uwPrintedLines != 0 && FkRaw(ReadKey(kFcSlip), fk::slip::kPrinter) != 0) code = kFcSlip;
  return MngSlip(ctx, 1, 0, code);
}

void ChkPreamble(remote_global* ctx, uint8_t printer, uint16_t* counter, int kind) {
  Preamble(Job{ctx, printer, counter, nullptr, kind});
}

void ChkPostamble(remote_global* ctx, uint8_t printer, int code, uint16_t* counter, slip_desc* slip, int kind) {
  Postamble(Job{ctx, printer, counter, slip, kind}, code);
}

void PrintCheckLine(remote_global* ctx, uint8_t printer, const char* text, uint16_t* counter, int kind) {
  Job{ctx, printer, counter, nullptr, kind}.Line(text);
}

void PrintCheckItem(remote_global* ctx, uint8_t printer, uint16_t* counter) {
  Heading(Job{ctx, printer, counter, nullptr, 0});
}

int CngSlip(remote_global* ctx, uint8_t printer, int, int, slip_desc* slip) {
  if (slip && slip->ubChanged && slip->uwPrinted == 0) return 0;
  // The lines of the full page go out before the slip leaves the printer.
  if (int rc = FlushPrtJob(ctx, printer); rc < 0) return rc;
  if (SlipEject(BcdByte(printer)) < 0) return kErrNotReady;
  if (slip) slip->ubChanged = 1;
  DspMessageBox(ctx, "NOTIFICATION", "CHANGE SLIP", 0);
  return 0;
}

void ReleaseTMH6000(remote_global* ctx, uint8_t printer, uint16_t* counter) {
  if (!IsSlipType(printer)) return;
  const char release[2] = {char(kSlipReleaseCtl), '\0'};
  MakePrtline(ctx, printer, release, counter, kLineNormal);
}
