// Report files on the SD card, the USB stick, or as the upload file.
#include "devices/report_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "devices/media.h"
#include "devices/print.h"
#include "platform/fd_io.h"
#include "store/bridge.h"
#include "store/errors.h"

char SD_Filename[kSdFilenameLen] = {};
int SD_fd = -1;
uint8_t ubUploadReport = 0;

namespace {

constexpr size_t kNameMax = 148;

ReportFileNamer g_namer = nullptr;
int g_mounted = -1;  // medium SetFName mounted: 0 SD card, 1 USB stick, -1 none

bool IsClose(int kind) { return kind == kLineClose || kind == kLineCloseNoCut; }

// True when a path has a ".." component: such a name could leave the
// medium's folder.
bool ClimbsOut(std::string_view path) {
  // Compares whole components, so "a/../b" is caught while "a..b" passes. The <= lets the empty
  // component after a trailing slash end the loop normally.
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// Resetting g_mounted makes a second call do nothing, so a medium is not closed twice.
void Unmount() {
  if (g_mounted == 0) SD_Close();
  if (g_mounted == 1) USB_Close();
  g_mounted = -1;
}

bool WriteAll(const char* data, size_t n) { return SD_fd >= 0 && ::WriteAll(SD_fd, data, n); }

int CloseFd() {
  if (SD_fd < 0) return 0;
  const int rc = ::close(SD_fd);
  // Cleared even when close fails, so the same descriptor number is never closed again.
  SD_fd = -1;
  return rc == 0 ? 0 : kErrCheckSd;
}

}  // namespace

void SetReportFileNamer(ReportFileNamer namer) { g_namer = namer; }

int SetFName(const char* name, int number, int kind) {
  if (kind < 0 || kind > 4) return kErrWrongValue;
  // Looking one character past the limit tells a name that is too long from one that just fits. A
  // name that is too long counts as not given, and the namer is asked instead.
  const size_t len = name ? strnlen(name, kNameMax + 1) : 0;
  const bool given = len > 0 && len <= kNameMax;
  if (given && ClimbsOut(std::string_view(name, len))) return kErrWrongValue;
  const int err = kind == 1 ? kErrCheckUsb : kErrCheckSd;
  if (kind == 0) {
    if (SD_Open() != 0) return kErrCheckSd;
    g_mounted = 0;
  } else if (kind == 1) {
    if (USB_Open(0) != 0) return kErrCheckUsb;
    g_mounted = 1;
  }
  // The zero fill supplies the terminator, since the memcpy below copies only the name's
  // characters.
  char path[kSdFilenameLen] = {};
  int rc = 0;
  if (given) {
    std::memcpy(path, name, len);
  } else if (!g_namer || g_namer(path, number, kind == 2 ? 2 : 1) != 0) {
    rc = err;
  } else {
    path[kSdFilenameLen - 1] = 0;
    if (!path[0]) rc = err;
    else if (ClimbsOut(path)) rc = kErrWrongValue;
  }
  if (rc != 0) {
    // Kinds 2 to 4 mounted nothing here, so a medium from an earlier call stays mounted.
    if (kind <= 1) Unmount();
    SD_Filename[0] = 0;
    return rc;
  }
  std::memcpy(SD_Filename, path, sizeof SD_Filename);
  ubStopPrinter = 0;
  return 0;
}

int OpenSDFile() {
  // Closes a report file that is still open, whose descriptor would otherwise be lost when SD_fd
  // is overwritten.
  CloseFd();
  if (!SD_Filename[0]) return kErrCheckSd;
  SD_fd = ::open(SD_Filename, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (SD_fd < 0) return kErrCheckSd;
  ubStopPrinter = 0;
  return 0;
}

int WriteSDFile(const char* text) {
  std::string line;
  for (const char* p = text ? text : ""; *p; ++p) {
    const uint8_t c = uint8_t(*p);
    if (c == kPcRedRev) continue;
    line += c == kPcDouble ? ' ' : c == kPcEuro ? char(0x80) : char(c);
  }
  line += "\r\n";
  if (WriteAll(line.data(), line.size())) return 0;
  ubStopPrinter = 1;
  return kErrCheckSd;
}

int SDWrite(const char* data, int length) {
  if (length < 0 || (length > 0 && !data)) return kErrWrongValue;
  // The apostrophe is not counted in the result: "-5" puts three bytes in the file and returns 2.
  if (length > 0 && (data[0] == '-' || data[0] == '+' || data[0] == '%') && !WriteAll("'", 1)) {
    ubStopPrinter = 1;
    return kErrCheckSd;
  }
  if (!WriteAll(data, size_t(length))) {
    ubStopPrinter = 1;
    return kErrCheckSd;
  }
  return length;
}

int CloseSDFile() {
  const int rc = CloseFd();
  Unmount();
  SD_Filename[0] = 0;
  return rc;
}

// Leaves g_mounted as it is, so a later CloseSDFile can still unmount the medium.
int CloseSDFileEx() {
  const int rc = CloseFd();
  SD_Filename[0] = 0;
  return rc;
}

bool IsReportFileDest(uint8_t dest) {
  return dest == 'a' || dest == 'b' || dest == 'c' || dest == 'd' || dest == '_';
}

int ReportFileLine(remote_global* ctx, uint8_t dest, const char* text, int kind) {
  const bool unmount = dest == 'c' || dest == 'd';
  const bool usb = dest == 'b' || dest == 'd';
  // With 0 here, a failed upload report still stops the job through fail() but shows no error. The
  // USB destinations keep their error even during an upload.
  const int err = usb ? kErrCheckUsb : ubUploadReport ? 0 : kErrCheckSd;
  auto close = [unmount] { return unmount ? CloseSDFile() : CloseSDFileEx(); };
  auto fail = [ctx, err] {
    ubStopPrinter = 1;
    if (err) DispErr(ctx, err);
  };

  // Once the job is stopped, its lines are dropped, an opening line included, until SetFName or
  // OpenSDFile clears the flag. Closing and cancelling lines still get through to close the file.
  if (kind == kLineBitmap || ubStopPrinter) {
    if (IsClose(kind) || kind == kLineCancel) close();
    return 0;
  }
  // A cancelled job writes nothing more and leaves nothing open.
  if (kind == kLineCancel) {
    close();
    return 0;
  }
  if (kind == kLineOpen && OpenSDFile() != 0) {
    fail();
    return 0;
  }
  ubStopPrinter = 0;
  if (WriteSDFile(text) != 0) {
    // The result of this close is ignored because the write error is reported anyway. The rest of
    // the job then finds ubStopPrinter set.
    close();
    fail();
    return 0;
  }
  // The closing line's own text is already written at this point. A failing close counts as a file
  // error too, as written data may be lost.
  if (IsClose(kind) && close() != 0) fail();
  return 0;
}
