// A terminal with a floor plan, guest checks on this terminal (track 1)
// and the window's bridge, for driving the table map as a waiter would:
// keys into the register context, touches on the map's buttons.
#pragma once
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <ctime>
#include <string>

#include "engine/checkfile/check_number.h"
#include "engine/checkfile/check_store.h"
#include "engine/checks/table_map.h"
#include "engine/register/engine_init.h"
#include "entry/dialog_fixture.h"
#include "support/entry/answers.h"
#include "gui/gui_bridge.h"
#include "gui/tableservice/floor_drawing.h"
#include "gui/tableservice/table_payment_dlg.h"
#include "platform/clock.h"
#include "store/bcd.h"
#include "store/floor_plan.h"
#include "store/options.h"

// Lays out a fresh terminal for each test and stores three floor 0 records: table 7, table 12 and
// a picture. Tests send keys through the register or open the map directly, and scripted dialog
// steps pass the open dialog to the static helpers, which find a button by slot and read or click
// it. Table() reads the stored record back, so a test can compare the screen with the floor plan.
// The clock is shared static state, so a step can move time while the map is open.
class TableMapTest : public DialogTest {
 protected:
  using DialogTest::Key;
  using RegisterTest::Key;
  static constexpr int kSignOn = 40, kPlu = 167, kCash = 18, kPrintCheck = 191, kRecall1 = 197, kStore1 = 214;
  // Slots are zero-based record positions on the floor, unrelated to the table numbers: table 12
  // sits in slot 3, table 7 in slot 0.
  static constexpr int kSlot12 = 3, kSlot7 = 0, kSlotPicture = 5;

  void SetUp() override {
    DialogTest::SetUp();
    SetClock(2026, 12, 15, 12, 0);
    SetBridge(&gui_);
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    SetCheckRemote(nullptr);
    ASSERT_EQ(SetOpt(track::kPrintGuestCheck, 1), 0);
    func_key k{};
    // Function key records count from zero and key codes from one, so code 191 is record 190.
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(kPrintCheck - 1), 1, &k), 1);
    k.ubStatus2 = 0x01;  // "PRINT CHECK ON PRINTER #" 1
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(kPrintCheck - 1), 1, &k), 0);
    PutTable(0, kSlot7, 7, 0, 10, 10);
    PutTable(0, kSlot12, 12, 1, 200, 10);
    table_mng picture{};
    picture.in_use = kSlotPicture + 1;
    picture.status = kTblPicture;
    SetShapeCode(picture, kShapePicture);
    picture.x = 400;
    SetFieldText(picture.name, "plant.gif");
    ASSERT_EQ(WriteTableMng(0, kSlotPicture, picture), 0);
  }
  void TearDown() override {
    // The bridge is a member of this fixture, so it is detached before the base teardown and
    // before it is destroyed.
    SetBridge(nullptr);
    SetHostClockSource(nullptr);
    DialogTest::TearDown();
  }

  static void PutTable(int floor, int slot, int number, int shape, int x, int y, int track = 1) {
    table_mng t{};
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", number);
    ASSERT_EQ(MakeCheckAU(digits, t.table_no), 0);
    t.track = uint16_t(track);
    t.x = uint16_t(x);
    t.y = uint16_t(y);
    // A used record holds its slot plus one, so slot 0 stores 1 and stays distinct from a zeroed
    // record.
    t.in_use = uint16_t(slot + 1);
    SetShapeCode(t, shape);
    ASSERT_EQ(WriteTableMng(floor, slot, t), 0);
  }
  static table_mng Table(int floor, int slot) {
    table_mng t{};
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function; a failed
    // read still returns the record.
    EXPECT_EQ(ReadTableMng(floor, slot, &t), 0);
    return t;
  }

  // The terminal's clock stands at this local time until set again.
  static void SetClock(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // A negative value lets mktime decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    now_ = static_cast<long long>(std::mktime(&tm));
    // The lambda captures nothing and reads the static now_, so a later SetClock takes effect at
    // the next clock read.
    SetHostClockSource([] { return now_; });
  }

  static TablePaymentDlg* Map(QDialog& d) {
    auto* map = qobject_cast<TablePaymentDlg*>(&d);
    EXPECT_NE(map, nullptr) << "the table map is not the dialog open";
    return map;
  }
  static QPushButton* TableButton(QDialog& d, int slot) {
    auto* map = qobject_cast<TablePaymentDlg*>(&d);
    return map ? map->Area()->Button(slot) : nullptr;
  }
  static std::string Text(QDialog& d, int slot) {
    QPushButton* b = TableButton(d, slot);
    return b ? b->text().toStdString() : std::string("(no button)");
  }
  static int State(QDialog& d, int slot) {
    QPushButton* b = TableButton(d, slot);
    // -1 marks a missing button, so a state comparison fails without dereferencing null.
    return b ? b->property("displayState").toInt() : -1;
  }
  static void Touch(QDialog& d, int slot) {
    QPushButton* b = TableButton(d, slot);
    // A failed ASSERT leaves only this helper; the calling step runs on.
    ASSERT_NE(b, nullptr) << "no button in slot " << slot;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static std::string LabelText(QDialog& d, const char* name) {
    auto* l = d.findChild<QLabel*>(name);
    return l ? l->text().toStdString() : std::string("(no label)");
  }
  // Types digits (or text) into the entry dialog open and confirms them.
  static void Type(QDialog& d, const char* text) {
    QTest::keyClicks(&d, text);
    QTest::keyClick(&d, Qt::Key_Return);
  }
  // Boxes other than the brief please-wait of a drawing.
  static std::vector<std::string> Errors(const Answers& drive) {
    std::vector<std::string> out;
    for (const std::string& b : drive.boxTexts())
      if (b.find("PLEASE WAIT") == std::string::npos) out.push_back(b);
    return out;
  }
  uint64_t CheckNo() const {
    uint64_t v = 0;
    // Each byte holds two decimal digits, high pair first: bytes 01 23 at the end give 1 * 100 +
    // 23 = 123.
    for (uint8_t b : ctx_->aubCheckNo) v = v * 100 + BcdByte(b);
    return v;
  }

  GuiBridge gui_;
  static inline long long now_ = 0;
};
