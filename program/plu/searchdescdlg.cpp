/*
 * Finds PLUs by a piece of their descriptor and lets the operator page through the matches and
 * confirm one. Search_PLU walks the PLU index from a cursor, forwards or backwards, until the page
 * is full or the index ends; a new text, a changed group filter and the page keys set the cursor
 * and then call it. Cursor, filter and text are file-scope variables that SearDesc_win_create
 * resets for a new dialog. The code of each listed PLU travels in its list item, and Search_PLU2
 * hands it over after the dialog was accepted.
 */
#include "program/plu/searchdescdlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "optmodel/option_value.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

const char* const apubSearchDesc[] = {"PLU SEARCH BY DESCRIPTOR", "PLU DESCRIPTOR", "CODE #", "DESCRIPTOR",
                                      "GROUP", "PRICE", "ALL GROUP", "GROUP SELECT"};
constexpr const char* kNonGroup = "NON GROUP";
constexpr const char* kPageUp = "PAGE UP";  // apubBtnImgDesc entry 2
constexpr const char* kPageDn = "PAGE DN";  // apubBtnImgDesc entry 3
constexpr int kDescLen = 20;
constexpr int kGroupNameLen = 12;
constexpr int kGroupCount = 99;
constexpr int kMaxRecBytes = 512;

// The search state: one search at a time.
char aubSearch_Desc[kDescLen + 1];
// The group filter in force: -1 lets every group through, 0 takes PLUs without a group. It is -1
// while ALL GROUP is checked and otherwise follows sw_Group_Chosen.
int16_t sw_Group_Num = -1;
// Index positions bounding the page: First is its upper end, Last is the scan cursor, which stops
// on the last match or on the PLU count when the index ran out. The pair 0 and -1 starts a search
// at position 0, as the cursor moves before it reads.
int32_t sl_Plu_Chk_First = 0;
int32_t sl_Plu_Chk_Last = -1;
// Direction of the running search, raised by the page keys and cleared by Search_PLU when it is
// done.
uint8_t fupbutton = 0;
uint8_t fdownbutton = 0;
// While 0, the next checkbox notification is silent; checkbox_activated then sets it to 1.
uint8_t fbuzzer = 0;
uint16_t uwlistidx = 0;
// The group chosen with GROUP SELECT: -1 none chosen, 0 no group, 1..99.
int16_t sw_Group_Chosen = -1;

QFont Mono(int points) { return QFont("vera_mono", points); }

std::string GroupNameOf(int group) {
  // Group 1 is record 0. A record size above the 512-byte buffer is refused before the read, since
  // the call below passes no buffer size.
  if (group < 1 || group > kGroupCount || paxFileTab == nullptr || paxFileTab[F_GROUP].size > kMaxRecBytes) return {};
  uint8_t rec[kMaxRecBytes] = {};
  if (GetFileRec(F_GROUP, uint16_t(group - 1), 1, rec) != 1) return {};
  return std::string(reinterpret_cast<const char*>(rec), strnlen(reinterpret_cast<const char*>(rec), kGroupNameLen));
}

// The PLU at index position `pos`; false when it cannot be read.
bool ReadAt(int pos, price_plu_main* rec) {
  const int record = Inx2Rec(pos);
  if (record < 0) return false;
  *rec = price_plu_main{};
  return GetFileRec(F_PLU, uint16_t(record), 1, rec) == 1;
}

// Whether the descriptor, within its 20 characters, holds the search text.
bool DescHolds(const price_plu_main& rec, const char* text) {
  const size_t n = std::strlen(text);
  if (n == 0 || n > size_t(kDescLen)) return false;
  // Compares bytes, so upper and lower case differ. A text of 5 characters is tried at offsets 0
  // to 15, which keeps each comparison inside the 20-character field.
  for (size_t at = 0; at + n <= size_t(kDescLen); ++at)
    if (std::memcmp(rec.acDesc + at, text, n) == 0) return true;
  return false;
}

std::string Row(const price_plu_main& rec) {
  char code[24] = {};
  Bcd2Str(code, rec.aubPluCode, 18);
  const std::string desc(rec.acDesc, strnlen(rec.acDesc, kDescLen));
  const int group = BcdByte(rec.ubGroup);
  char digits[12] = {};
  Bcd2Str(digits, rec.axLevel[0].aubPrice, 8);
  std::string price = digits;
  const int d = PgmSystemDecimals();
  // With 2 decimals the digits 00001250 become 000012.50; leading zeros stay.
  if (d > 0 && d < 8) price.insert(price.size() - size_t(d), ".");
  char line[160];
  // The padding starts the columns at characters 0, 28, 59 and 78, to sit under the column labels;
  // a width changed here means moving colX in the constructor too.
  std::snprintf(line, sizeof line, "%-18s          %-21s          %-16s   %-10s", code, desc.c_str(),
                group == 0 ? "" : GroupNameOf(group).c_str(), price.c_str());
  return line;
}

}  // namespace

SearchDescDlg::SearchDescDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "SearchDescDlg");
  setModal(modal);
  setStyleSheet("SearchDescDlg { background-color: rgb(116, 181, 255); }");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(116, 181, 255));
  setPalette(pal);
  setFont(Mono(14));

  titlelabel = new QLabel(this);
  titlelabel->setObjectName("titlelabel");
  titlelabel->setGeometry(0, 0, 800, 35);
  titlelabel->setAlignment(Qt::AlignCenter);
  titlelabel->setAutoFillBackground(true);
  titlelabel->setStyleSheet("background-color: rgb(170, 170, 255);");
  titlelabel->setFont(Mono(18));

  auto button = [](QWidget* parent, const char* objName) {
    auto* b = new QPushButton(parent);
    b->setObjectName(objName);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
  };

  searchgroup = new QGroupBox(this);
  searchgroup->setObjectName("searchgroup");
  searchgroup->setGeometry(10, 45, 780, 59);
  auto* sl = new QHBoxLayout(searchgroup);
  desclabel = new QLabel(searchgroup);
  desclabel->setObjectName("desclabel");
  inputbutton = button(searchgroup, "inputbutton");
  inputbutton->setMinimumWidth(250);
  allgroupchkbox = new QCheckBox(searchgroup);
  allgroupchkbox->setObjectName("allgroupchkbox");
  allgroupchkbox->setFocusPolicy(Qt::NoFocus);
  selectgrpbutton = button(searchgroup, "selectgrpbutton");
  selectgrpbutton->setMinimumWidth(160);
  sl->addWidget(desclabel);
  sl->addWidget(inputbutton);
  sl->addWidget(allgroupchkbox);
  sl->addWidget(selectgrpbutton);

  resultgroup = new QGroupBox(this);
  resultgroup->setObjectName("resultgroup");
  resultgroup->setGeometry(10, 110, 780, 300);
  static const int colX[4] = {0, 218, 468, 624};
  static const int colW[4] = {218, 251, 156, 156};
  for (int c = 0; c < 4; ++c) {
    columnlabel[c] = new QLabel(resultgroup);
    columnlabel[c]->setObjectName(QString("columnlabel%1").arg(c));
    columnlabel[c]->setGeometry(colX[c], 0, colW[c], 25);
  }
  resultlistbox = new QListWidget(resultgroup);
  resultlistbox->setObjectName("resultlistbox");
  resultlistbox->setGeometry(0, 25, 780, 275);
  resultlistbox->setFont(Mono(14));
  resultlistbox->setFocusPolicy(Qt::NoFocus);

  okcancelgroup = new QGroupBox(this);
  okcancelgroup->setObjectName("okcancelgroup");
  okcancelgroup->setGeometry(10, 420, 780, 45);
  auto* bl = new QHBoxLayout(okcancelgroup);
  bl->setContentsMargins(2, 2, 2, 2);
  upbutton = button(okcancelgroup, "upbutton");
  downbutton = button(okcancelgroup, "downbutton");
  okbutton = button(okcancelgroup, "okbutton");
  closebutton = button(okcancelgroup, "closebutton");
  for (QPushButton* b : {upbutton, downbutton, okbutton, closebutton}) bl->addWidget(b);

  connect(inputbutton, &QPushButton::clicked, this, &SearchDescDlg::inputbutton_clicked);
  connect(allgroupchkbox, &QCheckBox::stateChanged, this, &SearchDescDlg::checkbox_activated);
  connect(selectgrpbutton, &QPushButton::clicked, this, &SearchDescDlg::select_group);
  connect(upbutton, &QPushButton::clicked, this, &SearchDescDlg::page_up);
  connect(downbutton, &QPushButton::clicked, this, &SearchDescDlg::page_down);
  connect(okbutton, &QPushButton::clicked, this, &SearchDescDlg::okbutton_clicked);
  connect(closebutton, &QPushButton::clicked, this, &SearchDescDlg::cancelbutton_clicked);
  // This can also fire with row -1 when the list is cleared, which listbox_selectid ignores.
  connect(resultlistbox, &QListWidget::currentRowChanged, this, [this](int) { listbox_selectid(); });
  // The connections must stand before init(), whose reset checks ALL GROUP and relies on
  // stateChanged to reach checkbox_activated.
  languageChange();
  init();
}

SearchDescDlg::~SearchDescDlg() = default;

void SearchDescDlg::languageChange() {
  setWindowTitle("Form1");
  for (QLabel* l : {titlelabel, desclabel, columnlabel[0], columnlabel[1], columnlabel[2], columnlabel[3]})
    l->setText(QString());
  for (QPushButton* b : {inputbutton, selectgrpbutton, upbutton, downbutton, okbutton, closebutton})
    b->setText(QString());
  allgroupchkbox->setText(QString());
}

void SearchDescDlg::init() {
  setGeometry(0, 0, 800, 480);
  setFixedSize(800, 480);
  titlelabel->setText(apubSearchDesc[0]);
  desclabel->setText(apubSearchDesc[1]);
  for (int c = 0; c < 4; ++c) columnlabel[c]->setText(apubSearchDesc[2 + c]);
  allgroupchkbox->setText(apubSearchDesc[6]);
  selectgrpbutton->setText(apubSearchDesc[7]);
  upbutton->setText(kPageUp);
  downbutton->setText(kPageDn);
  okbutton->setText(apubYesNo[4]);
  closebutton->setText(apubYesNo[2]);
  SearDesc_win_create();
}

void SearchDescDlg::SearDesc_win_create() {
  std::memset(aubSearch_Desc, 0, sizeof aubSearch_Desc);
  inputbutton->setText(QString());
  sl_Plu_Chk_First = 0;
  sl_Plu_Chk_Last = -1;
  sw_Group_Num = -1;
  sw_Group_Chosen = -1;
  fupbutton = fdownbutton = fbuzzer = 0;
  uwlistidx = 0;
  resultlistbox->clear();
  upbutton->setEnabled(false);
  downbutton->setEnabled(false);
  okbutton->setEnabled(false);
  selectgrpbutton->setText(apubSearchDesc[7]);
  // A box that is checked already would send no signal, so the handler is called directly.
  if (allgroupchkbox->isChecked()) {
    fbuzzer = 1;
    checkbox_activated(Qt::Checked);
  } else {
    allgroupchkbox->setChecked(true);  // its notification runs silently
  }
}

// 0 means that the group passes, 1 that it is filtered out: with filter 5, group 5 gives 0 and
// group 6 gives 1.
int SearchDescDlg::Check_Group(unsigned char group, short filter) {
  return filter == -1 || int(group) == int(filter) ? 0 : 1;
}

void SearchDescDlg::NewSearch() {
  sl_Plu_Chk_First = 0;
  sl_Plu_Chk_Last = -1;
  fupbutton = fdownbutton = 0;
  Search_PLU();
}

// Fills one page. A forward search appends its matches; a backward one inserts each at row 0, so
// the rows stay in index order. Example with matches at positions 3, 6, 9 and so on: the first
// page ends at its 15th match, position 45, and page down starts at 46. Page up from there scans
// from 45 down to 3, and the swap at the end leaves First 3 and Last 45.
void SearchDescDlg::Search_PLU() {
  resultlistbox->clear();
  const int32_t count = PluCount();
  const bool back = fupbutton != 0;
  int added = 0;
  bool ranPastStart = false;
  if (aubSearch_Desc[0] != 0) {
    for (;;) {
      const int32_t next = back ? sl_Plu_Chk_Last - 1 : sl_Plu_Chk_Last + 1;
      if (next > count - 1 || next < 0) {
        ranPastStart = back;
        // Parked just outside the index, so that the button tests below see this end as reached.
        sl_Plu_Chk_Last = back ? -1 : count;
        break;
      }
      // The cursor moves before the record is tested, so unreadable and unmatched positions are
      // passed over and the loop ends.
      sl_Plu_Chk_Last = next;
      price_plu_main rec;
      if (!ReadAt(next, &rec)) continue;
      if (!DescHolds(rec, aubSearch_Desc) || Check_Group(uint8_t(BcdByte(rec.ubGroup)), sw_Group_Num) != 0) continue;
      auto* item = new QListWidgetItem(QString::fromLatin1(Row(rec).c_str()));
      item->setData(Qt::UserRole, QByteArray(reinterpret_cast<const char*>(rec.aubPluCode), kPluCodeLen));
      if (back) resultlistbox->insertItem(0, item);
      else resultlistbox->addItem(item);
      if (++added == kRowsPerPage) break;
    }
  }
  resultlistbox->setCurrentRow(-1);
  const int32_t p = sl_Plu_Chk_Last;
  // Judged by positions, without looking ahead: a button can be enabled although no further match
  // exists. The two blocks below handle a page key that then finds nothing.
  upbutton->setEnabled(sl_Plu_Chk_First > 0 && p > 0);
  downbutton->setEnabled(resultlistbox->count() == kRowsPerPage && p < count - 1);
  okbutton->setEnabled(false);

  // In the example above, page up from First 3 finds nothing in 2 to 0; the swap makes Last 2, so
  // page_down starts again at 3.
  if (added == 0 && aubSearch_Desc[0] != 0 && fupbutton) {
    // Nothing above: the page shown before, again.
    std::swap(sl_Plu_Chk_First, sl_Plu_Chk_Last);
    // Must drop before page_down, or the nested search would run backwards again.
    fupbutton = 0;
    page_down();
    upbutton->setEnabled(false);
    return;
  }
  if (added == 0 && aubSearch_Desc[0] != 0 && fdownbutton) {
    // Nothing below: the page shown before, again.
    fdownbutton = 0;
    // Page down is enabled for a full page alone, so going back 15 matches from the old last row
    // rebuilds that same page.
    page_up();
    downbutton->setEnabled(false);
    fdownbutton = 0;
    return;
  }
  if (back) {
    // A backward scan leaves the cursor at the top of the page; the swap puts the ends back so
    // that page_down continues below it.
    std::swap(sl_Plu_Chk_First, sl_Plu_Chk_Last);
    if (ranPastStart) sl_Plu_Chk_First = 0;
    fupbutton = 0;
  }
  fdownbutton = 0;
}

void SearchDescDlg::inputbutton_clicked() {
  doTouchBuzzer();
  char result[kDescLen + 1] = {};
  // A non-zero result keeps the old text and the old list.
  if (GetStrInput(apubSearchDesc[0], aubSearch_Desc, result, sizeof result, kDescLen, 0, 1, 0) != 0) return;
  std::memcpy(aubSearch_Desc, result, kDescLen);
  aubSearch_Desc[kDescLen] = 0;
  inputbutton->setText(QString::fromLatin1(aubSearch_Desc, int(strnlen(aubSearch_Desc, 21))));
  NewSearch();
}

void SearchDescDlg::checkbox_activated(int state) {
  if (fbuzzer) doTouchBuzzer();
  else fbuzzer = 1;
  if (state == Qt::Checked) {
    selectgrpbutton->setEnabled(false);
    sw_Group_Num = -1;
  } else {
    selectgrpbutton->setEnabled(true);
    // With no group chosen yet this is -1, so unchecking ALL GROUP still lists every group.
    sw_Group_Num = sw_Group_Chosen;
  }
  if (aubSearch_Desc[0] != 0) {
    NewSearch();
  } else {
    sl_Plu_Chk_First = 0;
    sl_Plu_Chk_Last = -1;
  }
}

QString SearchDescDlg::GroupName(int group) const {
  if (group == 0) return kNonGroup;
  if (group < 0) return apubSearchDesc[7];
  return QString::fromLatin1(GroupNameOf(group).c_str());
}

void SearchDescDlg::select_group() {
  doTouchBuzzer();
  const int g = GetItemList(30, 0, 0, 0);
  if (g >= 0 && g <= kGroupCount) {
    sw_Group_Chosen = int16_t(g);
    sw_Group_Num = int16_t(g);
    selectgrpbutton->setText(GroupName(g));
  }
  // Runs even when no valid group came back; the filter is then unchanged and the list starts
  // again at its first page.
  NewSearch();
}

void SearchDescDlg::listbox_selectid() {
  const int row = resultlistbox->currentRow();
  if (row < 0) return;
  // Remembered here because Search_PLU2 finds the row by this index after the dialog has closed.
  uwlistidx = uint16_t(row);
  doTouchBuzzer();
  okbutton->setEnabled(true);
}

void SearchDescDlg::page_up() {
  doTouchBuzzer();
  fupbutton = 1;
  // The cursor is set to the upper end of the page; Search_PLU steps back from it before reading.
  sl_Plu_Chk_Last = sl_Plu_Chk_First;
  sl_Plu_Chk_First = sl_Plu_Chk_First - 1;
  Search_PLU();
}

void SearchDescDlg::page_down() {
  doTouchBuzzer();
  fdownbutton = 1;
  sl_Plu_Chk_First = sl_Plu_Chk_Last + 1;
  Search_PLU();
}

void SearchDescDlg::okbutton_clicked() {
  doTouchBuzzer();
  accept();
}

void SearchDescDlg::cancelbutton_clicked() {
  doTouchBuzzer();
  reject();
}

void SearchDescDlg::Search_PLU2(unsigned char* code) {
  // Zeroed first, so the caller gets an all-zero code when the remembered row does not exist.
  std::memset(code, 0, kPluCodeLen);
  // The code listed on the highlighted row: a PLU added or deleted meanwhile
  // on another terminal never shifts the choice.
  QListWidgetItem* item = resultlistbox->item(int(uwlistidx));
  if (item == nullptr) return;
  const QByteArray chosen = item->data(Qt::UserRole).toByteArray();
  if (chosen.size() == kPluCodeLen) std::memcpy(code, chosen.constData(), kPluCodeLen);
}

int SearchDescDlg::Search_Plu_Desc(uint8_t code[9]) {
  SearchDescDlg dlg(nullptr, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  if (dlg.exec() != QDialog::Accepted) return kErrCancelled;
  dlg.Search_PLU2(code);
  return 0;
}
