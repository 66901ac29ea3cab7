// Paper files of the internal printers. The printer bytes are rendered into
// text, one printed line per text line:
//   - a line feed ends the line;
//   - the port type's command strings (those that begin with a control byte)
//     are recognised: LONG FEED n gives n line feeds, FULL CUT and PART. CUT
//     a line "=== CUT ===", LOGO n a line "[LOGO n]"; every other command
//     (initialise, styles, expanded, their cancels) is dropped;
//   - a stored image (FS p n m, or ESC g n m on printer type 17) gives a
//     line "[IMAGE n]";
//   - the fixed sequences station select (ESC c 0 n), image download
//     (ESC g 0 n), upside-down select
//     (ESC { n), code table (ESC t n), drawer kick (ESC p 0 0 0) and the
//     barcode set-up (GS H n, GS h n, GS k m n) are dropped, the barcode's
//     digits print as text;
//   - any other byte below 0x20 is dropped; the rest is kept as the printer
//     byte (code page 437 for the characters above 0x7F).
#include "devices/paper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "devices/print.h"
#include "devices/short_copy.h"
#include "platform/data_root.h"
#include "platform/fd_io.h"
#include "store/errors.h"
#include "store/record_files.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t FS = 0x1C;
constexpr uint8_t GS = 0x1D;

std::mutex& PaperLock() {
  static std::mutex m;
  return m;
}

// The text of the paper as it is rendered: plain bytes appended to, with
// room kept from one packet to the next (a line's few appends are most of
// what gathering it costs).
class PaperText {
 public:
  void append(const char* s, size_t n) {
    if (n == 0) return;
    if (size_ + n > room_.size()) Grow(n);
    CopyShort(room_.data() + size_, s, n);
    size_ += n;
  }
  void append(size_t count, char c) {
    if (count == 0) return;
    if (size_ + count > room_.size()) Grow(count);
    std::memset(room_.data() + size_, c, count);
    size_ += count;
  }
  PaperText& operator+=(char c) {
    if (size_ == room_.size()) Grow(1);
    room_[size_++] = c;
    return *this;
  }
  PaperText& operator+=(const std::string& text) {
    append(text.data(), text.size());
    return *this;
  }
  const char* data() const { return room_.data(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

 private:
  void Grow(size_t more) { room_.resize(std::max(2 * room_.size(), size_ + more + 256)); }
  std::vector<char> room_;
  size_t size_ = 0;
};

// A paper file is opened once and kept open; it is opened afresh when the
// data root changes or the file was removed (fresh paper). Each write goes
// to the file with write(2) before it is answered: nothing printed waits in
// this process, so a process that is killed loses no line it reported
// printed. A batch (PaperBatch) gathers the lines of one print packet and
// writes them with one call.
struct Paper {
  int fd = -1;
  std::string root;       // the data root fd was opened under
  bool mid = false;        // the paper stands inside a line
  // The file open on fd was found writable by access(2) as a print job
  // began; the later packets of the job rely on it. Under PaperLock.
  bool writable = false;
  // A batch is gathering: set and cleared under PaperLock, read without it
  // by PaperReady as a line begins.
  std::atomic<bool> batch = false;
  PaperText gathered;     // its text
  bool batch_mid = false; // mid as the file has it
  off_t batch_at = 0;     // the file's size when the batch began
};
Paper g_paper[2];  // ports 13 and 14
PaperTap g_tap = nullptr;

std::string PaperDir() { return DataRoot() + "/paper"; }

bool EnsureDir() { return mkdir(PaperDir().c_str(), 0700) == 0 || errno == EEXIST; }

void ClosePaper(Paper& f) {
  if (f.fd >= 0) close(f.fd);
  f.fd = -1;
  f.writable = false;
}

// The open paper file of port 13 or 14 (-1: it cannot be written), opened
// afresh when needed; *size gets its size, *kept whether the file open
// before was kept. Under PaperLock.
int PaperFd(int port, off_t* size = nullptr, bool* kept = nullptr) {
  Paper& f = g_paper[port - 13];
  struct stat st{};
  if (kept) *kept = false;
  if (f.fd >= 0 && f.root == DataRoot() && fstat(f.fd, &st) == 0 && st.st_nlink > 0) {
    if (size) *size = st.st_size;
    if (kept) *kept = true;
    return f.fd;
  }
  ClosePaper(f);
  const std::string path = PaperPath(port);
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && EnsureDir()) {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) f.mid = false;  // fresh paper
  }
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  f.fd = fd;
  f.root = DataRoot();
  if (size) *size = st.st_size;
  return fd;
}

bool WriteAll(int fd, const PaperText& text) { return ::WriteAll(fd, text.data(), text.size()); }

// Length of the fixed sequence at s (0: none).
int FixedSeq(const uint8_t* s, int left) {
  if (s[0] == ESC && left >= 2) {
    if (s[1] == 'p') return left >= 5 ? 5 : left;
    if (s[1] == 'c' || s[1] == 'g') return left >= 4 ? 4 : left;
    if (s[1] == '{' || s[1] == 't') return left >= 3 ? 3 : left;
  }
  if (s[0] == GS && left >= 2) {
    if (s[1] == 'H' || s[1] == 'h') return left >= 3 ? 3 : left;
    if (s[1] == 'k') return left >= 4 ? 4 : left;
  }
  return 0;
}

// Number of the stored image printed by the sequence at s (4 bytes), -1
// when it is none. ESC g 0 n starts an image download instead.
int ImageSeq(const uint8_t* s, int left) {
  if (left < 4) return -1;
  if (s[0] == FS && s[1] == 'p') return s[2];
  if (s[0] == ESC && s[1] == 'g' && s[2] != 0) return s[2];
  return -1;
}

// Eight bytes at a time: the high bit of each control byte (below 0x20) of
// a word set. Only the lowest set bit is exact (a borrow may mark the bytes
// above it); it marks the first control byte in memory order.
uint64_t ControlMask(const uint8_t* s) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  uint64_t w;
  std::memcpy(&w, s, sizeof w);
  return (w - kOnes * 0x20) & ~w & kHighs;
}

// The first control byte of data at or after i, or length.
int NextControl(const uint8_t* data, int i, int length) {
  for (; i + 8 <= length; i += 8)
    if (const uint64_t m = ControlMask(data + i)) return i + __builtin_ctzll(m) / 8;
  while (i < length && data[i] >= 0x20) ++i;
  return i;
}

struct Match {
  int command = -1;
  int length = 0;
};

// Whether n bytes at a and b are the same: the few bytes a line's commands
// and driver record are checked by, compared in place.
inline bool SameBytes(const uint8_t* a, const uint8_t* b, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// How the paper renders the start of a printed line: the printer's command
// prefix and the first four characters after it, on paper that stands inside
// a line or not. Every byte of a command that begins in the prefix lies
// within four bytes of it, so this is all that decides what the prefix puts
// on the paper and how many characters its commands take.
struct LineStart {
  static constexpr int kPrefixMax = 24;
  static constexpr int kAhead = 4;
  static constexpr int kTextMax = 64;
  uint8_t prefix[kPrefixMax];
  int prefix_length = 0;
  uint32_t ahead = 0;  // the four characters
  bool mid = false;    // the paper stood inside a line
  bool used = false;
  int skip = 0;  // the characters its commands take
  int length = 0;  // of text
  char text[kTextMax];  // what it puts on the paper
};

// The command strings of a printer type's driver record that can be
// recognised: those of 1 to 4 bytes that begin with a control byte. They
// are grouped by their first byte, and `starts` marks the bytes they begin
// with, so that a byte no command begins with is passed over at once. Built
// once a driver record and kept while the record stays the same.
struct Commands {
  struct Entry {
    uint8_t bytes[4];
    int len;
    int command;  // the command number, or -1 - number for its cancel
  };
  static constexpr int kDrvBytes = 10 * (kCmdLogo + 1);
  uint8_t drv[kDrvBytes] = {};  // the record they were built from
  bool built = false;
  bool none = true;  // built for no driver record
  Entry entries[2 * (kCmdLogo + 1)] = {};  // grouped by first byte, in driver order within a group
  uint8_t group[33] = {};  // the entries of first byte b: group[b] .. group[b + 1] - 1
  uint32_t starts = 0;     // bit b: a command begins with control byte b
  struct Memo {
    uint64_t key = 0;  // the bytes looked up (at most 4) and their count
    Match match;
    bool used = false;
  };
  static constexpr int kMemo = 16;
  mutable Memo memo[kMemo];  // used under PaperLock, as the commands are
  static constexpr int kStarts = 8;
  LineStart line_starts[kStarts];  // line starts rendered with these commands
  // Whether the last station select asked about renders to nothing.
  uint8_t select[8] = {};
  int select_length = -1;
  bool select_dropped = false;

  // Rebuilds from `record` (nullptr: no driver) when it differs from the last.
  void Use(const uint8_t* record) {
    if (built && (record ? !none && SameBytes(drv, record, kDrvBytes) : none)) return;
    built = true;
    none = record == nullptr;
    for (Memo& m : memo) m.used = false;
    for (LineStart& l : line_starts) l.used = false;
    select_length = -1;
    std::memset(group, 0, sizeof group);
    starts = 0;
    if (none) return;
    std::memcpy(drv, record, kDrvBytes);
    Entry found[2 * (kCmdLogo + 1)];
    int count = 0;
    for (int c = 0; c <= kCmdLogo; ++c) {
      const uint8_t* e = drv + 10 * c;
      for (int cancel = 0; cancel < 2; ++cancel) {
        const int len = cancel ? e[9] : e[8];
        const uint8_t* bytes = cancel ? e + 4 : e;
        if (len < 1 || len > 4 || bytes[0] >= 0x20) continue;
        Entry& n = found[count++];
        std::memcpy(n.bytes, bytes, size_t(len));
        n.len = len;
        n.command = cancel ? -1 - c : c;  // cancels are dropped like unknown commands
        starts |= 1u << bytes[0];
        ++group[bytes[0] + 1];
      }
    }
    for (int b = 0; b < 32; ++b) group[b + 1] = uint8_t(group[b + 1] + group[b]);
    uint8_t next[32];
    std::memcpy(next, group, sizeof next);
    for (int i = 0; i < count; ++i) entries[next[found[i].bytes[0]]++] = found[i];
  }

  bool MayStart(uint8_t b) const { return b < 0x20 && (starts >> b & 1u); }

  // The longest command at s (the first in driver order of that length);
  // s[0] is a control byte. It depends on the first bytes of s only (as
  // many as a command has at most), which a line's few command sequences
  // repeat line after line: the answers are kept by those bytes.
  Match At(const uint8_t* s, int left) const {
    const int n = left < 4 ? left : 4;
    uint64_t key = uint64_t(n) << 32;
    if (n == 4) {
      uint32_t w;
      std::memcpy(&w, s, sizeof w);
      key |= uint64_t(w);  // the bytes in memory order, as the loop below puts them
    } else {
      for (int k = 0; k < n; ++k) key |= uint64_t(s[k]) << (8 * k);
    }
    Memo& memo_at = memo[(key ^ key >> 11 ^ key >> 19) % kMemo];
    if (memo_at.used && memo_at.key == key) return memo_at.match;
    const Match best = Find(s, left);
    memo_at = {key, best, true};
    return best;
  }

  Match Find(const uint8_t* s, int left) const {
    Match best;
    for (int i = group[s[0]]; i < group[s[0] + 1]; ++i) {
      const Entry& e = entries[i];
      if (e.len > left || e.len <= best.length) continue;
      int k = 1;  // the first byte is the group's
      while (k < e.len && e.bytes[k] == s[k]) ++k;
      if (k < e.len) continue;
      best.command = e.command;
      best.length = e.len;
    }
    return best;
  }
};

}  // namespace

void SetPaperTap(PaperTap tap) {
  std::lock_guard lock(PaperLock());
  g_tap = tap;
}

std::string PaperPath(int port) { return PaperDir() + (port == 13 ? "/receipt.txt" : "/journal.txt"); }

bool PaperReady(int port) {
  // A batch's file was found open and writable when the batch began.
  if ((port == 13 || port == 14) && g_paper[port - 13].batch.load(std::memory_order_acquire)) return true;
  if (!EnsureDir()) return false;
  const std::string path = PaperPath(port);
  return access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0;
}

namespace {

// Appends to *out the text that the printer bytes before `stop` put on
// paper that stands inside a line (`mid`) or at its start, and answers where
// the next byte to render is (at or past `stop`: a command that begins before
// it may reach past it); *mid_after: where the paper stands then. Each byte
// is read with all of `length` behind it, so rendering to a stop and then on
// from the answer gives what rendering in one go gives.
int RenderUntil(const Commands& commands, const uint8_t* data, int length, int stop, bool mid, bool* mid_after,
                PaperText* out) {
  bool mid_now = mid;
  PaperText& text = *out;
  auto own_line = [&](const std::string& line) {
    if (mid_now) text += '\n';
    text += line;
    text += '\n';
    mid_now = false;
  };
  int i = 0;
  while (i < stop) {
    // Every command begins with a control byte: a run of printable bytes
    // goes on the paper as it is.
    if (data[i] >= 0x20) {
      const int from = i;
      i = NextControl(data, i, stop);
      text.append(reinterpret_cast<const char*>(data + from), size_t(i - from));
      mid_now = true;
      continue;
    }
    const uint8_t* s = data + i;
    const int left = length - i;
    const Match m = commands.MayStart(s[0]) ? commands.At(s, left) : Match{};
    if (m.length > 0) {
      i += m.length;
      if (m.command == kCmdLongFeed || m.command == kCmdLogo) {
        const uint8_t arg = i < length ? data[i++] : 0;
        if (m.command == kCmdLongFeed) {
          text.append(arg, '\n');
          if (arg) mid_now = false;
        } else {
          own_line("[LOGO " + std::to_string(arg) + "]");
        }
      } else if (m.command == kCmdFullCut || m.command == kCmdPartCut) {
        own_line("=== CUT ===");
      }
      continue;
    }
    if (const int image = ImageSeq(s, left); image >= 0) {
      i += 4;
      own_line("[IMAGE " + std::to_string(image) + "]");
      continue;
    }
    if (const int n = FixedSeq(s, left); n > 0) {
      i += n;
      continue;
    }
    ++i;
    if (s[0] == '\n') {
      text += '\n';
      mid_now = false;
    }
  }
  *mid_after = mid_now;
  return i;
}

void Render(const Commands& commands, const uint8_t* data, int length, bool mid, bool* mid_after,
            PaperText* out) {
  RenderUntil(commands, data, length, length, mid, mid_after, out);
}

// Writes what the batch of f gathered; on failure the file is cut back to
// where the batch stood and the text stays gathered. Under PaperLock.
bool WriteGathered(Paper& f) {
  if (f.gathered.empty()) return true;
  if (f.fd < 0 || !WriteAll(f.fd, f.gathered)) {
    if (f.fd >= 0 && ftruncate(f.fd, f.batch_at) != 0) ClosePaper(f);
    return false;
  }
  f.batch_at += off_t(f.gathered.size());
  f.batch_mid = f.mid;
  f.gathered.clear();
  return true;
}

// The commands of the driver record the writes use, under PaperLock.
Commands& Cmds() {
  static Commands& commands = *new Commands;  // kept to the end, for writes made while the program ends
  return commands;
}

// One paper write with the commands set to the driver record's, under
// PaperLock.
int WriteLocked(int port, const Commands& commands, const uint8_t* data, int length);

// The bytes are one fixed sequence that no command of the driver's begins:
// rendered, they put nothing on the paper and leave it where it stands.
bool Dropped(const Commands& commands, const uint8_t* data, int length) {
  return length > 0 && data[0] < 0x20 && FixedSeq(data, length) == length && ImageSeq(data, length) < 0 &&
         (!commands.MayStart(data[0]) || commands.At(data, length).length == 0);
}

}  // namespace

int PaperWrite(int port, int type, const uint8_t* data, int length) {
  if (port != 13 && port != 14) return kErrPrinterOffline;
  uint8_t drvbuf[110];
  const uint8_t* drv =
      type >= 0 && type <= 20 && GetFileRec(F_PRT_DRIVER, uint16_t(type), 1, drvbuf) >= 0 ? drvbuf : nullptr;
  return PaperWriteDrv(port, drv, data, length);
}

int PaperWriteDrv(int port, const uint8_t* drv, const uint8_t* data, int length) {
  return PaperWriteDrv(port, drv, data, length, nullptr, 0);
}

int PaperWriteDrv(int port, const uint8_t* drv, const uint8_t* data, int length, const uint8_t* more,
                  int more_length) {
  if (port != 13 && port != 14) return kErrPrinterOffline;
  std::lock_guard lock(PaperLock());
  Commands& commands = Cmds();
  commands.Use(drv);
  if (!more) return WriteLocked(port, commands, data, length);
  // A first write that puts nothing on the paper (a station select the
  // driver has no command for) is left out, unless a tap is to see it.
  if (g_tap || !Dropped(commands, data, length))
    if (const int rc = WriteLocked(port, commands, data, length); rc < 0) return rc;
  return WriteLocked(port, commands, more, more_length);
}

namespace {

int WriteLocked(int port, const Commands& commands, const uint8_t* data, int length) {
  Paper& f = g_paper[port - 13];
  // A tap sees the bytes as the printer gets them: what went before is on
  // the paper by then.
  if (g_tap) {
    if (f.batch) WriteGathered(f);
    g_tap(port, data, length);
  }
  bool mid_after = false;
  if (f.batch) {
    Render(commands, data, length, f.mid, &mid_after, &f.gathered);
    f.mid = mid_after;
    return 0;
  }
  static PaperText& text = *new PaperText;  // kept for its room
  text.clear();
  Render(commands, data, length, f.mid, &mid_after, &text);
  if (text.empty()) return 0;
  const bool mid = f.mid;
  const int fd = PaperFd(port);
  if (fd < 0) return kErrPrinterOffline;
  if (f.mid != mid) {  // the paper is fresh
    text.clear();
    Render(commands, data, length, f.mid, &mid_after, &text);
  }
  if (!WriteAll(fd, text)) return kErrPrinterOffline;
  f.mid = mid_after;
  return 0;
}

}  // namespace

namespace {

// The rendering of the start of a line (prefix and characters at `line`, the
// line being at least kAhead characters and a line feed after the prefix),
// kept by the bytes that decide it. nullptr when it renders to more text
// than is kept.
const LineStart* StartOf(Commands& commands, const uint8_t* prefix, int prefix_length, const uint8_t* line,
                         bool mid) {
  constexpr int kAhead = LineStart::kAhead;
  uint32_t ahead;
  std::memcpy(&ahead, line, kAhead);
  LineStart& l = commands.line_starts[(line[0] ^ line[1] * 7u ^ unsigned(prefix_length) ^ (mid ? 5u : 0u)) %
                                      Commands::kStarts];
  if (l.used && l.ahead == ahead && l.prefix_length == prefix_length && l.mid == mid &&
      SameBytes(l.prefix, prefix, prefix_length))
    return &l;
  // Rendered on the bytes that decide it, with one more byte behind them so
  // that every command of the prefix is read as it is with the whole line
  // behind it.
  uint8_t bytes[LineStart::kPrefixMax + kAhead + 1];
  std::memcpy(bytes, prefix, size_t(prefix_length));
  std::memcpy(bytes + prefix_length, line, kAhead + 1);
  PaperText text;
  bool mid_after = false;
  const int next = RenderUntil(commands, bytes, prefix_length + kAhead + 1, prefix_length, mid, &mid_after, &text);
  l.used = false;
  if (text.size() > sizeof l.text) return nullptr;
  std::memcpy(l.prefix, prefix, size_t(prefix_length));
  l.prefix_length = prefix_length;
  l.ahead = ahead;
  l.mid = mid;
  l.skip = next - prefix_length;
  l.length = int(text.size());
  if (!text.empty()) std::memcpy(l.text, text.data(), text.size());
  l.used = true;
  return &l;
}

// Dropped for a station select, asked once for the commands.
bool SelectDropped(Commands& commands, const uint8_t* select, int length) {
  if (length != commands.select_length || !SameBytes(select, commands.select, length)) {
    if (length > int(sizeof commands.select)) return Dropped(commands, select, length);
    commands.select_dropped = Dropped(commands, select, length);
    std::memcpy(commands.select, select, size_t(length));
    commands.select_length = length;
  }
  return commands.select_dropped;
}

}  // namespace

bool PaperGatherLine(int port, const uint8_t* drv, const uint8_t* select, int select_length, const uint8_t* prefix,
                     int prefix_length, const uint8_t* line, int line_length) {
  return PaperGatherLines(port, drv, select, select_length, prefix, prefix_length, prefix, prefix_length, &line,
                          &line_length, 1) == 1;
}

int PaperGatherLines(int port, const uint8_t* drv, const uint8_t* select, int select_length,
                     const uint8_t* first_prefix, int first_prefix_length, const uint8_t* prefix, int prefix_length,
                     const uint8_t* const* lines, const int* lengths, int count) {
  constexpr int kAhead = LineStart::kAhead;
  auto gathers = [&](int i) {
    return lengths[i] >= kAhead + 1 && lines[i][lengths[i] - 1] == '\n';
  };
  if ((port != 13 && port != 14) || first_prefix_length > LineStart::kPrefixMax ||
      prefix_length > LineStart::kPrefixMax || count < 1 || !gathers(0))
    return 0;
  std::lock_guard lock(PaperLock());
  Paper& f = g_paper[port - 13];
  if (g_tap || !f.batch) return 0;
  Commands& commands = Cmds();
  commands.Use(drv);
  // The line feed that ends the line must end it on paper.
  if (commands.MayStart('\n')) return 0;
  const bool select_dropped = SelectDropped(commands, select, select_length);
  PaperText& text = f.gathered;
  int i = 0;
  for (; i < count && gathers(i); ++i) {
    const uint8_t* before = i == 0 ? first_prefix : prefix;
    const int before_length = i == 0 ? first_prefix_length : prefix_length;
    const uint8_t* line = lines[i];
    const int line_length = lengths[i];
    if (!select_dropped) WriteLocked(port, commands, select, select_length);
    const LineStart* start = StartOf(commands, before, before_length, line, f.mid);
    if (!start) {
      std::string bytes(reinterpret_cast<const char*>(before), size_t(before_length));
      bytes.append(reinterpret_cast<const char*>(line), size_t(line_length));
      WriteLocked(port, commands, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
      continue;
    }
    // What the prefix puts on the paper, the characters its commands left,
    // and the line feed.
    text.append(start->text, size_t(start->length));
    text.append(reinterpret_cast<const char*>(line) + start->skip, size_t(line_length - start->skip));
    f.mid = false;
  }
  return i;
}

PaperBatch::PaperBatch(int port, bool continues) : port_(port == 13 || port == 14 ? port : 0) {
  if (!port_) return;
  std::lock_guard lock(PaperLock());
  Paper& f = g_paper[port_ - 13];
  if (f.batch) {  // one batch at a time: a nested one writes through it
    port_ = 0;
    return;
  }
  off_t size = 0;
  bool kept = false;
  // A file that cannot be opened, or that is no longer writable, is left to
  // the writes one by one: they fail as the file does. A removed file is
  // met at every packet; whether the file is writable is asked as a job
  // begins, or when the file was opened afresh since.
  if (PaperFd(port_, &size, &kept) < 0) {
    port_ = 0;
    return;
  }
  if (!(continues && kept && f.writable)) {
    f.writable = access(PaperPath(port_).c_str(), W_OK) == 0;
    if (!f.writable) {
      port_ = 0;
      return;
    }
  }
  f.batch = true;
  f.gathered.clear();
  f.batch_mid = f.mid;
  f.batch_at = size;
}

PaperBatch::~PaperBatch() { End(); }

int PaperBatch::End() {
  if (!port_) return 0;
  std::lock_guard lock(PaperLock());
  Paper& f = g_paper[port_ - 13];
  port_ = 0;
  f.batch = false;
  if (WriteGathered(f)) return 0;
  // None of the text is on the paper: the packet is printed again whole.
  f.gathered.clear();
  f.mid = f.batch_mid;
  return kErrPrinterOffline;
}
