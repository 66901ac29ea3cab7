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
// Serial ports (the lead's key path).
int GetDevice(int kind, int flags);  // the port of a device kind; -1: none
void SerialDiscardInput(int port);
// Subtotal, taxes and the items (the lead's registration checks).
struct tax_able {
  int32_t aslTaxable[6];   // taxable amounts of taxes 1..6
  int32_t aslInTax6[5];    // parts of taxes 1..5 on which tax 6 is charged
  int32_t slTotal;
};
static_assert(sizeof(tax_able) == 48);
void CheckDonutCnt(remote_global* ctx, tax_able* taxable);      // adds the pending amounts: nothing
int GetTaxAmt(remote_global* ctx, tax_able* taxable, int32_t taxes[6], int mode);  // no taxes: 0
int32_t GetExemptedTax(remote_global* ctx, int code);          // 0
int32_t TendRoundAmt(remote_global* ctx, int32_t amount);      // unrounded
void SendSttlKp(remote_global* ctx);
int Itemz2Buffer(remote_global* ctx, const uint8_t* item, const uint8_t* aux);  // -302: no itemizer
int IsUpable(remote_global* ctx, int index);                   // 1
void InitPizzaVars(remote_global* ctx);
void DspQpdBottom(remote_global* ctx, const char* text);
int ValidationPending(remote_global* ctx);                     // 0
// Trace, macros and timer task (trace.cpp, macro.cpp, timer_task.cpp).
struct date_time;
int RTCRead(date_time* dt);  // the board clock (the terminal clock stand-in)
int SerialWrite(int port, const uint8_t* bytes, int count, int flag);  // nothing written: 0
void BuzzerOff();
void doBuzzerSound(int kind, int tone, int ms);
void SetBuzzerSpot();
int DallasExist();                   // 1: no Dallas key record waits
int getDallasStruct(uint8_t* dest);  // 1: the queue was empty
inline constexpr int kDallasRecLen = 152;
extern uint8_t ubDallasOld;
extern uint8_t aubDallas[kDallasRecLen];
extern uint8_t ubOrdPort;  // serial port of the handheld base station, 0 none
extern date_time xOrderWaitTimer;
void FuncTimeAct(remote_global* ctx);
// The next key sent by the back-office PC from `position`: 0 when none is left.
int GetReplayKey(int position, int* plu_index, int* length);
// Main window: display busy (1 a message box, 2 a cash tender) and the
// screen saver.
extern uint8_t ubDispFlag;
int ScreenSaverShown();  // 0
// Start-up (the lead's engine initialisation).
void HwTest_Init();                    // device layer start-up
void InitSerialPorts();
void LED_Process(uint8_t pattern);
int OnlFileProc();                     // serves one request of another terminal: none yet
void SetRegister(int reg);             // network set-up for the register number
// Hand-off codes of later modules: 3 time-activated macros, 4 Dallas key,
// 5 scanner line, 7 back-office message, 8-11 time-activated levels and
// string reports (the lead's hand-off slot).
void RunHandOffLater(remote_global* ctx, int code);
// Tax computation (the lead's subtotal helpers).
void AddOneTaxable(remote_global* ctx, tax_able* dst, int which);  // adds the pending taxable amounts
void ExemptTax(remote_global* ctx, int code, uint8_t exempt[6]);   // marks the taxes a key exempts
void EachTaxCal(remote_global* ctx, const tax_able* taxable, int32_t taxes[6]);  // no taxes: zeros
int TaxType(int tax);                                              // 2: included in the price
