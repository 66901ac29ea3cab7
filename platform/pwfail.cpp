#include "platform/pwfail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/console.h"
#include "platform/fd_io.h"
#include "platform/sram.h"

// The undo log "sram.undo": a header, then one record per kept range, each
// followed by the original bytes of the range. A record is written with
// write() before the image is touched, so a process killed at any instant
// leaves every changed byte's original in a complete record; a record cut off
// by the kill never had its range touched and fails its length or check.
// No fsync: a killed process's completed write() and its MAP_SHARED stores
// both stay in the page cache and reach the files. (A crash of the host
// itself may write them back out of order; that is not guarded against.)
//
// The log is clean when it is empty or its header says so. The commit of the
// outermost bracket first marks the header clean (one small write, whole or
// not at all), then truncates. Records carry the bracket's sequence number,
// so records left behind by a truncate that failed never join a later
// bracket.

namespace {

static_assert(std::endian::native == std::endian::little, "the log is stored little-endian");

constexpr char kMagic[4] = {'Z', 'U', 'N', 'D'};
constexpr uint32_t kStateClean = 0;
constexpr uint32_t kStateOpen = 1;
constexpr size_t kChunk = 256;  // unit of write()'s compare

#pragma pack(push, 1)
struct UndoHeader {
  char magic[4];
  uint32_t state;
  uint32_t seq;  // bracket the records belong to
  uint32_t reserved;
};
struct UndoRecord {
  uint32_t seq;
  uint32_t offset;  // into the SRAM image
  uint32_t length;  // original bytes that follow
  uint32_t check;   // over seq, offset, length and the bytes
};
#pragma pack(pop)
static_assert(sizeof(UndoHeader) == 16);
static_assert(sizeof(UndoRecord) == 16);

struct UndoLog {
  std::recursive_mutex bracket;  // held for the life of an outermost bracket
  int fd = -1;
  std::string path;
  uint32_t seq = 0;
  uint64_t end = 0;     // bytes logged by the open bracket; 0 before its first record
  bool failed = false;  // a record of the open bracket could not be written
};

// Never destroyed: detached tasks may still be inside a bracket at exit.
UndoLog& Log() {
  static auto* log = new UndoLog;
  return *log;
}

thread_local int t_depth = 0;

uint32_t RecordCheck(const UndoRecord& r, const void* bytes) {
  uint32_t h = Fnv1a(kFnv1aStart, &r, offsetof(UndoRecord, check));
  return Fnv1a(h, bytes, r.length);
}

bool WriteAll(int fd, iovec* iov, int iovcnt, off_t at) {
  while (iovcnt > 0) {
    ssize_t n = pwritev(fd, iov, iovcnt, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    at += n;
    auto left = static_cast<size_t>(n);
    while (iovcnt > 0 && left >= iov->iov_len) {
      left -= iov->iov_len;
      ++iov;
      --iovcnt;
    }
    if (iovcnt > 0) {
      iov->iov_base = static_cast<char*>(iov->iov_base) + left;
      iov->iov_len -= left;
    }
  }
  return true;
}

bool WriteHeader(UndoLog& log, uint32_t state) {
  UndoHeader h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.state = state;
  h.seq = log.seq;
  iovec iov{&h, sizeof h};
  return WriteAll(log.fd, &iov, 1, 0);
}

// Caller holds the bracket mutex.
void Clear(UndoLog& log) {
  log.end = 0;
  log.failed = false;
  if (log.fd < 0) return;
  struct stat st {};
  if (fstat(log.fd, &st) == 0 && st.st_size == 0) return;
  uint32_t clean = kStateClean;
  iovec iov{&clean, sizeof clean};
  bool marked = WriteAll(log.fd, &iov, 1, offsetof(UndoHeader, state));
  if (ftruncate(log.fd, 0) != 0 && !marked) {
    ConsolePrintf("power-fail: cannot clear %s: %s\n\r", log.path.c_str(), std::strerror(errno));
  }
}

std::atomic<PowerFailKeepHook> g_keepHook{nullptr};

void Keep(UndoLog& log, void* p, size_t n) {
  if (n == 0) return;
  if (PowerFailKeepHook hook = g_keepHook.load(std::memory_order_acquire)) hook(p, n);
  if (t_depth == 0) {
    ConsolePrintf("power-fail: keep outside a bracket\n\r");
    return;
  }
  if (!InSram(p, n)) {
    ConsolePrintf("power-fail: kept range outside the SRAM image\n\r");
    return;
  }
  if (log.fd < 0) {
    ConsolePrintf("power-fail: no undo log\n\r");
    return;
  }
  if (log.end == 0) {
    ++log.seq;
    if (!WriteHeader(log, kStateOpen)) {
      if (!log.failed) ConsolePrintf("power-fail: cannot write %s: %s\n\r", log.path.c_str(), std::strerror(errno));
      log.failed = true;
      return;
    }
    log.end = sizeof(UndoHeader);
  }
  UndoRecord r{log.seq, SramOffset(p), static_cast<uint32_t>(n), 0};
  r.check = RecordCheck(r, p);
  iovec iov[2] = {{&r, sizeof r}, {p, n}};
  if (!WriteAll(log.fd, iov, 2, static_cast<off_t>(log.end))) {
    if (!log.failed) ConsolePrintf("power-fail: cannot write %s: %s\n\r", log.path.c_str(), std::strerror(errno));
    log.failed = true;
    // The next record is written over the partial one; drop it meanwhile.
    (void)!ftruncate(log.fd, static_cast<off_t>(log.end));
    return;
  }
  log.end += sizeof r + n;
}

}  // namespace

void SetPowerFailKeepHook(PowerFailKeepHook hook) { g_keepHook = hook; }

void PowerFailBegin() {
  Log().bracket.lock();
  ++t_depth;
}

void PowerFailEnd() {
  if (t_depth == 0) {
    ConsolePrintf("power-fail: end without begin\n\r");
    return;
  }
  UndoLog& log = Log();
  if (--t_depth == 0 && (log.end != 0 || log.failed)) Clear(log);
  log.bracket.unlock();
}

bool PowerFailInBracket() { return t_depth > 0; }

PowerFailGuard::PowerFailGuard() { PowerFailBegin(); }
PowerFailGuard::~PowerFailGuard() { PowerFailEnd(); }

void PowerFailGuard::keep(void* p, size_t n) { Keep(Log(), p, n); }

void PowerFailGuard::write(void* dst, const void* src, size_t n) {
  auto* d = static_cast<uint8_t*>(dst);
  auto* s = static_cast<const uint8_t*>(src);
  size_t i = 0;
  while (i < n) {
    size_t len = std::min(kChunk, n - i);
    if (std::memcmp(d + i, s + i, len) == 0) {
      i += len;
      continue;
    }
    // One record for a run of differing chunks.
    size_t j = i + len;
    size_t next = 0;
    while (j < n) {
      next = std::min(kChunk, n - j);
      if (std::memcmp(d + j, s + j, next) == 0) break;
      j += next;
      next = 0;
    }
    Keep(Log(), d + i, j - i);
    std::memcpy(d + i, s + i, j - i);
    i = j + next;
  }
}

void PowerFailGuard::fill(void* dst, int value, size_t n) {
  Keep(Log(), dst, n);
  std::memset(dst, value, n);
}

int PowerFailAttach(const std::string& root, bool discard) {
  UndoLog& log = Log();
  std::lock_guard lock(log.bracket);
  if (log.fd >= 0) close(log.fd);
  log.path = root + "/sram.undo";
  log.end = 0;
  log.failed = false;
  log.fd = open(log.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (log.fd < 0) {
    ConsolePrintf("power-fail: cannot open %s: %s\n\r", log.path.c_str(), std::strerror(errno));
    return -1;
  }
  UndoHeader h{};
  if (pread(log.fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) &&
      std::memcmp(h.magic, kMagic, sizeof kMagic) == 0) {
    log.seq = h.seq;
    if (discard && h.state == kStateOpen) {
      ConsolePrintf("power-fail: undo log of a replaced SRAM image dropped\n\r");
    }
  }
  if (discard) Clear(log);
  return 0;
}

void PowerFailDetach() {
  UndoLog& log = Log();
  std::lock_guard lock(log.bracket);
  if (log.fd >= 0) close(log.fd);
  log.fd = -1;
  log.end = 0;
  log.failed = false;
}

int PowerFailRecover() {
  UndoLog& log = Log();
  std::lock_guard lock(log.bracket);
  if (log.fd < 0) return 0;
  struct stat st {};
  if (fstat(log.fd, &st) != 0) {
    ConsolePrintf("power-fail: cannot read %s: %s\n\r", log.path.c_str(), std::strerror(errno));
    return -1;
  }
  if (st.st_size == 0) return 0;
  std::vector<uint8_t> buf(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < buf.size()) {
    ssize_t n = pread(log.fd, buf.data() + got, buf.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ConsolePrintf("power-fail: cannot read %s: %s\n\r", log.path.c_str(), std::strerror(errno));
      return -1;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  buf.resize(got);

  UndoHeader h{};
  if (buf.size() < sizeof h || (std::memcpy(&h, buf.data(), sizeof h), std::memcmp(h.magic, kMagic, sizeof kMagic) != 0)) {
    // No record of a bracket was completed before its header: nothing to undo.
    ConsolePrintf("power-fail: unrecognised %s dropped\n\r", log.path.c_str());
    Clear(log);
    return 0;
  }
  log.seq = h.seq;
  if (h.state != kStateOpen) {
    Clear(log);
    return 0;
  }
  if (!pubSram) {
    ConsolePrintf("power-fail: open bracket in %s but no SRAM image\n\r", log.path.c_str());
    return -1;
  }

  struct Range {
    uint32_t offset, length;
    size_t at;
  };
  std::vector<Range> ranges;
  size_t pos = sizeof h;
  while (buf.size() - pos >= sizeof(UndoRecord)) {
    UndoRecord r;
    std::memcpy(&r, buf.data() + pos, sizeof r);
    size_t data = pos + sizeof r;
    if (r.seq != h.seq || r.length > kSramSize || r.offset > kSramSize - r.length ||
        buf.size() - data < r.length || RecordCheck(r, buf.data() + data) != r.check) {
      break;  // the record being written when the process stopped
    }
    ranges.push_back({r.offset, r.length, data});
    pos = data + r.length;
  }
  // Newest first, so the oldest copy of a range kept twice wins.
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    std::memcpy(pubSram + it->offset, buf.data() + it->at, it->length);
  }
  Clear(log);
  if (!ranges.empty()) {
    ConsolePrintf("power-fail: interrupted update rolled back (%zu ranges)\n\r", ranges.size());
  }
  return static_cast<int>(ranges.size());
}
