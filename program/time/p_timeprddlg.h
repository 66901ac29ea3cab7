// The time period editor: the report time periods (TIME_PER, opened under
// program code 63) or the product-mix time periods (PMIX_TIM, any other
// code), 24 periods a page, each with its start, its end and its YES/NO
// switch, every confirmed field written at once into its record.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QLabel;
class QPushButton;

// The record of the period being shown or edited: every handler reads it afresh.
extern uint8_t p_TimePeriod[8];

class P_TimePrdDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr uint16_t kReportPeriods = 63;  // program code of the report time periods
  static constexpr int kRows = 24;

  // Opens on the table of the program code on top of the register
  // context's program-code stack.
  explicit P_TimePrdDlg(QWidget* parent);
  uint16_t page() const { return uwPage; }

 public slots:
  virtual void TimePrd_win_create(unsigned short code, unsigned short page);
  virtual void TimePrd_Btn_TimeSrt_1_clicked(int row);
  virtual void TimePrd_Btn_TimeSrt_2_clicked(int row);
  virtual void TimePrd_Btn_TimeEnd_1_clicked(int row);
  virtual void TimePrd_Btn_TimeEnd_2_clicked(int row);
  virtual void TimePrd_Btn_YN_clicked(int row);
  virtual void TimePrd_PageUp_clicked();
  virtual void TimePrd_PageDn_clicked();
  virtual void TimePrd_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  // Time field `field` (0 start hour .. 3 end minute) of `row`.
  void EditTime(int row, int field);
  // Reads the record of `row` into p_TimePeriod; false when it is not there.
  bool ReadRow(int row);
  int Pages() const;

  uint16_t uwCount = 24;
  uint16_t uwPage = 0;
  uint16_t uwFile = 0;
  QLabel* title_ = nullptr;
  QLabel* header_ = nullptr;
  QLabel* numbers_[kRows] = {};
  // start hour, start minute, end hour, end minute of each row
  QPushButton* time_[4][kRows] = {};
  QPushButton* yesNo_[kRows] = {};
  QLabel* colons_[2][kRows] = {};
  QLabel* dashes_[kRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Opens the editor over `parent` on the table of the program code on top of
// the terminal's program-code stack; returns when it is closed.
void RunTimePrdEditor(QWidget* parent);
