// Last orders of a delivery customer: the PLUs of the purchase list of the
// account in xDelivery (at most 48, three pages of 16), each with a check
// box and a quantity button. The dialog registers nothing: it leaves one
// re-order count per listed item in auwDeliveryCnt, which the macro replay
// registers once the delivery check is open. Opening compacts the purchase
// list in xDelivery to the PLUs that still exist.
//
// exec(): 0 for OK (unticked items set to 0), 1 for CANCEL (all counts 0).
// GUI thread only.
#pragma once
#include <QDialog>
#include <array>

#include "entry/macro_hold.h"

class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QPushButton;
class QTabWidget;
class QWidget;

class LastOrder : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kItems = 48, kPerPage = 16, kPages = 3;

  explicit LastOrder(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                     Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~LastOrder() override;

 public slots:
  virtual void AddCancel_clicked();
  virtual void AddOrder_clicked();
  virtual void OrderGrp1_clicked(int id);
  virtual void OrderGrp2_clicked(int id);
  virtual void OrderGrp3_clicked(int id);

 protected:
  virtual void languageChange();
  virtual void init();
  void keyPressEvent(QKeyEvent* event) override;
  // Closed any other way it answers as CANCEL.
  void reject() override;

 private:
  // The quantity of item `first` + id, asked with the numeric entry.
  void AskCount(int first, int id);
  void End(int result);

  QTabWidget* tab_ = nullptr;
  std::array<QWidget*, kPages> pages_{};
  std::array<QButtonGroup*, kPages> groups_{};
  std::array<QCheckBox*, kItems> checks_{};
  std::array<QPushButton*, kItems> counts_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int listed_ = 0;
};
