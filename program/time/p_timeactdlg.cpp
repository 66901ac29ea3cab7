/*
 * Edits one record at a time of five activation tables whose layouts differ, using a single form.
 * kTables gives the byte offsets, captions and limits for each table, and uwType picks the entry;
 * TimeAct_win_create loads a record and shows just the rows its table has. It must run before the
 * form is used, since the constructor only builds the widgets. Each edit handler calls Read,
 * changes some bits or digits of rec_, calls Write and updates its button. Paging and the record
 * number button go back through TimeAct_win_create with a new index.
 */
#include "program/time/p_timeactdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/func_key_text.h"
#include "program/time/time_field.h"
#include "optmodel/time_texts.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/record_files.h"

using namespace itemscreen;

namespace {

// The values index both rows_ and captions_, and follow the order of kRows in init, so a new row
// has to be added at the same place in both.
enum RowId { kRecNo, kActAt, kEndAt, kEndLvl, kRepeat, kSpecific, kWeek, kIrc, kRegNo, kPrompt, kHandle, kRowCount };

constexpr const char* xStrHandleMenu[] = {"PRINT", "SEND TO FTP", "BOTH"};
constexpr const char* ActTimeDesc[] = {"ACTIVATE TIME (HOUR)", "ACTIVATE TIME (MINUTE)"};
constexpr const char* EndTimeDesc[] = {"END TIME (HOUR)", "END TIME (MINUTE)"};
constexpr const char* DATE_Desc[] = {"DATE", "MONTH"};

// Where the fields of each table's record lie (-1: none), its captions, the
// prompt caption and the limits of its record number and end level.
struct TableDesc {
  int file;
  int size;
  int last;  // highest record index
  int act, sel, end, level, repeat, flags, reg;
  const char* const* str;
  int prompt_caption;
  int level_min, level_max, level_digits;
};
// Indexed by the table type, so the order must stay that of kPrice to kString. Sizes may not
// exceed the 8 bytes of rec_. A macro record, for example, has its time at bytes 0 and 1, the
// repeat field at 2 and the day selector at 4.
constexpr TableDesc kTables[] = {
    {F_TIMEACT_PRICE, 8, 19, 0, 2, 4, 6, -1, -1, -1, apubTActPriceStr, 4, 1, 20, 2},
    {F_TIMEACT_KEYBD, 8, 200, 0, 2, 4, 6, -1, -1, -1, apubTActScreenStr, 4, 0, 200, 3},
    {F_TIMEACT_REALKBD, 8, 4, 0, 2, 4, 6, -1, -1, -1, apubTActRKeybdStr, 4, 1, 5, 1},
    {F_TIMEACT_MACRO, 6, 98, 0, 4, -1, -1, 2, -1, -1, apubTActMacroStr, 5, 0, 0, 0},
    {F_TIMEACT_STRING, 8, 3, 1, 5, -1, -1, 3, 0, 7, apubTActStringStr, 7, 0, 0, 0},
};

// Day selector: weekday w's byte and mask; the prompt flag; the date mode.
constexpr uint8_t kDayMask[7] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80, 0x02};
// The first six days lie in selector byte 0 and the seventh in byte 1, bit 1. Day 3 is therefore
// byte 0, mask 0x20. Bit 0 of each byte is left free for the date mode and the prompt flag.
constexpr int kDayByte[7] = {0, 0, 0, 0, 0, 0, 1};
// 0xEE is the sum of the first six day masks (0x0E + 0xE0); together with kSaturday in the second
// byte it selects the whole week.
constexpr uint8_t kAllDays0 = 0xEE, kSaturday = 0x02, kPromptBit = 0x01, kDateMode = 0x01;
constexpr uint8_t kIrcBit = 0x02, kHandleMask = 0x0C;
constexpr int kHandleShift = 2;

// A check box that a touch anywhere on it toggles, not only on its mark
// and text.
class TouchBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // QCheckBox normally accepts clicks on its indicator and label only; testing against the full
  // rectangle widens that to the whole widget.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// An unknown type falls back to the first table, which keeps the index inside kTables.
const TableDesc& Desc(uint16_t type) { return kTables[type <= P_TimeActDlg::kString ? type : 0]; }

// The packed-BCD field of `digits` digits as a number.
int BcdNumber(const uint8_t* field, int digits) { return std::atoi(BcdDigits(field, digits).c_str()); }

}  // namespace

P_TimeActDlg::P_TimeActDlg(QWidget* parent) : ItemEditor(parent) { init(); }

QWidget* P_TimeActDlg::Row(const char* name, const char* label, QLabel** caption) {
  // Created without a parent; the layout in init adopts the row when it is added there.
  auto* row = new QWidget;
  row->setObjectName(name);
  row->setFixedHeight(33);
  *caption = new QLabel(row);
  (*caption)->setObjectName(label);
  (*caption)->setGeometry(5, 0, 440, 33);
  return row;
}

void P_TimeActDlg::init() {
  setObjectName("P_TimeActDlg");
  QFrame* form =
      timefield::MakeTimeForm(this, "Time Active Programming", "TimeAct_Frame_Main", "TimeAct_Label", &title_);
  auto* opt = new QFrame(form);
  opt->setObjectName("TimeAct_Frame_Opt");
  opt->setGeometry(5, 40, 790, 395);
  auto* layout = new QVBoxLayout(opt);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(2);
  const struct {
    const char* row;
    const char* label;
  } kRows[kRowCount] = {
      {"TimeAct_StrRepNo_GBox", "TimeAct_StrRepNo_Lbl"}, {"TimeAct_ActAt_GBox", "TimeAct_ActAt_Lbl"},
      {"TimeAct_EndAt_GBox", "TimeAct_EndAt_Lbl"},       {"TimeAct_EndLvl_GBox", "TimeAct_EndLvl_Lbl"},
      {"TimeAct_ReptMin_GBox", "TimeAct_ReptMin_Lbl"},   {"TimeAct_Specific_GBox", "TimeAct_Week_Lbl"},
      {"TimeAct_TimeAct_Week_GBox", "TimeAct_Week_Space"}, {"TimeAct_Irc_GBox", "TimeAct_Irc_Lbl"},
      {"TimeAct_RegNo_GBox", "TimeAct_RegNo_Lbl"},       {"TimeAct_Prompt_GBox", "TimeAct_Prompt_Lbl"},
      {"TimeAct_HandleType_GBox", "TimeAct_HandleType_Lbl"},
  };
  for (int r = 0; r < kRowCount; ++r) {
    rows_[r] = Row(kRows[r].row, kRows[r].label, &captions_[r]);
    layout->addWidget(rows_[r]);
  }
  // The stretch takes up the height left by hidden rows, so the visible ones stay packed at the
  // top.
  layout->addStretch();
  constexpr int kX = 450, kW = 185, kH = 33;
  // Places a button in a row, so the loop above must already have filled rows_.
  auto button = [&](int row, const char* name, int x) { return MakeButton(rows_[row], name, x, 0, kW, kH); };
  auto separator = [&](int row, const char* name, const char* text, int x) {
    auto* l = new QLabel(text, rows_[row]);
    l->setObjectName(name);
    l->setGeometry(x, 0, 15, kH);
    l->setAlignment(Qt::AlignCenter);
  };
  recNo_ = button(kRecNo, "TimeAct_StrRepNo_Btn", kX);
  auto* actGroup = new QButtonGroup(this);
  actGroup->setObjectName("TimeAct_ActAt_GBtn");
  auto* endGroup = new QButtonGroup(this);
  endGroup->setObjectName("TimeAct_EndAt_GBtn");
  for (int id = 0; id < 2; ++id) {
    // The two buttons are 135 wide and start at 450 and 600, which leaves 15 for the colon at 585.
    actAt_[id] = button(kActAt, id == 0 ? "TimeAct_ActAt_Btn_a" : "TimeAct_ActAt_Btn_b", kX + id * (kW - 50 + 15));
    actAt_[id]->setFixedWidth(kW - 50);
    actGroup->addButton(actAt_[id], id);
    endAt_[id] = button(kEndAt, id == 0 ? "TimeAct_EndAt_Btn_a" : "TimeAct_EndAt_Btn_b", kX + id * (kW - 50 + 15));
    endAt_[id]->setFixedWidth(kW - 50);
    endGroup->addButton(endAt_[id], id);
  }
  separator(kActAt, "TimeAct_ActAt_Space", ":", kX + kW - 50);
  separator(kEndAt, "TimeAct_EndAt_Space", ":", kX + kW - 50);
  endLvl_ = button(kEndLvl, "TimeAct_EndLvl_Btn", kX);
  repeat_ = button(kRepeat, "TimeAct_ReptMin_Btn", kX);
  auto* specific = new QButtonGroup(this);
  specific->setObjectName("TimeAct_SpecificGrp");
  // Non-exclusive, because the group serves just to deliver ids: 0 for the month, 1 for the day
  // and 4 for the check box.
  specific->setExclusive(false);
  specific_ = new TouchBox("     ", rows_[kSpecific]);
  specific_->setObjectName("TimeActSpecificCBox");
  specific_->setGeometry(kX - 40, 0, 35, kH);
  month_ = button(kSpecific, "TimeAct_MonthBtn", kX);
  month_->setFixedWidth(kW - 50);
  separator(kSpecific, "TimeAct_ActAt_Space_2", "/", kX + kW - 50);
  date_ = button(kSpecific, "TimeAct_DateBtn", kX + kW - 35);
  date_->setFixedWidth(kW - 50);
  specific->addButton(month_, 0);
  specific->addButton(date_, 1);
  specific->addButton(specific_, 4);
  week_ = new QButtonGroup(this);
  week_->setObjectName("TimeAct_Week_GBtn");
  // Several weekdays may be selected together, so checking one must not clear the others.
  week_->setExclusive(false);
  for (int d = 0; d < 7; ++d) {
    days_[d] = new TouchBox(rows_[kWeek]);
    days_[d]->setObjectName(QString("TimeAct_Week_CBtn%1").arg(d + 1));
    days_[d]->setGeometry(60 + d * 100, 0, 95, kH);
    week_->addButton(days_[d], d);
  }
  irc_ = button(kIrc, "TimeAct_Irc_Btn", kX);
  regNo_ = button(kRegNo, "TimeAct_RegNo_Btn", kX);
  prompt_ = button(kPrompt, "TimeAct_Prompt_Btn", kX);
  prompt_->setCheckable(true);
  handle_ = button(kHandle, "TimeAct_HandleType_Btn", kX);
  auto* end = new QFrame(form);
  end->setObjectName("TimeAct_Frame_End");
  end->setGeometry(5, 435, 790, 35);
  pageUp_ = MakeButton(end, "TimeAct_PageUp", 225, 0, 185, 35);
  pageDn_ = MakeButton(end, "TimeAct_PageDn", 415, 0, 185, 35);
  close_ = MakeButton(end, "TimeAct_Close", 605, 0, 185, 35);

  connect(recNo_, &QPushButton::clicked, this, &P_TimeActDlg::TimeAct_StrRepNo_Btn_clicked);
  connect(irc_, &QPushButton::clicked, this, &P_TimeActDlg::TimeAct_Irc_Btn_clicked);
  connect(regNo_, &QPushButton::clicked, this, &P_TimeActDlg::TimeAct_RegNo_Btn_clicked);
  connect(endLvl_, &QPushButton::clicked, this, &P_TimeActDlg::TimeAct_EndLvl_Btn_clicked);
  connect(repeat_, &QPushButton::clicked, this, &P_TimeActDlg::TimeAct_ReptMin_Btn_clicked);
  connect(handle_, &QPushButton::clicked, this, &P_TimeActDlg::TimeAct_HandleType_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_TimeActDlg::TimeAct_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_TimeActDlg::TimeAct_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_TimeActDlg::TimeAct_Close_clicked);
  connect(actGroup, &QButtonGroup::idClicked, this, &P_TimeActDlg::TimeAct_ActAt_Btn_clicked);
  connect(endGroup, &QButtonGroup::idClicked, this, &P_TimeActDlg::TimeAct_EndAt_Btn_clicked);
  // idClicked comes from user clicks alone, so ShowDays can set the boxes without causing a write.
  connect(week_, &QButtonGroup::idClicked, this, &P_TimeActDlg::TimeAct_Week_Btn_clicked);
  connect(specific, &QButtonGroup::idClicked, this, &P_TimeActDlg::TimeAct_ActSpecificGrp_clicked);
  // toggled also fires when code calls setChecked. That is why this handler and the prompt handler
  // test ubNoCng, which is raised while the form is being filled.
  connect(specific_, &QCheckBox::toggled, this, &P_TimeActDlg::TimeActSpecificCBox_toggled);
  connect(prompt_, &QPushButton::toggled, this, &P_TimeActDlg::TimeAct_Prompt_Btn_toggled);
  languageChange();
  ubNoCng = 0;
}

void P_TimeActDlg::languageChange() { setWindowTitle("Time Active Programming"); }

bool P_TimeActDlg::Read() {
  // The buffer is shared by the tables and some records are shorter than 8 bytes, so old bytes are
  // cleared before each read.
  std::memset(rec_, 0, sizeof rec_);
  const TableDesc& t = Desc(uwType);
  return GetFileRec(t.file, uwIndex, 1, rec_, size_t(t.size)) == 1;
}

// Stores the whole record, not the changed field alone. A successful Read of the same index has to
// come first, or the other fields would be overwritten with whatever rec_ holds.
void P_TimeActDlg::Write() {
  const TableDesc& t = Desc(uwType);
  timefield::PutWhole(t.file, uwIndex, rec_, size_t(t.size));
}

void P_TimeActDlg::ShowDays() {
  const uint8_t* sel = rec_ + Desc(uwType).sel;
  // The selector has two meanings. With bit 0 clear it holds weekday bits; with it set, the upper
  // four bits of byte 0 are the month and the upper five of byte 1 the day. Bytes 0xC1 and 0xC8
  // mean month 12, day 25. The weekday boxes are not read from the bits in that mode.
  const bool date = sel[0] & kDateMode;
  if (!date)
    for (int d = 0; d < 7; ++d) days_[d]->setChecked(sel[kDayByte[d]] & kDayMask[d]);
  for (QAbstractButton* b : week_->buttons()) b->setEnabled(!date);
  month_->setText(date ? QString::number(sel[0] >> 4) : "0");
  date_->setText(date ? QString::number(sel[1] >> 3) : "0");
  month_->setEnabled(date);
  date_->setEnabled(date);
}

void P_TimeActDlg::TimeAct_win_create(unsigned short type, unsigned short index) {
  // An unknown type becomes the price table and an index past the end becomes record 0, so the
  // offsets and captions used below always match a real table entry.
  uwType = type <= kString ? type : kPrice;
  const TableDesc& t = Desc(uwType);
  uwLast = uint16_t(t.last);
  uwIndex = index <= uwLast ? index : 0;
  Read();
  const uint8_t* sel = rec_ + t.sel;
  // Without the flag, setChecked would run the toggled handler, which rewrites the day selector of
  // the record just loaded.
  ubNoCng = 1;
  specific_->setChecked(sel[0] & kDateMode);
  ubNoCng = 0;

  title_->setText(QString::asprintf(t.str[0], uwIndex + 1));
  captions_[kRecNo]->setText(t.str[1]);
  // Screen records are numbered from 0, the other tables from 1, so index 4 shows as 4 for a
  // screen and as 5 elsewhere.
  recNo_->setText(QString::number(uwType == kScreen ? uwIndex : uwIndex + 1));
  captions_[kActAt]->setText(t.str[2]);
  actAt_[0]->setText(timefield::Digits(rec_[t.act]));
  actAt_[1]->setText(timefield::Digits(rec_[t.act + 1]));
  // Relies on the three level tables having the lowest type numbers. They have an end time and end
  // level; macros and strings have a repeat field instead.
  const bool levels = uwType <= kKeyboard;
  for (int r : {kEndAt, kEndLvl}) rows_[r]->setVisible(levels);
  rows_[kRepeat]->setVisible(!levels);
  for (int r : {kIrc, kRegNo, kHandle}) rows_[r]->setVisible(uwType == kString);
  // Caption numbers depend on the layout: entry 3 names the date row for the level tables but the
  // repeat row for the other two.
  if (levels) {
    captions_[kSpecific]->setText(t.str[3]);
    captions_[kEndAt]->setText(t.str[5]);
    endAt_[0]->setText(timefield::Digits(rec_[t.end]));
    endAt_[1]->setText(timefield::Digits(rec_[t.end + 1]));
    captions_[kEndLvl]->setText(t.str[6]);
    endLvl_->setText(QString::number(BcdNumber(rec_ + t.level, 4)));
  } else {
    captions_[kRepeat]->setText(t.str[3]);
    repeat_->setText(QString::fromStdString(BcdDigits(rec_ + t.repeat, 3)));
    captions_[kSpecific]->setText(t.str[4]);
  }
  if (uwType == kString) {
    captions_[kIrc]->setText(t.str[5]);
    irc_->setText(xStrIrcMenu[(rec_[t.flags] & kIrcBit) ? 1 : 0]);
    captions_[kRegNo]->setText(t.str[6]);
    regNo_->setText(timefield::Digits(rec_[t.reg]));
    captions_[kHandle]->setText(t.str[8]);
    // Bits 2 and 3 hold the choice, so flags of 0x08 give 2, BOTH. The value 3 has no menu text
    // and shows blank.
    const int handle = (rec_[t.flags] & kHandleMask) >> kHandleShift;
    handle_->setText(handle < 3 ? xStrHandleMenu[handle] : "");
  }
  for (int d = 0; d < 7; ++d) {
    // Zeroed for each day, so a name that cannot be read does not repeat the one before it.
    uint8_t text[28] = {};
    GetFileRec(F_DISP_MSG, uint16_t(d), 1, text, sizeof text);
    days_[d]->setText(FieldText(text, sizeof text).trimmed());
  }
  ShowDays();
  captions_[kPrompt]->setText(t.str[t.prompt_caption]);
  const bool prompt = sel[1] & kPromptBit;
  ubNoCng = 1;
  prompt_->setChecked(prompt);
  ubNoCng = 0;
  prompt_->setText(apubYesNo[prompt ? 0 : 1]);
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDn_->setText(FuncKeyText(kPageDownCode));
  close_->setText(apubYesNo[2]);
}

void P_TimeActDlg::TimeAct_StrRepNo_Btn_clicked() {
  doTouchBuzzer();
  const TableDesc& t = Desc(uwType);
  const bool screen = uwType == kScreen;
  // The highest number the user may type: 200 for screens, whose numbers equal the index, and last
  // + 1 for the others, such as 20 for prices. The digit count follows from it: 3 for 200, 2 for
  // 20 and 1 for 5.
  const int max = screen ? t.last : t.last + 1;
  const int digits = max >= 100 ? 3 : max >= 10 ? 2 : 1;
  char text[8] = {}, result[8] = {};
  std::snprintf(text, sizeof text, "%d", screen ? uwIndex : uwIndex + 1);
  if (GetNumInput(t.str[1], result, sizeof result, text, screen ? 0 : 1, uint32_t(max), digits, 0, 0, 0, 0) != 0)
    return;
  const int n = std::atoi(result);
  // The range is tested again before n turns into an index; a 0 in a table counted from 1 would
  // otherwise become -1.
  if (n > max || (!screen && n < 1)) return;
  TimeAct_win_create(uwType, uint16_t(screen ? n : n - 1));
}

// Works on the hour at byte `at` and the minute after it, with from_hour telling which of the two
// was pressed. When the read fails or AskTime returns false nothing is written, and the callers
// leave their button texts alone.
bool P_TimeActDlg::EditTime(int at, bool from_hour, const char* const titles[2]) {
  doTouchBuzzer();
  if (!Read()) return false;
  const timefield::TimeAsk ask{titles[0], titles[1], true, true, nullptr};
  if (!timefield::AskTime(ask, from_hour, rec_ + at)) return false;
  Write();
  return true;
}

void P_TimeActDlg::TimeAct_ActAt_Btn_clicked(int id) {
  const int at = Desc(uwType).act;
  if (!EditTime(at, id == 0, ActTimeDesc)) return;
  actAt_[0]->setText(timefield::Digits(rec_[at]));
  actAt_[1]->setText(timefield::Digits(rec_[at + 1]));
}

void P_TimeActDlg::TimeAct_EndAt_Btn_clicked(int id) {
  const int at = Desc(uwType).end;
  // Macros and strings have no end time; the offset of -1 must not be used as an index.
  if (at < 0) return;
  if (!EditTime(at, id == 0, EndTimeDesc)) return;
  endAt_[0]->setText(timefield::Digits(rec_[at]));
  endAt_[1]->setText(timefield::Digits(rec_[at + 1]));
}

void P_TimeActDlg::TimeAct_EndLvl_Btn_clicked() {
  doTouchBuzzer();
  const TableDesc& t = Desc(uwType);
  if (t.level < 0 || !Read()) return;
  char text[8] = {}, result[8] = {};
  std::snprintf(text, sizeof text, "%d", BcdNumber(rec_ + t.level, 4));
  if (GetNumInput(t.str[6], result, sizeof result, text, uint32_t(t.level_min), uint32_t(t.level_max),
                  t.level_digits, 0, 0, 0, 0) != 0)
    return;
  const int n = std::atoi(result);
  // The limits come from the table entry, for example 0 to 200 for screens and 1 to 5 for
  // keyboards. If the digits cannot be packed, the record is not written.
  if (n < t.level_min || n > t.level_max || !PutBcdDigits(rec_ + t.level, 4, result)) return;
  Write();
  endLvl_->setText(QString::number(n));
}

void P_TimeActDlg::TimeAct_ReptMin_Btn_clicked() {
  doTouchBuzzer();
  const TableDesc& t = Desc(uwType);
  // Only macros and strings carry this field. The entry has at most three digits, 0 to 999, though
  // the field is handled as four.
  if (t.repeat < 0 || !Read()) return;
  char text[8] = {}, result[8] = {};
  std::snprintf(text, sizeof text, "%d", BcdNumber(rec_ + t.repeat, 4));
  if (GetNumInput(t.str[3], result, sizeof result, text, 0, 999, 3, 0, 0, 0, 0) != 0) return;
  if (!PutBcdDigits(rec_ + t.repeat, 4, result)) return;
  Write();
  repeat_->setText(QString::fromStdString(BcdDigits(rec_ + t.repeat, 3)));
}

void P_TimeActDlg::TimeAct_Week_Btn_clicked(int id) {
  doTouchBuzzer();
  if (id < 0 || id > 6 || !Read()) return;
  uint8_t* sel = rec_ + Desc(uwType).sel;
  // In date mode these bits belong to the month and day, so setting a weekday would corrupt the
  // date.
  if (sel[0] & kDateMode) return;
  // The box has already changed state when the click arrives, so its new state is what gets
  // stored. Clearing day 3 in 0xEE leaves 0xCE.
  if (days_[id]->isChecked()) sel[kDayByte[id]] |= kDayMask[id];
  else sel[kDayByte[id]] &= uint8_t(~kDayMask[id]);
  Write();
}

void P_TimeActDlg::TimeAct_Irc_Btn_clicked() {
  doTouchBuzzer();
  const TableDesc& t = Desc(uwType);
  if (t.flags < 0 || !Read()) return;
  const int choice = DspPopupMenu(2, apubTActStringStr[5], xStrIrcMenu, 0, 1, 0, 300, kPopupCentre, kPopupCentre);
  if (choice < 0 || choice > 1) return;
  // The same byte also holds the handling choice in bits 2 and 3, so just this one bit is set or
  // cleared.
  if (choice == 1) rec_[t.flags] |= kIrcBit;
  else rec_[t.flags] &= uint8_t(~kIrcBit);
  Write();
  irc_->setText(xStrIrcMenu[choice]);
}

void P_TimeActDlg::TimeAct_RegNo_Btn_clicked() {
  doTouchBuzzer();
  const TableDesc& t = Desc(uwType);
  if (t.reg < 0 || !Read()) return;
  char text[8] = {}, result[8] = {};
  std::snprintf(text, sizeof text, "%d", BcdByte(rec_[t.reg]));
  if (GetNumInput(apubTActStringStr[6], result, sizeof result, text, 0, 0, 2, 0, 0, 0, 0) != 0) return;
  // Two packed digits fill the single byte, so 12 is stored as 0x12.
  if (!PutBcdDigits(rec_ + t.reg, 2, result)) return;
  Write();
  regNo_->setText(timefield::Digits(rec_[t.reg]));
}

void P_TimeActDlg::TimeAct_HandleType_Btn_clicked() {
  doTouchBuzzer();
  const TableDesc& t = Desc(uwType);
  if (t.flags < 0 || !Read()) return;
  const int choice = DspPopupMenu(3, apubTActStringStr[8], xStrHandleMenu, 0, 0, 2, 300, kPopupCentre, kPopupCentre);
  if (choice < 0 || choice > 2) return;
  // Replaces bits 2 and 3 and keeps the rest: flags of 0x02 with choice 2 become 0x02 | 0x08 =
  // 0x0A.
  rec_[t.flags] = uint8_t((rec_[t.flags] & ~kHandleMask) | (choice << kHandleShift));
  Write();
  handle_->setText(xStrHandleMenu[choice]);
}

void P_TimeActDlg::TimeAct_Prompt_Btn_toggled(bool on) {
  if (ubNoCng) return;
  doTouchBuzzer();
  if (Read()) {
    uint8_t* sel = rec_ + Desc(uwType).sel;
    // Bit 0 of the second byte is used neither by the weekday nor by the day number, so the prompt
    // setting holds in both modes.
    if (on) sel[1] |= kPromptBit;
    else sel[1] &= uint8_t(~kPromptBit);
    Write();
  }
  prompt_->setText(apubYesNo[on ? 0 : 1]);
}

void P_TimeActDlg::TimeAct_ActSpecificGrp_clicked(int id) {
  if (id > 1 || id < 0) return;  // the check box has a handler of its own
  doTouchBuzzer();
  if (!Read()) return;
  uint8_t* sel = rec_ + Desc(uwType).sel;
  // Without date mode the upper bits are weekday marks and must not be overwritten by a month or
  // day.
  if (!(sel[0] & kDateMode)) return;
  char text[8] = {}, result[8] = {};
  std::snprintf(text, sizeof text, "%d", id == 0 ? sel[0] >> 4 : sel[1] >> 3);
  if (GetNumInput(DATE_Desc[id == 0 ? 1 : 0], result, sizeof result, text, 0, id == 0 ? 12 : 31, 2, 0, 0, 0, 0) != 0)
    return;
  const int n = std::atoi(result);
  // Keeps the number within its field: a month must fit four bits and a day five.
  if (n > (id == 0 ? 12 : 31)) return;
  // The low bits survive, which preserves date mode in the first byte and the prompt flag in the
  // second. Month 12 turns 0x01 into 0xC1; day 25 turns 0x01 into 0xC9.
  if (id == 0) sel[0] = uint8_t((sel[0] & 0x0F) | (n << 4));
  else sel[1] = uint8_t((sel[1] & 0x07) | (n << 3));
  (id == 0 ? month_ : date_)->setText(QString::number(n));
  const int month = sel[0] >> 4, day = sel[1] >> 3;
  // Zero stands for a part not entered yet. The check waits until both are there, so month and day
  // can be typed in either order.
  if (month != 0 && day != 0) {
    // The date must exist in the current year.
    date_time dt{};
    RTCRead(&dt);
    dt.month = uint8_t(month);
    dt.day = uint8_t(day);
    dt.hour = 1;
    if (RTC_Check(&dt, 2) != 0) {
      // A refused date loses both parts in the stored record, while the mode and prompt bits stay.
      sel[0] &= 0x0F;
      sel[1] &= 0x07;
      Write();
      DispErr(GetECRpxgp(), kErrRangeOver);
      return;
    }
  }
  Write();
}

void P_TimeActDlg::TimeActSpecificCBox_toggled(bool on) {
  if (ubNoCng) return;
  doTouchBuzzer();
  if (!Read()) return;
  uint8_t* sel = rec_ + Desc(uwType).sel;
  if (on) {
    sel[0] = uint8_t((sel[0] & 0x0E) | kDateMode);  // month cleared
    sel[1] &= 0x07;                                 // day cleared
  } else {
    // The month and day were stored over weekday bits, so there is no earlier selection to return
    // to and the whole week is selected. For the second byte, 0xC9 & 0x05 leaves 0x01, and
    // kSaturday makes it 0x03: day number gone, prompt kept.
    sel[0] = kAllDays0;
    sel[1] = uint8_t((sel[1] & 0x05) | kSaturday);
  }
  Write();
  ShowDays();
}

void P_TimeActDlg::TimeAct_PageUp_clicked() {
  doTouchBuzzer();
  // Wraps from the first record to the last; TimeAct_PageDn_clicked wraps the other way.
  TimeAct_win_create(uwType, uint16_t(uwIndex == 0 ? uwLast : uwIndex - 1));
}

void P_TimeActDlg::TimeAct_PageDn_clicked() {
  doTouchBuzzer();
  TimeAct_win_create(uwType, uint16_t(uwIndex >= uwLast ? 0 : uwIndex + 1));
}

void P_TimeActDlg::TimeAct_Close_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_TimeActDlg::keyPressEvent(QKeyEvent* e) {
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: TimeAct_Close_clicked(); break;
    case KeyAct::kPageUp: TimeAct_PageUp_clicked(); break;
    case KeyAct::kPageDown: TimeAct_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunTimeActEditor(QWidget* parent, uint16_t type) {
  // Refused here, since TimeAct_win_create would quietly open the price table for an unknown type.
  if (type > P_TimeActDlg::kString) return;
  P_TimeActDlg dlg(parent);
  // Index 1 is screen level 1, because screen records count from 0; in the other tables index 0 is
  // number 1.
  dlg.TimeAct_win_create(type, type == P_TimeActDlg::kScreen ? 1 : 0);
  dlg.exec();
}
