// Function-key records (FUNCKEY) and key captions.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

inline constexpr int kFuncKeyCount = 800;
inline constexpr int kFuncNameLen = 16;

#pragma pack(push, 1)
// FUNCKEY record c - 1 of function code c.
struct func_key {
  char acName[kFuncNameLen];  // NUL-padded, no terminator when full
  uint8_t aubAmount[4];       // 8 packed-BCD digits: preset amount, HALO or rate
  uint8_t ubStatus1;
  uint8_t ubStatus2;
  uint8_t ubStatus3;
  uint8_t ubStatus4;
};
#pragma pack(pop)
static_assert(sizeof(func_key) == 24);

// Default names of codes 1..800 (entry c - 1); apubFuncName differs only in
// code 34, which it names "RESERVED".
extern const char* const axFuncKeyConstName[kFuncKeyCount];
const char* apubFuncName(int code);

// Default FUNCKEY record of a code: its name, zero amount and status.
func_key FuncKeyConst(int code);
// The programmed FUNCKEY record of a code (1..800); all zero when the code
// is out of range or the record cannot be read.
func_key ReadFuncKey(int code);

// List numbers are stored with list 0 as 9999 so that 0 means "no list".
int GetFuncListNum(int16_t stored);
void SetFuncListNum(int16_t* slot, int n);

// Caption of a key. Modes 1 and 3 word-wrap, 1..3 cut the name. For code
// 1000 `size_class` carries the keyboard position minus one.
void GetFuncDesc(char* out, int code, int mode, int size_class, int style);
void AdjustDescriptor(char* text, int size_class, int style);

inline constexpr int kCaptionLen = 100;  // room for 5 wrapped lines
