// File helpers of the backup services: whole files written and read with
// file calls, and the record files' memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace backup_io {

// Creates or truncates `path` (0666), writes n bytes and flushes them to
// the medium: false, with the file and the reason on the console, when the
// file cannot be made or a write comes short (a full medium).
bool WriteWhole(const std::string& path, const void* data, size_t n);
// The files WriteWhole has written whole since the last reset, and their
// bytes: what a backup tells the operator it wrote.
struct WriteTally {
  int files = 0;
  long long bytes = 0;
};
void ResetWriteTally();
WriteTally GetWriteTally();
// WriteWhole into a hidden file beside `path` that then takes its name, so
// that `path` is either the old file or the new one, never a part.
bool ReplaceWhole(const std::string& path, const void* data, size_t n);
// Flushes a folder's entries (the names a rename gave) to the medium.
void SyncFolder(const std::string& dir);
// Test seam: asked before each file WriteWhole writes; a non-zero errno
// writes half of the file and fails with it, as a medium that fills up.
using WriteFault = std::function<int(const std::string& path)>;
void SetWriteFault(WriteFault fault);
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
