// The employee record (CASHIER) and the authority level record (AUTH_OPT)
// as stored.
#pragma once
#include <cstdint>

inline constexpr int kEmpRecSize = 60;   // CASHIER record
inline constexpr int kAuthRecSize = 20;  // AUTH_OPT record
inline constexpr int kDallasIdLen = 7;
inline constexpr int kOpCodeLen = 5;     // operating and clock-in codes: 10 packed-BCD digits

#pragma pack(push, 1)
// Employee record (record file 79 CASHIER, stored format).
struct cashier_rec {
  char acName[12];                 // 0: empty first byte = unnamed
  uint8_t aubRsv12[12];            // 12
  uint8_t aubOpCode[kOpCodeLen];   // 24: operating code
  uint8_t aubClockIn[kOpCodeLen];  // 29: clock-in code
  uint8_t ubAuthLevel;             // 34: authority level 1..9 (BCD), 0 not linked
  uint8_t aubRsv35[12];            // 35
  uint8_t ubDrawer;                // 47: open drawer number
  uint8_t ubFlags;                 // 48: kEmp* flags
  uint8_t aubScreen[2];            // 49: default screen level, three BCD digits (low nibble of 49, 50)
  uint8_t ubPriceLevel;            // 51: default price level (BCD), 0 none
  uint8_t aubDallas[kDallasIdLen]; // 52: Dallas key identifier
  uint8_t ubRegister;              // 59: register holding the drawer (BCD), 0 any
};
#pragma pack(pop)
static_assert(sizeof(cashier_rec) == kEmpRecSize);

// Flags of byte 48.
inline constexpr uint8_t kEmpTraining = 0x02;     // "TRAINING MODE"
inline constexpr uint8_t kEmpManager = 0x04;      // "MANAGER"
inline constexpr uint8_t kEmpMgrDallas = 0x08;    // "MANAGER PASSWORD USING DALLAS KEY"
inline constexpr uint8_t kEmpMgrMcr = 0x20;       // "MANAGER PASSWORD USING MCR"

// Authority level record (AUTH_OPT): 12-character descriptor, then the
// permission bytes from byte 12.
inline constexpr int kAuthPermBase = 12;
