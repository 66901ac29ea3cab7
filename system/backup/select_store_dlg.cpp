/*
 * Lets the user pick, make or delete a store folder on the SD card or USB stick. RunSelectStore
 * builds the dialog, sets the medium, has ShowStoreName read the folder names and only then runs
 * it, so a medium that cannot be read never brings it up. folders_ and the list widget hold the
 * same rows in the same order, and swChoice indexes both. The medium is mounted for one operation
 * at a time, and OPEN hands its choice on in the shared aubStoreName.
 */
#include "system/backup/select_store_dlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "reports/backup/backup_medium.h"
#include "reports/report_names.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "system/dialog_parts.h"

namespace {

constexpr const char* kOptCaptions[4] = {"OPEN", "NEW", "DELETE", "CLOSE"};
enum { kOpen = 0, kNew = 1, kDelete = 2, kClose = 3 };

// Folds only ASCII a to z, so "Shop2" becomes "SHOP2" and other bytes stay as they are. It serves
// sorting and display; the medium's own spelling stays in folders_.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

}  // namespace

SelectStoreDlg::SelectStoreDlg(QWidget* parent, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName("SelectStoreDlg");
  setModal(true);
  frame_ = new QFrame(this);
  frame_->setObjectName("SelectStore_Frame");
  frame_->setGeometry(0, 0, 380, 310);
  frame_->setFrameShape(QFrame::Box);
  title_ = MakeLabel(frame_, "SelectStore_Label", 5, 5, 370, 35);
  title_->setFrameShape(QFrame::Box);
  optFrame_ = new QFrame(frame_);
  optFrame_->setObjectName("SelectStore_Opt_Frame");
  optFrame_->setGeometry(5, 45, 370, 260);
  name_ = MakeButton(optFrame_, "SelectStore_Name_Btn", 0, 0, 200, 40);
  list_ = new QListWidget(optFrame_);
  list_->setObjectName("SelectStore_DspBox");
  list_->setGeometry(0, 45, 200, 215);
  opt_ = new QButtonGroup(this);
  opt_->setObjectName("SelectStore_Opt_GBtn");
  open_ = MakeButton(optFrame_, "SelectStore_Open_Btn", 210, 0, 160, 60);
  new_ = MakeButton(optFrame_, "SelectStore_New_Btn", 210, 66, 160, 60);
  delete_ = MakeButton(optFrame_, "SelectStore_Delete_Btn", 210, 132, 160, 60);
  close_ = MakeButton(optFrame_, "SelectStore_Close_Btn", 210, 198, 160, 60);
  opt_->addButton(open_, kOpen);
  opt_->addButton(new_, kNew);
  opt_->addButton(delete_, kDelete);
  opt_->addButton(close_, kClose);
  // Needs opt_ filled, since it walks the group's buttons, and must come before init, which writes
  // the captions this call blanks.
  languageChange();
  connect(opt_, &QButtonGroup::idClicked, this, &SelectStoreDlg::SelectStore_Opt_Btn_clicked);
  connect(list_, &QListWidget::itemClicked, this, &SelectStoreDlg::SelectStore_DspBox_clicked);
  connect(name_, &QPushButton::clicked, this, &SelectStoreDlg::SelectStore_Name_Btn_clicked);
  init();
}

void SelectStoreDlg::languageChange() {
  setWindowTitle("Select Store Name");
  title_->setText(QString());
  name_->setText(QString());
  for (QAbstractButton* b : opt_->buttons()) b->setText(QString());
}

void SelectStoreDlg::init() {
  setGeometry(210, 85, 380, 310);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  Fill(frame_, QColor(116, 181, 255));
  Fill(title_, QColor(170, 170, 255));
  title_->setText(Caption("SELECT STORE NAME"));
  for (int id = 0; id < 4; ++id) opt_->button(id)->setText(Caption(kOptCaptions[id]));
  // This runs inside the constructor, so a medium has to be assigned after construction, as
  // RunSelectStore does.
  ubMedium = 0;
  swChoice = -1;
}

int SelectStoreDlg::ShowStoreName() {
  if (MountMedium(ubMedium) != 0) {
    ReleaseMacros();
    return MountError(ubMedium);
  }
  // The medium is mounted by now, so this failure has to unmount it as well; the one above has
  // nothing to undo.
  if (MakeBackupFolder() != 0) {
    UnmountMedium(ubMedium);
    ReleaseMacros();
    return MountError(ubMedium);
  }
  GetStoreName();
  name_->setText(toUniString(aubStoreName, 0));
  std::vector<std::string> names = ListStoreFolders();
  // Compares upper-case forms, so "alpha" comes before "Beta"; plain byte order would put the
  // capital first.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  UnmountMedium(ubMedium);
  folders_ = names;
  list_->clear();
  for (const std::string& n : folders_) list_->addItem(toUniString(Upper(n).c_str(), 0));
  return 0;
}

// Turns -1 or a row past the end into an empty name, which OPEN and DELETE both take as nothing
// chosen.
std::string SelectStoreDlg::FolderOf(int row) const {
  return row >= 0 && size_t(row) < folders_.size() ? folders_[size_t(row)] : std::string();
}

void SelectStoreDlg::SelectStore_DspBox_clicked(QListWidgetItem* item) {
  doTouchBuzzer();
  swChoice = int16_t(list_->row(item));
}

void SelectStoreDlg::SelectStore_Name_Btn_clicked() {
  doTouchBuzzer();
  list_->clearSelection();
  list_->setCurrentRow(-1);
  swChoice = -1;
}

void SelectStoreDlg::SelectStore_Opt_Btn_clicked(int id) {
  doTouchBuzzer();
  switch (id) {
    case kOpen: {
      const std::string folder = FolderOf(swChoice);
      if (!folder.empty()) {
        // Clearing the whole array first keeps the tail of a longer earlier name from surviving;
        // at most kStoreNameLen bytes are copied.
        std::memset(aubStoreName, 0, sizeof aubStoreName);
        std::memcpy(aubStoreName, folder.data(), std::min(folder.size(), size_t(kStoreNameLen)));
      }
      accept();
      break;
    }
    case kNew: NewStore(); break;
    case kDelete: DeleteStore(); break;
    case kClose: reject(); break;
    default: break;
  }
}

void SelectStoreDlg::NewStore() {
  remote_global* ctx = GetECRpxgp();
  if (MountMedium(ubMedium) != 0) {
    DispErr(ctx, MountError(ubMedium));
    return;
  }
  char typed[kStoreNameLen + 1] = {};
  if (GetStrInput("MAKE NEW STORE", nullptr, typed, sizeof typed, kStoreNameLen, 0, 1, 0) == 0 && typed[0]) {
    const std::string name(typed, strnlen(typed, kStoreNameLen));
    const int rc = MakeStoreFolder(name);
    if (rc == 0) {
      // The new name goes to row 0 of both folders_ and the list, whatever its place in the
      // alphabet, so the rows stay matched and the new store is ready for OPEN.
      folders_.insert(folders_.begin(), name);
      list_->insertItem(0, toUniString(name.c_str(), 0));
      list_->setCurrentRow(0);
      swChoice = 0;
    } else {
      // A negative rc is shown as it is; a positive one is replaced by FileError's code for the
      // medium.
      DispErr(ctx, rc < 0 ? rc : FileError(ubMedium));
    }
  }
  UnmountMedium(ubMedium);
}

void SelectStoreDlg::DeleteStore() {
  const std::string folder = FolderOf(swChoice);
  if (folder.empty()) return;
  remote_global* ctx = GetECRpxgp();
  if (MountMedium(ubMedium) != 0) {
    DispErr(ctx, MountError(ubMedium));
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "DELETE %s STORE?", Upper(folder).c_str());
  uint8_t yes = 0;
  AreUSureWithMsgTitle("DELETE STORE", text, &yes, 0);
  if (yes == 1) {
    const int rc = DeleteStoreFolder(folder);
    if (rc == 0) {
      // The non-empty folder name proved swChoice in range, so it can index both. takeItem hands
      // the item over to the caller, hence the delete.
      folders_.erase(folders_.begin() + swChoice);
      delete list_->takeItem(swChoice);
      swChoice = -1;
    } else {
      DispErr(ctx, rc < 0 ? rc : FileError(ubMedium));
    }
  }
  UnmountMedium(ubMedium);
}

int RunSelectStore(int medium) {
  SelectStoreDlg dlg(nullptr);
  dlg.ubMedium = uint8_t(medium == kMediumUsb ? kMediumUsb : kMediumSd);
  if (const int rc = dlg.ShowStoreName(); rc < 0) {
    DispErr(GetECRpxgp(), rc);
    return rc;
  }
  return dlg.exec() == QDialog::Accepted ? 0 : -1;
}
