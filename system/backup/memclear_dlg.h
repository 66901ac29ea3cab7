// MEMORY CLEAR of the system menu: one button per clearing level; a level is
// cleared after its question and the S-mode password. The menu stays open
// for further levels until CLOSE.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QButtonGroup;
class QLabel;
class QPushButton;

class MemClearDlg : public EntryDialog {
  Q_OBJECT

 public:
  explicit MemClearDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                       Qt::WindowFlags flags = Qt::FramelessWindowHint);

 public slots:
  virtual void S_MemClear_Buttongroup_clicked(int level);
  virtual void S_MemClear_button_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();

  QLabel* title_;
  QButtonGroup* group_;
  QPushButton* buttons_[21];
  QPushButton* close_;
};

// Runs MEMORY CLEAR over `parent` and returns when it is closed.
void RunMemClear(QWidget* parent);
