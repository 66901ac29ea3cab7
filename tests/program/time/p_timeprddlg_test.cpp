// The time period editor: the table chosen by the program code, its pages
// by the count allocated, a time keyed hour then minute stored whole, the
// YES/NO switch keeping the other flag bits, and the effect of a period in
// the time period report of a following sale.
#include "program/time/p_timeprddlg.h"

#include <memory>

#include "store/mem_alloc.h"
#include "time_ed_fixture.h"

namespace {

class TimePrdDlgTest : public TimeEdTest {
 protected:
  std::unique_ptr<P_TimePrdDlg> Open(uint16_t code) {
    OnCode(code);
    auto d = std::make_unique<P_TimePrdDlg>(nullptr);
    d->show();
    return d;
  }
  std::string Row(P_TimePrdDlg& d, int row) {
    const char l = char('a' + row);
    return Text(&d, std::string("TimePrd_Cnt_") + l) + " " + Text(&d, std::string("TimePrd_TimeSrt_1") + l) + ":" +
           Text(&d, std::string("TimePrd_TimeSrt_2") + l) + "-" + Text(&d, std::string("TimePrd_TimeEnd_1") + l) +
           ":" + Text(&d, std::string("TimePrd_TimeEnd_2") + l) + " " + Text(&d, std::string("TimePrd_TBtn_YN_") + l);
  }
};

TEST_F(TimePrdDlgTest, PagesFollowTheCountAllocated) {
  {
    auto d = Open(P_TimePrdDlg::kReportPeriods);
    EXPECT_EQ(Text(d.get(), "TimePrd_Label"), "TIME PERIOD PROGRAMMING");
    EXPECT_EQ(Text(d.get(), "TimePrd_SetMem_Lbl"), "# OF PERIODS SET IN MEMORY : 24");
    EXPECT_EQ(Row(*d, 2), " 3 02:00-02:59 YES");
    EXPECT_EQ(Row(*d, 23), "24 23:00-23:59 YES");
    EXPECT_FALSE(Shown(d.get(), "TimePrd_PageUp"));
    EXPECT_FALSE(Shown(d.get(), "TimePrd_PageDn"));
    Key(d.get(), 1095);
    Key(d.get(), Qt::Key_PageUp);
    EXPECT_EQ(d->page(), 0);
    EXPECT_EQ(ubMacroStop, 1);
    Key(d.get(), 1037);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(ubMacroStop, 0);
  }
  Allocate([](alloc_para& a) {
    a.uwTimePeriods = 96;
    a.uwPmixPeriods = 48;
  });
  {
    auto d = Open(P_TimePrdDlg::kReportPeriods);
    EXPECT_EQ(Text(d.get(), "TimePrd_SetMem_Lbl"), "# OF PERIODS SET IN MEMORY : 96");
    EXPECT_EQ(Text(d.get(), "TimePrd_PageDn"), "PAGE DOWN");
    Key(d.get(), Qt::Key_PageDown);
    EXPECT_EQ(Text(d.get(), "TimePrd_Cnt_a"), "25");
    Key(d.get(), 1095);
    Key(d.get(), 1095);
    EXPECT_EQ(Text(d.get(), "TimePrd_Cnt_x"), "96");
    Key(d.get(), 1095);
    EXPECT_EQ(Text(d.get(), "TimePrd_Cnt_a"), " 1");
    Key(d.get(), 1096);
    EXPECT_EQ(Text(d.get(), "TimePrd_Cnt_a"), "73");
  }
  {
    auto d = Open(0);  // the product-mix periods
    EXPECT_EQ(Text(d.get(), "TimePrd_Label"), "PRODUCT MIX TIME PERIOD PROGRAMMING");
    EXPECT_EQ(Text(d.get(), "TimePrd_SetMem_Lbl"), "# OF PERIODS SET IN MEMORY : 48");
    Key(d.get(), Qt::Key_PageUp);
    EXPECT_EQ(d->page(), 1);
    Key(d.get(), Qt::Key_PageDown);
    EXPECT_EQ(d->page(), 0);
  }
}

TEST_F(TimePrdDlgTest, TimesAreStoredWholeInTheTableOfTheCode) {
  const std::string pmixBefore = Bytes(F_PMIX_TIM, 4, 0, 8);
  auto d = Open(P_TimePrdDlg::kReportPeriods);
  Answer({"8", "30"});
  Click(d.get(), "TimePrd_TimeSrt_1e");
  EXPECT_EQ(Bytes(F_TIME_PER, 4, 0, 4), "08300459");
  EXPECT_EQ(Row(*d, 4), " 5 08:30-04:59 YES");
  // The entry itself refuses hour 24 and asks again.
  Answer({"24", "22", "0"});
  Click(d.get(), "TimePrd_TimeEnd_1e");
  EXPECT_EQ(Bytes(F_TIME_PER, 4, 0, 4), "08302200");
  bool refused = false;
  for (const std::string& l : Asked()) refused |= l == "num SET END TIME : HOUR -> 24 refused";
  EXPECT_TRUE(refused);
  // A minute cancelled after its hour leaves the whole time as it was.
  Answer({"9", "cancel"});
  Click(d.get(), "TimePrd_TimeSrt_1e");
  EXPECT_EQ(Bytes(F_TIME_PER, 4, 0, 4), "08302200");
  EXPECT_EQ(Row(*d, 4), " 5 08:30-22:00 YES");
  Answer({"60", "45"});
  Click(d.get(), "TimePrd_TimeSrt_2e");
  EXPECT_EQ(Bytes(F_TIME_PER, 4, 0, 4), "08452200");
  EXPECT_EQ(Bytes(F_PMIX_TIM, 4, 0, 8), pmixBefore);
  d.reset();

  auto pmix = Open(0);
  Answer({"7", "5"});
  Click(pmix.get(), "TimePrd_TimeSrt_1e");
  EXPECT_EQ(Bytes(F_PMIX_TIM, 4, 0, 2), "0705");
  EXPECT_EQ(Bytes(F_TIME_PER, 4, 0, 4), "08452200");
}

TEST_F(TimePrdDlgTest, YesNoSwitchesOnlyItsBit) {
  Store(F_TIME_PER, 2, 4, {0x83});
  auto d = Open(P_TimePrdDlg::kReportPeriods);
  Click(d.get(), "TimePrd_TBtn_YN_c");
  EXPECT_EQ(Bytes(F_TIME_PER, 2, 4, 1), "81");
  EXPECT_EQ(Text(d.get(), "TimePrd_TBtn_YN_c"), "NO");
  Click(d.get(), "TimePrd_TBtn_YN_c");
  EXPECT_EQ(Bytes(F_TIME_PER, 2, 4, 1), "83");
  EXPECT_EQ(Text(d.get(), "TimePrd_TBtn_YN_c"), "YES");
}

// A period keyed here is the one the next sale counts in: the time period
// report of a following key-script run prints it with the sale.
TEST_F(TimePrdDlgTest, APeriodKeyedHereCountsTheNextSale) {
  RootOfTheTool();
  {
    auto d = Open(P_TimePrdDlg::kReportPeriods);
    Answer({"8", "30", "8", "44"});
    Click(d.get(), "TimePrd_TimeSrt_1e");
    Click(d.get(), "TimePrd_TimeEnd_1e");
    EXPECT_EQ(Bytes(F_TIME_PER, 4, 0, 4), "08300844");
  }
  const std::string shown =
      KeyScriptOnRoot("clock 2026-12-13 08:40\ndigits 1\nkey 40\nplu 5\nkey 18\ndigits 02010\nkey 36\n");
  const std::string paper = Paper("receipt.txt");
  EXPECT_NE(paper.find("08:30 - 08:44"), std::string::npos) << paper << shown;
}

}  // namespace
