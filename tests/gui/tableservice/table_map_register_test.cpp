// The table map as the cashier meets it on the terminal, with the main
// window and the hardware stand-in: the map that opens after a sale closes
// shows the change due, CLEAR on the keyboard goes back to registration,
// and a refused key leaves its error on the register screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "engine/checkfile/check_number.h"
#include "engine/checkfile/check_store.h"
#include "engine/checks/check_open.h"
#include "engine/checks/table_map.h"
#include "engine/register/engine_init.h"
#include "devices/micom_ctl.h"
#include "gui/hardware_window.h"
#include "gui/main_window_fixture.h"
#include "gui/pc_keyboard.h"
#include "gui/tableservice/floor_drawing.h"
#include "gui/tableservice/table_payment_dlg.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/defaults/func_codes.h"
#include "store/floor_plan.h"
#include "store/options.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"

namespace {

// Positions of the default 160-key keyboard.
constexpr int kPlu1Key = 10, kEmployee1Key = 122;
constexpr int kDigit0Key = 130, kDigit5Key = 138, kCashKey = 160;

class TableMapRegisterTest : public MainWindowTest {
 protected:
  void BeforeWindow() override {
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    ASSERT_EQ(SetOpt(smode::kUseGraphicTable, 1), 0);
    table_mng t{};
    ASSERT_EQ(MakeCheckAU("12", t.table_no), 0);
    t.track = 1;
    t.x = 10;
    t.y = 10;
    t.in_use = 1;
    ASSERT_EQ(WriteTableMng(0, 0, t), 0);
    Shell().SetBootState(0);
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    MicomReset();
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);
    hw_ = new HardwareWindow;
    hw_->show();
    ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  }
  void TearDown() override {
    delete hw_;
    hw_ = nullptr;
    MicomReset();
    MainWindowTest::TearDown();
  }

  // A click on a key of the stand-in's keyboard as the window system
  // delivers it (the map is modal: the stand-in must still take it).
  void Press(int position) {
    auto* key = Child<QPushButton>(hw_, ("HwKey_" + std::to_string(position)).c_str());
    ASSERT_NE(key, nullptr) << position;
    QTest::mouseClick(hw_->windowHandle(), Qt::LeftButton, {}, key->mapTo(hw_, key->rect().center()));
  }
  // The stand-in's mode lock turned by a click (VOID .. S).
  void TurnLock(const char* position) {
    auto* b = Child<QPushButton>(hw_, (std::string("HwLock_") + position).c_str());
    ASSERT_NE(b, nullptr) << position;
    QTest::mouseClick(hw_->windowHandle(), Qt::LeftButton, {}, b->mapTo(hw_, b->rect().center()));
  }
  void PressAndWait(int position, const std::function<bool()>& done) {
    Press(position);
    ASSERT_TRUE(WaitFor(done, 5000)) << "key " << position;
  }
  static TablePaymentDlg* Map(QDialog& d) {
    auto* map = qobject_cast<TablePaymentDlg*>(&d);
    EXPECT_NE(map, nullptr) << "the table map is not the dialog open";
    return map;
  }
  // Boxes other than the brief please-wait of a drawing.
  static std::vector<std::string> Errors(const Answers& answers) {
    std::vector<std::string> out;
    for (const std::string& b : answers.boxTexts())
      if (b.find("PLEASE WAIT") == std::string::npos) out.push_back(b);
    return out;
  }
  static QString MapMessage(QDialog& map) {
    auto* line = map.findChild<QLabel*>("TablePayment_Msg_label");
    return line ? line->text() : QString("(no map)");
  }
  QString Notice() { return Find<QLabel>("RegNotifyLabel")->text(); }
  static remote_global* Ctx() { return GetECRpxgp(); }

  HardwareWindow* hw_ = nullptr;
};

TEST_F(TableMapRegisterTest, TheMapShowsTheChangeAndClearGoesBackToRegistration) {
  const int clear = KeyboardPosition(fc::kClear);
  ASSERT_GT(clear, 0);
  QString afterCash, reservePrompt;
  // The sign-on leaves the sale Ready: the map opens. CLEAR leaves it.
  // After CASH: the map says the change; its own prompts still take the
  // line. CLEAR goes back to registration.
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("TablePaymentDlg", [&](QDialog&) { Press(clear); })
      .Then("TablePaymentDlg", [&](QDialog& d) {
        afterCash = MapMessage(d);
        ClickButtons(d, {"TablePayment_Split_Button"});
        reservePrompt = MapMessage(d);
        ClickButtons(d, {"TablePayment_Split_Button"});
        Press(clear);
      });
  PressAndWait(kEmployee1Key, [&] { return drive.Pending().size() == 1 && !TableMapOpen(); });
  EXPECT_EQ(Ctx()->swEmpNo, 1);
  EXPECT_EQ(win_->RegMainTabWidget->currentIndex(), 0);

  // A sale paid with 5.00.
  PressAndWait(kPlu1Key, [this] { return Find<QListWidget>("RegSaleList")->count() == 1; });
  PressAndWait(kDigit5Key, [] { return Ctx()->ubEntryCnt == 1; });
  PressAndWait(kDigit0Key, [] { return Ctx()->ubEntryCnt == 2; });
  PressAndWait(kDigit0Key, [] { return Ctx()->ubEntryCnt == 3; });
  PressAndWait(kCashKey, [&] { return drive.Pending().empty() && !TableMapOpen(); });
  EXPECT_TRUE(afterCash.contains("CHANGE")) << afterCash.toStdString();
  EXPECT_TRUE(afterCash.contains("4.00")) << afterCash.toStdString();
  EXPECT_EQ(reservePrompt, "RESERVATION");
  EXPECT_EQ(Ctx()->ubState, ST_READY);
  EXPECT_EQ(win_->RegMainTabWidget->currentIndex(), 0);
  EXPECT_TRUE(Notice().contains("CHANGE")) << Notice().toStdString();
  EXPECT_TRUE(Errors(drive).empty());
  EXPECT_FALSE(drive.hung());
  // The register takes keys again: the next sale starts.
  PressAndWait(kPlu1Key, [this] { return Find<QListWidget>("RegSaleList")->count() == 1; });
  EXPECT_GE(Ctx()->ubState, ST_START);
}

// CLEAR is held back while a reservation is being chosen, as PAYMENT is; a
// key refused in Ready opens no map over its error.
TEST_F(TableMapRegisterTest, ClearKeepsTheReserveModeAndARefusedKeyLeavesItsErrorInView) {
  const int clear = KeyboardPosition(fc::kClear);
  ASSERT_GT(clear, 0);
  uint32_t modeAfterBox = 0;
  bool mapAfterRefusal = false;
  // The refusal comes in a box over the map with the key scan; the map
  // stands again after it.
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("TablePaymentDlg", [&](QDialog& d) {
    ClickButtons(d, {"TablePayment_Split_Button"});
    Press(clear);
    ASSERT_TRUE(WaitFor([&] { return !Errors(drive).empty() && QApplication::activeModalWidget() == &d; }, 5000));
    modeAfterBox = Map(d)->TouchMode();
    ClickButtons(d, {"TablePayment_Split_Button"});
    Press(clear);
  });
  // A map opened after the refused CASH below.
  drive.Always("TablePaymentDlg", [&](QDialog& d) {
    mapAfterRefusal = true;
    ClickButtons(d, {"TablePayment_Close_Button"});
  });
  PressAndWait(kEmployee1Key, [&] { return drive.Pending().empty() && !TableMapOpen(); });
  EXPECT_EQ(modeAfterBox, TablePaymentDlg::kReserve);
  EXPECT_EQ(Errors(drive), std::vector<std::string>{"WRONG SEQUENCE"});

  // CASH with no sale is refused: its error shows on the register screen.
  const QString before = Notice();
  PressAndWait(kCashKey, [&] { return Notice() != before; });
  EXPECT_FALSE(mapAfterRefusal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Ctx()->ubState, ST_READY);
  EXPECT_FALSE(drive.hung());
}

// The check of a table touched on the map carries the table's number into
// its title and the stored check; after STORE CHK1 the map's message line
// does not show the emptied sale's total, and the table shows the check's.
TEST_F(TableMapRegisterTest, ACheckOpenedFromTheMapCarriesItsTable) {
  const int store = KeyboardPosition(fc::StoreChk(1));
  ASSERT_GT(store, 0);
  QString afterStore, label;
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("TablePaymentDlg", [](QDialog& d) { QTest::mouseClick(Map(d)->Area()->Button(0), Qt::LeftButton); })
      .Then("TablePaymentDlg", [&](QDialog& d) {
        afterStore = MapMessage(d);
        Map(d)->TableInfoChange();
        label = Map(d)->Area()->Button(0)->text();
        ClickButtons(d, {"TablePayment_Close_Button"});
      });
  PressAndWait(kEmployee1Key, [] { return Ctx()->ubChkOpen1 != 0 && !TableMapOpen(); });
  EXPECT_EQ(Find<QLabel>("RegChkTitle_Chk")->text(), "12");
  EXPECT_EQ(Find<QLabel>("RegChkTitle_Tbl")->text(), "12");
  PressAndWait(kPlu1Key, [this] { return Find<QListWidget>("RegSaleList")->count() == 2; });
  PressAndWait(store, [&] { return drive.Pending().empty() && !TableMapOpen(); });
  EXPECT_FALSE(afterStore.contains("TOTAL")) << afterStore.toStdString();
  EXPECT_EQ(label.toStdString().rfind("#12\n0\n$1.00\n", 0), 0u) << label.toStdString();
  std::vector<uint8_t> head(kCheckHeadSize, 0);
  uint8_t number[5] = {};
  ASSERT_EQ(MakeCheckAU("12", number), 0);
  EXPECT_GE(GetCheckStatus(Ctx(), number, 1, nullptr, reinterpret_cast<check_head*>(head.data()), 0), 0);
  const auto* h = reinterpret_cast<const check_head*>(head.data());
  EXPECT_EQ(h->aubTable[0], 0x00);
  EXPECT_EQ(h->aubTable[1], 0x12) << "the stored check keeps its table";
  EXPECT_FALSE(drive.hung());
}

// The map is a screen of the register: turning the lock takes it away as
// PAYMENT does and the register goes to the new position. While PAYMENT is
// refused (a reservation being chosen) the map stays, and the mode box says
// where the lock must go back to and what to end first.
TEST_F(TableMapRegisterTest, ALockTurnLeavesTheMapUnlessAReservationIsBeingChosen) {
  std::string modeBox;
  uint32_t modeAfterBox = 0;
  bool stoodAtReg = false, stoodAfterBox = false;
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("TablePaymentDlg",
            [&](QDialog& d) {
              TurnLock("REG");  // where the lock stands already: no turn
              QTest::qWait(200);
              stoodAtReg = QApplication::activeModalWidget() == &d;
              ClickButtons(d, {"TablePayment_Split_Button"});
              TurnLock("X");
              ASSERT_TRUE(WaitFor([&] { return !modeBox.empty() && QApplication::activeModalWidget() == &d; }, 5000));
              modeAfterBox = Map(d)->TouchMode();
              stoodAfterBox = GetXZReportMode() == kModeReg;
              ClickButtons(d, {"TablePayment_Split_Button"});
              TurnLock("X");
            })
      .Then("ConfirmDlg", [&](QDialog& d) {
        modeBox = d.findChild<QLabel*>("Confirm_content_label")->text().toStdString();
        TurnLock("REG");
      });
  PressAndWait(kEmployee1Key, [&] {
    return drive.Pending().empty() && !TableMapOpen() && win_->RegMainTabWidget->currentIndex() == 1;
  });
  EXPECT_EQ(modeBox, "MODE CHANGE ERROR\nTURN THE LOCK TO REG,\nEND THE RESERVATION FIRST");
  EXPECT_EQ(modeAfterBox, TablePaymentDlg::kReserve);
  EXPECT_TRUE(stoodAtReg);
  EXPECT_TRUE(stoodAfterBox);
  EXPECT_EQ(GetXZReportMode(), kModeX);
  EXPECT_EQ(Ctx()->ubState, ST_READY);
  EXPECT_EQ(Ctx()->ubDispOffTrans, 0);
  EXPECT_EQ(Errors(drive), std::vector<std::string>{modeBox});
  EXPECT_FALSE(drive.hung());

  // Back at REG the register waits for a key: the map opens after one.
  TurnLock("REG");
  ASSERT_TRUE(WaitFor([this] { return win_->RegMainTabWidget->currentIndex() == 0; }));
  EXPECT_FALSE(TableMapOpen());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
