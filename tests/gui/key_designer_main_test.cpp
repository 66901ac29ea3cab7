// The touch-key designer and the main window: a key changed in the designer
// is drawn that way on the registration page once its screen is opened.
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <cstring>
#include <string>

#include "devices/micom_ctl.h"
#include "engine/core/func_list_stack.h"
#include "entry/select_func_dlg.h"
#include "main_window_fixture.h"
#include "store/func_list.h"
#include "store/record_files.h"
#include "support/entry/answers.h"
#include "system/keylayout/s_keyrelocationdlg.h"

namespace {

class KeyDesignerMainTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);
    ASSERT_EQ(GetFileRec(F_KEYLNK, 1, 1, &saved_), 1);
  }
  void TearDown() override {
    PutFileRec(F_KEYLNK, 1, 1, &saved_);
    MicomReset();
    MainWindowTest::TearDown();
  }
  static void Touch(QDialog& d, const char* name) {
    auto* b = d.findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }

  func_list saved_{};
  remote_global* ctx_ = GetECRpxgp();
};

TEST_F(KeyDesignerMainTest, KeyCodedRecolouredAndWidenedShowsSoOnTheMainWindow) {
  size_t row = 0;
  while (FuncNumInfo[row] != 18) ++row;  // CASH in the FUNCTION list
  {
    S_KeyRelocationDlg dlg(win_);
    Run(dlg, [&] {
      Touch(dlg, "S_KeyRelocation_ScreenDn_button");  // screen 1
      Touch(dlg, "S_KeyRelocation_item7_button");     // key 6
      dlg.findChild<QTabWidget*>("S_KeyRelocation_tabWidget")->setCurrentIndex(2);
      for (size_t p = 0; p < row / 16; ++p) Touch(dlg, "S_KeyRelocation_PageDn1_button");
      auto* codes = dlg.findChild<QListWidget*>("S_KeyRelocation_listBox1");
      QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->visualItemRect(codes->item(int(row % 16))).center());
      Touch(dlg, "S_KeyRelocation_BtnColor_button_18");  // red
      Touch(dlg, "S_KeyRelocation_FontColor_button_1");  // white text
      Touch(dlg, "S_KeyRelocation_type3_Button");        // double width
      Touch(dlg, "S_KeyRelocation_close_button");
    });
  }
  // The list key opens screen 1 on the registration page.
  ASSERT_EQ(::SetFunclistLevel(ctx_, 1, 0), 0);
  win_->SetMainKeyDesc(ctx_);
  QPushButton* key = win_->Rg_Main_Button[6];
  EXPECT_TRUE(key->isVisible());
  EXPECT_EQ(key->text(), "CASH");
  EXPECT_EQ(key->size(), QSize(205, 78));
  EXPECT_EQ(key->palette().color(QPalette::Button), QColor(255, 0, 0));
  EXPECT_EQ(key->palette().color(QPalette::ButtonText), QColor(255, 255, 255));
  EXPECT_TRUE(win_->Rg_Main_Button[7]->isHidden());
  EXPECT_FALSE(win_->Rg_Main_Button[5]->isHidden());
}

// The PLU QUICK button (hidden unless shown) opens the quick registration.
TEST_F(KeyDesignerMainTest, QuickPluButtonOpensTheQuickRegistration) {
  const uint8_t sys_pass = ctx_->ubSysPass;
  ctx_->ubSysPass = 1;
  std::string seen;
  {
    S_KeyRelocationDlg dlg(win_);
    Answers answers;
    answers.Then("S_KeyRelocationDlg")  // driven here
        .Then("QDialog", [&](QDialog& d) {
          seen = d.objectName().toStdString();
          d.reject();
        });
    Run(dlg, [&] {
      dlg.S_KeyRelocation_QuickPlu_button_clicked();
      EXPECT_EQ(ubMacroStop.load(), 1);
      Touch(dlg, "S_KeyRelocation_close_button");
    });
  }
  ctx_->ubSysPass = sys_pass;
  EXPECT_EQ(seen, "P_PluQuickDlg");
}

}  // namespace
