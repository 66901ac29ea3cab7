// Default touch-key screens (xMainFuncListConst, axSubFuncListsConst).
#include <array>
#include <cstring>

#include "store/default_layouts.h"
#include "store/defaults/func_codes.h"
#include "store/errors.h"
#include "store/func_list.h"

namespace {

using keycode::Screen;
using namespace fc;

// Indices into buttonColor.
constexpr uint8_t kWhite = 0;
constexpr uint8_t kBlue = 4;
constexpr uint8_t kYellow = 6;
constexpr uint8_t kPeach = 7;
constexpr uint8_t kViolet = 11;
constexpr uint8_t kRed = 17;

// One row of a screen's function keys, from column 0, all in one colour.
struct DefaultRow {
  int screen;
  int row;
  uint8_t colour;
  std::array<uint16_t, kFuncListCols> codes;
};

constexpr DefaultRow kRows[] = {
    // Main screen; rows 6 and 7 and column 4 are stored but not drawn.
    {0, 0, kPeach, {Screen(1), Screen(2), Screen(3), Screen(4), Screen(5)}},
    {0, 1, kPeach, {Screen(6), Screen(7), Screen(8), Screen(9), Screen(10)}},
    {0, 2, kBlue, {Employee(1), kClkInOut, kReceipt, kRcptOnOff, Screen(12)}},
    {0, 3, kViolet, {kGuestNo, Table(1), RecallChk(1), StoreChk(1), ListCheck(1)}},
    {0, 4, kViolet, {kPrintCheck, kRepeat, kPaidRecall, kNoSale, kSubtotal}},
    {0, 5, kYellow, {Percent(1), Percent(2), kDelivery, kParkDelivery, kServDelivery}},
    {0, 6, kYellow, {kErrCorr, kCancel, kVoidItem, kMdseReturn, Screen(11)}},
    {0, 7, kRed, {MiscTend(1), MiscTend(2), MiscTend(3), kCheque, kCash}},
    // SCREEN 9: price levels.
    {9, 0, kWhite, {PriceLvl(1), PriceLvl(2), PriceLvl(3), PriceLvl(4), PriceLvl(5)}},
    // SCREEN 10: receipts on account, paid outs and tenders.
    {10, 0, kWhite, {RecdAcct(1), RecdAcct(2), RecdAcct(3), RecdAcct(4), RecdAcct(5)}},
    {10, 1, kWhite, {PaidOut(1), PaidOut(2), PaidOut(3), PaidOut(4), PaidOut(5)}},
    {10, 2, kWhite, {kCash, kCheque}},
    {10, 3, kWhite, {MiscTend(1), MiscTend(2), MiscTend(3), MiscTend(4), MiscTend(5)}},
    {10, 4, kWhite, {MiscTend(6), MiscTend(7), MiscTend(8), MiscTend(9), MiscTend(10)}},
    {10, 5, kWhite, {MiscTend(11), MiscTend(12), MiscTend(13), MiscTend(14), MiscTend(15)}},
    // SCREEN 11: tenders.
    {11, 0, kWhite, {kCash, kCheque}},
    {11, 1, kWhite, {MiscTend(1), MiscTend(2), MiscTend(3), MiscTend(4), MiscTend(5)}},
    {11, 2, kWhite, {MiscTend(6), MiscTend(7), MiscTend(8), MiscTend(9), MiscTend(10)}},
    {11, 3, kWhite, {MiscTend(11), MiscTend(12), MiscTend(13), MiscTend(14), MiscTend(15)}},
    {11, 4, kWhite, {MiscTend(16)}},
    // SCREEN 12: modifiers.
    {12, 0, kWhite, {Modifier(1), Modifier(2), Modifier(3), Modifier(4), Modifier(5)}},
    {12, 1, kWhite, {Modifier(6), Modifier(7), Modifier(8), Modifier(9), Modifier(10)}},
};

// Every other function list is a grid of PLU keys over the drawn area.
constexpr bool IsPluScreen(int list) { return list >= 1 && !(list >= 9 && list <= 12); }

}  // namespace

int BuildDefaultFuncList(int list, uint8_t out[964]) {
  if (list < 0 || list >= kFuncListScreens) return kErrRangeOver;  // RANGE OVER
  func_list rec{};
  for (auto& flag : rec.ubFlag) flag = kKeyPlain;
  if (IsPluScreen(list)) {
    for (int row = 0; row < kFuncListDrawnRows; ++row)
      for (int col = 0; col < kFuncListDrawnCols; ++col)
        rec.uwKeyCode[kFuncListCols * row + col] = keycode::kPlu;
  }
  for (const DefaultRow& r : kRows) {
    if (r.screen != list) continue;
    for (int col = 0; col < kFuncListCols; ++col) {
      rec.uwKeyCode[kFuncListCols * r.row + col] = r.codes[col];
      rec.ubColor[kFuncListCols * r.row + col] = r.colour;
    }
  }
  std::memcpy(out, &rec, sizeof rec);
  return 0;
}
