// The system option editor: one system option record (an option group, the
// hash options or the employee card read format) shown as rows of a caption
// and a value button or a yes/no toggle, on one page or on tabs. Every
// confirmed value is written into the record in the programmed data at
// once; nothing is kept or saved on leaving. Leaving by CLOSE, DONE or
// Escape runs the group's side effects (drawer alarm, the register
// context's default screen and price level) and hands the descriptor
// cursor back to an editor below.
#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

#include "program/options/option_desc.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class QTabWidget;

class P_SysOptDlg : public QDialog {
  Q_OBJECT

 public:
  // menu_index: 1..13 the entries of the system option menu, 14 the hash
  // options, 57 the employee card format; its group code follows from it.
  P_SysOptDlg(QWidget* parent, uint16_t menu_index);
  ~P_SysOptDlg() override;

  uint16_t menuIndex() const { return menu_index_; }
  uint16_t groupCode() const { return group_code_; }
  // Fills captions and values (called by the opener before exec).
  void SysOpt_win_create();

 public slots:
  // Every other way out (the window closed by the system) leaves like CLOSE.
  void reject() override;
  void SysOpt_Btn_clicked(int id);
  void SysOpt_YN_clicked(int id);
  void SysOpt_Close_clicked();
  void SysOpt_TabMain_currentChanged(int index);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The record the editor works on, and its size.
  uint8_t* Record() const;
  // Text of the value button of the item under the cursor.
  QString ValueText() const;
  QString ToggleText(bool on) const;
  void Point(int item);
  // Whether the item under the cursor holds a secret (shown masked).
  bool Secret() const;
  void EditNumber(int item);
  void EditEmployeeNo(int item);
  void EditAmount(int item);
  void EditBits(int item);
  void EditChoice(int item);
  void EditText(int item);
  void OpenSubEditor(int item);
  void Refresh(int item);

  uint16_t menu_index_;
  uint16_t group_code_;
  const PgmDesc* desc_;
  bool silent_tab_ = true;
  bool closed_ = false;
  // The level record's price level and default screen bytes as they were
  // when the editor opened.
  uint8_t level_at_open_[3] = {};
  QLabel* title_ = nullptr;
  QPushButton* close_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  // Per item (index = item number): its label and button; null where none.
  std::vector<QLabel*> labels_;
  std::vector<QPushButton*> buttons_;
};

// Opens the editor of a menu index modally over `parent` and returns when it
// has closed.
void RunSysOptEditor(QWidget* parent, uint16_t menu_index);
