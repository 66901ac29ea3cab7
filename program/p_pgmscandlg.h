// The program scan menu: the 28 program listings of program mode on two
// pages of 16 buttons, each asking for its range or choice and printing
// its listing. In its restore modes (16 SD card, 25 USB stick) the same
// dialog chooses the program section to restore from the store folder of
// the medium. It writes no record itself.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QButtonGroup;
class QLabel;
class QPushButton;

class P_PgmScanDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr uint16_t kModeScan = 0, kModeRestoreSd = 16, kModeRestoreUsb = 25;
  static constexpr int kButtons = 16;

  explicit P_PgmScanDlg(QWidget* parent);

  uint16_t mode() const { return uwMode; }
  uint32_t page() const { return ulPage; }

 public slots:
  // 16 or 25: the restore chooser of that medium; any other value changes nothing.
  void setMode(uint16_t mode);
  void DoDisplayPgmScanDesc(int page);
  void P_PgmScan_buttonGroup_clicked(int id);
  void P_PgmScan_PageUp_button_clicked();
  void P_PgmScan_PageDn_button_clicked();
  void P_PgmScan_Close_button_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void RunItem(int item);

  uint16_t uwMode = kModeScan;
  uint32_t ulPage = 0;
  QLabel* title_ = nullptr;
  QPushButton* content_[kButtons] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the program scan menu (mode 0) or a restore chooser (16, 25)
// modally over `parent`.
void RunPgmScan(QWidget* parent, uint16_t mode = P_PgmScanDlg::kModeScan);
