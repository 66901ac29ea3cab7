/*
 * Lets the operator page through the printer types, pick one and edit its command strings. The
 * pair page_ and button_ is the whole selection; selectedType() combines them, and both display
 * methods draw from it. DoPrinterDescDisplay() redraws the type names and then calls
 * DoPrinterCmdDisplay(), which redraws the check marks and the strings. Each of the 22 command
 * slots passes its fixed numbers to EditCommand(), which runs the keypad, saves the result and
 * refreshes the strings. A change of page_ or button_ therefore has to come before the redraw.
 */
#include "system/prt_driver_dlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "devices/device_layer.h"
#include "devices/port_def.h"
#include "devices/prt_drv_cmd.h"
#include "engine/register/macro.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "entry/text_conv.h"
#include "store/default_layouts.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "system/dialog_parts.h"
#include "system/hex_keypad_dlg.h"

namespace {

// Function key numbers, used here only to look up the captions of the two paging buttons.
constexpr int kFuncPageUp = 96, kFuncPageDown = 95;
constexpr const char* kTitle = "PRINTER DRIVER SELECTIONS";
constexpr const char* kWhich[2] = {"START", "CANCEL"};
constexpr const char* kCommandWord = "COMMAND";
// Row words of the object names, by command number.
constexpr const char* kRowWord[11] = {"Initialize", "Compressed", "RedRev",  "Expanded", "Bold",    "Underline",
                                      "LongFeed",   "FullCut",    "PartCut", "Standard", "Logo"};

}  // namespace

S_PrnDrvSelDlg::S_PrnDrvSelDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "S_PrnDrvSelDlg"));
  setModal(modal);

  title_ = MakeLabel(this, "S_PrnDrvSel_Title_label", 10, 6, 780, 36);

  auto* typeBox = new QFrame(this);
  typeBox->setObjectName("S_PrnDrvSel_Type_groupBox");
  typeBox->setGeometry(10, 48, 250, 368);
  typeBox->setFrameShape(QFrame::StyledPanel);
  typeTitle_ = MakeLabel(typeBox, "S_PrnDrvSel_PrnTypeTitle_label", 5, 4, 240, 26);
  types_ = new QButtonGroup(this);
  types_->setObjectName("S_PrnDrvSel_Type_buttonGroup");
  // The check marks follow the selection alone (DoPrinterCmdDisplay).
  types_->setExclusive(false);
  // The button's index is also its group id, which the click slot adds to the page offset. The
  // eighth button ends at 34 + 36 * 7 + 34 = 320, just above the paging buttons at 326.
  for (int i = 0; i < kTypesPerPage; ++i) {
    typeBtn_[i] = MakeButton(typeBox, QStringLiteral("S_PrnDrvSel_Type%1_button").arg(i + 1), 5, 34 + 36 * i, 240, 34);
    typeBtn_[i]->setCheckable(true);
    types_->addButton(typeBtn_[i], i);
  }
  upDn_ = new QButtonGroup(this);
  upDn_->setObjectName("S_PrnDrvSel_TypeUpDn_buttonGroup");
  up_ = MakeButton(typeBox, "S_PrnDrvSel_TypeUp_button", 5, 326, 118, 36);
  down_ = MakeButton(typeBox, "S_PrnDrvSel_TypeDn_button", 127, 326, 118, 36);
  upDn_->addButton(up_, 0);
  upDn_->addButton(down_, 1);

  // The two headings stand over the button columns of the rows below: a row starts at 270, and
  // each column is 170 wide with a gap of 5, giving 445 and 620.
  startTitle_ = MakeLabel(this, "S_PrnDrvSel_StartTitle_label", 445, 48, 170, 26);
  endTitle_ = MakeLabel(this, "S_PrnDrvSel_EndTitle_label", 620, 48, 170, 26);
  for (int c = 0; c < kCommands; ++c) {
    const QString word = QString::fromLatin1(kRowWord[c]);
    auto* row = new QWidget(this);
    // The last row, c = 10, starts at 438 and ends at 472, inside the 480-pixel height. The layout
    // places the three widgets, so their own positions of 0, 0 do not matter.
    row->setGeometry(270, 78 + 36 * c, 520, 34);
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName("S_PrnDrvSel_" + word + "_layout");
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    cmdLabel_[c] = MakeLabel(row, "S_PrnDrvSel_" + word + "_label", 0, 0, 170, 34);
    cmdLabel_[c]->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    cmdBtn_[c][0] = MakeButton(row, "S_PrnDrvSel_" + word + "_Start_button", 0, 0, 170, 34);
    cmdBtn_[c][1] = MakeButton(row, "S_PrnDrvSel_" + word + "_Cancel_button", 0, 0, 170, 34);
    layout->addWidget(cmdLabel_[c]);
    layout->addWidget(cmdBtn_[c][0]);
    layout->addWidget(cmdBtn_[c][1]);
  }

  auto* closeFrame = new QFrame(this);
  closeFrame->setObjectName("S_PrnDrvSel_Close_Frame");
  closeFrame->setGeometry(10, 424, 250, 50);
  yes_ = MakeButton(closeFrame, "S_PrnDrvSel_Yes_button", 5, 5, 240, 40);

  // Has to run before init(): it blanks the headings and the close button's caption, which init()
  // then fills.
  languageChange();
  connect(types_, &QButtonGroup::idClicked, this, &S_PrnDrvSelDlg::S_PrnDrvSel_Type_buttonGroup_clicked);
  connect(upDn_, &QButtonGroup::idClicked, this, &S_PrnDrvSelDlg::S_PrnDrvSel_TypeUpDn_buttonGroup_clicked);
  using Slot = void (S_PrnDrvSelDlg::*)();
  // Row c is connected to the buttons of command c, so the rows must keep the order of kRowWord
  // and of the command numbers passed by the slots. Column 0 is START and column 1 CANCEL.
  static constexpr Slot kSlots[kCommands][2] = {
      {&S_PrnDrvSelDlg::S_PrnDrvSel_Initialize_Start_button_clicked,
       &S_PrnDrvSelDlg::S_PrnDrvSel_Initialize_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_Compressed_Start_button_clicked,
       &S_PrnDrvSelDlg::S_PrnDrvSel_Compressed_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_RedRev_Start_button_clicked,
       &S_PrnDrvSelDlg::S_PrnDrvSel_RedRev_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_Expanded_Start_button_clicked,
       &S_PrnDrvSelDlg::S_PrnDrvSel_Expanded_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_Bold_Start_button_clicked, &S_PrnDrvSelDlg::S_PrnDrvSel_Bold_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_Underline_Start_button_clicked,
       &S_PrnDrvSelDlg::S_PrnDrvSel_Underline_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_LongFeed_Start_button_clicked,
       &S_PrnDrvSelDlg::S_PrnDrvSel_LongFeed_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_FullCut_Start_button_clicked,
       &S_PrnDrvSelDlg::S_PrnDrvSel_FullCut_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_PartCut_Start_button_clicked,
       &S_PrnDrvSelDlg::S_PrnDrvSel_PartCut_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_Standard_Start_button_clicked,
       &S_PrnDrvSelDlg::S_PrnDrvSel_Standard_Cancel_button_clicked},
      {&S_PrnDrvSelDlg::S_PrnDrvSel_Logo_Start_button_clicked, &S_PrnDrvSelDlg::S_PrnDrvSel_Logo_Cancel_button_clicked},
  };
  for (int c = 0; c < kCommands; ++c)
    for (int which = 0; which < 2; ++which) connect(cmdBtn_[c][which], &QPushButton::clicked, this, kSlots[c][which]);
  connect(yes_, &QPushButton::clicked, this, &S_PrnDrvSelDlg::S_PrnDrvSel_Yes_button_clicked);
  init();
}

void S_PrnDrvSelDlg::init() {
  setGeometry(0, 0, 800, 480);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  title_->setText(Caption(kTitle));
  yes_->setText(Caption(apubYesNo[2]));
  // The entry just after the last printer type holds the heading of the list.
  typeTitle_->setText(Caption(xPrtDrvMenu[kPrtDrvTypes]));
  startTitle_->setText(Caption(kWhich[0]));
  endTitle_->setText(Caption(kWhich[1]));
  for (int c = 0; c < kCommands; ++c) cmdLabel_[c]->setText(Caption(xPrtCmdMenu[c]));
  up_->setText(FuncKeyText(kFuncPageUp));
  down_->setText(FuncKeyText(kFuncPageDown));
  // The first type is selected before the first drawing, because the display methods read both
  // fields.
  page_ = button_ = 0;
  DoPrinterDescDisplay();
}

void S_PrnDrvSelDlg::languageChange() {
  setWindowTitle(QString::fromLatin1(kTitle));
  for (QLabel* l : {title_, typeTitle_, startTitle_, endTitle_}) l->clear();
  yes_->setText(QString());
}

// Positions past the last type get an empty caption instead of an index beyond the types in
// xPrtDrvMenu.
void S_PrnDrvSelDlg::DoPrinterDescDisplay() {
  for (int i = 0; i < kTypesPerPage; ++i) {
    const int type = page_ * kTypesPerPage + i;
    typeBtn_[i]->setText(type < kPrtDrvTypes ? Caption(xPrtDrvMenu[type]) : QString());
  }
  DoPrinterCmdDisplay();
}

void S_PrnDrvSelDlg::DoPrinterCmdDisplay() {
  // A click toggles a checkable button by itself and the group is not exclusive, so every mark is
  // set again here. Without this, a second click on the selected type would clear its mark.
  for (int i = 0; i < kTypesPerPage; ++i) typeBtn_[i]->setChecked(i == button_);
  // One buffer serves all the strings, since fromLatin1() copies the text before the next call
  // overwrites it.
  char text[kPrtCmdTextLen + 1];
  for (int c = 0; c < kCommands; ++c)
    for (int which = 0; which < 2; ++which)
      cmdBtn_[c][which]->setText(QString::fromLatin1(getPrtCmdDesc(text, uint16_t(selectedType()), uint16_t(which),
                                                                   uint16_t(c))));
}

// The id is the position on the page: button 3 on page 1 selects type 1 * 8 + 3 = 11. The redraw
// runs even when the selection stays the same, to undo the toggle made by the click.
void S_PrnDrvSelDlg::S_PrnDrvSel_Type_buttonGroup_clicked(int button) {
  doTouchBuzzer();
  // The empty buttons of the last page are hidden; a type beyond the list is never selected.
  if (page_ * kTypesPerPage + button < kPrtDrvTypes) button_ = button;
  DoPrinterCmdDisplay();
}

void S_PrnDrvSelDlg::S_PrnDrvSel_TypeUpDn_buttonGroup_clicked(int button) {
  doTouchBuzzer();
  // The page is held between 0 and kLastPage: up on page 0 gives max(-1, 0) = 0, and down on page
  // 2 gives min(3, 2) = 2. Either way the page is unchanged, and the early return keeps the
  // selected type.
  const int page = button == 0 ? std::max(page_ - 1, 0) : std::min(page_ + 1, kLastPage);
  if (page == page_) return;
  page_ = page;
  // The loop starts at the first position the last page does not fill. With 20 types, for example,
  // it would start at 20 - 16 = 4 and hide buttons 4 to 7 there, then show them again on the other
  // pages.
  for (int i = kPrtDrvTypes - kLastPage * kTypesPerPage; i < kTypesPerPage; ++i)
    typeBtn_[i]->setVisible(page_ != kLastPage);
  // The old position may have no type on the new page, so the selection returns to the first
  // button before the redraw.
  button_ = 0;
  DoPrinterDescDisplay();
}

// Changes nothing unless the keypad is accepted. The selected type is read once, and that value
// serves both the title and the save.
void S_PrnDrvSelDlg::EditCommand(int command, int which) {
  doTouchBuzzer();
  const int type = selectedType();
  Input_Hex_Dlg keypad(this, "Input_Hex_Dlg", true, Qt::FramelessWindowHint);
  // The four-argument arg() fills all the places in one pass, so a percent sign in a menu text is
  // not taken for another place marker.
  keypad.setTitle(QStringLiteral("%1 %2 %3 %4")
                      .arg(QString::fromLatin1(xPrtDrvMenu[type]), QString::fromLatin1(xPrtCmdMenu[command]),
                           QString::fromLatin1(kWhich[which]), QString::fromLatin1(kCommandWord)));
  keypad.setLineLength(kPrtCmdTextLen);
  // The keypad starts from the text on the button, so the button has to show the stored string for
  // the selected type.
  keypad.setValue(cmdBtn_[command][which]->text());
  if (keypad.exec() != QDialog::Accepted) return;
  // One byte more than the longest line, for the terminating zero that strlen() relies on.
  char text[kPrtCmdTextLen + 1];
  keypad.getString(text, sizeof text);
  // The order here is which, type, command, while getPrtCmdDesc() takes type, which, command. The
  // arguments are plain integers, so the compiler would not notice a swap.
  PrtDrvCmd_Save(uint8_t(which), uint8_t(type), uint8_t(command), text, uint8_t(std::strlen(text)));
  DoPrinterCmdDisplay();
}

// Each slot passes its command number, then 0 for START or 1 for CANCEL. The numbers index
// xPrtCmdMenu and cmdBtn_ and are saved with the string, so they must match the row the button is
// in.
void S_PrnDrvSelDlg::S_PrnDrvSel_Initialize_Start_button_clicked() { EditCommand(0, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Initialize_Cancel_button_clicked() { EditCommand(0, 1); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Compressed_Start_button_clicked() { EditCommand(1, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Compressed_Cancel_button_clicked() { EditCommand(1, 1); }
void S_PrnDrvSelDlg::S_PrnDrvSel_RedRev_Start_button_clicked() { EditCommand(2, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_RedRev_Cancel_button_clicked() { EditCommand(2, 1); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Expanded_Start_button_clicked() { EditCommand(3, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Expanded_Cancel_button_clicked() { EditCommand(3, 1); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Bold_Start_button_clicked() { EditCommand(4, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Bold_Cancel_button_clicked() { EditCommand(4, 1); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Underline_Start_button_clicked() { EditCommand(5, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Underline_Cancel_button_clicked() { EditCommand(5, 1); }
void S_PrnDrvSelDlg::S_PrnDrvSel_LongFeed_Start_button_clicked() { EditCommand(6, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_LongFeed_Cancel_button_clicked() { EditCommand(6, 1); }
void S_PrnDrvSelDlg::S_PrnDrvSel_FullCut_Start_button_clicked() { EditCommand(7, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_FullCut_Cancel_button_clicked() { EditCommand(7, 1); }
void S_PrnDrvSelDlg::S_PrnDrvSel_PartCut_Start_button_clicked() { EditCommand(8, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_PartCut_Cancel_button_clicked() { EditCommand(8, 1); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Standard_Start_button_clicked() { EditCommand(9, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Standard_Cancel_button_clicked() { EditCommand(9, 1); }
// Command 10 is the last one, kCommands - 1; a further command would need a new row in kSlots and
// kRowWord too.
void S_PrnDrvSelDlg::S_PrnDrvSel_Logo_Start_button_clicked() { EditCommand(10, 0); }
void S_PrnDrvSelDlg::S_PrnDrvSel_Logo_Cancel_button_clicked() { EditCommand(10, 1); }

// Only closes the dialog: EditCommand() has already saved each accepted string, so nothing is left
// to store here.
void S_PrnDrvSelDlg::S_PrnDrvSel_Yes_button_clicked() {
  doTouchBuzzer();
  accept();
}
