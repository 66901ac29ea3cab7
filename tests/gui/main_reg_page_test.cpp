// The registration page of the main window: the register display lines, the
// sale list, the sale area's size and side, the numeric pad, DONE and the
// register buttons clicked as a cashier does.
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checks/check_open.h"
#include "engine/checkfile/check_store.h"
#include "engine/register/engine_init.h"
#include "engine/core/func_list_stack.h"
#include "engine/sale/sale.h"
#include "entry/dialog_services.h"
#include "entry/text_conv.h"
#include "main_window_fixture.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/options.h"
#include "store/record_files.h"
#include "support/entry/answers.h"

namespace {

std::string Shown(const QString& text) { return fromUniString(text).toLatin1().toStdString(); }

class RegPageTest : public MainWindowTest {
 protected:
  std::string Line(int line) const { return Shown((line == 1 ? win_->Rg_Main_SBTL : win_->Rg_Main_Input)->text()); }
  std::string Row(int row) const { return Shown(win_->RegSaleList->item(row)->text()); }
  void Rows(int n) {
    for (int i = 0; i < n; ++i) win_->QTDisplayRegString(ctx_, -1, ("LINE " + std::to_string(i)).c_str(), 64);
  }
  // The first row the list shows at its top.
  int TopRow() const { return win_->RegSaleList->indexAt(QPoint(2, 2)).row(); }
  void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

TEST_F(RegPageTest, DisplayLineWritesFromAColumnOverTheShownLine) {
  const std::string forty(40, 'x');
  const struct {
    unsigned char line;
    const char* before;
    int pos;
    std::string text, after;
  } cases[] = {
      {2, "ABCDEFGHIJKLMNOPQRST", 5, "xyz", "ABCDxyz"},                     // what followed is dropped
      {2, "ABCDEFGHIJKLMNOPQRST", 5, forty, "ABCD" + forty.substr(0, 36)},  // cut at column 40
      {2, "AB", 6, "Z", "AB   Z"},                                          // laid over blanks
      {1, "", 48, "12345", std::string(47, ' ') + "123"},                   // line 1 is 50 wide
      {2, "ABCDEFGH", 1, "NEW", "NEW"},                                     // column 1: the whole line
      {2, "ABCDEFGH", 0, "NEW", "NEW"},
  };
  for (const auto& c : cases) {
    win_->QTDisplayRegLines(ctx_, 1, c.line, c.before);
    win_->QTDisplayRegLines(ctx_, c.pos, c.line, c.text.c_str());
    EXPECT_EQ(Line(c.line), c.after) << "line " << int(c.line) << " pos " << c.pos;
  }
}

TEST_F(RegPageTest, SaleLineMovesTheSelectionUnlessAttribute64) {
  Rows(60);
  win_->RegSaleList->setCurrentRow(2);
  win_->QTDisplayRegString(ctx_, -1, "KEPT", 64);
  EXPECT_EQ(win_->RegSaleList->currentRow(), 2);
  EXPECT_EQ(Row(60), "KEPT");

  win_->QTDisplayRegString(ctx_, -1, "NEW LAST", 0);
  EXPECT_EQ(win_->RegSaleList->currentRow(), 61);
  EXPECT_TRUE(win_->RegSaleList->item(61)->isSelected());

  // A replaced line in the middle shows as the second visible row.
  win_->QTDisplayRegString(ctx_, 20, "CHANGED", 1);
  EXPECT_EQ(Row(20), "CHANGED");
  EXPECT_EQ(win_->RegSaleList->currentRow(), 20);
  EXPECT_EQ(TopRow(), 19);
  win_->QTDisplayRegString(ctx_, 0, "FIRST", 1);
  EXPECT_EQ(TopRow(), 0);
}

TEST_F(RegPageTest, NullTextOnlySelectsAndRowsOutsideTheListChangeNothing) {
  Rows(5);
  win_->QTDisplayRegString(ctx_, 3, nullptr, 0);
  EXPECT_EQ(win_->RegSaleList->currentRow(), 3);
  EXPECT_EQ(Row(3), "LINE 3");

  win_->QTDisplayRegString(ctx_, 5, "PAST THE END", 0);
  win_->QTDisplayRegString(ctx_, -1, nullptr, 0);
  win_->QTRemoveItem(ctx_, 9);
  EXPECT_EQ(win_->GetCount(), 5);
  EXPECT_EQ(win_->RegSaleList->currentRow(), 3);
}

TEST_F(RegPageTest, NoBoxContextLeavesTheWidgetsAndClearsOnlyTheTrainingLogo) {
  Rows(2);
  win_->QTDisplayRegLines(ctx_, 1, 2, "BEFORE");
  ctx_->ubNoBox = 1;
  ctx_->ubTrainLogo = 1;
  win_->QTDisplayRegLines(ctx_, 1, 2, "AFTER");
  win_->QTDisplayRegString(ctx_, -1, "MORE", 0);
  win_->QTRemoveItem(ctx_, 0);
  win_->QTRegClear(ctx_);
  EXPECT_EQ(ctx_->ubTrainLogo, 0);
  EXPECT_EQ(win_->GetCount(), 2);
  EXPECT_EQ(Line(2), "BEFORE");
  ctx_->ubNoBox = 0;
  win_->QTRegClear(ctx_);
  EXPECT_EQ(win_->GetCount(), 0);
}

TEST_F(RegPageTest, OnlyTheCashiersOwnMovesOfTheListAreTraced) {
  Rows(5);
  const auto selects = [] {
    int n = 0;
    for (uint16_t v : Traced()) n += v == 9985;
    return n;
  };
  win_->QTDisplayRegString(ctx_, 2, nullptr, 0);
  win_->SetSelectedItem(4, 1);
  win_->QTRemoveItem(ctx_, 4);
  EXPECT_EQ(selects(), 0);

  win_->RegSaleList->setCurrentRow(1);  // as a touch on the list does
  const std::vector<uint16_t> t = Traced();
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[t.size() - 2], 9985);
  EXPECT_EQ(t.back(), 2);  // the row + 1
}

TEST_F(RegPageTest, NotificationAndPopupMessage) {
  win_->DspNotification(ctx_, "HELLO");
  char out[64];
  std::memset(out, '#', sizeof out);
  win_->GetNotification(ctx_, out);
  EXPECT_STREQ(out, "HELLO");
  win_->DspNotification(&xOrdGP, "HANDHELD");  // never shown for a handheld order
  EXPECT_EQ(Shown(win_->RegNotifyLabel->text()), "HELLO");

  win_->DspPopupMessage("WAIT");
  EXPECT_TRUE(win_->RegPopupBox->isVisible());
  EXPECT_EQ(Shown(win_->RegPopupMessage->text()), "WAIT");
  win_->HidePopupMessage();
  EXPECT_FALSE(win_->RegPopupBox->isVisible());
  EXPECT_TRUE(win_->RegPopupMessage->text().isEmpty());
}

TEST_F(RegPageTest, SaleAreaSizes) {
  const struct {
    unsigned char area;
    int keys, list_pt;
  } cases[] = {{0, 413, 15}, {1, 207, 22}, {2, 104, 26}, {3, 0, 32}};
  for (const auto& c : cases) {
    win_->ChangeSaleArea(c.area);
    EXPECT_EQ(win_->uwSaleListWidth, c.keys) << int(c.area);
    EXPECT_EQ(win_->RegMainDspFrame->geometry(), QRect(c.keys + 2, 42, 798 - c.keys, 435)) << int(c.area);
    EXPECT_EQ(win_->RegMainBtnGrp->isVisible(), c.keys != 0) << int(c.area);
    EXPECT_EQ(win_->RegSaleList->font().pixelSize(), c.list_pt) << int(c.area);
  }
  // An unknown area keeps the width.
  win_->ChangeSaleArea(7);
  EXPECT_EQ(win_->uwSaleListWidth, 0);
  EXPECT_EQ(win_->RegMainDspFrame->width(), 798);
}

TEST_F(RegPageTest, SaleAreaOnTheLeftForItsEmployeeUnlessSignedOnWithTheSystemPassword) {
  cashier_rec rec{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &rec), 1);
  rec.ubFlags |= 0x80;
  ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &rec), 0);
  win_->ChangeSaleArea(1);
  ctx_->swEmpNo = 1;
  win_->SetLeftRightHand();
  EXPECT_EQ(win_->RegMainDspFrame->geometry(), QRect(1, 42, 591, 435));
  EXPECT_EQ(win_->RegNotifyLabel->geometry(), QRect(1, 2, 591, 35));
  EXPECT_EQ(win_->RegMainBtnGrp->geometry(), QRect(593, 5, 207, 475));

  ctx_->ubSysPass = 1;
  win_->SetLeftRightHand();
  EXPECT_EQ(win_->RegMainDspFrame->x(), 209);
  EXPECT_EQ(win_->RegMainBtnGrp->x(), 0);
}

// The title line of an open check at the top of the sale list.
class CheckTitleTest : public RegPageTest {
 protected:
  // What the title row shows, its label texts in reading order, after each
  // is checked whole (its text fits its label), inside the list's width,
  // clear of the others and above the next row.
  std::vector<std::string> TitleShown(const std::string& where) {
    SCOPED_TRACE(where);
    std::vector<std::string> texts;
    QListWidget* list = win_->RegSaleList;
    QWidget* row = list->itemWidget(list->item(0));
    EXPECT_NE(row, nullptr) << "no laid-out title over " << Row(0);
    if (row == nullptr) return texts;
    const QRect view = list->viewport()->rect();
    std::vector<std::pair<QRect, QLabel*>> labels;
    for (QLabel* l : row->findChildren<QLabel*>()) {
      if (!l->isVisibleTo(row) || l->text().isEmpty()) continue;
      const QRect r(l->mapTo(list->viewport(), QPoint(0, 0)), l->size());
      EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text())) << Shown(l->text());
      EXPECT_GE(l->height(), QFontMetrics(l->font()).height()) << Shown(l->text());
      EXPECT_TRUE(r.left() >= view.left() && r.right() <= view.right()) << Shown(l->text()) << " is cut";
      for (const auto& [other, o] : labels)
        EXPECT_FALSE(other.intersects(r)) << Shown(l->text()) << " runs into " << Shown(o->text());
      if (list->count() > 1) {
        EXPECT_LT(r.bottom(), list->visualItemRect(list->item(1)).top()) << Shown(l->text()) << " under the next row";
      }
      labels.emplace_back(r, l);
    }
    std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) {
      return a.first.top() != b.first.top() ? a.first.top() < b.first.top() : a.first.left() < b.first.left();
    });
    for (const auto& [r, l] : labels) texts.push_back(Shown(l->text()));
    return texts;
  }
};

// The widest title there is, at every sale area: the desktop's, the full
// screen's and the two between.
TEST_F(CheckTitleTest, EveryCaptionAndValueShowsWholeAndApartAtEverySaleArea) {
  const uint8_t number[5] = {0x12, 0x34, 0x56, 0x78, 0x90};
  std::memcpy(ctx_->aubCheckNo, number, sizeof number);
  ctx_->aubTableNo[0] = 0x12;
  ctx_->aubTableNo[1] = 0x34;
  ctx_->uwGuests = 9999;
  std::memcpy(ctx_->acEmpName, "ABCDEFGHIJKL", sizeof ctx_->acEmpName);
  char title[41] = {};
  GetChkDspTitle(ctx_, nullptr, title);
  win_->QTDisplayRegString(ctx_, -1, title, 0);
  win_->QTDisplayRegString(ctx_, -1, "   1  PLU1                        $1.00", 0);
  const std::vector<std::string> whole = {"CHK#", "1234567890", "TBL#", "1234", "GST#", "9999", "ABCDEFGHIJKL"};
  for (unsigned char area : {0, 1, 2, 3}) {
    win_->ChangeSaleArea(area);
    Tick(20);
    EXPECT_EQ(TitleShown("area " + std::to_string(area)), whole) << int(area);
  }
  // The engine reads its own line back.
  char back[64];
  ASSERT_EQ(win_->GetListItemDesc(0, back, sizeof back), 0);
  EXPECT_STREQ(back, title);
}

// A check opened by its key: the guest count and the employee's name are
// apart, the name whole; a later line written over the title row shows as
// a plain line again.
TEST_F(CheckTitleTest, ACheckOpenedByItsKeyShowsItsGuestsAndItsEmployeeApart) {
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);  // this register holds the checks of track 1
  SetCheckRemote(nullptr);
  ASSERT_EQ(Key(40, "1"), 0);    // employee 1 signs on
  ASSERT_EQ(Key(251, "12"), 0);  // check 12
  ASSERT_GE(win_->RegSaleList->count(), 1);
  ASSERT_EQ(Row(0).rfind("CHK#", 0), 0u) << Row(0);
  Tick(20);
  EXPECT_EQ(TitleShown("open check"), (std::vector<std::string>{"CHK#", "12", "TBL#", "GST#", "0", "1 EMPLOYEE"}));

  win_->QTDisplayRegString(ctx_, 0, "PLAIN LINE", 0);
  EXPECT_EQ(win_->RegSaleList->itemWidget(win_->RegSaleList->item(0)), nullptr);
  EXPECT_EQ(Row(0), "PLAIN LINE");
}

TEST_F(RegPageTest, NumericPadTakesTheDecimalPointOncePerEntry) {
  for (int id : {1, 11, 11, 2, 10, 11}) Click(win_->Reg_Num[id]);
  EXPECT_STREQ(ctx_->acEntry, "1.200");
  Click(win_->Reg_NumClear);
  Click(win_->Reg_Num[11]);
  EXPECT_STREQ(ctx_->acEntry, "0.");
}

// The error box of DONE on a list that DONE may not leave, closed at once.
class DoneTest : public RegPageTest {
 protected:
  // Runs DONE; the titles and texts of the boxes it opened.
  std::vector<std::string> Done() {
    std::vector<std::string> boxes;
    Answers answers;
    answers.Always("QDialog", [&](QDialog& d) {
      auto* text = d.findChild<QLabel*>("Confirm_content_label");
      boxes.push_back(text ? Shown(text->text()) : "?");
      d.accept();
    });
    Click(win_->Reg_Main_Done);
    return boxes;
  }
  void ExitWithDone(bool on) {
    func_list list;
    const uint16_t n = uint16_t(CurrentFuncList(ctx_));
    ASSERT_EQ(GetFileRec(F_KEYLNK, n, 1, &list), 1);
    list.ubListOpt = on ? uint8_t(list.ubListOpt | kListDoneExit) : uint8_t(list.ubListOpt & ~kListDoneExit);
    ASSERT_EQ(PutFileRec(F_KEYLNK, n, 1, &list), 0);
  }
};

TEST_F(DoneTest, DoneGoesToTheEngineInAPaidOutEntryEvenOnAListWithoutExit) {
  ExitWithDone(false);
  EXPECT_EQ(Done(), std::vector<std::string>{"FUNCTION KEY NOT ALLOWED"});
  ctx_->ubState = ST_RAPO;
  EXPECT_TRUE(Done().empty());
  ExitWithDone(true);
  ctx_->ubState = ST_NULL;
  EXPECT_TRUE(Done().empty());
}

// A sale rung and tendered with the register buttons.
class RegButtonsTest : public RegPageTest {
 protected:
  void BeforeWindow() override {
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
  }
};

TEST_F(RegButtonsTest, PluDigitsAndThePluButtonRingAndCashTenders) {
  ASSERT_EQ(RegisterTest::Key(40, "1"), 0);  // employee 1 signs on
  const int before = win_->GetCount();
  Click(win_->Reg_Num[2]);
  Click(win_->Reg_Main_PLU);
  ASSERT_EQ(win_->GetCount(), before + 1);
  EXPECT_NE(Row(before).find("1.00"), std::string::npos) << Row(before);
  EXPECT_EQ(win_->RegSaleList->currentRow(), before);
  EXPECT_EQ(ctx_->ubState, ST_START);

  Click(win_->Reg_Main_Subtotal);
  Click(win_->Reg_Main_Cash);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

TEST_F(RegButtonsTest, ThePluButtonServesAPendingDallasKeyInstead) {
  ASSERT_EQ(RegisterTest::Key(40, "1"), 0);
  int inits = 0;
  Services().getDallasData = [](uint8_t* text) {
    std::memcpy(text, "0000000000000a", 14);
    return 0;
  };
  Services().dallasInit = [&inits] { return ++inits, 0; };
  const int before = win_->GetCount();
  Click(win_->Reg_Num[2]);
  Click(win_->Reg_Main_PLU);
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(win_->GetCount(), before);  // no PLU rung
  const std::vector<uint16_t> t = Traced();
  EXPECT_NE(std::find(t.begin(), t.end(), 801), t.end()) << "the Dallas employee key was served";
}

}  // namespace
