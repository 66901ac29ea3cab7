// The port chooser: every port the user may pick, each with the device
// defined on it, for this terminal or another terminal of the group.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPushButton;

class PortSelDlg : public EntryDialog {
  Q_OBJECT
 public:
  PortSelDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
             Qt::WindowFlags flags = Qt::FramelessWindowHint);

 public slots:
  // Fills the device labels from the port records of the register shown; 0.
  virtual int DeviceShow();
  // The chosen port index (port number - 1), -1 when none was chosen.
  virtual int getPortNum() const { return chosen_; }
  virtual void Port_Sel_ButGroup1_clicked(int id);
  virtual void Port_Sel_ButGroup2_clicked(int id);
  virtual void Port_Sel_Close_button_clicked();
  // The register whose ports are shown (0 or this terminal's number: its own); 0.
  virtual int setMode(unsigned short reg);
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  void Choose(int index);

  QLabel* title_;
  QButtonGroup* group1_;
  QButtonGroup* group2_;
  QPushButton* buttons1_[7];
  QPushButton* buttons2_[7];
  QLabel* labels1_[7];
  QLabel* labels2_[7];
  QPushButton* close_;
  uint16_t reg_ = 0;
  int chosen_ = -1;
};

// Runs the chooser for `reg` (0: this terminal): the port number 1-14
// chosen, 0 when it was closed.
int GetPortNum(unsigned short reg);
