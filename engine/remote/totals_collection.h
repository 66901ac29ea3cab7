// Report totals of several terminals: a terminal's totals file collected
// fragment by fragment into this terminal's consolidation files (level C,
// files 287 to 323), copied there or added up by the rule of each kind of
// totals; the grand totals of a terminal; the reset of a report and the
// zeroing of a totals file on another terminal.
//
// Results: 0 or a negative error: -69 a file that cannot be collected or a
// destination outside level C, -57 records larger than one fragment, -51 a
// terminal outside 1 to 32, -47 ("OFF LINE!", the terminal in Shell().OffReg()) when
// the terminal does not answer whole, or the error it answered. A
// collection stops at the fragment that fails; fragments merged stay merged.
#pragma once
#include <cstdint>
#include <span>

inline constexpr uint16_t kColCopyX = 0x2107;  // copies into the destination
inline constexpr uint16_t kColCopyZ = 0x2108;
inline constexpr uint16_t kColAddX = 0x2207;   // adds into the destination
inline constexpr uint16_t kColAddZ = 0x2208;
inline constexpr int kZOptionsSize = 84;       // the report job options a reset carries

// Collects file `source` of `terminal` (97, 109 to 286, 317 or 56) into file
// `destination` of this terminal. slot 0: the register's send buffer and
// answer slot (origin 0x20), 1: the back office's (0x10). The command is
// kept as the last collection command.
int FileCol(uint16_t command, int terminal, int source, int destination, int slot);

// FileCol of each of `terminals`, with the terminals asked at once: each
// other terminal's fragments come on a link of its own, and the fragments are
// stored in turn, the first of every terminal, then the second... results[i]
// (as many as terminals) is FileCol's result for terminals[i]; a terminal
// that fails leaves the others going, its fragments stored so far stored.
void FileColEach(uint16_t command, std::span<const int> terminals, int source, int destination, int slot,
                 std::span<int> results);

// The last collection command (0 before the first collection).
uint16_t LastColCommand();

// Stores one fragment: `count` entries of file `source` (its record size,
// with the 9-byte PLU code before each record for files indexed by PLU
// record) from record `first` into `destination`. merge 0 copies, 1 adds;
// local 1 when the entries are this terminal's own (PLU records line up).
int XzColn(int source, int destination, int first, int count, std::span<const uint8_t> data, int merge, int local);

// Adds the three grand totals of `terminal` into the consolidated grand
// totals. origin 0x20 or 0x10.
int GrandCol(int terminal, int file, int origin);

// Z reset of report `report` over totals file `file` on `terminal` (command
// 0x4A05); `options`: the report job options.
int ComZClr(int terminal, int file, int report, std::span<const uint8_t, kZOptionsSize> options, int origin);

// Zeroes totals file `file` on `terminal` (command 0x2408).
int ComZFile(int terminal, int file, int slot);

// A busy terminal (-7) is asked again after this many ticks, three times at
// most.
inline constexpr int kZBusyWaitTicks = 1000;
inline constexpr int kZTries = 3;
