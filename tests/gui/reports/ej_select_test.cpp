// The journal report's line selection as the report run opens it through
// the bridge: boxes touched, SELECT ALL, OK and CANCEL, and the journal
// report printed with the kinds chosen.
#include <QCheckBox>

#include "report_dialog_fixture.h"
#include "devices/print.h"
#include "gui/reports/ej_select.h"
#include "reports/report_print.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

namespace {

class EJSelectTest : public ReportDialogTest {
 protected:
  static void Check(QDialog& d, const char* box) {
    if (auto* b = Child<QCheckBox>(d, box)) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
  static uint16_t Mask() { return uint16_t(Shell().EjPrint()[0] | Shell().EjPrint()[1] << 8); }
};

TEST_F(EJSelectTest, CaptionsAndHiddenBoxes) {
  XzRptEJSelect d;
  EXPECT_EQ(d.geometry(), QRect(102, 55, 595, 370));
  EXPECT_EQ(Child<QCheckBox>(d, "EJSelect1")->text(), "CASH TRANSACTION");
  EXPECT_EQ(Child<QCheckBox>(d, "EJSelect14")->text(), "CLERK INTERRUPT");
  EXPECT_EQ(Child<QCheckBox>(d, "EJSelectAll")->text(), "SELECT ALL");
  EXPECT_TRUE(Child<QCheckBox>(d, "EJSelect15")->isHidden());
  EXPECT_TRUE(Child<QCheckBox>(d, "EJSelect16")->isHidden());
  EXPECT_EQ(Text(d, "EJSelectOK"), "OK");
  EXPECT_EQ(Text(d, "EJSelectCancel"), "CANCEL");
  EXPECT_EQ(ubMacroStop, 1);
}

TEST_F(EJSelectTest, OkGivesTheMaskOfTheBoxesShown) {
  // Journal selection bytes: byte 1 holds kinds 0..7, byte 0 kinds 8..13; Mask()
  // reads them as the 16-bit value of the mask (kind k is bit 15 - k).
  const struct {
    std::vector<const char*> touches;
    uint16_t mask;
  } cases[] = {
      {{}, 0x0000},
      {{"EJSelectAll"}, 0xFFFC},
      {{"EJSelect1", "EJSelect14"}, 0x8004},
      {{"EJSelect3", "EJSelect3"}, 0x0000},  // checked and cleared again
      // SELECT ALL marks every kind; taken off again, the marks stay and
      // a cleared box leaves out only its kind.
      {{"EJSelectAll", "EJSelectAll", "EJSelect3"}, 0xDFFC},
      {{"EJSelect2", "EJSelectAll", "EJSelectAll"}, 0xFFFC},
  };
  for (const auto& c : cases) {
    Shell().SetEjPrint({0x55, 0x55, 0x55, 0x55});
    Answers drive;
    drive.CloseEveryBox().Then("XzRptEJSelect", [&](QDialog& d) {
      for (const char* t : c.touches) Check(d, t);
      Click(d, "EJSelectOK");
    });
    EXPECT_EQ(GetEJSelect(), 0);
    EXPECT_EQ(Mask(), c.mask) << c.touches.size();
    EXPECT_EQ(Shell().EjPrint()[2] | Shell().EjPrint()[3], 0);
    EXPECT_EQ(ubMacroStop, 0);
    EXPECT_FALSE(drive.hung());
  }
}

TEST_F(EJSelectTest, SelectAllLocksTheBoxesUntilTakenOff) {
  Answers drive;
  drive.CloseEveryBox().Then("XzRptEJSelect", [&](QDialog& d) {
    Check(d, "EJSelectAll");
    EXPECT_FALSE(Child<QCheckBox>(d, "EJSelect5")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(d, "EJSelect5")->isChecked());
    Check(d, "EJSelect5");  // locked: no change
    Check(d, "EJSelectAll");
    EXPECT_TRUE(Child<QCheckBox>(d, "EJSelect5")->isEnabled());
    Check(d, "EJSelect5");
    Check(d, "EJSelect12");
    Click(d, "EJSelectOK");
  });
  EXPECT_EQ(GetEJSelect(), 0);
  EXPECT_EQ(Mask(), 0xFFFC & ~0x0800 & ~0x0010);
}

TEST_F(EJSelectTest, CancelKeepsThePreviousMask) {
  SelectEJOption();
  Answers drive;
  drive.CloseEveryBox().Then("XzRptEJSelect", [&](QDialog& d) {
    Check(d, "EJSelect1");
    Click(d, "EJSelectCancel");
  });
  EXPECT_EQ(GetEJSelect(), -1);
  EXPECT_EQ(Mask(), 0xFFFC);
  EXPECT_EQ(ubMacroStop, 0);
}

TEST_F(EJSelectTest, WithoutAScreenEveryKindIsListed) {
  SetBridge(nullptr);
  Shell().SetEjPrint({});
  EXPECT_EQ(GetEJSelect(), 0);
  EXPECT_EQ(Mask(), 0xFFFC);
}

TEST_F(EJSelectTest, TheJournalReportListsTheKindsChosen) {
  alloc_para a = *MemAllocRec();
  a.ulEjLines = 3;
  ASSERT_EQ(PutFileRec(F_MEM_ALLOC, 0, 1, &a, sizeof a), 0);
  ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
  ctx_->swEmpNo = 1;  // authority level 1 may print the journal
  // Kind k of a journal line is bit k of its record.
  const std::pair<const char*, uint32_t> ring[] = {
      {"CASH SALE LINE", 1u << 0}, {"NO SALE LINE", 1u << 7}, {"CLERK INTERRUPT LINE", 1u << 13}};
  for (uint16_t r = 0; r < 3; ++r) {
    ej_record rec{};
    std::memcpy(rec.acText, ring[r].first, std::strlen(ring[r].first));
    rec.ulKind = ring[r].second;
    ASSERT_EQ(PutFileRec(F_EJ, r, 1, &rec, sizeof rec), 0);
  }
  SetPgmU32(sysvar::kEjRingPos, 3);

  Answers drive;
  drive.CloseEveryBox().Then("XzRptEJSelect", [&](QDialog& d) {
    Check(d, "EJSelectAll");
    Check(d, "EJSelectAll");
    Check(d, "EJSelect8");  // NO SALE off
    Click(d, "EJSelectOK");
  });
  ASSERT_EQ(GetEJSelect(), 0);
  std::remove(PaperPath(13).c_str());
  xOptXz.uwRptNo = 60;
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  const std::string paper = Paper(13);
  EXPECT_NE(paper.find("CASH SALE LINE"), std::string::npos) << paper;
  EXPECT_NE(paper.find("CLERK INTERRUPT LINE"), std::string::npos) << paper;
  EXPECT_EQ(paper.find("NO SALE LINE"), std::string::npos) << paper;
}

}  // namespace
