// Lines on the journal: the detail printers of this terminal (the
// "SEND TO DETAIL:" options and the detail routing record), a job on one of
// them, and loose lines printed there in the journal's frame.
#pragma once
#include <cstdint>

struct remote_global;

// Transaction kind bit of a receipt's trailer record.
inline constexpr uint32_t kTransKindTrailer = 0x8000;

// Detail printer slots of the routing record.
inline constexpr int kDetailSlots = 5;

// The "SEND TO DETAIL:" options keep the transaction off the detail printers.
bool DetailRefused(const remote_global* ctx);
// The detail printers of this terminal (0 = empty slot); false without a
// register number or routing record.
bool DetailPrinters(uint8_t printers[kDetailSlots]);
// Opens and closes a job on a detail printer.
void StartDetailJob(remote_global* ctx, uint8_t dest, uint16_t* counter);
void EndDetailJob(remote_global* ctx, uint8_t dest, uint16_t* counter);

// Prints `count` lines of `width` characters (stored `width` apart) to the
// detail printers of the terminal. 0.
int PrintJournalLines(remote_global* ctx, const char* lines, int width, int count);

// Writes "name, [value]" on the journal.
int PrintJournalDebug(const char* name, long value);
