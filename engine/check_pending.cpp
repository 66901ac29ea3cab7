// Stand-ins of the guest-check modules while they are being written: each
// module deletes the lines of the functions it defines. This file goes when
// it is empty.
#include "engine/check_details.h"
#include "engine/check_lines.h"
#include "engine/check_open.h"
#include "engine/check_print.h"
#include "engine/check_service.h"
#include "engine/check_split.h"
#include "engine/delivery.h"

// check_lines.cpp
int32_t CheckHeadTotal(remote_global*) { return 0; }
// Null stands for no tax block, so test the result before passing it on: GetTotal reads through
// its block unchecked.
tax_blk* CheckHeadTaxBlk(remote_global*) { return nullptr; }
// The same -57 that CheckPrep returns for an open check; the buffer is not written, so its content
// means nothing afterwards.
int RecallItemize(remote_global*, uint8_t*, int) { return -57; }
int MakeChkTax(remote_global*, check_head*, int, key_event*) { return 0; }
void CheckHdUpdate(remote_global*, check_head*, int) {}
int CheckLineUpdate(remote_global*, check_head*, int) { return 0; }
void SavePrevMnm(remote_global*, int, check_head*) {}
// Negative means no line was added: the item table and its count stay as they were, as with
// InsertItem and ReplaceItem below.
int PushItemize(remote_global*, int, int, int, uint8_t, int) { return -5; }
void PopItemize(remote_global*, int) {}
int InsertItem(remote_global*, const itemz_rec*) { return -5; }
int ReplaceItem(remote_global*, int, const itemz_rec*) { return -5; }
void RefreshItemz(remote_global*, int, int) {}
int AdjustPercent(remote_global*, int, int, int, uint8_t, int) { return -1; }
void SaveTableMng(remote_global*, uint16_t, int32_t) {}
// check_open.cpp
int GetMCheck(remote_global*, int, int, int, uint32_t) { return -57; }
// Answers 0 and writes none of the three output buffers, so a caller that reads them must have set
// them beforehand.
int MakeChkMenu(const uint8_t*, int, int, uint8_t*, int*, char*, int) { return 0; }
// The terminator makes the line a valid empty string, so it can be printed or measured; the buffer
// needs room for at least one character.
void GetChkStr(const uint8_t*, int, char* line, int, int) { line[0] = '\0'; }
// Leaves the check header untouched; the 0 says nothing about its fields.
int GetCheckStatus(remote_global*, const uint8_t*, int, const uint8_t*, check_head*, int) { return 0; }
void DispChkTitle(remote_global*, const check_head*, int) {}
void GetChkDspTitle(remote_global*, const check_head*, char* text) { text[0] = '\0'; }
void ChkTrkOpts(remote_global*, int, int) {}
void ChkClear(remote_global*) {}
void InitCheckVars(remote_global*) {}
void MakeCheckNo(const uint8_t*, char* text) { text[0] = '\0'; }
int MakeCheckAU(const char*, uint8_t*) { return -1; }
void MakeCheck2UBCD(uint8_t*, const uint8_t*) {}
int CheckComp(const uint8_t*, const uint8_t*) { return 0; }
// check_service.cpp
int ChkServSimple(remote_global*) { return -57; }
int ClkIntServ(remote_global*, key_event*) { return -57; }
int FuncServ(remote_global*, int, key_event*, int) { return -57; }
int UpdateCheck(remote_global*, check_head*, int, int, int, int, int, key_event*, int, int) { return -57; }
// Unlike -302, this code is not filtered by DispErr, so a caller that passes it there gets an
// error shown.
int ChkFuncParkOrder(remote_global*) { return -187; }
int ChkFuncServeOrder(remote_global*) { return -187; }
void ChkKPRecall(remote_global*) {}
int ListHeldItem(remote_global*, int) { return -1; }
// Does not look at the item table; CntHoldItem is the function that counts held lines from it.
int IsHeldItem(remote_global*) { return 0; }
int GetSkipCount(remote_global*, int, int) { return 0; }
// check_print.cpp
int PrtChkSub(remote_global*, uint8_t) { return 0; }
// Takes no port lock and prints nothing, so after this 0 there is nothing to release or eject.
int MngSlip(remote_global*, int, int, int) { return 0; }
int CheckPrint(remote_global*, key_event*) { return 0; }
void ChkPreamble(remote_global*, uint8_t, uint16_t*, int) {}
void ChkPostamble(remote_global*, uint8_t, int, uint16_t*, slip_desc*, int) {}
void PrintCheckLine(remote_global*, uint8_t, const char*, uint16_t*, int) {}
void PrintCheckItem(remote_global*, uint8_t, uint16_t*) {}
int CngSlip(remote_global*, uint8_t, int, int, slip_desc*) { return 0; }
void ReleaseTMH6000(remote_global*, uint8_t, uint16_t*) {}
// check_split.cpp
int MakeSeatTtl(remote_global*, int32_t*, tax_blk*, uint8_t*, int32_t*, int*, uint8_t*, int) { return 0; }
int GetMaxSeatinSale(remote_global*) { return 0; }
int GetNumOfSeatinSale(remote_global*, int) { return 0; }
int IsSplChkItem(remote_global*, int, int) { return 0; }
// A negative result is not a line index; test for it before using the value to address the item
// table.
int GetItemzFromBuffer(remote_global*, const uint8_t*) { return -37; }
// check_details.cpp
int NormTable(remote_global*, key_event*) { return 0; }
// DispErr drops -302 without a message, so a caller that hands this result on ends the function
// silently.
int RegFuncAlphaSub(remote_global*, const char*, int, int) { return -302; }
void ExemptItmezTax(remote_global*, check_head*, int) {}
int UpdateDelivery(remote_global*) { return 0; }
int UpDeliveryItem(const uint8_t*) { return 0; }
int UpDeliverySale(remote_global*) { return 0; }
void PrintCustomerInfo(remote_global*, const uint8_t*, int) {}
void PrintCustomerInfoSub(remote_global*, const uint8_t*, uint8_t, uint16_t*, int, int) {}
int IsThereOpenCheck(remote_global*, int) { return 0; }
// delivery.cpp
int DeliveryTableProc(int, const uint8_t*, uint8_t*) { return -86; }
int RevDelivery(int, const uint8_t*) { return -86; }
// Returns 0 where RevDelivery and DelDelivery return -86, so a caller that stops on negative
// results carries on after this call.
int UpDelivery(int, const uint8_t*) { return 0; }
int DelDelivery(int, const uint8_t*) { return -86; }
int DeliveryIrc(int, const uint8_t*) { return 0; }
