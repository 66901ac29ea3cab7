// RTC SETTING: fourteen digits in the programmed date order set the clock,
// a short or impossible entry is refused, the keys of the register keyboard
// work the pad, only an operator who may set the date and time reaches the
// dialog, and the clock set here is the clock of the next receipt.
#include "system/hwtest/rtc_set_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "devices/clock_date.h"
#include "engine/register/engine_init.h"
#include "entry/dialog_fixture.h"
#include "store/employee_rec.h"
#include "store/input_rings.h"
#include "store/keyscript_on_root.h"
#include "store/options.h"
#include "support/entry/answers.h"
#include "system/hwtest/hw_tests.h"

namespace {

class RtcSetDlgTest : public DialogTest {
 protected:
  static QLineEdit* Line(QWidget* d) { return Child<QLineEdit>(d, "S_RtcSet_Dsp_lineEdit"); }
  static void Click(QWidget* d, const char* name) { QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton); }
  // Keys the digits on the register keyboard's number keys.
  static void Digits(QWidget* d, const std::string& digits) {
    for (char c : digits) Key(d, c == '0' ? 1010 : 1000 + (c - '0'));
  }
  std::vector<std::string> ErrBoxes() {
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.rfind("errbox", 0) == 0) out.push_back(l);
    return out;
  }
  static date_time Now() {
    date_time dt{};
    RTCRead(&dt);
    return dt;
  }
};

TEST_F(RtcSetDlgTest, FourteenDigitsInTheDateOrderSetTheClock) {
  const struct {
    int order;
    const char* digits;
    bool set;
    int year, month, day;
  } cases[] = {
      {1, "31122099235900", true, 2099, 12, 31},   // day, month, year (a minute before the year ends: the clock runs on)
      {0, "31122099235959", false, 0, 0, 0},       // month 31
      {2, "20000229120000", true, 2000, 2, 29},    // year, month, day
      {2, "20240229120000", true, 2024, 2, 29},
      {2, "21000229120000", false, 0, 0, 0},       // 2100 is no leap year
      {0, "01011999000000", false, 0, 0, 0},       // year out of range
      {0, "01012101000000", false, 0, 0, 0},
      {0, "07152031094100", true, 2031, 7, 15},    // month, day, year
      {0, "07152031246000", false, 0, 0, 0},       // hour 24
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits + std::string(" order ") + std::to_string(c.order));
    ASSERT_EQ(SetOpt(print::kDatePrint, uint8_t(c.order)), 0);
    const date_time before = Now();
    RtcSetDlg dlg;
    dlg.show();
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_EQ(Child<QLabel>(&dlg, "S_RtcSet_Info_Label")->text().toStdString(),
              std::string("INPUT DATE/TIME(") + (c.order == 0 ? "MMDDYYYY" : c.order == 1 ? "DDMMYYYY" : "YYYYMMDD") +
                  "HHMMSS)");
    Digits(&dlg, c.digits);
    EXPECT_EQ(Line(&dlg)->text().toStdString(), c.digits);
    Key(&dlg, 1090);  // ENTER
    const date_time now = Now();
    if (c.set) {
      EXPECT_TRUE(ErrBoxes().empty());
      EXPECT_FALSE(dlg.isVisible());
      EXPECT_EQ(ubMacroStop.load(), 0);
      EXPECT_EQ(now.year, c.year);
      EXPECT_EQ(now.month, c.month);
      EXPECT_EQ(now.day, c.day);
    } else {
      EXPECT_EQ(ErrBoxes(), (std::vector<std::string>{"errbox -4 BAD VALUE"}));
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_TRUE(Line(&dlg)->text().isEmpty()) << "a refused entry is emptied";
      EXPECT_EQ(now.year, before.year) << "the clock is not changed";
      Click(&dlg, "S_RtcSet_Input_Num_Close");
    }
  }
}

TEST_F(RtcSetDlgTest, ShortEntryIsKeptAndThePadStopsAtFourteen) {
  RtcSetDlg dlg;
  dlg.show();
  Digits(&dlg, "1231209912595");  // 13 digits
  Click(&dlg, "S_RtcSet_Input_Num_Ok");
  EXPECT_EQ(ErrBoxes(), (std::vector<std::string>{"errbox -51 RANGE OVER"}));
  EXPECT_EQ(Line(&dlg)->text().toStdString(), "1231209912595") << "the digits stay";
  Click(&dlg, "S_RtcSet_Input_Num_Dot");  // "00" with one place left adds one "0"
  EXPECT_EQ(Line(&dlg)->text().toStdString(), "12312099125950");
  Click(&dlg, "S_RtcSet_Input_Num_7");
  EXPECT_EQ(Line(&dlg)->text().size(), 14) << "a fifteenth digit cannot be entered";
  Click(&dlg, "S_RtcSet_Input_Num_Back");
  Key(&dlg, 1014);  // BACK SPACE
  Key(&dlg, Qt::Key_Backspace);
  EXPECT_EQ(Line(&dlg)->text().toStdString(), "12312099125");
  Key(&dlg, Qt::Key_5);
  Key(&dlg, 1011);  // "00"
  EXPECT_EQ(Line(&dlg)->text().toStdString(), "12312099125500");
  Key(&dlg, 1024);  // CLEAR
  EXPECT_TRUE(Line(&dlg)->text().isEmpty());
  EXPECT_TRUE(ErrBoxes().empty()) << "CLEAR shows no message";
  EXPECT_TRUE(dlg.isVisible());
}

TEST_F(RtcSetDlgTest, DoneAndEscapeCloseWithoutChange) {
  for (int key : {1037, int(Qt::Key_Escape)}) {
    SCOPED_TRACE(key);
    const long long offset = ClockOffset();
    RtcSetDlg dlg;
    dlg.show();
    Digits(&dlg, "01012030000000");
    Key(&dlg, key);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ubMacroStop.load(), 0);
    EXPECT_EQ(ClockOffset(), offset);
  }
}

TEST_F(RtcSetDlgTest, ClockLineShowsTimeAndDateWithTheWeekday) {
  ASSERT_EQ(SetOpt(print::kDatePrint, 2), 0);
  date_time dt{};
  dt.year = 2030, dt.month = 3, dt.day = 5, dt.hour = 7, dt.minute = 8, dt.second = 9;
  ASSERT_EQ(RTC_Check(&dt, 0), 0);
  RtcSetDlg dlg;
  dlg.show();
  const std::string time = Child<QLabel>(&dlg, "S_RtcSet_Time_Label")->text().toStdString();
  EXPECT_EQ(time.substr(0, 6), "07:08:") << time;
  EXPECT_EQ(Child<QLabel>(&dlg, "S_RtcSet_Date_Label")->text().toStdString(), "2030-3-5 TUE");
}

TEST_F(RtcSetDlgTest, WithoutAClockDeviceNothingIsShownAndNothingSet) {
  RtcSetDevice(nullptr);
  RtcSetDlg dlg;
  dlg.show();
  EXPECT_EQ(Child<QLabel>(&dlg, "S_RtcSet_Time_Label")->text().toStdString(), "");
  EXPECT_EQ(Child<QLabel>(&dlg, "S_RtcSet_Date_Label")->text().toStdString(), "");
  Digits(&dlg, "01012030000000");
  Click(&dlg, "S_RtcSet_Input_Num_Ok");
  RtcSetDevice(TerminalRtc());
  EXPECT_EQ(ErrBoxes(), (std::vector<std::string>{"errbox -4 BAD VALUE"}));
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_NE(Now().year, 2030);
}

// The report page and the hardware test menu both come through the opener:
// it asks for the authority the report page asks for.
TEST_F(RtcSetDlgTest, OpenerAsksForTheDateAndTimeAuthority) {
  uint8_t level[kAuthRecSize] = {};
  ASSERT_EQ(GetFileRec(F_AUTH_OPT, 0, 1, level), 1);
  level[15] &= uint8_t(~0x02);
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, level), 0);
  ASSERT_EQ(RegisterTest::Key(40, "1"), 0);  // employee 1 on, level 1
  ctx_->ubSysPass = 0;
  {
    Answers none;
    hwtest::RunRtcSet(nullptr);
    EXPECT_TRUE(none.shown().empty()) << "no dialog";
    EXPECT_EQ(ErrBoxes(), (std::vector<std::string>{"errbox -83 INVALID AUTHORITY LEVEL"}));
  }
  for (bool viaLevel : {true, false}) {
    SCOPED_TRACE(viaLevel);
    if (viaLevel) {
      level[15] |= 0x02;
      ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, level), 0);
    } else {
      level[15] &= uint8_t(~0x02);
      ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, level), 0);
      ctx_->ubSysPass = 1;
    }
    std::string opened;
    Answers answers;
    answers.Then("QDialog", [&](QDialog& d) {
      opened = d.objectName().toStdString();
      ClickButtons(d, {"S_RtcSet_Input_Num_Close"});
    });
    hwtest::RunRtcSet(nullptr);
    EXPECT_EQ(opened, "RtcSetDlg");
    EXPECT_TRUE(ErrBoxes().empty());
  }
}

TEST_F(RtcSetDlgTest, ClockSetHereIsTheClockOfTheNextReceipt) {
  InitSmsMain(1, 1);  // as after a first start: the receipt printer on port 13
  ASSERT_EQ(FirstStartSetup(1), 0);
  ASSERT_EQ(SetOpt(print::kDatePrint, 0), 0);
  RtcSetDlg dlg;
  dlg.show();
  Digits(&dlg, "07152031094100");
  Click(&dlg, "S_RtcSet_Input_Num_Ok");
  ASSERT_FALSE(dlg.isVisible());
  // A sale on the same data root, in another process, with no clock of its own.
  const KeyscriptRun run = KeyscriptOnRoot(root_.path(), "digits 1\nkey 40\nplu 1\ndigits 100\nkey 18\n");
  EXPECT_NE(run.receipt.find("07/15/2031"), std::string::npos) << run.receipt << run.shown;
}

}  // namespace
