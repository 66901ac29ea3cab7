/*
 * Sends the ticked program files from this terminal to the ticked terminals, one terminal after
 * another, then prints how each went. PgmDown takes its choices from the shared xPgmDown flags,
 * which must be filled in before the call, and hands each file to SlaveInit. Progress goes out
 * through an optional callback, and the outcomes gather in one TerminalResult per terminal, from
 * which PrintResults writes the receipt. An item's position in kItems is also its flag offset and
 * its outcome index, so reordering the table changes what a flag selects.
 */
#include "engine/remote/pgm_down.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/print.h"
#include "engine/tender/receipt.h"
#include "net/downloads.h"
#include "net/ni_packet.h"
#include "store/bridge.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/shell_state.h"
#include "store/text_fmt.h"

// Only read in this code. Byte 1 is zero for "all files" and nonzero when items were ticked
// singly; the item flags start at kPgmDownItemFlags and the terminal flags at kPgmDownTermFlags,
// with terminal 1 first.
uint8_t xPgmDown[kPgmDownSize];

namespace {

struct Item {
  const char* name;
  int file;
};

// The download items in their order, with the record file each sends.
constexpr Item kItems[kPgmDownItems] = {
    {"DATE & TIME", kDllDateTime},
    {"PLU", F_PLU},
    {"PLU STATUS GROUP", F_PLU_ST},
    {"GROUP", F_GROUP},
    {"FUNCTION KEY", F_FUNCKEY},
    {"MACRO", F_MACRO},
    {"TARE WEIGHT", F_TARE},
    {"GENERAL FUNCTION OPTION", F_GENERAL_OPT},
    {"TAX OPTION", F_TAX_OPT},
    {"CASH DRAWER OPTION", F_DRAWER_OPT},
    {"TRAINING MODE OPTION", F_TRAIN_OPT},
    {"LEVEL/MODIFIER OPTION", F_LEVEL_OPT},
    {"TRACKING FILE OPTION", F_TRACK_OPT},
    {"KITCHEN PRINTING/VIDEO OPTION", F_KPKV_OPT},
    {"VALIDATION/SUBTOTAL PRINT OPTION", F_VALID_OPT},
    {"GENERAL PRINTING OPTION", F_PRINT_OPT},
    {"REPORT PRINTING OPTION", F_RPTPRT_OPT},
    {"REPORT OPTION", F_REPORT_OPT},
    {"TIME KEEPING OPTION", F_TIMEKEEP_OPT},
    {"E.J. & DETAIL PRINTING OPTION", F_JOURNAL_OPT},
    {"TAX", F_TAXTBL},
    {"LOGO MESSAGE", F_LOGO_MSG},
    {"ERROR MESSAGE", F_ERRMSG},
    {"SYSTEM DESCRIPTOR", F_DISP_MSG},
    {"FINANCIAL REPORT DESCRIPTOR", F_FINRPT_MSG},
    {"EMPLOYEE REPORT DESCRIPTOR", F_CLKRPT_MSG},
    {"CHEQUE ENDORSEMENT MESSAGE", F_ENDORSE_MSG},
    {"GUEST CHECK LOGO MESSAGE", F_GUESTCHK_MSG},
    {"VALIDATION MESSAGE", F_VALID_MSG},
    {"TIME PERIOD", F_TIME_PER},
    {"EMPLOYEE", F_CASHIER},
    {"JOBCODE", F_JOBCODE},
    {"PAYRATE", F_PAYRATE},
    {"AUTHORITY LEVEL", F_AUTH_OPT},
    {"SYSTEM PRINTER CONFIGURATION", F_SYS_PRT_ROUTE},
    {"KITCHEN VIDEO ROUTING", F_KV_ROUTE},
    {"KITCHEN PRINTER ROUTING", F_KP_ROUTE},
    {"RECEIPT PRINTER ROUTING", F_RCPT_ROUTE},
    {"DETAIL PRINTER ROUTING", F_DETL_ROUTE},
    {"INGREDIENT", F_INGRED},
    {"RECIPE TABLE", F_RECIPE},
    {"TIME ACTIVATED PRICE LEVEL", F_TIMEACT_PRICE},
    {"TIME ACTIVATED MACRO", F_TIMEACT_MACRO},
    {"TIME ACTIVATED STRING REPORT", F_TIMEACT_STRING},
    {"SHIFT TIME", F_SHIFT_TIME},
    {"KP TIME PERIOD", F_KP_TIME},
    {"PRODUCT MIX ITEMS", F_PMIX_GRP},
    {"PRODUCT MIX GROUP TIME PERIOD", F_PMIX_TIM},
    {"CUSTOM REPORT", F_CUSTOM_RPT},
    {"EDIT FINANCIAL REPORT", F_EDIT_FIN_RPT},
    {"EDIT EMPLOYEE REPORT", F_EDIT_EMP_RPT},
    {"STRING REPORT", F_STR_REP},
    {"PLU MINIMUM STOCK", F_PLU_MLVL},
    {"NON-PLU CODE", F_NON_PLU},
    {"FUNCTION LIST TABLES", F_KEYLNK},
    {"S-MODE SYSTEM OPTION", F_SMODE_OPT},
    {"PRINTER DRIVER", F_PRT_DRIVER},
    {"BITMAP IMAGE", F_BIT_MAP},
    {"GROUPS BY EMPLOYEE", F_GRP_BY_E},
    {"MIX & MATCH TABLE", F_MNM_TBL},
    {"TABLE LAYOUT", F_G_TABLE},
    {"TIME ACTIVATED FUNCTION LIST", F_TIMEACT_KEYBD},
    {"EMPLOYEE CARD CONFIGURATION", F_EMP_CARD},
    {"DELIVERY", F_DELIVERY},
    {"BARCODE FORMAT, ETC", F_BAR_PRN},
    {"TIME ACTIVATED REAL KBD", F_TIMEACT_REALKBD},
    {"REAL KBD LAYOUT", F_RKBDLNK},
    {"ORDERMAN CONFIGURATION", F_ORDERMAN},
};

// Evaluated at compile time, so the public name list is ready before any dynamic initializer runs
// and keeps the order of kItems.
constexpr auto Names() {
  std::array<const char*, kPgmDownItems> names{};
  for (int j = 0; j < kPgmDownItems; ++j) names[j] = kItems[j].name;
  return names;
}

// The file sent behind an item's own: the NLU table behind the function
// lists, the real keyboard's PLU table behind its layout.
int FollowingFile(int file) { return file == F_KEYLNK ? F_NLU : file == F_RKBDLNK ? F_RKBDNLU : 0; }

// Null means nobody is listening, and progress texts are then dropped.
std::atomic<PgmDownNotifyFn> g_notify{nullptr};

// The pointer is loaded once into f, so a callback removed between the test and the call cannot
// lead to a call through null.
void Notify(const char* text) {
  if (PgmDownNotifyFn f = g_notify.load()) f(text);
}

// NotSent must stay the first value: the zero-filled items array of TerminalResult relies on it to
// mean that an item was never tried.
enum class Outcome : uint8_t { NotSent, Success, Fail, None };

// failed and any_success can both be true; that mixed case makes the receipt list the items one by
// one instead of a single line.
struct TerminalResult {
  int terminal = 0;
  bool failed = false;
  bool any_success = false;
  Outcome items[kPgmDownItems] = {};
};

// The system options hold this terminal's passwords and FTP log-in: they go
// only when their item was ticked by itself, never with "all files".
bool ItemChosen(int j) {
  // The item's own flag is needed even with "all files"; byte 1 only decides whether the system
  // options may go as well.
  if (xPgmDown[kPgmDownItemFlags + j] == 0) return false;
  return kItems[j].file != F_SMODE_OPT || xPgmDown[1] != 0;
}

// "DOWNLOAD FROM REG#%02d TO REG#%02d", the programmed text with the numbers
// put in its integer fields.
std::string Heading(int from, int to) {
  constexpr int kHeadingText = 233;
  char text[kDescriptorSize] = {};
  // The buffer is emptied when the descriptor cannot be read, so no partly filled text is used.
  if (GetDescriptors(kTblDesc, kHeadingText, text) < 0) text[0] = '\0';
  // The inner call puts in the sending terminal first, which leaves the next field for the
  // receiving one; the text is then cut to kNotifyLen because it also serves as a notification.
  return FillNumber(FillNumber(text, from), to).substr(0, kNotifyLen);
}

// "  name" padded to 40 columns, the status from column 31 on ending the line.
std::string ResultLine(const char* name, const char* status) {
  constexpr int kWidth = 40, kStatusColumn = 31;
  char line[kWidth + 1] = {};
  std::snprintf(line, sizeof line, "  %s", name);
  FillSpace4Dsp(kWidth, line);
  // Cutting at 31 columns keeps the statuses aligned and shortens long names: "VALIDATION/SUBTOTAL
  // PRINT OPTION" takes 34 columns with its two leading blanks, so it ends at "OPT" and the status
  // follows directly.
  std::string out(line, kStatusColumn);
  return out + status;
}

const char* StatusText(Outcome o) {
  switch (o) {
    case Outcome::Success:
      return "- SUCCESS";
    case Outcome::Fail:
      return "- FAIL";
    // PrintResults skips NotSent before asking, so from there this text stands for None alone.
    default:
      return "- NONE";
  }
}

void PrintResults(remote_global* ctx, int own, const TerminalResult* results, int count) {
  uint8_t printers[5] = {};
  // Routing records count from 0 and terminals from 1, so terminal 3 reads record 2. Without a
  // valid number or a readable record nothing is printed.
  if (own < 1 || GetFileRec(F_RCPT_ROUTE, uint16_t(own - 1), 1, printers) < 0) return;
  const bool all_items = xPgmDown[1] == 0;
  for (uint8_t dest : printers) {
    if (dest == 0) continue;
    // Each printer gets its own counter, passed by address through every call from the opening
    // line to the closing one, so the calls must keep this order.
    uint16_t counter = 0;
    if (MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, 0) < 0) continue;
    SetReceipt(ctx, dest, &counter, 1);
    PrnPreamble(ctx, dest, &counter, 0);
    auto line = [&](const std::string& text) { MakePrtline(ctx, dest, text.c_str(), &counter, kLineNormal); };
    for (int i = 0; i < count; ++i) {
      const TerminalResult& r = results[i];
      line(Heading(own, r.terminal));
      // One line is enough when nothing succeeded and something failed, or when an "all files" run
      // had no failure. With PLU sent and TAX failed, both flags are set and each tried item gets
      // its own line.
      const bool failed_entirely = r.failed && !r.any_success;
      if (failed_entirely || (!r.failed && all_items)) {
        line(ResultLine("ALL FILES", failed_entirely ? "- FAIL" : "- SUCCESS"));
        continue;
      }
      for (int j = 0; j < kPgmDownItems; ++j)
        if (r.items[j] != Outcome::NotSent) line(ResultLine(kItems[j].name, StatusText(r.items[j])));
    }
    IncConsNo(ctx);
    PrnPostamble(ctx, dest, &counter, 0);
    MakePrtline(ctx, dest, "", &counter, kLineClose);
  }
}

}  // namespace

const std::array<const char*, kPgmDownItems> apubPgmDownStr = Names();

int PgmDownFile(int item) { return item >= 0 && item < kPgmDownItems ? kItems[item].file : 0; }

void SetPgmDownNotify(PgmDownNotifyFn notify) { g_notify.store(notify); }

int PgmDown(remote_global* ctx) {
  char shown[kNotifyLen + 1] = {};
  // The notification now on display is copied before the progress texts replace it, and shown
  // again at the end.
  std::snprintf(shown, sizeof shown, "%s", Shell().NotifyCopy().c_str());

  const int own = GetRegNum();
  long first = OptBcdValue(smode::kIrcFromRegister), last = OptBcdValue(smode::kIrcToRegister);
  // A zero option leaves that end of the range open: 0 and 0 cover terminals 1 to
  // kPgmDownTerminals, 3 and 0 start at 3. The upper limit also keeps the flag index and results
  // within bounds.
  if (first == 0) first = 1;
  if (last == 0) last = kPgmDownTerminals;
  last = std::min<long>(last, kPgmDownTerminals);

  TerminalResult results[kPgmDownTerminals];
  int count = 0, result = 0;
  for (long t = std::max(1L, first); t <= last; ++t) {
    // This terminal never sends to itself, and a skipped terminal takes no entry in results, so
    // count covers only those tried.
    if (t == own || xPgmDown[kPgmDownTermFlags + t - 1] == 0) continue;
    TerminalResult& r = results[count++];
    r.terminal = int(t);
    Notify(Heading(own, r.terminal).c_str());
    for (int j = 0; j < kPgmDownItems; ++j) {
      if (!ItemChosen(j)) continue;
      char progress[64];
      std::snprintf(progress, sizeof progress, "%d : %s", r.terminal, kItems[j].name);
      Notify(progress);
      // Every item overwrites result, so the caller gets the answer for the last item sent, or 0
      // when none was; the outcome of each item is kept in r.
      result = SlaveInit(r.terminal, kItems[j].file, kNiOriginReg);
      // Tested before the sign, so a file with nothing to send is recorded as None and never
      // counts as a failure.
      if (result == kDllNothing) {
        r.items[j] = Outcome::None;
      } else if (result < 0) {
        r.items[j] = Outcome::Fail;
        r.failed = true;
      } else {
        r.items[j] = Outcome::Success;
        r.any_success = true;
        // The companion file goes only after the item's own file has succeeded, and having nothing
        // to send is no failure for it either.
        if (int next = FollowingFile(kItems[j].file); next != 0)
          if (int rc = SlaveInit(r.terminal, next, kNiOriginReg); rc < 0 && rc != kDllNothing) r.failed = true;
      }
    }
  }
  PrintResults(ctx, own, results, count);
  DspNotification(ctx, shown);
  return result;
}
