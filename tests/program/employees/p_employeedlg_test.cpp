// The employee programming dialog: an employee made and changed field by
// field and then signing on in a sale on the same data root; codes never
// shown in clear and never given twice; each change asking the signed-on
// employee's level at that moment; nobody relinking their own level; the
// hold-off of macro playback released however the dialog is left.
#include "engine/core/authority.h"
#include "program/employees/p_employeedlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>

#include "../items/item_table_fixture.h"
#include "entry/dialog_services.h"
#include "entry/fingerenroldlg.h"
#include "program/employees/p_jobpayeditdlg.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/keyscript_on_root.h"
#include "support/entry/answers.h"

namespace {

// Runs the dialog against employee and level records in a temporary store. Tests start with the
// system password mark set and nobody signed on, so level permissions do not get in the way; those
// about permissions call SignOn, which clears the mark. The context is shared by the whole
// process, so TearDown wipes what a test left in it.
class EmployeeDlgTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    ctx_->ubSysPass = 1;
    ctx_->swEmpNo = 0;
  }
  void TearDown() override {
    ctx_->ubSysPass = 0;
    ctx_->swEmpNo = 0;
    std::memset(ctx_->aubAuth, 0, sizeof ctx_->aubAuth);
    ItemTableTest::TearDown();
  }
  // Employee numbers count from 1 and records from 0, so employee 3 is record 2. Reading gives the
  // number of records, 1, while a successful write gives 0.
  cashier_rec Emp(int number) {
    cashier_rec e{};
    EXPECT_EQ(GetFileRec(F_CASHIER, uint16_t(number - 1), 1, &e, sizeof e), 1);
    return e;
  }
  void PutEmp(int number, const cashier_rec& e) {
    ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(number - 1), 1, &e, sizeof e), 0);
  }
  // Signs employee `number` on (as the sale engine would) on a level that
  // has exactly `perms` (byte 15, byte 16).
  void SignOn(int number, int level, uint8_t perms15, uint8_t perms16) {
    // With the system password mark left on, the level would not be asked at all.
    ctx_->ubSysPass = 0;
    ctx_->swEmpNo = int16_t(number);
    cashier_rec e = Emp(number);
    e.ubAuthLevel = uint8_t(level);
    PutEmp(number, e);
    // The level record is read first so that its other bytes survive; bytes 15 and 16 are replaced
    // whole, which removes permissions not passed in.
    uint8_t rec[kAuthRecSize] = {};
    ASSERT_EQ(GetFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, rec), 1);
    rec[15] = perms15;
    rec[16] = perms16;
    ASSERT_EQ(PutFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, rec), 0);
    // The context keeps its own copy of the employee's record. It is taken after the level is
    // stored, and GetNowAuth comes last because both records must be in place by then.
    std::memcpy(ctx_->aubEmpRec, &e, sizeof e);
    GetNowAuth(ctx_);
  }
  // Shown() hands over the lines since it was last called, so call this once for each step
  // checked. With nothing shown it gives an empty string, and a search in it fails the check
  // without a crash.
  std::string Last() {
    const std::vector<std::string> seen = Shown();
    return seen.empty() ? std::string() : seen.back();
  }

  remote_global* ctx_ = GetECRpxgp();
};

// Uses show() and not exec(), so the test goes on while the dialog is open and drives it with
// clicks and keys.
std::unique_ptr<P_EmployeeDlg> OpenEmployees() {
  auto d = std::make_unique<P_EmployeeDlg>(nullptr);
  d->show();
  return d;
}

TEST_F(EmployeeDlgTest, TitleNumberEntryAndPagingWrap) {
  alloc_para a = *MemAllocRec();
  // With 150 employees, page up from 1 must land on 150, and 151 is the first number the entry has
  // to refuse.
  a.uwEmployees = 150;
  ASSERT_GE(Apply(a), 0);
  auto d = OpenEmployees();
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_EQ(Text(d.get(), "Employee_Label"), "EMPLOYEE#  1 PROGRAMMING");
  Key(d.get(), Qt::Key_PageUp);
  EXPECT_EQ(Text(d.get(), "Employee_EmpNo_Btn"), "150");
  Key(d.get(), 1095);
  EXPECT_EQ(Text(d.get(), "Employee_EmpNo_Btn"), "1");
  Answer({"151", "0", "7"});  // the first two are refused by the entry
  Click(d.get(), "Employee_EmpNo_Btn");
  EXPECT_EQ(Text(d.get(), "Employee_Label"), "EMPLOYEE#  7 PROGRAMMING");
  EXPECT_EQ(Text(d.get(), "Employee_EmpNo_Btn"), "7");
  Key(d.get(), 1037);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(ubMacroStop, 0);
}

// Every row of each page stands whole inside the page under the tab bar,
// none over its neighbour.
TEST_F(EmployeeDlgTest, EachPageHoldsItsRowsWhole) {
  auto d = OpenEmployees();
  auto* tabs = d->findChild<QTabWidget*>("Employee_TabMain");
  ASSERT_NE(tabs, nullptr);
  for (int p = 0; p < tabs->count(); ++p) {
    tabs->setCurrentIndex(p);
    QWidget* page = tabs->widget(p);
    // Lets the newly chosen page finish its layout before positions are read.
    QApplication::processEvents();
    const QList<QWidget*> parts = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(parts.isEmpty());
    for (const QWidget* w : parts) {
      // A child's geometry is in its parent's coordinates, so it can be compared with the page's
      // own rect directly.
      EXPECT_TRUE(page->rect().contains(w->geometry()))
          << w->objectName().toStdString() << " bottom " << w->geometry().bottom() << " page " << page->height();
      for (const QWidget* o : parts) {
        // Hidden widgets may share a place with others, so they are left out of the overlap check
        // but still have to fit the page.
        if (o == w || w->isHidden() || o->isHidden()) continue;
        EXPECT_FALSE(w->geometry().intersects(o->geometry()))
            << w->objectName().toStdString() << " over " << o->objectName().toStdString();
      }
    }
  }
  Key(d.get(), 1037);
}

TEST_F(EmployeeDlgTest, FieldsWrittenAtOnceAndTheEmployeeSignsOnInASale) {
  auto d = OpenEmployees();
  Key(d.get(), Qt::Key_PageDown);
  Key(d.get(), Qt::Key_PageDown);  // employee 3
  // The answers are used up in the order of the clicks below: the name, the social security
  // number, the code, level 2, job code 3 and pay rate 7.
  Answer({"ANNA", "123456789", "4711", "2", "3", "7"});
  Click(d.get(), "Employee_Desc_Btn");
  Click(d.get(), "Employee_SocialSec_Btn");
  Click(d.get(), "Employee_OperCode_Btn");
  Click(d.get(), "Employee_LinkAutho_Btn");
  Click(d.get(), "Employee_JobCode_Btn1");
  Click(d.get(), "Employee_PayRate_Btn1");
  cashier_rec e = Emp(3);
  EXPECT_STREQ(std::string(e.acName, 12).c_str(), "ANNA");
  // The code is stored two digits to a byte with zeros in front, so 4711 becomes 00 00 00 47 11.
  const uint8_t code[kOpCodeLen] = {0, 0, 0, 0x47, 0x11};
  EXPECT_EQ(std::memcmp(e.aubOpCode, code, kOpCodeLen), 0);
  EXPECT_EQ(e.ubAuthLevel, 2);
  EXPECT_EQ(e.aubRsv35[0], 3);
  EXPECT_EQ(e.aubRsv35[6], 7);
  // The masks do not give away the length: 4 digits show as 10 stars and 9 digits as 12.
  EXPECT_EQ(Text(d.get(), "Employee_OperCode_Btn"), "**********");
  EXPECT_EQ(Text(d.get(), "Employee_SocialSec_Btn"), "************");
  EXPECT_EQ(Text(d.get(), "Employee_JobCode_Btn1"), "03");
  // Manager toggled on a left-handed employee: 0x80 -> 0x84 -> 0x80.
  e.ubFlags = 0x80;
  // The record is changed behind the open dialog. The toggle has to start from the stored 0x80;
  // working from flags read earlier would lose that bit.
  PutEmp(3, e);
  Click(d.get(), "Employee_Manager_TBtn");
  EXPECT_EQ(Emp(3).ubFlags, 0x84);
  EXPECT_EQ(Text(d.get(), "Employee_Manager_TBtn"), "YES");
  EXPECT_TRUE(Find(d.get(), "Employee_Manager_TBtn")->isChecked());
  Click(d.get(), "Employee_Manager_TBtn");
  EXPECT_EQ(Emp(3).ubFlags, 0x80);
  Key(d.get(), Qt::Key_Escape);
  EXPECT_EQ(ubMacroStop, 0);
  d.reset();
  // The code never reached the screen's record in clear.
  for (const std::string& l : Shown()) {
    EXPECT_EQ(l.find("4711"), std::string::npos) << l;
    EXPECT_EQ(l.find("123456789"), std::string::npos) << "the social security number in clear: " << l;
  }
  // The script enters 3 and key 40 on the same root. ANNA in its output shows that the sale reads
  // what the dialog stored.
  const KeyscriptRun run = KeyscriptOnRoot(root_.path(), "clock 2026-12-13 10:30\ndigits 3\nkey 40\n");
  EXPECT_NE(run.shown.find("ANNA"), std::string::npos) << run.shown;
}

TEST_F(EmployeeDlgTest, CodesHeldByAnotherOrAllZerosAreRefused) {
  cashier_rec two = Emp(2);
  const uint8_t held[kOpCodeLen] = {0, 0, 0, 0x55, 0x55};
  // Employee 2 holds 5555 in both code fields, so either button on employee 1 meets a code already
  // in use.
  std::memcpy(two.aubOpCode, held, kOpCodeLen);
  std::memcpy(two.aubClockIn, held, kOpCodeLen);
  PutEmp(2, two);
  const cashier_rec before = Emp(1);
  auto d = OpenEmployees();
  for (const char* button : {"Employee_OperCode_Btn", "Employee_ClkCode_Btn"}) {
    for (const char* code : {"5555", "0"}) {
      SCOPED_TRACE(std::string(button) + " " + code);
      Answer({code});
      Click(d.get(), button);
      EXPECT_NE(Last().find("errbox -163"), std::string::npos);
    }
  }
  const cashier_rec after = Emp(1);
  // The whole record is compared, so a refusal may not leave a partial change in any field.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  d->reject();
}

TEST_F(EmployeeDlgTest, EachChangeAsksTheLevelAtThatMoment) {
  constexpr uint8_t kEmpEdit = 0x40, kJobEdit = 0x02, kPayEdit = 0x04;
  // Employee 2 is on level 3 with 0x40 in byte 15 and 0x02 in byte 16. The pay rate bit 0x04 is
  // missing, which is why that button is refused below.
  SignOn(2, 3, kEmpEdit, kJobEdit);
  auto d = OpenEmployees();  // shows employee 1
  Answer({"BOB"});
  Click(d.get(), "Employee_Desc_Btn");
  EXPECT_STREQ(std::string(Emp(1).acName, 12).c_str(), "BOB");
  // Pay rates are not permitted; job codes are.
  Click(d.get(), "Employee_EPayRate_Btn");
  EXPECT_NE(Last().find("errbox -83"), std::string::npos);
  // The level loses the employee file permission while the dialog is open.
  uint8_t rec[kAuthRecSize] = {};
  ASSERT_EQ(GetFileRec(F_AUTH_OPT, 2, 1, rec), 1);
  rec[15] = 0;
  // Only the stored level changes; GetNowAuth is not called again. A dialog that relied on the
  // permissions in the context would still accept EVE.
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, 2, 1, rec), 0);
  Answer({"EVE"});
  Click(d.get(), "Employee_Desc_Btn");
  EXPECT_NE(Last().find("errbox -83"), std::string::npos);
  EXPECT_STREQ(std::string(Emp(1).acName, 12).c_str(), "BOB");
  Click(d.get(), "Employee_Manager_TBtn");
  EXPECT_EQ(Emp(1).ubFlags & 0x04, 0);
  // Nobody relinks their own level, even with the permission.
  rec[15] = kEmpEdit;
  // Byte 15 gets 0x40 again and byte 16 now has 0x04, so the refusal comes from employee 2 being
  // the one signed on, and the link stays at 3.
  rec[16] = kPayEdit;
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, 2, 1, rec), 0);
  Key(d.get(), Qt::Key_PageDown);  // employee 2, the one signed on
  Answer({"1"});
  Click(d.get(), "Employee_LinkAutho_Btn");
  EXPECT_NE(Last().find("errbox -83"), std::string::npos);
  EXPECT_EQ(Emp(2).ubAuthLevel, 3);
  d->reject();
  EXPECT_EQ(ubMacroStop, 0);
}

TEST_F(EmployeeDlgTest, ClosingRefreshesTheSignedOnEmployeesCopy) {
  SignOn(1, 1, 0x40, 0);
  auto d = OpenEmployees();
  Answer({"NEWNAME"});
  Click(d.get(), "Employee_Desc_Btn");
  // Takes away the lines shown so far, so that Last() below sees only what closing the dialog
  // brings up.
  Shown();
  Click(d.get(), "Employee_Close");
  // The name is the first field of the record, so the copy can be read as a string from its start.
  // SignOn filled it before the change, so NEWNAME can only come from a refresh.
  EXPECT_STREQ(reinterpret_cast<const char*>(ctx_->aubEmpRec), "NEWNAME");
  EXPECT_NE(Last().find("NEWNAME"), std::string::npos);
}

TEST_F(EmployeeDlgTest, JobCodesEditedFromTheDialogKeepPlaybackHeldUntilItCloses) {
  auto d = OpenEmployees();
  std::string opened, title;
  Answers answers;
  // The handler is set up before the click because the click does not return until the editor is
  // closed. It copies the name and title out while the editor still exists, then closes it with
  // Escape.
  answers.Then("QDialog", [&](QDialog& editor) {
    opened = editor.objectName().toStdString();
    title = Text(&editor, "JobPayEdit_Label");
    QTest::keyClick(&editor, Qt::Key_Escape);
  });
  Click(d.get(), "Employee_EJobCode_Btn");
  EXPECT_FALSE(answers.hung());
  EXPECT_EQ(opened, "P_JobPayEditDlg");
  EXPECT_EQ(title, "JOB CODE PROGRAMMING");
  EXPECT_EQ(ubMacroStop, 1) << "the employee dialog is still open";
  Key(d.get(), Qt::Key_Escape);
  EXPECT_EQ(ubMacroStop, 0);
}

TEST_F(EmployeeDlgTest, ADallasKeyAnotherEmployeeHoldsIsRefused) {
  cashier_rec two = Emp(2);
  const uint8_t held[kDallasIdLen] = {1, 2, 3, 4, 5, 6, 7};
  std::memcpy(two.aubDallas, held, kDallasIdLen);
  PutEmp(2, two);
  // The reader delivers 14 hex characters for 7 bytes: "01020304050607" is the key 1 to 7 that
  // employee 2 holds. The lambda refers to this string, so assigning it later presents another
  // key.
  std::string next = "01020304050607";
  Services().getDallasData = [&](uint8_t* data) {
    std::memcpy(data, next.data(), next.size());
    return 0;
  };
  Services().dallasInit = [] { return 0; };
  auto d = OpenEmployees();
  Click(d.get(), "Employee_DallasKey_Btn");
  EXPECT_NE(Last().find("errbox -163"), std::string::npos);
  const uint8_t none[kDallasIdLen] = {};
  EXPECT_EQ(std::memcmp(Emp(1).aubDallas, none, kDallasIdLen), 0);
  next = "0a0b0c0d0e0f10";
  Click(d.get(), "Employee_DallasKey_Btn");
  const uint8_t fresh[kDallasIdLen] = {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10};
  EXPECT_EQ(std::memcmp(Emp(1).aubDallas, fresh, kDallasIdLen), 0);
  EXPECT_EQ(Text(d.get(), "Employee_DallasKey_Btn"), "**************");
  EXPECT_EQ(ubMacroStop, 1);
  // The replaced service refers to the local string next, so it has to be removed before the test
  // returns.
  ResetServices();
  d->reject();
  EXPECT_EQ(ubMacroStop, 0);
}

TEST_F(EmployeeDlgTest, FingerprintOpensTheEnrolmentOfTheShownEmployeeAndLeavesTheRecord) {
  const cashier_rec before = Emp(1);
  auto d = OpenEmployees();
  // Both start at values the checks below reject, so the test also fails if the enrolment box
  // never opens.
  int code = -1;
  bool deletable = false;
  {
    Answers answers;
    answers.Then("FingerEnrolDlg", [&](QDialog& box) {
      // The cast is not checked at run time; it relies on the handler being registered for
      // FingerEnrolDlg.
      code = static_cast<FingerEnrolDlg&>(box).getCode();
      auto* del = box.findChild<QPushButton*>("Finger_Del_button");
      deletable = del != nullptr && !del->isHidden();
      QTest::keyClick(&box, Qt::Key_Escape);
    });
    Click(d.get(), "Employee_FingerPrint_Btn");
  }
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(deletable) << "enrolment, not identification: the delete button shows";
  const cashier_rec after = Emp(1);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  // Closing the inner box must not release the hold-off while the employee dialog is still open.
  EXPECT_EQ(ubMacroStop, 1);
  d->reject();
}

}  // namespace
