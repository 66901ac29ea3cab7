// The system menu (S mode): one handler per button of S_Main_ButtonGroup.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/keys/employee.h"
#include "gui/bridge_openers.h"
#include "gui/bridge_services.h"
#include "entry/dialog_services.h"
#include "gui/gui_bridge.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/tableservice/table_dialog.h"
#include "gui/touch_calibrate.h"
#include "program/p_pgmscandlg.h"
#include "reports/listings/ej_reprint.h"
#include "reports/listings/smode_listings.h"
#include "reports/listings/super_macro.h"
#include "reports/backup/pgm_backup.h"
#include "reports/report_names.h"
#include "store/bridge.h"
#include "store/default_pgm.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"
#include "system/backup/memclear_dlg.h"
#include "system/backup/s_restorerptdlg.h"
#include "system/ftp/s_ftpclientdlg.h"
#include "system/hwtest/hw_menu_dlg.h"
#include "system/keyboard/s_keyboardpgmdlg.h"
#include "system/keylayout/s_keyrelocationdlg.h"
#include "system/options/s_systemoptdlg.h"
#include "system/orderman_dlg.h"
#include "system/port_dlg.h"
#include "system/prt_driver_dlg.h"
#include "system/s_clerkunlockdlg.h"

namespace {

constexpr const char* aubEtcPgmDesc[] = {"SCREEN DESIGNER", "REAL KEY PROGRAM"};
// Title, then the listings.
constexpr const char* apubSScanMenu[] = {"S-MODE PROGRAM SCAN PRINTING",
                                         "MEMORY ALLOCATION",
                                         "SYSTEM OPTIONS",
                                         "PRINTER DRIVER SELECTIONS",
                                         "PORT DEVICE SELECTIONS",
                                         "DEFINE PORT PARAMETERS",
                                         "SUPER MACRO",
                                         "RECEIPT REPRINT",
                                         "PROGRAM VERSION",
                                         "SUPER MACRO(DEBUG)",
                                         "REAL KEYBOARD"};
constexpr const char* aubRealKeyLevel[] = {"ALL LEVEL", "LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4", "LEVEL 5"};
// Title, the four tracks, the prompt.
constexpr const char* xTrackMenu[] = {"CHECK UNLOCK", "TRACK#1", "TRACK#2", "TRACK#3", "TRACK#4", "CHECK #"};
constexpr const char* xSramBackupPopup[] = {"SD", "USB", "FTP"};
constexpr const char* xSramMenu[] = {"SRAM BACKUP (SD)", "SRAM BACKUP (USB)"};
// Indexed by medium, then by action: row 0 is SD, row 1 USB, the same order as xSramMenu.
// SramBackupOn branches on the column, and the texts also serve as titles of the working and
// result boxes.
constexpr const char* xSramActions[2][5] = {
    {"LOAD MEMORY ALLOCATION FROM SD", "BACKUP PGM TO SD", "RESTORE PGM FROM SD", "SAVE REPORT TO SD",
     "RESTORE REPORT FROM SD"},
    {"LOAD MEMORY ALLOCATION FROM USB", "BACKUP PGM TO USB", "RESTORE PGM FROM USB", "SAVE REPORT TO USB",
     "RESTORE REPORT FROM USB"}};
constexpr int kSureQuestion = 85;  // "ARE YOU SURE?"
constexpr int kBackupBeepMs = 120;

constexpr uint8_t kSysTableMngCopy = 0x01;  // of sysvar::kSysFlags
constexpr int kRetryQuestion = 146;  // "RETRY?"
constexpr int kPasswordDigits = 4;
constexpr int kCheckDigits = 10;

// Shown once, without a loop: closing the popup gives a negative index, matches neither branch and
// ends the function.
void KeyRelocation(QWidget* parent) {
  const int choice = menus::Popup(xMCPgmMenu[15], aubEtcPgmDesc, 2);
  if (choice == 0) RunKeyRelocationDlg(parent, 0);
  else if (choice == 1) RunKeyboardPgm(parent);
}

void ScanPrinting() {
  const int choice = menus::Popup(apubSScanMenu[0], apubSScanMenu + 1, 10);
  switch (choice) {
    case 0: S_SCAN_Prt_MemAlloc(); break;
    case 1: S_SCAN_Prt_SysOpt(); break;
    case 2: S_SCAN_Prt_PrtDrv(); break;
    case 3: S_SCAN_Prt_SerialSel(); break;
    case 4: S_SCAN_Prt_SerialParm(); break;
    case 5: S_SCAN_Prt_SuperMacro(0); break;
    case 6: S_SCAN_Prt_EjCons(); break;
    case 7: S_SCAN_Prt_PgmVersion(); break;
    case 8: S_SCAN_Prt_SuperMacro(1); break;
    case 9:
      // Index 10 is the REAL KEYBOARD text, since the title in slot 0 shifts the entries by one.
      // ALL LEVEL sits at index 0, so the value passed on equals the level number for LEVEL 1 to
      // LEVEL 5.
      if (const int level = menus::Popup(apubSScanMenu[10], aubRealKeyLevel, 6); level >= 0)
        S_SCAN_Prt_PgmRealKey(level);
      break;
    default: break;
  }
}

// Edits the manager password of the S-mode options as 4 digits.
void ManagerPassword() {
  char text[12];
  // Brings the stored value into four digits: a negative one becomes 0, 42 shows as "0042" and
  // 123456 as "3456". The text is thus exactly four characters plus the terminator, which is what
  // the copy into result takes.
  std::snprintf(text, sizeof text, "%04d", int(std::max(0L, OptBcdValue(smode::kManagerPassword)) % 10000));
  char result[kPasswordDigits + 1];
  std::memcpy(result, text, sizeof result);
  if (GetNumInput(paubPasswdDesc[0], result, sizeof result, text, 0, 0, kPasswordDigits, 0, 0, 0, 0) < 0) return;
  long value = 0;
  for (const char* p = result; *p; ++p) {
    // Anything but a digit abandons the edit and leaves the stored password as it was.
    if (*p < '0' || *p > '9') return;
    value = value * 10 + (*p - '0');
  }
  SetOptBcd(smode::kManagerPassword, value);
}

void LoadDefaults() {
  uint8_t yes = 0;
  // Needs both a successful question and an explicit 1. Because yes starts at 0, a question that
  // ends without an answer loads nothing.
  if (AreUSureWithTitle(xMCPgmMenu[9], kRetryQuestion, 0, &yes) < 0 || yes != 1) return;
  LoadDefaultSetup(0, 0);
}

// Up to 10 keyed digits as a 5-byte packed-BCD check number, zeros in front.
bool CheckNumber(const char* digits, uint8_t out[5]) {
  const size_t n = std::strlen(digits);
  // An empty entry is refused, not taken as check 0. The upper limit keeps the copy below inside
  // padded, where kCheckDigits - n would otherwise wrap around.
  if (n == 0 || n > kCheckDigits) return false;
  char padded[kCheckDigits + 1];
  std::memset(padded, '0', kCheckDigits);
  // Right-aligns the digits over the zeros: "1234" becomes "0000001234".
  std::memcpy(padded + kCheckDigits - n, digits, n);
  padded[kCheckDigits] = '\0';
  for (int i = 0; i < 5; ++i) {
    const char hi = padded[2 * i], lo = padded[2 * i + 1];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return false;
    // Packs two digits into a byte, the first in the high half, so "0000001234" gives the bytes 00
    // 00 00 12 34 in hex.
    out[i] = uint8_t((hi - '0') << 4 | (lo - '0'));
  }
  return true;
}

void CheckUnlockMenu(remote_global* ctx) {
  for (;;) {
    const int track = menus::Popup(xTrackMenu[0], xTrackMenu + 1, 4);
    if (track < 0) return;
    char text[] = "0000000000";
    char digits[kCheckDigits + 1] = {};
    // Cancelling the number returns to the track list, whereas an empty or non-numeric entry
    // leaves the menu at the check below.
    if (GetNumInput(xTrackMenu[5], digits, sizeof digits, text, 0, 0, kCheckDigits, 0, 0, 0, 0) < 0) continue;
    uint8_t number[5];
    if (!CheckNumber(digits, number)) return;
    // The popup index is added to the first check table's file number, so the four table numbers
    // must be consecutive and in track order. Success shows no message; the track list simply
    // returns.
    const int rc = CheckUnlock(0, GetRegNum(), number, F_CHK_TBL1 + track);
    if (rc < 0) menus::ShowErr(ctx, rc);
  }
}

// The system option dialog; the graphic table management flag then gets
// its copy in the system byte that the start-up reads back.
void SystemOptions(QWidget* parent) {
  {
    // The extra block destroys the dialog before the option is read below, so the copy reflects
    // the state after the dialog has completely finished.
    S_SystemOptDlg dlg(parent, nullptr, true, Qt::FramelessWindowHint);
    dlg.exec();
  }
  if (pxData == nullptr) return;
  uint8_t& flags = pxData[sysvar::kSysFlags];
  // Replaces one bit and keeps the other seven: with flags at 0x85 and the option off, the byte
  // becomes 0x84. The bit is cleared first so that switching the option off takes effect as well.
  flags = uint8_t((flags & ~kSysTableMngCopy) | (Opt(smode::kUseGraphicTable) ? kSysTableMngCopy : 0));
}

// What a backup action did, in a box that stays until it is closed: the
// files and bytes written and the folder they went to, or what the load of
// the memory allocation did.
void SayBackupDone(remote_global* ctx, int medium, int item) {
  const BackupOutcome& o = LastBackupOutcome();
  // The texts contain a folder path of unknown length; snprintf cuts what does not fit into the
  // 160 bytes.
  char text[160];
  // Item 0 loads the allocation and so reports a state instead of counts. Of the other actions,
  // only 1 and 3 come here, the two that write files.
  if (item == 0) {
    switch (o.alloc) {
      case BackupOutcome::kAllocLoaded:
        std::snprintf(text, sizeof text, "MEMORY ALLOCATION\nLOADED FROM\n%s", o.folder.c_str());
        break;
      case BackupOutcome::kAllocUnchanged:
        std::snprintf(text, sizeof text, "MEMORY ALLOCATION\nUNCHANGED: THE SAME IN\n%s", o.folder.c_str());
        break;
      case BackupOutcome::kNoAllocFile:
        std::snprintf(text, sizeof text, "NO %s IN\n%s\nNOTHING LOADED", FileName[F_MEM_ALLOC], o.folder.c_str());
        break;
    }
  } else {
    std::snprintf(text, sizeof text, "%d FILES, %lld BYTES\nWRITTEN TO\n%s", o.files, o.bytes, o.folder.c_str());
  }
  DspMessageBox(ctx, xSramActions[medium][item], text, 0);
}

// The backup actions on one medium, in the store folder chosen first,
// until the action menu is closed or an action fails.
void SramBackupOn(QWidget* parent, remote_global* ctx, int medium) {
  // A failed or cancelled folder choice returns before the protect flag is set, so there is
  // nothing to undo.
  if (SelectStoreName(ctx, uint8_t(medium)) < 0) return;
  // Stays set while the action menu is open. Leave the loop by break, since a return would skip
  // the reset at the end and keep the flag set.
  ubProtectStoreChange = 1;
  for (;;) {
    const int item = menus::Popup(xSramMenu[medium], xSramActions[medium], 5);
    if (item < 0) break;
    // Loading the allocation and backing up the program ask first. Any answer but 1 closes the
    // whole action menu, not just the chosen action.
    if (item <= 1) {
      uint8_t yes = 0;
      AreUSure(ctx, kSureQuestion, 0, &yes, 0);
      if (yes != 1) break;
    }
    int rc = 0;
    if (item == 2) {
      RunPgmScan(parent, medium == 0 ? P_PgmScanDlg::kModeRestoreSd : P_PgmScanDlg::kModeRestoreUsb);
      // The restore dialog gives no result code here, so this skips the beep and the result box
      // and goes straight back to the menu.
      continue;
    }
    // The report restore runs its own dialog and leaves rc at 0. It therefore gets the closing
    // beep but no result box, because LastBackupOutcome describes the backup actions.
    if (item == 4) {
      RunRestoreReport(parent, medium);
    } else {
      // The working box needs the bridge; without one the backup still runs, just without the
      // notice.
      if (GuiBridge* screen = TheGuiBridge()) screen->DspWorkingBox(ctx, xSramActions[medium][item], "PLEASE WAIT..");
      rc = medium == 0 ? DoSramBackup(item) : DoSramUSBBackup(item);
    }
    // Any nonzero code counts as a failure, positive ones too, and ends the action menu after the
    // error is shown.
    if (rc != 0) {
      DispErr(ctx, rc);
      break;
    }
    doBuzzerSound(12, 0, kBackupBeepMs);
    if (item != 4) SayBackupDone(ctx, medium, item);
  }
  ubProtectStoreChange = 0;
}

void SramBackup(QWidget* parent, remote_global* ctx) {
  switch (menus::Popup(xMCPgmMenu[12], xSramBackupPopup, 3)) {
    case 0: SramBackupOn(parent, ctx, 0); break;
    case 1: SramBackupOn(parent, ctx, 1); break;
    case 2: {
      S_FtpClientDlg dlg(pxMainDialog.load());
      dlg.exec();
      break;
    }
    default: break;
  }
}

}  // namespace

void zoq9000Dialog::S_Main_ButtonGroup_clicked(int id) {
  if (id < 0 || id >= 15) return;
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  switch (id) {
    case 0: hwtest::RunHwTestMenu(this, {DspTouchCalibrate, DspIrcRegSetting}); break;
    case 1: RunMemClear(this); break;
    case 2: DspMemAllocDlg(0); break;
    case 3: KeyRelocation(this); break;
    case 4: SystemOptions(this); break;
    // The braces give the dialog a scope of its own. Without them the jump to a later case would
    // cross its initialisation, which C++ does not allow; the table dialog below needs them less
    // only if it became the last case.
    case 5: {
      S_PrnDrvSelDlg dlg(this);
      dlg.exec();
      break;
    }
    case 6: DefinePorts(this); break;
    case 7: ScanPrinting(); break;
    case 8: ManagerPassword(); break;
    case 9: LoadDefaults(); break;
    case 10: CheckUnlockMenu(ctx); break;
    case 11: RunClerkUnlock(this); break;
    case 12: SramBackup(this, ctx); break;
    case 13: {
      TableDialog dlg(this, "TableDialog", true, Qt::FramelessWindowHint);
      dlg.exec();
      break;
    }
    case 14: OrdermanDesigner(this); break;
  }
}
