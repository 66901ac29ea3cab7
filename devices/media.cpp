// Removable media, screen grabs and captured screens.
#include "devices/media.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/child.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "store/errors.h"
#include "store/semaphores.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

enum class Medium { kNone, kSd, kUsb };

std::mutex g_mu;
// Guarded by g_mu and holding one medium only: SD_Open and then USB_Open leave kUsb here, and
// USB_Close sets kNone, after which MediaDir answers the SD folder again.
Medium g_open = Medium::kNone;
ScreenGrabber g_grabber;
std::function<void(int)> g_exit;

constexpr int kMountTries = 3;
constexpr int kHostCommandMs = 30000;
// Keeps sizes computed from a screen within an int: 8192 x 8192 pixels of 3 bytes plus the 54-byte
// header are 201326646 bytes.
constexpr int kMaxScreenSide = 8192;
constexpr int kBmpHeader = 54;

void SetOpen(Medium m) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_open = m;
}

// Forgets the medium only when it is the one remembered, so closing the SD card after a later
// USB_Open leaves MediaDir on the USB disk.
void ClearOpen(Medium m) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_open == m) g_open = Medium::kNone;
}

// Every folder the terminal makes, parents included, is never writable by
// others, whatever the umask.
bool MakeDir(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  // Climbs until a folder exists. The comparison with the parent ends the recursion at the root,
  // whose parent path is itself.
  if (dir.has_parent_path() && dir.parent_path() != dir && !MakeDir(dir.parent_path())) return false;
  // create_directory also answers false when another task made the folder in the meantime, so a
  // second look decides.
  if (!fs::create_directory(dir, ec) && !fs::is_directory(dir, ec)) return false;
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec, ec);
  return true;
}

// The device node to mount, "" when the medium is not there. Off the board
// the folder stands for the inserted medium (the mount is only logged there).
std::string Probe(const std::string& disk, const std::string& dir) {
  if (OnBoard()) return MediaDevice(disk);
  std::error_code ec;
  return fs::is_directory(dir, ec) ? disk : "";
}

// Creates the mount point as well when it is missing, because MakeDir makes parents; mount needs
// that folder to exist.
void MakeWorkDir(const std::string& dir) {
  std::error_code ec;
  if (fs::is_directory(dir + "/zoq900", ec)) return;
  MakeDir(dir + "/zoq900");
  std::this_thread::sleep_for(1ms);
}

int MountLoop(const std::string& dev, const std::string& dir) {
  int status = -1;
  for (int i = 0; i < kMountTries; ++i) {
    status = RunHostCommand({"mount", "-t", "vfat", dev, dir}, kHostCommandMs);
    std::this_thread::sleep_for(1ms);
    if (status == 0) break;
  }
  return status;
}

int Unmount(const std::string& dir) {
  const int status = RunHostCommand({"umount", dir}, kHostCommandMs);
  if (status != 0) ConsolePrintf("umount %s failed: %d\n\r", dir.c_str(), status);
  return status;
}

bool GrabFramebuffer(std::vector<uint16_t>& px, int& w, int& h) {
  const std::string path = Setting("display.fb_path", "/dev/fb0");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ConsolePrintf("fbdev open\n\r");
    return false;
  }
  struct stat st {};
  int bpp = 16;
  if (::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) {
    fb_var_screeninfo vi{};
    if (::ioctl(fd, FBIOGET_VSCREENINFO, &vi) != 0) {
      ConsolePrintf("fbdev ioctl\n\r");
      ::close(fd);
      return false;
    }
    w = int(vi.xres);
    h = int(vi.yres);
    bpp = int(vi.bits_per_pixel);
  } else {
    // A plain file holds a screen of the set size.
    w = int(SettingInt("display.width", 800));
    h = int(SettingInt("display.height", 480));
  }
  // Checked before the buffer is sized: the numbers come from a driver or from settings, and a
  // negative side would become a huge size_t.
  if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) {
    ConsolePrintf("fbdev ioctl\n\r");
    ::close(fd);
    return false;
  }
  if (bpp != 16) {
    ConsolePrintf("bpp is not 16\n\r");
    ::close(fd);
    return false;
  }
  const size_t bytes = size_t(w) * size_t(h) * 2;
  std::vector<uint8_t> raw(bytes);
  size_t got = 0;
  // pread may deliver less than asked, so reading goes on from the offset reached. End of file and
  // an error both end the loop, and the shortfall is caught below.
  while (got < bytes) {
    const ssize_t n = ::pread(fd, raw.data() + got, bytes - got, off_t(got));
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  if (got < bytes) {
    ConsolePrintf("fbdev mmap\n\r");
    return false;
  }
  px.resize(size_t(w) * size_t(h));
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint16_t(raw[2 * i] | raw[2 * i + 1] << 8);
  return true;
}

bool GrabScreen(std::vector<uint16_t>& px, int& w, int& h) {
  return GrabWindowScreen(px, w, h) || GrabFramebuffer(px, w, h);
}

// Rows are filled up to a multiple of 4 bytes, as every BMP reader expects
// (the full 800-pixel screen needs no fill).
std::vector<uint8_t> MakeBmp(const std::vector<uint16_t>& px, int w, int h) {
  // Rounds up to a multiple of 4: w = 801 gives 2403 + 3 = 2406, masked to 2404, so one zero byte
  // ends each row; w = 800 stays at 2400.
  const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
  const size_t image = row * size_t(h);
  std::vector<uint8_t> out(kBmpHeader + image, 0);
  uint8_t* p = out.data();
  p[0] = 'B';
  p[1] = 'M';
  SaveLittleEndian(p + 2, int(out.size()));
  SaveLittleEndian(p + 10, kBmpHeader);
  SaveLittleEndian(p + 14, 40);
  SaveLittleEndian(p + 18, w);
  SaveLittleEndian(p + 22, h);
  p[26] = 1;
  p[28] = 24;
  SaveLittleEndian(p + 34, int(image));
  uint8_t* dst = p + kBmpHeader;
  // A positive height in a BMP header means that the bottom row comes first, so the picture is
  // walked from its last row up.
  for (int y = h - 1; y >= 0; --y, dst += row) {
    for (int x = 0; x < w; ++x) {
      const uint16_t v = px[size_t(y) * size_t(w) + size_t(x)];
      const unsigned char le[2] = {uint8_t(v & 0xFF), uint8_t(v >> 8)};
      GetTrueColor(le, dst + 3 * x);
    }
  }
  return out;
}

}  // namespace

std::string SdMediaDir() { return Setting("media.sd_path", SdDir()); }
std::string UsbMediaDir() { return Setting("media.usb_path", UsbDir()); }

std::string MediaDir() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_open == Medium::kUsb ? UsbMediaDir() : SdMediaDir();
}

std::string MediaDevice(const std::string& disk) {
  if (disk.empty()) return "";
  // "/dev/sda" leads to "/dev/sda1", but "/dev/mmcblk0" to "/dev/mmcblk0p1".
  const bool digit = disk.back() >= '0' && disk.back() <= '9';
  std::error_code ec;
  for (int n = 1; n <= 4; ++n) {
    const std::string part = disk + (digit ? "p" : "") + std::to_string(n);
    if (fs::exists(part, ec)) return part;
  }
  // A medium formatted without a partition table has just the node of the whole disk.
  return fs::exists(disk, ec) ? disk : "";
}

int SD_Open() {
  const std::string dir = SdMediaDir();
  const std::string dev = Probe(Setting("media.sd_device", "/dev/mmcblk0"), dir);
  if (dev.empty()) return -1;
  MakeWorkDir(dir);
  const int rc = MountLoop(dev, dir);
  if (rc == 0) SetOpen(Medium::kSd);
  return rc;
}

int SD_Close() {
  std::this_thread::sleep_for(10ms);
  const int rc = Unmount(SdMediaDir());
  ClearOpen(Medium::kSd);
  return rc;
}

int USB_Open(unsigned char second) {
  const std::string dir = UsbMediaDir();
  const std::string disk =
      second ? Setting("media.usb2_device", "/dev/sdb") : Setting("media.usb_device", "/dev/sda");
  const std::string dev = Probe(disk, dir);
  if (dev.empty()) return -1;
  MakeWorkDir(dir);
  const ULONG sem = EngineSemId(SEM_USBK);
  const ULONG err = sm_p(sem, SM_NOWAIT, 0);
  if (err == ERR_NOSEM) return kErrBusy;
  if (err != ERR_OK) return kErrSystem;
  Mysm_p(sem);
  const int rc = MountLoop(dev, dir);
  if (rc == 0) SetOpen(Medium::kUsb);
  Mysm_v(sem);
  return rc;
}

int USB_Close() {
  std::this_thread::sleep_for(1ms);
  const int rc = Unmount(UsbMediaDir());
  // Done whatever the unmount answered: after a failed one too, MediaDir goes back to the SD
  // folder.
  ClearOpen(Medium::kUsb);
  return rc;
}

// Shifts each colour field to the top of its byte and leaves the low bits zero. Pure red 0xF800
// (bytes 0x00 0xF8) gives 0, 0, 248; white 0xFFFF gives 248, 252, 248.
void GetTrueColor(const unsigned char* pixel, unsigned char* out) {
  const unsigned v = unsigned(pixel[0]) + 256u * unsigned(pixel[1]);
  out[0] = uint8_t((v & 0x1F) << 3);
  out[1] = uint8_t(((v >> 5) & 0x3F) << 2);
  out[2] = uint8_t(((v >> 11) & 0x1F) << 3);
}

void SaveLittleEndian(unsigned char* buf, int value) {
  const uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i) buf[i] = uint8_t(v >> (8 * i));
}

void SetScreenGrabber(ScreenGrabber grabber) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_grabber = std::move(grabber);
}

bool GrabWindowScreen(std::vector<uint16_t>& px, int& w, int& h) {
  ScreenGrabber grabber;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // Copied so that it runs without the mutex: a grabber that called MediaDir would otherwise
    // deadlock, and a slow one would hold up the other users of g_mu.
    grabber = g_grabber;
  }
  // The grabber's answer is checked because MakeBmp indexes w * h pixels without a bounds test;
  // the buffer may be larger than that, but not smaller.
  return grabber && grabber(px, w, h) && w > 0 && h > 0 && w <= kMaxScreenSide && h <= kMaxScreenSide &&
         px.size() >= size_t(w) * size_t(h);
}

void GetFb(const char* path) {
  if (!path || !*path) {
    ConsolePrintf("GetFb: no file name\n\r");
    return;
  }
  std::vector<uint16_t> px;
  int w = 0, h = 0;
  // Taken before the file is opened, so a failed grab leaves an older picture at the path
  // untouched, whereas a failed write removes it.
  if (!GrabScreen(px, w, h)) return;
  const std::vector<uint8_t> bmp = MakeBmp(px, w, h);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    ConsolePrintf("GetFb: cannot create %s\n\r", path);
    return;
  }
  size_t done = 0;
  while (done < bmp.size()) {
    const ssize_t n = ::write(fd, bmp.data() + done, bmp.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  // Some file systems report a write error only at close, so its result counts as well.
  const bool closed = ::close(fd) == 0;
  if (done < bmp.size() || !closed) {
    // A partial picture is no picture.
    ::unlink(path);
    ConsolePrintf("GetFb: write to %s failed\n\r", path);
  }
}

int screencapture() {
  std::this_thread::sleep_for(100ms);
  const fs::path dest = fs::path(MediaDir()) / "zoq900capture";
  std::error_code ec;
  // The medium's folder must exist already: without the first test MakeDir would create it as a
  // parent, and the captures would be copied with no medium there.
  if (!fs::is_directory(MediaDir(), ec) || !MakeDir(dest)) return 1;
  std::this_thread::sleep_for(100ms);
  int copied = 0;
  fs::directory_iterator it(CaptureDir(), ec);
  if (ec) return 1;
  for (const fs::directory_entry& e : it) {
    // symlink_status does not follow links, so a link named .png is passed over. The comparison is
    // case-sensitive and skips .PNG too.
    if (e.path().extension() != ".png" || !fs::is_regular_file(e.symlink_status(ec))) continue;
    const fs::path to = dest / e.path().filename();
    // A file of the same name from an earlier run is replaced. The first failure ends the run, and
    // the copies made so far stay.
    if (!fs::copy_file(e.path(), to, fs::copy_options::overwrite_existing, ec)) {
      ConsolePrintf("capture copy of %s failed: %s\n\r", e.path().c_str(), ec.message().c_str());
      return 1;
    }
    // The copy takes the capture's mode: never writable by others.
    fs::permissions(to, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove, ec);
    ++copied;
  }
  return copied ? 0 : 1;
}

void SetExitHook(std::function<void(int)> hook) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_exit = std::move(hook);
}

// With a hook installed this returns to the caller once the hook does. The hook runs outside g_mu,
// so it may use the functions here that lock it.
void exitprogram(int status) {
  std::function<void(int)> hook;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    hook = g_exit;
  }
  if (hook) {
    hook(status);
    return;
  }
  // The other tasks still run: end as at power-off, without destroying the
  // statics they use (std::exit would), the memory image as it stands.
  std::fflush(nullptr);
  // _Exit runs no atexit handlers or destructors and need not write out buffered output, hence the
  // flush before it.
  std::_Exit(status);
}
