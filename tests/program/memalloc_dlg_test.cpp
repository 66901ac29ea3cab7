// The memory allocation dialog driven as an installer does: its texts
// before and after the fill, every kind of item changed with its check and
// its refusals, OK with its question laying the files out anew, and an
// allocation that another terminal sends while the dialog stands: it closes
// the dialog and is laid out in the screen's task only after that, or is
// refused with the old allocation and its files left as they were.
#include "program/memallocdlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/remote/request_server.h"
#include "entry/dialog_fixture.h"
#include "store/bridge.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "support/entry/timers.h"

namespace {

// The screen of the test hands the close event to the open dialog queued,
// as the real one does from the network's task.
class MemAllocTestBridge : public ScriptBridge {
 public:
  QPointer<MemAllocDlg> dialog;
  // Runs while OK's question stands, as the screen's event loop would.
  std::function<void()> duringQuestion;
  int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode) override {
    if (duringQuestion) duringQuestion();
    return ScriptBridge::AreUSureWithMsgTitle(title, text, answer, mode);
  }
  // The allocation screen of a restore stands as the real screen's does.
  int ResetMemAlloc() override {
    return RunMemAllocDlg(nullptr, 1, [this](MemAllocDlg& d) { dialog = &d; }) == QDialog::Accepted ? 0 : -302;
  }
  void SendMemAllocClose(long code) override {
    if (MemAllocDlg* d = dialog.data())
      QMetaObject::invokeMethod(d, [d, code] { d->MemAllocCloseHandler(code); }, Qt::QueuedConnection);
  }
};

class MemAllocDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    screen_.dialog = nullptr;
    SetBridge(&screen_);
    before_ = *MemAllocRec();
  }
  void TearDown() override {
    SetBridge(nullptr);
    alloc_para none{};
    TakePostedMemAlloc(&none);
    DialogTest::TearDown();
  }

  static QAbstractButton* Btn(QWidget* d, const char* name) {
    auto* b = d->findChild<QAbstractButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  static std::string Text(QWidget* d, const char* name) {
    if (auto* l = d->findChild<QLabel*>(name)) return l->text().toStdString();
    if (auto* b = d->findChild<QAbstractButton*>(name)) return b->text().toStdString();
    ADD_FAILURE() << "no " << name;
    return {};
  }
  static void Click(QWidget* d, const char* name) {
    if (QAbstractButton* b = Btn(d, name)) QTest::mouseClick(b, Qt::LeftButton);
  }
  void Answer(std::initializer_list<const char*> answers) {
    for (const char* a : answers) screen_.QueueAnswer(a);
  }
  // The remaining-memory line of an allocation.
  static std::string Remaining(const alloc_para& a, int mode = 0) {
    char line[64];
    std::snprintf(line, sizeof line, "REMAINING MEMORY IS        %07ld BYTES",
                  long(CheckMemAlloc(GetECRpxgp(), &a, 0, kSramPgmData + sysvar::kVarFilesStart, mode)));
    return line;
  }
  // Error boxes shown since the last look.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.rfind("errbox ", 0) == 0) out.push_back(l.substr(7, l.find(' ', 7) - 7));
    return out;
  }
  std::vector<std::string> Lines() { return screen_.TakeLines(); }
  // An allocation with `plus` PLUs, the rest as stored.
  alloc_para WithPlus(uint32_t plus) const {
    alloc_para a = before_;
    a.ulPlus = plus;
    return a;
  }
  // Sends `a` from another terminal's task, as the request server does,
  // and answers its result.
  static int FromTheNetwork(const alloc_para& a) {
    int rc = 1;
    std::thread([&] { rc = TakeMemAlloc(a); }).join();
    return rc;
  }

  MemAllocTestBridge screen_;
  alloc_para before_{};
};

TEST_F(MemAllocDlgTest, FormTextsGiveWayToTheFilledItemsNumberedWithoutAGap) {
  MemAllocDlg d;
  EXPECT_TRUE(Shell().MemAllocDialogOpen());
  EXPECT_EQ(ubMacroStop, 1);
  auto* tabs = d.findChild<QTabWidget*>("S_MemAlloc_TabWidget");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(Text(&d, "S_MemAlloc_Title_Label"), "");
  EXPECT_EQ(Text(&d, "S_MemAlloc_Yes_button"), "");
  EXPECT_EQ(tabs->tabText(0).toStdString(), "#1 ~ 8");
  EXPECT_EQ(tabs->tabText(4).toStdString(), "   #29   ");
  EXPECT_EQ(tabs->tabText(6).toStdString(), "#37~43");
  EXPECT_EQ(Text(&d, "S_MemAlloc_Audit_label"), "35. CARD AUDIT MEMORY");
  EXPECT_EQ(Text(&d, "S_MemAlloc_Delivery_label"), "36. DELIVERY TABLE(0-9999)");
  EXPECT_EQ(Text(&d, "S_MemAlloc_Dest10_label"), "43. ANALYSIS10 BY TIME PERIODS");

  d.SelectPlu_win_create(0);
  EXPECT_EQ(Text(&d, "S_MemAlloc_Title_Label"), "MEMORY ALLOCATION PROGRAMMING");
  EXPECT_EQ(Text(&d, "S_MemAlloc_Yes_button"), "OK");
  EXPECT_EQ(Text(&d, "S_MemAlloc_No_button"), "CANCEL");
  EXPECT_EQ(tabs->tabText(6).toStdString(), "OPTION#7");
  EXPECT_EQ(Text(&d, "S_MemAlloc_RemainMem_label"), Remaining(before_));
  {
    // The line stands whole below the title bar.
    auto* remain = d.findChild<QLabel*>("S_MemAlloc_RemainMem_label");
    const QRect title = d.findChild<QLabel*>("S_MemAlloc_Title_Label")->geometry();
    EXPECT_FALSE(remain->geometry().intersects(title));
    const QRect room = remain->contentsRect();
    const QRect text = remain->fontMetrics().boundingRect(room, int(remain->alignment()), remain->text());
    EXPECT_TRUE(room.contains(text)) << "text " << text.y() << "+" << text.height() << " in " << room.height();
  }
  EXPECT_TRUE(d.findChild<QWidget*>("S_MemAlloc_Audit_layout")->isHidden());
  EXPECT_TRUE(d.findChild<QWidget*>("S_MemAlloc_PluByEmp_layout")->isHidden());
  const struct {
    const char* label;
    std::string caption;
    const char* button;
    std::string value;
  } rows[] = {
      {"S_MemAlloc_Plu_lable", "1.  # OF PLU", "S_MemAlloc_Plu_button",
       QString::number(before_.ulPlus).rightJustified(5, '0').toStdString()},
      {"S_MemAlloc_PluPrcLvl_label", "3.  # OF PRICE LEVELS PER PLU (1-5)", "S_MemAlloc_PluPrcLvl_button",
       std::to_string(before_.uwPriceLevels)},
      {"S_MemAlloc_ChkTrack_label", "8.  CHECK TRACKING METHOD", "S_MemAlloc_ChkTrack_Yes_button",
       (before_.ubFlags1 & kAllocSoftCheck) ? "SOFT" : "HARD"},
      {"S_MemAlloc_LineEJ_label", "19. # OF LINES FOR ELECTRIC JOURNAL(0-60000)", "S_MemAlloc_LineEJ_button",
       QString::number(before_.ulEjLines).rightJustified(5, '0').toStdString()},
      {"S_MemAlloc_TimePeriod_label", "13. # OF TIME PERIOD (24/48/96)", "S_MemAlloc_TimePeriod24_button",
       std::to_string(before_.uwTimePeriods)},
      {"S_MemAlloc_Delivery_label", "35. DELIVERY TABLE(0-9999)", "S_MemAlloc_Delivery_button",
       QString::number(before_.uwDelivery).rightJustified(4, '0').toStdString()},
      {"S_MemAlloc_Dest10_label", "42. DESTINATION10 BY TIME PERIODS", "S_MemAlloc_Dest10_Btn",
       (before_.ubFlags3 & 0x80) ? "YES" : "NO"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(Text(&d, r.label), r.caption);
    EXPECT_EQ(Text(&d, r.button), r.value);
  }
  EXPECT_EQ(Text(&d, "S_MemAlloc_MaxCheck3_label"), "TRACK 3");
  EXPECT_EQ(Text(&d, "S_MemAlloc_Z5Finan_ChkBtn"), "Z5");
  EXPECT_EQ(Btn(&d, "S_MemAlloc_Z1Finan_ChkBtn")->isChecked(), (before_.ubFinLvl & 0x02) != 0);
  EXPECT_EQ(Btn(&d, "S_MemAlloc_Z2Finan_ChkBtn")->isChecked(), (before_.ubFinLvl & 0x04) != 0);

  Click(&d, "S_MemAlloc_No_button");
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(Shell().MemAllocDialogOpen());
  EXPECT_EQ(ubMacroStop, 0);
}

// Each kind of item: accepted changes update the value and the remaining
// line; refused ones leave the working copy, the value and the line.
TEST_F(MemAllocDlgTest, ItemsChangedCheckedAndRefused) {
  MemAllocDlg d;
  d.SelectPlu_win_create(0);
  d.show();
  const std::string line0 = Text(&d, "S_MemAlloc_RemainMem_label");

  // A price level count outside 1-5 the entry refuses; the next is taken.
  Answer({"6", "2"});
  Click(&d, "S_MemAlloc_PluPrcLvl_button");
  EXPECT_EQ(Text(&d, "S_MemAlloc_PluPrcLvl_button"), "2");
  EXPECT_EQ(+g_alloc.uwPriceLevels, 2);
  alloc_para expect = before_;
  expect.uwPriceLevels = 2;
  EXPECT_EQ(Text(&d, "S_MemAlloc_RemainMem_label"), Remaining(expect));
  EXPECT_NE(Text(&d, "S_MemAlloc_RemainMem_label"), line0);
  const std::string line1 = Text(&d, "S_MemAlloc_RemainMem_label");
  Lines();

  // Checks of track 1 that do not fit: MEMORY FULL, everything as before
  // the change.
  alloc_para huge = expect;
  huge.aulTrackChecks[0] = 60000;
  ASSERT_EQ(AllocFault(huge, nullptr), -34) << "the case needs an allocation that does not fit";
  const std::string checks = Text(&d, "S_MemAlloc_MaxCheck1_button");
  const int32_t result1 = d.slCheckResult;
  Answer({"60000"});
  Click(&d, "S_MemAlloc_MaxCheck1_button");
  EXPECT_EQ(Errors(), std::vector<std::string>{"-34"});
  EXPECT_EQ(Text(&d, "S_MemAlloc_MaxCheck1_button"), checks);
  EXPECT_EQ(+g_alloc.aulTrackChecks[0], +before_.aulTrackChecks[0]);
  EXPECT_EQ(Text(&d, "S_MemAlloc_RemainMem_label"), line1);
  EXPECT_EQ(d.slCheckResult, result1);

  // Lines per transaction never below lines per check, and the other way.
  const uint16_t trans = g_alloc.uwTransLines, soft = g_alloc.uwCheckLines;
  Answer({std::to_string(soft - 1).c_str()});
  Click(&d, "S_MemAlloc_LineTrans_button");
  Answer({std::to_string(trans + 1).c_str()});
  Click(&d, "S_MemAlloc_LineSoft_button");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"-109", "-108"}));
  EXPECT_EQ(+g_alloc.uwTransLines, trans);
  EXPECT_EQ(+g_alloc.uwCheckLines, soft);

  // A yes/no item flips its bit and its text; a cancelled entry changes nothing.
  const bool projections = g_alloc.ubFlags1 & kAllocProjection;
  Click(&d, "S_MemAlloc_Project_Yes_button");
  EXPECT_EQ(bool(g_alloc.ubFlags1 & kAllocProjection), !projections);
  EXPECT_EQ(Text(&d, "S_MemAlloc_Project_Yes_button"), projections ? "NO" : "YES");
  EXPECT_EQ(Btn(&d, "S_MemAlloc_Project_Yes_button")->isChecked(), !projections);
  Answer({"cancel"});
  Click(&d, "S_MemAlloc_Employee_button");
  EXPECT_EQ(+g_alloc.uwEmployees, +before_.uwEmployees);

  // Periods from their menu; a track's check count; a report level.
  Answer({"2"});  // the third entry, "96"
  Click(&d, "S_MemAlloc_MixTime24_button");
  EXPECT_EQ(+g_alloc.uwPmixPeriods, 96);
  EXPECT_EQ(Text(&d, "S_MemAlloc_MixTime24_button"), "96");
  Answer({"7"});
  Click(&d, "S_MemAlloc_MaxCheck2_button");
  EXPECT_EQ(+g_alloc.aulTrackChecks[1], 7u);
  EXPECT_EQ(Text(&d, "S_MemAlloc_MaxCheck2_button"), "00007");
  const bool z2 = g_alloc.ubPluLvl & 0x04;
  Click(&d, "S_MemAlloc_Z2Plu_ChkBtn");
  EXPECT_EQ(bool(g_alloc.ubPluLvl & 0x04), !z2);
  EXPECT_EQ(Btn(&d, "S_MemAlloc_Z2Plu_ChkBtn")->isChecked(), !z2);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  EXPECT_EQ(std::memcmp(MemAllocRec(), &before_, sizeof before_), 0) << "nothing stored before OK";
  Click(&d, "S_MemAlloc_No_button");
  EXPECT_EQ(std::memcmp(MemAllocRec(), &before_, sizeof before_), 0);
}

// OK without a change closes at once; with one it asks, stays on a no, and
// on a yes lays the files out anew for the new counts with the polling
// range kept.
TEST_F(MemAllocDlgTest, OkAsksThenLaysOutTheResizedFiles) {
  {
    MemAllocDlg d;
    d.SelectPlu_win_create(0);
    Answer({"0"});
    Click(&d, "S_MemAlloc_LineEJ_button");  // back to where it was when it was 0
    Click(&d, "S_MemAlloc_Yes_button");
    if (before_.ulEjLines == 0) {
      EXPECT_EQ(d.result(), QDialog::Accepted);
      for (const std::string& l : Lines()) EXPECT_NE(l.rfind("ask", 0), 0u) << l;
    } else {
      Click(&d, "S_MemAlloc_No_button");
    }
  }
  uint8_t* opt = FileAddr(F_SMODE_OPT);
  opt[4] = 0x01;
  opt[5] = 0x03;
  const uint32_t plus = before_.ulPlus + 100;
  MemAllocDlg d;
  d.SelectPlu_win_create(0);
  d.show();
  Answer({std::to_string(plus).c_str(), "no"});
  Click(&d, "S_MemAlloc_Plu_button");
  Click(&d, "S_MemAlloc_Yes_button");
  EXPECT_TRUE(d.isVisible()) << "a no keeps the dialog with its edits";
  EXPECT_EQ(uint32_t(paxFileTab[F_PLU].max), +before_.ulPlus);
  Lines();
  Answer({"yes"});
  Click(&d, "S_MemAlloc_Yes_button");
  bool asked = false;
  for (const std::string& l : Lines())
    asked |= l.find("CHANGING SETTING WILL") != std::string::npos;
  EXPECT_TRUE(asked);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(+MemAllocRec()->ulPlus, plus);
  EXPECT_EQ(uint32_t(paxFileTab[F_PLU].max), plus) << "the PLU file holds the new count";
  EXPECT_EQ(opt[4], 0x01);
  EXPECT_EQ(opt[5], 0x03);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_FALSE(Shell().MemAllocDialogOpen());
}

// An allocation from another terminal closes the dialog (its own edits
// dropped) and is laid out only after the dialog has closed, in the
// screen's task; one that arrives while no dialog is open is not taken.
TEST_F(MemAllocDlgTest, AllocationFromTheNetworkIsLaidOutAfterTheDialogClosed) {
  const alloc_para incoming = WithPlus(before_.ulPlus + 50);
  EXPECT_EQ(FromTheNetwork(incoming), 0);
  EXPECT_EQ(+MemAllocRec()->ulPlus, +before_.ulPlus) << "no dialog open: not taken";

  int rc = -1;
  bool storedWhileOpen = true, openAfterSend = false;
  const int result = RunMemAllocDlg(nullptr, 0, [&](MemAllocDlg& d) {
    screen_.dialog = &d;
    QTimer::singleShot(0, &d, [&] {
      Answer({"123"});
      Click(&d, "S_MemAlloc_Plu_button");
      rc = FromTheNetwork(incoming);
      storedWhileOpen = std::memcmp(MemAllocRec(), &before_, sizeof before_) != 0;
      openAfterSend = d.isVisible();
    });
  });
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(storedWhileOpen) << "nothing laid out while the dialog stood";
  EXPECT_TRUE(openAfterSend);
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(+MemAllocRec()->ulPlus, +incoming.ulPlus) << "the received allocation, not the dialog's edit";
  EXPECT_EQ(uint32_t(paxFileTab[F_PLU].max), +incoming.ulPlus);
  EXPECT_FALSE(Shell().MemAllocDialogOpen());
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// One that arrives while OK's question stands closes the dialog there: a
// yes then lays out nothing of the dialog's own; the received one is laid
// out once the dialog has closed.
TEST_F(MemAllocDlgTest, AllocationArrivingDuringTheQuestionOfOkWins) {
  const alloc_para incoming = WithPlus(before_.ulPlus + 70);
  screen_.duringQuestion = [&] {
    EXPECT_EQ(FromTheNetwork(incoming), 0);
    QCoreApplication::processEvents();  // the close event, delivered in the question's loop
  };
  int applies = 0;
  const int result = RunMemAllocDlg(nullptr, 0, [&](MemAllocDlg& d) {
    screen_.dialog = &d;
    QTimer::singleShot(0, &d, [&] {
      Answer({std::to_string(before_.ulPlus + 20).c_str(), "yes"});
      Click(&d, "S_MemAlloc_Plu_button");
      Click(&d, "S_MemAlloc_Yes_button");
      applies += std::memcmp(MemAllocRec(), &before_, sizeof before_) != 0;
    });
  });
  screen_.duringQuestion = nullptr;
  EXPECT_EQ(applies, 0) << "nothing laid out while the dialog stood";
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(+MemAllocRec()->ulPlus, +incoming.ulPlus);
  EXPECT_EQ(uint32_t(paxFileTab[F_PLU].max), +incoming.ulPlus);
}

// One that does not fit is refused: the allocation and the PLU file stay
// as they were, the dialog shows the refusal 500 ms later and closes.
TEST_F(MemAllocDlgTest, RefusedAllocationFromTheNetworkLeavesTheFilesAndIsShown) {
  alloc_para incoming = before_;
  incoming.aulTrackChecks[0] = 60000;
  ASSERT_EQ(AllocFault(incoming, nullptr), -34);
  const std::vector<uint8_t> plu(FileAddr(F_PLU), FileAddr(F_PLU) + paxFileTab[F_PLU].size);
  int rc = 0;
  const int result = RunMemAllocDlg(nullptr, 0, [&](MemAllocDlg& d) {
    screen_.dialog = &d;
    QTimer::singleShot(0, &d, [&] { rc = FromTheNetwork(incoming); });
  });
  EXPECT_EQ(rc, -34);
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(Errors(), std::vector<std::string>{"-34"});
  EXPECT_EQ(std::memcmp(MemAllocRec(), &before_, sizeof before_), 0);
  EXPECT_EQ(uint32_t(paxFileTab[F_PLU].max), +before_.ulPlus);
  EXPECT_EQ(std::vector<uint8_t>(FileAddr(F_PLU), FileAddr(F_PLU) + paxFileTab[F_PLU].size), plu);
}

// Destroyed while its delayed close runs: no error box comes afterwards.
TEST_F(MemAllocDlgTest, DestroyedWhileTheDelayedCloseRunsShowsNothingLater) {
  {
    MemAllocDlg d;
    d.SelectPlu_win_create(0);
    d.MemAllocCloseHandler(-57);
  }
  AdvanceTimers(nullptr, 700);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  EXPECT_FALSE(Shell().MemAllocDialogOpen());
}

// The restore mode: a change that does not fit stays, the line shows the
// negative remainder, OK answers MEMORY FULL until the whole fits; an
// accepted proposal goes back to the caller, the stored record untouched.
TEST_F(MemAllocDlgTest, RestoreModeKeepsAChangeThatDoesNotFitUntilTheWholeFits) {
  alloc_para proposal = before_;
  proposal.uwPriceLevels = 2;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    MemAllocDlg* d = screen_.dialog.data();
    ASSERT_NE(d, nullptr);
    shown = true;
    EXPECT_EQ(Text(d, "S_MemAlloc_PluPrcLvl_button"), "2") << "filled from the proposal";
    Answer({"60000"});
    Click(d, "S_MemAlloc_MaxCheck1_button");
    EXPECT_EQ(+g_alloc.aulTrackChecks[0], 60000u) << "kept although it does not fit";
    EXPECT_EQ(Text(d, "S_MemAlloc_MaxCheck1_button"), "60000");
    EXPECT_LT(d->slCheckResult, 0);
    EXPECT_NE(Text(d, "S_MemAlloc_RemainMem_label").find("IS        -"), std::string::npos)
        << Text(d, "S_MemAlloc_RemainMem_label");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    Click(d, "S_MemAlloc_Yes_button");
    EXPECT_EQ(Errors(), std::vector<std::string>{"-34"});
    Answer({"3", "300"});
    Click(d, "S_MemAlloc_MaxCheck1_button");
    EXPECT_GE(d->slCheckResult, 0);
    Click(d, "S_MemAlloc_Plu_button");
    Click(d, "S_MemAlloc_Yes_button");
  });
  ASSERT_EQ(ResetMemAlloc(reinterpret_cast<uint8_t*>(&proposal)), 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(+proposal.ulPlus, 300u);
  EXPECT_EQ(+proposal.aulTrackChecks[0], 3u);
  EXPECT_EQ(+proposal.uwPriceLevels, 2);
  EXPECT_EQ(std::memcmp(MemAllocRec(), &before_, sizeof before_), 0) << "the caller lays it out";
}

}  // namespace
