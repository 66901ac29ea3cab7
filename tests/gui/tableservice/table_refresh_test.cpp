// The refresh pass of the table map run directly (not 4 s apart): the
// waiting-time alarm, reservations that expire, and the reservation's check
// against the clock.
#include <gtest/gtest.h>

#include "gui/tableservice/table_map_fixture.h"
#include "gui/tableservice/table_reserve.h"

namespace {

TEST(ReservationCheck, DatesAndHoursAgainstTheClock) {
  const date_time now{0, 30, 12, 6, 15, 1, 2028};  // 2028-01-15 12:30
  const struct {
    int year, month, day, hour, minute, rc;
  } cases[] = {
      {0, 0, 0, 0, 0, -4},          // nothing entered
      {2028, 1, 15, 24, 0, -4},     // hour 24 passes the entry, not the check
      {2028, 1, 15, 12, 0, 0},      // this hour, its minute gone: minutes are not compared
      {2028, 1, 15, 11, 59, -4},    // an earlier hour of today
      {2028, 1, 14, 23, 0, -4},     // yesterday
      {2028, 2, 15, 8, 0, 0},       // a later month, same day, earlier hour
      {2028, 2, 29, 20, 0, 0},      // leap day of a leap year
      {2029, 2, 29, 20, 0, -4},
      {2028, 4, 31, 20, 0, -4},     // a 30-day month
      {2101, 1, 1, 0, 0, -4},
      {2028, 1, 16, 23, 59, 0},
  };
  for (const auto& c : cases) {
    date_time when{};
    when.year = uint16_t(c.year);
    when.month = uint8_t(c.month);
    when.day = uint8_t(c.day);
    when.hour = uint8_t(c.hour);
    when.minute = uint8_t(c.minute);
    EXPECT_EQ(ReservationCheck(when, now), c.rc) << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":"
                                                 << c.minute;
  }
}

// Waiting time 10 minutes: check 12, opened at 12:00, is in alarm from
// 12:10 on the same day; after midnight a check of the day before is not.
TEST_F(TableMapTest, WaitingTimeAlarmCountsOnTheCheckDayOnly) {
  ASSERT_EQ(SetOptBcd(track::kWaitingTimeForOrder, 10), 0);
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  ASSERT_EQ(Key(251, "12"), 0);
  ASSERT_EQ(Key(kPlu, "1"), 0);
  ASSERT_EQ(Key(kStore1), 0);
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("TablePaymentDlg", [](QDialog& d) {
    SetClock(2026, 12, 15, 12, 9);
    Map(d)->TableInfoChange();
    EXPECT_FALSE(TableButton(d, kSlot12)->property("alarm").toBool());
    EXPECT_EQ(State(d, kSlot12), kDspOpen);
    SetClock(2026, 12, 15, 12, 10);
    Map(d)->TableInfoChange();
    EXPECT_TRUE(TableButton(d, kSlot12)->property("alarm").toBool());
    EXPECT_FALSE(TableButton(d, kSlot7)->property("alarm").toBool());
    SetClock(2026, 12, 16, 12, 30);
    Map(d)->TableInfoChange();
    EXPECT_FALSE(TableButton(d, kSlot12)->property("alarm").toBool());
    ClickButtons(d, {"TablePayment_Close_Button"});
  });
  key_event ev{};
  EXPECT_EQ(OpenTableInfo(&ev, 0), 0);
  EXPECT_FALSE(drive.hung());
}

// A reservation dated before today goes at the first pass; one of today
// stays until 30 minutes after its time; a selected table keeps its look.
TEST_F(TableMapTest, PastReservationsExpireAtTheFirstPass) {
  auto reserve = [](int slot, int day, int hour, int minute) {
    table_mng t = Table(0, slot);
    t.status = uint8_t(t.status | kTblReserved);
    t.time = date_time{2, uint8_t(minute), uint8_t(hour), 0, uint8_t(day), 12, 2026};
    SetFieldText(t.name, "GUEST");
    ASSERT_EQ(WriteTableMng(0, slot, t), 0);
  };
  reserve(kSlot7, 14, 20, 0);
  reserve(kSlot12, 15, 11, 45);
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("TablePaymentDlg", [](QDialog& d) {
    EXPECT_EQ(State(d, kSlot7), kDspReserved);
    EXPECT_EQ(Text(d, kSlot12), "#12 (2)\nGUEST\n12/15 11:45\n");
    Map(d)->TableInfoChange();
    EXPECT_EQ(State(d, kSlot7), kDspFree);
    EXPECT_EQ(State(d, kSlot12), kDspReserved) << "11:45 + 30 min is after 12:00";
    SetClock(2026, 12, 15, 12, 15);
    Map(d)->TableInfoChange();
    EXPECT_EQ(State(d, kSlot12), kDspFree);
    ClickButtons(d, {"TablePayment_Close_Button"});
  });
  key_event ev{};
  EXPECT_EQ(OpenTableInfo(&ev, 0), 0);
  EXPECT_FALSE(IsReserved(Table(0, kSlot7)));
  EXPECT_FALSE(IsReserved(Table(0, kSlot12)));
  EXPECT_FALSE(drive.hung());
}

}  // namespace
