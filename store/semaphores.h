// The terminal's named semaphores, created once with count 1 and used as
// locks by every layer: printer ports, checks, files, totals posting,
// kitchen, PLU changes, card terminals, the network and the key path.
#pragma once
#include "platform/kernel.h"

enum EngineSem : int {
  SEM_PRT0 = 0,  // "PRT0".."PRT9", "PRTa".."PRTd": ports 1..14
  SEM_CHKS = 14, SEM_FLPD, SEM_FLCK, SEM_RPUP, SEM_KPSD, SEM_KPOD, SEM_PLUD, SEM_REPC, SEM_EFT, SEM_USBK,
  SEM_IRC, SEM_EFTCOMP, SEM_EFTSEND, SEM_MAC, SEM_OBRSM, SEM_ORDSM, SEM_PRTG,
  SEM_COUNT,
};
static_assert(SEM_COUNT == 31);
void CreateSemaphore();
ULONG EngineSemId(int which);

// The "OBRSM" semaphore (created on first use when the start-up has not).
unsigned long ObrSem();
