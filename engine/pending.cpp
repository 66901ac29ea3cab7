#include "engine/pending.h"

#include "engine/context.h"

#include "platform/clock.h"

int IsManager(remote_global*, int) { return 0; }
int ChkClkPop(remote_global*, int, int, int) { return 0; }
void TrainClkOnOff(remote_global*, int) {}
int MngItemz(remote_global*, key_event*, int, int) { return 0; }
void RecoverItemz(remote_global*) {}
void DspItemz(remote_global*, int) {}
int MngMnmNew(remote_global*, int) { return 0; }
void MnmBackup(int) {}
int AdjMnmLink(remote_global*, int) { return 0; }
// Consumes one pending pizza pair per dispatch pass, so the dispatcher's
// pass loop ends.
int CheckLinks(remote_global* ctx, key_event*) {
  if (ctx->xTransOpt.uwPizzaCnt) --ctx->xTransOpt.uwPizzaCnt;
  return 0;
}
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
int GetDevice(int, int) { return -1; }
void SerialDiscardInput(int) {}
void CheckDonutCnt(remote_global*, tax_able*) {}
int GetTaxAmt(remote_global*, tax_able*, int32_t taxes[6], int) {
  for (int i = 0; i < 6; ++i) taxes[i] = 0;
  return 0;
}
int32_t GetExemptedTax(remote_global*, int) { return 0; }
int32_t TendRoundAmt(remote_global*, int32_t amount) { return amount; }
void SendSttlKp(remote_global*) {}
int Itemz2Buffer(remote_global*, const uint8_t*, const uint8_t*) { return -302; }
int IsUpable(remote_global*, int) { return 1; }
void InitPizzaVars(remote_global*) {}
void DspQpdBottom(remote_global*, const char*) {}
int ValidationPending(remote_global*) { return 0; }

// Trace, macros and timer task.
int RTCRead(date_time* dt) { return ClockRead(dt); }
int SerialWrite(int, const uint8_t*, int, int) { return 0; }
void BuzzerOff() {}
void doBuzzerSound(int, int, int) {}
void SetBuzzerSpot() {}
int DallasExist() { return 1; }
int getDallasStruct(uint8_t*) { return 1; }
uint8_t ubDallasOld = 0;
uint8_t aubDallas[kDallasRecLen] = {};
uint8_t ubOrdPort = 0;
date_time xOrderWaitTimer = {};
void FuncTimeAct(remote_global*) {}
int GetReplayKey(int, int* plu_index, int* length) {
  *plu_index = 0;
  *length = 1;
  return 0;
}
uint8_t ubDispFlag = 0;
int ScreenSaverShown() { return 0; }
void HwTest_Init() {}
void InitSerialPorts() {}
void LED_Process(uint8_t) {}
int OnlFileProc() { return 0; }
void SetRegister(int) {}
void RunHandOffLater(remote_global*, int) {}
void AddOneTaxable(remote_global*, tax_able*, int) {}
void ExemptTax(remote_global*, int, uint8_t[6]) {}
void EachTaxCal(remote_global*, const tax_able*, int32_t taxes[6]) {
  for (int i = 0; i < 6; ++i) taxes[i] = 0;
}
int TaxType(int) { return 0; }
