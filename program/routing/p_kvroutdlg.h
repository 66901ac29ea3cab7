// The kitchen video routing editor: the one KV_ROUTE record naming the
// terminal and serial port that drive the kitchen video of the group, and
// the system printer that prints its orders when it cannot be reached. A
// confirmed entry is written into the record at once.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"
#include "optmodel/routing_records.h"

class QLabel;
class QPushButton;

class P_KVRoutDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kRecSize = kvroute::kRecSize;
  // Places in the kv_route record.
  static constexpr int kDescLen = kvroute::kDescLen;
  static constexpr int kReg = kvroute::kReg, kBackup = kvroute::kBackup, kPort = kvroute::kPort;
  // PORT# takes bits 1-3 of its byte; the other bits are kept.
  static constexpr uint8_t kPortMask = kvroute::kPortMask;
  static constexpr int kMaxPort = kvroute::kMaxPort;

  explicit P_KVRoutDlg(QWidget* parent);

  void KVRout_win_create();

 public slots:
  void KVRout_Dsc_Btn_clicked(int row);
  void KVRout_MReg_Btn_clicked(int row);
  void KVRout_MPort_Btn_clicked(int row);
  void KVRout_PrtNo_GBtn_clicked(int row);
  void KVRout_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QLabel* title_ = nullptr;
  QLabel* heads_[7] = {};
  QLabel* number_ = nullptr;
  QPushButton* desc_ = nullptr;
  QPushButton* reg_ = nullptr;
  QPushButton* port_ = nullptr;
  QPushButton* backup_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the kitchen video routing editor modally over `parent`.
void RunKVRoutEditor(QWidget* parent);
