// The receipt and detail routing editor: pairs edited on the pages and
// written at CLOSE as each register's first slots; a file with every slot
// of every register routed goes through opening and closing unchanged,
// its routes on all the pages.
#include "program/routing/p_prtroutdlg.h"

#include <cstring>

#include "routing_dlg_fixture.h"
#include "store/input_rings.h"

namespace {

class PrtRoutDlgTest : public RoutingDlgTest {
 protected:
  void SetUp() override {
    RoutingDlgTest::SetUp();
    const uint8_t none[kRouteRegisters * kRouteSlots] = {};
    ASSERT_EQ(PutFileRec(F_RCPT_ROUTE, 0, kRouteRegisters, none, sizeof none), 0);
    ASSERT_EQ(PutFileRec(F_DETL_ROUTE, 0, kRouteRegisters, none, sizeof none), 0);
  }
  std::vector<uint8_t> Slots(int file, int reg) { return Record(file, reg - 1, kRouteSlots); }
  static void Open(P_PrtRoutDlg& dlg, int kind) {
    dlg.PrtRout_win_create(uint16_t(kind), 0);
    dlg.show();
  }
  void Pair(P_PrtRoutDlg& dlg, int row, const char* reg, const char* printer) {
    Answer({reg, printer});
    Click(&dlg, RowName("PrtRout_Reg", row));
  }
  static std::string RowName(const char* stem, int row) {
    return std::string(stem) + (row < 10 ? "_1_" : "_2_") + char('a' + row % 10);
  }
};

TEST_F(PrtRoutDlgTest, PairsEditedOnThePagesAreWrittenAtClose) {
  {
    P_PrtRoutDlg dlg(nullptr);
    Open(dlg, P_PrtRoutDlg::kKindReceipt);
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_EQ(Text(&dlg, "PrtRout_Label"), "RECEIPT PRINTER ROUTING");
    EXPECT_EQ(Text(&dlg, "PrtRout_Reg_2"), "REGISTER#");
    EXPECT_EQ(Text(&dlg, "PrtRout_Prt_1_a"), "00");
    Pair(dlg, 0, "9", "1");
    Pair(dlg, 1, "3", "2");
    Pair(dlg, 12, "2", "5");
    EXPECT_EQ(Text(&dlg, "PrtRout_Prt_2_c"), "05");
    // PRINTER# 41 is refused and the entry stays open for 40.
    Answer({"41", "40"});
    Click(&dlg, "PrtRout_Prt_1_a");
    EXPECT_EQ(dlg.p_RJ[0], (prt_route_pair{9, 40}));
    // A register of 0 empties the pair; a printer without a register is
    // no route.
    Answer({"0"});
    Click(&dlg, "PrtRout_Reg_1_b");
    EXPECT_EQ(Text(&dlg, "PrtRout_Prt_1_b"), "00");
    Answer({"7"});
    Click(&dlg, "PrtRout_Prt_1_d");
    Answer({"cancel"});
    Click(&dlg, "PrtRout_Reg_1_a");
    // Seven printers of register 4 on the next page.
    Key(&dlg, 1095);
    EXPECT_EQ(dlg.page(), 1);
    for (int i = 0; i < 7; ++i) Pair(dlg, i, "4", std::to_string(i + 1).c_str());
    Key(&dlg, Qt::Key_PageUp);
    EXPECT_EQ(Text(&dlg, "PrtRout_Reg_1_a"), "09");
    Key(&dlg, 1095);
    EXPECT_EQ(Text(&dlg, "PrtRout_Prt_1_g"), "07") << "the list keeps what was entered";
    EXPECT_EQ(Slots(F_RCPT_ROUTE, 9), (std::vector<uint8_t>{0, 0, 0, 0, 0})) << "nothing written before CLOSE";
    Key(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ubMacroStop.load(), 0);
  }
  EXPECT_EQ(Slots(F_RCPT_ROUTE, 9), (std::vector<uint8_t>{0x40, 0, 0, 0, 0}));
  EXPECT_EQ(Slots(F_RCPT_ROUTE, 3), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(Slots(F_RCPT_ROUTE, 2), (std::vector<uint8_t>{0x05, 0, 0, 0, 0}));
  EXPECT_EQ(Slots(F_RCPT_ROUTE, 4), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04, 0x05}));
  EXPECT_EQ(Slots(F_DETL_ROUTE, 2), (std::vector<uint8_t>{0, 0, 0, 0, 0})) << "the detail file is another";

  // Opened again: by register, in slot order; the detail editor starts
  // from its own file.
  P_PrtRoutDlg again(nullptr);
  Open(again, P_PrtRoutDlg::kKindReceipt);
  EXPECT_EQ(again.p_RJ[0], (prt_route_pair{2, 5}));
  EXPECT_EQ(again.p_RJ[1], (prt_route_pair{4, 1}));
  EXPECT_EQ(again.p_RJ[6], (prt_route_pair{9, 40}));
  EXPECT_EQ(again.p_RJ[7], (prt_route_pair{0, 0}));
  P_PrtRoutDlg detail(nullptr);
  Open(detail, P_PrtRoutDlg::kKindDetail);
  EXPECT_EQ(Text(&detail, "PrtRout_Label"), "DETAIL PRINTER ROUTING");
  EXPECT_EQ(detail.p_RJ[0], (prt_route_pair{0, 0}));
}

TEST_F(PrtRoutDlgTest, EveryRouteOfAFullFileOutlivesOpeningAndClosing) {
  uint8_t full[kRouteRegisters][kRouteSlots];
  for (int r = 0; r < kRouteRegisters; ++r)
    for (int k = 0; k < kRouteSlots; ++k) full[r][k] = uint8_t(0x10 * ((r + k) % 4) + 1 + k);
  ASSERT_EQ(PutFileRec(F_DETL_ROUTE, 0, kRouteRegisters, full, sizeof full), 0);
  P_PrtRoutDlg dlg(nullptr);
  Open(dlg, P_PrtRoutDlg::kKindDetail);
  // Twenty pairs a page: register 32's last printer is on the last page.
  Key(&dlg, Qt::Key_PageUp);
  EXPECT_EQ(dlg.page(), P_PrtRoutDlg::kPages - 1);
  EXPECT_EQ(Text(&dlg, "PrtRout_Reg_2_j"), "32");
  EXPECT_EQ(Text(&dlg, "PrtRout_Prt_2_j"), "35");
  Key(&dlg, 1095);
  EXPECT_EQ(dlg.page(), 0);
  Key(&dlg, 1037);
  uint8_t after[kRouteRegisters][kRouteSlots] = {};
  ASSERT_EQ(GetFileRec(F_DETL_ROUTE, 0, kRouteRegisters, after, sizeof after), 1);
  EXPECT_EQ(std::memcmp(after, full, sizeof full), 0);
}

}  // namespace
