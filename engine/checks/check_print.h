// Guest-check print and the continued slip print.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct slip_desc;

int PrtChkSub(remote_global* ctx, uint8_t printer);
// Continued print: mode 0 service, 1 tender, 2 reprint.
int MngSlip(remote_global* ctx, int mode, int clerk_int, int code);
// The guest-check print the tender asks for.
int CheckPrint(remote_global* ctx, key_event* ev);
// kind 0 guest check, 5 journal.
void ChkPreamble(remote_global* ctx, uint8_t printer, uint16_t* counter, int kind);
void ChkPostamble(remote_global* ctx, uint8_t printer, int code, uint16_t* counter, slip_desc* slip, int kind);
void PrintCheckLine(remote_global* ctx, uint8_t printer, const char* text, uint16_t* counter, int kind);
void PrintCheckItem(remote_global* ctx, uint8_t printer, uint16_t* counter);
// Asks for a new slip page: the job so far is sent, the slip ejected and the
// operator told to change it. 0, -45 when the slip cannot be ejected, or the
// error of sending the job.
int CngSlip(remote_global* ctx, uint8_t printer, int count, int code, slip_desc* slip);
void ReleaseTMH6000(remote_global* ctx, uint8_t printer, uint16_t* counter);

// Key handlers of the state tables.
int ChkFuncPrtChk(remote_global* ctx, key_event* ev);
