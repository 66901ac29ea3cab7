// The main window as built and laid out after start-up: size, widget tree,
// touch-key grid, pages, menu captions, paid-recall pictures and the box of
// a screen whose opener is not installed.
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <cstdlib>
#include <functional>
#include <string>

#include "entry/message_box.h"
#include "entry/not_available.h"
#include "entry/text_conv.h"
#include "main_window_fixture.h"
#include "platform/data_root.h"
#include "support/entry/answers.h"

namespace {

// Builds the main window through MainWindowTest and compares the finished widgets with fixed
// expectations, finding most of them by object name. Most tests only read state; a few click or
// open something and then check that the window returns to its resting state. Message boxes go
// through ThroughBox, which sets up the reply first, triggers the box, copies what it showed into
// a Box and closes it. Captions pass through Engine before they are compared with engine strings.
// A derived fixture puts picture files in place before the window is constructed.
class MainWindowLayoutTest : public MainWindowTest {
 protected:
  // What a box opened by a click showed; it is closed with its CLOSE button.
  struct Box {
    // Stays false when no ConfirmDlg came up; the other fields then hold only their defaults, so
    // assert this one first.
    bool shown = false;
    QString title, text;
    QWidget* parent = nullptr;
    bool focusLost = false;  // the window's focus mirror saw the box
  };

  Box ClickThroughBox(QAbstractButton* button) {
    return ThroughBox([button] { QTest::mouseClick(button, Qt::LeftButton); });
  }
  // The reply is registered before open() runs, so it is ready when the box appears. The lambda
  // fills the local `box` by reference, so the box has to be answered before this function
  // returns.
  Box ThroughBox(const std::function<void()>& open) {
    Box box;
    Answers answers;
    answers.Then("ConfirmDlg", [&](QDialog& d) {
      box.shown = true;
      // Title and text are copied while the dialog is still open, because callers read them after
      // it has closed.
      box.title = d.findChild<QLabel*>("Confirm_Main_Label")->text();
      box.text = d.findChild<QLabel*>("Confirm_content_label")->text();
      box.parent = d.parentWidget();
      // The focus mirror may follow the box with a delay, hence the wait. It has to come before
      // the CLOSE click, which gives the focus back to the window.
      box.focusLost = WaitFor([&] { return !win_->HasFocusNow(); });
      ClickButtons(d, {"Confirm_button_close"});
    });
    open();
    return box;
  }

  // A widget's text as engine text (captions double "&").
  static std::string Engine(const QString& text) { return fromUniString(text).toStdString(); }
};

TEST_F(MainWindowLayoutTest, WindowFillsTheScreenWithoutFrameOrPageLabels) {
  EXPECT_EQ(win_->objectName(), "ZOQMAIN");
  EXPECT_EQ(win_->windowTitle(), "zoq9000");
  EXPECT_EQ(win_->geometry(), QRect(0, 0, 800, 480));
  EXPECT_TRUE(win_->windowFlags() & Qt::FramelessWindowHint);

  auto* pages = Find<QTabWidget>("RegMainTabWidget");
  // The bar's lower edge in window coordinates: at 0 or less, the whole bar lies above the
  // window's top. With the tab widget at y = -42, a bar starting at its top may be up to 42 pixels
  // high.
  const QPoint tabsBottom = pages->tabBar()->mapTo(win_, QPoint(0, pages->tabBar()->height()));
  EXPECT_LE(tabsBottom.y(), 0) << "the page labels show";
  const QPoint page = Find<QWidget>("RegTab")->mapTo(win_, QPoint(0, 0));
  EXPECT_LE(std::abs(page.x()), 2) << page.x();
  EXPECT_LE(std::abs(page.y()), 2) << page.y();
  EXPECT_EQ(win_->IsRegMode(), 1);
  EXPECT_TRUE(win_->RegPageNow());

  // Only the window takes the keyboard focus.
  for (QWidget* w : win_->findChildren<QWidget*>())
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString() << " " << w->metaObject()->className();
}

TEST_F(MainWindowLayoutTest, WidgetsCarryTheirNamesClassesAndPlaces) {
  struct Row {
    const char* name;
    const char* cls;
    QRect geometry;  // relative to the parent; empty: not checked
  };
  // The tab widget is larger than the window on purpose: from (-2, -42) with 805 x 525 it reaches
  // x = 803 and y = 483, so its borders and tab bar fall outside the 800 x 480 that is seen.
  const Row rows[] = {
      {"Zoq9000_MainFrame", "QFrame", {0, 0, 800, 530}},
      {"RegMainTabWidget", "QTabWidget", {-2, -42, 805, 525}},
      {"RegNotifyLabel", "QLabel", {415, 2, 385, 35}},
      {"RegChangeBox", "QFrame", {340, 100, 250, 170}},
      {"RegChange_CashBack", "QLabel", {}},
      {"Zoq9000_Close_Btn", "QPushButton", {180, 1, 70, 28}},
      {"Reg_Main_CMName_Lbl", "QLabel", {88, 1, 60, 35}},
      {"Reg_Main_CMTtlPnt_Lbl", "QLabel", {150, 1, 100, 35}},
      {"RegPopupBox", "QFrame", {200, 140, 400, 200}},
      {"RegPopupMessage", "QLabel", {11, 22, 370, 200}},
      {"RegMainBtnGrp", "QFrame", {0, 5, 413, 475}},
      {"RegMainDspFrame", "QFrame", {415, 42, 385, 435}},
      {"RegSaleList", "QListWidget", {}},
      {"Rg_Main_SBTL", "QLabel", {}},
      {"Rg_Main_Input", "QLabel", {}},
      {"RegOptBtnGrp", "QFrame", {321, 256, 122, 182}},
      {"Reg_Main_Xtime", "QPushButton", {62, 45, 60, 43}},
      {"Reg_NumClear", "QPushButton", {62, 90, 60, 43}},
      {"RegNumBtnGrp", "QFrame", {445, 256, 185, 182}},
      {"Reg_Num7", "QPushButton", {0, 0, 60, 43}},
      {"Reg_Numdot", "QPushButton", {124, 135, 60, 43}},
      {"Reg_Main_EtcOpt_GBtn", "QFrame", {3, 415, 630, 30}},
      {"Reg_Main_EtcOpt_Btn_8", "QPushButton", {}},
      {"Reg_Main_NumOpt_GBtn", "QFrame", {318, 234, 190, 28}},
      {"Reg_Main_NumOpt_Btn_3", "QPushButton", {}},
      {"Rg_Main_Dsp_GBtn", "QFrame", {318, 264, 184, 145}},
      {"Rg_Main_Dsp_Lbl_5", "QLabel", {}},
      {"Rg_Main_Dsp_Edit_5", "QLineEdit", {}},
      {"Reg_Main_Title_Lbl_2", "QLabel", {369, 3, 171, 23}},
      {"RegPaidRecallFrame", "QFrame", {0, 0, 640, 430}},
      {"RegPaidRcptList", "QListWidget", {320, 5, 310, 375}},
      {"RegPaidPrint", "QPushButton", {162, 385, 100, 40}},
      {"RegPaidClose", "QPushButton", {266, 385, 100, 40}},
      {"Rep_Main_ButtonGroup", "QFrame", {}},
      {"Rp_Main_Button15", "QPushButton", {}},
      {"P_Main_ButtonGroup", "QFrame", {}},
      {"P_Main_Btn_PgmScan", "QPushButton", {}},
      {"S_Main_ButtonGroup", "QFrame", {}},
      {"S_Main_Button_ShopInfo", "QPushButton", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* w = Find<QWidget>(r.name);
    // A missing widget has already failed the test in Find; going on avoids the null pointer and
    // still checks the remaining rows.
    if (!w) continue;
    // The run-time class name has to match exactly, so a subclass with its own meta-object would
    // fail here.
    EXPECT_STREQ(w->metaObject()->className(), r.cls);
    // A rectangle is null only when width and height are both 0, so {} skips the check while {0,
    // 0, 60, 43} at the parent's origin is still compared.
    if (!r.geometry.isNull()) {
      EXPECT_EQ(w->geometry(), r.geometry);
    }
  }
  auto* list = Find<QListWidget>("RegSaleList");
  EXPECT_GE(Find<QLabel>("RegChange_CashBack")->minimumHeight(), 30);
  EXPECT_EQ(list->font().family(), "vera_mono");
  // The mask drops the vertical part of the alignment, which is not under test.
  EXPECT_EQ(Find<QLineEdit>("Rg_Main_Dsp_Edit_1")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

  // Group ids as the pad, the menus and the keys hand them on.
  EXPECT_EQ(win_->RegNumBtnIds->id(Find<QPushButton>("Reg_Num00")), 10);
  EXPECT_EQ(win_->RegNumBtnIds->id(Find<QPushButton>("Reg_Numdot")), 11);
  EXPECT_EQ(win_->RegNumBtnIds->id(Find<QPushButton>("Reg_Num3")), 3);
  EXPECT_EQ(win_->RegMainBtnIds->id(Find<QPushButton>("Rg_Main_Button_40")), 40);
  EXPECT_EQ(win_->P_Main_ButtonGroup->id(Find<QPushButton>("P_Main_Btn_Etc")), 14);
  EXPECT_EQ(win_->S_Main_ButtonGroup->id(Find<QPushButton>("S_Main_Button_SysPwd")), 8);
}

TEST_F(MainWindowLayoutTest, TwentyFourTouchKeysInFourColumnsAndSixRows) {
  int shown = 0;
  for (int n = 1; n <= 40; ++n) {
    SCOPED_TRACE(n);
    // Keys are numbered over eight rows of five, although six rows of four are shown. Key 29 gives
    // r = 5, c = 3 and is the last one visible; key 5 (c = 4) and keys 31 to 40 (r of 6 or 7) stay
    // hidden.
    const int r = (n - 1) / 5, c = (n - 1) % 5;
    auto* key = Find<QPushButton>(("Rg_Main_Button_" + std::to_string(n)).c_str());
    EXPECT_EQ(win_->RegMainBtnIds->id(key), n);
    if (r < 6 && c < 4) {
      EXPECT_FALSE(key->isHidden());
      // A step of 103 by 79 leaves one pixel between keys of 102 by 78. Key 29 lands at (311, 396)
      // and ends at 413 across and 474 down, just inside the 413 x 475 key frame.
      EXPECT_EQ(key->geometry(), QRect(c * 103 + 2, r * 79 + 1, 102, 78));
      ++shown;
    } else {
      EXPECT_TRUE(key->isHidden());
    }
  }
  EXPECT_EQ(shown, 24);
}

TEST_F(MainWindowLayoutTest, ReportAndProgramPagesRefuseATouchOnTheirTabs) {
  auto* pages = Find<QTabWidget>("RegMainTabWidget");
  EXPECT_FALSE(pages->isTabEnabled(1));
  EXPECT_FALSE(pages->isTabEnabled(2));
  for (int tab : {1, 2}) {
    // The click position is in the tab bar's own coordinates, as tabRect() returns it. A disabled
    // tab ignores the press, so page 0 stays current.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(tab).center());
    EXPECT_EQ(pages->currentIndex(), 0);
  }
  const char* labels[] = {"REG", "REP", "PGM", " S "};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pages->tabText(i).toStdString(), labels[i]);
}

TEST_F(MainWindowLayoutTest, MenuButtonsCarryTheirCaptions) {
  // Button and caption share the index n - 1, so this checks the menu's order as well as its
  // wording.
  for (int n = 1; n <= 14; ++n) EXPECT_EQ(Engine(win_->Rp_Main_Button[n - 1]->text()), apubXModeLists[n - 1]) << n;
  EXPECT_TRUE(win_->Rp_Main_Button[14]->isHidden());

  for (int id = 0; id < 14; ++id) EXPECT_EQ(Engine(win_->P_Main_Btn[id]->text()), xPgmMenu[id]) << id;
  // The button text holds "&&", since Qt takes a single "&" as a shortcut mark; Engine turns it
  // back into one.
  EXPECT_EQ(Engine(Find<QPushButton>("P_Main_Btn_ProIng")->text()), "PRODUCT & INGREDIENT");
  EXPECT_TRUE(win_->P_Main_Btn[14]->isHidden());

  struct Caption {
    const char* name;
    const char* text;
  };
  const Caption system[] = {{"S_Main_Button_SelfTest", "SELF TEST"},
                            {"S_Main_Button_PrtDrvSel", "PRINTER DRIVER\nSELECTIONS"},
                            {"S_Main_Button_SysPwd", "MANAGER PASSWORD"},
                            {"S_Main_Button_LoadDefaultMsg", "LOAD DEFAULT\n MESSAGES/FUNCTION KEYS"},
                            {"S_Main_Button_ShopInfo", "ORDERMAN DESIGNER"}};
  for (const Caption& c : system) {
    auto* b = Find<QPushButton>(c.name);
    EXPECT_EQ(Engine(b->text()), c.text) << c.name;
    // isHidden() looks at the button's own flag. isVisible() would be false here merely because
    // the button's page is not the current one.
    EXPECT_FALSE(b->isHidden()) << c.name;
  }
  // Indexes 10 and 11 match the group ids of the "00" and "." keys.
  EXPECT_EQ(win_->Reg_Num[10]->text(), "00");
  EXPECT_EQ(win_->Reg_Num[11]->text(), ".");
}

// A screen whose opener is not installed says so in a box over the main
// window, which takes the focus and gives it back.
TEST_F(MainWindowLayoutTest, AScreenWithoutItsOpenerSaysNotAvailable) {
  const Box box = ThroughBox([] { ShowNotAvailable("SCREEN DESIGNER"); });
  ASSERT_TRUE(box.shown);
  EXPECT_EQ(box.title, "NOTIFICATION");
  EXPECT_EQ(box.text, "SCREEN DESIGNER\nNOT AVAILABLE");
  EXPECT_EQ(box.parent, win_);
  EXPECT_TRUE(box.focusLost);
  // A modal widget left behind would keep input from the main window.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(WaitFor([&] { return win_->HasFocusNow(); }));
}

// Missing pictures leave the arrow buttons without one, still working.
TEST_F(MainWindowLayoutTest, PaidRecallButtonsWorkWithoutPictures) {
  auto* frame = Find<QWidget>("RegPaidRecallFrame");
  EXPECT_TRUE(frame->isHidden());
  // Shown directly, so that the buttons are on screen for the clicks below.
  frame->show();
  for (const char* name : {"RegPaidPageUp", "RegPaidPageDn"}) {
    auto* b = Find<QPushButton>(name);
    EXPECT_TRUE(b->icon().isNull()) << name;
    // A new spy for each button, connected before the click, so the expected count is 1 both
    // times.
    QSignalSpy clicks(b, &QPushButton::clicked);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1) << name;
  }
  QTest::mouseClick(Find<QPushButton>("RegPaidClose"), Qt::LeftButton);
  EXPECT_TRUE(frame->isHidden());
}

// The up arrow only in the user's images, the down arrow in the program's.
class PaidRecallPictureTest : public MainWindowLayoutTest {
 protected:
  // The files have to exist before the window is constructed, since the test only looks at the
  // icons it has by then. A failed ASSERT leaves just this function: SetUp still builds the
  // window, but the test body is then skipped.
  void BeforeWindow() override {
    QPixmap arrow(16, 16);
    // A new pixmap's contents are undefined until it is filled.
    arrow.fill(Qt::black);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ProgramDir() + "/image")));
    ASSERT_TRUE(arrow.save(QString::fromStdString(ImageDir() + "/p_arrow_up.png")));
    ASSERT_TRUE(arrow.save(QString::fromStdString(ProgramDir() + "/image/p_arrow_down.png")));
  }
};

TEST_F(PaidRecallPictureTest, ArrowsFoundInEitherImageFolder) {
  // Each arrow exists in one folder only, so a lookup that tried a single folder would leave one
  // of these two icons null.
  EXPECT_FALSE(Find<QPushButton>("RegPaidPageUp")->icon().isNull());
  EXPECT_FALSE(Find<QPushButton>("RegPaidPageDn")->icon().isNull());
}

}  // namespace
