// The authority other functions ask for: the manager password (keyed, by
// card or by Dallas key), the signed-on employee's authority level and its
// permissions, mode access and the X/Z mode passwords; and the employee
// look-ups by code that the password box needs.
#pragma once
#include <cstdint>

#include "store/employee_rec.h"

struct remote_global;

// Manager authority: 1 granted, 0 refused; `ask` lets the password box ask.
int IsManager(remote_global* ctx, int ask);
// The manager password box's answer by its input kind (0 keyed, 2/3 card
// track, 4 Dallas key): 1, -194, -88 or -57.
int CheckManagerPass(remote_global* ctx, const char* text, int kind);
// Mode access by authority: kind 1 X/Z, 2 program, 3 system mode. 1 or 0.
int GetModeAccess(remote_global* ctx, int kind);
// Reloads the signed-on employee's authority level into xNowAuth and the
// context's copy, so that a level changed since the sign-on applies at once.
// 0 nobody signed on; 1 the employee has no level; the level's read (1) or
// the failed read's error. Without a level read now (nobody signed on, level
// 0, a failed read) xNowAuth and the copy are all zero: no permission from
// before survives.
int GetNowAuth(remote_global* ctx);
// The level record GetNowAuth read last (all zero without one).
extern uint8_t xNowAuth[kAuthRecSize];
// A mode password as a number: kind 0 the last of the six, else that of level.
int GetXzPass(int kind, int level);

// ---- Employees by code ----

// The keyed number; false when it is not a number of at most nine digits.
bool KeyedNumber(const char* text, long* value);

// Up to ten keyed digits, right-aligned in five packed-BCD bytes (an
// operating or clock-in code); false for no digits, more than ten or another
// character.
bool PackCode(const char* text, uint8_t code[kOpCodeLen]);

// The employee whose operating code (clock-in code with clockInCode) equals
// the 5-byte BCD code; its record in rec. The number, or -163. A code of
// all zeros never matches: it is no code.
int FindSecretClk(const uint8_t* code, uint8_t* rec, int clockInCode);

// The employee whose Dallas identifier is id; its record in rec. The number;
// 0 for an all-zero id (no key); -37 when no employee has it.
int FindDallasClk(const uint8_t id[kDallasIdLen], uint8_t* rec);

// Dallas identifiers: len bytes to 2 len lowercase hex digits and a NUL
// (toText), or 2 len hex digits to len bytes. 0, or -89 for a non-hex digit.
int HexaConv(const void* src, int len, void* dst, int toText);
int MakeHexa2Ascii(const uint8_t* src, int len, char* dst);
int MakeAscii2Hexa(const char* src, int len, uint8_t* dst);
