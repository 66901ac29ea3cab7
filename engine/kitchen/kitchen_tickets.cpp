// Kitchen printer tickets: which routed printers get a ticket, which kitchen
// entries go on it and in which order, the ticket lines, the grill and
// meal-course tickets of the PRINT key, void and cancel tickets, and the
// send points of subtotal, tender and void. Each ticket is a print job, so
// main/backup routing is the print job's; a ticket that still fails is
// reported and its entries stay unsent for the next send point.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/print.h"
#include "engine/checkfile/check_number.h"
#include "engine/checkfile/delivery_accounts.h"
#include "engine/core/item_count.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/paper/receipt_frame.h"
#include "engine/paper/print_text.h"
#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/text_fmt.h"

namespace {

constexpr int kWidth = 40;      // normal characters on the ticket paper
constexpr int kHeadWidth = 20;  // double-width characters
// Printers are numbered from 1 to 40. SendState::failed has one slot more and is indexed by the
// number itself, while aubKpPrtUsed is indexed by the number less one.
constexpr int kMaxPrinters = 40;
// An alpha entry's text is read straight from the raw bytes of its itemz_rec, at most 15
// characters from offset 30, so a change to that record's layout has to be followed here.
constexpr int kAlphaLen = 15, kAlphaTextAt = 30;

// Function codes.
constexpr int kFcCash = 18, kFcCheque = 21, kFcCancel = 16, kFcFdsTend = 55, kFcGuestNo = 56,
              kFcDestination1 = 101, kFcReturn = 118, kFcMiscTend1 = 119, kFcMiscTend16 = 134,
              kFcModifier1 = 136, kFcPrint = 190, kFcRecallChk1 = 197, kFcSeat = 209, kFcStoreChk1 = 214,
              kFcStoreChk4 = 217, kFcTable1 = 219, kFcVoidItem = 241, kFcAlpha = 250;
// Key options.

// Display texts.
constexpr int kTxtTraining = 29, kTxtTransVoid = 144, kTxtItems = 150, kTxtOrderNo = 196;

// PLU status group options.
// Group record: "MEAL ORDER FOR KP(0~7)" in bits 2..4 of byte 12.
constexpr int kGroupRecSize = 16;

// May be null. The entry points test for that before they call the helpers below, which use the
// pointer untested.
kp_item* Table(remote_global* ctx) { return KpItems(ctx); }

// The field may fill its n bytes with no terminator, hence strnlen. Only trailing blanks go, so an
// all-blank field becomes an empty string, which callers treat as not programmed.
std::string Trimmed(const char* text, size_t n) {
  std::string s(text, strnlen(text, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Key names on kitchen tickets lose their trailing blanks.
std::string KitchenKeyName(int code) { return ReadFuncKeyName(code, NameFallback::kBlank, NameForm::kTrimmed); }

std::string DispText(int n) {
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, n, text);
  return Trimmed(text, sizeof text);
}

// The text centred in `width` columns.
std::string Centred(const std::string& text, int width) {
  // The buffer is sized for the full ticket width, so width must not exceed kWidth.
  char line[kWidth + 1] = {};
  StringJustify(text.c_str(), width, line, width + 1, kJustCentre);
  return line;
}

bool Corrected(const itemz_rec* r) { return r->ubFlag2 & kItm2Corrected; }
// Wider than Corrected, which decides what prints: a line with only kItm2PvVoid still passes
// Corrected, and LineVoid serves to keep such lines from being marked as sent.
bool LineVoid(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }

int LineCount(remote_global* ctx) { return ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0; }

// Null for a negative or too large index and when there is no item table, so each index taken from
// an entry can be looked up first and tested afterwards.
itemz_rec* LineOf(remote_global* ctx, int line) {
  return line >= 0 && line < LineCount(ctx) ? ItemRec(ctx->pxItemzTbl, line) : nullptr;
}

// The line an entry's correction state is read from: an alpha text entry's own line.
itemz_rec* OwnLine(remote_global* ctx, const kp_item& e) {
  return LineOf(ctx, (e.ubFlags & kKpAlpha) ? int(e.ulModi) : int(e.uwItem));
}

// One job's line output: stops at the first failed line and keeps its result.
struct Lines {
  remote_global* ctx;
  uint8_t dest;
  uint16_t* counter;
  int rc = 0;
  void Put(const std::string& text, int kind = kLineNormal) {
    // After a failure the later lines are dropped silently, so callers can put out a whole run of
    // lines and look at rc once at the end.
    if (rc < 0) return;
    rc = MakePrtOther(ctx, dest, text.c_str(), counter, kind);
  }
  void Wide(const std::string& text) { Put(std::string(1, char(kPcExpanded)) + text); }
  // The count travels as one raw byte of a C string, so a zero would end the string early; callers
  // pass 1 or more.
  void Feed(int n) { Put(std::string{char(kPcFeed), char(n)}); }
};

// Print calls address the printer by a BCD byte, so printer 12 goes out as 0x12. Arrays and
// records here use the plain number.
uint8_t Dest(int printer) { return ToBcdByte(printer); }

// A system printer with neither a main nor a backup port prints nowhere.
bool PrinterProgrammed(int printer) {
  uint8_t rec[16];
  if (printer < 1 || printer > kMaxPrinters || GetFileRec(F_SYS_PRT_ROUTE, uint16_t(printer - 1), 1, rec) < 0)
    return false;
  // A port counts only when both of its bytes are nonzero: 10 and 12 for the main one, 11 and 13
  // for the backup. One complete pair is enough, and an unreadable record counts as no port.
  const bool main = BcdByte(rec[10]) && BcdByte(rec[12]);
  const bool back = BcdByte(rec[11]) && BcdByte(rec[13]);
  return main || back;
}

std::string PrinterName(int printer) {
  char rec[16] = {};
  if (GetFileRec(F_SYS_PRT_ROUTE, uint16_t(printer - 1), 1, rec) < 0) return {};
  return Trimmed(rec, 10);
}

// The record is one option byte followed by ten lines of 40 characters. The ticket heading prints
// five of them from 0, the trailer five from 5.
void LogoLines(Lines& out, int first) {
  uint8_t rec[1 + 10 * kWidth];
  if (GetFileRec(F_LOGO_MSG, 0, 1, rec) < 0) return;
  // Bits 1 and 2 hold the alignment: 1 is left, 2 is right, 0 and 3 are centred.
  const int just = (rec[0] >> 1) & 0x03;
  const int align = just == 1 ? kJustLeft : just == 2 ? kJustRight : kJustCentre;
  for (int i = first; i < first + 5; ++i) {
    const char* src = reinterpret_cast<const char*>(rec + 1 + i * kWidth);
    if (src[0] == '\0') continue;
    char line[kWidth + 1];
    StringJustify(src, kWidth, line, sizeof line, align);
    out.Put(line);
  }
}

// Quantities are in hundredths and lose needless decimals: 200 gives "2", 150 gives "1.5", 105
// gives "1.05". The sign is dropped, so -150 also reads "1.5"; a void is shown by its heading line
// instead.
std::string QtyText(int32_t qty) {
  const long a = std::labs(long(qty)), q = a / 100, f = a % 100;
  char text[24];
  if (f == 0) std::snprintf(text, sizeof text, "%ld", q);
  else if (f % 10 == 0) std::snprintf(text, sizeof text, "%ld.%ld", q, f / 10);
  else std::snprintf(text, sizeof text, "%ld.%02ld", q, f);
  return text;
}

// The result of one send: the first failure, and the printers that failed
// (no further tickets are tried on them in this send).
struct SendState {
  int rc = 0;
  bool failed[kMaxPrinters + 1] = {};
  void Fail(int printer, int code) {
    // The first code is the one reported. The printer's mark outlives the single ticket, since one
    // SendState is shared by all tickets of a send.
    if (rc == 0) rc = code;
    failed[printer] = true;
  }
};

// The ticket being built on one printer.
struct Ticket {
  remote_global* ctx;
  int printer;
  SendState* state;
  int mode = 0;  // KpHead mode: 1 the grill ticket of the PRINT key
  uint16_t counter = 0;
  bool open = false;
  // Running sums of the open ticket, amount and quantity: IssueKp adds to them, KpEnd prints them,
  // and Open resets them so nothing carries over from the ticket before.
  int32_t total = 0, count = 0;

  // Can be called before each entry: an open ticket is simply kept. On a printer that already
  // failed in this send it returns false without trying again.
  bool Open() {
    if (open) return true;
    if (state->failed[printer]) return false;
    counter = 0;
    total = count = 0;
    // Set before the heading prints, because Check has to be able to clear it again when the
    // heading fails.
    open = true;
    return Check(KpHead(ctx, printer, &counter, mode));
  }
  bool Check(int rc) {
    if (rc >= 0) return true;
    state->Fail(printer, rc);
    // With the ticket no longer open, a later Close prints no trailer on it.
    open = false;
    return false;
  }
  void Close() {
    if (!open) return;
    // Cleared first, so a second Close does nothing, even when the trailer fails.
    open = false;
    if (int rc = KpEnd(ctx, printer, &counter, total, count); rc < 0) state->Fail(printer, rc);
  }
};

// What a routing walk prints.
enum class Walk { Send, MealOrder };

// The routing walk over entries from..to: periods, routing rows, passes and
// KP group cells, opening and closing tickets as the options say.
void RouteWalk(remote_global* ctx, int from, int to, int grill, int texts, Walk mode, const uint8_t* cells_used,
               SendState* state) {
  kp_item* kp = Table(ctx);
  const bool sorted = Opt(kpkv::kSortByKpGroup);
  const bool special_opt = Opt(kpkv::kSpecialKpOrderForm);
  // The special form makes two passes per row: first a ticket with everything printable, then one
  // ticket for each main item whose status marks it for cooking. A meal-order walk makes a single
  // pass and takes the option only as a reason to separate main items.
  const bool special = mode == Walk::Send && special_opt;
  const bool sep_item = Opt(kpkv::kSeparateByKpItem);
  const bool sep_group = Opt(kpkv::kSeparateByKpGroup);
  const bool handheld = (ctx->ubFlags & 0x01) && mode == Walk::Send;
  const int meal_order = ctx->ubMealOrder;

  for (int p = 1; p <= 4; ++p) {
    for (int r = 0; r < 10; ++r) {
      // IsKp and GetKpGrp count periods from 0, entries count them from 1 because 0 there means
      // not yet set.
      const int printer = IsKp(p - 1, r);
      if (printer < 1 || printer > kMaxPrinters) continue;
      for (int pass = 0; pass < (special ? 2 : 1); ++pass) {
        // Each ticket belongs to one row and one pass, so two rows naming the same printer give
        // two tickets there.
        Ticket tk{ctx, printer, state};
        // Tells whether the latest main item went on the ticket now open. Condiments depend on it,
        // both for following their main item here and for how IssueKp prints them.
        int main_printed = 0;
        auto visit = [&](int cell, int g) {
          // The table comes from CheckKpCount and has ten slots per row: row 3, cell 2 is slot 32.
          // Cells in which no entry was found are skipped on a handheld.
          if (handheld && cells_used && !cells_used[r * 10 + cell]) return;
          for (int e = from; e <= to; ++e) {
            kp_item& en = kp[e];
            if (en.ubPeriod != p || (en.ubFlags & kKpWalkMask)) continue;
            const itemz_rec* own = OwnLine(ctx, en);
            const itemz_rec* line = LineOf(ctx, en.uwItem);
            if (own == nullptr || line == nullptr || Corrected(own)) continue;
            const bool alpha = en.ubFlags & kKpAlpha;
            // A text entry is judged by its own line alone, so it can still print when the item it
            // belongs to was corrected.
            if (!alpha && Corrected(line)) continue;
            const int group = KpGroupOf(ctx, en);
            uint8_t st[stgrp::kSize];
            ReadKpStatus(group, st);
            // The first pass needs the print-on-KP bit, the second also the cooking bit. With
            // texts set to 1, alpha entries get through without either.
            bool printable = (st[stgrp::kKpByte] & stgrp::kPrintOnKp) && (pass == 0 || (st[stgrp::kKpByte] & stgrp::kCookingItem));
            if (mode == Walk::Send) printable = printable || (texts == 1 && alpha);
            if (printable && mode == Walk::MealOrder) {
              // The course is taken from the item's group record: a byte 12 of 0x0C gives (0x0C >>
              // 2) & 7 = 3 and prints when the current course is 3. An item without a group, or
              // whose group record can't be read, stays off the ticket.
              uint8_t grp[kGroupRecSize] = {};
              const int item_group = BcdByte(line->ubGroup);
              printable = item_group >= 1 && GetFileRec(F_GROUP, uint16_t(item_group - 1), 1, grp) >= 0 &&
                          ((grp[12] >> 2) & 0x07) == meal_order;
            }
            if (!printable) continue;
            const bool condiment = en.ubFlags & kKpCondiment;
            const bool main = !condiment && !alpha;
            // Cells hold group numbers from 1, with 0 for an empty cell, while CheckKpNo takes
            // them from 0.
            if (!CheckKpNo(g - 1, group, grill)) {
              // A condiment that does not match this cell still goes along when its main item was
              // just printed here and NoKpRoute holds for its group; otherwise it would be lost
              // from the order.
              if (!(condiment && main_printed && NoKpRoute(group, grill))) {
                // A main item that belongs elsewhere ends the run, so the condiments after it do
                // not attach to the main item printed before it.
                if (main) main_printed = 0;
                continue;
              }
            }
            if (state->failed[printer]) continue;
            // A main item starts its own ticket when the options separate items.
            const bool own_ticket = mode == Walk::MealOrder ? sep_item || special_opt
                                                            : pass == 1 || (sep_item && !special);
            // Only main items close the ticket. Condiments and texts stay on the ticket of the
            // main item before them.
            if (main && own_ticket) tk.Close();
            if (!tk.open) {
              // A fresh ticket has no main item yet, so a condiment arriving first prints with its
              // own quantity and headings.
              main_printed = 0;
              if (!tk.Open()) continue;
            }
            if (!tk.Check(IssueKp(ctx, printer, e, en.uwItem, group, &tk.counter, &tk.total, &tk.count,
                                  main_printed)))
              continue;
            // Marked only once its lines were accepted, so a repeated course leaves out what was
            // issued and picks up the rest. The PRINT key's grill ticket skips marked entries too.
            if (mode == Walk::MealOrder) en.ubFlags |= kKpMealPrinted;
            if (main) main_printed = 1;
          }
          // Separation by group works only together with sorting, where the cells are visited
          // group by group.
          if (sorted && sep_group) tk.Close();
        };
        // Sorted, the cells are visited by rising group number: cells holding 3, 0, 1 are taken as
        // the third, then the first. Unsorted they are taken in cell order. Empty cells are
        // skipped either way.
        if (sorted) {
          for (int k = 1; k <= 9; ++k)
            for (int c = 0; c < 9; ++c)
              if (GetKpGrp(p - 1, r, c) == k) visit(c, k);
        } else {
          for (int c = 0; c < 9; ++c)
            if (int g = GetKpGrp(p - 1, r, c); g != 0) visit(c, g);
        }
        tk.Close();
      }
    }
  }
}

// Clears the done marks and fixes the periods of entries not yet given one.
void PrepareEntries(remote_global* ctx, int from, int to) {
  kp_item* kp = Table(ctx);
  for (int e = from; e <= to; ++e) {
    kp[e].ubFlags &= uint8_t(~kKpDone);
    // GetKpTime counts from 0, hence the 1 added. A period once set is kept, so an entry that
    // failed to print is still routed by the period of its first attempt when it is sent again
    // later.
    if (kp[e].ubPeriod == 0) kp[e].ubPeriod = uint8_t(GetKpTime() + 1);
  }
}

// Condiments at the head of a range have no main item there to take their
// quantity and amount from them (a voided condiment, a condiment sent
// after its main item): they take their own line's.
void FillLeadingCondiments(remote_global* ctx, int from, int to) {
  kp_item* kp = Table(ctx);
  // Stops at the first entry that is not a condiment, so condiments behind a main item keep the
  // values they have.
  for (int e = from; e <= to && (kp[e].ubFlags & kKpCondiment); ++e) {
    const itemz_rec* line = LineOf(ctx, kp[e].uwItem);
    if (line == nullptr || (kp[e].ubFlags & kKpWalkMask) || Corrected(line)) continue;
    const itemz_aux* aux = ItemAux(ctx->pxItemzTbl, kp[e].uwItem);
    // Void entries get negative values, so they reduce the ticket total. IssueKp prints the
    // quantity without its sign.
    const int sign = (kp[e].ubFlags & kKpVoid) ? -1 : 1;
    kp[e].slQty = sign * aux->slQty;
    kp[e].slAmount = sign * aux->slAmount;
  }
}

// A failed send is told to the operator; its entries stay unsent.
int Reported(remote_global* ctx, int rc) {
  if (rc < 0) DispRegErr(ctx, rc);
  return rc;
}

// With no entries this gives -1, which the callers' range tests turn into nothing to send.
int LastEntry(remote_global* ctx, int to) { return std::min(to, int(ctx->swKpItemCnt) - 1); }

}  // namespace

// ---- Ticket pieces ----

void MakeAmtDesc(char* text, int32_t amount) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", long(amount));
  char value[21] = {};
  PutDecimal(digits, value, sizeof value, kDecSystem);
  const std::string symbol = Trimmed(OptString(print::kHomeCurrencySymbol).c_str(), 3);
  if (amount >= 0 && !symbol.empty()) std::snprintf(text, 25, "%s%s", symbol.c_str(), value);
  else std::snprintf(text, 25, "%s", value);
}

void MakeBcdAmtDesc(char* text, const uint8_t* bcd, int length, int kind) {
  int32_t amount = 0;
  // An amount that cannot be converted prints as zero instead of failing the ticket.
  if (BcdChg(kind ? "FL" : "UL", bcd, uint16_t(length), &amount, sizeof amount) < 0) amount = 0;
  MakeAmtDesc(text, amount);
}

// Splits a name over two lines and returns how many it needed. "DOUBLE BACON CHEESE" at width 15
// and indent 5 breaks at the blank at position 12: first gets "DOUBLE BACON", second gets "CHEESE"
// behind five blanks. When one line is enough, second is empty.
int NormStrKP(const char* text, int length, char* first, char* second, int width, int indent) {
  char copy[kWidth * 2 + 1];
  NormStr(copy, text, std::min(length, int(sizeof copy) - 1));
  second[0] = '\0';
  const int len = int(std::strlen(copy));
  if (len <= width) {
    std::strcpy(first, copy);
    return 1;
  }
  int cut = -1;
  // The search starts at width itself, since a blank there leaves exactly width characters for the
  // first line. Position 0 is left out because a cut there would make the first line empty; with
  // no blank found, the name is cut hard at width.
  for (int i = std::min(len - 1, width); i > 0; --i)
    if (copy[i] == ' ') {
      cut = i;
      break;
    }
  const char* rest;
  if (cut > 0) {
    std::memcpy(first, copy, size_t(cut));
    first[cut] = '\0';
    rest = copy + cut + 1;
  } else {
    std::memcpy(first, copy, size_t(width));
    first[width] = '\0';
    rest = copy + width;
  }
  // The second line is limited to indent plus width, which is 20 for both callers' settings (15
  // and 5, 18 and 2), the double-width line.
  std::snprintf(second, size_t(width + indent + 1), "%*s%s", indent, "", rest);
  return 2;
}

// Returns lines plus the number of heading lines it put out, or the negative print error. KpHead
// passes 1 or 0 as lines, so a nonzero result there means that a blank line is still due.
int PrtChkHead(remote_global* ctx, int printer, uint16_t* counter, int lines, int lead, int kind) {
  int printed = 0;
  int rc = 0;
  auto line = [&](const std::string& name, const std::string& number) {
    char text[kHeadWidth + 1] = {};
    MkRLMsg(name.c_str(), ("#" + number).c_str(), text, kHeadWidth);
    text[kHeadWidth] = '\0';
    const std::string out = std::string(1, char(lead)) + text;
    if (rc >= 0) rc = MakePrtOther(ctx, Dest(printer), out.c_str(), counter, kind);
    ++printed;
  };
  // The low two bits select one of four check tracks, and with it the recall and table keys whose
  // names label the lines: track 2 uses codes 199 and 221.
  const int track = ctx->ubCheckTrack & 0x03;
  if (ctx->ubChkOpen1 && FkOn(ReadFuncKey(kFcRecallChk1 + track), fk::recall::kCheckNoOnKp)) {
    char number[24] = {};
    MakeCheckNo(ctx->aubCheckNo, number);
    line(KitchenKeyName(kFcRecallChk1 + track), Trimmed(number, sizeof number));
  }
  // Two BCD bytes form the table number: 0x01 0x25 is table 125. Zero means no table, and no line
  // is printed.
  const int table = BcdByte(ctx->aubTableNo[0]) * 100 + BcdByte(ctx->aubTableNo[1]);
  if (table != 0) line(KitchenKeyName(kFcTable1 + track), std::to_string(table));
  if (ctx->uwGuests != 0 && FkOn(ReadFuncKey(kFcGuestNo), fk::guest::kPrintOnKp))
    line(KitchenKeyName(kFcGuestNo), std::to_string(ctx->uwGuests));
  return rc < 0 ? rc : lines + printed;
}

int KpHead(remote_global* ctx, int printer, uint16_t* counter, int mode) {
  // The print job takes a printer without ports as printed: a ticket there
  // would be lost unseen.
  if (!PrinterProgrammed(printer)) return kErrPrinterOffline;
  GetKpOrderNum(ctx);
  Lines out{ctx, Dest(printer), counter};
  // This empty line opens the print job. KpEnd must finish it, with its closing line or by
  // cancelling it.
  out.Put("", kLineOpen);
  if (out.rc >= 0) out.rc = SetReceipt(ctx, out.dest, counter, 1);
  if (int n = int(OptBcdValue(kpkv::kLineFeedsAtBegin)); n > 0) out.Feed(n);
  if (Opt(kpkv::kPrintBitmap))
    if (int image = int(OptBcdValue(print::kPreLogoReceipt)); image > 0) out.Put(std::string(1, char(image)), kLineBitmap);
  if (Opt(kpkv::kPrintLogoMessage)) LogoLines(out, 0);
  char date[kWidth + 8] = {};
  MakeReceiptDateMsg(ctx, date, 0);
  // The message may be longer than the paper is wide, so it is cut at 40 characters.
  date[kWidth] = '\0';
  out.Put(date);
  if (const std::string name = PrinterName(printer); !name.empty()) out.Wide(Centred("## " + name + " ##", kHeadWidth));
  if (ctx->ubVoidMode) out.Wide(Centred(DispText(kTxtTransVoid), kHeadWidth));
  // A blank line follows the heading unless the order number or the
  // training mark, which end in their own spacing, came last.
  int blank = 1;
  if (Opt(kpkv::kPrintOrderNo)) {
    char number[16];
    // Only the last six digits print: 1234567 appears as 234567. With the label cut to 13
    // characters, at least one blank remains between the two in the 20 columns.
    std::snprintf(number, sizeof number, "%06lu", (unsigned long)(ctx->ulKpOrderNo % 1000000));
    char text[kHeadWidth + 1] = {};
    MkRLMsg(DispText(kTxtOrderNo).substr(0, 13).c_str(), number, text, kHeadWidth);
    text[kHeadWidth] = '\0';
    out.Wide(text);
    out.Feed(1);
    blank = 0;
  }
  if (ctx->ubTrainMode && Opt(train::kPrintTraining)) {
    out.Wide(Centred(DispText(kTxtTraining), kHeadWidth));
    blank = 0;
  }
  if (mode == 1) {
    out.Wide(Centred("== " + KitchenKeyName(kFcPrint) + " ==", kHeadWidth));
    blank = 1;
  }
  if (const int dest = ctx->xTransOpt.ubDestination; dest != 0) {
    out.Wide(Centred("## " + KitchenKeyName(kFcDestination1 + dest - 1) + " ##", kHeadWidth));
    blank = 1;
  }
  // PrtChkHead keeps its own result and would print on after a failure here, so the error has to
  // be returned first.
  if (out.rc < 0) return out.rc;
  const int heading = PrtChkHead(ctx, printer, counter, blank, kPcExpanded, kLineNormal);
  if (heading < 0) return heading;
  if (heading != 0) out.Put(" ");
  return out.rc;
}

// Prints one entry and adds it to the sums of the ticket. An entry whose line no longer exists
// prints nothing and returns 0, which is no error to the caller. main_printed tells that the main
// item of a condiment stands above it.
int IssueKp(remote_global* ctx, int printer, int entry, int item, int group, uint16_t* counter, int32_t* total,
            int32_t* count, int main_printed) {
  const kp_item& en = Table(ctx)[entry];
  Lines out{ctx, Dest(printer), counter};
  uint8_t st[stgrp::kSize];
  ReadKpStatus(group, st);
  const itemz_rec* line = LineOf(ctx, item);
  const bool void_entry = en.ubFlags & kKpVoid;
  const bool ret = line && (line->ubFlag2 & kItm2Return);
  // Red comes from the status group or from any kind of reversal: a void entry, a return line, or
  // a transaction void.
  const bool red = (st[17] & stgrp::kRedOnKp) || void_entry || ret || ctx->ubVoidMode;
  const std::string red_mark = red ? std::string(1, char(kPcRedRev)) : std::string();

  if (en.ubFlags & kKpAlpha) {
    const itemz_rec* own = LineOf(ctx, int(en.ulModi));
    // A text entry prints just its text. It returns before the sums and before the printer's used
    // mark, so text alone does not earn the printer a cancel ticket.
    if (own == nullptr) return 0;
    const char* b = reinterpret_cast<const char*>(own);
    const std::string text(b + kAlphaTextAt, strnlen(b + kAlphaTextAt, kAlphaLen));
    if (FkOn(ReadFuncKey(kFcAlpha), fk::alpha::kDouble) || (ctx->ubFlags & 0x01))
      out.Put(red_mark + char(kPcExpanded) + Centred(text, kHeadWidth));
    else
      out.Put(red_mark + Centred(text, kWidth));
    return out.rc;
  }
  if (line == nullptr) return 0;
  const std::string lead = std::string(1, char(kPcExpanded)) + red_mark;
  const bool condiment = en.ubFlags & kKpCondiment;
  // A condiment below its main item is covered by that item's void, return and seat lines; without
  // one above it, it prints its own.
  if (!condiment || !main_printed) {
    if (void_entry) out.Put(lead + Centred("== " + KitchenKeyName(kFcVoidItem) + " ==", kHeadWidth));
    else if (ret) out.Put(lead + Centred("== " + KitchenKeyName(kFcReturn) + " ==", kHeadWidth));
    if (Opt(kpkv::kPrintSeatNo) && line->ubSeat != 0) {
      char seat[kWidth + 1];
      std::snprintf(seat, sizeof seat, "  [%s : %02d]", KitchenKeyName(kFcSeat).c_str(), line->ubSeat % 100);
      out.Put(lead + seat);
    }
  }

  char desc[kHeadWidth + 1] = {};
  if (Opt(gen::kStockLinkPluOnPluPgm) == 1) {
    GetKpLinkPluDesc(ctx, item, desc);
  } else {
    const itemz_aux* aux = ItemAux(ctx->pxItemzTbl, item);
    // The copy brings no terminator when the description fills all 20 bytes; the assignment after
    // the branch supplies it.
    std::memcpy(desc, aux->acDesc, kHeadWidth);
  }
  desc[kHeadWidth] = '\0';
  std::string plain;
  // The lead already makes the whole line double width, so the description's own width codes are
  // taken out and do not count as characters when the name is split.
  for (const char* p = desc; *p; ++p)
    if (uint8_t(*p) != kPcDouble) plain += *p;

  char first[kWidth * 2 + 1], second[kWidth * 2 + 1], name[kWidth * 2 + 8];
  const std::string qty = QtyText(en.slQty);
  int parts;
  if (condiment) {
    // Below a main item a condiment shows its quantity only when kKpFifthWord is set.
    if ((en.ubFlags & kKpFifthWord) || !main_printed) out.Put(lead + "     " + qty + " X");
    parts = NormStrKP(plain.c_str(), kHeadWidth, first, second, 15, 5);
    std::snprintf(name, sizeof name, "     %-15.15s", first);
  } else {
    // A quantity of 100 is one piece and goes without saying; 200 prints a "2 X" line above the
    // name.
    if (std::labs(long(en.slQty)) != 100) out.Put(lead + "  " + qty + " X");
    if (Opt(kpkv::kPrintPluCode)) {
      char code[19] = {};
      Bcd2Str(code, line->aubCode, 18);
      out.Put(std::string("[PLU#: ") + code + "]");
    }
    parts = NormStrKP(plain.c_str(), kHeadWidth, first, second, 18, 2);
    std::snprintf(name, sizeof name, "  %-18.18s", first);
  }
  out.Put(lead + name);
  if (parts == 2) out.Put(lead + second);
  if (Opt(kpkv::kPrintPluPrice)) {
    char amount[25], text[kWidth + 1];
    MakeAmtDesc(amount, en.slAmount);
    std::snprintf(text, sizeof text, "%*s", kHeadWidth, amount);
    out.Put(lead + text);
  }
  // Bit k stands for the modifier key with code 136 + k, so bit 2 is key 138. It prints only if
  // that key's own option allows it on kitchen tickets.
  for (int k = 0; k < 10; ++k)
    if ((en.ulModi & (1u << k)) && FkOn(ReadFuncKey(kFcModifier1 + k), fk::modifier::kOnKp))
      out.Put(lead + "     " + KitchenKeyName(kFcModifier1 + k));

  // CanKitchen later sends a cancel ticket to each printer marked here.
  if (printer >= 1 && printer <= kMaxPrinters) ctx->aubKpPrtUsed[printer - 1] = 1;
  *total += en.slAmount;
  // Condiments add to the amount but not to the number of items.
  if (!condiment) *count += en.slQty;
  return out.rc;
}

int KpEnd(remote_global* ctx, int printer, uint16_t* counter, int32_t total, int32_t count) {
  Lines out{ctx, Dest(printer), counter};
  const bool items = Opt(kpkv::kPrintNumberOfItems), amount = Opt(kpkv::kPrintTotalAmountLine);
  if (items || amount) out.Feed(1);
  if (items) {
    // The option replaces this ticket's own count with GetItemCnt's figure, so the number may then
    // differ from the items listed above it.
    const int32_t n = Opt(kpkv::kPrintNumberOfTotalItems) ? GetItemCnt(ctx) : count;
    char digits[24], value[24] = {}, text[kHeadWidth + 1] = {};
    std::snprintf(digits, sizeof digits, "%ld", long(n));
    PutDecimal(digits, value, sizeof value, kDecDropZeros);
    MkRLMsg(DispText(kTxtItems).substr(0, 13).c_str(), value, text, kHeadWidth);
    text[kHeadWidth] = '\0';
    out.Wide(text);
  }
  if (amount) {
    char value[25], text[kWidth + 1];
    MakeAmtDesc(value, total);
    // Eight characters of label and twelve of amount fill the 20 double-width columns.
    std::snprintf(text, sizeof text, "TOTAL   %12s", value);
    out.Wide(text);
  }
  char name[kEmpDescSize] = {};
  // Without its employee line the ticket is cancelled, not left open holding
  // the printer; the caller reports the error and keeps the entries unsent.
  if (int rc = GetEmpDesc(ctx->swEmpNo, name); rc < 0) {
    // Skipped when a line has already failed; the cancel is for a job that went well up to here.
    if (out.rc >= 0) MakePrtOther(ctx, out.dest, "", counter, kLineCancel);
    return rc;
  }
  char time[kWidth + 1] = {};
  MakeReceiptTimeMsg(ctx, time);
  char trailer[kWidth * 2];
  // The fixed fields add up to the 40 columns of the paper: 9 for the number, 6 for the register,
  // 12 for the name, 10 for the time, and three blanks.
  std::snprintf(trailer, sizeof trailer, "NO.%06lu REG %02d %-12s %10s", (unsigned long)GetKpulConsNo(),
                GetRegNum(), name, time);
  out.Put(trailer);
  if (Opt(kpkv::kPrintLogoMessage)) LogoLines(out, 5);
  if (ctx->ubDeliveryOpen && Opt(kpkv::kPrintDeliveryInfo) && out.rc >= 0)
    PrintCustomerInfoKp(ctx, nullptr, printer, counter);
  // The last line carries the close mark, so a line must go out even when no feed is programmed; a
  // blank one is used then.
  if (int n = int(OptBcdValue(kpkv::kLineFeedsAtEnd)); n > 0)
    out.Put(std::string{char(kPcFeed), char(n)}, kLineClose);
  else
    out.Put(std::string(kWidth, ' '), kLineClose);
  return out.rc;
}

// Prints inside a job that is already open and neither opens nor closes one, which is why KpEnd
// calls it ahead of its closing line.
void PrintCustomerInfoKp(remote_global* ctx, const uint8_t* delivery, int printer, uint16_t* counter) {
  Lines out{ctx, Dest(printer), counter};
  out.Put(std::string(kWidth, '-'));
  char title[2 * kWidth + 1];
  MakeDblMsg(title, "** DELIVERY INFO. **");
  out.Put(title);
  if (out.rc >= 0) PrintCustomerInfoSub(ctx, delivery, Dest(printer), counter, 1, 0);
}

// Finds the routing cells that at least one entry of the range will use. The first 100 bytes are
// flags, one per cell; from byte 100 follow two-byte category links. Row 3, cell 2 has its flag at
// 32 and its link at 164. Periods must be set beforehand, or no entry matches.
int CheckKpCount(remote_global* ctx, int from, int to, int grill, uint8_t table[300]) {
  std::memset(table, 0, 300);
  kp_item* kp = Table(ctx);
  if (kp == nullptr) return 0;
  for (int p = 1; p <= 4; ++p)
    for (int r = 0; r < 10; ++r) {
      if (IsKp(p - 1, r) == 0) continue;
      for (int c = 0; c < 9; ++c) {
        const int g = GetKpGrp(p - 1, r, c);
        if (g == 0) continue;
        for (int e = from; e <= to; ++e) {
          const kp_item& en = kp[e];
          if (en.ubPeriod != p || (en.ubFlags & kKpWalkMask)) continue;
          const itemz_rec* line = LineOf(ctx, en.uwItem);
          const itemz_rec* own = OwnLine(ctx, en);
          if (line == nullptr || own == nullptr || Corrected(own)) continue;
          const int group = KpGroupOf(ctx, en);
          uint8_t st[stgrp::kSize];
          ReadKpStatus(group, st);
          if (!(st[stgrp::kKpByte] & stgrp::kPrintOnKp) || !CheckKpNo(g - 1, group, grill)) continue;
          table[r * 10 + c] = 1;
          const uint16_t category = ItemAux(ctx->pxItemzTbl, en.uwItem)->uwCatLink;
          // Several entries may share a cell; the last one with a nonzero category leaves its link
          // there.
          if (category != 0) std::memcpy(table + 100 + 2 * (r * 10 + c), &category, 2);
        }
      }
    }
  return 0;
}

// ---- Sending ----

int SendKp(remote_global* ctx, int from, int to, int grill, int texts) {
  kp_item* kp = Table(ctx);
  to = LastEntry(ctx, to);
  if (kp == nullptr || from < 0 || from > to) return 0;
  // A handheld order of category and location lines alone orders nothing.
  if (uwCatLocKpCnt != 0 && uwOrdKpCnt == 0) return 0;
  SendState state;
  {
    // Each send takes these two semaphores in this order. Taking them the other way round in one
    // place could make two senders wait for each other.
    SemLock prtg(EngineSemId(SEM_PRTG));
    SemLock kpsd(EngineSemId(SEM_KPSD));
    // The steps build on each other: periods must be set before the cells are counted, and the
    // cells counted before the walk, which uses them as its filter on a handheld.
    PrepareEntries(ctx, from, to);
    ConKitem(ctx, from, to);
    FillLeadingCondiments(ctx, from, to);
    AdjustKpAlpha(ctx, from, to);
    int location = -1;
    AdjCategory(ctx, from, to, &location);
    uint8_t cells[300];
    CheckKpCount(ctx, from, to, grill, cells);
    RouteWalk(ctx, from, to, grill, texts, Walk::Send, cells, &state);
  }
  // Both semaphores are released by now, so the operator message does not keep other senders from
  // printing.
  return Reported(ctx, state.rc);
}

// Prints a range on the one printer set in the PRINT key's options, without periods or routing
// rows. With no valid printer there it returns 0, which GrillKeyIn takes as a finished send.
int SendGrillKp(remote_global* ctx, int from, int to) {
  kp_item* kp = Table(ctx);
  const int printer = FkBcd(ReadFuncKey(kFcPrint), fk::printkey::kPrinter);
  if (kp == nullptr || printer < 1 || printer > kMaxPrinters) return 0;
  to = LastEntry(ctx, to);
  if (from < 0 || from > to) return 0;
  SendState state;
  {
    SemLock prtg(EngineSemId(SEM_PRTG));
    SemLock kpsd(EngineSemId(SEM_KPSD));
    for (int e = 0; e < ctx->swKpItemCnt; ++e) kp[e].ubFlags &= uint8_t(~kKpDone);
    ConKitem(ctx, from, to);
    FillLeadingCondiments(ctx, from, to);
    Ticket tk{ctx, printer, &state, 1};
    auto printable = [&](int e) {
      const kp_item& en = kp[e];
      // Done marks were cleared before ConKitem ran, so an entry skipped here for that mark got it
      // during this send.
      if (en.ubFlags & (kKpDone | kKpMealPrinted)) return false;
      const itemz_rec* own = OwnLine(ctx, en);
      if (own == nullptr || Corrected(own)) return false;
      uint8_t st[stgrp::kSize];
      ReadKpStatus(KpGroupOf(ctx, en), st);
      return (st[stgrp::kKpByte] & stgrp::kPrintOnKp) != 0;
    };
    auto issue = [&](int e) {
      if (!tk.Open()) return;
      // The last argument is 1, so condiments print as if below their main item, without headings
      // of their own.
      tk.Check(IssueKp(ctx, printer, e, kp[e].uwItem, KpGroupOf(ctx, kp[e]), &tk.counter, &tk.total, &tk.count, 1));
    };
    if (!Opt(kpkv::kSortByKpGroup)) {
      for (int e = from; e <= to; ++e)
        if (printable(e)) issue(e);
    } else {
      // By item group; each main item carries its condiments along.
      for (int g = 0; g <= 99; ++g)
        for (int e = from; e <= to; ++e) {
          // Condiments are left to the inner loop, which prints them right behind their main item
          // whatever group they have themselves.
          if (kp[e].ubFlags & kKpCondiment) continue;
          const itemz_rec* line = LineOf(ctx, kp[e].uwItem);
          if (line == nullptr || BcdByte(line->ubGroup) != g || !printable(e)) continue;
          issue(e);
          for (int c = e + 1; c <= to && (kp[c].ubFlags & kKpCondiment); ++c)
            if (printable(c)) issue(c);
        }
    }
    tk.Close();
  }
  return Reported(ctx, state.rc);
}

int PrintMealOrder(remote_global* ctx, int last) {
  kp_item* kp = Table(ctx);
  last = LastEntry(ctx, last);
  if (kp == nullptr || last < 0) return 0;
  SendState state;
  {
    SemLock prtg(EngineSemId(SEM_PRTG));
    SemLock kpsd(EngineSemId(SEM_KPSD));
    // Each press looks at the entries from the first one on, because items of a later course may
    // have been entered before those of an earlier one.
    PrepareEntries(ctx, 0, last);
    ConKitem(ctx, 0, last);
    AdjustKpAlpha(ctx, 0, last);
    RouteWalk(ctx, 0, last, 0, 0, Walk::MealOrder, nullptr, &state);
  }
  // A course that did not print whole stays the current one: the next
  // press prints what is missing (printed entries carry their mark).
  if (state.rc >= 0) ctx->ubMealOrder = uint8_t(ctx->ubMealOrder + 1);
  return Reported(ctx, state.rc);
}

// With the meal-order option each press prints the next course. Otherwise the key works in pairs:
// the first press remembers the entry count and starts collecting, the second prints what was
// entered since. With 4 entries at the first press and 7 at the second, entries 4 to 6 print.
int GrillKeyIn(remote_global* ctx, key_event*) {
  const int count = ctx->swKpItemCnt;
  if (FkOn(ReadFuncKey(kFcPrint), fk::printkey::kMealOrderly)) {
    if (ctx->ubState == ST_READY) return kErrWrongSequence;
    // The result can be dropped: PrintMealOrder has already told the operator and kept the course
    // for the next press.
    PrintMealOrder(ctx, count - 1);
    return 0;
  }
  if (!ctx->ubGrillMode) {
    DspNotification(ctx, KitchenKeyName(kFcPrint).c_str());
    ctx->ubGrillMode = 1;
    ctx->swGrillStart = int16_t(count);
    DisplayRegLines(ctx, 7, 2, "G");
    return 0;
  }
  // A grill ticket that did not print stays collected for the next press.
  if (SendGrillKp(ctx, ctx->swGrillStart, count - 1) < 0) return 0;
  ctx->swGrillStart = 0;
  ctx->ubGrillMode = 0;
  DisplayRegLines(ctx, 7, 2, " ");
  return 0;
}

// Returns 1 when the item no longer waits to be sent. With the unsent range starting at 5 and end
// at 9, an item found in entries 5 to 8 gives 0, an item only in entry 3 gives 1.
int SendDoneKp(remote_global* ctx, int item, int end, int grill) {
  kp_item* kp = Table(ctx);
  if (kp == nullptr) return 1;
  int start;
  if (grill) {
    // A negative index means that no automatic grill entries are waiting.
    if (ctx->swAutoGrill < 0) return 1;
    start = ctx->swAutoGrill;
  } else {
    start = Opt(kpkv::kKpRealTime) ? ctx->swKpRtIdx : ctx->swKpBatIdx;
  }
  for (int e = std::max(start, 0); e < end; ++e)
    if (kp[e].uwItem == item) return 0;
  return 1;
}

int SendDonePrint(remote_global* ctx, int item, int end) {
  kp_item* kp = Table(ctx);
  if (kp == nullptr) return 1;
  for (int e = std::max<int>(ctx->swGrillStart, 0); e < end; ++e)
    if (kp[e].uwItem == item) return 0;
  return 1;
}

int SendDoneKv(remote_global* ctx, int item, int end) {
  kp_item* kp = Table(ctx);
  if (kp == nullptr) return 1;
  // Kitchen video keeps its own send indexes and its own real-time option, so an item may be done
  // here and still be waiting for the printers.
  const int start = Opt(kpkv::kKvsRealTime) ? ctx->swKvRtIdx : ctx->swKvBatIdx;
  for (int e = std::max(start, 0); e < end; ++e)
    if (kp[e].uwItem == item) return 0;
  return 1;
}

// Builds void entries for lines from up to, but not including, to behind the existing entries,
// sends them, and drops them again. Training, transaction void and the voided-orders option can
// each switch this off, which counts as success.
int PvoidKitem(remote_global* ctx, int item, int from, int to) {
  kp_item* kp = Table(ctx);
  if (kp == nullptr) return 0;
  if (ctx->ubTrainMode && !Opt(train::kSendOrdersToKpKv)) return 0;
  if (ctx->ubVoidMode && !Opt(kpkv::kPrintTransVoidItems)) return 0;
  if (!Opt(kpkv::kPrintVoidedOrders)) return 0;
  const int n = ctx->swKpItemCnt;
  const int capacity = std::min<int>(ctx->pxItemzTbl->capacity, kMaxTransLines);
  if ((to - from) + n >= capacity - 1) return kErrBufferFull;
  for (int line = from; line < to; ++line) {
    // Checked again for each line, because the count is read afresh after every PutKitem.
    if (ctx->swKpItemCnt >= capacity - 1) break;
    kp[ctx->swKpItemCnt] = kp_item{};
    PutKitem(ctx, line, 1);
  }
  const int last = ctx->swKpItemCnt - 1;
  uint8_t st[stgrp::kSize] = {};
  // A missing line leaves the status all zero, so no automatic grill ticket is tried.
  if (const itemz_rec* r = LineOf(ctx, item)) ReadKpStatus(r->uwStatus, st);
  // Print failures are told by the sends; the void itself stands.
  if ((st[stgrp::kKpByte] & stgrp::kAutoGrill) && SendDoneKp(ctx, item, n, 1)) SendKp(ctx, n, last, 1, 0);
  // Each path gets the void only if the item has already left on it; an item still waiting there
  // needs no void ticket.
  if (SendDonePrint(ctx, item, n)) SendGrillKp(ctx, n, last);
  if (SendDoneKp(ctx, item, n, 0)) SendKp(ctx, n, last, 0, 1);
  if (SendDoneKv(ctx, item, n)) SendKv(ctx, n, last, '0', 1);
  // Must come after the sends, which limit their range to the current entry count. Dropping the
  // entries here keeps later send points from printing the void again.
  ctx->swKpItemCnt = int16_t(n);
  return 0;
}

// A cancel ticket is a normal ticket with the cancel line in place of items, and with zero sums
// for the trailer.
int CanKp(remote_global* ctx, int printer) {
  uint16_t counter = 0;
  if (int rc = KpHead(ctx, printer, &counter, 0); rc < 0) return rc;
  Lines out{ctx, Dest(printer), &counter};
  const std::string cancel = Centred("== " + KitchenKeyName(kFcCancel) + " ==", kHeadWidth);
  out.Put(std::string{char(kPcExpanded), char(kPcRedRev)} + cancel);
  if (out.rc < 0) return out.rc;
  return KpEnd(ctx, printer, &counter, 0, 0);
}

void CanKitchen(remote_global* ctx) {
  int first = 0;
  {
    SemLock prtg(EngineSemId(SEM_PRTG));
    SemLock kpsd(EngineSemId(SEM_KPSD));
    for (int p = 1; p <= kMaxPrinters; ++p)
      if (ctx->aubKpPrtUsed[p - 1])
        if (int rc = CanKp(ctx, p); rc < 0 && first == 0) first = rc;
  }
  if (ctx->ubKvUsed) {
    uint16_t counter = 0;
    if (int rc = KvEnd(ctx, &counter, 0, '5', 1); rc < 0) {
      uint8_t route[16] = {};
      // When kitchen video cannot take the cancel, it goes to the printer in byte 11 of the first
      // video route record. Without a valid number there, the video is reported offline.
      const int backup = GetFileRec(F_KV_ROUTE, 0, 1, route) >= 0 ? BcdByte(route[11]) : 0;
      if (backup >= 1 && backup <= kMaxPrinters) {
        SemLock prtg(EngineSemId(SEM_PRTG));
        SemLock kpsd(EngineSemId(SEM_KPSD));
        rc = CanKp(ctx, backup);
      } else {
        rc = kErrKvOffline;
      }
      // A cancel the kitchen video never got is told, not dropped.
      if (rc < 0 && first == 0) first = rc;
    }
  }
  Reported(ctx, first);
}

int SendBatKp0(remote_global* ctx) {
  kp_item* kp = Table(ctx);
  if (kp == nullptr || ctx->ubDeliveryOpen) return 0;
  int rc = 0;
  const int count = ctx->swKpItemCnt;
  if (ctx->swAutoGrill >= 0) {
    rc = SendKp(ctx, ctx->swAutoGrill, count - 1, 1, 0);
    // Cleared only after success, so a failed grill part stays waiting. It is independent of the
    // ordinary send below, which is tried in both cases.
    if (rc >= 0) ctx->swAutoGrill = -1;
  }
  const bool real_time = Opt(kpkv::kKpRealTime);
  const int sent = SendKp(ctx, real_time ? ctx->swKpRtIdx : ctx->swKpBatIdx, count - 1, 0, 0);
  if (rc >= 0) rc = sent;
  // Only a whole send marks its lines sent: what did not print is sent
  // again at the next send point.
  if (rc < 0) return rc;
  // The real-time index moves only when it was the one used; the batch index below moves on after
  // each whole send.
  if (real_time) ctx->swKpRtIdx = int16_t(count);
  for (int i = 0; i < LineCount(ctx); ++i) {
    itemz_rec* r = LineOf(ctx, i);
    if ((r->ubType != ITM_PLU && r->ubType != ITM_TEXT) || LineVoid(r)) continue;
    if ((r->ubFlag7 & kItm7KpMark) == 0) r->ubFlag7 |= kItm7KpSent;
  }
  ctx->swKpBatIdx = int16_t(count);
  return 0;
}

void SendBatKp(remote_global* ctx, key_event* ev) {
  if (ctx->ubDeliveryOpen) return;
  const int code = ev ? ev->swCode : 0;
  if (FkOn(ReadFuncKey(kFcPrint), fk::printkey::kMealOrderly)) {
    // With the meal-order option courses go out by the PRINT key, so only these tender keys send
    // what remains; other send points do nothing.
    const bool final_tender = code == kFcCash || code == kFcCheque || code == kFcFdsTend ||
                              (code >= kFcMiscTend1 && code <= kFcMiscTend16);
    if (!final_tender) return;
  }
  // The result is not needed: failures were already told, and kitchen video gets its turn
  // regardless.
  SendBatKp0(ctx);
  // The four store-check keys 214 to 217 map to types '8', '9', 'A' and 'B', so key 216 gives 'A'.
  // Any other key, or no event, gives '4'.
  const int type = code >= kFcStoreChk1 && code <= kFcStoreChk4 ? "89AB"[code - kFcStoreChk1] : '4';
  SendBatKv0(ctx, type);
}

void SendSttlKp(remote_global* ctx) {
  if (Table(ctx) == nullptr) return;
  // Runs over all entries at each subtotal, even when neither option sends anything.
  ConKitem(ctx, 0, ctx->swKpItemCnt - 1);
  if (Opt(kpkv::kSendToKpAtSubtotal)) SendBatKp0(ctx);
  if (Opt(kpkv::kSendToKvsAtSubtotal)) SendBatKv0(ctx, '3');
}
