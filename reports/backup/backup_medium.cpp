// The backup medium and its folders.
#include "reports/backup/backup_medium.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "devices/media.h"
#include "platform/child.h"
#include "platform/console.h"
#include "reports/report_names.h"

namespace fs = std::filesystem;

namespace {

constexpr char kRepPrefix[] = "REP_";
constexpr size_t kRepPrefixLen = 4;
constexpr size_t kDateMax = 15;

bool Exists(const std::string& dir) { return find_file(dir.c_str(), "", 0) == 0; }

bool MakeDir(const std::string& dir) {
  if (Exists(dir)) return true;
  ::mkdir(dir.c_str(), 0755);
  return Exists(dir);
}

bool IsFolder(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The date parts of the dated report folders of the store folder, in
// listing order; false when the folder cannot be opened.
bool ReportDirs(std::vector<std::string>* dates) {
  GetStoreName();
  DIR* dir = ::opendir(StoreDir().c_str());
  if (dir == nullptr) {
    ConsolePrintf("opendir failed\n");
    return false;
  }
  while (const dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, kRepPrefix, kRepPrefixLen) != 0) continue;
    const std::string date = e->d_name + kRepPrefixLen;
    if (date.size() > kDateMax || date.find('/') != std::string::npos || date.find("..") != std::string::npos)
      continue;
    dates->push_back(date);
  }
  ::closedir(dir);
  return true;
}

}  // namespace

int MountMedium(int medium) {
  const int rc = medium == kMediumUsb ? USB_Open(0) : SD_Open();
  return rc == 0 ? 0 : MountError(medium);
}

void UnmountMedium(int medium) {
  if (medium == kMediumUsb) USB_Close();
  else SD_Close();
}

std::string MediaBackupDir() { return MediaDir() + "/zoq900/backup"; }

std::string StoreDir() {
  GetStoreName();
  return MediaBackupDir() + "/" + aubStoreName;
}

int MakeBackupFolder() { return MakeDir(MediaDir() + "/zoq900") && MakeDir(MediaBackupDir()) ? 0 : 1; }

int MakeStoreFolders() {
  const std::string store = StoreDir();
  return MakeBackupFolder() == 0 && MakeDir(store) ? 0 : 1;
}

bool StoreFolderNameOk(const std::string& name) {
  if (name.empty() || name.size() > size_t(kStoreNameLen) || name[0] == '.') return false;
  if (name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

std::vector<std::string> ListStoreFolders() {
  std::vector<std::string> names;
  const std::string backup = MediaBackupDir();
  DIR* dir = ::opendir(backup.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (!StoreFolderNameOk(name) || !IsFolder(backup + "/" + name)) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

int MakeStoreFolder(const std::string& name) {
  if (!StoreFolderNameOk(name)) return kErrBackupBadValue;
  if (MakeBackupFolder() != 0) return 1;
  return MakeDir(MediaBackupDir() + "/" + name) ? 0 : 1;
}

int DeleteStoreFolder(const std::string& name) {
  if (!StoreFolderNameOk(name)) return kErrBackupBadValue;
  const std::string path = MediaBackupDir() + "/" + name;
  if (!IsFolder(path)) return 1;
  std::error_code ec;
  fs::remove_all(path, ec);
  return ec ? 1 : 0;
}

int FindReportDir() {
  std::vector<std::string> dates;
  ReportDirs(&dates);
  return int(dates.size());
}

void GetRptDirName(char* out, int n) {
  std::vector<std::string> dates;
  if (!ReportDirs(&dates) || n < 0 || size_t(n) >= dates.size()) return;
  std::memcpy(out, dates[size_t(n)].c_str(), dates[size_t(n)].size() + 1);
}

long GetFileSize(const char* path) {
  struct stat st{};
  if (path == nullptr || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return kErrCheckSd;
  return long(st.st_size);
}

int DoFileClose(int fd) { return ::close(fd); }

int DoRebootProgram() { return RunHostCommand({"/sbin/reboot"}); }
