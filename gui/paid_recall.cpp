// The paid-receipt recall view of the registration page: the receipts of the
// electronic journal a page of up to 20 at a time (newest first) on the
// left, the lines of the chosen one on the right, and that receipt printed
// again.
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <cstring>

#include "devices/device_layer.h"
#include "devices/print.h"
#include "engine/sale/sale.h"
#include "engine/tender/journal.h"
#include "entry/text_conv.h"
#include "gui/main_window.h"
#include "reports/listings/ej_reprint.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"

namespace {

constexpr int kPageLines = 22;
constexpr int kRowHead = 28, kRowTailFrom = 30, kRowTail = 11;  // row text: characters 1-28 and 31-41
constexpr int kShownLen = 40;
constexpr int kClearShow = 24;

using PageBuffer = char[kPageLines][kEjTextLen];

// One page of receipts into the view's row arrays: the rows, or -1 when
// there is none (the arrays then keep their contents).
int GetPage(zoq9000Dialog* w, PageBuffer& lines, int newer, int shown) {
  // The lookup answers the receipts found less one.
  const int rc = GetEJRcpt(lines, w->aulPaidNo, w->aulPaidStart, w->aulPaidEnd, &w->slPaidPos, newer, shown);
  return rc < 0 ? -1 : rc + 1;
}

// The text of a journal record, at most `n` characters.
QString RecordText(uint32_t index, int n) {
  ej_record r{};
  if (!ReadEjRecord(index, &r)) return {};
  return toUniString2(QString::fromLatin1(r.acText, int(strnlen(r.acText, size_t(n)))), 0);
}

// The record `step` records after `index` in the ring.
uint32_t Ahead(uint32_t index, uint32_t step, uint32_t capacity) { return (index + step) % capacity; }

// A receipt whose third record starts "Z" or "X" and has "REPORT" as its
// characters 4 to 9 (an X or Z report header). The third record is looked
// for within the receipt itself, across the end of the ring where it runs
// over.
bool IsReportReceipt(uint32_t first, uint32_t last) {
  const uint32_t capacity = EjCapacity();
  if (capacity == 0) return false;
  const uint32_t length = (last + capacity - first) % capacity + 1;
  if (length < 3) return false;
  ej_record r{};
  if (!ReadEjRecord(Ahead(first, 2, capacity), &r)) return false;
  return (r.acText[0] == 'Z' || r.acText[0] == 'X') && std::memcmp(r.acText + 3, "REPORT", 6) == 0;
}

}  // namespace

void zoq9000Dialog::EnablePaidRecallDsp(remote_global*) {
  connect(RegPaidPageUp, &QPushButton::clicked, this, &zoq9000Dialog::RegPaidPageUp_clicked, Qt::UniqueConnection);
  connect(RegPaidPageDn, &QPushButton::clicked, this, &zoq9000Dialog::RegPaidPageDn_clicked, Qt::UniqueConnection);
  connect(RegPaidPrint, &QPushButton::clicked, this, &zoq9000Dialog::RegPaidPrint_clicked, Qt::UniqueConnection);
  connect(RegPaidList, &QListWidget::currentRowChanged, this, &zoq9000Dialog::RegPaidList_highlighted,
          Qt::UniqueConnection);

  slPaidSel = -1;
  RegPaidRecallFrame->setGeometry(0, 0, 800, 480);
  RegPaidList->setGeometry(5, 5, 390, 375);
  RegPaidRcptList->setGeometry(405, 5, 390, 375);
  RegPaidRecallFrame->raise();
  RegPaidRecallFrame->show();
  RegNotifyLabel->hide();
  RegPaidRcptList->clear();

  // Rows of an earlier opening are not offered again.
  {
    const QSignalBlocker quiet(RegPaidList);
    RegPaidList->clear();
  }
  PageBuffer lines{};
  slPaidPos = -1;
  const int n = GetPage(this, lines, 0, 0);
  slPaidCount = n;
  if (n > 0) DrawEJList(n, reinterpret_cast<unsigned char*>(lines));
}

void zoq9000Dialog::DrawEJList(long n, unsigned char* lines) {
  const QSignalBlocker quiet(RegPaidList);
  RegPaidList->clear();
  for (long row = 0; row < n; ++row) {
    const char* line = reinterpret_cast<const char*>(lines) + row * kEjTextLen;
    const size_t head = strnlen(line, kRowHead);
    QString text = QString::fromLatin1(line, int(head));
    if (head == size_t(kRowHead)) {
      const char* tail = line + kRowTailFrom;
      text += QString::fromLatin1(tail, int(strnlen(tail, kRowTail)));
    }
    RegPaidList->addItem(toUniString2(text, 0));
  }
}

void zoq9000Dialog::RegPaidPageDn_clicked() {
  doTouchBuzzer();
  PageBuffer lines{};
  const int n = GetPage(this, lines, 0, slPaidCount);
  if (n > 0) {
    slPaidCount = n;
    DrawEJList(n, reinterpret_cast<unsigned char*>(lines));
  }
}

void zoq9000Dialog::RegPaidPageUp_clicked() {
  doTouchBuzzer();
  PageBuffer lines{};
  const int n = GetPage(this, lines, 1, slPaidCount);
  slPaidCount = n;
  if (n > 0) DrawEJList(n, reinterpret_cast<unsigned char*>(lines));
}

void zoq9000Dialog::RegPaidList_highlighted(int row) {
  if (row < 0 || row >= kEjPageRcpts) return;
  doTouchBuzzer();
  ShowSelectedEJ(row, 0);
}

void zoq9000Dialog::ShowSelectedEJ(long row, unsigned char print) {
  remote_global* ctx = GetECRpxgp();
  if (print != 0) {
    // The receipt on the right, not the one now in its row: paging moves the
    // rows, not the receipt shown.
    if (IsReportReceipt(ulPaidSelStart, ulPaidSelEnd)) DispRegErr(ctx, kErrNotAllowed);
    else EJRcptPrn(ulPaidSelStart, ulPaidSelEnd);
    return;
  }
  if (row < 0 || row >= kEjPageRcpts) return;
  const uint32_t s = aulPaidStart[row], e = aulPaidEnd[row];
  slPaidSel = int32_t(row);
  ulPaidSelStart = s;
  ulPaidSelEnd = e;

  RegPaidRcptList->clear();
  if (IsReportReceipt(s, e)) {
    RegPaidRcptList->addItem(QStringLiteral("THIS REPORT RECEIPT IS NOT ALLOWED"));
    return;
  }
  // The trailer is the row on the left: the lines stop before it.
  const uint32_t capacity = EjCapacity();
  if (capacity == 0 || s >= capacity || e >= capacity) return;
  for (uint32_t i = s; i != e; i = Ahead(i, 1, capacity)) RegPaidRcptList->addItem(RecordText(i, kShownLen));
}

void zoq9000Dialog::RegPaidPrint_clicked() {
  doTouchBuzzer();
  if (slPaidSel < 0) {
    DispErr(GetECRpxgp(), kErrNothingSelected);
    return;
  }
  RegPaidClose_clicked();
  ShowSelectedEJ(slPaidSel, 1);
}

void zoq9000Dialog::RegPaidClose_clicked() {
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  ctx->ubState = ctx->ubPreState = ST_READY;
  RegClear(ctx, kClearShow);
  RegPaidRecallFrame->hide();
  RegNotifyLabel->show();
}
