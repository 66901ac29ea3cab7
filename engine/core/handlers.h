// Every key handler that the sale state tables call. A handler gets the
// context and the dispatcher's own copy of the key event; it returns a
// negative error code to refuse the key (-999 silently), else 0 or more.
#pragma once

// Gives the sale state tables one handler signature: a context and a key event go in, a result
// code comes out. Both types are only declared here, so a source that looks inside either must
// include its definition itself. In C++ a handler defined with other parameter types is a separate
// overload, and the table's reference to the one declared here then fails at link time.
struct remote_global;
// The pointer is not const, so a handler may change the event while it works on it: ChkInput in
// reg_checks.cpp, for example, sets uwDecimals to 0 when the entry has no decimal point.
struct key_event;

// Default rows (dispatch.cpp).
int RegSignReq(remote_global* ctx, key_event* ev);
int RegError(remote_global* ctx, key_event* ev);

// Sale lifecycle and checks of the core (sale.cpp, reg_checks.cpp).
int RegFuncIdle(remote_global* ctx, key_event* ev);
int RegFuncSubTtl(remote_global* ctx, key_event* ev);

// Macros (macro.cpp).
int RegFuncMacro(remote_global* ctx, key_event* ev);

// Function-list stack (func_key.cpp).
int RegFuncFuncList(remote_global* ctx, key_event* ev);
// This handler and its two neighbours are also declared in func_list_stack.h. Repeating an
// identical declaration is legal, but a change of signature has to be made in both headers.
int RegFuncPrevList(remote_global* ctx, key_event* ev);
int RegFuncNextList(remote_global* ctx, key_event* ev);

// Entry line and sale-list cursor (bridge.cpp).
int RegNumKeyProc(remote_global* ctx, key_event* ev);
int RegFuncCursorUp(remote_global* ctx, key_event* ev);
int RegFuncCursorDown(remote_global* ctx, key_event* ev);

// Sale registration, tendering, checks, devices, reports and time clock,
// each in the folder of its subsystem.
int ChkFuncFire(remote_global* ctx, key_event* ev);
// The context can be the register's own or that of the handheld orders. A handler should therefore
// work on the ctx it is given and not on a global context; manager authority and the backup-down
// flag also depend on which of the two it is.
int ChkFuncGuest(remote_global* ctx, key_event* ev);
int ChkFuncHold(remote_global* ctx, key_event* ev);
int ChkFuncListChk(remote_global* ctx, key_event* ev);
int ChkFuncPbal(remote_global* ctx, key_event* ev);
int ChkFuncPrtChk(remote_global* ctx, key_event* ev);
int ChkFuncServ(remote_global* ctx, key_event* ev);
int ChkFuncTable(remote_global* ctx, key_event* ev);
int ChkFuncTrsChk(remote_global* ctx, key_event* ev);
// This name and a few others lack the ChkFunc or RegFunc prefix, so a search by prefix does not
// find every handler.
int GrillKeyIn(remote_global* ctx, key_event* ev);
int RcptOnOff(remote_global* ctx, key_event* ev);
int RegFuncAddc(remote_global* ctx, key_event* ev);
int RegFuncAlpha(remote_global* ctx, key_event* ev);
int RegFuncAutoCash(remote_global* ctx, key_event* ev);
int RegFuncCancel(remote_global* ctx, key_event* ev);
int RegFuncCash(remote_global* ctx, key_event* ev);
int RegFuncCashOut(remote_global* ctx, key_event* ev);
int RegFuncCashWDraw(remote_global* ctx, key_event* ev);
int RegFuncCharge(remote_global* ctx, key_event* ev);
int RegFuncCheck(remote_global* ctx, key_event* ev);
int RegFuncChgNum(remote_global* ctx, key_event* ev);
int RegFuncChkCash(remote_global* ctx, key_event* ev);
int RegFuncChkEndorse(remote_global* ctx, key_event* ev);
int RegFuncClerk(remote_global* ctx, key_event* ev);
int RegFuncConv(remote_global* ctx, key_event* ev);
int RegFuncCorr(remote_global* ctx, key_event* ev);
int RegFuncDelivery(remote_global* ctx, key_event* ev);
int RegFuncDeliveryList(remote_global* ctx, key_event* ev);
// IsDeposit in reg_checks.h tells whether deposits are tracked for the open check; it answers 0
// when no check is open.
int RegFuncDeposit(remote_global* ctx, key_event* ev);
int RegFuncDest(remote_global* ctx, key_event* ev);
int RegFuncExmpt(remote_global* ctx, key_event* ev);
int RegFuncKPRoute(remote_global* ctx, key_event* ev);
int RegFuncKbdLevel(remote_global* ctx, key_event* ev);
int RegFuncModi(remote_global* ctx, key_event* ev);
int RegFuncNoSale(remote_global* ctx, key_event* ev);
int RegFuncPaidRecall(remote_global* ctx, key_event* ev);
int RegFuncParkOrder(remote_global* ctx, key_event* ev);
int RegFuncParkServ(remote_global* ctx, key_event* ev);
int RegFuncPcnt(remote_global* ctx, key_event* ev);
int RegFuncPlu(remote_global* ctx, key_event* ev);
// ChkFuncStatus knows PRICE CHG as code 256 and, in modes other than 0 and 1, tests only its
// manager flag.
int RegFuncPriChg(remote_global* ctx, key_event* ev);
int RegFuncPriInq(remote_global* ctx, key_event* ev);
int RegFuncPriInqDsp(remote_global* ctx, key_event* ev);
int RegFuncPriLevel(remote_global* ctx, key_event* ev);
int RegFuncPromo(remote_global* ctx, key_event* ev);
int RegFuncQuit(remote_global* ctx, key_event* ev);
int RegFuncRaPo(remote_global* ctx, key_event* ev);
int RegFuncRapoAdd(remote_global* ctx, key_event* ev);
int RegFuncRapoEnd(remote_global* ctx, key_event* ev);
int RegFuncReceipt(remote_global* ctx, key_event* ev);
int RegFuncRepeat(remote_global* ctx, key_event* ev);
// The report key's service codes have their own function, RegFuncReportService: 99 prints the key
// trace, and other codes are refused with -302.
int RegFuncReport(remote_global* ctx, key_event* ev);
// ChkFuncStatus knows SCALE as code 208 and tests the general manager flag for it in every mode.
int RegFuncScale(remote_global* ctx, key_event* ev);
int RegFuncSeatNo(remote_global* ctx, key_event* ev);
int RegFuncServeOrder(remote_global* ctx, key_event* ev);
int RegFuncShiftChange(remote_global* ctx, key_event* ev);
int RegFuncSplitItem(remote_global* ctx, key_event* ev);
int RegFuncSplitPay(remote_global* ctx, key_event* ev);
int RegFuncTableDsp(remote_global* ctx, key_event* ev);
int RegFuncTax(remote_global* ctx, key_event* ev);
int RegFuncTip(remote_global* ctx, key_event* ev);
int RegFuncTipDecPaid(remote_global* ctx, key_event* ev);
int RegFuncTmIO(remote_global* ctx, key_event* ev);
int RegFuncTrayTtl(remote_global* ctx, key_event* ev);
int RegFuncValid(remote_global* ctx, key_event* ev);
int RegFuncVoidMode(remote_global* ctx, key_event* ev);
int RegFuncWaste(remote_global* ctx, key_event* ev);
int RegFuncXTime(remote_global* ctx, key_event* ev);
int SelectItem4SplChk(remote_global* ctx, key_event* ev);
