/*
 * Lays out a two-column grid of test buttons and sends each touch to its opener by button id. The
 * id ties everything together: kButtons places it, ButtonCaption names it and
 * S_HwTest_Buttongroup_clicked runs it, so a new test needs all three to agree. Some ids lead to a
 * popup first, and two actions are callbacks taken from the HwMenuShell given at construction. The
 * openers are called in place, and the menu carries on when they return.
 */
#include "system/hwtest/hw_menu_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "devices/device_layer.h"
#include "devices/hw_test.h"
#include "devices/media.h"
#include "entry/dialog_services.h"
#include "entry/text_conv.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/sys_cfg.h"
#include "system/dialog_parts.h"
#include "system/hwtest/aging_test_dlg.h"
#include "system/hwtest/contrast_dlg.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"
#include "system/hwtest/irc_test_dlg.h"
#include "system/hwtest/lcd_test_dlg.h"
#include "system/hwtest/loopback_dlg.h"

namespace hwtest {

// Entry 0 is the menu's own title, and the title for button id n is normally entry n + 1. Other
// code picks entries by fixed index, so inserting one in the middle shifts captions and popup
// titles.
const char* const xTestMenu[20] = {
    "H/W TEST", "SERIAL & IRC LOOPBACK", "DRAWER", "LCD", "TOUCH", "RTC SETTING", "RAM", "IRC",
    "PRINTER", "CONTRAST", "MSR", "DALLAS KEY", "VERSION", "FINGERPRINTS", "SD CARD TEST", "USB TEST",
    "SD/USB TEST", "AGING TEST", "NETWORK PING TEST", nullptr};

}  // namespace hwtest

namespace {

using hwtest::xTestMenu;

// Entry 0 is the popup title and the choices start at entry 1, which is why TouchPopup passes the
// array plus one.
constexpr const char* DisplayTest_Desc[] = {"TOUCH", "TOUCH TEST", "TOUCH CALIBRATION"};
constexpr const char* aubAgingTestDesc[] = {"AGING TEST WITHOUT PRINT", "AGING TEST WITH PRINT",
                                            "CHANGE AGING PROGRAM"};
constexpr const char* kMediumEntries[] = {"SD", "USB"};  // FTP is no medium to test
constexpr const char* apubKeyTestDesc[] = {"KEYBOARD TEST"};
constexpr const char* apubUpdateDesc[] = {"APPLICATION UPDATE"};
constexpr const char* kChangeProgramTitle = "CHANGE PROGRAM";
constexpr const char* kChangeProgramDone = "COMPLETE!";

constexpr int kPopupWidth = 280;
constexpr int kMediumSd = 0x63, kMediumUsb = 0x62;
constexpr int kKeyboard160 = 0, kKeyboard90 = 1;

struct MenuButton {
  int id;
  const char* name;
  int row, column;
};
// Id 16 is not used and the last button sits in column 1, so the left cell of row 8 stays empty.
constexpr MenuButton kButtons[] = {
    {0, "S_HwTest_Button_LoopBack", 0, 0},  {1, "S_HwTest_Button_Drawer", 0, 1},
    {2, "S_HwTest_Button_Lcd", 1, 0},       {3, "S_HwTest_Button_Touch", 1, 1},
    {4, "S_HwTest_Button_Rtc", 2, 0},       {5, "S_HwTest_Button_Ram", 2, 1},
    {6, "S_HwTest_Button_Irc", 3, 0},       {7, "S_HwTest_Button_Printer", 3, 1},
    {8, "S_HwTest_Button_Contrast", 4, 0},  {9, "S_HwTest_Button_CardRead", 4, 1},
    {10, "S_HwTest_Button_Dallas", 5, 0},   {11, "S_HwTest_Button_Version", 5, 1},
    {12, "S_HwTest_Button_SDTest", 6, 0},   {13, "S_HwTest_Button_Fingerprint", 6, 1},
    {14, "S_IPTestButton", 7, 0},           {15, "S_EndlessButton", 7, 1},
    {17, "S_HwTest_Upgrade_Button", 8, 1},
};

// The caption of each button id.
const char* ButtonCaption(int id) {
  // Ids 0 to 11 take the next title, so id 3 gives entry 4, "TOUCH". The ids listed here break
  // that pattern: 12 takes entry 16, "SD/USB TEST", where the rule would give entry 13.
  switch (id) {
    case 12: return xTestMenu[16];
    case 13: return apubKeyTestDesc[0];
    case 14: return xTestMenu[18];
    case 15: return xTestMenu[17];
    case 17: return apubUpdateDesc[0];
    default: return xTestMenu[id + 1];
  }
}

// Callers read the result as the zero-based index of the chosen entry, and a negative one as
// leaving the popup.
int Popup(const char* title, const char* const* entries, int count, int closeCaption) {
  return DspPopupMenu(uint16_t(count), title, entries, 0, 0, uint8_t(closeCaption), kPopupWidth, kPopupCentre,
                      kPopupCentre);
}

}  // namespace

hwtestDlg::hwtestDlg(QWidget* parent, hwtest::HwMenuShell shell, Qt::WindowFlags flags)
    : EntryDialog(parent, flags), shell_(std::move(shell)) {
  setObjectName("hwtestDlg");
  const hwtest::HwForm form =
      hwtest::MakeHwForm(this, "HwTestLabel", "HwTestFrame", "S_HwTest_Buttongroup", "S_HwTest_button_Close");
  group_ = new QButtonGroup(form.panel);
  constexpr int kCellW = 385, kCellH = 40, kGap = 3;
  for (const MenuButton& b : kButtons) {
    // The right column starts at x = 5 + 390 = 395. Rows step by 43 pixels, so row 8 starts at 8 +
    // 344 = 352 and ends at 392, just inside the panel's 395.
    QPushButton* button = MakeButton(form.panel, b.name, 5 + b.column * (kCellW + 5), 8 + b.row * (kCellH + kGap),
                                     kCellW, kCellH);
    group_->addButton(button, b.id);
  }
  connect(group_, &QButtonGroup::idClicked, this, &hwtestDlg::S_HwTest_Buttongroup_clicked);
  connect(form.close, &QPushButton::clicked, this, &hwtestDlg::S_HwTest_button_Close_clicked);
  // Must come before init, since it blanks the captions that init writes.
  languageChange();
  init();
}

void hwtestDlg::languageChange() {
  setWindowTitle("H/W Test");
  for (QLabel* l : findChildren<QLabel*>()) l->clear();
  for (QAbstractButton* b : group_->buttons()) b->setText(QString());
}

void hwtestDlg::init() {
  // The lookup goes by object name, so the names here must match those given to MakeHwForm;
  // findChild returns null for an unknown one.
  findChild<QLabel*>("HwTestLabel")->setText(toUniString(xTestMenu[0]));
  for (QAbstractButton* b : group_->buttons()) b->setText(toUniString(ButtonCaption(group_->id(b))));
  findChild<QPushButton*>("S_HwTest_button_Close")->setText(toUniString(apubYesNo[hwtest::kCloseCaption]));
}

void hwtestDlg::S_HwTest_Buttongroup_clicked(int id) {
  doTouchBuzzer();
  switch (id) {
    case 0: hwtest::RunLoopbackTest(this); break;
    case 1: hwtest::RunDrawerTest(this); break;
    case 2: hwtest::RunLcdTest(this, 0); break;
    case 3: TouchPopup(); break;
    case 4: hwtest::RunRtcSet(this); break;
    case 5: hwtest::RunRamTest(this); break;
    case 6: IrcPopup(); break;
    case 7: hwtest::RunPrinterTest(this); break;
    case 8: hwtest::RunContrast(this); break;
    case 9: hwtest::RunCardReaderTest(this); break;
    case 10: hwtest::RunDallasTest(this); break;
    case 11: hwtest::RunVersion(this); break;
    case 12: MediumPopup(); break;
    case 13: KeyboardTest(); break;
    case 14: hwtest::RunPingTest(this); break;
    case 15: S_EndlessButton_clicked(); break;
    case 17: S_HwTest_Upgrade_Button_clicked(); break;
    default: break;
  }
}

void hwtestDlg::TouchPopup() {
  // The popup comes back after each test, until a negative choice returns to the menu.
  for (;;) {
    const int choice = Popup(DisplayTest_Desc[0], DisplayTest_Desc + 1, 2, hwtest::kCloseCaption);
    if (choice < 0) return;
    if (choice == 0) hwtest::RunTouchTest(this);
    else if (choice == 1 && shell_.touchCalibrate) shell_.touchCalibrate();
  }
}

void hwtestDlg::IrcPopup() {
  for (;;) {
    const int choice = Popup(xTestMenu[7], hwtest::IRC_Desc, 2, hwtest::kCloseCaption);
    if (choice < 0) return;
    // An empty std::function throws when called, so it is tested first. The setting's result is
    // not used here.
    if (choice == 0 && shell_.regSetting) shell_.regSetting();
    else if (choice == 1) hwtest::RunIrcSysTest();
  }
}

// Asks only once, unlike the touch and IRC popups: after the medium test the operator is back at
// the menu.
void hwtestDlg::MediumPopup() {
  const int choice = Popup(xTestMenu[16], kMediumEntries, 2, hwtest::kCloseCaption);
  if (choice == 0) hwtest::RunMediaTest(this, kMediumSd);
  else if (choice == 1) hwtest::RunMediaTest(this, kMediumUsb);
}

void hwtestDlg::KeyboardTest() {
  // Only the low byte decides the type. With any type other than the two known ones the button
  // does nothing beyond its buzzer.
  const int type = getKeyType() & 0xFF;
  if (type == kKeyboard160 || type == kKeyboard90) hwtest::RunKeyboardTest(this, type);
}

void hwtestDlg::S_EndlessButton_clicked() {
  // Choices 0 and 1 are handed on unchanged as the aging test's mode, so the order of
  // aubAgingTestDesc matters. Choice 2 changes the program instead.
  const int choice = Popup(xTestMenu[17], aubAgingTestDesc, 3, hwtest::kSaveCaption);
  if (choice == 0 || choice == 1) {
    hwtest::RunAgingTest(this, uint8_t(choice));
  } else if (choice == 2 && runagingpgm() == 0) {
    // Reached only when runagingpgm returns 0. The message comes before exitprogram, so the
    // operator sees the outcome first; any other result goes back to the menu.
    DspMessageBox(GetECRpxgp(), kChangeProgramTitle, kChangeProgramDone, 0);
    exitprogram(0);
  }
}

void hwtestDlg::S_HwTest_Upgrade_Button_clicked() { hwtest::RunAppUpdate(this); }

void hwtestDlg::S_HwTest_button_Close_clicked() {
  doTouchBuzzer();
  accept();
}

// Other keys are swallowed, because the base class handler is not called for them.
void hwtestDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_HwTest_button_Close_clicked();
}

namespace hwtest {

// The callbacks move into the dialog, so whatever they refer to must stay valid until exec
// returns.
void RunHwTestMenu(QWidget* parent, HwMenuShell shell) {
  hwtestDlg dlg(parent, std::move(shell));
  dlg.exec();
}

}  // namespace hwtest
