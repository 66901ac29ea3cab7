// Keys that make paper outside the normal receipt flow: TRAY SUBTL closes
// one tray of a running sale, VALID prints the prepared validation on the
// validation slip printer, CHK ENDORSE prints the endorsement on the back of
// a cheque. Each answers 0 or a negative error code.
#pragma once

struct remote_global;
struct key_event;

inline constexpr int kFcChkEndorse = 23, kFcValid = 240;

int RegFuncTrayTtl(remote_global* ctx, key_event* ev);
int RegFuncValid(remote_global* ctx, key_event* ev);
int RegFuncChkEndorse(remote_global* ctx, key_event* ev);

// 1 while a compulsory validation waits to be printed (the dispatcher then
// admits only VALID, FUNC.LIST#, DONE and CLEAR).
int ValidationPending(remote_global* ctx);

// The date and time of a validation slip by "20. DATE PRINT" (text holds at
// least 17 bytes): "MMDD'YYYY hh:mm", "DDMM'YYYY hh:mm", "YYYY'MMDD hh:mm",
// and with NONE only "hh:mm".
void ValidDateText(char* text, int size);
