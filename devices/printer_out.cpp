// Printer output: one print line with in-band control codes turned into the
// byte stream of the port's printer type through its programmed command set,
// characters converted to the printer's code page, and written to the port.
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "devices/label.h"
#include "devices/net_printer.h"
#include "devices/paper.h"
#include "devices/print.h"
#include "devices/serial_port.h"
#include "devices/slip.h"
#include "platform/settings.h"
#include "store/errors.h"
#include "store/record_files.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t GS = 0x1D;
constexpr int kParallelPort = 5;
constexpr int kOutSize = 252;  // one write of a line; longer output goes out in parts

// One-shot station of the next line (one set for the terminal).
uint8_t ubNextReceipt = 0, ubNextJournal = 0, ubNextSlip = 0;

bool IsCitizen(int type) { return type == 4 || type == 5 || type == 6; }

constexpr uint8_t LowEntry(uint8_t c, bool citizen) {
  switch (c) {
    case 9: return 'c';
    case 11: return 'F';
    case 21: return 'R';
    case 20: return citizen ? 0xB9 : 'T';
    default: return ' ';
  }
}

struct HighTables {
  uint8_t ep[128];
  uint8_t ct[128];
};

// EP_TBLH is Windows-1252 in code page 437 (a space where 437 lacks the
// character) with a few fixed exceptions; CT_TBLH is a fixed list.
const HighTables& Tables() {
  static HighTables t;
  static std::once_flag once;
  std::call_once(once, [] {
    iconv_t cd = iconv_open("CP437", "WINDOWS-1252");
    for (int i = 0; i < 128; ++i) {
      t.ep[i] = ' ';
      if (cd == iconv_t(-1)) continue;
      char in = char(0x80 + i), out[4];
      char* ip = &in;
      char* op = out;
      size_t il = 1, ol = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && op - out == 1) t.ep[i] = uint8_t(out[0]);
    }
    if (cd != iconv_t(-1)) iconv_close(cd);
    for (uint8_t c : {0xA0, 0xAA, 0xAB, 0xBB, 0xF7}) t.ep[c - 0x80] = ' ';
    t.ep[0xAF - 0x80] = 0xC4;
    t.ep[0xD3 - 0x80] = 0xA2;
    t.ep[0xD8 - 0x80] = 0xED;
    t.ep[0xF0 - 0x80] = 0xE5;

    std::memset(t.ct, ' ', sizeof t.ct);
    static constexpr uint8_t kCt[][2] = {
        {0xA1, 0xD7}, {0xB0, 0xB5}, {0xB1, 0xAB}, {0xBF, 0xD2}, {0xC4, 0xAE}, {0xC5, 0xD8}, {0xC7, 0xA1},
        {0xCF, 0xC2}, {0xD1, 0xD3}, {0xD6, 0xAF}, {0xDC, 0xB0}, {0xDF, 0xB1}, {0xE0, 0xDD}, {0xE1, 0xDC},
        {0xE2, 0xDF}, {0xE3, 0xDE}, {0xE4, 0xDB}, {0xE7, 0xD1}, {0xE8, 0xBF}, {0xE9, 0xBE}, {0xEA, 0xC1},
        {0xEB, 0xBD}, {0xEC, 0xC4}, {0xED, 0xC3}, {0xEE, 0xC6}, {0xEF, 0xC2}, {0xF1, 0xD4}, {0xF2, 0xC9},
        {0xF3, 0xC8}, {0xF4, 0xCB}, {0xF5, 0xCA}, {0xF6, 0xC9}, {0xF9, 0xCE}, {0xFA, 0xCD}, {0xFB, 0xD0},
        {0xFC, 0xCC}};
    for (const auto& e : kCt) t.ct[e[0] - 0x80] = e[1];
  });
  return t;
}

// The internal printer's paper, with the port's driver record as the line
// read it.
int SpiWriteDrv(int port, const uint8_t* drv, const uint8_t* data, int length, int flag);

bool ReadDrv(int type, uint8_t drv[110]) {
  if (type < 0 || type > 20) return false;
  return GetFileRec(F_PRT_DRIVER, uint16_t(type), 1, drv) >= 0;
}

// buffer: room for 5 bytes.
int Cmd(const uint8_t* drv, uint8_t argument, uint8_t* buffer, int command, int cancel) {
  if (!drv || command < 0 || command > kCmdLogo) return 0;
  const uint8_t* c = drv + 10 * command;
  const int start_len = c[8] > 4 ? 4 : c[8];
  if (command == kCmdLongFeed && argument == 0) return 0;
  int len = cancel ? (c[9] > 4 ? 4 : c[9]) : start_len;
  // The four bytes of the string's field are copied whatever its length.
  std::memcpy(buffer, cancel ? c + 4 : c, 4);
  if (!cancel && (command == kCmdLongFeed || command == kCmdLogo) && start_len > 0) buffer[len++] = argument;
  return len;
}

// Eight bytes at a time: whether a word holds a control byte (below 0x20),
// a given byte, or a byte above 0x7F. Each test is exact for the word.
constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
inline uint64_t Word(const uint8_t* s) {
  uint64_t w;
  std::memcpy(&w, s, sizeof w);
  return w;
}
// The high bit of a byte is set for a byte below n, or equal to b. Only the
// lowest set bit is exact (a borrow may mark the bytes above it), and it
// marks the first such byte in memory order (the word is read little-endian).
inline uint64_t BelowMask(uint64_t w, uint8_t n) { return (w - kOnes * n) & ~w & kHighs; }
inline uint64_t ByteMask(uint64_t w, uint8_t b) { return BelowMask(w ^ (kOnes * b), 1); }
inline int FirstMarked(uint64_t mask) { return __builtin_ctzll(mask) / 8; }

// The first control byte of s at or after i, or length.
int NextControl(const uint8_t* s, int i, int length) {
  for (; i + 8 <= length; i += 8)
    if (const uint64_t m = BelowMask(Word(s + i), 0x20)) return i + FirstMarked(m);
  while (i < length && s[i] >= 0x20) ++i;
  return i;
}

// The end of the run of characters (no control byte, no euro sign) at i;
// *high: whether the run holds a byte above 0x7F.
int RunEnd(const uint8_t* s, int i, int length, bool* high) {
  uint64_t highs = 0;
  for (; i + 8 <= length; i += 8) {
    const uint64_t w = Word(s + i);
    if (const uint64_t m = BelowMask(w, 0x20) | ByteMask(w, kPcEuro)) {
      const int k = FirstMarked(m);
      // The bytes of the word before the end.
      if (k) highs |= w & kHighs & (~0ull >> (64 - 8 * k));
      *high = highs != 0;
      return i + k;
    }
    highs |= w & kHighs;
  }
  for (; i < length && s[i] >= 0x20 && s[i] != kPcEuro; ++i) highs |= s[i] & 0x80;
  *high = highs != 0;
  return i;
}

// A line of plain characters (0x20 to 0x7F) ended by a line feed: the
// printer gets its bytes as they are, behind the line's command prefix.
bool PlainLine(const uint8_t* s, int length) {
  if (length < 1 || s[length - 1] != '\n') return false;
  const int n = length - 1;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t w = Word(s + i);
    if ((BelowMask(w, 0x20) | (w & kHighs)) != 0) return false;
  }
  for (; i < n; ++i)
    if (s[i] < 0x20 || s[i] > 0x7F) return false;
  return true;
}

bool IsEuroType(int type) {
  return type == 1 || type == 2 || type == 3 || type == 7 || type == 9 || type == 17 || type == 19;
}

}  // namespace

uint8_t conv_ch(uint8_t c, int type) {
  if ((c >= 0x20 && c <= 0x7F) || c == 0x0A) return c;
  if (c == 0xA3) return 0x9C;
  if (type > 20) return c;
  const bool citizen = IsCitizen(type);
  if (c < 0x20) return LowEntry(c, citizen);
  const HighTables& t = Tables();
  return citizen ? t.ct[c - 0x80] : t.ep[c - 0x80];
}

int SetPrtCmd(uint8_t argument, uint8_t* buffer, int type, int command, int cancel) {
  uint8_t drv[110];
  if (!ReadDrv(type, drv)) return 0;
  return Cmd(drv, argument, buffer, command, cancel);
}

int SetPrtKick(int, uint8_t* buffer, int) {
  static constexpr uint8_t kKick[5] = {ESC, 'p', '0', '0', '0'};
  std::memcpy(buffer, kKick, sizeof kKick);
  return 5;
}

int Set950RJ(uint8_t* buffer, int type, int station) {
  const uint8_t n = station == 0 ? 1 : station == 1 ? 2 : 4;
  if (type == 18) {
    const uint8_t cmd[4] = {ESC, 'c', '0', n};
    std::memcpy(buffer, cmd, 4);
    return 4;
  }
  if (type == 19 && (station == 1 || station == 2)) {
    const uint8_t cmd[6] = {ESC, '@', ESC, 'c', '0', n};
    std::memcpy(buffer, cmd, 6);
    return 6;
  }
  return 0;
}

int SetUpDownCmd(uint8_t* buffer, int type) {
  if (type != 0 && type != 1 && type != 3 && type != 7) return 0;
  buffer[0] = ESC;
  buffer[1] = '{';
  buffer[2] = ubUDFlag ? 1 : 0;
  return 3;
}

namespace {

// The byte stream of one line, written out whenever the next command or
// character would not fit, so a line of any length loses nothing. A command
// sequence always goes out whole in one write.
class LineOut {
 public:
  LineOut(int port, const uint8_t* drv) : port_(port), drv_(drv) {}

  void Put(const uint8_t* bytes, int len) {
    if (len <= 0) return;
    if (n_ + len > kOutSize) Flush();
    std::memcpy(buf_ + n_, bytes, size_t(len));
    n_ += len;
  }
  // Put for a command of at most kCmdMax bytes, given in a buffer of
  // kCmdMax bytes.
  void PutCmd(const uint8_t* bytes, int len) {
    if (len <= 0) return;
    if (n_ + len > kOutSize) Flush();
    std::memcpy(buf_ + n_, bytes, kCmdMax);  // the buffer has room past kOutSize
    n_ += len;
  }
  void Byte(uint8_t b) {
    if (n_ == kOutSize) Flush();
    buf_[n_++] = b;
  }
  // A run of characters (no control byte) in the printer's code page, put as
  // Byte would put them one by one; `high`: whether it holds a byte above
  // 0x7F.
  void Text(const uint8_t* s, int len, int type, bool high) {
    while (len > 0) {
      if (n_ == kOutSize) Flush();
      const int k = std::min(len, kOutSize - n_);
      uint8_t* to = buf_ + n_;
      int j = 0;
      if (!high) {
        std::memcpy(to, s, size_t(k));
        j = k;
      }
      for (; j + 8 <= k && !(Word(s + j) & kHighs); j += 8) std::memcpy(to + j, s + j, 8);
      for (; j < k; ++j) to[j] = s[j] <= 0x7F ? s[j] : conv_ch(s[j], type);
      n_ += k;
      s += k;
      len -= k;
    }
  }
  void Command(int command, int cancel, uint8_t argument = 0) {
    uint8_t b[kCmdMax];
    PutCmd(b, Cmd(drv_, argument, b, command, cancel));
  }
  // The bytes so far are the INITIALIZE prefix, left out unless `init`.
  void MarkPrefix(bool init) { skip_ = init ? 0 : n_; }
  // Writes what is held; the first failure is kept and later writes dropped.
  void Flush() {
    if (n_ > skip_ && rc_ >= 0) {
      // The internal printers take the driver record the line read.
      rc_ = port_ == 13 || port_ == 14 ? SpiWriteDrv(port_, drv_, buf_ + skip_, n_ - skip_, flag_)
                                       : WritePrtPacket(port_, buf_ + skip_, n_ - skip_, flag_);
      // The station select of the internal printers leads the line only.
      flag_ = 1;
    }
    n_ = skip_ = 0;
  }
  int Result() const { return rc_; }

 private:
  static constexpr int kCmdMax = 5;  // a 4-byte command and its argument
  int port_;
  const uint8_t* drv_;
  uint8_t buf_[kOutSize + kCmdMax];
  int n_ = 0, skip_ = 0, flag_ = 0, rc_ = 0;
};

}  // namespace

int PrinterOut(int index, const char* text, int length, int init) {
  if (index < 0 || index >= 14) return kErrNotReady;
  uint8_t p[24];
  if (GetFileRec(F_PORT_TBL, uint16_t(index), 1, p) < 0 || p[21] != 1) return kErrNotReady;
  PrinterRecs recs;
  std::memcpy(recs.port, p, sizeof recs.port);
  recs.has_drv = ReadDrv(p[22], recs.drv);
  return PrinterOut(index, recs, text, length, init);
}

bool ReadPrinterRecs(int index, PrinterRecs* recs) {
  if (index < 0 || index >= 14) return false;
  if (GetFileRec(F_PORT_TBL, uint16_t(index), 1, recs->port) < 0 || recs->port[21] != 1) return false;
  recs->has_drv = ReadDrv(recs->port[22], recs->drv);
  return true;
}

int PrinterOut(int index, const PrinterRecs& recs, const char* text, int length, int init) {
  if (index < 0 || index >= 14 || recs.port[21] != 1) return kErrNotReady;
  const uint8_t* p = recs.port;
  const int port = index + 1;
  const int type = p[22];
  if ((port == 13 || port == 14) && !PaperReady(port)) return kErrCancelled;
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  if (length < 0) length = 0;
  // A drawer kick puts nothing on paper: the drawer opens whatever the slip
  // station holds.
  const bool kick_only = length == 1 && s[0] == kPcKick;
  if (!kick_only)
    if (const int rc = SlipPaper(port, 1000); rc < 0) return rc;

  // A plain line on the internal printers' paper goes straight into the
  // print packet's batch: the bytes below would be its command prefix (the
  // styles cancelled, the print direction), its characters as they are and
  // the line feed, with the receipt or journal select ahead of them.
  if ((port == 13 || port == 14) && !ubNextReceipt && !ubNextJournal && !ubNextSlip && PlainLine(s, length)) {
    const uint8_t* drv = recs.has_drv ? recs.drv : nullptr;
    uint8_t prefix[4 * 5 + 3 + 5];  // a command writes 5 bytes whatever its length
    int k = init ? Cmd(drv, 0, prefix, kCmdInitialize, 0) : 0;
    k += Cmd(drv, 0, prefix + k, kCmdExpanded, 1);
    k += Cmd(drv, 0, prefix + k, kCmdRedRev, 1);
    k += SetUpDownCmd(prefix + k, type);
    uint8_t select[6];
    const int n = Set950RJ(select, 18, port == 13 ? 1 : 0);
    if (PaperGatherLine(port, drv, select, n, prefix, k, s, length)) return 0;
  }

  // Station lines print nothing: they select the station of the next line.
  for (int i = NextControl(s, 0, length); i < length; i = NextControl(s, i + 1, length)) {
    const uint8_t c = s[i];  // the codes looked for are control bytes
    if (c == kPcFeed) ++i;
    else if (c == kPcLabel) i += 19;
    else if (c == kPcItf) break;
    else if (c == kPcReceipt || c == kPcJournal) {
      // The last station line before a printed line chooses its station.
      ubNextReceipt = ubNextJournal = ubNextSlip = 0;
      (c == kPcReceipt ? ubNextReceipt : ubNextJournal) = 1;
      if (type == 19) {
        aubNowSlip[index] = 0;
        ubChkPrt = 0;
      }
      return 0;
    } else if (c == kPcSlip) {
      if (type == 19) {
        ubNextReceipt = ubNextJournal = 0;
        ubNextSlip = 1;
        aubNowSlip[index] = 1;
      }
      return 0;
    }
  }

  LineOut out(port, recs.has_drv ? recs.drv : nullptr);
  out.Command(kCmdInitialize, 0);
  out.MarkPrefix(init != 0);
  uint8_t select[6];
  if (ubNextReceipt) out.Put(select, Set950RJ(select, type, 1));
  else if (ubNextJournal) out.Put(select, Set950RJ(select, type, 0));
  else if (ubNextSlip) out.Put(select, Set950RJ(select, type, 2));
  ubNextReceipt = ubNextJournal = ubNextSlip = 0;
  out.Command(kCmdExpanded, 1);
  out.Command(kCmdRedRev, 1);
  uint8_t updown[3];
  out.Put(updown, SetUpDownCmd(updown, type));

  bool expanded = false, need_init = false;
  int pending_double = 0;
  for (int i = 0; i < length; ++i) {
    const uint8_t c = s[i];
    bool character = false;
    switch (c) {
      case kPcLogo:
        if (p[16] & 0x20) {
          out.Command(kCmdLogo, 0, uint8_t((p[16] >> 1) & 0x07));
          need_init = true;
        }
        break;
      case kPcKick: {
        uint8_t kick[5];
        out.Put(kick, SetPrtKick(0, kick, type));
        break;
      }
      case kPcFeed:
        if (i + 1 < length) out.Command(kCmdLongFeed, 0, s[++i]);
        break;
      case kPcExpanded:
        out.Command(kCmdExpanded, 0);
        expanded = true;
        need_init = true;
        break;
      case kPcExpandedEnd:
        out.Command(kCmdInitialize, 0);
        out.Command(kCmdExpanded, 1);
        expanded = false;
        break;
      case kPcCut: out.Command(kCmdPartCut, 0); break;
      case kPcRedRev:
        out.Command(kCmdRedRev, 0);
        need_init = true;
        break;
      case kPcDouble:
        need_init = true;
        if (!expanded) {
          if (pending_double == 0) out.Command(kCmdExpanded, 0);
          ++pending_double;
        }
        break;
      case kPcItf: {
        const int rest = length - i - 1;
        const uint8_t cmd[10] = {GS, 'H', 2, GS, 'h', 48, GS, 'k', 70, uint8_t(rest > 0 ? rest - 1 : 0)};
        out.Put(cmd, sizeof cmd);
        for (++i; i < length; ++i) out.Byte(s[i]);
        break;
      }
      // The format and code bytes are consumed so they never print as text.
      // What came before the label goes out first. Only a failed write of
      // the label fails the line: a format without a label printer here
      // prints nothing.
      case kPcLabel:
        out.Flush();
        if (i + 20 <= length && PrintBarcode(s + i + 2, s[i + 1], 1, port) == kErrPrinterOffline)
          return kErrPrinterOffline;
        i += 19;
        break;
      case kPcEuro:
        if (IsEuroType(type)) {
          static constexpr uint8_t kEuro[7] = {ESC, 't', 19, 0xD5, ESC, 't', 0};
          out.Put(kEuro, sizeof kEuro);
        } else {
          out.Byte(conv_ch(c, type));
        }
        character = true;
        break;
      default:
        // A run of characters goes out at once; a pending double width is
        // ended after its first character, so it takes them one at a time.
        if (c >= 0x20 && !pending_double) {
          bool high = false;
          const int end = RunEnd(s, i + 1, length, &high);
          out.Text(s + i, end - i, type, high || c > 0x7F);
          i = end - 1;
          break;
        }
        out.Byte(c >= 0x20 && c <= 0x7F ? c : conv_ch(c, type));  // plain text goes as it is
        character = true;
        break;
    }
    if (character && pending_double && i + 1 < length && s[i + 1] != kPcDouble) {
      out.Command(kCmdExpanded, 1);
      pending_double = 0;
    }
  }
  if (need_init) out.Command(kCmdInitialize, 0);
  out.Flush();
  return out.Result() < 0 ? kErrPrinterOffline : 0;
}

int PrinterOutPlain(int index, const PrinterRecs& recs, const print_line* lines, const int* lengths, int count,
                    bool* init) {
  const int port = index + 1;
  // Only a batch gathers the lines, and its paper is ready.
  if ((port != 13 && port != 14) || recs.port[21] != 1 || ubNextReceipt || ubNextJournal || ubNextSlip) return 0;
  // The run of plain lines of a printing kind.
  const uint8_t* texts[kPacketLines];
  int n = 0;
  for (; n < count && n < kPacketLines; ++n) {
    const int kind = lines[n].ubKind;
    if (kind != kLineOpen && kind != kLineNormal && kind != kLineNormal2 && kind != kLineNormal5) break;
    texts[n] = reinterpret_cast<const uint8_t*>(lines[n].acText);
    if (!PlainLine(texts[n], lengths[n])) break;
  }
  if (n == 0) return 0;
  // The command prefix of each line as PrinterOut makes it: the styles
  // cancelled and the print direction, INITIALIZE ahead of them on the line
  // that initialises the printer; the receipt or journal select leads it.
  const uint8_t* drv = recs.has_drv ? recs.drv : nullptr;
  uint8_t prefix[4 * 5 + 3 + 5], first[4 * 5 + 3 + 5];  // a command writes 5 bytes whatever its length
  int k = Cmd(drv, 0, prefix, kCmdExpanded, 1);
  k += Cmd(drv, 0, prefix + k, kCmdRedRev, 1);
  k += SetUpDownCmd(prefix + k, recs.port[22]);
  int first_k = *init ? Cmd(drv, 0, first, kCmdInitialize, 0) : 0;
  std::memcpy(first + first_k, prefix, size_t(k));
  first_k += k;
  uint8_t select[6];
  const int select_length = Set950RJ(select, 18, port == 13 ? 1 : 0);
  const int done =
      PaperGatherLines(port, drv, select, select_length, first, first_k, prefix, k, texts, lengths, n);
  if (done > 0) *init = false;
  return done;
}

int WritePrtPacket(int port, const uint8_t* data, int length, int flag) {
  int rc;
  if (port >= 1 && port <= kSerialPorts) rc = SerialWrite(port, data, length, 0);
  else if (port == 13 || port == 14) rc = SpiWrite(port, data, length, flag);
  else if (port == kParallelPort) rc = ParallelWrite(data, length) < 0 ? kErrPrinterOffline : 0;
  else rc = EtherWrite(port, data, length, 0);
  return rc == kErrOffLine ? kErrPrinterOffline : rc;
}

namespace {

// The parallel port's device, opened on first use and again when its path
// setting changes.
struct Parallel {
  std::mutex lock;
  int fd = -1;
  std::string path;
} g_parallel;

}  // namespace

int ParallelWrite(const uint8_t* data, int length) {
  std::lock_guard<std::mutex> hold(g_parallel.lock);
  const std::string path = Setting("parallel.path", "/dev/lp0");
  if (g_parallel.fd >= 0 && path != g_parallel.path) {
    ::close(g_parallel.fd);
    g_parallel.fd = -1;
  }
  if (g_parallel.fd < 0) {
    // Not blocking: a printer that is off line fails the write after the
    // time-out instead of holding the job and the port for ever.
    g_parallel.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    g_parallel.path = path;
  }
  if (g_parallel.fd < 0) return -1;
  const auto limit = std::chrono::milliseconds(std::max(0L, SettingInt("parallel.timeout_ms", 10000)));
  auto deadline = std::chrono::steady_clock::now() + limit;
  int done = 0;
  while (done < length) {
    const ssize_t n = ::write(g_parallel.fd, data + done, size_t(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (n <= 0) {
      // A printer that went away is opened afresh by the next write.
      ::close(g_parallel.fd);
      g_parallel.fd = -1;
      return kErrPrinterOffline;
    }
    done += int(n);
    deadline = std::chrono::steady_clock::now() + limit;
  }
  return done;
}

// The internal printers sit behind the keyboard and display controller; here
// they print on their paper files. The controller's 30 ms settling pause
// after a write has no counterpart in a file and is left out.
int SpiWrite(int port, const uint8_t* data, int length, int flag) {
  if (port != 13 && port != 14) return 0;
  uint8_t p[24];
  const int type = GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, p) >= 0 ? p[22] : 0;
  uint8_t drv[110];
  return SpiWriteDrv(port, ReadDrv(type, drv) ? drv : nullptr, data, length, flag);
}

namespace {

int SpiWriteDrv(int port, const uint8_t* drv, const uint8_t* data, int length, int flag) {
  if (flag == 0) {
    uint8_t select[6];
    const int n = Set950RJ(select, 18, port == 13 ? 1 : 0);
    return PaperWriteDrv(port, drv, select, n, data, length);
  }
  return PaperWriteDrv(port, drv, data, length);
}

}  // namespace

int PrintLfeed(int n, int index, int init) {
  if (index < 0 || index >= 14) return kErrSystem;
  uint8_t p[24];
  if (GetFileRec(F_PORT_TBL, uint16_t(index), 1, p) < 0 || p[21] != 1) return kErrNotReady;
  if (aubNowSlip[index] || n <= 0 || ubStopPrinter == 1) return 0;
  const char one[2] = {'\n', 0};
  const char many[3] = {char(kPcFeed), char(n > 255 ? 255 : n), 0};
  return n == 1 ? PrinterOut(index, one, 1, init) : PrinterOut(index, many, 2, init);
}

int PrintCut(int index) {
  const char line[2] = {char(kPcCut), 0};
  return PrinterOut(index, line, 1, 0);
}

int PrintKick(int index) {
  if (ubStopPrinter == 1) return 0;
  const char line[2] = {char(kPcKick), 0};
  return PrinterOut(index, line, 1, 0);
}
