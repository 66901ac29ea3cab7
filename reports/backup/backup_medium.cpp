// The backup medium and its folders.
#include "reports/backup/backup_medium.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "devices/media.h"
#include "platform/child.h"
#include "platform/console.h"
#include "reports/backup/backup_io.h"
#include "reports/report_names.h"
#include "store/errors.h"

namespace fs = std::filesystem;

namespace {

constexpr char kRepPrefix[] = "REP_";
constexpr size_t kRepPrefixLen = 4;
// A longer date is skipped in the listing, so GetRptDirName writes at most 16 bytes, terminator
// included.
constexpr size_t kDateMax = 15;

bool Exists(const std::string& dir) { return find_file(dir.c_str(), "", 0) == 0; }

// The second look decides, not the result of mkdir, so a folder that appeared in the meantime
// counts as made.
bool MakeDir(const std::string& dir) {
  if (Exists(dir)) return true;
  ::mkdir(dir.c_str(), 0755);
  return Exists(dir);
}

// lstat does not follow links, so a symbolic link to a folder is not taken for a folder.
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

// Both endings are four characters long, and RecoverReplacements relies on that when it cuts them
// off.
constexpr char kNewEnd[] = ".new", kOldEnd[] = ".old";

bool Present(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// ".NAME.new" / ".NAME.old" beside dir/NAME.
std::string Beside(const std::string& target, const char* end) {
  // The name stays in the same folder so that a plain rename can swap it: "b/S1" gives
  // "b/.S1.new".
  const size_t slash = target.rfind('/');
  return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + end;
}

void RemoveAll(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) ConsolePrintf("backup: %s cannot be removed: %s\n", path.c_str(), ec.message().c_str());
}

// Entries of `old` that `target` does not hold move into it; then `old` goes.
void CarryOver(const std::string& old, const std::string& target) {
  if (DIR* dir = ::opendir(old.c_str())) {
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(dir);
    // The names are collected before the first rename, because moving entries out of a folder
    // while it is being read could make the listing unreliable.
    for (const std::string& name : names) {
      const std::string to = target + "/" + name;
      // The newer entry wins; the old one is removed along with its folder at the end.
      if (Present(to)) continue;
      if (::rename((old + "/" + name).c_str(), to.c_str()) != 0) {
        ConsolePrintf("backup: %s/%s cannot be moved into %s\n", old.c_str(), name.c_str(), target.c_str());
        return;  // the old folder stays for the next recovery
      }
    }
  }
  // The moved names are flushed before the old folder is deleted, so a power cut cannot lose both
  // places.
  backup_io::SyncFolder(target);
  RemoveAll(old);
}

// dir/NAME after a replacement was cut short at any point.
void Recover(const std::string& target) {
  // The folders that are present tell how far CommitReplace got. No old folder means the target
  // was not moved aside or the work was finished; old without target means the cut fell between
  // the renames; old with target means the carrying over was not completed.
  const std::string stage = Beside(target, kNewEnd), old = Beside(target, kOldEnd);
  if (!Present(old)) {
    if (Present(stage)) RemoveAll(stage);  // never finished: the target is the whole previous one
    return;
  }
  if (!Present(target)) {
    // Cut between the two renames: the staging folder is whole.
    const std::string from = Present(stage) ? stage : old;
    if (::rename(from.c_str(), target.c_str()) != 0) {
      ConsolePrintf("backup: %s cannot be put back\n", target.c_str());
      return;
    }
  }
  // If the old folder was itself put back as the target it no longer exists under this name, and
  // nothing is left to carry over.
  if (Present(old)) CarryOver(old, target);
}

}  // namespace

// Starts a replacement by giving the caller an empty staging folder to fill. CommitReplace or
// DropReplace then ends it; 0 means ready, 1 failed.
int BeginReplace(const std::string& target, std::string* stage) {
  Recover(target);
  *stage = Beside(target, kNewEnd);
  // Recover can leave a staging folder behind when an old folder was present, and mkdir would fail
  // on it.
  if (Present(*stage)) RemoveAll(*stage);
  if (::mkdir(stage->c_str(), 0755) != 0) {
    ConsolePrintf("backup: %s cannot be made: %s\n", stage->c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}

int CommitReplace(const std::string& stage, const std::string& target) {
  // This flushes the stage's names only; the contents must already have been flushed by whoever
  // wrote the files, as WriteWhole does.
  backup_io::SyncFolder(stage);
  const std::string old = Beside(target, kOldEnd);
  if (Present(old)) {
    // An earlier replacement could not be finished: its old folder still
    // holds what must move across, so it is not touched.
    ConsolePrintf("backup: %s is still there\n", old.c_str());
    DropReplace(stage);
    return 1;
  }
  const bool had = Present(target);
  if (had && ::rename(target.c_str(), old.c_str()) != 0) {
    ConsolePrintf("backup: %s cannot be moved aside: %s\n", target.c_str(), std::strerror(errno));
    DropReplace(stage);
    return 1;
  }
  if (::rename(stage.c_str(), target.c_str()) != 0) {
    ConsolePrintf("backup: %s cannot take its place: %s\n", stage.c_str(), std::strerror(errno));
    // Puts the previous folder back under its name, so that a failed swap leaves the target as it
    // was.
    if (had) ::rename(old.c_str(), target.c_str());
    DropReplace(stage);
    return 1;
  }
  // The swap must reach the medium before CarryOver starts to empty and delete the old folder.
  backup_io::SyncFolder(target.substr(0, target.rfind('/')));
  // The result is a merge: a target with a and b replaced by a stage with b and c ends with a, b
  // and c, where b is the new one.
  if (had) CarryOver(old, target);
  return 0;
}

void DropReplace(const std::string& stage) { RemoveAll(stage); }

void RecoverReplacements(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  // Recovery renames and removes entries of this same folder, so it waits until the listing is
  // closed.
  std::vector<std::string> targets;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // The shortest name that counts has six characters: the dot, one character of the name and the
    // four of the ending.
    if (name.size() <= 5 || name[0] != '.') continue;
    const std::string end = name.substr(name.size() - 4);
    if (end != kNewEnd && end != kOldEnd) continue;
    // Drops the dot and the ending: ".S1.new" has seven characters, so two are taken from position
    // 1, giving "S1".
    const std::string bare = name.substr(1, name.size() - 5);
    if (bare.empty() || bare.find('/') != std::string::npos || bare == "." || bare == "..") continue;
    // A target may have left both a .new and an .old folder, but one Recover call deals with the
    // pair.
    if (std::find(targets.begin(), targets.end(), bare) == targets.end()) targets.push_back(bare);
  }
  ::closedir(d);
  for (const std::string& t : targets) Recover(dir + "/" + t);
}

int MountMedium(int medium) {
  const int rc = medium == kMediumUsb ? USB_Open(0) : SD_Open();
  if (rc != 0) return MountError(medium);
  const std::string backup = MediaBackupDir();
  // The backup folder comes first because this may bring a store folder back under its name; only
  // then does the listing below find it and have its contents recovered.
  RecoverReplacements(backup);
  for (const std::string& store : ListStoreFolders()) RecoverReplacements(backup + "/" + store);
  return 0;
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

// The outer folder is made first, since mkdir does not create missing parents.
int MakeBackupFolder() { return MakeDir(MediaDir() + "/zoq900") && MakeDir(MediaBackupDir()) ? 0 : 1; }

int MakeStoreFolders() {
  const std::string store = StoreDir();
  return MakeBackupFolder() == 0 && MakeDir(store) ? 0 : 1;
}

// Names are joined into paths that are also deleted recursively, so separators and ".." are
// refused. Refusing a leading dot keeps the staging and old folders out of the store list. Bytes
// from 0x80 up are accepted.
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
  if (!StoreFolderNameOk(name)) return kErrBadValue;
  if (MakeBackupFolder() != 0) return 1;
  return MakeDir(MediaBackupDir() + "/" + name) ? 0 : 1;
}

// A bad name gives kErrBadValue; a missing folder, a link or a failed removal gives 1.
int DeleteStoreFolder(const std::string& name) {
  if (!StoreFolderNameOk(name)) return kErrBadValue;
  const std::string path = MediaBackupDir() + "/" + name;
  if (!IsFolder(path)) return 1;
  std::error_code ec;
  fs::remove_all(path, ec);
  return ec ? 1 : 0;
}

// A folder that cannot be opened counts as 0, the same as one without reports.
int FindReportDir() {
  std::vector<std::string> dates;
  ReportDirs(&dates);
  return int(dates.size());
}

// n counts in listing order from 0, and the folder is read again on each call, so an index holds
// only while the folder is unchanged. When n is out of range or the folder cannot be opened, out
// is left untouched; it needs room for 16 bytes.
void GetRptDirName(char* out, int n) {
  std::vector<std::string> dates;
  if (!ReportDirs(&dates) || n < 0 || size_t(n) >= dates.size()) return;
  std::memcpy(out, dates[size_t(n)].c_str(), dates[size_t(n)].size() + 1);
}

// For a null path, a missing file or anything but a regular file the error code comes back in
// place of the size.
long GetFileSize(const char* path) {
  struct stat st{};
  if (path == nullptr || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return kErrCheckSd;
  return long(st.st_size);
}

int DoFileClose(int fd) { return ::close(fd); }

int DoRebootProgram() { return RunHostCommand({"/sbin/reboot"}); }
