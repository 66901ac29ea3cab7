/*
 * Gives fixed answers to a range of engine calls, so that their callers link and run on a known
 * result. Nearly all bodies ignore their arguments. The exceptions are CheckLinks, which counts
 * down a field of the context, ShowClosed, which passes on to DspMainMode, and a few functions
 * that fill their output parameters. The constants differ, with 0, 1 and negative values among
 * them, and callers may branch on them, so changing one can change the flow elsewhere. The
 * zero-initialised globals defined here are not modified by any function in this file.
 */
#include "engine/pending.h"

#include "engine/bridge.h"
#include "engine/context.h"

#include "platform/clock.h"

int MngMnmNew(remote_global*, int) { return 0; }
void MnmBackup(int) {}
int AdjMnmLink(remote_global*, int) { return 0; }
// Consumes one pending pizza pair per dispatch pass, so the dispatcher's
// pass loop ends.
int CheckLinks(remote_global* ctx, key_event*) {
  // The test stops the count at zero; three pending pairs take three passes to clear.
  if (ctx->xTransOpt.uwPizzaCnt) --ctx->xTransOpt.uwPizzaCnt;
  return 0;
}
void CheckLevels(remote_global*, int, int, int) {}
void ShowBottomLine(remote_global*) {}
// Until the pole display texts are built: the mode on the main window.
void ShowClosed(remote_global* ctx, int) { DspMainMode(ctx, 0); }
void QpdInit(remote_global*) {}
void ShowTrainLogo(remote_global*) {}
void InitKreg(remote_global*) {}
void AnsLiquor(uint8_t) {}
int Drawer_status(remote_global*) { return 0x07; }
int GetTmioStatus() { return 1; }
int GetDevice(int, int) { return -1; }
void SerialDiscardInput(int) {}
void SendSttlKp(remote_global*) {}
void DspQpdBottom(remote_global*, const char*) {}
int ValidationPending(remote_global*) { return 0; }

// Trace, macros and timer task.
int SerialWrite(int, const uint8_t*, int, int) { return 0; }
int DallasExist() { return 1; }
// Returns 1 without touching the buffer, so the caller still finds there whatever it held before.
int getDallasStruct(uint8_t*) { return 1; }
uint8_t ubDallasOld = 0;
uint8_t aubDallas[kDallasRecLen] = {};
uint8_t ubOrdPort = 0;
date_time xOrderWaitTimer = {};
void FuncTimeAct(remote_global*) {}
// Both outputs are written unconditionally, so neither pointer may be null. The result is index 0
// with a length of 1.
int GetReplayKey(int, int* plu_index, int* length) {
  *plu_index = 0;
  *length = 1;
  return 0;
}
uint8_t ubDispFlag = 0;
int ScreenSaverShown() { return 0; }
void InitSerialPorts() {}
int OnlFileProc() { return 0; }
void SetRegister(int) {}
void RunHandOffLater(remote_global*, int) {}
void ErrCorrKitem(remote_global*, int, int) {}
int PvoidKitem(remote_global*, int, int, int) { return 0; }
void DispPole(remote_global*, int, const char*, const char*) {}
void FillPole(remote_global*, int) {}
int CheckPole() { return 0; }
void DspQpd(remote_global*, int, int, int) {}
int mcr2Init() { return 0; }
int mcr3Init() { return 0; }
int getMcr2Data(uint8_t*) { return 1; }
int getMcr3Data(uint8_t*) { return 1; }
int dallasInit() { return 0; }
int getDallasData(uint8_t*) { return 1; }
int ClerkRelease(int) { return 0; }
int SaveKitemByClkIpt(remote_global*) { return 0; }
void HoldKitemByClkIpt(remote_global*) {}
void GetNowAuth(remote_global*) {}
int PcntItemz(remote_global*, itemz_tbl*, int, tax_blk*, tax_blk*, itemz_work*, int) { return 0; }
int MnmItemz(remote_global*, itemz_rec*, itemz_work*, int) { return 0; }
int UpdateMnmNet(remote_global*, int, int32_t, int32_t, tax_blk*, int) { return 0; }
int IsMNMValid(int, const uint8_t*) { return 0; }
// The int16_t output is left as it was, so a caller has to set it beforehand if it reads it after
// a result of 0.
int CheckMNM(remote_global*, const itemz_rec*, int, int, int16_t*) { return 0; }
int32_t GetPluAmount(remote_global*, int, int) { return 0; }
int GetPromotionItem(const uint8_t*, const mnm_table*, int) { return kNoPromoItem; }
uint16_t uwCatLink4Prn = 0;
int RegFuncScaleSub(remote_global*, key_event*) { return -54; }
// The second buffer is not written; only the negative result carries information.
int GetIrcStockCnt(const uint8_t*, uint8_t*) { return -110; }
int SaveKitem(remote_global*, int) { return 0; }
// Later modules: foreign currency and check numbers (tender print block).
int Base2Foreign(int32_t, int32_t* out) {
  *out = 0;
  return 0;
}
// Like Base2Foreign, it sets the output to 0 before returning 0, so the caller reads a defined
// amount and not an uninitialised one.
int Total2Forn25(remote_global*, int32_t, int, int32_t* out) {
  *out = 0;
  return 0;
}
int PrtForeign1(remote_global*, int, int32_t, uint8_t, uint16_t*, int, int, int) { return 0; }
// Later modules: card terminals and kitchen tickets.
int GoodCardInfo(remote_global*, int, int32_t, int32_t, tax_blk*) { return -47; }
void SendBatKp(remote_global*, key_event*) {}
void KvCommLine(remote_global*, uint32_t, int) {}
// Later modules: kitchen order numbers, the sale-list waste line, barcodes.
void SetKpulConsNo(uint32_t) {}
uint32_t GetulCurKpOrder(remote_global*) { return 0; }
void ShowWasteLogo(remote_global*) {}
int PrnPluBarcode(remote_global*, const uint8_t*, int, uint8_t, uint16_t*) { return 0; }
int SendDrawerOpen(int, int) { return -57; }
