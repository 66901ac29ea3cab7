// The terminal selection of a report run over the network: one check box a
// register (1 to 32), those of the programmed polling range enabled, SELECT
// ALL, OK and CANCEL. For the electronic journal report (60) at most one
// box stays ticked unless SELECT ALL is used.
//
// Use: construct; setRptNum; exec() (1 OK, 0 CANCEL); GetRegSel; destroy.
// GUI thread only.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

#include "entry/macro_hold.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;

class RegSelect : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kRegisters = 32;

  explicit RegSelect(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                     Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~RegSelect() override;

 public slots:
  virtual void setRptNum(unsigned report);
  // Reads the polling range and enables the boxes inside it.
  virtual void PluQuick_win_create();
  virtual void RegSelectAll_clicked();
  virtual void RegSelectOK_clicked();
  virtual void RegSelectCancel_clicked();
  // 32 bytes, byte r - 1 not 0 when register r is ticked.
  virtual void GetRegSel(unsigned char* out);
  virtual void RegSel_clicked();
  virtual void languageChange();

 private:
  void init();
  // Box `reg` was touched: for the journal report the others are unticked.
  void RegSelN_clicked(int reg);
  int First() const { return first_ < 1 ? 1 : first_; }

  QFrame* frame_ = nullptr;
  QCheckBox* all_ = nullptr;
  QGroupBox* group_ = nullptr;
  std::array<QCheckBox*, kRegisters> boxes_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  uint16_t first_ = 0;
  uint16_t last_ = 0;
  uint16_t report_ = 0;
};
