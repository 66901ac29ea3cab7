// File helpers of the backup services: whole files written and read with
// file calls, and the record files' memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace backup_io {

// Creates or truncates `path` (0666) and writes n bytes: false when the
// file cannot be made or a write comes short.
bool WriteWhole(const std::string& path, const void* data, size_t n);
// Appends to an open file descriptor: false on a short write.
bool WriteAll(int fd, const void* data, size_t n);
// Reads the whole file: false when it cannot be opened or read.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out);
// The path of file n of a kind (GetFilename); empty when it cannot be named.
std::string FileNamed(int n, int kind);
// The pause before each file of a backup or restore, so that the board's
// display and medium keep up.
void PauseBetweenFiles();
// Memory of record file `file` when its entry is sane and allocated; the
// number of its bytes (maximum records x record size) into *bytes.
uint8_t* FileMemory(int file, size_t* bytes);
// The touch-screen context's copy of a file (totals, stock) when it has
// the shape of the record file; nullptr otherwise.
uint8_t* ContextCopy(int file);

}  // namespace backup_io
