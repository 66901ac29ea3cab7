/*
 * Edits time periods, 24 to a page in two halves of 12 rows, each with a start time, an end time
 * and a yes/no flag. The program code at the top of the menu path decides whether the report
 * periods or the PMix periods are shown. TimePrd_win_create picks the file, works out the number
 * of whole pages and fills the rows. The edit handlers go through ReadRow, which loads a record
 * into the shared buffer p_TimePeriod, then change it there and write it back whole.
 */
#include "program/time/p_timeprddlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/func_key_text.h"
#include "program/time/time_field.h"
#include "optmodel/time_texts.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

using namespace itemscreen;

// Holds the last record read by ReadRow: start hour, start minute, end hour and end minute in
// bytes 0 to 3, flags in byte 4. Being one buffer for all rows, it has to be reloaded before a row
// is changed.
uint8_t p_TimePeriod[8] = {};

namespace {

constexpr uint8_t kYes = 0x02;  // flag byte 4
constexpr int kFlagByte = 4;
constexpr int kMaxPeriods = 96;

constexpr const char* xPgmSetTime[] = {"SET START TIME : HOUR", "SET START TIME : MINUTE", "SET END TIME : HOUR",
                                       "SET END TIME : MINUTE"};

const char* const kTimeNames[4] = {"TimePrd_TimeSrt_1", "TimePrd_TimeSrt_2", "TimePrd_TimeEnd_1",
                                   "TimePrd_TimeEnd_2"};
const char* const kGroupNames[5] = {"TimePrd_GBtn_TimeSrt_1", "TimePrd_GBtn_TimeSrt_2", "TimePrd_GBtn_TimeEnd_1",
                                    "TimePrd_GBtn_TimeEnd_2", "TimePrd_GBtn_YN_"};

uint16_t TopCode() {
  const remote_global* ctx = GetECRpxgp();
  // The depth is checked against the path length before it is used as an index; beyond it the code
  // is 0.
  return ctx->uwPgmDepth < kPgmPathLen ? ctx->auwPgmPath[ctx->uwPgmDepth] : 0;
}

}  // namespace

P_TimePrdDlg::P_TimePrdDlg(QWidget* parent) : ItemEditor(parent) { init(); }

void P_TimePrdDlg::init() {
  setObjectName("P_TimePrdDlg");
  QFrame* form =
      timefield::MakeTimeForm(this, "Time Period Programming", "TimePrd_Frame_Main", "TimePrd_Label", &title_);
  auto* mem = new QFrame(form);
  mem->setObjectName("TimePrd_SetMem_Frame");
  mem->setGeometry(0, 40, 790, 30);
  header_ = new QLabel(mem);
  header_->setObjectName("TimePrd_SetMem_Lbl");
  header_->setGeometry(10, 0, 770, 30);
  QFrame* halves[2];
  for (int h = 0; h < 2; ++h) {
    halves[h] = new QFrame(form);
    halves[h]->setObjectName(h == 0 ? "TimePrd_Frame_Opt_a" : "TimePrd_Frame_Opt_b");
    halves[h]->setGeometry(5 + 400 * h, 75, 390, 365);
  }
  // Each column's buttons of one half form a group passing the row 0..23.
  QButtonGroup* groups[5][2];
  for (int c = 0; c < 5; ++c)
    for (int h = 0; h < 2; ++h) {
      groups[c][h] = new QButtonGroup(this);
      groups[c][h]->setObjectName(QString(kGroupNames[c]) + QChar(h == 0 ? 'a' : 'b'));
    }
  constexpr int kRowH = 30;
  for (int r = 0; r < kRows; ++r) {
    // Row 13 goes to the second half, second line: 13 / 12 = 1 and y = (13 % 12) * 30 + 2 = 32.
    const int h = r / 12;
    QFrame* half = halves[h];
    const QChar letter('a' + r);
    const int y = (r % 12) * kRowH + 2;
    auto label = [&](const QString& name, int x, int w) {
      auto* l = new QLabel(half);
      l->setObjectName(name);
      l->setGeometry(x, y, w, 28);
      l->setAlignment(Qt::AlignCenter);
      return l;
    };
    numbers_[r] = label(QString("TimePrd_Cnt_") + letter, 0, 34);
    const int xs[4] = {36, 96, 166, 226};
    for (int f = 0; f < 4; ++f) {
      time_[f][r] = MakeButton(half, QString(kTimeNames[f]) + letter, xs[f], y, 48, 28);
      // The id is the row on the page, not the place within the half, so handlers need not know
      // which half was pressed.
      groups[f][h]->addButton(time_[f][r], r);
    }
    colons_[0][r] = label(QString("TimePrd_Col_1") + letter, 84, 12);
    dashes_[r] = label(QString("TimePrd_Var_") + letter, 144, 22);
    colons_[1][r] = label(QString("TimePrd_Col_2") + letter, 274, 12);
    yesNo_[r] = MakeButton(half, QString("TimePrd_TBtn_YN_") + letter, 290, y, 95, 28);
    yesNo_[r]->setCheckable(true);
    groups[4][h]->addButton(yesNo_[r], r);
  }
  for (int h = 0; h < 2; ++h) {
    // Otherwise checking one flag would uncheck another in the same half.
    groups[4][h]->setExclusive(false);
    connect(groups[0][h], &QButtonGroup::idClicked, this, &P_TimePrdDlg::TimePrd_Btn_TimeSrt_1_clicked);
    connect(groups[1][h], &QButtonGroup::idClicked, this, &P_TimePrdDlg::TimePrd_Btn_TimeSrt_2_clicked);
    connect(groups[2][h], &QButtonGroup::idClicked, this, &P_TimePrdDlg::TimePrd_Btn_TimeEnd_1_clicked);
    connect(groups[3][h], &QButtonGroup::idClicked, this, &P_TimePrdDlg::TimePrd_Btn_TimeEnd_2_clicked);
    connect(groups[4][h], &QButtonGroup::idClicked, this, &P_TimePrdDlg::TimePrd_Btn_YN_clicked);
  }
  auto* end = new QFrame(form);
  end->setObjectName("TimePrd_Frame_End");
  end->setGeometry(5, 445, 790, 30);
  pageUp_ = MakeButton(end, "TimePrd_PageUp", 225, 0, 185, 30);
  pageDn_ = MakeButton(end, "TimePrd_PageDn", 415, 0, 185, 30);
  close_ = MakeButton(end, "TimePrd_Close", 605, 0, 185, 30);
  connect(pageUp_, &QPushButton::clicked, this, &P_TimePrdDlg::TimePrd_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_TimePrdDlg::TimePrd_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_TimePrdDlg::TimePrd_Close_clicked);
  languageChange();
  uwPage = 0;
  // Comes last, as it sets texts and states on widgets that must exist by now.
  TimePrd_win_create(TopCode(), 0);
}

void P_TimePrdDlg::languageChange() {
  setWindowTitle("Time Period Programming");
  for (int r = 0; r < kRows; ++r) {
    colons_[0][r]->setText(":");
    colons_[1][r]->setText(":");
    dashes_[r]->setText("-");
  }
}

// uwCount is kept a multiple of kRows and at least kRows, so there is always one page or more.
int P_TimePrdDlg::Pages() const { return uwCount / kRows; }

bool P_TimePrdDlg::ReadRow(int row) {
  std::memset(p_TimePeriod, 0, sizeof p_TimePeriod);
  if (row < 0 || row >= kRows || uwFile == 0) return false;
  // Turns the row into a record number: row 5 on page 2 is record 2 * 24 + 5 = 53.
  return GetFileRec(uwFile, uint16_t(uwPage * kRows + row), 1, p_TimePeriod, sizeof p_TimePeriod) == 1;
}

void P_TimePrdDlg::TimePrd_win_create(unsigned short code, unsigned short page) {
  // This one choice selects the file, the period count and the texts, which must belong together.
  const bool report = code == kReportPeriods;
  uwFile = report ? F_TIME_PER : F_PMIX_TIM;
  const alloc_para* a = MemAllocRec();
  // Without an allocation record the count is 0, which the lines below raise to a single page.
  int count = a == nullptr ? 0 : report ? a->uwTimePeriods : a->uwPmixPeriods;
  // Whole pages only, and no more than the file holds.
  if (paxFileTab != nullptr && count > paxFileTab[uwFile].max) count = paxFileTab[uwFile].max;
  // Rounds down to full pages and stops at 96, four pages: 50 becomes 48 and 100 becomes 96.
  count = count > kMaxPeriods ? kMaxPeriods : count / kRows * kRows;
  uwCount = uint16_t(count < kRows ? kRows : count);
  // uwCount must be set first, because Pages() divides it, and the page must be settled before
  // ReadRow uses it. A page out of range falls back to the first.
  uwPage = page < Pages() ? page : 0;
  const char* const* texts = report ? xPgm_TimePeriod : xPgmPMixTime;
  title_->setText(texts[0]);
  header_->setText(QString::asprintf(texts[1], count));
  for (int r = 0; r < kRows; ++r) {
    // A row whose record cannot be read is left blank and disabled, so it cannot be edited.
    const bool there = ReadRow(r);
    numbers_[r]->setText(QString::asprintf("%2d", uwPage * kRows + r + 1));
    for (int f = 0; f < 4; ++f) {
      time_[f][r]->setText(there ? timefield::Digits(p_TimePeriod[f]) : QString());
      time_[f][r]->setEnabled(there);
    }
    const bool yes = there && (p_TimePeriod[kFlagByte] & kYes);
    // Does not trigger a write, since the handler is connected to idClicked, which setChecked does
    // not emit.
    yesNo_[r]->setChecked(yes);
    yesNo_[r]->setText(apubYesNo[yes ? 0 : 1]);
    yesNo_[r]->setEnabled(there);
  }
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDn_->setText(FuncKeyText(kPageDownCode));
  pageUp_->setVisible(uwCount > kRows);
  pageDn_->setVisible(uwCount > kRows);
  close_->setText("CLOSE");
}

void P_TimePrdDlg::EditTime(int row, int field) {
  doTouchBuzzer();
  if (!ReadRow(row)) return;
  // Fields come in hour and minute pairs, and clearing the lowest bit finds the hour: 3 and 2 both
  // give 2, 1 and 0 give 0. The pair is asked for together, starting with the hour if that button
  // was pressed.
  const int first = field & ~1;
  const timefield::TimeAsk ask{xPgmSetTime[first], xPgmSetTime[first + 1], false, true, nullptr};
  if (!timefield::AskTime(ask, field == first, p_TimePeriod + first)) return;
  timefield::PutWhole(uwFile, uwPage * kRows + row, p_TimePeriod, sizeof p_TimePeriod);
  // Both texts are renewed because either half of the pair may have changed.
  time_[first][row]->setText(timefield::Digits(p_TimePeriod[first]));
  time_[first + 1][row]->setText(timefield::Digits(p_TimePeriod[first + 1]));
}

void P_TimePrdDlg::TimePrd_Btn_TimeSrt_1_clicked(int row) { EditTime(row, 0); }
void P_TimePrdDlg::TimePrd_Btn_TimeSrt_2_clicked(int row) { EditTime(row, 1); }
void P_TimePrdDlg::TimePrd_Btn_TimeEnd_1_clicked(int row) { EditTime(row, 2); }
void P_TimePrdDlg::TimePrd_Btn_TimeEnd_2_clicked(int row) { EditTime(row, 3); }

void P_TimePrdDlg::TimePrd_Btn_YN_clicked(int row) {
  doTouchBuzzer();
  if (!ReadRow(row)) return;
  // The button has already toggled, so this is the new setting. The other flag bits come from the
  // record just read and are kept.
  const bool yes = yesNo_[row]->isChecked();
  if (yes) p_TimePeriod[kFlagByte] |= kYes;
  else p_TimePeriod[kFlagByte] &= uint8_t(~kYes);
  timefield::PutWhole(uwFile, uwPage * kRows + row, p_TimePeriod, sizeof p_TimePeriod);
  yesNo_[row]->setText(apubYesNo[yes ? 0 : 1]);
}

void P_TimePrdDlg::TimePrd_PageUp_clicked() {
  doTouchBuzzer();
  // The page buttons are hidden when there is a single page, but the page keys still arrive here.
  if (uwCount <= kRows) return;
  // Wraps from the first page to the last. The code is looked up again, so file and count are
  // worked out anew for each page.
  TimePrd_win_create(TopCode(), uint16_t(uwPage == 0 ? Pages() - 1 : uwPage - 1));
}

void P_TimePrdDlg::TimePrd_PageDn_clicked() {
  doTouchBuzzer();
  if (uwCount <= kRows) return;
  TimePrd_win_create(TopCode(), uint16_t(uwPage + 1 >= Pages() ? 0 : uwPage + 1));
}

void P_TimePrdDlg::TimePrd_Close_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_TimePrdDlg::keyPressEvent(QKeyEvent* e) {
  // Keys share the button handlers, so the buzzer and the page checks apply to both; keys without
  // an action are dropped.
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: TimePrd_Close_clicked(); break;
    case KeyAct::kPageUp: TimePrd_PageUp_clicked(); break;
    case KeyAct::kPageDown: TimePrd_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunTimePrdEditor(QWidget* parent) {
  // The constructor already loads the first page, so the form can be run straight away.
  P_TimePrdDlg dlg(parent);
  dlg.exec();
}
