// The one message for a screen that is not built yet, and the one list of
// those screens. Each entry of Missing is named for the dialog (or the
// listing) that will stand in its place; the issue that builds it deletes
// its entry here, and the compiler then shows every caller to change.
#pragma once
#include <QString>

enum class Missing {
  // System menu.
  hwtestDlg,           // hardware self tests
  MemClearDlg,         // memory clear levels
  S_KeyRelocationDlg,  // touch screen designer
  S_KeyboardPgmDlg,    // real keyboard programming
  S_SystemOptDlg,      // S-mode system options
  SramBackupMedia,     // store folder choice and SRAM backup/restore on SD or USB
  S_FtpClientDlg,      // SRAM backup over FTP
  // Program menu.
  MakeMenu,            // touch-key screens made from the PLU groups
  // Report page.
  RtcSetDlg,
  // Hardware tests.
  TouchTestDlg,
  kCount  // not a screen: the length of the list
};

// The caption the box shows for a missing screen when the caller names none.
const char* MissingCaption(Missing screen);

// A "NOTIFICATION" box over the main window with the caption (the engine's
// single-byte text of the menu entry touched; the list's caption when null)
// and "NOT AVAILABLE YET" under it; returns when the box is closed. No key
// click: the handler of the touched button has sounded it.
void ShowNotAvailable(Missing screen, const char* caption = nullptr);
