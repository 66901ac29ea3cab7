/*
 * Builds the common frame of the report programming editors and routes buttons and keys to the
 * PageUp, PageDown and Close that each editor implements. The constructor makes the title and the
 * three bottom buttons without text. The derived editor then adds its columns with Header, Column
 * and LabelColumn, all placed from rowsTop_, and calls SetBottomCaptions for the button texts.
 */
#include "gui/reports/report_pgm_form.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "entry/text_conv.h"
#include "store/input_rings.h"
#include "system/dialog_parts.h"

namespace {

constexpr int kWidth = 800, kHeight = 480;
constexpr int kTitleHeight = 40, kHeaderHeight = 30, kRowsBottom = 420, kBottomY = 428, kBottomH = 46;
// The same function codes as kKeyPageUp and kKeyPageDown, without the 1000 added for keys.
constexpr int kPageUpCode = 96, kPageDownCode = 95;

}  // namespace

ReportPgmForm::ReportPgmForm(QWidget* parent, const char* name, int rowsTop)
    : EntryDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), rowsTop_(rowsTop) {
  setObjectName(QString::fromLatin1(name));
  setModal(true);
  setGeometry(0, 0, kWidth, kHeight);
  setFont(VeraMono(14));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(116, 181, 255));
  setPalette(p);
  title_ = new QLabel(this);
  title_->setGeometry(0, 0, kWidth, kTitleHeight);
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(VeraMono(18));
  title_->setAutoFillBackground(true);
  QPalette tp = title_->palette();
  tp.setColor(QPalette::Window, QColor(170, 170, 255));
  title_->setPalette(tp);
  pageUp_ = MakeButton(this, "", 300, kBottomY, 160, kBottomH);
  pageDn_ = MakeButton(this, "", 470, kBottomY, 160, kBottomH);
  close_ = MakeButton(this, "", 640, kBottomY, 150, kBottomH);
  // The lambdas make the virtual call at click time, when the editor's overrides are in place. The
  // constructor itself must not call these three, as they are pure virtual here.
  connect(pageUp_, &QPushButton::clicked, this, [this] { PageUp(); });
  connect(pageDn_, &QPushButton::clicked, this, [this] { PageDown(); });
  connect(close_, &QPushButton::clicked, this, [this] { Close(); });
}

ReportPgmForm::~ReportPgmForm() = default;

void ReportPgmForm::keyPressEvent(QKeyEvent* event) {
  // Every key is accepted, so none travels on to a parent, and Escape goes through Close() instead
  // of QDialog's reject.
  event->accept();
  switch (event->key()) {
    case kKeyDone:
    case Qt::Key_Escape: Close(); break;
    case kKeyPageDown:
    case Qt::Key_PageDown: PageDown(); break;
    case kKeyPageUp:
    case Qt::Key_PageUp: PageUp(); break;
    default: break;
  }
}

QLabel* ReportPgmForm::Header(const char* name, int x, int w) {
  return MakeLabel(this, name, x, rowsTop_, w, kHeaderHeight);
}

QButtonGroup* ReportPgmForm::Column(const QString& group, const char* cell, int x, int w, bool toggle,
                                    std::array<QPushButton*, kRows>& cells) {
  auto* g = new QButtonGroup(this);
  g->setObjectName(group);
  // A button group is exclusive by default, which would let only one row of a toggle column stay
  // checked.
  g->setExclusive(false);
  // With rowsTop_ 60, top is 94 and step (420 - 94) / 10 = 32: cells are 30 high with a gap of 2,
  // and the last ends at 412.
  const int top = rowsTop_ + kHeaderHeight + 4, step = (kRowsBottom - top) / kRows;
  for (int r = 0; r < kRows; ++r) {
    cells[size_t(r)] = MakeButton(this, QString("%1[%2]").arg(cell).arg(r), x, top + r * step, w, step - 2);
    cells[size_t(r)]->setCheckable(toggle);
    g->addButton(cells[size_t(r)], r);
  }
  return g;
}

void ReportPgmForm::LabelColumn(const char* cell, int x, int w, std::array<QLabel*, kRows>& cells) {
  // Must stay the same sum as in Column, or labels and buttons of one row no longer line up.
  const int top = rowsTop_ + kHeaderHeight + 4, step = (kRowsBottom - top) / kRows;
  for (int r = 0; r < kRows; ++r)
    cells[size_t(r)] = MakeLabel(this, QString("%1[%2]").arg(cell).arg(r), x, top + r * step, w, step - 2);
}

void ReportPgmForm::SetBottomCaptions() {
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDn_->setText(FuncKeyText(kPageDownCode));
  close_->setText(apubYesNo[2]);
}

void ReportPgmForm::SetYesNo(QPushButton* toggle, bool on) {
  toggle->setChecked(on);
  toggle->setText(on ? apubYesNo[0] : apubYesNo[1]);
}

QString FieldText(const void* field, int width) {
  char text[64] = {};
  // At most 63 bytes are copied, so the zeroed buffer keeps a terminator even when the field is
  // full. The width must not be negative, as it becomes a size_t.
  std::memcpy(text, field, size_t(std::min(width, int(sizeof text) - 1)));
  return toUniString(QString::fromLatin1(text), 0);
}
