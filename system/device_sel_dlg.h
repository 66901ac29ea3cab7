// Device selection: the device kind and device type of one port, chosen
// from paged lists of buttons.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

class QButtonGroup;
class QLabel;
class QPushButton;

class S_DeviceSelDlg : public EntryDialog {
  Q_OBJECT
 public:
  S_DeviceSelDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                 Qt::WindowFlags flags = {});
  // Must be called before the dialog runs: the port index and the port's
  // current 24-byte record (bytes 21 and 22 are read).
  void setPort(int index, const uint8_t* record);
  // The answer, read after OK.
  int getDevice() const;
  int getDevType() const;

 public slots:
  virtual void S_DeviceSel_Device_buttonGroup_clicked(int id);
  virtual void S_DeviceSel_Type_buttonGroup_clicked(int id);
  virtual void S_DeviceSel_Device_PageUp_button_clicked();
  virtual void S_DeviceSel_Device_PageDn_button_clicked();
  virtual void S_DeviceSel_Type_PageUp_button_clicked();
  virtual void S_DeviceSel_Type_PageDn_button_clicked();
  virtual void S_DeviceSel_Yes_button_clicked();
  virtual void S_DeviceSel_No_button_clicked();
  virtual void languageChange();

 private:
  void init();
  void DoDisplayDevSel();
  void ShowTypeColumn();
  // Ports 6-14 (index 5 and up): no serial line of their own to hold other kinds.
  bool OffSerial() const { return port_ >= 5; }

  int port_ = 0;
  int device_ = 0;  // kind position on the kind page
  int type_ = 0;    // type position on the type page
  int devPage_ = 0;
  int typePage_ = 0;

  QLabel* title_ = nullptr;
  QLabel* devTitle_ = nullptr;
  QLabel* typeTitle_ = nullptr;
  QButtonGroup* devGroup_ = nullptr;
  QButtonGroup* typeGroup_ = nullptr;
  QPushButton* dev_[6] = {};
  QPushButton* typeBtn_[6] = {};
  QPushButton* devUp_ = nullptr;
  QPushButton* devDn_ = nullptr;
  QPushButton* typeUp_ = nullptr;
  QPushButton* typeDn_ = nullptr;
  QPushButton* yes_ = nullptr;
  QPushButton* no_ = nullptr;
};
