// The working copy of the system-mode options that the system option dialog
// edits, and the edits of its fields that are more than a number: addresses,
// the store name and the drawer timing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "store/smode_opt.h"

// Filled when the system option dialog opens; written back whole by its OK.
extern smode_opt g_SmodeOpt;
// 1 from the dialog's loading to its first change of page.
extern uint8_t g_ubSysOptFirstFlag;

// Reads a dotted IPv4 address: four groups of 1 to 3 digits, each 0..255,
// or "" or "0" for 0.0.0.0. False (out untouched) for anything else.
bool ParseIpAddress(const char* text, uint8_t out[4]);
// "a.b.c.d" of four address bytes.
void FormatIpAddress(const uint8_t address[4], char* out, size_t size);

// Replaces the store name: the field is cleared, then the name copied (at
// most 12 characters). False, the field untouched, when the name is not one
// SmodeStoreNameValid takes.
bool SetStoreName(smode_opt& opt, const char* name);

// Brings the drawer timing of a record into its ranges: an open count of 0
// or above 5 becomes 1, an open time outside 100..500 ms 200, a delay
// outside 100..1000 ms 100. True when something was repaired.
bool RepairDrawerTiming(smode_opt& opt);
