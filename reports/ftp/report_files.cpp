#include "reports/ftp/report_files.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "devices/device_layer.h"
#include "devices/report_file.h"
#include "engine/totals/report_kinds.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "reports/report_level.h"
#include "reports/report_print.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "store/errors.h"

namespace fs = std::filesystem;

const char* const apubFtpRptDesc[kFtpRptGroups][2] = {
    {"FINANCIAL", "fin"},       {"EMPLOYEE", "emp"},
    {"PLU", "plu"},             {"GROUP", "group"},
    {"GROUP BY TIME PERIOD", "grptime"}, {"TIME PERIOD", "timeprd"},
    {"TIME KEEPING", "timekeep"}, {"MIX & MATCH", "mnm"},
    {"EAT IN", "eatin"},        {"TAKE OUT", "takeout"},
    {"DRIVE THRU", "drvthru"},  {"TRACK #1", "track1"},
    {"TRACK #2", "track2"},     {"TRACK #3", "track3"},
    {"TRACK #4", "track4"},     {"INVENTORY", "inventory"},
    {"PRODUCT MIX", "prmix"},   {"LABOR", "labor"},
    {"DAY SHIFT", "dayshift"},  {"DAY SHIFT", "dayshift"},
    {"CUSTOM", "custom"},       {"STATION", "station"},
    {"GROUP BY EMPLOYEE", "grpemp"}, {"DAILY", "daily"},
};

const uint16_t aubRepFileArray[kFtpRptGroups][kFtpRptColumns] = {
    {0, 110, 153, 189, 222, 255},  // financial
    {0, 112, 155, 191, 224, 257},  // employee
    {0, 114, 157, 193, 226, 259},  // PLU
    {0, 109, 152, 188, 221, 254},  // group
    {0, 115, 159, 194, 227, 260},  // group by time period
    {0, 111, 154, 190, 223, 256},  // time period
    {0, 113, 156, 192, 225, 258},  // time keeping
    {0, 140, 177, 210, 243, 276},  // mix & match
    {}, {}, {},                    // eat in, take out, drive thru
    {0, 126, 170, 205, 238, 271},  // track 1
    {0, 127, 171, 206, 239, 272},  // track 2
    {0, 128, 172, 207, 240, 273},  // track 3
    {0, 129, 173, 208, 241, 274},  // track 4
    {0, 130},                      // inventory
    {0, 131, 174},                 // product mix
    {0, 132, 175},                 // labor
    {},                            // (not shown)
    {0, 133, 134, 135, 136},       // day shift: shifts 1 to 4 of level 1
    {0, 137},                      // custom
    {0, 138},                      // station
    {0, 139, 176, 209, 242, 275},  // group by employee
    {0, 158},                      // daily
};

const char* const apubFtpRptTitle[10] = {
    "# SELECT REPORT FILES", "# PAGE 1", "# PAGE 2", "# PAGE 3", "SELECT REPORT FILES",
    "SELECT ALL", "SELECT OFF", "UPLOAD FILES", "FILE TYPE", "",
};
const char* const apubRptLvl[6] = {" ", "1", "2", "3", "4", "5"};
const char* const apubFtpDesc[10] = {
    "FTP TRANSMISSION", "FTP SERVER ADDRESS", "FTP PORT NUMBER", "FTP ID", "FTP PASSWORD", "CONNECT..", "", "", "", "",
};

namespace {
constexpr int kClosingBeep = 12;

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

int DoMakeRepFile(remote_global* ctx, int group, int column, int z_name) {
  if (group < 0 || group >= kFtpRptGroups || column < 0 || column >= kFtpRptColumns) return 1;
  const int file = aubRepFileArray[group][column];
  if (file == 0) return 1;
  if (column != 0 && CheckRptLevel(Fnum2Rnum4ftp(file), column - 1, 0) == 0) return 1;
  const std::string dir = BackupDir();
  std::error_code ec;
  fs::create_directories(dir, ec);
  date_time dt{};
  GetRTC(ctx, &dt);
  const int n = std::snprintf(SD_Filename, sizeof SD_Filename, "%s/%s_%c%d_%04d%02d%02d_%02d%02d%02d.txt",
                              dir.c_str(), apubFtpRptDesc[group][1], z_name ? 'z' : 'x', column, dt.year,
                              dt.month, dt.day, dt.hour, dt.minute, dt.second);
  if (n < 0 || size_t(n) >= sizeof SD_Filename) {
    SD_Filename[0] = 0;
    return kErrCheckSd;
  }
  xOptXz.ubJobMode = WithNetwork(xOptXz.ubJobMode, 0);
  char path[sizeof SD_Filename];
  std::memcpy(path, SD_Filename, sizeof path);
  const int rc = SaveXzReport(ctx, file);
  // Closing the report file clears the name: it stays for the sending.
  std::memcpy(SD_Filename, path, sizeof path);
  return rc;
}

void DoDelRepFile() {
  std::error_code ec;
  if (SD_Filename[0] && !fs::remove(SD_Filename, ec)) ConsolePrintf("FTP: %s not removed\n\r", SD_Filename);
  Wait(10);
}

ftp_upload_result UploadReportFiles(remote_global* ctx, FtpSession& session,
                                    const uint8_t selected[kFtpRptGroups][kFtpRptColumns], bool z) {
  ftp_upload_result out;
  xOptXz.ubXZ = z ? 1 : 0;
  for (int g = 0; g < kFtpRptGroups && out.error == 0; ++g) {
    for (int c = 0; c < kFtpRptColumns && out.error == 0; ++c) {
      if (!selected[g][c]) continue;
      if (DoMakeRepFile(ctx, g, c, z ? 1 : 0) != 0) continue;
      const std::string path = SD_Filename;
      std::error_code ec;
      if (!fs::is_regular_file(path, ec)) {
        out.error = kErrFileNotFound;
        return out;  // no closing beep, the run options stay
      }
      // A Z's reset is pending while its file travels: a power failure
      // after the server has it, or inside the reset, leaves the reset to
      // the next start (once), never a Z on the server whose totals stay to
      // be reported again. Its file stays in the folder meanwhile.
      const int report = xOptXz.uwRptNo;
      if (z) KeepPendingZReset(report, xOptXz);
      const int rc = session.Store(path);
      if (rc != kFtpOk) {
        // Not confirmed: the totals stay and the file waits in the folder.
        if (z) DropPendingZReset();
        out.error = rc;
        break;
      }
      ++out.sent;
      if (z) {
        // The reset takes the pending mark away in its own bracket; a reset
        // refused or not done (the question answered no) leaves none.
        ResetRep(Rnum2Fnum(report), report, &xOptXz, 0, 0);
        DropPendingZReset();
      } else {
        std::snprintf(SD_Filename, sizeof SD_Filename, "%s", path.c_str());
        DoDelRepFile();
      }
    }
  }
  doBuzzerSound(kClosingBeep, 0, 120);
  std::memset(axRepOpt, 0, sizeof axRepOpt);
  return out;
}
