// The from/to range dialog: a range of two numbers, FROM and TO, each
// entered through the numeric entry dialog; mode 21 adds a check-tracking
// file number out of a list, mode 31 a yes/no toggle for an abridged list.
//
// Use: construct; setTitle; setFromString; setToString; setFromLength;
// setToLength; setMaxValue or setMax; InputScanFlag when wanted; setMode
// when wanted; exec() (1 OK, 0 CANCEL); on 1 read the values; destroy.
// The values are not compared: a FROM above TO comes back as it is.
// GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <cstdint>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class FromToDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr uint8_t kModeTrack = 21, kModeAbridged = 31;
  static constexpr int kValueSize = 20;  // a value's digits and its NUL

  // Built frameless and modal; `name` is the object name ("FromToDlg" when null).
  explicit FromToDlg(QWidget* parent = nullptr, const char* name = nullptr);
  ~FromToDlg() override;

  void setFromString(const QString& text);
  void setToString(const QString& text);

 public slots:
  virtual void setTitle(const QString& title);
  // Mode 31: the toggle (0 or 1); otherwise the chosen track number (1..N),
  // 0 when no list is shown.
  virtual int getTrackValue();
  // true: the values may also be scanned; false changes nothing.
  virtual void InputScanFlag(bool on);
  // 21 track number, 31 abridged list; other values do nothing.
  virtual void setMode(unsigned char mode);
  // The value becomes n zeros (at most 19), n being the digits of the entry.
  virtual void setFromLength(unsigned short n);
  virtual void setToLength(unsigned short n);
  // The common maximum; setMax gives separate ones. FROM is bounded by its
  // own maximum when not 0, else by the common one; TO by the common one
  // when not 0, else by its own.
  virtual void setMaxValue(unsigned short max);
  virtual void setMax(unsigned short from_max, unsigned short to_max);
  virtual void FromTo_From_button_clicked();
  virtual void FromTo_To_button_clicked();
  // The value strings, NUL-terminated, into buffers of at least kValueSize bytes.
  virtual void getFromValue(unsigned char* out);
  virtual void getToValue(unsigned char* out);
  virtual void FromTo_Yes_button_clicked();
  virtual void FromTo_No_button_clicked();
  virtual void FromTo_Track_comboBox_highlighted(int index);
  virtual void FromTo_Simple_button_toggled(bool on);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  // Asks one value through the numeric entry; the value changes only when confirmed.
  void Ask(const QString& caption, char* value, unsigned short length, unsigned short max, QPushButton* button);
  void Click();

  QFrame* main_ = nullptr;
  QLabel* fromLabel_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton* toButton_ = nullptr;
  QLabel* toLabel_ = nullptr;
  QComboBox* track_ = nullptr;
  QFrame* buttons_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* trackLabel_ = nullptr;
  QPushButton* fromButton_ = nullptr;
  QPushButton* toggle_ = nullptr;
  QLabel* toggleLabel_ = nullptr;

  uint8_t mode_ = 0;
  uint8_t toggleState_ = 0;
  uint16_t toMax_ = 0;
  uint16_t fromMax_ = 0;
  uint16_t fromLength_ = 0;
  uint16_t toLength_ = 0;
  QString fromCaption_;
  QString toCaption_;
  char fromValue_[kValueSize] = {};
  char toValue_[kValueSize] = {};
  uint8_t scan_ = 0;
  uint16_t max_ = 0;
  bool silent_ = false;  // a keyboard key is handled: no key click
};
