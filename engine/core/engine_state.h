// What the engine's start-up leaves for the topics and the screens: the
// task identifiers, the start flag, the per-employee print store and the
// network printers' addresses. The start-up itself is the register's
// (engine/register/engine_init.h).
#pragma once
#include <cstdint>

#include "platform/kernel.h"

struct remote_global;

// Task identifiers.
extern ULONG ulInitEcrTid, ulIRCTid, ulMonitorTid, ulOncommTid, ulTimerTid, ulInitOrdTid;
extern volatile uint8_t ubObrOnStart;  // 1 from the memory layout until the engine is ready

// Per-employee print store "clk_prt.dat": op 99 creates it (every start),
// 1 writes, other values read; index < 0 addresses the header.
int FlashFileProc(remote_global* ctx, int skip, int index, int count, void* buf, int op);
inline constexpr int kClkPrtLinesPerEmp = 50;  // print lines kept per employee
inline constexpr int kClkPrtLineLen = 59;

// Network printer addresses of the print options as "%d.%d.%d.%d".
extern char aubEtherPrtIP[7][40];
void ReloadEtherIP();
