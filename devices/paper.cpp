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

#include <cerrno>
#include <cstring>
#include <mutex>

#include "devices/print.h"
#include "platform/data_root.h"
#include "store/record_files.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t FS = 0x1C;
constexpr uint8_t GS = 0x1D;

std::mutex& PaperLock() {
  static std::mutex m;
  return m;
}
bool g_midLine[2] = {};  // the paper of port 13/14 stands inside a line
PaperTap g_tap = nullptr;

std::string PaperDir() { return DataRoot() + "/paper"; }

bool EnsureDir() { return mkdir(PaperDir().c_str(), 0700) == 0 || errno == EEXIST; }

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

struct Match {
  int command = -1;
  int length = 0;
};

Match MatchCommand(const uint8_t* drv, const uint8_t* s, int left) {
  Match best;
  if (!drv) return best;
  for (int c = 0; c <= kCmdLogo; ++c) {
    const uint8_t* e = drv + 10 * c;
    for (int cancel = 0; cancel < 2; ++cancel) {
      const int len = cancel ? e[9] : e[8];
      const uint8_t* bytes = cancel ? e + 4 : e;
      if (len < 1 || len > 4 || len > left || bytes[0] >= 0x20) continue;
      if (std::memcmp(bytes, s, size_t(len)) != 0 || len <= best.length) continue;
      best.command = cancel ? -1 - c : c;  // cancels are dropped like unknown commands
      best.length = len;
    }
  }
  return best;
}

}  // namespace

void SetPaperTap(PaperTap tap) {
  std::lock_guard lock(PaperLock());
  g_tap = tap;
}

std::string PaperPath(int port) { return PaperDir() + (port == 13 ? "/receipt.txt" : "/journal.txt"); }

bool PaperReady(int port) {
  if (!EnsureDir()) return false;
  const std::string path = PaperPath(port);
  return access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0;
}

int PaperWrite(int port, int type, const uint8_t* data, int length) {
  if (port != 13 && port != 14) return kErrPrinterOffline;
  uint8_t drvbuf[110];
  const uint8_t* drv =
      type >= 0 && type <= 20 && GetFileRec(F_PRT_DRIVER, uint16_t(type), 1, drvbuf) >= 0 ? drvbuf : nullptr;

  std::lock_guard lock(PaperLock());
  if (g_tap) g_tap(port, data, length);
  bool& mid = g_midLine[port - 13];
  if (access(PaperPath(port).c_str(), F_OK) != 0) mid = false;  // fresh paper
  bool mid_now = mid;
  std::string text;
  auto own_line = [&](const std::string& line) {
    if (mid_now) text += '\n';
    text += line;
    text += '\n';
    mid_now = false;
  };
  for (int i = 0; i < length;) {
    const uint8_t* s = data + i;
    const int left = length - i;
    const Match m = MatchCommand(drv, s, left);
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
    } else if (s[0] >= 0x20) {
      text += char(s[0]);
      mid_now = true;
    }
  }
  if (text.empty()) return 0;
  if (!EnsureDir()) return kErrPrinterOffline;
  const int fd = open(PaperPath(port).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return kErrPrinterOffline;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += size_t(w);
  }
  close(fd);
  if (done != text.size()) return kErrPrinterOffline;
  mid = mid_now;
  return 0;
}
