/*
 * Edits employee records on a three-page form, with slShown as the 0-based index of the record on
 * display. Employee_win_create moves to a record and refills the form; most editing slots check
 * MayEdit, Read the whole record, ask for a value, change one field, Write the whole record back
 * and update their own button. The job code and pay rate editors have permissions of their own and
 * run as nested dialogs, as does fingerprint enrolment. Both ways of closing end in Leave2, which
 * refreshes the signed-on employee's working copy so that edits to that record take effect.
 */
#include "program/employees/p_employeedlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "engine/core/authority.h"
#include "engine/keys/employee.h"
#include "engine/sale/levels.h"
#include "entry/dialog_services.h"
#include "entry/fingerenroldlg.h"
#include "entry/func_key_text.h"
#include "entry/text_conv.h"
#include "entry/yes_no_dialog.h"
#include "optmodel/employee_texts.h"
#include "program/employees/p_jobpayeditdlg.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

using namespace emptext;
using namespace itemscreen;

namespace {

constexpr int kEntryEmpCode = 57;   // the employee-code entry (takes a card too)

// Permissions of the authority level record.
constexpr int kPermByteEmp = 15, kPermByteEdit = 16;
constexpr uint8_t kPermEmployeeEdit = 0x40;  // "22. ALLOW EMPLOYEE FILE EDIT"
constexpr uint8_t kPermJobCodeEdit = 0x02;   // "24. ALLOW JOB CODE EDIT"
constexpr uint8_t kPermPayRateEdit = 0x04;   // "25. ALLOW PAY RATE EDIT"

constexpr uint8_t kEmpLeftHand = 0x80;  // "SALE AREA POSITION"

// Captions of the form.
constexpr const char* xPgm_Emp_Dallas = "INPUT THE DALLAS KEY";

// A field with nothing but zero bytes counts as not set; Masked relies on this to tell an absent
// code from a stored one.
bool AllZero(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// A secret on a button: its zeros when there is none, else asterisks only.
QString Masked(const uint8_t* p, int n, int digits) {
  // The width is fixed by the caller, so the button does not give away the length of a code: with
  // digits = 10 it shows ten zeros or ten asterisks.
  return QString(digits, AllZero(p, n) ? QChar('0') : QChar('*'));
}

QString Text(const char* s) { return toUniString(QString::fromLatin1(s)); }

// Pads with zeros up to width, so Num(7, 3) gives "007"; a longer number is not cut.
QString Num(int v, int width) { return QString("%1").arg(v, width, 10, QChar('0')); }

}  // namespace

// Reloads the permissions on each call instead of relying on those read earlier, so a changed
// authority level counts at the next check. A system password sign-on passes without looking at
// them. The byte indexes ctx->aubAuth directly and has to lie inside it.
bool EmployeePermitted(remote_global* ctx, int byte, uint8_t mask) {
  if (ctx->ubSysPass) return true;
  GetNowAuth(ctx);
  return (ctx->aubAuth[byte] & mask) != 0;
}

P_EmployeeDlg::P_EmployeeDlg(QWidget* parent) : ItemEditor(parent) { init(); }

// Builds the widgets, connects them and only then draws employee 1, because Employee_win_create
// writes to nearly all of them and needs them to exist.
void P_EmployeeDlg::init() {
  title_ = MakeScreen(this, "P_EmployeeDlg", "Employee Programming");
  title_->setObjectName("Employee_Label");
  // The labels are not kept in members. Employee_win_create finds them again by object name, so a
  // name changed here must be changed there too, or the caption silently stays blank.
  auto label = [](QWidget* parent, const char* name, int x, int y, int w, int h = 34) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
  };
  label(this, "Employee_EmpNo_Lbl", 20, 42, 240);
  empNo_ = MakeButton(this, "Employee_EmpNo_Btn", 270, 42, 160, 34);
  label(this, "Employee_Desc_Lbl", 20, 80, 240);
  desc_ = MakeButton(this, "Employee_Desc_Btn", 270, 80, 260, 34);
  connect(empNo_, &QPushButton::clicked, this, &P_EmployeeDlg::Employee_EmpNo_Btn_clicked);
  connect(desc_, &QPushButton::clicked, this, &P_EmployeeDlg::Employee_Desc_Btn_clicked);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("Employee_TabMain");
  tabs_->setGeometry(10, 118, 780, 305);
  tabs_->setFont(Mono(12));
  QWidget* pages[3];
  for (int i = 0; i < 3; ++i) {
    pages[i] = new QWidget;
    pages[i]->setObjectName(QString("Employee_Tab_%1").arg(i + 1));
    pages[i]->setFont(Mono(14));
    tabs_->addTab(pages[i], QString());
  }
  // Eight rows a page: the page under the tab bar holds them whole.
  constexpr int kRowH = 30, kRowPitch = 33;
  // The last row, n = 7, starts at 4 + 7 * 33 = 235 and ends at 265, which leaves 40 of the tab
  // widget's 305 for the tab bar.
  auto Y = [](int n) { return 4 + n * kRowPitch; };
  auto row = [&](QWidget* page, const char* lbl, const char* btn, int n, int x = 420, int w = 330) {
    label(page, lbl, 10, Y(n), 400, kRowH);
    return MakeButton(page, btn, x, Y(n), w, kRowH);
  };
  // Page 1.
  QWidget* p1 = pages[0];
  socialSec_ = row(p1, "Employee_SocialSec_Lbl", "Employee_SocialSec_Btn", 0);
  clkCode_ = row(p1, "Employee_ClkCode_Lbl", "Employee_ClkCode_Btn", 1);
  operCode_ = row(p1, "Employee_OperCode_Lbl", "Employee_OperCode_Btn", 2);
  linkAutho_ = row(p1, "Employee_LinkAutho_Lbl", "Employee_LinkAutho_Btn", 3);
  label(p1, "Employee_JobDesc_Blank", 10, Y(4), 150, kRowH);
  label(p1, "Employee_JobCode_Lbl", 10, Y(5), 150, kRowH);
  label(p1, "Employee_PayRate_Lbl", 10, Y(6), 150, kRowH);
  // The button ids are the slots 0..5. They arrive in the clicked handlers as the slot argument
  // and index the record's job and pay bytes.
  auto* jobs = new QButtonGroup(this);
  jobs->setObjectName("Employee_JobCode_GBtn");
  auto* rates = new QButtonGroup(this);
  rates->setObjectName("Employee_PayRate_GBtn");
  for (int s = 0; s < 6; ++s) {
    // Six columns of 98: the last starts at 170 + 5 * 98 = 660 and ends at 750, level with the
    // right edge of the single-button rows (420 + 330).
    const int x = 170 + s * 98;
    label(p1, QString("Employee_JobDesc_Lbl%1").arg(s + 1).toLatin1().constData(), x, Y(4), 90, kRowH)
        ->setAlignment(Qt::AlignCenter);
    jobCode_[s] = MakeButton(p1, QString("Employee_JobCode_Btn%1").arg(s + 1), x, Y(5), 90, kRowH);
    payRate_[s] = MakeButton(p1, QString("Employee_PayRate_Btn%1").arg(s + 1), x, Y(6), 90, kRowH);
    jobs->addButton(jobCode_[s], s);
    rates->addButton(payRate_[s], s);
  }
  label(p1, "Employee_DrawerNo_Lbl", 10, Y(7), 150, kRowH);
  drawerReg_ = MakeButton(p1, "Employee_DrawerRegNo_Btn", 170, Y(7), 150, kRowH);
  drawerNo_ = MakeButton(p1, "Employee_DrawerNo_Btn", 330, Y(7), 420, kRowH);
  // Page 2.
  QWidget* p2 = pages[1];
  trainMode_ = row(p2, "Employee_TrainMode_Lbl", "Employee_TrainMode_TBtn", 0);
  dPrcLvl_ = row(p2, "Employee_DPrcLvl_Lbl", "Employee_DPrcLvl_Btn", 1);
  dftScreen_ = row(p2, "Employee_DftScreen_Lbl", "Employee_DftScreen_Btn", 2);
  manager_ = row(p2, "Employee_Manager_Lbl", "Employee_Manager_TBtn", 3);
  eJobCode_ = row(p2, "Employee_EJobCode_Lbl", "Employee_EJobCode_Btn", 4);
  ePayRate_ = row(p2, "Employee_EPayRate_Lbl", "Employee_EPayRate_Btn", 5);
  finger_ = row(p2, "Employee_FingerPrint_Lbl", "Employee_FingerPrint_Btn", 6);
  dallas_ = row(p2, "Employee_DallasKey_Lbl", "Employee_DallasKey_Btn", 7);
  // Page 3.
  QWidget* p3 = pages[2];
  managerMcr_ = row(p3, "Employee_ManagerMcr_label", "Employee_ManagerMcr_Btn", 0);
  managerDallas_ = row(p3, "Employee_ManagerDallas_label", "Employee_ManagerDallas_Btn", 1);
  leftHand_ = row(p3, "Employee_LeftHand_Lbl", "Employee_LeftHand_Btn", 2);
  // These four show a yes/no flag as their checked state. The sale area button has two named
  // positions instead, so it changes only its text.
  for (QPushButton* t : {trainMode_, manager_, managerMcr_, managerDallas_}) t->setCheckable(true);

  pageUp_ = MakeButton(this, "Employee_PageUp", 260, 430, 170, 45);
  pageDn_ = MakeButton(this, "Employee_PageDn", 440, 430, 170, 45);
  close_ = MakeButton(this, "Employee_Close", 620, 430, 170, 45);

  using D = P_EmployeeDlg;
  connect(socialSec_, &QPushButton::clicked, this, &D::Employee_SocialSec_Btn_clicked);
  connect(clkCode_, &QPushButton::clicked, this, &D::Employee_ClkCode_Btn_clicked);
  connect(operCode_, &QPushButton::clicked, this, &D::Employee_OperCode_Btn_clicked);
  connect(linkAutho_, &QPushButton::clicked, this, &D::Employee_LinkAutho_Btn_clicked);
  connect(jobs, &QButtonGroup::idClicked, this, &D::Employee_JobCode_Btn_clicked);
  connect(rates, &QButtonGroup::idClicked, this, &D::Employee_PayRate_Btn_clicked);
  connect(drawerReg_, &QPushButton::clicked, this, &D::Employee_DrawerRegNo_Btn_clicked);
  connect(drawerNo_, &QPushButton::clicked, this, &D::Employee_DrawerNo_Btn_clicked);
  connect(trainMode_, &QPushButton::clicked, this, &D::Employee_TrainMode_Btn_clicked);
  connect(dPrcLvl_, &QPushButton::clicked, this, &D::Employee_DPrcLvl_Btn_clicked);
  connect(dftScreen_, &QPushButton::clicked, this, &D::Employee_DftScreen_Btn_clicked);
  connect(manager_, &QPushButton::clicked, this, &D::Employee_Manager_TBtn_clicked);
  connect(eJobCode_, &QPushButton::clicked, this, &D::Employee_EJobCode_Btn_clicked);
  connect(ePayRate_, &QPushButton::clicked, this, &D::Employee_EPayRate_Btn_clicked);
  connect(finger_, &QPushButton::clicked, this, &D::Employee_FingerPrint_Btn_clicked);
  connect(dallas_, &QPushButton::clicked, this, &D::Employee_DallasKey_Btn_clicked);
  connect(managerMcr_, &QPushButton::clicked, this, &D::Employee_ManagerMcr_Btn_clicked);
  connect(managerDallas_, &QPushButton::clicked, this, &D::Employee_ManagerDallas_Btn_clicked);
  connect(leftHand_, &QPushButton::clicked, this, &D::Employee_LeftHand_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &D::Employee_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &D::Employee_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &D::Employee_Close_clicked);
  // The signal carries a page index while the slot takes the page widget, hence the lookup.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { Employee_TabMain_currentChanged(tabs_->widget(i)); });

  languageChange();
  slShown = 0;
  ubFirstTab = 1;
  Employee_win_create(0);
}

void P_EmployeeDlg::languageChange() { setWindowTitle("Employee Programming"); }

// Never less than 1, even with no allocation record or a count of 0, so that paging and the range
// check in Employee_win_create have record 0 to fall back on.
int P_EmployeeDlg::Count() const {
  const alloc_para* a = MemAllocRec();
  return a && a->uwEmployees > 0 ? a->uwEmployees : 1;
}

// Clears rec before reading, so a failed read leaves no bytes from an earlier employee in it. The
// record is the one at slShown, which must be set before the call.
bool P_EmployeeDlg::Read(cashier_rec& rec) const {
  rec = {};
  return GetFileRec(F_CASHIER, uint16_t(slShown), 1, &rec, sizeof rec) == 1;
}

// Stores the whole record, not one field, so a caller starts from a record filled by Read to keep
// the other fields.
void P_EmployeeDlg::Write(const cashier_rec& rec) const {
  PutFileRec(F_CASHIER, uint16_t(slShown), 1, &rec, sizeof rec);
}

// Guards changes to the employee record itself; on refusal it shows the error, so callers just
// return. The job code and pay rate editors test other permission bits and do not come through
// here.
bool P_EmployeeDlg::MayEdit() {
  remote_global* ctx = GetECRpxgp();
  if (EmployeePermitted(ctx, kPermByteEmp, kPermEmployeeEdit)) return true;
  ShowErrorTitled(xPgm_EmpDesc[kLinkAutho], kErrInvalidAuthority);
  return false;
}

// Sets the checked state from the record and not from the click, so the buttons agree with what is
// stored. setChecked emits no clicked signal, so this cannot start ToggleFlag again.
void P_EmployeeDlg::DrawFlags(const cashier_rec& rec) {
  auto yesNo = [](QPushButton* b, bool on) {
    b->setChecked(on);
    b->setText(apubYesNo[on ? 0 : 1]);
  };
  yesNo(trainMode_, rec.ubFlags & kEmpTraining);
  yesNo(manager_, rec.ubFlags & kEmpManager);
  yesNo(managerMcr_, rec.ubFlags & kEmpMgrMcr);
  yesNo(managerDallas_, rec.ubFlags & kEmpMgrDallas);
  leftHand_->setText(xSaleAreaDesc[(rec.ubFlags & kEmpLeftHand) ? 0 : 1]);
}

// An index outside 0..Count() - 1 falls back to the first employee. slShown is set before Read,
// which takes its record number from it; from then on the editing slots work on this employee.
void P_EmployeeDlg::Employee_win_create(int employee) {
  if (employee < 0 || employee >= Count()) employee = 0;
  slShown = employee;
  cashier_rec rec{};
  Read(rec);
  char title[40] = {};
  // The title caption is itself the format string, so it must hold exactly one integer conversion,
  // filled with the number counted from 1.
  std::snprintf(title, sizeof title, xPgm_EmpDesc[kTitle], employee + 1);
  title_->setText(title);
  // A name that matches no label is passed over without an error.
  auto set = [this](const char* name, const char* text) {
    if (auto* l = findChild<QLabel*>(name)) l->setText(Text(text));
  };
  set("Employee_EmpNo_Lbl", xPgm_EmpDesc[kEmpNo]);
  set("Employee_Desc_Lbl", xPgm_EmpDesc[kName]);
  set("Employee_SocialSec_Lbl", xPgm_EmpDesc[kSocialSec]);
  set("Employee_ClkCode_Lbl", xPgm_EmpDesc[kClkCode]);
  set("Employee_OperCode_Lbl", xPgm_EmpDesc[kOperCode]);
  set("Employee_LinkAutho_Lbl", xPgm_EmpDesc[kLinkAutho]);
  set("Employee_JobCode_Lbl", xPgm_EmpDesc[kJobCode]);
  set("Employee_PayRate_Lbl", xPgm_EmpDesc[kPayRate]);
  set("Employee_DrawerNo_Lbl", xPgm_EmpDesc[kDrawer]);
  set("Employee_TrainMode_Lbl", xPgm_EmpDesc[kTrainMode]);
  set("Employee_DPrcLvl_Lbl", xPgm_EmpDesc[kPriceLevel]);
  set("Employee_DftScreen_Lbl", xPgm_EmpDesc[kScreenLevel]);
  set("Employee_Manager_Lbl", xPgm_EmpDesc[kManager]);
  set("Employee_EJobCode_Lbl", xPgm_EmpDesc[kEditJobs]);
  set("Employee_EPayRate_Lbl", xPgm_EmpDesc[kEditRates]);
  set("Employee_FingerPrint_Lbl", xPgm_EmpDesc[kFinger]);
  set("Employee_DallasKey_Lbl", xPgm_EmpDesc[kDallas]);
  set("Employee_ManagerMcr_label", xPgm_EmpDesc[kMgrMcr]);
  set("Employee_ManagerDallas_label", xPgm_EmpDesc[kMgrDallas]);
  set("Employee_LeftHand_Lbl", xPgm_EmpDesc[kSaleArea]);
  for (int s = 0; s < 6; ++s)
    if (auto* l = findChild<QLabel*>(QString("Employee_JobDesc_Lbl%1").arg(s + 1))) l->setText(QString("JOB%1").arg(s + 1));
  // The three tab captions have to stay next to each other in xPgm_EmpDesc, starting at kTab1.
  for (int i = 0; i < 3; ++i) tabs_->setTabText(i, xPgm_EmpDesc[kTab1 + i]);

  empNo_->setText(QString::number(employee + 1));
  desc_->setText(FieldText(reinterpret_cast<const uint8_t*>(rec.acName), 12));
  // A non-zero first byte is the sign that a number is stored. The asterisks are always twelve,
  // whatever its real length.
  socialSec_->setText(rec.aubRsv12[0] ? QString(12, QChar('*')) : QString());
  clkCode_->setText(Masked(rec.aubClockIn, kOpCodeLen, 10));
  operCode_->setText(Masked(rec.aubOpCode, kOpCodeLen, 10));
  // The level is a single BCD digit, so the low four bits are its value: 0x07 shows as 7.
  linkAutho_->setText(QString::number(rec.ubAuthLevel & 0x0F));
  // One array holds both lists in BCD: bytes 0..5 are the job codes and 6..11 the pay rates, so
  // slot 2 uses bytes 2 and 8.
  for (int s = 0; s < 6; ++s) {
    jobCode_[s]->setText(Num(BcdByte(rec.aubRsv35[s]), 2));
    payRate_[s]->setText(Num(BcdByte(rec.aubRsv35[6 + s]), 2));
  }
  drawerReg_->setText(QString("REG# [%1]").arg(BcdByte(rec.ubRegister)));
  // The mask keeps the index inside the eight drawer texts whatever the record holds; a stored 9
  // would show text 1.
  drawerNo_->setText(xPgm_OpenDrawer[BcdByte(rec.ubDrawer) & 7]);
  dPrcLvl_->setText(Num(BcdByte(rec.ubPriceLevel), 2));
  dftScreen_->setText(Num(GetClerkScreen(reinterpret_cast<const uint8_t*>(&rec)), 3));
  // These buttons open other dialogs and have no value of their own to show, so they carry a
  // caption.
  eJobCode_->setText(xPgm_EmpDesc[kEditJobs]);
  ePayRate_->setText(xPgm_EmpDesc[kEditRates]);
  finger_->setText(xPgm_EmpDesc[kEnrol]);
  dallas_->setText(Masked(rec.aubDallas, kDallasIdLen, 14));
  DrawFlags(rec);
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDn_->setText(FuncKeyText(kPageDownCode));
  close_->setText(apubYesNo[2]);
}

// Checks the returned text itself: it must be non-empty, no longer than digits, made of digits
// only and within min..max, where a max of 0 means no upper limit. With min 1 and max 9, "0" gives
// false. On cancel or a bad entry *value is left untouched and no message is shown, so callers
// simply return.
bool P_EmployeeDlg::AskNumber(const char* title, int digits, uint32_t min, uint32_t max, int initial, int* value) {
  char text[16] = {}, result[16] = {};
  std::snprintf(text, sizeof text, "%d", initial);
  if (GetNumInput(title, result, sizeof result, text, min, max, digits, 0, 0, 0, 0) < 0) return false;
  const size_t len = std::strlen(result);
  if (len == 0 || len > size_t(digits) || std::strspn(result, "0123456789") != len) return false;
  const long v = std::strtol(result, nullptr, 10);
  if (v < long(min) || (max && v > long(max))) return false;
  *value = int(v);
  return true;
}

void P_EmployeeDlg::Employee_EmpNo_Btn_clicked() {
  doTouchBuzzer();
  const int n = Count();
  // The entry is as wide as the highest number needs: 50 employees give 2 digits, 250 give 3.
  const int digits = n >= 100 ? 3 : n >= 10 ? 2 : 1;
  int v = 0;
  if (!AskNumber(xPgm_EmpDesc[kEmpNo], digits, 1, uint32_t(n), slShown + 1, &v)) return;
  Employee_win_create(v - 1);
}

void P_EmployeeDlg::Employee_Desc_Btn_clicked() {
  doTouchBuzzer();
  if (!MayEdit()) return;
  cashier_rec rec{};
  Read(rec);
  char text[16] = {}, result[16] = {};
  std::memcpy(text, rec.acName, 12);
  if (GetStrInput(xPgm_EmpDesc[kName], text, result, sizeof result, 12, 0, 1, 0) < 0) return;
  // The field is cleared first so that a shorter name leaves no tail of the old one. A name of 12
  // characters fills the 12 bytes copied, which is why readers pass the length instead of
  // expecting a terminator.
  std::memset(rec.acName, 0, sizeof rec.acName);
  std::memcpy(rec.acName, result, strnlen(result, 12));
  Write(rec);
  desc_->setText(FieldText(reinterpret_cast<const uint8_t*>(rec.acName), 12));
}

void P_EmployeeDlg::Employee_SocialSec_Btn_clicked() {
  doTouchBuzzer();
  if (!MayEdit()) return;
  cashier_rec rec{};
  Read(rec);
  // The number stored is not offered as the initial text: it is never shown.
  char result[16] = {};
  if (GetStrInput(xPgm_EmpDesc[kSocialSec], "", result, sizeof result, 12, kStrInputSecret, 1, 0) < 0) return;
  // An empty entry that is confirmed clears the stored number, since the field is zeroed and
  // nothing is copied over it; the button then goes blank as well.
  std::memset(rec.aubRsv12, 0, sizeof rec.aubRsv12);
  std::memcpy(rec.aubRsv12, result, strnlen(result, 12));
  Write(rec);
  socialSec_->setText(result[0] ? QString(12, QChar('*')) : QString());
}

// Serves both the clock-in and the operating code: kind picks the title, the field written, the
// button updated and the set of codes searched for a clash.
void P_EmployeeDlg::AskCode(int kind) {
  doTouchBuzzer();
  if (!MayEdit()) return;
  const char* title = xPgm_EmpDesc[kind == kCodeKindClockIn ? kClkCode : kOperCode];
  cashier_rec rec{};
  Read(rec);
  char text[16] = {}, result[16] = {};
  // Password echo and no initial text: the code is never shown.
  if (GetNumInput(title, result, sizeof result, text, 0, 0, 10, 1, 0, 0, kEntryEmpCode) < 0) return;
  uint8_t code[kOpCodeLen] = {};
  // The code must pack before it is looked up, so the search never runs on a half-converted code.
  // Failure to pack and a code already held give the same error, and the record stays as it was.
  if (!PackCode(result, code) || CodeHeldBy(kind, code, slShown + 1) != 0) {
    ShowErrorTitled(title, kErrIncorrectCode);
    return;
  }
  std::memcpy(kind == kCodeKindClockIn ? rec.aubClockIn : rec.aubOpCode, code, kOpCodeLen);
  Write(rec);
  (kind == kCodeKindClockIn ? clkCode_ : operCode_)->setText(Masked(code, kOpCodeLen, 10));
}

void P_EmployeeDlg::Employee_ClkCode_Btn_clicked() { AskCode(kCodeKindClockIn); }
void P_EmployeeDlg::Employee_OperCode_Btn_clicked() { AskCode(kCodeKindOperating); }

// Needs more than MayEdit: the signed-on employee may not change their own link unless the sign-on
// used the system password. swEmpNo counts from 1 and slShown from 0, so employee 3 is compared as
// 3 == 2 + 1.
void P_EmployeeDlg::Employee_LinkAutho_Btn_clicked() {
  doTouchBuzzer();
  if (!MayEdit()) return;
  remote_global* ctx = GetECRpxgp();
  // Nobody relinks their own record: that would choose their own permissions.
  if (!ctx->ubSysPass && ctx->swEmpNo == slShown + 1) {
    ShowErrorTitled(xPgm_EmpDesc[kLinkAutho], kErrInvalidAuthority);
    return;
  }
  cashier_rec rec{};
  Read(rec);
  int v = 0;
  // The range is 1..9, so a link cannot be set back to 0 here, even if a blank record offers 0 as
  // the initial text.
  if (!AskNumber(xPgm_EmpDesc[kLinkAutho], 1, 1, 9, rec.ubAuthLevel & 0x0F, &v)) return;
  rec.ubAuthLevel = ToBcdByte(v);
  Write(rec);
  linkAutho_->setText(QString::number(v));
}

void P_EmployeeDlg::Employee_JobCode_Btn_clicked(int slot) {
  doTouchBuzzer();
  // A slot outside the six is dropped before MayEdit runs, so it cannot index past the job bytes
  // and raises no authority error.
  if (slot < 0 || slot >= 6 || !MayEdit()) return;
  cashier_rec rec{};
  Read(rec);
  int v = 0;
  if (!AskNumber(xPgm_EmpDesc[kJobCode], 2, 0, 20, BcdByte(rec.aubRsv35[slot]), &v)) return;
  // Stored as packed BCD: an entry of 12 becomes the byte 0x12, which BcdByte turns back into 12
  // for display.
  rec.aubRsv35[slot] = ToBcdByte(v);
  Write(rec);
  jobCode_[slot]->setText(Num(v, 2));
}

void P_EmployeeDlg::Employee_PayRate_Btn_clicked(int slot) {
  doTouchBuzzer();
  if (slot < 0 || slot >= 6 || !MayEdit()) return;
  cashier_rec rec{};
  Read(rec);
  int v = 0;
  if (!AskNumber(xPgm_EmpDesc[kPayRate], 2, 0, 50, BcdByte(rec.aubRsv35[6 + slot]), &v)) return;
  // The rates follow the six job codes in the same array, so slot 0 is byte 6 and slot 5 is byte
  // 11.
  rec.aubRsv35[6 + slot] = ToBcdByte(v);
  Write(rec);
  payRate_[slot]->setText(Num(v, 2));
}

void P_EmployeeDlg::Employee_DrawerRegNo_Btn_clicked() {
  doTouchBuzzer();
  if (!MayEdit()) return;
  cashier_rec rec{};
  Read(rec);
  int v = 0;
  // Accepts 0..32, and the result is stored in BCD like the other small numbers.
  if (!AskNumber(xPgm_EmpDesc[kRegNo], 2, 0, 32, BcdByte(rec.ubRegister), &v)) return;
  rec.ubRegister = ToBcdByte(v);
  Write(rec);
  drawerReg_->setText(QString("REG# [%1]").arg(v));
}

void P_EmployeeDlg::Employee_DrawerNo_Btn_clicked() {
  doTouchBuzzer();
  if (!MayEdit()) return;
  cashier_rec rec{};
  Read(rec);
  const int choice = DspPopupMenu(8, xPgm_EmpDesc[kDrawer], xPgm_OpenDrawer, 0, 0, 2, 400, kPopupCentre, kPopupCentre);
  // The menu returns the index of the chosen text, and that index is the drawer value stored. A
  // result outside 0..7, such as a negative one, leaves the record unchanged.
  if (choice < 0 || choice > 7) return;
  rec.ubDrawer = ToBcdByte(choice);
  Write(rec);
  drawerNo_->setText(xPgm_OpenDrawer[choice]);
}

// Flips the stored bit with XOR and ignores the state the button took on by itself when clicked.
// The other flags stay as they are: 0x01 with flag 0x80 becomes 0x81, and 0x01 again the next
// time. The record is read before the permission check because a refusal needs it to redraw the
// buttons.
void P_EmployeeDlg::ToggleFlag(uint8_t flag) {
  doTouchBuzzer();
  cashier_rec rec{};
  Read(rec);
  if (!MayEdit()) {
    DrawFlags(rec);  // the toggle button goes back
    return;
  }
  rec.ubFlags ^= flag;
  Write(rec);
  DrawFlags(rec);
}

void P_EmployeeDlg::Employee_TrainMode_Btn_clicked() { ToggleFlag(kEmpTraining); }
void P_EmployeeDlg::Employee_Manager_TBtn_clicked() { ToggleFlag(kEmpManager); }
void P_EmployeeDlg::Employee_ManagerMcr_Btn_clicked() { ToggleFlag(kEmpMgrMcr); }
void P_EmployeeDlg::Employee_ManagerDallas_Btn_clicked() { ToggleFlag(kEmpMgrDallas); }

// RegLeftRightHandProc runs after the new flag is written. ToggleFlag reports no result, so it
// also runs when the change was refused.
void P_EmployeeDlg::Employee_LeftHand_Btn_clicked() {
  ToggleFlag(kEmpLeftHand);
  RegLeftRightHandProc();
}

void P_EmployeeDlg::Employee_DPrcLvl_Btn_clicked() {
  doTouchBuzzer();
  if (!MayEdit()) return;
  cashier_rec rec{};
  Read(rec);
  int v = 0;
  if (!AskNumber(xPgm_EmpDesc[kPriceLevel], 2, 0, 20, BcdByte(rec.ubPriceLevel), &v)) return;
  rec.ubPriceLevel = ToBcdByte(v);
  Write(rec);
  dPrcLvl_->setText(Num(v, 2));
}

void P_EmployeeDlg::Employee_DftScreen_Btn_clicked() {
  doTouchBuzzer();
  if (!MayEdit()) return;
  cashier_rec rec{};
  Read(rec);
  int v = 0;
  if (!AskNumber(xPgm_EmpDesc[kScreenLevel], 3, 0, 200, GetClerkScreen(reinterpret_cast<const uint8_t*>(&rec)), &v))
    return;
  // The screen number is split into a hundreds byte and a BCD byte for the rest: 137 is stored as
  // 1 and 0x37, and the maximum of 200 as 2 and 0x00.
  rec.aubScreen[0] = uint8_t(v / 100);
  rec.aubScreen[1] = ToBcdByte(v % 100);
  Write(rec);
  dftScreen_->setText(Num(v, 3));
}

void P_EmployeeDlg::Employee_EJobCode_Btn_clicked() {
  doTouchBuzzer();
  // Tests the job code permission, not MayEdit, so this editor can be open to someone who may not
  // change employee records, and the other way round.
  if (!EmployeePermitted(GetECRpxgp(), kPermByteEdit, kPermJobCodeEdit)) {
    ShowErrorTitled(xPgm_EmpDesc[kEditJobs], kErrInvalidAuthority);
    return;
  }
  RunJobPayEditor(this, P_JobPayEditDlg::kModeJobCode);
  HoldMacros();  // this dialog is still open
}

void P_EmployeeDlg::Employee_EPayRate_Btn_clicked() {
  doTouchBuzzer();
  // The pay rate editor has a bit of its own in the same permission byte, so the right to one list
  // does not give the right to the other.
  if (!EmployeePermitted(GetECRpxgp(), kPermByteEdit, kPermPayRateEdit)) {
    ShowErrorTitled(xPgm_EmpDesc[kEditRates], kErrInvalidAuthority);
    return;
  }
  RunJobPayEditor(this, P_JobPayEditDlg::kModePayRate);
  HoldMacros();
}

void P_EmployeeDlg::Employee_DallasKey_Btn_clicked() {
  doTouchBuzzer();
  if (!MayEdit()) return;
  cashier_rec rec{};
  Read(rec);
  // The hook is optional and may be unset; when present, it runs before the box that waits for the
  // key.
  if (Services().dallasInit) Services().dallasInit();
  Confirm_yn_Dlg box(this);
  box.setTitle(xPgm_EmpDesc[kDallas]);
  box.setContent(xPgm_Emp_Dallas);
  box.setMode(Confirm_yn_Dlg::kModeDallasRead);
  const int answer = box.exec();
  HoldMacros();  // the key box lets playback go; this dialog is still open
  if (answer != 1) return;
  // Starts as zeros so that a reset from the box, which skips the conversion and the clash check,
  // clears the stored key. A key that was read must convert and must not be held already, or the
  // record is left alone.
  uint8_t id[kDallasIdLen] = {};
  if (!box.ubResetFlag) {
    if (MakeAscii2Hexa(box.aubDallasKeyText, kDallasIdLen, id) < 0 || CodeHeldBy(kCodeKindDallas, id, slShown + 1) != 0) {
      ShowErrorTitled(xPgm_EmpDesc[kDallas], kErrIncorrectCode);
      return;
    }
  }
  std::memcpy(rec.aubDallas, id, kDallasIdLen);
  Write(rec);
  dallas_->setText(Masked(rec.aubDallas, kDallasIdLen, 14));
}

void P_EmployeeDlg::Employee_FingerPrint_Btn_clicked() {
  doTouchBuzzer();
  if (!MayEdit()) return;
  {
    // The inner block destroys the enrolment dialog before HoldMacros runs, so nothing its closing
    // does can undo that call. This slot writes no employee record itself; it only passes the
    // employee's number, counted from 1.
    FingerEnrolDlg enrol(this, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
    enrol.setCode(int(slShown + 1), FingerEnrolDlg::kModeEnrol);
    enrol.exec();
  }
  HoldMacros();
}

void P_EmployeeDlg::Employee_PageUp_clicked() {
  doTouchBuzzer();
  // Wraps round from the first employee to the last; with a single record it redraws that same
  // one.
  Employee_win_create(slShown == 0 ? Count() - 1 : slShown - 1);
}

void P_EmployeeDlg::Employee_PageDn_clicked() {
  doTouchBuzzer();
  Employee_win_create(slShown + 1 >= Count() ? 0 : slShown + 1);
}

void P_EmployeeDlg::Employee_TabMain_currentChanged(QWidget*) {
  if (ubFirstTab) {
    ubFirstTab = 0;
    return;
  }
  doTouchBuzzer();
}

// The close button and reject both end here, and left_ makes the work run once. With nobody signed
// on, under the system password, or when the record cannot be read, the working copy is left
// alone, but Leave is still called.
void P_EmployeeDlg::Leave2() {
  if (left_) return;
  left_ = true;
  remote_global* ctx = GetECRpxgp();
  if (ctx->swEmpNo > 0 && !ctx->ubSysPass) {
    cashier_rec rec{};
    if (GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, &rec, sizeof rec) == 1) {
      // The working copy keeps the drawer the sign-on gave an employee without one.
      const uint8_t drawer = ctx->aubEmpRec[47];
      std::memcpy(ctx->aubEmpRec, &rec, sizeof rec);
      if (rec.ubDrawer == 0) ctx->aubEmpRec[47] = drawer;
      // Comes after the copy, so the permissions are reloaded with the updated employee record
      // already in place.
      GetNowAuth(ctx);
      // One byte more than the name, so that a name filling all 12 still ends in a zero.
      char name[13] = {};
      std::memcpy(name, rec.acName, 12);
      DspNotification(ctx, name);
    }
  }
  Leave();
}

void P_EmployeeDlg::Employee_Close_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  Leave2();
}

// Closing by other means than the button does the same refresh but sounds no buzzer.
void P_EmployeeDlg::reject() { Leave2(); }

// Keys outside the three actions are swallowed, since the base handler is not called.
void P_EmployeeDlg::keyPressEvent(QKeyEvent* e) {
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: Employee_Close_clicked(); break;
    case KeyAct::kPageUp: Employee_PageUp_clicked(); break;
    case KeyAct::kPageDown: Employee_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

// The dialog lives on the stack, so exec has to finish before it is destroyed, and the caller
// waits until then.
void RunEmployeeEditor(QWidget* parent) {
  P_EmployeeDlg dlg(parent);
  dlg.exec();
}
