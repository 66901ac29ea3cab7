// The table map's ways out and its errors: every way out gives back the
// dialog-open flag, the map never reopens itself while open, guests 0 makes
// no check, and a check master that does not answer leaves the map usable
// with one message a pass.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/checkfile/check_number.h"
#include "engine/checks/check_open.h"
#include "gui/tableservice/table_map_fixture.h"
#include "store/input_rings.h"

namespace {

std::atomic<int> g_remoteCalls{0};
int OffLine(remote_global*, int, int, int, int, uint8_t*) {
  ++g_remoteCalls;
  return -47;
}

// PAYMENT, a table and a Dallas key all end the map with the dialog-open
// flag as it was before; only the Dallas key posts the hand-off for the key.
TEST_F(TableMapTest, EveryWayOutRestoresTheDialogOpenFlag) {
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  const struct {
    const char* way;
    bool flagBefore;
  } cases[] = {{"payment", false}, {"payment", true}, {"table", false}, {"dallas", false}, {"dallas", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.way) + (c.flagBefore ? " with the flag set" : ""));
    SetDialogOpenFlag(c.flagBefore);
    ClearEventBuff();
    ResetServices();
    const std::string way = c.way;
    int reopened = 0;
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Then("TablePaymentDlg", [&](QDialog& d) {
      key_event inner{};
      reopened = OpenTableInfo(&inner, 0);
      EXPECT_TRUE(DialogOpenFlag());
      EXPECT_EQ(ubMacroStop, 1);
      if (way == "payment") ClickButtons(d, {"TablePayment_Close_Button"});
      if (way == "table") Touch(d, kSlot7);
      if (way == "dallas") DallasKeyWithoutEmployee();
    });
    key_event ev{};
    ev.swCode = 18;
    EXPECT_EQ(OpenTableInfo(&ev, 0), 0);
    EXPECT_EQ(reopened, -302) << "the open map is not opened again";
    EXPECT_EQ(DialogOpenFlag(), c.flagBefore);
    EXPECT_EQ(ubMacroStop, 0);
    EXPECT_EQ(ubChkDallas, 0);
    EXPECT_FALSE(TableMapOpen());
    EXPECT_EQ(EventWaiting(), way == "dallas");
    EXPECT_EQ(ev.swCode, way == "table" ? kRecall1 : 0);
    EXPECT_STREQ(ev.acDigits, way == "table" ? "7" : "");
    EXPECT_EQ(Opt(smode::kUseGraphicTable), 0) << "the stored option is never written";
    EXPECT_FALSE(drive.hung());
  }
  ClearEventBuff();
  SetDialogOpenFlag(false);
}

// GUEST with 0 is refused before a check is made; with 3 the table's check
// is made with its guests.
TEST_F(TableMapTest, GuestsZeroIsRefusedBeforeAnyCheckIsMade) {
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  auto exists = [&] {
    uint8_t number[5] = {};
    MakeCheckAU("12", number);
    return GetCheckStatus(ctx_, number, 1, nullptr, nullptr, 0);
  };
  // The guests are keyed in an entry over the map; a refusal is a box over it.
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("TablePaymentDlg",
            [&](QDialog& d) {
              ClickButtons(d, {"TablePayment_Guest_Button"});
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kGuests);
              Touch(d, kSlot12);  // refused in a box
              EXPECT_EQ(exists(), 0) << "no check for 0 guests";
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kOpen);
              ClickButtons(d, {"TablePayment_Guest_Button"});
              EXPECT_NE(LabelText(d, "Tablelabel").find("\n3"), std::string::npos);
              Touch(d, kSlot12);
              EXPECT_EQ(exists(), 1) << "the table's check is made";
              EXPECT_EQ(Table(0, kSlot12).guests, 3);
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kOpen);
              ClickButtons(d, {"TablePayment_Close_Button"});
            })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "0"); })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "3"); });
  key_event ev{};
  EXPECT_EQ(OpenTableInfo(&ev, 0), 0);
  EXPECT_EQ(ev.swCode, 0);
  const std::vector<std::string> errors = Errors(drive);
  ASSERT_EQ(errors.size(), 1u) << "only guests 0 is refused";
  EXPECT_EQ(ctx_->uwGuests, 3);
  EXPECT_FALSE(drive.hung());
}

// Check 12 is held open by terminal 3: the guests' check cannot be opened,
// and the map says so instead of storing over the other terminal's hold.
TEST_F(TableMapTest, GuestsOnACheckHeldElsewhereShowTheError) {
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  std::vector<uint8_t> b(kCheckBufSize, 0);
  auto* h = reinterpret_cast<check_head*>(b.data());
  ASSERT_EQ(MakeCheckAU("12", h->aubNumber), 0);
  ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpCreate, b.data(), 0, 50, 0), 0);
  ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpStore, b.data(), 0, 50, 0), 0);
  ASSERT_GE(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 3, kChkOpOpen, b.data(), 0, 50, 0), 0);
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("TablePaymentDlg",
            [](QDialog& d) {
              ClickButtons(d, {"TablePayment_Guest_Button"});
              Touch(d, kSlot12);
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kOpen);
              ClickButtons(d, {"TablePayment_Close_Button"});
            })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "3"); });
  key_event ev{};
  EXPECT_EQ(OpenTableInfo(&ev, 0), 0);
  ASSERT_EQ(Errors(drive).size(), 1u) << "the refused open is shown";
  std::vector<uint8_t> q(kCheckHeadSize, 0);
  ASSERT_EQ(MakeCheckAU("12", reinterpret_cast<check_head*>(q.data())->aubNumber), 0);
  EXPECT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpExists, q.data(), 0, 0, 0), -74)
      << "terminal 3 still holds it";
  EXPECT_NE(Table(0, kSlot12).guests, 3);
  EXPECT_FALSE(drive.hung());
}

// Table 12's check is held by terminal 3: the key the map prepared for it is
// refused after a finished sale, and takes the table along to no other
// check: check 7 opened by key then carries no table and writes none.
TEST_F(TableMapTest, ARefusedTableKeyLeavesNoTableBehind) {
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  std::vector<uint8_t> b(kCheckBufSize, 0);
  ASSERT_EQ(MakeCheckAU("12", reinterpret_cast<check_head*>(b.data())->aubNumber), 0);
  ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpCreate, b.data(), 0, 50, 0), 0);
  ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpStore, b.data(), 0, 50, 0), 0);
  ASSERT_GE(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 3, kChkOpOpen, b.data(), 0, 50, 0), 0);
  ASSERT_EQ(Key(kPlu, "1"), 0);
  ASSERT_EQ(SetOpt(smode::kUseGraphicTable, 1), 0);
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("TablePaymentDlg", [](QDialog& d) { Touch(d, kSlot12); });
  // The sale ends, the map opens; the key of table 12 it prepares runs next
  // and is refused.
  EXPECT_EQ(Key(kCash), -74);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  EXPECT_EQ(ctx_->ubChkOpen1, 0) << "terminal 3 holds check 12";
  EXPECT_EQ(ctx_->ubTblMngOpen, 0);
  ASSERT_EQ(SetOpt(smode::kUseGraphicTable, 0), 0);
  ASSERT_EQ(Key(251, "7"), 0);
  ASSERT_EQ(Key(kPlu, "1"), 0);
  EXPECT_EQ(ctx_->aubTableNo[0] | ctx_->aubTableNo[1], 0);
  EXPECT_EQ(Table(0, kSlot12).amount, 0) << "table 12 is not check 7's";
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_FALSE(drive.hung());
}

// The master of track 1 is terminal 2, which does not answer: the map is
// drawn from the tables as last known, its message line says why, each pass
// asks the master once (not once a table) and opens no box, and PAYMENT
// still closes it.
TEST_F(TableMapTest, AMasterThatDoesNotAnswerLeavesTheMapUsable) {
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  table_mng t = Table(0, kSlot12);
  t.status = 1;
  t.guests = 2;
  ASSERT_EQ(WriteTableMng(0, kSlot12, t), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 2), 0);
  SetCheckRemote(OffLine);
  g_remoteCalls = 0;
  int afterDrawing = 0, afterPass = 0;
  std::string message;
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("TablePaymentDlg", [&](QDialog& d) {
    afterDrawing = g_remoteCalls;
    message = LabelText(d, "TablePayment_Msg_label");
    EXPECT_EQ(State(d, kSlot12), kDspOpen) << "as last known";
    EXPECT_EQ(Text(d, kSlot12), "#12\n2\n0.00\n");
    EXPECT_NE(TableButton(d, kSlot7), nullptr);
    Map(d)->TableInfoChange();
    Map(d)->TableInfoChange();
    afterPass = g_remoteCalls;
    ClickButtons(d, {"TablePayment_Close_Button"});
  });
  key_event ev{};
  EXPECT_EQ(OpenTableInfo(&ev, 0), 0);
  SetCheckRemote(nullptr);
  EXPECT_EQ(afterDrawing, 1);
  EXPECT_EQ(afterPass, 3);
  EXPECT_NE(message.find("OFF"), std::string::npos) << message;
  EXPECT_TRUE(Errors(drive).empty()) << Errors(drive)[0];
  EXPECT_FALSE(drive.hung());
}

// CURRENT EMPLOYEE shows only the tables of the signed-on employee's
// checks; another floor keeps the touch mode; ADD then PAYMENT gives the
// sale back in Ready.
TEST_F(TableMapTest, EmployeeFilterAndPaymentAfterAdd) {
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  ASSERT_EQ(Key(251, "12"), 0);
  ASSERT_EQ(Key(kPlu, "1"), 0);
  ASSERT_EQ(Key(kStore1), 0);
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("TablePaymentDlg",
            [](QDialog& d) {
              ClickButtons(d, {"TablePayment_Credit_Button"});
              EXPECT_EQ(TableButton(d, kSlot7), nullptr);
              EXPECT_NE(TableButton(d, kSlot12), nullptr);
              ClickButtons(d, {"TablePayment_Credit_Button"});
              EXPECT_NE(TableButton(d, kSlot7), nullptr);
              ClickButtons(d, {"TablePayment_Add_Button"});
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kAdd);
              ClickButtons(d, {"TablePayment_Add_Button"});  // nothing gathered yet: nothing
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kAdd);
              ClickButtons(d, {"TablePayment_floor_button"});  // the floors' popup: 2
              // Floor 2 has no tables; the touch mode stays.
              EXPECT_EQ(Map(d)->CurrentFloor(), 1);
              EXPECT_EQ(d.findChild<QPushButton*>("TablePayment_floor_button")->text(), "2. ");
              EXPECT_EQ(TableButton(d, kSlot12), nullptr);
              EXPECT_EQ(Map(d)->TouchMode(), TablePaymentDlg::kAdd);
              ClickButtons(d, {"TablePayment_Close_Button"});
            })
      .Then("popupmenuDlg", [](QDialog& d) { d.findChild<QPushButton*>("PopupMenu_Btn[1]")->click(); });
  key_event ev{};
  EXPECT_EQ(OpenTableInfo(&ev, 0), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_TRUE(drive.Pending().empty());
  for (const std::string& b : Errors(drive)) ADD_FAILURE() << b;
  EXPECT_FALSE(drive.hung());
}

}  // namespace
