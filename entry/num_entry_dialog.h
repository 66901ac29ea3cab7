#include "store/input_rings.h"
// The numeric entry keypad: the modal dialog through which every function
// asks the operator for a number, code, password or dotted address. It takes
// the touch keys, the terminal's own keys (1000 + function code) and a PC
// keyboard, and in some modes the answer from a magnetic card, a Dallas key
// or a scanned barcode.
//
// Use: construct, set what is asked (setTitle, setMaxValue, setLineLength,
// setMinValue, setMode, setDotFlag, setScanMode, setPasswordEcho, setValue,
// in that order), exec() (1 accepted, 0 cancelled), then getString and, for
// the manager password, GetScanType; destroy. GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class Input_Num_Dlg;

// What the bridge and the key scan supply to the dialog besides the
// dialog services; each may be left empty (the input path it serves is then
// off).
struct NumEntryLinks {
  // Connects the scanner signal to dlg->InputScanHandler; true when
  // connected. The signal may be raised in the serial receive task, so the
  // connection must be automatic or queued (the slot then runs in the GUI
  // thread).
  std::function<bool(Input_Num_Dlg* dlg)> connectScanner;
  // Disconnects every receiver of the scanner signal.
  std::function<void()> disconnectScanner;
  // Releases the scanner hand-off once a scanned code was taken.
  std::function<void()> releaseScanner;
  // One pass of the dialog's own hardware keyboard scan (mode 255): reads a
  // pending key and sends it to the focused widget as 1000 + function code.
  std::function<void()> keyScan;
};
void SetNumEntryLinks(NumEntryLinks links);

class Input_Num_Dlg : public EntryDialog {
  Q_OBJECT

 public:
  // Input modes of setMode.
  static constexpr uint16_t kModeRegister = 15, kModeEmployee = 57, kModeReportTitle = 59, kModeManager = 249,
                            kModeOwnScan = 255;
  // Mode-lock position codes watched in the manager password mode.
  static constexpr uint8_t kLockVoid = 193, kLockX = 196, kLockZ = 197;
  // How the answer came (GetScanType).
  static constexpr uint8_t kTyped = 0, kTrack2 = 2, kTrack3 = 3, kDallasKey = 4;
  // Decimals value of setDotFlag for dotted addresses.
  static constexpr uint8_t kFreePoints = 255;

  // Built frameless and modal; `name` is the object name ("Input_Num_Dlg"
  // when null).
  explicit Input_Num_Dlg(QWidget* parent = nullptr, const char* name = nullptr);
  // Leaves the dialog flags as they were before the dialog, whichever way it ended.
  ~Input_Num_Dlg() override;

  void setTitle(const QString& title);
  // The preset: shown until the first key; an entry that fails its check goes back to it.
  void setValue(const QString& value);
  // Bounds, compared as signed 32-bit numbers; a maximum of 0 is none.
  void setMaxValue(unsigned long value);
  void setMinValue(unsigned long value);
  // Maximum characters of the entry (with the point); call before setDotFlag.
  void setLineLength(int n);
  // 1..254 fixed decimals, 255 dotted address; in the manager password mode
  // the mode-lock position to watch. Call after setMode and setLineLength.
  void setDotFlag(uint8_t d);
  // 1: a 0 or 00 typed first stays in the entry (the default); 0: it only shows "0".
  void setFirstZeroFlag(uint8_t flag);
  void setMode(uint16_t mode);
  // 1: a scanned barcode may answer (through the prompt's checks).
  void setScanMode(uint8_t on);
  // Each character of the display shown as a star.
  void setPasswordEcho(bool on);

  // The answer (digits, points or the card, key or scanned text).
  QString getString() const { return entry_; }
  // The answer as a NUL-terminated ISO 8859-1 text in out[size], cut to fit.
  // The characters copied.
  int getString(char* out, size_t size) const;
  uint8_t GetScanType() const { return scanType_; }

  // Input of the device layer (the dialog's polls call these with what the
  // card reader and the Dallas key ring hold).
  // A card track read (track 2 or 3), size bytes at most, up to its NUL.
  void takeTrack(int track, const char* data, size_t size);
  // A record of the Dallas key ring: its first 7 bytes are the key's id; ids
  // whose bytes 2 to 7 are zero report a key taken away.
  void takeDallasRecord(const uint8_t* record);
  // Manager password mode: closes (cancelled) when the mode lock (position
  // code 193 VOID ... 199 S) has left the position the password was asked in.
  void watchModeLock(uint8_t position);

 public slots:
  void Input_Num_Item_clicked(int key);  // 0..9 a digit, 10 "00", 11 the point
  void Input_Num_Clear_clicked();
  void Input_Num_Back_clicked();
  void Input_Num_OK_clicked();
  void Input_Num_Close_clicked();
  // The scanner text of the terminal's register context answers.
  void InputScanHandler();
  void Monitering_Mcr2();
  void Monitering_Mcr3();
  void MonitoringDallas();
  void KeyScanTask();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Check { kPass, kRange, kAddress };

  bool FreePointKey(int key, QString& t);
  bool NumberKey(int key, QString& t);
  // The checks of OK over t (made final in place: fixed decimals lose their point).
  Check Validate(QString& t);
  void ShowCheckError(Check failed);
  // Answers with entry_ unless the signed-on employee's Dallas key is away.
  void Answer();
  // Leaves with exec() giving `result`.
  void Finish(int result);
  void DallasError(int code);
  void DallasRestored();
  void PollTrack(int track);
  bool Password() const;
  void Show(const QString& t);
  // The entry back to its start: nothing keyed (0, or empty for a password
  // or free decimals).
  void ResetEntry();

  QFrame* frame_;
  QLabel* title_;
  QLineEdit* display_;
  QButtonGroup* keys_;
  QPushButton* dot_;
  QPushButton* clear_;
  QPushButton* back_;
  QPushButton* ok_;
  QPushButton* close_;

  QTimer dallasTimer_;
  QTimer track2Timer_;
  QTimer track3Timer_;
  QTimer keyScanTimer_;
  int cardStart_ = 0;  // employee number field of the card format, from 0
  int cardLength_ = 0;
  int keyMissing_ = 0;        // the signed-on employee's Dallas key is away
  int clerkAtRemoval_ = -1;   // -1 while a key is present (manager password mode)
  uint8_t lockPosition_ = 0;  // manager password mode
  uint8_t scanType_ = kTyped;
  uint8_t hwKey_ = 0;  // a key event is handled: no second click
  bool scannerConnected_ = false;
  int decimals_ = 0;   // D
  QString preset_;
  uint8_t first_ = 1;  // F: the next key replaces the text
  QString entry_;      // T
  QString shownTitle_;  // title shown before a Dallas key error
  bool dallasErrorShown_ = false;
  uint16_t mode_ = 0;
  int points_ = 0;  // P: fixed decimals 1 when a point may be typed; free points the points typed
  int pointPos_ = 0;  // Q: fixed decimals the point's index; free points the digits of the current group
  int32_t max_ = 0;
  int32_t min_ = 0;
  uint8_t firstZero_ = 1;
  int length_ = 0;  // L, 0 when not set
  bool holdsFlags_ = true;  // the dialog-open flag and ubChkDallas are ours to clear
};
