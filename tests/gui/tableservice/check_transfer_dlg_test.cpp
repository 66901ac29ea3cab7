// The check transfer range as a manager meets it: the TRANS CHK key opens
// the dialog, two employees and the kind of transfer are chosen by touch,
// and the checks move between the employees the lists showed.
#include "gui/tableservice/check_transfer_dlg.h"

#include <QPushButton>

#include "gui/tableservice/table_widgets.h"
#include "store/shell_state.h"
#include "tables_fixture.h"

namespace {

constexpr int kRecall1 = 197, kTrans1 = 235;

class CheckTransferTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    if (HasFatalFailure()) return;
    Employee(1, "ANNA");
    Employee(2, "BEN");
    Employee(3, "CLARA");
    Employee(4, "DAN");
  }

  // The employee of a stored check of track 1; -1 when there is none.
  int Owner(int number) {
    uint8_t b[kCheckHeadSize] = {};
    auto* h = reinterpret_cast<check_head*>(b);
    std::memcpy(h->aubNumber, Number(uint64_t(number)).data(), 5);
    const int rc = CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpExists, b, 0, 0, 0);
    return rc == -15 || rc == -74 ? h->uwEmployee : -1;
  }
  // The manager signs on with the right to transfer checks and touches the key.
  int Transfer(int manager = 1) {
    SignOn(manager);
    ctx_->aubAuth[13] |= 0x04;  // "ALLOW TRANSFER CHECKS"
    return Key(kTrans1);
  }
  static QComboBox* Combo(QDialog& d, const char* name) { return d.findChild<QComboBox*>(name); }
  static QStringList Entries(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i).trimmed();
    return out;
  }
};

TEST_F(CheckTransferTest, AllChecksOfOneEmployeeGoToAnother) {
  StoreCheckAs(2, "11");
  StoreCheckAs(2, "12");
  StoreCheckAs(3, "13");
  QStringList shown;
  Answers drive;
  drive.CloseEveryBox().Then("CTranDlg", [&](QDialog& d) {
    shown = Entries(Combo(d, "ChkTransFromCombo"));
    Pick(Combo(d, "ChkTransFromCombo"), 1);  // BEN
    Pick(Combo(d, "ChkTransToCombo"), 3);    // DAN
    ClickButtons(d, {"ChkTransOK"});
  });
  EXPECT_EQ(Transfer(), 0);
  EXPECT_FALSE(drive.hung());
  EXPECT_EQ(shown.mid(0, 4), (QStringList{"ANNA", "BEN", "CLARA", "DAN"}));
  EXPECT_EQ(Owner(11), 4);
  EXPECT_EQ(Owner(12), 4);
  EXPECT_EQ(Owner(13), 3);
  EXPECT_EQ(ubMacroStop, 0);
}

// A training employee is neither offered nor used: the lists open on the
// first employee shown, and that is the employee whose checks move.
TEST_F(CheckTransferTest, TrainingEmployeesAreSkippedInTheListsAndTheirResult) {
  Employee(1, "ANNA", true);
  StoreCheckAs(2, "21");
  QStringList shown;
  Answers drive;
  drive.CloseEveryBox().Then("CTranDlg", [&](QDialog& d) {
    shown = Entries(Combo(d, "ChkTransToCombo"));
    Pick(Combo(d, "ChkTransToCombo"), 1);  // CLARA; FROM stays on its first entry, BEN
    ClickButtons(d, {"ChkTransOK"});
  });
  EXPECT_EQ(Transfer(4), 0);
  EXPECT_FALSE(shown.contains("ANNA"));
  EXPECT_EQ(shown.value(0), "BEN");
  EXPECT_EQ(Shell().RangeFrom(), 1);  // record index of BEN
  EXPECT_EQ(Shell().RangeTo(), 2);
  EXPECT_EQ(Owner(21), 3);
}

// The same employee on both sides is refused at once and at OK; the refused
// list goes back to the employee still chosen, and CANCEL moves nothing.
TEST_F(CheckTransferTest, RefusedChoicesPutTheListBackAndCancelMovesNothing) {
  StoreCheckAs(2, "31");
  int fromShownAfterRefusal = -1;
  Answers drive;
  drive.CloseEveryBox().Then("CTranDlg", [&](QDialog& d) {
    ClickButtons(d, {"ChkTransOK"});        // both lists on ANNA
    Pick(Combo(d, "ChkTransToCombo"), 1);   // BEN
    Pick(Combo(d, "ChkTransFromCombo"), 1);  // BEN again: refused
    fromShownAfterRefusal = Combo(d, "ChkTransFromCombo")->currentIndex();
    ClickButtons(d, {"ChkTransCancel"});
  });
  EXPECT_EQ(Transfer(), -302);
  const std::vector<std::string> errors = Tagged(Shown(), "err");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("err -51", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("err -51", 0), 0u) << errors[1];
  EXPECT_EQ(fromShownAfterRefusal, 0);
  EXPECT_EQ(Shell().RangeFrom(), 0);
  EXPECT_EQ(Owner(31), 2);
  EXPECT_EQ(ubMacroStop, 0);
}

// DONE on the keyboard cancels; other keys do nothing.
TEST_F(CheckTransferTest, DoneKeyCancels) {
  CTranDlg dlg;
  const int result = Run(dlg, [&] {
    Key(&dlg, 1000 + 12);
    Key(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    Key(&dlg, kKeyDone);
  });
  EXPECT_EQ(result, -1);
}

}  // namespace
