/*
 * Builds and runs the X/TIME box. The constructor creates the labels and buttons, blanks the lines
 * and then lets init() fill them and start the timer. From then on the clock lines are redrawn at
 * each timer run, and the power-fail line after a reset; the others keep what init() wrote. Each
 * timer run also has the bridge look at the key queue from the event loop before the timer is
 * started again. RESET passes a question and an authority check before it zeroes the stored count,
 * and closing stops the timer and empties the key queue.
 */
#include "gui/reports/xtime_display.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "devices/pole_display.h"
#include "devices/print.h"
#include "engine/core/authority.h"
#include "gui/bridge_services.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/gui_bridge.h"
#include "net/ni_packet.h"
#include "platform/pwfail.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

namespace {

constexpr const char* apubVersionDesc[] = {"VELTA", "ZOQ900", "", "v1.00f WXN(8.May.2014)"};
constexpr int kRefreshMs = 400;
constexpr int kTextSure = 85;
// The order must match the enum below, since both index lines_: XTimeLabel_IP is entry 5, which is
// kIp.
constexpr const char* kLineNames[9] = {"XTimeLabel1", "XTimeLabel2", "XTimeLabel3",  "XTimeLabel4", "XTimeLabel5",
                                       "XTimeLabel_IP", "XTimeLabel6", "XTimeLabel7", "XTimeLabel8"};
enum { kDate, kTime, kOperator, kMaker, kVersion, kIp, kPlu, kScreen, kPowerFail };

std::string Disp(int n) {
  // Zeroed first, so a lookup that writes nothing gives an empty string.
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, n, text);
  return text;
}

bool SignedOnManager(const remote_global* ctx) {
  // A number of 0 or less counts as nobody signed on, whatever aubEmpRec still holds.
  if (ctx->swEmpNo <= 0) return false;
  cashier_rec employee{};
  // Copied into a local record rather than cast in place; the smaller of the two sizes bounds the
  // copy, and fields beyond it stay zero.
  std::memcpy(&employee, ctx->aubEmpRec, std::min(sizeof employee, sizeof ctx->aubEmpRec));
  return employee.ubFlags & kEmpManager;
}

int32_t PowerFailCount() { return int32_t(GetPgmU32(sysvar::kPowerUpCount)); }

// The reset leaves its trace in the electronic journal.
void JournalReset(remote_global* ctx, int32_t was) {
  char line[64];
  // The description is cut to 25 characters: with a count of 12 the line has at most 25 + 8 + 2 +
  // 1 = 36, within the 40 kept below.
  std::snprintf(line, sizeof line, "%.25s RESET (%ld)", Disp(73).c_str(), long(was));
  line[40] = 0;
  // Journalled as the reports are.
  constexpr uint32_t kReportTransKind = 0x400;
  // Kind and mask are borrowed for the two print calls and put back afterwards, so the caller's
  // transaction goes on with its own.
  const uint32_t keep_kind = ctx->ulTransKind;
  const uint16_t keep_mask = ctx->uwTransKindMask;
  ctx->ulTransKind = kReportTransKind;
  ctx->uwTransKindMask = uint16_t(kReportTransKind);
  uint16_t counter = 0;
  PrnFilter(ctx, 0, line, &counter, kLineNormal, 0, 5);
  MakePrtStartEnd(ctx, 0, "", &counter, kLineClose, 5);
  ctx->ulTransKind = keep_kind;
  ctx->uwTransKindMask = keep_mask;
}

}  // namespace

XTimeDsp::XTimeDsp(QWidget* parent, const char* name) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(name ? name : "XTimeDsp");
  setModal(true);
  auto* box = new QGroupBox(this);
  box->setObjectName("XTimeDspGrpBox");
  box->setGeometry(0, 0, 400, 380);
  Fill(box, QColor(220, 220, 220));
  auto* column = new QVBoxLayout(box);
  for (int i = 0; i < 9; ++i) {
    lines_[i] = new QLabel(box);
    lines_[i]->setObjectName(kLineNames[i]);
    lines_[i]->setTextFormat(Qt::PlainText);
    // The TC label takes its place just above the address line; init() hides it.
    if (i == kIp) {
      tc_ = new QLabel(box);
      tc_->setObjectName("XTimeLabel_TC");
      column->addWidget(tc_);
    }
    // The power-fail line is left out here because it shares a row with the RESET button below.
    if (i != kPowerFail) column->addWidget(lines_[i]);
  }
  auto* row = new QHBoxLayout;
  row->setObjectName("layout1");
  reset_ = new QPushButton(box);
  reset_->setObjectName("XTimeDspReset");
  reset_->setMinimumWidth(120);
  reset_->setFocusPolicy(Qt::NoFocus);
  // In a dialog, Qt lets Enter press an auto-default button; switching this off, like the focus,
  // keeps a stray Enter from starting a reset.
  reset_->setAutoDefault(false);
  row->addWidget(lines_[kPowerFail], 1);
  row->addWidget(reset_);
  column->addLayout(row);
  close_ = new QPushButton(box);
  close_->setObjectName("XTimeDspClose");
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setAutoDefault(false);
  column->addWidget(close_);
  connect(close_, &QPushButton::clicked, this, &XTimeDsp::XTimeDspClose_clicked);
  connect(reset_, &QPushButton::clicked, this, &XTimeDsp::XTimeDspReset_clicked);
  connect(&timer_, &QTimer::timeout, this, &XTimeDsp::XTimeDisplaySub);
  // This blanks the nine lines, so it has to run before init() writes them.
  languageChange();
  init();
}

XTimeDsp::~XTimeDsp() { timer_.stop(); }

void XTimeDsp::languageChange() {
  setWindowTitle("XTimeDsp");
  for (QLabel* l : lines_) l->setText("");
}

std::string XTimeField(const char* text) {
  constexpr int kLineText = 39;
  // strnlen stops reading after 39 bytes, so a text of 50 gives a field of 4 + 39 = 43.
  return "    " + std::string(text, strnlen(text, kLineText));
}

void XTimeDsp::SetLine(QLabel* label, const char* text) { label->setText(toUniString(XTimeField(text).c_str())); }

void XTimeDsp::init() {
  setGeometry(200, 50, 400, 380);
  setFont(VeraMono(14));
  close_->setText(toUniString(apubYesNo[2]));
  reset_->setText("RESET");
  ShowClock();

  remote_global* ctx = GetECRpxgp();
  char text[96];
  char name[13] = " ";
  if (ctx->swEmpNo != 0) {
    // The 12 bytes may fill the field without a terminator, so one is set behind them. With nobody
    // signed on the name stays a blank, and the padding to 12 keeps the register number in its
    // column.
    std::memcpy(name, ctx->acEmpName, 12);
    name[12] = 0;
  }
  std::snprintf(text, sizeof text, "%s: %-*s  %s:%02d", Disp(140).c_str(), 12, name, Disp(19).c_str(), GetRegNum());
  SetLine(lines_[kOperator], text);
  std::snprintf(text, sizeof text, "%s       %s", apubVersionDesc[0], apubVersionDesc[1]);
  SetLine(lines_[kMaker], text);
  // A filled installation id shows as underscores around the version; a blank one leaves the
  // version bare.
  std::snprintf(text, sizeof text, GetInstallationId().blank() ? "%s" : "_%s_", apubVersionDesc[3]);
  SetLine(lines_[kVersion], text);
  // Without a file table the line reads 0/0.
  const file_entry* plu = paxFileTab ? &paxFileTab[F_PLU_INX] : nullptr;
  std::snprintf(text, sizeof text, "# PLU : %d/%d", plu ? plu->used : 0, plu ? plu->max : 0);
  SetLine(lines_[kPlu], text);
  // The level indexes aswFuncList, so one out of range falls back to the first list.
  const int level = ctx->uwFuncListLevel < kFuncListLevels ? ctx->uwFuncListLevel : 0;
  std::snprintf(text, sizeof text, "%s : %d", Disp(132).c_str(), GetFuncListNum(ctx->aswFuncList[level]));
  SetLine(lines_[kScreen], text);
  ShowPowerFail();
  char address[40] = {};
  // A failed call and an empty address both show as the loopback address.
  if (GetOwnIPAddress(address) != 0 || address[0] == 0) std::strcpy(address, "127.0.0.1");
  std::snprintf(text, sizeof text, "%s : %s", Disp(77).c_str(), address);
  SetLine(lines_[kIp], text);
  tc_->hide();
  // Single shot: the refresh starts the timer again itself once its work is done, so runs cannot
  // pile up behind a slow one.
  timer_.setSingleShot(true);
  timer_.start(kRefreshMs);
}

void XTimeDsp::ShowClock() {
  date_time now{};
  RTCRead(&now);
  char text[48] = {};
  MakeDateMessage(&now, text, 36);
  SetLine(lines_[kDate], text);
  MakeTimeMessage(&now, text, 36, 1);
  SetLine(lines_[kTime], text);
}

void XTimeDsp::ShowPowerFail() {
  char text[64];
  std::snprintf(text, sizeof text, "%s : %ld", Disp(73).c_str(), long(PowerFailCount()));
  SetLine(lines_[kPowerFail], text);
}

void XTimeDsp::XTimeDisplaySub() {
  timer_.stop();
  ShowClock();
  // The key queue is looked at from the event loop: a wait for the mode
  // lock stands in its own box while this slot has long returned.
  QTimer::singleShot(0, this, [this] {
    if (GuiBridge* gui = TheGuiBridge()) gui->ChkMode4DispPop(GetECRpxgp());
    // The box may have been closed while the queue was handled; the timer then stays stopped. With
    // the box as context object, Qt drops the call if the box is destroyed first.
    if (isVisible()) timer_.start(kRefreshMs);
  });
}

void XTimeDsp::XTimeDspReset_clicked() {
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  uint8_t yes = 0;
  AreUSure(ctx, kTextSure, 0, &yes, 0);
  // Every refusal from here on returns before the count is touched.
  if (yes != 1) return;
  if (OptBcdValue(smode::kManagerPassword) != 0) {
    char entry[16] = {};
    char kind[2] = {};
    // A negative result ends the reset without an error message.
    if (GetNumInput("MANAGER PASSWORD", entry, sizeof entry, kind, 0, 0, 4, 1, 0, 0, 0) < 0) return;
    const int rc = CheckManagerPass(ctx, entry, 0);
    // The typed password is wiped before the result is looked at, so it goes on both outcomes.
    std::memset(entry, 0, sizeof entry);
    if (rc != 1) {
      DispErr(ctx, kErrPassword);
      return;
    }
  } else if (!SignedOnManager(ctx)) {
    // Without a manager password only a manager may reset the count.
    DispErr(ctx, kErrInvalidAuthority);
    return;
  }
  // Read before the write, because the journal line prints the old count.
  const int32_t was = PowerFailCount();
  {
    PowerFailGuard guard;
    // The four bytes are handed to the guard while they still hold the old count; the block ends
    // the guard before the journal is printed.
    guard.keep(pxData + sysvar::kPowerUpCount, 4);
    SetPgmU32(sysvar::kPowerUpCount, 0);
  }
  JournalReset(ctx, was);
  ShowPowerFail();
}

void XTimeDsp::XTimeDspClose_clicked() {
  doTouchBuzzer();
  timer_.stop();
  ClearRearDsp(GetECRpxgp(), 1);
  // The keys pressed while the screen stood are not run after it.
  xMsgQueue.uwRead = xMsgQueue.uwWrite = 0;
  done(0);
}
