// The text entry keypad: the modal on-screen keyboard through which every
// function asks the operator for a free text (descriptors, names, addresses,
// the alpha-text lines of a sale). Characters come from its own keys, from
// the terminal's keyboard (1000 + function code, placed by its position in
// xAlphaOverlay), from a PC keyboard and, outside mode 250, from a scanned
// code, which replaces the text and closes the keypad.
//
// Use: construct; setTitle, setValue (optional), setLength, setMode,
// setCapsFlag, setDoubleFontFlag; exec() (1 OK or a scan, 0 CANCEL or a
// refused alpha line); getString after 1; AlphaResult() in mode 250; destroy.
// GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <cstdint>

#include "store/bridge.h"

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTextEdit;

// Captions and characters of the keypad: entry page * 70 + row * 10 + column
// (page 0 BASIC, 1 ETC; rows 5 and 6 only from a keyboard); null: no entry.
inline constexpr int kInputCharPageSize = 70;
extern const char* const apubInputChar[140];        // entered from the screen
extern const char* const (&apubInputCharRKBD)[140];    // entered from a keyboard
extern const char* const apubInputCharButton[140];  // key captions
extern const char* const apubInputChatDesc[10];

class InputCharDlg : public EntryDialog {
  Q_OBJECT

 public:
  // The alpha-text entry of a sale: OK registers the line itself.
  static constexpr int kModeAlphaText = 250;
  // A secret: the text shows as asterisks.
  static constexpr int kModeSecret = kStrInputSecret;
  static constexpr int kTextSize = 250;  // text buffer, terminator included

  explicit InputCharDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                        Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  // Gives back the macro stop whichever way the keypad ended.
  ~InputCharDlg() override;

  // Captions of the 50 character keys for page 0 (BASIC) or 1 (ETC).
  virtual void DoDisplayInputText(int page);
  // Engine text. In mode 250 with multiple lines permitted the title is
  // shown as "[n] title", n counting up on each call.
  virtual void setTitle(const QString& title);
  // Engine text (each character below 0x100), at most 249 bytes.
  virtual void setValue(const QString& text);
  virtual void setValue(const unsigned char* text);
  // The most bytes the text may hold (double-width marks count), at most 249.
  virtual void setLength(int length);
  // 0 off, 1 on, 2 off and locked, 3..255 on and locked.
  virtual void setCapsFlag(unsigned char value);
  virtual void setDoubleFontFlag(unsigned char value);
  // 250 the alpha text of a sale; 1..4 a preview as a touch key of that size;
  // any mode but 250 takes a scanned code.
  virtual void setMode(int mode);
  // Exactly the set length of bytes: the text and the zero bytes after it (a
  // text of full length comes without a terminator).
  virtual void getString(unsigned char* buffer);
  // Enters the character of row/column of the page in force; keyboard 1 from
  // the keyboard table, 0 from the screen table.
  virtual void MixedTextShow(int row, int column, int keyboard);
  // A key of the 160-key keyboard at position 1..160.
  virtual void AlphaOverlay(long position);

  // Mode 250: 0, the result of registering the last line, or -302 after
  // CANCEL of a multiple-line entry.
  int AlphaResult() const { return result_; }

 public slots:
  void InputChar_Type_buttonGroup_clicked(int id);
  void InputChar_CapsLock_button_toggled(bool on);
  void InputChar_Double_button_toggled(bool on);
  void InputChar_Shift_button_clicked();
  void InputChar_Back_button_clicked();
  void InputChar_Space_button_clicked();
  void InputChar_row1_buttonGroup_clicked(int id);
  void InputChar_row2_buttonGroup_clicked(int id);
  void InputChar_row3_buttonGroup_clicked(int id);
  void InputChar_row4_buttonGroup_clicked(int id);
  void InputChar_row5_buttonGroup_clicked(int id);
  void InputChar_Clear_button_clicked();
  void InputChar_Yes_button_clicked();
  void InputChar_No_button_clicked();
  void InputScanHandler();
  void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  // The key click of a button handler, unless the keypad itself is acting.
  void Click();
  // Room for one more character (and its mark when double size is on); the
  // mark is written here.
  bool MakeRoom();
  // A character of a fixed page; the page shown stays in force.
  void EnterAt(int page, int row, int column);
  void RefreshText();
  // The text as the view shows it (asterisks for a secret).
  QString ShownText(int kind) const;
  void RefreshPreview();
  bool MultipleLines() const;
  void Toggle(QPushButton* button);
  void Leave(int result);
  // Keys of the terminal's keyboard: by function code, and the overlays.
  void FunctionKey(int code, bool okOnCashDone);
  void Keyboard90(int position, int code);
  void PcKey(QKeyEvent* event);
  int TextLength() const;

  QFrame* frame_;
  QLabel* title_;
  QButtonGroup* type_;
  QPushButton* basic_;
  QPushButton* etc_;
  QPushButton* caps_button_;
  QPushButton* double_button_;
  QPushButton* preview_;
  QTextEdit* view_;
  QButtonGroup* rows_[5];
  QPushButton* shift_button_;
  QPushButton* space_;
  QPushButton* back_;
  QPushButton* clear_;
  QPushButton* yes_;
  QPushButton* no_;

  QString titleText_;
  int lineCount_ = 0;
  uint8_t caps_ = 1;
  int mode_ = 0;
  int result_ = 0;
  uint8_t silent_ = 0;
  bool inKey_ = false;  // a keyboard key is being handled: no key clicks
  char text_[kTextSize] = {};
  uint8_t double_ = 0;
  uint8_t shift_ = 0;
  int page_ = 0;
  int length_ = 0;
  bool waiting_ = true;  // no answer given yet
};
