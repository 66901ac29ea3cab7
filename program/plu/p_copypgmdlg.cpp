/*
 * Collects a source, a target and the chosen fields on one screen and carries out the copy.
 * RunCopyPgm sets the mode after construction and then calls CopyPgm_win_create, which fits
 * captions, digits and visible rows to it. CopyPgm_Copy_clicked packs the entries into a
 * CopyRunParams and lends DoCopyPluRange to a ConfirmDlg as its copy service; from there one
 * function per mode does the work. The field choice does not travel in the parameters: the check
 * boxes write it to the global xPluCopyO, and CopyPluByOpt reads it there.
 */
#include "program/plu/p_copypgmdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/message_box.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "devices/clock_date.h"
#include "program/program_form.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

// Reset whenever a dialog is built and changed by its check boxes; a caller of CopyPluByOpt or of
// mode 0 without the dialog has to fill it first.
PluCopyOptions xPluCopyO{};
// The dialog takes only the code from here for the run; CopyPlus reads the record again by that
// code.
price_plu_main p_plucopyF{};

namespace {

constexpr int kHwKeyBase = 1000;
constexpr int kDoneCode = 37;
// A code is packed with two decimal digits to the byte.
constexpr int kCodeDigits = 2 * kPluCodeLen;
constexpr uint64_t kLastCode = 999999999999999999ULL;  // the last 18-digit code
constexpr int kStatusRecSize = 36;
constexpr int kGrpByEmpRecSize = 30;

// The first three are indexed by the mode, as titles of the question and of the progress box; then
// come the caption of the copy button and the text shown during the run.
constexpr const char* xPgm_Copy[] = {"COPY PLU", "COPY PLU STATUS GROUP", "COPY GROUPS BY EMPLOYEE", "PROGRAM DOWNLOAD",
                                     "COPY", "COPYING..."};
constexpr const char* CopyPluMenu[] = {"PLU COPY PROGRAMMING", "FROM PLU #",    "TO PLU RANGE",  "~",
                                       "TO PLU #",             "ARE YOU SURE?", "BETWEEN PLU #", "SELECT ALL"};
constexpr const char* CopyStatusMenu[] = {"PLU STATUS GROUP COPY PROGRAMMING", "FROM PLU STATUS GROUP #",
                                          "TO PLU STATUS GROUP RANGE", "~"};
constexpr const char* CopyGroupMenu[] = {"GROUP BY EMPLOYEE COPY PROGRAMMING", "FROM EMPLOYEE #", "TO   EMPLOYEE #"};
constexpr const char* kSelectPlu = "SELECT PLU";
// Box captions: the PLU field captions, then the price levels.
constexpr const char* kFieldCaption[kCopyFields] = {
    "DESCRIPTOR",         "STOCK LINK PLU #",           "GROUP LINK #1",          "PLU STATUS GROUP LINK#",
    "MODIFIER QTY",       "PIECE COUNT",                "RECIPE#",                "PRODUCT MIX#",
    "MIX&MATCH TABLE#",   "PRINT NV IMAGE",             "INACTIVE",               "PRESET",
    "ALLOW PRICE CHANGE", "ALLOW PRESET/HALO OVERRIDE", "FUNCTION LIST KEY LINK", "PRC/HALO 1",
    "PRC/HALO 2",         "PRC/HALO 3",                 "PRC/HALO 4",             "PRC/HALO 5"};

QFont Mono(int points) { return QFont("vera_mono", points); }

// An error box under the title of the value concerned.
void ErrWithTitle(const char* title, int code) {
  char text[kErrTextLen + 1] = {};
  ErrorText(GetECRpxgp(), code, text, sizeof text);
  ScreenDisplay().DispErr(GetECRpxgp(), code, title, text);
}

// Reads the packed code from the high byte down: a code ending in the bytes 0x12 0x34, with zeros
// before them, gives 1234. Eighteen digits fit in 64 bits, so nothing overflows.
uint64_t CodeNumber(const uint8_t* code) {
  uint64_t n = 0;
  for (int i = 0; i < kPluCodeLen; ++i) n = n * 100 + uint64_t((code[i] >> 4) * 10 + (code[i] & 0x0F));
  return n;
}

// The reverse of CodeNumber, filled from the last byte: 1234 puts 34 into the last byte, 12 into
// the one before, and zeros into the rest. Digits above the eighteenth would be dropped, so n must
// not exceed kLastCode.
void NumberCode(uint64_t n, uint8_t* code) {
  for (int i = kPluCodeLen - 1; i >= 0; --i, n /= 100) code[i] = ToBcdByte(int(n % 100));
}

// Guards the std::stoul and std::stoull calls, which throw on text without a number or out of
// range. An empty text is refused too.
bool AllDigits(const char* text, size_t most) {
  const size_t n = std::strlen(text);
  if (n == 0 || n > most) return false;
  return std::all_of(text, text + n, [](char c) { return c >= '0' && c <= '9'; });
}

// A code of zeros stands for "nothing entered" in the checks before a copy.
bool AllZero(const uint8_t* code) { return std::all_of(code, code + kPluCodeLen, [](uint8_t b) { return b == 0; }); }

// The code a mode-0 button shows.
void ButtonCode(const QPushButton* b, uint8_t* code) {
  const std::string text = b->text().toStdString();
  // Text that is not a plain number of at most 18 digits becomes the zero code, which those checks
  // refuse.
  NumberCode(AllDigits(text.c_str(), kCodeDigits) ? std::stoull(text) : 0, code);
}

int ButtonNumber(const QPushButton* b) { return b->text().toInt(); }

QString CodeText(const uint8_t* code) {
  // One character more than the digits, for the closing zero.
  char text[kCodeDigits + 1] = {};
  Bcd2Str(text, code, kCodeDigits);
  return QString::fromLatin1(text);
}

// Finds the target PLU, creating it with the defaults of a new PLU when it
// does not exist. MngPLU's error when it could not be created.
int FindOrCreate(const uint8_t* code, price_plu_main* target) {
  int position = 0;
  // A negative answer is taken as "not there", whatever the code, and leads to the attempt to add
  // the PLU.
  if (SrhPLU(target, code, &position) >= 0) return 0;
  std::memset(target, 0, sizeof *target);
  std::memcpy(target->aubPluCode, code, kPluCodeLen);
  NewPluDftSet(target);
  if (const int rc = MngPLU(kPluOpAdd, target); rc < 0) return rc;
  // What is stored is what the copy starts from.
  return SrhPLU(target, code, &position) >= 0 ? 0 : kErrNoData;
}

// Reads the source once, then writes each target code in turn, creating PLUs that are missing. An
// error ends the loop, but targets already written stay changed.
int CopyPlus(const CopyRunParams& run) {
  price_plu_main source{};
  int position = 0;
  if (const int rc = SrhPLU(&source, run.source, &position); rc < 0) {
    ErrWithTitle(kSelectPlu, rc);
    return rc;
  }
  const char* title = run.range ? CopyPluMenu[2] : CopyPluMenu[4];
  date_time t{};
  if (run.range) {
    RTCRead(&t);
    const uint8_t* f = run.first;
    const uint8_t* l = run.last;
    ConsolePrintf("Copy PLU(O) %02x%02x%02x%02x%02x%02x%02x%02x%02x through "
                  "%02x%02x%02x%02x%02x%02x%02x%02x%02x at %02d:%02d:%02d\r\n",
                  f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], l[0], l[1], l[2], l[3], l[4], l[5], l[6],
                  l[7], l[8], t.hour, t.minute, t.second);
  }
  const uint64_t last = run.range ? CodeNumber(run.last) : 0;
  // A step of 0 would keep the loop on the same code for ever, so the least is 1.
  const uint64_t step = uint64_t(std::max(run.step, 1));
  int result = 0;
  // With first 100, last 110 and step 4 the targets are 100, 104 and 108; the next, 112, is past
  // the end. Without a range the loop is left after the first code.
  for (uint64_t current = CodeNumber(run.first);;) {
    uint8_t code[kPluCodeLen];
    NumberCode(current, code);
    price_plu_main target{};
    int rc = FindOrCreate(code, &target);
    if (rc >= 0) rc = CopyPluByOpt(&source, &target);
    if (rc < 0) {
      ErrWithTitle(title, rc);
      result = rc;
      // Leaves the loop and not the function, so that a range run still logs its finishing time.
      break;
    }
    // The range ends at the last 18-digit code: adding the step never
    // wraps round to low codes.
    if (!run.range || current > kLastCode - step) break;
    current += step;
    if (current > last) break;
  }
  if (run.range) {
    RTCRead(&t);
    ConsolePrintf("Finished at %02d:%02d:%02d\r\n", t.hour, t.minute, t.second);
  }
  return result;
}

int CopyStatusGroups(const CopyRunParams& run) {
  const char* title = CopyStatusMenu[2];
  // Checked before any record is read or written, so a reversed range changes nothing.
  if (run.to1 > run.to2) {
    ErrWithTitle(title, kErrRangeOver);
    return kErrRangeOver;
  }
  uint8_t rec[kStatusRecSize] = {};
  // The numbers start at 1 and the records at 0: status group 3 is record 2. One record read gives
  // 1; a count other than 1 that is no error code is reported as out of range.
  if (const int rc = GetFileRec(F_PLU_ST, uint16_t(run.from - 1), 1, rec, sizeof rec); rc != 1) {
    ErrWithTitle(CopyStatusMenu[1], rc < 0 ? rc : kErrRangeOver);
    return rc < 0 ? rc : kErrRangeOver;
  }
  // Both ends are included. If the source lies inside the range, it is written back with its own
  // bytes. A failed write stops here and leaves the earlier groups copied.
  for (int s = run.to1; s <= run.to2; ++s) {
    if (const int rc = PutFileRec(F_PLU_ST, uint16_t(s - 1), 1, rec, sizeof rec); rc < 0) {
      ErrWithTitle(title, rc);
      return rc;
    }
  }
  return 0;
}

// Has a single target, to1; to2 is not looked at. The whole record is replaced, so nothing of the
// target employee's former groups remains.
int CopyGroupsByEmployee(const CopyRunParams& run) {
  uint8_t rec[kGrpByEmpRecSize] = {};
  if (const int rc = GetFileRec(F_GRP_BY_E, uint16_t(run.from - 1), 1, rec, sizeof rec); rc != 1) {
    ErrWithTitle(CopyGroupMenu[1], rc < 0 ? rc : kErrRangeOver);
    return rc < 0 ? rc : kErrRangeOver;
  }
  if (const int rc = PutFileRec(F_GRP_BY_E, uint16_t(run.to1 - 1), 1, rec, sizeof rec); rc < 0) {
    ErrWithTitle(CopyGroupMenu[2], rc);
    return rc;
  }
  return 0;
}

// Gives the entry width for a highest number: 250 needs 3 digits. A limit of 0 still gives 1.
int DigitCount(unsigned n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

}  // namespace

int CopyPluByOpt(const price_plu_main* source, price_plu_main* target) {
  if (xPluCopyO.all) {
    // Everything but the code is taken over. The target's code is put into the copy before it
    // overwrites the target; otherwise the change would go to the source PLU.
    price_plu_main whole = *source;
    std::memcpy(whole.aubPluCode, target->aubPluCode, kPluCodeLen);
    *target = whole;
    return MngPLU(kPluOpChange, target);
  }
  const bool* f = xPluCopyO.field;
  // Copies as many bytes as the destination field has, so both arguments have to be the same field
  // of the two records. A field that was not chosen keeps the target's value.
  auto bytes = [&](bool chosen, auto& to, const auto& from) {
    if (chosen) std::memcpy(&to, &from, sizeof to);
  };
  bytes(f[0], target->acDesc, source->acDesc);
  bytes(f[1], target->aubStockLink, source->aubStockLink);
  bytes(f[4], target->aubModQty, source->aubModQty);
  bytes(f[2], target->ubGroup, source->ubGroup);
  bytes(f[3], target->aubStatus, source->aubStatus);
  bytes(f[5], target->aubPieces, source->aubPieces);
  bytes(f[7], target->aubPmix, source->aubPmix);
  bytes(f[6], target->aubRecipe, source->aubRecipe);
  bytes(f[8], target->aubMnmTable, source->aubMnmTable);
  // The order follows boxes 9 to 13 of kFieldCaption, from the NV image to the override; the two
  // lists have to change together.
  static constexpr uint8_t kBits[] = {kPluNvImage, kPluInactive, kPluPreset, kPluPriceChange, kPluOverride};
  for (int i = 0; i < 5; ++i) {
    if (!f[9 + i]) continue;
    // Clears the one bit in the target and takes it from the source, so a flag that is off is
    // copied as well. If the target has 0101, the source 0011 and the bit is 0010, the result is
    // 0111.
    target->ubFlags = uint8_t((target->ubFlags & ~kBits[i]) | (source->ubFlags & kBits[i]));
  }
  bytes(f[14], target->aubFuncList, source->aubFuncList);
  // Boxes 15 to 19 are the price levels 1 to 5. A level beyond those in use has a hidden box,
  // which cannot be ticked.
  for (int level = 0; level < 5; ++level) bytes(f[15 + level], target->axLevel[level], source->axLevel[level]);
  return MngPLU(kPluOpChange, target);
}

// The copy functions show their own errors; an unknown mode only returns kErrBadValue.
int DoCopyPluRange(const CopyRunParams& run) {
  switch (run.mode) {
    case 0: return CopyPlus(run);
    case 1: return CopyStatusGroups(run);
    case 2: return CopyGroupsByEmployee(run);
    default: return kErrBadValue;
  }
}

void RunCopyPgm(QWidget* parent, int mode) {
  P_CopyPgmDlg dlg(parent, "P_CopyPgmDlg", true, Qt::FramelessWindowHint);
  // The constructor ends in init, which sets the mode to 0, so the mode can be given only
  // afterwards, and the screen be laid out only after that.
  dlg.mode = uint16_t(mode);
  dlg.CopyPgm_win_create();
  dlg.exec();
}

// ---------------------------------------------------------------- dialog

P_CopyPgmDlg::P_CopyPgmDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "P_CopyPgmDlg");
  setModal(modal);
  main_ = MakeProgramForm(this, "CopyPgm_Frame_Main");
  title_ = MakeProgramTitle(main_, "CopyPgm_Title");

  auto* box = new QFrame(main_);
  box->setObjectName("CopyPgm_Frame_Box");
  box->setGeometry(5, 40, 790, 367);
  auto row = [box](const char* label, const char* button, int y, QLabel** l, QPushButton** b) {
    *l = new QLabel(box);
    (*l)->setObjectName(label);
    (*l)->setGeometry(10, y, 330, 34);
    *b = new QPushButton(box);
    (*b)->setObjectName(button);
    (*b)->setGeometry(350, y, 260, 34);
    (*b)->setFocusPolicy(Qt::NoFocus);
    (*b)->setAutoDefault(false);
  };
  row("CopyPgm_PluNoF_Lbl", "CopyPgm_PluNoF_Btn", 5, &fromLbl_, &fromBtn_);
  row("CopyPgm_PluNoT1_Lbl", "CopyPgm_PluNoT1_Btn", 43, &to1Lbl_, &to1Btn_);
  row("CopyPgm_PluNoT2_Lbl", "CopyPgm_PluNoT2_Btn", 81, &to2Lbl_, &to2Btn_);
  row("CopyPgm_BtPluNo_Lbl", "CopyPgm_BtPluNo_Btn", 119, &stepLbl_, &stepBtn_);
  selectAll_ = new QCheckBox(box);
  selectAll_->setObjectName("CopyPgm_SelectAll_Btn");
  selectAll_->setGeometry(10, 157, 300, 26);
  selectAll_->setFocusPolicy(Qt::NoFocus);
  grid_ = new QFrame(box);
  grid_->setObjectName("CopyPgm_Opt_Frame");
  grid_->setGeometry(5, 186, 780, 176);
  grid_->setFont(Mono(12));
  optGroup_ = new QButtonGroup(this);
  optGroup_->setExclusive(false);
  for (int i = 0; i < kCopyFields; ++i) {
    opt_[i] = new QCheckBox(grid_);
    opt_[i]->setObjectName(QString("CopyPgm_Opt_Btn_%1").arg(i));
    // Seven boxes to a column: i = 16 gives column 2, row 2, so x = 5 + 520 = 525 and y = 2 + 48 =
    // 50.
    opt_[i]->setGeometry(5 + 260 * (i / 7), 2 + 24 * (i % 7), 255, 24);
    opt_[i]->setFocusPolicy(Qt::NoFocus);
    optGroup_->addButton(opt_[i], i);
  }
  auto* bar = new QFrame(main_);
  bar->setObjectName("CopyPgm_Frame_Bar");
  bar->setGeometry(5, 440, 790, 35);
  copy_ = new QPushButton(bar);
  copy_->setObjectName("CopyPgm_Copy");
  copy_->setGeometry(0, 0, 395, 35);
  close_ = new QPushButton(bar);
  close_->setObjectName("CopyPgm_Cancel");
  close_->setGeometry(395, 0, 395, 35);
  for (QPushButton* b : {copy_, close_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }
  connect(fromBtn_, &QPushButton::clicked, this, &P_CopyPgmDlg::CopyPgm_PluNoF_Btn_clicked);
  connect(to1Btn_, &QPushButton::clicked, this, &P_CopyPgmDlg::CopyPgm_PluNoT1_Btn_clicked);
  connect(to2Btn_, &QPushButton::clicked, this, &P_CopyPgmDlg::CopyPgm_PluNoT2_Btn_clicked);
  connect(stepBtn_, &QPushButton::clicked, this, &P_CopyPgmDlg::CopyPgm_BtPluNo_Btn_clicked);
  connect(copy_, &QPushButton::clicked, this, &P_CopyPgmDlg::CopyPgm_Copy_clicked);
  connect(close_, &QPushButton::clicked, this, &P_CopyPgmDlg::CopyPgm_Cancel_clicked);
  connect(selectAll_, &QCheckBox::clicked, this, &P_CopyPgmDlg::CopyPgm_SelectAll_Btn_clicked);
  // Listens to the press, not the click; the handler relies on the box not having toggled yet.
  connect(optGroup_, &QButtonGroup::idPressed, this, &P_CopyPgmDlg::CopyPgm_Opt_GBtn_pressed);
  languageChange();
  init();
}

P_CopyPgmDlg::~P_CopyPgmDlg() = default;

void P_CopyPgmDlg::init() {
  setGeometry(0, 0, 800, 480);
  step = 1;
  mode = 0;
  // Clears the field choices left by an earlier dialog, since the options are global.
  xPluCopyO = PluCopyOptions{};
}

void P_CopyPgmDlg::languageChange() { setWindowTitle("Copy Programming"); }

bool P_CopyPgmDlg::RangeOption() const { return Opt(gen::kAllowPluCopyByRange) != 0; }

// Modes 1 and 2 have shorter tables, so an index past their end gives an empty text. The mode 0
// table is not checked: index must be below 8.
const char* P_CopyPgmDlg::Caption(int index) const {
  if (mode == 1) return index < 4 ? CopyStatusMenu[index] : "";
  if (mode == 2) return index < 3 ? CopyGroupMenu[index] : "";
  return CopyPluMenu[index];
}

// Needs the mode to be set. It also puts the entries back to zeros, which the copy refuses until
// they are filled in.
void P_CopyPgmDlg::CopyPgm_win_create() {
  const alloc_para* a = MemAllocRec();
  // Stays 0 in mode 0, and also when there is no allocation record; AskNumber then applies no
  // upper bound of its own.
  limit = mode == 1 ? (a ? a->uwPluStatus : 0) : mode == 2 ? (a ? a->uwEmployees : 0) : 0;
  digits = uint16_t(mode == 0 ? kCodeDigits : DigitCount(limit));
  const bool range = mode == 0 && RangeOption();
  const QString zeros(digits, '0');
  title_->setText(Caption(0));
  fromLbl_->setText(Caption(1));
  fromBtn_->setText(zeros);
  to1Lbl_->setText(mode == 0 && !range ? Caption(4) : Caption(2));
  to1Btn_->setText(zeros);
  to2Lbl_->setText(Caption(3));
  to2Btn_->setText(zeros);
  to2Lbl_->setFont(Mono(24));
  const bool second = range || mode == 1;
  to2Lbl_->setVisible(second);
  to2Btn_->setVisible(second);
  stepLbl_->setText(CopyPluMenu[6]);
  stepBtn_->setText(QString::asprintf("%03d", step));
  stepLbl_->setVisible(range);
  stepBtn_->setVisible(range);
  // Without a FROM entry the source code is therefore zero, and Copy reports it instead of using
  // the PLU of an earlier dialog.
  std::memset(&p_plucopyF, 0, sizeof p_plucopyF);
  const bool fields = mode == 0;
  selectAll_->setVisible(fields);
  grid_->setVisible(fields);
  selectAll_->setText(CopyPluMenu[7]);
  // The screen has five level boxes, so the number of levels is held between 1 and 5; without the
  // allocation record one is shown.
  const int levels = a ? std::clamp<int>(a->uwPriceLevels, 1, 5) : 1;
  for (int i = 0; i < kCopyFields; ++i) {
    QString caption = QString::fromLatin1(kFieldCaption[i]);
    // Qt takes a single ampersand in a caption as the mark of a shortcut key; doubled, it appears
    // as itself in MIX&MATCH TABLE#.
    opt_[i]->setText(caption.replace("&", "&&"));
    opt_[i]->setChecked(false);
    opt_[i]->setVisible(i < 15 || i - 15 < levels);
  }
  if (fields) {
    selectAll_->setChecked(true);
    // setChecked sends no clicked signal, so the option and the disabled grid have to be set here
    // by hand to match the box.
    xPluCopyO.all = true;
    grid_->setEnabled(false);
  }
  copy_->setText(xPgm_Copy[4]);
  close_->setText(apubYesNo[2]);
}

bool P_CopyPgmDlg::AskNumber(const char* title, QPushButton* button, uint32_t min, uint32_t max, int length,
                             bool scan) {
  std::string shown = button->text().toStdString();
  char text[32] = {};
  std::snprintf(text, sizeof text, "%s", shown.c_str());
  char result[32] = {};
  // The number now on the button is offered as the starting text. Any answer but 0 leaves the
  // button as it was.
  if (GetNumInput(title, result, sizeof result, text, min, max, length, 0, 0, scan ? 1 : 0, 0) != 0) return false;
  if (!AllDigits(result, size_t(length))) return false;
  // Short numbers are checked against min and max, where a max of 0 means no upper limit, and
  // padded with zeros: 7 with length 3 shows as 007.
  if (length < kCodeDigits) {
    const unsigned long v = std::stoul(result);
    if (v < min || (max != 0 && v > max)) return false;
    button->setText(QString::asprintf("%0*lu", length, v));
  } else {
    // Full PLU codes take this path and min and max are not applied to them. Packing and unpacking
    // pads the code to 18 digits.
    uint8_t code[kPluCodeLen];
    NumberCode(std::stoull(result), code);
    button->setText(CodeText(code));
  }
  return true;
}

void P_CopyPgmDlg::CopyPgm_PluNoF_Btn_clicked() {
  doTouchBuzzer();
  if (mode != 0) {
    AskNumber(Caption(1), fromBtn_, 1, limit, digits, false);
    return;
  }
  // A button that is never shown takes the entry, so the FROM button and p_plucopyF change only
  // once the PLU is found. After a failed search the earlier source still stands.
  QPushButton probe;
  probe.setText(fromBtn_->text());
  if (!AskNumber(Caption(1), &probe, 0, 0, kCodeDigits, true)) return;
  uint8_t code[kPluCodeLen];
  ButtonCode(&probe, code);
  price_plu_main found{};
  int position = 0;
  if (const int rc = SrhPLU(&found, code, &position); rc < 0) {
    ErrWithTitle(kSelectPlu, rc);
    return;
  }
  p_plucopyF = found;
  fromBtn_->setText(CodeText(found.aubPluCode));
}

void P_CopyPgmDlg::CopyPgm_PluNoT1_Btn_clicked() {
  doTouchBuzzer();
  // Unlike the source, a target code is not looked up here, because the run creates a PLU that
  // does not exist.
  if (mode == 0) AskNumber(Caption(2), to1Btn_, 0, 0, kCodeDigits, true);
  else AskNumber(Caption(2), to1Btn_, 1, limit, digits, false);
}

void P_CopyPgmDlg::CopyPgm_PluNoT2_Btn_clicked() {
  doTouchBuzzer();
  if (mode == 0) AskNumber(Caption(2), to2Btn_, 0, 0, kCodeDigits, true);
  else AskNumber(Caption(2), to2Btn_, 1, limit, digits, false);
}

void P_CopyPgmDlg::CopyPgm_BtPluNo_Btn_clicked() {
  doTouchBuzzer();
  // The member follows the button only after an accepted entry, so step stays within 1 to 999.
  if (AskNumber(CopyPluMenu[6], stepBtn_, 1, 999, 3, false)) step = uint16_t(ButtonNumber(stepBtn_));
}

void P_CopyPgmDlg::CopyPgm_SelectAll_Btn_clicked() {
  doTouchBuzzer();
  xPluCopyO.all = selectAll_->isChecked();
  grid_->setEnabled(!xPluCopyO.all);
}

void P_CopyPgmDlg::CopyPgm_Opt_GBtn_pressed(int id) {
  doTouchBuzzer();
  // The press comes before the box toggles, so the new choice is the opposite of what the box
  // shows now.
  if (id >= 0 && id < kCopyFields) xPluCopyO.field[id] = !opt_[id]->isChecked();
}

void P_CopyPgmDlg::CopyPgm_Copy_clicked() {
  doTouchBuzzer();
  uint8_t yes = 0;
  AreUSureWithMsgTitle(xPgm_Copy[mode], CopyPluMenu[5], &yes, 0);
  if (yes != 1) return;

  CopyRunParams run;
  run.mode = mode;
  run.step = step;
  const bool range = mode == 0 && RangeOption();
  struct Check {
    bool zero;
    const char* title;
  };
  // Entries not filled in below have zero = false and so pass the check.
  Check checks[4] = {};
  if (mode == 0) {
    // The source is the PLU that was found, not the text on the button; the targets are read from
    // their buttons.
    std::memcpy(run.source, p_plucopyF.aubPluCode, kPluCodeLen);
    ButtonCode(to1Btn_, run.first);
    ButtonCode(to2Btn_, run.last);
    run.range = range;
    checks[0] = {AllZero(run.source), CopyPluMenu[1]};
    checks[1] = {AllZero(run.first), range ? CopyPluMenu[3] : CopyPluMenu[2]};
    checks[2] = {range && AllZero(run.last), CopyPluMenu[3]};
  } else {
    run.from = ButtonNumber(fromBtn_);
    run.to1 = ButtonNumber(to1Btn_);
    // Mode 2 has one target, so the end is set equal to the start.
    run.to2 = mode == 1 ? ButtonNumber(to2Btn_) : run.to1;
    checks[0] = {run.from == 0, Caption(1)};
    checks[1] = {run.to1 == 0, Caption(2)};
    checks[2] = {mode == 1 && run.to2 == 0, Caption(2)};
  }
  // The first missing entry is named in the error and the dialog stays open. Nothing has been
  // written up to this point.
  for (const Check& c : checks) {
    if (c.zero) {
      ErrWithTitle(c.title, kErrBadValue);
      return;
    }
  }

  ConfirmDlg box(this);
  box.setTitle(QString::fromLatin1(xPgm_Copy[mode]));
  box.setContent(QString::fromLatin1(xPgm_Copy[5]));
  const auto before = Services().copyPlu;
  // The lambda holds its own copy of run. The result is not needed here, because DoCopyPluRange
  // has already shown any error of the modes set by the dialog.
  Services().copyPlu = [run](ConfirmDlg&) { DoCopyPluRange(run); };
  box.setMode(ConfirmDlg::kModeCopyPlu);
  box.exec();
  // The service is shared by the program, so the former one is put back as soon as the box has
  // closed.
  Services().copyPlu = before;
  accept();
}

void P_CopyPgmDlg::CopyPgm_Cancel_clicked() {
  doTouchBuzzer();
  accept();
}

void P_CopyPgmDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // 1000 + 37 = 1037 is the DONE key, handled like Escape and the close button. Other keys are
    // dropped and do not reach the base class, so Enter cannot start a copy.
    case kHwKeyBase + kDoneCode:
    case Qt::Key_Escape:
      CopyPgm_Cancel_clicked();
      break;
    default: break;
  }
}
