// Tendering: the tender keys and TendCom, which takes a payment, closes the
// sale, posts it into the totals, opens the drawer and prints the receipt.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct tax_blk;

// Function codes around a tender.
inline constexpr int kFcFoodStamp = 55, kFcStoreChk1 = 214, kFcStoreChk4 = 217, kFcAutoCash1 = 272,
                     kFcAutoCash9 = 280, kFcPBal = 148, kFcTraySubtl = 239;

// Set while AUTO CASH replays its value as a CASH key: no held-item
// question, no destination check, no repaint.
extern uint8_t ubAutoCash;

int RegFuncCash(remote_global* ctx, key_event* ev);
int RegFuncCheck(remote_global* ctx, key_event* ev);
int RegFuncCharge(remote_global* ctx, key_event* ev);
int RegFuncChgNum(remote_global* ctx, key_event* ev);
int RegFuncAutoCash(remote_global* ctx, key_event* ev);
int RegFuncReceipt(remote_global* ctx, key_event* ev);

// Takes a tender of key ev->swCode against the sale. 0, -10 (the sale is
// closed but the cash in drawer is over its limit) or an error, in which
// case nothing of the sale has changed. `taxBlock` is the context's
// transaction tax block, `reportArg` the first line handed to ReportUpdate,
// `lineCount` the item count of the main table.
int TendCom(remote_global* ctx, tax_blk* taxBlock, key_event* ev, int reportArg, int lineCount);
