/*
 * Works on the sale held in the context and on checks in the check files, for three jobs: marking
 * lines for a split check, totalling the sale seat by seat, and transferring checks from one
 * employee to another. The split mark lives in the auxiliary record of each sale line:
 * SelectItem4SplChk toggles it, IsSplChkItem tests it and ReleaseSplit clears it. The seat totals
 * are worked out one seat at a time, and their taxes are then levelled with the tax of the whole
 * sale. A transfer asks for an employee range, moves one check or all through MngCheck, collects
 * what moved with its total, and prints that list as a slip. Store and list requests pass a
 * check_head that MngCheck also uses for its answer, so list answers are read back from the
 * request's own bytes.
 */
#include "engine/checks/check_split.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/print.h"
#include "engine/checkfile/check_number.h"
#include "engine/checks/check_open.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/func_list_stack.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/item_split.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/tender/receipt.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/shell_state.h"
#include "store/text_fmt.h"

namespace {

constexpr int kSeats = 100;           // seat 0 (no seat) and seats 1..99
constexpr int kKeyTaxExempt = 58;     // the exemption the seat totals apply
constexpr int kCodeRecallChk1 = 197;
constexpr int kCodeTrsChk1 = 235;
constexpr int kTxtCheckNo = 181, kTxtNotification = 208;
constexpr int kSlipChecks = 100;      // checks a transfer slip lists
constexpr int kSlipPrinters = 5;
constexpr int kLineW = 40;
constexpr uint8_t kPermTransfer = 0x04;  // "7.  TRANSFER OF GUEST CHECKS", permission byte 1

bool IsPluLine(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }
bool Voided(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }
// The group bytes are filled by LineStatusGroup, so the order of the tests matters: the status
// byte is read after that call has succeeded, and a line that is no PLU line never gets that far.
bool IsCondiment(const itemz_rec* r) {
  uint8_t group[stgrp::kSize];
  return IsPluLine(r) && LineStatusGroup(r, group) && (group[13] & stgrp::kCondiment);
}

// Lines the seat counts look at.
bool SeatCounted(const itemz_rec* r) { return r->ubType != ITM_CORR && r->ubType != ITM_LINE && !Voided(r); }

// Maps a seat to its place in the seat arrays: seat 1 goes to 0, seat 99 to 98, and seat 0 to the
// last place, 99. MakeSeatTtl relies on this when it walks the arrays from the top.
int SeatIndex(int seat) { return seat == 0 ? kSeats - 1 : seat - 1; }

// Flips the mark instead of setting it, so a second selection of the same line takes it back. The
// refresh flag is set with every change.
void Toggle(itemz_tbl* t, int i) {
  ItemAux(t, i)->ubMarks ^= kAux80Split;
  ItemRec(t, i)->ubFlag4 |= kItm4Refresh;
}

// Toggles the split mark of main line `index`, of what belongs to it (a
// netted percent or promotion line in front, its condiments and a following
// percent line) and of the registrations consolidated into it.
void ToggleSplit(remote_global* ctx, int index) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const int count = t->count;
  int front = index;
  // GetEtcIndex may move front back to a line before the main one. On failure front is reset, so
  // the loop below then has nothing to toggle.
  if (GetEtcIndex(ctx, &front, t) < 0) front = index;
  for (int i = front; i < index; ++i) Toggle(t, i);
  Toggle(t, index);
  // Condiments directly behind the line follow it. The first line that is not a condiment ends the
  // walk, and is toggled itself if it is a percent line.
  for (int i = index + 1; i < count; ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if (IsCondiment(r)) {
      Toggle(t, i);
      continue;
    }
    if (r->ubType == ITM_PCNT) Toggle(t, i);
    break;
  }
  // Registrations consolidated into the line hold no quantity of their own.
  const itemz_rec* marked = ItemRec(t, index);
  const int32_t whole = std::abs(marked->slQty);
  // The record holds the consolidated quantity, the auxiliary record the line's own share. With
  // 300 in the record and 100 in the auxiliary one, two later registrations of 100 each are
  // toggled (200, then 300) and the search stops, so further equal lines keep their mark.
  int32_t counted = std::abs(ItemAux(t, index)->slQty);
  for (int i = index + 1; i < count && counted < whole; ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if (!IsPluLine(r) || Voided(r) || r->slQty != 0) continue;
    // Code, price, modifier and seat must all agree. A zero-quantity line that differs in one of
    // them belongs to another line.
    if (std::memcmp(r->aubCode, marked->aubCode, sizeof r->aubCode) != 0 || r->slPrice != marked->slPrice ||
        r->ulModi != marked->ulModi || r->ubSeat != marked->ubSeat)
      continue;
    Toggle(t, i);
    counted += std::abs(ItemAux(t, i)->slQty);
  }
}

void CopyName(char* out, size_t size, int code) {
  char name[kCaptionLen + 1] = {};
  GetFuncDesc(name, code, 0, 0, 0);
  std::snprintf(out, size, "%.*s", kFuncNameLen, name);
}

// One check that changed hands, with the total printed for it on the slip.
struct Moved {
  CheckNo number;
  int32_t total;
};

// Stores check `number` released to employee `to`.
int HandOver(remote_global* ctx, int file, int code, const uint8_t number[5], int to) {
  // Just the number, the release marker and the new employee are filled in; the rest of the head
  // goes to the store as zero.
  check_head head{};
  std::memcpy(head.aubNumber, number, 5);
  head.aubTable[0] = kChkReleaseEmployee;
  head.uwEmployee = uint16_t(to);
  return MngCheck(ctx, file, code, kChkOpStore, reinterpret_cast<uint8_t*>(&head));
}

// Every check of employee `from` goes to `to`. A round that lists only
// checks already moved, a failed list and a failed store end the loop, so
// that it always ends and never takes an earlier answer for a new one.
int MoveAllChecks(remote_global* ctx, int file, int code, int from, int to, std::vector<Moved>* moved) {
  for (;;) {
    // The request is built afresh in each round because the answer overwrites it.
    check_head req{};
    req.uwEmployee = uint16_t(from);
    req.uwPrintedLines = kChkListMaxEntries;
    req.uwSlipLine = 0;
    const int rc = MngCheck(ctx, file, code, kChkOpList, reinterpret_cast<uint8_t*>(&req));
    if (rc == kErrNoCheckNumber) return 0;
    if (rc < 0) return rc;
    const auto* answer = reinterpret_cast<const uint8_t*>(&req);
    // The smallest of the return value, the count in the first answer byte and the table limit
    // bounds the loop, so it does not read beyond the entries a list can hold.
    const int entries = std::min<int>({rc, answer[0], kChkListMaxEntries});
    bool progress = false;
    for (int e = 0; e < entries; ++e) {
      check_head entry{};
      // A list entry fills the front of a check_head; what lies behind it stays zero.
      std::memcpy(&entry, answer + kChkListEntrySize * e, kChkListEntrySize);
      Moved m{{}, entry.slTotal};
      std::memcpy(m.number.data(), entry.aubNumber, 5);
      const bool seen =
          std::any_of(moved->begin(), moved->end(), [&](const Moved& x) { return x.number == m.number; });
      if (seen) continue;
      // On a failed store the checks moved so far remain in the vector, so the caller can still
      // print them on the slip and return the error.
      if (int st = HandOver(ctx, file, code, m.number.data(), to); st < 0) return st;
      moved->push_back(m);
      progress = true;
    }
    if (!progress) return 0;
  }
}

void SlipLine(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter) {
  char line[kLineW + 1];
  // Text beyond 40 characters is cut off. The counter is passed through so that all lines of one
  // slip share it.
  const size_t n = strnlen(text, kLineW);
  std::memcpy(line, text, n);
  line[n] = '\0';
  MakePrtline(ctx, dest, line, counter, kLineNormal);
}

// The format must take an int and then a string. If the name cannot be read, the brackets stay
// empty, as in "FROM EMPLOYEE#12 ()".
void EmployeeLine(remote_global* ctx, uint8_t dest, const char* format, int employee, uint16_t* counter) {
  char name[kEmpDescSize] = {};
  if (GetEmpDesc(employee, name) < 0) name[0] = '\0';
  char text[64];
  std::snprintf(text, sizeof text, format, employee, name);
  SlipLine(ctx, dest, text, counter);
}

// Prints one slip on one printer, with kind 0 for the receipt route and 1 for the detail route.
// The open call must come first and the close call last, and both use the same counter as the
// lines between them.
void PrintSlipOn(remote_global* ctx, uint8_t dest, int kind, int code, int from, int to,
                 const std::vector<Moved>& moved) {
  uint16_t counter = 0;
  MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, kind);
  SetReceipt(ctx, dest, &counter, kind == 0);
  PrnPreamble(ctx, dest, &counter, kind);
  char name[kFuncNameLen + 1];
  CopyName(name, sizeof name, code);
  char centred[kLineW + 1] = {};
  MkMiddleMsg(name, centred, kLineW);
  centred[kLineW] = '\0';
  SlipLine(ctx, dest, centred, &counter);
  EmployeeLine(ctx, dest, "FROM EMPLOYEE#%d (%s)", from, &counter);
  EmployeeLine(ctx, dest, "TO EMPLOYEE#%d (%s)", to, &counter);
  char label[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kTxtCheckNo, label);
  // Checks beyond the hundredth have been moved as well but are not listed.
  const size_t shown = std::min<size_t>(moved.size(), kSlipChecks);
  for (size_t i = 0; i < shown; ++i) {
    char number[16] = {}, amount[32] = {}, text[96];
    MakeCheckNo(moved[i].number.data(), number);
    MakeAmtSym(moved[i].total, amount, sizeof amount, 0, kDecSystem);
    std::snprintf(text, sizeof text, "%s%s : %s", label, number, amount);
    SlipLine(ctx, dest, text, &counter);
  }
  PrnPostamble(ctx, dest, &counter, kind);
  MakePrtStartEnd(ctx, dest, "", &counter, kLineClose, kind);
}

// The transfer slip on every receipt, then every detail printer of this terminal.
void PrintTransferSlip(remote_global* ctx, int code, int from, int to, const std::vector<Moved>& moved) {
  const int reg = GetRegNum();
  // Register numbers count from 1 and route records from 0, hence reg - 1 below. Without a moved
  // check or a valid register no slip is printed.
  if (moved.empty() || reg <= 0) return;
  const int routes[2][2] = {{F_RCPT_ROUTE, 0}, {F_DETL_ROUTE, 1}};
  for (const auto& route : routes) {
    uint8_t printers[kSlipPrinters] = {};
    // An unreadable route is skipped and the other one still prints.
    if (GetFileRec(route[0], uint16_t(reg - 1), 1, printers) < 0) continue;
    for (uint8_t dest : printers)
      if (dest != 0) PrintSlipOn(ctx, dest, route[1], code, from, to, moved);
  }
}

void ShowTransferred(remote_global* ctx) {
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kTxtNotification, title);
  DspMessageBox(ctx, title, "CHECKS TRANSFERED", 1);
}

}  // namespace

// Asks for the number list instead of the full entries by putting kChkListNumbers into the first
// byte of the request. A failed list gives an empty vector, just like an employee without checks.
std::vector<CheckNo> CheckNumbersOf(remote_global* ctx, int file, int code, int employee) {
  check_head req{};
  req.aubNumber[0] = kChkListNumbers;
  req.uwEmployee = uint16_t(employee);
  std::vector<CheckNo> out;
  if (MngCheck(ctx, file, code, kChkOpList, reinterpret_cast<uint8_t*>(&req)) < 0) return out;
  const auto* answer = reinterpret_cast<const uint8_t*>(&req);
  const int count = std::min<int>(req.uwPrintedLines, kChkListMaxNumbers);
  for (int i = 0; i < count; ++i) {
    // Bytes 40..44 hold the count: numbers from the ninth on follow them.
    const int at = i < 8 ? 5 * i : 45 + 5 * (i - 8);
    CheckNo n{};
    std::memcpy(n.data(), answer + at, 5);
    out.push_back(n);
  }
  return out;
}

// Fills amounts, taxes and used at SeatIndex for seats that have totals and leaves the other
// places untouched, so the caller must pass arrays of 100 entries already cleared. Returns 0 or a
// negative tax error, in which case the outputs are partly filled. In the gathering mode it just
// adds the seats' tax blocks into the context; the arrays stay as they were and the totals zero.
int MakeSeatTtl(remote_global* ctx, int32_t* amounts, int32_t* taxes, uint8_t* used, int32_t* grand_total,
                int* seat_count, int32_t* totals, int accumulate) {
  *grand_total = 0;
  *seat_count = 0;
  std::fill(totals, totals + 7, 0);
  // The accumulate argument alone is not enough; the context must also carry the seat tax mark.
  const bool gather = accumulate && ctx->ubSeatTaxMark;
  auto* gathered = reinterpret_cast<tax_blk*>(ctx->aubSeatTaxBlk);
  if (gather) *gathered = tax_blk{};
  const int lines = ctx->pxItemzTbl->count + (ctx->pxVxItemz ? ctx->pxVxItemz->count : 0);
  int64_t seat_taxes = 0;
  for (int seat = 0; seat < kSeats; ++seat) {
    tax_blk block{};
    if (!GetSeatTtl(ctx, &block, seat, 0, lines, 0, 0)) continue;
    // The exemption is applied before each tax calculation, for the seats here and for the whole
    // sale below, so that the two sums can be compared.
    ExemptTax(ctx, 0, kKeyTaxExempt);
    if (gather) {
      AddTaxes(&block, gathered, 1);
      continue;
    }
    int32_t tax[kTaxCount + 1] = {};
    if (int rc = GetTaxAmt(ctx, &block.axAble[TAX_REC_SALE], tax, 0); rc < 0) return rc;
    const int i = SeatIndex(seat);
    amounts[i] = block.axAble[TAX_REC_SALE].slTotal;
    taxes[i] = tax[kTaxCount];
    used[i] = 1;
    *grand_total += amounts[i] + taxes[i];
    ++*seat_count;
    totals[6] += taxes[i];
    seat_taxes += taxes[i];
  }
  if (gather) return 0;

  tax_able whole{};
  CheckDonutCnt(ctx, TransTaxBlk(ctx)->axAble, &whole, TAX_REC_SALE);
  ExemptTax(ctx, 0, kKeyTaxExempt);
  int32_t tax[kTaxCount + 1] = {};
  if (int rc = GetTaxAmt(ctx, &whole, tax, 0); rc < 0) return rc;
  // Rounding per seat can miss the tax of the whole sale. Three seats with 33 each make 99 where
  // the whole sale gives 100: the difference of 1 goes to one seat, which then shows 34. It can
  // also be negative.
  const int32_t diff = int32_t(tax[kTaxCount] - seat_taxes);
  // Seat 0 first, then the highest seat down to seat 1.
  ctx->ubLastSeat = 0;
  for (int i = kSeats - 1; i >= 0; --i) {
    // A seat without tax is passed over, so the difference lands on a seat that already pays some.
    if (!used[i] || taxes[i] == 0) continue;
    taxes[i] += diff;
    totals[6] += diff;
    // Holds the array place plus one: seat 0 gives 100, and 0 remains when no seat took the
    // difference.
    ctx->ubLastSeat = uint8_t(i + 1);
    break;
  }
  ctx->slLastSeatTax = diff;
  *grand_total += diff;
  return 0;
}

int GetMaxSeatinSale(remote_global* ctx) {
  const itemz_tbl* t = ctx->pxItemzTbl;
  int highest = 0;
  for (int i = 0; i < t->count; ++i) {
    const itemz_rec* r = ItemRec(const_cast<itemz_tbl*>(t), i);
    if (SeatCounted(r)) highest = std::max<int>(highest, r->ubSeat);
  }
  return highest;
}

// With a seat given, adds up CompSeatNum's answers over the counted lines. With seat 0 it counts
// changes of seat from one counted line to the next: lines of seats 1, 1, 2, 2 give 2. The start
// value -1 makes a first line of seat 0 count too.
int GetNumOfSeatinSale(remote_global* ctx, int seat) {
  itemz_tbl* t = ctx->pxItemzTbl;
  int n = 0;
  int before = -1;
  for (int i = 0; i < t->count; ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if (!SeatCounted(r)) continue;
    if (seat != 0) {
      n += CompSeatNum(r->ubSeat, uint8_t(seat));
    } else {
      if (r->ubSeat != before) ++n;
      before = r->ubSeat;
    }
  }
  return n;
}

// Looks at lines from `from` up to but not including `to`, cut to the lines that exist. A sale
// without auxiliary records has no marks and gives 0.
int IsSplChkItem(remote_global* ctx, int from, int to) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->aux == nullptr) return 0;
  for (int i = std::max(from, 0); i < std::min<int>(to, t->count); ++i)
    if (ItemAux(t, i)->ubMarks & kAux80Split) return 1;
  return 0;
}

void ReleaseSplit(remote_global* ctx) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->aux == nullptr) return;
  for (int i = 0; i < t->count; ++i) {
    if (!(ItemAux(t, i)->ubMarks & kAux80Split)) continue;
    ItemAux(t, i)->ubMarks &= uint8_t(~kAux80Split);
    ItemRec(t, i)->ubFlag4 |= kItm4Refresh;
  }
}

// Walks the main lines and returns the index of the first PLU line whose 9 code bytes match, or
// kErrNoData.
int GetItemzFromBuffer(remote_global* ctx, const uint8_t code[9]) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr) return kErrNoData;
  for (int from = 0; from < t->count;) {
    const int at = GetNextMainItem(ctx, from, t->count - 1, 0, 0, 0, 1);
    if (at < 0) break;
    const itemz_rec* r = ItemRec(t, at);
    if (IsPluLine(r) && std::memcmp(r->aubCode, code, 9) == 0) return at;
    from = at + 1;
  }
  return kErrNoData;
}

// Finds the line by the handheld's code or by the focus, divides it if a smaller quantity was
// keyed, and toggles its split mark. The graphic option leaves the whole selection to
// GraphicSplit; a handheld is tested first and so never gets there.
int SelectItem4SplChk(remote_global* ctx, key_event* ev) {
  itemz_tbl* t = ctx->pxItemzTbl;
  key_event entry = *ev;
  int line;
  if (IsOrdContext(ctx)) {
    // A handheld sends the line's PLU code, then the quantity.
    uint8_t code[9];
    std::memcpy(code, ev->acDigits, sizeof code);
    line = GetItemzFromBuffer(ctx, code);
    if (line < 0) return line;
    // The quantity moves to the front of the copy, where ChkInput expects its digits; ev itself
    // keeps the code.
    std::memset(entry.acDigits, 0, sizeof entry.acDigits);
    std::memcpy(entry.acDigits, ev->acDigits + 9, sizeof ev->acDigits - 9);
    entry.acDigits[sizeof entry.acDigits - 1] = '\0';
  } else if (Opt(gen::kUseGraphicSplitCheck)) {
    if (Opt(gen::kEnforceEatInBeforeTender) && ctx->xTransOpt.ubDestination == 0) return kErrEatInTakeOut;
    long count = 0;
    // Reading stops at the first character that is no digit, or once the value has reached 100000,
    // so it cannot overflow.
    for (const char* p = ev->acDigits; *p >= '0' && *p <= '9' && count < 100000; ++p) count = count * 10 + (*p - '0');
    return GraphicSplit(ctx, int(count));
  } else {
    line = GetItemzFromFocus(ctx);
    if (line < 0) return line;
  }
  if (line >= t->count || !IsPluLine(ItemRec(t, line))) return kErrWrongItemizer;

  uint8_t sizes[2] = {};
  int32_t keyed = 0;
  if (int rc = ChkInput(&entry, sizes, &keyed, 0); rc < 0) return rc;
  if (sizes[1] > 0 || (entry.ubFlags & kKeyEvDecimalPoint) || std::strchr(entry.acDigits, '.')) return kErrDecimalNotAllowed;
  const int32_t whole = std::abs(ItemRec(t, line)->slQty);
  // Line quantities are in hundredths, keyed ones in whole units. Keying 2 on a line of 350
  // compares 200 with 350 and splits off 150. With nothing keyed, or at least the whole quantity,
  // the line is marked undivided. The 64-bit product keeps a large entry from overflowing.
  if (keyed > 0 && int64_t(keyed) * 100 < whole) {
    // The line is divided first: it keeps the keyed quantity. Under the
    // split-check mark the split-off part is given in hundredths, so that
    // a fractional rest is not lost.
    key_event split = *ev;
    split.swCode = kCodeSplitItem;
    split.swSubCode = int16_t(line);
    split.ubFlags = kSplitByLine;
    split.uwDecimals = 0;
    std::snprintf(split.acDigits, sizeof split.acDigits, "%d", int(whole - keyed * 100));
    const uint8_t mark = ctx->ubSplitScreen;
    ctx->ubSplitScreen = 1;
    const int rc = RegFuncSplitItem(ctx, &split);
    // Restored before the result is tested, so a failed split does not leave the mark set.
    ctx->ubSplitScreen = mark;
    if (rc < 0) return rc;
  }
  ToggleSplit(ctx, line);
  return 0;
}

// Checks status and permission before asking for the employees, then moves either one check picked
// from a list or all of them. Closing the list returns 0 without message or slip.
int ChkFuncTrsChk(remote_global* ctx, key_event* ev) {
  const int code = ev->swCode;
  uint32_t preset = 0;
  if (int rc = ChkFuncStatus(ctx, code, &preset, 0); rc < 0) return rc;
  if (!(ctx->aubAuth[kAuthPermBase + 1] & kPermTransfer)) return kErrTransferNotAllowed;
  char name[kFuncNameLen + 1];
  CopyName(name, sizeof name, code);
  DspNotification(ctx, name);

  if (int rc = GetChkTransRange(); rc < 0) return rc;
  // The shell's range counts from 0, employee numbers from 1.
  const int from = Shell().RangeFrom() + 1, to = Shell().RangeTo() + 1;
  const int employees = paxFileTab[F_CASHIER].max;
  if (from < 1 || from > employees || to < 1 || to > employees || from == to) return kErrBadEmployee;
  // The key code picks the track: 236 gives track 1, hence the second check file and recall code
  // 198. Codes outside the four tracks are clamped to the nearest one.
  const int track = std::clamp(code - kCodeTrsChk1, 0, 3);
  const int file = F_CHK_TBL1 + track, recall = kCodeRecallChk1 + track;

  std::vector<Moved> moved;
  int result = 0;
  if (Shell().RangeScope() == 1) {
    // The list does not tell which check it handed over: the one that has
    // left the giving employee's numbers is.
    const std::vector<CheckNo> before = CheckNumbersOf(ctx, file, recall, from);
    // Both employees travel in one argument, the giver in the low 16 bits and the receiver in the
    // high ones: 3 to 7 is 458755.
    const int rc = GetMCheck(ctx, 3, file, recall, uint32_t(from) | uint32_t(to) << 16);
    if (rc == kListClosed) return 0;
    if (rc < 0) return rc;
    const std::vector<CheckNo> after = CheckNumbersOf(ctx, file, recall, from);
    for (const CheckNo& number : before) {
      if (std::find(after.begin(), after.end(), number) != after.end()) continue;
      check_head probe{};
      std::memcpy(probe.aubNumber, number.data(), 5);
      const int found = MngCheck(ctx, file, recall, kChkOpExists, reinterpret_cast<uint8_t*>(&probe));
      // These two answers mean that the check is still stored, so it changed hands; its total is
      // then taken from the probe. A number with another answer is left off the slip.
      if (found == kErrDuplicate || found == kErrUsing) moved.push_back({number, probe.slTotal});
    }
    ShowTransferred(ctx);
  } else {
    result = MoveAllChecks(ctx, file, recall, from, to, &moved);
    // After an error the message still appears if at least one check moved. With no checks to move
    // it appears as well, but PrintTransferSlip prints nothing for an empty list.
    if (result == 0 || !moved.empty()) ShowTransferred(ctx);
  }
  PrintTransferSlip(ctx, code, from, to, moved);
  return result;
}
