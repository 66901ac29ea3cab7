/*
 * Turns one layout row into the widgets of an option editor. The constructor makes the fixed frame
 * first, because the pages are parented to it, then one page or a set of tabs, row by row. Clicks
 * come back through button groups to virtual handlers, which the two derived forms pass on to
 * their named slots. The pointers kept per page and row stay null for what was not built, and a
 * Shape constant holds what differs between the two forms.
 */
#include "program/options/option_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QColor kFrameColour(116, 181, 255);
const QColor kTitleColour(170, 170, 255);

// A child widget does not fill its own background by default, so the palette colour shows only
// with auto-fill on.
void Paint(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// A frame holding buttons in a row, with the button group that numbers
// them; both carry the group's name.
QFrame* GroupBox(QWidget* parent, const QString& name, QButtonGroup** group, QHBoxLayout** inner) {
  // The button group is a child of the frame and is deleted with it. It is made non-exclusive
  // because a checked button in an exclusive group cannot be clicked off again, which a lone
  // yes/no button needs.
  auto* box = new QFrame(parent);
  box->setObjectName(name);
  box->setFrameShadow(QFrame::Plain);
  box->setLineWidth(0);
  *inner = new QHBoxLayout(box);
  (*inner)->setSpacing(5);
  (*inner)->setContentsMargins(0, 0, 0, 0);
  (*inner)->setAlignment(Qt::AlignTop);
  *group = new QButtonGroup(box);
  (*group)->setObjectName(name);
  (*group)->setExclusive(false);
  return box;
}

// A layout row of a code outside the table builds an empty form.
const LayoutRow& RowOf(const auto& table, unsigned index) {
  // Static, so the returned reference stays valid after the call.
  static const LayoutRow kEmpty{};
  return index < table.size() ? table[index] : kEmpty;
}

// The id stride equals the rows of a tab, so ids of different tabs never meet. The single page has
// one row more: its tenth row gets id 9, which is also page 1 row 0, but a single page form has no
// page 1.
constexpr PgmOptForm::Shape kFuncShape{"FuncOptSub_", "P_FuncOptSubDlg", kFuncPages, 10, kFuncPageRows,
                                       kFuncPageRows, true, false, QRect(0, 0, 790, 365)};
// The area runs from y 40 to 440, between the title, 35 high, and the bottom frame at 445.
constexpr PgmOptForm::Shape kSysShape{"SysOpt_", "P_SysOptDlg", kLayoutPages, 11, kOptPageRows,
                                      kOptPageRows, false, true, QRect(5, 40, 790, 400)};

}  // namespace

PgmOptForm::PgmOptForm(const Shape& shape, const LayoutRow& layout, QWidget* parent, const char* name,
                       bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl), shape_(shape) {
  setObjectName(QString::fromLatin1(name ? name : shape.defaultName));
  setModal(modal);
  BuildFixedFrame();
  Build(layout);
  // The dialog itself has no layout, so its size hint is invalid and the starting size stays 630 x
  // 365.
  resize(QSize(630, 365).expandedTo(minimumSizeHint()));
}

void PgmOptForm::BuildFixedFrame() {
  const QString pre = QString::fromLatin1(shape_.prefix);
  frame_ = new QFrame(this);
  frame_->setFrameShape(QFrame::StyledPanel);
  frame_->setFrameShadow(QFrame::Raised);
  Paint(frame_, kFrameColour);
  // An untitled form stops here, so its title, bottom frame and close button pointers stay null.
  if (!shape_.titled) {
    frame_->setObjectName(pre + "Frame");
    frame_->setGeometry(0, 0, 790, 365);
    return;
  }
  frame_->setObjectName(pre + "Frame_Main");
  frame_->setGeometry(0, 0, 800, 480);
  frame_->setLineWidth(0);
  title_ = new QLabel(frame_);
  title_->setObjectName(pre + "Label");
  title_->setGeometry(0, 0, 800, 35);
  title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  title_->setMinimumSize(0, 35);
  Paint(title_, kTitleColour);
  title_->setFrameShape(QFrame::Box);
  title_->setFrameShadow(QFrame::Plain);
  title_->setAlignment(Qt::AlignCenter);
  end_ = new QFrame(frame_);
  end_->setObjectName(pre + "Frame_End");
  end_->setGeometry(5, 445, 790, 30);
  end_->setFrameShape(QFrame::StyledPanel);
  end_->setFrameShadow(QFrame::Raised);
  end_->setLineWidth(0);
  auto* endLayout = new QHBoxLayout(end_);
  endLayout->setObjectName(pre + "Frame_EndLayout");
  endLayout->setContentsMargins(0, 0, 0, 0);
  endLayout->setSpacing(5);
  close_ = new QPushButton(end_);
  close_->setObjectName(pre + "Close");
  close_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  close_->setMinimumSize(0, 0);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then click one.
  // With the focus policy below, key presses are left to the dialog.
  close_->setAutoDefault(false);
  close_->setFocusPolicy(Qt::NoFocus);
  endLayout->addWidget(close_);
}

// A negative r leaves the row letter off, as page names need. Name("Btn_", 2, 3) gives the prefix,
// then "Btn_3d".
QString PgmOptForm::Name(const char* role, int p, int r) const {
  QString n = QString::fromLatin1(shape_.prefix) + QString::fromLatin1(role) + QString::number(p + 1);
  if (r >= 0) n += QChar('a' + r);
  return n;
}

// The caller places the returned frame, by geometry on a single page or through the tab's layout,
// and fills the layout handed back in rows.
QFrame* PgmOptForm::PageGroup(QWidget* parent, int p, int spacing, int margin, QVBoxLayout** rows) {
  auto* g = new QFrame(parent);
  g->setObjectName(Name("Tab_", p, -1) + "_GBtn");
  g->setFrameShadow(QFrame::Plain);
  g->setLineWidth(0);
  *rows = new QVBoxLayout(g);
  (*rows)->setSpacing(spacing);
  (*rows)->setContentsMargins(margin, margin, margin, margin);
  (*rows)->setAlignment(Qt::AlignTop);
  return g;
}

void PgmOptForm::Build(const LayoutRow& layout) {
  // The first entry of a page's block is the page kind; the row kinds follow it. On a single page
  // tabs_ stays null.
  if (layout[0] == kPageSingle) {
    QVBoxLayout* v = nullptr;
    QFrame* g = PageGroup(frame_, 0, 5, 0, &v);
    g->setGeometry(shape_.area);
    BuildPage(layout, 0, shape_.singleRows, g, v);
    return;
  }
  tabs_ = new QTabWidget(frame_);
  tabs_->setObjectName(QString::fromLatin1(shape_.prefix) + "TabMain");
  tabs_->setGeometry(shape_.area);
  tabs_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  tabs_->setFocusPolicy(Qt::NoFocus);
  for (int p = 0; p < shape_.pages; ++p) {
    // Skipped pages make tab positions differ from page indexes: with pages 0 and 2 built, tab 1
    // is page 2. Pages are therefore stored by page index and reported by widget.
    if (layout[size_t(kLayoutPageEntries * p)] != kPageTabbed) continue;
    auto* page = new QWidget(tabs_);
    page->setObjectName(Name("Tab_", p, -1));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(Name("Tab_", p, -1) + "Layout");
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    QVBoxLayout* v = nullptr;
    QFrame* g = PageGroup(page, p, 6, 7, &v);
    BuildPage(layout, p, shape_.tabRows, g, v);
    pageLayout->addWidget(g);
    tabs_->addTab(page, QString());
    tabPages_[size_t(p)] = page;
  }
  // Connected only after the tabs are added: the first addTab already emits currentChanged, and
  // the handler is still pure virtual while this constructor runs. The widget is null when the
  // index is -1.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(tabs_->widget(index)); });
}

void PgmOptForm::BuildPage(const LayoutRow& layout, int p, int rows, QFrame* g, QVBoxLayout* v) {
  // The row count must not exceed kMaxRows, or j would run into the next page's block and past the
  // end of rows_.
  for (int j = 1; j <= rows; ++j) BuildRow(p, j - 1, layout[size_t(kLayoutPageEntries * p + j)], g, v);
}

void PgmOptForm::BuildRow(int p, int r, int kind, QFrame* g, QVBoxLayout* v) {
  // A missing row takes no space but still uses up its letter and id: without row 1, row 2 is
  // still "c" with id 2 on page 0.
  if (kind == kRowNone) return;
  Row& row = rows_[size_t(p)][size_t(r)];
  const int id = rowId(p, r);
  row.box = new QHBoxLayout();
  row.box->setObjectName(Name("hBox_", p, r));
  row.box->setContentsMargins(0, 0, 0, 0);
  row.box->setSpacing(5);
  row.label = new QLabel(g);
  row.label->setObjectName(Name("Lbl_", p, r));
  row.label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row.label->setMinimumSize(0, 30);
  row.box->addWidget(row.label);
  if (kind == kRowValue || kind == kRowYesNo) {
    QHBoxLayout* inner = nullptr;
    row.groupBox = GroupBox(g, Name("GBtn_", p, r), &row.group, &inner);
    row.groupBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row.groupBox->setMinimumSize(185, 30);
    row.button = new QPushButton(row.groupBox);
    row.button->setObjectName(Name("Btn_", p, r));
    row.button->setSizePolicy(kind == kRowValue ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                              QSizePolicy::Expanding);
    row.button->setMinimumSize(0, 0);
    // A yes/no button toggles itself on a click before the handler runs; a value button keeps no
    // state.
    row.button->setCheckable(kind == kRowYesNo);
    row.button->setAutoDefault(false);
    row.button->setFocusPolicy(Qt::NoFocus);
    row.group->addButton(row.button, id);
    inner->addWidget(row.button);
    row.box->addWidget(row.groupBox);
    // idClicked comes from clicks, not from setChecked, so an editor can set the shown state
    // without calling its own handler.
    if (kind == kRowValue)
      connect(row.group, &QButtonGroup::idClicked, this, [this](int i) { valueClicked(i); });
    else
      connect(row.group, &QButtonGroup::idClicked, this, [this](int i) { yesNoClicked(i); });
  } else if (kind == kRowSixFlags && shape_.sixFlags) {
    // In a form without six flags, a row of this kind ends up with its label alone.
    auto* flags = new QHBoxLayout();
    flags->setObjectName(Name("Sub_hBox_", p, r));
    flags->setContentsMargins(0, 0, 0, 0);
    flags->setSpacing(6);
    for (int k = 1; k <= kFlags; ++k) {
      QHBoxLayout* inner = nullptr;
      QButtonGroup* group = nullptr;
      const QString role = QString("GBtn_CBtn%1_").arg(k);
      QFrame* box = GroupBox(g, Name(role.toLatin1().constData(), p, r), &group, &inner);
      box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
      box->setMinimumSize(0, 30);
      auto* check = new QCheckBox(box);
      check->setObjectName(QString::fromLatin1(shape_.prefix) + QString("CBtn%1").arg(k));
      check->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
      check->setFocusPolicy(Qt::NoFocus);
      // All six boxes carry the same row id, so each needs its own group; the captured k tells the
      // handler which box was clicked.
      group->addButton(check, id);
      inner->addWidget(check);
      flags->addWidget(box);
      flags_[size_t(k - 1)] = check;
      flagGroups_[size_t(k - 1)] = group;
      connect(group, &QButtonGroup::idClicked, this, [this, k](int i) { flagClicked(k, i); });
    }
    row.box->addLayout(flags);
  }
  // The row layout was made without a parent; v takes ownership of it here.
  v->addLayout(row.box);
}

// The bounds are those of the array, not of the form's shape, so an unbuilt row within them gives
// its initial null.
QLabel* PgmOptForm::rowLabel(int page, int row) const {
  if (page < 0 || page >= kMaxPages || row < 0 || row >= kMaxRows) return nullptr;
  return rows_[size_t(page)][size_t(row)].label;
}

// Null also for a six-flag row, whose controls are reached through flagBox and flagGroup.
QPushButton* PgmOptForm::rowButton(int page, int row) const {
  if (page < 0 || page >= kMaxPages || row < 0 || row >= kMaxRows) return nullptr;
  return rows_[size_t(page)][size_t(row)].button;
}

QButtonGroup* PgmOptForm::rowGroup(int page, int row) const {
  if (page < 0 || page >= kMaxPages || row < 0 || row >= kMaxRows) return nullptr;
  return rows_[size_t(page)][size_t(row)].group;
}

QWidget* PgmOptForm::tabPage(int page) const {
  return page >= 0 && page < kMaxPages ? tabPages_[size_t(page)] : nullptr;
}

QCheckBox* PgmOptForm::flagBox(int k) const { return k >= 1 && k <= kFlags ? flags_[size_t(k - 1)] : nullptr; }

QButtonGroup* PgmOptForm::flagGroup(int k) const {
  return k >= 1 && k <= kFlags ? flagGroups_[size_t(k - 1)] : nullptr;
}

FuncOptSubForm::FuncOptSubForm(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl,
                               unsigned short keyIndex)
    : FuncOptSubForm(RowOf(FuncOpt_data, keyIndex), parent, name, modal, fl) {}

FuncOptSubForm::FuncOptSubForm(const LayoutRow& layout, QWidget* parent, const char* name, bool modal,
                               Qt::WindowFlags fl)
    : PgmOptForm(kFuncShape, layout, parent, name, modal, fl) {}

// Gives each check box its own slot to override; id is still the row id.
void FuncOptSubForm::flagClicked(int k, int id) {
  switch (k) {
    case 1: FuncOptSub_CBtn1_clicked(id); break;
    case 2: FuncOptSub_CBtn2_clicked(id); break;
    case 3: FuncOptSub_CBtn3_clicked(id); break;
    case 4: FuncOptSub_CBtn4_clicked(id); break;
    case 5: FuncOptSub_CBtn5_clicked(id); break;
    case 6: FuncOptSub_CBtn6_clicked(id); break;
    default: break;
  }
}

SysOptForm::SysOptForm(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl, unsigned short group)
    : SysOptForm(RowOf(PgmOpt_data, group), parent, name, modal, fl) {}

SysOptForm::SysOptForm(const LayoutRow& layout, QWidget* parent, const char* name, bool modal,
                       Qt::WindowFlags fl)
    : PgmOptForm(kSysShape, layout, parent, name, modal, fl) {
  // close_ exists by now because this shape is titled. The call is virtual and made at click time,
  // so the editor's override runs; the base slot does nothing.
  connect(close_, &QPushButton::clicked, this, [this] { SysOpt_Close_clicked(); });
}
