/*
 * Shows the pictures of the image folder page by page so that one, or none, can be chosen for a
 * touch key, and copies, backs up, deletes and finds them. Each view is built from a fresh
 * ImageFiles listing, whose fixed order lets DoImageFind turn a position into a page and a row.
 * count_ and page_ must be set before DoImageDisplay, because it ends by writing the page label
 * from them. Yes stores the choice and ends with 1, after which getImgFilename hands it out; No,
 * Escape and an empty selection end with 0.
 */
#include "system/button_image_sel_dlg.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "devices/device_layer.h"
#include "devices/media.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "platform/data_root.h"
#include "reports/report_names.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"

namespace fs = std::filesystem;

namespace {

// AskMedium compares the popup's result with these, so they must keep the order of the first two
// kMedia entries.
constexpr int kMediumSd = 0, kMediumUsb = 1;
constexpr int kKeyWidth = 102, kKeyHeight = 78;  // a touch key

// The image dialog's texts.
constexpr const char* apubBtnImgDesc[] = {"COPY",
                                          "DELETE",
                                          "PAGE UP",
                                          "PAGE DN",
                                          "COPY THE IMAGES FROM SD CARD",
                                          "COPY IMAGES",
                                          "DELETE IMAGE",
                                          "DELETE ALL",
                                          "FIND IMAGE",
                                          "INPUT FILE NAME",
                                          "BACKUP IMAGE",
                                          "BACKUP THE IMAGES TO SD CARD?",
                                          "BACKUP THE IMAGES TO USB?",
                                          "COPY THE IMAGES FROM USB"};
constexpr const char* kMedia[] = {"SD", "USB", "FTP"};
constexpr const char* kTitle = "BUTTON IMAGE SELECT";
constexpr const char* kNoImage = "NO IMAGE";
constexpr const char* kSure = "ARE YOU SURE?";

// Looks only at what follows the last dot: "a.b.png" passes, "a.png.txt" and a name without a dot
// do not. Extensions must be wholly lower or upper case, so "key.Png" is left out.
bool IsPictureName(const QString& name) {
  static const QStringList kExtensions = {"bmp", "BMP", "png", "PNG", "gif", "GIF", "jpg", "JPG"};
  const qsizetype dot = name.lastIndexOf('.');
  return dot >= 0 && kExtensions.contains(name.mid(dot + 1));
}

// Plain files (no folders, no symbolic links) of `folder` with a picture
// extension, in name order.
QStringList PictureFiles(const QString& folder) {
  QStringList names;
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  for (const QFileInfo& f : entries)
    if (IsPictureName(f.fileName())) names << f.fileName();
  // Case-sensitive order, so "Zoom.png" comes before "apple.png". Display and search both index
  // into this list and would disagree on positions if the order varied.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
  return names;
}

struct CopyCount {
  int done = 0, failed = 0;
};

// Copies the picture files of `from` into `to`, replacing files of the same
// name. A missing `from` copies nothing.
void CopyPictures(const QString& from, const std::string& to, CopyCount& n) {
  for (const QString& name : PictureFiles(from)) {
    std::error_code ec;
    fs::copy_file(fs::path((from + "/" + name).toStdString()), fs::path(to) / name.toStdString(),
                  fs::copy_options::overwrite_existing, ec);
    ++(ec ? n.failed : n.done);
  }
}

std::string CountText(const CopyCount& n, const char* what, const char* not_what) {
  char text[96];
  if (n.failed == 0)
    std::snprintf(text, sizeof text, "%d %s", n.done, what);
  else
    std::snprintf(text, sizeof text, "%d %s\n%d %s", n.done, what, n.failed, not_what);
  return text;
}

QPushButton* MakeButton(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  // Without focus or auto-default a button does not take the keyboard, so keys reach the dialog's
  // keyPressEvent and Enter presses nothing.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setGeometry(x, y, w, h);
  return b;
}

}  // namespace

S_ButtonImageSelDlg::S_ButtonImageSelDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "S_ButtonImageSelDlg");
  setModal(modal);

  frame_ = new QFrame(this);
  frame_->setObjectName("S_ButtonImageSel_frame");
  frame_->setGeometry(0, 0, 570, 360);
  frame_->setFrameShape(QFrame::StyledPanel);
  frame_->setFrameShadow(QFrame::Raised);
  frame_->setLineWidth(1);
  Fill(frame_, QColor(116, 181, 255));

  title_ = new QLabel(frame_);
  title_->setObjectName("S_ButtonImageSel_Title_label");
  title_->setGeometry(0, 0, 570, 35);
  title_->setFrameShape(QFrame::Box);
  title_->setAlignment(Qt::AlignCenter);
  Fill(title_, QColor(170, 170, 255));

  view_ = new QListWidget(frame_);
  view_->setObjectName("S_ButtonImageSel_iconView");
  view_->setGeometry(5, 40, 420, 275);
  view_->setViewMode(QListView::IconMode);
  view_->setMovement(QListView::Static);
  view_->setDragEnabled(false);
  view_->setAutoScroll(false);
  view_->setIconSize(QSize(kKeyWidth, kKeyHeight));
  view_->setFocusPolicy(Qt::NoFocus);

  copy_ = MakeButton(frame_, "S_ButtonImageSel_Copy_button", 430, 40, 135, 30);
  del_ = MakeButton(frame_, "S_ButtonImageSel_Del_button", 430, 75, 135, 30);
  delAll_ = MakeButton(frame_, "S_ButtonImageSel_DelAll_button", 430, 110, 135, 30);
  find_ = MakeButton(frame_, "S_ButtonImageSel_FindImg_button", 430, 145, 135, 30);
  backup_ = MakeButton(frame_, "S_ButtonImageSel_BackupImg_button", 430, 180, 135, 30);

  pageLabel_ = new QLabel(frame_);
  pageLabel_->setObjectName("S_ButtonImageSel_Page_label");
  pageLabel_->setGeometry(505, 220, 55, 25);

  pageFrame_ = new QFrame(frame_);
  pageFrame_->setObjectName("S_ButtonImageSel_Page_buttonGroup");
  pageFrame_->setGeometry(430, 250, 134, 67);
  auto* pageLayout = new QVBoxLayout(pageFrame_);
  pageLayout->setContentsMargins(1, 1, 1, 1);
  pageLayout->setSpacing(2);
  pageUp_ = MakeButton(pageFrame_, "S_ButtonImageSel_PageUp_button", 0, 0, 132, 30);
  pageDn_ = MakeButton(pageFrame_, "S_ButtonImageSel_PageDn_button", 0, 0, 132, 30);
  pageUp_->setMinimumSize(132, 30);
  pageDn_->setMinimumSize(132, 30);
  pageLayout->addWidget(pageUp_);
  pageLayout->addWidget(pageDn_);
  pageGroup_ = new QButtonGroup(this);
  pageGroup_->addButton(pageUp_, 0);
  pageGroup_->addButton(pageDn_, 1);

  auto* close = new QFrame(frame_);
  close->setObjectName("S_ButtonImageSel_Close_frame");
  close->setGeometry(5, 320, 560, 36);
  auto* closeLayout = new QHBoxLayout(close);
  closeLayout->setContentsMargins(0, 0, 0, 0);
  yes_ = MakeButton(close, "S_ButtonImageSel_Yes_button", 0, 0, 270, 34);
  no_ = MakeButton(close, "S_ButtonImageSel_No_button", 0, 0, 270, 34);
  closeLayout->addWidget(yes_);
  closeLayout->addWidget(no_);

  languageChange();
  resize(QSize(570, 360).expandedTo(minimumSizeHint()));

  connect(copy_, &QPushButton::clicked, this, &S_ButtonImageSelDlg::S_ButtonImageSel_Copy_button_clicked);
  connect(del_, &QPushButton::clicked, this, &S_ButtonImageSelDlg::S_ButtonImageSel_Del_button_clicked);
  connect(delAll_, &QPushButton::clicked, this, &S_ButtonImageSelDlg::S_ButtonImageSel_DelAll_button_clicked);
  connect(find_, &QPushButton::clicked, this, &S_ButtonImageSelDlg::S_ButtonImageSel_FindImg_button_clicked);
  connect(backup_, &QPushButton::clicked, this, &S_ButtonImageSelDlg::S_ButtonImageSel_BackupImg_button_clicked);
  connect(yes_, &QPushButton::clicked, this, &S_ButtonImageSelDlg::S_ButtonImageSel_Yes_button_clicked);
  connect(no_, &QPushButton::clicked, this, &S_ButtonImageSelDlg::S_ButtonImageSel_No_button_clicked);
  connect(pageGroup_, &QButtonGroup::idClicked, this, &S_ButtonImageSelDlg::S_ButtonImageSel_Page_buttonGroup_clicked);
  connect(view_, &QListWidget::itemPressed, this, &S_ButtonImageSelDlg::S_ButtonImageSel_iconView_onItem);
  init();
}

S_ButtonImageSelDlg::~S_ButtonImageSelDlg() = default;

void S_ButtonImageSelDlg::init() {
  count_ = 0;
  page_ = 0;
  count_ = int(ImageFiles().size());
  setGeometry(115, 60, 570, 360);
  frame_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  title_->setText(toUniString2(kTitle, 0));
  copy_->setText(toUniString(apubBtnImgDesc[0]));
  del_->setText(toUniString(apubBtnImgDesc[1]));
  delAll_->setText(toUniString(apubBtnImgDesc[7]));
  find_->setText(toUniString(apubBtnImgDesc[8]));
  backup_->setText(toUniString(apubBtnImgDesc[10]));
  pageUp_->setText(toUniString(apubBtnImgDesc[2]));
  pageDn_->setText(toUniString(apubBtnImgDesc[3]));
  yes_->setText(toUniString(apubYesNo[4]));
  no_->setText(toUniString(apubYesNo[5]));
  DoImageDisplay(0, 0);
}

void S_ButtonImageSelDlg::languageChange() { setWindowTitle(QStringLiteral("BUTTON IMAGE SELECTION")); }

// A longer name would be cut by the fixed kNameLen + 1 byte buffer of getImgFilename and match no
// file, so such files are left out of the pages, the search and count_.
QStringList S_ButtonImageSelDlg::ImageFiles() {
  QStringList names = PictureFiles(QString::fromStdString(ImageDir()));
  names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return n.size() > kNameLen; }),
              names.end());
  return names;
}

// page counts from 0 and select from 1, with 0 for no highlight; select equals the row in the view
// because NO IMAGE holds row 0. clear drops the earlier items along with the highlight, so turning
// the page loses a choice not yet confirmed.
void S_ButtonImageSelDlg::DoImageDisplay(int page, int select) {
  view_->clear();
  // Added first so that it lands in row 0 of each page; the Yes and Del handlers tell it from a
  // picture by that row alone.
  auto* none = new QListWidgetItem(QIcon(QString::fromStdString(ProgramDir() + "/image/noimage.png")),
                                   toUniString(kNoImage), view_);
  none->setFlags(none->flags() & ~Qt::ItemIsDragEnabled);
  const QStringList files = ImageFiles();
  const QString folder = QString::fromStdString(ImageDir()) + "/";
  int added = 0;
  for (int i = kPerPage * page; i < std::min(int(files.size()), kPerPage * page + kPerPage); ++i) {
    QPixmap picture;
    QImageReader reader(folder + files[i]);
    QSize size = reader.size();
    if (size.isValid()) {
      // The reader itself delivers the picture at key size with its proportions kept: 204 x 78 is
      // limited by the width and becomes 102 x 39. When the size cannot be told beforehand, the
      // picture is read unscaled.
      size.scale(kKeyWidth, kKeyHeight, Qt::KeepAspectRatio);
      reader.setScaledSize(size);
    }
    picture = QPixmap::fromImage(reader.read());
    auto* item = new QListWidgetItem(QIcon(picture), toUniString(files[i]), view_);
    item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    if (select != 0 && ++added == select) view_->setCurrentItem(item);
  }
  DoPageDisplay();
}

void S_ButtonImageSelDlg::DoPageDisplay() {
  char text[32];
  // Rounds up by way of the last index: kPerPage + 1 pictures give kPerPage / kPerPage + 1, so 2
  // pages. With no pictures, -1 / kPerPage truncates to 0 for a page size above 1, and the label
  // reads "1 / 1".
  std::snprintf(text, sizeof text, "%d / %d", page_ + 1, (count_ - 1) / kPerPage + 1);
  pageLabel_->setText(toUniString2(text, 0));
}

// Takes the first name in list order that begins with prefix, matching case; an empty prefix takes
// the first picture. Position kPerPage, for instance, gives page 1 and select 1. With no match the
// view stays as it is.
void S_ButtonImageSelDlg::DoImageFind(const QString& prefix) {
  const QStringList files = ImageFiles();
  for (int i = 0; i < int(files.size()); ++i) {
    if (!files[i].startsWith(prefix, Qt::CaseSensitive)) continue;
    page_ = i / kPerPage;
    DoImageDisplay(page_, i % kPerPage + 1);
    return;
  }
}

void S_ButtonImageSelDlg::S_ButtonImageSel_Page_buttonGroup_clicked(int id) {
  doTouchBuzzer();
  // The page count rounds up and is 0 for an empty folder, so paging down stops at the last page.
  // At either end the view is not rebuilt and the highlight stays.
  if (id == 0 && page_ > 0) {
    --page_;
  } else if (id == 1 && page_ + 1 < (count_ + kPerPage - 1) / kPerPage) {
    ++page_;
  } else {
    return;
  }
  DoImageDisplay(page_, 0);
}

void S_ButtonImageSelDlg::S_ButtonImageSel_iconView_onItem(QListWidgetItem*) { doTouchBuzzer(); }

void S_ButtonImageSelDlg::End(int result) {
  done(result);
}

void S_ButtonImageSelDlg::S_ButtonImageSel_Yes_button_clicked() {
  doTouchBuzzer();
  QListWidgetItem* item = view_->currentItem();
  // Nothing highlighted counts as leaving without a choice; this differs from NO IMAGE below,
  // which ends with 1 and an empty name.
  if (item == nullptr) {
    End(0);
    return;
  }
  chosen_ = view_->row(item) == 0 ? QString() : item->text();
  End(1);
}

void S_ButtonImageSelDlg::S_ButtonImageSel_No_button_clicked() {
  doTouchBuzzer();
  End(0);
}

void S_ButtonImageSelDlg::keyPressEvent(QKeyEvent* event) {
  // No key is passed on to the base class, so QDialog's own handling of Enter and Escape does not
  // apply.
  event->accept();
  if (event->key() == kKeyDone || event->key() == Qt::Key_Escape) End(0);
}

// Writes at most size - 1 bytes and then the terminator: with size 5, "key.png" comes out as
// "key.". An empty choice gives an empty string, and a null or zero-sized buffer is left alone.
void S_ButtonImageSelDlg::getImgFilename(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return;
  const QByteArray name = chosen_.toLatin1();
  const size_t n = std::min(size - 1, size_t(name.size()));
  std::memcpy(buffer, name.constData(), n);
  buffer[n] = '\0';
}

// The caller must provide kNameLen + 1 bytes; no length is checked here.
void S_ButtonImageSelDlg::getImgFilename(unsigned char* dst) const {
  getImgFilename(reinterpret_cast<char*>(dst), kNameLen + 1);
}

// Gives kMediumSd or kMediumUsb, and -1 for any other menu result. HoldMacros follows each popup,
// question and message in this dialog, so a new prompt needs the same call.
int S_ButtonImageSelDlg::AskMedium(const char* title) {
  const int medium = DspPopupMenu(2, title, kMedia, 0, 0, 2, 280, 999, 999);
  HoldMacros();
  return medium == kMediumSd || medium == kMediumUsb ? medium : -1;
}

// On failure the error has already been shown and there is nothing to close; on success the caller
// owes a CloseMedium with the same medium.
bool S_ButtonImageSelDlg::OpenMedium(int medium) {
  const int rc = medium == kMediumSd ? SD_Open() : USB_Open(0);
  if (rc == 0) return true;
  DispErr(GetECRpxgp(), medium == kMediumSd ? kErrInvalidSd : kErrInvalidUsb);
  HoldMacros();
  return false;
}

void S_ButtonImageSelDlg::CloseMedium(int medium) {
  if (medium == kMediumSd)
    SD_Close();
  else
    USB_Close();
}

void S_ButtonImageSelDlg::S_ButtonImageSel_Copy_button_clicked() {
  doTouchBuzzer();
  const int medium = AskMedium(apubBtnImgDesc[0]);
  if (medium < 0) return;
  const std::string question =
      std::string(apubBtnImgDesc[medium == kMediumSd ? 4 : 13]) + "\n" + kSure;
  uint8_t answer = 0;
  AreUSureWithMsgTitle(apubBtnImgDesc[5], question.c_str(), &answer, 0);
  HoldMacros();
  // The order of the two tests opens the medium only after a yes, so a refusal leaves nothing to
  // close.
  if (answer != 1 || !OpenMedium(medium)) return;
  const QString source = QString::fromStdString(MediaDir() + "/image");
  std::error_code ec;
  fs::create_directories(ImageDir(), ec);
  CopyCount n;
  CopyPictures(source, ImageDir(), n);
  // The store's own pictures replace those of the same name.
  GetStoreName();
  // Must follow the shared pictures, or they would overwrite the store's. A name found in both
  // places counts twice: 5 shared and 2 of the store's give 7 copied, though one repeated name
  // among them leaves 6 files.
  if (aubStoreName[0] != '\0') CopyPictures(source + "/" + QString::fromLatin1(aubStoreName), ImageDir(), n);
  CloseMedium(medium);
  // Counted afresh from the folder, since replaced files and over-long names make the copy total
  // differ from the number shown.
  count_ = int(ImageFiles().size());
  page_ = 0;
  DoImageDisplay(0, 0);
  DspMessageBox(GetECRpxgp(), apubBtnImgDesc[0], CountText(n, "IMAGES COPIED", "NOT COPIED").c_str(), 0);
  HoldMacros();
}

void S_ButtonImageSelDlg::S_ButtonImageSel_BackupImg_button_clicked() {
  doTouchBuzzer();
  const int medium = AskMedium(apubBtnImgDesc[10]);
  if (medium < 0) return;
  uint8_t answer = 0;
  AreUSureWithMsg(apubBtnImgDesc[medium == kMediumSd ? 11 : 12], 0, &answer, 0);
  HoldMacros();
  if (answer != 1 || !OpenMedium(medium)) return;
  GetStoreName();
  const std::string store = MediaDir() + "/image/" + aubStoreName;
  std::error_code ec;
  // An existing folder is no error, so a repeated backup goes on and replaces files of the same
  // name.
  fs::create_directories(store, ec);
  CopyCount n;
  if (ec)
    n.failed = int(ImageFiles().size());
  else
    CopyPictures(QString::fromStdString(ImageDir()), store, n);
  CloseMedium(medium);
  doBuzzerSound(11, 0, 120);
  DspMessageBox(GetECRpxgp(), apubBtnImgDesc[10], CountText(n, "IMAGES BACKED UP", "NOT BACKED UP").c_str(), 0);
  HoldMacros();
}

void S_ButtonImageSelDlg::S_ButtonImageSel_Del_button_clicked() {
  doTouchBuzzer();
  QListWidgetItem* item = view_->currentItem();
  if (item == nullptr || view_->row(item) == 0) {
    DispErr(GetECRpxgp(), kErrNothingSelected);
    HoldMacros();
    return;
  }
  // Copied out before DoImageDisplay clears the view and deletes the item; the result message
  // still needs the name.
  const QString name = item->text();
  const std::string question = std::string(apubBtnImgDesc[1]) + " " + name.toStdString() + "\n" + kSure;
  uint8_t answer = 0;
  AreUSureWithMsgTitle(apubBtnImgDesc[6], question.c_str(), &answer, 0);
  HoldMacros();
  if (answer != 1) return;
  // Only a listed picture of the folder itself: the name is one of the
  // folder's own entries, never a path.
  bool removed = false;
  if (ImageFiles().contains(name)) {
    std::error_code ec;
    // fs::remove returns false without an error when the file is already gone, so that case is
    // reported as NOT DELETED too.
    removed = fs::remove(fs::path(ImageDir()) / name.toStdString(), ec) && !ec;
  }
  count_ = int(ImageFiles().size());
  // Steps back when the deleted picture was the only one on the last page: with kPerPage + 1
  // before, page 1 is now past the last page index, 0.
  if (page_ > (count_ - 1) / kPerPage && page_ > 0) --page_;
  DoImageDisplay(page_, 0);
  const std::string result = name.toStdString() + (removed ? "\nDELETED" : "\nNOT DELETED");
  DspMessageBox(GetECRpxgp(), apubBtnImgDesc[1], result.c_str(), 0);
  HoldMacros();
}

void S_ButtonImageSelDlg::S_ButtonImageSel_DelAll_button_clicked() {
  doTouchBuzzer();
  const std::string question = std::string(apubBtnImgDesc[7]) + "\n" + kSure;
  uint8_t answer = 0;
  AreUSureWithMsgTitle(apubBtnImgDesc[6], question.c_str(), &answer, 0);
  HoldMacros();
  if (answer != 1) return;
  CopyCount n;
  std::error_code ec;
  // Takes in each entry of the folder, not only pictures, and a subfolder counts as one. If the
  // folder cannot be opened, ec ends the loop at once and the message reports 0 deleted.
  for (fs::directory_iterator it(ImageDir(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code gone;
    fs::remove_all(it->path(), gone);  // a link goes, never what it points to
    ++(gone ? n.failed : n.done);
  }
  count_ = int(ImageFiles().size());
  page_ = 0;
  DoImageDisplay(0, 0);
  DspMessageBox(GetECRpxgp(), apubBtnImgDesc[7], CountText(n, "FILES DELETED", "NOT DELETED").c_str(), 0);
  HoldMacros();
}

void S_ButtonImageSelDlg::S_ButtonImageSel_FindImg_button_clicked() {
  doTouchBuzzer();
  char text[kNameLen + 2] = {};
  const int rc = GetStrInput(apubBtnImgDesc[9], "", text, sizeof text, kNameLen, 0, 0, 2);
  HoldMacros();
  if (rc < 0) return;
  const std::string folder = ImageDir() + "/";
  // A nonzero result ends the search before the view is touched, so page and highlight stay.
  if (find_file(folder.c_str(), text, uint16_t(std::strlen(text))) != 0) {
    DispErr(GetECRpxgp(), kErrFileNotFound);
    HoldMacros();
    return;
  }
  DoImageFind(QString::fromLatin1(text));
}
