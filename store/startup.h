// Bringing the programmed data up: mapping, layout at a first start or
// re-wiring at a normal start, and the memory part of the engine start.
#pragma once
#include <string>

// Maps the SRAM and NOR images under `root`, reads the hardware header and
// lays out (first start) or re-wires (normal start) the record files.
// *first_start tells which. 0, or a negative error.
// An image that is not blank but lacks the memory marker (a damaged byte, a
// half-written memory) is not laid out over before it is kept whole beside
// the live files with the suffix of KeptMemoryStamp(); when it cannot be
// kept, nothing is laid out and the start fails.
int StartMemory(const std::string& root, bool* first_start);
// "YYYYMMDD-HHMMSS" of the copies the last StartMemory kept ("": none).
const std::string& KeptMemoryStamp();

// first 0: reads the PLU and handheld files back; 1 (first start) or 2 (new
// allocation): loads the default programming.
void LoadProgrammedData(int first);

// Marks the SRAM as laid out ("1234").
void MarkSramInitialised();
