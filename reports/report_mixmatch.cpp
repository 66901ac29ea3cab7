// Mix and match report: per promotion table how often its promotion was
// given, the discount it produced and its share of the whole discount.
#include <cstdio>
#include <cstring>

#include "engine/sale/mix_match.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

// Prints the mix and match report in two passes over the tables. The first pass adds the counts
// and amounts up; the second reads the records again and prints their lines, because a share needs
// the finished amount total. Both passes use the same read step, so a table left out of the sums
// is left out of the lines too. A negative result from any step ends the report at once.
constexpr int kCountTotal = 5, kAmountTotal = 6;

const char* TypeTag(uint8_t type) {
  static constexpr const char* kTags[4] = {"(MM)", "(MB)", "(FP)", "(SD)"};
  return type < 4 ? kTags[type] : "(--)";
}

}  // namespace

int XzRptMixMatch(int report) {
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;
  int line = 0;
  // A header answer of 1 also ends the report here, but is passed on as 0; only negative results
  // reach the caller.
  if (int rc = RepProLogo(report, &line, "#/DESCRIPTION     COUNT     TOTAL      %"); rc != 0) return rc < 0 ? rc : 0;
  const alloc_para* alloc = MemAllocRec();
  const int tables = alloc ? alloc->uwMnmTables : 0;
  const int c = RptCountBytes(), a = RptAmountBytes();

  uint8_t count_total[kCountTotal] = {}, amount_total[kAmountTotal] = {};
  uint8_t rec[64];
  mnm_table table;
  // The whole record zero and skipped: nothing of that table counts or shows.
  auto read = [&](int k, bool* skip) -> int {
    // rec serves all tables, so it is cleared to keep bytes of the table before out of this one.
    // The count lies in its first c bytes, the amount in the next a.
    std::memset(rec, 0, sizeof rec);
    if (int rc = GetFileRec(file, uint16_t(k), 1, rec, sizeof rec); rc < 0) return rc;
    *skip = ZeroSkip(file, rec, c + a, 0);
    if (*skip) return 0;
    const int rc = GetFileRec(F_MNM_TBL, uint16_t(k), 1, &table, sizeof table);
    return rc < 0 ? rc : 0;
  };

  for (int k = 0; k < tables; ++k) {
    bool skip = false;
    if (int rc = read(k, &skip); rc < 0) return rc;
    if (skip) continue;
    if (int rc = BcdAddTo(rec, c, count_total, kCountTotal); rc < 0) return rc;
    int32_t amount = 0;
    if (int rc = BcdChg(FL, rec + c, uint16_t(a), &amount, sizeof amount); rc < 0) return rc;
    if (int rc = BcdCal(ALFF, &amount, 4, amount_total, kAmountTotal, amount_total, kAmountTotal); rc < 0) return rc;
  }

  char text[48];
  for (int k = 0; k < tables; ++k) {
    bool skip = false;
    if (int rc = read(k, &skip); rc < 0) return rc;
    if (skip) continue;
    char desc[13] = {};
    // The 13th byte stays zero as terminator. NULs within the 12 characters become blanks,
    // otherwise the text would be cut short there.
    std::memcpy(desc, table.acDesc, 12);
    for (int i = 0; i < 12; ++i)
      if (desc[i] == 0) desc[i] = ' ';
    InitPrnBuffer();
    // For tables up to 999 this fills columns 1 to 20: three digits, the four-character tag, a
    // blank and 12 characters of description.
    std::snprintf(text, sizeof text, "%03d%s %s", k + 1, TypeTag(table.ubType), desc);
    PutAtCol(1, text);
    if (int rc = MkBcdToStr(0, rec, text); rc < 0) return rc;
    Str2PrtMsg(18, aubPrtMsg, text, 0);  // ends in column 23
    if (int rc = MkBcdToStr(1, rec, text); rc < 0) return rc;
    Str2PrtMsg(8, aubPrtMsg, text, 1);  // ends in column 33
    char share[24] = {};
    const int rc = CalRate(rec + c, a, amount_total, kAmountTotal, share, 2);
    if (rc < 0) return rc;
    // An answer of 1 means that the share cannot be formed, as with a zero amount; the column then
    // stays blank. An amount of 250 in a total of 1000 prints 25.00.
    if (rc == 0) Str2PrtMsg(1, aubPrtMsg, share, 0);
    if (int out = EmitLine(report); out < 0) return out;
  }

  InitPrnBuffer();
  PutAtCol(1, "TOTAL");
  if (int rc = BcdText(count_total, kCountTotal, -1, text); rc < 0) return rc;
  Str2PrtMsg(18, aubPrtMsg, text, 0);
  if (int rc = BcdText(amount_total, kAmountTotal, kDecSystem, text); rc < 0) return rc;
  Str2PrtMsg(8, aubPrtMsg, text, 1);
  const int rc = EmitLine(report);
  return rc < 0 ? rc : 0;
}
