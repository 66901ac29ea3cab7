// Where report files go on a medium and in the program folder: the store
// folder of the backups, the dated report folders, and the name of each
// report text file. Folders are made with mkdir(2); names taken from the
// programming (the store name) never climb out of their folder.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kStoreNameLen = 12;
// The current store folder's name (at most 12 characters).
extern char aubStoreName[15];
// While set, GetStoreName leaves aubStoreName alone.
extern uint8_t ubProtectStoreChange;

// Names of the report file numbers 400 to 433.
extern const char* const FileName1[34];

// 0 when `folder` can be opened and (name not empty) holds an entry named
// `name` (its first n characters when n > 0); -1 otherwise.
int find_file(const char* folder, const char* name, uint16_t n);
// Sets aubStoreName from the S-mode store name, else the store number.
void GetStoreName();
// Writes the path of file `n` into out (at least 150 bytes): kind 0 the raw
// backup file on the medium opened last ("name.REP" in the dated report
// folder for the totals files, the journal and the trace, the programming
// file's own name in the store folder), kind 1 a report text file on that
// medium, kind 2 one in the program folder; 10 more than a kind names its
// raw files ".PGM". 0, or 1 when a folder it needs cannot be made or the
// path does not fit (out untouched); 1 for any other kind.
int GetFilename(char* out, int n, int kind);
// The dated report folder's name for now ("REP_" and the date as the
// receipts print it), and the name GetFilename gives the raw backup file n
// (kind 0 or 10) inside its folder, without making any folder. "" when n
// has no raw file name.
std::string DatedFolderName();
std::string RawFileName(int n, int kind);
