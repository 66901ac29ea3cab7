/*
 * Prints the item lines of a sale and the receipt built around them. PrintRcptItems goes through
 * the printers routed for the register and, for a sale, has PrnItemz print the items between the
 * heading and tender blocks. PrnItemz runs Pass once over the range, or once per group for each
 * section when items print by group. Pass filters lines through IsPrintable and IsPrintOnly,
 * prints most types from their stored text and hands PLU lines to OnePlu, which builds its lines
 * afresh and returns the amount for the group total. Item indexes run through the main table and
 * on into the promotion table, and Out carries the destination down to the line that prints.
 */
#include "engine/checks/check_print.h"
#include "engine/tender/receipt_items.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/print.h"
#include "devices/print_hold.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/split_pay.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale_list.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/tender/tend_print.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kW = 40;
constexpr int kNoSymbol = 33;  // MakeAmtSym: the amount without a currency symbol
// Lines with this record number or a higher one have no PLU record to read; OnePlu then works with
// the price kept on the line.
constexpr uint16_t kDeletedPlu = 65001;
constexpr int kGroupNameLen = 12;
constexpr int kAmtSize = 41;
// Groups 0 to 99 in packed BCD reach 0x99, which is 153, so 200 cannot equal a real group.
constexpr int kNoGroup = 200;  // GroupField of a line that never matches a group

// Display texts.
constexpr int kDispPluNo = 20, kDispPayment = 145, kDispGasCnt = 194, kDispGasAmt = 195, kDispReprint = 197,
              kDispGroup0 = 198;
// Function codes.
constexpr int kFcCashOutKey = 32, kFcReturn = 118, kFcModifier1 = 136, kFcNoSale = 147, kFcSlipChange = 191,
              kFcReceiptKey = 206, kFcXTime = 244, kFcAlphaText = 250;
// PrintRcptItems adds ubCheckTrack to this code, so track 0 reads key 197 and track 2 reads key
// 199.
constexpr int kFcRecallChk1 = 197;
// PLU status group bytes 18 and 19.
constexpr uint8_t kStPrintOnGuest = 0x20, kStPriceOnGuest = 0x40, kStPriceOnRcpt = 0x80;  // byte 18
constexpr uint8_t kStRedOnRcpt = 0x08;                                                     // byte 19
// Item record bytes beyond the named fields.
constexpr uint8_t kTextSingle = 0x01;    // byte 46 of an alpha text: never in double width
constexpr uint8_t kDateLineMark = 0xFF;  // byte 45 of a guest-check date line
// The text fills bytes 30 to 44, directly before the mark bytes 45 and 46 and the group in byte
// 47.
constexpr int kTextAt = 30, kTextLen = 15;

const uint8_t* Bytes(const itemz_rec* r) { return reinterpret_cast<const uint8_t*>(r); }
// Copies the two bytes instead of casting the pointer, so `at` need not be aligned.
uint16_t U16At(const itemz_rec* r, int at) {
  uint16_t v;
  std::memcpy(&v, Bytes(r) + at, 2);
  return v;
}

bool Voided(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }
bool NoDisp(const itemz_rec* r) { return r->ubFlag2 & kItm2NoDisp; }
// ForDevice prints state 0 in an ordinary sale; while a seat is being paid it accepts the other
// states too, except 2.
int TransferState(const itemz_rec* r) { return r->ubFlag7 & kItm7PaidMask; }
bool IsPluType(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }
// A date line is a text marked as not displayed, so Pass has to let it through by this test when
// its stored line is empty.
bool IsDateLine(const itemz_rec* r) {
  return r->ubType == ITM_TEXT && NoDisp(r) && Bytes(r)[45] == kDateLineMark;
}
bool DateLinesShown() { return Opt(track::kSeparateDetailsByDate) && !Opt(gen::kConsolidateLikeItems); }

// Item `i` of the sale: the main table, then the promotion table.
itemz_rec* ItemAt(remote_global* ctx, int i, itemz_aux** aux = nullptr) {
  itemz_tbl* main = ctx->pxItemzTbl;
  if (main == nullptr || i < 0) return nullptr;
  itemz_tbl* t = main;
  if (i >= main->count) {
    i -= main->count;
    t = ctx->pxVxItemz;
    if (t == nullptr || i >= t->count) return nullptr;
  }
  if (i >= kMaxTransLines) return nullptr;
  if (aux) *aux = ItemAux(t, i);
  return ItemRec(t, i);
}

// Counts in the same order ItemAt numbers the lines, so 0 to this count minus 1 covers both
// tables.
int SaleLines(remote_global* ctx) {
  return (ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0) + (ctx->pxVxItemz ? ctx->pxVxItemz->count : 0);
}

std::string SysText(int n) {
  char text[kSysDescLen + 1];
  GetSysDesc(text, n, 1);
  return text;
}
std::string Amount(int32_t amount, int currency) {
  char text[kAmtSize];
  MakeAmtSym(amount, text, sizeof text, currency, kDecSystem);
  return text;
}
std::string LeftRight(const std::string& left, const std::string& right, int width) {
  char buf[kRLMsgMaxWidth + 1] = {};
  MkRLMsg(left.c_str(), right.c_str(), buf, width);
  return std::string(buf, size_t(std::clamp(width, 0, kRLMsgMaxWidth)));
}
std::string Centred(const std::string& text, int width) {
  std::string out(size_t(width), ' ');
  MkMiddleMsg(text.c_str(), out.data(), width);
  return out;
}
// `text` at column `col` of a blank line of 40 columns, cut at the end.
std::string At(int col, const std::string& text) {
  // The line is not padded on the right, and text at column 6 keeps at most 34 characters.
  std::string line(size_t(col), ' ');
  line += text;
  if (line.size() > size_t(kW)) line.resize(kW);
  return line;
}
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

int StatusGroup(const itemz_rec* r, uint8_t st[stgrp::kSize]) {
  // Cleared first, so a line without a status group reads as having every option off; callers here
  // rely on that and ignore the result. Status numbers start at 1: status 3 is record 2, and 0
  // means none.
  std::memset(st, 0, stgrp::kSize);
  if (r->uwStatus == 0) return 0;
  return GetFileRec(F_PLU_ST, uint16_t(r->uwStatus - 1), 1, st) == 1 ? 1 : 0;
}

std::string GroupName(int group) {
  // Group 0 has no record and takes a system text; group 1 is record 0. The size test keeps a
  // larger file record from overrunning `rec`, and a failed read gives an empty name.
  if (group == 0) return SysText(kDispGroup0);
  uint8_t rec[64] = {};
  if (paxFileTab == nullptr || paxFileTab[F_GROUP].size > sizeof rec ||
      GetFileRec(F_GROUP, uint16_t(group - 1), 1, rec) != 1)
    return {};
  const char* name = reinterpret_cast<const char*>(rec);
  return TrimRight(std::string(name, strnlen(name, kGroupNameLen)));
}

// One printed line on the destination of the walk.
struct Out {
  remote_global* ctx;
  uint8_t dest;
  // May be null; Line then counts into a throwaway variable.
  uint16_t* counter;
  int device;
  int mode;  // PrnOnePLU mode: 1 and 3 the journal
  slip_desc* slip;

  void Line(const std::string& text) const {
    // The page check comes before the line, so a full page is changed first and the new line lands
    // on the next one. The printed count goes up only after the line is out, which keeps the check
    // exact.
    if (slip) ChangeSlip(ctx, slip, dest);
    if (mode == kPluModeJournal || mode == kPluModeCheckJournal) {
      PrintJournalLines(ctx, text.c_str(), int(text.size()), 1);
    } else {
      uint16_t none = 0;
      PrnFilter(ctx, dest, text.c_str(), counter ? counter : &none, kLineNormal, 0, device);
    }
    if (slip) ++slip->uwPrinted;
  }
};

// Where a line keeps its group (packed BCD), by type.
int GroupField(const itemz_rec* r) {
  switch (r->ubType) {
    case ITM_PLU:
    case ITM_PLU2:
    case ITM_MNM:
    case ITM_PBAL:
      return r->ubGroup;
    case ITM_PCNT:
      return reinterpret_cast<const itm_pcnt*>(r)->ubLastGroup;
    case ITM_CORR:
      return reinterpret_cast<const itm_pcnt*>(r)->ubGroup;
    // Byte 31 of these lines lies inside their number or amount.
    case ITM_MULT:
    case ITM_NONADD:
    case ITM_PROMO:
    case ITM_FUNC:
    case ITM_TIP:
    case ITM_TRAY:
      return Bytes(r)[37];
    case ITM_TEXT:
      return Bytes(r)[47];
    // GroupMatch refuses this value, so types not listed above drop out of a walk by group but
    // still print in a plain walk.
    default:
      return kNoGroup;
  }
}

// Weight text of a weighed item: its three stored decimals cut to the
// item's weight-decimal code; code 0 gives whole units (a net weight that
// came out even after its tare).
std::string WeightText(const itemz_rec* r) {
  const int64_t w = std::llabs(int64_t(r->slQty));
  // Decimals are cut, not rounded: 1259 with code 2 is divided by 10 to 125 and gets two decimals,
  // 1.25. The sign is dropped here, so a returned weight reads the same as a sold one.
  const int code = (r->ubFlag3 >> 4) & 0x03;
  if (code == 0) return std::to_string(w / 1000);
  int64_t div = 1;
  for (int k = code; k < 3; ++k) div *= 10;
  char digits[24], text[32];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(w / div));
  if (AdjDecimal(digits, text, sizeof text, code) < 0) return digits;
  return text;
}

// Quantities are in hundredths and trailing zeros go: 300 gives "3", 250 gives "2.5", 205 gives
// "2.05" and -150 gives "-1.5". Widening to 64 bits before taking the absolute value keeps the
// lowest 32-bit number valid.
std::string QtyText(int32_t qty) {
  const int64_t q = std::llabs(int64_t(qty));
  std::string text = std::to_string(q / 100);
  if (const int64_t frac = q % 100) {
    char f[4];
    std::snprintf(f, sizeof f, "%02d", int(frac));
    std::string decimals = f;
    if (decimals.back() == '0') decimals.pop_back();
    text += "." + decimals;
  }
  return qty < 0 ? "-" + text : text;
}

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int32_t LevelPrice(const price_plu_main& plu, const itemz_rec* r) {
  int32_t price = 0;
  // An entry number above 4 reads entry 4, so the index cannot run past it.
  BcdChg(UL, plu.axLevel[std::min(r->ubFlag29 & kItm29EntryMask, 4)].aubPrice, 4, &price, 4);
  return price;
}

// Unit price x quantity of the condiments after main PLU `index` whose
// price goes to the main item.
int64_t CondimentPrices(remote_global* ctx, int index) {
  itemz_tbl* t = ctx->pxItemzTbl;
  int64_t sum = 0;
  // The condiments of a main item are the PLU lines that follow it up to the first PLU that is not
  // a condiment; lines of other types in between are passed over. A price of 50 with quantity 200,
  // two pieces, adds 50 x 200 / 100 = 100, and a negative condiment takes that off instead.
  for (int j = index + 1; j < t->count; ++j) {
    const itemz_rec* c = ItemRec(t, j);
    if (!IsPluType(c)) continue;
    uint8_t st[stgrp::kSize];
    StatusGroup(c, st);
    if (!(st[13] & stgrp::kCondiment)) break;
    if ((c->ubFlag2 & kItm2PvVoid) || !(st[19] & stgrp::kAddCondPrice)) continue;
    const int64_t v = int64_t(c->slPrice) * c->slQty / 100;
    sum += ((c->ubFlag4 & kItm4NegPlu) || (st[13] & stgrp::kNegative)) ? -v : v;
  }
  return sum;
}

// The PLU code without leading zeros; empty when it is not 18 decimal digits.
std::string PluDigits(const itemz_rec* r) {
  char digits[19] = {};
  Bcd2Str(digits, r->aubCode, 18);
  // A packed code may hold half-bytes above 9, which are no decimal digits; such a code gives an
  // empty string. The loop below keeps the last digit, so a code of zeros gives "0".
  if (std::strspn(digits, "0123456789") != 18) return {};
  const char* code = digits;
  while (*code == '0' && code[1] != '\0') ++code;
  return code;
}

// Prints the lines of one PLU from top to bottom: quantity, return mark, modifiers, gallonage,
// weight, code and last the description with its amount. The signed amount is returned for the
// group total, and a voided line returns 0 even when printed. The compute-only devices go through
// the same steps but print nothing.
int32_t OnePlu(remote_global* ctx, int index, const Out& out) {
  itemz_aux* aux = nullptr;
  itemz_rec* item = ItemAt(ctx, index, &aux);
  if (item == nullptr || !IsPluType(item)) return 0;
  const bool inMain = index < ctx->pxItemzTbl->count;
  price_plu_main plu{};
  const bool deleted = item->uwPluRec >= kDeletedPlu;
  if (!deleted && GetFileRec(F_PLU, item->uwPluRec, 1, &plu) < 0) return 0;
  uint8_t st[stgrp::kSize];
  StatusGroup(item, st);
  const bool condiment = st[13] & stgrp::kCondiment;
  const bool scaleable = st[14] & stgrp::kScaleable;
  const bool gallonage = st[14] & stgrp::kGallonage;
  const bool guestCheck = out.mode == kPluModeCheckFilter || out.mode == kPluModeCheckJournal;
  const int32_t levelPrice = deleted ? item->slPrice : LevelPrice(plu, item);

  const bool voided = Voided(item);
  // A voided line prints only under the error-correct option. When like items are consolidated it
  // must also be the master line or still hold a quantity, otherwise lines merged into another
  // would show up as voids.
  const bool printedVoid = voided && Opt(print::kPrintErrorCorrectVoid) &&
                           (!Opt(gen::kConsolidateLikeItems) || (item->ubFlag4 & kItm4Master) || item->slQty != 0);
  if (voided && !printedVoid) return 0;
  const bool print = out.device != kDevComputeOnly && out.device != kDevComputeOnly2;
  const bool red = (st[19] & kStRedOnRcpt) || printedVoid;
  const int c = condiment ? 7 : 6;
  // The byte 0x13 in front marks a line as red; both the status group and a printed void ask for
  // it, for each line of the item.
  auto emit = [&](const std::string& line) {
    if (print) out.Line(red ? "\x13" + line : line);
  };

  // Quantity line.
  int32_t qty = item->slQty;
  // A quantity of 100 is a single piece and needs no line of its own; weighed items show their
  // weight further down instead.
  if (!scaleable && qty != 0 && qty != 100) {
    std::string left;
    if (item->slDiv != 0 && item->slMult != 0 && FkOn(ReadFuncKey(kFcXTime), fk::xtime::kSplitPricing)) {
      // Each figure as keyed, with its decimals: 1.5 of a pack of 4 is not 1/4.
      auto figure = [](int32_t v, int dec) {
        char digits[16], text[24];
        std::snprintf(digits, sizeof digits, "%d", v);
        if (dec == 0 || AdjDecimal(digits, text, sizeof text, dec) < 0) return std::string(digits);
        std::string s = text;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s;
      };
      // The low half of ubDecimals holds the decimals of the multiplier, the high half those of
      // the divisor. With slMult 15, slDiv 4 and ubDecimals 0x01 this gives "1.5/4 ".
      left = figure(item->slMult, item->ubDecimals & 0x0F) + "/" + figure(item->slDiv, item->ubDecimals >> 4) + " ";
    } else if (left = ChargedQtyText(ctx, item, qty); left.empty()) {
      char text[24];
      MakeNumString(ctx, text, qty < 0 ? -qty : qty, 0, index, 0);
      left = std::string(qty < 0 ? "-" : "") + text;
    }
    left += " X ";
    emit(At(c, LeftRight(left, std::string("@") + Amount(printedVoid ? 0 : item->slPrice, kNoSymbol), 20)));
  }
  if (item->ubFlag2 & kItm2Return) emit(At(c, ReadFuncKeyName(kFcReturn)));
  uint8_t modi[10];
  if (MkModiIdx(Bytes(item), modi)) {
    for (int m = 0; m < 10; ++m) {
      if (!modi[m]) continue;
      const func_key k = ReadFuncKey(kFcModifier1 + m);
      // The same modifier can be shown on receipts and left off guest checks or the reverse, so
      // the key option is picked by the mode.
      if (FkOn(k, guestCheck ? fk::modifier::kOnGuestCheck : fk::modifier::kOnReceipt))
        emit(At(c, ReadFuncKeyName(kFcModifier1 + m)));
    }
  }
  if (gallonage && inMain) {
    int32_t count = 0;
    MkGasCnt(ctx, levelPrice, &count, index);
    emit(At(c, LeftRight(SysText(kDispGasCnt), std::string("#") + QtyText(count), 20)));
    emit(At(c, LeftRight(SysText(kDispGasAmt), std::string("@") + Amount(levelPrice, kNoSymbol), 20)));
  }
  if (scaleable) {
    char scale[32];
    const int n = MakeScaleMsg(scale, 21, Bytes(item));
    // The weight text takes n columns and the unit price gets 7 more: "1.25 lb @" is 9 characters,
    // so the pair is set in 16 columns.
    emit(At(c, LeftRight(scale, Amount(item->slPrice, 0), n + 7)));
    // Weights carry three decimals and other quantities two, so 1250 becomes 125 before it goes to
    // MkSaleDispMsg. The amount is not affected, as CalItemTtlAmt works from the item index.
    qty /= 10;
  }
  const bool ejCode = out.device == kDevEj && Opt(journal::kEjPluCode);
  if (Opt(print::kPrintPluCode) || ejCode) {
    const std::string code = PluDigits(item);
    if (code.empty()) return 0;
    emit(At(condiment ? 7 : 5, SysText(kDispPluNo) + code));
  }

  int32_t amount = 0;
  if (inMain) {
    // A failed calculation counts as 0, so the item can still print without upsetting the group
    // total.
    if (CalItemTtlAmt(ctx, index, &amount) < 0) amount = 0;
    // The negative bit and "IS PLU NEGATIVE?" mark the same PLU: one sign change.
    if ((item->ubFlag4 & kItm4NegPlu) || (st[13] & stgrp::kNegative)) amount = -amount;
    // A weight carries no sign: a weighed line takes the sign of a return
    // and of void mode from its marks (a returned weight in void mode is a sale).
    if (scaleable && (item->ubFlag2 & kItm2Return)) amount = -amount;
    if (scaleable && (item->ubFlag3 & kItm3VoidMode)) amount = -amount;
    // Prices of condiments that belong to the main item are added here, and Pass leaves those
    // condiments out of its total in return. The two rules must change together.
    if (!condiment && item->ubType == ITM_PLU) amount = Clamp32(int64_t(amount) + CondimentPrices(ctx, index));
  } else {
    // A promotion table line is not calculated again; its stored amount and stored text are used.
    amount = aux->slAmount;
  }

  if (print && inMain) {
    int mask = kSdNoQty | kSdNoPole;
    if (Opt(tax::kStatusIndicatorDisplay) != Opt(tax::kStatusIndicatorPrint)) mask |= kSdPrintTax;
    // Without the price option for this kind of paper the line shows the description alone, though
    // the amount is still returned and counted.
    if (!(st[18] & (guestCheck ? kStPriceOnGuest : kStPriceOnRcpt))) mask |= kSdDescOnly;
    if (!Opt(print::kRcptSeatNo)) mask |= kSdNoSeat;
    if (printedVoid) mask |= kSdKeepVoided;
    char line[kSaleLineBytes] = {};
    // The print form of the line must not change what the customer display shows.
    char shortText[sizeof aux->acShort], longText[sizeof aux->acLong];
    std::memcpy(shortText, aux->acShort, sizeof shortText);
    std::memcpy(longText, aux->acLong, sizeof longText);
    MkSaleDispMsg(ctx, index, line, qty, amount, kDecSystem, kSaleLineBytes, mask, kSdModeNormal);
    std::memcpy(aux->acShort, shortText, sizeof shortText);
    std::memcpy(aux->acLong, longText, sizeof longText);
    if (printedVoid) MakeVoidFormat(line);
    if (line[0] != '\0') emit(line);
  } else if (print && aux->acLine[0] != '\0') {
    emit(std::string(aux->acLine, strnlen(aux->acLine, kW)));
  }
  return voided ? 0 : amount;
}

// State of one item walk over the sale.
struct Walk {
  Out out;
  bool byGroup;
  bool groupNames;
  bool groupTotals;
  bool promoAfter;
  // Kept across the passes: it puts a rule between two group headings and tells PrnItemz whether a
  // closing rule is due.
  bool anyHeading = false;
};

// Any device other than the receipt printer, guest checks included, follows the no-journal option.
bool AlphaTextSkipped(int device) {
  return FkOn(ReadFuncKey(kFcAlphaText), device == kDevReceipt ? fk::alpha::kNoReceipt : fk::alpha::kNoJournal);
}

void PrintText(remote_global* ctx, const itemz_rec* item, const itemz_aux* aux, const Out& out) {
  if (AlphaTextSkipped(out.device)) return;
  const std::string line(aux->acLine, strnlen(aux->acLine, kW));
  // A voided text prints only in the order context, taken from the record itself and not from the
  // stored line; elsewhere it is dropped.
  if (Voided(item)) {
    if (IsOrdContext(ctx)) {
      const char* own = reinterpret_cast<const char*>(Bytes(item) + kTextAt);
      out.Line(std::string("\x13") + At(6, std::string(own, strnlen(own, kTextLen))));
    }
    return;
  }
  if (IsDateLine(item)) {
    out.Line(line);
    return;
  }
  if (FkOn(ReadFuncKey(kFcAlphaText), fk::alpha::kDouble) && !(Bytes(item)[46] & kTextSingle)) {
    std::string text = TrimRight(line);
    // For a blank text find_first_not_of gives npos; taking the smaller of that and the size makes
    // the erase harmless.
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    if (text.size() > 20) {
      // A text of 24 characters prints as 15 and 9; anything beyond 30 is cut.
      out.Line("\x0E" + text.substr(0, kTextLen));
      out.Line(std::string("\x0E") + text.substr(kTextLen, kTextLen));
    } else {
      out.Line(std::string("\x0E") + Centred(text, kTextLen));
    }
    return;
  }
  out.Line(line);
}

// One pass over items from..to-1; group -1 prints every group.
void Pass(Walk& w, int from, int to, int group, int seatOnly) {
  remote_global* ctx = w.out.ctx;
  const Out& out = w.out;
  const bool opt39 = Opt(print::kPrintErrorCorrectVoid);
  // The PLU lines are kept off the paper but still run through OnePlu, because the group totals
  // need their amounts.
  const bool computeOnly = w.byGroup && w.groupTotals && Opt(print::kNoPluForItemByGroup);
  int64_t total = 0;
  bool voidMet = false;
  bool heading = false;
  for (int i = from; i < to; ++i) {
    itemz_aux* aux = nullptr;
    itemz_rec* item = ItemAt(ctx, i, &aux);
    if (item == nullptr) break;
    const int type = item->ubType;
    // Passing either test is enough. Tray lines skip both tests and the stored-text test below,
    // since their text is built when they print.
    if (type != ITM_TRAY && !IsPrintable(ctx, Bytes(item), out.device) && !IsPrintOnly(ctx, Bytes(item), out.device))
      continue;
    if (type != ITM_TRAY && aux->acLine[0] == '\0') {
      const bool dateLine = IsDateLine(item) && DateLinesShown();
      const bool voidedShown = opt39 && Voided(item) && (IsPluType(item) || type == ITM_TEXT);
      if (!dateLine && !voidedShown) continue;
    }
    // Only PLU and percentage lines are held to the current seat; other types print whichever seat
    // they carry.
    if (seatOnly && (IsPluType(item) || type == ITM_PCNT) && !CompSeatNum(item->ubSeat, ctx->ubCurrentSeat)) continue;

    const bool inGroup = group < 0 || GroupMatch(group, Bytes(item));
    if (type == ITM_MNM) {
      if (w.promoAfter && (ctx->ubState == ST_PAIDRECALL || ctx->ubMnmSettled)) continue;
      // The amount counts in the total of the promotion's own group, even when the line itself
      // waits for pass 99.
      if (inGroup) total += aux->slAmount;
      // Without option 42 the promotions of a receipt by group print together at its end.
      const bool here = group < 0 || (w.promoAfter ? inGroup : group == 99);
      if (here) out.Line(std::string(aux->acLine, strnlen(aux->acLine, kW)));
      continue;
    }
    if (!inGroup) continue;

    switch (type) {
      case ITM_PLU:
      case ITM_PLU2: {
        uint8_t st[stgrp::kSize];
        StatusGroup(item, st);
        if (out.device == kDevGuestCheck && ctx->ubSplitScreen && !(st[18] & kStPrintOnGuest)) break;
        // The heading waits for the first PLU of the group, so a group without items leaves no
        // trace on the paper.
        if (group >= 0 && w.groupNames && !heading) {
          if (w.anyHeading) out.Line(std::string(kW, '-'));
          out.Line(Centred("*** " + GroupName(group) + " ***", kW));
          heading = w.anyHeading = true;
        }
        // A copy, so that the changed device and mode apply to this item alone and not to the
        // lines after it.
        Out plu = out;
        if (computeOnly) plu.device = kDevComputeOnly;
        plu.mode = out.device == kDevGuestCheck ? kPluModeCheckFilter : kPluModeFilter;
        int32_t amount = OnePlu(ctx, i, plu);
        if (Voided(item)) {
          amount = 0;
          voidMet = true;
        }
        // A condiment of 50 whose price goes to a main item of 500 is already inside the 550
        // returned for the main item; adding it again would make 600.
        if (!(st[19] & stgrp::kAddCondPrice)) total += amount;
        break;
      }
      case ITM_TIP: {
        if (item->ubFlag2 & kItm2PvVoid) break;
        const itm_tip* tip = reinterpret_cast<const itm_tip*>(item);
        const int32_t a = (item->ubFlag4 & kItm4NegPlu) ? -tip->slAmount : tip->slAmount;
        out.Line(At(6, LeftRight(ReadFuncKeyName(tip->uwCode).substr(0, 16), Amount(a, 0), kW - 6)));
        break;
      }
      case ITM_FUNC: {
        const itm_func* f = reinterpret_cast<const itm_func*>(item);
        const int32_t a = (item->ubFlag4 & kItm4NegPlu) ? -f->slAmount : f->slAmount;
        out.Line(At(6, LeftRight(ReadFuncKeyName(f->uwCode), Amount(a, 0), kW - 6)));
        break;
      }
      case ITM_TRAY: {
        const itm_func* f = reinterpret_cast<const itm_func*>(item);
        const std::string line = At(6, LeftRight(ReadFuncKeyName(f->uwCode), Amount(f->slAmount, 0), kW - 6));
        uint16_t none = 0;
        PrnAmt(ctx, f->slAmount, kAmtTotal, out.dest, out.counter ? out.counter : &none, out.device);
        // A blank line needs a character: empty print lines are dropped.
        if (out.device != kDevJournal) out.Line(" ");
        out.Line(line);
        if (out.device != kDevJournal) out.Line(" ");
        break;
      }
      case ITM_PCNT:
        total += aux->slAmount;
        out.Line(std::string(aux->acLine, strnlen(aux->acLine, kW)));
        break;
      case ITM_TEXT:
        PrintText(ctx, item, aux, out);
        break;
      case ITM_PROMO:
        if (item->ubFlag2 & kItm2PvVoid) break;
        out.Line(std::string(aux->acLine, strnlen(aux->acLine, kW)));
        break;
      default:
        out.Line(std::string(aux->acLine, strnlen(aux->acLine, kW)));
        break;
    }
  }
  // A total of 0 still prints when a void was met, so a group whose items were all voided shows
  // its zero. Group 99 gets no total line.
  if (group >= 0 && group != 99 && w.groupTotals && (total != 0 || voidMet))
    out.Line(LeftRight("   ** " + GroupName(group) + " **", Amount(Clamp32(total), 0), kW));
}

}  // namespace

int PrnItemz(remote_global* ctx, uint8_t dest, uint16_t* counter, int first, int last, int device, int seatOnly,
             slip_desc* slip) {
  if (ctx->pxItemzTbl == nullptr) return 0;
  if (ctx->ubTrainMode) {
    if (device == kDevReceipt && !Opt(train::kPrintReceipts)) return 0;
    if (device == kDevJournal && !Opt(train::kPrintJournals)) return 0;
  }
  first = std::max(first, 0);
  // The range is clamped to the lines of the sale, so callers may pass a `last` beyond the end.
  last = std::min(last, SaleLines(ctx));
  Walk w{Out{ctx, dest, counter, device, kPluModeFilter, slip}, Opt(print::kRcptItemsByGroup) != 0,
         Opt(print::kPrintGroupName) != 0, Opt(print::kPrintGroupTotals) != 0,
         Opt(print::kPrintPromotionAfterTrigger) != 0};
  if (!w.byGroup) {
    Pass(w, first, last, -1, seatOnly);
    return 0;
  }
  for (int from = first; from < last;) {
    // Groups are gathered within a section that ends at the next subtotal mark; the electronic
    // journal takes the range as one section. Searching from `from + 1` makes the mark open the
    // next section and the loop move on: with 10 lines and a mark at 4, the sections are 0 to 3
    // and 4 to 9.
    const int to = device == kDevEj ? last : GetSubInx(ctx, from + 1, last);
    for (int g = 0; g <= 99; ++g) Pass(w, from, to, g, seatOnly);
    from = to;
  }
  if (w.anyHeading) w.out.Line(std::string(kW, '-'));
  return 0;
}

namespace {

// The line goes to this device at all: its no-receipt / no-journal marks,
// and outside PaidRecall the seat being paid and the transfer state.
bool ForDevice(const remote_global* ctx, const itemz_rec* item, int device) {
  if ((device == kDevReceipt && (item->ubFlag3 & kItm3NoReceipt)) ||
      (device == kDevJournal && (item->ubFlag3 & kItm3NoJournal)))
    return false;
  // A recalled paid order prints whatever the seat or transfer state of its lines.
  if (ctx->ubState == ST_PAIDRECALL) return true;
  if (ctx->ulTendFlags & kTfPaySeat)
    return CompSeatNum(item->ubSeat, ctx->ubCurrentSeat) && TransferState(item) != 2;
  return TransferState(item) == 0;
}

}  // namespace

int32_t PrnOnePLU(remote_global* ctx, int index, uint8_t dest, uint16_t* counter, int device, int mode) {
  if (ctx->pxItemzTbl == nullptr) return 0;
  return OnePlu(ctx, index, Out{ctx, dest, counter, device, mode, nullptr});
}

int IsPrintable(remote_global* ctx, const uint8_t* bytes, int device) {
  const itemz_rec* item = reinterpret_cast<const itemz_rec*>(bytes);
  if (!ForDevice(ctx, item, device)) return 0;
  const int type = item->ubType;
  const bool textOrPlu = type <= ITM_TAXBYTE || type == ITM_TEXT;
  // Lines that are neither text nor PLU need no quantity, as long as they are not voided and not
  // hidden from the display.
  if (!Voided(item) && !NoDisp(item) && !textOrPlu) return 1;
  if (item->slQty != 0) return 1;
  if (device != kDevCheckNoSeat && Opt(print::kPrintErrorCorrectVoid) && Voided(item) && type == ITM_PLU &&
      !Opt(gen::kConsolidateLikeItems))
    return 1;
  // A text prints with quantity 0; a PLU that gets here with quantity 0 does not.
  return type == ITM_TEXT && !Voided(item) ? 1 : 0;
}

int IsPrintOnly(remote_global* ctx, const uint8_t* bytes, int device) {
  const itemz_rec* item = reinterpret_cast<const itemz_rec*>(bytes);
  const int type = item->ubType;
  if (type == ITM_MNM && Voided(item)) return 0;
  if (!ForDevice(ctx, item, device)) return 0;
  const bool textOrPlu = type <= ITM_TAXBYTE || type == ITM_TEXT;
  // Unlike IsPrintable this takes no notice of the no-display mark, so lines kept off the display
  // can still reach the paper. It also accepts voided texts, and voided master lines under
  // consolidation.
  if (!(item->ubFlag2 & kItm2Corrected)) {
    if (!textOrPlu) return 1;
    if (item->slQty != 0 && !(item->ubFlag2 & kItm2PvVoid)) return 1;
  }
  if (Opt(print::kPrintErrorCorrectVoid) && Voided(item) && (type == ITM_PLU || type == ITM_TEXT) &&
      (!Opt(gen::kConsolidateLikeItems) || (item->ubFlag4 & kItm4Master) || item->slQty != 0))
    return 1;
  return 0;
}

int GroupMatch(int group, const uint8_t* bytes) {
  const int field = GroupField(reinterpret_cast<const itemz_rec*>(bytes));
  if (field == kNoGroup || group < 0 || group > 99) return 0;
  // The stored group is packed BCD, so group 25 is compared as 0x25, which is 37 in decimal.
  return field == (group == 0 ? 0 : ToBcdByte(group)) ? 1 : 0;
}

int GetSubInx(remote_global* ctx, int from, int to) {
  for (int i = std::max(from, 0); i < to; ++i) {
    const itemz_rec* item = ItemAt(ctx, i);
    if (item == nullptr) break;
    // A subtotal mark is an ITM_LINE record with the value 1 at byte 28; without one the end of
    // the range is returned.
    if (item->ubType == ITM_LINE && U16At(item, 28) == 1) return i;
  }
  return to;
}

int MkModiIdx(const uint8_t* plu, uint8_t flags[10]) {
  // The ten modifier bits are read byte by byte: 0x04 and 0x01 set flags 2 and 8. The array is
  // filled in full even when the answer is 0.
  const uint8_t lo = plu[offsetof(itemz_rec, ulModi)], hi = plu[offsetof(itemz_rec, ulModi) + 1];
  int any = 0;
  for (int m = 0; m < 10; ++m) {
    flags[m] = uint8_t(m < 8 ? (lo >> m) & 1 : (hi >> (m - 8)) & 1);
    any |= flags[m];
  }
  return any;
}

int MakeNumString(remote_global* ctx, char* dst, int32_t qty, int width, int index, int form) {
  std::string text;
  // Forms 1 and 2 take the weight from the item and ignore `qty`; form 2 adds the unit, form 3 an
  // "@" after the quantity.
  if (form == 1 || form == 2) {
    const itemz_rec* item = ItemAt(ctx, index);
    if (item == nullptr) {
      dst[0] = '\0';
      return 0;
    }
    text = WeightText(item);
    if (form == 2) text += (item->ubFlag3 & kItm3Pound) ? "lb" : "kg";
  } else {
    text = QtyText(qty);
    if (form == 3) text += "@";
  }
  if (width > 0 && int(text.size()) > width) {
    // Cutting from the left keeps the decimals: "123.45" in width 4 becomes "3.45".
    text = text.substr(text.size() - size_t(width));
  } else if (form == 2) {
    text += " ";
  }
  // At most 23 characters and the terminator are written, so `dst` needs 24 bytes.
  text.resize(std::min(text.size(), size_t(23)));
  std::memcpy(dst, text.c_str(), text.size() + 1);
  return int(text.size());
}

int FillFollowingZero(char* text, int n) {
  int len = int(std::strlen(text));
  const char* dot = std::strchr(text, '.');
  // "2" with n = 2 becomes "2.00" and "1.5" with n = 3 becomes "1.500"; a text with enough
  // decimals stays as it is. The text grows in place, so the caller must provide the room.
  if (dot == nullptr) {
    text[len++] = '.';
    text[len] = '\0';
    dot = text + len - 1;
  }
  for (int have = int(text + len - dot - 1); have < n; ++have) text[len++] = '0';
  text[len] = '\0';
  return len;
}

int MakeScaleMsg(char* dst, int width, const uint8_t* bytes) {
  const itemz_rec* item = reinterpret_cast<const itemz_rec*>(bytes);
  const bool pound = item->ubFlag3 & kItm3Pound;
  char text[48] = {};
  // The cut to 30 characters leaves room in `text` for the added zeros and the unit.
  const std::string weight = WeightText(item).substr(0, 30);
  std::memcpy(text, weight.c_str(), weight.size() + 1);
  FillFollowingZero(text, pound ? 2 : 3);
  std::strcat(text, pound ? " lb @" : " kg @");
  // `width` includes the terminator, so width 21 gives up to 20 characters. The returned length is
  // what OnePlu uses to place the price.
  const int len = std::clamp(int(std::strlen(text)), 0, std::max(width - 1, 0));
  std::memcpy(dst, text, size_t(len));
  dst[len] = '\0';
  return len;
}

void MakeVoidFormat(char* line) {
  const int len = int(std::strlen(line));
  if (len <= 3) return;
  // In a 40-column line ending in "1.50" the amount moves from columns 36 to 39 down to 32 to 35,
  // and " VD" then fills 36 to 38. When the last three columns are blank already, nothing has to
  // move.
  if (!(line[len - 1] == ' ' && line[len - 2] == ' ' && line[len - 3] == ' ')) {
    int end = len;
    while (end > 0 && line[end - 1] == ' ') --end;
    int start = end;
    while (start > 0 && line[start - 1] != ' ') --start;
    if (start < 4) return;  // no room to move the amount
    // An amount longer than 4 characters overlaps its new place, hence memmove.
    std::memmove(line + start - 4, line + start, size_t(end - start));
    std::memset(line + end - 4, ' ', size_t(len - (end - 4)));
  }
  std::memcpy(line + len - 4, " VD", 3);
}

int ChkSlipPaper(remote_global* ctx, int guestCheck, uint8_t dest, slip_desc* slip) {
  if (slip == nullptr || slip->uwPageLines == 0 || ctx->ubOutputSuspend) return 0;
  const int lines = slip->uwPrinted + slip->uwBefore + slip->uwPending - slip->uwOffset;
  // The change falls due when the count is an exact multiple of the page length, so the check must
  // run for each line and not after a batch. A count of 0 would also divide evenly and is ruled
  // out first, or a fresh slip would be changed at once.
  if (lines <= 0 || lines % slip->uwPageLines != 0) return 0;
  slip->uwBefore = uint16_t(slip->uwBefore + slip->uwPrinted);
  const int rc = CngSlip(ctx, dest, 1000, guestCheck ? slip->uwKey : kFcSlipChange, slip);
  // Pending lines open the new page. With a page of 30, 25 printed and 5 pending, the change comes
  // at 30; afterwards uwBefore has grown by 25, uwPrinted is 5 and nothing is pending.
  slip->uwPrinted = slip->uwPending;
  slip->uwPending = 0;
  return rc;
}

int ChangeSlip(remote_global* ctx, slip_desc* slip, uint8_t dest) {
  if (slip == nullptr || slip->uwPageLines == 0 || ctx->ubOutputSuspend) return 0;
  const int lines = slip->uwPrinted + slip->uwBefore + slip->uwPending - slip->uwOffset;
  if (lines <= 0 || lines % slip->uwPageLines != 0) return 0;
  slip->uwBefore = uint16_t(slip->uwBefore + slip->uwPrinted);
  const int rc = CngSlip(ctx, dest, 1000, kFcSlipChange, slip);
  slip->uwPrinted = slip->uwPending;
  return rc;
}

void ClrTendPrn(remote_global* ctx) {
  // The clerk-interrupt master keeps the block for the interrupted sale.
  if (Opt(gen::kAllowClerkInterrupt) && OptBcdValue(smode::kClerkInterruptRegister) != 0) return;
  // The old block stays readable in aubTendPrnPrev after the clear. A second call with nothing
  // written in between replaces that copy with zeros.
  std::memcpy(ctx->aubTendPrnPrev, ctx->aubTendPrn, kTendPrnSize);
  std::memset(ctx->aubTendPrn, 0, kTendPrnSize);
}

int PrnFuncItems(remote_global* ctx, uint8_t dest, uint16_t* counter, key_event* ev, int device) {
  if (ev == nullptr) return 0;
  uint8_t sizes[2];
  int32_t value = 0;
  if (ChkInput(ev, sizes, &value, 0) < 0) return 0;
  if (ctx->ubTrainMode &&
      !Opt(device == kDevReceipt || device == kDevGuestCheck ? train::kPrintReceipts : train::kPrintJournals))
    return 0;
  const Out out{ctx, dest, counter, device, kPluModeFilter, nullptr};
  if (ev->swCode == kFcCashOutKey) {
    out.Line(LeftRight(ReadFuncKeyName(kFcCashOutKey).substr(0, 16), Amount(value, kNoSymbol), kW));
    // An answer of 0 means there is no such key, and no line for it is printed.
    if (const int eft = GetFirstMiscEFT(); eft != 0) {
      uint16_t none = 0;
      PrnFuncKey(ctx, value, eft, dest, counter ? counter : &none, device);
    }
  } else if (ev->swCode == kFcNoSale && ev->acDigits[0] == '\0') {
    out.Line(Centred(ReadFuncKeyName(kFcNoSale), kW));
  }
  return 0;
}

int PrintRcptItems(remote_global* ctx, key_event* ev, int kind) {
  const int code = ev ? ev->swCode : 0;
  const bool receiptKey = code == kFcReceiptKey;
  // The receipt key works even with receipts switched off.
  if (!receiptKey && ctx->ubReceiptOff) return 0;
  if (ctx->ubTrainMode && !Opt(train::kPrintReceipts)) return 0;
  const int reg = GetRegNum();
  if (reg <= 0) return 0;
  // The flag is set once a receipt has been through, so a second request ends here with an error
  // unless multiple receipts are allowed.
  if (ctx->ubRcptItemsPrinted && !Opt(print::kAllowMultipleReceipts)) {
    DispRegErr(ctx, kErrMultipleReceiptsNotAllowed);
    return 0;
  }
  // Up to five printers per register, read from record reg - 1; a 0 entry is an unused place.
  uint8_t route[5] = {};
  if (GetFileRec(F_RCPT_ROUTE, uint16_t(reg - 1), 1, route) != 1) return 0;

  // Held until the function returns, so the receipt goes to all routed printers under one lock.
  SemLock prtg(EngineSemId(SEM_PRTG));
  const bool paidRecall = ctx->ubState == ST_PAIDRECALL;
  // In this case the job is neither opened nor closed here, so both tests of `condensed` below
  // must stay in step.
  const bool condensed = Opt(print::kCondenseTraySubtotal) && ctx->ubTendStep == 3;
  for (const uint8_t dest : route) {
    if (dest == 0) continue;
    // Outside a paid recall the receipt key does not build the receipt again; it prints the
    // employee's buffered one on each routed printer.
    if (receiptKey && !paidRecall) {
      PrnReprint(ctx, ev, dest, kDevReceipt);
      continue;
    }
    if (ctx->ubSplitCnt < 2) ctx->ubRcptItemsPrinted = 1;
    uint16_t counter = 0;
    // A printer the operator gave up on gets nothing more of this receipt.
    if (!condensed && (MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, 0) < 0 ||
                       SetReceipt(ctx, dest, &counter, 1) < 0))
      continue;
    PrnPreamble(ctx, dest, &counter, kDevReceipt);
    PrnVoidLogo(ctx, dest, &counter, kDevReceipt);
    const Out out{ctx, dest, &counter, kDevReceipt, kPluModeFilter, nullptr};
    if (kind == kRcptFuncOnly) {
      PrnFuncItems(ctx, dest, &counter, ev, kDevReceipt);
    } else if (kind == kRcptEtcFunc) {
      PrnEtcFunc(ctx, dest, &counter, kDevReceipt);
    } else {
      if (!paidRecall) {
        // A guest check's number, when its RECALL CHK key says so.
        if (FkOn(ReadFuncKey(kFcRecallChk1 + ctx->ubCheckTrack), fk::recall::kCheckNoOnReceipt))
          PrnCheckNo(ctx, ctx->aubCheckNo, dest, &counter, kDevReceipt);
        PrnSaleTableNo(ctx, dest, &counter, kDevReceipt);
        if (ctx->uwGuests) PrnGuestNo(ctx, ctx->uwGuests, dest, &counter, kDevReceipt);
      }
      const bool waste = ctx->ubSaleMode & kSaleModeWaste;
      // With the buffered stub option the item lines are left out, except for a waste sale, which
      // lists them regardless.
      if (!Opt(print::kBufferedReceiptStub) || waste)
        PrnItemz(ctx, dest, &counter, 0, SaleLines(ctx), kDevReceipt, 0, nullptr);
      if (kind == kRcptSplitPay && ((ctx->ulTendFlags & kTfPaySeat) || ctx->ubSplitCnt > 1)) {
        char text[kW + 1];
        std::snprintf(text, sizeof text, "** %s :   %d OF %d **", SysText(kDispPayment).c_str(),
                      SplitPayerNo(ctx), ctx->ubSplitCnt);
        out.Line(Centred(text, kW));
      }
      // A recalled paid order has its tender lines on record instead of a tender block.
      const bool tender_kept = paidRecall ? ctx->pubPaidLines != nullptr && ctx->pubPaidLines[0] != 0
                                          : TendPrnBlk(ctx)->ubReady || TendPrnBlk(ctx)->ubTendCnt > 0;
      if (Opt(print::kPrintTender) && tender_kept) TendPrn(ctx, dest, &counter, kDevReceipt, nullptr);
      if (!paidRecall) PrnOrderNo(ctx, dest, &counter, code, kDevReceipt);
      const bool reprint = paidRecall || (receiptKey && FkOn(ReadFuncKey(kFcReceiptKey), fk::receipt::kPrintReprint));
      if (reprint || PrintHeld(ctx)) {
        const std::string text = SysText(kDispReprint);
        char line[kW + 1];
        FillStar(text.c_str(), int(text.size()), line, kW);
        // A receipt held until its sale is committed carries the mark for
        // the copy that a start prints when the power went before it was
        // wholly on paper.
        if (reprint)
          out.Line(line);
        else
          MakePrtCopyLine(ctx, dest, line, &counter);
      }
    }
    // The closing steps run for function receipts as well as for sales, and the feed comes last so
    // that it pushes out what was printed before it.
    PrnPostamble(ctx, dest, &counter, kDevReceipt);
    PrnBitmaps(ctx, dest, &counter);
    PrnBottleReturn(ctx, dest, &counter);
    if (const long feed = OptBcdValue(print::kReceiptFeedLines); feed > 0) PrnLfeed(ctx, int(feed), dest, &counter);
    if (!condensed) MakePrtStartEnd(ctx, dest, "", &counter, kLineClose, 0);
  }
  ctx->ubRcptItemsPrinted = 1;
  return 0;
}
