// What the common dialogs share with the main window and take from parts of
// the terminal built apart from them: the shell flags, the captions of the
// common buttons, and services of the main window, PLU programming and the
// card and Dallas key readers. The owner of a service installs its own;
// until then the readers are the device layer's functions and the rest does
// nothing.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

class QColor;
class QFrame;
class QLabel;
class QWidget;

class ConfirmDlg;

// Shell flags shared by the dialogs, the main window and the key scan.
extern std::atomic<uint8_t> ubChkDallas;  // 1 while a dialog reads the Dallas key itself
// Byte 0: bit 0x02 set while the screen saver is shown (cleared: the saver
// closes); byte 1: the mode-lock position (193 VOID .. 199 S).
extern uint8_t xComRgv[2];
inline constexpr uint8_t kSaverShown = 0x02;

// Dialog-open bit of the system flag byte: scanner and Dallas key data are
// not handed to scan handlers while it is set.
inline constexpr uint8_t kDialogOpenBit = 0x04;
bool DialogOpenFlag();
void SetDialogOpenFlag(bool open);

// DONE of the terminal's keyboard as a key event reaching a dialog (1000 +
// its function code): dialogs take it as their close or cancel.
inline constexpr int kKeyDone = 1037;

// Captions of the common buttons.
inline constexpr const char* apubYesNo[7] = {"YES", "NO", "CLOSE", "SAVE", "OK", "CANCEL", "NONE"};

// The main window, parent of the boxes shown without a dialog of their own;
// null until it exists and while the look-up is not installed (the
// terminal's wiring installs it, InstallScreenHooks).
using MainWidgetLookup = QWidget* (*)();
void SetMainWidgetLookup(MainWidgetLookup lookup);
QWidget* MainWidget();

struct DialogServices {
  // Main window: the REG notification, shown when a mode wait ends at REG.
  std::function<void()> showRegNotify;
  // PLU programming: the copy a mode-74 message box runs while it stands.
  std::function<void(ConfirmDlg&)> copyPlu;
  // Card reader: clear a track buffer (0), read a track (0 read, 1 none)
  // into 44 (track 2) or 108 (track 3) bytes.
  std::function<int()> mcr2Init, mcr3Init;
  std::function<int(uint8_t*)> getMcr2Data, getMcr3Data;
  // Dallas key: the last key's 148-byte text (0 read, 1 none), the oldest
  // record of the key ring (0, 1 empty) and clearing the key data.
  std::function<int(uint8_t*)> getDallasData, getDallasStruct;
  std::function<int()> dallasInit;
};

DialogServices& Services();
// Back to the defaults (tests).
void ResetServices();

// Paints the widget's background in `colour`.
void Fill(QWidget* w, const QColor& colour);

// The raised panel of a small box at the dialog's top left, and its title
// bar (white on dark blue) of the given geometry.
QFrame* MakeBoxFrame(QWidget* dialog, const char* name, int width, int height);
QLabel* MakeBoxTitle(QFrame* frame, const char* name, int x, int y, int width, int height);
