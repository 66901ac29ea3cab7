// Engine start-up: the engine initialisation, the
// per-employee print store, the first-start questions and the engine tasks.
#pragma once
#include <cstdint>
#include <string>

#include "platform/kernel.h"

struct remote_global;

// Task identifiers.
extern ULONG ulInitEcrTid, ulIRCTid, ulMonitorTid, ulOncommTid, ulTimerTid, ulInitOrdTid;
extern volatile uint8_t ubObrOnStart;  // 1 from the memory layout until the engine is ready

// Engine initialisation: first 0 normal start, 1 first start, 2 after a new
// memory allocation; lists non-zero clears the own context's list stack.
void InitSmsMain(int first, int lists);
// The register number and printer routing of a first start; marks the SRAM.
int FirstStartSetup(int reg);
// A first start on the screen: asks the register number (display text 70 as
// the title, 1 to 32 in at most 2 digits) until one is given and
// FirstStartSetup takes it. A number refused, or a prompt closed without
// one, shows its error and the number is asked again. The register number.
int AskRegisterNumber();
// A normal start whose stored memory allocation failed its checks
// (StartMemory's kStartAllocationNotValid): says on the screen what is
// wrong, offers the memory allocation screen with the default allocation as
// proposal, then the default allocation after a yes. 0 when an allocation
// has been laid out (the old memory kept aside; the engine starts with
// InitSmsMain(2, ...)); negative when the operator declined, the memory left
// as it is, after saying that the terminal cannot start.
int OfferNewAllocation(const std::string& root);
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
