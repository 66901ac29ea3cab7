// Stock reports: PLU stock (54), stock by PLU range (55), stock by group and
// by individual group (56, 57) and PLU minimum stock (59).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_consol.h"
#include "reports/report_items.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

// Prints the stock lists: by PLU, by PLU range, by group, and the PLUs at or below their minimum
// stock. Each report picks the collected or the terminal's own stock file, prints the heading,
// then walks PLU index positions and passes over PLUs that are not stock PLUs. A position only
// finds the PLU; its count is read by the record number that ReadStockPluAt gives back. Lines are
// built in the shared buffer aubPrtMsg, and the job's range, group and page position come from
// xOptXz.
constexpr int kPluStockReport = 54;
constexpr int kStockByGroup = 56;
constexpr int kStockCollected = 316;  // STOCKC
constexpr char kStockTitle[] = "PLU#               DESCRIPTOR      COUNT";
constexpr char kGroupTitle[] = "GROUP/PLU#           DESCRIPTOR    COUNT";
constexpr char kMinTitle[] = "DESCRIPTOR/#PLU       MIN.STK        STK";

// The stock file of the run: the collected copy for a network run (and for
// report 54 from the pre-poll), the terminal's own otherwise.
int StockFile(int report, bool by_prepoll) {
  // The pre-poll flag counts only when the caller passes by_prepoll; a network scope selects the
  // collected file in either case.
  return NetworkScope(report) || (by_prepoll && ubFromPpol) ? kStockCollected : F_PLU_STK;
}

// The stock (or minimum) record of a PLU record number.
int ReadCount(int file, int record, uint8_t* count) {
  // Clearing all 16 bytes first means that bytes the read does not fill are zero and not left over
  // from an earlier PLU.
  std::memset(count, 0, 16);
  const int rc = GetFileRec(file, uint16_t(record), 1, count, 16);
  return rc < 0 ? rc : 0;
}

// The PLU at `position`, and its count of `file` when it is a stock PLU:
// 1 or 0, or the first read error.
int StockPluAt(int file, int position, price_plu_main* plu, uint8_t* count) {
  int record = 0;
  const int stock = rpt::ReadStockPluAt(position, plu, &record);
  // Zero (not a stock PLU) and errors both leave here, with `count` not written; callers may use
  // it only after a result of 1.
  if (stock <= 0) return stock;
  const int rc = ReadCount(file, record, count);
  return rc < 0 ? rc : 1;
}

// A count with two implied decimals as text, ".00" dropped.
int CountText(const uint8_t* count, char* text) { return MkBcdToStr(2, count, text); }

// PLU code from `code_col`, descriptor from `desc_col`, count text ending in
// column 40: one line of the stock lists.
int PluCountLine(int report, const price_plu_main& plu, const uint8_t* count, int code_col, int desc_col) {
  char text[24];
  // Converted before the buffer is touched, so an error prints nothing for this PLU. A stored 1250
  // reads 12.50 and 1200 reads 12.
  if (int rc = CountText(count, text); rc < 0) return rc;
  InitPrnBuffer();
  PutAtCol(code_col, rpt::PluCodeText(plu.aubPluCode).c_str());
  PutAtCol(desc_col, rpt::Field(plu.acDesc, sizeof plu.acDesc).c_str());
  rpt::PutEnd(aubPrtMsg, kRptWidth, text);
  return EmitLine(report);
}

// The 12-character group descriptor; group 0 is "GROUP0".
int GroupName(int group, std::string* name) {
  // Group 0 has no record in F_GROUP: group 1 is record 0, so group - 1 would be negative here.
  if (group == 0) {
    *name = "GROUP0";
    return 0;
  }
  uint8_t rec[16] = {};
  if (int rc = GetFileRec(F_GROUP, uint16_t(group - 1), 1, rec, sizeof rec); rc < 0) return rc;
  *name = rpt::Field(rec, 12);
  while (!name->empty() && name->back() == ' ') name->pop_back();
  return 0;
}

// The stock of every stock PLU (of `group`, or all for -1) added up.
int SumStock(int file, int group, int64_t* total) {
  // Only the first n of the 16 bytes read are the count's digits for the conversion below.
  const int n = RptCountBytes();
  *total = 0;
  for (int i = 0; i < PluCount(); ++i) {
    price_plu_main plu;
    uint8_t count[16];
    const int stock = StockPluAt(file, i, &plu, count);
    if (stock < 0) return stock;
    // ubGroup is BCD and must go through BcdByte before it is compared: the byte 0x12 is group 12,
    // not 18.
    if (!stock || (group >= 0 && BcdByte(plu.ubGroup) != group)) continue;
    int64_t v = 0;
    if (int rc = BcdToI64(count, n, &v); rc < 0) return rc;
    *total += v;
  }
  return 0;
}

// A total as a count text.
std::string TotalText(int64_t v) {
  char text[32] = {};
  PutDecimal(std::to_string(v).c_str(), text, sizeof text, kDecDropZeros);
  return text;
}

}  // namespace

// Can be called page by page: the loop starts at slPageNext, and a full page ends the call with 0,
// not with an error. If slPageNext is past the last PLU only the heading prints.
int XzRptPluStock(int report) {
  const int file = StockFile(report, report == kPluStockReport);
  if (file == 0) return kErrWrongFile;
  xOptXz.uwLines = 0;
  int line = 0;
  if (int rc = RepProLogo(report, &line, kStockTitle); rc != 0) return rc;
  const int last = PluCount() - 1;
  for (int i = xOptXz.slPageNext; i <= last; ++i) {
    if (CheckRptRange(report, 0, i, last) == kRptPageFull) return 0;
    price_plu_main plu;
    uint8_t count[16];
    const int stock = StockPluAt(file, i, &plu, count);
    if (stock < 0) return stock;
    if (!stock) continue;
    char text[24];
    if (int rc = CountText(count, text); rc < 0) return rc;
    InitPrnBuffer();
    PutAtCol(1, rpt::PluCodeText(plu.aubPluCode).c_str());
    PutAtCol(20, rpt::Field(plu.acDesc, sizeof plu.acDesc).c_str());
    // This report emits twice for each PLU, first the code and descriptor and then the count,
    // where PluCountLine puts all three on one line.
    if (int rc = EmitLine(report); rc < 0) return rc;
    rpt::PutEnd(aubPrtMsg, kRptWidth, text);
    if (int rc = EmitLine(report); rc < 0) return rc;
  }
  return 0;
}

int XzRptStockByRange(int report) {
  const int file = StockFile(report, false);
  if (file == 0) return kErrWrongFile;
  int line = 0;
  if (int rc = RepProLogo(report, &line, kStockTitle); rc != 0) return rc;
  // The range is in index positions, both ends included, and is cut at the last PLU. A start
  // beyond the end prints the heading alone.
  const int last = std::min<int>(xOptXz.uwPluLocTo, PluCount() - 1);
  for (int i = xOptXz.uwPluLocFrom; i <= last; ++i) {
    price_plu_main plu;
    uint8_t count[16];
    const int stock = StockPluAt(file, i, &plu, count);
    if (stock < 0) return stock;
    if (!stock) continue;
    if (int rc = PluCountLine(report, plu, count, 1, 20); rc < 0) return rc;
  }
  return 0;
}

// Report 56 walks groups 0 to 99 and closes with a grand total; otherwise only the job's uwGroup
// is printed. Every group costs one pass over all PLUs for its sum and, when it is printed, a
// second one for its lines.
int XzRptStockByGroup(int report) {
  const int file = StockFile(report, false);
  if (file == 0) return kErrWrongFile;
  int line = 0;
  if (int rc = RepProLogo(report, &line, kGroupTitle); rc != 0) return rc;
  const bool all = report == kStockByGroup;
  int64_t grand = 0;
  if (all) {
    // Summed over all stock PLUs on its own and not from the group totals, so groups left out
    // below make no difference to it.
    if (int rc = SumStock(file, -1, &grand); rc < 0) return rc;
  }
  const int first = all ? 0 : xOptXz.uwGroup, last = all ? 99 : xOptXz.uwGroup;
  const bool skip_zero = Opt(rptprt::kZeroSkipAllOther) != 0;
  for (int g = first; g <= last; ++g) {
    int64_t total = 0;
    if (int rc = SumStock(file, g, &total); rc < 0) return rc;
    // The sum has to be known before the group's first line, since a skipped group loses its name
    // and PLU lines too. A single group asked for by number prints even at zero.
    if (all && skip_zero && total == 0) continue;
    std::string name;
    if (int rc = GroupName(g, &name); rc < 0) return rc;
    char text[kRptLineSize];
    // Group 0 gives "00 GROUP0"; its total line below has the name without the number.
    std::snprintf(text, sizeof text, "%02d %s", g, name.c_str());
    if (int rc = EmitText(report, text); rc < 0) return rc;
    for (int i = 0; i < PluCount(); ++i) {
      price_plu_main plu;
      uint8_t count[16];
      const int stock = StockPluAt(file, i, &plu, count);
      if (stock < 0) return stock;
      // The same choice of PLUs as in SumStock, so the lines add up to the group's total.
      if (!stock || BcdByte(plu.ubGroup) != g) continue;
      if (int rc = PluCountLine(report, plu, count, 2, 22); rc < 0) return rc;
    }
    InitPrnBuffer();
    std::snprintf(text, sizeof text, "%s %s", name.c_str(), "TOTAL");
    PutAtCol(2, text);
    rpt::PutEnd(aubPrtMsg, kRptWidth, TotalText(total).c_str());
    if (int rc = EmitLine(report); rc < 0) return rc;
    // For a single group the flag goes on after the total line and before the closing blank lines,
    // and it is still set on return.
    if (!all) xOptXz.ubJobFlagA |= 0x20;
    if (int rc = EmitText(report, ""); rc < 0) return rc;
  }
  if (all) {
    // Only the rule above the grand total depends on its value; the TOTAL line prints even when it
    // is zero.
    if (grand != 0) {
      if (int rc = EmitText(report, ""); rc < 0) return rc;
      if (int rc = EmitText(report, std::string(kRptWidth, '-').c_str()); rc < 0) return rc;
    }
    InitPrnBuffer();
    PutAtCol(1, "TOTAL");
    rpt::PutEnd(aubPrtMsg, kRptWidth, TotalText(grand).c_str());
    if (int rc = EmitLine(report); rc < 0) return rc;
  }
  return EmitText(report, "");
}

// Lists a stock PLU only when it has a minimum and its stock is not above it. Pages like
// XzRptPluStock, but its choice of file does not look at the pre-poll flag.
int XzRptPluMinStk(int report) {
  const int file = NetworkScope(report) ? kStockCollected : F_PLU_STK;
  xOptXz.uwLines = 0;
  int line = 0;
  if (int rc = RepProLogo(report, &line, kMinTitle); rc != 0) return rc;
  const int n = RptCountBytes();
  const int last = PluCount() - 1;
  for (int i = xOptXz.slPageNext; i <= last; ++i) {
    if (CheckRptRange(report, 0, i, last) == kRptPageFull) return 0;
    price_plu_main plu;
    int record = 0;
    const int stock = rpt::ReadStockPluAt(i, &plu, &record);
    if (stock < 0) return stock;
    bool listed = false;
    if (stock) {
      uint8_t minimum[16], count[16];
      // The minimum lies under the same record number in F_PLU_MLVL as the count in the stock
      // file.
      if (int rc = ReadCount(F_PLU_MLVL, record, minimum); rc < 0) return rc;
      // A minimum of zero means the PLU is not watched, so it is not listed even with a stock of
      // zero.
      if (!ZeroSkip(F_PLU_MLVL, minimum, n, 0)) {
        if (int rc = ReadCount(file, record, count); rc < 0) return rc;
        int32_t have = 0, low = 0;
        if (int rc = BcdChg(FL, count, uint16_t(n), &have, sizeof have); rc < 0) return rc;
        if (int rc = BcdChg(FL, minimum, uint16_t(n), &low, sizeof low); rc < 0) return rc;
        // Both are whole numbers with the same two implied decimals, so they compare directly:
        // with a minimum of 500, a stock of 500 is listed and 501 is not.
        if (have <= low) {
          listed = true;
          char min_text[24], stock_text[24];
          if (int rc = CountText(minimum, min_text); rc < 0) return rc;
          if (int rc = CountText(count, stock_text); rc < 0) return rc;
          if (int rc = EmitText(report, rpt::Field(plu.acDesc, sizeof plu.acDesc).c_str()); rc < 0) return rc;
          InitPrnBuffer();
          PutAtCol(3, rpt::PluCodeText(plu.aubPluCode).c_str());
          // The minimum ends in column 29 to stay clear of the stock figure, which ends at the
          // right edge of the same line.
          rpt::PutEnd(aubPrtMsg, 29, min_text);
          rpt::PutEnd(aubPrtMsg, kRptWidth, stock_text);
          if (int rc = EmitLine(report); rc < 0) return rc;
        }
      }
    }
    // Reached for the last position even if that PLU is not a stock PLU, as `plu` was read either
    // way; the blank line is left out when the last PLU was itself listed.
    if (i == last && !listed && rpt::PluStatusGroup(plu) != 0) {
      if (int rc = EmitText(report, ""); rc < 0) return rc;
    }
  }
  return 0;
}
