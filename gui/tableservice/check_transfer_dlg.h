// The check transfer range: which employee's guest checks go to which other
// employee, all of them or one. The check transfer key reads the choice from
// Shell().RangeFrom() (giving employee's record index), Shell().RangeTo() (receiving)
// and Shell().RangeScope() (0 all checks, 1 one check) after exec() ended with 0;
// -1 is CANCEL. Employees in training mode are not offered.
//
// The results always name employees the lists show: they start at the
// first entry of each list, and a refused choice puts its list back on the
// employee that stays chosen. GUI thread only.
#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

#include "entry/macro_hold.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;

class CTranDlg : public EntryDialog {
  Q_OBJECT

 public:
  explicit CTranDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                    Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~CTranDlg() override;

  // The record indexes of the employees the lists show, in list order.
  const std::vector<uint16_t>& Employees() const { return employees_; }

 public slots:
  virtual void ChkTransOK_clicked();
  virtual void ChkTransCancel_clicked();
  virtual void ChkTransFromCombo_activated(int position);
  virtual void ChkTransAllCombo_activated(int position);
  virtual void ChkTransToCombo_activated(int position);

 protected:
  virtual void languageChange();
  virtual void init();
  void keyPressEvent(QKeyEvent* event) override;
  // Closed any other way it cancels: 0 would read as OK.
  void reject() override;

 private:
  // Position in the lists of the employee of record index `index`, or -1.
  int PositionOf(int index) const;
  // Sets *mine from the list position unless it names `other`; otherwise
  // shows -51 and puts the combo box back.
  // Takes the employee at `position` of `box` as the giving (from) or the
  // receiving one, unless he is the other end already.
  void Choose(QComboBox* box, int position, bool from);

  QFrame* frame_ = nullptr;
  QGroupBox* fromBox_ = nullptr;
  QGroupBox* toBox_ = nullptr;
  QGroupBox* allBox_ = nullptr;
  QLabel* fromLabel_ = nullptr;
  QLabel* toLabel_ = nullptr;
  QLabel* allLabel_ = nullptr;
  QComboBox* fromCombo_ = nullptr;
  QComboBox* toCombo_ = nullptr;
  QComboBox* allCombo_ = nullptr;
  QFrame* group_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::vector<uint16_t> employees_;
  std::vector<QString> names_;
};
