// The PLU record editor driven by clicks, keys and keyed entries, opened on
// a PLU as the picker opens it; what it stores is rung in a sale.
#include <QTabWidget>

#include "devices/label.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "program/plu/plu_edit_fixture.h"

namespace {

class PluPgmDlgTest : public PeditTest {
 protected:

  // The status group `group` wants a manager, and the manager password is set.
  static void ManagerStatusGroup(int group) {
    std::vector<uint8_t> st(size_t(paxFileTab[F_PLU_ST].size));
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, st.data()), 1);
    st[19] |= 0x01;  // "11. MANAGER REQUIRED"
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(group - 1), 1, st.data()), 0);
    ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  }
  static void StatusGroup(uint64_t plu, int group) {
    price_plu_main p = Read(plu);
    Bcd(uint64_t(group), p.aubStatus, 2);
    ASSERT_EQ(MngPLU(kPluOpChange, &p), 0);
  }
  // Employee 1 signed on with authority level 2, which has "35. ALLOW PLU
  // PRC CHANGE ONLY".
  static void PriceChangeOnlyEmployee() {
    cashier_rec e{};
    ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &e), 1);
    e.ubAuthLevel = 0x02;
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &e), 0);
    uint8_t auth[kAuthRecSize] = {};
    ASSERT_EQ(GetFileRec(F_AUTH_OPT, 1, 1, auth), 1);
    auth[19] |= 0x02;
    ASSERT_EQ(PutFileRec(F_AUTH_OPT, 1, 1, auth), 0);
    GetECRpxgp()->swEmpNo = 1;
  }
  static std::string Title(QWidget& d) { return Text(d, "PluPgm_Title"); }
};

// A PLU created as the picker creates it is named and priced here and rung
// at once: descriptor and price on the receipt. Leaving by DONE writes the
// changed mark and lets macro playback go on.
TEST_F(PluPgmDlgTest, NamedAndPricedHereItRingsInTheNextSale) {
  FirstStartByKeyscript();
  NewPlu(4711);
  rec_.QueueAnswer("HOUSE BLEND");
  rec_.QueueAnswer("2.5");
  uint8_t holdWhileOpen = 0;
  Open(4711, [&](P_PluPgmDlg& d) {
    holdWhileOpen = ubMacroStop;
    EXPECT_EQ(Title(d), "PLU#000000000000004711 PROGRAMMING");
    EXPECT_EQ(Text(d, "PluPgm_Desc_Btn"), "PLU4711");
    Click(d, "PluPgm_Desc_Btn");
    EXPECT_EQ(Text(d, "PluPgm_Desc_Btn"), "HOUSE BLEND");
    Click(d, "PluPgm_Price_Btn_1");
    EXPECT_EQ(Text(d, "PluPgm_Price_Btn_1"), "     2.50");
    EXPECT_EQ(d.changeState, 1);
    Key(d, 1037);  // DONE
  });
  EXPECT_EQ(holdWhileOpen, 1);
  EXPECT_EQ(ubMacroStop, 0);
  const price_plu_main p = Read(4711);
  EXPECT_EQ(Desc(p), "HOUSE BLEND");
  EXPECT_EQ(Price(p), 250);
  EXPECT_TRUE(p.ubFlags & kPluChanged);
  EXPECT_EQ(Tagged(Lines(), "errbox"), std::vector<std::string>{});

  const std::string receipt =
      RingOnRoot("clock 2026-12-13 10:30\ndigits 1\nkey 40\nplu 4711\ndigits 500\nkey 18\n");
  EXPECT_NE(receipt.find("HOUSE BLEND"), std::string::npos) << receipt << shown_;
  EXPECT_NE(receipt.find("$2.50"), std::string::npos) << receipt;
}

// Paging wraps round in code order; a number with no PLU is created with the
// defaults and shown; 0 is refused under SELECT LIST and nothing moves.
// Paging without a change writes nothing.
TEST_F(PluPgmDlgTest, PagingWrapsAndANewNumberIsCreatedWithTheDefaults) {
  NoPlus();
  for (uint64_t n : {10, 20, 30}) NewPlu(n);
  const price_plu_main before = Read(20);
  std::vector<std::string> titles;
  rec_.QueueAnswer("0");
  rec_.QueueAnswer("25");
  Open(30, [&](P_PluPgmDlg& d) {
    Click(d, "PluPgm_PageDn");  // 30 -> 10
    titles.push_back(Title(d));
    Key(d, Qt::Key_PageUp);     // 10 -> 30
    titles.push_back(Title(d));
    Key(d, 1096);               // 30 -> 20
    titles.push_back(Title(d));
    Click(d, "PluPgm_PluNo_Btn");  // 0: refused
    titles.push_back(Title(d));
    Key(d, 1095);                  // still from 20: 30
    titles.push_back(Title(d));
    Click(d, "PluPgm_PluNo_Btn");  // 25: new
    titles.push_back(Title(d));
    EXPECT_EQ(Text(d, "PluPgm_Desc_Btn"), "PLU25");
    EXPECT_EQ(Text(d, "PluPgm_Preset_Btn_YN"), "YES");
    EXPECT_EQ(Text(d, "PluPgm_PrcChg_Btn_YN"), "NO");
    EXPECT_EQ(Text(d, "PluPgm_GrpLink_Btn").substr(0, 4), "[01]");
    EXPECT_EQ(Text(d, "PluPgm_PLvl_Btn_1"), "01");
    Key(d, Qt::Key_Escape);
  });
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "PLU#000000000000000010 PROGRAMMING", "PLU#000000000000000030 PROGRAMMING",
                        "PLU#000000000000000020 PROGRAMMING", "PLU#000000000000000020 PROGRAMMING",
                        "PLU#000000000000000030 PROGRAMMING", "PLU#000000000000000025 PROGRAMMING"}));
  EXPECT_EQ(Tagged(Lines(), "errbox"), std::vector<std::string>{"errbox -4 BAD VALUE"});
  EXPECT_EQ(PluCount(), 4);
  const price_plu_main after = Read(20);
  EXPECT_EQ(std::memcmp(&before, &after, size_t(PluRecSize())), 0) << "paging wrote nothing";
  EXPECT_EQ(ubMacroStop, 0);
}

// An employee limited to price changes: the descriptor, a toggle and the
// linked editors are refused with INVALID AUTHORITY LEVEL (the toggle springs
// back), the prices, levels and points are changed; in manager mode every
// field is open.
TEST_F(PluPgmDlgTest, PriceChangeOnlyAuthorityOpensThePricePageAlone) {
  NewPlu(77);
  PriceChangeOnlyEmployee();
  rec_.QueueAnswer("3.75");
  rec_.QueueAnswer("21");  // refused: 1 to 20
  rec_.QueueAnswer("7");
  rec_.QueueAnswer("150");
  Open(77, [&](P_PluPgmDlg& d) {
    Click(d, "PluPgm_Desc_Btn");
    Click(d, "PluPgm_Inative_Btn_YN");
    EXPECT_EQ(Text(d, "PluPgm_Inative_Btn_YN"), "NO");
    EXPECT_FALSE(d.findChild<QPushButton*>("PluPgm_Inative_Btn_YN")->isChecked());
    Click(d, "PluPgm_GoGrpLink_Btn");
    Click(d, "PluPgm_GrpLink_Btn");
    Click(d, "PluPgm_Price_Btn_1");
    Click(d, "PluPgm_PLvl_Btn_1");
    Click(d, "PluPgm_Point_Btn_1");
    Click(d, "PluPgm_Close");
  });
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(Tagged(lines, "errbox").size(), 4u);
  for (const std::string& l : Tagged(lines, "errbox")) EXPECT_EQ(l, "errbox -83 INVALID AUTHORITY LEVEL");
  EXPECT_EQ(Tagged(lines, "str"), std::vector<std::string>{}) << "the descriptor was never asked";
  price_plu_main p = Read(77);
  EXPECT_EQ(Desc(p), "PLU77");
  EXPECT_FALSE(p.ubFlags & kPluInactive);
  EXPECT_EQ(Price(p), 375);
  EXPECT_EQ(p.axLevel[0].ubLevel, 0x07);
  EXPECT_EQ(p.axLevel[0].aubPoint[0], 0x01);
  EXPECT_EQ(p.axLevel[0].aubPoint[1], 0x50);

  GetECRpxgp()->ubSysPass = 1;  // manager mode
  rec_.QueueAnswer("TEA");
  Open(77, [&](P_PluPgmDlg& d) {
    Click(d, "PluPgm_Desc_Btn");
    Click(d, "PluPgm_Inative_Btn_YN");
    EXPECT_EQ(Text(d, "PluPgm_Inative_Btn_YN"), "YES");
    Click(d, "PluPgm_Close");
  });
  p = Read(77);
  EXPECT_EQ(Desc(p), "TEA");
  EXPECT_TRUE(p.ubFlags & kPluInactive);
  EXPECT_EQ(Tagged(Lines(), "errbox"), std::vector<std::string>{});
}

// A PLU whose status group wants a manager: a refused check shows MANAGER
// REQUIRED and never shows the form, and macro playback goes on. Reached by
// paging or by number from a PLU that needs none, it is refused the same way
// and the editor stays on the PLU it showed.
TEST_F(PluPgmDlgTest, RefusedManagerCheckNeverShowsThePlu) {
  NoPlus();
  NewPlu(100);
  NewPlu(200);
  ManagerStatusGroup(3);
  StatusGroup(200, 3);
  rec_.QueueAnswer("cancel");  // the manager password
  bool shown = true;
  EXPECT_EQ(Open(200, {}, &shown), int(QDialog::Rejected));
  EXPECT_FALSE(shown);
  EXPECT_EQ(ubMacroStop, 0);
  std::vector<std::string> lines = Lines();
  EXPECT_EQ(Tagged(lines, "errbox"), std::vector<std::string>{"errbox -32 MANAGER REQUIRED"});

  rec_.QueueAnswer("cancel");
  rec_.QueueAnswer("200");
  rec_.QueueAnswer("cancel");
  rec_.QueueAnswer("1234");  // granted
  std::vector<std::string> titles;
  Open(100, [&](P_PluPgmDlg& d) {
    Click(d, "PluPgm_PageDn");
    titles.push_back(Title(d));
    Click(d, "PluPgm_PluNo_Btn");
    titles.push_back(Title(d));
    Click(d, "PluPgm_PageUp");
    titles.push_back(Title(d));
    Click(d, "PluPgm_Close");
  });
  EXPECT_EQ(titles, (std::vector<std::string>{"PLU#000000000000000100 PROGRAMMING",
                                              "PLU#000000000000000100 PROGRAMMING",
                                              "PLU#000000000000000200 PROGRAMMING"}));
  lines = Lines();
  EXPECT_EQ(Tagged(lines, "errbox").size(), 2u);
}

// A change that MngPLU could not store (the PLU deleted meanwhile and the
// file full) is shown under the field's title and the form goes back to the
// stored record: nothing counts as stored, and leaving writes nothing. A new
// number in a full file is refused under SELECT PLU.
TEST_F(PluPgmDlgTest, AWriteThatFailedIsShownAndNothingCountsAsStored) {
  alloc_para a = *MemAllocRec();
  a.ulPlus = 2;
  ASSERT_GE(Apply(a), 0);
  NoPlus();
  NewPlu(1);
  NewPlu(2);
  rec_.QueueAnswer("NEW NAME");
  rec_.QueueAnswer("3");
  Open(1, [&](P_PluPgmDlg& d) {
    // Another terminal deletes PLU 1 and adds PLU 3 in its slot.
    price_plu_main gone = Read(1);
    ASSERT_EQ(SramMngPLU(kPluOpDelete, &gone), 0);
    price_plu_main other{};
    const auto c = Code(3);
    std::memcpy(other.aubPluCode, c.data(), 9);
    NewPluDftSet(&other);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &other), 0);
    Click(d, "PluPgm_Desc_Btn");
    EXPECT_EQ(Text(d, "PluPgm_Desc_Btn"), "PLU1");
    EXPECT_EQ(d.changeState, 2);
    Click(d, "PluPgm_PluNo_Btn");  // 3 exists: shown
    EXPECT_EQ(Title(d), "PLU#000000000000000003 PROGRAMMING");
    Click(d, "PluPgm_Close");
  });
  EXPECT_EQ(Tagged(Lines(), "errbox"), std::vector<std::string>{"errbox -34 MEMORY FULL"});
  int position = 0;
  price_plu_main p{};
  const auto c1 = Code(1);
  EXPECT_EQ(SrhPLU(&p, c1.data(), &position), -37) << "the failed change stored nothing";

  rec_.QueueAnswer("9");
  Open(2, [&](P_PluPgmDlg& d) {
    Click(d, "PluPgm_PluNo_Btn");
    EXPECT_EQ(Title(d), "PLU#000000000000000002 PROGRAMMING");
    Click(d, "PluPgm_Close");
  });
  EXPECT_EQ(Tagged(Lines(), "errbox"), std::vector<std::string>{"errbox -34 MEMORY FULL"});
  EXPECT_EQ(PluCount(), 2);

  // The changed mark that cannot be written when the record is left: shown,
  // and the editor stays on the record.
  rec_.QueueAnswer("CHANGED");
  Open(2, [&](P_PluPgmDlg& d) {
    Click(d, "PluPgm_Desc_Btn");
    price_plu_main gone = Read(2);
    ASSERT_EQ(SramMngPLU(kPluOpDelete, &gone), 0);
    price_plu_main other{};
    const auto c = Code(4);
    std::memcpy(other.aubPluCode, c.data(), 9);
    NewPluDftSet(&other);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &other), 0);
    Click(d, "PluPgm_PageDn");
    EXPECT_EQ(Title(d), "PLU#000000000000000002 PROGRAMMING");
    EXPECT_EQ(d.changeState, 1);
    Click(d, "PluPgm_Close");
  });
  EXPECT_EQ(Tagged(Lines(), "errbox"),
            (std::vector<std::string>{"errbox -34 MEMORY FULL", "errbox -34 MEMORY FULL"}));
  EXPECT_EQ(ubMacroStop, 0);

  // Opened on a code that is neither there nor can be added: the error, and
  // no form that could write a record.
  bool shown = true;
  EXPECT_EQ(Open(99, {}, &shown), int(QDialog::Rejected));
  EXPECT_FALSE(shown);
  EXPECT_EQ(Tagged(Lines(), "errbox"), std::vector<std::string>{"errbox -34 MEMORY FULL"});
  EXPECT_EQ(ubMacroStop, 0);
}

// Leaving a record: a field changed and changed back leaves no changed
// mark; the links refuse values beyond their files and 0 removes a link.
TEST_F(PluPgmDlgTest, ToggledBackLeavesNoMarkAndLinksKeepTheirLimits) {
  NewPlu(5);
  rec_.QueueAnswer("201");  // refused
  rec_.QueueAnswer("0");
  Open(5, [&](P_PluPgmDlg& d) {
    Click(d, "PluPgm_PrtNvImg_Btn_YN");
    EXPECT_EQ(Text(d, "PluPgm_PrtNvImg_Btn_YN"), "YES");
    Click(d, "PluPgm_PrtNvImg_Btn_YN");
    EXPECT_EQ(Text(d, "PluPgm_PrtNvImg_Btn_YN"), "NO");
    Click(d, "PluPgm_FuncList_Btn");
    EXPECT_EQ(Text(d, "PluPgm_FuncList_Btn"), "000");
    EXPECT_FALSE(d.findChild<QPushButton*>("PluPgm_GoFuncList_Btn")->isEnabled());
    Click(d, "PluPgm_Close");
  });
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(Read(5).ubFlags & (kPluChanged | kPluNvImage), 0);
  bool refused = false;
  for (const std::string& l : lines) refused |= l.find("-> 201 refused") != std::string::npos;
  EXPECT_TRUE(refused);
}

// PRINT BARCODE is there only with "43. ENABLE BARCODE PRINTING"; it
// prints the shown PLU's label on the default format's printer: the printer
// gets the 13-digit barcode (GS k 67).
TEST_F(PluPgmDlgTest, PrintBarcodeSendsTheShownPlusLabelToThePrinter) {
  constexpr int kPort = 2;
  Pty pty;
  ASSERT_TRUE(pty.ok());
  uint8_t port[kPortRecSize] = {};
  ASSERT_GE(GetFileRec(F_PORT_TBL, kPort - 1, 1, port), 0);
  port[kPortKind] = kDevPrinter;
  port[kPortType] = 7;
  ASSERT_EQ(PutFileRec(F_PORT_TBL, kPort - 1, 1, port), 0);
  pty.UseFor(kPort);
  InitSerialPorts();
  label_prn format{};
  format.ubPort = kPort;
  format.ubDefault = 1;
  ASSERT_EQ(PutFileRec(F_BAR_PRN, 0, 1, &format), 0);
  NewPlu(4006381333931ull);

  ASSERT_EQ(SetOpt(print::kEnableBarcodePrinting, 0), 0);
  Open(4006381333931ull, [&](P_PluPgmDlg& d) {
    EXPECT_TRUE(d.findChild<QPushButton*>("PluPgm_PrnBCode")->isHidden());
    Click(d, "PluPgm_Close");
  });
  ASSERT_EQ(SetOpt(print::kEnableBarcodePrinting, 1), 0);
  Open(4006381333931ull, [&](P_PluPgmDlg& d) {
    EXPECT_EQ(Text(d, "PluPgm_PrnBCode"), "PRINT BARCODE");
    Click(d, "PluPgm_PrnBCode");
    Click(d, "PluPgm_Close");
  });
  EXPECT_NE(pty.Drain().find(std::string("\x1dk\x43\x0d") + "4006381333931"), std::string::npos);
  EXPECT_EQ(Tagged(Lines(), "errbox"), std::vector<std::string>{});
  CloseSerialPorts();
}

}  // namespace
