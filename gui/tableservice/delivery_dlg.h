// The delivery customer dialog: opens or creates an account of the delivery
// file (by number, automatic number, search or card swipe), edits, stores,
// deletes and prints it, and starts a re-order from its last purchases. It
// works on the shared account buffer xDelivery and leaves the records to the
// delivery table operations. In view mode it shows the account of a
// delivery check being recalled.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

#include "entry/macro_hold.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

class Delivery : public EntryDialog {
  Q_OBJECT
 public:
  static constexpr int kReaderMode = 97;
  static constexpr int kAccountDigits = 10;
  // Search matches kept, and shown a page.
  static constexpr int kSearchMax = 21, kSearchPage = 7;

  Delivery(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
           Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~Delivery() override;

  void SetOpen();
  void SetCheckNo(const char* text);
  void SetDisable();
  void StartTimer(int ms);
  // The open account's number (when one is open) into out; the account's
  // price level becomes the pending level.
  void GetAccountNo(uint8_t out[5]);
  void SetMode(int mode);
  void SetProfile(const uint8_t* record);
  void SetRed(int red);
  // The pending price level GetAccountNo took from the account, 0 none.
  int PendingLevel() const { return pendingLevel_; }

 public slots:
  virtual void DeliveryAddBtn_clicked();
  virtual void DeliveryLastBuyBtn_clicked();
  virtual void DeliveryDelBtn_clicked();
  virtual void DeliveryTitleBtn_clicked();
  virtual void DeliveryInitialBtn_clicked();
  virtual void DeliverySurnameBtn_clicked();
  virtual void DeliveryAddr1Btn_clicked();
  virtual void DeliveryPostBtn_clicked();
  virtual void DeliveryAddr2Btn_clicked();
  virtual void DeliverySuburbBtn_clicked();
  virtual void DeliveryTelBtn_clicked();
  virtual void DeliveryLoyaltyBtn_clicked();
  virtual void DeliveryEmailBtn_clicked();
  virtual void DeliveryBirthBtn_clicked();
  virtual void DeliveryCancel_clicked();
  virtual void DeliveryOK_clicked();
  virtual void DeliveryAutoIdBtn_clicked();
  virtual void DeliveryPrint_clicked();
  virtual void DeliveryPrcLvlBtn_clicked();
  virtual void DeliverySrch_clicked();
  virtual void DeliverySave_clicked();
  virtual void languageChange();
  void TimerDone();
  void MonitoringMcr2();
  void MonitoringMcr3();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  void EditText(char* field, int width, const char* caption);
  void Opened();
  void Monitor(int track);
  void Close(bool accepted);
  bool AccountOpen() const;

  QFrame* frame_;
  QFrame* fields_;
  QLabel* account_;
  QPushButton* print_;
  QPushButton* save_;
  QButtonGroup* criteria_;
  QTimer* lookup_;
  QTimer* mcr2_;
  QTimer* mcr3_;

  std::string preset_;  // a number waiting to be opened
  uint8_t presetFlag_ = 0;
  bool savedDialogOpen_ = false;
  int32_t readerMode_ = 0;
  int pendingLevel_ = 0;
};
