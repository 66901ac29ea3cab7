/*
 * Turns the lines of the item tables into text and keeps the sale list on the screen in step with
 * them. MkSaleDispMsg builds the texts of one line, feeds the customer display and, on request,
 * the journal. DspItemz and DspMnmItemz then draw the lines marked kItm4Refresh from the texts
 * kept in the aux records and clear the mark, so a changed line must be marked again to be
 * redrawn. Rows are not stored anywhere: they are counted from the item flags, starting after the
 * ubListFirstLine rows above the first item.
 */
#include "engine/sale/sale_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/pole_display.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/cust_display.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/tax.h"
#include "engine/paper/journal_lines.h"
#include "engine/tender/receipt_items.h"
#include "engine/core/validation.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/itemz.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr int kLineW = kSaleLineLen;  // 40
constexpr int kShortW = 20;
constexpr int kLongW = 40;
constexpr int kAmtSize = 41;
constexpr int kNoSymbol = 33;          // MakeAmtSym currency without a symbol
// Item lines with this record number or a higher one have no PLU record to read; PluTexts shows a
// fixed text as their name.
constexpr uint16_t kDeletedPlu = 65001;
constexpr int kStatusSize = 36;
constexpr int kMnmRecSize = 1116;
constexpr int kMnmNameLen = 20;
constexpr int kPcntCaptionLen = 17;

// Display texts.
constexpr int kDispTotal = 9;
constexpr int kDispNonAdd = 141;
constexpr int kDispDeletedPlu = 199;

// Item record bytes this file reads beyond the named fields.
constexpr uint8_t kItm4Displayed = 0x02;  // byte 4: the line has been shown
constexpr uint8_t kPcnt46Select = 0x01;   // byte 46: a selective (promotion-table) discount
constexpr uint8_t kDateLineMark = 0xFF;   // byte 45 of a date line

const uint8_t* Bytes(const itemz_rec* r) { return reinterpret_cast<const uint8_t*>(r); }
// Copied rather than cast, because an offset in the record need not be aligned for the type. The
// value is in the machine's own byte order.
uint16_t U16At(const itemz_rec* r, int at) {
  uint16_t v;
  std::memcpy(&v, Bytes(r) + at, 2);
  return v;
}
int32_t I32At(const itemz_rec* r, int at) {
  int32_t v;
  std::memcpy(&v, Bytes(r) + at, 4);
  return v;
}

// No range check here: the caller must have tested `i` against the table's count. The pointer goes
// straight into the table, so writes through it change the sale line.
itemz_rec* Item(itemz_tbl* t, int i) { return reinterpret_cast<itemz_rec*>(t->items + size_t(i) * kItemzRecSize); }
itemz_aux* Aux(itemz_tbl* t, int i) { return reinterpret_cast<itemz_aux*>(t->aux + size_t(i) * kItemzAuxSize); }

bool Voided(const itemz_rec* r) { return r->ubFlag2 & kItm2Voided; }
bool NoDisp(const itemz_rec* r) { return r->ubFlag2 & kItm2NoDisp; }
bool Transferred(const itemz_rec* r) { return r->ubFlag7 & kItm7PaidMask; }

// The sale-list row of main-table line `line` (as GetItemzFromFocus counts
// rows), or -1 when the line has none.
int RowOfLine(remote_global* ctx, int line) {
  itemz_tbl* tbl = ctx->pxItemzTbl;
  if (tbl == nullptr || line < 0 || line >= tbl->count) return -1;
  const auto has_row = [](const itemz_rec* item) {
    return !NoDisp(item) && (item->ubFlag4 & kItm4Master) && !Voided(item) && !Transferred(item);
  };
  if (!has_row(Item(tbl, line))) return -1;
  // Rows count from 0. With one line above the items and two earlier lines that have rows, the
  // result is 1 + 2 = 3, the fourth row of the list.
  int row = ctx->ubListFirstLine;
  for (int i = 0; i < line; ++i) row += has_row(Item(tbl, i)) ? 1 : 0;
  return row;
}

// The 16-character name of function key `code`, terminated.
std::string SysText(int n) {
  // One byte more than the longest text, for the terminator. GetSysDesc writes it even when the
  // record cannot be read, so a failure gives an empty string.
  char text[kSysDescLen + 1];
  GetSysDesc(text, n, 1);
  return text;
}

// Places `text` (at most `max` characters) at column `col` of a `width`-column buffer.
void Put(char* dst, int width, int col, const std::string& text, int max = 1 << 20) {
  // A column outside the buffer drops the whole text, and a text that runs past the right edge is
  // cut. No terminator is written, so neighbouring fields stay whole and buffers without room for
  // one can be used.
  if (col < 0 || col >= width) return;
  const int n = std::min({int(text.size()), max, width - col});
  if (n > 0) std::memcpy(dst + col, text.data(), size_t(n));
}

// `left` and `right` laid out in `width` columns (MkRLMsg), as a string.
std::string LeftRight(const std::string& left, const std::string& right, int width) {
  char buf[kRLMsgMaxWidth];
  MkRLMsg(left.c_str(), right.c_str(), buf, width);
  // The length comes from the width, not from a terminator, so trailing blanks are kept and later
  // copies of a full row stay within the string.
  return std::string(buf, size_t(std::clamp(width, 0, kRLMsgMaxWidth)));
}

std::string Amount(int32_t amount, int currency, int decimals) {
  char text[kAmtSize];
  MakeAmtSym(amount, text, sizeof text, currency, decimals);
  return text;
}

// "%ld" with the system's decimal point.
std::string PlainAmount(int32_t amount) {
  // The longest 32-bit value, "-2147483648", needs 11 characters and a terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", amount);
  char text[kAmtSize];
  PutDecimal(digits, text, sizeof text, kDecSystem);
  return text;
}

// A quantity in hundredths as a whole number or with one or two decimals
// (no trailing zero), cut to its last five characters.
std::string QtyText(int32_t qty) {
  // Widened before the sign is changed, as the lowest 32-bit value has no positive counterpart.
  // 150 gives "1.5", 200 gives "2", and 5 gives "0.05", because only a zero in the last place is
  // dropped.
  const int64_t q = qty < 0 ? -int64_t(qty) : int64_t(qty);
  std::string text = std::to_string(q / 100);
  if (const int64_t frac = q % 100) {
    char f[4];
    std::snprintf(f, sizeof f, "%02d", int(frac));
    std::string decimals = f;
    if (decimals.back() == '0') decimals.pop_back();
    text += "." + decimals;
  }
  // The cut keeps the end of the number: 1234567 is first "12345.67" and then "45.67". The minus
  // sign is added afterwards, so a negative quantity can take six characters.
  if (text.size() > 5) text = text.substr(text.size() - 5);
  return qty < 0 ? "-" + text : text;
}

std::string Centred(const std::string& text, int width) {
  std::string out(size_t(width), ' ');
  MkMiddleMsg(text.c_str(), out.data(), width);
  return out;
}

// The customer display cannot show 0xAC; it takes 0x80 for it.
void StoreDisplayText(char* dst, const char* src, int width) {
  // The cast matters: where char is signed, the byte 0xAC is negative and would never equal the
  // constant.
  for (int i = 0; i < width; ++i) dst[i] = uint8_t(src[i]) == 0xAC ? char(0x80) : src[i];
}

bool PoleAllowed(const itemz_rec* r, int preMask) { return !(preMask & kSdNoPole) && !NoDisp(r) && !Transferred(r); }

// Name of promotion table `table` (1-based), at most `len` characters; empty
// when the table is not allocated or cannot be read.
std::string MnmName(int table, int len) {
  // The record is read into a buffer of fixed size, so a file with larger records is refused
  // before the read. Record numbers start at 0, so table 3 is record 2.
  if (table < 1 || paxFileTab == nullptr || paxFileTab[F_MNM_TBL].size > kMnmRecSize) return {};
  uint8_t rec[kMnmRecSize];
  if (GetFileRec(F_MNM_TBL, uint16_t(table - 1), 1, rec) < 1) return {};
  const char* name = reinterpret_cast<const char*>(rec);
  // A name that fills its field has no terminator, hence the bounded length.
  return std::string(name, strnlen(name, size_t(std::min(len, kMnmNameLen))));
}

// The "TOTAL" line of register display line 1.
void ShowTotal(remote_global* ctx, int32_t amount) {
  if (ctx->ubTotalDispOff) return;
  // A field wide enough for any amount: a total of 100000.00 or more still shows.
  const std::string line = LeftRight(SysText(kDispTotal), PlainAmount(amount), kLineW);
  DisplayRegLines(ctx, 0, 1, line.c_str());
}

int32_t SaleSubtotal(remote_global* ctx) {
  tax_able sale;
  // The context holds the tax block as plain bytes; GetSbtlAmt is handed a properly typed copy
  // instead of the block itself.
  std::memcpy(&sale, ctx->aubTaxBlk, sizeof sale);
  return GetSbtlAmt(ctx, &sale, 0, 0);
}

// Builds the list, short and long texts of a PLU line. The order matters: the quantity comes first
// because its width decides where the descriptor starts, and the amount is formed before the
// descriptor because it limits the room left. A voided line sets `*blank` and ends early. A failed
// record read returns its negative code before any text or display is touched.
int PluTexts(remote_global* ctx, itemz_rec* item, itemz_aux* aux, int index, char* line, char* shortT, char* longT,
             int32_t qty, int32_t amount, int decimals, int preMask, int mode, bool* blank) {
  price_plu_main plu{};
  const bool deleted = item->uwPluRec >= kDeletedPlu;
  if (!deleted) {
    const int rc = GetFileRec(F_PLU, item->uwPluRec, 1, &plu);
    if (rc < 0) return rc;
  }
  // uwStatus counts from 1, with 0 for no status record; the bytes then stay zero and every flag
  // taken from them below is off.
  uint8_t st[kStatusSize] = {};
  if (item->uwStatus != 0) {
    const int rc = GetFileRec(F_PLU_ST, uint16_t(item->uwStatus - 1), 1, st);
    if (rc < 0) return rc;
  }
  const bool condiment = st[13] & 0x08;
  const bool gallonage = st[14] & 0x02;
  const bool scaleable = st[14] & 0x08;
  const int qtyCol = condiment ? 2 : 1;
  int descCol = condiment ? 7 : 6;
  int shortCol = 5;

  if (!(preMask & kSdNoQty)) {
    // Quantities are in hundredths, so a condiment rung once (100 or -100) shows no quantity,
    // while one rung twice (200) shows "2".
    bool show = qty != 0 && (!condiment || (qty != 100 && qty != -100));
    if (gallonage && !deleted) {
      // The low three bits can hold 0 to 7, so the index is capped at 4. When MkGasCnt fails, the
      // quantity passed in is shown instead of the computed one.
      const int entry = item->ubFlag29 & 0x07;
      int32_t price = 0;
      BcdChg(UL, plu.axLevel[std::min(entry, 4)].aubPrice, 4, &price, 4);
      int32_t count = 0;
      if (MkGasCnt(ctx, price, &count, index) == 0) qty = count;
      show = true;
    }
    if (show) {
      // A quantity with a third decimal takes the room it needs: cut to the
      // field, it would lose its sign or its first digit.
      const std::string charged = ChargedQtyText(ctx, item, qty);
      const std::string q = charged.empty() ? QtyText(qty) : charged;
      // A quantity such as "-12.345" has seven characters and widens the field from 6 to 7. Set at
      // column 1 it ends in column 7, which moves the descriptor of the list line from column 6 to
      // 8.
      const int field = std::max(6, int(q.size()));
      const std::string inLine = Centred(q, field), inShort = Centred(q, scaleable ? 10 : field);
      Put(line, kLineW, qtyCol, inLine);
      Put(shortT, kShortW, 0, inShort);
      Put(longT, kLongW, 21, Centred(q, 8));
      // The descriptor never covers a digit of the quantity.
      descCol = std::max(descCol, qtyCol + int(inLine.find_last_not_of(' ')) + 1);
      shortCol = std::max(shortCol, int(inShort.find_last_not_of(' ')) + 1);
    }
  }

  // A condiment whose price goes to its main item shows no amount.
  const bool noAmount = condiment && (st[19] & 0x80);
  // Zeroed so that the customer display shows no charge either; the list amount is left empty
  // rather than printed as zero.
  if (noAmount) amount = 0;
  const int currency = (preMask & kSdNoSymbol) ? kNoSymbol : 0;
  const std::string amt = noAmount ? std::string() : Amount(amount, currency, decimals);
  const std::string poleAmt = Amount((preMask & kSdPoleNeg) ? -amount : amount, kNoSymbol, decimals);
  const std::string unitPrice = Amount(item->slPrice, currency, decimals);

  std::string desc;
  if (deleted) {
    desc = SysText(kDispDeletedPlu);
  } else {
    char name[kPluNameLen + 1];
    MkPluName(ctx, reinterpret_cast<const uint8_t*>(&plu), name, 0);
    desc = name;
  }

  // Comes before the test for voided lines, so that a line blanked in the list is still announced
  // on the customer display.
  if (PoleAllowed(item, preMask)) {
    DispPole(ctx, 0, desc.c_str(), poleAmt.c_str());
    const int w = CheckPole() ? 10 : 16;
    DispPole(ctx, 1, LeftRight("", amt, w).c_str(), nullptr);
  }

  // A voided line keeps its text only when the caller asks for it, or when a mode is given and the
  // print option is on. Leaving here also skips the validation text and the stored short and long
  // texts.
  if (Voided(item) && !(preMask & kSdKeepVoided) && !(mode != 0 && Opt(print::kPrintErrorCorrectVoid))) {
    *blank = true;
    return 0;
  }

  // The request is used up by the first PLU line that gets here: its bit is exchanged for the
  // ready bit, so later lines do not overwrite the text.
  if (xValBuf.ubFlags & kValTextReq) {
    MkRLMsg(desc.c_str(), unitPrice.c_str(), xValBuf.acText, 34);
    xValBuf.acText[34] = '\0';
    xValBuf.ubFlags = uint8_t((xValBuf.ubFlags & ~kValTextReq) | kValTextReady);
  }

  const int seat = (preMask & kSdNoSeat) ? 0 : item->ubSeat;
  int width = kLineW - descCol;
  // The amount takes its own length and one blank in front. With the descriptor at column 6 and a
  // five-character amount, 40 - 6 - 5 - 1 leaves 28 columns for the descriptor and its marks.
  if (!(preMask & kSdDescOnly)) width -= int(amt.size()) + 1;
  width = std::max(width, 0);
  char text[kLineW + 1] = {};
  // The buffer starts zeroed and at most 40 of its 41 bytes are filled, so the descriptor is
  // terminated when MkPluDesc measures it.
  std::memcpy(text, desc.data(), std::min(desc.size(), size_t(kLineW)));
  const int len = MkPluDesc(ctx, text, width, Bytes(item), GetItemzTaxType(item), seat, preMask & kSdPrintTax);
  const std::string marked(text, size_t(len));
  Put(line, kLineW, descCol, marked);
  Put(longT, kLongW, 0, marked, 21);  // the quantity stands at column 21
  Put(shortT, kShortW, shortCol, marked);

  // The stored customer texts are replaced only together with an amount; a call for the descriptor
  // alone leaves the earlier ones in place.
  if (!(preMask & kSdDescOnly) && !noAmount) {
    // The left part is copied into a string first, because MkRLMsg writes its result into the same
    // buffer.
    MkRLMsg(std::string(line, kLineW).c_str(), amt.c_str(), line, kLineW);
    const std::string s = LeftRight(std::string(shortT, kShortW), amt, kShortW);
    const std::string l = LeftRight(std::string(longT, kLongW), amt, kLongW);
    StoreDisplayText(aux->acShort, s.data(), kShortW);
    StoreDisplayText(aux->acLong, l.data(), kLongW);
  }
  return 0;
}

}  // namespace

// Builds the text of line `index` in `out`, which is input as well as output: for a voided journal
// line its old content is printed first. The type of the line decides the layout and which aux and
// customer display texts are written. Returns 0, kErrRangeOver for a line outside the table, or
// the error of a failed read. While output is suspended it returns 0 and leaves `out` as it was.
int MkSaleDispMsg(remote_global* ctx, int index, char* out, int32_t qty, int32_t amount, int decimals, int outLen,
                  int preMask, int mode) {
  if (ctx->ubOutputSuspend || out == nullptr || outLen < 1) return 0;
  // The promotion passes build the texts of the promotion table's lines.
  itemz_tbl* src = ((ctx->ubPromoPass && mode != kSdModeMainTable) || ctx->ubBogoPass) ? ctx->pxVxItemz
                                                                                       : ctx->pxItemzTbl;
  if (src == nullptr || index < 0 || index >= src->count || index >= kMaxTransLines) return kErrRangeOver;
  itemz_rec* item = Item(src, index);
  const bool voided = Voided(item);
  // One byte of `out` is kept for the terminator, and a line never has more than 40 columns to
  // copy.
  const int outW = std::min(outLen - 1, kLineW);

  char line[kLineW + 1];
  char shortT[kShortW];
  char longT[kLongW];
  std::memset(line, ' ', kLineW);
  line[kLineW] = '\0';
  std::memset(shortT, ' ', kShortW);
  std::memset(longT, ' ', kLongW);

  // Must run before `out` is cleared, as the second journal line is the text the caller left
  // there. That line is added only when the item was displayed, goes on the receipt and is not
  // transferred; otherwise the mark is printed alone. The two rows lie end to end, 40 characters
  // each.
  if ((preMask & kSdVoidMark) && (preMask & kSdJournal) && voided) {
    char lines[2][kLineW];
    const std::string mark = "** " + ReadFuncKeyName((item->ubFlag2 & kItm2Corrected) ? 52 : 241) + " **";
    MkMiddleMsg(mark.c_str(), lines[0], kLineW);
    int count = 1;
    if (!NoDisp(item) && !(item->ubFlag3 & kItm3NoReceipt) && !Transferred(item)) {
      std::memset(lines[1], ' ', kLineW);
      std::memcpy(lines[1], out, strnlen(out, size_t(outW)));
      count = 2;
    }
    PrintJournalLines(ctx, lines[0], kLineW, count);
  }
  std::memset(out, 0, size_t(outLen));

  bool blank = false;
  const bool pole = PoleAllowed(item, preMask);
  switch (item->ubType) {
    case ITM_PLU:
    case ITM_PLU2: {
      const int rc = PluTexts(ctx, item, Aux(src, index), index, line, shortT, longT, qty, amount, decimals, preMask,
                              mode, &blank);
      if (rc < 0) return rc;
      break;
    }
    case ITM_PCNT: {
      // A selective discount is named after its promotion table. If that name is blank or cannot
      // be read, the name of the function key stored at byte 28 is used.
      const int table = U16At(item, 36);
      std::string caption = (Bytes(item)[46] & kPcnt46Select) ? MnmName(table, kPcntCaptionLen) : std::string();
      if (caption.empty()) caption = ReadFuncKeyName(U16At(item, 28));
      std::string s;
      if (Bytes(item)[44] & kPcnt44Coupon) {
        // A coupon took its amount off the item already: the caption alone.
        Put(line, kLineW, 6, caption);
        s = LeftRight(caption, "", kShortW);
      } else {
        const std::string amt = Amount(amount, kNoSymbol, decimals);
        Put(line, kLineW, 6, LeftRight(caption, amt, 34));
        s = LeftRight(caption, amt, kShortW);
      }
      StoreDisplayText(Aux(src, index)->acShort, s.data(), kShortW);
      // This and the short text come before the void test, so a voided discount still updates both
      // and only its list line goes blank.
      if (pole) {
        DispPole(ctx, 0, caption.c_str(), nullptr);
        FillPole(ctx, 1);
      }
      blank = voided;
      break;
    }
    case ITM_FUNC: {
      const int code = U16At(item, 28);
      Put(line, kLineW, 6, ReadFuncKeyName(code));
      // Of the function lines only these two codes carry an amount. It is taken from the record,
      // not from the `amount` argument, with the sign turned for a negative line.
      if (code == 32 || code == 218) {
        const int32_t a = (item->ubFlag4 & kItm4NegPlu) ? -I32At(item, 32) : I32At(item, 32);
        const std::string amt = Amount(a, kNoSymbol, decimals);
        // Set flush right: an amount of six characters starts at column 34.
        Put(line, kLineW, kLineW - int(amt.size()), amt);
      }
      break;
    }
    case ITM_TIP: {
      // Here the key code stands at byte 30, not at byte 28 as in the function and discount lines.
      Put(line, kLineW, 6, ReadFuncKeyName(U16At(item, 30)));
      const int32_t a = (item->ubFlag4 & kItm4NegPlu) ? -I32At(item, 32) : I32At(item, 32);
      const std::string amt = Amount(a, kNoSymbol, decimals);
      Put(line, kLineW, kLineW - int(amt.size()), amt);
      break;
    }
    case ITM_NONADD:
      if (!NoDisp(item)) {
        // Fourteen digits and a terminator, unpacked from the packed BCD number at byte 30.
        char digits[15];
        Bcd2Str(digits, Bytes(item) + 30, 14);
        Put(line, kLineW, 6, LeftRight(SysText(kDispNonAdd), digits, 33));
      }
      break;
    case ITM_PROMO:
      // The caption is the name of key 193, whatever code RegFuncPromo stored in the line.
      if (!NoDisp(item) && !Transferred(item)) Put(line, kLineW, 6, ReadFuncKeyName(193));
      break;
    case ITM_PBAL:
      if (!NoDisp(item) && !Transferred(item)) {
        const std::string amt = Amount(I32At(item, 32), kNoSymbol, decimals);
        Put(line, kLineW, 0, LeftRight(ReadFuncKeyName(148), amt, kLineW));
      }
      break;
    case ITM_MNM:
      if (!NoDisp(item)) {
        const std::string caption = MnmName(U16At(item, 48), kMnmNameLen);
        const std::string amt = PlainAmount(amount);
        Put(line, kLineW, 6, LeftRight(caption, amt, 34));
        // IsMnmPole stands last because it remembers what it is asked about; a line held back by
        // the tests before it must not be recorded as shown.
        if (!(preMask & kSdNoPole) && !Transferred(item) && IsMnmPole(ctx, Bytes(item), amount)) {
          if (CheckPole()) {
            DispPole(ctx, 0, caption.c_str(), amt.c_str());
          } else {
            DispPole(ctx, 0, LeftRight(caption, amt, 16).c_str(), "");
          }
        }
        const std::string s = LeftRight(caption, amt, kShortW);
        // Goes to a field of its own, so the acShort text in the same aux record is not
        // overwritten.
        StoreDisplayText(Aux(src, index)->acMnmShort, s.data(), kShortW);
      }
      blank = voided;
      break;
    case ITM_TEXT:
      // A text line that is not displayed can be a date line. It gets a text only when details are
      // separated by date and like items are not consolidated.
      if (NoDisp(item)) {
        if (Opt(track::kSeparateDetailsByDate) && !Opt(gen::kConsolidateLikeItems) &&
            Bytes(item)[45] == kDateLineMark) {
          const uint8_t* b = Bytes(item);
          date_time dt{};
          std::memcpy(&dt.year, b + 28, 2);
          dt.day = b[30];
          dt.hour = b[31];
          dt.minute = b[32];
          // The month stands after the minute in the record, so the fields cannot be copied as one
          // block.
          dt.month = b[33];
          dt.second = b[34];
          dt.weekday = b[35];
          char date[kLineW + 1] = {};
          char time[kTimeMsgSize] = {};
          MakeDateMessage(&dt, date, kLineW);
          MakeTimeMessage(&dt, time, kTimeMsgSize - 1, 0);
          // Laid out in the width of the caller's buffer, because the copy below keeps only that
          // many columns and would cut off a time set at column 40.
          Put(line, kLineW, 0, LeftRight(date, time, outW));
        }
      } else {
        const char* text = reinterpret_cast<const char*>(Bytes(item) + 30);
        Put(line, kLineW, 6, std::string(text, strnlen(text, 15)));
      }
      break;
    case ITM_LINE:
      if (U16At(item, 28) == 1) std::memset(line, '-', kLineW);
      break;
    default:
      // Other types end here with `out` already cleared, so they show an empty text and print
      // nothing in the journal.
      return 0;
  }

  if (!blank) {
    const bool dashes = item->ubType == ITM_LINE && U16At(item, 28) == 1;
    if (dashes) {
      // Fills the caller's whole buffer, which may be wider than the 40 columns held in `line`.
      std::memset(out, '-', size_t(outLen - 1));
    } else {
      std::memcpy(out, line, size_t(outW));
    }
  }
  out[outLen - 1] = '\0';
  if (!blank && (preMask & kSdJournal)) {
    // PLU lines are handed to PrnOnePLU, which is given the line's index and not the text built
    // here; other types print their 40 columns as they stand.
    if (item->ubType == ITM_PLU || item->ubType == ITM_PLU2) {
      PrnOnePLU(ctx, index, 0, nullptr, kDevReceipt, kPluModeJournal);
    } else {
      PrintJournalLines(ctx, line, kLineW, 1);
    }
  }
  return 0;
}

// Brings the list up to date in one pass over the main table and then the promotion table. Lines
// not marked for a redraw are only counted, to find the row numbers of the marked ones. The focus,
// the total and the row count for the next redraw are settled at the end. With the display on hold
// nothing happens, and marks and focus request wait for the next call.
void DspItemz(remote_global* ctx, int keep) {
  if (ctx->ubDispHold) return;
  if (!keep && !ctx->ubKeepList) {
    // Lines written past the items since the last redraw go; the lines above
    // the first item stay.
    const int floor = std::max<int>(ctx->uwLastRedrawCnt, ctx->ubListFirstLine);
    // Removed from the end, so the remaining indexes do not shift: with 12 rows and a floor of 10,
    // index 11 goes first and then index 10.
    for (int n = GetItemCount(ctx); n > floor; --n) RemoveRegItem(ctx, uint16_t(n - 1));
  }
  int lineNo = ctx->ubListFirstLine;
  // The list holds no item rows: every row is drawn anew.
  const bool fresh = GetItemCount(ctx) <= ctx->ubListFirstLine;
  // Every row drawn takes the focus, unless a key asked for its line's row.
  const int focus_line = ctx->uwFocusLine - 1;
  int focus_row = -1, last_row = -1;
  int last_line = -1, last_line_row = -1;  // the main-table line drawn last and its row
  // The request counts from 1, with 0 for none, and serves one redraw: it has been read into
  // focus_line and is dropped here.
  ctx->uwFocusLine = 0;
  itemz_tbl* tables[2] = {ctx->pxItemzTbl, ctx->pxVxItemz};
  for (int t = 0; t < 2; ++t) {
    itemz_tbl* tbl = tables[t];
    if (tbl == nullptr) continue;
    const bool isMain = t == 0;
    // A shown line (a master, displayed, not voided, not transferred unless
    // recalled paid) that waits for no redraw only counts its row; tested on
    // the line's head in one go, as most lines of a long sale are such.
    const uint64_t shown_mask = HeadBits(offsetof(itemz_rec, ubFlag4), kItm4Refresh | kItm4Master) |
                                HeadBits(offsetof(itemz_rec, ubFlag2), kItm2NoDisp | kItm2Voided) |
                                (ctx->ubState == ST_PAIDRECALL ? 0 : HeadBits(offsetof(itemz_rec, ubFlag7), kItm7PaidMask));
    // One comparison tests all the flags: under shown_mask the head equals this value only if the
    // master bit is set and every other bit in the mask is clear.
    const uint64_t shown = HeadBits(offsetof(itemz_rec, ubFlag4), kItm4Master);
    const uint64_t refresh = HeadBits(offsetof(itemz_rec, ubFlag4), kItm4Refresh);
    // A line that has no row (merged into a line above, not displayed,
    // transferred) only gives up its redraw mark.
    const uint64_t row_mask = shown_mask & ~refresh & ~HeadBits(offsetof(itemz_rec, ubFlag2), kItm2Voided);
    for (int i = isMain ? ctx->uwRedrawFrom : 0; i < tbl->count; ++i) {
      // Up to the next line to redraw, lines only count their rows; a line
      // without a row gives up its redraw mark.
      {
        const int count = tbl->count;
        uint8_t* p = tbl->items + size_t(i) * kItemzRecSize;
        int rows = 0;
        // Takes four lines at a time while none of them waits for a redraw. `r + 1` to `r + 3`
        // step by the size of itemz_rec, so that size must equal kItemzRecSize. `p` and `i` must
        // move together, as the single-line loop goes on from both.
        for (; i + 4 <= count; i += 4, p += 4 * kItemzRecSize) {
          const auto* r = reinterpret_cast<const itemz_rec*>(p);
          const uint64_t h[4] = {ItemHead(r), ItemHead(r + 1), ItemHead(r + 2), ItemHead(r + 3)};
          const uint64_t any = h[0] | h[1] | h[2] | h[3];
          if (any & refresh) break;
          if (!(any & shown)) continue;  // registrations merged into lines above
          for (uint64_t head : h)
            if ((head & shown_mask) == shown) ++rows;
        }
        for (; i < count; ++i, p += kItemzRecSize) {
          const uint64_t head = ItemHead(reinterpret_cast<const itemz_rec*>(p));
          if (!(head & refresh)) {
            rows += (head & shown_mask) == shown;
          } else if ((head & row_mask) != shown) {
            p[offsetof(itemz_rec, ubFlag4)] &= uint8_t(~kItm4Refresh);
          } else {
            // Stops at a line to draw, or at a voided one, since row_mask leaves the void bit out:
            // a voided line must reach the code below to have its row removed.
            break;
          }
        }
        lineNo += rows;
        if (i == count) break;
      }
      itemz_rec* item = Item(tbl, i);
      itemz_aux* aux = Aux(tbl, i);
      if (Voided(item) && isMain && !ctx->ubKeepList) {
        // Only a line that was shown has a row to give up.
        if (item->ubFlag4 & kItm4Displayed) {
          // `lineNo` rows lie before this one, so it is also the row's index from 0. It is not
          // raised, because the next line moves up into the freed place.
          RemoveRegItem(ctx, uint16_t(lineNo));
          DspQpd(ctx, 1, lineNo, i);
        }
        // The displayed mark goes too; otherwise a later redraw of this line would remove the row
        // that has taken its place.
        item->ubFlag4 &= uint8_t(~(kItm4Refresh | kItm4Displayed));
        continue;
      }
      ++lineNo;
      char text[kLineW + 1];
      std::memset(text, ' ', kLineW);
      text[kLineW] = '\0';
      std::memcpy(text, aux->acLine, strnlen(aux->acLine, kLineW));
      // The first column shows one mark, with a split ahead of a selection and a selection ahead
      // of a plain hold. A selected line that is neither held nor split gets none.
      if (item->ubType == ITM_PLU && ((item->ubFlag30 & kItm30Held) || (aux->ubMarks & kAux80Split)))
        text[0] = (aux->ubMarks & kAux80Split) ? '*' : (aux->ubMarks & kAux80Selected) ? 'S' : 'H';
      DisplayRegString(ctx, 1, lineNo, text, 0);
      last_row = lineNo - 1;
      if (isMain && i == focus_line) focus_row = last_row;
      if (isMain) {
        last_line = i;
        last_line_row = last_row;
      }
      DspQpd(ctx, 0, lineNo, i);
      const int last = ctx->uwLastCode;
      // After these key codes the bottom text stays as it is. After codes 157 to 166 it repeats
      // the list row, and after any other code it is the long text with quantity and amount.
      if (last != 18 && last != 21 && !(last >= 119 && last <= 134)) {
        char bottom[kLongW + 1];
        if (last >= 157 && last <= 166) {
          std::memcpy(bottom, text, kLongW);
        } else {
          std::memcpy(bottom, aux->acLong, kLongW);
        }
        bottom[kLongW] = '\0';
        DspQpdBottom(ctx, bottom);
      }
      item->ubFlag4 = uint8_t((item->ubFlag4 & ~kItm4Refresh) | kItm4Displayed);
    }
  }
  // A line the key asked for keeps the focus even when its row was not
  // redrawn.
  if (focus_line >= 0 && focus_row < 0) {
    const int row = RowOfLine(ctx, focus_line);
    // A line that already has the focus needs no selection, and -1 means it has no row to select.
    if (row >= 0 && row != GetFocusedItem()) focus_row = row;
  }
  // A list drawn anew leaves the focus on the line that holds the last
  // registration, when that one was merged into a line above after the last
  // row's line was rung.
  itemz_tbl* main = ctx->pxItemzTbl;
  // The search for the last registration is made only when it can change the focus. With 8 lines
  // in the table, an uwInsCount of 7 on the last row's line fails 7 + 1 < 8 and skips it. A
  // last_line of 0 or more also ensures that `main` is not null.
  if (fresh && focus_line < 0 && last_line >= 0 && last_line_row == last_row &&
      last_row == GetItemCount(ctx) - 1 && Aux(main, last_line)->uwInsCount + 1 < main->count) {
    bool merged = false;
    const int line = LastRegisteredLine(ctx, 0, 0, &merged);
    const int row = merged ? RowOfLine(ctx, line) : -1;
    if (row >= 0) focus_row = row;
  }
  // Drawing the last row has already put the focus there, so only a different row is selected.
  if (focus_row >= 0 && focus_row != last_row) DisplayFor(ctx).SetSelectedItem(focus_row, -1);
  ShowTotal(ctx, SaleSubtotal(ctx));
  // The next call removes rows beyond this count. A negative count is stored as 0, as it would
  // turn into a large number in 16 bits.
  ctx->uwLastRedrawCnt = uint16_t(std::max(GetItemCount(ctx), 0));
}

// Appends the marked lines at the end of the list instead of working out their rows as DspItemz
// does. Clearing the refresh mark is what keeps a second call from adding a line again. The total
// is shown even when no line was added.
void DspMnmItemz(remote_global* ctx, int fromRecallTable, int first) {
  if (ctx->ubDispHold || ctx->ubState == ST_ADDCHK || ctx->ubPreState == ST_ADDCHK || ctx->ubMnmDispOff) return;
  if (ctx->ubState != ST_NULL) {
    itemz_tbl* tbl = fromRecallTable ? ctx->pxVxItemz : ctx->pxItemzTbl;
    for (int i = std::max(first, 0); tbl != nullptr && i < tbl->count; ++i) {
      itemz_rec* item = Item(tbl, i);
      if (NoDisp(item) || !(item->ubFlag4 & kItm4Master) || !(item->ubFlag4 & kItm4Refresh)) continue;
      char text[kLineW + 1] = {};
      std::memcpy(text, Aux(tbl, i)->acLine, strnlen(Aux(tbl, i)->acLine, kLineW));
      // The display takes promotion-table lines, at the row about to be added.
      if (tbl == ctx->pxVxItemz) DspQpd(ctx, 3, i, 0);
      MngDisplayRegString(ctx, -1, text, 0);
      item->ubFlag4 = uint8_t((item->ubFlag4 & ~kItm4Refresh) | kItm4Displayed);
    }
  }
  ShowTotal(ctx, SaleSubtotal(ctx));
}

// `line` counts from 1; -1 appends, while 0 and other negative values do nothing. An existing row
// is replaced as a whole, so old characters behind the new text are lost.
void DisplayRegString(remote_global* ctx, int column, int line, const char* text, uint8_t attr) {
  if (line == 0 || column == 0 || text == nullptr) return;
  if (line == -1) {
    MngDisplayRegString(ctx, -1, text, attr);
    return;
  }
  if (line < 0) return;
  const int count = GetItemCount(ctx);
  if (line > count) {
    for (int n = count + 1; n < line; ++n) MngDisplayRegString(ctx, -1, "", attr);
    MngDisplayRegString(ctx, -1, text, attr);
    if (!ctx->ubListCountFreeze) ctx->swListCount = int16_t(line);
    return;
  }
  char built[kLineW + 1];
  std::memset(built, ' ', kLineW);
  built[kLineW] = '\0';
  if (column <= 1) {
    std::memcpy(built, text, strnlen(text, kLineW));
  } else {
    // Column 11 keeps the first 10 characters and leaves 30 for the text. Anything beyond column
    // 41 is treated as 41, where no room is left and the old row is written back unchanged.
    const int c = std::min(column, kLineW + 1);
    // The existing line's first c-1 characters stay in front.
    char old[kLineW + 1];
    if (GetListMsg(int16_t(line - 1), old, sizeof old) == 0) std::memcpy(built, old, strnlen(old, size_t(c - 1)));
    std::memcpy(built + c - 1, text, strnlen(text, size_t(kLineW + 1 - c)));
  }
  MngDisplayRegString(ctx, int16_t(line - 1), built, attr);
}

int GetItemzFromFocus(remote_global* ctx) {
  const int focused = GetFocusedItem();
  if (focused < 0) return IsOrdContext(ctx) ? 0 : kErrNoData;
  itemz_tbl* tbl = ctx->pxItemzTbl;
  int count = ctx->ubListFirstLine;
  for (int i = 0; tbl != nullptr && i < tbl->count; ++i) {
    const itemz_rec* item = Item(tbl, i);
    if (NoDisp(item) || !(item->ubFlag4 & kItm4Master) || Voided(item) || Transferred(item)) continue;
    // The focus counts from 0 and `count` from 1. With one line above the items and focus 2, the
    // second line with a row brings the count to 3 and is returned. Focus on a line above the
    // items matches nothing.
    if (++count == focused + 1) return i;
  }
  return IsOrdContext(ctx) ? 0 : kErrNoData;
}

int IsRemoveItem(remote_global* ctx, int index) {
  itemz_tbl* tbl = ctx->pxItemzTbl;
  if (tbl == nullptr || index < 0 || index >= tbl->count) return 0;
  return Voided(Item(tbl, index)) ? 1 : 0;
}

// Returns the length copied, 0 when the record cannot be read. With `terminate` set, `dst` needs
// kSysDescLen + 1 bytes; without it the caller must go by the length.
int GetSysDesc(char* dst, int n, int terminate) {
  char rec[kRegDisMsgLen] = {};
  int len = 0;
  if (n >= 0 && GetFileRec(F_DISP_MSG, uint16_t(n), 1, rec) >= 1) len = int(strnlen(rec, kSysDescLen));
  std::memcpy(dst, rec, size_t(len));
  if (terminate) dst[len] = '\0';
  return len;
}

// Adds the seat and tax marks to the descriptor in place and returns the new length; `text` needs
// width + 1 bytes. `plu` points to the bytes of an item record, not of a PLU record. Seat 2 with
// taxes 1 and 3 gives " S2T13"; without a seat it is " T13".
int MkPluDesc(remote_global* ctx, char* text, int width, const uint8_t* plu, int taxMode, int seat, int printForm) {
  width = std::clamp(width, 0, kLineW);
  std::string marks;
  if (seat) marks = " S" + std::to_string(seat);
  const bool indicators = Opt(printForm ? tax::kStatusIndicatorPrint : tax::kStatusIndicatorDisplay);
  if (indicators && plu != nullptr) {
    uint8_t taxable[kTaxCount] = {};
    MakeTaxArray(ctx, plu + offsetof(itemz_rec, ubTax), taxable, kTaxCount, taxMode);
    std::string digits;
    for (int t = 0; t < kTaxCount; ++t)
      if (taxable[t]) digits += char('1' + t);
    if (!digits.empty()) marks += (marks.empty() ? " T" : "T") + digits;
  }
  int len = int(strnlen(text, size_t(width)));
  const int m = std::min(int(marks.size()), width);
  // Marks that do not fit after the descriptor take its last characters.
  const int at = std::min(len, width - m);
  // In 10 columns the 6 characters of " S2T13" start at column 4, so "CHEESEBURGER" becomes "CHEE
  // S2T13".
  std::memcpy(text + at, marks.data(), size_t(m));
  len = at + m;
  text[len] = '\0';
  return len;
}

// Returns 1 when this amount and record have not been shown yet and remembers them, 0 for a
// repeat. A zero amount never counts as a repeat. Once the table is full, new pairs still return 1
// but are not remembered. InitAtStartOfSale empties the table by resetting its count.
int IsMnmPole(remote_global* ctx, const uint8_t* item, int32_t amount) {
  uint16_t rec;
  std::memcpy(&rec, item + offsetof(itemz_rec, uwPluRec), 2);
  for (int i = 0; i < ctx->uwMnmPoleCnt && i < kMaxMnmPole; ++i) {
    const auto& p = ctx->axMnmPole[i];
    if (p.slAmount != 0 && p.slAmount == amount && p.uwPluRec == rec) return 0;
  }
  if (ctx->uwMnmPoleCnt < kMaxMnmPole) ctx->axMnmPole[ctx->uwMnmPoleCnt++] = {amount, rec};
  return 1;
}
