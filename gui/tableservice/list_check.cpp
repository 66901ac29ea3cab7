/*
 * Shows a heading and up to seven lines, and ends with a number that tells the caller what was
 * chosen. In mode 0 the caller supplies the lines and PREV and NEXT end the dialog; in mode 1
 * DrawDeliveryLists reads the delivery records itself and the same buttons redraw the list. Row 0
 * of the view is the heading in both modes, so entries start at row 1. For mode 1, pageStart_ and
 * pageIdx_ remember where pages begin, and pageRec_ links the shown rows to their records.
 */
#include "gui/tableservice/list_check.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/checkfile/check_number.h"
#include "engine/checkfile/delivery_accounts.h"
#include "engine/checks/check_open.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/table_widgets.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

namespace {

constexpr int kPageStarts = 2000;          // covers the 9,999 delivery records the allocation allows
constexpr int kTableRecSize = 52;          // a cleared floor-plan element for the status query

constexpr const char* apubListChkStr[5] = {"PREV", "NEXT", "OPEN", "CLOSE", "SEARCH"};
constexpr const char* apubDeliveryView[3] = {"BOTH", "OPEN ONLY", "CLOSED ONLY"};
// The columns must match the format in DrawDeliveryLists: widths 10, 6 and 20 with two spaces
// between put TITLE at column 12, NAME at 20 and STATUS at 42.
constexpr const char* kDeliveryHeading = "ACCOUNT#    TITLE   NAME                  STATUS  ";
constexpr const char* kOpened = "OPENED";
constexpr const char* kClosed = "CLOSED";

// A fixed-width record text without its NUL padding.
std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

}  // namespace

ListCheck::ListCheck(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog), pageStart_(kPageStarts, 0) {
  setObjectName(name ? name : "ListCheck");
  setModal(modal);
  Fill(this, QColor(176, 176, 176));

  view_ = new QListWidget(this);
  view_->setObjectName("ListCheckView");
  view_->setGeometry(5, 5, 430, 200);
  view_->setFocusPolicy(Qt::NoFocus);

  buttons_ = new QFrame(this);
  buttons_->setObjectName("ListCheckButtonGrp");
  buttons_->setGeometry(440, 5, 100, 200);
  auto* column = new QVBoxLayout(buttons_);
  column->setContentsMargins(0, 0, 0, 0);
  buttonGrp_ = new QButtonGroup(this);
  const char* names[] = {"ListCheckPrev", "ListCheckNext", "ListCheckOpen", "ListCheckClose", "ListCheckSearch"};
  // Holds the addresses of the member pointers, so the loop below can create the buttons and store
  // them in the members.
  QPushButton** made[] = {&prev_, &next_, &open_, &close_, &search_};
  for (int i = 0; i < 5; ++i) {
    *made[i] = MakeTableButton(buttons_, names[i]);
    (*made[i])->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column->addWidget(*made[i]);
    if (i < 4) buttonGrp_->addButton(*made[i], i);
  }

  filterRow_ = new QFrame(this);
  filterRow_->setObjectName("ListCheckBtnGrp");
  filterRow_->setGeometry(5, 170, 431, 36);
  Fill(filterRow_, QColor(176, 176, 176));
  auto* row = new QHBoxLayout(filterRow_);
  row->setContentsMargins(4, 0, 4, 0);
  filterGrp_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    radios_[size_t(i)] = new QRadioButton(filterRow_);
    radios_[size_t(i)]->setObjectName(QString("ListRadio%1").arg(i + 1));
    radios_[size_t(i)]->setFocusPolicy(Qt::NoFocus);
    row->addWidget(radios_[size_t(i)]);
    filterGrp_->addButton(radios_[size_t(i)], i);
  }

  connect(prev_, &QPushButton::clicked, this, &ListCheck::ListCheckPrev_clicked);
  connect(next_, &QPushButton::clicked, this, &ListCheck::ListCheckNext_clicked);
  connect(open_, &QPushButton::clicked, this, &ListCheck::ListCheckOpen_clicked);
  connect(close_, &QPushButton::clicked, this, &ListCheck::ListCheckClose_clicked);
  // Wired to the press and not the click, so the buzzer sounds before a click slot ends the
  // dialog.
  connect(buttonGrp_, &QButtonGroup::idPressed, this, &ListCheck::ListCheckButtonGrp_clicked);
  connect(filterGrp_, &QButtonGroup::idClicked, this, &ListCheck::ListCheckBtnGrp_clicked);
  languageChange();
  init();
}

ListCheck::~ListCheck() = default;

void ListCheck::languageChange() {
  setWindowTitle("ListCheck");
  for (QPushButton* b : {prev_, next_, open_, close_, search_}) b->setText(QString());
  for (QRadioButton* r : radios_) r->setText(QString());
}

void ListCheck::init() {
  setGeometry(127, 135, 545, 210);
  setFont(VeraMono(14));
  QPushButton* texts[] = {prev_, next_, open_, close_, search_};
  for (int i = 0; i < 5; ++i) texts[i]->setText(toUniString(apubListChkStr[i], 0));
  for (int i = 0; i < 3; ++i) radios_[size_t(i)]->setText(toUniString(apubDeliveryView[i], 0));
  search_->hide();
  filterRow_->hide();
  ResetPaging();
  filter_ = 0;
}

// Page starts depend on the filter, since skipped records shift the page borders; after a filter
// change the remembered ones no longer fit.
void ListCheck::ResetPaging() {
  std::fill(pageStart_.begin(), pageStart_.end(), 0);
  pageIdx_ = 0;
  pageRec_.fill(0);
}

void ListCheck::SetMode(int mode) {
  mode_ = uint8_t(mode);
  if (mode_ != 1) return;
  filterRow_->show();
  // The row covers y 170 to 206 and the list reaches down to 205, so the row must lie on top to be
  // seen and clicked.
  filterRow_->raise();
  // Checking a button from code does not emit idClicked, so the first page is drawn explicitly
  // below.
  radios_[0]->setChecked(true);
  DrawDeliveryLists(0);
}

void ListCheck::InsertLine(const char* text) { view_->addItem(toUniString2(text ? text : "", 0)); }

// Empty lines leave no gap, so the row OPEN answers counts the lines shown and not the positions
// in the array.
void ListCheck::PutChkLists(const char* heading, const char* const lines[kPageLines]) {
  if (mode_ != 0) return;
  InsertLine(heading);
  for (int i = 0; i < kPageLines; ++i) {
    if (lines[i] == nullptr || lines[i][0] == '\0') continue;
    // The extra byte ends a line that fills all 60 characters and has no NUL of its own.
    char line[kLineLen + 1] = {};
    std::memcpy(line, lines[i], strnlen(lines[i], kLineLen));
    InsertLine(line);
  }
}

// After a full page, pageIdx_ already points at the page to show next, so direction 0 simply draws
// from it. For PREV it must go back two: with the third page shown it is 3, and 3 - 2 = 1 is the
// start of the second page. Values up to 2 lead to the first page.
void ListCheck::DrawDeliveryLists(int direction) {
  if (mode_ != 1) return;
  if (direction == 1) pageIdx_ = pageIdx_ > 2 ? uint16_t(pageIdx_ - 2) : 0;

  const long track = OptBcdValue(smode::kDeliveryTrack);
  // Without a file table or any delivery records allocated, the count is 0 and only the heading
  // appears.
  const int records = paxFileTab && MemAllocRec() && MemAllocRec()->uwDelivery ? paxFileTab[F_DELIVERY].max : 0;
  const int start = pageStart_[pageIdx_];
  std::vector<std::string> lines;
  pageRec_.fill(0);
  int r = start;
  for (; r < records && int(lines.size()) < kPageLines; ++r) {
    delivery_rec rec;
    if (GetFileRec(F_DELIVERY, uint16_t(r), 1, &rec) != 1) continue;
    static constexpr uint8_t kNone[5] = {};
    // An account number of five zero bytes marks an empty record.
    if (std::memcmp(rec.aubAccount, kNone, 5) == 0) continue;
    uint8_t element[kTableRecSize] = {};
    const int state = GetCheckStatus(GetECRpxgp(), rec.aubAccount, int(track), element, nullptr, 0);
    if (state < 0) continue;
    const bool opened = state == 1;
    if ((filter_ == 1 && !opened) || (filter_ == 2 && opened)) continue;
    char account[24] = {};
    MakeCheckNo(rec.aubAccount, account);
    const std::string title = Field(rec.acTitle, sizeof rec.acTitle);
    const std::string surname = Field(rec.acSurname, sizeof rec.acSurname);
    // Width and precision are equal, so each field is both padded and cut. A line has at most 10 +
    // 2 + 6 + 2 + 20 + 2 + 6 = 48 characters.
    char line[96];
    std::snprintf(line, sizeof line, "%-*.*s  %-*.*s  %-*.*s  %s", 10, 10, account, 6, 6, title.c_str(), 20, 20,
                  surname.c_str(), opened ? kOpened : kClosed);
    // Stored plus 1, so that record 0 can be chosen and 0 can mean a row without an account.
    pageRec_[lines.size()] = uint16_t(r + 1);
    lines.emplace_back(line);
  }
  // r is one past the last record used, so the next page starts there without repeating or losing
  // an account. With a short page at index 1, the else branch copies its start to index 2: NEXT
  // draws the same page again, and PREV goes from 2 to 0. The comparison of the two starts keeps
  // repeated NEXT presses from adding further copies.
  if (int(lines.size()) == kPageLines) {
    if (pageIdx_ + 1 < kPageStarts) pageStart_[++pageIdx_] = uint16_t(r);
  } else if (pageIdx_ > 0 && pageStart_[pageIdx_] != pageStart_[pageIdx_ - 1] && pageIdx_ + 1 < kPageStarts) {
    // The last page: NEXT shows it again, PREV the page before it.
    pageStart_[++pageIdx_] = uint16_t(start);
  }

  view_->clear();
  InsertLine(kDeliveryHeading);
  for (const std::string& l : lines) InsertLine(l.c_str());
}

void ListCheck::ListCheckButtonGrp_clicked(int) { doTouchBuzzer(); }

void ListCheck::ListCheckBtnGrp_clicked(int id) {
  filter_ = uint8_t(id);
  ResetPaging();
  DrawDeliveryLists(0);
}

void ListCheck::End(int result) {
  done(result);
}

void ListCheck::ListCheckPrev_clicked() {
  if (mode_ == 1)
    DrawDeliveryLists(1);
  else
    End(kPrev);
}

void ListCheck::ListCheckNext_clicked() {
  if (mode_ == 1)
    DrawDeliveryLists(0);
  else
    End(kNext);
}

void ListCheck::ListCheckOpen_clicked() {
  // The current item must also be selected; otherwise the row counts as none and the error below
  // is shown.
  const int row = view_->currentItem() && view_->currentItem()->isSelected() ? view_->currentRow() : -1;
  if (row < 1) {
    DispRegErr(GetECRpxgp(), kErrNothingSelected);
    return;
  }
  if (mode_ == 1) {
    // The heading was ruled out above, so row - 1 is the index in pageRec_; the upper bound keeps
    // it inside the array.
    if (row > kPageLines || pageRec_[size_t(row - 1)] == 0) {
      DispRegErr(GetECRpxgp(), kErrNothingSelected);
      return;
    }
    End(pageRec_[size_t(row - 1)]);
  } else {
    End(row);
  }
}

void ListCheck::ListCheckClose_clicked() { End(-1); }

// QDialog's own reject would answer 0, which is not one of the results callers expect.
void ListCheck::reject() { End(-1); }

void ListCheck::keyPressEvent(QKeyEvent* event) {
  if (IsCloseKey(event)) {
    // A key does not pass through the button group, so the buzzer is sounded here.
    doTouchBuzzer();
    ListCheckClose_clicked();
  }
}
