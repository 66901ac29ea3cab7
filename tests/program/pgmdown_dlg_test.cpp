// The program download selection driven as a programmer does: its pages and
// texts, the select-all boxes greying the single ones with their ticks
// kept, an empty choice refused, the keys that leave it, and OK sending the
// chosen items to another terminal (played by the test on loopback) with
// the progress in the status line of the page shown. The system options,
// which hold this terminal's passwords and FTP log-in, go only when their
// item is ticked by itself.
#include "program/pgmdowndlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/remote/net_requests.h"
#include "engine/remote/pgm_down.h"
#include "entry/dialog_fixture.h"
#include "net/fake_terminal.h"
#include "store/bcd.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "support/entry/answers.h"

namespace {

class PgmDownDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
    std::memset(xPgmDown, 0, sizeof xPgmDown);
  }

  static QCheckBox* Box(QWidget* d, const QString& name) {
    auto* b = d->findChild<QCheckBox*>(name);
    EXPECT_NE(b, nullptr) << name.toStdString();
    return b;
  }
  static void Tick(QWidget* d, const QString& name) {
    if (QCheckBox* b = Box(d, name)) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
  static void Press(QWidget* d, const char* name) {
    auto* b = d->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static std::string Status(QWidget* d, int page) {
    auto* l = d->findChild<QLabel*>(QString("PgmDownText%1").arg(page));
    return l ? l->text().toStdString() : std::string("?");
  }
  std::vector<std::string> ErrorBoxes() {
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.rfind("errbox ", 0) == 0) out.push_back(l.substr(7, l.find(' ', 7) - 7));
    return out;
  }
  // Runs the dialog as the program menu does, `step` driving it once it
  // stands; the step ends by closing it some way.
  static void RunWith(const std::function<void(PgmDownDlg&)>& step) {
    Answers answers;
    answers.Then("PgmDownDlg", [step](QDialog& dlg) {
      auto* d = static_cast<PgmDownDlg*>(&dlg);
      EXPECT_EQ(pxPgmDownDlg, d);
      step(*d);
      if (d->isVisible()) d->reject();
    });
    RunPgmDownDlg(nullptr);
    EXPECT_EQ(pxPgmDownDlg, nullptr);
  }
  // The record files terminal `t` was sent.
  static std::vector<int> FilesSent(FakeTerminal& t) {
    std::vector<int> files;
    for (const ni_packet& p : t.requests())
      if (p.command == 0x3207) files.push_back(p.data[1] | p.data[2] << 8);
    return files;
  }
  static bool Has(const std::vector<int>& files, int file) {
    return std::find(files.begin(), files.end(), file) != files.end();
  }
};

TEST_F(PgmDownDlgTest, PagesTextsAndSelectAllKeepingTheSingleTicks) {
  PgmDownDlg d;
  EXPECT_EQ(ubMacroStop, 1);
  auto* tab = d.findChild<QTabWidget*>("PgmDownTab");
  ASSERT_NE(tab, nullptr);
  std::vector<std::string> tabs;
  for (int p = 0; p < tab->count(); ++p) tabs.push_back(tab->tabText(p).toStdString());
  EXPECT_EQ(tabs, (std::vector<std::string>{"REG#", "PGM#1", "PGM#2", "PGM#3", "PGM#4"}));
  EXPECT_EQ(Box(&d, "PgmDownRegSelectAll")->text().toStdString(), "DOWNLOADING TO ALL REGISTERS");
  EXPECT_EQ(Box(&d, "PgmDownPgmSelectAll")->text().toStdString(), "DOWNLOADING ALL FILES");
  EXPECT_EQ(Box(&d, "PgmDownReg32")->text().toStdString(), "REG#32");
  EXPECT_EQ(Box(&d, "PgmDownPgm1")->text().toStdString(), "DATE && TIME") << "shown as DATE & TIME";
  EXPECT_EQ(Box(&d, "PgmDownPgm56")->text().toStdString(), "S-MODE SYSTEM OPTION");
  EXPECT_EQ(Box(&d, "PgmDownPgm68")->text().toStdString(), "ORDERMAN CONFIGURATION");
  EXPECT_EQ(Box(&d, "PgmDownPgm56")->parentWidget()->objectName().toStdString(), "buttonGroup5");
  EXPECT_EQ(Box(&d, "PgmDownReg9")->geometry(), QRect(180, 8, 100, 40));
  EXPECT_EQ(Box(&d, "PgmDownPgm28")->geometry(), QRect(285, 3, 260, 40));
  EXPECT_TRUE(Box(&d, "PgmDownPgm69")->isHidden());
  EXPECT_EQ(Status(&d, 1), "PGM DOWN");
  EXPECT_EQ(d.findChild<QAbstractButton*>("PgmDownOK")->text().toStdString(), "OK");

  d.show();
  Tick(&d, "PgmDownReg3");
  Tick(&d, "PgmDownRegSelectAll");
  EXPECT_FALSE(Box(&d, "PgmDownReg3")->isEnabled());
  EXPECT_TRUE(Box(&d, "PgmDownReg3")->isChecked());
  Tick(&d, "PgmDownRegSelectAll");
  EXPECT_TRUE(Box(&d, "PgmDownReg3")->isEnabled());
  EXPECT_TRUE(Box(&d, "PgmDownReg3")->isChecked());
  tab->setCurrentIndex(1);
  Tick(&d, "PgmDownPgmSelectAll");
  EXPECT_FALSE(Box(&d, "PgmDownPgm68")->isEnabled());
  EXPECT_FALSE(Box(&d, "PgmDownPgm5")->isEnabled());
  Key(&d, Qt::Key_Return);
  EXPECT_TRUE(d.isVisible()) << "Enter presses no button";
  Key(&d, 1037);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), -1);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(xPgmDown[kPgmDownTermFlags + 2], 0) << "nothing built without OK";
}

TEST_F(PgmDownDlgTest, AnEmptyChoiceIsRefusedRegistersFirstWithTheTicksKept) {
  RunWith([&](PgmDownDlg& d) {
    Press(&d, "PgmDownOK");
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"-195"});
    Tick(&d, "PgmDownReg2");
    Press(&d, "PgmDownOK");
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"-195"}) << "now for the items";
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(Box(&d, "PgmDownReg2")->isChecked());
    Key(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(ubMacroStop, 0);
}

// Items ticked one by one go in caption order; the progress shows in the
// status line of the page shown when OK was touched.
TEST_F(PgmDownDlgTest, OkSendsTheTickedItemsWithTheProgressOnThePageShown) {
  FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
  RunWith([&](PgmDownDlg& d) {
    Tick(&d, "PgmDownReg2");
    Tick(&d, "PgmDownReg5");  // outside the polling range 1 to 2
    Tick(&d, "PgmDownPgm2");
    Tick(&d, "PgmDownPgm5");
    d.findChild<QTabWidget*>("PgmDownTab")->setCurrentIndex(3);
    Press(&d, "PgmDownOK");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Status(&d, 4), "2 : FUNCTION KEY");
    EXPECT_EQ(Status(&d, 1), "PGM DOWN");
    EXPECT_EQ(d.result(), 0);
  });
  EXPECT_EQ(xPgmDown[0], 1);
  EXPECT_EQ(xPgmDown[1], 1);
  std::vector<int> chosen;
  for (int i = 0; i < kPgmDownSize; ++i)
    if (xPgmDown[i] && i > 1) chosen.push_back(i);
  EXPECT_EQ(chosen, (std::vector<int>{3, 6, 35, 38}));
  const std::vector<int> files = FilesSent(t2);
  EXPECT_TRUE(Has(files, F_PLU));
  EXPECT_TRUE(Has(files, F_FUNCKEY));
  EXPECT_FALSE(Has(files, F_GROUP));
  EXPECT_EQ(ubMacroStop, 0);
}

// "Downloading all files" leaves this terminal's system options at home;
// ticked by itself the item sends them.
TEST_F(PgmDownDlgTest, SystemOptionsGoOnlyWhenTheirItemIsTickedByItself) {
  {
    FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
    RunWith([&](PgmDownDlg& d) {
      Tick(&d, "PgmDownRegSelectAll");
      d.findChild<QTabWidget*>("PgmDownTab")->setCurrentIndex(1);
      Tick(&d, "PgmDownPgmSelectAll");
      Press(&d, "PgmDownOK");
    });
    EXPECT_EQ(xPgmDown[0], 0);
    EXPECT_EQ(xPgmDown[1], 0);
    for (int i = 2; i <= 101; ++i) EXPECT_EQ(xPgmDown[i], 1) << i;
    const std::vector<int> files = FilesSent(t2);
    EXPECT_TRUE(Has(files, F_PLU));
    EXPECT_TRUE(Has(files, F_TAXTBL));
    EXPECT_FALSE(Has(files, F_SMODE_OPT)) << "no passwords or FTP log-in with all files";
  }
  FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
  RunWith([&](PgmDownDlg& d) {
    Tick(&d, "PgmDownReg2");
    d.findChild<QTabWidget*>("PgmDownTab")->setCurrentIndex(4);
    Tick(&d, "PgmDownPgm56");
    Press(&d, "PgmDownOK");
  });
  EXPECT_EQ(FilesSent(t2), std::vector<int>{F_SMODE_OPT});
}

// Run by tests/program/pgmdown_net_test.py, which starts terminal 2
// (`zoq900 --headless` on 127.0.0.12) and rings the downloaded PLU there,
// paid with the CASH key renamed here.
TEST_F(PgmDownDlgTest, PluFileAndFunctionKeysDownloadedToTerminalTwo) {
  if (std::getenv("ZOQ_PGMDOWN_PEER") == nullptr) GTEST_SKIP() << "needs terminal 2 of pgmdown_net_test.py";
  UseLoopbackNetwork(9034);
  InstallNetRequests();
  ASSERT_EQ(GetRegNum(), 1);
  price_plu_main p{};
  const uint8_t code[9] = {0, 0, 0, 0, 0, 0, 0, 0x31, 0x00};  // PLU 3100
  std::memcpy(p.aubPluCode, code, sizeof code);
  NewPluDftSet(&p);
  std::memset(p.acDesc, 0, sizeof p.acDesc);
  std::memcpy(p.acDesc, "NETDOWN", 7);
  p.ubGroup = ToBcdByte(1);
  p.axLevel[0].aubPrice[2] = 0x03;  // 3.75
  p.axLevel[0].aubPrice[3] = 0x75;
  ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  func_key cash = ReadFuncKey(18);
  std::memset(cash.acName, 0, sizeof cash.acName);
  std::memcpy(cash.acName, "NETCASH", 7);
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 17, 1, &cash, sizeof cash), 0);

  RunWith([&](PgmDownDlg& d) {
    Tick(&d, "PgmDownReg2");
    Tick(&d, "PgmDownPgm2");
    Tick(&d, "PgmDownPgm5");
    Press(&d, "PgmDownOK");
    EXPECT_EQ(d.result(), 0);
  });
}

}  // namespace
