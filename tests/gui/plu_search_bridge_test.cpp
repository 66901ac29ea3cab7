// The screen's PLU search by name is the descriptor search: the code of the
// row confirmed with OK comes back, CLOSE gives none.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <cstring>

#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "program/plu/searchdescdlg.h"
#include "store/bridge.h"
#include "store/plu.h"
#include "support/entry/answers.h"

namespace {

class PluSearchBridgeTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&gui_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    DialogTest::TearDown();
  }
  GuiBridge gui_;
};

// The search text is typed on the text keypad; the second row of the
// default PLUs' descriptors ("PLU") is PLU 2.
TEST_F(PluSearchBridgeTest, PluSearchByNameOpensTheDescriptorSearch) {
  Answers drive;
  drive.CloseEveryBox()
      .Then("SearchDescDlg",
            [](QDialog& d) {
              ASSERT_NE(qobject_cast<SearchDescDlg*>(&d), nullptr) << d.objectName().toStdString();
              ClickButtons(d, {"inputbutton"});  // the text keypad opens over the search
              auto* list = d.findChild<QListWidget*>("resultlistbox");
              ASSERT_NE(list, nullptr);
              ASSERT_GE(list->count(), 2);
              list->setCurrentRow(1);
              ClickButtons(d, {"okbutton"});
            })
      .Then("QDialog", [](QDialog& keypad) {
        // The text keypad: P, L, U and OK typed as the terminal's keys.
        for (int key : {int('P'), int('L'), int('U'), int(Qt::Key_Return)}) {
          const QString text = key == Qt::Key_Return ? QString("\r") : QString(QChar(char16_t(key)));
          QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
          QCoreApplication::sendEvent(&keypad, &press);
        }
      });
  uint8_t plu[9] = {};
  EXPECT_EQ(Search_Plu_Desc(plu), 0);
  EXPECT_FALSE(drive.hung());
  EXPECT_TRUE(drive.Pending().empty());
  const uint8_t two[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0x02};
  EXPECT_EQ(std::memcmp(plu, two, 9), 0);

  Answers closed;
  closed.CloseEveryBox().Click("SearchDescDlg", {"closebutton"});
  EXPECT_EQ(Search_Plu_Desc(plu), -302);
  EXPECT_FALSE(closed.hung());
}

}  // namespace
