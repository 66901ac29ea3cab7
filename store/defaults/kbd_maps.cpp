// Default physical keyboard maps (axRKLocConst160/90, axRKNluConst160/90).
#include <cstring>

#include "store/default_layouts.h"
#include "store/defaults/func_codes.h"
#include "store/func_list.h"

namespace {

using namespace fc;
constexpr uint16_t PLU = keycode::kPlu;

// 160-key keyboard: columns 1..12 are PLU keys; columns 13..16 top to bottom.
constexpr int kRows160 = 10;
constexpr int kFirstFuncCol160 = 13;
constexpr uint16_t kFuncCols160[4][kRows160] = {
    {kRcptOnOff, Employee(1), RecallChk(1), RecallChk(2), kVoidItem, kClear, Digit(7), Digit(4),
     Digit(1), Digit(0)},
    {kReceipt, Employee(2), StoreChk(1), StoreChk(2), kCancel, kPluFn, Digit(8), Digit(5), Digit(2),
     kDoubleZero},
    {kNoSale, Employee(3), ListCheck(1), ListCheck(2), kFuncListNo, kXTime, Digit(9), Digit(6),
     Digit(3), kPoint},
    {kDone, Employee(4), kPrintCheck, kAddCheck, Percent(1), Percent(2), MiscTend(2), MiscTend(1),
     kSubtotal, kCash},
};

// 90-key keyboard, column by column, top to bottom.
constexpr int kRows90 = 6;
constexpr int kCols90 = 15;
constexpr uint16_t kMap90[kCols90][kRows90] = {
    {PLU, kCursorUp, kCursorLeft, kPageUp, kPageDown, kDone},
    {PLU, kCursorDown, kCursorRight, kEnter, PLU, kPriceInq},
    {kRcptOnOff, kXTime, Digit(7), Digit(4), Digit(1), Digit(0)},
    {kReceipt, kPluFn, Digit(8), Digit(5), Digit(2), kDoubleZero},
    {kEmployee, kClear, Digit(9), Digit(6), Digit(3), kPoint},
    {kMdseReturn, kInactive, kInactive, kInactive, kInactive, kInactive},
    {kVoidItem, PLU, PLU, PLU, PLU, PLU},
    {kCancel, PLU, PLU, PLU, PLU, PLU},
    {kBuy1Get1, PLU, PLU, PLU, PLU, PLU},
    {kWaste, PLU, PLU, PLU, PLU, PLU},
    {kNotFoundPlu, PLU, PLU, PLU, PLU, PLU},
    {kPriceChg, PLU, PLU, PLU, PLU, PLU},
    {kAlphaText, kInactive, kInactive, kInactive, kInactive, kInactive},
    {Percent(1), RecdAcct(1), kNoSale, MiscTend(1), kSubtotal, kCash},
    {Percent(2), PaidOut(1), kPaidRecall, kCheque, kSubtotal, kCash},
};

// PLU number n as 18 packed-BCD digits, right-aligned.
void PutPluCode(rkbd_nlu& rec, unsigned n) {
  for (int i = 8; i >= 0; --i, n /= 100)
    rec.aubPluCode[i] = static_cast<uint8_t>((n / 10 % 10) << 4 | n % 10);
}

// PLU number of column c, row r (both from 1) of the 160-key keyboard: column 1
// holds 0 over 9..1, column c the numbers 10c - 1 down to 10(c - 1).
unsigned PluNo160(int col, int row) {
  if (col == 1) return row == 1 ? 0 : static_cast<unsigned>(11 - row);
  return static_cast<unsigned>(10 * col - row);
}

// 90-key keyboard: rows 2..6 of the column pairs 7-8, 9-10 and 11-12 hold
// 5..1, 10..6 and 15..11; everything else 0.
unsigned PluNo90(int col, int row) {
  if (col < 7 || col > 12 || row < 2) return 0;
  return static_cast<unsigned>(5 * ((col - 7) / 2) + 7 - row);
}

}  // namespace

void BuildDefaultKeyboardMap(int keyboard_kind, uint8_t loc[5][320], uint8_t nlu[800][9]) {
  rkbd_lnk level{};
  rkbd_nlu codes[kKbdSlots]{};
  for (auto& code : level.uwKeyCode) code = PLU;
  if (keyboard_kind == kKbdKind90) {
    for (int col = 1; col <= kCols90; ++col)
      for (int row = 1; row <= kRows90; ++row) {
        const int slot = (col - 1) * kRows90 + row - 1;
        level.uwKeyCode[slot] = kMap90[col - 1][row - 1];
        PutPluCode(codes[slot], PluNo90(col, row));
      }
  } else {
    for (int col = 1; col <= kKbdSlots / kRows160; ++col)
      for (int row = 1; row <= kRows160; ++row) {
        const int slot = (col - 1) * kRows160 + row - 1;
        if (col >= kFirstFuncCol160)
          level.uwKeyCode[slot] = kFuncCols160[col - kFirstFuncCol160][row - 1];
        PutPluCode(codes[slot], PluNo160(col, row));
      }
  }
  for (int l = 0; l < kKbdLevels; ++l) {
    std::memcpy(loc[l], &level, sizeof level);
    for (int slot = 0; slot < kKbdSlots; ++slot)
      std::memcpy(nlu[kKbdSlots * l + slot], &codes[slot], sizeof(rkbd_nlu));
  }
}
