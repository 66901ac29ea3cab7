// Report file names and the folders they live in.
#include "reports/report_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "devices/clock_date.h"
#include "devices/media.h"
#include "platform/data_root.h"
#include "reports/report_table.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

// Builds the paths under which report texts and raw backup files are stored. GetFilename turns a
// file number and a kind into a path, making the folders on the way and joining table names with
// the clock's date and time. On the medium the path runs through aubStoreName, which GetStoreName
// refreshes first unless ubProtectStoreChange is set. DatedFolderName and RawFileName give the
// same names without making folders, through the shared helpers DateString and RawName.
char aubStoreName[15] = {};
uint8_t ubProtectStoreChange = 0;

// The position is the file number less 400, so the order must not change. The empty entries keep
// the places of 408 and 409.
const char* const FileName1[34] = {
    "PLU_ALL",   "PLU_FRTO",  "PLU_GRP",    "PLU_GRP_SG", "PLU_T20",       "PLU_ZERO",     "PLU_ZERO_BG",
    "PLU_PRI_LEV", "",        "",           "EMP_ALL",    "EMP_INDI",      "EMP_CURSON",   "GRP_FINA",
    "GRP_FRTO",  "GRP_SELECT", "DRW_TOT",   "DRW_123",    "LAB_GRP",       "SAL_LABPER",   "CHK_FSEMP",
    "CHK_CUREMP", "CHK_TRACK1234", "ACT_EMPS", "TIME_KEEP", "PLU_STK_RANGE", "PLU_STK_GRP", "PLU_STK_INDGRP",
    "FOODCOST",  "STRREP1",   "STRREP2",    "STRREP3",    "STRREP4",       "PLU_TRAIN",
};

namespace {

constexpr size_t kFindMax = 149;
// Matches the 150 bytes that callers of GetFilename provide: 149 characters and the terminator.
constexpr size_t kPathMax = 150;
constexpr int kStrRepFile = 30;
constexpr int kSuperMacroFile = 348;

// A text from the programming made fit for one path component: no "/" and
// no "..", so it names an entry of its folder and nothing else.
std::string SafeComponent(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '/' && c != 0) out += c;
  // The search starts afresh after each removal, so dots that move together are caught as well:
  // "A...B" becomes "A.B" and "A....B" becomes "AB".
  for (size_t at; (at = out.find("..")) != std::string::npos;) out.erase(at, 2);
  // "." alone would name the folder itself.
  if (out.find_first_not_of('.') == std::string::npos) out.clear();
  return out;
}

std::string NameOf(int n) {
  // The table may hold null entries; they count as having no name, like numbers outside both
  // tables.
  if (n >= 0 && n < kFileNameCount) return FileName[n] ? FileName[n] : "";
  if (n >= 400 && n < 434) return FileName1[n - 400];
  return "";
}

// The string report being run picks its own name (files 344 to 347).
int StringReportFile(int n) {
  const int report = xOptXz.uwRptNo;
  if (n == kStrRepFile && report >= 61 && report <= 64) return 344 + report - 61;
  return n;
}

// With an empty name find_file only opens the folder, so a plain file of that name does not count
// as existing.
bool Exists(const std::string& dir) { return find_file(dir.c_str(), "", 0) == 0; }

// Makes one level only, so parents have to be made first. The result of mkdir is ignored because
// the check after it decides.
bool MakeDir(const std::string& dir) {
  if (Exists(dir)) return true;
  ::mkdir(dir.c_str(), 0755);
  return Exists(dir);
}

std::string DateString(const date_time& now) {
  char text[16];
  // For 3 February 2024 the option gives 02032024 for 0, 03022024 for 1 and 20240203 for anything
  // else. Files and folders named under one setting are not found under another.
  switch (Opt(print::kDatePrint)) {
    case 0: std::snprintf(text, sizeof text, "%02d%02d%04d", now.month % 100, now.day % 100, now.year % 10000); break;
    case 1: std::snprintf(text, sizeof text, "%02d%02d%04d", now.day % 100, now.month % 100, now.year % 10000); break;
    default: std::snprintf(text, sizeof text, "%04d%02d%02d", now.year % 10000, now.month % 100, now.day % 100); break;
  }
  return text;
}

std::string TimeString(const date_time& now) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d%02d", now.hour % 100, now.minute % 100, now.second % 100);
  return text;
}

// The raw backup file's own name of a file that goes into the dated folder.
std::string RawName(int n, const char* extension, const date_time& now) {
  const std::string name = NameOf(n);
  if (n == kSuperMacroFile) return name + TimeString(now) + "." + extension;
  return name + "." + extension;
}

// The path is either copied whole with its terminator or refused with out left untouched; it is
// never cut.
int Put(char* out, const std::string& path) {
  if (path.size() >= kPathMax) return 1;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return 0;
}

}  // namespace

int find_file(const char* folder, const char* name, uint16_t n) {
  if (!folder || strnlen(folder, kFindMax + 1) > kFindMax) return -1;
  if (name && strnlen(name, kFindMax + 1) > kFindMax) return -1;
  DIR* dir = ::opendir(folder);
  if (!dir) return -1;
  // Without a name, opening the folder is already the answer; otherwise an entry has to match.
  int rc = (!name || !name[0]) ? 0 : -1;
  if (rc != 0) {
    while (const dirent* e = ::readdir(dir)) {
      // With n of 4, "REP_" matches any entry that begins so; with n of 0 the whole name must be
      // equal. Case counts in both.
      if (n == 0 ? std::strcmp(e->d_name, name) == 0 : std::strncmp(e->d_name, name, n) == 0) {
        rc = 0;
        break;
      }
    }
  }
  ::closedir(dir);
  return rc;
}

void GetStoreName() {
  if (ubProtectStoreChange) return;
  char name[kStoreNameLen + 1] = {};
  OptBytes(smode::kStoreName, name);
  std::string safe = name[0] ? SafeComponent(std::string(name, strnlen(name, kStoreNameLen))) : "";
  // Also taken when cleaning leaves nothing, as with a name of "..". Store number 42 then gives
  // "000042".
  if (safe.empty()) {
    char number[8];
    const long store = OptBcdValue(smode::kStoreNo);
    std::snprintf(number, sizeof number, "%06ld", store % 1000000);
    safe = number;
  }
  // Clearing all 15 bytes and copying at most 12 keeps the name terminated and leaves no rest of a
  // longer one.
  std::memset(aubStoreName, 0, sizeof aubStoreName);
  std::memcpy(aubStoreName, safe.data(), std::min(safe.size(), size_t(kStoreNameLen)));
}

int GetFilename(char* out, int n, int kind) {
  date_time now{};
  RTCRead(&now);
  const char* extension = "REP";
  // Kinds 10 to 12 become 0 to 2. The extension matters only for raw files, so 11 and 12 act like
  // 1 and 2, while 20 becomes 10 and is refused below.
  if (kind > 9) {
    extension = "PGM";
    kind -= 10;
  }
  if (kind == 2) {
    const std::string folder = ProgramDir();
    if (n == kStrRepFile) {
      char name[kStoreNameLen + 1] = {};
      // Reads the option directly, so aubStoreName and its protection play no part in program
      // folder names.
      OptBytes(smode::kStoreName, name);
      std::string store = SafeComponent(std::string(name, strnlen(name, kStoreNameLen)));
      if (store.empty()) store = "0";
      const std::string dir = folder + "/strrpt/";
      if (!MakeDir(dir)) return 1;
      char tail[64];
      std::snprintf(tail, sizeof tail, "_REG%02d_%s%04d%02d%02d%02d%02d%02d.txt", GetRegNum() % 100,
                    NameOf(StringReportFile(n)).c_str(), now.year % 10000, now.month % 100, now.day % 100,
                    now.hour % 100, now.minute % 100, now.second % 100);
      return Put(out, dir + store + tail);
    }
    // Only the date is added, so a second report of the same file on one day gets the same path.
    return Put(out, folder + "/" + NameOf(n) + DateString(now) + ".TXT");
  }
  if (kind != 0 && kind != 1) return 1;

  GetStoreName();
  // Only report texts follow the running string report: file 30 while report 62 runs becomes 345.
  const int choice = kind == 1 ? StringReportFile(n) : n;
  const std::string name = NameOf(n);
  const std::string top = MediaDir() + "/zoq900";
  const std::string backup = top + "/backup";
  const std::string store = backup + "/" + aubStoreName;
  // The order matters, since each folder is the parent of the next; the first failure stops the
  // chain.
  if (!MakeDir(top) || !MakeDir(backup) || !MakeDir(store + "/")) return 1;
  // These files go to the dated folder only as report texts. Their raw backups stay in the store
  // folder under their own names.
  const bool by_stem = kind == 1 && ((choice >= 88 && choice <= 91) || choice == 97);
  const bool dated = choice == 100 || choice > 108 || by_stem;
  // The name without its ".pgm" ending.
  const std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : "";
  if (!dated) {
    if (kind == 0) return Put(out, store + "/" + name);
    // A report text of a programming file beside the backups: never the
    // backup's own name.
    return Put(out, store + "/" + stem + "_" + TimeString(now) + ".TXT");
  }
  const std::string folder = store + "/REP_" + DateString(now);
  if (!MakeDir(folder)) return 1;
  if (kind == 0) return Put(out, folder + "/" + RawName(n, extension, now));
  if (by_stem) return Put(out, folder + "/" + stem + "_" + TimeString(now) + ".TXT");
  return Put(out, folder + "/" + name + "_" + TimeString(now) + ".TXT");
}

std::string DatedFolderName() {
  date_time now{};
  RTCRead(&now);
  return "REP_" + DateString(now);
}

std::string RawFileName(int n, int kind) {
  const char* extension = kind >= 10 ? "PGM" : "REP";
  if (kind != 0 && kind != 10) return "";
  const std::string name = NameOf(n);
  if (name.empty()) return "";
  // Must agree with the dated test in GetFilename for raw files; undated ones keep their table
  // name without an added extension.
  if (!(n == 100 || n > 108)) return name;
  date_time now{};
  RTCRead(&now);
  // File 348 carries the time in its name, so calls made in different seconds give different
  // names.
  return RawName(n, extension, now);
}
