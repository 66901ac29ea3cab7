// The numeric entry keypad: touch keys, the terminal's keys and a PC
// keyboard, the checks of OK, and answers by card, Dallas key and scanner.
#include "entry/num_entry_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "entry/dialog_fixture.h"
#include "store/employee_rec.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "support/entry/timers.h"

namespace {

// A field left at zero means Make does not call its setter, so the dialog keeps what it starts
// with; the preset is the exception and is handed over even when empty. Designated initialisers
// must keep this field order: dots, length, preset, min, max, mode.
struct Ask {
  uint8_t dots = 0;
  int length = 0;
  const char* preset = "";
  unsigned long min = 0, max = 0;
  uint16_t mode = 0;
};

class NumEntryTest : public DialogTest {
 protected:
  void TearDown() override {
    // Links set by a test hold references to its locals, which are gone by now, so empty links
    // replace them before the base fixture takes the rest down.
    SetNumEntryLinks({});
    DialogTest::TearDown();
  }

  // Built in the bridge's calling order and shown, as exec() would show it.
  static std::unique_ptr<Input_Num_Dlg> Make(const Ask& s) {
    auto d = std::make_unique<Input_Num_Dlg>();
    d->setTitle("QUANTITY");
    if (s.max) d->setMaxValue(s.max);
    if (s.length) d->setLineLength(s.length);
    if (s.min) d->setMinValue(s.min);
    if (s.mode) d->setMode(s.mode);
    if (s.dots) d->setDotFlag(s.dots);
    d->setValue(s.preset);
    // show() returns at once, so a test can press keys and look at the dialog in between; exec()
    // would block in its own event loop.
    d->show();
    return d;
  }

  // Touch keys by caption: digits, "00", ".", "<" back, "C" CLEAR, "OK", "CANCEL".
  static void Press(Input_Num_Dlg& d, const std::string& keys) {
    std::istringstream in(keys);
    std::string k;
    // The stream splits at blanks, so "1 00" is two touches: the key 1, then the key 00.
    while (in >> k) {
      // Digits 1 to 9 and OK are part of their key's object name, "7" giving Input_Num_7; the
      // captions below have names of their own.
      std::string name = "Input_Num_" + k;
      if (k == "0") name = "Input_Num_Zero";
      if (k == "00") name = "Input_Num_Doublezero";
      if (k == ".") name = "Input_Num_Dot";
      if (k == "<") name = "Input_Num_Back";
      if (k == "C") name = "Input_Num_Clear";
      if (k == "CANCEL") name = "Input_Num_Close";
      auto* b = Child<QPushButton>(&d, name.c_str());
      // This is a real click, so a disabled key ignores it. The case "1 ." without decimals
      // depends on that.
      if (b) QTest::mouseClick(b, Qt::LeftButton);
    }
  }

  // text() is the entry itself even while the field shows stars; the stars have to be read with
  // displayText().
  static QString Shown(Input_Num_Dlg& d) { return Child<QLineEdit>(&d, "Input_Num_Disp")->text(); }
  static QString Title(Input_Num_Dlg& d) { return Child<QLabel>(&d, "Input_Num_Label")->text(); }
  // Still waiting for an answer.
  static bool Open(Input_Num_Dlg& d) { return d.isVisible() && d.result() == 0; }

  // Error codes shown since the last call: "err" on the notification line, "errbox" in a box.
  std::vector<std::string> Errors(const char* tag) {
    std::vector<std::string> codes;
    // Lines() hands over what has gathered since its last call, so asking for one tag also uses up
    // the lines of the other.
    for (const std::string& l : Tagged(Lines(), tag)) {
      // Skips the tag and the blank behind it: "errbox -51" is cut at 7, and reading up to the
      // next blank leaves "-51".
      std::istringstream in(l.substr(std::strlen(tag) + 1));
      std::string code;
      in >> code;
      codes.push_back(code);
    }
    return codes;
  }
};

TEST_F(NumEntryTest, OpensWithItsLayoutAndHoldsTheDialogFlagsUntilAnswered) {
  auto d = Make({});
  EXPECT_EQ(d->objectName(), "Input_Num_Dlg");
  EXPECT_EQ(d->geometry(), QRect(225, 55, 350, 370));
  EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(d->isModal());
  EXPECT_EQ(Title(*d), "QUANTITY");
  EXPECT_FALSE(Child<QPushButton>(d.get(), "Input_Num_Dot")->isEnabled());
  EXPECT_EQ(Child<QPushButton>(d.get(), "Input_Num_OK")->text(), "OK");
  EXPECT_EQ(Child<QPushButton>(d.get(), "Input_Num_Close")->text(), "CANCEL");
  // Both are up although exec() has not run, and the OK below takes both down again.
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_TRUE(DialogOpenFlag());
  Press(*d, "4 2 OK");
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->getString(), "42");
  EXPECT_EQ(d->GetScanType(), Input_Num_Dlg::kTyped);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_FALSE(DialogOpenFlag());

  // This dialog gets no title and is not shown, so the title and ubChkDallas checked here come
  // from setMode alone.
  Input_Num_Dlg reg;
  reg.setMode(Input_Num_Dlg::kModeRegister);
  EXPECT_EQ(Title(reg), "REGISTER SETTING(1~32)");
  EXPECT_EQ(ubChkDallas, 1);
}

TEST_F(NumEntryTest, ExecReturnsTheAnswerAndGetStringCutsToTheBuffer) {
  auto d = Make({.length = 4});
  // With a line length of 4 the fifth digit is dropped, which leaves 1234 for OK.
  const int rc = Run(*d, [&] { Press(*d, "1 2 3 4 5 OK"); });
  EXPECT_EQ(rc, 1);
  char out[8];
  EXPECT_EQ(d->getString(out, sizeof out), 4);
  EXPECT_STREQ(out, "1234");
  // Three bytes hold two characters and the closing zero, so the cut answer is "12" and the
  // returned length is 2, not the full 4.
  char small[3];
  EXPECT_EQ(d->getString(small, sizeof small), 2);
  EXPECT_STREQ(small, "12");

  auto c = Make({});
  EXPECT_EQ(Run(*c, [&] { Press(*c, "7 CANCEL"); }), 0);
}

TEST_F(NumEntryTest, KeypadBuildsTheEntryByItsRules) {
  // The first digit replaces a preset, but a typed 0 stays: "0 3" gives 03. At length 4, "1 00 00"
  // goes 1, 100, 1000, since the last 00 finds one free place. In a dotted address a full group
  // moves on by itself: 127 then 1 gives 127.1. After 127.127.0 and a point the last group takes 1
  // and 0, refuses a fourth point, takes 5 and has no room for another 5, giving 127.127.0.105.
  struct Case {
    Ask ask;
    const char* keys;
    const char* shown;
  } cases[] = {
      {{.preset = "5"}, "7", "7"},
      {{.preset = "5"}, "0", "0"},
      {{.preset = "5"}, "0 3", "03"},
      {{.length = 4}, "1 00 00", "1000"},
      {{.length = 3}, "1 2 3 4", "123"},
      {{}, "1 00", "10"},  // without a line length 00 has room for one 0
      {{}, "1 .", "1"},    // no decimals: the point key stays off
      // Two decimals, six places asked: the last place is kept for the point.
      {{.dots = 2, .length = 6}, "1 2 3 4 5 6 7 .", "123456"},
      {{.dots = 2, .length = 6}, "1 2 3 4 . 5", "1234.5"},
      {{.dots = 2, .length = 4}, "1 00 00 00", "1000"},
      {{.dots = 2}, "1 2 . 3 4 5", "12.34"},
      {{.dots = 2}, "1 2 . 3 00", "12.30"},
      {{.dots = 2}, ". 5 .", "0.5"},
      {{.dots = 2}, "1 . 5 < < 2 . 3", "12.3"},
      // Dotted address: points come by themselves before a fourth digit.
      {{.dots = 255}, "1 2 7 1 2 7 0", "127.127.0"},
      {{.dots = 255}, "1 2 7 1 2 7 0 . 1 0 . 5 5", "127.127.0.105"},
      {{.dots = 255}, ". 1 . . 2", "1.2"},
      {{.dots = 255}, "1 2 7 1 < < 5", "127.5"},
      {{.dots = 255}, "2 5 00 00", "250.00"},
      {{.preset = "9"}, "1 2 3 <", "12"},
      {{.preset = "9"}, "<", "0"},
      {{.preset = "9"}, "1 2 C", "0"},
      {{.preset = "9"}, "1 2 C 5", "5"},
  };
  for (const Case& c : cases) {
    // Each row needs a new dialog, because whether a digit replaces the value or extends it
    // depends on what was typed before.
    auto d = Make(c.ask);
    Press(*d, c.keys);
    EXPECT_EQ(Shown(*d).toStdString(), c.shown) << "keys " << c.keys;
  }
}

TEST_F(NumEntryTest, OkChecksTheEntryAndAFailureGoesBackToThePreset) {
  struct Case {
    Ask ask;
    const char* keys;
    const char* answer;  // nullptr: refused with -51
    const char* shown;   // the display after a refusal
  } cases[] = {
      {{.dots = 2, .length = 6}, "1 2 3 4 . 5", "123450", ""},
      {{.dots = 2, .max = 1000}, "5 0 0 0", "5000", ""},  // typed in hundredths: no bounds
      {{.dots = 2, .preset = "3", .max = 1000}, "1 2 . 5", nullptr, "3"},
      {{.preset = "1", .min = 1, .max = 32}, "3 3", nullptr, "1"},
      {{.preset = "1", .min = 1, .max = 32}, "3 2", "32", ""},
      {{.preset = "12", .min = 10}, "5", nullptr, "12"},
      {{.preset = "12", .min = 10}, "", "12", ""},
      {{.mode = Input_Num_Dlg::kModeReportTitle}, "5 0 0", nullptr, ""},
      {{.mode = Input_Num_Dlg::kModeReportTitle}, "9 9 8", "998", ""},
      {{.preset = "1.5"}, "", nullptr, "1.5"},  // a point where no decimals are asked
      {{.dots = 255, .preset = "1.1.1.1"}, "C 2 5 6 . 1 . 1 . 1", nullptr, ""},
      {{.dots = 255}, "1 2 7 1 2 7", nullptr, ""},
      {{.dots = 255, .preset = "10.0..7"}, "", "10.0..7", ""},  // an empty group counts as 0
      {{.dots = 255}, "C", "", ""},
      {{.dots = 255}, "0", "0", ""},
  };
  for (const Case& c : cases) {
    auto d = Make(c.ask);
    // Drops what building the dialog may have reported, so that the codes read below belong to
    // this OK.
    Lines();
    Press(*d, std::string(c.keys) + " OK");
    if (c.answer) {
      EXPECT_EQ(d->result(), 1) << c.keys;
      EXPECT_EQ(d->getString().toStdString(), c.answer) << c.keys;
      EXPECT_TRUE(Errors("errbox").empty()) << c.keys;
    } else {
      // A refusal leaves the dialog up for another try; result() alone could not show this, as it
      // is 0 for CANCEL too.
      EXPECT_TRUE(Open(*d)) << c.keys;
      EXPECT_EQ(Errors("errbox"), std::vector<std::string>{"-51"}) << c.keys;
      EXPECT_EQ(Shown(*d).toStdString(), c.shown) << c.keys;
    }
  }
}

TEST_F(NumEntryTest, TerminalKeysAndAPcKeyboardDriveTheKeypad) {
  auto d = Make({.dots = 2});
  // The codes act as 1, 0, 00, point and 5. Without a line length 00 adds one zero, so the entry
  // goes 1, 10, 100 and ends as 100.5.
  for (int code : {1001, 1010, 1011, 1035, 1005}) Key(d.get(), code);
  EXPECT_EQ(Shown(*d), "100.5");
  Key(d.get(), 1014);
  EXPECT_EQ(Shown(*d), "100.");
  Key(d.get(), 1024);
  EXPECT_EQ(Shown(*d), "0");
  for (int code : {Qt::Key_4, Qt::Key_Period, Qt::Key_2, Qt::Key_7, Qt::Key_Backspace}) Key(d.get(), code);
  EXPECT_EQ(Shown(*d), "4.2");

  auto whole = Make({});
  // No decimals are asked, so both forms of the point, 1035 and the PC key, are passed over
  // between the 9 and the 2.
  for (int code : {1009, 1035, int(Qt::Key_Period), 1002}) Key(whole.get(), code);
  EXPECT_EQ(Shown(*whole), "92");

  struct End {
    int code;
    int result;
  } ends[] = {{1018, 1}, {1037, 1}, {1090, 1}, {Qt::Key_Return, 1}, {Qt::Key_Enter, 1},
              {1016, 0}, {Qt::Key_Escape, 0}};
  for (const End& e : ends) {
    auto k = Make({});
    Key(k.get(), Qt::Key_3);
    Key(k.get(), e.code);
    // Visibility is checked apart from the result, because an open dialog and a cancelled one both
    // have result 0.
    EXPECT_FALSE(k->isVisible()) << e.code;
    EXPECT_EQ(k->result(), e.result) << e.code;
  }
}

TEST_F(NumEntryTest, PasswordEchoShowsStarsAndClearsToNothing) {
  auto d = Make({.preset = ""});
  d->setPasswordEcho(true);
  Press(*d, "1 2");
  EXPECT_EQ(Child<QLineEdit>(d.get(), "Input_Num_Disp")->displayText(), "**");
  // Under stars CLEAR leaves an empty text, where the plain keypad leaves a 0. Taking back the
  // last character below does the same.
  Press(*d, "C");
  EXPECT_EQ(Shown(*d), "");
  Press(*d, "7 <");
  EXPECT_EQ(Shown(*d), "");
  Press(*d, "3 9 OK");
  EXPECT_EQ(d->getString(), "39");
}

// ---- card, Dallas key and scanner ----

class NumEntryInputTest : public NumEntryTest {
 protected:
  void SetUp() override {
    NumEntryTest::SetUp();
    ASSERT_EQ(SetOpt(empcard::kReadTrack2, 1), 0);
    ASSERT_EQ(SetOptBcd(empcard::kNumberStart, 3), 0);
    ASSERT_EQ(SetOptBcd(empcard::kNumberDigits, 4), 0);
    // Stands in for the card reader: 1 means no card, 0 means a track was copied with its closing
    // zero. The track is emptied after one read, so a swipe answers once.
    Services().getMcr2Data = [this](uint8_t* dst) {
      ++reads_;
      if (track_.empty()) return 1;
      std::memcpy(dst, track_.c_str(), track_.size() + 1);
      track_.clear();
      return 0;
    };
    // The copy captures the same fixture, so both tracks share track_ and reads_, and whichever is
    // read first takes the swipe.
    Services().getMcr3Data = Services().getMcr2Data;
    SetKey(1, kSignedOn, kEmpManager);
    SetKey(2, kOther, 0);
    SetKey(3, kManager, kEmpManager | kEmpMgrDallas);
    SetKey(4, kManagerOnly, kEmpManager);
    // Employee 1 is the one signed on, which makes kSignedOn the key that ends a hold in employee
    // mode.
    ctx_->swEmpNo = 1;
  }

  // Employee n with a Dallas key and employee flags.
  static void SetKey(int n, const uint8_t* id, uint8_t flags) {
    cashier_rec r{};
    // Employee numbers start at 1 and records at 0. The record is read first so that writing it
    // back changes just the key and the flags.
    ASSERT_EQ(GetFileRec(F_CASHIER, uint16_t(n - 1), 1, &r), 1);
    std::memcpy(r.aubDallas, id, kDallasIdLen);
    r.ubFlags = flags;
    ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(n - 1), 1, &r), 0);
  }
  static constexpr uint8_t kSignedOn[kDallasIdLen] = {0x01, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  static constexpr uint8_t kOther[kDallasIdLen] = {0x01, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22};
  static constexpr uint8_t kManager[kDallasIdLen] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd};
  static constexpr uint8_t kManagerOnly[kDallasIdLen] = {0x01, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44};
  static constexpr uint8_t kRemoved[kDallasIdLen] = {0x01, 0, 0, 0, 0, 0, 0};

  // The swipe waiting to be read; empty means no card.
  std::string track_;
  int reads_ = 0;
};

TEST_F(NumEntryInputTest, CardAnswersWithTheEmployeeNumberFieldWhenTheCardOptionAllows) {
  // Option off: the employee code never reads, the manager password stops at its first tick.
  for (uint16_t mode : {Input_Num_Dlg::kModeEmployee, Input_Num_Dlg::kModeManager}) {
    auto d = Make({.mode = mode});
    track_ = "1234567";
    // The timers run with a card waiting, so a count of 0 shows that the reader was not even
    // asked.
    AdvanceTimers(d.get(), 30);
    EXPECT_EQ(reads_, 0) << mode;
    EXPECT_TRUE(Open(*d)) << mode;
  }
  ASSERT_EQ(SetOpt(gen::kCardReaderEnable, 1), 0);
  auto d = Make({.mode = Input_Num_Dlg::kModeEmployee});
  track_ = "1234567";
  // The dialog reads the card from its own timer, so the test has to let events run until it
  // closes.
  ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
  EXPECT_EQ(d->result(), 1);
  // The field starts at the third character and is four long: 1234567 gives 3456.
  EXPECT_EQ(d->getString(), "3456");
  EXPECT_EQ(d->GetScanType(), Input_Num_Dlg::kTrack2);

  // A field running past the end of the track ends with it.
  ASSERT_EQ(SetOptBcd(empcard::kNumberStart, 42), 0);
  auto e = Make({.mode = Input_Num_Dlg::kModeEmployee});
  // Four characters from 42 would end at 45, but the track is taken up to 44, so characters 42 to
  // 44 remain: 234.
  e->takeTrack(2, "1234567890123456789012345678901234567890123456", 44);
  EXPECT_EQ(e->getString(), "234");
}

TEST_F(NumEntryInputTest, EmployeeKeyTakenAwayHoldsTheEntryUntilItIsBack) {
  ASSERT_EQ(SetOpt(gen::kCardReaderEnable, 1), 0);
  auto d = Make({.mode = Input_Num_Dlg::kModeEmployee});
  Lines();
  d->takeDallasRecord(kRemoved);
  EXPECT_EQ(Title(*d), "RESTORE DALLAS KEY");
  EXPECT_EQ(Errors("err"), std::vector<std::string>{"-218"});
  Press(*d, "5 OK");
  Press(*d, "CANCEL");
  d->takeTrack(2, "1234567", 44);
  EXPECT_TRUE(Open(*d));
  // One code each for OK, CANCEL and the card: while the key is away no way of answering gets
  // through.
  EXPECT_EQ(Errors("err"), (std::vector<std::string>{"-218", "-218", "-218"}));
  // A key of another employee does not end the hold and is reported with its own code, -62.
  d->takeDallasRecord(kOther);
  EXPECT_EQ(Errors("err"), std::vector<std::string>{"-62"});
  d->takeDallasRecord(kSignedOn);
  EXPECT_EQ(Title(*d), "QUANTITY");
  // C comes first to clear whatever the held entry took from the 5 above.
  Press(*d, "C 7 OK");
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->getString(), "7");
  EXPECT_EQ(ubChkDallas, 0);
}

TEST_F(NumEntryInputTest, ManagerPasswordTakesOnlyAKeyWithTheDallasManagerRight) {
  auto m = Make({.dots = Input_Num_Dlg::kLockX, .mode = Input_Num_Dlg::kModeManager});
  m->takeDallasRecord(kManager);
  EXPECT_EQ(m->result(), 1);
  // The answer is the seven bytes of the key as fourteen lower-case hex digits.
  EXPECT_EQ(m->getString(), "0123456789abcd");
  EXPECT_EQ(m->GetScanType(), Input_Num_Dlg::kDallasKey);

  // A manager without the right is refused when the key is put on, and
  // taking it away again answers nothing.
  auto n = Make({.dots = Input_Num_Dlg::kLockX, .mode = Input_Num_Dlg::kModeManager});
  Lines();
  n->takeDallasRecord(kManagerOnly);
  n->takeDallasRecord(kRemoved);
  EXPECT_TRUE(Open(*n));
  EXPECT_EQ(Errors("err"), (std::vector<std::string>{"-218", "-218"}));

  // With no key on the reader CANCEL waits for one; OK waits too when the
  // employee signed on with a Dallas key.
  auto r = Make({.dots = Input_Num_Dlg::kLockX, .mode = Input_Num_Dlg::kModeManager});
  r->takeDallasRecord(kRemoved);
  EXPECT_EQ(Title(*r), "RESTORE DALLAS KEY");
  ctx_->ubDallasSignOn = 1;
  Lines();
  Press(*r, "1 2 3 4 OK CANCEL");
  EXPECT_TRUE(Open(*r));
  // The digits pass without an error; OK and CANCEL give one code each.
  EXPECT_EQ(Errors("err"), (std::vector<std::string>{"-218", "-218"}));
  ctx_->ubDallasSignOn = 0;
  // The 1234 typed before is still there: an OK held back for the key keeps the entry, unlike one
  // refused by the range checks.
  Press(*r, "OK");
  EXPECT_EQ(r->result(), 1);
  EXPECT_EQ(r->getString(), "1234");
  EXPECT_EQ(r->GetScanType(), Input_Num_Dlg::kTyped);
}

TEST_F(NumEntryInputTest, OwnKeyboardScanFeedsTheEntryInMode255) {
  std::unique_ptr<Input_Num_Dlg> d;
  int passes = 0;
  NumEntryLinks links;
  links.keyScan = [&] {
    // The lambda reads d when it runs, so the links can be set before the dialog exists. Sending
    // the key on the second pass proves that the scan repeats, and sending it once keeps the entry
    // at a single 4.
    if (++passes == 2) Key(d.get(), 1004);
  };
  SetNumEntryLinks(links);
  d = Make({.mode = Input_Num_Dlg::kModeOwnScan});
  EXPECT_TRUE(WaitFor([&] { return Shown(*d) == "4"; }));
  EXPECT_EQ(Shown(*d), "4");
  Key(d.get(), 1090);
  const int after = passes;
  AdvanceTimers(d.get(), 40);
  EXPECT_EQ(passes, after);  // the scan ends with the dialog
}

TEST_F(NumEntryInputTest, ManagerPasswordClosesWhenTheModeLockLeavesItsPosition) {
  struct Case {
    // In manager mode the dots value carries the lock position asked for. Not every move closes
    // the entry: from 196 it stays open at 197 but closes at 195, while an entry asked at 195
    // stays open at 198.
    uint8_t asked, now;
    bool closes;
  } cases[] = {{196, 197, false}, {196, 195, true}, {197, 196, false}, {193, 193, false},
               {193, 195, true},  {195, 198, false}};
  for (const Case& c : cases) {
    auto d = Make({.dots = c.asked, .mode = Input_Num_Dlg::kModeManager});
    xComRgv[1] = c.now;
    // Called directly, this does one check at once instead of waiting for a timer.
    d->MonitoringDallas();
    // The casts are needed for the message, since a uint8_t would be printed as a character.
    EXPECT_EQ(!d->isVisible(), c.closes) << int(c.asked) << " " << int(c.now);
    EXPECT_EQ(d->result(), 0);
  }
}

TEST_F(NumEntryInputTest, ScannedAnswerPassesThePromptsLengthAndRangeChecks) {
  int connects = 0, disconnects = 0, releases = 0;
  NumEntryLinks links;
  links.connectScanner = [&](Input_Num_Dlg*) { return ++connects, true; };
  links.disconnectScanner = [&] { ++disconnects; };
  links.releaseScanner = [&] { ++releases; };
  SetNumEntryLinks(links);
  auto d = Make({.dots = Input_Num_Dlg::kLockX, .length = 4, .mode = Input_Num_Dlg::kModeManager});
  d->setScanMode(1);
  // Scan mode takes the dialog flag down although the dialog is still shown and waiting.
  EXPECT_FALSE(DialogOpenFlag());
  EXPECT_EQ(connects, 1);
  Lines();
  // A scan arrives in the context's acEntry, and the handler picks it up from there.
  std::strcpy(ctx_->acEntry, "12345678");
  d->InputScanHandler();
  // Eight characters do not fit the line length of 4, so the scan is refused like a wrong typed
  // entry.
  EXPECT_TRUE(Open(*d));
  EXPECT_EQ(Errors("errbox"), std::vector<std::string>{"-51"});
  EXPECT_EQ(connects, 2);  // ready for another scan
  std::strcpy(ctx_->acEntry, "1234");
  d->InputScanHandler();
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->getString(), "1234");
  // A scanned answer is reported as typed; the caller cannot tell the two apart by the scan type.
  EXPECT_EQ(d->GetScanType(), Input_Num_Dlg::kTyped);
  // One release for each scan handled, the refused one included.
  EXPECT_EQ(releases, 2);
  EXPECT_GE(disconnects, 2);

  auto b = Make({.max = 32});
  b->setScanMode(1);
  std::strcpy(ctx_->acEntry, "33");
  // 33 is above the maximum of 32, and ABC below is not a number; neither may close the prompt.
  b->InputScanHandler();
  EXPECT_TRUE(Open(*b));
  std::strcpy(ctx_->acEntry, "ABC");
  b->InputScanHandler();
  EXPECT_TRUE(Open(*b));

  auto k = Make({.mode = Input_Num_Dlg::kModeEmployee});
  k->setScanMode(1);
  k->takeDallasRecord(kRemoved);
  Lines();
  std::strcpy(ctx_->acEntry, "7");
  // The hold for a missing key covers the scanner too: 7 would be a fitting answer, yet it gives
  // -218 and the dialog stays.
  k->InputScanHandler();
  EXPECT_TRUE(Open(*k));
  EXPECT_EQ(Errors("err"), std::vector<std::string>{"-218"});
}

}  // namespace
