// The authority level editor: the nine levels of AUTH_OPT, one at a time,
// with the level's descriptor and one YES/NO toggle for each of 42
// permissions over six tab pages. Every change is written into the level's
// record at once; closing reloads the signed-on employee's level so that
// the change applies at once.
//
// Every change first reads the signed-on employee's level afresh: without
// "28. ALLOW AUTHORITY LEVEL EDIT" at that moment (or a sign-on with the
// system password) it is refused, and nobody grants their own level a
// permission it lacks.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QLabel;
class QPushButton;
class QTabWidget;

class P_AuthorityDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kLevels = 9;
  static constexpr int kRecLen = 20;
  static constexpr int kDescLen = 12;
  static constexpr int kRows = 42;

  explicit P_AuthorityDlg(QWidget* parent);

  int level() const { return level_; }
  // Draws `level` (0-based) on the whole form; it does not change the level shown.
  void Authority_win_create(int level);

 public slots:
  void Authority_LvlNo_Btn_clicked();
  void Authority_Desc_Btn_clicked();
  // The toggle of row `row` (0..41 in page and row order).
  void Authority_Toggle_clicked(int row);
  void Authority_PageUp_clicked();
  void Authority_PageDn_clicked();
  void Authority_Close_clicked();
  void Authority_TabMain_currentChanged(int page);

  // Closed by the window system: left as by CLOSE.
  void reject() override { Authority_Close_clicked(); }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Whether the signed-on employee may change `level` now (a grant of a
  // permission when `granting`); shows -83 and redraws when not.
  bool MayChange(bool granting);

  int level_ = 0;
  bool firstTab_ = true;
  QLabel* title_ = nullptr;
  QLabel* levelLbl_ = nullptr;
  QLabel* descLbl_ = nullptr;
  QPushButton* number_ = nullptr;
  QPushButton* desc_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QLabel* captions_[kRows] = {};
  QPushButton* toggles_[kRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the authority level editor modally over `parent` and returns when it
// is closed.
void RunAuthorityEditor(QWidget* parent);
