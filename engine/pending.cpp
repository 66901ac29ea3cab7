#include "engine/pending.h"

int IsManager(remote_global*, int) { return 0; }
int ChkClkPop(remote_global*, int, int, int) { return 0; }
void TrainClkOnOff(remote_global*, int) {}
int MngItemz(remote_global*, key_event*, int, int) { return 0; }
void RecoverItemz(remote_global*) {}
void DspItemz(remote_global*, int) {}
int MngMnmNew(remote_global*, int) { return 0; }
void MnmBackup(int) {}
int AdjMnmLink(remote_global*, int) { return 0; }
int CheckLinks(remote_global*, key_event*) { return 0; }
void CheckLevels(remote_global*, int, int, int) {}
void ShowBottomLine(remote_global*) {}
void ShowClosed(remote_global*, char*) {}
void QpdInit(remote_global*) {}
void ShowTrainLogo(remote_global*) {}
void InitCheckVars(remote_global*) {}
void ClrRegVariables(remote_global*, int, key_event*) {}
void CloseCombineChks(remote_global*, int) {}
void PrnFailedChecks(remote_global*, int) {}
void ClrTendPrn(remote_global*) {}
void InitKreg(remote_global*) {}
void AnsLiquor(uint8_t) {}
int Drawer_status(remote_global*) { return 0x07; }
int GetTmioStatus() { return 1; }
void doTouchBuzzer() {}
