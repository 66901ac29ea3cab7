/*
 * Shows one floor of tables as buttons, queries the check state of each drawn table and turns
 * touches into engine keys or record changes. The constructor builds the widgets, and init() takes
 * the shared register flags, draws the preset floor and starts two timers. touchMode_ decides what
 * a touch on a table does; the side buttons set it, and most finished actions return it to kOpen.
 * TableDisplay() rebuilds the buttons, while TableInfoChange() only updates those already there,
 * and both go through QueryTable() and the states in aubTblBtnClr. A regular way out calls
 * RestoreFlags() before Leave(), because accept() alone gives no flag back.
 */
#include "gui/tableservice/table_payment_dlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/card_reader.h"
#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "engine/checkfile/check_number.h"
#include "engine/checks/check_open.h"
#include "engine/checkfile/check_store.h"
#include "engine/register/dispatch.h"
#include "engine/core/reg_checks.h"
#include "engine/core/trace.h"
#include "engine/sale/sale.h"
#include "engine/tender/tend_amount.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/message_box.h"
#include "entry/text_conv.h"
#include "gui/tableservice/floor_drawing.h"
#include "gui/tableservice/table_form.h"
#include "gui/tableservice/table_reserve.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

// Reached through StateAt(). init() and the ADD touch that stores the gathered tables zero the
// whole array; ResetSelections() takes back just the selected entries.
uint8_t aubTblBtnClr[kFloors * kFloorSlots];

namespace {

// Table texts of the map.
constexpr const char* kTxtFloor = "FLOOR";
constexpr const char* kTxtTable = "TABLE";
constexpr const char* kTxtAdd = "ADD";
constexpr const char* kTxtGuest = "GUEST";
constexpr const char* kTxtPayment = "PAYMENT";
constexpr const char* kTxtCurrentEmployee = "CURRENT\nEMPLOYEE";
constexpr const char* kAddPrompt = "CHOOSE TABLES\n\nALL TABLES\nWILL BE ADDED\nTO THE LAST";

// The recall and store codes are the first of a run, one per track: a track index counted from 0
// is added to them, so track 3 recalls with 197 + 2 = 199 and stores with 214 + 2 = 216.
constexpr int kFcAddCheck = 13, kFcGuest = 56, kFcRecall1 = 197, kFcStore1 = 214;
constexpr int kSubGuestsOnly = -123;  // GUEST # stores the count without redrawing the sale
constexpr int kKeyClear = 1000 + 24;  // CLEAR of the keyboard as the key scan hands it on
constexpr int kRefreshFirstMs = 7000, kRefreshMs = 4000, kDallasMs = 5;
constexpr int kFont = 14, kTitleFont = 18;

// Tracks count from 1 and the option array from 0, so track 3 reads entry 2. A track whose option
// lies outside 1 to 32 has no register holding its checks; TableDisplay() then draws no button and
// sends no query for its tables.
bool HoldingRegister(int track) {
  if (track < 1 || track > 4) return false;
  const long reg = OptBcdValue(smode::kCheckRegister[track - 1]);
  return reg >= 1 && reg <= 32;
}

// "<number>. <name>" of a floor.
std::string FloorText(int floor) {
  // Floors count from 0 in the code and from 1 on the screen: floor 2 is shown as "3. " and its
  // name.
  table_floor f{};
  ReadTableFloor(floor, &f);
  return std::to_string(floor + 1) + ". " + FieldText(f.name);
}

// Returns a reference, so callers change the stored state by assigning to the result. The index is
// not checked: floor must be below kFloors and slot below kFloorSlots.
uint8_t& StateAt(int floor, int slot) { return aubTblBtnClr[floor * kFloorSlots + slot]; }

// Minute of the day of a time.
int DayMinute(const date_time& t) { return t.hour * 60 + t.minute; }

bool SameDate(const date_time& a, const date_time& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

// A reservation has passed: 30 minutes after its time on its own day, or
// any time after that day.
bool ReservationExpired(const table_mng& t, bool today, const date_time& now) {
  // A reservation for 19:00 is minute 1140 and expires at minute 1170, which is 19:30. One for
  // 23:45 gives 1425 + 30 = 1455, beyond the last minute of a day (1439), so it lasts until the
  // date tests below catch it on the next day.
  const date_time& r = t.time;
  if (today && DayMinute(r) + 30 <= DayMinute(now)) return true;
  if (r.year < now.year) return true;
  if (r.year == now.year && r.month < now.month) return true;
  return r.year == now.year && r.month == now.month && r.day < now.day;
}

}  // namespace

// The order of the tests is the order of precedence: a selection hides everything else, and a
// check hides a reservation, so a reserved table with an open check shows as open. Any check state
// other than 0 and 1 counts as printed.
int TableDisplayState(const table_mng& t, int current) {
  if (current == kDspSelected) return kDspSelected;
  switch (CheckState(t)) {
    case 0:
      return IsReserved(t) ? kDspReserved : kDspFree;
    case 1:
      return kDspOpen;
    default:
      return kDspPrinted;
  }
}

// A null head, or one with employee 0, leaves the employee line empty.
void GetTableString(char* text, size_t size, const table_mng& t, const check_head* head) {
  char number[16] = {};
  MakeCheckNo(t.table_no, number);
  char employee[16] = {};
  if (head != nullptr && head->uwEmployee != 0) {
    cashier_rec rec{};
    // Employee numbers count from 1 and records from 0, so employee 7 is record 6. At most 12
    // bytes go into the zeroed 16, which keeps the name terminated even when it fills its field.
    if (GetFileRec(F_CASHIER, uint16_t(head->uwEmployee - 1), 1, &rec) >= 0)
      std::memcpy(employee, rec.acName, std::min<size_t>(12, sizeof rec.acName));
  }
  // A reservation keeps its number of guests in the seconds of its time, put there by the kReserve
  // touch. Four guests on 5 March at 9:07 print as "(4)" and "03/05 09:07".
  if (CheckState(t) == 0 && IsReserved(t)) {
    std::snprintf(text, size, "#%s (%d)\n%s\n%02d/%02d %02d:%02d\n%s", number, t.time.second,
                  FieldText(t.name).c_str(), t.time.month, t.time.day, t.time.hour, t.time.minute, employee);
    return;
  }
  char amount[40] = {};
  MakeAmtSym(t.amount, amount, sizeof amount, 0, kDecSystem);
  std::snprintf(text, size, "#%s\n%d\n%s\n%s", number, t.guests, amount, employee);
}

// init() has to come last: it draws into area_, writes on floorButton_ and msgLabel_, and starts
// the timers connected here.
TablePaymentDlg::TablePaymentDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags), ctx_(GetECRpxgp()) {
  setObjectName(name ? name : "TablePaymentDlg");
  setModal(modal);
  setWindowTitle("Table Payment");
  setFont(VeraMono(kFont));
  setGeometry(0, 0, 800, 480);

  auto* frame = new QFrame(this);
  frame->setObjectName("TablePayment_Main_Frame");
  frame->setGeometry(0, 0, 800, 480);
  Fill(frame, QColor(116, 181, 255));
  QLabel* title = FormLabel(frame, "TablePayment_Main_Label", kTxtTable, 0, 0, 800, 35);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(VeraMono(kTitleFont));
  Fill(title, QColor(170, 170, 255));

  area_ = new FloorArea(frame);
  area_->setObjectName("TablePayment_Buttongroup");
  area_->setGeometry(5, 40, 660, 400);

  auto* column = new QFrame(frame);
  column->setObjectName("TablePayment_buttonGroup");
  column->setGeometry(670, 40, 130, 390);
  QPushButton* add = FormButton(column, "TablePayment_Add_Button", kTxtAdd, 5, 5, 120, 40);
  QPushButton* guest = FormButton(column, "TablePayment_Guest_Button", kTxtGuest, 5, 50, 120, 40);
  creditButton_ = FormButton(column, "TablePayment_Credit_Button", kTxtCurrentEmployee, 5, 95, 120, 40);
  creditButton_->setCheckable(true);
  infoLabel_ = FormLabel(column, "Tablelabel", "", 5, 139, 119, 100);
  infoLabel_->setWordWrap(true);
  // The object and slot names say Split and Move, but these two buttons start a reservation and
  // cancel one.
  QPushButton* reserve = FormButton(column, "TablePayment_Split_Button", apubTblReservation[0], 5, 255, 120, 40);
  QPushButton* cancel = FormButton(column, "TablePayment_Move_Button", apubTblReservation[1], 5, 300, 120, 40);

  FormLabel(frame, "TablePayment_Floor_label", kTxtFloor, 10, 445, 60, 30);
  floorButton_ = FormButton(frame, "TablePayment_floor_button", "", 76, 446, 120, 30);
  msgLabel_ = FormLabel(frame, "TablePayment_Msg_label", "", 198, 445, 465, 30);
  Fill(msgLabel_, QColor(255, 255, 127));
  QPushButton* close = FormButton(frame, "TablePayment_Close_Button", kTxtPayment, 675, 435, 120, 40);

  connect(close, &QPushButton::clicked, this, &TablePaymentDlg::TablePayment_Close_button_clicked);
  connect(area_, &FloorArea::elementClicked, this, &TablePaymentDlg::TablePayment_Buttongroup_clicked);
  connect(add, &QPushButton::clicked, this, &TablePaymentDlg::TablePayment_Add_Button_clicked);
  connect(reserve, &QPushButton::clicked, this, &TablePaymentDlg::TablePayment_Split_Button_clicked);
  connect(cancel, &QPushButton::clicked, this, &TablePaymentDlg::TablePayment_Move_Button_clicked);
  connect(guest, &QPushButton::clicked, this, &TablePaymentDlg::TablePayment_Guest_Button_clicked);
  connect(creditButton_, &QPushButton::clicked, this, &TablePaymentDlg::TablePayment_Credit_Button_clicked);
  connect(floorButton_, &QPushButton::clicked, this, &TablePaymentDlg::TablePayment_floor_button_clicked);
  // Single shot, so passes cannot pile up behind a slow query; TableTimerJob() starts the timer
  // again when its pass is done. The Dallas timer keeps repeating until it is stopped.
  refresh_.setSingleShot(true);
  connect(&refresh_, &QTimer::timeout, this, &TablePaymentDlg::TableTimerJob);
  connect(&dallas_, &QTimer::timeout, this, &TablePaymentDlg::MonitoringDallas);
  init();
}

TablePaymentDlg::~TablePaymentDlg() {
  refresh_.stop();
  dallas_.stop();
  // However the map ends, the flags it holds go back.
  if (flagsHeld_) {
    // The regular ways out have already cleared flagsHeld_ through RestoreFlags(), so this runs
    // when the map is destroyed without having taken one of them.
    RestoreFlags();
    ubChkDallas = 0;
    ctx_->ubDispOffTrans = 0;
  }
}

void TablePaymentDlg::init() {
  touchMode_ = kOpen;
  closedByDallas_ = 0;
  employee_ = 0;
  ctx_->ubDispOffTrans = 1;
  // The old value has to be read before the flag is set, since RestoreFlags() puts back what was
  // found here and not simply false.
  savedDialogOpen_ = DialogOpenFlag();
  SetDialogOpenFlag(true);
  // Set before the first TableDisplay(), because HoldWhileOpen() holds the macros again only while
  // this is true.
  flagsHeld_ = true;
  // The option counts floors from 1. Zero or a number above kFloors falls back to the first floor.
  const int preset = Opt(smode::kDefaultFloor);
  floor_ = uint8_t(preset >= 1 && preset <= kFloors ? preset - 1 : 0);
  ShowFloorButton();
  TableDisplay(floor_);
  tableKey_ = key_event{};
  std::memset(aubTblBtnClr, 0, sizeof aubTblBtnClr);
  refresh_.start(kRefreshFirstMs);
  ubChkDallas = 1;
  dallas_.start(kDallasMs);
}

// The notice is kept as the prompt, so refresh passes write it again, with an error behind it if
// there is one.
void TablePaymentDlg::ShowNotice(const QString& text) { SetPrompt(text.trimmed()); }

void TablePaymentDlg::GetTableinfo(key_event* destination) const { *destination = tableKey_; }

// Clearing flagsHeld_ also turns off the HoldAgain guards: a slot that leaves the map runs its
// guard after this, and macro playback is then not held again.
void TablePaymentDlg::RestoreFlags() {
  SetDialogOpenFlag(savedDialogOpen_);
  flagsHeld_ = false;
}

// Both timers stop before accept(), so neither a refresh pass nor the Dallas poll can run on a map
// that is already closed. Callers give the flags back first.
void TablePaymentDlg::Leave() {
  refresh_.stop();
  dallas_.stop();
  accept();
}

void TablePaymentDlg::HoldWhileOpen() {
  if (flagsHeld_) HoldMacros();
}

void TablePaymentDlg::ShowFloorButton() { floorButton_->setText(toUniString(FloorText(floor_).c_str(), 0)); }

void TablePaymentDlg::SetPrompt(const QString& prompt) {
  prompt_ = prompt;
  ShowPassErrors();
}

// ADD and GUEST set touchMode_ directly instead, because their text goes to infoLabel_ and the
// message line keeps its prompt.
void TablePaymentDlg::SetTouchMode(uint32_t mode, const QString& prompt) {
  touchMode_ = mode;
  SetPrompt(prompt);
}

// Runs one key through the engine at once and returns its result; callers take a negative one as
// refused. Null digits are sent as an empty string.
int TablePaymentDlg::SendKey(int code, int sub, const char* digits) {
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = int16_t(code);
  ev.swSubCode = int16_t(sub);
  std::snprintf(ev.acDigits, sizeof ev.acDigits, "%s", digits ? digits : "");
  // While the map drives the engine, what the engine would show in a message
  // box (a store's notice) goes to the notification line: no box of the
  // register opens over the map.
  const uint8_t no_box = ctx_->ubNoBox;
  // The former value is put back afterwards instead of 0, so a setting made before the map opened
  // survives.
  ctx_->ubNoBox = 1;
  const int rc = ProcessKeys(ctx_, &ev, 0);
  ctx_->ubNoBox = no_box;
  return rc;
}

// Draw means the query answered, and a duplicate or a check in use counts as an answer. LeaveOut
// occurs only while the employee filter is on and the check belongs to someone else. A failed
// track is not asked again: after track 2 fails, bit 1 (value 2) is set, and its later tables
// return Failed at once with *error still 0.
TablePaymentDlg::Query TablePaymentDlg::QueryTable(int slot, table_mng& t, check_head* head, int* error) {
  *error = 0;
  if (t.track >= 1 && t.track <= 4 && (failedTracks_ & (1u << (t.track - 1)))) return Query::Failed;
  const int rc = GetCheckStatus(ctx_, t.table_no, t.track, reinterpret_cast<uint8_t*>(&t), head, employee_);
  WriteTableMng(floor_, slot, t);
  if (employee_ != 0 && rc == kErrNotOwner) return Query::LeaveOut;
  if (rc >= 0 || rc == kErrDuplicate || rc == kErrUsing) return Query::Draw;
  *error = rc;
  NoteFailure(t.track, rc);
  return Query::Failed;
}

void TablePaymentDlg::NoteFailure(int track, int error) {
  if (passError_ == 0) passError_ = error;
  if (track >= 1 && track <= 4) failedTracks_ = uint8_t(failedTracks_ | (1u << (track - 1)));
}

// The message line: the prompt of the touch mode, and the error of the last
// drawing or refresh pass while the check master does not answer.
void TablePaymentDlg::ShowPassErrors() {
  // Built in a copy, so prompt_ stays free of the error text and the error disappears from the
  // line after the next pass without a failure.
  QString text = prompt_;
  if (passError_ != 0) {
    char error[kDescriptorSize] = {};
    ErrorText(ctx_, passError_, error, sizeof error);
    const QString shown = toUniString(error, 0).trimmed();
    text = text.isEmpty() ? shown : text + "  " + shown;
  }
  msgLabel_->setText(text);
}

// Removes all buttons and builds the floor anew. Unused slots, tracks without a holding register
// and tables left out by the employee filter get no button, and TableInfoChange() later skips them
// for that reason.
void TablePaymentDlg::TableDisplay(int floor) {
  // Declared before the box so that it is destroyed after it: the box goes first, and only then
  // does the guard hold the macros again.
  const HoldAgain hold{this};
  if (floor < 0 || floor >= kFloors) return;
  floor_ = uint8_t(floor);
  table_floor fl{};
  ReadTableFloor(floor, &fl);
  area_->SetBackground(fl.background);
  // The please-wait box stands while the floor is drawn. It runs no event
  // loop of its own: no timer of the map (the refresh, the Dallas watch)
  // may run in the middle of a drawing.
  ConfirmDlg box(this);
  box.setTitle(kTxtTable);
  box.setContent("PLEASE WAIT..");
  box.setMode(ConfirmDlg::kModeNoButton);
  box.show();
  // Paints the box immediately. Without an event loop running here, an ordinary update would wait
  // until the drawing was over.
  box.repaint();
  area_->Clear();
  // Each drawing starts with a clean slate, so a track that failed in the previous pass is asked
  // again.
  passError_ = 0;
  failedTracks_ = 0;
  for (int slot = 0; slot < kFloorSlots; ++slot) {
    table_mng t{};
    if (ReadTableMng(floor, slot, &t) < 0 || !InUse(t)) continue;
    if (IsPicture(t)) {
      QPushButton* b = area_->AddButton(slot, t, QString());
      FloorArea::SetPictureFace(b, t);
      b->setEnabled(false);
      b->show();
      continue;
    }
    if (!HoldingRegister(t.track)) continue;
    // The head starts zeroed, so when a failed track is skipped without a query its employee is 0
    // and the label shows no name.
    std::vector<uint8_t> head(kCheckHeadSize, 0);
    auto* h = reinterpret_cast<check_head*>(head.data());
    int error = 0;
    // A table whose master does not answer is drawn as last known; the
    // passes bring it up to date once the master answers again.
    if (QueryTable(slot, t, h, &error) == Query::LeaveOut) continue;
    char text[160];
    GetTableString(text, sizeof text, t, error == 0 ? h : nullptr);
    QPushButton* b = area_->AddButton(slot, t, toUniString(text, 0));
    uint8_t& state = StateAt(floor, slot);
    if (state != kDspSelected) state = uint8_t(TableDisplayState(t, state));
    // Drawing raises no alarm; the waiting time is judged by the refresh pass.
    FloorArea::SetTableFace(b, ShapeCode(t), state, false);
    b->show();
  }
  ShowPassErrors();
}

// Goes over the shown floor without adding or removing a button: a table that came into use since
// the drawing appears with the next TableDisplay(). Expired reservations are cleared here, and a
// table whose check has waited too long gets the alarm face.
void TablePaymentDlg::TableInfoChange() {
  const HoldAgain hold{this};  // the alarm buzzer releases macro playback
  date_time now{};
  RTCRead(&now);
  const int waiting = int(OptBcdValue(track::kWaitingTimeForOrder));
  bool alarms = false;
  passError_ = 0;
  failedTracks_ = 0;
  for (int slot = 0; slot < kFloorSlots; ++slot) {
    table_mng t{};
    if (ReadTableMng(floor_, slot, &t) < 0) continue;
    bool today = SameDate(t.time, now);
    QPushButton* b = area_->Button(slot);
    if (!InUse(t) || b == nullptr) continue;
    if (IsPicture(t)) {
      FloorArea::SetPictureFace(b, t);
      continue;
    }
    std::vector<uint8_t> head(kCheckHeadSize, 0);
    auto* h = reinterpret_cast<check_head*>(head.data());
    int error = 0;
    // A table that is left out or whose query failed keeps the face it had.
    if (QueryTable(slot, t, h, &error) != Query::Draw) continue;
    b->clearMask();
    char text[160];
    GetTableString(text, sizeof text, t, h);
    b->setText(toUniString(text, 0));
    uint8_t& state = StateAt(floor_, slot);
    bool alarm = false;
    if (state != kDspSelected) {
      if (IsReserved(t) && ReservationExpired(t, today, now)) {
        // The record is written at once, and the state below is worked out from the cleared copy,
        // so the table changes colour in this same pass. Setting today to false keeps the alarm
        // test from using the date of the old reservation.
        ClearReservation(t);
        WriteTableMng(floor_, slot, t);
        today = false;
      }
      state = uint8_t(TableDisplayState(t, state));
      // A waiting time of 0 turns the alarm off.
      if ((state == kDspOpen || state == kDspPrinted) && today && waiting != 0) {
        const int open = DayMinute(h->xOpened);
        int age = DayMinute(now) - open;
        // Handles a check opened before midnight: opened at 23:50 (1430) and looked at by 00:20
        // (20), the difference is -1410, and adding 1440 gives the true 30 minutes.
        if (DayMinute(now) < open) age += 1440;
        alarm = age >= waiting;
      }
    }
    alarms = alarms || alarm;
    FloorArea::SetTableFace(b, ShapeCode(t), state, alarm);
  }
  ShowPassErrors();
  // Sounded once after the loop, however many tables are over their time.
  if (alarms) SetBuzzerSpot();
}

void TablePaymentDlg::TableTimerJob() {
  // The interval counts from the end of the pass, so a pass of 3 s puts 7 s between two starts.
  refresh_.stop();
  TableInfoChange();
  refresh_.start(kRefreshMs);
}

// Goes over all floors, since tables may be gathered on more than one.
void TablePaymentDlg::ResetSelections() {
  for (int f = 0; f < kFloors; ++f)
    for (int s = 0; s < kFloorSlots; ++s) {
      uint8_t& state = StateAt(f, s);
      if (state != kDspSelected) continue;
      table_mng t{};
      ReadTableMng(f, s, &t);
      // kDspFree is passed as the current state because a selected one would come back unchanged.
      // The colour follows from the stored record alone; no query is sent.
      state = uint8_t(TableDisplayState(t, kDspFree));
    }
}

void TablePaymentDlg::TablePayment_Buttongroup_clicked(int slot) {
  const HoldAgain hold{this};
  table_mng t{};
  if (ReadTableMng(floor_, slot, &t) < 0 || !InUse(t)) return;
  // Kept from 0 for the key codes, and beyond this touch: the ADD button stores the gathered check
  // on the track of the table touched last.
  lastTrack_ = t.track >= 1 ? t.track - 1 : 0;
  if (IsPicture(t)) return;
  doTouchBuzzer();
  char number[16] = {};
  MakeCheckNo(t.table_no, number);
  const int track = lastTrack_;

  switch (touchMode_) {
    case kOpen: {
      InitRegLCD(ctx_);
      // A refusal returns before any flag is given back, so the map stays open and fully in
      // charge. After success the flags go back first, then the key is saved and the map closes.
      if (PrepareTableKey(ctx_, floor_, slot, &tableKey_) < 0) return;
      ctx_->ubDispOffTrans = 0;
      RestoreFlags();
      SaveSuperMacro(&tableKey_, 0);
      Leave();
      return;
    }
    case kGuests: {
      // GUEST # refuses 0: refused here, before a check is made for it.
      if (guests_ == 0) {
        DispErr(ctx_, kErrRangeOver);
        SetTouchMode(kOpen, QString());
        infoLabel_->setText(" ");
        return;
      }
      // The count goes into the record before the query, which receives the whole record and can
      // change it; for that reason it is set and written again once the check is stored.
      t.guests = uint16_t(guests_);
      WriteTableMng(floor_, slot, t);
      std::vector<uint8_t> buffer(kCheckBufSize, 0);
      auto* h = reinterpret_cast<check_head*>(buffer.data());
      const int rc = GetCheckStatus(ctx_, t.table_no, t.track, reinterpret_cast<uint8_t*>(&t), nullptr, 0);
      WriteTableMng(floor_, slot, t);
      if (rc < 0 && rc != kErrDuplicate && rc != kErrUsing) {
        DispErr(ctx_, rc);
        return;
      }
      if (QPushButton* b = area_->Button(slot)) {
        char text[160];
        // The employee comes from the engine's buffer, as the query was given no head and h is
        // still zero here.
        GetTableString(text, sizeof text, t, reinterpret_cast<const check_head*>(ctx_->pubPbal));
        b->setText(toUniString(text, 0));
      }
      // Back to kOpen before the check is made, so a failure further down leaves the map ready for
      // ordinary touches. Passing prompt_ itself keeps the message line as it is.
      SetTouchMode(kOpen, prompt_);
      infoLabel_->setText(" ");
      const int file = F_CHK_TBL1 + track, code = kFcRecall1 + track;
      std::memcpy(h->aubNumber, t.table_no, 5);
      h->uwEmployee = uint16_t(ctx_->swEmpNo);
      // Create, open and store follow each other on the same buffer. A duplicate is no failure
      // here: the table already has its check, which is then opened and given the new count. The
      // number is copied in again before the open because the create call had the buffer to write
      // on.
      int made = MngCheck(ctx_, file, code, kChkOpCreate, buffer.data());
      if (made == 0 || made == kErrDuplicate) {
        std::memcpy(h->aubNumber, t.table_no, 5);
        made = MngCheck(ctx_, file, code, kChkOpOpen, buffer.data());
        // The check keeps the guests entered for its table.
        h->uwGuests = uint16_t(guests_);
        if (made >= 0) made = MngCheck(ctx_, file, code, kChkOpStore, buffer.data());
      }
      if (made < 0) {
        DispErr(ctx_, made);
        return;
      }
      t.guests = uint16_t(guests_);
      WriteTableMng(floor_, slot, t);
      char digits[8];
      std::snprintf(digits, sizeof digits, "%d", guests_);
      SendKey(kFcGuest, kSubGuestsOnly, digits);
      return;
    }
    case kAdd: {
      // The recall key adds the touched table to the check being gathered. If the engine refuses
      // it, the gathering ends on the map: the selections are taken back and the floor is coloured
      // from its records.
      if (SendKey(kFcRecall1 + track, 0, number) < 0) {
        touchMode_ = kOpen;
        ResetSelections();
        TableInfoChange();
        return;
      }
      // From here on refresh passes leave the colour alone, as a selected state is neither
      // recomputed nor given an alarm.
      StateAt(floor_, slot) = kDspSelected;
      if (QPushButton* b = area_->Button(slot)) {
        b->clearMask();
        FloorArea::SetTableFace(b, ShapeCode(t), kDspSelected, false);
      }
      return;
    }
    case kReserve: {
      if (IsReserved(t)) return;
      TableReserve dlg(this, "TableReserve", true);
      if (dlg.exec() == QDialog::Accepted) {
        // Read again because the refresh timer goes on while the box is open and a pass may have
        // rewritten the record. Writing back the older copy would undo that.
        ReadTableMng(floor_, slot, &t);
        dlg.getString(t.name);
        t.time.year = uint16_t(dlg.getYear());
        // The seconds are not needed for a reservation and carry its number of guests, which
        // GetTableString() prints in brackets.
        t.time.second = uint8_t(dlg.getCnt());
        t.time.month = uint8_t(dlg.getMonth());
        t.time.day = uint8_t(dlg.getday());
        t.time.hour = uint8_t(dlg.getHour());
        t.time.minute = uint8_t(dlg.getMin());
        t.status = uint8_t(t.status | kTblReserved);
        WriteTableMng(floor_, slot, t);
      }
      TableInfoChange();
      SetTouchMode(kOpen, QString());
      return;
    }
    case kCancelReserve: {
      // A touch on a table without a reservation changes nothing, and the mode stays on for the
      // next touch.
      if (!IsReserved(t)) return;
      ClearReservation(t);
      WriteTableMng(floor_, slot, t);
      TableInfoChange();
      SetTouchMode(kOpen, QString());
      return;
    }
    default:
      return;
  }
}

// The first touch starts the gathering, the second stores it. The second has no effect until at
// least two tables are combined, and if the engine refuses the store key the mode and the
// selections stay as they are.
void TablePaymentDlg::TablePayment_Add_Button_clicked() {
  const HoldAgain hold{this};
  doTouchBuzzer();
  if (touchMode_ == kOpen) {
    ctx_->ubDispOffTrans = 1;
    if (SendKey(kFcAddCheck, 0, nullptr) < 0) return;
    infoLabel_->setText(kAddPrompt);
    touchMode_ = kAdd;
    return;
  }
  if (touchMode_ == kAdd && ctx_->xTransOpt.ubCombinedCnt > 1) {
    if (SendKey(kFcStore1 + lastTrack_, 0, nullptr) < 0) return;
    touchMode_ = kOpen;
    infoLabel_->setText(" ");
    // Cleared before the redraw, since TableDisplay() would otherwise draw the gathered tables as
    // still selected.
    std::memset(aubTblBtnClr, 0, sizeof aubTblBtnClr);
    TableDisplay(floor_);
  }
}

void TablePaymentDlg::TablePayment_Guest_Button_clicked() {
  const HoldAgain hold{this};
  doTouchBuzzer();
  char title[kCaptionLen] = {};
  GetFuncDesc(title, kFcGuest, 0, 0, 0);
  char text[8] = "0", result[8] = {};
  // The entry accepts 0 to 9999, but a 0 is refused later, when a table is touched. Cancelling
  // returns before the count or the mode changes.
  if (GetNumInput(title, result, sizeof result, text, 0, 9999, 4, 0, 0, 0, 0) < 0) return;
  guests_ = std::atoi(result);
  touchMode_ = kGuests;
  char shown[kCaptionLen + 16];
  std::snprintf(shown, sizeof shown, "%s\n%s", title, result);
  infoLabel_->setText(toUniString(shown, 0));
}

void TablePaymentDlg::TablePayment_Credit_Button_clicked() {
  doTouchBuzzer();
  // Toggles the filter on the current employee; 0 means all employees. The floor is drawn anew and
  // not just refreshed, because tables lose or regain their buttons.
  employee_ = employee_ == 0 ? ctx_->swEmpNo : 0;
  TableDisplay(floor_);
}

// Works as a toggle from kOpen and back. In any other mode the touch is ignored, so a gathering in
// progress is not lost; the cancel button below follows the same rule.
void TablePaymentDlg::TablePayment_Split_Button_clicked() {
  doTouchBuzzer();
  if (touchMode_ == kOpen)
    SetTouchMode(kReserve, apubTblReservation[0]);
  else if (touchMode_ == kReserve)
    SetTouchMode(kOpen, QString());
}

void TablePaymentDlg::TablePayment_Move_Button_clicked() {
  doTouchBuzzer();
  if (touchMode_ == kOpen)
    SetTouchMode(kCancelReserve, "CANCEL \nRESERVATION");
  else if (touchMode_ == kCancelReserve)
    SetTouchMode(kOpen, QString());
}

void TablePaymentDlg::TablePayment_floor_button_clicked() {
  const HoldAgain hold{this};
  doTouchBuzzer();
  // items points into these strings, so they must stay alive and unchanged until the menu returns.
  std::string names[kFloors];
  const char* items[kFloors];
  for (int f = 0; f < kFloors; ++f) {
    names[f] = FloorText(f);
    items[f] = names[f].c_str();
  }
  const int chosen = DspPopupMenu(kFloors, kTxtFloor, items, 0, 0, 2, 0, 999, 999);
  if (chosen < 0 || chosen >= kFloors) return;
  // touchMode_ is left alone, so tables of several floors can be gathered into one check.
  floor_ = uint8_t(chosen);
  ShowFloorButton();
  TableDisplay(floor_);
}

// ADD blocks the way out only once a table has been gathered; before that, and while a guest count
// waits for its table, leaving is allowed.
bool TablePaymentDlg::PaymentRefused() const {
  const int gathered = ctx_->xTransOpt.ubCombinedCnt;
  return touchMode_ == kReserve || touchMode_ == kCancelReserve || (touchMode_ == kAdd && gathered >= 1);
}

void TablePaymentDlg::LeaveForPayment() {
  ctx_->ubDispOffTrans = 0;
  // The engine can still be adding checks although the map is back in kOpen, for instance after a
  // refused recall. Whatever was combined is closed and cleared first, and only then does the
  // state return to ST_READY, which the display test below relies on.
  if (ctx_->ubState == ST_ADDCHK) {
    if (ctx_->xTransOpt.ubCombinedCnt > 0) {
      CloseCombineChks(ctx_, 0);
      ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 0;
      std::memset(ctx_->axCombChk, 0, sizeof ctx_->axCombChk);
      ClrRegVariables(ctx_, 0, nullptr);
    }
    ctx_->ubState = ctx_->ubPreState = ST_READY;
  }
  RestoreFlags();
  if (ctx_->ubState < ST_START) InitRegLCD(ctx_);
  Leave();
}

void TablePaymentDlg::TablePayment_Close_button_clicked() {
  const HoldAgain hold{this};
  doTouchBuzzer();
  if (PaymentRefused()) {
    DispErr(ctx_, kErrWrongSequence);
    return;
  }
  LeaveForPayment();
}

const char* TablePaymentDlg::ModeLockHelp() const {
  if (touchMode_ == kReserve || touchMode_ == kCancelReserve) return "END THE RESERVATION FIRST";
  if (touchMode_ == kAdd) return "END ADDING TABLES FIRST";
  return "CLOSE THE TABLE MAP FIRST";
}

bool TablePaymentDlg::LeaveForModeLock() {
  if (PaymentRefused()) return false;
  LeaveForPayment();
  return true;
}

// Polled every 5 ms; a result other than 0 means there is nothing to act on. Otherwise the map
// closes in whatever touch mode it is, without asking PaymentRefused(), and closedByDallas_ tells
// the opener why.
void TablePaymentDlg::MonitoringDallas() {
  uint8_t record[kDallasRecLen];
  if (Services().getDallasStruct(record) != 0) return;
  // Stopped first, so the same event cannot be handled twice.
  dallas_.stop();
  Services().dallasInit();
  ubChkDallas = 0;
  RestoreFlags();
  ctx_->ubDispOffTrans = 0;
  closedByDallas_ = 1;
  if (ctx_->ubState < ST_START) InitRegLCD(ctx_);
  Leave();
}

// CLEAR and DONE of the keyboard leave the map as PAYMENT does, back to
// registration; other keys have no meaning on it, and Escape does not close it.
void TablePaymentDlg::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (event->key() == kKeyClear || event->key() == kKeyDone) TablePayment_Close_button_clicked();
}
