/*
 * Edits the memory allocation record, the counts and switches that decide how much memory the
 * program files take, and has the new layout carried out. Build makes the rows from the table
 * kDefs, and SelectPlu_win_create loads the record into g_alloc and shows it. A handler puts its
 * change into g_alloc, runs Check and takes the change back if it is refused, so g_alloc keeps to
 * accepted changes. YES lays the record out, or in mode 1 copies it to the proposal. The dialog
 * can also be closed from the network, so handlers test closed_ again after nested input.
 * RunMemAllocDlg finally applies a record that was received meanwhile.
 */
#include "program/memallocdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "devices/port_def.h"
#include "engine/core/engine_state.h"
#include "entry/dialog_services.h"
#include "entry/message_box.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/sysvars.h"

// Entry 0 is the title and entry 1 the format of the remaining memory line, so the caption of item
// n stands at n + 1: item 1 at 2, item 42 at 43. The numbers in these captions differ from those
// in kDefs from item 35 on, because the form also counts the card audit row.
const char* const apubMemoryStr[44] = {
    "MEMORY ALLOCATION PROGRAMMING",
    "REMAINING MEMORY IS        %07ld BYTES\n",
    "1.  # OF PLU",
    "2.  # OF PLU STATUS GROUPS",
    "3.  # OF PRICE LEVELS PER PLU (1-5)",
    "4.  PLU REPORT BY PRICE LEVEL",
    "5.  # OF EMPLOYEES",
    "6.  # OF TIME ENTRIES PER EMPLOYEE",
    "7.  USE GROUP BY EMPLOYEE",
    "8.  CHECK TRACKING METHOD",
    "9.  # OF TRACKING FILES (0-4)",
    "10. # OF LINES PER TRANSACTION",
    "11. # OF LINES PER CHECK/INTERRUPT",
    "12. MAXIMUM # OF CHECKS",
    "13. # OF TIME PERIOD (24/48/96)",
    "14. # OF PRODUCT MIX GROUPS",
    "15. # OF PRODUCT MIX TIME PERIOD (24/48/96)",
    "16. PROJECTIONS",
    "17. # OF RECIPE",
    "18. # OF INVENTORY INGREDIENT",
    "19. # OF LINES FOR ELECTRIC JOURNAL(0-60000)",
    "20. # OF PAID RECALL TRANSACTIONS",
    "21. CLERK INTERRUPT",
    "22. DESTINATION1 BY TIME PERIODS",
    "23. DESTINATION2 BY TIME PERIODS",
    "24. DESTINATION3 BY TIME PERIODS",
    "25. TRACK 1 BY TIME PERIODS",
    "26. TRACK 2 BY TIME PERIODS",
    "27. TRACK 3 BY TIME PERIODS",
    "28. TRACK 4 BY TIME PERIODS",
    "29. REPORT SELECTION TABLE",
    "30. # OF PROMOTION TABLE",
    "31. # OF CATEGORY (0-255)",
    "32. # OF HOT LIST (0-999)",
    "33. # OF ITEMS FOR PROMOTION TABLE(0-99)",
    "34. BITMAP NV BUFFER(0-999999)",
    "35. DELIVERY TABLE(0-9999)",
    "36. DESTINATION4 BY TIME PERIODS",
    "37. DESTINATION5 BY TIME PERIODS",
    "38. DESTINATION6 BY TIME PERIODS",
    "39. DESTINATION7 BY TIME PERIODS",
    "40. DESTINATION8 BY TIME PERIODS",
    "41. DESTINATION9 BY TIME PERIODS",
    "42. DESTINATION10 BY TIME PERIODS",
};

// Working copy that the handlers change and Check judges. It is global, so SelectPlu_win_create
// has to load it anew for each dialog.
alloc_para g_alloc{};
uint32_t ul_st_add = 0;
// While this is set, the next tab change clears it and makes no sound.
uint8_t g_ubMemallocFirstflag = 1;

namespace {

constexpr const char* xPgmPageNo[7] = {"OPTION#1", "OPTION#2", "OPTION#3", "OPTION#4",
                                       "OPTION#5", "OPTION#6", "OPTION#7"};
constexpr const char* apubCheckText[2] = {"HARD", "SOFT"};
// The first three are the choices, and the number stored is parsed from the chosen text; the
// fourth is the title of the menu.
constexpr const char* apubTimePerd[4] = {"24", "48", "96", "TIME PERIOD(24/48/96)"};
constexpr const char* apubCheckTrack[4] = {"TRACK 1", "TRACK 2", "TRACK 3", "TRACK 4"};
constexpr const char* apubReptDesc[8] = {"FINANCIAL",   "EMPLOYEE",     "PLU",        "GROUP", "GROUP BY TIME PERIOD",
                                         "TIME PERIOD", "TIME KEEPING", "MIX & MATCH"};
constexpr const char* apubRptTable[5] = {"Z1", "Z2", "Z3", "Z4", "Z5"};
constexpr const char* aubMemAllocMessage = "CHANGING SETTING WILL\n RESET ALL PROGRAM";
// Tab captions of the bare form, which SelectPlu_win_create replaces with those of xPgmPageNo.
constexpr const char* kFormTabs[7] = {"#1 ~ 8", "#9 ~ 14", "#15 ~ 21", "#22~ 28", "   #29   ", "#30 ~ 36", "#37~43"};

// Shown for a refused change, whatever code the check gave, except for two codes that number items
// pass on.
constexpr int kMemoryFull = -34;
constexpr int kNotBelowSoft = -109;   // "MUST >= LINE# PER SOFT CHECK"
constexpr int kNotAboveTrans = -108;  // "MUST <= LINE# PER TRANSACTION"
constexpr int kDelayedCloseMs = 500;
constexpr int kRowH = 36, kRowStep = 39;  // item rows on a page
// Item numbers, counted from 1, of the rows that need handling of their own.
constexpr int kLineTrans = 10, kLineSoft = 11, kMaxChecks = 12;

enum class Kind : uint8_t { kNumber, kYesNo, kTwoWay, kPeriod, kTracks, kReports };

// One row of the form. The record is reached by byte offset, and `size` has two meanings: for a
// number it is the byte count, for a switch it is the mask of its bit. CLERK INTERRUPT, for
// example, is bit 0x02 of byte 96, whereas # OF PLU is four bytes from byte 4.
struct ItemDef {
  const char* stem;
  int page;      // 0..6
  Kind kind;
  int offset;    // byte of the allocation record
  int size;      // bytes of a number (2 or 4); the bit of a yes/no item
  uint32_t min;  // 0: no bound
  uint32_t max;  // 0: no bound
  int digits;
  const char* form;  // the caption the form gives the row
};

// Items 1 to 42 in their order.
constexpr ItemDef kDefs[MemAllocDlg::kItems] = {
    {"Plu", 0, Kind::kNumber, 4, 4, 1, 65000, 5, "1.  # OF PLU"},
    {"PluStsGrp", 0, Kind::kNumber, 8, 2, 1, 9999, 4, "2.  # OF PLU STATUS GROUPS"},
    {"PluPrcLvl", 0, Kind::kNumber, 10, 2, 1, 5, 1, "3.  # OF PRICE LEVELS PER PLU (1-5)"},
    {"PluRptPrc", 0, Kind::kYesNo, 60, 0x02, 0, 0, 0, "4.  PLU REPORT BY PRICE LEVEL"},
    {"Employee", 0, Kind::kNumber, 12, 2, 1, 999, 3, "5.  # OF EMPLOYEES"},
    {"TimeEntry", 0, Kind::kNumber, 14, 2, 0, 24, 2, "6.  # OF TIME ENTRIES PER EMPLOYEE"},
    {"GrpByEmp", 0, Kind::kYesNo, 60, 0x04, 0, 0, 0, "7.  USE GROUP BY EMPLOYEE"},
    {"ChkTrack", 0, Kind::kTwoWay, 60, 0x08, 0, 0, 0, "8.  CHECK TRACKING METHOD"},
    {"TrackFile", 1, Kind::kNumber, 18, 2, 0, 4, 1, "9.  # OF TRACKING FILES (0-4)"},
    {"LineTrans", 1, Kind::kNumber, 58, 2, 1, 1161, 4, "10. # OF LINES PER TRANSACTION"},
    {"LineSoft", 1, Kind::kNumber, 16, 2, 1, 1161, 4, "11. # OF LINES PER CHECK/INTERRUPT"},
    {"MaxCheck", 1, Kind::kTracks, 20, 4, 0, 0, 5, "12. MAXIMUM # OF CHECKS"},
    {"TimePeriod", 1, Kind::kPeriod, 36, 2, 0, 0, 0, "13. # OF TIME PERIOD (24/48/96)"},
    {"ProdMix", 1, Kind::kNumber, 38, 2, 0, 0, 3, "14. # OF PRODUCT MIX GROUPS"},
    {"MixTime", 2, Kind::kPeriod, 40, 2, 0, 0, 0, "15. # OF PRODUCT MIX TIME PERIOD (24/48/96)"},
    {"Project", 2, Kind::kYesNo, 60, 0x20, 0, 0, 0, "16. PROJECTIONS"},
    {"Recipe", 2, Kind::kNumber, 46, 2, 0, 0, 3, "17. # OF RECIPE"},
    {"Ingred", 2, Kind::kNumber, 48, 2, 0, 0, 3, "18. # OF INVENTORY INGREDIENT"},
    {"LineEJ", 2, Kind::kNumber, 50, 4, 0, 60000, 5, "19. # OF LINES FOR ELECTRIC JOURNAL"},
    {"PaidRecall", 2, Kind::kNumber, 54, 2, 0, 0, 2, "20. # OF PAID RECALL TRANSACTIONS"},
    {"ClkInt", 2, Kind::kYesNo, 96, 0x02, 0, 0, 0, "21. CLERK INTERRUPT"},
    {"EatInByTime", 3, Kind::kYesNo, 60, 0x80, 0, 0, 0, "22. ANALYSIS1 BY TIME PERIODS"},
    {"TkOutByTime", 3, Kind::kYesNo, 61, 0x02, 0, 0, 0, "23. ANALYSIS2 BY TIME PERIODS"},
    {"DrThruByTime", 3, Kind::kYesNo, 61, 0x04, 0, 0, 0, "24. ANALYSIS3 BY TIME PERIODS"},
    {"Track1ByTime", 3, Kind::kYesNo, 61, 0x08, 0, 0, 0, "25. TRACK 1 BY TIME PERIODS"},
    {"Track2ByTime", 3, Kind::kYesNo, 61, 0x20, 0, 0, 0, "26. TRACK 2 BY TIME PERIODS"},
    {"Track3ByTime", 3, Kind::kYesNo, 61, 0x40, 0, 0, 0, "27. TRACK 3 BY TIME PERIODS"},
    {"Track4ByTime", 3, Kind::kYesNo, 61, 0x80, 0, 0, 0, "28. TRACK 4 BY TIME PERIODS"},
    {"RptTable", 4, Kind::kReports, 0, 0, 0, 0, 0, "29. REPORT SELECTION TABLE"},
    {"MixNum", 5, Kind::kNumber, 94, 2, 0, 200, 3, "30.  # OF MIX & MATCH"},
    {"Category", 5, Kind::kNumber, 101, 2, 0, 255, 3, "31. # OF CATEGORY (0-255)"},
    {"HotList", 5, Kind::kNumber, 103, 2, 0, 0, 3, "32. # OF HOT LIST (0-255)"},
    {"Confidence", 5, Kind::kNumber, 44, 2, 0, 0, 2, "33. # OF ITEMS FOR PROMOTION TABLE"},
    {"NvLen", 5, Kind::kNumber, 105, 4, 0, 0, 6, "34. NV BUFFER (0-999999)"},
    {"Delivery", 5, Kind::kNumber, 56, 2, 0, 0, 4, "36. DELIVERY TABLE(0-9999)"},
    {"Dest4", 6, Kind::kYesNo, 96, 0x01, 0, 0, 0, "37. ANALYSIS4 BY TIME PERIODS"},
    {"Dest5", 6, Kind::kYesNo, 96, 0x04, 0, 0, 0, "38. ANALYSIS5 BY TIME PERIODS"},
    {"Dest6", 6, Kind::kYesNo, 96, 0x08, 0, 0, 0, "39. ANALYSIS6 BY TIME PERIODS"},
    {"Dest7", 6, Kind::kYesNo, 96, 0x10, 0, 0, 0, "40. ANALYSIS7 BY TIME PERIODS"},
    {"Dest8", 6, Kind::kYesNo, 96, 0x20, 0, 0, 0, "41. ANALYSIS8 BY TIME PERIODS"},
    {"Dest9", 6, Kind::kYesNo, 96, 0x40, 0, 0, 0, "42. ANALYSIS9 BY TIME PERIODS"},
    {"Dest10", 6, Kind::kYesNo, 96, 0x80, 0, 0, 0, "43. ANALYSIS10 BY TIME PERIODS"},
};
constexpr int kAuditAfter = 34;  // the hidden form row "35. CARD AUDIT MEMORY" stands after item 34

// The report selection rows: stem and byte.
struct ReportRow {
  // Part of the widgets' object names. The rows must stay in the order of apubReptDesc, which
  // supplies their captions by the same index.
  const char* stem;
  int offset;
};
constexpr ReportRow kRptRows[MemAllocDlg::kReportRows] = {
    {"Finan", 66}, {"Cashier", 70}, {"Plu", 74},        {"Group", 82},
    {"GrpByTime", 62}, {"TimePeriod", 86}, {"TimeKeep", 90}, {"MixMatch", 97},
};

// Items count from 1 and the table from 0. There is no range check, so callers must pass 1 to
// kItems.
const ItemDef& Def(int item) { return kDefs[item - 1]; }

uint8_t* Bytes(alloc_para& a) { return reinterpret_cast<uint8_t*>(&a); }

// Reads a number stored low byte first, starting from its highest byte: bytes 0x10 0x27 give 0x27,
// then 0x2710, which is 10000. Going byte by byte also allows odd offsets such as 101 and 105.
uint32_t GetField(const alloc_para& a, int offset, int size) {
  const auto* p = reinterpret_cast<const uint8_t*>(&a) + offset;
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Counterpart of GetField: 10000 in two bytes is stored as 0x10 0x27. Bits above `size` bytes are
// dropped, so the value must fit the field.
void PutField(alloc_para& a, int offset, int size, uint32_t v) {
  uint8_t* p = Bytes(a) + offset;
  for (int i = 0; i < size; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool BitOf(const alloc_para& a, const ItemDef& d) {
  return (reinterpret_cast<const uint8_t*>(&a)[d.offset] & d.size) != 0;
}

// Flipping twice restores the bit, which is how a refused switch is undone.
void FlipBit(alloc_para& a, const ItemDef& d) { Bytes(a)[d.offset] ^= uint8_t(d.size); }

// Fills up with zeros on the left, so 42 in five digits is 00042. A value with more digits is not
// cut.
QString Padded(uint32_t v, int digits) { return QString::number(v).rightJustified(digits, '0'); }

QFont Font(int points) { return QFont("vera_mono", points); }

// The record the dialog edits in `mode`: the stored one, or the proposal.
const alloc_para* Source(uint8_t mode) {
  // Mode 1 falls back to the stored record when there is no proposal. The result can still be
  // null, so the caller tests it.
  if (mode == 1 && MemAllocProposal() != nullptr) return MemAllocProposal();
  return MemAllocRec();
}

// A value button of `parent` named `name` at the right of a row.
QPushButton* ValueButton(QWidget* parent, const QString& name, bool toggle) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setCheckable(toggle);
  // Without focus on the buttons, key presses stay with the dialog and its keyPressEvent.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

MemAllocDlg::MemAllocDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "MemAllocDlg");
  setModal(modal);
  // The widgets must exist before languageChange writes into them and init places them. init comes
  // last, as it also reports the dialog as open.
  Build();
  languageChange();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &MemAllocDlg::TimerDone);
  init();
}

MemAllocDlg::~MemAllocDlg() {
  timer_.stop();
  // Covers a dialog destroyed without passing through Close, so the open state is still cleared,
  // and cleared once.
  if (!closed_) {
    closed_ = true;
    SetMemAllocOpen(false);
  }
}

void MemAllocDlg::Build() {
  Fill(this, QColor(116, 181, 255));
  title_ = new QLabel(this);
  title_->setObjectName("S_MemAlloc_Title_Label");
  remain_ = new QLabel(this);
  remain_->setObjectName("S_MemAlloc_RemainMem_label");
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("S_MemAlloc_TabWidget");
  QWidget* boxes[7] = {};
  const char* boxNames[7] = {"S_MemAlloc_tab1_groupbox", "S_MemAlloc_tab2_groupbox", "S_MemAlloc_tab3_groupbox",
                             "S_MemAlloc_tab4_groupbox", "S_MemAlloc_tab5_groupbox", "S_MemAlloc_tab6_groupbox",
                             "S_MemAlloc_tab4_groupbox_2"};
  for (int p = 0; p < 7; ++p) {
    pages_[p] = new QWidget(tabs_);
    pages_[p]->setObjectName(QString("S_MemAlloc_Tab%1").arg(p + 1));
    boxes[p] = new QFrame(pages_[p]);
    boxes[p]->setObjectName(boxNames[p]);
    boxes[p]->setGeometry(0, 0, 784, 322);
    tabs_->addTab(pages_[p], QString());
  }
  // Height already used on each page. A row moves it on by its own height plus a gap of 3, so
  // normal rows start at 4, 43, 82 and so on.
  int rowOnPage[7] = {};
  auto row = [&](int page, const QString& layoutName, int height = kRowH) {
    auto* frame = new QFrame(boxes[page]);
    frame->setObjectName(layoutName);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(4, 4 + rowOnPage[page], 774, height);
    rowOnPage[page] += height + (kRowStep - kRowH);
    return frame;
  };
  // Counts caption rows, not items. The two agree up to item 34, in labels_[33]; the audit caption
  // takes labels_[34], so item 35 is in labels_[35]. languageChange and SelectPlu_win_create have
  // to count the same way.
  int formRow = 0;
  for (int item = 1; item <= kItems; ++item) {
    const ItemDef& d = Def(item);
    const QString stem = d.stem;
    if (d.kind == Kind::kTracks) {
      // Room for the caption and two lines of two tracks each: 3 * 36 + 2 * 3 = 114.
      QFrame* head = row(d.page, "S_MemAlloc_MaxCheck_layout", 3 * kRowH + 2 * (kRowStep - kRowH));
      labels_[formRow] = new QLabel(head);
      labels_[formRow]->setObjectName("S_MemAlloc_MaxCheck_label");
      labels_[formRow++]->setGeometry(6, 2, 560, kRowH - 4);
      for (int h = 0; h < 2; ++h) {
        auto* hbox = new QFrame(head);
        hbox->setObjectName(QString("S_MemAlloc_MaxCheck%1_hBox").arg(h + 1));
        hbox->setGeometry(30, kRowStep * (h + 1), 740, kRowH);
        for (int k = 0; k < 2; ++k) {
          // Numbers the cells line by line: the second line, h = 1, holds tracks 2 and 3,
          // captioned TRACK 3 and TRACK 4.
          const int t = 2 * h + k;
          auto* cell = new QFrame(hbox);
          cell->setObjectName(QString("S_MemAlloc_MaxCheck%1_layout").arg(t + 1));
          cell->setGeometry(370 * k, 0, 360, kRowH);
          trackLabels_[t] = new QLabel(cell);
          trackLabels_[t]->setObjectName(QString("S_MemAlloc_MaxCheck%1_label").arg(t + 1));
          trackLabels_[t]->setGeometry(4, 2, 170, kRowH - 4);
          tracks_[t] = ValueButton(cell, QString("S_MemAlloc_MaxCheck%1_button").arg(t + 1), false);
          tracks_[t]->setGeometry(180, 2, 170, kRowH - 4);
          connect(tracks_[t], &QPushButton::clicked, this, [this, t] { S_MemAlloc_MaxCheck_clicked(t); });
        }
      }
      // This item gets no entry in buttons_, and neither does the report table, which is why
      // languageChange and ShowItem test for null.
      continue;
    }
    if (d.kind == Kind::kReports) {
      // Lower rows than usual, so that the caption and eight reports fit the page: the last one
      // starts at 4 + 37 + 7 * 34 = 279 and ends at 310, inside the box height of 322.
      QFrame* head = row(d.page, "S_MemAlloc_RptTable_layout", 34);
      labels_[formRow] = new QLabel(head);
      labels_[formRow]->setObjectName("S_MemAlloc_RptTable_label");
      labels_[formRow++]->setGeometry(6, 2, 560, 30);
      for (int r = 0; r < kReportRows; ++r) {
        const QString rs = kRptRows[r].stem;
        QFrame* line = row(d.page, "S_MemAlloc_Rpt_" + rs + "_layout", 31);
        reportLabels_[r] = new QLabel(line);
        reportLabels_[r]->setObjectName("S_MemAlloc_Rpt_" + rs + "_label");
        reportLabels_[r]->setGeometry(30, 1, 300, 29);
        auto* group = new QButtonGroup(line);
        group->setObjectName("S_MemAlloc_Rpt_" + rs + "_buttonGrp");
        // A report can have several levels at once, so checking one box must not clear the others.
        group->setExclusive(false);
        for (int z = 0; z < 5; ++z) {
          auto* box = new QCheckBox(line);
          box->setObjectName(QString("S_MemAlloc_Z%1%2_ChkBtn").arg(z + 1).arg(rs));
          box->setGeometry(340 + 85 * z, 1, 80, 29);
          box->setFocusPolicy(Qt::NoFocus);
          group->addButton(box, z);
          levels_[r][z] = box;
        }
        connect(group, &QButtonGroup::idClicked, this, [this, r](int z) { S_MemAlloc_Rpt_buttonGrp_clicked(r, z); });
      }
      continue;
    }
    QString layout = "S_MemAlloc_" + stem + "_layout", label = "S_MemAlloc_" + stem + "_label",
            button = "S_MemAlloc_" + stem + "_button";
    // Some widgets have names that do not follow from the stem, so they are set one by one here.
    if (item == 1) label = "S_MemAlloc_Plu_lable";
    if (item == 13) {
      layout = "S_MemAlloc_tab2_layout_7";
      button = "S_MemAlloc_TimePeriod24_button";
    }
    if (item == 15) button = "S_MemAlloc_MixTime24_button";
    const bool toggle = d.kind == Kind::kYesNo || d.kind == Kind::kTwoWay;
    if (toggle) button = "S_MemAlloc_" + stem + (stem.startsWith("Dest") ? "_Btn" : "_Yes_button");
    QFrame* frame = row(d.page, layout);
    labels_[formRow] = new QLabel(frame);
    labels_[formRow]->setObjectName(label);
    labels_[formRow++]->setGeometry(6, 2, 560, kRowH - 4);
    buttons_[item] = ValueButton(frame, button, toggle);
    buttons_[item]->setGeometry(580, 2, 186, kRowH - 4);
    connect(buttons_[item], &QAbstractButton::clicked, this, [this, item] { S_MemAlloc_Item_clicked(item); });
    // The audit row takes a place on the page and in labels_ even though SelectPlu_win_create
    // hides it. Its button is connected to nothing.
    if (item == kAuditAfter) {
      QFrame* audit = row(d.page, "S_MemAlloc_Audit_layout");
      labels_[formRow] = new QLabel(audit);
      labels_[formRow]->setObjectName("S_MemAlloc_Audit_label");
      labels_[formRow++]->setGeometry(6, 2, 560, kRowH - 4);
      ValueButton(audit, "S_MemAlloc_Audit_button", false)->setGeometry(580, 2, 186, kRowH - 4);
    }
  }
  // The unnumbered row, never shown.
  auto* byEmp = new QFrame(boxes[0]);
  // init finds the frame by this name and uses the result without a null test, so both places must
  // be changed together.
  byEmp->setObjectName("S_MemAlloc_PluByEmp_layout");
  new QLabel(byEmp);
  ValueButton(byEmp, "S_MemAlloc_PluByEmp_button", false);
  byEmp->hide();

  auto* bar = new QFrame(this);
  bar->setObjectName("S_MemAlloc_Button_Frame");
  bar->setGeometry(5, 439, 790, 36);
  ok_ = ValueButton(bar, "S_MemAlloc_Yes_button", false);
  ok_->setGeometry(0, 0, 392, 36);
  cancel_ = ValueButton(bar, "S_MemAlloc_No_button", false);
  cancel_->setGeometry(398, 0, 392, 36);
  connect(ok_, &QPushButton::clicked, this, &MemAllocDlg::S_MemAlloc_Yes_button_clicked);
  connect(cancel_, &QPushButton::clicked, this, &MemAllocDlg::S_MemAlloc_No_button_clicked);
  // Connected last, since a tab widget already signals a change of tab when its first page is
  // added.
  connect(tabs_, &QTabWidget::currentChanged, this, &MemAllocDlg::S_MemAlloc_TabWidget_currentChanged);
}

// Gives the form its own captions and empties the values. SelectPlu_win_create must follow, as it
// puts in the final captions and the numbers.
void MemAllocDlg::languageChange() {
  setWindowTitle("MEMORY ALLOCATION");
  title_->setText(QString());
  ok_->setText(QString());
  cancel_->setText(QString());
  int formRow = 0;
  for (int item = 1; item <= kItems; ++item) {
    labels_[formRow++]->setText(Def(item).form);
    if (item == kAuditAfter) labels_[formRow++]->setText("35. CARD AUDIT MEMORY");
    if (buttons_[item]) buttons_[item]->setText(QString());
  }
  for (int t = 0; t < 4; ++t) {
    trackLabels_[t]->setText(apubCheckTrack[t]);
    tracks_[t]->setText(QString());
  }
  for (int r = 0; r < kReportRows; ++r) {
    reportLabels_[r]->setText(apubReptDesc[r]);
    for (QAbstractButton* b : levels_[r]) b->setText(QString());
  }
  for (int p = 0; p < 7; ++p) tabs_->setTabText(p, kFormTabs[p]);
}

void MemAllocDlg::init() {
  setGeometry(0, 0, 800, 480);
  setFont(Font(14));
  title_->setGeometry(0, 0, 800, 35);
  title_->setFont(Font(18));
  title_->setAlignment(Qt::AlignCenter);
  title_->setFrameShape(QFrame::Box);
  Fill(title_, QColor(170, 170, 255));
  remain_->setGeometry(10, 40, 460, 30);
  tabs_->setGeometry(5, 75, 790, 360);
  tabs_->tabBar()->setFont(Font(12));
  for (QWidget* p : pages_) p->setFont(Font(14));
  findChild<QWidget*>("S_MemAlloc_PluByEmp_layout")->hide();
  closed_ = false;
  pendingErr_ = 0;
  // Paired with SetMemAllocOpen(false) in Close or, failing that, in the destructor; closed_
  // decides which of them does it.
  SetMemAllocOpen(true);
}

// Judges g_alloc as it stands, so a change has to be in it before the call. An accepted result is
// the number of bytes left, which the callers keep in slCheckResult and display.
int MemAllocDlg::Check() { return CheckMemAlloc(GetECRpxgp(), &g_alloc, 0, ul_st_add, ubAllocMode); }

void MemAllocDlg::DisplayMemory(long remaining) {
  char line[64];
  std::snprintf(line, sizeof line, apubMemoryStr[1], remaining);
  // One line under the title: the text's line end would make the label two
  // lines high, its first hidden half under the title.
  QString text = QString::fromLatin1(line);
  while (text.endsWith('\n')) text.chop(1);
  remain_->setText(text);
}

QString MemAllocDlg::ValueText(int item) const {
  const ItemDef& d = Def(item);
  switch (d.kind) {
    case Kind::kNumber: return Padded(GetField(g_alloc, d.offset, d.size), d.digits);
    case Kind::kYesNo: return BitOf(g_alloc, d) ? apubYesNo[0] : apubYesNo[1];
    // A set bit means SOFT, the second text, while for a yes/no item a set bit selects the first.
    case Kind::kTwoWay: return apubCheckText[BitOf(g_alloc, d) ? 1 : 0];
    case Kind::kPeriod: {
      const uint32_t v = GetField(g_alloc, d.offset, d.size);
      // A stored number other than 24, 48 or 96 leaves the button blank.
      return v == 24 ? apubTimePerd[0] : v == 48 ? apubTimePerd[1] : v == 96 ? apubTimePerd[2] : "";
    }
    default: return {};
  }
}

void MemAllocDlg::ShowItem(int item) {
  QAbstractButton* b = buttons_[item];
  if (b == nullptr) return;
  const ItemDef& d = Def(item);
  // Sets the pressed state from the record, which also corrects a button that toggled itself for a
  // change since refused.
  if (b->isCheckable()) b->setChecked(BitOf(g_alloc, d));
  b->setText(ValueText(item));
}

void MemAllocDlg::ShowReportRow(int row) {
  const uint8_t byte = Bytes(g_alloc)[kRptRows[row].offset];
  for (int z = 0; z < 5; ++z) levels_[row][z]->setChecked((byte & kLevelBit[z]) != 0);
}

// Loads the record for `mode` and fills the form. The mode, g_alloc and ul_st_add must all be set
// before Check, because it passes them on.
void MemAllocDlg::SelectPlu_win_create(uint8_t mode) {
  ubAllocMode = mode;
  slCheckResult = 0;
  if (const alloc_para* src = Source(mode)) g_alloc = *src;
  // Snapshot for YES, which compares it with g_alloc to see whether anything was changed.
  stored_ = g_alloc;
  ul_st_add = kSramPgmData + sysvar::kVarFilesStart;
  title_->setText(apubMemoryStr[0]);
  ok_->setText(apubYesNo[4]);
  cancel_->setText(apubYesNo[5]);
  slCheckResult = Check();
  DisplayMemory(slCheckResult);
  for (int p = 0; p < 7; ++p) tabs_->setTabText(p, xPgmPageNo[p]);
  int formRow = 0;
  for (int item = 1; item <= kItems; ++item) {
    labels_[formRow++]->setText(apubMemoryStr[item + 1]);
    if (item == kAuditAfter) ++formRow;  // the card audit row, hidden below
    ShowItem(item);
  }
  findChild<QWidget*>("S_MemAlloc_Audit_layout")->hide();
  for (int t = 0; t < 4; ++t) {
    trackLabels_[t]->setText(apubCheckTrack[t]);
    // The four tracks are 4-byte numbers in a row from byte 20, so they lie at 20, 24, 28 and 32.
    tracks_[t]->setText(Padded(GetField(g_alloc, Def(kMaxChecks).offset + 4 * t, 4), 5));
  }
  for (int r = 0; r < kReportRows; ++r) {
    reportLabels_[r]->setText(apubReptDesc[r]);
    for (int z = 0; z < 5; ++z) levels_[r][z]->setText(apubRptTable[z]);
    ShowReportRow(r);
  }
  g_ubMemallocFirstflag = 1;
}

// Handles a click on any item with a single button, in the way its kind needs. Refused changes are
// put back before returning, and slCheckResult moves on only with an accepted one.
void MemAllocDlg::S_MemAlloc_Item_clicked(int item) {
  if (closed_ || item < 1 || item > kItems) return;
  doTouchBuzzer();
  const ItemDef& d = Def(item);
  remote_global* ctx = GetECRpxgp();
  switch (d.kind) {
    case Kind::kNumber: {
      const uint32_t old = GetField(g_alloc, d.offset, d.size);
      char text[16], result[16] = {};
      std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(old));
      if (GetNumInput(apubMemoryStr[item + 1], result, sizeof result, text, d.min, d.max, d.digits, 0, 0, 0, 0) < 0)
        return;
      if (closed_) return;  // closed from the network while the entry stood
      const uint32_t value = uint32_t(std::strtoul(result, nullptr, 10));
      // A transaction must have at least as many lines as a check. With 50 lines per check, 40 per
      // transaction is refused, and with 100 per transaction, 120 per check is. Both tests come
      // before PutField, so there is nothing to restore.
      if (item == kLineTrans && value < g_alloc.uwCheckLines) {
        DispErr(ctx, kNotBelowSoft);
        return;
      }
      if (item == kLineSoft && value > g_alloc.uwTransLines) {
        DispErr(ctx, kNotAboveTrans);
        return;
      }
      PutField(g_alloc, d.offset, d.size, value);
      const int r = Check();
      if (Refused(r)) {
        PutField(g_alloc, d.offset, d.size, old);
        // These two codes name the actual reason and are shown as they are; any other refusal is
        // reported as a lack of memory.
        DispErr(ctx, r == kErrRangeOver || r == kErrUnderLinesPerSoftCheck ? r : kMemoryFull);
        return;
      }
      slCheckResult = r;
      DisplayMemory(r);
      ShowItem(item);
      return;
    }
    case Kind::kYesNo:
    case Kind::kTwoWay: {
      // The button has already toggled on screen, so the record follows at once. If the check
      // refuses, the second flip and ShowItem bring both back.
      FlipBit(g_alloc, d);
      ShowItem(item);
      const int r = Check();
      if (Refused(r)) {
        FlipBit(g_alloc, d);
        DispErr(ctx, kMemoryFull);
        ShowItem(item);
        return;
      }
      slCheckResult = r;
      DisplayMemory(r);
      return;
    }
    case Kind::kPeriod: {
      const int chosen = DspPopupMenu(3, apubTimePerd[3], apubTimePerd, 0, 0, 2, 280, kPopupCentre, kPopupCentre);
      // Leaves the record alone when nothing was chosen or the dialog was closed while the menu
      // stood open.
      if (chosen < 0 || chosen > 2 || closed_) return;
      const uint32_t old = GetField(g_alloc, d.offset, d.size);
      // The text is the value: choice 1 is "48" and stores 48.
      PutField(g_alloc, d.offset, d.size, uint32_t(std::atoi(apubTimePerd[chosen])));
      const int r = Check();
      if (Refused(r)) {
        PutField(g_alloc, d.offset, d.size, old);
        DispErr(ctx, kMemoryFull);
        return;
      }
      slCheckResult = r;
      ShowItem(item);
      DisplayMemory(r);
      return;
    }
    default: return;
  }
}

void MemAllocDlg::S_MemAlloc_MaxCheck_clicked(int track) {
  if (closed_ || track < 0 || track > 3) return;
  doTouchBuzzer();
  // Track 2, for instance, lies at 20 + 4 * 2 = 28.
  const int offset = Def(kMaxChecks).offset + 4 * track;
  const uint32_t old = GetField(g_alloc, offset, 4);
  char text[16], result[16] = {};
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(old));
  if (GetNumInput(apubCheckTrack[track], result, sizeof result, text, 0, 0, 5, 0, 0, 0, 0) < 0 || closed_) return;
  PutField(g_alloc, offset, 4, uint32_t(std::strtoul(result, nullptr, 10)));
  const int r = Check();
  if (Refused(r)) {
    PutField(g_alloc, offset, 4, old);
    DispErr(GetECRpxgp(), kMemoryFull);
    return;
  }
  slCheckResult = r;
  DisplayMemory(r);
  tracks_[track]->setText(Padded(GetField(g_alloc, offset, 4), 5));
}

void MemAllocDlg::S_MemAlloc_Rpt_buttonGrp_clicked(int row, int level) {
  if (closed_ || row < 0 || row >= kReportRows || level < 0 || level > 4) return;
  doTouchBuzzer();
  // A reference into g_alloc, so Check sees the new bit at once and restoring `before` undoes it
  // in place.
  uint8_t& byte = Bytes(g_alloc)[kRptRows[row].offset];
  const uint8_t before = byte;
  // The box has toggled before this slot runs, so its state is the one wanted.
  if (levels_[row][level]->isChecked()) byte |= kLevelBit[level];
  else byte &= uint8_t(~kLevelBit[level]);
  const int r = Check();
  if (Refused(r)) {
    byte = before;
    DispErr(GetECRpxgp(), kMemoryFull);
    // Puts the check mark back to match the restored byte. Setting it from code raises no click,
    // so this slot is not entered again.
    ShowReportRow(row);
    return;
  }
  slCheckResult = r;
  ShowReportRow(row);
  DisplayMemory(r);
}

// Ends the dialog by way of four cases: a failed check is refused, an unchanged record just
// closes, mode 1 hands over the proposal, and otherwise the new layout is carried out after a
// confirmation, because it resets the programming.
void MemAllocDlg::S_MemAlloc_Yes_button_clicked() {
  if (closed_) return;
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  // Refused edits are undone and never stored here, so a negative value comes from the check at
  // opening or from a layout that failed.
  if (slCheckResult < 0) {
    DispErr(ctx, kMemoryFull);
    return;
  }
  if (std::memcmp(&g_alloc, &stored_, sizeof g_alloc) == 0) {
    Close(Accepted);
    return;
  }
  if (ubAllocMode == 1) {
    // The caller lays the proposal out.
    if (alloc_para* proposal = MemAllocProposal()) *proposal = g_alloc;
    Close(Accepted);
    return;
  }
  uint8_t answer = 0;
  AreUSureWithMsgTitle(apubMemoryStr[0], aubMemAllocMessage, &answer, 0);
  if (answer != 1 || closed_) return;
  // While the polling range is empty the default PLU records of the new
  // layout are not sent to the other terminals.
  uint8_t range[2] = {};
  if (uint8_t* opt = FileAddr(F_SMODE_OPT)) {
    std::memcpy(range, opt + 4, 2);
    opt[4] = opt[5] = 0;
  }
  {
    ConfirmDlg working(this);
    working.setTitle(QString());
    working.setContent("WORKING");
    // The notice has no button, so its timer has to end it. It runs to its end before the layout
    // below starts.
    working.setMode(ConfirmDlg::kModeNoButton);
    working.SetTimer(1);
    working.exec();
  }
  const int r = SetMemAllocOnProc(&g_alloc);
  slCheckResult = r;
  // The file address is asked for again after the layout instead of reusing the earlier pointer.
  // The range is put back before the result is tested, so a failed layout restores it as well.
  if (uint8_t* opt = FileAddr(F_SMODE_OPT)) std::memcpy(opt + 4, range, 2);
  // On failure the dialog stays open with the edited values, and the negative slCheckResult blocks
  // YES until a later change passes the check.
  if (r < 0) {
    DispErr(ctx, r);
    return;
  }
  SetPortParm(0);
  ReloadEtherIP();
  Close(Accepted);
}

void MemAllocDlg::S_MemAlloc_No_button_clicked() {
  if (closed_) return;
  doTouchBuzzer();
  Close(Rejected);
}

// QDialog ends through reject in several ways of its own; sending them to Close makes them clear
// the open state too.
void MemAllocDlg::reject() { Close(Rejected); }

// The one way out for buttons, keys and the network. A second call does nothing, and closed_ is
// set before done, so handlers still waiting on nested input see it when they resume.
void MemAllocDlg::Close(int result) {
  if (closed_) return;
  closed_ = true;
  timer_.stop();
  SetMemAllocOpen(false);
  done(result);
}

void MemAllocDlg::S_MemAlloc_TabWidget_currentChanged(int) {
  if (g_ubMemallocFirstflag) {
    g_ubMemallocFirstflag = 0;
    return;
  }
  doTouchBuzzer();
}

// Closes the dialog from outside, as NO would. With a code of 0 or more that happens at once; a
// negative code is an error, kept and shown by TimerDone half a second later, before the dialog
// closes.
void MemAllocDlg::MemAllocCloseHandler(long code) {
  if (closed_) return;
  if (code >= 0) {
    S_MemAlloc_No_button_clicked();
    return;
  }
  pendingErr_ = code;
  SetTimer();
}

void MemAllocDlg::SetTimer() { timer_.start(kDelayedCloseMs); }

void MemAllocDlg::TimerDone() {
  timer_.stop();
  if (closed_) return;
  DispErr(GetECRpxgp(), int(pendingErr_));
  pendingErr_ = 0;
  // Tests closed_ itself, so it does no harm if the dialog was closed while the error was shown.
  S_MemAlloc_No_button_clicked();
}

// Other keys end here without reaching QDialog, so Enter does not press a button and YES has to be
// clicked.
void MemAllocDlg::keyPressEvent(QKeyEvent* e) {
  constexpr int kDoneKey = 1037;
  if (e->key() == kDoneKey || e->key() == Qt::Key_Escape) S_MemAlloc_No_button_clicked();
}

// Takes over an allocation that was received. In mode 1 it becomes the proposal and the answer is
// 0; otherwise it is laid out and the layout's own result is returned, negative on failure. The
// answer 1 in the early returns means that there was nothing posted, or no proposal to put it in.
int ApplyReceivedMemAlloc(uint8_t mode) {
  alloc_para received{};
  if (!TakePostedMemAlloc(&received)) return 1;
  if (mode == 1) {
    alloc_para* proposal = MemAllocProposal();
    if (proposal == nullptr) return 1;
    *proposal = received;
    return 0;
  }
  // Set just for the layout call and cleared before the result is looked at, so a failure cannot
  // leave it on.
  ubDoNotMakePlu = 1;
  const int rc = SetMemAllocOnProc(&received);
  ubDoNotMakePlu = 0;
  if (rc < 0) {
    ConsoleTrace("memory allocation received: not laid out (%d); the allocation is as it was\n\r", rc);
    DispErr(GetECRpxgp(), rc);
    return rc;
  }
  SetPortParm(0);
  ReloadEtherIP();
  return rc;
}

// Fills the dialog before running it and lets the caller attach its close signal in between. The
// inner block destroys the dialog first, so it no longer counts as open when a received record is
// applied.
int RunMemAllocDlg(QWidget* parent, uint8_t mode, const std::function<void(MemAllocDlg&)>& connectClose) {
  int result = QDialog::Rejected;
  {
    MemAllocDlg dlg(parent, "MemAllocDlg", true, Qt::FramelessWindowHint);
    dlg.SelectPlu_win_create(mode);
    if (connectClose) connectClose(dlg);
    result = dlg.exec();
  }
  // A proposal that was received counts as accepted even though the dialog itself was closed as by
  // NO. In other modes the dialog's own result stands.
  if (ApplyReceivedMemAlloc(mode) == 0 && mode == 1) result = QDialog::Accepted;
  return result;
}
