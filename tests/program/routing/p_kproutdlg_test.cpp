// The kitchen printer routing editor: PT# and KP# cells written into their
// bytes of the period's rows, a row cleared with its printer, the pages
// running through the periods of the common record or through every
// register's record; and a kitchen ticket following the rows set here.
#include "program/routing/p_kproutdlg.h"

#include <filesystem>
#include <fstream>

#include "routing_dlg_fixture.h"
#include "store/input_rings.h"
#include "store/keyscript_on_root.h"
#include "store/options.h"

namespace {

// Each test starts from a laid-out terminal with one named kitchen printer. The helpers queue an
// answer, click a button by its object name and read the stored record back, so both the screen
// and the bytes are checked.
class KPRoutDlgTest : public RoutingDlgTest {
 protected:
  // Printer numbers start at 1 and records at 0, so record 2 is PT# 3. The name fills the first
  // ten bytes, byte 10 is the printer's register and byte 12 its port.
  void SetUp() override {
    RoutingDlgTest::SetUp();
    uint8_t grill[16] = {'G', 'R', 'I', 'L', 'L', 0, 0, 0, 0, 0, 0x01, 0, 0x01, 0};
    ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, 2, 1, grill, sizeof grill), 0);
  }
  std::vector<uint8_t> Route(int reg) { return Record(F_KP_ROUTE, reg - 1, P_KPRoutDlg::kRecSize); }
  // The bytes of row `row` (1..10) of period `period` (1..4).
  std::vector<uint8_t> Row(int reg, int period, int row) {
    // A period takes 100 bytes and a row 10, both counted from 1 by the caller. Row 10 of period 2
    // starts at 100 * 1 + 10 * 9 = 190.
    const std::vector<uint8_t> r = Route(reg);
    const auto at = r.begin() + 100 * (period - 1) + 10 * (row - 1);
    return {at, at + 10};
  }
  // `kp` must be 1 to 9, because the button name is built from a single digit. The answer is
  // queued before the click, which opens the entry that takes it.
  void Cell(P_KPRoutDlg& dlg, int kp, char row, const char* value) {
    Answer({value});
    Click(&dlg, std::string("KPRout_KP_") + char('0' + kp) + "_" + row);
  }
  void Printer(P_KPRoutDlg& dlg, char row, const char* value) {
    Answer({value});
    Click(&dlg, std::string("KPRout_PT_") + row);
  }
};

TEST_F(KPRoutDlgTest, CommonRecordCellsAndPeriods) {
  // Taken before any edit, to be compared at the end with what register 2 holds then.
  const std::vector<uint8_t> other = Route(2);
  P_KPRoutDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "KPRout_Label"), "KITCHEN PRINTER ROUTING");
  EXPECT_FALSE(Find<QWidget>(&dlg, "KPRout_Reg_GBtn")->isVisible());
  EXPECT_EQ(Text(&dlg, "KPRout_PeriodNo"), "PERIOD#1");
  EXPECT_EQ(Text(&dlg, "KPRout_KP_5"), "KP#");

  Printer(dlg, 'a', "3");
  Cell(dlg, 1, 'a', "2");
  Cell(dlg, 9, 'a', "9");
  // Byte 0 of a row is its printer and byte n its KP# n cell, so KP# 9 lands in the last of the
  // ten bytes.
  EXPECT_EQ(Row(1, 1, 1), (std::vector<uint8_t>{0x03, 0x02, 0, 0, 0, 0, 0, 0, 0, 0x09}));
  EXPECT_EQ(Text(&dlg, "KPRout_PT_a"), "03");
  EXPECT_EQ(Text(&dlg, "KPRout_Dsc_a"), "GRILL");
  EXPECT_EQ(Text(&dlg, "KPRout_KP_9_a"), "9");
  // Out of range and cancelled entries leave the row; PT# 40 is the last.
  Answer({"41", "40", "10", "cancel"});
  // This click uses up two answers: 41 is refused and the entry stays open for 40, stored as
  // packed BCD 0x40. The next click takes 10 and then the cancel.
  Click(&dlg, "KPRout_PT_b");
  Click(&dlg, "KPRout_KP_2_b");
  EXPECT_EQ(Row(1, 1, 2), (std::vector<uint8_t>{0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Text(&dlg, "KPRout_Dsc_b"), "") << "printer 40 is not programmed";
  // Another printer keeps the cells; PT# 0 clears the row.
  Printer(dlg, 'a', "12");
  EXPECT_EQ(Row(1, 1, 1)[1], 0x02);
  Printer(dlg, 'a', "0");
  EXPECT_EQ(Row(1, 1, 1), std::vector<uint8_t>(10, 0));
  EXPECT_EQ(Text(&dlg, "KPRout_KP_1_a"), "0");
  EXPECT_EQ(Text(&dlg, "KPRout_Dsc_a"), "");
  // A cell of a row without printer is kept.
  Cell(dlg, 3, 'c', "7");
  EXPECT_EQ(Row(1, 1, 3)[3], 0x07);

  Key(&dlg, Qt::Key_PageDown);
  EXPECT_EQ(Text(&dlg, "KPRout_PeriodNo"), "PERIOD#2");
  Printer(dlg, 'j', "4");
  EXPECT_EQ(Row(1, 2, 10)[0], 0x04);
  // From PERIOD#2 three steps forward pass 3 and 4 and come round to 1. `period()` counts from 0,
  // the label from 1.
  Key(&dlg, 1095);
  Key(&dlg, 1095);
  Key(&dlg, 1095);
  EXPECT_EQ(dlg.period(), 0) << "PERIOD#4 turns to PERIOD#1 of the same record";
  EXPECT_EQ(dlg.reg(), 0);
  Key(&dlg, 1096);
  EXPECT_EQ(Text(&dlg, "KPRout_PeriodNo"), "PERIOD#4");
  EXPECT_EQ(Route(2), other) << "the other registers' records are not touched";
  Key(&dlg, 1037);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(KPRoutDlgTest, EachRegistersRecordOnItsOwnPages) {
  // Set before the dialog is built, so that it opens with the register button and the REG# title.
  ASSERT_EQ(SetOpt(kpkv::kKpRouterPerRegister, 1), 0);
  P_KPRoutDlg dlg(nullptr);
  dlg.show();
  EXPECT_TRUE(Find<QWidget>(&dlg, "KPRout_Reg_GBtn")->isVisible());
  EXPECT_EQ(Text(&dlg, "KPRout_Reg_Btn"), "01");
  EXPECT_EQ(Text(&dlg, "KPRout_Reg_Lbl"), "REG#");
  EXPECT_EQ(Text(&dlg, "KPRout_Label"), "REG#01 KITCHEN PRINTER ROUTING");
  // With a record per register the pages form one ring over registers and periods: one step back
  // from REG#01 PERIOD#1 is REG#32 PERIOD#4, which `reg()` gives as 31.
  Key(&dlg, Qt::Key_PageUp);
  EXPECT_EQ(dlg.reg(), 31);
  EXPECT_EQ(Text(&dlg, "KPRout_PeriodNo"), "PERIOD#4");
  EXPECT_EQ(Text(&dlg, "KPRout_Label"), "REG#32 KITCHEN PRINTER ROUTING");
  Printer(dlg, 'j', "3");
  Cell(dlg, 4, 'j', "5");
  EXPECT_EQ(Row(32, 4, 10), (std::vector<uint8_t>{0x03, 0, 0, 0, 0x05, 0, 0, 0, 0, 0}));
  // The same row of register 1 stays empty, so the entry went to register 32's record alone.
  EXPECT_EQ(Row(1, 4, 10), std::vector<uint8_t>(10, 0));
  Key(&dlg, 1095);
  EXPECT_EQ(dlg.reg(), 0);
  EXPECT_EQ(dlg.period(), 0);
  // Leaves PERIOD#1 first; otherwise the check that a chosen register opens on its PERIOD#1 would
  // pass without any reset.
  Key(&dlg, 1095);
  // One click takes all three: 33 and 0 are out of range, and 5 gives `reg()` 4.
  Answer({"33", "0", "5"});
  Click(&dlg, "KPRout_Reg_Btn");
  EXPECT_EQ(dlg.reg(), 4);
  EXPECT_EQ(dlg.period(), 0) << "a register chosen opens on its PERIOD#1";
  EXPECT_EQ(Text(&dlg, "KPRout_Reg_Btn"), "05");
  Printer(dlg, 'a', "3");
  EXPECT_EQ(Row(5, 1, 1)[0], 0x03);
  Key(&dlg, Qt::Key_Escape);
}

TEST_F(KPRoutDlgTest, AKitchenTicketFollowsTheRowsSetHere) {
  const std::string root = root_.path();
  std::filesystem::create_directories(root + "/etc");
  // The temporary stream closes at the end of the statement, so the settings are on disk before
  // the script runs.
  std::ofstream(root + "/etc/settings.conf") << "serial.port1.path = " << root << "/port1.out\n"
                                             << "serial.port2.path = " << root << "/port2.out\n";
  std::ofstream(root + "/port1.out");
  std::ofstream(root + "/port2.out");
  uint8_t salad[16] = {'S', 'A', 'L', 'A', 'D', 0, 0, 0, 0, 0, 0x01, 0, 0x02, 0};
  ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, 3, 1, salad, sizeof salad), 0);
  {
    // KP group 2 to GRILL (port 1), KP group 1 to SALAD (port 2).
    P_KPRoutDlg dlg(nullptr);
    dlg.show();
    Printer(dlg, 'a', "3");
    // Column and group differ on purpose of the check: cell 1 holds group 2 and cell 5 group 1. If
    // the column were taken for the group, PLU 1 would print at GRILL and the checks below would
    // fail.
    Cell(dlg, 1, 'a', "2");
    Printer(dlg, 'b', "4");
    Cell(dlg, 5, 'b', "1");
    Key(&dlg, 1037);
  }
  // Printers of type 7 on serial ports 1 and 2; PLU 1 in KP group 1, PLU 2
  // in KP group 2.
  const std::string program =
      "rec 47 0 21 01 07\nrec 47 1 21 01 07\n"
      "rec 81 2 16 08\nrec 81 2 19 20\nrec 81 3 16 20\nrec 81 3 19 20\n"
      "rec 83 0 30 00 03\nrec 83 1 30 00 04\n";
  KeyscriptOnRoot(root, "clock 2026-12-13 10:30\ndigits 1\nkey 40\nplu 1\nplu 2\nkey 18\n", program);
  const std::string grill = PortBytes(root, 1), salad_paper = PortBytes(root, 2);
  EXPECT_NE(grill.find("## GRILL ##"), std::string::npos) << grill;
  EXPECT_NE(grill.find("PLU2"), std::string::npos) << grill;
  // Each paper is checked both ways, for its own item and for the absence of the other, since a
  // ticket sent to both printers would pass the positive checks alone.
  EXPECT_EQ(grill.find("PLU1"), std::string::npos) << grill;
  EXPECT_NE(salad_paper.find("## SALAD ##"), std::string::npos) << salad_paper;
  EXPECT_NE(salad_paper.find("PLU1"), std::string::npos) << salad_paper;
  EXPECT_EQ(salad_paper.find("PLU2"), std::string::npos) << salad_paper;
}

}  // namespace
