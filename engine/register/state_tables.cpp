/*
 * Decides what a key does in each sale state. Each state has a row array that pairs a folded key
 * code with a digits rule, the state it names and a handler; a last row with code 0 covers the
 * codes that have no row. Tbl turns the arrays into counted tables and axStatusTbl lines them up
 * by state number, so state and code together lead to a handler. StateName and HandlerName turn
 * state numbers and handler pointers back into text, from lists that must be kept in step by hand.
 */
#include "engine/register/state_tables.h"

#include <iterator>

#include "engine/checks/add_check.h"
#include "engine/checks/check_details.h"
#include "engine/checks/check_open.h"
#include "engine/checks/check_print.h"
#include "engine/checks/check_service.h"
#include "engine/checks/check_split.h"
#include "engine/checks/delivery.h"
#include "engine/checks/seat_keys.h"
#include "engine/register/dispatch.h"
#include "engine/core/func_list_stack.h"
#include "engine/register/macro.h"
#include "engine/core/report_key.h"
#include "engine/register/screen_keys.h"
#include "engine/keys/cash_out.h"
#include "engine/keys/dest_keys.h"
#include "engine/keys/employee.h"
#include "engine/keys/inquiry.h"
#include "engine/keys/level_keys.h"
#include "engine/sale/levels.h"
#include "engine/sale/promo_line.h"
#include "engine/keys/no_sale.h"
#include "engine/keys/rapo.h"
#include "engine/keys/repeat_order.h"
#include "engine/keys/scale_key.h"
#include "engine/keys/tax_keys.h"
#include "engine/keys/tray_valid.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/correction.h"
#include "engine/sale/item_split.h"
#include "engine/sale/pcnt_key.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/price_change.h"
#include "engine/sale/sale.h"
#include "engine/sale/void_mode.h"
#include "engine/sale/xtime.h"
#include "engine/tender/cancel.h"
#include "engine/tender/currency.h"
#include "engine/tender/paid_recall.h"
#include "engine/tender/subtotal.h"
#include "engine/tender/tender.h"
#include "engine/timeclock/time_io.h"
#include "store/context.h"

// kSaleStates sizes both axStatusTbl and the list in StateName, so a state added to the
// enumeration alone stops the build here. Only the count is compared: two entries in the wrong
// order would still compile.
static_assert(kSaleStates == ST_COUNT);

namespace {
// Digits rule of a row.
constexpr uint8_t D = kRowDigits;
constexpr uint8_t N = kRowNoDigits;
// For keys that mean something both bare and after digits, such as 18 in Start.
constexpr uint8_t E = kRowEither;
// A row with SAME asks for no change of state. Where such a key does move the sale on, as a PLU
// key in Ready may, the change is made in code and can't be read from the table.
constexpr uint8_t SAME = ST_SAME;
}  // namespace

// Codes are folded as the dispatcher folds them: 1 stands for 1-12 and 35,
// 41 for EMPLOYEE1-10, 401 for every macro and so on. AUTO CASH 1-9
// (272-280) is not folded and has a row per code.

const status_entry axStatusNull[] = {
    {40, E, SAME, RegFuncClerk},
    {41, E, SAME, RegFuncClerk},
    {195, N, ST_NULL, RegFuncQuit},
    {231, E, ST_NULL, RegFuncTmIO},
    {206, N, ST_NULL, RegFuncReceipt},
    {196, N, ST_NULL, RcptOnOff},
    {401, E, ST_NULL, RegFuncMacro},
    {117, D, ST_NULL, RegFuncMacro},
    {243, D, ST_NULL, RegFuncFuncList},
    {268, N, ST_NULL, RegFuncPrevList},
    {269, N, ST_NULL, RegFuncNextList},
    {801, N, SAME, RegFuncClerk},
    {25, N, SAME, RegFuncClerk},
    {240, N, ST_NULL, RegFuncValid},
    {59, N, ST_NULL, RegFuncKbdLevel},
    {1, N, ST_NULL, RegNumKeyProc},
    {0, 0, SAME, RegSignReq},
};

// The rows that name another state are the ways into the special entries: 118 to ST_RETURN, 242 to
// ST_WASTE, 193 to ST_PROMO, 136 to ST_MODI, 225 to ST_TAX and 156 to ST_PAIDRECALL. Keys such as
// 36 for a report or 80 for a shift change have no row in Start, so they are errors there. Code
// 167 needs the item's digits first, while 1001 and 1002 also work without them.
const status_entry axStatusReady[] = {
    {167, D, SAME, RegFuncPlu},
    {1002, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {91, N, ST_READY, RegFuncCursorDown},
    {92, N, ST_READY, RegFuncCursorUp},
    {59, N, ST_READY, RegFuncKbdLevel},
    {118, N, ST_RETURN, RegFuncCorr},
    {201, N, ST_RAPO, RegFuncRaPo},
    {151, N, ST_RAPO, RegFuncRaPo},
    {170, N, ST_READY, RegFuncPriLevel},
    {80, D, ST_READY, RegFuncShiftChange},
    {242, N, ST_WASTE, RegFuncWaste},
    {193, N, ST_PROMO, RegFuncPromo},
    {136, E, ST_MODI, RegFuncModi},
    {169, N, ST_PRIINQ, RegFuncPriInqDsp},
    {213, N, ST_PRIINQ, RegFuncPriInqDsp},
    {40, E, SAME, RegFuncClerk},
    {41, E, SAME, RegFuncClerk},
    {231, E, ST_READY, RegFuncTmIO},
    {197, E, ST_START, ChkFuncPbal},
    {148, E, ST_START, ChkFuncPbal},
    {251, E, ST_START, ChkFuncPbal},
    {37, N, SAME, RegFuncIdle},
    {56, D, ST_START, ChkFuncGuest},
    {147, E, SAME, RegFuncNoSale},
    {801, N, SAME, RegFuncClerk},
    {219, D, SAME, ChkFuncTable},
    {69, E, SAME, RegFuncDelivery},
    {72, E, SAME, RegFuncDeliveryList},
    {206, N, ST_READY, RegFuncReceipt},
    {101, N, ST_START, RegFuncDest},
    {64, N, SAME, ChkFuncListChk},
    {244, E, SAME, RegFuncXTime},
    {31, E, ST_READY, RegFuncVoidMode},
    {191, E, SAME, ChkFuncPrtChk},
    {225, N, ST_TAX, RegFuncTax},
    {22, D, ST_READY, RegFuncChkCash},
    {250, E, SAME, RegFuncAlpha},
    {235, N, ST_READY, ChkFuncTrsChk},
    {13, N, SAME, RegFuncAddc},
    {190, N, ST_READY, GrillKeyIn},
    {208, E, SAME, RegFuncScale},
    {156, N, ST_PAIDRECALL, RegFuncPaidRecall},
    {209, E, SAME, RegFuncSeatNo},
    {196, N, ST_READY, RcptOnOff},
    {401, E, ST_READY, RegFuncMacro},
    {117, D, ST_READY, RegFuncMacro},
    {243, D, ST_READY, RegFuncFuncList},
    {268, N, ST_READY, RegFuncPrevList},
    {269, N, ST_READY, RegFuncNextList},
    {240, N, ST_READY, RegFuncValid},
    {33, N, ST_READY, RegFuncTableDsp},
    {23, N, ST_READY, RegFuncChkEndorse},
    {36, D, ST_READY, RegFuncReport},
    {247, E, ST_READY, RegFuncParkServ},
    {32, D, ST_READY, RegFuncCashOut},
    {256, E, SAME, RegFuncPriChg},
    {19, N, ST_READY, RegFuncTipDecPaid},
    {248, D, ST_READY, RegFuncKPRoute},
    {257, D, ST_READY, RegFuncCashWDraw},
    {18, E, ST_READY, RegFuncCash},
    {272, N, ST_READY, RegFuncAutoCash},
    {273, N, ST_READY, RegFuncAutoCash},
    {274, N, ST_READY, RegFuncAutoCash},
    {275, N, ST_READY, RegFuncAutoCash},
    {276, N, ST_READY, RegFuncAutoCash},
    {277, N, ST_READY, RegFuncAutoCash},
    {278, N, ST_READY, RegFuncAutoCash},
    {279, N, ST_READY, RegFuncAutoCash},
    {280, N, ST_READY, RegFuncAutoCash},
    {195, N, SAME, RegFuncQuit},
    {1, N, ST_READY, RegNumKeyProc},
    {0, 0, SAME, RegError},
};

// Several keys differ from Ready. 201 takes a deposit instead of opening ST_RAPO, 244 needs digits
// and leads to ST_MULTI, and 225 names no state where Ready names ST_TAX. 16, 52 and 241, which
// cancel or correct, have rows here but none in Ready. The tender keys 18, 21, 119 and 272 to 280
// name SAME, because whether the sale is finished after a payment can't be told from the key
// alone.
const status_entry axStatusStart[] = {
    {1, N, ST_START, RegNumKeyProc},
    {1002, E, SAME, RegFuncPlu},
    {167, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {91, N, ST_START, RegFuncCursorDown},
    {92, N, ST_START, RegFuncCursorUp},
    {52, N, SAME, RegFuncCorr},
    {241, N, SAME, RegFuncCorr},
    {16, N, SAME, RegFuncCancel},
    {118, N, ST_RETURN, RegFuncCorr},
    {193, N, ST_PROMO, RegFuncPromo},
    {136, E, ST_MODI, RegFuncModi},
    {26, N, ST_START, RegFuncConv},
    {218, N, ST_START, RegFuncSubTtl},
    {69, E, SAME, RegFuncDelivery},
    {157, E, SAME, RegFuncPcnt},
    {169, N, ST_PRIINQ, RegFuncPriInqDsp},
    {213, N, ST_PRIINQ, RegFuncPriInqDsp},
    {18, E, SAME, RegFuncCash},
    {272, N, SAME, RegFuncAutoCash},
    {273, N, SAME, RegFuncAutoCash},
    {274, N, SAME, RegFuncAutoCash},
    {275, N, SAME, RegFuncAutoCash},
    {276, N, SAME, RegFuncAutoCash},
    {277, N, SAME, RegFuncAutoCash},
    {278, N, SAME, RegFuncAutoCash},
    {279, N, SAME, RegFuncAutoCash},
    {280, N, SAME, RegFuncAutoCash},
    {21, E, SAME, RegFuncCheck},
    {135, E, SAME, RegFuncChgNum},
    {119, E, SAME, RegFuncCharge},
    {197, E, ST_START, ChkFuncPbal},
    {148, E, ST_START, ChkFuncPbal},
    {251, E, ST_START, ChkFuncPbal},
    {214, E, SAME, ChkFuncServ},
    {37, N, SAME, RegFuncIdle},
    {147, E, SAME, RegFuncNoSale},
    {56, D, ST_START, ChkFuncGuest},
    {219, D, SAME, ChkFuncTable},
    {101, N, ST_START, RegFuncDest},
    {33, N, SAME, RegFuncTableDsp},
    {244, D, ST_MULTI, RegFuncXTime},
    {207, N, ST_START, RegFuncRepeat},
    {191, E, SAME, ChkFuncPrtChk},
    {225, N, SAME, RegFuncTax},
    {170, N, ST_START, RegFuncPriLevel},
    {224, N, ST_EXMPT, RegFuncExmpt},
    {250, E, SAME, RegFuncAlpha},
    {190, N, ST_START, GrillKeyIn},
    {57, N, ST_START, ChkFuncHold},
    {192, N, ST_START, ChkFuncFire},
    {208, E, SAME, RegFuncScale},
    {40, E, SAME, RegFuncClerk},
    {41, E, SAME, RegFuncClerk},
    {239, N, ST_START, RegFuncTrayTtl},
    {801, N, SAME, RegFuncClerk},
    {240, N, ST_START, RegFuncValid},
    {212, D, SAME, RegFuncSplitPay},
    {209, E, SAME, RegFuncSeatNo},
    {401, E, ST_START, RegFuncMacro},
    {117, D, ST_START, RegFuncMacro},
    {232, E, ST_START, RegFuncTip},
    {243, D, ST_START, RegFuncFuncList},
    {268, N, ST_START, RegFuncPrevList},
    {269, N, ST_START, RegFuncNextList},
    {211, E, ST_START, RegFuncSplitItem},
    {249, E, ST_START, SelectItem4SplChk},
    {20, N, SAME, ChkFuncPrtChk},
    {32, D, SAME, RegFuncCashOut},
    {256, E, SAME, RegFuncPriChg},
    {59, N, ST_START, RegFuncKbdLevel},
    {248, D, ST_START, RegFuncKPRoute},
    {70, N, ST_START, RegFuncParkOrder},
    {71, N, ST_START, RegFuncServeOrder},
    {201, N, ST_START, RegFuncDeposit},
    {0, 0, SAME, RegError},
};

// Expects an item or a further modifier: 136 may be repeated and stays in ST_MODI. There is no
// tender row, so 18 ends in RegError until the state is left. 118 and 225 lead on to ST_RETURN and
// ST_TAX, and 244 is refused, so a quantity can't be given at this point.
const status_entry axStatusModi[] = {
    {167, D, SAME, RegFuncPlu},
    {1, N, ST_MODI, RegNumKeyProc},
    {1002, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {91, N, ST_MODI, RegFuncCursorDown},
    {92, N, ST_MODI, RegFuncCursorUp},
    {136, E, ST_MODI, RegFuncModi},
    {118, N, ST_RETURN, RegFuncCorr},
    {37, N, SAME, RegFuncIdle},
    {52, N, SAME, RegFuncCorr},
    {241, N, SAME, RegFuncCorr},
    {225, N, ST_TAX, RegFuncTax},
    {401, E, ST_MODI, RegFuncMacro},
    {117, D, ST_MODI, RegFuncMacro},
    {243, D, ST_MODI, RegFuncFuncList},
    {268, N, ST_MODI, RegFuncPrevList},
    {269, N, ST_MODI, RegFuncNextList},
    {0, 0, SAME, RegError},
};

// The keys that prepare an item, 136, 244 and 225, name ST_RETURN here instead of ST_MODI,
// ST_MULTI or ST_TAX. If one of them named its usual state, the item that follows would be looked
// up in that state's table and the return would be lost. 52 and 241 have no row, so they are
// errors.
const status_entry axStatusReturn[] = {
    {167, D, SAME, RegFuncPlu},
    {1, N, ST_RETURN, RegNumKeyProc},
    {1002, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {91, N, ST_RETURN, RegFuncCursorDown},
    {92, N, ST_RETURN, RegFuncCursorUp},
    {37, N, SAME, RegFuncIdle},
    {136, E, ST_RETURN, RegFuncModi},
    {118, N, ST_RETURN, RegFuncCorr},
    {244, D, ST_RETURN, RegFuncXTime},
    {225, N, ST_RETURN, RegFuncTax},
    {208, E, SAME, RegFuncScale},
    {401, E, ST_RETURN, RegFuncMacro},
    {117, D, ST_RETURN, RegFuncMacro},
    {243, D, ST_RETURN, RegFuncFuncList},
    {268, N, ST_RETURN, RegFuncPrevList},
    {269, N, ST_RETURN, RegFuncNextList},
    {0, 0, SAME, RegError},
};

// 225 names no state here, although it is the key that leads in from Ready, Modi and Multi; a
// second press is left to RegFuncTax. 136 stays in ST_TAX, while 244 and 118 move on to ST_MULTI
// and ST_RETURN.
const status_entry axStatusTax[] = {
    {167, D, SAME, RegFuncPlu},
    {1, N, ST_TAX, RegNumKeyProc},
    {1002, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {91, N, ST_TAX, RegFuncCursorDown},
    {92, N, ST_TAX, RegFuncCursorUp},
    {136, E, ST_TAX, RegFuncModi},
    {118, N, ST_RETURN, RegFuncCorr},
    {52, N, SAME, RegFuncCorr},
    {241, N, SAME, RegFuncCorr},
    {244, D, ST_MULTI, RegFuncXTime},
    {225, N, SAME, RegFuncTax},
    {208, E, SAME, RegFuncScale},
    {401, E, ST_TAX, RegFuncMacro},
    {117, D, ST_TAX, RegFuncMacro},
    {243, D, ST_TAX, RegFuncFuncList},
    {268, N, ST_TAX, RegFuncPrevList},
    {269, N, ST_TAX, RegFuncNextList},
    {37, N, SAME, RegFuncIdle},
    {0, 0, SAME, RegError},
};

// Has no PLU rows, so 167, 1001 and 1002 end in RegError: from here the sale can be totalled or
// paid but not added to. 224 and 225 stay in ST_EXMPT, which lets several exemptions follow each
// other before the tender. 16, 52 and 241 have no row either.
const status_entry axStatusExmpt[] = {
    {1, N, ST_EXMPT, RegNumKeyProc},
    {91, N, ST_EXMPT, RegFuncCursorDown},
    {92, N, ST_EXMPT, RegFuncCursorUp},
    {218, N, ST_EXMPT, RegFuncSubTtl},
    {214, E, SAME, ChkFuncServ},
    {37, N, SAME, RegFuncIdle},
    {18, E, SAME, RegFuncCash},
    {272, N, SAME, RegFuncAutoCash},
    {273, N, SAME, RegFuncAutoCash},
    {274, N, SAME, RegFuncAutoCash},
    {275, N, SAME, RegFuncAutoCash},
    {276, N, SAME, RegFuncAutoCash},
    {277, N, SAME, RegFuncAutoCash},
    {278, N, SAME, RegFuncAutoCash},
    {279, N, SAME, RegFuncAutoCash},
    {280, N, SAME, RegFuncAutoCash},
    {21, E, SAME, RegFuncCheck},
    {135, E, SAME, RegFuncChgNum},
    {119, E, SAME, RegFuncCharge},
    {225, N, ST_EXMPT, RegFuncTax},
    {224, N, ST_EXMPT, RegFuncExmpt},
    {212, D, SAME, RegFuncSplitPay},
    {40, E, SAME, RegFuncClerk},
    {41, E, SAME, RegFuncClerk},
    {401, E, ST_EXMPT, RegFuncMacro},
    {117, D, ST_EXMPT, RegFuncMacro},
    {243, D, ST_EXMPT, RegFuncFuncList},
    {268, N, ST_EXMPT, RegFuncPrevList},
    {269, N, ST_EXMPT, RegFuncNextList},
    {801, N, SAME, RegFuncClerk},
    {32, D, SAME, RegFuncCashOut},
    {0, 0, SAME, RegError},
};

// Follows a quantity entry, so an item is expected. 244 is accepted again, with digits, and stays
// here. The price level keys 170 and the keyboard level key 59 also keep the state, so a level can
// be changed between the quantity and the item. 225 and 118 leave for ST_TAX and ST_RETURN, and
// there is no tender row.
const status_entry axStatusMulti[] = {
    {37, N, SAME, RegFuncIdle},
    {1, N, ST_MULTI, RegNumKeyProc},
    {1002, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {91, N, ST_MULTI, RegFuncCursorDown},
    {92, N, ST_MULTI, RegFuncCursorUp},
    {167, D, SAME, RegFuncPlu},
    {118, N, ST_RETURN, RegFuncCorr},
    {136, E, ST_MULTI, RegFuncModi},
    {52, N, SAME, RegFuncCorr},
    {241, N, SAME, RegFuncCorr},
    {244, D, ST_MULTI, RegFuncXTime},
    {225, N, ST_TAX, RegFuncTax},
    {170, N, ST_MULTI, RegFuncPriLevel},
    {208, E, SAME, RegFuncScale},
    {401, E, ST_MULTI, RegFuncMacro},
    {117, D, ST_MULTI, RegFuncMacro},
    {243, D, ST_MULTI, RegFuncFuncList},
    {268, N, ST_MULTI, RegFuncPrevList},
    {269, N, ST_MULTI, RegFuncNextList},
    {59, N, ST_MULTI, RegFuncKbdLevel},
    {256, E, SAME, RegFuncPriChg},
    {0, 0, SAME, RegError},
};

// A short list: after the scale key come an item, 208 again or a tax shift. 136, 118 and 244 have
// no row, so a modifier, a return or a quantity is refused in this state. 225 keeps ST_SCALE,
// where Ready and Multi would go to ST_TAX.
const status_entry axStatusScale[] = {
    {37, N, SAME, RegFuncIdle},
    {167, D, SAME, RegFuncPlu},
    {1, N, ST_SCALE, RegNumKeyProc},
    {1002, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {91, N, ST_SCALE, RegFuncCursorDown},
    {92, N, ST_SCALE, RegFuncCursorUp},
    {225, N, ST_SCALE, RegFuncTax},
    {208, E, SAME, RegFuncScale},
    {401, E, ST_SCALE, RegFuncMacro},
    {117, D, ST_SCALE, RegFuncMacro},
    {243, D, ST_SCALE, RegFuncFuncList},
    {268, N, ST_SCALE, RegFuncPrevList},
    {269, N, ST_SCALE, RegFuncNextList},
    {0, 0, SAME, RegError},
};

// In void mode the PLU keys void the item instead of selling it.
const status_entry axStatusVoid[] = {
    {37, N, SAME, RegFuncIdle},
    {167, D, SAME, RegFuncCorr},
    {1, N, ST_VOID, RegNumKeyProc},
    {1002, E, SAME, RegFuncCorr},
    {1001, E, SAME, RegFuncCorr},
    {91, N, ST_VOID, RegFuncCursorDown},
    {92, N, ST_VOID, RegFuncCursorUp},
    {136, E, ST_VOID, RegFuncModi},
    {244, D, ST_VOID, RegFuncXTime},
    {196, N, ST_VOID, RcptOnOff},
    {31, E, ST_VOID, RegFuncVoidMode},
    {225, N, ST_VOID, RegFuncTax},
    {208, E, SAME, RegFuncScale},
    {401, E, ST_VOID, RegFuncMacro},
    {117, D, ST_VOID, RegFuncMacro},
    {232, E, ST_START, RegFuncTip},
    {243, D, ST_VOID, RegFuncFuncList},
    {268, N, ST_VOID, RegFuncPrevList},
    {269, N, ST_VOID, RegFuncNextList},
    {0, 0, SAME, RegError},
};

// 136 and 225 keep ST_COUPON, so preparing the item doesn't drop the coupon. 244 and 208 have no
// row, which rules out a keyed quantity or a weight here, and so do the corrections 52, 241 and
// 118.
const status_entry axStatusCoupon[] = {
    {37, N, SAME, RegFuncIdle},
    {167, D, SAME, RegFuncPlu},
    {1, N, ST_COUPON, RegNumKeyProc},
    {1002, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {91, N, ST_COUPON, RegFuncCursorDown},
    {92, N, ST_COUPON, RegFuncCursorUp},
    {136, E, ST_COUPON, RegFuncModi},
    {225, N, ST_COUPON, RegFuncTax},
    {401, E, ST_COUPON, RegFuncMacro},
    {117, D, ST_COUPON, RegFuncMacro},
    {243, D, ST_COUPON, RegFuncFuncList},
    {268, N, ST_COUPON, RegFuncPrevList},
    {269, N, ST_COUPON, RegFuncNextList},
    {196, N, ST_COUPON, RcptOnOff},
    {31, E, ST_COUPON, RegFuncVoidMode},
    {0, 0, SAME, RegError},
};

// Part of the sale is already being paid, so the table has no row for items, for the corrections
// 52 and 241, or for cancel, 16; all of these end in RegError. The tender keys name SAME. 147 and
// 250, which name SAME in Start, name ST_SPLTEND here, so a no-sale or a text entry returns to the
// payment.
const status_entry axStatusSplTend[] = {
    {1, N, ST_SPLTEND, RegNumKeyProc},
    {91, N, ST_SPLTEND, RegFuncCursorDown},
    {92, N, ST_SPLTEND, RegFuncCursorUp},
    {26, N, ST_SPLTEND, RegFuncConv},
    {18, E, SAME, RegFuncCash},
    {272, N, SAME, RegFuncAutoCash},
    {273, N, SAME, RegFuncAutoCash},
    {274, N, SAME, RegFuncAutoCash},
    {275, N, SAME, RegFuncAutoCash},
    {276, N, SAME, RegFuncAutoCash},
    {277, N, SAME, RegFuncAutoCash},
    {278, N, SAME, RegFuncAutoCash},
    {279, N, SAME, RegFuncAutoCash},
    {280, N, SAME, RegFuncAutoCash},
    {218, N, ST_SPLTEND, RegFuncSubTtl},
    {214, E, SAME, ChkFuncServ},
    {21, E, SAME, RegFuncCheck},
    {135, E, SAME, RegFuncChgNum},
    {119, E, SAME, RegFuncCharge},
    {40, E, SAME, RegFuncClerk},
    {41, E, SAME, RegFuncClerk},
    {37, N, SAME, RegFuncIdle},
    {147, E, ST_SPLTEND, RegFuncNoSale},
    {250, E, ST_SPLTEND, RegFuncAlpha},
    {401, E, ST_SPLTEND, RegFuncMacro},
    {117, D, ST_SPLTEND, RegFuncMacro},
    {243, D, ST_SPLTEND, RegFuncFuncList},
    {268, N, ST_SPLTEND, RegFuncPrevList},
    {269, N, ST_SPLTEND, RegFuncNextList},
    {801, N, SAME, RegFuncClerk},
    {240, N, ST_SPLTEND, RegFuncValid},
    {32, D, SAME, RegFuncCashOut},
    {196, N, ST_SPLTEND, RcptOnOff},
    {31, E, ST_SPLTEND, RegFuncVoidMode},
    {23, N, ST_SPLTEND, RegFuncChkEndorse},
    {0, 0, SAME, RegError},
};

// 135 goes to RegFuncCharge here, while in the other tables that have it, it goes to
// RegFuncChgNum: the number key completes the charge. 119 itself has no row, so pressing it again
// is an error. The function list keys 243, 268 and 269 are missing too.
const status_entry axStatusCharge[] = {
    {1, N, ST_CHARGE, RegNumKeyProc},
    {91, N, ST_CHARGE, RegFuncCursorDown},
    {92, N, ST_CHARGE, RegFuncCursorUp},
    {135, E, SAME, RegFuncCharge},
    {401, E, ST_CHARGE, RegFuncMacro},
    {117, D, ST_CHARGE, RegFuncMacro},
    {37, N, SAME, RegFuncIdle},
    {196, N, ST_CHARGE, RcptOnOff},
    {31, E, ST_CHARGE, RegFuncVoidMode},
    {0, 0, SAME, RegError},
};

// 118 names ST_PROMO and not ST_RETURN as in Start, and 136, 244 and 225 stay as well, so the
// promotion survives whatever is keyed ahead of its item. Code 167 is accepted without digits,
// where Ready demands them.
const status_entry axStatusPromo[] = {
    {193, N, ST_PROMO, RegFuncPromo},
    {1, N, ST_PROMO, RegNumKeyProc},
    {1002, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {167, E, SAME, RegFuncPlu},
    {91, N, ST_PROMO, RegFuncCursorDown},
    {92, N, ST_PROMO, RegFuncCursorUp},
    {52, N, SAME, RegFuncCorr},
    {241, N, SAME, RegFuncCorr},
    {37, N, SAME, RegFuncIdle},
    {118, N, ST_PROMO, RegFuncCorr},
    {136, E, ST_PROMO, RegFuncModi},
    {244, D, ST_PROMO, RegFuncXTime},
    {225, N, ST_PROMO, RegFuncTax},
    {401, E, ST_PROMO, RegFuncMacro},
    {117, D, ST_PROMO, RegFuncMacro},
    {243, D, ST_PROMO, RegFuncFuncList},
    {268, N, ST_PROMO, RegFuncPrevList},
    {269, N, ST_PROMO, RegFuncNextList},
    {0, 0, SAME, RegError},
};

// 242 names SAME here, while in Ready it names ST_WASTE: the second press is the one that may end
// the entry, and RegFuncWaste handles both. There is no tender row, so waste can't be paid for; 18
// ends in RegError. Subtotal, cancel and corrections work, and the preparing keys 136, 244, 225
// and 208 all stay in ST_WASTE.
const status_entry axStatusWaste[] = {
    {242, N, SAME, RegFuncWaste},
    {1, N, ST_WASTE, RegNumKeyProc},
    {1002, E, SAME, RegFuncPlu},
    {1001, E, SAME, RegFuncPlu},
    {167, E, SAME, RegFuncPlu},
    {91, N, ST_WASTE, RegFuncCursorDown},
    {92, N, ST_WASTE, RegFuncCursorUp},
    {16, N, SAME, RegFuncCancel},
    {52, N, SAME, RegFuncCorr},
    {241, N, SAME, RegFuncCorr},
    {218, N, ST_WASTE, RegFuncSubTtl},
    {37, N, SAME, RegFuncIdle},
    {136, E, ST_WASTE, RegFuncModi},
    {244, D, ST_WASTE, RegFuncXTime},
    {225, N, ST_WASTE, RegFuncTax},
    {208, E, ST_WASTE, RegFuncScale},
    {401, E, ST_WASTE, RegFuncMacro},
    {117, D, ST_WASTE, RegFuncMacro},
    {243, D, ST_WASTE, RegFuncFuncList},
    {268, N, ST_WASTE, RegFuncPrevList},
    {269, N, ST_WASTE, RegFuncNextList},
    {0, 0, SAME, RegError},
};

// Has no PLU, macro or function list rows, so those keys are errors. 201 and 151 use the same
// handler as in Ready but name ST_XREADY in place of ST_RAPO, and 231 requires digits where Ready
// takes it with or without. 118 still names ST_RETURN, whose own table does take items.
const status_entry axStatusXReady[] = {
    {1, N, ST_XREADY, RegNumKeyProc},
    {91, N, ST_XREADY, RegFuncCursorDown},
    {92, N, ST_XREADY, RegFuncCursorUp},
    {147, E, SAME, RegFuncNoSale},
    {118, N, ST_RETURN, RegFuncCorr},
    {231, D, ST_XREADY, RegFuncTmIO},
    {201, N, ST_XREADY, RegFuncRaPo},
    {151, N, ST_XREADY, RegFuncRaPo},
    {170, N, ST_XREADY, RegFuncPriLevel},
    {22, D, ST_XREADY, RegFuncChkCash},
    {250, E, SAME, RegFuncAlpha},
    {240, N, ST_XREADY, RegFuncValid},
    {59, N, ST_XREADY, RegFuncKbdLevel},
    {37, N, SAME, RegFuncIdle},
    {0, 0, SAME, RegError},
};

// Takes amounts by tender: 18, 21, 119, 135 and 272 to 280 have the same handlers as in a sale.
// Cancel, 16, names ST_XREADY, where the other tables that have it name SAME. Macros, function
// lists and clerk keys have no row.
const status_entry axStatusXClerk[] = {
    {1, N, ST_XCLERK, RegNumKeyProc},
    {91, N, ST_XCLERK, RegFuncCursorDown},
    {92, N, ST_XCLERK, RegFuncCursorUp},
    {18, E, SAME, RegFuncCash},
    {272, N, SAME, RegFuncAutoCash},
    {273, N, SAME, RegFuncAutoCash},
    {274, N, SAME, RegFuncAutoCash},
    {275, N, SAME, RegFuncAutoCash},
    {276, N, SAME, RegFuncAutoCash},
    {277, N, SAME, RegFuncAutoCash},
    {278, N, SAME, RegFuncAutoCash},
    {279, N, SAME, RegFuncAutoCash},
    {280, N, SAME, RegFuncAutoCash},
    {21, E, SAME, RegFuncCheck},
    {135, E, SAME, RegFuncChgNum},
    {119, E, SAME, RegFuncCharge},
    {16, N, ST_XREADY, RegFuncCancel},
    {26, N, SAME, RegFuncConv},
    {37, N, SAME, RegFuncIdle},
    {0, 0, SAME, RegError},
};

// 197 and 219 go to RegFuncAddc and stay here, so more checks can be added one after another; in
// Start they open a balance or a table through ChkFuncPbal and ChkFuncTable. 148 and 251, which
// share a handler with 197 there, have no row. Items are refused, but service charge, tip,
// subtotal, tender and cancel are accepted.
const status_entry axStatusAddChk[] = {
    {1, N, ST_ADDCHK, RegNumKeyProc},
    {91, N, ST_ADDCHK, RegFuncCursorDown},
    {92, N, ST_ADDCHK, RegFuncCursorUp},
    {18, E, SAME, RegFuncCash},
    {272, N, SAME, RegFuncAutoCash},
    {273, N, SAME, RegFuncAutoCash},
    {274, N, SAME, RegFuncAutoCash},
    {275, N, SAME, RegFuncAutoCash},
    {276, N, SAME, RegFuncAutoCash},
    {277, N, SAME, RegFuncAutoCash},
    {278, N, SAME, RegFuncAutoCash},
    {279, N, SAME, RegFuncAutoCash},
    {280, N, SAME, RegFuncAutoCash},
    {21, E, SAME, RegFuncCheck},
    {135, E, SAME, RegFuncChgNum},
    {119, E, SAME, RegFuncCharge},
    {16, N, SAME, RegFuncCancel},
    {197, E, ST_ADDCHK, RegFuncAddc},
    {214, E, SAME, ChkFuncServ},
    {218, N, ST_ADDCHK, RegFuncSubTtl},
    {232, E, ST_ADDCHK, RegFuncTip},
    {401, E, ST_ADDCHK, RegFuncMacro},
    {117, D, ST_ADDCHK, RegFuncMacro},
    {243, D, ST_ADDCHK, RegFuncFuncList},
    {268, N, ST_ADDCHK, RegFuncPrevList},
    {269, N, ST_ADDCHK, RegFuncNextList},
    {801, N, SAME, RegFuncClerk},
    {219, D, ST_ADDCHK, RegFuncAddc},
    {37, N, SAME, RegFuncIdle},
    {0, 0, SAME, RegError},
};

// Only numeric, cursor and DONE keys have rows; any other code gives RegError. Even macros and
// function lists are refused, so a transfer can't be mixed with sale keys.
const status_entry axStatusTrsChk[] = {
    {1, N, ST_TRSCHK, RegNumKeyProc},
    {91, N, ST_TRSCHK, RegFuncCursorDown},
    {92, N, ST_TRSCHK, RegFuncCursorUp},
    {37, N, SAME, RegFuncIdle},
    {0, 0, SAME, RegError},
};

// The same short set as ST_TRSCHK, but each staying row names ST_SEPCHK. A row copied from the
// neighbouring table without changing that column would move the register into the wrong state at
// the first digit.
const status_entry axStatusSepChk[] = {
    {1, N, ST_SEPCHK, RegNumKeyProc},
    {91, N, ST_SEPCHK, RegFuncCursorDown},
    {92, N, ST_SEPCHK, RegFuncCursorUp},
    {37, N, SAME, RegFuncIdle},
    {0, 0, SAME, RegError},
};

// With this set the cursor keys move through the list and 37 goes to RegFuncIdle; the tables in
// themselves name no way out of the state.
const status_entry axStatusListChk[] = {
    {1, N, ST_LISTCHK, RegNumKeyProc},
    {91, N, ST_LISTCHK, RegFuncCursorDown},
    {92, N, ST_LISTCHK, RegFuncCursorUp},
    {37, N, SAME, RegFuncIdle},
    {0, 0, SAME, RegError},
};

// Any other key (CLEAR in practice) ends the recall and goes back to Ready.
const status_entry axStatusPaidRecall[] = {
    {1, N, ST_PAIDRECALL, RegNumKeyProc},
    {91, N, ST_PAIDRECALL, RegFuncCursorDown},
    {92, N, ST_PAIDRECALL, RegFuncCursorUp},
    {156, N, ST_PAIDRECALL, RegFuncPaidRecall},
    {37, N, ST_READY, RegFuncPaidRecall},
    {206, N, ST_PAIDRECALL, RegFuncReceipt},
    {0, 0, ST_READY, RegFuncPaidRecall},
};

// 18, 21 and 119 need digits and go to RegFuncRapoAdd, not to the tender handlers, so keying an
// amount and then 18 adds to the entry and stays in ST_RAPO. Several amounts can follow each other
// until 37 runs RegFuncRapoEnd and names ST_READY. RegDoneProcess sends the window's DONE through
// this row, so removing it would leave the entry without its normal end.
const status_entry axStatusRaPo[] = {
    {1, N, ST_RAPO, RegNumKeyProc},
    {91, N, ST_RAPO, RegFuncCursorDown},
    {92, N, ST_RAPO, RegFuncCursorUp},
    {18, D, ST_RAPO, RegFuncRapoAdd},
    {21, D, ST_RAPO, RegFuncRapoAdd},
    {119, D, ST_RAPO, RegFuncRapoAdd},
    {37, N, ST_READY, RegFuncRapoEnd},
    {401, E, ST_RAPO, RegFuncMacro},
    {117, D, ST_RAPO, RegFuncMacro},
    {250, E, ST_RAPO, RegFuncAlpha},
    {0, 0, SAME, RegError},
};

// The PLU keys go to RegFuncPriInq, which looks an item up where RegFuncPlu would register it.
// 1001 and 1002 must come without digits here, unlike in the selling tables, and 167 still needs
// them. DONE from the window arrives at the 37 row through RegDoneProcess. Macro keys have no row.
const status_entry axStatusPriInq[] = {
    {1, N, ST_PRIINQ, RegNumKeyProc},
    {91, N, ST_PRIINQ, RegFuncCursorDown},
    {92, N, ST_PRIINQ, RegFuncCursorUp},
    {1002, N, SAME, RegFuncPriInq},
    {1001, N, SAME, RegFuncPriInq},
    {167, D, SAME, RegFuncPriInq},
    {243, D, ST_PRIINQ, RegFuncFuncList},
    {268, N, ST_PRIINQ, RegFuncPrevList},
    {269, N, ST_PRIINQ, RegFuncNextList},
    {37, N, SAME, RegFuncIdle},
    {0, 0, SAME, RegError},
};

namespace {
// The array length is deduced, so adding a row needs no count to be changed. The last row must
// stay the default one, whatever is inserted above it.
template <std::size_t n>
constexpr status_tbl Tbl(const status_entry (&rows)[n]) {
  // For the five rows of axStatusTrsChk the count is 4, and rows[4] is the default. A search over
  // the counted rows that finds nothing therefore ends with its index on the row to use. An array
  // without a default row would lose its last real key from the count.
  return {static_cast<uint32_t>(n - 1), rows};  // the default row is not counted
}
}  // namespace

// The position is the state number, so the order must be that of the ST_ values. Swapping two
// entries would compile and give each of the two states the other's keys.
const status_tbl axStatusTbl[kSaleStates] = {
    Tbl(axStatusNull), Tbl(axStatusReady), Tbl(axStatusStart), Tbl(axStatusModi),
    Tbl(axStatusReturn), Tbl(axStatusTax), Tbl(axStatusExmpt), Tbl(axStatusMulti),
    Tbl(axStatusScale), Tbl(axStatusVoid), Tbl(axStatusCoupon), Tbl(axStatusSplTend),
    Tbl(axStatusCharge), Tbl(axStatusPromo), Tbl(axStatusWaste), Tbl(axStatusXReady),
    Tbl(axStatusXClerk), Tbl(axStatusAddChk), Tbl(axStatusTrsChk), Tbl(axStatusSepChk),
    Tbl(axStatusListChk), Tbl(axStatusPaidRecall), Tbl(axStatusRaPo), Tbl(axStatusPriInq),
};

// Gives a readable name for a state; out of range it answers "?", so the result can be printed
// without a null check.
const char* StateName(int state) {
  // Same order as axStatusTbl, and kept by hand: a state inserted in the middle has to be inserted
  // at the same place in both.
  static const char* const names[kSaleStates] = {
      "Null", "Ready", "Start", "Modi", "Return", "Tax", "Exmpt", "Multi",
      "Scale", "Void", "Coupon", "SplTend", "Charge", "Promo", "Waste", "XReady",
      "XClerk", "AddChk", "TrsChk", "SepChk", "ListChk", "PaidRecall", "RaPo", "PriInq",
  };
  return state >= 0 && state < kSaleStates ? names[state] : "?";
}

// Finds the name by comparing function pointers one after another. A handler that serves several
// keys has one name, so 52, 118 and 241 all give "RegFuncCorr" in Start, and the key can't be told
// from the result. The text is a literal, which the caller must not free.
const char* HandlerName(KeyHandler handler) {
// Makes the pointer and its text from one token, so a renamed handler can't keep its old name
// here. The macro is undefined right after the list because its name is so short.
#define H(f) {f, #f}
  static const struct {
    KeyHandler fn;
    const char* name;
  } names[] = {
      H(RegSignReq),       H(RegError),          H(RegFuncIdle),        H(RegFuncSubTtl),
      H(RegFuncMacro),     H(RegFuncFuncList),   H(RegFuncPrevList),    H(RegFuncNextList),
      H(RegNumKeyProc),    H(RegFuncCursorUp),   H(RegFuncCursorDown),  H(ChkFuncFire),
      H(ChkFuncGuest),     H(ChkFuncHold),       H(ChkFuncListChk),     H(ChkFuncPbal),
      H(ChkFuncPrtChk),    H(ChkFuncServ),       H(ChkFuncTable),       H(ChkFuncTrsChk),
      H(GrillKeyIn),       H(RcptOnOff),         H(RegFuncAddc),        H(RegFuncAlpha),
      H(RegFuncAutoCash),  H(RegFuncCancel),     H(RegFuncCash),        H(RegFuncCashOut),
      H(RegFuncCashWDraw), H(RegFuncCharge),     H(RegFuncCheck),       H(RegFuncChgNum),
      H(RegFuncChkCash),   H(RegFuncChkEndorse), H(RegFuncClerk),       H(RegFuncConv),
      H(RegFuncCorr),      H(RegFuncDelivery),   H(RegFuncDeliveryList), H(RegFuncDeposit),
      H(RegFuncDest),      H(RegFuncExmpt),      H(RegFuncKPRoute),     H(RegFuncKbdLevel),
      H(RegFuncModi),      H(RegFuncNoSale),     H(RegFuncPaidRecall),  H(RegFuncParkOrder),
      H(RegFuncParkServ),  H(RegFuncPcnt),       H(RegFuncPlu),         H(RegFuncPriChg),
      H(RegFuncPriInq),    H(RegFuncPriInqDsp),  H(RegFuncPriLevel),    H(RegFuncPromo),
      H(RegFuncQuit),      H(RegFuncRaPo),       H(RegFuncRapoAdd),     H(RegFuncRapoEnd),
      H(RegFuncReceipt),   H(RegFuncRepeat),     H(RegFuncReport),      H(RegFuncScale),
      H(RegFuncSeatNo),    H(RegFuncServeOrder), H(RegFuncShiftChange), H(RegFuncSplitItem),
      H(RegFuncSplitPay),  H(RegFuncTableDsp),   H(RegFuncTax),         H(RegFuncTip),
      H(RegFuncTipDecPaid), H(RegFuncTmIO),      H(RegFuncTrayTtl),     H(RegFuncValid),
      H(RegFuncVoidMode),  H(RegFuncWaste),      H(RegFuncXTime),       H(SelectItem4SplChk),
  };
#undef H
  for (const auto& n : names)
    if (n.fn == handler) return n.name;
  // A handler that isn't listed gives null, not a placeholder as in StateName, so callers must
  // test for it. A new handler used in a table needs its own H entry above to get a name.
  return nullptr;
}
