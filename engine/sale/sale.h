// Sale lifecycle of a register context.
#pragma once

struct remote_global;
struct key_event;

void InitRegLCD(remote_global* ctx);
void InitPrnVars(remote_global* ctx, int save);
void InitSaleTrans(remote_global* ctx, int mode);
// Empties the item tables of the sale: no line, none computed or waiting.
void EmptyItemTables(remote_global* ctx);
// Training by employee: on, training mode while a training employee is
// signed on; off, back to what the mode was before the sign-on.
void TrainClkOnOff(remote_global* ctx, int on);
void SavePreStatus(remote_global* ctx);
void RestorePreStatus(remote_global* ctx);
void ClrSplitPay(remote_global* ctx);
void RegClear(remote_global* ctx, int show);
void ReturnTendPrn(remote_global* ctx);
void ClrObrBuf();
void InitAtStartOfSale(remote_global* ctx, int code);
void MnmDone(remote_global* ctx);
int RegFuncIdle(remote_global* ctx, key_event* ev);
