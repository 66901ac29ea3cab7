// The financial report, the drawer reports and the shift report: bodies that
// print the financial counters (a count and an amount of signed packed BCD
// each) of a level's financial file, a shift file or their collected copies.
#include "reports/report_fin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "devices/print.h"
#include "engine/checkfile/check_store.h"
#include "engine/remote/totals_collection.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/tax.h"
#include "engine/tender/grand_totals.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_collect.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

namespace {

constexpr int kFinColl = 288;        // FINC, the collected financial totals
constexpr int kCounterRoom = 48;     // room for one counter record
constexpr int kNameLen = 17;         // of a FINRPT_MSG descriptor
constexpr int kOriginReg = 0x20;
constexpr uint8_t kEditPrint = 0x02, kEditRed = 0x04;
constexpr const char kColumns[] = "DESCRIPTOR            COUNT        TOTAL";

// Financial counters the bodies name.
enum : int {
  kNetSales = 73, kNoSale = 101, kCashInDrawer = 102, kChequeInDrawer = 103, kGuests = 143,
  kService = 146, kCashDec = 148, kChequeDec = 149, kFdsDec = 150, kAvgSales = 170,
};

bool In(int c, std::initializer_list<int> list) {
  for (int v : list)
    if (v == c) return true;
  return false;
}

int CounterBytes() { return RptCountBytes() + RptAmountBytes(); }

bool AllZero(const uint8_t* rec) {
  for (int i = 0; i < CounterBytes(); ++i)
    if (rec[i] != 0) return false;
  return true;
}

int TotalsFile(int report, bool prepoll_counts) {
  const bool collected = NetworkScope(report) || (prepoll_counts && RptCollector().PrePollRunning());
  return collected ? Rnum2ColNum(report) : Rnum2Fnum(report);
}

// The totals file of a drawer or shift report and its header: 0, -69 when
// the report has no file, or the header's result.
int OpenCounterReport(int report, bool prepoll_counts, int* file) {
  InitPrnBuffer();
  *file = TotalsFile(report, prepoll_counts);
  if (*file == 0) return kErrWrongFile;
  int line = 0;
  return RepProLogo(report, &line, kColumns);
}

int ReadCounter(int file, int c, uint8_t* rec) {
  std::memset(rec, 0, kCounterRoom);
  if (CounterBytes() > kCounterRoom) return kErrWrongFile;
  const int rc = GetFileRec(file, uint16_t(c), 1, rec, kCounterRoom);
  return rc < 0 ? rc : 0;
}

// The programmed name of a function code, at most 16 characters; "" when it
// has none.
// The descriptor of counter c at column 1: the function key's name when the
// option asks for it and the line belongs to a key, else FINRPT_MSG's.
int PutName(int report, int c) {
  if (Opt(rptprt::kUseFuncKeyDescriptor)) {
    if (const int index = GetFuncDescIndex(report, c); index != 0) {
      // The map gives the FUNCKEY record, the function code less one.
      const std::string name = ReadFuncKeyName(index + 1);
      std::memcpy(aubPrtMsg, name.data(), name.size());
      return 0;
    }
  }
  uint8_t rec[24] = {};
  if (int rc = GetFileRec(F_FINRPT_MSG, uint16_t(c), 1, rec, sizeof rec); rc < 0) return rc;
  const size_t n = strnlen(reinterpret_cast<const char*>(rec), kNameLen);
  std::memcpy(aubPrtMsg, rec, n);
  return 0;
}

int PrintLine(int report) {
  char out[kRptLineSize];
  std::memcpy(out, aubPrtMsg, sizeof out);
  return PrintMsgBuf(0, "", report, 0, out, 0);
}

// A line of its own, without the red mark.
int PrintPlain(int report, const char* text) {
  xOptXz.ubJobFlagC &= uint8_t(~kJobCRed);
  InitPrnBuffer();
  return PrintMsgBuf(0, "", report, 0, text, 0);
}

const std::string kCut(kRptWidth, '-');
const std::string kBlank(kRptWidth, ' ');

// The cut or blank line that opens a group of counters before counter c.
int Separator(int report, int c) {
  if (In(c, {41, 60, 63, 74, 87, 102, 139, 148})) return PrintPlain(report, kCut.c_str());
  if (In(c, {48, 54, 73, 80, 81, 86, 105, 121, 136, 141, 142, 147})) return PrintPlain(report, kBlank.c_str());
  return 0;
}

long long CounterValue(const uint8_t* rec, bool amount) {
  char digits[32] = {};
  const int at = amount ? RptCountBytes() : 0, bytes = amount ? RptAmountBytes() : RptCountBytes();
  if (BcdChg(FA, rec + at, uint16_t(bytes), digits, sizeof digits - 1) < 0) return 0;
  return std::strtoll(digits, nullptr, 10);
}

// The count and amount columns of a financial counter line (the financial
// and the shift report): the count ends at column 27, the amount at 40 with
// the currency symbol `symbol`.
int PutCountAndAmount(int c, const uint8_t* rec, int symbol) {
  const bool no_count = (c >= 41 && c <= 59) || c == 80 || c == 86 || c == kCashInDrawer || (c >= 121 && c <= 138);
  char text[40] = {};
  if (!no_count) {
    if (int rc = MkBcdToStr(c <= 40 ? 2 : 0, rec, text); rc < 0) return rc;
    Str2PrtMsg(kCountEnd, aubPrtMsg, text, 0);
  }
  if (c == kGuests) return 0;
  if (c == kNoSale) {
    char digits[32] = {};
    if (int rc = BcdChg(FA, rec + RptCountBytes(), uint16_t(RptAmountBytes()), digits, sizeof digits - 1); rc < 0)
      return rc;
    Str2PrtMsg(kAmountEnd, aubPrtMsg, digits, 0);
    return 0;
  }
  if (int rc = MkBcdToStr(1, rec, text); rc < 0) return rc;
  Str2PrtMsg(kAmountEnd, aubPrtMsg, text, symbol);
  return 0;
}

// A label and an amount at column 40 with the home currency symbol.
int PrintAmountLine(int report, const std::string& label, const std::string& amount) {
  InitPrnBuffer();
  std::memcpy(aubPrtMsg, label.data(), std::min<size_t>(label.size(), kRptWidth));
  Str2PrtMsg(kAmountEnd, aubPrtMsg, amount.c_str(), 1);
  return PrintLine(report);
}

// The print order of the financial counters.
std::vector<int> FinLineOrder() {
  std::vector<int> order;
  auto span = [&order](int first, int last) {
    for (int c = first; c <= last; ++c) order.push_back(c);
  };
  span(0, 59);
  span(186, 195);
  span(63, 83);
  order.push_back(185);
  span(84, 170);
  span(182, 184);
  return order;
}

int FinEditByte(int c, uint8_t* flags) {
  *flags = 0;
  const int rc = GetFileRec(F_EDIT_FIN_RPT, uint16_t(c), 1, flags, 1);
  return rc < 0 ? rc : 0;
}

// The cash, cheque and MISC1..16 over/short lines: declared less tendered,
// printed when something was declared.
int OverShortLines(int report, int file) {
  struct Tender {
    int tendered, declared, key;
    std::string name;
  };
  std::vector<Tender> tenders = {{kCashInDrawer, kCashDec, 18, "CASH"}, {kChequeInDrawer, kChequeDec, 21, "CHEQUE"}};
  for (int m = 1; m <= 16; ++m) tenders.push_back({104 + m, 150 + m, 118 + m, "MISC" + std::to_string(m)});
  for (const Tender& t : tenders) {
    uint8_t tendered[kCounterRoom], declared[kCounterRoom];
    if (int rc = ReadCounter(file, t.declared, declared); rc < 0) return rc;
    if (AllZero(declared)) continue;
    if (int rc = ReadCounter(file, t.tendered, tendered); rc < 0) return rc;
    const std::string name = Opt(rptprt::kUseFuncKeyDescriptor) ? ReadFuncKeyName(t.key) : t.name;
    const long long diff = CounterValue(declared, true) - CounterValue(tendered, true);
    if (int rc = PrintAmountLine(report, name + " OVER/SHORT", AmountText(diff)); rc < 0) return rc;
  }
  return 0;
}

// The average sale: NET SALES over the absolute value of its count (the
// amount itself with no count), truncated; "" when NET SALES is all zero.
std::string AverageSale(const uint8_t* net) {
  if (AllZero(net)) return "";
  const long long count = std::llabs(CounterValue(net, false)), amount = CounterValue(net, true);
  return AmountText(count != 0 ? amount / count : amount);
}

// The average guest: SERVICE over the GUESTS count, rounded half up; 0 when
// either is zero.
int AverageGuest(const uint8_t* service, const uint8_t* guests, std::string* text) {
  const long long amount = CounterValue(service, true), count = CounterValue(guests, false);
  int32_t average = 0;
  if (amount != 0 && count != 0)
    if (int rc = RoundRatio(amount, count, ROUND_HALF_UP, &average); rc < 0) return rc;
  *text = AmountText(average);
  return 0;
}

std::string GrandText(const uint8_t* field) {
  char digits[32] = {}, out[40] = {};
  if (BcdChg(FA, field, kGrandTotalLen, digits, sizeof digits - 1) < 0) return "";
  PutDecimal(digits, out, sizeof out, kDecSystem);
  return out;
}

// The open check totals of the four tracking files.
int OpenCheckLines(int report) {
  bool first = true;
  for (int n = 1; n <= 4; ++n) {
    uint8_t head[kCheckHeadSize] = {};
    auto* h = reinterpret_cast<check_head*>(head);
    h->uwEmployee = 0;
    h->slTotal = 0;
    if (MngCheck(RptContext(), F_CHK_TBL1 + n - 1, 196 + n, kChkOpTotal, head) < 0 || h->slTotal == 0) continue;
    if (first) {
      if (int rc = PrintPlain(report, kCut.c_str()); rc < 0) return rc;
      first = false;
    }
    if (int rc = PrintAmountLine(report, "OPEN CHECK" + std::to_string(n) + " TOTAL", AmountText(h->slTotal));
        rc < 0)
      return rc;
  }
  return 0;
}

// The symbol of a financial report line: converted currency n for CONVn
// CASH, CHEQUE and CHARGE.
int FinSymbol(int c) { return c >= 121 && c <= 135 ? (c - 121) % 5 + 2 : 1; }

}  // namespace

int CalIrcGrand(int file) {
  int first = 0, last = 0;
  ReportCollector& coll = RptCollector();
  const bool prepoll = coll.PrePollRunning();
  if (prepoll) {
    coll.PrePollRange(&first, &last);
  } else {
    first = int(OptBcdValue(smode::kIrcFromRegister));
    last = int(OptBcdValue(smode::kIrcToRegister));
  }
  if (pxData == nullptr) return kErrWrongFile;
  std::memset(pxData + sysvar::kGrandTotalsC, 0, 3 * kGrandTotalLen);
  // Register 0 of a pre-poll range names no terminal: the terminals are 1
  // to 32, this one among them when it takes part.
  for (int r = std::max(first, 1); r <= std::min(last, 32); ++r) {
    const bool collect = prepoll ? coll.PrePollTookPart(r) : auwActiveReg[r] != 0;
    if (!collect) continue;
    const int rc = GrandCol(r, file, kOriginReg);
    if (rc < 0 && rc != kErrOffLine) return rc;
  }
  return 0;
}

int XzRptFin(int report) {
  const std::vector<int> order = FinLineOrder();
  const bool network = NetworkScope(report) || RptCollector().PrePollRunning();
  const int file = network ? Rnum2ColNum(report) : Rnum2Fnum(report);
  if (file == 0) return kErrWrongFile;
  uint8_t grand[3][kGrandTotalLen] = {};
  if (network) {
    if (int rc = CalIrcGrand(kFinColl); rc < 0) return rc;
    std::memcpy(grand, pxData + sysvar::kGrandTotalsC, sizeof grand);
  } else if (int rc = CalStandGrand(F_FIN1, grand[0], grand[1], grand[2]); rc < 0) {
    return rc;
  }
  InitPrnBuffer();
  int line = 0;
  if (int rc = RepProLogo(report, &line, kColumns); rc != 0) return rc;

  uint8_t net[kCounterRoom], service[kCounterRoom], guests[kCounterRoom];
  if (int rc = ReadCounter(file, kNetSales, net); rc < 0) return rc;
  if (int rc = ReadCounter(file, kService, service); rc < 0) return rc;
  if (int rc = ReadCounter(file, kGuests, guests); rc < 0) return rc;
  std::string average_guest;
  if (int rc = AverageGuest(service, guests, &average_guest); rc < 0) return rc;
  const std::string average_sale = AverageSale(net);
  const int size = CounterBytes();
  const bool negatives = Opt(rptprt::kPrintNegativeItem) != 0;

  for (int c : order) {
    uint8_t rec[kCounterRoom], edit = 0;
    if (int rc = ReadCounter(file, c, rec); rc < 0) return rc;
    if (c >= 81 && c <= 84 && !negatives) continue;
    if (ZeroSkip(file, rec, size, 0) || c == kFdsDec) continue;
    if (int rc = FinEditByte(c, &edit); rc < 0) return rc;
    if (!(edit & kEditPrint)) continue;
    if (int rc = Separator(report, c); rc < 0) return rc;
    InitPrnBuffer();
    if (int rc = PutName(report, c); rc < 0) return rc;
    if (int rc = PutCountAndAmount(c, rec, FinSymbol(c)); rc < 0) return rc;
    if (edit & kEditRed) xOptXz.ubJobFlagC |= kJobCRed;
    if (int rc = PrintLine(report); rc < 0) return rc;
  }

  if (int rc = OverShortLines(report, file); rc < 0) return rc;

  const bool net_skipped = ZeroSkip(file, net, size, 0) != 0;
  uint8_t edit = 0;
  if (int rc = FinEditByte(kAvgSales, &edit); rc < 0) return rc;
  if ((edit & kEditPrint) && !net_skipped) {
    InitPrnBuffer();
    uint8_t rec[24] = {};
    if (int rc = GetFileRec(F_FINRPT_MSG, kAvgSales, 1, rec, sizeof rec); rc < 0) return rc;
    std::memcpy(aubPrtMsg, rec, strnlen(reinterpret_cast<const char*>(rec), kNameLen));
    Str2PrtMsg(kAmountEnd, aubPrtMsg, average_sale.c_str(), 1);
    if (edit & kEditRed) xOptXz.ubJobFlagC |= kJobCRed;
    if (int rc = PrintLine(report); rc < 0) return rc;
  }
  if (!net_skipped && !ZeroSkip(file, guests, size, 0)) {
    if (int rc = PrintAmountLine(report, "AVG. GUEST", average_guest); rc < 0) return rc;
  }

  if (Opt(rptprt::kZeroSkipFinancial)) {
    if (int rc = PrintPlain(report, kBlank.c_str()); rc < 0) return rc;
    if (int rc = PrintPlain(report, kCut.c_str()); rc < 0) return rc;
  }
  if (Opt(rptprt::kPrintGrandTotal)) {
    if (int rc = PrintAmountLine(report, "GRAND TOTAL(NEG)", GrandText(grand[2])); rc < 0) return rc;
    if (int rc = PrintAmountLine(report, "GRAND TOTAL(NET)", GrandText(grand[1])); rc < 0) return rc;
    if (int rc = PrintAmountLine(report, "GRAND TOTAL(GROSS)", GrandText(grand[0])); rc < 0) return rc;
  }
  if (Opt(rptprt::kPrintOpenCheckTotal)) {
    if (int rc = OpenCheckLines(report); rc < 0) return rc;
  }
  return 0;
}

int XzRptDrwTot(int report) {
  int file = 0;
  if (int rc = OpenCounterReport(report, false, &file); rc != 0) return rc;
  std::vector<int> counters;
  for (int c = 89; c <= 98; ++c) counters.push_back(c);
  for (int c = 102; c <= 135; ++c) counters.push_back(c);
  counters.push_back(167);
  const int size = CounterBytes();
  for (int c : counters) {
    uint8_t rec[kCounterRoom];
    if (int rc = ReadCounter(file, c, rec); rc < 0) return rc;
    if (ZeroSkip(file, rec, size, 0)) continue;
    InitPrnBuffer();
    if (int rc = PutName(report, c); rc < 0) return rc;
    char text[40] = {};
    if (c != kCashInDrawer && !(c >= 121 && c <= 135)) {
      if (int rc = MkBcdToStr(0, rec, text); rc < 0) return rc;
      Str2PrtMsg(kCountEnd, aubPrtMsg, text, 0);
    }
    if (int rc = MkBcdToStr(1, rec, text); rc < 0) return rc;
    Str2PrtMsg(kAmountEnd, aubPrtMsg, text, FinSymbol(c));
    if (int rc = PrintLine(report); rc < 0) return rc;
    if (c == 104 || c == 120) {
      if (int rc = PrintPlain(report, kBlank.c_str()); rc < 0) return rc;
    }
  }
  return 0;
}

int XzRptDrw123(int report) {
  int file = 0;
  if (int rc = OpenCounterReport(report, false, &file); rc != 0) return rc;
  for (int c = 136; c <= 138; ++c) {
    uint8_t rec[kCounterRoom], name[24] = {};
    if (int rc = ReadCounter(file, c, rec); rc < 0) return rc;
    if (int rc = GetFileRec(F_FINRPT_MSG, uint16_t(c), 1, name, sizeof name); rc < 0) return rc;
    InitPrnBuffer();
    std::memcpy(aubPrtMsg, name, strnlen(reinterpret_cast<const char*>(name), kNameLen));
    char text[40] = {};
    if (int rc = MkBcdToStr(1, rec, text); rc < 0) return rc;
    Str2PrtMsg(kAmountEnd, aubPrtMsg, text, 1);
    if (int rc = PrintLine(report); rc < 0) return rc;
  }
  return 0;
}

int XzRptDayShift(int report) {
  int file = 0;
  if (int rc = OpenCounterReport(report, true, &file); rc != 0) return rc;
  const int size = CounterBytes();
  for (int c = 0; c <= 194; ++c) {
    uint8_t rec[kCounterRoom];
    if (int rc = ReadCounter(file, c, rec); rc < 0) return rc;
    if (c == kFdsDec || ZeroSkip(file, rec, size, 0)) continue;
    if (int rc = Separator(report, c); rc < 0) return rc;
    InitPrnBuffer();
    if (int rc = PutName(report, c); rc < 0) return rc;
    if (int rc = PutCountAndAmount(c, rec, c >= 121 && c <= 125 ? c - 119 : 1); rc < 0) return rc;
    if (int rc = PrintLine(report); rc < 0) return rc;
  }
  return PrintPlain(report, kBlank.c_str());
}
