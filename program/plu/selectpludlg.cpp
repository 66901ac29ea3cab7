/*
 * Lets the operator pick a PLU and opens the dialog of the current menu on it: add or change,
 * delete, stock or minimum stock. Touch keys are looked up in SelectPlu_Item_clicked; codes from
 * the number pad, keyboard, scanner and descriptor search pass through the entry display to
 * SelectPlu_OK_clicked. Both fill p_SubPlu with FindOrCreate, point PluCode at pluCode_ and call
 * OpenFunctionDialog, in that order. The scanner is disconnected and its poll timer stopped during
 * a lookup, and both are started again afterwards. A pressed modifier waits in modPending_ and
 * ulModiFlags for the next code.
 */
#include "program/plu/selectpludlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "devices/pole_display.h"
#include "devices/serial_rx.h"
#include "engine/core/func_list_stack.h"
#include "engine/register/key_input.h"
#include "engine/sale/plu_codes.h"
#include "entry/func_key_text.h"
#include "entry/key_picture.h"
#include "entry/obr_manager.h"
#include "platform/data_root.h"
#include "program/plu/p_pludeletedlg.h"
#include "program/plu/p_plupgmdlg.h"
#include "program/plu/p_plustockdlg.h"
#include "program/plu/pick_common.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/non_plu.h"
#include "store/record_files.h"

// The record found by the latest lookup, cleared before each one; OpenFunctionDialog reads its
// stock group.
price_plu_main p_SubPlu{};
nlu_rec p_Nlu{};

namespace {

using namespace pluprog;

const char* const xPgm_PluStart[] = {"SELECT PLU", "SELECT LIST", "SELECT NLU"};
constexpr const char* kSearchCaption = "PLU SEARCH BY DESCRIPTOR";
constexpr const char* kMainScreenCaption = "MAIN SCREEN";
constexpr const char* kOk = "OK";
constexpr const char* kClose = "CLOSE";
constexpr int kEntryMax = 18;
constexpr int kCaptionWidth = 26;
constexpr int kScreens = 200;

// Function codes of the terminal's keyboard the picker takes.
constexpr int kFcDigit1 = 1, kFcDigit9 = 9, kFcZero = 10, kFcDoubleZero = 11, kFcBackSpace = 14, kFcCancel = 16,
              kFcClear = 24, kFcKbdLvl1 = 59, kFcKbdLvl5 = 63, kFcEnter = 90, kFcPlu = 167;
constexpr int kFcModifier1 = 136, kFcModifier10 = 145;
constexpr int kIdDoubleZero = 10, kIdBack = 11;

// Options: GENERAL_OPT byte 102 bit 0x08 "57. ONLY DISPLAY SCREEN WHICH HAS
// PLU ON SELECT PLU PROGRAM"; LEVEL_OPT byte 1 bits 0x20 (4. apply modifier
// to code entry) and 0x40 (5. modifier overwrites), byte 4 bit 0x04 (6. use
// modifier history).
bool OptionBit(int file, int byte, uint8_t mask) {
  // An option record that cannot be read counts as the option being off.
  uint8_t rec[256] = {};
  if (GetFileRec(file, 0, 1, rec, sizeof rec) < 0) return false;
  return (rec[byte] & mask) != 0;
}
bool OnlyScreensWithPlu() { return OptionBit(F_GENERAL_OPT, 102, 0x08); }
bool ModifierToEntry() { return OptionBit(F_LEVEL_OPT, 1, 0x20); }
bool ModifierOverwrites() { return OptionBit(F_LEVEL_OPT, 1, 0x40); }
bool ModifierHistory() { return OptionBit(F_LEVEL_OPT, 4, 0x04); }

// The touch keys' background colours and their two font colours.
constexpr int kKeyColours[18][3] = {{255, 255, 255}, {185, 185, 185}, {130, 130, 130}, {0, 170, 255},
                                    {0, 85, 255},    {170, 170, 0},   {255, 255, 0},   {255, 209, 187},
                                    {255, 170, 255}, {225, 132, 168}, {170, 0, 127},   {170, 60, 255},
                                    {170, 255, 0},   {0, 255, 0},     {255, 170, 0},   {255, 85, 0},
                                    {255, 0, 255},   {255, 0, 0}};
constexpr int kKeyFontPoints[4] = {10, 12, 14, 18};

// KEYLNK record and NLU base of a screen value (300 MAIN, else SCREEN v + 1).
int ScreenRecord(uint16_t screen) { return screen == SelectPluDlg::kMainScreen ? 0 : screen + 1; }

bool AllZero(const uint8_t* code) {
  for (int i = 0; i < kPluCodeLen; ++i)
    if (code[i] != 0) return false;
  return true;
}

}  // namespace

SelectPluDlg::SelectPluDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "SelectPluDlg");
  setModal(modal);
  auto* back = FormBack(this, "SelectPlu");

  auto* keys = new QFrame(back);
  keys->setObjectName("SelectPlu_Item_Grp");
  keys->setGeometry(0, 3, 413, 475);
  items_ = new QButtonGroup(this);
  // Button k of the group is key k of the KEYLNK record, so the click id indexes uwKeyCode
  // directly. The buttons stay hidden until SelectPlu_win_create places them.
  for (int k = 0; k < kFuncListKeys; ++k) {
    auto* b = new QPushButton(keys);
    const int row = k / kFuncListCols, col = k % kFuncListCols;
    b->setObjectName(QString("SelectPlu_Item_%1%2").arg(row + 1).arg(QChar('a' + col)));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->hide();
    items_->addButton(b, k);
  }

  title_ = TitleBar(back, "SelectPlu", QRect(418, 5, 378, 35));

  auto* opt = new QFrame(back);
  opt->setObjectName("SelectPlu_Opt_Grp");
  opt->setGeometry(418, 44, 378, 430);
  auto* col = new QVBoxLayout(opt);
  col->setContentsMargins(0, 0, 0, 0);
  list_ = new QPushButton(opt);
  list_->setObjectName("SelectPlu_Btn_List");
  col->addWidget(list_);
  auto* pages = new QHBoxLayout;
  pageUp_ = new QPushButton(opt);
  pageUp_->setObjectName("SelectPlu_PageUp");
  pageDn_ = new QPushButton(opt);
  pageDn_->setObjectName("SelectPlu_PageDn");
  pages->addWidget(pageUp_);
  pages->addWidget(pageDn_);
  col->addLayout(pages);
  search_ = new QPushButton(opt);
  search_->setObjectName("SelectPlu_Srch_Btn");
  col->addWidget(search_);
  display_ = new QLineEdit(opt);
  display_->setObjectName("SelectPlu_Num_Disp");
  display_->setReadOnly(true);
  display_->setFocusPolicy(Qt::NoFocus);
  display_->setAlignment(Qt::AlignRight);
  col->addWidget(display_);
  auto* pad = new QGridLayout;
  numbers_ = new QButtonGroup(this);
  // The ids 0 to 9 are the digits themselves, 10 is 00 and 11 is backspace; SelectPlu_Num_clicked
  // depends on this.
  static constexpr int kPad[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, kIdDoubleZero, kIdBack}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int id = kPad[r][c];
      auto* b = new QPushButton(opt);
      if (id == 0) {
        b->setObjectName("SelectPlu_Num_Zero");
        b->setText("0");
      } else if (id == kIdDoubleZero) {
        b->setObjectName("SelectPlu_Num_DZero");
        b->setText("00");
      } else if (id == kIdBack) {
        b->setObjectName("SelectPlu_Num_Back");
        back_ = b;
      } else {
        b->setObjectName(QString("SelectPlu_Num_%1").arg(id));
        b->setText(QString::number(id));
      }
      numbers_->addButton(b, id);
      pad->addWidget(b, r, c);
    }
  }
  col->addLayout(pad);
  auto* end = new QHBoxLayout;
  ok_ = new QPushButton(opt);
  ok_->setObjectName("SelectPlu_OK");
  close_ = new QPushButton(opt);
  close_->setObjectName("SelectPlu_Close");
  end->addWidget(ok_);
  end->addWidget(close_);
  col->addLayout(end);
  // Neither the buttons nor the display take the focus, so key presses reach the dialog's
  // keyPressEvent instead of clicking a button.
  for (QAbstractButton* b : numbers_->buttons()) {
    b->setFocusPolicy(Qt::NoFocus);
    static_cast<QPushButton*>(b)->setAutoDefault(false);
  }
  for (QPushButton* b : {list_, pageUp_, pageDn_, search_, ok_, close_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }

  languageChange();
  connect(list_, &QPushButton::clicked, this, &SelectPluDlg::SelectPlu_Btn_List_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &SelectPluDlg::SelectPlu_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &SelectPluDlg::SelectPlu_PageDn_clicked);
  connect(search_, &QPushButton::clicked, this, &SelectPluDlg::SelectPlu_Srch_Btn_clicked);
  connect(ok_, &QPushButton::clicked, this, &SelectPluDlg::SelectPlu_OK_clicked);
  connect(close_, &QPushButton::clicked, this, &SelectPluDlg::SelectPlu_Close_clicked);
  connect(items_, &QButtonGroup::idClicked, this, &SelectPluDlg::SelectPlu_Item_clicked);
  connect(numbers_, &QButtonGroup::idClicked, this, &SelectPluDlg::SelectPlu_Num_clicked);
  connect(&scanPoll_, &QTimer::timeout, this, &SelectPluDlg::CheckScanData);
  init();
}

SelectPluDlg::~SelectPluDlg() {
  DisconnectScanner();
  // Covers a dialog destroyed without done(), which otherwise restores the level and clears
  // holdsLevel_.
  if (holdsLevel_) {
    GetECRpxgp()->ubKbdLevel = savedKbdLevel_;
  }
}

void SelectPluDlg::init() {
  setGeometry(0, 0, 800, 480);
  remote_global* ctx = GetECRpxgp();
  // Level keys change the shared keyboard level while the picker runs, so the old one is kept for
  // done() or the destructor.
  savedKbdLevel_ = ctx->ubKbdLevel;
  holdsLevel_ = true;
  currentScreen = kMainScreen;
  scanPending_ = keyDriven_ = modPending_ = false;
  scanPoll_.start(1);
  // Chooses the first screen that holds a PLU, before SelectPlu_win_create draws currentScreen;
  // MAIN stays if none does.
  if (OnlyScreensWithPlu()) SelectPlu_ScanPlu(0);
  display_->setMaxLength(kEntryMax);
  SetSelectPlu_Label(0, 0);
  search_->setText(kSearchCaption);
  lookupAfterSaver_ = false;
  SelectPlu_win_create();
}

void SelectPluDlg::languageChange() { setWindowTitle("Select PLU"); }

QString SelectPluDlg::EntryText() const { return display_->text(); }

// Touches beep here. keyDriven_ mutes the beep for calls that come from a key press or from the
// descriptor search, which has sounded already.
void SelectPluDlg::Click() const {
  if (!keyDriven_) doTouchBuzzer();
}

void SelectPluDlg::ConnectScanner() {
  // Several paths call this while the scanner is still connected; the unique connection keeps one
  // scan from running the handler twice.
  connect(&xObrManager, &QObr::ObrActive, this, &SelectPluDlg::InputScanHandler, Qt::UniqueConnection);
}

void SelectPluDlg::DisconnectScanner() { QObject::disconnect(&xObrManager, nullptr, this, nullptr); }

void SelectPluDlg::ResetEntry() {
  display_->setText("0");
  // Marks the shown 0 as a placeholder that the next digit replaces instead of extending.
  fresh_ = true;
}

void SelectPluDlg::SetEntry(const QString& text) {
  display_->setText(text);  // the display keeps the first 18 characters
  fresh_ = false;
}

uint16_t SelectPluDlg::MenuCode() const {
  const remote_global* ctx = GetECRpxgp();
  // The menu at the current depth of the program path, or 0 when the depth lies outside the path
  // array.
  return ctx->uwPgmDepth < kPgmPathLen ? ctx->auwPgmPath[ctx->uwPgmDepth] : 0;
}

// Redraws the picker for currentScreen. It also connects the scanner and resets the entry to 0, so
// a caller that needs the typed text must take it before.
void SelectPluDlg::SelectPlu_win_create() {
  ConnectScanner();
  if (currentScreen == kMainScreen)
    list_->setText(kMainScreenCaption);
  else
    list_->setText(FuncKeyText(keycode::kScreenFirst + currentScreen, KeyTextForm::kPlain));
  const QPixmap arrow(QString::fromStdString(ProgramDir() + "/image/pix_arrow_left.png"));
  if (!arrow.isNull()) back_->setIcon(arrow);
  else back_->setText("<");
  ResetEntry();
  pageUp_->setText(FuncKeyText(kFcPageUp, KeyTextForm::kPlain));
  pageDn_->setText(FuncKeyText(kFcPageDown, KeyTextForm::kPlain));
  ok_->setText(kOk);
  close_->setText(kClose);

  char captions[kFuncListKeys][kCaptionWidth + 1] = {};
  remote_global* ctx = GetECRpxgp();
  const int list = currentScreen == kMainScreen ? 300 : currentScreen;
  FillFuncList(ctx, list, &captions[0][0], kCaptionWidth + 1, nullptr, nullptr, currentScreen == kMainScreen);
  // Cleared before the read, so that keys of the screen shown before do not linger if the record
  // cannot be read.
  screen_ = func_list{};
  GetFileRec(F_KEYLNK, uint16_t(ScreenRecord(currentScreen)), 1, &screen_, sizeof screen_);
  for (int k = 0; k < kFuncListKeys; ++k) {
    auto* b = static_cast<QPushButton*>(items_->button(k));
    const int row = k / kFuncListCols, col = k % kFuncListCols;
    const uint8_t flag = screen_.ubFlag[k];
    if (row >= kFuncListDrawnRows || col >= kFuncListDrawnCols || (flag & kKeyCovered)) {
      b->hide();
      continue;
    }
    // A colour number outside the 18-entry table falls back to entry 0, white.
    const int colour = screen_.ubColor[k] < 18 ? screen_.ubColor[k] : 0;
    const int font = (flag & kKeyWhiteText) ? 255 : 0;
    b->setStyleSheet(QString("background-color: rgb(%1, %2, %3); color: rgb(%4, %4, %4);")
                         .arg(kKeyColours[colour][0])
                         .arg(kKeyColours[colour][1])
                         .arg(kKeyColours[colour][2])
                         .arg(font));
    // Keys sit on a pitch of 103 by 79 pixels. A double key spans one pitch plus one key: 103 +
    // 102 = 205 wide, 79 + 78 = 157 high.
    b->setGeometry(103 * col + 2, 79 * row + 1, (flag & kKeyDoubleWidth) ? 205 : 102,
                   (flag & kKeyDoubleHeight) ? 157 : 78);
    const std::string desc(screen_.acDesc[k], strnlen(screen_.acDesc[k], kFuncListDescLen));
    QPixmap picture;
    // The descriptor may name a picture. Without one, or when the key is flagged to show its own
    // caption, the text from FillFuncList is drawn.
    if (!desc.empty() && !(flag & kKeyOwnCaption)) picture = KeyPicture(desc);
    if (!picture.isNull()) {
      b->setText(QString());
      b->setIcon(picture);
      b->setIconSize(picture.size());
    } else {
      // The buttons are reused from screen to screen, so an icon left by the last one is removed.
      b->setIcon(QIcon());
      b->setFont(Mono(kKeyFontPoints[(flag & kKeyFontMask) >> kKeyFontShift]));
      const char* text = captions[k];
      b->setText(QString::fromLatin1(text, int(strnlen(text, kCaptionWidth))).trimmed());
    }
    b->show();
  }
}

// index is a KEYLNK record number. The NLU file holds kFuncListKeys records per screen in key
// order, so key k of record 2 is NLU record 2 * kFuncListKeys + k. A screen that cannot be read
// counts as one without a PLU.
bool SelectPluDlg::ScreenHasPlu(int index) {
  func_list rec{};
  if (GetFileRec(F_KEYLNK, uint16_t(index), 1, &rec, sizeof rec) < 0) return false;
  for (int k = 0; k < kFuncListKeys; ++k) {
    if ((rec.ubFlag[k] & kKeyCovered) || rec.uwKeyCode[k] != keycode::kPlu) continue;
    nlu_rec nlu{};
    if (GetFileRec(F_NLU, uint16_t(kFuncListKeys * index + k), 1, &nlu, sizeof nlu) < 0) continue;
    if (!AllZero(nlu.aubPluCode)) return true;
  }
  return false;
}

void SelectPluDlg::SelectPlu_ScanPlu(unsigned char direction) {
  // The cycle MAIN, SCREEN 1 .. SCREEN 200 as KEYLNK record numbers 0..200.
  constexpr int kCycle = kScreens + 1;
  if (direction == 0) {
    for (int r = 0; r < kCycle; ++r) {
      if (ScreenHasPlu(r)) {
        currentScreen = r == 0 ? kMainScreen : uint16_t(r - 1);
        return;
      }
    }
    currentScreen = kMainScreen;
    return;
  }
  // Going back is a step of 200 in a cycle of 201, which equals -1 without a negative remainder:
  // from MAIN, record 0, (0 + 200) % 201 is 200, SCREEN 200.
  const int step = direction == 1 ? 1 : kCycle - 1;
  const int here = ScreenRecord(currentScreen);
  // The last round returns to the starting screen; currentScreen stays as it is when no other
  // screen holds a PLU.
  for (int i = 1; i <= kCycle; ++i) {
    const int r = (here + step * i) % kCycle;
    if (ScreenHasPlu(r)) {
      currentScreen = r == 0 ? kMainScreen : uint16_t(r - 1);
      return;
    }
  }
}

void SelectPluDlg::SetSelectPlu_Label(unsigned char mode, short code) {
  if (mode == 0) {
    title_->setText(xPgm_PluStart[0]);
    return;
  }
  QString names;
  if (ModifierHistory()) {
    const uint32_t bits = GetECRpxgp()->ulModiFlags;
    for (int m = 0; m <= kFcModifier10 - kFcModifier1; ++m) {
      if (!(bits & (1u << m))) continue;
      // Keeps the title short: no further name is added once the text is longer than 39
      // characters.
      if (names.size() > 39) break;
      names += FuncKeyText(kFcModifier1 + m, KeyTextForm::kPlain) + " ";
    }
  } else {
    // Without the history option the title names the key just pressed, even when bits of earlier
    // modifiers are still set.
    names = FuncKeyText(code, KeyTextForm::kPlain);
  }
  title_->setText(QString("%1 (%2)").arg(xPgm_PluStart[0], names));
}

void SelectPluDlg::ClearModifiers() {
  modPending_ = false;
  GetECRpxgp()->ulModiFlags = 0;
}

void SelectPluDlg::SelectPlu_DoModKey(short code) {
  remote_global* ctx = GetECRpxgp();
  modPending_ = true;
  if (ModifierOverwrites()) ctx->ulModiFlags = 0;
  // Function code 136 sets bit 0 and 145 sets bit 9. Unless the overwrite option is on, bits of
  // earlier modifier keys stay set and combine.
  ctx->ulModiFlags |= 1u << (code - kFcModifier1);
  // SelectPlu_Item_clicked arrives here with the scanner stopped, so poll and connection are
  // started again; a scan still waiting is dropped.
  scanPending_ = false;
  scanPoll_.start(1);
  ConnectScanner();
  SetSelectPlu_Label(1, code);
}

int SelectPluDlg::FindOrCreate(const uint8_t code[9]) {
  p_SubPlu = price_plu_main{};
  int position = 0;
  int record = SrhPLU(&p_SubPlu, code, &position);
  // A missing PLU is created just in the add/change menu with callerValue 1. Other results, be it
  // a found record or another error, go back as they are.
  if (record != kErrNoData || MenuCode() != kMenuAddChange || callerValue != 1) return record;
  price_plu_main fresh{};
  std::memcpy(fresh.aubPluCode, code, kPluCodeLen);
  NewPluDftSet(&fresh);
  if (int rc = MngPLU(kPluOpAdd, &fresh); rc < 0) return rc;
  // Searched again after the add, so that p_SubPlu holds the record as stored and the caller gets
  // the result of a normal find.
  return SrhPLU(&p_SubPlu, code, &position);
}

// PluCode and p_SubPlu must be set before this call. After a dialog the picker is redrawn, which
// also resets the entry; for a menu code not listed here nothing happens.
void SelectPluDlg::OpenFunctionDialog() {
  const uint16_t menu = MenuCode();
  bool ran = false;
  switch (menu) {
    case kMenuAddChange: {
      P_PluPgmDlg dlg(this, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
      dlg.exec();
      ran = true;
      break;
    }
    case kMenuDelete: {
      P_PluDeleteDlg dlg(this, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
      dlg.mode = P_PluDeleteDlg::kModeOne;
      dlg.PluDelete_win_create();
      dlg.exec();
      ran = true;
      break;
    }
    case kMenuStock:
    case kMenuMinStock: {
      // A PLU with a non-zero stock group is refused before the stock dialog is built.
      if (StockGroupOf(p_SubPlu) != 0) {
        ShowErrTitled(xPgm_PluStart[2], kErrNoStockPlu);
        SetSelectPlu_Label(0, 0);
        return;
      }
      P_PluStockDlg dlg(this, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
      dlg.menuCode = menu;
      if (menu == kMenuStock) {
        dlg.PluStock_cmd = callerValue;
        dlg.fileNo = F_PLU_STK;
      } else {
        // PluStock_cmd keeps its default, kCmdMinimum, on this path.
        dlg.fileNo = F_PLU_MLVL;
      }
      // After a negative result exec() must be skipped; the picker is redrawn in both cases.
      if (dlg.PluStock_win_create(menu) >= 0) dlg.exec();
      ran = true;
      break;
    }
    default: break;
  }
  if (!ran) return;
  SetSelectPlu_Label(0, 0);
  SelectPlu_win_create();
}

void SelectPluDlg::SelectPlu_Item_clicked(int key) {
  Click();
  // Stopped first: the lookup may open a modal dialog, whose event loop would otherwise deliver
  // scans and timer ticks to this picker.
  scanPoll_.stop();
  DisconnectScanner();
  remote_global* ctx = GetECRpxgp();
  func_list rec{};
  GetFileRec(F_KEYLNK, uint16_t(ScreenRecord(currentScreen)), 1, &rec, sizeof rec);
  p_SubPlu = price_plu_main{};
  const int c = key >= 0 && key < kFuncListKeys ? rec.uwKeyCode[key] : 0;
  if (c >= kFcModifier1 && c <= kFcModifier10) {
    SelectPlu_DoModKey(short(c));
    return;
  }
  p_Nlu = nlu_rec{};
  GetFileRec(F_NLU, uint16_t(kFuncListKeys * ScreenRecord(currentScreen) + key), 1, &p_Nlu, sizeof p_Nlu);
  PluCode = p_Nlu.aubPluCode;
  if (c == keycode::kPlu && !AllZero(p_Nlu.aubPluCode)) {
    if (modPending_) {
      // MkSizeModi gets the code and, in ctx, the modifier bits, so it must run before
      // ClearModifiers; the copy to pluCode_ is taken after it.
      MkSizeModi(ctx, p_Nlu.aubPluCode);
      ClearModifiers();
    }
    std::memcpy(pluCode_, p_Nlu.aubPluCode, kPluCodeLen);
    const int rc = FindOrCreate(pluCode_);
    if (rc < 0) {
      ShowErrTitled(xPgm_PluStart[0], rc);
    } else {
      PluCode = pluCode_;
      OpenFunctionDialog();
    }
    scanPending_ = false;
    scanPoll_.start(1);
    ConnectScanner();
    return;
  }
  if (keycode::IsScreen(unsigned(c))) {
    // A pending modifier is kept when a key leads to another screen, so it still applies to a PLU
    // key pressed there. SelectPlu_win_create reconnects the scanner.
    currentScreen = uint16_t(c - keycode::kScreenFirst);
    SelectPlu_win_create();
    scanPoll_.start(1);
    return;
  }
  // Reached by the remaining keys, among them a PLU key with an all-zero code; the pending
  // modifier is dropped with the error.
  DispErr(ctx, kErrNotPlu);
  scanPending_ = false;
  scanPoll_.start(1);
  ConnectScanner();
  SetSelectPlu_Label(0, 0);
  ClearModifiers();
}

void SelectPluDlg::SelectPlu_OK_clicked() {
  Click();
  scanPoll_.stop();
  DisconnectScanner();
  remote_global* ctx = GetECRpxgp();
  const std::string entry = display_->text().left(kEntryMax).toStdString();
  lastEntry = entry;
  p_SubPlu = price_plu_main{};
  char text[kNonPluTextMax + 2] = {};
  std::snprintf(text, sizeof text, "%s", entry.c_str());
  int32_t value = 0;
  // A refusal here returns with the entry and a pending modifier left as they were, so the text
  // can be corrected.
  if (int rc = IsNonPLU(ctx, text, &value); rc < 0) {
    DispErr(ctx, rc);
    scanPending_ = false;
    ConnectScanner();
    scanPoll_.start(1);
    return;
  }
  // A code that is not all digits (a scanned alphanumeric barcode) is
  // refused: it never stands for, nor creates, another PLU.
  uint8_t code[kPluCodeLen] = {};
  // Reads the buffer that IsNonPLU was given, not entry, so a change made to it there would carry
  // into the code.
  int rc = CodeFromDigits(text, code);
  if (rc >= 0 && modPending_) {
    MkSizeModi(ctx, code);
    ClearModifiers();
  }
  // Tested after the modifier, so the final code counts; a plain entry of 0 ends here.
  if (rc >= 0 && AllZero(code)) rc = kErrBadValue;
  if (rc >= 0) rc = FindOrCreate(code);
  if (rc < 0) {
    ShowErrTitled(xPgm_PluStart[0], rc);
    p_SubPlu = price_plu_main{};
    ResetEntry();
    scanPending_ = false;
    scanPoll_.start(1);
    SetSelectPlu_Label(0, 0);
    // Also reconnects the scanner, which is why this path has no ConnectScanner call of its own.
    SelectPlu_win_create();
    return;
  }
  std::memcpy(pluCode_, code, kPluCodeLen);
  PluCode = pluCode_;
  OpenFunctionDialog();
  p_SubPlu = price_plu_main{};
  ResetEntry();
  scanPending_ = false;
  scanPoll_.start(1);
  ConnectScanner();
}

void SelectPluDlg::SelectPlu_Num_clicked(int id) {
  Click();
  // When modifiers do not apply to typed codes, the first pad key cancels the waiting one and
  // restores the plain title.
  if (!ModifierToEntry() && modPending_) {
    modPending_ = false;
    SetSelectPlu_Label(0, 0);
  }
  // Example from a fresh 0: 5 gives 5, then 00 gives 500, and three backspaces bring back the
  // fresh 0. A zero pressed on the fresh 0 adds nothing.
  QString t = display_->text();
  if (id >= 1 && id <= 9) {
    if (fresh_) {
      fresh_ = false;
      t.clear();
    }
    if (t.size() < kEntryMax) t += QChar('0' + id);
  } else if (id == 0 || id == kIdDoubleZero) {
    // The 00 key is two single zeros, each tested against the limit: with 17 digits shown, one is
    // added.
    for (int n = 0; n < (id == 0 ? 1 : 2); ++n) {
      if (!fresh_ && t.size() < kEntryMax) t += '0';
      if (t == "0") fresh_ = true;
    }
  } else if (id == kIdBack) {
    if (!fresh_) t.chop(1);
    if (t.isEmpty()) {
      t = "0";
      fresh_ = true;
    }
  } else {
    return;
  }
  display_->setText(t);
}

void SelectPluDlg::Page(int step) {
  if (OnlyScreensWithPlu()) {
    SelectPlu_ScanPlu(step > 0 ? 1 : 2);
  } else if (step > 0) {
    // The cycle is MAIN, 0, 1 .. 199, MAIN. Forward from 199 gives 200, past the last screen, so
    // MAIN follows; going back, 0 leads to MAIN and MAIN to 199.
    currentScreen = currentScreen == kMainScreen ? 0 : currentScreen + 1 >= kScreens ? kMainScreen
                                                                                       : uint16_t(currentScreen + 1);
  } else {
    currentScreen = currentScreen == kMainScreen ? uint16_t(kScreens - 1)
                    : currentScreen == 0         ? kMainScreen
                                                 : uint16_t(currentScreen - 1);
  }
  SelectPlu_win_create();
}

void SelectPluDlg::SelectPlu_PageUp_clicked() {
  Click();
  Page(-1);
}

void SelectPluDlg::SelectPlu_PageDn_clicked() {
  Click();
  Page(1);
}

void SelectPluDlg::SelectPlu_Btn_List_clicked() {
  Click();
  char initial[8];
  // The number shown to the operator is one higher than currentScreen, with 0 for MAIN: entering 5
  // selects the value 4, SCREEN 5.
  std::snprintf(initial, sizeof initial, "%d", currentScreen == kMainScreen ? 0 : currentScreen + 1);
  char result[8] = {};
  if (GetNumInput(xPgm_PluStart[1], result, sizeof result, initial, 0, kScreens, 3, 0, 0, 0, 0) != 0) return;
  const int n = std::atoi(result);
  if (n < 0 || n > kScreens) return;
  currentScreen = n == 0 ? kMainScreen : uint16_t(n - 1);
  SelectPlu_win_create();
}

void SelectPluDlg::EnterDigits(const uint8_t code[9]) {
  char digits[2 * kPluCodeLen + 2] = {};
  BcdChg(UA, code, kPluCodeLen, digits, sizeof digits - 1);
  // The 18 digits fill the entry to its limit, so typed digits add nothing until it is shortened
  // or reset.
  SetEntry(QString::fromLatin1(digits));
}

void SelectPluDlg::SelectPlu_Srch_Btn_clicked() {
  doTouchBuzzer();
  uint8_t code[kPluCodeLen] = {};
  if (Search_Plu_Desc(code) != 0) return;
  EnterDigits(code);
  const bool was = keyDriven_;
  // Mutes a second beep, as this click has sounded already; the old value is put back afterwards.
  keyDriven_ = true;
  SelectPlu_OK_clicked();
  keyDriven_ = was;
}

void SelectPluDlg::KeyboardPlu() {
  remote_global* ctx = GetECRpxgp();
  const int position = xAlphaOverlay;
  // A level outside 1 to 5 is read as level 1.
  const int level = ctx->ubKbdLevel >= 1 && ctx->ubKbdLevel <= 5 ? ctx->ubKbdLevel : 1;
  if (position < 1 || position > kKbdSlots) return;
  uint8_t code[kPluCodeLen] = {};
  // Each level owns a run of kKbdSlots records: level 2, position 3 reads record kKbdSlots + 2.
  if (GetFileRec(F_RKBDNLU, uint16_t((level - 1) * kKbdSlots + position - 1), 1, code, sizeof code) < 0) return;
  EnterDigits(code);
  SelectPlu_OK_clicked();
}

void SelectPluDlg::SelectPlu_Close_clicked() {
  doTouchBuzzer();
  accept();
}

void SelectPluDlg::done(int result) {
  // A call after the clean-up goes straight to the base class, so the program path is shortened
  // once at most.
  if (!holdsLevel_) {
    EntryDialog::done(result);
    return;
  }
  scanPoll_.stop();
  saverTimer_.stop();
  DisconnectScanner();
  remote_global* ctx = GetECRpxgp();
  const uint16_t top = MenuCode();
  // Delete and the two stock menus take their own step off the program path; the add/change menu
  // leaves the path as it is.
  if ((top == kMenuDelete || top == kMenuStock || top == kMenuMinStock) && ctx->uwPgmDepth > 0) --ctx->uwPgmDepth;
  holdsLevel_ = false;
  ctx->ubKbdLevel = savedKbdLevel_;
  EntryDialog::done(result);
}

void SelectPluDlg::InputScanHandler() {
  remote_global* ctx = GetECRpxgp();
  // The text is copied before acEntry is cleared and the scanner released for the next scan.
  SetEntry(QString::fromLatin1(ctx->acEntry, int(strnlen(ctx->acEntry, sizeof ctx->acEntry))));
  std::memset(ctx->acEntry, 0, sizeof ctx->acEntry);
  ctx->ubEntryCnt = 0;
  // The lookup is left to the poll timer, so no dialog opens inside the scanner's signal.
  scanPending_ = true;
  xTempSeialBuff.ubBusy = 0;
  ReleaseObrSm();
}

void SelectPluDlg::CheckScanData() {
  if (!scanPending_) return;
  if (!ScreenSaverShown()) {
    // Cleared before the lookup, so one scan leads to one lookup.
    scanPending_ = false;
    SelectPlu_OK_clicked();
    return;
  }
  // The code waits until the display is awake again.
  scanPoll_.stop();
  CloseScreenSaver();
  lookupAfterSaver_ = true;
  scanPending_ = false;
  remote_global* ctx = GetECRpxgp();
  LCD_off(ctx, 1);
  ClearRearDsp(ctx, 0);
  // The timer is connected anew at each wake-up; without this, DoClearSaver would run an extra
  // time for every earlier one.
  disconnect(&saverTimer_, nullptr, this, nullptr);
  connect(&saverTimer_, &QTimer::timeout, this, &SelectPluDlg::DoClearSaver);
  saverTimer_.start(1000);
}

void SelectPluDlg::DoClearSaver() {
  // A QTimer repeats by default, so it is stopped before the lookup, which may keep a dialog open
  // for longer than a second.
  saverTimer_.stop();
  scanPoll_.stop();
  if (!lookupAfterSaver_) return;
  lookupAfterSaver_ = false;
  SelectPlu_OK_clicked();
}

// Terminal keys arrive as 1000 plus the function code, so 1010 is code 10, the digit 0; other keys
// are matched as Qt keys. No event goes on to the base class, so Enter and Escape have just the
// effect given here.
void SelectPluDlg::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  keyDriven_ = true;
  if (key >= kHwKeyBase && key <= kHwKeyBase + keycode::kKbdPlu) {
    const int fc = key - kHwKeyBase;
    if (fc >= kFcDigit1 && fc <= kFcDigit9) SelectPlu_Num_clicked(fc);
    else if (fc == kFcZero) SelectPlu_Num_clicked(0);
    else if (fc == kFcDoubleZero) SelectPlu_Num_clicked(kIdDoubleZero);
    else if (fc == kFcBackSpace) SelectPlu_Num_clicked(kIdBack);
    else if (fc == kFcCancel || fc == kFcDone) SelectPlu_Close_clicked();
    else if (fc == kFcClear) ResetEntry();
    else if (fc >= kFcKbdLvl1 && fc <= kFcKbdLvl5) GetECRpxgp()->ubKbdLevel = uint8_t(fc - kFcKbdLvl1 + 1);
    else if (fc == kFcEnter || fc == kFcPlu) SelectPlu_OK_clicked();
    else if (fc == kFcPageDown) Page(1);
    else if (fc == kFcPageUp) Page(-1);
    else if (fc >= kFcModifier1 && fc <= kFcModifier10) SelectPlu_DoModKey(short(fc));
    else if (keycode::IsScreen(unsigned(fc))) {
      currentScreen = uint16_t(fc - keycode::kScreenFirst);
      SelectPlu_win_create();
    } else if (fc == keycode::kKbdPlu) {
      KeyboardPlu();
    }
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    SelectPlu_OK_clicked();
  } else if (key == Qt::Key_Escape) {
    SelectPlu_Close_clicked();
  } else if (key == Qt::Key_PageUp) {
    Page(-1);
  } else if (key == Qt::Key_PageDown) {
    Page(1);
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    SelectPlu_Num_clicked(key - Qt::Key_0);
  } else if (key == Qt::Key_Backspace) {
    SelectPlu_Num_clicked(kIdBack);
  }
  // Lowered again so that the touches that follow beep.
  keyDriven_ = false;
}
