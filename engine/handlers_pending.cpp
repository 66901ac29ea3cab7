// Key handlers of modules that are not built yet. Each refuses its key as a
// dropped event; a module that builds one deletes its line here.
#include "engine/handlers.h"

// The name is kept for a breakpoint here.
int RegNotBuilt([[maybe_unused]] const char* name) { return -302; }

// Neither parameter is named because nothing reads them: the context and the event come back as
// they were passed, so a refused key leaves nothing half-entered to undo.
int GrillKeyIn(remote_global*, key_event*) { return RegNotBuilt("GrillKeyIn"); }
int RcptOnOff(remote_global*, key_event*) { return RegNotBuilt("RcptOnOff"); }
int RegFuncAddc(remote_global*, key_event*) { return RegNotBuilt("RegFuncAddc"); }
int RegFuncCashOut(remote_global*, key_event*) { return RegNotBuilt("RegFuncCashOut"); }
// The definition has external linkage, so a second RegFuncCashWDraw linked in while this line
// remains would clash with it; both changes belong together.
int RegFuncCashWDraw(remote_global*, key_event*) { return RegNotBuilt("RegFuncCashWDraw"); }
int RegFuncChkCash(remote_global*, key_event*) { return RegNotBuilt("RegFuncChkCash"); }
int RegFuncChkEndorse(remote_global*, key_event*) { return RegNotBuilt("RegFuncChkEndorse"); }
int RegFuncConv(remote_global*, key_event*) { return RegNotBuilt("RegFuncConv"); }
int RegFuncDeposit(remote_global*, key_event*) { return RegNotBuilt("RegFuncDeposit"); }
int RegFuncDest(remote_global*, key_event*) { return RegNotBuilt("RegFuncDest"); }
int RegFuncExmpt(remote_global*, key_event*) { return RegNotBuilt("RegFuncExmpt"); }
int RegFuncKPRoute(remote_global*, key_event*) { return RegNotBuilt("RegFuncKPRoute"); }
int RegFuncKbdLevel(remote_global*, key_event*) { return RegNotBuilt("RegFuncKbdLevel"); }
// A negative result counts as failure where callers test rc < 0. If ServeKey handed -302 back to
// RunOrderman, ubOrdErr would be set and the order's later request entries skipped, while ordinary
// keys would still be served.
int RegFuncModi(remote_global*, key_event*) { return RegNotBuilt("RegFuncModi"); }
int RegFuncNoSale(remote_global*, key_event*) { return RegNotBuilt("RegFuncNoSale"); }
int RegFuncPaidRecall(remote_global*, key_event*) { return RegNotBuilt("RegFuncPaidRecall"); }
int RegFuncPriInq(remote_global*, key_event*) { return RegNotBuilt("RegFuncPriInq"); }
int RegFuncPriInqDsp(remote_global*, key_event*) { return RegNotBuilt("RegFuncPriInqDsp"); }
int RegFuncPriLevel(remote_global*, key_event*) { return RegNotBuilt("RegFuncPriLevel"); }
// InputManager also returns -302, for a key refused during macro playback, so the number alone
// does not tell a caller which refusal it met.
int RegFuncPromo(remote_global*, key_event*) { return RegNotBuilt("RegFuncPromo"); }
int RegFuncRaPo(remote_global*, key_event*) { return RegNotBuilt("RegFuncRaPo"); }
int RegFuncRapoAdd(remote_global*, key_event*) { return RegNotBuilt("RegFuncRapoAdd"); }
int RegFuncRapoEnd(remote_global*, key_event*) { return RegNotBuilt("RegFuncRapoEnd"); }
int RegFuncRepeat(remote_global*, key_event*) { return RegNotBuilt("RegFuncRepeat"); }
int RegFuncReport(remote_global*, key_event*) { return RegNotBuilt("RegFuncReport"); }
int RegFuncScale(remote_global*, key_event*) { return RegNotBuilt("RegFuncScale"); }
int RegFuncSeatNo(remote_global*, key_event*) { return RegNotBuilt("RegFuncSeatNo"); }
int RegFuncShiftChange(remote_global*, key_event*) { return RegNotBuilt("RegFuncShiftChange"); }
// The text does not affect the result; it must be kept equal to the function name by hand, or a
// stop in RegNotBuilt shows the wrong handler.
int RegFuncSplitPay(remote_global*, key_event*) { return RegNotBuilt("RegFuncSplitPay"); }
int RegFuncTableDsp(remote_global*, key_event*) { return RegNotBuilt("RegFuncTableDsp"); }
int RegFuncTax(remote_global*, key_event*) { return RegNotBuilt("RegFuncTax"); }
int RegFuncTip(remote_global*, key_event*) { return RegNotBuilt("RegFuncTip"); }
int RegFuncTipDecPaid(remote_global*, key_event*) { return RegNotBuilt("RegFuncTipDecPaid"); }
int RegFuncTmIO(remote_global*, key_event*) { return RegNotBuilt("RegFuncTmIO"); }
int RegFuncTrayTtl(remote_global*, key_event*) { return RegNotBuilt("RegFuncTrayTtl"); }
int RegFuncValid(remote_global*, key_event*) { return RegNotBuilt("RegFuncValid"); }
// C++ tells functions apart by parameter types: another parameter list here would define a
// separate overload and leave calls with these two pointers without a definition.
int RegFuncWaste(remote_global*, key_event*) { return RegNotBuilt("RegFuncWaste"); }
