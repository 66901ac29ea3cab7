// RESTORE REPORT FROM SD / USB: the dated report folders of the current
// store folder, 15 a page; OK brings the totals of the highlighted one
// back. The medium stays mounted from setType until OK or CANCEL.
#pragma once
#include <cstdint>

#include "entry/macro_hold.h"

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPoint;
class QPushButton;

class S_RestoreRptDlg : public EntryDialog {
  Q_OBJECT
 public:
  static constexpr int kRowsPerPage = 15;

  explicit S_RestoreRptDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint);

  // Escape and the window system leave as CANCEL does.
  void reject() override;

 public slots:
  virtual void DoShowReportList(unsigned long page);
  virtual void DoShowEdcList(unsigned long page);
  virtual void S_RestoreRpt_PageUp_button_clicked();
  virtual void S_RestoreRpt_PageDn_button_clicked();
  virtual void S_RestoreRpt_listBox_highlighted(int row);
  virtual void S_RestoreRpt_listBox_mouseButtonPressed(int button, QListWidgetItem* item, const QPoint& at);
  virtual void S_RestoreRpt_Yes_button_clicked();
  virtual void S_RestoreRpt_No_button_clicked();
  virtual void setType(unsigned char medium);
  virtual void languageChange();

 private:
  void init();
  void Leave();

  uint8_t ubMedium = 0;
  bool mounted_ = false;
  int32_t slFolders = 0;  // dated folders found
  uint32_t ulPage = 0;
  int32_t slRow = -1;  // highlighted row of the page

  QFrame* frame_;
  QLabel* title_;
  QListWidget* list_;
  QFrame* pageFrame_;
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QFrame* closeFrame_;
  QPushButton* yes_;
  QPushButton* no_;
};

// Runs the dialog for the medium (0 SD card, 1 USB stick).
void RunRestoreReport(QWidget* parent, int medium);
