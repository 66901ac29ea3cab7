/*
 * Finds, creates, edits, searches and deletes delivery accounts, working on the global record
 * xDelivery, which outlives the dialog. A number reaches the open step by keypad, preset, search
 * result or card swipe; the last three leave it in preset_ with presetFlag_ set, and
 * DeliveryAddBtn_clicked consumes it. A found record is copied to xDelivery and Opened() enables
 * the form; edits change only xDelivery until SAVE or OK writes it through DeliveryTableProc. The
 * flag ubDeliveryOpen in the register context tells whether an account is open. The buttons leave
 * through Close(), which restores the dialog-open flag that init() changed.
 */
#include "gui/tableservice/delivery_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/device_layer.h"
#include "engine/checkfile/check_number.h"
#include "engine/checkfile/delivery_accounts.h"
#include "engine/checks/check_details.h"
#include "engine/register/macro.h"
#include "engine/core/screen_lookups.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/gui_bridge.h"
#include "gui/tableservice/check_screen_parts.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "system/dialog_parts.h"

namespace {

constexpr int kOpFind = 0, kOpDelete = 1, kOpStore = 2, kOpAutoId = 4;
// Answers of ShowListCheck that ask for another page; they share the return value with the row
// numbers 1 to kSearchPage.
constexpr int kListNext = 88888, kListPrev = 99999;
constexpr int kTrack2Len = 44, kTrack3Len = 108;
constexpr int kMaxPriceLevel = 20;

const char* const apubDeliveryBtn[7] = {"OPEN NEW/ \nEXISTING", "DELETE\nACCOUNT", "LAST\nPURCHASE", "AUTO ID",
                                        "OK", "CANCEL", "PRINT"};

// The text fields: button, caption, where in the record and how wide.
struct TextField {
  const char* button;
  const char* caption;
  size_t offset;
  int width;
};
// Offsets and widths follow delivery_rec. The edit slots repeat the widths as plain numbers, so a
// changed field length has to be changed there too, and in kCriteria if the field is searched.
constexpr TextField kTextFields[] = {
    {"DeliveryTitleBtn", "TITLE", offsetof(delivery_rec, acTitle), 12},
    {"DeliveryInitialBtn", "INITIALS", offsetof(delivery_rec, acInitials), 12},
    {"DeliverySurnameBtn", "SURNAME", offsetof(delivery_rec, acSurname), 20},
    {"DeliveryAddr1Btn", "ADDRESS", offsetof(delivery_rec, acAddress), 40},
    {"DeliveryAddr2Btn", "ADDRESS2", offsetof(delivery_rec, acAddress2), 30},
    {"DeliverySuburbBtn", "SUBURB", offsetof(delivery_rec, acSuburb), 30},
    {"DeliveryPostBtn", "POST CODE", offsetof(delivery_rec, acPostCode), 12},
    {"DeliveryTelBtn", "TELEPHONE", offsetof(delivery_rec, acTelephone), 15},
    {"DeliveryEmailBtn", "E-MAIL", offsetof(delivery_rec, acEmail), 30},
};
// Search criteria: caption, compared field and its entry length.
constexpr TextField kCriteria[] = {
    {"DeliveryRadio1", "INITIALS", offsetof(delivery_rec, acInitials), 12},
    {"DeliveryRadio2", "SURNAME", offsetof(delivery_rec, acSurname), 20},
    {"DeliveryRadio3", "TELEPHONE", offsetof(delivery_rec, acTelephone), 15},
    {"DeliveryRadio4", "POST CODE", offsetof(delivery_rec, acPostCode), 12},
};

// A text that fills its field has no terminating zero, so width bounds the length: twelve letters
// in a 12-byte field are read as twelve and not on into the next field.
std::string Field(const delivery_rec& r, size_t offset, int width) {
  const char* p = reinterpret_cast<const char*>(&r) + offset;
  return std::string(p, strnlen(p, size_t(width)));
}

// Packed-BCD digits without leading zeros.
std::string BcdDigits(const uint8_t* bcd, int bytes) {
  // High digit first: bytes 00 00 00 12 34 become 0000001234, returned as 1234. All zeros give 0
  // rather than an empty text.
  std::string digits;
  for (int i = 0; i < bytes; ++i) {
    digits += char('0' + (bcd[i] >> 4));
    digits += char('0' + (bcd[i] & 0x0F));
  }
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// 0x15 gives 1 * 10 + 5 = 15. The price level is kept in this form.
int BcdByte(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// Serves both to skip free records in a search and to tell that xDelivery holds no account.
bool ZeroAccount(const uint8_t number[5]) {
  for (int i = 0; i < 5; ++i)
    if (number[i] != 0) return false;
  return true;
}

QString Text(const std::string& s) { return toUniString(s.c_str(), 0); }

}  // namespace

// Builds the widgets, connects them and then lets init() fill them. Many are reached later by
// object name through findChild, so a renamed widget has to be renamed in the tables and lookups
// too; a lookup that misses gives null, which the calls here do not expect.
Delivery::Delivery(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "Delivery"));
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("DeliveryFrame");
  frame_->setGeometry(0, 0, 640, 480);
  Fill(frame_, QColor(116, 181, 255));

  auto* top = new QFrame(frame_);
  top->setObjectName("DeliveryBtnGrp1");
  top->setGeometry(5, 5, 630, 60);
  const char* topNames[7] = {"DeliveryAddBtn", "DeliveryDelBtn", "DeliveryLastBuyBtn", "DeliveryAutoIdBtn",
                             "DeliveryOK",     "DeliveryCancel", "DeliveryPrint"};
  QPushButton* topButtons[7];
  // Seven buttons at a step of 89: the last starts at 536 and ends at 622, inside the frame's
  // width of 630.
  for (int i = 0; i < 7; ++i) topButtons[i] = MakeButton(top, topNames[i], 2 + 89 * i, 7, 86, 46);
  print_ = topButtons[6];

  auto* search = new QFrame(frame_);
  search->setObjectName("DeliverySrchGrp");
  search->setGeometry(5, 68, 450, 44);
  criteria_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(search);
    radio->setObjectName(kCriteria[i].button);
    radio->setGeometry(4 + 111 * i, 4, 108, 36);
    radio->setFocusPolicy(Qt::NoFocus);
    // The button id is the index into kCriteria; DeliverySrch_clicked uses checkedId() that way.
    criteria_->addButton(radio, i);
  }
  MakeButton(frame_, "DeliverySrch", 460, 70, 85, 40);
  save_ = MakeButton(frame_, "DeliverySave", 550, 70, 85, 40);

  fields_ = new QFrame(frame_);
  fields_->setObjectName("DeliveryBtnGrp2");
  fields_->setGeometry(5, 115, 630, 365);
  // Each value button under its caption, two columns.
  struct Cell {
    const char* label;
    const char* button;
  };
  const Cell cells[] = {{"DeliveryLabelAccount", nullptr},
                        {"DeliveryLabelTitle", "DeliveryTitleBtn"},
                        {"DeliveryLabelInitial", "DeliveryInitialBtn"},
                        {"DeliveryLabelSurname", "DeliverySurnameBtn"},
                        {"DeliveryLabelAddr1", "DeliveryAddr1Btn"},
                        {"DeliveryLabelAddr2", "DeliveryAddr2Btn"},
                        {"DeliveryLabelSuburb", "DeliverySuburbBtn"},
                        {"DeliveryLabelPost", "DeliveryPostBtn"},
                        {"DeliveryLabelTel", "DeliveryTelBtn"},
                        {"DeliveryLabelLoyalty", "DeliveryLoyaltyBtn"},
                        {"DeliveryLabelEmail", "DeliveryEmailBtn"},
                        {"DeliveryLabelBirth", "DeliveryBirthBtn"},
                        {"DeliveryPrcLvlLabel", "DeliveryPrcLvlBtn"}};
  for (int i = 0; i < int(std::size(cells)); ++i) {
    // Even entries go left and odd ones right, two to a row: entry 3 lands at x 316, y 54. The
    // thirteenth entry starts a seventh row at y 314, and its button ends at 364, just inside the
    // frame's height of 365.
    const int x = 2 + 314 * (i % 2), y = 2 + 52 * (i / 2);
    QLabel* label = MakeLabel(fields_, cells[i].label, x, y, 310, 18);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (cells[i].button != nullptr) {
      MakeButton(fields_, cells[i].button, x, y + 19, 310, 31);
    } else {
      // The account number gets a label instead of a button, so it cannot be edited; the record is
      // stored under it.
      account_ = MakeLabel(fields_, "DeliveryLabelAccountText", x, y + 19, 310, 31);
      Fill(account_, Qt::white);
    }
  }

  lookup_ = new QTimer(this);
  // Fires once per start, while the two card timers below repeat until they are stopped.
  lookup_->setSingleShot(true);
  mcr2_ = new QTimer(this);
  mcr3_ = new QTimer(this);
  connect(lookup_, &QTimer::timeout, this, &Delivery::TimerDone);
  connect(mcr2_, &QTimer::timeout, this, &Delivery::MonitoringMcr2);
  connect(mcr3_, &QTimer::timeout, this, &Delivery::MonitoringMcr3);

  auto on = [this](const char* name, void (Delivery::*slot)()) {
    connect(findChild<QPushButton*>(name), &QPushButton::clicked, this, slot);
  };
  on("DeliveryAddBtn", &Delivery::DeliveryAddBtn_clicked);
  on("DeliveryDelBtn", &Delivery::DeliveryDelBtn_clicked);
  on("DeliveryLastBuyBtn", &Delivery::DeliveryLastBuyBtn_clicked);
  on("DeliveryAutoIdBtn", &Delivery::DeliveryAutoIdBtn_clicked);
  on("DeliveryOK", &Delivery::DeliveryOK_clicked);
  on("DeliveryCancel", &Delivery::DeliveryCancel_clicked);
  on("DeliveryPrint", &Delivery::DeliveryPrint_clicked);
  on("DeliverySrch", &Delivery::DeliverySrch_clicked);
  on("DeliverySave", &Delivery::DeliverySave_clicked);
  on("DeliveryTitleBtn", &Delivery::DeliveryTitleBtn_clicked);
  on("DeliveryInitialBtn", &Delivery::DeliveryInitialBtn_clicked);
  on("DeliverySurnameBtn", &Delivery::DeliverySurnameBtn_clicked);
  on("DeliveryAddr1Btn", &Delivery::DeliveryAddr1Btn_clicked);
  on("DeliveryAddr2Btn", &Delivery::DeliveryAddr2Btn_clicked);
  on("DeliverySuburbBtn", &Delivery::DeliverySuburbBtn_clicked);
  on("DeliveryPostBtn", &Delivery::DeliveryPostBtn_clicked);
  on("DeliveryTelBtn", &Delivery::DeliveryTelBtn_clicked);
  on("DeliveryLoyaltyBtn", &Delivery::DeliveryLoyaltyBtn_clicked);
  on("DeliveryEmailBtn", &Delivery::DeliveryEmailBtn_clicked);
  on("DeliveryBirthBtn", &Delivery::DeliveryBirthBtn_clicked);
  on("DeliveryPrcLvlBtn", &Delivery::DeliveryPrcLvlBtn_clicked);
  // languageChange() blanks the labels and buttons, so it has to run before init() writes the
  // captions.
  languageChange();
  init();
}

Delivery::~Delivery() = default;

void Delivery::languageChange() {
  setWindowTitle("Delivery");
  for (QLabel* l : findChildren<QLabel*>()) l->clear();
  for (QAbstractButton* b : findChildren<QAbstractButton*>()) b->setText(QString());
}

void Delivery::init() {
  // Kept for Close(), so that a dialog opened while the flag was already set leaves it set.
  savedDialogOpen_ = DialogOpenFlag();
  SetDialogOpenFlag(true);
  setGeometry(80, 0, 640, 480);
  frame_->setFont(VeraMono(14));
  const char* topNames[7] = {"DeliveryAddBtn", "DeliveryDelBtn", "DeliveryLastBuyBtn", "DeliveryAutoIdBtn",
                             "DeliveryOK",     "DeliveryCancel", "DeliveryPrint"};
  for (int i = 0; i < 7; ++i) findChild<QPushButton*>(topNames[i])->setText(Text(apubDeliveryBtn[i]));
  for (int i = 0; i < 4; ++i) criteria_->button(i)->setText(Text(kCriteria[i].caption));
  findChild<QPushButton*>("DeliverySrch")->setText("SEARCH");
  save_->setText("SAVE");
  const struct {
    const char* label;
    const char* text;
  } captions[] = {{"DeliveryLabelAccount", "ACCOUNT NO"}, {"DeliveryLabelTitle", "TITLE"},
                  {"DeliveryLabelInitial", "INITIALS"},   {"DeliveryLabelSurname", "SURNAME"},
                  {"DeliveryLabelAddr1", "ADDRESS"},      {"DeliveryLabelAddr2", "ADDRESS2"},
                  {"DeliveryLabelSuburb", "SUBURB"},      {"DeliveryLabelPost", "POST CODE"},
                  {"DeliveryLabelTel", "TELEPHONE"},      {"DeliveryLabelLoyalty", "LOYALTY POINTS"},
                  {"DeliveryLabelEmail", "E-MAIL"},       {"DeliveryLabelBirth", "BIRTH DATE(MMDDYYYY)"},
                  {"DeliveryPrcLvlLabel", "PRICE LEVEL(0-20)"}};
  for (const auto& c : captions) findChild<QLabel*>(c.label)->setText(Text(c.text));
  // Printing and editing stay off until Opened() has a record for them.
  print_->setEnabled(false);
  presetFlag_ = 0;
  readerMode_ = 0;
  // The global may still hold the account of an earlier run. Once it is cleared, AccountOpen() is
  // false even if ubDeliveryOpen is still set, a flag that init() does not touch.
  xDelivery = delivery_rec{};
  std::memset(auwDeliveryCnt, 0, sizeof auwDeliveryCnt);
  fields_->setEnabled(false);
  criteria_->button(0)->setChecked(true);
  SetProfile(reinterpret_cast<const uint8_t*>(&xDelivery));
  // Comes after readerMode_ is cleared, since SetMode() sets it when the reader is in use.
  SetMode(kReaderMode);
}

// Both tests are needed: SetOpen() raises the flag without loading a record, and a cleared
// xDelivery has account number 0.
bool Delivery::AccountOpen() const { return GetECRpxgp()->ubDeliveryOpen && !ZeroAccount(xDelivery.aubAccount); }

void Delivery::SetOpen() { GetECRpxgp()->ubDeliveryOpen = 1; }

// Takes 1 to kAccountDigits characters and ignores null, empty or longer text without a message.
// The lookup waits for a timer, which needs a running event loop, so a number given before exec()
// is opened once the dialog runs. Whether the text is a valid number is judged in the open step.
void Delivery::SetCheckNo(const char* text) {
  const size_t n = text ? std::strlen(text) : 0;
  if (n < 1 || n > size_t(kAccountDigits)) return;
  preset_ = text;
  presetFlag_ = 1;
  StartTimer(500);
}

// The disabled DeliveryAddBtn is also a state: DeliveryAddBtn_clicked and Monitor() test it, and
// while it is off they take neither a preset number nor a swipe.
void Delivery::SetDisable() {
  fields_->setEnabled(false);
  for (const char* name : {"DeliveryAddBtn", "DeliveryDelBtn", "DeliveryLastBuyBtn"})
    findChild<QPushButton*>(name)->setEnabled(false);
}

// Starting again while a lookup is pending restarts the delay, so only the last request fires.
void Delivery::StartTimer(int ms) { lookup_->start(ms); }

// Reads the global record, so it can be called after the dialog has closed. With no account open,
// out keeps the caller's bytes, while pendingLevel_ is still taken from xDelivery, where a cleared
// record gives level 0.
void Delivery::GetAccountNo(uint8_t out[5]) {
  if (GetECRpxgp()->ubDeliveryOpen) std::memcpy(out, xDelivery.aubAccount, 5);
  pendingLevel_ = BcdByte(xDelivery.ubPriceLevel);
}

// Red tells the operator that xDelivery has edits waiting for SAVE or OK; the edit slots turn it
// on.
void Delivery::SetRed(int red) {
  // Touch-key colours 17 (grey) and 1 (red).
  Fill(save_, red ? QColor(255, 0, 0) : QColor(185, 185, 185));
}

// Redraws the form from the bytes given and changes no record. The copy into a local gives a
// properly aligned delivery_rec whatever address is passed.
void Delivery::SetProfile(const uint8_t* record) {
  delivery_rec r;
  std::memcpy(&r, record, sizeof r);
  account_->setText(Text(BcdDigits(r.aubAccount, 5)));
  for (const TextField& f : kTextFields) findChild<QPushButton*>(f.button)->setText(Text(Field(r, f.offset, f.width)));
  findChild<QPushButton*>("DeliveryLoyaltyBtn")->setText(Text(BcdDigits(r.aubLoyalty, 4)));
  findChild<QPushButton*>("DeliveryPrcLvlBtn")->setText(QString::number(BcdByte(r.ubPriceLevel)));
  const uint8_t* b = r.aubBirth;
  char birth[16];
  if (Opt(print::kDatePrint) == 2)
    std::snprintf(birth, sizeof birth, "%02x%02x/%02x/%02x", b[0], b[1], b[2], b[3]);
  else
    std::snprintf(birth, sizeof birth, "%02x/%02x/%02x%02x", b[0], b[1], b[2], b[3]);
  findChild<QPushButton*>("DeliveryBirthBtn")->setText(birth);
}

// Common end of opening and creating an account: the caller must already have put the record into
// xDelivery, which is drawn here.
void Delivery::Opened() {
  print_->setEnabled(true);
  fields_->setEnabled(true);
  SetProfile(reinterpret_cast<const uint8_t*>(&xDelivery));
  GetECRpxgp()->ubDeliveryOpen = 1;
}

// Opens an account from the preset number or, with none waiting, from one keyed in. TimerDone()
// and Monitor() call it directly, as well as the button. The record is read into a local, so a
// failed or cancelled lookup leaves xDelivery and the account shown as they were.
void Delivery::DeliveryAddBtn_clicked() {
  // The view of a recalled check opens no other account, by swipe or search.
  if (!findChild<QPushButton*>("DeliveryAddBtn")->isEnabled()) return;
  doTouchBuzzer();
  SetRed(0);
  remote_global* ctx = GetECRpxgp();
  std::string text;
  if (presetFlag_) {
    // Cleared before the lookup, so a preset number is tried once and the next press asks for a
    // number.
    presetFlag_ = 0;
    text = preset_;
  } else {
    char keyed[kAccountDigits + 8] = {};
    char initial[2] = "0";
    if (GetNumInput("ACCOUNT NO", keyed, sizeof keyed, initial, 0, 0, kAccountDigits, 0, 0, 0, 0) < 0) return;
    text = keyed;
  }
  if (text.size() > size_t(kAccountDigits)) {
    DispErr(ctx, kErrRangeOver);
    return;
  }
  // Number 0 marks a free record: it is no account.
  uint8_t number[5] = {};
  if (MakeCheckAU(text.c_str(), number) < 0 || ZeroAccount(number)) {
    DispErr(ctx, kErrBadValue);
    return;
  }
  delivery_rec found{};
  const int rc = DeliveryTableProc(kOpFind, number, reinterpret_cast<uint8_t*>(&found));
  if (rc < 0) {
    // kErrCancelled ends the step without an error box; other failures show theirs.
    if (rc != kErrCancelled) DispErr(ctx, rc);
    return;
  }
  xDelivery = found;
  Opened();
}

void Delivery::DeliveryAutoIdBtn_clicked() {
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  if (GuiBridge* bridge = TheGuiBridge()) bridge->DspWorkingBox(ctx, "AUTO ID", "PLEASE WAIT..");
  // The operation gets no number, and the record it fills in becomes xDelivery only when it
  // succeeds.
  delivery_rec added{};
  const int rc = DeliveryTableProc(kOpAutoId, nullptr, reinterpret_cast<uint8_t*>(&added));
  if (rc < 0) {
    DispErr(ctx, rc);
    return;
  }
  xDelivery = added;
  Opened();
}

// Works in place on a field of xDelivery. The width passed must be the size of that field, as it
// bounds the read, the entry and the clearing. A cancelled entry returns before anything is
// changed.
void Delivery::EditText(char* field, int width, const char* caption) {
  doTouchBuzzer();
  const std::string now(field, strnlen(field, size_t(width)));
  // Holds the widest field, 40 characters, with room for the terminator.
  char text[64] = {};
  if (GetStrInput(caption, now.c_str(), text, sizeof text, width, 0, 1, 0) < 0) return;
  // Cleared to its full width first, so a shorter text leaves no rest of the old one: ROAD over
  // STREET would otherwise read ROADET.
  std::memset(field, 0, size_t(width));
  std::memcpy(field, text, strnlen(text, size_t(width)));
  SetProfile(reinterpret_cast<const uint8_t*>(&xDelivery));
  SetRed(1);
}

void Delivery::DeliveryTitleBtn_clicked() { EditText(xDelivery.acTitle, 12, "TITLE"); }
void Delivery::DeliveryInitialBtn_clicked() { EditText(xDelivery.acInitials, 12, "INITIALS"); }
void Delivery::DeliverySurnameBtn_clicked() { EditText(xDelivery.acSurname, 20, "SURNAME"); }
void Delivery::DeliveryAddr1Btn_clicked() { EditText(xDelivery.acAddress, 40, "ADDRESS"); }
void Delivery::DeliveryAddr2Btn_clicked() { EditText(xDelivery.acAddress2, 30, "ADDRESS2"); }
void Delivery::DeliverySuburbBtn_clicked() { EditText(xDelivery.acSuburb, 30, "SUBURB"); }
void Delivery::DeliveryPostBtn_clicked() { EditText(xDelivery.acPostCode, 12, "POST CODE"); }
void Delivery::DeliveryTelBtn_clicked() { EditText(xDelivery.acTelephone, 15, "TELEPHONE"); }
void Delivery::DeliveryEmailBtn_clicked() { EditText(xDelivery.acEmail, 30, "E-MAIL"); }
void Delivery::DeliveryLoyaltyBtn_clicked() {}

void Delivery::DeliveryBirthBtn_clicked() {
  doTouchBuzzer();
  char text[16] = {};
  char initial[2] = "0";
  if (GetNumInput("BIRTH DATE(MMDDYYYY)", text, sizeof text, initial, 0, 0, 8, 0, 0, 0, 0) < 0) return;
  // Exactly eight digits are needed, because the packing below reads text[0] to text[7]. An entry
  // of 1251990 has seven and is refused, and the stored date stays.
  bool digits = std::strlen(text) == 8;
  for (int i = 0; digits && i < 8; ++i) digits = text[i] >= '0' && text[i] <= '9';
  if (!digits) {
    DispErr(GetECRpxgp(), kErrRangeOver);
    return;
  }
  // Two digits go into a byte, the first in the high half: 12251990 becomes 0x12 0x25 0x19 0x90.
  for (int i = 0; i < 4; ++i) xDelivery.aubBirth[i] = uint8_t((text[2 * i] - '0') << 4 | (text[2 * i + 1] - '0'));
  SetProfile(reinterpret_cast<const uint8_t*>(&xDelivery));
  SetRed(1);
}

void Delivery::DeliveryPrcLvlBtn_clicked() {
  doTouchBuzzer();
  char text[8] = {};
  char initial[8];
  std::snprintf(initial, sizeof initial, "%d", BcdByte(xDelivery.ubPriceLevel));
  if (GetNumInput("PRICE LEVEL(0-20)", text, sizeof text, initial, 0, kMaxPriceLevel, 2, 0, 0, 0, 0) < 0) return;
  // An empty text reads as 0, which is a valid level.
  const int level = std::atoi(text);
  if (level < 0 || level > kMaxPriceLevel) {
    DispErr(GetECRpxgp(), kErrRangeOver);
    return;
  }
  // Tens go into the high half and units into the low half: 15 is stored as 0x15, which BcdByte()
  // reads back as 15.
  xDelivery.ubPriceLevel = uint8_t((level / 10) << 4 | level % 10);
  SetProfile(reinterpret_cast<const uint8_t*>(&xDelivery));
  SetRed(1);
}

void Delivery::DeliverySave_clicked() {
  doTouchBuzzer();
  // With no account open there is no number to store the record under, so the write is left out.
  if (AccountOpen())
    DeliveryTableProc(kOpStore, xDelivery.aubAccount, reinterpret_cast<uint8_t*>(&xDelivery));
  SetRed(0);
}

// Stops the polling of the card reader and puts the dialog-open flag back before accept() or
// reject() ends the dialog. Leaving by another route would skip both steps.
void Delivery::Close(bool accepted) {
  mcr2_->stop();
  mcr3_->stop();
  SetDialogOpenFlag(savedDialogOpen_);
  if (accepted) accept();
  else reject();
}

void Delivery::DeliveryOK_clicked() {
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  // With no account open, OK acts as CANCEL.
  if (!ctx->ubDeliveryOpen) {
    Close(false);
    return;
  }
  // Without an account there is nothing to store or to hand over.
  if (ZeroAccount(xDelivery.aubAccount)) {
    DispErr(ctx, kErrNotOpen);
    return;
  }
  // The record is written even when SAVE was not pressed, so pending edits are kept. If the write
  // fails, its error is shown and the dialog closes as if cancelled.
  const int rc = DeliveryTableProc(kOpStore, xDelivery.aubAccount, reinterpret_cast<uint8_t*>(&xDelivery));
  if (rc < 0) DispErr(ctx, rc);
  Close(rc >= 0);
}

// Nothing is written, but edits made since the last store stay in xDelivery until it is next
// loaded or cleared.
void Delivery::DeliveryCancel_clicked() {
  doTouchBuzzer();
  Close(false);
}

void Delivery::DeliveryDelBtn_clicked() {
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  if (!AccountOpen()) {
    DispErr(ctx, kErrNotOpen);
    return;
  }
  uint8_t yes = 0;
  // The answer starts at 0 and only 1 deletes, so a question left without a yes keeps the account.
  AreUSureWithMsg("DELETE THIS ACCOUNT?", 0, &yes, 0);
  if (yes != 1) return;
  if (int rc = DeliveryTableProc(kOpDelete, xDelivery.aubAccount, reinterpret_cast<uint8_t*>(&xDelivery)); rc < 0)
    DispErr(ctx, rc);
  // The number goes with the record: what stays is an empty form.
  xDelivery = delivery_rec{};
  SetProfile(reinterpret_cast<const uint8_t*>(&xDelivery));
  print_->setEnabled(false);
  fields_->setEnabled(false);
  // With the flag down, OK closes the dialog without an account, and DELETE and LAST PURCHASE
  // answer with kErrNotOpen.
  ctx->ubDeliveryOpen = 0;
}

void Delivery::DeliveryPrint_clicked() {
  doTouchBuzzer();
  // Prints xDelivery as it stands, including edits not yet stored.
  PrintCustomerInfo(GetECRpxgp(), reinterpret_cast<const uint8_t*>(&xDelivery), 0);
}

void Delivery::DeliveryLastBuyBtn_clicked() {
  doTouchBuzzer();
  if (!AccountOpen()) {
    DispErr(GetECRpxgp(), kErrNotOpen);
    return;
  }
  // A result of 0 goes straight on as OK: the account is stored and the dialog closes.
  if (ShowLastOrder() == 0) DeliveryOK_clicked();
}

// Reads the delivery file record by record, collects the matches as text lines and then shows them
// a page at a time. The chosen account is not opened here: its number goes into preset_, and a
// short timer runs the open step after this slot has returned.
void Delivery::DeliverySrch_clicked() {
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  const int id = criteria_->checkedId();
  if (id < 0 || id > 3) {
    DispErr(ctx, kErrNothingSelected);
    return;
  }
  const TextField& c = kCriteria[id];
  char wanted[32] = {};
  if (GetStrInput(c.caption, "", wanted, sizeof wanted, c.width, 0, 1, 0) < 0) return;
  char heading[64];
  // Columns of 10, 10, 15 and 10 with two blanks between them make 51 characters, which fits both
  // heading and line. The rows below use the same format, so they stand under their captions.
  std::snprintf(heading, sizeof heading, "%-10.10s  %-10.10s  %-15.15s  %-10.10s", "ACCOUNT NO", "SURNAME",
                "TELEPHONE", "CRITERIA");
  // Only the typed length is compared, so SMI finds SMITH, and case counts. An empty entry has
  // length 0 and matches any account.
  const size_t n = strnlen(wanted, size_t(c.width));
  std::vector<std::string> numbers, lines;
  const file_entry& table = paxFileTab[F_DELIVERY];
  // If the file's record size differs from delivery_rec, no record is read and the search ends
  // with kErrNoData.
  const int records = table.size == sizeof(delivery_rec) ? table.max : 0;
  // Matches come in record order, unsorted, and reading stops once kSearchMax are found.
  for (int i = 0; i < records && int(numbers.size()) < kSearchMax; ++i) {
    delivery_rec r{};
    if (GetFileRec(F_DELIVERY, uint16_t(i), 1, &r) != 1 || ZeroAccount(r.aubAccount)) continue;
    const char* field = reinterpret_cast<const char*>(&r) + c.offset;
    if (std::memcmp(field, wanted, n) != 0) continue;
    const std::string account = BcdDigits(r.aubAccount, 5);
    char line[80];
    std::snprintf(line, sizeof line, "%-10.10s  %-10.10s  %-15.15s  %-10.10s", account.c_str(),
                  Field(r, offsetof(delivery_rec, acSurname), 20).c_str(),
                  Field(r, offsetof(delivery_rec, acTelephone), 15).c_str(), Field(r, c.offset, c.width).c_str());
    // Both lists grow together, so one index serves for the line shown and the number behind it.
    numbers.push_back(account);
    lines.emplace_back(line);
  }
  if (numbers.empty()) {
    DispErr(ctx, kErrNoData);
    return;
  }
  const int matches = int(numbers.size());
  for (int page = 0;;) {
    const char* shown[kSearchPage] = {};
    // Rows past the last match stay null.
    for (int k = 0; k < kSearchPage && page * kSearchPage + k < matches; ++k)
      shown[k] = lines[size_t(page * kSearchPage + k)].c_str();
    const int answer = ShowListCheck(heading, shown);
    if (answer == kListNext) {
      // Pages count from 0, so this lets page reach 3, the fourth page, and only while matches
      // remain for it.
      if (page <= 2 && (page + 1) * kSearchPage < matches) ++page;
    } else if (answer == kListPrev) {
      if (page > 0) --page;
    } else if (answer == -1) {
      return;
    } else if (answer >= 1 && answer <= kSearchPage && page * kSearchPage + answer - 1 < matches) {
      // Rows count from 1: answer 3 on page 0 picks numbers[2]. The test above turns away an empty
      // row, and the same page is shown again.
      preset_ = numbers[size_t(page * kSearchPage + answer - 1)];
      presetFlag_ = 1;
      StartTimer(20);
      return;
    }
  }
}

// Ends the delay begun by SetCheckNo(), a search or another caller of StartTimer(). Without a
// preset number it only redraws the form from whatever xDelivery holds by then.
void Delivery::TimerDone() {
  lookup_->stop();
  if (presetFlag_) DeliveryAddBtn_clicked();
  else SetProfile(reinterpret_cast<const uint8_t*>(&xDelivery));
}

void Delivery::SetMode(int mode) {
  if (mode != kReaderMode) return;
  // Both options must be on; otherwise the reader is not initialised and no card timer starts.
  if (!Opt(track::kCheckOpenWithMcr) || !Opt(gen::kCardReaderEnable)) return;
  if (Services().mcr2Init) Services().mcr2Init();
  if (Services().mcr3Init) Services().mcr3Init();
  // Both tracks are polled at first; Monitor() stops the timer of the track not chosen at its
  // first tick.
  mcr2_->start(5);
  mcr3_->start(5);
  readerMode_ = kReaderMode;
}

void Delivery::MonitoringMcr2() { Monitor(2); }
void Delivery::MonitoringMcr3() { Monitor(3); }

// Handles one tick for one track: it takes a swipe, if there is one, and sends its number down the
// same preset path as a search result. The timers can fire while a modal box runs its own event
// loop, so the active dialog test keeps a second swipe out of an open step still in progress.
void Delivery::Monitor(int track) {
  const int chosen = Opt(track::kMcrTrack) ? 3 : 2;
  if (track != chosen) {
    (track == 2 ? mcr2_ : mcr3_)->stop();
    return;
  }
  // A swipe waits while a question or an entry of the dialog stands, and
  // is not taken by the view of a recalled check.
  if (QApplication::activeModalWidget() != this || !findChild<QPushButton*>("DeliveryAddBtn")->isEnabled()) return;
  // One byte more than the longer track, 109 in all, so the terminator set below fits for either
  // track.
  uint8_t data[kTrack3Len + 1] = {};
  const auto& read = track == 2 ? Services().getMcr2Data : Services().getMcr3Data;
  // An absent reader service or a nonzero result means no data on this tick; the next one asks
  // again.
  if (!read || read(data) != 0) return;
  data[track == 2 ? kTrack2Len : kTrack3Len] = 0;
  doBuzzerSound(11, 0, 120);
  char piece[kCheckCodeSize] = {};
  if (int rc = GetCheckCode(reinterpret_cast<const char*>(data), piece); rc < 0) {
    DispErr(GetECRpxgp(), rc);
    return;
  }
  // A piece that is no number of up to 10 digits is refused by the open step.
  preset_ = piece;
  // Set right before the call, so the open step takes the swiped number instead of asking for one.
  presetFlag_ = 1;
  DeliveryAddBtn_clicked();
}

// The dialog ends only through OK or CANCEL.
void Delivery::keyPressEvent(QKeyEvent* e) { e->ignore(); }
