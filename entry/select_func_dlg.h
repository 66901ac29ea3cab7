// The paged list selection: one kind of programmed item (function keys,
// macro keys, key links, reports, report sources, totals, groups, status
// groups, barcode formats, ingredients, recipes), ten to a page. A picking
// kind ends at the first valid choice with its number in `result`; the
// browsing kinds (40 function keys, 105 macro keys, 106 key links) open the
// key's editor for a choice and stay open until CLOSE.
//
// Use: construct, store kind, variant, count and source, call
// SelectFunc_win_create(), exec() (accepted: read result; rejected: closed),
// destroy. GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "optmodel/func_key_list.h"

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The editors a browsing list opens. Left empty, a choice shows that the
// editor is not available.
struct SelectFuncEditors {
  // The option editor of the 0-based function index `index`; for a function
  // key `page` and `row` of the list hold its code, `keyLink` is key-link
  // mode (indexes 600 to 799). True when it ended accepted, with `*ended` the
  // index it ended on.
  std::function<bool(QWidget* parent, int index, int page, int row, bool keyLink, int* ended)> funcOpt;
  // The macro editor of the 0-based macro number on its page; true when it
  // ended accepted.
  std::function<bool(QWidget* parent, int macro, int page)> funcMacro;
};
void SetSelectFuncEditors(SelectFuncEditors editors);

class SelectFuncDlg : public EntryDialog {
  Q_OBJECT

 public:
  // List kinds.
  static constexpr uint16_t kFuncKeys = 40, kFuncKeyPick = 96, kMacroKeys = 105, kKeyLinks = 106,
                            kReports = 62, kReportSource = 59, kGroups = 30, kStatusGroups = 33,
                            kBarcodes = 101, kIngredients = 67, kRecipes = 69;
  static constexpr int kRows = 10;

  explicit SelectFuncDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                         Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  // Lets macro playback go on however the dialog ended.
  ~SelectFuncDlg() override;

  uint16_t count = 0;    // entries of a count-driven kind
  uint16_t result = 0;   // the number handed back
  uint8_t fresh = 0;     // 1 while the display holds the placeholder "0"
  int16_t workIndex = 0; // the number typed at OK, or the index an editor ended on
  uint16_t page = 0;     // page p shows entries 10p .. 10p + 9
  QString lastEntry;     // the display text read at the last OK
  uint16_t kind = 0;
  uint16_t source = 0;   // totals list: 1 financial totals, else time periods
  uint16_t variant = 0;  // kind 59: 1 report sources, 2 totals
  uint8_t silent = 0;    // a key is handled: the pad gives no key click

 public slots:
  virtual void SelectFunc_win_create();
  virtual void SelectFunc_Item_Grp_clicked(int row);
  virtual void SelectFunc_Num_Grp_clicked(int id);  // 0..9 digits, 10 "00", 11 back
  virtual void SelectFunc_OK_clicked();
  virtual void SelectFunc_PageUp_clicked();
  virtual void SelectFunc_PageDn_clicked();
  virtual void SelectFunc_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  void Click() const;
  // Text and limits of the kind.
  int Digits() const;
  int LastPage() const;
  bool Exists(int entry) const;
  void FillRow(int row, int entry);
  void ResetDisplay();
  void Append(const QString& digits);
  // Picks `n` and ends accepted.
  void Pick(uint16_t n);
  // Runs the option editor; true when it ended accepted (workIndex then holds
  // the index it ended on).
  bool RunFuncOpt(int index, int atPage, int row, bool keyLink);
  bool RunFuncMacro(int macro);
  void ShowPageOfCode(int code);
  void OkFuncKeys(int n);
  void OkFuncKeyPick(int n);
  // An error box over the list lets playback go on when it closes; the
  // list, still open, holds it again.
  void ShowErr(int code);

  QFrame* frame_;
  QLabel* title_;
  QLabel* listLabel_;
  QLabel* numbers_[kRows];
  QPushButton* items_[kRows];
  QButtonGroup* itemGroup_;
  QButtonGroup* numGroup_;
  QLineEdit* display_;
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QPushButton* back_;
  QPushButton* ok_;
  QPushButton* close_;
  int limit_ = 0;  // longest number the display takes
  bool ended_ = false;
};
