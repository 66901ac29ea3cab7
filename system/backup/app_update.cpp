/*
 * Installs the application program from an SD or USB medium, or copies it there with its SHA-256
 * sum. RunAppUpdate asks for operation and medium, opens the medium and branches. The update path
 * checks the sum before it starts the updater, and closes the medium itself. The backup path runs
 * S_AppUpgradeDlg, whose timer starts the copy inside exec() and whose Close button closes the
 * medium. The copy runs on the GUI thread and reports each block through a callback, which stores
 * the counts in the dialog and moves its bar.
 */
#include "system/backup/app_update.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "devices/device_layer.h"
#include "devices/media.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "platform/child.h"
#include "platform/data_root.h"
#include "platform/fd_io.h"
#include "platform/settings.h"
#include "reports/report_names.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "system/dialog_parts.h"
#include "system/hwtest/hw_tests.h"

namespace {

constexpr const char* apubUpdateMenuDesc[2] = {"APPLICATION UPDATE", "APPLICATION BACKUP"};
constexpr const char* kMediumMenu[2] = {"SD", "USB"};
// Read by fixed index in S_AppUpgradeDlg: 0 is the title, 9 stands during the copy, 6 follows
// success, and 7 or 8 follows a failure on SD or USB. Moving an entry changes which message
// appears.
constexpr const char* apubUpdateDesc[10] = {"APPLICATION UPDATE",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "BACKUP COMPLETE.",
                                            "BACKUP FAIL. PLEASE CHECK SD CARD",
                                            "BACKUP FAIL. PLEASE CHECK USB",
                                            "PLEASE WAIT... APPLICATION IS BEING BACKUP!"};
constexpr const char* kProgramName = "zoq900";
constexpr const char* kSumName = "zoq900.sha256";
constexpr const char* kNoUpdaterTitle = "PLEASE UPDATE the xlib900.bin";
constexpr int kSureDesc = 85;  // "ARE YOU SURE?"
constexpr int kBlock = 8192;

// Gives lower-case digits, which is why VerifyProgramOnMedium lowers the sum it reads before
// comparing.
std::string Hex(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

// The text as a whole file next to its final name, then renamed over it.
bool ReplaceFile(const std::string& path, const std::string& text) {
  const std::string fresh = path + ".new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  // The data must be on disk before the rename, or a power loss could leave the final name on an
  // incomplete file.
  const bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  // close() stands first in the condition so that the descriptor is released on every path, also
  // after a failed write.
  if (::close(fd) != 0 || !ok || std::rename(fresh.c_str(), path.c_str()) != 0) {
    std::remove(fresh.c_str());
    return false;
  }
  return true;
}

void ShowErr(int code, const char* title = nullptr) {
  remote_global* ctx = GetECRpxgp();
  if (title == nullptr) {
    DispErr(ctx, code);
    return;
  }
  char text[64] = {};
  ErrorText(ctx, code, text, sizeof text);
  ScreenDisplay().DispErr(ctx, code, title, text);
}

// The SHA-256 of a file in hexadecimal; empty when it cannot be read.
std::string FileSum(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Reads the file to its end through the device. A real sum has 64 digits, so an empty result can
  // only mean failure.
  if (!hash.addData(&f)) return {};
  return Hex(hash.result());
}

// Expects the medium already open from RunAppUpdate; each way out calls SD_Close, for USB as well.
// The medium is 0 for SD and 1 for USB.
void Update(int medium) {
  const int checkErr = medium == 0 ? kErrCheckSd : kErrCheckUsb;
  if (find_file(appupdate::MediumFolder().c_str(), kProgramName, 0) != 0) {
    SD_Close();
    ShowErr(checkErr);
    return;
  }
  // Only a program whose sum the medium carries is handed to the updater.
  if (appupdate::VerifyProgramOnMedium() != 0) {
    SD_Close();
    ShowErr(medium == 0 ? kErrInvalidSd : kErrInvalidUsb, apubUpdateMenuDesc[0]);
    return;
  }
  RunHostCommand({"mount", "/", "-o", "remount,rw"});
  const std::string updater = appupdate::UpdaterProgram();
  if (::access(updater.c_str(), X_OK) != 0) {
    ShowErr(kErrFileNotFound, kNoUpdaterTitle);
    SD_Close();
    return;
  }
  // The running program stays at hand until the updater has put the new one in place.
  std::error_code ec;
  // overwrite_existing lets a later update replace the .prev of an earlier one; the copy would
  // otherwise fail as soon as one existed.
  std::filesystem::copy_file(appupdate::ProgramFile(), appupdate::ProgramFile() + ".prev",
                             std::filesystem::copy_options::overwrite_existing, ec);
  // The updater receives the medium as "0" or "1". SD_Close waits until it has returned, because
  // the new program is installed from that medium.
  const int status = RunProgram({updater, std::to_string(medium), "-qws"});
  SD_Close();
  char text[64];
  if (status == 0) {
    std::snprintf(text, sizeof text, "COMPLETE!");
  } else {
    std::snprintf(text, sizeof text, "UPDATE FAILED (%d)", status);
  }
  DspMessageBox(GetECRpxgp(), apubUpdateMenuDesc[0], text, 0);
}

void Backup(QWidget* parent, int medium) {
  S_AppUpgradeDlg dlg(parent, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  dlg.setType(medium == 0 ? 2 : 3);
  dlg.exec();
}

}  // namespace

namespace appupdate {

std::string ProgramFile() { return ProgramDir() + "/" + kProgramName; }
std::string MediumFolder() { return MediaDir() + "/" + kProgramName; }
std::string UpdaterProgram() { return Setting("update.program", "/usr/X11R6/lib/update_900"); }

int CopyProgramToMedium(const std::function<void(int64_t, int64_t)>& progress) {
  const std::string folder = MediumFolder();
  // An empty file name asks find_file about the folder itself. mkdir() makes one level only, so
  // the media folder has to exist.
  if (find_file(folder.c_str(), "", 0) != 0 && ::mkdir(folder.c_str(), 0755) != 0) return -1;
  const int in = ::open(ProgramFile().c_str(), O_RDONLY);
  if (in < 0) return -1;
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    ::close(in);
    return -1;
  }
  const int64_t total = st.st_size;
  const std::string target = folder + "/" + kProgramName, fresh = target + ".new";
  const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
  if (out < 0) {
    ::close(in);
    return -1;
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  char buffer[kBlock];
  int64_t done = 0;
  bool ok = true;
  // Each pass reads at offset done, so an interrupted read is simply repeated. A 20000-byte file
  // normally takes passes of 8192, 8192 and 3616 bytes, reported as 8192, 16384 and 20000 of
  // 20000.
  while (ok && done < total) {
    const ssize_t got = ::pread(in, buffer, sizeof buffer, done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = false;  // shorter than it said
      break;
    }
    ok = WriteAll(out, buffer, size_t(got));
    // The sum covers the bytes read from the source, not those on the medium, so a later check can
    // detect a copy that was damaged on the way.
    hash.addData(QByteArrayView(buffer, got));
    done += got;
    if (progress) progress(done, total);
  }
  // An empty file never enters the loop, so the callback gets its one report here.
  if (progress && total == 0) progress(0, 0);
  ok = ok && ::fsync(out) == 0;
  ::close(in);
  if (::close(out) != 0) ok = false;
  // The earlier copy is replaced only by a whole new one.
  if (!ok || std::rename(fresh.c_str(), target.c_str()) != 0) {
    std::remove(fresh.c_str());
    return -1;
  }
  // The line holds digest, two blanks and name, as sha256sum writes it; VerifyProgramOnMedium
  // reads only the first word.
  if (!ReplaceFile(folder + "/" + kSumName, Hex(hash.result()) + "  " + kProgramName + "\n")) return -1;
  ::sync();
  return 0;
}

int VerifyProgramOnMedium() {
  const std::string folder = MediumFolder();
  const std::string actual = FileSum(folder + "/" + kProgramName);
  if (actual.empty()) return -1;
  std::ifstream sum(folder + "/" + kSumName);
  std::string expected;
  // A SHA-256 has 32 bytes and so 64 hexadecimal digits; a first word of another length counts as
  // no sum.
  if (!(sum >> expected) || expected.size() != 64) return -2;
  for (char& c : expected) c = char(std::tolower(static_cast<unsigned char>(c)));
  return expected == actual ? 0 : -3;
}

}  // namespace appupdate

S_AppUpgradeDlg::S_AppUpgradeDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "S_AppUpgradeDlg");
  setModal(modal);
  auto* frame = new QFrame(this);
  frame->setObjectName("S_AppUpgrade_Main_Frame");
  frame->setGeometry(0, 0, 800, 480);
  title_ = MakeLabel(this, "S_AppUpgrade_MainLabel", 0, 0, 800, 35);
  title_->setFrameStyle(QFrame::Box);
  title_->setStyleSheet("background-color: rgb(170, 170, 255);");
  auto* sub = new QFrame(this);
  sub->setObjectName("S_AppUpgrade_SubFrame");
  sub->setGeometry(0, 35, 800, 445);
  sub->setStyleSheet("#S_AppUpgrade_SubFrame { background-color: rgb(116, 181, 255); }");
  group_ = new QGroupBox(sub);
  group_->setObjectName("S_AppUpgrade_groupBox");
  group_->setGeometry(5, 5, 790, 380);
  group_->setStyleSheet("#S_AppUpgrade_groupBox { background-color: rgb(239, 239, 239); }");
  status_ = MakeLabel(group_, "S_AppUpgrade_Label", 105, 120, 580, 70);
  status_->setStyleSheet("background-color: rgb(217, 245, 255);");
  status_->setWordWrap(true);
  progress_ = new QProgressBar(group_);
  progress_->setObjectName("S_AppUpgrade_Progress");
  progress_->setGeometry(105, 200, 580, 30);
  close_ = MakeButton(this, "S_AppUpgrade_button_Close", 5, 437, 790, 38);
  connect(close_, &QPushButton::clicked, this, &S_AppUpgradeDlg::S_AppUpgrade_button_Close_clicked);
  // languageChange() blanks the captions and init() fills them, so the reverse order would leave
  // title and button empty.
  languageChange();
  init();
}

void S_AppUpgradeDlg::init() {
  setGeometry(0, 0, 800, 480);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  title_->setText(toUniString2(apubUpdateDesc[0], 0));
  status_->setFont(VeraMono(14));
  close_->setFont(VeraMono(14));
  close_->setText(toUniString(apubYesNo[2]));
  close_->setEnabled(false);
  progressCount_ = 0;
  fileSize_ = 0;
  // One shot after 1000 ms: the dialog gets on screen first, because the copy then holds the GUI
  // thread until it ends.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &S_AppUpgradeDlg::DoUpgrade);
  timer_.start(1000);
}

void S_AppUpgradeDlg::languageChange() {
  setWindowTitle("APPLICATION UPGRADE");
  title_->clear();
  status_->clear();
  group_->setTitle(QString());
  close_->setText(QString());
}

void S_AppUpgradeDlg::setType(unsigned char type) { type_ = type; }

void S_AppUpgradeDlg::DoUpgrade() {
  timer_.stop();
  status_->setText(toUniString2(apubUpdateDesc[9], 0));
  // Lets the waiting text be painted before the copy blocks the event loop. Keys handled here
  // cannot close the dialog, as Close is still disabled.
  QCoreApplication::processEvents();
  const int rc = appupdate::CopyProgramToMedium([this](int64_t done, int64_t total) {
    fileSize_ = int32_t(total);
    progressCount_ = int32_t(done);
    SetProgress();
  });
  progress_->hide();
  doBuzzerSound(12, 0, 120);
  QCoreApplication::processEvents();
  status_->setText(toUniString2(apubUpdateDesc[rc == 0 ? 6 : type_ == 2 ? 7 : 8], 0));
  close_->setEnabled(true);
}

void S_AppUpgradeDlg::SetProgress() {
  // A file of 0 bytes gives a maximum of 1 and value 1, a full bar; Qt would show a maximum of 0
  // as a busy indicator.
  progress_->setMaximum(fileSize_ > 0 ? fileSize_ : 1);
  progress_->setValue(fileSize_ > 0 ? progressCount_ : 1);
}

void S_AppUpgradeDlg::S_AppUpgrade_button_Close_clicked() {
  doTouchBuzzer();
  SD_Close();
  timer_.stop();
  // The base version has to be named: a plain reject() would come back here through the override,
  // as Close is enabled, and never end.
  QDialog::reject();
}

// Close is the only way out, and only once the copy has ended.
void S_AppUpgradeDlg::reject() {
  if (close_->isEnabled()) S_AppUpgrade_button_Close_clicked();
}

void S_AppUpgradeDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == kKeyDone || event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

namespace hwtest {

void RunAppUpdate(QWidget* parent) {
  remote_global* ctx = GetECRpxgp();
  const int operation = DspPopupMenu(2, apubUpdateMenuDesc[0], apubUpdateMenuDesc, 0, 0, 2, 280, kPopupCentre,
                                     kPopupCentre);
  if (operation < 0 || operation > 1) return;
  const int medium = DspPopupMenu(2, apubUpdateMenuDesc[operation], kMediumMenu, 0, 0, 2, 280, kPopupCentre,
                                  kPopupCentre);
  if (medium < 0 || medium > 1) return;
  uint8_t yes = 0;
  AreUSure(ctx, kSureDesc, 0, &yes, 0);
  if (yes != 1) return;
  if (uint16_t(medium == 0 ? SD_Open() : USB_Open(0)) != 0) {
    ShowErr(medium == 0 ? kErrCheckSd : kErrCheckUsb);
    return;
  }
  if (operation == 0) {
    Update(medium);
  } else {
    Backup(parent, medium);
  }
}

}  // namespace hwtest
