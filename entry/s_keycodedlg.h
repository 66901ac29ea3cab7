// The key code picker: the operator chooses what a key does, a function
// code, a PLU, a function list (touch-key screen) or a macro, from four
// paged lists of 17 rows, by touching a row or by typing its number and
// touching a find button. The picked code's programmed and built-in names
// are shown, and the programmed name (or a PLU's descriptor) can be renamed.
// In macro-step mode (key code type 3) the numeric pad picks the digit keys
// themselves.
//
// Use: construct, optionally setTitle / setKeyCodeType /
// S_KeyCodeCalMaxFuncPage, setPluCode for a PLU key, setFuncIdx, exec()
// (1 OK, 0 CANCEL), then getFuncIdx and, for 1001, getPcodeNum; destroy.
// Macro playback is held while the picker is open. GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <cstdint>

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class S_KeyCodeDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kRows = 17;
  // Page types.
  static constexpr int kFunction = 0, kPlu = 1, kKeyLink = 2, kMacro = 3;
  // The pick of a PLU, and the key code type of macro-step picking.
  static constexpr int kPickPlu = 1001, kMacroStep = 3;

  explicit S_KeyCodeDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                        Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~S_KeyCodeDlg() override;

  void init();
  // Preselects a key code: 1..280 a function code, 401..499 a macro,
  // 601..800 a function list, 0 or below nothing; anything else the PLU
  // that setPluCode set.
  void setFuncIdx(int code);
  // Function code - 1, 1001 a PLU, -1 nothing picked.
  int getFuncIdx() const { return pick_; }

  // What the picker shows (read by its callers' tests).
  int pageType() const { return type_; }
  int shownPage() const { return pages_[type_]; }

 public slots:
  virtual void setTitle(const QString& text);
  virtual void InputScanHandler();
  virtual void DoShowKey(int type, int page);
  virtual void setKeyCodeType(int type);
  virtual void setPluCode(const unsigned char* code);
  // index -1 empties the views; 1001 with a row shows that PLU row, with
  // row -1 creates the PLU `code`; else the names of function code index + 1.
  virtual void DisplayDesc(int index, int row = -1, const unsigned char* code = nullptr);
  virtual void getPcodeNum(unsigned char* dst) const;
  virtual void S_KeyCode_Num_buttonGroup_clicked(int id);
  virtual void S_KeyCode_FindButtonGroup_clicked(int id);
  virtual void S_KeyCode_Back_button_clicked();
  virtual void S_KeyCode_listBox_highlighted(int row);
  virtual void S_KeyCode_Yes_button_clicked();
  virtual void S_KeyCode_No_button_clicked();
  virtual void S_KeyCode_listBox_mouseButtonPressed(QListWidgetItem* item);
  virtual void S_KeyCodeCalMaxFuncPage();
  virtual void S_KeyCode_FuncPage_PageUp_button_clicked();
  virtual void S_KeyCode_FuncPage_PageDn_button_clicked();
  virtual void S_KeyCode_LayoutType_btnGrp_clicked(int id);
  virtual void LayoutType_change(int type);
  virtual void S_KeyCode_DescView_label_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Click();
  void SetToggles(int type);
  void ClearViews();
  int LastPage(int type) const;
  // Shows page `page` of the current type with `row` current (which picks it).
  void ShowRow(int page, int row);
  void FindPlu(const QString& digits);
  void End(int result);

  QFrame* frame_;
  QLabel* title_;
  QLabel* descLabel_;
  QPushButton* descView_;
  QLabel* defaultLabel_;
  QLabel* defaultView_;
  QLineEdit* entry_;
  QFrame* pad_;
  QButtonGroup* numGroup_;
  QPushButton* back_;
  QFrame* finds_;
  QButtonGroup* findGroup_;
  QButtonGroup* typeGroup_;
  QListWidget* list_;
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QPushButton* yes_;
  QPushButton* no_;

  uint8_t pluCode_[9] = {};
  int pages_[4] = {};       // the page shown of each type
  int lastFuncPage_ = 0;
  int lastKeyLinkPage_ = 11;
  int lastMacroPage_ = 5;
  int type_ = kFunction;
  int codeType_ = 0;
  int pick_ = 0;
  uint8_t keyPress_ = 1;    // a hardware key is handled: no key click
};
