/*
 * Enrols, deletes and matches fingerprint templates kept as fixed-size records in one data file.
 * setCode picks the code and the mode after construction: in enrol mode the first button stores a
 * print for that code, otherwise it reads a finger and searches the records for it. found_
 * remembers whether the code has a record, which decides whether enrolling asks first and whether
 * deleting does anything. The fingerprint library is loaded for a single operation, and a
 * successful match leaves its code for getCode before the dialog accepts.
 */
#include "entry/fingerenroldlg.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cerrno>
#include <cstring>
#include <vector>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/message_box.h"
#include "entry/text_conv.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"

// The order is fixed: Desc below indexes this table by position, so a text inserted in the middle
// would shift the messages after it.
const char* const apubFingerDesc[15] = {
    "FINGERPRINTS", "CORRECTION",       "CONTINUE", "GET IMAGE",   "SAVE IMAGE",
    "ENROL",        "DELETE",           "ALREADY EXIST. \nOVERRIDE FINGERPRINTS?",
    "FINGERPRINTS NOT FOUND",           "FINGERPRINTS FOUND",      "LIBRARY ERROR",
    "FILE ERROR",   "DELETE THE FINGERPRINTS?", "MATCH",           "NOT MATCH",
};

std::string FingerDataPath() { return LibDir() + "/fingerdata.dat"; }
std::string FingerTempPath() { return LibDir() + "/fingertemp.dat"; }
// A path from the settings is used as it stands; the library directory is consulted only when the
// setting is empty.
std::string FingerLibraryPath() {
  std::string path = Setting("fingerprint.library", "");
  return path.empty() ? LibDir() + "/libfingerapi.so.1.0.0" : path;
}

namespace {

enum Desc {
  kTitle = 0, kEnrol = 5, kDelete = 6, kOverride = 7, kNotFound = 8, kFound = 9,
  kLibraryError = 10, kFileError = 11, kAskDelete = 12, kMatch = 13, kNotMatch = 14,
};
constexpr const char* kWait = "PLEASE WAIT..";
constexpr int kImageLen = kFingerImageWidth * kFingerImageHeight;

// The fingerprint library for one operation: closed however the operation
// ends. Every look-up and every call is followed by dlerror, and an answer
// there counts as a failure of the library.
class FingerLib {
 public:
  using GetFingerFn = int (*)(int, unsigned char*, unsigned char*);
  using MatchFn = int (*)(unsigned char*, unsigned char*, int);

  // dlerror clears the error it returns. The call before dlopen drops an older error and the one
  // after drops that of a failed open, so failure to load shows only as a null handle.
  FingerLib() {
    ::dlerror();
    handle_ = ::dlopen(FingerLibraryPath().c_str(), RTLD_LAZY | RTLD_LOCAL);
    ::dlerror();
  }
  ~FingerLib() { Close(); }
  FingerLib(const FingerLib&) = delete;
  FingerLib& operator=(const FingerLib&) = delete;

  bool Open() const { return handle_ != nullptr; }
  // Clearing the handle lets an operation close early and the destructor run Close again without a
  // second dlclose.
  void Close() {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = nullptr;
  }
  template <class F>
  F Find(const char* name) {
    // A library that did not open gives null here too, so callers may test just the function
    // pointer.
    if (handle_ == nullptr) return nullptr;
    ::dlerror();
    void* p = ::dlsym(handle_, name);
    if (::dlerror() != nullptr || p == nullptr) return nullptr;
    return reinterpret_cast<F>(p);
  }
  // After a call: no error reported.
  static bool Clean() { return ::dlerror() == nullptr; }

 private:
  void* handle_ = nullptr;
};

// The code is stored lowest byte first, whatever the machine's byte order: 1000 is held as 232, 3,
// 0, 0, and 232 + 3 * 256 gives 1000 back.
uint32_t RecCode(const template_struct& r) {
  return uint32_t(r.code[0]) | uint32_t(r.code[1]) << 8 | uint32_t(r.code[2]) << 16 | uint32_t(r.code[3]) << 24;
}

void SetRecCode(template_struct& r, uint32_t code) {
  for (int i = 0; i < 4; ++i) r.code[i] = uint8_t(code >> (8 * i));
}

// Writes the whole block, going on after short writes and interrupted calls. A negative `at`
// writes at the descriptor's own position, which moves on; otherwise pwrite is used and `at`
// advances with each part.
bool WriteAll(int fd, const void* data, size_t size, off_t at = -1) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = at < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, at);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, or the loop could spin forever.
    if (n <= 0) return false;
    p += n, size -= size_t(n);
    if (at >= 0) at += n;
  }
  return true;
}

// Every whole record of the template file (a torn tail is left out); false
// when the file cannot be read.
bool ReadRecords(std::vector<template_struct>* out) {
  const int fd = ::open(FingerDataPath().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  template_struct r;
  // Bytes of the current record read so far. A read may end inside a record, so the next one
  // continues at this offset, and the record is stored only once full.
  size_t have = 0;
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, reinterpret_cast<uint8_t*>(&r) + have, sizeof r - have);
    if (n < 0 && errno == EINTR) continue;
    // Records read before the error stay in the list, so a caller must check the result before
    // relying on it being complete.
    if (n < 0) ok = false;
    if (n <= 0) break;
    have += size_t(n);
    if (have == sizeof r) {
      out->push_back(r);
      have = 0;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

FingerEnrolDlg::FingerEnrolDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "FingerEnrolDlg");
  setModal(modal);
  FingerMainFrame = new QFrame(this);
  FingerMainFrame->setObjectName("FingerMainFrame");
  FingerMainFrame->setGeometry(0, 0, 480, 450);
  Finger_Title_label = new QLabel(FingerMainFrame);
  Finger_Title_label->setObjectName("Finger_Title_label");
  Finger_Title_label->setGeometry(0, 0, 480, 35);
  Finger_Title_label->setAlignment(Qt::AlignCenter);
  Fill(Finger_Title_label, QColor(170, 170, 255));
  FingerSubFrame = new QFrame(FingerMainFrame);
  FingerSubFrame->setObjectName("FingerSubFrame");
  FingerSubFrame->setGeometry(0, 35, 480, 415);
  Fill(FingerSubFrame, QColor(116, 181, 255));
  imageframe = new QFrame(FingerSubFrame);
  imageframe->setObjectName("imageframe");
  // Four pixels larger than the image, which leaves a two-pixel border around the label placed at
  // 2, 2.
  imageframe->setGeometry(8, 10, kFingerImageWidth + 4, kFingerImageHeight + 4);
  imageframe->setFrameShape(QFrame::Box);
  Fill(imageframe, Qt::white);
  image_ = new QLabel(imageframe);
  image_->setObjectName("Finger_image");
  image_->setGeometry(2, 2, kFingerImageWidth, kFingerImageHeight);
  // The buttons take no focus and are not auto-default, so keys are left to the dialog and Enter
  // does not press one of them.
  const struct {
    QPushButton** button;
    const char* name;
    int y;
  } buttons[] = {{&Finger_Enrol_button, "Finger_Enrol_button", 10},
                 {&Finger_Del_button, "Finger_Del_button", 70},
                 {&Finger_button_Close, "Finger_button_Close", 350}};
  for (const auto& b : buttons) {
    *b.button = new QPushButton(FingerSubFrame);
    (*b.button)->setObjectName(b.name);
    (*b.button)->setGeometry(300, b.y, 170, 50);
    (*b.button)->setFocusPolicy(Qt::NoFocus);
    (*b.button)->setAutoDefault(false);
  }
  Finger_label = new QLabel(FingerSubFrame);
  Finger_label->setObjectName("Finger_label");
  Finger_label->setGeometry(300, 140, 170, 90);
  Finger_label->setAlignment(Qt::AlignCenter);
  Finger_label->setWordWrap(true);
  Finger_label->setTextFormat(Qt::PlainText);
  Fill(Finger_label, QColor(255, 252, 158));
  connect(Finger_Enrol_button, &QPushButton::clicked, this, &FingerEnrolDlg::Finger_Enrol_button_clicked);
  connect(Finger_Del_button, &QPushButton::clicked, this, &FingerEnrolDlg::Finger_Del_button_clicked);
  connect(Finger_button_Close, &QPushButton::clicked, this, &FingerEnrolDlg::Finger_button_Close_clicked);
  // Must come before init, which sets the real captions: languageChange empties them.
  languageChange();
  init();
}

void FingerEnrolDlg::languageChange() {
  setWindowTitle("FingerEnrol");
  Finger_Title_label->setText("");
  Finger_Enrol_button->setText("");
  Finger_Del_button->setText("");
  Finger_button_Close->setText("");
  Finger_label->setText("");
}

void FingerEnrolDlg::init() {
  setGeometry(160, 15, 480, 450);
  setFont(VeraMono(14));
  Finger_Title_label->setFont(VeraMono(18));
  mode_ = kModeEnrol;
  code_ = 0;
  Finger_Title_label->setText(toUniString(apubFingerDesc[kTitle]));
  Finger_Enrol_button->setText(toUniString(apubFingerDesc[kEnrol]));
  Finger_Del_button->setText(toUniString(apubFingerDesc[kDelete]));
  Finger_button_Close->setText(toUniString(apubYesNo[2]));
}

// Call before the dialog is used, since init leaves code 0 and enrol mode. The look-up also sets
// the status text. Outside enrol mode the first button becomes the match button, and the image and
// delete button are hidden.
void FingerEnrolDlg::setCode(int code, unsigned char mode) {
  code_ = code;
  mode_ = mode;
  template_struct record;
  found_ = getFingerData(&record) == 0;
  if (mode_ != kModeEnrol) {
    Finger_Enrol_button->setText(toUniString(apubFingerDesc[kMatch]));
    imageframe->hide();
    Finger_Del_button->hide();
  }
}

int FingerEnrolDlg::getCode() { return code_; }

// Returns 0 with the first record of the code copied out, or 1 with `record` untouched. An
// unreadable file counts as not found, and either way the status label is updated.
int FingerEnrolDlg::getFingerData(template_struct* record) {
  std::vector<template_struct> records;
  if (ReadRecords(&records)) {
    for (const template_struct& r : records) {
      if (RecCode(r) == uint32_t(code_)) {
        *record = r;
        Status(kFound);
        return 0;
      }
    }
  }
  Status(kNotFound);
  return 1;
}

// Null draws a blank white picture. Rows are copied one at a time because QImage pads each scan
// line to a multiple of four bytes, so its rows need not lie end to end as they do in the source.
void FingerEnrolDlg::drawimage(unsigned char* image) {
  QImage picture(kFingerImageWidth, kFingerImageHeight, QImage::Format_Grayscale8);
  if (image == nullptr) {
    picture.fill(Qt::white);
  } else {
    for (int y = 0; y < kFingerImageHeight; ++y)
      std::memcpy(picture.scanLine(y), image + y * kFingerImageWidth, kFingerImageWidth);
  }
  image_->setPixmap(QPixmap::fromImage(picture));
}

void FingerEnrolDlg::Status(int desc) { Finger_label->setText(toUniString(apubFingerDesc[desc])); }

void FingerEnrolDlg::Box(int desc) {
  DspMessageBox(GetECRpxgp(), apubFingerDesc[kTitle], apubFingerDesc[desc], 0);
}

void FingerEnrolDlg::Finger_Enrol_button_clicked() {
  doTouchBuzzer();
  if (mode_ == kModeEnrol) Enrol();
  else Match();
}

void FingerEnrolDlg::Enrol() {
  // The answer starts at 0, so anything but an explicit 1 leaves the stored print alone.
  if (found_) {
    uint8_t answer = 0;
    AreUSureWithMsg(apubFingerDesc[kOverride], 0, &answer, 0);
    if (answer != 1) return;
  }
  // Lets pending repaints happen before the finger read holds up the event loop.
  QCoreApplication::processEvents();
  FingerLib lib;
  if (!lib.Open()) {
    Box(kLibraryError);
    return;
  }
  // The templates are the terminal user's alone, whatever the umask or the
  // mode an older file had.
  const int fd = ::open(FingerDataPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 || ::fchmod(fd, 0600) != 0) {
    if (fd >= 0) ::close(fd);
    lib.Close();
    Box(kFileError);
    return;
  }
  // The code's record is overwritten in place; a new one goes after the
  // last whole record.
  std::vector<template_struct> records;
  // Stays -1 only when the file cannot be read. With three records and the code in the second, the
  // offset is one record size; with no match it is three record sizes, so a torn tail is written
  // over rather than left in between.
  off_t at = -1;
  if (ReadRecords(&records)) {
    for (size_t i = 0; i < records.size() && at < 0; ++i)
      if (RecCode(records[i]) == uint32_t(code_)) at = off_t(i * sizeof(template_struct));
    if (at < 0) at = off_t(records.size() * sizeof(template_struct));
  }
  // Starts all white, 0xff being white in the 8-bit grey picture.
  std::vector<unsigned char> image(kImageLen, 0xff);
  template_struct record{};
  auto get = lib.Find<FingerLib::GetFingerFn>("GetFinger");
  // The error check must come last, as it reports on the call just made. Only an answer of 1
  // counts as a print read.
  const bool read = get != nullptr && get(0, image.data(), record.finger) == 1 && FingerLib::Clean();
  lib.Close();
  if (!read || at < 0) {
    ::close(fd);
    Box(read ? kFileError : kLibraryError);
    return;
  }
  SetRecCode(record, uint32_t(code_));
  // Success is reported only after fsync, once the record has been handed to the disk.
  const bool written = WriteAll(fd, &record, sizeof record, at) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    Box(kFileError);
    return;
  }
  // From here a second enrolment asks before overriding, and the delete button works.
  found_ = 1;
  drawimage(image.data());
  Status(kFound);
}

void FingerEnrolDlg::Finger_Del_button_clicked() {
  doTouchBuzzer();
  if (!found_) return;
  uint8_t answer = 0;
  AreUSureWithMsg(apubFingerDesc[kAskDelete], 0, &answer, 0);
  if (answer != 1) return;
  QCoreApplication::processEvents();
  // The other templates go to a fresh file that then takes the old one's
  // place: a failure on the way leaves the old file whole.
  std::vector<template_struct> records;
  bool ok = ReadRecords(&records);
  if (ok) {
    // A leftover temporary file has to go first, because O_EXCL refuses to open an existing one.
    RmTempfile();
    const int fd = ::open(FingerTempPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ok = fd >= 0;
    // Drops every record of the code, duplicates included, and keeps the order of the rest: codes
    // 7, 9, 12 with 9 deleted leave 7, 12. After a failed write nothing more is written.
    for (const template_struct& r : records)
      if (ok && RecCode(r) != uint32_t(code_)) ok = WriteAll(fd, &r, sizeof r);
    if (fd >= 0) {
      ok = ok && ::fsync(fd) == 0;
      // close stands first so that it runs even when an earlier step failed; its own error also
      // stops the rename.
      ok = ::close(fd) == 0 && ok;
    }
    // rename replaces the old file in one step, so a reader finds either the old set or the new
    // one.
    ok = ok && ::rename(FingerTempPath().c_str(), FingerDataPath().c_str()) == 0;
    if (!ok) RmTempfile();
  }
  if (!ok) {
    Box(kFileError);
    return;
  }
  drawimage(nullptr);
  Status(kNotFound);
  found_ = 0;
}

// Reads one live finger and compares it with the stored records in file order. The code given to
// setCode plays no part in the search.
void FingerEnrolDlg::Match() {
  {
    // The wait box only flashes: the read that follows holds the screen.
    ConfirmDlg wait(this);
    wait.setTitle(toUniString(apubFingerDesc[kTitle]));
    wait.setContent(toUniString(kWait));
    wait.setMode(ConfirmDlg::kModeNoButton);
    wait.SetTimer(1);
    wait.exec();
  }
  FingerLib lib;
  std::vector<unsigned char> image(kImageLen);
  unsigned char live[kFingerTemplateLen] = {};
  auto get = lib.Find<FingerLib::GetFingerFn>("GetFinger");
  const bool read = get != nullptr && get(0, image.data(), live) == 1 && FingerLib::Clean();
  // Null covers a library that did not open, a failed read and a missing match function, so one
  // test below handles them all.
  auto match = read ? lib.Find<FingerLib::MatchFn>("MatchFingerOneToOne") : nullptr;
  if (match == nullptr) {
    lib.Close();
    Box(kLibraryError);
    return;
  }
  std::vector<template_struct> records;
  if (!ReadRecords(&records)) {
    lib.Close();
    Box(kFileError);
    return;
  }
  for (template_struct& r : records) {
    // The first record answering 1 ends the search, and later ones are not tried.
    const int same = match(r.finger, live, 1);
    if (!FingerLib::Clean()) {
      lib.Close();
      Box(kLibraryError);
      return;
    }
    if (same == 1) {
      // The matched code replaces the one from setCode before accept, so the caller can fetch it
      // with getCode.
      code_ = int(RecCode(r));
      lib.Close();
      Status(kMatch);
      doTouchBuzzer();
      accept();
      return;
    }
  }
  lib.Close();
  // Without a match the dialog stays open and code_ is unchanged, so the user can try again.
  Box(kNotMatch);
}

void FingerEnrolDlg::RmTempfile() { ::unlink(FingerTempPath().c_str()); }

void FingerEnrolDlg::Finger_button_Close_clicked() {
  doTouchBuzzer();
  reject();
}

// DONE and Escape take the close button's path, so they sound the buzzer and reject just as a
// touch does.
void FingerEnrolDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == kKeyDone || event->key() == Qt::Key_Escape) {
    Finger_button_Close_clicked();
    return;
  }
  QDialog::keyPressEvent(event);
}
