/*
 * Lets the operator design the touch-key screens: a grid shows one screen, and four tabs change
 * the selected key, the marked keys or the screen's list trailer. Most edits go into the working
 * copy xFuncList and set pending_; DoDisplayKeyContents() or CommitPending() then writes them to
 * the stored record, and DoDisplayKeyRelocation() redraws the grid from that record. Font and
 * shape changes go straight to the stored record, after any pending edit. A pending edit belongs
 * to screen_ and key_, so it must be written before either of them moves on.
 */
#include "system/keylayout/s_keyrelocationdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/from_to_dlg.h"
#include "entry/func_key_text.h"
#include "entry/key_picture.h"
#include "entry/s_keycodedlg.h"
#include "entry/select_func_dlg.h"
#include "entry/text_conv.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/plu.h"
#include "system/button_image_sel_dlg.h"
#include "system/dialog_parts.h"
#include "system/keylayout/key_screens.h"
#include "system/plu_pages.h"

using namespace keylayout;

namespace {

constexpr int kAskSure = 85;  // "ARE YOU SURE?"
// Indexed by the font size class in a key's flag byte, which is also the index in the font size
// box.
constexpr int kFontPoints[4] = {10, 12, 14, 18};
// A wide or tall key spans two cells and, for grid pitches of 103 and 79, nearly all of the gap
// between them.
constexpr int kKeyWidth = 102, kKeyHeight = 78, kWideKey = 204, kTallKey = 156;
constexpr int kLastScreenPage = kLastScreen / S_KeyRelocationDlg::kListRows;  // 12
constexpr uint8_t kBigBits = kKeyDoubleWidth | kKeyDoubleHeight;
constexpr int kPlaceholderColour = 1;

constexpr const char* kMainScreen = "MAIN SCREEN";
constexpr const char* kApplyTitle = "APPLY TO ANOTHER \nSCREEN";
constexpr const char* kExchangeKey = "DO YOU REALLY EXCHANGE KEY?";
constexpr const char* kLevels[4] = {"LEVEL1", "LEVEL2", "LEVEL3", "LEVEL4"};
constexpr const char* kKinds[4] = {"FUNCTION", "PLU", "KEY LINK", "MACRO"};

QColor Rgb(const int (&rgb)[3]) { return QColor(rgb[0], rgb[1], rgb[2]); }

// The stored name may fill its field with no terminator, so strnlen() bounds the copy.
std::string Name(int code) {
  const func_key k = ReadFuncKey(code);
  return std::string(k.acName, strnlen(k.acName, kFuncNameLen));
}

std::string Field(const char* text, size_t max) { return std::string(text, strnlen(text, max)); }

// Each byte holds two decimal digits, the high half first: 0x47 gives "47".
std::string PluDigits(const uint8_t* code) {
  std::string digits;
  for (int i = 0; i < kPluCodeLen; ++i) {
    digits += char('0' + (code[i] >> 4));
    digits += char('0' + (code[i] & 0x0F));
  }
  return digits;
}

// The caption of key k of a stored screen, wrapped for its font and shape.
std::string KeyCaption(const func_list& list, int screen, int k) {
  const uint8_t flag = list.ubFlag[k];
  // The style follows the two size bits: 0 normal, 1 tall, 2 wide, 3 both.
  const int style = (flag & kBigBits) == 0                  ? 0
                    : (flag & kBigBits) == kKeyDoubleHeight ? 1
                    : (flag & kBigBits) == kKeyDoubleWidth  ? 2
                                                            : 3;
  const int size_class = (flag & kKeyFontMask) >> kKeyFontShift;
  char out[kCaptionLen] = {};
  // An own caption goes in through out itself, with code 0. With the flag set but no text stored,
  // the key falls back to the name of its code.
  if ((flag & kKeyOwnCaption) && list.acDesc[k][0] != '\0') {
    std::snprintf(out, sizeof out, "%.*s", kFuncListDescLen, list.acDesc[k]);
    GetFuncDesc(out, 0, 3, size_class, style);
  } else {
    int code = list.uwKeyCode[k];
    // All PLU keys store the same code, so the key's place is added to tell them apart. The offset
    // is the index of its NLU entry: key 5 of screen 2 adds 85.
    if (code == keycode::kPlu) code = keycode::kPlu + screen * kFuncListKeys + k;
    GetFuncDesc(out, code, 1, size_class, style);
  }
  return out;
}

// The same colour goes into Button and Window, so the widget looks alike whichever of the two
// roles its background is filled from.
void Paint(QWidget* w, const QColor& back, const QColor& text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Button, back);
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::ButtonText, text);
  w->setPalette(p);
}

template <class W>
W* Make(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QPushButton* Button(QWidget* parent, const char* name, int x, int y, int w, int h) {
  return MakeButton(parent, QString::fromLatin1(name), x, y, w, h);
}

QLabel* Label(QWidget* parent, const char* name, int x, int y, int w, int h) {
  QLabel* l = MakeLabel(parent, QString::fromLatin1(name), x, y, w, h);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->setWordWrap(true);
  return l;
}

QCheckBox* Check(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* c = Make<QCheckBox>(parent, name);
  c->setGeometry(x, y, w, h);
  c->setFocusPolicy(Qt::NoFocus);
  return c;
}

QGroupBox* Group(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* g = Make<QGroupBox>(parent, name);
  g->setGeometry(x, y, w, h);
  return g;
}

}  // namespace

S_KeyRelocationDlg::S_KeyRelocationDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "S_KeyRelocationDlg"));
  setModal(modal);
  S_KeyRelocation_Main_frame = Make<QFrame>(this, "S_KeyRelocation_Main_frame");
  S_KeyRelocation_Main_frame->setGeometry(0, 0, 800, 480);
  S_KeyRelocation_Main_frame->setFrameShape(QFrame::StyledPanel);
  QFrame* main = S_KeyRelocation_Main_frame;

  S_KeyRelocation_buttonGroup = Make<QFrame>(main, "S_KeyRelocation_buttonGroup");
  S_KeyRelocation_buttonGroup->setGeometry(5, 3, 413, 475);
  keys_ = new QButtonGroup(this);
  // A button is made for every key of the record, drawn or not, so that indexes and group ids
  // equal key numbers. Place and size come later from DoDisplayKeyRelocation().
  for (int k = 0; k < kFuncListKeys; ++k) {
    const std::string n = "S_KeyRelocation_item" + std::to_string(k + 1) + "_button";
    px_btn[k] = Button(S_KeyRelocation_buttonGroup, n.c_str(), 0, 0, kKeyWidth, kKeyHeight);
    // Flat means not selected. Most styles paint no background for a flat button, so
    // autoFillBackground is needed for the key's colour to show.
    px_btn[k]->setFlat(true);
    px_btn[k]->setAutoFillBackground(true);
    keys_->addButton(px_btn[k], k);
  }
  S_KeyRelocation_MainTitle_label = MakeLabel(main, "S_KeyRelocation_MainTitle_label", 425, 5, 370, 30);
  S_KeyRelocation_MainTitle_label->setFont(VeraMono(18));

  S_KeyRelocation_tabWidget = Make<QTabWidget>(main, "S_KeyRelocation_tabWidget");
  S_KeyRelocation_tabWidget->setGeometry(425, 5, 370, 400);
  S_KeyRelocation_tabWidget->setFocusPolicy(Qt::NoFocus);
  QWidget* pages[4];
  for (QWidget*& page : pages) {
    // Made without a parent; addTab() hands the page to the tab widget, which then owns it.
    page = new QWidget;
    S_KeyRelocation_tabWidget->addTab(page, QString());
  }
  BuildPgmTab(pages[0]);
  BuildDesignTab(pages[1]);
  BuildListTab(pages[2]);
  BuildScreenTab(pages[3]);

  S_KeyRelocation_ScreenbuttonGroup = Make<QFrame>(main, "S_KeyRelocation_ScreenbuttonGroup");
  S_KeyRelocation_ScreenbuttonGroup->setGeometry(425, 407, 370, 30);
  S_KeyRelocation_Screen2_button = Button(S_KeyRelocation_ScreenbuttonGroup, "S_KeyRelocation_Screen2_button", 0, 0,
                                          270, 30);
  S_KeyRelocation_ScreenUpDnbuttonGroup = Make<QFrame>(S_KeyRelocation_ScreenbuttonGroup,
                                                       "S_KeyRelocation_ScreenUpDnbuttonGroup");
  S_KeyRelocation_ScreenUpDnbuttonGroup->setGeometry(272, 0, 98, 30);
  // Id 0 goes to the lower screen number, id 1 to the higher; the click handler depends on these
  // ids.
  screenUpDn_ = new QButtonGroup(this);
  screenUpDn_->addButton(Button(S_KeyRelocation_ScreenUpDnbuttonGroup, "S_KeyRelocation_ScreenUp_button", 0, 0, 48, 30),
                         0);
  screenUpDn_->addButton(
      Button(S_KeyRelocation_ScreenUpDnbuttonGroup, "S_KeyRelocation_ScreenDn_button", 50, 0, 48, 30), 1);

  S_KeyRelocation_EndGroup = Make<QFrame>(main, "S_KeyRelocation_EndGroup");
  S_KeyRelocation_EndGroup->setGeometry(425, 440, 370, 35);
  S_KeyRelocation_MultiCheck_checkBox = Check(S_KeyRelocation_EndGroup, "S_KeyRelocation_MultiCheck_checkBox", 5, 0,
                                              200, 35);
  S_KeyRelocation_close_button = Button(S_KeyRelocation_EndGroup, "S_KeyRelocation_close_button", 250, 0, 120, 35);

  // Everything above must exist by now, as this and init() write into the widgets.
  languageChange();
  resize(800, 480);

  connect(keys_, &QButtonGroup::idClicked, this, &S_KeyRelocationDlg::S_KeyRelocation_buttonGroup_clicked);
  connect(S_KeyRelocation_KeyCodeList_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_KeyCodeList_button_clicked);
  connect(colors_, &QButtonGroup::idClicked, this, &S_KeyRelocationDlg::S_KeyRelocation_BtnColor_buttonGroup_clicked);
  connect(S_KeyRelocation_BtnImage_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_BtnImage_button_clicked);
  connect(S_KeyRelocation_Reset_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Reset_button_clicked);
  connect(types_, &QButtonGroup::idClicked, this, &S_KeyRelocationDlg::S_KeyRelocation_type_buttonGroup_clicked);
  connect(S_KeyRelocation_font_comboBox, &QComboBox::highlighted, this,
          &S_KeyRelocationDlg::S_KeyRelocation_font_comboBox_highlighted);
  connect(S_KeyRelocation_font_comboBox, &QComboBox::activated, this,
          &S_KeyRelocationDlg::S_KeyRelocation_font_comboBox_activated);
  connect(S_KeyRelocation_Place_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Place_button_clicked);
  connect(S_KeyRelocation_Shape_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Shape_button_clicked);
  connect(S_KeyRelocation_close_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_close_button_clicked);
  connect(S_KeyRelocation_Copy_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Copy_button_clicked);
  connect(fontColors_, &QButtonGroup::idClicked, this, &S_KeyRelocationDlg::S_KeyRelocation_FontColor_Btn_clicked);
  connect(S_KeyRelocation_ScreenDesc_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_ScreenDesc_button_clicked);
  connect(S_KeyRelocation_QuickPlu_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_QuickPlu_button_clicked);
  connect(S_KeyRelocation_Link_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Link_button_clicked);
  connect(S_KeyRelocation_SelectNum_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_SelectNum_button_clicked);
  connect(S_KeyRelocation_Multi_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Multi_button_clicked);
  connect(S_KeyRelocation_AllowDone_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_AllowDone_button_clicked);
  connect(S_KeyRelocation_BackImage_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_BackImage_button_clicked);
  connect(S_KeyRelocation_MultiCheck_checkBox, &QCheckBox::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_MultiCheck_checkBox_clicked);
  connect(kinds_, &QButtonGroup::idClicked, this, &S_KeyRelocationDlg::S_KeyRelocation_LayoutType_btnGrp_clicked);
  connect(S_KeyRelocation_PageUp1_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_PageUp1_button_clicked);
  connect(S_KeyRelocation_PageDn1_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_PageDn1_button_clicked);
  connect(S_KeyRelocation_listBox2, &QListWidget::itemPressed, this,
          &S_KeyRelocationDlg::S_KeyRelocation_listBox2_mouseButtonPressed);
  connect(S_KeyRelocation_listBox2, &QListWidget::currentRowChanged, this,
          &S_KeyRelocationDlg::S_KeyRelocation_listBox2_highlighted);
  connect(S_KeyRelocation_PageUp2_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_PageUp2_button_clicked);
  connect(S_KeyRelocation_PageDn2_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_PageDn2_button_clicked);
  connect(S_KeyRelocation_tabWidget, &QTabWidget::currentChanged, this,
          &S_KeyRelocationDlg::S_KeyRelocation_tabWidget_currentChanged);
  connect(S_KeyRelocation_listBox1, &QListWidget::itemPressed, this,
          &S_KeyRelocationDlg::S_KeyRelocation_listBox1_mouseButtonPressed);
  connect(S_KeyRelocation_listBox1, &QListWidget::currentRowChanged, this,
          &S_KeyRelocationDlg::S_KeyRelocation_listBox1_highlighted);
  connect(S_KeyRelocation_Screen_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Screen_button_clicked);
  connect(S_KeyRelocation_Auto2_CheckBox, &QCheckBox::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Auto2_CheckBox_clicked);
  connect(S_KeyRelocation_Auto1_CheckBox, &QCheckBox::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Auto1_CheckBox_clicked);
  connect(screenUpDn_, &QButtonGroup::idClicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_ScreenUpDnbuttonGroup_clicked);
  connect(S_KeyRelocation_Screen2_button, &QPushButton::clicked, this,
          &S_KeyRelocationDlg::S_KeyRelocation_Screen2_button_clicked);
  // Runs after the connections, so the tab change it makes reaches its slot; init() raises quiet_
  // around that step to keep it silent.
  init();
}

S_KeyRelocationDlg::~S_KeyRelocationDlg() = default;

void S_KeyRelocationDlg::BuildPgmTab(QWidget* page) {
  S_KeyRelocation_KeyPgm_groupBox = Group(page, "S_KeyRelocation_KeyPgm_groupBox", 4, 2, 358, 150);
  QWidget* g = S_KeyRelocation_KeyPgm_groupBox;
  S_KeyRelocation_KeyCode_label = Label(g, "S_KeyRelocation_KeyCode_label", 6, 20, 170, 30);
  S_KeyRelocation_KeyCodeList_button = Button(g, "S_KeyRelocation_KeyCodeList_button", 180, 20, 84, 30);
  S_KeyRelocation_BtnImage_button = Button(g, "S_KeyRelocation_BtnImage_button", 268, 20, 84, 30);
  S_KeyRelocation_Place_label = Label(g, "S_KeyRelocation_Place_label", 6, 52, 170, 40);
  S_KeyRelocation_Place_button = Button(g, "S_KeyRelocation_Place_button", 180, 56, 84, 30);
  S_KeyRelocation_Shape_button = Button(g, "S_KeyRelocation_Shape_button", 268, 56, 84, 30);
  S_KeyRelocation_ScreenDesc_label = Label(g, "S_KeyRelocation_ScreenDesc_label", 6, 88, 170, 30);
  S_KeyRelocation_ScreenDesc_button = Button(g, "S_KeyRelocation_ScreenDesc_button", 180, 88, 84, 30);
  S_KeyRelocation_Reset_label = Label(g, "S_KeyRelocation_Reset_label", 6, 118, 170, 30);
  S_KeyRelocation_Reset_button = Button(g, "S_KeyRelocation_Reset_button", 180, 118, 84, 30);
  S_KeyRelocation_QuickPlu_button = Button(g, "S_KeyRelocation_QuickPlu_button", 268, 118, 84, 30);

  S_KeyRelocation_ListPgm_groupBox = Group(page, "S_KeyRelocation_ListPgm_groupBox", 4, 154, 358, 212);
  g = S_KeyRelocation_ListPgm_groupBox;
  // The table holds the addresses of the member pointers, so the loop below both creates the
  // widgets and fills the members.
  const struct {
    QLabel** label;
    const char* labelName;
    QPushButton** button;
    const char* buttonName;
    int height;
  } rows[] = {
      {&S_KeyRelocation_Link_label, "S_KeyRelocation_Link_label", &S_KeyRelocation_Link_button,
       "S_KeyRelocation_Link_button", 30},
      {&S_KeyRelocation_SelectNum_Lable, "S_KeyRelocation_SelectNum_Lable", &S_KeyRelocation_SelectNum_button,
       "S_KeyRelocation_SelectNum_button", 30},
      {&S_KeyRelocation_Multi_label, "S_KeyRelocation_Multi_label", &S_KeyRelocation_Multi_button,
       "S_KeyRelocation_Multi_button", 30},
      {&S_KeyRelocation_AllowDone_label, "S_KeyRelocation_AllowDone_label", &S_KeyRelocation_AllowDone_button,
       "S_KeyRelocation_AllowDone_button", 40},
      {&S_KeyRelocation_BackImage_label, "S_KeyRelocation_BackImage_label", &S_KeyRelocation_BackImage_button,
       "S_KeyRelocation_BackImage_button", 30},
      {&S_KeyRelocation_Copy_label, "S_KeyRelocation_Copy_label", &S_KeyRelocation_Copy_button,
       "S_KeyRelocation_Copy_button", 30},
  };
  // Each row starts 2 pixels below the one before. The first four start at 18, 50, 82 and 114; the
  // fourth is 40 high for its two-line label, which puts the fifth at 156.
  int y = 18;
  for (const auto& r : rows) {
    *r.label = Label(g, r.labelName, 6, y, 250, r.height);
    *r.button = Button(g, r.buttonName, 262, y, 90, r.height);
    y += r.height + 2;
  }
  for (QPushButton* b : {S_KeyRelocation_Multi_button, S_KeyRelocation_AllowDone_button,
                         S_KeyRelocation_BackImage_button})
    b->setCheckable(true);
}

void S_KeyRelocationDlg::BuildDesignTab(QWidget* page) {
  S_KeyRelocation_font_label = Label(page, "S_KeyRelocation_font_label", 6, 4, 140, 30);
  S_KeyRelocation_font_comboBox = Make<QComboBox>(page, "S_KeyRelocation_font_comboBox");
  S_KeyRelocation_font_comboBox->setGeometry(150, 4, 120, 30);
  S_KeyRelocation_font_comboBox->setFocusPolicy(Qt::NoFocus);
  // The position of a level in the box is the size class stored in the flag byte, so the order
  // must match kFontPoints.
  for (const char* level : kLevels) S_KeyRelocation_font_comboBox->addItem(QString::fromLatin1(level));

  S_KeyRelocation_FontColor_label = Label(page, "S_KeyRelocation_FontColor_label", 6, 38, 140, 30);
  S_KeyRelocation_FontColor_GBtn = Group(page, "S_KeyRelocation_FontColor_GBtn", 150, 36, 206, 36);
  fontColors_ = new QButtonGroup(this);
  QPushButton* white = Button(S_KeyRelocation_FontColor_GBtn, "S_KeyRelocation_FontColor_button_1", 4, 4, 96, 28);
  QPushButton* black = Button(S_KeyRelocation_FontColor_GBtn, "S_KeyRelocation_FontColor_button_2", 104, 4, 96, 28);
  Paint(white, Rgb(fontColor[1]), Rgb(fontColor[0]));
  Paint(black, Rgb(fontColor[0]), Rgb(fontColor[1]));
  // The ids are indexes into fontColor, 1 for white and 0 for black, and the click handler tests
  // for 1.
  fontColors_->addButton(white, 1);
  fontColors_->addButton(black, 0);

  S_KeyRelocation_BtnColor_buttonGroup = Group(page, "S_KeyRelocation_BtnColor_buttonGroup", 4, 76, 358, 120);
  colors_ = new QButtonGroup(this);
  // Six swatches to a row, with the colour index as id. Colour 7 falls in column 1 of the second
  // row, at x = 64, y = 54.
  for (int i = 0; i < kButtonColors; ++i) {
    const std::string n = "S_KeyRelocation_BtnColor_button_" + std::to_string(i + 1);
    QPushButton* b =
        Button(S_KeyRelocation_BtnColor_buttonGroup, n.c_str(), 6 + (i % 6) * 58, 22 + (i / 6) * 32, 54, 28);
    b->setAutoFillBackground(true);
    colors_->addButton(b, i);
  }

  S_KeyRelocation_type_buttonGroup = Group(page, "S_KeyRelocation_type_buttonGroup", 4, 198, 358, 80);
  types_ = new QButtonGroup(this);
  // Each button is drawn roughly in the shape it sets. The order is that of the Shape values,
  // since the index becomes the id passed to ChangeShape().
  const int sizes[5][2] = {{40, 30}, {40, 50}, {60, 30}, {70, 50}, {40, 30}};
  int x = 8;
  for (int i = 0; i < 5; ++i) {
    const std::string n = "S_KeyRelocation_type" + std::to_string(i + 1) + "_Button";
    types_->addButton(Button(S_KeyRelocation_type_buttonGroup, n.c_str(), x, 22, sizes[i][0], sizes[i][1]), i);
    x += sizes[i][0] + 12;
  }
  S_KeyRelocation_Auto1_CheckBox = Check(page, "S_KeyRelocation_Auto1_CheckBox", 6, 284, 340, 30);
}

void S_KeyRelocationDlg::BuildListTab(QWidget* page) {
  S_KeyRelocation_LayoutType_btnGrp = Make<QFrame>(page, "S_KeyRelocation_LayoutType_btnGrp");
  S_KeyRelocation_LayoutType_btnGrp->setGeometry(4, 2, 358, 32);
  kinds_ = new QButtonGroup(this);
  // The ids double as list kinds and as indexes into kKinds, so the order of the names there
  // matters.
  for (int i = 0; i < 4; ++i) {
    const std::string n = "S_KeyRelocation_LayoutType" + std::to_string(i + 1) + "_button";
    QPushButton* b = Button(S_KeyRelocation_LayoutType_btnGrp, n.c_str(), i * 89, 0, 87, 32);
    b->setCheckable(true);
    kinds_->addButton(b, i);
  }
  S_KeyRelocation_listBox1 = Make<QListWidget>(page, "S_KeyRelocation_listBox1");
  S_KeyRelocation_listBox1->setGeometry(4, 36, 358, 270);
  S_KeyRelocation_listBox1->setFocusPolicy(Qt::NoFocus);
  S_KeyRelocation_Auto2_CheckBox = Check(page, "S_KeyRelocation_Auto2_CheckBox", 6, 310, 100, 40);
  S_KeyRelocation_PageUp1_button = Button(page, "S_KeyRelocation_PageUp1_button", 120, 310, 118, 40);
  S_KeyRelocation_PageDn1_button = Button(page, "S_KeyRelocation_PageDn1_button", 242, 310, 118, 40);
}

void S_KeyRelocationDlg::BuildScreenTab(QWidget* page) {
  S_KeyRelocation_SelScrn_label = Label(page, "S_KeyRelocation_SelScrn_label", 6, 2, 200, 30);
  S_KeyRelocation_Screen_button = Button(page, "S_KeyRelocation_Screen_button", 210, 2, 150, 30);
  S_KeyRelocation_listBox2 = Make<QListWidget>(page, "S_KeyRelocation_listBox2");
  S_KeyRelocation_listBox2->setGeometry(4, 34, 358, 272);
  S_KeyRelocation_listBox2->setFocusPolicy(Qt::NoFocus);
  S_KeyRelocation_PageUp2_button = Button(page, "S_KeyRelocation_PageUp2_button", 4, 310, 176, 40);
  S_KeyRelocation_PageDn2_button = Button(page, "S_KeyRelocation_PageDn2_button", 186, 310, 176, 40);
}

void S_KeyRelocationDlg::languageChange() {
  setWindowTitle(QStringLiteral("KEY RELOCATION"));
  S_KeyRelocation_MainTitle_label->setText(QStringLiteral("KEY RELOCATION"));
  S_KeyRelocation_tabWidget->setTabText(0, QStringLiteral(" PGM  "));
  S_KeyRelocation_tabWidget->setTabText(1, QStringLiteral("DESIGN"));
  S_KeyRelocation_tabWidget->setTabText(2, QStringLiteral(" LIST "));
  S_KeyRelocation_tabWidget->setTabText(3, QStringLiteral("SCREEN"));
}

// Sets captions and start state. It first works out the list limits, then draws the main screen
// with key 0, fills the lists and brings the SCREEN tab to the front.
void S_KeyRelocationDlg::init() {
  setGeometry(0, 0, 800, 480);
  S_KeyRelocation_MainTitle_label->hide();
  // This button stays hidden, yet it still gets its text with Screen2, and its handler just passes
  // on to that one.
  S_KeyRelocation_Screen_button->hide();
  S_KeyRelocation_QuickPlu_button->hide();
  S_KeyRelocation_Main_frame->setFont(VeraMono(14));
  // Sixteen lines a page fit the lists without scrolling.
  S_KeyRelocation_listBox1->setFont(VeraMono(12));
  S_KeyRelocation_listBox2->setFont(VeraMono(12));
  S_KeyRelocation_MainTitle_label->setFont(VeraMono(18));

  const std::pair<QWidget*, const char*> texts[] = {
      {S_KeyRelocation_KeyPgm_groupBox, "KEY PROGRAM"},
      {S_KeyRelocation_KeyCode_label, "SELECT KEY/IMAGE"},
      {S_KeyRelocation_KeyCodeList_button, "KEY"},
      {S_KeyRelocation_BtnImage_button, "IMAGE"},
      {S_KeyRelocation_Place_label, kApplyTitle},
      {S_KeyRelocation_Place_button, "KEY"},
      {S_KeyRelocation_Shape_button, "SHAPE"},
      {S_KeyRelocation_ScreenDesc_label, "SCREEN DESCRIPTION"},
      {S_KeyRelocation_ScreenDesc_button, "KEY"},
      {S_KeyRelocation_Reset_label, "RESET KEY?"},
      {S_KeyRelocation_Reset_button, "RESET"},
      {S_KeyRelocation_ListPgm_groupBox, "LIST PROGRAM"},
      {S_KeyRelocation_Link_label, "FUNCTION LIST KEY LINK"},
      {S_KeyRelocation_SelectNum_Lable, "NUMBER OF CHOICE"},
      {S_KeyRelocation_Multi_label, "ITEM MULTIPLICATION?"},
      {S_KeyRelocation_AllowDone_label, "ALLOW EXIT FROM TABLE \nWITH DONE?"},
      {S_KeyRelocation_BackImage_label, "DISPLAY BACKGROUND IMAGE"},
      {S_KeyRelocation_Copy_label, "COPY TO ANOTHER SCREEN"},
      {S_KeyRelocation_Copy_button, "COPY"},
      {S_KeyRelocation_font_label, " FONT SIZE"},
      {S_KeyRelocation_FontColor_label, "FONT COLOR"},
      {S_KeyRelocation_BtnColor_buttonGroup, "BUTTON COLOR"},
      {S_KeyRelocation_type_buttonGroup, "BUTTON TYPE"},
      {S_KeyRelocation_Auto1_CheckBox, "AUTO SELECT NEXT BUTTON"},
      {S_KeyRelocation_Auto2_CheckBox, "AUTO"},
      {S_KeyRelocation_SelScrn_label, "SELECT SCREEN"},
      {S_KeyRelocation_MultiCheck_checkBox, "MULTI CHECK"},
      {S_KeyRelocation_close_button, "CLOSE"},
  };
  // The table mixes labels, buttons, check boxes and group boxes; the casts find the setter that
  // fits. Check boxes are caught by QAbstractButton.
  for (const auto& [w, text] : texts) {
    const QString caption = Caption(text);
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(caption);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(caption);
  }
  fontColors_->button(1)->setText(QStringLiteral("WHITE"));
  fontColors_->button(0)->setText(QStringLiteral("BLACK"));
  for (int i = 0; i < 4; ++i) kinds_->button(i)->setText(QString::fromLatin1(kKinds[i]));
  for (QPushButton* b : {S_KeyRelocation_PageUp1_button, S_KeyRelocation_PageUp2_button}) b->setText(FuncKeyText(96));
  for (QPushButton* b : {S_KeyRelocation_PageDn1_button, S_KeyRelocation_PageDn2_button}) b->setText(FuncKeyText(95));
  screenUpDn_->button(0)->setIcon(ArrowIcon("arrow_up.png"));
  screenUpDn_->button(1)->setIcon(ArrowIcon("arrow_dn.png"));
  types_->button(kShapeBlank)->setIcon(ArrowIcon("noimage.png"));

  for (int i = 0; i < kButtonColors; ++i) {
    QAbstractButton* b = colors_->button(i);
    Paint(b, Rgb(buttonColor[i]), Rgb(fontColor[0]));
  }

  // Must come before the list is shown: the handler called below limits the page with LastPage()
  // and lists funcCodes_, and both are set up here.
  S_KeyCodeCalMaxFuncPage();
  DoDisplayKeyRelocation(0, 0);
  ShowListProgram();
  DoShowScrnList(0);
  // The handler and the tab change below are the dialog's own doing, so they must not sound like
  // touches.
  quiet_ = true;
  S_KeyRelocation_LayoutType_btnGrp_clicked(kFunction);
  S_KeyRelocation_tabWidget->setCurrentIndex(3);
  quiet_ = false;
}

// The touch sound of the handlers. It stays silent while quiet_ is set, that is, while the dialog
// operates its own controls.
void S_KeyRelocationDlg::Click() {
  if (!quiet_) doTouchBuzzer();
}

void S_KeyRelocationDlg::keyPressEvent(QKeyEvent* event) {
  // QDialog would answer Escape with reject(), which does not write a pending change; Close()
  // does.
  if (event->key() == kKeyDone || event->key() == Qt::Key_Escape) {
    Close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void S_KeyRelocationDlg::Close() {
  // A second call does nothing, so the pending change is written and the dialog accepted just
  // once.
  if (closed_) return;
  closed_ = true;
  // Called for its first step, the write of a pending change to the screen and key shown.
  DoDisplayKeyContents(screen_, key_, screen_, key_);
  accept();
}

void S_KeyRelocationDlg::S_KeyRelocation_close_button_clicked() {
  Click();
  Close();
}

// ---- Screens ----

void S_KeyRelocationDlg::GoScreenDsp(int screen) { ChangeScreen(std::clamp(screen, 0, kLastScreen), false); }

void S_KeyRelocationDlg::ChangeScreen(int screen, bool keep_key) {
  // The old screen and key are kept because a pending change belongs to them; with the new values
  // it would be written to the wrong record.
  const int owner_screen = screen_, owner_key = key_;
  screen_ = screen;
  if (!keep_key) key_ = 0;
  // This writes the old screen's change and loads the new one. Pending is then clear, so the
  // redraw that follows has nothing left to write.
  DoDisplayKeyContents(screen_, key_, owner_screen, owner_key);
  DoDisplayKeyRelocation(screen_, key_);
}

void S_KeyRelocationDlg::DoShowScrnList(int page) {
  // Pages hold 16 screens: page 0 shows 0 to 15, page 1 shows 16 to 31, and the last, page 12,
  // shows 192 to 200.
  scrnPage_ = std::clamp(page, 0, kLastScreenPage);
  // The old value is put back instead of plain false, so a call made while the dialog is already
  // quiet does not end the silence early.
  const bool was_quiet = quiet_;
  quiet_ = true;
  S_KeyRelocation_listBox2->clear();
  char line[64];
  // The main screen has its own line, since the names of the others come from the function table
  // under their screen codes.
  if (scrnPage_ == 0) {
    std::snprintf(line, sizeof line, "000 - %s", kMainScreen);
    S_KeyRelocation_listBox2->addItem(Caption(line));
  }
  for (int n = std::max(1, scrnPage_ * kListRows); n <= kLastScreen && n / kListRows == scrnPage_; ++n) {
    std::snprintf(line, sizeof line, "%03d - %s", n, Name(keycode::Screen(n)).c_str());
    S_KeyRelocation_listBox2->addItem(Caption(line));
  }
  quiet_ = was_quiet;
}

void S_KeyRelocationDlg::S_KeyRelocation_listBox2_mouseButtonPressed(QListWidgetItem* item) {
  if (item == nullptr) return;
  const int row = S_KeyRelocation_listBox2->row(item);
  if (row < 0) return;
  Click();
  // Row plus page start is the screen number: row 5 of page 2 is screen 37. Unlike the arrows and
  // the number entry, this keeps the selected key.
  ChangeScreen(std::min(scrnPage_ * kListRows + row, kLastScreen), true);
}

// Moving the current row picks nothing; a screen changes only on a press.
void S_KeyRelocationDlg::S_KeyRelocation_listBox2_highlighted(int) {}

void S_KeyRelocationDlg::S_KeyRelocation_PageUp2_button_clicked() {
  Click();
  // At the first page the touch sounds but the list stays.
  if (scrnPage_ > 0) DoShowScrnList(scrnPage_ - 1);
}

void S_KeyRelocationDlg::S_KeyRelocation_PageDn2_button_clicked() {
  Click();
  if (scrnPage_ < kLastScreenPage) DoShowScrnList(scrnPage_ + 1);
}

void S_KeyRelocationDlg::S_KeyRelocation_ScreenUpDnbuttonGroup_clicked(int id) {
  Click();
  // Nothing wraps round: at screen 0 and at the last screen the arrow only sounds. A step selects
  // key 0 on the new screen.
  if (id == 0 && screen_ > 0) ChangeScreen(screen_ - 1, false);
  else if (id == 1 && screen_ < kLastScreen) ChangeScreen(screen_ + 1, false);
}

void S_KeyRelocationDlg::S_KeyRelocation_Screen2_button_clicked() {
  Click();
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", screen_);
  // The entry starts from the current screen number; a negative return leaves the screen as it is.
  if (GetNumInput("FUNCTION LIST KEY", result, sizeof result, text, 0, kLastScreen, 3, 0, 0, 0, 0) < 0) return;
  const int n = std::atoi(result);
  if (n < 0 || n > kLastScreen) return;
  ChangeScreen(n, false);
}

void S_KeyRelocationDlg::S_KeyRelocation_Screen_button_clicked() { S_KeyRelocation_Screen2_button_clicked(); }

void S_KeyRelocationDlg::S_KeyRelocation_tabWidget_currentChanged(int) {
  // The first three counted changes are silent, and the one init() makes is among those counted.
  if (++tabChanges_ > 3) Click();
}

// ---- The grid ----

void S_KeyRelocationDlg::DoDisplayKeyRelocation(int screen, int key) {
  // A change not yet written belongs to the screen and key shown: it is
  // written before the grid and the working copy are read again.
  CommitPending();
  const bool was_quiet = quiet_;
  quiet_ = true;
  func_list list;
  // The grid is drawn from a fresh read, not from xFuncList, so it also shows what was written to
  // the record directly.
  ReadScreen(screen, &list);
  for (int k = 0; k < kFuncListKeys; ++k) {
    QPushButton* b = px_btn[k];
    // The record has more keys than the grid draws; the fifth column and the rows after the sixth
    // are hidden.
    if (!IsDrawnKey(k)) {
      b->hide();
      continue;
    }
    const int row = k / kFuncListCols, col = k % kFuncListCols;
    const uint8_t flag = list.ubFlag[k];
    // The pitch is one pixel more than a normal key. Key 6, in row 1 and column 1, goes to x =
    // 105, y = 80.
    b->move(103 * col + 2, 79 * row + 1);
    // The covered bit has two meanings: the key lies under a big neighbour and must vanish, or it
    // was made blank and must stay touchable here so that it can be changed back.
    if (flag & kKeyCovered) {
      if (UnderBigKey(list, k)) {
        b->hide();
        continue;
      }
      // A blank key: a grey placeholder in the designer only.
      b->resize(kKeyWidth, kKeyHeight);
      Paint(b, Rgb(buttonColor[kPlaceholderColour]), Rgb(fontColor[0]));
      const QIcon none = ArrowIcon("noimage.png");
      b->setIcon(none);
      b->setIconSize(QSize(kKeyWidth - 4, kKeyHeight - 4));
      // If the placeholder picture cannot be loaded, the key shows its caption instead of an empty
      // face.
      b->setText(none.isNull() ? toUniString(KeyCaption(list, screen, k).c_str(), 0) : QString());
      b->show();
      continue;
    }
    b->resize((flag & kKeyDoubleWidth) ? kWideKey : kKeyWidth, (flag & kKeyDoubleHeight) ? kTallKey : kKeyHeight);
    b->setFont(VeraMono(kFontPoints[(flag & kKeyFontMask) >> kKeyFontShift]));
    // A stored colour outside the palette is drawn as colour 0, which keeps the index inside
    // buttonColor; the record is not altered.
    const uint8_t colour = list.ubColor[k] < kButtonColors ? list.ubColor[k] : 0;
    Paint(b, Rgb(buttonColor[colour]), Rgb(fontColor[(flag & kKeyWhiteText) ? 1 : 0]));
    const std::string desc = Field(list.acDesc[k], kFuncListDescLen);
    QPixmap picture;
    // The descriptor field serves two ends: with the own-caption bit it is text, without it the
    // name of a picture. When no picture comes back, the caption is shown.
    if (!desc.empty() && !(flag & kKeyOwnCaption)) picture = KeyPicture(desc);
    if (!picture.isNull()) {
      b->setText(QString());
      b->setIcon(QIcon(picture));
      // Shrinks the icon to the key where it is larger, but does not enlarge a small one.
      b->setIconSize(picture.size().boundedTo(b->size()));
    } else {
      b->setIcon(QIcon());
      const QString text = toUniString(KeyCaption(list, screen, k).c_str(), 0);
      b->setText(text.isEmpty() ? QStringLiteral(" ") : text);
    }
    b->raise();
    b->show();
  }
  // Set only now, as CommitPending() at the top needs key_ to name the key that was edited.
  key_ = key;
  SetFlats();
  ShowFontSize(key_);

  char text[48];
  if (screen == 0) std::snprintf(text, sizeof text, "0.%s", kMainScreen);
  else std::snprintf(text, sizeof text, "%d.%s", screen, Name(keycode::Screen(screen)).c_str());
  S_KeyRelocation_Screen_button->setText(Caption(text));
  S_KeyRelocation_Screen2_button->setText(Caption(text));
  // The main screen's list trailer is not saved by a single-key commit, so its buttons can be used
  // from screen 1 on.
  for (QPushButton* b : {S_KeyRelocation_Link_button, S_KeyRelocation_SelectNum_button, S_KeyRelocation_Multi_button,
                         S_KeyRelocation_AllowDone_button, S_KeyRelocation_BackImage_button})
    b->setEnabled(screen >= 1);
  // Loads the working copy for the screen just drawn. No change is pending at this point, so the
  // call only reads.
  DoDisplayKeyContents(screen, key, screen, key);
  quiet_ = was_quiet;
}

void S_KeyRelocationDlg::SetFlats() {
  // Raised marks the selection: the marked keys in MULTI CHECK mode, otherwise the current key
  // alone.
  for (int k = 0; k < kFuncListKeys; ++k) px_btn[k]->setFlat(multi_ ? !marked_[k] : k != key_);
}

void S_KeyRelocationDlg::ShowFontSize(int key) {
  const bool was_quiet = quiet_;
  quiet_ = true;
  // Marked keys may differ in size, so MULTI CHECK mode shows a fixed LEVEL2; otherwise the size
  // class of the key in the working copy is shown.
  S_KeyRelocation_font_comboBox->setCurrentIndex(multi_ ? 1 : (xFuncList.ubFlag[key] & kKeyFontMask) >> kKeyFontShift);
  quiet_ = was_quiet;
}

void S_KeyRelocationDlg::S_KeyRelocation_buttonGroup_clicked(int key) {
  if (!IsDrawnKey(key)) return;
  Click();
  // In MULTI CHECK mode a touch flips the mark, and key_ still follows the last key touched.
  if (multi_) marked_[key] = !marked_[key];
  // With the same key touched again there is no new owner for a pending change, so nothing has to
  // be written or loaded.
  if (key == key_) {
    SetFlats();
    return;
  }
  const int old = key_;
  key_ = key;
  SetFlats();
  ShowFontSize(key);
  // The key left behind is passed as owner, since key_ already names the new one.
  DoDisplayKeyContents(screen_, key_, screen_, old);
}

void S_KeyRelocationDlg::S_KeyRelocation_MultiCheck_checkBox_clicked() {
  Click();
  multi_ = !multi_;
  // The box is set from multi_, so the two agree whatever the box did on the click.
  S_KeyRelocation_MultiCheck_checkBox->setChecked(multi_);
  // Marks do not survive a change of mode in either direction, so a later edit cannot reach keys
  // marked earlier.
  std::fill(std::begin(marked_), std::end(marked_), false);
  for (QPushButton* b : px_btn) b->setFlat(true);
  // The automatic step to the next key needs a single selection; MoveToNextKey() also ignores it
  // in this mode.
  S_KeyRelocation_Auto1_CheckBox->setEnabled(!multi_);
  S_KeyRelocation_Auto2_CheckBox->setEnabled(!multi_);
}

// ---- The working copy ----

void S_KeyRelocationDlg::DoDisplayKeyContents(int screen, int, int owner_screen, int owner_key) {
  // Write first, then read: the other way round the read would overwrite the change in xFuncList.
  // The owner says where the change goes, and may differ from the screen that is loaded.
  if (pending_) CommitChange(xFuncList, owner_screen, owner_key, multi_);
  pending_ = false;
  ReadScreen(screen, &xFuncList);
  ShowListProgram();
}

// Writes without loading again, for steps that next read or change the stored record itself.
void S_KeyRelocationDlg::CommitPending() {
  if (!pending_) return;
  CommitChange(xFuncList, screen_, key_, multi_);
  pending_ = false;
}

void S_KeyRelocationDlg::WriteAndReload() { DoDisplayKeyContents(screen_, key_, screen_, key_); }

void S_KeyRelocationDlg::ShowListProgram() {
  char text[8];
  // The link is stored as BCD; KeyLink() gives the number, shown with three digits, such as 007.
  std::snprintf(text, sizeof text, "%03d", KeyLink(xFuncList));
  S_KeyRelocation_Link_button->setText(QString::fromLatin1(text));
  std::snprintf(text, sizeof text, "%02d", NumChoice(xFuncList));
  S_KeyRelocation_SelectNum_button->setText(QString::fromLatin1(text));
  const std::pair<QPushButton*, uint8_t> options[] = {{S_KeyRelocation_Multi_button, kListItemMult},
                                                      {S_KeyRelocation_AllowDone_button, kListDoneExit},
                                                      {S_KeyRelocation_BackImage_button, kListBgImage}};
  for (const auto& [b, bit] : options) {
    const bool on = (xFuncList.ubListOpt & bit) != 0;
    b->setChecked(on);
    // Entry 0 of apubYesNo stands for a set option, entry 1 for a clear one.
    b->setText(QString::fromLatin1(apubYesNo[on ? 0 : 1]));
  }
}

// The keys an edit applies to. In MULTI CHECK mode the list is empty when nothing is marked, and
// the edit loops then change no key.
std::vector<int> S_KeyRelocationDlg::Targets() const {
  std::vector<int> keys;
  if (!multi_) return {key_};
  for (int k = 0; k < kFuncListKeys; ++k)
    if (marked_[k] && IsDrawnKey(k)) keys.push_back(k);
  return keys;
}

// The PLU code goes to its file at once; it is not part of the working copy and does not wait for
// a commit.
void S_KeyRelocationDlg::SetNlu(int key, const uint8_t code[9]) { WriteNlu(screen_, key, code); }

void S_KeyRelocationDlg::MoveToNextKey(bool on, bool by_neighbour) {
  // Call it only after the edit was written, because a single-key commit uses key_ as the key to
  // store.
  if (multi_ || !on) return;
  func_list list;
  // After a change of shape the stored record is newer than xFuncList, so the covered keys are
  // looked up there. From key 3 the step leads to key 5, as key 4 is not drawn.
  if (by_neighbour) ReadScreen(screen_, &list);
  key_ = NextKey(by_neighbour ? list : xFuncList, key_, by_neighbour);
}

// ---- Key code, picture and caption ----

void S_KeyRelocationDlg::S_KeyRelocation_KeyCodeList_button_clicked() {
  if (multi_) return;
  Click();
  uint8_t plu[kPluCodeLen] = {};
  const int code = xFuncList.uwKeyCode[key_];
  int result = -1;
  {
    S_KeyCodeDlg picker(this);
    // A PLU key is told apart by its NLU entry, so the picker gets that code as well as the key
    // code.
    if (code == keycode::kPlu) {
      ReadNlu(screen_, key_, plu);
      picker.setPluCode(plu);
    }
    picker.setFuncIdx(code);
    const int answer = picker.exec();
    HoldMacros();  // the picker let playback go when it closed
    // Tested after HoldMacros(), so macros are held again when the picker is cancelled too.
    if (answer != QDialog::Accepted) return;
    result = picker.getFuncIdx();
    if (result == S_KeyCodeDlg::kPickPlu) picker.getPcodeNum(plu);
  }
  // The old caption or picture name would hide the new key's own name, so the operator must agree
  // to lose it. Any answer but yes leaves the key as it was.
  if (xFuncList.acDesc[key_][0] != '\0') {
    uint8_t yes = 0;
    AreUSureWithMsg(kExchangeKey, 0, &yes, 0);
    if (yes != 1) return;
    std::memset(xFuncList.acDesc[key_], 0, kFuncListDescLen);
  }
  pending_ = true;
  // With no key chosen, the cleared descriptor stays pending and is written by the next commit.
  if (result == -1) return;
  static constexpr uint8_t kNoPlu[kPluCodeLen] = {};
  // The picker counts from 0 and key codes from 1, so a result of 41 stores code 42. The key's old
  // PLU entry is blanked along with it.
  if (result >= 0 && result < keycode::kFuncLast) {
    xFuncList.uwKeyCode[key_] = uint16_t(result + 1);
    SetNlu(key_, kNoPlu);
  } else if (result == S_KeyCodeDlg::kPickPlu) {
    xFuncList.uwKeyCode[key_] = keycode::kPlu;
    SetNlu(key_, plu);
  }
  // This stores the edit and reloads the working copy, but does not touch the grid; the redraw
  // below does.
  WriteAndReload();
  DoDisplayKeyRelocation(screen_, key_);
}

void S_KeyRelocationDlg::S_KeyRelocation_BtnImage_button_clicked() {
  Click();
  // One byte longer than the field and zeroed, so a name that fills the field still ends in a
  // terminator.
  char name[kFuncListDescLen + 1] = {};
  bool accepted = false;
  {
    S_ButtonImageSelDlg chooser(this);
    accepted = chooser.exec() == QDialog::Accepted;
    if (accepted) chooser.getImgFilename(name, sizeof name);
  }
  HoldMacros();  // the chooser let playback go when it closed
  if (accepted) {
    for (int k : Targets()) {
      std::memset(xFuncList.acDesc[k], 0, kFuncListDescLen);
      // An empty name just removes the descriptor. A real one also drops the own-caption bit,
      // without which the field is read as a picture name and not as text.
      if (name[0] != '\0') {
        std::memcpy(xFuncList.acDesc[k], name, strnlen(name, kFuncListDescLen));
        xFuncList.ubFlag[k] &= uint8_t(~kKeyOwnCaption);
      }
    }
    pending_ = true;
    WriteAndReload();
  }
  DoDisplayKeyRelocation(screen_, key_);
}

void S_KeyRelocationDlg::S_KeyRelocation_ScreenDesc_button_clicked() {
  if (multi_) return;
  Click();
  const uint8_t flag = xFuncList.ubFlag[key_];
  char initial[kFuncListDescLen + 1] = {};
  // Offered for editing only when the field holds a caption; otherwise it may hold a picture name,
  // and the entry starts empty.
  if (flag & kKeyOwnCaption) std::memcpy(initial, xFuncList.acDesc[key_], kFuncListDescLen);
  // The entry counts shapes from 1: normal 1, tall 2, wide 3, big 4. That is one more than the
  // style used in KeyCaption().
  const uint8_t preview = (flag & kBigBits) == kBigBits   ? 4
                          : (flag & kKeyDoubleHeight)     ? 2
                          : (flag & kKeyDoubleWidth)      ? 3
                                                          : 1;
  char text[kFuncListDescLen + 1] = {};
  if (GetStrInput("SCREEN DESCRIPTION", initial, text, sizeof text, kFuncListDescLen, preview, 1, 0) < 0) return;
  // The text takes the place of a picture name in the same field, and the bit records this. If the
  // text is empty, the key shows the name of its code.
  xFuncList.ubFlag[key_] |= kKeyOwnCaption;
  std::memset(xFuncList.acDesc[key_], 0, kFuncListDescLen);
  std::memcpy(xFuncList.acDesc[key_], text, strnlen(text, kFuncListDescLen));
  pending_ = true;
  WriteAndReload();
  DoDisplayKeyRelocation(screen_, key_);
}

// ---- The " LIST " tab ----

void S_KeyRelocationDlg::S_KeyCodeCalMaxFuncPage() {
  funcCodes_.clear();
  // Relies on the table being in rising order up to the limit: the first code above it ends the
  // search. Zero entries are gaps and are left out.
  for (uint16_t code : FuncNumInfo) {
    if (code > keycode::kProgFuncLast) break;
    if (code != 0) funcCodes_.push_back(code);
  }
  // These are last page numbers, not counts: 33 functions give 32 / 16 = 2, so pages 0 to 2. An
  // empty list still has page 0.
  maxPages_[kFunction] = funcCodes_.empty() ? 0 : int(funcCodes_.size() - 1) / kListRows;
  maxPages_[kKeyLink] = (kLastScreen - 1) / kListRows;
  maxPages_[kMacro] = (keycode::kMacroLast - keycode::kMacroFirst) / kListRows;
}

int S_KeyRelocationDlg::LastPage(int kind) const {
  // Worked out at each call from the current number of PLUs, while the other limits are computed
  // once and kept.
  if (kind == kPlu) return PluCount() > 0 ? (PluCount() - 1) / kListRows : 0;
  return maxPages_[kind];
}

void S_KeyRelocationDlg::DoShowKey(int kind, int page) {
  S_KeyRelocation_listBox1->clear();
  char line[96];
  // Entries count from 0 in every list, so entry 16 opens page 1. The press handler turns page and
  // row back into the same number.
  auto shown = [&](int entry) { return entry / kListRows == page; };
  switch (kind) {
    case kFunction:
      for (int e = 0; e < int(funcCodes_.size()); ++e) {
        // A row stands for a place in funcCodes_, not for a function number, as the table may have
        // gaps.
        if (!shown(e)) continue;
        std::snprintf(line, sizeof line, "%03d. %s", funcCodes_[e], Name(funcCodes_[e]).c_str());
        S_KeyRelocation_listBox1->addItem(Caption(line));
      }
      break;
    case kPlu:
      for (int e = page * kListRows; e < PluCount() && shown(e); ++e) {
        price_plu_main plu;
        if (ReadIndexPlu(e, &plu) < 0) continue;
        std::snprintf(line, sizeof line, "%s-%-*.*s", PluDigits(plu.aubPluCode).c_str(), kFuncListDescLen,
                      kFuncListDescLen, Field(plu.acDesc, sizeof plu.acDesc).c_str());
        S_KeyRelocation_listBox1->addItem(Caption(line));
      }
      break;
    case kKeyLink:
      for (int n = 1; n <= kLastScreen; ++n) {
        // Screens and macros are numbered from 1, so number n is entry n - 1.
        if (!shown(n - 1)) continue;
        std::snprintf(line, sizeof line, "%03d - %s", n, Name(keycode::Screen(n)).c_str());
        S_KeyRelocation_listBox1->addItem(Caption(line));
      }
      break;
    case kMacro:
      for (int n = 1; n <= keycode::kMacroLast - keycode::kMacroFirst + 1; ++n) {
        if (!shown(n - 1)) continue;
        std::snprintf(line, sizeof line, "%03d. %s", n, Name(keycode::Macro(n)).c_str());
        S_KeyRelocation_listBox1->addItem(Caption(line));
      }
      break;
    default:
      break;
  }
}

void S_KeyRelocationDlg::S_KeyRelocation_LayoutType_btnGrp_clicked(int kind) {
  if (kind < kFunction || kind > kMacro) return;
  Click();
  kind_ = kind;
  for (int i = 0; i < 4; ++i) kinds_->button(i)->setChecked(i == kind);
  // Each list remembers its page. The limit may have dropped since, for instance with fewer PLUs,
  // so the page is brought back inside it.
  pages_[kind_] = std::min(pages_[kind_], LastPage(kind_));
  DoShowKey(kind_, pages_[kind_]);
}

void S_KeyRelocationDlg::S_KeyRelocation_PageUp1_button_clicked() {
  Click();
  // The touch sounds before the limit is tested, so it is heard on the first page too.
  if (pages_[kind_] == 0) return;
  DoShowKey(kind_, --pages_[kind_]);
}

void S_KeyRelocationDlg::S_KeyRelocation_PageDn1_button_clicked() {
  Click();
  if (pages_[kind_] >= LastPage(kind_)) return;
  DoShowKey(kind_, ++pages_[kind_]);
}

void S_KeyRelocationDlg::S_KeyRelocation_listBox1_mouseButtonPressed(QListWidgetItem* item) {
  Click();
  const int row = item ? S_KeyRelocation_listBox1->row(item) : -1;
  if (row < 0) return;
  // On page 1, row 3 is entry 19, which in the KEY LINK list means screen 20.
  const int entry = pages_[kind_] * kListRows + row;
  uint16_t code = 0;
  uint8_t plu[kPluCodeLen] = {};
  switch (kind_) {
    case kFunction:
      // This and the PLU read below return before pending_ is set, so a row with no entry behind
      // it changes nothing.
      if (entry >= int(funcCodes_.size())) return;
      code = funcCodes_[entry];
      break;
    case kPlu: {
      price_plu_main rec;
      if (ReadIndexPlu(entry, &rec) < 0) return;
      // All PLU keys share this code; which PLU is meant goes into the key's NLU entry below.
      code = keycode::kPlu;
      std::memcpy(plu, rec.aubPluCode, kPluCodeLen);
      break;
    }
    case kKeyLink: code = keycode::Screen(entry + 1); break;
    case kMacro: code = keycode::Macro(entry + 1); break;
    default: return;
  }
  pending_ = true;
  for (int k : Targets()) {
    xFuncList.uwKeyCode[k] = code;
    // For the other lists plu is still blank, which clears a PLU code the key had before.
    SetNlu(k, plu);
  }
  // The edit is stored first, then the selection moves, then the grid is redrawn with the new key.
  // Moving first would store the edit under the next key.
  WriteAndReload();
  MoveToNextKey(auto2_, false);
  DoDisplayKeyRelocation(screen_, key_);
}

// Moving the current row assigns nothing; the press handler does that.
void S_KeyRelocationDlg::S_KeyRelocation_listBox1_highlighted(int) {}

void S_KeyRelocationDlg::S_KeyRelocation_Auto1_CheckBox_clicked() {
  Click();
  auto1_ = !auto1_;
  // auto1_ covers the colour, font and shape buttons of this tab; the LIST tab has its own switch,
  // auto2_.
  S_KeyRelocation_Auto1_CheckBox->setChecked(auto1_);
}

void S_KeyRelocationDlg::S_KeyRelocation_Auto2_CheckBox_clicked() {
  Click();
  auto2_ = !auto2_;
  S_KeyRelocation_Auto2_CheckBox->setChecked(auto2_);
}

// ---- Colours, font and shape ----

void S_KeyRelocationDlg::S_KeyRelocation_BtnColor_buttonGroup_clicked(int id) {
  if (id < 0 || id >= kButtonColors) return;
  Click();
  pending_ = true;
  // The id is the palette index, and the test above keeps it inside buttonColor.
  for (int k : Targets()) xFuncList.ubColor[k] = uint8_t(id);
  WriteAndReload();
  MoveToNextKey(auto1_, false);
  DoDisplayKeyRelocation(screen_, key_);
}

void S_KeyRelocationDlg::S_KeyRelocation_FontColor_Btn_clicked(int id) {
  Click();
  pending_ = true;
  for (int k : Targets()) {
    // One bit decides between white and black text; it is among those a single-key commit stores.
    if (id == 1) xFuncList.ubFlag[k] |= kKeyWhiteText;
    else xFuncList.ubFlag[k] &= uint8_t(~kKeyWhiteText);
  }
  WriteAndReload();
  MoveToNextKey(auto1_, false);
  DoDisplayKeyRelocation(screen_, key_);
}

void S_KeyRelocationDlg::S_KeyRelocation_font_comboBox_highlighted(int) {}

void S_KeyRelocationDlg::S_KeyRelocation_font_comboBox_activated(int index) {
  // Besides a bad index this stops calls made while the dialog sets the box itself.
  if (quiet_ || index < 0 || index > 3) return;
  Click();
  // The font bits are not part of a single-key commit, so they are written to the record directly.
  // A pending edit has to be stored first, or the copy into xFuncList below would wipe it out.
  CommitPending();
  func_list list;
  // A failed read gives a zeroed record; going on would write that over the screen.
  if (!ReadScreen(screen_, &list)) return;
  for (int k : Targets())
    list.ubFlag[k] = uint8_t((list.ubFlag[k] & ~kKeyFontMask) | (index << kKeyFontShift));
  WriteScreen(screen_, list);
  xFuncList = list;
  MoveToNextKey(auto1_, false);
  DoDisplayKeyRelocation(screen_, key_);
}

void S_KeyRelocationDlg::S_KeyRelocation_type_buttonGroup_clicked(int id) {
  func_list list;
  if (id < kShapeNormal || id > kShapeBlank || !ReadScreen(screen_, &list)) return;
  if (multi_) {
    if (id != kShapeNormal && id != kShapeBlank) return;
  } else {
    // The shape is tried on a copy first, so a change that does not fit ends here with no sound
    // and nothing written.
    func_list trial = list;
    if (!ChangeShape(&trial, key_, id)) return;
  }
  Click();
  CommitPending();
  // Read again because the commit may just have changed the record. It does not alter shapes when
  // a single key is selected, so the result of the trial still holds.
  ReadScreen(screen_, &list);
  if (multi_) ChangeMarkedShape(&list, marked_, id);
  else ChangeShape(&list, key_, id);
  WriteScreen(screen_, list);
  // Uses the neighbour test on the stored record, which already has the new shape: after key 5
  // turns wide, the step passes over 6 and selects 7.
  MoveToNextKey(auto1_, true);
  DoDisplayKeyRelocation(screen_, key_);
}

void S_KeyRelocationDlg::S_KeyRelocation_Reset_button_clicked() {
  func_list stored;
  // A big key has to be made normal first, since resetting its flags alone would leave its
  // neighbours covered.
  if (!ReadScreen(screen_, &stored) || (stored.ubFlag[key_] & kBigBits)) return;
  Click();
  uint8_t yes = 0;
  AreUSure(GetECRpxgp(), kAskSure, 0, &yes, 1);
  if (yes != 1) return;
  // Set only after the answer, so a refusal leaves nothing to write.
  pending_ = true;
  for (int k : Targets()) {
    xFuncList.uwKeyCode[k] = keycode::kNone;
    std::memset(xFuncList.acDesc[k], 0, kFuncListDescLen);
    xFuncList.ubColor[k] = 0;
    xFuncList.ubFlag[k] &= uint8_t(~kKeyWhiteText);
  }
  if (!multi_) {
    // Font and cover bits are not carried by a single-key commit, so they are reset in the stored
    // record here. WriteAndReload() then adds the cleared code, caption and colour from the
    // working copy.
    stored.ubFlag[key_] = uint8_t(kKeyPlain | (stored.ubFlag[key_] & kKeyOwnCaption));
    WriteScreen(screen_, stored);
  }
  WriteAndReload();
  DoDisplayKeyRelocation(screen_, key_);
}

// ---- Other screens and the list trailer ----

bool S_KeyRelocationDlg::AskRange(const QString& title, int* from, int* to) {
  {
    // Asks for the two screen numbers and then for a confirmation, and returns true only when both
    // were given. The dialog is gone before the second question appears.
    FromToDlg range(this);
    range.setTitle(title);
    range.setFromString(QStringLiteral("FROM SCREEN"));
    range.setToString(QStringLiteral("TO SCREEN"));
    range.setFromLength(3);
    range.setToLength(3);
    range.setMaxValue(kLastScreen);
    if (range.exec() != 1) return false;
    unsigned char value[FromToDlg::kValueSize] = {};
    range.getFromValue(value);
    *from = std::atoi(reinterpret_cast<const char*>(value));
    range.getToValue(value);
    *to = std::atoi(reinterpret_cast<const char*>(value));
  }
  // No screen lies past the last one: such a range writes nothing.
  if (*from < 0 || *to > kLastScreen) return false;
  uint8_t yes = 0;
  AreUSure(GetECRpxgp(), kAskSure, 0, &yes, 1);
  return yes == 1;
}

void S_KeyRelocationDlg::ApplyToScreens(bool shape) {
  // The copy takes one source key, so it is not offered for a set of marked keys.
  if (multi_) return;
  Click();
  char title[64];
  std::snprintf(title, sizeof title, "%s - %s", kApplyTitle, shape ? "SHAPE" : "KEY");
  int from = 0, to = 0;
  if (!AskRange(Caption(title), &from, &to)) return;
  // The copy reads its source from the file, so an edit still held in the working copy has to be
  // stored first.
  CommitPending();
  ApplyKeyToScreens(screen_, key_, from, to, shape);
  // Draws the current screen anew and reloads the working copy from the file.
  DoDisplayKeyRelocation(screen_, key_);
}

void S_KeyRelocationDlg::S_KeyRelocation_Place_button_clicked() { ApplyToScreens(false); }

void S_KeyRelocationDlg::S_KeyRelocation_Shape_button_clicked() { ApplyToScreens(true); }

void S_KeyRelocationDlg::S_KeyRelocation_Copy_button_clicked() {
  Click();
  int from = 0, to = 0;
  if (!AskRange(QStringLiteral("COPY TO ANOTHER SCREEN"), &from, &to)) return;
  // Whole records are copied from the file, so a pending edit is stored first to go along.
  CommitPending();
  CopyScreenToScreens(screen_, from, to);
  DoDisplayKeyRelocation(screen_, key_);
}

void S_KeyRelocationDlg::S_KeyRelocation_Link_button_clicked() {
  Click();
  // Set before the entry, so a cancelled entry also leads to a write, of the trailer as it stands.
  pending_ = true;
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%04d", KeyLink(xFuncList));
  if (GetNumInput("FUNCTION LIST KEY LINK", result, sizeof result, text, 0, kLastScreen, 3, 0, 0, 0, 0) < 0) return;
  const int value = std::atoi(result);
  if (value < 0 || value > kLastScreen) return;
  // Changes only the working copy; the next commit stores it, at the latest when the dialog is
  // closed.
  SetKeyLink(&xFuncList, value);
  S_KeyRelocation_Link_button->setText(QString::fromLatin1(result));
}

void S_KeyRelocationDlg::S_KeyRelocation_SelectNum_button_clicked() {
  Click();
  pending_ = true;
  char text[8], result[8] = {};
  // The number is kept as one BCD byte, so printing it in hexadecimal gives its decimal digits:
  // 0x25 shows as 25.
  std::snprintf(text, sizeof text, "%x", xFuncList.ubNumChoice);
  if (GetNumInput("NUMBER OF CHOICE", result, sizeof result, text, 0, 99, 2, 0, 0, 0, 0) < 0) return;
  const int value = std::atoi(result);
  if (value < 0 || value > 99) return;
  SetNumChoice(&xFuncList, value);
  S_KeyRelocation_SelectNum_button->setText(QString::fromLatin1(result));
}

void S_KeyRelocationDlg::ToggleOption(QPushButton* button, uint8_t bit) {
  Click();
  pending_ = true;
  // The bit in the working copy decides, and the button is then set to match, whatever its own
  // toggling on the click did.
  xFuncList.ubListOpt ^= bit;
  const bool on = (xFuncList.ubListOpt & bit) != 0;
  button->setChecked(on);
  button->setText(QString::fromLatin1(apubYesNo[on ? 0 : 1]));
}

void S_KeyRelocationDlg::S_KeyRelocation_Multi_button_clicked() { ToggleOption(S_KeyRelocation_Multi_button, kListItemMult); }

void S_KeyRelocationDlg::S_KeyRelocation_AllowDone_button_clicked() { ToggleOption(S_KeyRelocation_AllowDone_button, kListDoneExit); }

void S_KeyRelocationDlg::S_KeyRelocation_BackImage_button_clicked() { ToggleOption(S_KeyRelocation_BackImage_button, kListBgImage); }

namespace {
// Shared by all dialogs of this type. While no opener is set, the button's handler does no more
// than sound.
QuickPluOpener g_quickPlu = nullptr;
}  // namespace

void SetQuickPluOpener(QuickPluOpener opener) { g_quickPlu = opener; }

void S_KeyRelocationDlg::S_KeyRelocation_QuickPlu_button_clicked() {
  Click();
  if (g_quickPlu == nullptr) return;
  g_quickPlu(this);
  HoldMacros();  // the registration let playback go when it closed
  // The stored screen may have been changed meanwhile, so it is read and drawn again.
  DoDisplayKeyRelocation(screen_, key_);
}

// Opens the designer on a screen, brought into range by GoScreenDsp(), and returns when it is
// closed. Edits are stored as the operator works, so there is no result to hand back.
void RunKeyRelocationDlg(QWidget* parent, int screen) {
  S_KeyRelocationDlg dlg(parent);
  dlg.GoScreenDsp(screen);
  dlg.exec();
}
