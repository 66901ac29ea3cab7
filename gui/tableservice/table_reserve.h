// The reservation of a table: the name it is held under, the number of
// guests, and the date and time, checked against the clock. The table map
// runs it and writes an accepted reservation into the table's record; the
// dialog itself writes nothing.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"
#include "platform/clock.h"

class QLabel;
class QPushButton;

class TableReserve : public EntryDialog {
  Q_OBJECT

 public:
  explicit TableReserve(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                        Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~TableReserve() override;

  void getString(char* destination) const;  // the 20 bytes of the name
  int getCnt() const { return guests_; }
  int getYear() const { return year_; }
  int getMonth() const { return month_; }
  int getday() const { return day_; }
  int getHour() const { return hour_; }
  int getMin() const { return minute_; }

 public slots:
  void TableReserve_Name_button_clicked();
  void TableReserve_Customer_button_clicked();
  void TableReserve_Year_button_clicked();
  void TableReserve_Date1_button_clicked();
  void TableReserve_Date2_button_clicked();
  void TableReserve_Time1_button_clicked();
  void TableReserve_Time2_button_clicked();
  void TableReserve_Yes_button_clicked();
  void TableReserve_No_button_clicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  // A number entry of its button; false when cancelled.
  bool EnterNumber(QPushButton* button, const char* title, int max, int digits, int* value);

  char name_[20] = {};
  int guests_ = 0, year_ = 0, month_ = 0, day_ = 0, hour_ = 0, minute_ = 0;
  QPushButton* nameButton_ = nullptr;
  QPushButton* customerButton_ = nullptr;
  QPushButton* yearButton_ = nullptr;
  QPushButton* monthButton_ = nullptr;
  QPushButton* dayButton_ = nullptr;
  QPushButton* hourButton_ = nullptr;
  QPushButton* minuteButton_ = nullptr;
};

// 0 when a reservation for `when` (seconds ignored) may be taken at `now`:
// a valid date and time of 2000..2100, not on an earlier day and not at an
// earlier hour of today (minutes are not compared); else -4 "BAD VALUE".
int ReservationCheck(const date_time& when, const date_time& now);

// Table texts of the reservation and the table map.
extern const char* const apubTblReservation[11];
