// The screen bridge: the rules the engine relies on, the immediate answers,
// the handheld-order routing and the scripted implementation.
#include "store/bridge.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/register/bridge_script.h"
#include "engine/core/func_list_stack.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/register/screen_keys.h"
#include "engine/checks/table_map.h"
#include "engine/sale/xtime.h"
#include "engine/register/timer_task.h"
#include "engine/engine_fixture.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the engine's screen calls and compares what reached a recording bridge, as text lines in
// the order they were logged. Tests on BridgeTest install a ScriptBridge that takes its replies
// from a queue; Lines() hands over the log and empties it, so a bare Lines() in mid-test discards
// set-up output. Tests on plain EngineTest either run with no bridge of their own or install a
// BoxRecorder and remove it again before it goes out of scope. Results are also read back from the
// shared register context, pxData and Shell(), which the engine calls change as they run.
constexpr uint8_t kDialogOpenBit = 0x04;

bool DialogFlag() { return pxData[sysvar::kSysFlags] & kDialogOpenBit; }

class BridgeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetBridge(&script_);
  }
  // The engine is given the address of script_, so the bridge is unhooked before the base
  // tear-down runs and before the member is destroyed.
  void TearDown() override {
    SetBridge(nullptr);
    EngineTest::TearDown();
  }
  std::vector<std::string> Lines() { return script_.TakeLines(); }
  // Replies are used strictly in order, and a refused one is used up too, so a single question can
  // consume several of them.
  void Answer(std::initializer_list<const char*> answers) {
    for (const char* a : answers) script_.QueueAnswer(a);
  }

  ScriptBridge script_;
  remote_global* ecr_ = GetECRpxgp();
  remote_global* ord_ = GetORDpxgp();
};

// Error boxes with their titles, and a hook that runs while a box is open.
class BoxRecorder : public Bridge {
 public:
  std::vector<std::string> boxes;
  std::function<void()> while_open;
  // The box is recorded before the hook runs, so an outer box stands ahead of one opened from
  // inside it.
  void DispErr(remote_global*, int code, const char* title, const char* text) override {
    boxes.push_back(std::to_string(code) + " " + title + ": " + text);
    // The exchange empties while_open before the call, so the hook runs for one box only; a nested
    // DispErr that got here would be recorded but could not start the hook again.
    if (while_open) std::exchange(while_open, nullptr)();
  }
};

TEST_F(EngineTest, ImmediateBridgeAnswersAtOnceAndKeepsErrorsOnTheConsole) {
  remote_global* ecr = GetECRpxgp();
  // 9 is neither yes (1) nor no (0), so reading 0 afterwards proves that the call wrote its
  // answer.
  uint8_t yes = 9;
  EXPECT_EQ(AreUSure(ecr, 21, 0, &yes, 0), 0);
  EXPECT_EQ(yes, 0);
  // The buffer is filled beforehand to show that an entry ended with -302, the result of a
  // cancelled dialog, leaves the caller's text alone.
  char out[8] = "keep";
  char preset[1] = "";
  EXPECT_EQ(GetNumInput("REGISTER#", out, sizeof out, preset, 1, 32, 2, 0, 0, 0, 255), -302);
  EXPECT_EQ(GetStrInput("NAME", nullptr, out, sizeof out, 7, 0, 1, 0), -302);
  EXPECT_STREQ(out, "keep");
  const char* entries[] = {"A", "B"};
  // A menu reports no choice as -1, not as the -302 of the entry dialogs, because 0 and up are
  // entry indexes.
  EXPECT_EQ(DspPopupMenu(2, "T", entries, 0, 0, 2, 280, kPopupCentre, kPopupCentre), -1);
  EXPECT_EQ(GetItemList(33, 0, 5, 0), -302);
  EXPECT_EQ(MainDlgHasFocus(), 0);
  EXPECT_EQ(IsRegMode(), 0);
  key_event ev{};
  ev.swCode = 5;
  // Without the focus on the main dialog a numeric key is refused with -67.
  EXPECT_EQ(RegNumKeyProc(ecr, &ev), -67);

  ConsoleCapture console;
  DispErr(ecr, -34);
  // -302 only says that the user cancelled, so it prints nothing and the console holds just the
  // -34 line.
  DispErr(ecr, -302);
  EXPECT_EQ(console.text(), "error -34 MEMORY FULL\n\r");
}

TEST_F(BridgeTest, HandheldOrderContextNeverReachesTheInstalledBridge) {
  // The queued "yes" is bait: if a call for ord_ reached the script, the answer would become 1 and
  // the queue would be empty at the end.
  Answer({"yes"});
  uint8_t yes = 9;
  EXPECT_EQ(AreUSure(ord_, 21, 0, &yes, 0), 0);
  EXPECT_EQ(yes, 0);
  DispErr(ord_, -67);
  DispRegErr(ord_, -67);
  DspNotification(ord_, "NOTE");
  DspNotificationFn(ord_, "NOTE");
  DspMessageBox(ord_, "WARNING", "LOW STOCK", 0);
  DisplayRegLines(ord_, 0, 1, "LINE");
  ShowRegNumericIn(ord_, "12");
  MngDisplayRegString(ord_, -1, "ITEM", 0);
  RegMainClear(ord_);
  DoDoneProcess(ord_);
  EXPECT_EQ(GetItemCount(ord_), 0);
  // The call reports success but must not move the level, as the next line checks.
  EXPECT_EQ(ChangeFuncListLevel(ord_, 5, 0), 0);
  EXPECT_EQ(ord_->uwFuncListLevel, 0);
  char text[16] = "";
  EXPECT_EQ(GetAlphaText(ord_, text, sizeof text, 15), 0);
  EXPECT_EQ(UseFixedAlphaText(ord_), -302);
  EXPECT_EQ(ord_->ubNotifyKept, 0);
  EXPECT_THAT(Lines(), IsEmpty());
  EXPECT_EQ(script_.PendingAnswers(), 1u);

  // The same error through ecr_ is logged, which shows that the silence above came from the
  // context and not from a script that records nothing.
  DispRegErr(ecr_, -67);
  EXPECT_THAT(Lines(), ElementsAre("err -67 WRONG SEQUENCE"));
}

TEST_F(BridgeTest, ErrorsShowTheProgrammedTextOfTheShownCodesOnly) {
  char rec[32] = "NO WAY";
  // The record number is the positive error code less one: record 66 holds the text of -67 and
  // record 67 that of -68.
  ASSERT_GE(PutFileRec(F_ERRMSG, 66, 1, rec), 0);
  std::memset(rec, 'X', sizeof rec);  // a full record has no terminator
  ASSERT_GE(PutFileRec(F_ERRMSG, 67, 1, rec), 0);

  DispRegErr(ecr_, -51);
  DispErr(ecr_, -34);
  DispRegErr(ecr_, -67);
  DispRegErr(ecr_, -68);
  // None of these codes may leave a line, neither as a box (logged "errbox") nor on the register's
  // error line (logged "err").
  for (int code : {0, 5, -300, -301, -302, -303, -305, -499, -501}) {
    DispErr(ecr_, code);
    DispRegErr(ecr_, code);
  }
  // The unterminated record of 32 X comes out as 30, so the display length bounds the text and not
  // a terminator.
  EXPECT_THAT(Lines(), ElementsAre("err -51 RANGE OVER", "errbox -34 MEMORY FULL", "err -67 NO WAY",
                                   "err -68 " + std::string(30, 'X')));
}

TEST_F(EngineTest, ErrorBoxesAddTheOfflineDeviceAndUseTheirTitles) {
  remote_global* ecr = GetECRpxgp();
  BoxRecorder rec;
  SetBridge(&rec);
  // The offline register number is appended to the error text and then reset to 0, so a later
  // error does not name a stale device.
  Shell().SetOffReg(3);
  DispErr(ecr, -47);
  EXPECT_EQ(Shell().OffReg(), 0);
  Shell().SetOffReg(2);
  Shell().SetOffPort(6);
  DispErr(ecr, -151);
  EXPECT_EQ(Shell().OffPort(), 0);
  DispErr(ecr, -304);
  // Error -500 has no fixed text here; what the box shows is taken from acEftMsg.
  std::strcpy(ecr->acEftMsg, "DECLINED05");
  DispErr(ecr, -500);
  SetBridge(nullptr);
  EXPECT_THAT(rec.boxes, ElementsAre("-47 ERROR: OFF LINE! - REG:3", "-151 ERROR: PRINTER OFFLINE - REG:2 PORT:6",
                                     "-304 STRING REPORT: OFF LINE!", "-500 ERROR: DECLINED05"));
}

TEST_F(EngineTest, NoBoxIsStackedOnAPrinterStatusBox) {
  remote_global* ecr = GetECRpxgp();
  BoxRecorder rec;
  SetBridge(&rec);
  bool flag_while_open = false;
  // Samples the dialog bit from inside the box; afterwards it must be clear again, or later boxes
  // would be held back too.
  rec.while_open = [&] {
    flag_while_open = DialogFlag();
    DispErr(ecr, -51);  // e.g. from a timer while the box runs its event loop
  };
  DispErr(ecr, -212);
  EXPECT_TRUE(flag_while_open);
  EXPECT_FALSE(DialogFlag());
  // The same code now gets its box, so the list ends with exactly one -51: the nested one was
  // dropped, not postponed.
  DispErr(ecr, -51);
  SetBridge(nullptr);
  EXPECT_THAT(rec.boxes, ElementsAre("-212 ERROR: PAPER END", "-51 ERROR: RANGE OVER"));
}

TEST_F(BridgeTest, KeptNotificationSurvivesOneStatusLineAndTheLockHoldsAll) {
  // DspNotification marks its text as kept. The first DspNotificationFn after it only clears that
  // mark, and the second one is shown.
  DspNotification(ecr_, "A");
  DspNotificationFn(ecr_, "B");  // dropped once
  EXPECT_EQ(ecr_->ubNotifyKept, 0);
  DspNotificationFn(ecr_, "B");
  // The status line is a single row, so the line break becomes a space.
  DspNotificationFn(ecr_, "ONE\nTWO");
  const std::string forty(40, 'X');
  // 45 characters are cut to the 40 of the row, both on the screen and in the shell's copy.
  DspNotificationFn(ecr_, (forty + "YYYYY").c_str());
  EXPECT_EQ(Shell().NotifyCopy(), forty);

  ecr_->ubEjFullShown = 1;  // the electronic-journal-full error stands
  DspNotificationFn(ecr_, "LOCKED");
  DspNotification(ecr_, "LOCKED");
  // With the flag set the error is still logged, but as a bare "err -51" without its text, and the
  // notification keeps its earlier contents.
  DispRegErr(ecr_, -51);
  EXPECT_THAT(Lines(), ElementsAre("note A", "note B", "note ONE TWO", "note " + forty, "err -51"));
  EXPECT_EQ(script_.Notification(), forty);
}

TEST_F(BridgeTest, DisplayLineOverlayKeepsTheLeftPartAndCutsAtTheLineWidth) {
  DisplayRegLines(ecr_, 0, 2, "ABCDEFGHIJKLMNOPQRST");
  // Columns count from 1: writing at column 5 keeps the first four characters, "ABCD", and
  // replaces the rest of the line.
  DisplayRegLines(ecr_, 5, 2, "xy");  // what followed the text goes
  DisplayRegLines(ecr_, 5, 2, std::string(40, 'z').c_str());
  DisplayRegLines(ecr_, 1, 1, "TOTAL");
  // Column 48 keeps 47 characters, "TOTAL" padded with 42 blanks, which leaves room for three of
  // the five digits.
  DisplayRegLines(ecr_, 48, 1, "12345");  // line 1 is 50 columns
  DisplayRegLines(ecr_, 10, 1, "X");
  EXPECT_THAT(Lines(), ElementsAre("line2 ABCDEFGHIJKLMNOPQRST", "line2 ABCDxy", "line2 ABCD" + std::string(36, 'z'),
                                   "line1 TOTAL", "line1 TOTAL" + std::string(42, ' ') + "123", "line1 TOTAL    X"));
  EXPECT_EQ(script_.RegLine(2), "ABCD" + std::string(36, 'z'));
}

TEST_F(BridgeTest, EntryLineShowsTheNumberWithSystemDecimalsOrMasked) {
  // With two decimals "1234" is shown as 12.34 and "3" as 0.03, while "12.5" already has a point
  // and stays as typed. The number is right-aligned in 40 columns, so a prompt shortens the
  // padding: 3 + 33 + 4.
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 2), 0);
  ecr_->swEmpNo = 3;
  ShowRegNumericIn(ecr_, "1234");
  EXPECT_EQ(script_.RegLine(2), std::string(35, ' ') + "12.34");
  ShowRegNumericIn(ecr_, "12.5");
  ShowRegNumericIn(ecr_, "");
  std::strcpy(ecr_->acEntryPrompt, "QTY");
  ShowRegNumericIn(ecr_, "3");
  EXPECT_EQ(script_.RegLine(2), "QTY" + std::string(33, ' ') + "0.03");

  ecr_->swEmpNo = 0;  // nobody signed on: the digits may be a code or the system password
  // The mask has one star for each digit typed and no decimal point, so four digits give "****"
  // where a signed-on cashier sees 12.34.
  ShowRegNumericIn(ecr_, "1234");
  ecr_->swEmpNo = 3;
  ShowRegNumericIn(ecr_, "1234");
  EXPECT_THAT(Lines(), ElementsAre("entry 12.34", "entry 12.5", "entry 0.00", "entry QTY" + std::string(33, ' ') + "0.03",
                                   "entry QTY" + std::string(33, ' ') + "****",
                                   "entry QTY" + std::string(32, ' ') + "12.34"));
}

TEST_F(BridgeTest, QuestionsTakeTheirAnswersFromTheQueue) {
  uint8_t a = 9;
  // "maybe" is refused and the same question asked again, so the second call uses up both "maybe"
  // and "no". The third finds the queue empty and gets no.
  Answer({"yes", "maybe", "no"});
  // The 5 fills the number in the text, giving REG#05; a 0 leaves the placeholder as it is.
  EXPECT_EQ(AreUSure(ecr_, 232, 5, &a, 0), 0);
  EXPECT_EQ(a, 1);
  AreUSure(ecr_, 232, 0, &a, 0);
  EXPECT_EQ(a, 0);
  a = 9;
  AreUSure(ecr_, 21, 0, &a, 0);
  EXPECT_EQ(a, 0);
  EXPECT_THAT(Lines(), ElementsAre("ask REG#05 ERROR.UPDATE OTHER REG? -> yes",
                                   "ask REG#%02d ERROR.UPDATE OTHER REG? -> maybe refused",
                                   "ask REG#%02d ERROR.UPDATE OTHER REG? -> no",
                                   "ask PERMANENT CHANGE ON THIS PLU? -> no (no answer queued)"));

  struct Case {
    uint16_t mode;
    const char* answer;
    // Mode 999 is a three-way question: no gives 2, so that 0 can mean cancel. In mode 0 no itself
    // is 0.
    uint8_t expect;
  } cases[] = {{999, "yes", 1}, {999, "no", 2}, {999, "cancel", 0}, {0, "yes", 1}, {0, "no", 0}};
  for (const Case& c : cases) {
    script_.QueueAnswer(c.answer);
    AreUSureWithMsg("SAVE?\nNOW", 0, &a, c.mode);
    EXPECT_EQ(a, c.expect) << c.mode << " " << c.answer;
  }
  EXPECT_THAT(Lines(), Contains("ask SAVE? / NOW -> cancel"));
}

TEST_F(BridgeTest, ProgrammedQuestionTextIsNeverUsedAsAFormat) {
  // Overwrites text 232 in the table of programmed texts, where every entry is kDisMsgLen bytes
  // long.
  char* desc = reinterpret_cast<char*>(pxData + sysvar::kDescTexts + 232 * kDisMsgLen);
  std::memset(desc, 0, kDisMsgLen);
  std::strcpy(desc, "%s%n %% REG#%3d %d?");
  char out[64];
  QuestionText(232, 7, out, sizeof out);
  // Only "%%" and the first number field are replaced, 7 padded to width 3. "%s", "%n" and the
  // later "%d" are copied as plain characters, so no programmed text can make the formatter read
  // arguments that were not passed.
  EXPECT_STREQ(out, "%s%n % REG#  7 %d?");
  QuestionTitle(out, sizeof out);
  EXPECT_STREQ(out, "NOTIFICATION");
}

TEST_F(BridgeTest, NumberEntryRefusesWhatTheDialogRefusesAndHidesPasswords) {
  // One call uses all four replies: 0 and 33 lie outside 1 to 32, 1.5 is refused although it lies
  // between them, and 7 is accepted.
  Answer({"0", "33", "1.5", "7"});
  char out[8] = "keep";
  char preset[1] = "";
  EXPECT_EQ(GetNumInput("REGISTER#", out, sizeof out, preset, 1, 32, 2, 0, 0, 0, 255), 0);
  EXPECT_STREQ(out, "7");
  Answer({"8461"});
  // Bounds of 0 and 0 set no range, so 8461 passes; the caller gets the digits while the log shows
  // only stars.
  EXPECT_EQ(GetNumInput("PASSWORD", out, sizeof out, preset, 0, 0, 4, 1, 0, 0, 0), 0);
  EXPECT_STREQ(out, "8461");
  Answer({"cancel"});
  EXPECT_EQ(GetNumInput("QTY", out, sizeof out, preset, 0, 0, 0, 0, 1, 0, 0), -302);
  EXPECT_STREQ(out, "8461");
  EXPECT_THAT(Lines(), ElementsAre("num REGISTER# -> 0 refused", "num REGISTER# -> 33 refused",
                                   "num REGISTER# -> 1.5 refused", "num REGISTER# -> 7", "num PASSWORD -> ****",
                                   "num QTY -> cancel"));
}

TEST_F(BridgeTest, ListsAndMenusAnswerTheChosenEntry) {
  Answer({"3", "5"});
  EXPECT_EQ(GetItemList(40, 0, 0, 0), 0);  // the key browser handles its choice itself
  EXPECT_EQ(GetItemList(62, 0, 0, 0), 5);

  const char* levels[] = {"LEVEL 1", "LEVEL 2", "LEVEL 3"};
  // A reply may be the entry's text, and the result is its index from 0, so "LEVEL 2" gives 1.
  // Index 3 is past the last of three entries; it is refused and the menu then takes "cancel".
  Answer({"LEVEL 2", "3", "cancel"});
  EXPECT_EQ(DspPopupMenu(3, "REPORT LEVEL", levels, 0, 0, 2, 280, kPopupCentre, kPopupCentre), 1);
  EXPECT_EQ(DspPopupMenu(3, "REPORT LEVEL", levels, 0, 0, 2, 280, kPopupCentre, kPopupCentre), -1);
  EXPECT_FALSE(DialogFlag());

  Answer({"0", "cancel"});
  EXPECT_EQ(UseFixedAlphaText(ecr_), 0);  // manual entry
  EXPECT_EQ(UseFixedAlphaText(ecr_), -1);
  EXPECT_THAT(Lines(), ElementsAre("list 40 -> 3", "list 62 -> 5", "menu REPORT LEVEL -> LEVEL 2",
                                   "menu REPORT LEVEL -> 3 refused", "menu REPORT LEVEL -> cancel",
                                   "menu ALPHA TEXT -> 0", "menu ALPHA TEXT -> cancel"));
}

TEST_F(BridgeTest, EntryScreensParseTheirAnswers) {
  // The deposit needs three numbers, so "100 0" is refused and "100 250 0" fills the array.
  Answer({"100 0", "100 250 0", "2 9 1", "12345", "3 18", "219 4"});
  int32_t amounts[3] = {};
  EXPECT_EQ(GetDeposit(amounts), 0);
  EXPECT_THAT(amounts, ElementsAre(100, 250, 0));
  EXPECT_EQ(GetChkTransRange(), 0);
  EXPECT_EQ(std::vector<int>({Shell().RangeFrom(), Shell().RangeTo(), Shell().RangeScope()}),
            std::vector<int>({2, 9, 1}));
  uint8_t account[5] = {};
  EXPECT_EQ(EditDelivery(ecr_, account, ""), 0);
  // The account is packed two digits to a byte and right-aligned: 12345 becomes 01 23 45 behind
  // two zero bytes.
  EXPECT_THAT(account, ElementsAre(0x00, 0x00, 0x01, 0x23, 0x45));
  key_event ev{};
  // The first number of "3 18" is the return value and the second the key code left in the event.
  EXPECT_EQ(DisplaySeatTtl(ecr_, &ev, amounts, amounts, 4, 0), 3);
  EXPECT_EQ(ev.swCode, 18);
  EXPECT_EQ(OpenTableInfo(&ev, 0), 0);
  EXPECT_EQ(ev.swCode, 219);
  EXPECT_EQ(ev.swSubCode, 4);
  EXPECT_EQ(OpenTableInfo(&ev, 0), -302);  // closed
  EXPECT_THAT(Lines(), Contains("deposit -> 100 0 refused"));
}

TEST_F(BridgeTest, SaleListKeepsTheContextsLineCount) {
  MngDisplayRegString(ecr_, -1, "LINE A", 0);
  MngDisplayRegString(ecr_, -1, "LINE B", 0);
  EXPECT_EQ(ecr_->swListCount, 2);
  // Row 5 does not exist in a list of two, so the call adds no row and logs nothing.
  MngDisplayRegString(ecr_, 5, "PAST THE END", 0);
  ecr_->ubListCountFreeze = 1;
  // While the count is frozen the row still appears on the screen; only swListCount stays at 2.
  MngDisplayRegString(ecr_, -1, "LINE C", 0);
  EXPECT_EQ(ecr_->swListCount, 2);
  ecr_->ubListCountFreeze = 0;
  RemoveRegItem(ecr_, 1);
  // Three rows less one are two, so the count matches the screen again; taking one off the frozen
  // value would have given 1.
  EXPECT_EQ(ecr_->swListCount, 2);
  char text[41];
  EXPECT_EQ(GetListMsg(1, text, sizeof text), 0);
  // LINE C moved up into the place of the removed row, so row 1 is now the last and row 2 gives
  // -1.
  EXPECT_STREQ(text, "LINE C");
  EXPECT_EQ(GetListMsg(2, text, sizeof text), -1);

  // The training logo alone counts as an empty list and is not removed.
  RegMainClear(ecr_);
  ecr_->ubTrainLogo = 1;
  MngDisplayRegString(ecr_, -1, "TRAINING", 0);
  EXPECT_EQ(GetItemCount(ecr_), 0);
  RemoveRegItem(ecr_, 0);
  EXPECT_THAT(script_.SaleList(), ElementsAre("TRAINING"));
  RegMainClear(ecr_);
  EXPECT_EQ(ecr_->ubTrainLogo, 0);
  EXPECT_THAT(Lines(), ElementsAre("row 0 LINE A", "row 1 LINE B", "row 2 LINE C", "rowdel 1", "clear",
                                   "row 0 TRAINING", "clear"));
}

TEST_F(BridgeTest, CursorKeysMoveWithinTheListAndClearTheEntryMarks) {
  for (const char* line : {"A", "B", "C"}) MngDisplayRegString(ecr_, -1, line, 0);
  Lines();
  key_event ev{};
  // Both marks are set to show that a cursor key clears them even when the cursor cannot move.
  ecr_->ubClearPressed = ecr_->ubListSelMark = 1;
  EXPECT_GE(RegFuncCursorDown(ecr_, &ev), 0);  // already on the last line
  EXPECT_EQ(ecr_->ubClearPressed, 0);
  EXPECT_EQ(ecr_->ubListSelMark, 0);
  // From row 2 the three presses give 1, 0 and 0; the last one moves nothing and is not logged.
  for (int i = 0; i < 3; ++i) EXPECT_GE(RegFuncCursorUp(ecr_, &ev), 0);
  EXPECT_GE(RegFuncCursorDown(ecr_, &ev), 0);
  EXPECT_EQ(GetFocusedItem(), 1);
  EXPECT_THAT(Lines(), ElementsAre("cursor 1", "cursor 0", "cursor 1"));
}

TEST_F(BridgeTest, FunctionListStackHoldsLevels0To199) {
  // Starting at level 0, 199 calls reach level 199; the next one fails with -5 and leaves the
  // level unchanged.
  for (int i = 0; i < 199; ++i) ASSERT_EQ(ChangeFuncListLevel(ecr_, 5, 0), 0) << i;
  EXPECT_EQ(ChangeFuncListLevel(ecr_, 5, 0), -5);
  EXPECT_EQ(ecr_->uwFuncListLevel, 199);
  // This is a flag and not a depth: it reads 1 with 199 levels stacked.
  EXPECT_EQ(GetPgmU32(sysvar::kFuncListOverlay), 1u);
  func_list rec;
  ASSERT_EQ(GetFileRec(F_KEYLNK, 5, 1, &rec), 1);
  // The active list in pxData must be a byte-for-byte copy of the stored record.
  EXPECT_EQ(std::memcmp(pxData + sysvar::kActiveFuncList, &rec, sizeof rec), 0);
  EXPECT_EQ(script_.KeysShown(), 5);

  while (ecr_->uwFuncListLevel > 0) ASSERT_EQ(ChangeFuncListLevel(ecr_, -1, 0), 0);
  EXPECT_EQ(ChangeFuncListLevel(ecr_, 201, 0), -51);  // no such list
  EXPECT_EQ(ecr_->uwFuncListLevel, 0);
  ASSERT_EQ(SetOptBcd(level::kDefaultScreen, 7), 0);
  EXPECT_EQ(ChangeFuncListLevel(ecr_, -1, 0), 0);  // at the base: the default list
  EXPECT_EQ(CurrentFuncList(ecr_), 7);
  SetPgmU16(sysvar::kFixedFuncList, 3);  // the fixed list wins over the defaults
  EXPECT_EQ(SetFunclistLevel(ecr_, 0, 0), 0);
  EXPECT_EQ(CurrentFuncList(ecr_), 3);
  // The last argument 1 switches off the replacement of list 0; with 0 the call above ended up on
  // list 3.
  EXPECT_EQ(SetFunclistLevel(ecr_, 0, 1), 0);  // list 0 kept as asked
  EXPECT_EQ(CurrentFuncList(ecr_), 0);
}

TEST_F(BridgeTest, DoneLeavesAnOverlayListOnlyWhereTheListAllowsIt) {
  DoDoneProcess(ecr_);  // the main screen has no exit with DONE
  EXPECT_THAT(Lines(), ElementsAre("done", "errbox -78 FUNCTION KEY NOT ALLOWED"));
  ASSERT_EQ(SetOpt(level::kExitToMainAtDoneOnce, 1), 0);
  ASSERT_EQ(ChangeFuncListLevel(ecr_, 5, 0), 0);
  // Discards the lines of the refused DONE and of opening list 5, so that only the second DONE is
  // compared.
  Lines();
  DoDoneProcess(ecr_);
  EXPECT_EQ(ecr_->uwFuncListLevel, 0);
  EXPECT_THAT(Lines(), ElementsAre("done", "keylock off", "keys 0"));
}

TEST_F(BridgeTest, NumericKeysGoThroughThePadOnlyWithTheFocus) {
  // Keys 1 and 2 give "12", the first 35 adds the point and the second is ignored, then come 3 and
  // the "000" key.
  for (int code : {1, 2, 35, 35, 3, 12}) {
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = int16_t(code);
    EXPECT_EQ(RegNumKeyProc(ecr_, &ev), 0);
  }
  EXPECT_STREQ(ecr_->acEntry, "12.3000");  // one point; "000" whole
  EXPECT_EQ(uwMacLevel.load(), 0);
  script_.SetFocus(false);
  key_event ev{};
  ev.swCode = 4;
  EXPECT_EQ(RegNumKeyProc(ecr_, &ev), -67);
  EXPECT_STREQ(ecr_->acEntry, "12.3000");
  ev.swCode = 24;
  // Clear works without the focus, unlike the number key just refused.
  EXPECT_EQ(RegClearKeyProc(ecr_, &ev), 0);
  EXPECT_STREQ(ecr_->acEntry, "");
}

TEST_F(BridgeTest, ModesChangeThePageAndTheContextFlags) {
  ChangeMode(kModeX);
  EXPECT_EQ(IsRegMode(), 0);
  EXPECT_EQ(Shell().PageShown(), 1);
  EXPECT_EQ(GetXZReportMode(), kModeX);
  ChangeMode(kModeOff);
  // OFF still counts as register mode; ubOffMode is what tells it apart from REG.
  EXPECT_EQ(IsRegMode(), 1);
  EXPECT_EQ(ecr_->ubOffMode, 1);
  ChangeMode(kModeReg);
  EXPECT_EQ(ecr_->ubOffMode, 0);
  EXPECT_EQ(Shell().PageShown(), 0);
  ChangeMode(kModeReg);  // no change: nothing applied
  SetModeCompTimer(kModeReg);
  std::vector<std::string> modes;
  // Keeps each line that begins with "mode", which lets "modewait" through as well and leaves out
  // other screen output.
  for (const std::string& l : Lines())
    if (l.rfind("mode", 0) == 0) modes.push_back(l);
  EXPECT_THAT(modes, ElementsAre("mode X", "mode OFF", "mode REG", "modewait REG"));
}

TEST_F(BridgeTest, TimersAreRecordedForTheRunnerToServe) {
  uwTimerWatchdog = 0;
  SetMainTimer();
  EXPECT_EQ(uwTimerWatchdog.load(), 1);
  EXPECT_EQ(DoSetMainTimer(), 1);
  DisconnectRegMainTimer();
  EXPECT_EQ(DoSetMainTimer(), 0);
  SetMainTimer();
  // Taking a timer request consumes it, so the second attempt finds none.
  EXPECT_TRUE(script_.TakeTimer(MainTimer::kHandOff));
  EXPECT_FALSE(script_.TakeTimer(MainTimer::kHandOff));
  RunDallasComp();
  RunDallasComp();  // a check is already pending
  // Code 24 and the 1 beside it are logged as the single number 1024.
  SendKeyEvent(24, 1);
  EXPECT_THAT(Lines(), ElementsAre("timer handoff", "timer handoff", "timer dallas", "sendkey 1024"));
}

TEST_F(BridgeTest, ScannerDataIsDroppedWhileABoxIsOpen) {
  // The scan text needs a writable array, because SetObrData empties the caller's buffer when it
  // drops the data.
  char data[] = "4901234567894";
  SetObrData(ecr_, data);
  EXPECT_EQ(ecr_->ubEntryCnt, 13);
  pxData[sysvar::kSysFlags] |= kDialogOpenBit;
  char late[] = "123";
  SetObrData(ecr_, late);
  // The count falls from 13 to 0: the late scan is not added, and the entry from the first scan
  // goes too.
  EXPECT_EQ(ecr_->ubEntryCnt, 0);
  EXPECT_STREQ(late, "");
  EXPECT_THAT(Lines(), ElementsAre("scan 4901234567894"));
}

TEST_F(BridgeTest, XTimeScreenLeavesNoModeWaitNoDialogAndNoWaitingKeys) {
  // Moves the write index ahead so that the queue seems to hold keys; equal indexes afterwards
  // mean that it was emptied.
  xMsgQueue.uwWrite = 3;
  EXPECT_EQ(XTimeDisplayMain(), 0);
  EXPECT_EQ(Shell().ModeWait(), 0);
  EXPECT_FALSE(DialogFlag());
  EXPECT_EQ(xMsgQueue.uwRead, xMsgQueue.uwWrite);
  EXPECT_THAT(Lines(), ElementsAre("xtime"));
}

TEST(SeatNumbers, OnlyModes0And1StoreTheSeat) {
  // The seat starts at 9 so that an unwanted store of 5 in mode 2 would show.
  uint8_t seat = 9;
  SaveGetSeatNum(&seat, 5, 2);
  EXPECT_EQ(seat, 9);
  SaveGetSeatNum(&seat, 5, 1);
  EXPECT_EQ(seat, 5);
  // Seat 0 becomes 1 when the second argument is 0 and stays 0 when it is 1.
  EXPECT_EQ(CompSeatNum(0, 0), 1);
  EXPECT_EQ(CompSeatNum(0, 1), 0);
}

}  // namespace
