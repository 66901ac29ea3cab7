// Services of later modules that the engine core already calls. Until its
// module is built, each answers here with the neutral result the core can
// live with (nothing shown, nothing changed, a guard that passes, authority
// refused). The list shrinks as modules arrive: a module that builds one of
// these removes it from here. Nothing else in the engine is a placeholder.
// Built modules whose services the core reached through this header are
// included where their stand-ins stood, so their callers keep compiling.
#pragma once
#include <cstdint>

#include "engine/sale/mix_match.h"  // promotions: MngMnmNew, MnmBackup, CheckMNM, MnmItemz ...

struct remote_global;
struct key_event;

// Itemizer, sale list and promotions.
#include "engine/sale/plu_link.h"  // link chains: CheckLinks
#include "engine/keys/level_keys.h"  // level pop-back: CheckLevels
// Displays.
#include "engine/sale/bottom_line.h"  // ShowBottomLine, ShowClosed, ShowDefaultDsp
#include "engine/sale/cust_display.h"  // customer display: QpdInit, DspQpd, DspQpdBottom
#include "engine/sale/print_marks.h"  // ShowTrainLogo, ShowWasteLogo of the sale list
// Devices and time clock.
#include "devices/liquor.h"  // liquor dispenser: AnsLiquor
int GetTmioStatus();                    // 1: clocked in
#include "devices/serial_port.h"  // serial ports: GetDevice, SerialWrite, InitSerialPorts
#include "engine/keys/tray_valid.h"  // ValidationPending
// Trace, macros and timer task (trace.cpp, macro.cpp, timer_task.cpp).
struct date_time;
#include "devices/card_reader.h"  // card tracks and Dallas keys: getMcr2Data, DallasExist, getDallasStruct
extern uint8_t ubOrdPort;  // serial port of the handheld base station, 0 none
extern date_time xOrderWaitTimer;
void FuncTimeAct(remote_global* ctx);
// The next key sent by the back-office PC from `position`: 0 when none is left.
int GetReplayKey(int position, int* plu_index, int* length);
#include "store/bridge.h"  // ScreenSaverShown
// Start-up (the lead's engine initialisation).
int OnlFileProc();                     // serves one request of another terminal: none yet
#include "devices/net_setup.h"  // network set-up for the register number: SetRegister
// Hand-off codes of later modules: 3 time-activated macros,
// 7 back-office message, 8-11 time-activated levels and
// string reports (the lead's hand-off slot).
void RunHandOffLater(remote_global* ctx, int code);
// Item names and the sale list (engine/item_names.cpp, engine/sale_list.cpp).
#include "devices/pole_display.h"  // pole and rear displays: DispPole, FillPole, CheckPole
// Employees at the register (engine/employee.cpp): check store, clerk
// interrupt, kitchen hold, receipts and authority. The check store refuses
// (-57), so no sale is parked where it would be lost.
int ClerkRelease(int employee);                                               // 0: nobody asked
void GetNowAuth(remote_global* ctx);  // the copy made at sign-on stands
// Item table and itemizer: mix and match, percent lines, check line
// references and the kitchen category link of later modules.
struct itemz_tbl;
struct itemz_rec;
struct itemz_work;
struct tax_blk;
#include "engine/sale/discount.h"  // percent lines: PcntItemz
extern uint16_t uwCatLink4Prn;  // category link of kitchen printing: 0
#include "engine/tender/currency.h"  // foreign currency: Base2Foreign, Total2Forn25, PrtForeign1
#include "devices/drawer.h"  // drawers: Drawer_status, SendDrawerOpen to another terminal
// Later modules: reads from another terminal (network). Nobody answers: a
// stock count of 0 (a lone terminal's range), and -47 for a record.
int IrcStockReq(int terminal, uint8_t* buffer, int record, int flag);            // 0, count 0
int IrcStockMultiple(int terminal, uint8_t* block, const uint16_t* list, int flag);  // 0, counts 0
int IrcGetFileRec(int terminal, int file, int record, void* out);                // -47
// Card terminals that the tender and the cash-out call.
#include "devices/eft_terminal.h"  // card terminal: GoodCardInfo, EFTInfo
#include "engine/kitchen/kitchen.h"  // kitchen items, tickets and video
#include "engine/sale/plu_barcode.h"  // PrnPluBarcode
