// DALLAS KEY: each key presented shows its 16-digit id, once per reading;
// the main window leaves the keys alone while the test is open.
#include "system/hwtest/dallas_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

#include "devices/card_reader.h"
#include "entry/dialog_fixture.h"
#include "store/input_rings.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"
#include "system/hwtest/hw_tests.h"

namespace {

// Drives DALLAS KEY from both ends: Present puts an 8-byte id in through PutDallasKey, and Value
// reads back what the dialog wrote in its label. The dialog picks a key up on its own time, so a
// test waits for the text rather than reading it straight after Present. The key state lives
// outside the dialog, so TearDown resets it before the base fixture goes down.
class DallasDlgTest : public DialogTest {
 protected:
  void TearDown() override {
    DallasReset();
    DialogTest::TearDown();
  }
  static std::string Value(QWidget* d) { return Child<QLabel>(d, "S_DallasValue_Label")->text().toStdString(); }
  static void Present(const uint8_t (&id)[8]) { PutDallasKey(id, sizeof id); }
};

TEST_F(DallasDlgTest, EachKeyShowsItsIdAndTheNextIsAwaited) {
  DallasDlg dlg;
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(ubChkDallas.load(), 1) << "the main window leaves the keys to the test";
  EXPECT_EQ(Child<QLabel>(&dlg, "S_DallasMainLabel")->text().toStdString(), "DALLAS KEY");
  EXPECT_EQ(Child<QLabel>(&dlg, "S_DallasInfo_Label")->text().toStdString(), "DALLAS KEY");
  // Each byte becomes two lower-case hex digits in array order, zeros kept: 0x01, 0xA2 give
  // "01a2".
  const uint8_t first[8] = {0x01, 0xA2, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFF};
  Present(first);
  ASSERT_TRUE(WaitFor([&] { return !Value(&dlg).empty(); }));
  EXPECT_EQ(Value(&dlg), "01a20304050607ff");
  EXPECT_EQ(ubDallasflag.load(), 0) << "taken: the next key is awaited";
  const uint8_t second[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
  Present(second);
  // The label still holds the first id here, so waiting for non-empty text would pass at once; the
  // wait is for the second id itself.
  ASSERT_TRUE(WaitFor([&] { return Value(&dlg) == "1020304050607080"; }));
  AdvanceTimers(&dlg, 120);
  EXPECT_EQ(Value(&dlg), "1020304050607080") << "the text stays after the key is taken away";
  QTest::mouseClick(Child<QPushButton>(&dlg, "S_Dallas_button_Close"), Qt::LeftButton);
  EXPECT_EQ(ubChkDallas.load(), 0);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(DallasDlgTest, OpenerRunsTheDialogUntilClose) {
  Answers answers;
  // Queued before the opener is called, since RunDallasTest returns only once the dialog has
  // closed.
  answers.Click("DallasDlg", {"S_Dallas_button_Close"});
  hwtest::RunDallasTest(nullptr);
  EXPECT_EQ(answers.shown().size(), 1u);
}

}  // namespace
