// The side-group PLU picker: a paged list of every listable PLU of the PLU
// index, 20 a page, from which the handheld designer takes one.
#pragma once
#include <QDialog>
#include <cstdint>

#include "store/plu.h"

class QFrame;
class QListWidget;
class QPushButton;

class PluList : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kPageRows = 20;

  PluList(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
          Qt::WindowFlags flags = Qt::FramelessWindowHint);

  // The code of the selected row; its first byte 0 when no row is selected.
  void GetPluCode(uint8_t code[kPluCodeLen]) const;

 public slots:
  virtual void init();
  virtual void PluListCancel_clicked();
  virtual void PluListOK_clicked();
  virtual void PluListUp_clicked();
  virtual void PluListDown_clicked();
  virtual void languageChange();

 private:
  static constexpr int kDrawPage = 0x01, kDrawBack = 0x02;
  void DrawList(int flags);
  int FindPrevPlu();

  QFrame* frame_;
  QListWidget* list_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* up_;
  QPushButton* down_;
  int next_ = 0;   // index position where the next page starts
  int shown_ = 0;  // index position where the page shown starts
  int rows_ = 0;
  uint8_t codes_[kPageRows][kPluCodeLen] = {};
};
