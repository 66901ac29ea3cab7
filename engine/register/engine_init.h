// Engine start-up: the engine initialisation, which starts every topic, the
// first-start questions and the request task. What the start-up leaves for
// the topics and the screens is in engine/core/engine_state.h.
#pragma once
#include <string>

#include "platform/kernel.h"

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

// Body of task "NASR": serves one request of another terminal per event 0x40.
void IRCTask(ULONG, ULONG, ULONG, ULONG);
