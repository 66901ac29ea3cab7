// The system-mode page "DEFINE PORT PARAMETERS": what hangs on each port
// and how the port and its printer are set, edited on a working copy of the
// port records and the network printer addresses and stored with
// SetPortParm when the port button or OK is pressed.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

class QButtonGroup;
class QLabel;
class QPushButton;

// Addresses of the network printers being edited, and the changed marks of
// the Ethernet ports (0 unchanged, else the port's device type at the change).
extern uint8_t g_aubEtherPrtIP[7][4];
extern uint8_t g_aubModifyFlag[7];

class S_DefPortDlg : public EntryDialog {
  Q_OBJECT
 public:
  S_DefPortDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
               Qt::WindowFlags flags = Qt::FramelessWindowHint);

  int currentPort() const { return port_; }
  void setCurrentPort(int index) { port_ = index; }
  // Shows the current port's name and record.
  void S_DefPort_Port_Display();
  // Shows record `index` of the working copy.
  void DoPortParamDisplay(int index);

 public slots:
  virtual void init();
  virtual void S_DefPort_Port_button_clicked();
  virtual void S_DefPort_PortDesc_button_clicked();
  virtual void S_DefPort_Baudrate_button_clicked();
  virtual void S_DefPort_Parity_button_clicked();
  virtual void S_DefPort_Databits_buttonGroup_clicked(int);
  virtual void S_DefPort_Stopbits_buttonGroup_clicked(int);
  virtual void S_DefPort_Retries_button_clicked();
  virtual void S_DefPort_PrintBitmap_buttonGroup_clicked(int);
  virtual void S_DefPort_Ffeed_button_clicked();
  virtual void S_DefPort_Bfeed_button_clicked();
  virtual void S_DefPort_Logosize_button_clicked();
  virtual void S_DefPort_MaxSlipl_button_clicked();
  virtual void S_DefPort_Cutting_buttonGroup_clicked(int);
  virtual void S_DefPort_KickDrawer_buttonGroup_clicked(int);
  virtual void S_DefPort_Device_button_clicked();
  virtual void S_DefPort_Yes_button_clicked();
  virtual void S_DefPort_No_button_clicked();
  virtual void S_DefPort_Bitmap_button_clicked();
  virtual void S_DefPort_Ip_button_clicked();
  virtual void S_DefPort_RF_clicked();
  virtual void S_DefPort_Upside_buttonGroup_clicked(int);
  virtual void languageChange();

 private:
  // Marks the current port as changed when it is an Ethernet port holding a printer.
  void MarkLineChange();
  void MarkChange();
  // A two-digit BCD field: asked, stored and shown.
  void AskTwoDigits(int byte, const char* title);
  // Stores the working address table and the records, and applies them.
  void Commit();

  int port_ = 0;
  QLabel* title_;
  QLabel* portLabel_;
  QPushButton* portButton_;
  QPushButton* rf_;
  QPushButton* bitmap_;
  QLabel* captions_[18] = {};
  QPushButton* desc_;
  QPushButton* ip_;
  QPushButton* baud_;
  QPushButton* parity_;
  QPushButton* dataBits_;
  QPushButton* stopBits_;
  QPushButton* retries_;
  QPushButton* printBitmap_;
  QPushButton* ffeed_;
  QPushButton* bfeed_;
  QPushButton* logo_;
  QPushButton* slip_;
  QPushButton* cutting_;
  QPushButton* kick_;
  QPushButton* upside_;
  QPushButton* device_;
  QLabel* devTypeLabel_;
  QLabel* devNameLabel_;
  QPushButton* yes_;
  QPushButton* no_;
  QButtonGroup* dataBitsGroup_;
  QButtonGroup* stopBitsGroup_;
  QButtonGroup* printBitmapGroup_;
  QButtonGroup* cuttingGroup_;
  QButtonGroup* kickGroup_;
  QButtonGroup* upsideGroup_;
};

// The system menu's port entry: asks for a port of this terminal, edits it
// on the page, rebuilds the network printer address texts, and asks again
// until the chooser is closed.
void DefinePorts(QWidget* parent);
