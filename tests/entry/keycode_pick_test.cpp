// The key code picker driven as an installer picks a key: a list chosen by
// its kind button, paged and a row touched; or a number typed on the pad
// and found; then OK hands the pick to the caller.
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "entry/dialog_fixture.h"
#include "entry/s_keycodedlg.h"

namespace {

class KeyCodeKindPickTest : public DialogTest {
 protected:
  static void Press(QWidget* d, const char* name) {
    QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton);
  }
  static void TouchRow(S_KeyCodeDlg& d, int row) {
    auto* list = Child<QListWidget>(&d, "S_KeyCode_listBox");
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
};

TEST_F(KeyCodeKindPickTest, AKindPagedARowTouchedOrANumberFoundIsWhatOkGives) {
  struct Case {
    const char* kind;
    int pages, row;
    int pick;
    const char* rowText;
  } cases[] = {
      {"S_KeyCode_Funclistview_button", 1, 2, 600 + 17 + 2, "020 - "},  // SCREEN 20, code 620
      {"S_KeyCode_Macrotview_button", 5, 13, 498, "099. "},            // MACRO99, code 499
      {"S_KeyCode_Functionview_button", 0, 0, 0, "001. "},             // code 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    S_KeyCodeDlg d(nullptr);
    d.setFuncIdx(-1);
    d.show();
    Press(&d, c.kind);
    for (int p = 0; p < c.pages; ++p) Press(&d, "S_KeyCode_FuncPage_PageDn_button");
    TouchRow(d, c.row);
    EXPECT_EQ(d.findChild<QListWidget*>("S_KeyCode_listBox")->item(c.row)->text().toStdString().substr(0, 5),
              std::string(c.rowText).substr(0, 5));
    const int result = Run(d, [&] { Press(&d, "S_KeyCode_Yes_button"); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(d.getFuncIdx(), c.pick);
  }
  // A number typed with the terminal's digit keys and found as a key link.
  S_KeyCodeDlg d(nullptr);
  d.setFuncIdx(-1);
  d.show();
  QTest::keyClick(&d, Qt::Key_1);
  QTest::keyClick(&d, Qt::Key_5);
  Press(&d, "S_KeyCode_FindLink_button");
  EXPECT_EQ(d.pageType(), S_KeyCodeDlg::kKeyLink);
  EXPECT_EQ(d.getFuncIdx(), 614) << "SCREEN 15, code 615";
  const int result = Run(d, [&] { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(result, 0) << "Escape cancels";
}

}  // namespace
