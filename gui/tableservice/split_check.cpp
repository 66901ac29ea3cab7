/*
 * Deals the lines of the open check out to new checks by touch. The shared state is aswItemLink,
 * one entry per sale line: 0 leaves the line on the first check, g + 1 puts it on new check g, and
 * -1 marks a line that is not shown. DspSplitChk_win_create sets this up and must run before the
 * screen is used. A change to the links, the new numbers or the window start is followed by
 * DspSplitChkAdjIndex, then DspSplitChkDraw, which needs the rebuilt row tables. CheckOp makes and
 * deletes new checks; Serve hands finished ones to the engine.
 */
#include "gui/tableservice/split_check.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "engine/checkfile/check_number.h"
#include "engine/checks/check_service.h"
#include "engine/checks/check_split.h"
#include "engine/checkfile/check_store.h"
#include "engine/checks/check_lines.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "engine/totals/report_post.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/check_screen_parts.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/input_rings.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/record_files.h"
#include "store/text_fmt.h"
#include "system/dialog_parts.h"
#include "system/plu_pages.h"

namespace {

// The recall and store codes are those of track 0; the track is added to them. Track 2 reads
// recall key 199 and sends store code 216.
constexpr int kFcRecallChk1 = 197, kFcStoreChk1 = 214, kFcSplitItem = 211;
// Sub-codes that Serve sends with the store code: the first stores one new check, the second
// closes the split on the first check.
constexpr int16_t kSubCodeSplitStore = -777, kSubCodeSplitClose = -788;
constexpr int kTxtCheckNo = 181;
constexpr int kFinNetSales = 73, kEmpNetSales = 0, kFinAudaction = 100, kEmpAudaction = 59;
constexpr int kNumberLen = 10;
// Indexes shared by lists_, auwSplitCnt, the row tables and first_/second_, so their order must
// stay the same in all of them.
constexpr int kMain = 0, kLeft = 1, kRight = 2;

// A pane: a box with the check's label over its list.
QFrame* Pane(QWidget* parent, const char* box, const char* label, const char* list, int x, int y, QLabel** l,
             QListWidget** w) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(box);
  frame->setGeometry(x, y, 390, 213);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  *l = new QLabel(frame);
  (*l)->setObjectName(label);
  (*l)->setMinimumHeight(20);
  *w = new QListWidget(frame);
  (*w)->setObjectName(list);
  (*w)->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(*l);
  layout->addWidget(*w);
  return frame;
}

QString CheckLabel(const uint8_t number[5]) {
  return toUniString2(("CHK# " + NumberText(number)).c_str(), 0);
}

}  // namespace

// Builds the widgets and connections but reads no check: the context is still null here, so
// everything that depends on the sale waits for DspSplitChk_win_create.
DspSplitChkDlg::DspSplitChkDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "DspSplitChkDlg"));
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("DspSplitChk_Frame");
  frame_->setGeometry(0, 0, 800, 480);
  Fill(frame_, QColor(116, 181, 255));
  title_ = MakeLabel(frame_, "DspSplitChk_Label", 0, 0, 800, 35);
  Fill(title_, QColor(170, 170, 255));
  mainBox_ = Pane(frame_, "DspSplitChk_Main_vBox", "DspSplitChk_Main_Lbl", "DspSplitChk_Main_Lst", 5, 40, &mainLabel_,
                  &lists_[kMain]);
  sub1Box_ = Pane(frame_, "DspSplitChk_Sub1_vBox", "DspSplitChk_Sub1_Lbl", "DspSplitChk_Sub1_Lst", 5, 260, &sub1Label_,
                  &lists_[kLeft]);
  sub2Box_ = Pane(frame_, "DspSplitChk_Sub2_vBox", "DspSplitChk_Sub2_Lbl", "DspSplitChk_Sub2_Lst", 405, 260,
                  &sub2Label_, &lists_[kRight]);
  auto* end = new QFrame(frame_);
  end->setObjectName("DspSplitChk_End_Frame");
  end->setGeometry(420, 40, 370, 210);
  prev_ = MakeButton(end, "DspSplitChk_Prev_Btn", 0, 40, 60, 120);
  next_ = MakeButton(end, "DspSplitChk_Next_Btn", 90, 40, 60, 120);
  auto* column = new QFrame(end);
  column->setObjectName("DspSplitChk_Opt_Btn");
  column->setGeometry(185, 5, 180, 205);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  add_ = MakeButton(column, "DspSplitChk_Add", 0, 0, 180, 36);
  split_ = MakeButton(column, "DspSplitChk_Split", 0, 0, 180, 36);
  remove_ = MakeButton(column, "DspSplitChk_Remove", 0, 0, 180, 36);
  close_ = MakeButton(column, "DspSplitChk_Close", 0, 0, 180, 36);
  store_ = MakeButton(column, "DspSplitChk_Store", 0, 0, 180, 36);
  for (QPushButton* b : {add_, split_, remove_, close_, store_}) {
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(b);
  }
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);

  connect(split_, &QPushButton::clicked, this, &DspSplitChkDlg::DspSplitChk_Split_clicked);
  connect(add_, &QPushButton::clicked, this, &DspSplitChkDlg::DspSplitChk_Add_clicked);
  connect(remove_, &QPushButton::clicked, this, &DspSplitChkDlg::DspSplitChk_Remove_clicked);
  connect(store_, &QPushButton::clicked, this, &DspSplitChkDlg::DspSplitChk_Store_clicked);
  connect(close_, &QPushButton::clicked, this, &DspSplitChkDlg::DspSplitChk_Close_clicked);
  connect(prev_, &QPushButton::clicked, this, &DspSplitChkDlg::DspSplitChk_Prev_Btn_clicked);
  connect(next_, &QPushButton::clicked, this, &DspSplitChkDlg::DspSplitChk_Next_Btn_clicked);
  // A list's mouse events arrive at its viewport, so the filter has to sit there; installed on the
  // list itself it would not see the touches.
  for (QListWidget* l : lists_) l->viewport()->installEventFilter(this);
  languageChange();
  init();
}

DspSplitChkDlg::~DspSplitChkDlg() = default;

void DspSplitChkDlg::languageChange() { setWindowTitle("GRAPHIC SPLIT CHECK"); }

void DspSplitChkDlg::init() {
  setGeometry(0, 0, 800, 480);
  frame_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  for (QListWidget* l : lists_) l->setFont(VeraMono(14));
  first_ = second_ = -1;
}

// Limits the track to 0..3 so that the table and function codes built from it stay within four
// consecutive values. Without a context the answer is 0.
int DspSplitChkDlg::Track() const { return ctx_ != nullptr ? std::min<int>(ctx_->ubCheckTrack, 3) : 0; }

// Runs one check operation on a zeroed header that holds just the number and the employee. A
// caller that needs the answer, such as the opening time or an assigned number, passes a buffer of
// at least kCheckBufSize bytes, which is cleared first. Without one a temporary buffer serves and
// its contents are dropped.
int DspSplitChkDlg::CheckOp(int op, const uint8_t number[5], uint8_t* head) {
  std::vector<uint8_t> own;
  if (head == nullptr) {
    own.assign(kCheckBufSize, 0);
    head = own.data();
  } else {
    std::memset(head, 0, kCheckBufSize);
  }
  auto& h = *reinterpret_cast<check_head*>(head);
  std::memcpy(h.aubNumber, number, sizeof h.aubNumber);
  h.uwEmployee = uint16_t(ctx_->swEmpNo);
  return MngCheck(ctx_, F_CHK_TBL1 + Track(), kFcRecallChk1 + Track(), op, head);
}

// Copies the open check's number, refuses what cannot be divided, then links the sale lines and
// draws the first view. Both refusals come before the link tables are touched, and both release
// the held macros because the screen will not open.
int DspSplitChkDlg::DspSplitChk_win_create() {
  if (ctx_ == nullptr) ctx_ = GetECRpxgp();
  std::memcpy(mainCheck_, ctx_->aubCheckNo, sizeof mainCheck_);
  itemz_tbl* t = ctx_->pxItemzTbl;
  const int lines = t ? t->count : 0;
  // The tables hold a check of at most kMaxLines lines: a longer one is not
  // divided here.
  if (lines > kMaxLines) {
    ReleaseMacros();
    return kErrBufferFull;
  }
  // The first check's opening time, which every new check takes. It is read
  // into a header of its own: the sale's header stays as the sale has it.
  std::vector<uint8_t> head(kCheckBufSize, 0);
  if (int rc = CheckOp(kChkOpOpen, mainCheck_, head.data()); rc < 0) {
    ReleaseMacros();
    return rc;
  }
  chkTime = reinterpret_cast<const check_head*>(head.data())->xOpened;
  // Day and month both 0 mean that the header carries no opening time; the clock then supplies
  // one.
  if (chkTime.day == 0 && chkTime.month == 0) RTCRead(&chkTime);

  title_->setText("SPLIT CHECK EDIT");
  add_->setText("ADD");
  remove_->setText("REMOVE");
  store_->setText("FINISH");
  close_->setText("CANCEL");
  split_->setText(toUniString(ReadFuncKeyName(kFcSplitItem).c_str(), 0));
  split_->hide();
  prev_->setIcon(ArrowIcon("p_arrow_left.png"));
  next_->setIcon(ArrowIcon("p_arrow_right.png"));
  mainLabel_->setText(CheckLabel(mainCheck_));

  std::memset(aswItemLink, 0, sizeof aswItemLink);
  std::memset(aswItemLinkMain, 0, sizeof aswItemLinkMain);
  std::memset(aubSplitChkno, 0, sizeof aubSplitChkno);
  uwSplitChkCnt = uwSplitChkFirst = 0;
  auwSplitCnt[kMain] = 0;
  for (int i = 0; i < lines; ++i) {
    if (Splittable(i)) {
      aswItemLink[i] = 0;
      aswItemLinkMain[auwSplitCnt[kMain]++] = int16_t(i + 1);
    } else {
      aswItemLink[i] = -1;
    }
  }
  DspSplitChkAdjIndex();
  DspSplitChkDraw();
  if (pendingAdd_ > 0) {
    // The adds run from the timer, so this function has returned before the first of them can ask
    // for a number. The unique connection keeps a second call from running DoPrevAdd twice per
    // timeout.
    connect(timer_, &QTimer::timeout, this, &DspSplitChkDlg::DoPrevAdd, Qt::UniqueConnection);
    timer_->start(5);
  }
  return 0;
}

// Tells whether a line gets a row of its own: it must carry the master flag, be neither hidden,
// corrected nor voided, and be of one of the five listed types. Other lines get link -1 and are
// carried along by Finish.
bool DspSplitChkDlg::Splittable(int i) const {
  const itemz_rec* r = ItemRec(ctx_->pxItemzTbl, i);
  if (r->ubFlag2 & (kItm2NoDisp | kItm2Corrected | kItm2PvVoid)) return false;
  if (!(r->ubFlag4 & kItm4Master)) return false;
  return r->ubType == ITM_PLU || r->ubType == ITM_PCNT || r->ubType == ITM_NONADD || r->ubType == ITM_TIP ||
         r->ubType == ITM_TEXT;
}

// Reads the status group of the line's item and tests its condiment bit. uwStatus is the group's
// record number plus one, so 0 means no group, and a group that cannot be read counts as no
// condiment.
bool DspSplitChkDlg::Condiment(int i) const {
  const itemz_rec* r = ItemRec(ctx_->pxItemzTbl, i);
  if (r->uwStatus == 0) return false;
  uint8_t group[stgrp::kSize] = {};
  if (GetFileRec(F_PLU_ST, uint16_t(r->uwStatus - 1), 1, group) != 1) return false;
  return group[13] & stgrp::kCondiment;
}

// Rebuilds the three row tables and their counts from aswItemLink alone. It must run after each
// change of the links or of uwSplitChkFirst, because DspSplitChkRefresh turns a touched row into a
// sale line through these tables.
void DspSplitChkDlg::DspSplitChkAdjIndex() {
  int16_t* rows[3] = {aswItemLinkMain, aswItemLinkSub1, aswItemLinkSub2};
  auwSplitCnt[0] = auwSplitCnt[1] = auwSplitCnt[2] = 0;
  const int lines = std::min<int>(ctx_->pxItemzTbl->count, kMaxLines);
  for (int i = 0; i < lines; ++i) {
    const int link = aswItemLink[i];
    // Two new checks are in view at a time. With uwSplitChkFirst at 2, link 3 goes to the left
    // list and link 4 to the right; a line with link 1 is in no list but keeps its link.
    const int list = link == 0 ? kMain : link == uwSplitChkFirst + 1 ? kLeft : link == uwSplitChkFirst + 2 ? kRight : -1;
    if (list >= 0) rows[list][auwSplitCnt[list]++] = int16_t(i + 1);
  }
}

// Fills the lists in row table order, shows a box just for a new check that exists, and sets the
// arrow keys. Clearing a list also drops its current row, so a line picked before a redraw has to
// be touched again.
void DspSplitChkDlg::DspSplitChkDraw() {
  const int16_t* rows[3] = {aswItemLinkMain, aswItemLinkSub1, aswItemLinkSub2};
  for (int l = 0; l < 3; ++l) {
    lists_[l]->clear();
    for (int r = 0; r < auwSplitCnt[l]; ++r) {
      const int n = rows[l][r];
      if (n == 0) continue;
      const itemz_aux* aux = ItemAux(ctx_->pxItemzTbl, n - 1);
      // The length is bounded by the field size, so a text that fills acLine without a closing NUL
      // is not read past its end.
      lists_[l]->addItem(toUniString2(QString::fromLatin1(aux->acLine, int(strnlen(aux->acLine, sizeof aux->acLine))), 0));
    }
  }
  if (uwSplitChkCnt > 0 && uwSplitChkFirst < uwSplitChkCnt) {
    sub1Label_->setText(CheckLabel(aubSplitChkno[uwSplitChkFirst]));
    sub1Box_->show();
    if (uwSplitChkFirst + 1 < uwSplitChkCnt) {
      sub2Label_->setText(CheckLabel(aubSplitChkno[uwSplitChkFirst + 1]));
      sub2Box_->show();
    } else {
      sub2Box_->hide();
    }
  } else {
    sub1Box_->hide();
    sub2Box_->hide();
  }
  prev_->setEnabled(uwSplitChkFirst != 0);
  // Paging forward needs a check beyond the two in view. With three checks, the key works at start
  // 0 (2 < 3) and is off at start 1 (3 < 3 fails).
  next_->setEnabled(uwSplitChkCnt > 2 && uwSplitChkFirst + 2 < uwSplitChkCnt);
}

void DspSplitChkDlg::DspSplitChk_Main_Lst_clicked(QListWidgetItem*) { ListTouched(kMain); }
void DspSplitChkDlg::DspSplitChk_Sub1_Lst_clicked(QListWidgetItem*) { ListTouched(kLeft); }
void DspSplitChkDlg::DspSplitChk_Sub2_Lst_clicked(QListWidgetItem*) { ListTouched(kRight); }

// Collects the two touches of a move. The first must find a current row in its list; the second
// needs no row, so an empty list can receive a line. DspSplitChkRefresh is called each time but
// acts only once both lists are known.
void DspSplitChkDlg::ListTouched(int list) {
  if (lists_[list]->currentRow() < 0 && first_ < 0) return;
  doTouchBuzzer();
  if (list != kMain) {
    // Index of the check this list shows: with uwSplitChkFirst at 2, the left list (1) gives 2 and
    // the right list (2) gives 3.
    const int shown = uwSplitChkFirst + list - 1;
    if (uwSplitChkCnt == 0 || shown >= uwSplitChkCnt || NumberText(aubSplitChkno[shown]) == "0") {
      DispErr(ctx_, kErrNoData);
      return;
    }
  }
  // Another touch on the first list leaves second_ unset, so the user can still change the row
  // before choosing a destination.
  if (first_ < 0) first_ = int16_t(list);
  else if (list != first_) second_ = int16_t(list);
  DspSplitChkRefresh();
}

// Carries out a move once both touches are in. It turns the source row into a sale line, widens
// that to the whole item group, relinks the group's lines to the target and redraws.
void DspSplitChkDlg::DspSplitChkRefresh() {
  if (first_ < 0 || second_ < 0) return;
  // The link value of the destination. With uwSplitChkFirst at 2, a touch on the right list gives
  // 4, the link of new check 3.
  const int target = second_ == kMain ? 0 : uwSplitChkFirst + second_;
  const int16_t* rows[3] = {aswItemLinkMain, aswItemLinkSub1, aswItemLinkSub2};
  const int row = lists_[first_]->currentRow();
  const int source = first_;
  // Both touches are used up before any check below can return, so a refused move leaves no
  // half-made choice for the next touch.
  first_ = second_ = -1;
  if (row < 0 || auwSplitCnt[source] == 0 || row >= auwSplitCnt[source]) return;
  const int n = rows[source][row];
  itemz_tbl* t = ctx_->pxItemzTbl;
  const int count = std::min<int>(t->count, kMaxLines);
  if (n < 1 || n > count) return;
  const itemz_rec* r = ItemRec(t, n - 1);
  // A move starts from an item or a percent line. Text, tip and non-add lines do not move by their
  // own touch, but go along with the group they stand in.
  if (r->ubType != ITM_PLU && r->ubType != ITM_PCNT) return;
  int from = n - 1;
  if (r->ubType == ITM_PCNT || Condiment(n - 1) || !(r->ubFlag4 & kItm4Master)) {
    const int main = n >= 2 ? GetNextMainItem(ctx_, n - 2, 0, 1, 0, 0, 1) : -1;
    from = main < 0 ? 0 : main;
  }
  const int next = n < count ? GetNextMainItem(ctx_, n, count - 1, 0, 0, 0, 1) : -1;
  const int to = next < 0 ? count : std::min(next, count);
  for (int i = from; i < to; ++i) {
    const itemz_rec* line = ItemRec(t, i);
    const bool movable = !(line->ubFlag2 & (kItm2NoDisp | kItm2PvVoid)) && (line->ubFlag4 & kItm4Master) &&
                         (line->ubType == ITM_PLU || line->ubType == ITM_PCNT || line->ubType == ITM_NONADD ||
                          line->ubType == ITM_TIP || line->ubType == ITM_TEXT);
    if (movable) aswItemLink[i] = int16_t(target);
  }
  DspSplitChkAdjIndex();
  DspSplitChkDraw();
}

void DspSplitChkDlg::DspSplitChk_Split_clicked() { doTouchBuzzer(); }

void DspSplitChkDlg::DspSplitChk_Add_clicked() { Add(); }

// Makes a new check on the master first and lists it only after that succeeds, so a refusal or a
// cancelled number entry leaves the screen unchanged. It beeps only for a real touch: while
// pendingAdd_ is above 0 it runs from DoPrevAdd.
bool DspSplitChkDlg::Add() {
  if (pendingAdd_ == 0) doTouchBuzzer();
  if (uwSplitChkCnt >= kMaxChecks) {
    DispErr(ctx_, kErrBufferFull);
    return false;
  }
  // The recall key's option decides where the number comes from: either the create call assigns
  // it, or the operator keys up to ten digits.
  const bool assigned = FkOn(ReadFuncKey(kFcRecallChk1 + Track()), fk::recall::kAssigned);
  uint8_t number[5] = {};
  if (assigned) {
    number[0] = kChkMarkNext;
  } else {
    char title[kDescriptorSize] = {};
    GetDescriptors(kTblDispMsg, kTxtCheckNo, title);
    char keyed[kNumberLen + 2] = {};
    char text[kNumberLen + 2] = "0";
    if (GetNumInput(title, keyed, sizeof keyed, text, 0, 0, kNumberLen, 0, 0, 0, 0) < 0) return false;
    if (MakeCheckAU(keyed, number) < 0) std::memset(number, 0, sizeof number);
  }
  std::vector<uint8_t> head(kCheckBufSize, 0);
  if (int rc = CheckOp(kChkOpCreate, number, head.data()); rc < 0) {
    DispErr(ctx_, rc);
    return false;
  }
  // An assigned number is known only after the create call, which leaves it in the header; until
  // then number holds just the request mark.
  if (assigned) std::memcpy(number, reinterpret_cast<const check_head*>(head.data())->aubNumber, sizeof number);
  // Brings the new check into view beside the one before it. Adding a third check sets the start
  // to 1, so checks 1 and 2 are shown; the very first add gives start 0.
  uwSplitChkFirst = uwSplitChkCnt > 0 ? uint16_t(uwSplitChkCnt - 1) : 0;
  std::memcpy(aubSplitChkno[uwSplitChkCnt], number, 5);
  aubSplitChkno[uwSplitChkCnt][5] = 0;
  ++uwSplitChkCnt;
  DspSplitChkAdjIndex();
  DspSplitChkDraw();
  return true;
}

void DspSplitChkDlg::DoPrevAdd() {
  timer_->stop();
  // The checks asked for before the screen opened; the first refusal ends them.
  while (pendingAdd_ > 0) {
    const bool made = Add();
    // Counted down after the call, because Add reads pendingAdd_ to tell these adds from a touch.
    --pendingAdd_;
    if (!made) break;
  }
  pendingAdd_ = 0;
}

// Deletes a new check by its keyed number. It must be one made on this screen and hold no lines;
// the first check is not in the searched list and so cannot be removed here.
void DspSplitChkDlg::DspSplitChk_Remove_clicked() {
  doTouchBuzzer();
  if (uwSplitChkCnt == 0) {
    DispErr(ctx_, kErrNoData);
    return;
  }
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kTxtCheckNo, title);
  char keyed[kNumberLen + 2] = {};
  if (GetStrInput(title, "", keyed, sizeof keyed, kNumberLen, 0, 1, 0) < 0) return;
  uint8_t number[5] = {};
  int found = -1;
  if (MakeCheckAU(keyed, number) >= 0)
    for (int g = 0; g < uwSplitChkCnt && found < 0; ++g)
      if (std::memcmp(aubSplitChkno[g], number, 5) == 0) found = g;
  if (found < 0) {
    DispErr(ctx_, kErrNoData);
    return;
  }
  // A check that still has lines is refused, since deleting it would leave their links pointing at
  // a check that is gone. The user moves the lines elsewhere first.
  for (int i = 0; i < std::min<int>(ctx_->pxItemzTbl->count, kMaxLines); ++i)
    if (aswItemLink[i] == found + 1) {
      DispErr(ctx_, kErrNotZero);
      return;
    }
  // A check the master did not delete stays on the screen.
  if (int rc = CheckOp(kChkOpDelete, aubSplitChkno[found]); rc < 0) {
    DispErr(ctx_, rc);
    return;
  }
  // Closes the gap in the number list, whose entries are 6 bytes each. Removing check 1 of 4 moves
  // 4 - 1 - 1 = 2 entries, or 12 bytes.
  std::memmove(aubSplitChkno[found], aubSplitChkno[found + 1], size_t(uwSplitChkCnt - found - 1) * 6);
  std::memset(aubSplitChkno[uwSplitChkCnt - 1], 0, 6);
  // The links have to follow the renumbered checks: after check 1 is removed, links 3 and 4 become
  // 2 and 3. Links 0 and -1 are not touched.
  for (int16_t& link : aswItemLink)
    if (link > found + 1) --link;
  --uwSplitChkCnt;
  DspSplitChkAdjIndex();
  DspSplitChkDraw();
}

// Sends the track's store function to the engine as if keyed, with the check number as its digits.
// The sub-code tells a stored new check from the close of the split; a negative answer is an
// error.
int DspSplitChkDlg::Serve(const uint8_t number[5], int16_t sub) {
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = int16_t(kFcStoreChk1 + Track());
  ev.swSubCode = sub;
  std::snprintf(ev.acDigits, sizeof ev.acDigits, "%s", NumberText(number).c_str());
  return FuncServ(ctx_, 0, &ev, 0);
}

void DspSplitChkDlg::DspSplitChk_Store_clicked() {
  doTouchBuzzer();
  if (uwSplitChkCnt == 0) return;
  Finish();
}

// Stores the new checks one by one. For each it marks the check's lines in the sale, has the
// engine store them and drops their links. The first error stops the run with the screen still
// open; the dialog is accepted only when every check is done.
void DspSplitChkDlg::Finish() {
  const int made = uwSplitChkCnt;
  // From the last check to the first, so that the finished ones drop off the end of the list and
  // the numbers and links of the remaining ones stay valid without renumbering.
  for (int g = made - 1; g >= 0; --g) {
    itemz_tbl* t = ctx_->pxItemzTbl;
    const int lines = std::min<int>(t->count, kMaxLines);
    int counted = 0, follow = -1;
    for (int i = 0; i < lines; ++i) {
      itemz_aux* aux = ItemAux(t, i);
      // A hidden line goes with the line above it. Links 1, -1, 0, -1 for g = 0 mark the first two
      // lines; the last one follows a line of the first check and stays there.
      if (aswItemLink[i] == g + 1 || (aswItemLink[i] == -1 && follow == g + 1)) {
        aswItemLink[i] = int16_t(g + 1);
        aux->ubMarks |= kAux80Split;
        follow = g + 1;
        ++counted;
      } else {
        // Marks of an earlier pass are cleared as well, so the sale carries the split mark just on
        // the lines of the check being stored.
        aux->ubMarks &= uint8_t(~kAux80Split);
        follow = -1;
      }
    }
    int rc = 0;
    if (counted > 0) {
      // Posted once for each new check that has lines; an empty one is deleted below and adds
      // nothing to these counters.
      AdCntl1(ctx_, 1, 0, kFinNetSales, kCntlFin, 0);
      AdCntl1(ctx_, 1, 0, kEmpNetSales, kCntlEmp, 0);
      if (GetTotal(ctx_, TransTaxBlk(ctx_), 0) < 0) {
        AdCntl1(ctx_, 1, 0, kFinAudaction, kCntlFin, 0);
        AdCntl1(ctx_, 1, 0, kEmpAudaction, kCntlEmp, 0);
      }
      rc = Serve(aubSplitChkno[g], kSubCodeSplitStore);
      if (rc >= 0) {
        // The stored lines left the sale: the links close up behind them.
        int kept = 0;
        // Keeps the links in step with the shortened item table. Links 0 2 2 0 1 become 0 0 1 once
        // check 1 (link 2) is stored, and the freed tail is set to 0.
        for (int i = 0; i < lines; ++i)
          if (aswItemLink[i] != g + 1) aswItemLink[kept++] = aswItemLink[i];
        for (int i = kept; i < kMaxLines; ++i) aswItemLink[i] = 0;
      }
    } else {
      rc = CheckOp(kChkOpDelete, aubSplitChkno[g]);
      // When the only new check was empty, no store took place, so the split is closed on the
      // first check in the same way as CANCEL does.
      if (rc >= 0 && made == 1) rc = Serve(mainCheck_, kSubCodeSplitClose);
    }
    if (rc < 0) {
      // The checks after this one are done; this one and those before it
      // stay on the screen as they were.
      ReleaseSplit(ctx_);
      DispErr(ctx_, rc);
      // Cuts the list back to the checks still open, and moves the window start back if it now
      // lies past the last of them.
      uwSplitChkCnt = uint16_t(g + 1);
      if (uwSplitChkFirst >= uwSplitChkCnt) uwSplitChkFirst = uint16_t(uwSplitChkCnt - 1);
      DspSplitChkAdjIndex();
      DspSplitChkDraw();
      return;
    }
    uwSplitChkCnt = uint16_t(g);
  }
  accept();
}

// Deletes the new checks, closes the split on the first check and ends the dialog as rejected. An
// error is shown but stops neither the remaining deletes nor the close.
void DspSplitChkDlg::DspSplitChk_Close_clicked() {
  doTouchBuzzer();
  ReleaseMacros();  // the checks made for the split go before the dialog ends
  for (int g = 0; g < uwSplitChkCnt; ++g)
    if (int rc = CheckOp(kChkOpDelete, aubSplitChkno[g]); rc < 0) DispErr(ctx_, rc);
  // Set to 0 so that NewChecks reports none after a cancel.
  uwSplitChkCnt = 0;
  if (int rc = Serve(mainCheck_, kSubCodeSplitClose); rc < 0) DispErr(ctx_, rc);
  reject();
}

void DspSplitChkDlg::DspSplitChk_Prev_Btn_clicked() {
  doTouchBuzzer();
  if (uwSplitChkFirst == 0) return;
  --uwSplitChkFirst;
  DspSplitChkAdjIndex();
  DspSplitChkDraw();
}

void DspSplitChkDlg::DspSplitChk_Next_Btn_clicked() {
  doTouchBuzzer();
  // The same condition as the key's enabled state: the window moves one check at a time and stops
  // with the last check on the right.
  if (uwSplitChkCnt <= 2 || uwSplitChkFirst + 2 >= uwSplitChkCnt) return;
  ++uwSplitChkFirst;
  DspSplitChkAdjIndex();
  DspSplitChkDraw();
}

// Turns a release over a list into that list's touch. Acting on the release matters, because the
// press has by then made the touched row current. The event is passed on to the base class, so the
// list still handles it.
bool DspSplitChkDlg::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    auto* release = static_cast<QMouseEvent*>(e);
    if (watched == lists_[kMain]->viewport())
      DspSplitChk_Main_Lst_clicked(lists_[kMain]->itemAt(release->position().toPoint()));
    else if (watched == lists_[kLeft]->viewport())
      DspSplitChk_Sub1_Lst_clicked(lists_[kLeft]->itemAt(release->position().toPoint()));
    else if (watched == lists_[kRight]->viewport())
      DspSplitChk_Sub2_Lst_clicked(lists_[kRight]->itemAt(release->position().toPoint()));
  }
  return QDialog::eventFilter(watched, e);
}

// The screen ends only through FINISH or CANCEL: no key closes it.
void DspSplitChkDlg::keyPressEvent(QKeyEvent* e) { e->ignore(); }
