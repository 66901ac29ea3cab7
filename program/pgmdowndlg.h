// The program download selection: the programmer ticks the registers and
// the program items (or "all" of either) on five pages; OK fills xPgmDown
// (engine/remote/pgm_down.h) and runs the download to its end while the dialog
// stays on screen, its status line showing each step; CANCEL, DONE and
// Escape leave without a download.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

class PgmDownDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kRegisters = 32;
  static constexpr int kBoxes = 72;  // item boxes; 69 to 72 hidden
  static constexpr int kPages = 5;

  PgmDownDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
             Qt::WindowFlags flags = Qt::FramelessWindowHint);

  // Shows one progress text in the status line of the page shown.
  void PgmDownNotify(const char* text);
  // Closed by the window system: as CANCEL.
  void reject() override;

 public slots:
  virtual void PgmDownRegSelectAll_clicked();
  virtual void PgmDownPgmSelectAll_clicked();
  virtual void PgmDownOK_clicked();
  virtual void PgmDownCancel_clicked();
  virtual void buttonGroup_clicked(int id);
  virtual void PgmDownTab_currentChanged(int page);
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  void Leave(int result);

  uint8_t quietTab_ = 0;
  bool closed_ = false;
  QTabWidget* tab_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QCheckBox* regAll_ = nullptr;
  QCheckBox* pgmAll_ = nullptr;
  QCheckBox* regs_[kRegisters] = {};
  QCheckBox* pgms_[kBoxes] = {};
  QLabel* status_[kPages] = {};
  QWidget* groupBoxes_[kPages] = {};
};

// The dialog while it runs (the progress texts go to it); null otherwise.
extern PgmDownDlg* pxPgmDownDlg;

// Builds the dialog over `parent`, runs it modally and destroys it.
void RunPgmDownDlg(QWidget* parent);
