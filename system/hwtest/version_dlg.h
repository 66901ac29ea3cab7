// VERSION: the versions of every software layer of the terminal on one
// screen, read once when it opens; "DO NOT KNOW" where a source cannot be
// read. It changes nothing.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QKeyEvent;
class QLabel;
class QPushButton;

// Captions of the version screen: maker, application, the application
// version text and the row captions.
inline constexpr int kVersionDescCount = 10;
extern const char* const apubVersionDesc[kVersionDescCount];

class S_VersionDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;

  explicit S_VersionDlg(QWidget* parent = nullptr, const char* name = nullptr);

 protected:
  // DONE and Escape close the test as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  virtual void S_Version_button_Close_clicked();
  virtual void languageChange();
  virtual void init();

 private:
  QLabel* title_ = nullptr;
  QLabel* grid_[kRows * 2] = {};
  QPushButton* close_ = nullptr;
};
