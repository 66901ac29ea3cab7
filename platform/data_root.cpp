/*
 * Holds the one root path and derives the terminal's folders from it at each call, so a changed
 * root shows in the next path asked for.
 */
#include "platform/data_root.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace {

std::string& Root() {
  static std::string root = "/opt/zoq900";
  return root;
}

}  // namespace

// DataRoot() returns a reference to this same string, so a reference kept from before sees the new
// value.
void SetDataRoot(const std::string& root) { Root() = root; }
const std::string& DataRoot() { return Root(); }

std::string ProgramDir() { return Root() + "/bin"; }
std::string ImageDir() { return Root() + "/image"; }
std::string EtcDir() { return Root() + "/etc"; }
std::string CaptureDir() { return Root() + "/capture"; }
std::string BackupDir() { return Root() + "/backup"; }
std::string LibDir() { return Root() + "/lib"; }
std::string SdDir() { return Root() + "/sd"; }
std::string UsbDir() { return Root() + "/usb"; }

bool MakeDataRootDirs() {
  umask(077);
  for (const std::string& dir :
       {ProgramDir(), ImageDir(), EtcDir(), CaptureDir(), BackupDir(), LibDir(), SdDir(), UsbDir()}) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories reports no error for folders that already exist; the second test confirms
    // that the path really is a folder.
    if (ec || !std::filesystem::is_directory(dir, ec)) return false;
  }
  return true;
}
