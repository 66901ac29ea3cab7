// The table map in service, as a waiter meets it: the map opens when a key
// leaves the sale Ready, a touch on a table opens its check, and the
// tables show the state of their checks after storing, printing and paying.
#include <gtest/gtest.h>

#include "gui/tableservice/table_map_fixture.h"

namespace {

// The sign-on leaves the sale Ready: the map opens on the default floor; a
// touch on table 12 opens check 12 for that table; items are rung and the
// check stored, and the map that opens again shows table 12 occupied.
TEST_F(TableMapTest, OpenFromTheSaleTouchTable12RingAndStore) {
  ASSERT_EQ(SetOpt(smode::kUseGraphicTable, 1), 0);
  bool optionWhileOpen = false, flagWhileOpen = false;
  // The map opens at the sign-on and again after the store.
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("TablePaymentDlg",
            [&](QDialog& d) {
              optionWhileOpen = Opt(smode::kUseGraphicTable) == 1;
              flagWhileOpen = DialogOpenFlag();
              EXPECT_EQ(Text(d, kSlot12), "#12\n0\n0.00\n");
              EXPECT_EQ(State(d, kSlot12), kDspFree);
              EXPECT_EQ(Text(d, kSlot7), "#7\n0\n0.00\n");
              EXPECT_FALSE(TableButton(d, kSlotPicture)->isEnabled());
              EXPECT_EQ(d.findChild<QPushButton*>("TablePayment_floor_button")->text(), "1. ");
              Touch(d, kSlot12);
            })
      .Then("TablePaymentDlg", [&](QDialog& d) {
        Map(d)->TableInfoChange();
        EXPECT_EQ(State(d, kSlot12), kDspOpen);
        EXPECT_EQ(Text(d, kSlot12).rfind("#12\n0\n$1.00\n", 0), 0u) << Text(d, kSlot12);
        ClickButtons(d, {"TablePayment_Close_Button"});
      });
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  EXPECT_TRUE(optionWhileOpen) << "the stored option stays as programmed";
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_EQ(ctx_->ubChkOpen1, 1);
  EXPECT_EQ(CheckNo(), 12u);
  EXPECT_EQ(ctx_->ubTblMngFloor, 0);
  EXPECT_EQ(ctx_->uwTblMngIdx, kSlot12);
  EXPECT_FALSE(DialogOpenFlag());

  ASSERT_EQ(Key(kPlu, "1"), 0);
  ASSERT_EQ(Key(kStore1), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(Errors(drive), std::vector<std::string>{"SERVED"}) << "the store's own notice only";
  EXPECT_EQ(CheckState(Table(0, kSlot12)), 1);
  EXPECT_EQ(Table(0, kSlot12).amount, 100);
  EXPECT_FALSE(TableMapOpen());
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_FALSE(drive.hung());
}

// Table states as the check goes: printed after PRINT CHECK, free again
// once paid; a check opened by key and printed leaves the floor plan alone.
TEST_F(TableMapTest, TableStatesAfterStoringPrintingAndPaying) {
  ASSERT_EQ(SetOpt(smode::kUseGraphicTable, 1), 0);
  // Each time the sale is Ready again the map opens.
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("TablePaymentDlg", [](QDialog& d) { Touch(d, kSlot12); })
      .Then("TablePaymentDlg",
            [](QDialog& d) {
              Map(d)->TableInfoChange();
              EXPECT_EQ(State(d, kSlot12), kDspPrinted);
              Touch(d, kSlot12);
            })
      .Then("TablePaymentDlg",
            [](QDialog& d) {
              Map(d)->TableInfoChange();
              EXPECT_EQ(State(d, kSlot12), kDspFree);
              EXPECT_EQ(Text(d, kSlot12), "#12\n0\n0.00\n");
              ClickButtons(d, {"TablePayment_Close_Button"});
            })
      .Then("TablePaymentDlg", [](QDialog& d) { ClickButtons(d, {"TablePayment_Close_Button"}); });
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  ASSERT_EQ(Key(kPlu, "1"), 0);
  ASSERT_EQ(Key(kPrintCheck), 0);
  EXPECT_EQ(CheckState(Table(0, kSlot12)), 2);
  ASSERT_EQ(Key(kStore1), 0);
  EXPECT_EQ(CheckNo(), 12u) << "recalled from the map";
  ASSERT_EQ(Key(kCash), 0);
  EXPECT_EQ(CheckState(Table(0, kSlot12)), 0);

  // Check 7 by key: its printing marks no table.
  ASSERT_EQ(Key(251, "7"), 0);
  ASSERT_EQ(Key(kPlu, "1"), 0);
  EXPECT_EQ(ctx_->ubTblMngOpen, 0);
  ASSERT_EQ(Key(kPrintCheck), 0);
  EXPECT_EQ(CheckState(Table(0, kSlot7)), 0);
  EXPECT_EQ(CheckState(Table(0, kSlot12)), 0);
  ASSERT_EQ(Key(kStore1), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_FALSE(drive.hung());
}

// A reservation entered on the map shows on its table and expires 30
// minutes after its time.
TEST_F(TableMapTest, ReservationIsShownThenExpires) {
  ASSERT_EQ(SetOpt(smode::kUseGraphicTable, 1), 0);
  auto type = [](const char* text) { return [text](QDialog& d) { Type(d, text); }; };
  // The reservation opens over the map at the touch, each of its entries
  // over it.
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("TablePaymentDlg",
            [](QDialog& d) {
              ClickButtons(d, {"TablePayment_Split_Button"});
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kReserve);
              EXPECT_EQ(LabelText(d, "TablePayment_Msg_label"), "RESERVATION");
              Touch(d, kSlot7);
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kOpen);
              EXPECT_EQ(State(d, kSlot7), kDspReserved);
              EXPECT_EQ(Text(d, kSlot7), "#7 (4)\nSMITH\n12/15 13:05\n");
              // A reserved table takes no second reservation.
              ClickButtons(d, {"TablePayment_Split_Button"});
              Touch(d, kSlot7);
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kReserve);
              ClickButtons(d, {"TablePayment_Split_Button"});
              SetClock(2026, 12, 15, 13, 34);
              Map(d)->TableInfoChange();
              EXPECT_EQ(State(d, kSlot7), kDspReserved);
              SetClock(2026, 12, 15, 13, 35);
              Map(d)->TableInfoChange();
              EXPECT_EQ(State(d, kSlot7), kDspFree);
              ClickButtons(d, {"TablePayment_Close_Button"});
            })
      .Click("TableReserve", {"TableReserve_Name_button", "TableReserve_Customer_button", "TableReserve_Year_button",
                              "TableReserve_Date1_button", "TableReserve_Date2_button", "TableReserve_Time1_button",
                              "TableReserve_Time2_button", "TableReserve_Yes_button"})
      .Then("InputCharDlg", type("SMITH"))
      .Then("Input_Num_Dlg", type("4"))
      .Then("Input_Num_Dlg", type("2026"))
      .Then("Input_Num_Dlg", type("12"))
      .Then("Input_Num_Dlg", type("15"))
      .Then("Input_Num_Dlg", type("13"))
      .Then("Input_Num_Dlg", type("5"));
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  EXPECT_FALSE(drive.hung());
  EXPECT_TRUE(drive.Pending().empty());
  const table_mng t = Table(0, kSlot7);
  EXPECT_FALSE(IsReserved(t));
  EXPECT_EQ(FieldText(t.name), "");
}

// ADD gathers tables 7 and 12 into one check: each touched table shows
// selected, the second ADD stores them together and the selection ends.
TEST_F(TableMapTest, AddGathersTablesIntoOneCheck) {
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  for (const char* number : {"7", "12"}) {
    ASSERT_EQ(Key(251, number), 0);
    ASSERT_EQ(Key(kPlu, "1"), 0);
    ASSERT_EQ(Key(kStore1), 0);
  }
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("TablePaymentDlg", [](QDialog& d) {
    ClickButtons(d, {"TablePayment_Add_Button"});
    EXPECT_EQ(LabelText(d, "Tablelabel"), "CHOOSE TABLES\n\nALL TABLES\nWILL BE ADDED\nTO THE LAST");
    Touch(d, kSlot7);
    EXPECT_EQ(State(d, kSlot7), kDspSelected);
    ClickButtons(d, {"TablePayment_Add_Button"});  // one check gathered: not yet
    EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kAdd);
    ClickButtons(d, {"TablePayment_Close_Button"});  // refused while checks are gathered
    EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kAdd);
    Touch(d, kSlot12);
    EXPECT_EQ(State(d, kSlot12), kDspSelected);
    Map(d)->TableInfoChange();
    EXPECT_EQ(State(d, kSlot12), kDspSelected) << "a selected table keeps its look";
    ClickButtons(d, {"TablePayment_Add_Button"});
    EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kOpen);
    EXPECT_NE(State(d, kSlot7), kDspSelected);
    EXPECT_NE(State(d, kSlot12), kDspSelected);
    ClickButtons(d, {"TablePayment_Close_Button"});
  });
  key_event ev{};
  EXPECT_EQ(OpenTableInfo(&ev, 0), 0);
  // PAYMENT refused once; the stored checks' notice opens no box over the
  // map: it goes to the notification line.
  EXPECT_EQ(Errors(drive), std::vector<std::string>{"WRONG SEQUENCE"});
  EXPECT_EQ(ctx_->ubNoBox, 0) << "boxes again once the map is closed";
  EXPECT_FALSE(drive.hung());
}

}  // namespace
