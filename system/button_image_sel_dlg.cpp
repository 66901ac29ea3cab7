#include "system/button_image_sel_dlg.h"

#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "devices/device_layer.h"
#include "gui/entry/dialog_services.h"
#include "gui/entry/fonts.h"
#include "gui/entry/text_conv.h"
#include "platform/data_root.h"
#include "store/input_rings.h"

namespace {

constexpr int kKeyDone = 1037;

QPushButton* MakeButton(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setGeometry(x, y, w, h);
  return b;
}

}  // namespace

S_ButtonImageSelDlg::S_ButtonImageSelDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "S_ButtonImageSelDlg");
  setModal(modal);
  setWindowTitle("Button image");
  setGeometry(200, 60, 400, 360);
  setFont(VeraMono(14));
  ubMacroStop = 1;

  auto* frame = new QFrame(this);
  frame->setObjectName("ImageSel_MainFrame");
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setGeometry(0, 0, 400, 360);
  Fill(frame, QColor(116, 181, 255));
  auto* title = new QLabel(toUniString2("IMAGE", 0), frame);
  title->setObjectName("ImageSel_Title_label");
  title->setGeometry(0, 0, 400, 35);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(VeraMono(18));
  Fill(title, QColor(170, 170, 255));

  list_ = new QListWidget(frame);
  list_->setObjectName("ImageSel_List");
  list_->setGeometry(5, 40, 390, 265);
  list_->setFocusPolicy(Qt::NoFocus);
  // Only plain files directly in the image folder: a chosen name is looked
  // up there again and never leads elsewhere.
  const QDir folder(QString::fromStdString(ImageDir()));
  list_->addItems(folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name));

  ok_ = MakeButton(frame, "ImageSel_Ok_button", 5, 312, 190, 40);
  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_ = MakeButton(frame, "ImageSel_Cancel_button", 205, 312, 190, 40);
  cancel_->setText(toUniString(apubYesNo[5], 0));
  connect(ok_, &QPushButton::clicked, this, &S_ButtonImageSelDlg::ImageSel_Ok_clicked);
  connect(cancel_, &QPushButton::clicked, this, &S_ButtonImageSelDlg::ImageSel_Cancel_clicked);
}

S_ButtonImageSelDlg::~S_ButtonImageSelDlg() { ubMacroStop = 0; }

void S_ButtonImageSelDlg::getImgFilename(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return;
  const QByteArray name = chosen_.toLatin1();
  const size_t n = std::min(size - 1, size_t(name.size()));
  std::memcpy(buffer, name.constData(), n);
  buffer[n] = '\0';
}

void S_ButtonImageSelDlg::ImageSel_Ok_clicked() {
  doTouchBuzzer();
  QListWidgetItem* item = list_->currentItem();
  chosen_ = item && item->isSelected() ? item->text() : QString();
  ubMacroStop = 0;
  accept();
}

void S_ButtonImageSelDlg::ImageSel_Cancel_clicked() {
  doTouchBuzzer();
  chosen_.clear();
  ubMacroStop = 0;
  reject();
}

void S_ButtonImageSelDlg::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (event->key() == kKeyDone || event->key() == Qt::Key_Escape) ImageSel_Cancel_clicked();
}
