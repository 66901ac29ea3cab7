/*
 * Maps the EngineSem numbers to kernel semaphore ids, which CreateSemaphore finds by name or
 * creates and EngineSemId hands out.
 */
#include "store/semaphores.h"

#include "platform/console.h"

namespace {

ULONG g_sem[SEM_COUNT];
bool g_semMade = false;

// Same order as EngineSem: SEM_CHKS is 14, so "CHKS" must follow the fourteen port names.
const char* const kSemNames[SEM_COUNT] = {
    "PRT0", "PRT1", "PRT2", "PRT3", "PRT4", "PRT5", "PRT6", "PRT7", "PRT8", "PRT9", "PRTa", "PRTb", "PRTc", "PRTd",
    "CHKS", "FLPD", "FLCK", "RPUP", "KPSD", "KPOD", "PLUD", "REPC", "EFT", "USBk", "IRC", "EFTCOMP", "EFTSEND",
    "MAC", "OBRSM", "ORDSM", "PRTG",
};

}  // namespace

void CreateSemaphore() {
  for (int i = 0; i < SEM_COUNT; ++i) {
    // A semaphore that already has the name is taken over instead of created again.
    if (sm_ident(kSemNames[i], 0, &g_sem[i]) == ERR_OK) continue;
    if (sm_create(kSemNames[i], 1, 0, &g_sem[i]) != ERR_OK)
      ConsolePrintf("semaphore %s not created\n\r", kSemNames[i]);
  }
  g_semMade = true;
  ConsoleTraceAt("sysinit", 104, "Sema4 created\r");
}

ULONG EngineSemId(int which) {
  if (!g_semMade) CreateSemaphore();
  return which >= 0 && which < SEM_COUNT ? g_sem[which] : 0;
}

unsigned long ObrSem() {
  // Initialized once, on the first call; later calls return the same id.
  static ULONG id = [] {
    ULONG smid = 0;
    if (sm_ident("OBRSM", 0, &smid) != ERR_OK) sm_create("OBRSM", 1, 0, &smid);
    return smid;
  }();
  return id;
}
