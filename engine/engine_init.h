// Engine start-up: the named semaphores, the engine initialisation, the
// per-employee print store, the first-start questions and the engine tasks.
#pragma once
#include <cstdint>

#include "platform/kernel.h"

struct remote_global;

// Semaphores of the engine, created once with count 1 and used as locks.
enum EngineSem : int {
  SEM_PRT0 = 0,  // "PRT0".."PRT9", "PRTa".."PRTd": ports 1..14
  SEM_CHKS = 14, SEM_FLPD, SEM_FLCK, SEM_RPUP, SEM_KPSD, SEM_KPOD, SEM_PLUD, SEM_REPC, SEM_EFT, SEM_USBK,
  SEM_IRC, SEM_EFTCOMP, SEM_EFTSEND, SEM_MAC, SEM_OBRSM, SEM_ORDSM, SEM_PRTG,
  SEM_COUNT,
};
static_assert(SEM_COUNT == 31);
void CreateSemaphore();
ULONG EngineSemId(int which);

// Task identifiers.
extern ULONG ulInitEcrTid, ulIRCTid, ulMonitorTid, ulSasrTid, ulOncommTid, ulTimerTid, ulInitOrdTid;
extern volatile uint8_t ubObrOnStart;  // 1 from the memory layout until the engine is ready

// Engine initialisation: first 0 normal start, 1 first start, 2 after a new
// memory allocation; lists non-zero clears the own context's list stack.
void InitSmsMain(int first, int lists);
// The register number and printer routing of a first start; marks the SRAM.
int FirstStartSetup(int reg);
// Counts one power-up.
void CountPowerUp();

// Per-employee print store "clk_prt.dat": op 99 creates it (every start),
// 1 writes, other values read; index < 0 addresses the header.
int FlashFileProc(remote_global* ctx, int skip, int index, int count, void* buf, int op);
inline constexpr int kClkPrtLinesPerEmp = 50;  // print lines kept per employee
inline constexpr int kClkPrtLineLen = 59;

void SetDrawerAlarm(int on);
// Network printer addresses of the print options as "%d.%d.%d.%d".
extern char aubEtherPrtIP[7][40];
void ReloadEtherIP();

// Body of task "NASR": serves one request of another terminal per event 0x40.
void IRCTask(ULONG, ULONG, ULONG, ULONG);
