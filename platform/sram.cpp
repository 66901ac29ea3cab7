#include "platform/sram.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/fd_io.h"
#include "platform/pwfail.h"

uint8_t* pubSram = nullptr;
uint8_t* pubNor = nullptr;

namespace {

int g_lockFd = -1;

// One process at a time owns a data root: a second terminal or key-script
// run on the same images would interleave their updates.
bool LockRoot(const std::string& root) {
  const std::string path = root + "/sram.lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    ConsolePrintf("sram: cannot open %s: %s\n\r", path.c_str(), std::strerror(errno));
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ConsolePrintf("sram: the data root %s is in use by another process\n\r", root.c_str());
    close(fd);
    return false;
  }
  g_lockFd = fd;
  return true;
}

void UnlockRoot() {
  if (g_lockFd >= 0) close(g_lockFd);
  g_lockFd = -1;
}

// Made under a temporary name and renamed, so a killed process never leaves
// a short image that the next start would move aside.
bool CreateImage(const std::string& path, size_t size) {
  const std::string tmp = path + ".new";
  int fd = open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    ConsolePrintf("sram: cannot create %s: %s\n\r", tmp.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (!ok) ConsolePrintf("sram: cannot size %s: %s\n\r", tmp.c_str(), std::strerror(errno));
  close(fd);
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    ConsolePrintf("sram: cannot rename %s: %s\n\r", tmp.c_str(), std::strerror(errno));
    ok = false;
  }
  if (!ok) unlink(tmp.c_str());
  return ok;
}

// Maps the image at path, making it anew (zeroed) when it is missing or of
// the wrong size; *made tells which. nullptr on failure.
uint8_t* MapImage(const std::string& path, size_t size, bool* made) {
  *made = false;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != size) {
      const std::string bad = path + ".bad";
      ConsolePrintf("sram: %s has %lld bytes, not %zu; moved to %s\n\r", path.c_str(),
                    static_cast<long long>(st.st_size), size, bad.c_str());
      if (std::rename(path.c_str(), bad.c_str()) != 0) {
        ConsolePrintf("sram: cannot rename %s: %s\n\r", path.c_str(), std::strerror(errno));
        return nullptr;
      }
      *made = true;
    }
  } else if (errno == ENOENT) {
    *made = true;
  } else {
    ConsolePrintf("sram: cannot read %s: %s\n\r", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  if (*made && !CreateImage(path, size)) return nullptr;

  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    ConsolePrintf("sram: cannot open %s: %s\n\r", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  // An image an older version left readable by others (it holds passwords).
  if (fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) fchmod(fd, st.st_mode & 0700);
  void* p = MAP_FAILED;
  if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) == size) {
    p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) ConsolePrintf("sram: cannot map %s: %s\n\r", path.c_str(), std::strerror(errno));
  } else {
    ConsolePrintf("sram: %s changed size while opening\n\r", path.c_str());
  }
  close(fd);  // the mapping keeps the file
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

}  // namespace

int SramMap(const std::string& root) {
  SramUnmap();
  if (!LockRoot(root)) return -1;
  bool sram_made = false;
  bool nor_made = false;
  uint8_t* sram = MapImage(root + "/sram.img", kSramSize, &sram_made);
  if (!sram) {
    UnlockRoot();
    return -1;
  }
  uint8_t* nor = MapImage(root + "/nor.img", kNorSize, &nor_made);
  if (!nor) {
    munmap(sram, kSramSize);
    UnlockRoot();
    return -1;
  }
  pubSram = sram;
  pubNor = nor;
  // A new image has nothing to roll back: the old log belongs to the old one.
  if (PowerFailAttach(root, sram_made) != 0 || PowerFailRecover() < 0) {
    SramUnmap();
    return -1;
  }
  return 0;
}

void SramUnmap() {
  PowerFailDetach();
  if (pubSram) munmap(pubSram, kSramSize);
  if (pubNor) munmap(pubNor, kNorSize);
  pubSram = nullptr;
  pubNor = nullptr;
  UnlockRoot();
}

bool SramInitialised() {
  return pubSram && (std::memcmp(pubSram, "1234", 4) == 0 || std::memcmp(pubSram, "2468", 4) == 0);
}

bool SramBlank() {
  if (!pubSram) return true;
  static const uint8_t zeros[4096] = {};
  for (size_t at = 0; at < kSramSize; at += sizeof zeros)
    if (std::memcmp(pubSram + at, zeros, sizeof zeros) != 0) return false;
  return true;
}

namespace {

// Whole or not at all: written under a temporary name, synced, then renamed.
bool WriteCopy(const std::string& path, const uint8_t* data, size_t size) {
  const std::string tmp = path + ".new";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && WriteAll(fd, data, size);
  if (ok) ok = fsync(fd) == 0;
  if (fd >= 0) close(fd);
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ConsolePrintf("sram: cannot write %s: %s\n\r", path.c_str(), std::strerror(errno));
    unlink(tmp.c_str());
  }
  return ok;
}

}  // namespace

bool SramKeepCopy(const std::string& root, const std::string& suffix) {
  if (!pubSram || !pubNor) return false;
  return WriteCopy(root + "/sram.img." + suffix, pubSram, kSramSize) &&
         WriteCopy(root + "/nor.img." + suffix, pubNor, kNorSize);
}

bool InSram(const void* p, size_t n) {
  if (!pubSram || !p) return false;
  auto a = reinterpret_cast<uintptr_t>(p);
  auto base = reinterpret_cast<uintptr_t>(pubSram);
  return a >= base && n <= kSramSize && a - base <= kSramSize - n;
}

uint32_t SramOffset(const void* p) {
  return InSram(p) ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(pubSram))
                   : 0;
}

uint8_t* SramPtr(uint32_t offset) {
  return pubSram && offset != 0 && offset < kSramSize ? pubSram + offset : nullptr;
}
