// Services of later modules that the engine core already calls. Until its
// module is built, each answers here with the neutral result the core can
// live with (nothing shown, nothing changed, a guard that passes, authority
// refused). The list shrinks as modules arrive: a module that builds one of
// these removes it from here. Nothing else in the engine is a placeholder.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Employees at the register.
int IsManager(remote_global* ctx, int prompt);  // 1 granted, 0 refused: refused
int ChkClkPop(remote_global* ctx, int a, int success, int code);  // 0
void TrainClkOnOff(remote_global* ctx, int on);
// Itemizer, sale list and promotions.
int MngItemz(remote_global* ctx, key_event* ev, int a, int b);  // 0
void RecoverItemz(remote_global* ctx);
void DspItemz(remote_global* ctx, int settled);
int MngMnmNew(remote_global* ctx, int mode);  // 0
void MnmBackup(int restore);
int AdjMnmLink(remote_global* ctx, int mode);  // 0
int CheckLinks(remote_global* ctx, key_event* ev);  // 0
void CheckLevels(remote_global* ctx, int a, int b, int c);
// Displays.
void ShowBottomLine(remote_global* ctx);
void ShowClosed(remote_global* ctx, char* text);  // leaves the text as it is
void QpdInit(remote_global* ctx);
void ShowTrainLogo(remote_global* ctx);
// Checks and tendering.
void InitCheckVars(remote_global* ctx);
void ClrRegVariables(remote_global* ctx, int mode, key_event* ev);
void CloseCombineChks(remote_global* ctx, int mode);
void PrnFailedChecks(remote_global* ctx, int mode);
void ClrTendPrn(remote_global* ctx);
// Devices and time clock.
void InitKreg(remote_global* ctx);
void AnsLiquor(uint8_t answer);
int Drawer_status(remote_global* ctx);  // 0x07: every drawer closed
int GetTmioStatus();                    // 1: clocked in
void doTouchBuzzer();
