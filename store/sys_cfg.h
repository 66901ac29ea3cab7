// Hardware configuration of the terminal, read from the SRAM header.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct sys_cfg {
  uint16_t uwKbdRows;   // 6 for the 90-key keyboard, 10 for the 160-key one
  uint16_t uwKbdCols;   // 15 or 16
  uint8_t ubKeyType;    // 1 = 90 keys, 0 = 160 keys
  uint8_t ubSysRp;      // receipt printer kind: 1 journal printer fitted, 2 not
  uint8_t ubJournal;    // 1 when a journal printer is fitted
  uint8_t ubSpare;
  uint32_t ulSramSize;
  uint8_t ubContrast;
  uint8_t aubSpare[3];
};
#pragma pack(pop)

// SRAM header fields.
inline constexpr int kHdrKbdKind = 4;     // 0x40 = 90-key keyboard
inline constexpr int kHdrJournal = 6;     // non-zero: journal printer fitted
inline constexpr int kHdrSramSize = 8;    // u32
inline constexpr int kHdrContrast = 13;

// The application's version text (version listing, backup version file).
inline constexpr char kApplicationVersion[] = "V1.00 STD 2026-12-15";

extern sys_cfg xSysCfg;

void SetSysConf(const uint8_t* sram);
int getKeyType();
int getSysRp();
