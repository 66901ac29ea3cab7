// The yes/no box: answers by button and key, the time-out modes, the PLU
// key of a timed question, and the Dallas key modes.
#include "engine/core/authority.h"
#include "entry/yes_no_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "entry/dialog_fixture.h"
#include "store/employee_rec.h"
#include "store/input_rings.h"

namespace {

// Adds a simulated key reader to DialogTest. InstallDallas points the dialog's reader services at
// keyText_ and ring_, Touch fills both as one touched key would, and the service calls made by the
// box empty them again.
class YesNoTest : public DialogTest {
 protected:
  // Dallas key reader: the key text last read and the ring of raw records.
  void InstallDallas() {
    DialogServices& s = Services();
    // The reader services answer 0 with data and 1 without. Reading the text does not use it up:
    // only dallasInit clears keyText_, so an empty keyText_ tells a test that the box has dealt
    // with the key.
    s.getDallasData = [this](uint8_t* dst) {
      if (!keyText_) return 1;
      // The whole buffer is zeroed first, so the 14 hex digits that Touch supplies are followed by
      // zeros.
      std::memset(dst, 0, 148);
      std::memcpy(dst, keyText_->data(), keyText_->size());
      return 0;
    };
    // Unlike the text, a record is handed out once: ring_ is reset by the read, and a second call
    // without a new Touch answers 1.
    s.getDallasStruct = [this](uint8_t* dst) {
      if (!ring_) return 1;
      std::memset(dst, 0, kDallasRecLen);
      std::memcpy(dst, ring_->data(), kDallasIdLen);
      ring_.reset();
      return 0;
    };
    s.dallasInit = [this] {
      keyText_.reset();
      return 0;
    };
  }
  // A key touched to the reader: its text and its record in the ring.
  void Touch(const uint8_t id[kDallasIdLen]) {
    // Two hex digits for each id byte plus the closing NUL: the seven bytes of kKeyA become
    // "0123456789abcd".
    char text[2 * kDallasIdLen + 1];
    HexaConv(id, kDallasIdLen, text, 1);
    keyText_ = std::string(text);
    // The length is given because raw id bytes may contain zeros, where building the string from a
    // plain pointer would stop.
    ring_ = std::string(reinterpret_cast<const char*>(id), kDallasIdLen);
  }
  // Employee numbers start at 1 and records at 0, so employee 2 is record 1. The record is read
  // before it is written back, which keeps its other fields. A failed ASSERT leaves only this
  // helper; the calling test runs on.
  static void GiveKey(int employee, const uint8_t id[kDallasIdLen]) {
    cashier_rec r{};
    ASSERT_EQ(GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, &r), 1);
    std::memcpy(r.aubDallas, id, kDallasIdLen);
    ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(employee - 1), 1, &r), 0);
  }
  static QPushButton* Yes(QDialog& d) { return Child<QPushButton>(&d, "Confirm_yn_button_Yes"); }
  static QPushButton* No(QDialog& d) { return Child<QPushButton>(&d, "Confirm_yn_button_No"); }
  std::vector<std::string> Errors() { return Tagged(Lines(), "err"); }

  // An empty optional means that there is nothing to read. The two are separate so that a test can
  // supply a text without a record.
  std::optional<std::string> keyText_, ring_;
};

constexpr uint8_t kKeyA[kDallasIdLen] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};
constexpr uint8_t kKeyB[kDallasIdLen] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32};
constexpr uint8_t kNoKey[kDallasIdLen] = {};

TEST_F(YesNoTest, PlainQuestionShowsItsTextsAndHoldsTheFlags) {
  Confirm_yn_Dlg box;
  box.setTitle("NOTIFICATION");
  box.setContent("DELETE ALL?");
  EXPECT_EQ(box.geometry(), QRect(275, 179, 250, 122));
  EXPECT_EQ(Child<QLabel>(&box, "Confirm_yn_Main_Label")->text(), "NOTIFICATION");
  EXPECT_EQ(Child<QLabel>(&box, "Confirm_yn_content_label")->text(), "DELETE ALL?");
  EXPECT_EQ(Yes(box)->text(), "YES");
  EXPECT_EQ(No(box)->text(), "NO");
  // Both flags are already up before the box is run, and must be down again once it has ended.
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_TRUE(DialogOpenFlag());
  EXPECT_EQ(Run(box, [&] { QTest::mouseClick(Yes(box), Qt::LeftButton); }), 1);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_FALSE(DialogOpenFlag());
  // Starting from 9, which is no answer, shows that GetYesNo really wrote the value. The later
  // tests do the same.
  unsigned char answer = 9;
  box.GetYesNo(&answer);
  EXPECT_EQ(answer, 1);
}

TEST_F(YesNoTest, PlainQuestionAnswersByButtonAndKey) {
  struct Case {
    const char* what;
    std::function<void(Confirm_yn_Dlg&)> act;
    int result;
  };
  const Case cases[] = {
      {"NO", [](Confirm_yn_Dlg& d) { QTest::mouseClick(No(d), Qt::LeftButton); }, 0},
      {"Y", [](Confirm_yn_Dlg& d) { QTest::keyClick(&d, Qt::Key_Y); }, 1},
      {"Return", [](Confirm_yn_Dlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1},
      {"N", [](Confirm_yn_Dlg& d) { QTest::keyClick(&d, Qt::Key_N); }, 0},
      {"Escape", [](Confirm_yn_Dlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0},
      {"DONE", [](Confirm_yn_Dlg& d) { Key(&d, 1037); }, 0},
  };
  // An answer ends the box, so each case gets a new one.
  for (const Case& c : cases) {
    Confirm_yn_Dlg box;
    EXPECT_EQ(Run(box, [&] { c.act(box); }), c.result) << c.what;
  }
}

TEST_F(YesNoTest, ClearDigitsAndEnterAreIgnored) {
  Confirm_yn_Dlg box;
  // The box is shown without Run because no key here is meant to end it. All keys go to the same
  // box, which must still be visible after each.
  box.show();
  for (int key : {1024, 1005, 1090, 1016, int(Qt::Key_5)}) {
    Key(&box, key);
    EXPECT_TRUE(box.isVisible()) << key;
  }
}

TEST_F(YesNoTest, TimedQuestionTimesOutOrTakesNo) {
  {
    Confirm_yn_Dlg box;
    box.setMode(Confirm_yn_Dlg::kModeTimeOut);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Run(box), 0);
    // Only a lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(clock.elapsed(), 1100);
    unsigned char answer = 9;
    box.GetYesNo(&answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ubMacroStop, 0);
    EXPECT_FALSE(DialogOpenFlag());
  }
  Confirm_yn_Dlg box;
  box.setMode(Confirm_yn_Dlg::kModeTimeOut);
  EXPECT_EQ(Run(box, [&] { QTest::mouseClick(No(box), Qt::LeftButton); }), 0);
  unsigned char answer = 9;
  box.GetYesNo(&answer);
  // NO and the time-out both end Run with 0. They differ only in GetYesNo, which gives 1 for NO
  // and 0 for the time-out.
  EXPECT_EQ(answer, 1);
}

TEST_F(YesNoTest, EnlargedBoxAcceptsOnlyWhenAcceptIsEnabled) {
  Confirm_yn_Dlg shut;
  shut.setMode(Confirm_yn_Dlg::kModeAcceptOff);
  // kModeAcceptOff sets the size and the buttons, but the box then reports itself as a timed one.
  EXPECT_EQ(shut.mode(), Confirm_yn_Dlg::kModeTimeOut);
  EXPECT_EQ(shut.geometry(), QRect(15, 140, 385, 200));
  EXPECT_EQ(Yes(shut)->text(), "ACCEPT");
  EXPECT_FALSE(Yes(shut)->isEnabled());
  // The click on the disabled button, the Return key and the PLU key are tried on one open box. It
  // must survive all three, so that the final NO is what ends it with 0.
  EXPECT_EQ(Run(shut,
                [&] {
                  QTest::mouseClick(Yes(shut), Qt::LeftButton);
                  QTest::keyClick(&shut, Qt::Key_Return);
                  Key(&shut, 1167);  // a PLU key neither answers nor is queued
                  EXPECT_TRUE(shut.isVisible());
                  QTest::mouseClick(No(shut), Qt::LeftButton);
                }),
            0);
  EXPECT_EQ(xMsgQueue.uwWrite, 0);

  Confirm_yn_Dlg open;
  open.setMode(Confirm_yn_Dlg::kModeAcceptOn);
  EXPECT_TRUE(Yes(open)->isEnabled());
  EXPECT_EQ(Run(open, [&] { QTest::mouseClick(Yes(open), Qt::LeftButton); }), 1);
}

TEST_F(YesNoTest, PluKeyOfATimedQuestionAnswersYesAndIsLeftForTheEngine) {
  for (int key : {1167, 2002}) {
    // Equal indexes mean an empty ring. Starting at the last slot makes a single code fill slot
    // kMsgQueueLen - 1 and carry the write index round to 0. Either key leaves the same code,
    // 1002.
    xMsgQueue.uwRead = xMsgQueue.uwWrite = kMsgQueueLen - 1;
    Confirm_yn_Dlg box;
    box.setMode(Confirm_yn_Dlg::kModeTimeOut);
    EXPECT_EQ(Run(box, [&] { Key(&box, key); }), 1) << key;
    EXPECT_EQ(xMsgQueue.auwCode[kMsgQueueLen - 1], 1002) << key;
    EXPECT_EQ(xMsgQueue.uwWrite, 0) << key;  // wrapped
  }
  // Without a timed question the PLU key does nothing.
  xMsgQueue.uwRead = xMsgQueue.uwWrite = 0;
  Confirm_yn_Dlg plain;
  plain.show();
  Key(&plain, 1167);
  EXPECT_TRUE(plain.isVisible());
  EXPECT_EQ(xMsgQueue.uwWrite, 0);
}

TEST_F(YesNoTest, ReadingANewDallasKey) {
  InstallDallas();
  {
    Confirm_yn_Dlg box;
    box.setMode(Confirm_yn_Dlg::kModeDallasRead);
    EXPECT_EQ(ubChkDallas, 1);
    EXPECT_EQ(Yes(box)->text(), "RESET");
    EXPECT_EQ(No(box)->text(), "CANCEL");
    // Touch only fills the fixture's data and tells the box nothing, so the box has to find the
    // key by asking the service while it runs.
    EXPECT_EQ(Run(box, [&] { Touch(kKeyA); }), 1);
    // The full 16 bytes are compared: 14 digits and two zeros after them.
    EXPECT_EQ(std::string(box.aubDallasKeyText, sizeof box.aubDallasKeyText), std::string("0123456789abcd\0\0", 16));
    EXPECT_EQ(box.ubResetFlag, 0);
    EXPECT_EQ(ubChkDallas, 0);
    EXPECT_FALSE(keyText_);  // the key data were cleared
  }
  {
    Confirm_yn_Dlg box;
    box.setMode(Confirm_yn_Dlg::kModeDallasRead);
    EXPECT_EQ(Run(box, [&] { QTest::mouseClick(Yes(box), Qt::LeftButton); }), 1);
    // RESET ends the box with 1, just as a key that was read does; ubResetFlag is what tells the
    // two apart.
    EXPECT_EQ(box.ubResetFlag, 1);
    EXPECT_EQ(ubChkDallas, 0);
  }
  Confirm_yn_Dlg box;
  box.setMode(Confirm_yn_Dlg::kModeDallasRead);
  EXPECT_EQ(Run(box, [&] { QTest::mouseClick(No(box), Qt::LeftButton); }), 0);
  EXPECT_EQ(ubChkDallas, 0);
}

TEST_F(YesNoTest, PuttingBackTheSalesDallasKey) {
  InstallDallas();
  // The sale belongs to employee 2, so of the two stored keys only kKeyA can end the box; kKeyB is
  // a valid key of somebody else.
  GiveKey(2, kKeyA);
  GiveKey(3, kKeyB);
  ctx_->swEmpNo = 2;
  ctx_->ubState = ST_START;
  ctx_->ubDallasSignOn = 1;

  Confirm_yn_Dlg box;
  box.setMode(Confirm_yn_Dlg::kModeDallasBack);
  EXPECT_FALSE(Yes(box)->isVisibleTo(&box));
  EXPECT_FALSE(No(box)->isVisibleTo(&box));
  // Takes away what was logged so far, so that the errors counted below come from this run alone.
  Lines();
  // A refused key's data are cleared before the box waits for the next.
  auto refused = [this] { return !keyText_; };
  // Each step waits until the box has cleared the key before it. Touching the next one earlier
  // would overwrite data the box had not read yet.
  const int result = Run(box, [&] {
    // Another employee's key, no key during the sale, and the keys of the
    // keyboard are all refused while the box waits.
    Touch(kKeyB);
    When(box, refused, [&] {
      Touch(kNoKey);
      When(box, refused, [&] {
        Key(&box, 1037);
        QTest::keyClick(&box, Qt::Key_Y);
        EXPECT_TRUE(box.isVisible());
        // One error for each refusal: kKeyB, kNoKey, key 1037 and the Y key.
        EXPECT_EQ(Errors(), std::vector<std::string>(4, "err -218 RESTORE DALLAS KEY"));
        Touch(kKeyA);
      });
    });
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ubChkDallas, 0);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(std::string(box.aubDallasKeyText), "0123456789abcd");
}

TEST_F(YesNoTest, NoDallasKeyIsEnoughWhereTheSaleDoesNotHangOnOne) {
  InstallDallas();
  struct Case {
    uint8_t state, dallasSignOn;
  };
  // Each case changes one of the two conditions under which the test above has kNoKey refused: the
  // state ST_START and the sign-on flag 1.
  for (const Case c : {Case{ST_READY, 1}, Case{ST_START, 0}}) {
    ctx_->swEmpNo = 2;
    ctx_->ubState = c.state;
    ctx_->ubDallasSignOn = c.dallasSignOn;
    Confirm_yn_Dlg box;
    box.setMode(Confirm_yn_Dlg::kModeDallasBack);
    EXPECT_EQ(Run(box, [&] { Touch(kNoKey); }), 1) << int(c.state);
  }
}

TEST_F(YesNoTest, DallasKeyRingEmptyAfterAReadKeepsWaiting) {
  InstallDallas();
  ctx_->swEmpNo = 0;
  ctx_->ubState = ST_READY;
  Confirm_yn_Dlg box;
  box.setMode(Confirm_yn_Dlg::kModeDallasBack);
  Lines();
  EXPECT_EQ(Run(box,
                [&] {
                  // Only the text is set, so getDallasData answers 0 while getDallasStruct answers
                  // 1. The box has to report the error, clear the data and go on waiting; the
                  // complete Touch that follows ends it.
                  keyText_ = "00000000000000";  // read, but no record reached the ring
                  When(box, [this] { return !keyText_; }, [&] {
                    EXPECT_TRUE(box.isVisible());
                    EXPECT_EQ(Errors(), std::vector<std::string>{"err -218 RESTORE DALLAS KEY"});
                    Touch(kNoKey);
                  });
                }),
            1);
}

}  // namespace
