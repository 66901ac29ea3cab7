// The table number and check-tracking file of one table, for a new table or
// an edited one. OK refuses an empty or zero number (-51) and a number that
// another table of the same tracking file has on any floor (-25); the
// dialog then stays open. It writes nothing: the designer reads the result.
//
// Use: construct; setFloor; setMode(slot + 1, floor) for an edit; exec();
// after Accepted getTableNum and getTableTrackNum. GUI thread only.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class TableInfoDlg : public EntryDialog {
  Q_OBJECT

 public:
  explicit TableInfoDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                        Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~TableInfoDlg() override;

 public slots:
  // The chosen list entry + 1 (1..N); 0 when the list is empty.
  virtual int getTableTrackNum();
  // 0, -51 for a zero number, -25 for a number in use.
  virtual int DoCheckTableNum();
  virtual void setTableNum(const QString& text);
  virtual void setFloor(const QString& text);
  // 10 characters of the number text into a buffer of at least 11 zeroed bytes.
  virtual void getTableNum(char* buffer);
  virtual void TableInfo_TableNum_button_clicked();
  virtual void TableInfo_Ok_button_clicked();
  virtual void TableInfo_Cancel_button_clicked();
  virtual void TableInfo_TableTrackNum_comboBox_highlighted(int index);
  // value = slot + 1 of the table to edit on `floor`; 0 keeps a new table.
  virtual void setMode(int value, int floor);

 protected:
  virtual void languageChange();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void End(bool ok);

  QFrame* frame_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton* number_ = nullptr;
  QPushButton* floor_ = nullptr;
  QComboBox* track_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int slot_ = 0;  // the edited slot; 0 for a new table
  // Edit mode, the edited table's floor, and "the next highlight of the
  // tracking list is the dialog's own".
  uint8_t g_ub_editflag = 0;
  uint8_t g_ub_floor = 0;
  uint8_t g_ub_flag = 0;
};
