#include "gui/timeio.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/gui_timeclock.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/text_fmt.h"

TimeIO* px_tmio = nullptr;

namespace {

constexpr int kListHead = 54;
constexpr int kMaxEntries = 24;

QString ListLine(const char* in, const char* out) {
  char line[64];
  std::snprintf(line, sizeof line, "%13s  --%13s", in, out);
  return toUniString(line);
}

}  // namespace

TimeIO::TimeIO(QWidget* parent, const char* name)
    : EntryDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint) {
  setObjectName(name ? name : "TimeIO");
  setModal(true);
  frame_ = new QFrame(this);
  frame_->setObjectName("TmIOFrame");
  frame_->setGeometry(0, 0, 400, 450);
  Fill(frame_, QColor(176, 176, 176));
  const char* names[4] = {"TmIOLabel1", "TmIOLabel2", "TmIOLabel3", "TmIOLabel4"};
  for (int i = 0; i < 4; ++i) {
    title_[i] = new QLabel(frame_);
    title_[i]->setObjectName(names[i]);
    title_[i]->setTextFormat(Qt::PlainText);
  }
  Fill(title_[0], QColor(170, 170, 255));
  title_[0]->setGeometry(0, 0, 400, 30);
  title_[1]->setGeometry(5, 32, 390, 26);
  title_[2]->setGeometry(5, 60, 250, 26);
  title_[3]->setGeometry(260, 60, 135, 26);
  in_out_ = new QLabel(frame_);
  in_out_->setObjectName("TmIOLabelInOut");
  in_out_->setTextFormat(Qt::PlainText);
  in_out_->setGeometry(5, 88, 250, 24);
  list_ = new QListWidget(frame_);
  list_->setObjectName("TmIOListBox");
  list_->setGeometry(5, 114, 250, 270);
  list_->setFocusPolicy(Qt::NoFocus);
  group_ = new QButtonGroup(this);
  group_->setObjectName("TmIOGBtn");
  const char* buttons[6] = {"TmIOBtn1", "TmIOBtn2", "TmIOBtn3", "TmIOBtn4", "TmIOBtn5", "TmIOBtn6"};
  for (int i = 0; i < 6; ++i) {
    choices_[i] = new QPushButton(frame_);
    choices_[i]->setObjectName(buttons[i]);
    choices_[i]->setGeometry(260, 114 + 45 * i, 135, 40);
    choices_[i]->setFocusPolicy(Qt::NoFocus);
    choices_[i]->setAutoDefault(false);
    group_->addButton(choices_[i], i);
  }
  ok_ = new QPushButton(frame_);
  ok_->setObjectName("TmIOBtnOK");
  ok_->setGeometry(20, 395, 160, 45);
  cancel_ = new QPushButton(frame_);
  cancel_->setObjectName("TmIOBtnCancel");
  cancel_->setGeometry(220, 395, 160, 45);
  for (QPushButton* b : {ok_, cancel_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }
  connect(ok_, &QPushButton::clicked, this, &TimeIO::TmIOBtnOK_clicked);
  connect(cancel_, &QPushButton::clicked, this, &TimeIO::TmIOBtnCancel_clicked);
  // The label goes with the dialog: from then on the bridge's calls reach
  // no dialog (the dialog itself is no longer whole to receive a slot).
  connect(in_out_, &QObject::destroyed, [] { px_tmio = nullptr; });
  connect(group_, &QButtonGroup::idClicked, this, &TimeIO::TmIOGBtn_clicked);
  languageChange();
  init();
}

TimeIO::~TimeIO() {
  if (px_tmio == this) px_tmio = nullptr;
}

void TimeIO::languageChange() {
  setWindowTitle("TIME IN/OUT");
  for (QLabel* l : title_) l->setText("");
  in_out_->setText("");
  for (QPushButton* b : choices_) b->setText("");
  ok_->setText("");
  cancel_->setText("");
}

void TimeIO::init() {
  setGeometry(200, 15, 400, 450);
  setFont(VeraMono(12));
  title_[0]->setFont(VeraMono(14));
  ok_->setFont(VeraMono(14));
  cancel_->setFont(VeraMono(14));
  valid_ = false;
  choice_ = 0;
  char head[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kListHead, head);
  in_out_->setText(toUniString(head));
  const alloc_para* a = MemAllocRec();
  const int entries = a ? std::min<int>(a->uwTimeEntries, kMaxEntries) : 0;
  for (int i = 0; i < entries; ++i) list_->addItem(ListLine("", ""));
  ok_->setText(toUniString(apubYesNo[4]));
  cancel_->setText(toUniString(apubYesNo[5]));
}

void TimeIO::SetTmIOTitle(int line, const char* text) {
  if (line < 0) return;
  title_[std::min(line, 3)]->setText(toUniString(text ? text : ""));
}

void TimeIO::SetTmIOButton(int index, const char* text, char state) {
  if (index < 0 || index > 5) return;
  QPushButton* b = choices_[index];
  if (state == 0) {
    if (text != nullptr) b->setText(toUniString(text));
    b->setEnabled(true);
    b->show();
  } else if (state == 1) {
    b->hide();
  } else if (state == 2) {
    b->setEnabled(false);
  }
}

void TimeIO::SetTmIOBox(int line, const char* in, const char* out) {
  if (line < 0 || line >= list_->count()) return;
  list_->item(line)->setText(ListLine(in ? in : "", out ? out : ""));
}

void TimeIO::TmIOGBtn_clicked(int id) {
  doTouchBuzzer();
  choice_ = id;
  const TmIOService& service = GetTmIOService();
  valid_ = service.choose != nullptr && service.choose(id) >= 0;
}

void TimeIO::TmIOBtnOK_clicked() {
  if (!valid_) {
    DispErr(GetECRpxgp(), kErrNothingSelected);
    return;
  }
  doTouchBuzzer();
  const TmIOService& service = GetTmIOService();
  if (service.save) service.save(GetECRpxgp(), choice_);
  done(0);
}

void TimeIO::TmIOBtnCancel_clicked() {
  doTouchBuzzer();
  done(0);
}

void TimeIO::keyPressEvent(QKeyEvent* event) {
  if (event->key() == kKeyDone || event->key() == Qt::Key_Escape) {
    TmIOBtnCancel_clicked();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TimeIO::TmIOLabelInOut_destroyed(QObject*) { px_tmio = nullptr; }

void RunTimeInOut(remote_global* ctx) {
  const TmIOService& service = GetTmIOService();
  BridgeDialog open;
  TimeIO dlg(nullptr, "TimeIO");
  px_tmio = &dlg;
  const int rc = service.init ? service.init() : kErrCancelled;
  if (rc < 0) {
    px_tmio = nullptr;
    dlg.ReleaseMacros();
    DispRegErr(ctx, rc);
    return;
  }
  dlg.exec();
  px_tmio = nullptr;
}

void GuiTimeClock::TimeInOut(remote_global* ctx) { RunTimeInOut(ctx); }

void GuiTimeClock::SetTmIOTitle(int line, const char* text) {
  if (px_tmio) px_tmio->SetTmIOTitle(line, text);
}

void GuiTimeClock::SetTmIOButton(int index, const char* text, uint8_t state) {
  if (px_tmio) px_tmio->SetTmIOButton(index, text, char(state));
}

void GuiTimeClock::SetTmIOList(int line, const char* in, const char* out) {
  if (px_tmio) px_tmio->SetTmIOBox(line, in, out);
}
