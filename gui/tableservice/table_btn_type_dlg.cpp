/*
 * Offers a grid of choices and closes as soon as one is touched, leaving the answer in type_. The
 * constructor builds both grids, with table shapes in view; setBackground, called before the
 * dialog is run, swaps in the floor backgrounds. Button ids equal the codes, so a click handler
 * stores its id unchanged. The image key goes through a second dialog and also fills imgName_.
 * Results count only after the dialog was accepted.
 */
#include "gui/tableservice/table_btn_type_dlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/floor_drawing.h"
#include "gui/tableservice/table_widgets.h"
#include "system/button_image_sel_dlg.h"

namespace {

// Shape buttons within their group: codes 0..6 at the size of each shape.
constexpr int kShapeAt[7][2] = {{10, 5}, {105, 5}, {240, 5}, {10, 70}, {100, 70}, {230, 70}, {320, 70}};

// Sets both the button and the window role, and turns on background filling so that the colour is
// painted behind the button as well.
void SetColour(QPushButton* b, const int (&rgb)[3]) {
  QPalette colours = b->palette();
  colours.setColor(QPalette::Button, QColor(rgb[0], rgb[1], rgb[2]));
  colours.setColor(QPalette::Window, QColor(rgb[0], rgb[1], rgb[2]));
  b->setPalette(colours);
  b->setAutoFillBackground(true);
}

}  // namespace

// Builds all widgets for both uses at once, so setBackground only has to hide, move and colour
// them. The texts come last because languageChange writes into widgets made here.
TableBtnTypeDlg::TableBtnTypeDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "TableBtnTypeDlg");
  setModal(modal);
  setGeometry(190, 50, 420, 380);
  setFont(VeraMono(14));

  frame_ = new QFrame(this);
  frame_->setObjectName("TableBtnType_MainFrame");
  frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame_->setGeometry(0, 0, 420, 380);
  Fill(frame_, QColor(176, 176, 176));
  title_ = MakeTableTitle(frame_, "TableBtnType_Title_label", 0, 0, 420, 35);
  title_->setFont(VeraMono(18));

  shapes_ = new QFrame(frame_);
  shapes_->setObjectName("TableBtnType_BtnGroup");
  shapes_->setGeometry(5, 40, 410, 235);
  shapeGrp_ = new QButtonGroup(this);
  for (int code = 0; code < 7; ++code) {
    QPushButton* b =
        MakeTableButton(shapes_, QString("TableBtnType_btn%1").arg(code + 1).toLatin1().constData());
    const ShapeSize size = TableShapeSize(code);
    // Each button has the size of the shape it stands for, which is why the positions come from a
    // table rather than from a regular grid.
    b->setGeometry(kShapeAt[code][0], kShapeAt[code][1], size.width, size.height);
    FloorArea::SetTableFace(b, code, kDspFree, false);
    shapeGrp_->addButton(b, code);
  }
  imageLabel_ = MakeTableLabel(frame_, "TableBtnType_image_Label", 15, 290, 290, 30);
  imageButton_ = MakeTableButton(frame_, "TableBtnType_image_button");
  imageButton_->setGeometry(320, 285, 90, 40);

  // Below the visible part of the dialog until setBackground.
  backs_ = new QFrame(frame_);
  backs_->setObjectName("TableBackType_BtnGroup");
  backs_->setGeometry(5, 400, 410, 250);
  backGrp_ = new QButtonGroup(this);
  // Two rows of four at a pitch of 100: code 5 lands at x = 10 + 100 * 1 = 110 and y = 10 + 100 *
  // 1 = 110.
  for (int code = 0; code < 8; ++code) {
    QPushButton* b = MakeTableButton(backs_, QString("TableBackType_btn%1").arg(code + 1).toLatin1().constData());
    b->setGeometry(10 + 100 * (code % 4), 10 + 100 * (code / 4), 90, 90);
    backGrp_->addButton(b, code);
    backButtons_[size_t(code)] = b;
  }
  backImageLabel_ = MakeTableLabel(backs_, "TableBackType_image_Label", 10, 210, 290, 30);
  backImageButton_ = MakeTableButton(backs_, "TableBackType_image_button");
  backImageButton_->setGeometry(310, 205, 90, 40);

  cancel_ = MakeTableButton(frame_, "TableBtnType_Cancel_button");
  cancel_->setGeometry(5, 337, 410, 35);

  connect(shapeGrp_, &QButtonGroup::idClicked, this, &TableBtnTypeDlg::TableBtnType_BtnGroup_clicked);
  connect(backGrp_, &QButtonGroup::idClicked, this, &TableBtnTypeDlg::TableBackType_BtnGroup_clicked);
  connect(cancel_, &QPushButton::clicked, this, &TableBtnTypeDlg::TableBtnType_Cancel_button_clicked);
  connect(imageButton_, &QPushButton::clicked, this, &TableBtnTypeDlg::TableBtnType_image_button_clicked);
  languageChange();
}

// Chooses the title by background_, so a later call keeps the right title after setBackground.
void TableBtnTypeDlg::languageChange() {
  setWindowTitle("Table button type");
  title_->setText(toUniString2(background_ ? "BACKGROUND" : "TABLE SHAPE", 0));
  imageLabel_->setText(toUniString2("IMAGE FOR BACKGROUND", 0));
  imageButton_->setText(toUniString("IMAGE", 0));
  cancel_->setText(toUniString(apubYesNo[5], 0));
}

// The starting value 0 is also a valid code, so the answer means a choice only when the dialog was
// accepted.
int TableBtnTypeDlg::getType() { return type_; }

// Switches the dialog to backgrounds for the rest of its life; nothing here switches it back. The
// window becomes 40 lower in height, the shapes are hidden, and the background grid moves up into
// their place.
void TableBtnTypeDlg::setBackground() {
  background_ = true;
  setGeometry(190, 90, 420, 340);
  frame_->setGeometry(0, 0, 420, 340);
  title_->setText(toUniString2("BACKGROUND", 0));
  shapes_->hide();
  imageLabel_->hide();
  imageButton_->hide();
  backImageLabel_->hide();
  backImageButton_->hide();
  backImageButton_->setEnabled(false);
  backs_->setGeometry(5, 40, 410, 250);
  cancel_->move(5, 297);
  // Code 0 is a plain colour without a picture, so the file names start at code 1 and are read at
  // code - 1.
  SetColour(backButtons_[0], backcolor[0]);
  for (int code = 1; code < 8; ++code) {
    QPushButton* b = backButtons_[size_t(code)];
    QPixmap image;
    const QString path = TableImagePath(backFilename[code - 1]);
    if (!path.isEmpty()) image.load(path);
    // An empty path and a file that does not load both end here with a null image; the button then
    // shows the colour of its code instead.
    if (image.isNull()) {
      SetColour(b, backcolor[code]);
      continue;
    }
    b->setIcon(image.scaled(90, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    b->setIconSize(QSize(90, 90));
  }
}

void TableBtnTypeDlg::TableBtnType_BtnGroup_clicked(int id) {
  doTouchBuzzer();
  type_ = id;
  accept();
}

void TableBtnTypeDlg::TableBackType_BtnGroup_clicked(int id) {
  doTouchBuzzer();
  type_ = id;
  accept();
}

// Lets the user pick a picture file. If the picker is cancelled or gives an empty name, this
// dialog stays open with type_ and imgName_ unchanged.
void TableBtnTypeDlg::TableBtnType_image_button_clicked() {
  doTouchBuzzer();
  S_ButtonImageSelDlg picker(this, "S_ButtonImageSelDlg", true, Qt::FramelessWindowHint);
  if (picker.exec() != QDialog::Accepted) return;
  char name[256] = {};
  picker.getImgFilename(name, sizeof name);
  if (name[0] == '\0') return;
  std::memset(imgName_, 0, sizeof imgName_);
  // Copies at most 20 characters into the cleared 21-byte field, so a closing NUL remains: a
  // 25-character name keeps its first 20.
  std::memcpy(imgName_, name, strnlen(name, kImgNameLen));
  type_ = kShapePicture;
  accept();
}

// Copies exactly 20 bytes, so the buffer must hold that many. A name of full length arrives
// without a closing NUL, which the caller has to add if it needs a string.
void TableBtnTypeDlg::getImgName(char* buffer) { std::memcpy(buffer, imgName_, kImgNameLen); }

void TableBtnTypeDlg::TableBtnType_Cancel_button_clicked() {
  doTouchBuzzer();
  reject();
}

// A close key acts like the cancel button. Other keys are dropped here and do not reach QDialog,
// whose own handling of Enter and Escape therefore does not apply.
void TableBtnTypeDlg::keyPressEvent(QKeyEvent* event) {
  if (IsCloseKey(event)) TableBtnType_Cancel_button_clicked();
}
