// The macro key editor: the 50 steps of one macro (record n of MACRO, the
// macro of function code 401 + n), ten a page on five pages, each step
// picked with the key code picker, with the macro's descriptor (also the
// name of its key) and its MANAGER REQUIRED flag. Every change is written
// into the record at once; CLOSE (DONE, Escape) only ends the dialog, with
// result 1. Macro playback is held while the editor is open.
//
// A PLU is stored as an operator keys it: its digits as the codes of the
// numeric keys (0 as 10), then the PLU key 167. Such a run (a PLU entry) is
// one unit for picking and RESET.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace macrosteps {

inline constexpr int kSteps = 50;
inline constexpr int kPluKey = 167;
// Steps as key codes: 0 empty, 1..9999 a packed code; a step whose bytes
// are no packed-BCD number keeps its bytes as kRawStep + the 16-bit value.
inline constexpr int kRawStep = 10000;
using Steps = std::array<int, kSteps>;

// The codes of a record's 100 step bytes, and back.
Steps Decode(const uint8_t* bytes);
void Encode(const Steps& steps, uint8_t* bytes);

// The outcome of one pick for step m (1-based): rc 0 with the steps changed
// and the step the picker asks for next (above 50 ends the sequence), or a
// negative error with the steps unchanged and the same step asked again.
struct PickResult {
  int rc = 0;
  int next = 0;
};
// A key code (0 for nothing picked) for step m.
PickResult PickKey(Steps& steps, int m, int code);
// The PLU of `digits` (its code's digits, no leading zeros) for step m.
// Refused with -51 when its digits and PLU key do not fit from step m to
// step 50, or when steps kept behind it would be pushed past step 50.
PickResult PickPlu(Steps& steps, int m, const char* digits);
// RESET of step m: a PLU entry becomes one empty step, any other step 0.
void Reset(Steps& steps, int m);

// The text of a step's code: none for 0, the name of function code 1..800,
// "NLU" and the number for an NLU (1000 + n), else the code's digits; a raw
// step its bytes in hexadecimal. Written into `text`, which is returned.
inline constexpr int kStepTextSize = 32;
const char* StepText(int code, char (&text)[kStepTextSize]);

}  // namespace macrosteps

class P_FuncMacroDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kRows = 10, kPages = 5;

  explicit P_FuncMacroDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                          Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  // Lets macro playback go on however the editor was left.
  ~P_FuncMacroDlg() override;

  int macro() const { return macro_; }
  int page() const { return page_; }

 public slots:
  // Shows macro n (0..98) from page `page`.
  virtual void FuncMacro_win_create(unsigned short n, unsigned short page);
  virtual void FuncMacro_sub_create(unsigned short page);
  virtual void FuncMacro_Desc_Btn_clicked();
  virtual void FuncMacro_Active_Btn_clicked();
  virtual void FuncMacro_Key_Btn_clicked(int row);
  virtual void FuncMacro_Del_Btn_clicked(int row);
  virtual void FuncMacro_PageUp_clicked();
  virtual void FuncMacro_PageDn_clicked();
  virtual void FuncMacro_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  bool Read(uint8_t* rec) const;
  void Write(const uint8_t* rec) const;

  int macro_ = 0;
  int page_ = 0;
  bool ended_ = false;
  QLabel* title_;
  QLabel* descLbl_;
  QPushButton* descBtn_;
  QLabel* activeLbl_;
  QPushButton* activeBtn_;
  QLabel* numHead_;
  QLabel* keyHead_;
  QLabel* delHead_;
  QLabel* numbers_[kRows];
  QPushButton* keys_[kRows];
  QPushButton* dels_[kRows];
  QButtonGroup* keyGroup_;
  QButtonGroup* delGroup_;
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QPushButton* close_;
};

// Builds the editor over `parent` for macro n (0..98), runs it and answers
// whether it ended with CLOSE.
bool RunFuncMacroDlg(QWidget* parent, int macro, int page);
