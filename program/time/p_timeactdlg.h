// The time-activated functions editor: one record at a time of the price
// level, screen level, keyboard level, macro or string report activation
// table, every field a button whose confirmed entry is written at once into
// the record; paging moves through the records of the table.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

class P_TimeActDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr uint16_t kPrice = 0, kScreen = 1, kKeyboard = 2, kMacro = 3, kString = 4;

  explicit P_TimeActDlg(QWidget* parent);
  uint16_t index() const { return uwIndex; }

 public slots:
  virtual void TimeAct_win_create(unsigned short type, unsigned short index);
  virtual void TimeAct_StrRepNo_Btn_clicked();
  virtual void TimeAct_ActAt_Btn_clicked(int id);
  virtual void TimeAct_EndAt_Btn_clicked(int id);
  virtual void TimeAct_ReptMin_Btn_clicked();
  virtual void TimeAct_Week_Btn_clicked(int id);
  virtual void TimeAct_Irc_Btn_clicked();
  virtual void TimeAct_RegNo_Btn_clicked();
  virtual void TimeAct_EndLvl_Btn_clicked();
  virtual void TimeAct_PageUp_clicked();
  virtual void TimeAct_PageDn_clicked();
  virtual void TimeAct_Close_clicked();
  virtual void TimeAct_ActSpecificGrp_clicked(int id);
  virtual void TimeActSpecificCBox_toggled(bool on);
  virtual void TimeAct_Prompt_Btn_toggled(bool on);
  virtual void TimeAct_HandleType_Btn_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  // Reads the record shown into rec_; false when it is not there.
  bool Read();
  void Write();
  // The time at byte `at` of the record; true when a new one was written.
  bool EditTime(int at, bool from_hour, const char* const titles[2]);
  QWidget* Row(const char* name, const char* label, QLabel** caption);
  void ShowDays();

  uint16_t uwType = kPrice;
  uint16_t uwIndex = 0;
  uint16_t uwLast = 0;  // the table's highest record index
  uint8_t ubNoCng = 0;  // set while the boxes only mirror the record
  uint8_t rec_[8] = {};

  QLabel* title_ = nullptr;
  QWidget* rows_[11] = {};
  QLabel* captions_[11] = {};
  QPushButton* recNo_ = nullptr;
  QPushButton* actAt_[2] = {};
  QPushButton* endAt_[2] = {};
  QPushButton* endLvl_ = nullptr;
  QPushButton* repeat_ = nullptr;
  QCheckBox* specific_ = nullptr;
  QPushButton* month_ = nullptr;
  QPushButton* date_ = nullptr;
  QButtonGroup* week_ = nullptr;
  QCheckBox* days_[7] = {};
  QPushButton* irc_ = nullptr;
  QPushButton* regNo_ = nullptr;
  QPushButton* prompt_ = nullptr;
  QPushButton* handle_ = nullptr;
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Opens the editor of table `type` (0 price levels .. 4 string reports)
// over `parent` on its first record (screen level 1 for the screen table)
// and returns when it is closed.
void RunTimeActEditor(QWidget* parent, uint16_t type);
