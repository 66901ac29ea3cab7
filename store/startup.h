// Bringing the programmed data up: mapping, layout at a first start or
// re-wiring at a normal start, and the memory part of the engine start.
#pragma once
#include <string>
#include <vector>

struct alloc_para;

// Maps the SRAM and NOR images under `root`, reads the hardware header and
// lays out (first start) or re-wires (normal start) the record files.
// *first_start tells which. 0, or a negative error.
// An image that is not blank but lacks the memory marker (a damaged byte, a
// half-written memory) is not laid out over before it is kept whole beside
// the live files with the suffix of KeptMemoryStamp(); when it cannot be
// kept, nothing is laid out and the start fails.
// At a normal start the stored allocation record is checked first (as a new
// one would be): when it fails, nothing is changed and the result is
// kStartAllocationNotValid, with AllocationFault() saying what is wrong.
// Then the stored table and the values kept with it are compared with what
// that allocation lays out; entries that differ are set back to the layout
// (MendedLayout() lists them) once the old memory is kept like a damaged
// marker's.
int StartMemory(const std::string& root, bool* first_start);
inline constexpr int kStartAllocationNotValid = -2;
// "YYYYMMDD-HHMMSS" of the copies the last StartMemory kept ("": none).
const std::string& KeptMemoryStamp();
// What is wrong with the stored allocation record ("": nothing found).
const std::string& AllocationFault();
// The table entries and kept values the last StartMemory set back.
const std::vector<std::string>& MendedLayout();
// The entries of the stored table, and the values kept with the layout,
// that differ from what the stored allocation `a` lays out, each described
// in `faults`; with `mend` they are set back to the layout (the records stay
// where the layout put them). The check StartMemory runs.
void CompareStoredLayout(const alloc_para& a, bool mend, std::vector<std::string>* faults);

// After kStartAllocationNotValid and the operator's choice: checks `a` as a
// new allocation, keeps the old memory aside, stores `a` and lays the
// variable files out for it (the fixed programming stays). The engine then
// starts as after a new allocation (InitSmsMain(2, ...)). 0, or negative when
// `a` fails its checks, the old memory cannot be kept or the layout fails.
int StartWithAllocation(const std::string& root, const alloc_para& a);

// first 0: reads the PLU and handheld files back; 1 (first start) or 2 (new
// allocation): loads the default programming.
void LoadProgrammedData(int first);

// Marks the SRAM as laid out ("1234").
void MarkSramInitialised();
