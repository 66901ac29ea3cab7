// File helpers of the backup services.
#include "reports/backup/backup_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/child.h"
#include "platform/console.h"
#include "reports/report_names.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

namespace backup_io {

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A result of 0
// also ends it, which avoids looping forever.
bool WriteAll(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

namespace {

WriteFault g_fault;
WriteTally g_tally;

// The result is false in every case, so a caller can report and fail in one statement.
bool Failed(const std::string& path, int err) {
  ConsolePrintf("backup: %s cannot be written: %s\n", path.c_str(), std::strerror(err));
  return false;
}

}  // namespace

void SetWriteFault(WriteFault fault) { g_fault = std::move(fault); }

void ResetWriteTally() { g_tally = {}; }
WriteTally GetWriteTally() { return g_tally; }

bool WriteWhole(const std::string& path, const void* data, size_t n) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return Failed(path, errno);
  const int fault = g_fault ? g_fault(path) : 0;
  // An injected fault writes n / 2 bytes, 500 of 1000, and then fails. The flush is tried only
  // after a complete write.
  bool ok = WriteAll(fd, data, fault != 0 ? n / 2 : n) && fault == 0 && ::fsync(fd) == 0;
  // errno is saved before close can overwrite it.
  const int err = fault != 0 ? fault : errno;
  // close stands first so that the descriptor is released after a failed write too, and its own
  // failure also counts as a failed file.
  ok = ::close(fd) == 0 && ok;
  if (!ok) return Failed(path, err != 0 ? err : EIO);
  ++g_tally.files;
  g_tally.bytes += static_cast<long long>(n);
  return true;
}

bool ReplaceWhole(const std::string& path, const void* data, size_t n) {
  const size_t slash = path.rfind('/');
  // Both a folder and a name are needed: "/a/b" is written as "/a/.b.new", while "b" or "/a/" is
  // refused.
  if (slash == std::string::npos || slash + 1 >= path.size()) return false;
  const std::string dir = path.substr(0, slash);
  const std::string fresh = dir + "/." + path.substr(slash + 1) + ".new";
  if (!WriteWhole(fresh, data, n)) {
    ::unlink(fresh.c_str());
    return false;
  }
  // The hidden file is in the same folder, so the rename stays within one file system and swaps
  // the name in a single step.
  if (::rename(fresh.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(fresh.c_str());
    return Failed(path, err);
  }
  // The file's contents were flushed by WriteWhole; the new name needs the folder flushed as well
  // to survive a power cut.
  SyncFolder(dir);
  return true;
}

// Works on a best-effort basis: a folder that cannot be opened or flushed is not reported to the
// caller.
void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string FileNamed(int n, int kind) {
  char path[160] = {};
  if (GetFilename(path, n, kind) != 0) return {};
  return path;
}

void PauseBetweenFiles() {
  if (OnBoard()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

uint8_t* FileMemory(int file, size_t* bytes) {
  *bytes = 0;
  // File numbers start at 1; entry 0 is refused.
  if (paxFileTab == nullptr || file < 1 || file >= kFileCount) return nullptr;
  const file_entry& e = paxFileTab[file];
  if (e.max == 0 || e.size == 0 || e.addr == 0) return nullptr;
  uint8_t* mem = FileAddr(file);
  // The size is set only with a valid pointer, so *bytes stays 0 whenever nullptr is returned.
  // Widening before the multiplication keeps the product from overflowing a narrower type.
  if (mem != nullptr) *bytes = size_t(e.max) * e.size;
  return mem;
}

uint8_t* ContextCopy(int file) {
  const ram_file_entry* t = RamFileTab(&xEcrGP);
  if (t == nullptr || paxFileTab == nullptr || t[file].addr == nullptr) return nullptr;
  const file_entry& e = paxFileTab[file];
  // Both maximum and record size must agree, since a caller that moves the record file's byte
  // count would otherwise overrun the copy or misplace its records.
  if (t[file].max != e.max || t[file].size != e.size) return nullptr;
  return t[file].addr;
}

}  // namespace backup_io
