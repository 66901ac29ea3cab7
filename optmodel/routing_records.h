// The record layouts of the printer and kitchen routing files, which the
// routing editors write and the program listings print: the system printer
// table (SYS_PRT_ROUTE), the kitchen video routing (KV_ROUTE) and the kitchen
// printer routing (KP_ROUTE).
#pragma once
#include <cstdint>

// SYS_PRT_ROUTE: one record a system printer, its descriptor from byte 0,
// then its main and backup register and port.
namespace sysprt {
inline constexpr int kPrinters = 40;
inline constexpr int kRecSize = 16;
inline constexpr int kDescLen = 10;
inline constexpr int kMainReg = 10, kBackReg = 11, kMainPort = 12, kBackPort = 13;
}  // namespace sysprt

// KV_ROUTE: the one kitchen video record, its descriptor from byte 0.
namespace kvroute {
inline constexpr int kRecSize = 16;
inline constexpr int kDescLen = 10;
inline constexpr int kReg = 10, kBackup = 11, kPort = 12;
// PORT# takes bits 1-3 of its byte; the other bits are kept.
inline constexpr uint8_t kPortMask = 0x0E;
inline constexpr int kMaxPort = kPortMask >> 1;
}  // namespace kvroute

// KP_ROUTE: one record for the group or one a register, four kitchen printer
// periods of ten rows, a row the system printer and the nine KP groups.
namespace kproute {
inline constexpr int kRegisters = 32;
inline constexpr int kPeriods = 4;
inline constexpr int kRows = 10;
inline constexpr int kCells = 9;  // KP#1..KP#9
inline constexpr int kRowSize = 10;
inline constexpr int kPeriodSize = kRows * kRowSize;
inline constexpr int kRecSize = kPeriods * kPeriodSize;
}  // namespace kproute
