/*
 * Edits the barcode label formats kept in F_BAR_PRN through a modal dialog. The widgets are only a
 * view: a press normally reads the current format's record afresh, changes the bytes it stands for
 * and writes the record back, after which Redraw fills the form from storage. format_ selects the
 * record being edited, while the default format is kept in record 0 whichever format is shown.
 * Fields are addressed by byte offset within a label_prn image. The constructor has to create all
 * widgets before it calls languageChange and then init, since both work on them.
 */
#include "program/items/prnbcode.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "devices/device_layer.h"
#include "devices/label.h"
#include "program/items/record_list_form.h"
#include "program/program_form.h"
#include "store/bridge.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

// Shared by all instances of the dialog. While it is empty, the port button sounds the buzzer and
// changes nothing.
std::function<int()> g_portChooser;

// Captions: the title, then the rows (text table of the form).
constexpr const char* apubPrnBarcode[] = {
    "BARCODE TYPE#",      "BARCODE HEIGHT(0~255)",       "BARCODE WIDTH(0~5)",
    "BARCODE PRINTER PORT#", "FEED LINE",                "PRINT PLU CODE WITH BARCODE",
    "PRINT PRICE WITH BARCODE", "PRINT PLU NAME WITH BARCODE", "JUSTIFICATION",
    "DEFAULT BARCODE TYPE", "",                            "BARCODE FORMAT PGM"};
// The order is part of the stored format: the index of an entry is the value written to the top
// three bits of the flags byte.
constexpr const char* kJustify[] = {"LEFT", "CENTER", "RIGHT"};
constexpr const char* kClose = "CLOSE";
constexpr const char* kNone = "NONE";
// The name fills bytes 0 to 19 and single-byte fields follow from 20 on, so these offsets must
// agree with the layout of label_prn. kDefaultAt is read and written in record 0 only.
constexpr int kNameLen = 20, kHeightAt = 20, kWidthAt = 21, kPortAt = 22, kFeedAt = 23, kFlagsAt = 24,
              kDefaultAt = 25;
// Records are handled at full length, so a change carries along the bytes this form does not edit.
constexpr int kRecLen = int(sizeof(label_prn));
constexpr int kTxtDescriptor = 185;  // display message "DESCRIPTOR"

std::string DescriptorCaption() {
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kTxtDescriptor, text);
  return text;
}

// `n` is 0-based. Display code ignores the result and relies on its zeroed buffer, while code that
// writes must stop on false so that it does not store a blank record.
bool ReadFormat(int n, uint8_t* rec) { return GetFileRec(F_BAR_PRN, uint16_t(n), 1, rec, kRecLen) >= 1; }

QComboBox* MakeCombo(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setGeometry(x, y, w, h);
  c->setFocusPolicy(Qt::NoFocus);
  return c;
}

}  // namespace

void SetPrnBcodePortChooser(std::function<int()> chooser) { g_portChooser = std::move(chooser); }

PrnBcode::PrnBcode(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setObjectName(name ? name : "PrnBcode");
  setModal(modal);
  form_ = MakeProgramForm(this, "PrnBcode_Frame", QRect(0, 0, 585, 384));
  form_->setFrameShape(QFrame::Box);
  title_ = MakeProgramTitle(form_, "PrnBcode_Title", 585);

  // Captions, in the rows of the form.
  static constexpr struct {
    const char* name;
    int x, y, w;
  } kLabels[] = {{"PrnBcodeNoLbl", 5, 40, 140},      {"PrnBcodeHTLbl", 5, 75, 230},
                 {"PrnBcodeWDLbl", 295, 75, 230},    {"PrnBcodePrtNoLbl", 5, 110, 230},
                 {"PrnBcodeFeedLbl", 295, 110, 230}, {"PrnBcodePluNoLbl", 5, 145, 480},
                 {"PrnBcodePluPrcLbl", 5, 180, 480}, {"PrnBcodePluNameLbl", 5, 215, 480},
                 {"PrnBcodeJustifyLbl", 5, 250, 230}, {"PrnBcodeDefaultLbl", 5, 285, 230},
                 {"PrnBcodeDescLbl", 225, 40, 110}};
  // The first ten names follow the order of the caption table, because init pairs the two by
  // index; the eleventh is the descriptor caption.
  for (int i = 0; i < 11; ++i) {
    labels_[i] = new QLabel(form_);
    labels_[i]->setObjectName(kLabels[i].name);
    labels_[i]->setGeometry(kLabels[i].x, kLabels[i].y, kLabels[i].w, 30);
  }
  noCombo_ = MakeCombo(form_, "PrnBcodeNoCombo", 150, 40, 70, 30);
  descBtn_ = MakeTouchButton(form_, "PrnBcodeDescBtn", 340, 40, 240, 30);
  htBtn_ = MakeTouchButton(form_, "PrnBcodeHTBtn", 240, 75, 50, 30);
  wdBtn_ = MakeTouchButton(form_, "PrnBcodeWDBtn", 530, 75, 50, 30);
  prtNoBtn_ = MakeTouchButton(form_, "PrnBcodePrtNoBtn", 240, 110, 50, 30);
  feedBtn_ = MakeTouchButton(form_, "PrnBcodeFeedBtn", 530, 110, 50, 30);
  pluNoBtn_ = MakeTouchButton(form_, "PrnBcodePluNoBtn", 490, 145, 90, 30);
  pluPrcBtn_ = MakeTouchButton(form_, "PrnBcodePluPrcBtn", 490, 180, 90, 30);
  pluNameBtn_ = MakeTouchButton(form_, "PrnBcodePluNameBtn", 490, 215, 90, 30);
  // Qt flips the checked state on a click by itself; Redraw then sets it again from the stored
  // bit.
  for (QPushButton* b : {pluNoBtn_, pluPrcBtn_, pluNameBtn_}) b->setCheckable(true);
  justifyCombo_ = MakeCombo(form_, "PrnBcodeJustifyCombo", 240, 250, 150, 30);
  defaultCombo_ = MakeCombo(form_, "PrnBcodeDefaultCombo", 240, 285, 340, 30);
  close_ = MakeTouchButton(form_, "PrnBcodeCloseBtn", 5, 340, 575, 38);

  connect(descBtn_, &QPushButton::clicked, this, &PrnBcode::PrnBcodeDescBtn_clicked);
  connect(close_, &QPushButton::clicked, this, &PrnBcode::PrnBcodeCloseBtn_clicked);
  connect(htBtn_, &QPushButton::clicked, this, &PrnBcode::PrnBcodeHTBtn_clicked);
  connect(prtNoBtn_, &QPushButton::clicked, this, &PrnBcode::PrnBcodePrtNoBtn_clicked);
  connect(wdBtn_, &QPushButton::clicked, this, &PrnBcode::PrnBcodeWDBtn_clicked);
  connect(feedBtn_, &QPushButton::clicked, this, &PrnBcode::PrnBcodeFeedBtn_clicked);
  connect(pluNoBtn_, &QPushButton::clicked, this, &PrnBcode::PrnBcodePluNoBtn_clicked);
  connect(pluPrcBtn_, &QPushButton::clicked, this, &PrnBcode::PrnBcodePluPrcBtn_clicked);
  connect(pluNameBtn_, &QPushButton::clicked, this, &PrnBcode::PrnBcodePluNameBtn_clicked);
  // QComboBox emits activated only for a choice by the user, so the setCurrentIndex calls in
  // Redraw do not come back here and write records.
  connect(justifyCombo_, &QComboBox::activated, this, &PrnBcode::PrnBcodeJustifyCombo_activated);
  connect(defaultCombo_, &QComboBox::activated, this, &PrnBcode::PrnBcodeDefaultCombo_activated);
  connect(noCombo_, &QComboBox::activated, this, &PrnBcode::PrnBcodeNoCombo_activated);
  languageChange();
  init();
}

// Blanks the texts and sets the window title; the visible captions come from init, which therefore
// has to run afterwards.
void PrnBcode::languageChange() {
  setWindowTitle("Barcode Format Programming");
  title_->clear();
  for (QLabel* l : labels_) l->clear();
  for (QPushButton* b : {descBtn_, htBtn_, wdBtn_, prtNoBtn_, feedBtn_, pluNoBtn_, pluPrcBtn_, pluNameBtn_, close_})
    b->setText(QString());
}

// Runs once per dialog, as it appends to the combo boxes without clearing them.
void PrnBcode::init() {
  setGeometry(107, 48, 585, 384);
  setCursor(Qt::BlankCursor);
  format_ = 0;
  // The title is the last entry of the table. Entry 10 is empty and unused, since labels_[10]
  // takes its text from the display messages.
  title_->setText(apubPrnBarcode[11]);
  for (int i = 0; i < 10; ++i) labels_[i]->setText(apubPrnBarcode[i]);
  labels_[10]->setText(QString::fromLatin1(DescriptorCaption().c_str()));
  close_->setText(kClose);
  for (int n = 1; n <= kLabelFormats; ++n) noCombo_->addItem(QString::asprintf("%02d", n));
  for (const char* j : kJustify) justifyCombo_->addItem(j);
  // NONE takes index 0, so the index of each later entry equals its 1-based format number: 3
  // stands for format 3, held in record 2.
  defaultCombo_->addItem(kNone);
  for (int n = 0; n < kLabelFormats; ++n) {
    uint8_t rec[kRecLen] = {};
    ReadFormat(n, rec);
    defaultCombo_->addItem(FieldCaption(rec, kNameLen));
  }
  Redraw();
}

// Reads two records: the current format for most fields and record 0 for the default format.
void PrnBcode::Redraw() {
  uint8_t rec[kRecLen] = {}, first[kRecLen] = {};
  ReadFormat(format_, rec);
  ReadFormat(0, first);
  noCombo_->setCurrentIndex(format_);
  descBtn_->setText(FieldCaption(rec, kNameLen));
  htBtn_->setText(QString::number(rec[kHeightAt]));
  wdBtn_->setText(QString::number(rec[kWidthAt]));
  prtNoBtn_->setText(QString::number(rec[kPortAt]));
  feedBtn_->setText(QString::asprintf("%02d", rec[kFeedAt]));
  const std::pair<QPushButton*, uint8_t> toggles[] = {
      {pluNoBtn_, kLabelCode}, {pluPrcBtn_, kLabelPrice}, {pluNameBtn_, kLabelName}};
  for (const auto& [button, bit] : toggles) {
    const bool on = (rec[kFlagsAt] & bit) != 0;
    button->setChecked(on);
    button->setText(on ? "YES" : "NO");
  }
  // The top three bits hold the justification: flags 0x47 give 2, RIGHT. Values 3 to 7 have no
  // entry and leave the box without a selection.
  const int justify = rec[kFlagsAt] >> 5;
  justifyCombo_->setCurrentIndex(justify < justifyCombo_->count() ? justify : -1);
  defaultCombo_->setCurrentIndex(first[kDefaultAt] < defaultCombo_->count() ? first[kDefaultAt] : -1);
}

// Reads the record again just before changing it, so `change` needs to touch only its own bytes.
// Nothing is written when the read fails. Redraw reads back what is stored, also after a failed
// write.
void PrnBcode::Change(const std::function<void(unsigned char*)>& change) {
  uint8_t rec[kRecLen] = {};
  if (!ReadFormat(format_, rec)) return;
  change(rec);
  WriteRecords(F_BAR_PRN, format_, 1, rec, sizeof rec);
  Redraw();
}

// `max` must not exceed 255, because the value is stored in one byte. No lower limit is passed, so
// 0 is accepted.
void PrnBcode::EditByte(const char* title, int at, unsigned max, int digits) {
  uint8_t rec[kRecLen] = {};
  uint64_t v = 0;
  if (!ReadFormat(format_, rec) ||
      !AskNumber({.title = title, .initial = std::to_string(rec[at]), .max = max, .digits = digits}, &v))
    return;
  Change([&](unsigned char* r) { r[at] = uint8_t(v); });
}

void PrnBcode::PrnBcodeDescBtn_clicked() {
  doTouchBuzzer();
  uint8_t rec[kRecLen] = {};
  const std::string title = DescriptorCaption();
  if (!ReadFormat(format_, rec) || !AskText(title.c_str(), rec, kNameLen)) return;
  // AskText worked on a copy; only the name bytes go into the freshly read record.
  Change([&](unsigned char* r) { std::memcpy(r, rec, kNameLen); });
}

void PrnBcode::PrnBcodeHTBtn_clicked() {
  doTouchBuzzer();
  EditByte(apubPrnBarcode[1], kHeightAt, 255, 3);
}

void PrnBcode::PrnBcodeWDBtn_clicked() {
  doTouchBuzzer();
  EditByte(apubPrnBarcode[2], kWidthAt, 5, 1);
}

void PrnBcode::PrnBcodeFeedBtn_clicked() {
  doTouchBuzzer();
  EditByte(apubPrnBarcode[4], kFeedAt, 99, 2);
}

void PrnBcode::PrnBcodePrtNoBtn_clicked() {
  doTouchBuzzer();
  // No chooser leaves the stored port alone, unlike a chooser closed without a choice, which
  // stores 0.
  if (!g_portChooser) return;
  const int port = g_portChooser();
  // Closed without a choice: no port.
  Change([&](unsigned char* r) { r[kPortAt] = uint8_t(port >= 1 && port <= 14 ? port : 0); });
}

// Flips the bit in the stored byte, whatever the button shows; the other flags and the
// justification bits stay as they are.
void PrnBcode::Toggle(unsigned char bit) {
  doTouchBuzzer();
  Change([&](unsigned char* r) { r[kFlagsAt] ^= bit; });
}

void PrnBcode::PrnBcodePluNoBtn_clicked() { Toggle(kLabelCode); }
void PrnBcode::PrnBcodePluPrcBtn_clicked() { Toggle(kLabelPrice); }
void PrnBcode::PrnBcodePluNameBtn_clicked() { Toggle(kLabelName); }

void PrnBcode::PrnBcodeJustifyCombo_activated(int index) {
  doTouchBuzzer();
  if (index < 0 || index > 2) return;
  // Keeps the low five flag bits and replaces the top three: 0x25 (CENTER) with index 2 becomes
  // 0x05 | 0x40 = 0x45.
  Change([&](unsigned char* r) { r[kFlagsAt] = uint8_t((r[kFlagsAt] & 0x1F) | (index << 5)); });
}

void PrnBcode::PrnBcodeDefaultCombo_activated(int index) {
  doTouchBuzzer();
  uint8_t first[kRecLen] = {};
  // kLabelFormats itself is a valid index here, because NONE shifts the formats up by one. The
  // write goes to record 0, not to format_.
  if (index < 0 || index > kLabelFormats || !ReadFormat(0, first)) return;
  first[kDefaultAt] = uint8_t(index);
  WriteRecords(F_BAR_PRN, 0, 1, first, sizeof first);
  defaultCombo_->setCurrentIndex(index);
}

void PrnBcode::PrnBcodeNoCombo_activated(int index) {
  doTouchBuzzer();
  // This list has no NONE entry, so the index is the record number and kLabelFormats is already
  // out of range.
  if (index < 0 || index >= kLabelFormats) return;
  format_ = index;
  Redraw();
}

void PrnBcode::PrnBcodeCloseBtn_clicked() {
  doTouchBuzzer();
  // Every change is stored already; the whole file once more marks the
  // formats as used.
  label_prn all[kLabelFormats] = {};
  // The array starts zeroed, so it is written back only after a read that delivered records;
  // otherwise blanks would replace the formats.
  if (GetFileRec(F_BAR_PRN, 0, kLabelFormats, all) >= 1) PutFileRec(F_BAR_PRN, 0, kLabelFormats, all);
  accept();
}

void RunPrnBcodeEditor(QWidget* parent) {
  PrnBcode dlg(parent);
  dlg.exec();
}
