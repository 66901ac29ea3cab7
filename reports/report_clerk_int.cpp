// The clerk interrupt report: the open balance of every employee's
// interrupted sales on the clerk-interrupt terminal, and their total.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "net/irc_requests.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_line.h"
#include "reports/report_open_checks.h"
#include "reports/report_table.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/text_fmt.h"

namespace {

struct clk_idx {
  int64_t amount;
  uint16_t employee;
};

// Adds a check's total to its employee's entry, making the entry when the
// employee is met first; a check without employee has no entry.
void AdjClkIdx(const check_head& check, std::vector<clk_idx>& list) {
  if (check.uwEmployee == 0) return;
  for (clk_idx& e : list) {
    if (e.employee == check.uwEmployee) {
      e.amount += check.slTotal;
      return;
    }
  }
  list.push_back({check.slTotal, check.uwEmployee});
}

std::string Balance(int64_t amount) {
  char digits[32], out[48] = {};
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(amount));
  if (AdjDecimal(digits, out, sizeof out, Opt(smode::kDecimalPosition)) < 0) return digits;
  return out;
}

}  // namespace

int XzRptClkInt(int report) {
  const int reg = int(OptBcdValue(smode::kClerkInterruptRegister));
  if (reg < 1 || reg > 32) return kErrSystemOption;
  int used = 0;
  if (reg == GetRegNum()) {
    used = paxFileTab ? paxFileTab[F_CLK_INT].used : 0;
  } else {
    uint16_t n = 0;
    if (int rc = IrcClkIntReq(reg, &n, 0); rc < 0) return rc;
    used = n;
  }
  InitPrnBuffer();
  int line = 0;
  if (int rc = RepProLogo(report, &line, "EMPLOYEE                       BALANCE  "); rc != 0) return rc;

  // Every check in use counts, however many employees hold them.
  int64_t total = 0;
  std::vector<clk_idx> list;
  if (used > 0) {
    const int rc = WalkChecks(reg, F_CLK_INT, used, [&](int, const check_head& h) {
      if (!CheckInUse(h)) return 0;
      total += h.slTotal;
      AdjClkIdx(h, list);
      return 0;
    });
    if (rc < 0) return rc;
  }
  for (const clk_idx& e : list) {
    std::string name = EmployeeName(e.employee);
    if (name.empty()) {
      char text[24];
      std::snprintf(text, sizeof text, "EMPLOYEE#%03d", e.employee);
      name = text;
    }
    if (int rc = PrintLeftRight(report, name.c_str(), Balance(e.amount)); rc < 0) return rc;
  }
  PrintText(report, std::string(kRptWidth, '-').c_str());
  PrintLeftRight(report, "TOTAL", Balance(total));
  return 0;
}
