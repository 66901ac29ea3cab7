// Touch keys of the registration page: drawing a programmed function list,
// pictures and their caption fallback, what a touch sends to the engine,
// function-list keys, the paid-out lock and the stock labels.
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/micom_ctl.h"
#include "engine/core/func_list_stack.h"
#include "engine/register/macro.h"
#include "engine/sale/itemizer.h"
#include "main_window_fixture.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"

namespace {

// Drives the registration page's touch keys through a real window and checks what is drawn,
// enabled or sent on. A test fills a func_list in memory with SetKey, then ShowList stores it,
// makes it the active list and redraws the keys, so what is checked has passed through the list
// file. Clicks go to the buttons themselves, and results are read from widgets, the register
// context and engine globals. The stock fixtures build on this one with status groups, PLUs, stock
// counts and key-to-PLU records written before the list is shown, and the last fixture adds a
// second terminal's stock.
class MainKeysTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);
  }
  void TearDown() override {
    MicomReset();
    MainWindowTest::TearDown();
  }

  // Key k of a list: its code, flag bits, colour and 20-byte text.
  static void SetKey(func_list& list, int k, uint16_t code, uint8_t flag = 0, uint8_t colour = 0,
                     const char* text = "") {
    list.uwKeyCode[k] = code;
    list.ubFlag[k] = flag;
    list.ubColor[k] = colour;
    std::memset(list.acDesc[k], 0, kFuncListDescLen);
    // The copy is cut at the field's length, and a text that fills the field leaves no terminating
    // zero. The clearing before it keeps the tail of a shorter text from showing an earlier
    // caption.
    std::memcpy(list.acDesc[k], text, std::min(std::strlen(text), size_t(kFuncListDescLen)));
  }
  // Programs list n and makes it the active list, as a list key would.
  void ShowList(int n, const func_list& list) {
    // The order matters: the record must be stored before the level is set and the keys are drawn,
    // or the page would show what list n held before. A failed assertion here ends this helper but
    // not the test that called it.
    ASSERT_EQ(PutFileRec(F_KEYLNK, uint16_t(n), 1, &list), 0);
    ASSERT_EQ(::SetFunclistLevel(ctx_, n, 0), 0);
    win_->SetMainKeyDesc(ctx_);
  }
  QPushButton* Button(int k) const { return win_->Rg_Main_Button[k]; }
  static void SavePicture(const std::string& path) {
    QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    QPixmap picture(20, 20);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG")) << path;
  }
  // A running total, so a test takes it before the touch and compares the difference.
  static uint32_t Clicks() { return MicomState().clicks; }

  remote_global* ctx_ = GetECRpxgp();
};

// Keys lie five to a row, so key 5 is below key 0 and key 10 below key 5. A double key also takes
// in the one-pixel gap: 2 * 102 + 1 = 205 wide, 2 * 78 + 1 = 157 high.
TEST_F(MainKeysTest, KeysTakeTheirSizeColourAndCoverFromTheList) {
  func_list list{};
  SetKey(list, 0, 18, kKeyDoubleWidth | kKeyWhiteText, 17);
  SetKey(list, 1, 5, kKeyCovered);  // under key 0, though it has a code
  SetKey(list, 2, 18);
  SetKey(list, 3, 18, kKeyDoubleWidth);  // its right half would be column 4
  SetKey(list, 5, 18, kKeyDoubleHeight, 3);
  SetKey(list, 10, 0, kKeyCovered);
  ShowList(7, list);

  EXPECT_EQ(Button(0)->size(), QSize(205, 78));
  EXPECT_EQ(Button(0)->palette().color(QPalette::Button), QColor(255, 0, 0));
  EXPECT_EQ(Button(0)->palette().color(QPalette::ButtonText), QColor(255, 255, 255));
  EXPECT_TRUE(Button(1)->isHidden());
  EXPECT_FALSE(Button(2)->isHidden());
  EXPECT_EQ(Button(2)->size(), QSize(102, 78));
  EXPECT_EQ(Button(2)->palette().color(QPalette::ButtonText), QColor(0, 0, 0));
  EXPECT_EQ(Button(3)->size(), QSize(205, 78));
  EXPECT_TRUE(Button(4)->isHidden()) << "column 4 is not drawn";
  EXPECT_EQ(Button(5)->size(), QSize(102, 157));
  EXPECT_EQ(Button(5)->palette().color(QPalette::Button), QColor(0, 170, 255));
  EXPECT_TRUE(Button(10)->isHidden());
  EXPECT_TRUE(win_->StockLabel[10]->isHidden());
  // The fixed register buttons carry their functions' names.
  EXPECT_EQ(win_->Reg_Main_Cash->text(), "CASH");
  EXPECT_EQ(win_->Reg_Main_Done->text(), "DONE");
  EXPECT_FALSE(win_->Reg_Main_VDMode->isCheckable());
}

TEST_F(MainKeysTest, PicturesLoadFromTheirFoldersAndFallBackToTheCaption) {
  SavePicture(ImageDir() + "/key.png");
  SavePicture(DataRoot() + "/outside.png");
  SavePicture(ProgramDir() + "/image/p_arrow_up.png");
  struct Case {
    int key;
    uint8_t flag;
    const char* text;
    bool picture;
    const char* caption;
    int points;
  };
  // Every key has code 18, so a key without picture or own caption falls back to CASH. The file
  // outside.png does exist, yet its name with "../" gives the caption. Key 7 names an existing
  // picture, but its own-caption flag makes the name plain text. The flag bits also pick the
  // caption's size: 0x08 gives 12, 0x10 gives 14 and both give 18.
  const Case cases[] = {
      {0, kKeyOwnCaption, "HELLO", false, "HELLO", 10},
      {1, 0x18, "", false, "CASH", 18},
      {2, 0x08, "nosuch.png", false, "CASH", 12},
      {3, 0, "key.png", true, "", 0},
      {5, 0x10, "../outside.png", false, "CASH", 14},
      {6, 0, "p_arrow_up.png", true, "", 0},
      {7, kKeyOwnCaption, "key.png", false, "key.png", 10},
  };
  func_list list{};
  for (const Case& c : cases) SetKey(list, c.key, 18, c.flag, 0, c.text);
  ShowList(8, list);
  for (const Case& c : cases) {
    QPushButton* b = Button(c.key);
    EXPECT_EQ(!b->icon().isNull(), c.picture) << c.text;
    EXPECT_EQ(b->text().toStdString(), c.caption) << c.text;
    // The size is compared for captions alone; the 0 in the picture rows is a filler.
    if (!c.picture) {
      EXPECT_EQ(b->font().pixelSize(), c.points) << c.text;
    }
  }
}

TEST_F(MainKeysTest, MacroKeyRunsTheMacroWithOneClickAndLeavesTheEntry) {
  func_list list{};
  // Code 450 starts macro 50, the number expected in auwMacno[0] below.
  SetKey(list, 0, 450);
  ShowList(7, list);
  // The entry text and its count are set together, as two typed digits; the count must still be 2
  // after the macro key.
  std::strcpy(ctx_->acEntry, "12");
  ctx_->ubEntryCnt = 2;
  const uint32_t before = Clicks();
  Button(0)->click();
  EXPECT_EQ(Clicks(), before + 1);
  EXPECT_EQ(uwMacLevel.load(), 1);
  EXPECT_EQ(auwMacno[0].load(), 50);
  EXPECT_EQ(ctx_->ubEntryCnt, 2) << "InputManager would have taken the entry";
}

TEST_F(MainKeysTest, ListKeyNeedsAnEmployeeAndThenOpensItsList) {
  func_list twelve{};
  SetKey(twelve, 0, 18, kKeyOwnCaption, 0, "LIST12");
  ASSERT_EQ(PutFileRec(F_KEYLNK, 12, 1, &twelve), 0);
  func_list list{};
  // Code 612 opens list 12, stored above with a caption of its own so that the redraw can be
  // recognised.
  SetKey(list, 0, 612);
  ShowList(7, list);

  ASSERT_EQ(ctx_->ubState, ST_NULL);
  Button(0)->click();
  EXPECT_EQ(win_->RegNotifyLabel->text().trimmed(), "ENTER EMPLOYEE CODE");
  EXPECT_EQ(CurrentFuncList(ctx_), 7);

  ASSERT_EQ(RegisterTest::Key(40, "1"), 0);  // sign on
  ASSERT_NE(ctx_->ubState, ST_NULL);
  // Shown again so that key 0 has code 612 whichever list is active after the sign-on.
  ShowList(7, list);
  Button(0)->click();
  EXPECT_EQ(func_idx, 12);
  EXPECT_EQ(CurrentFuncList(ctx_), 12);
  EXPECT_EQ(Button(0)->text(), "LIST12");
}

// Keys 0 to 4 have codes 151 to 155 and keys 5 to 9 codes 201 to 205; key 10 is CASH, outside both
// groups. Mode 1 with code 152 therefore leaves key 1, the one in use, and key 10 enabled. Mode 2
// enables the whole page again.
TEST_F(MainKeysTest, PaidOutLockSparesTheKeyInUseAndDoneUnlocksAll) {
  func_list list{};
  for (int k = 0; k < 5; ++k) SetKey(list, k, uint16_t(151 + k));
  for (int k = 0; k < 5; ++k) SetKey(list, 5 + k, uint16_t(201 + k));
  SetKey(list, 10, 18);
  ShowList(7, list);

  win_->RedrawFunclist(ctx_, 152, 1);
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(Button(k)->isEnabled(), k == 1 || k == 10) << k;
  win_->RedrawFunclist(ctx_, 0, 3);
  EXPECT_FALSE(Button(0)->isEnabled()) << "other modes change nothing";
  win_->RedrawFunclist(ctx_, 0, 2);
  for (int k = 0; k < kFuncListKeys; ++k) EXPECT_TRUE(Button(k)->isEnabled()) << k;
}

TEST_F(MainKeysTest, StockLabelsStayHiddenWithTheOptionOff) {
  ASSERT_EQ(SetOpt(gen::kShowRealtimeStock, 0), 0);
  // The label and the shown flag are switched on by hand first; otherwise the checks would pass
  // even if the refresh did nothing.
  win_->StockLabel[0]->show();
  win_->ubStockShown = 1;
  win_->RefreshStockCounts(0);
  for (QLabel* label : win_->StockLabel) EXPECT_TRUE(label->isHidden());
  EXPECT_EQ(win_->ubStockShown, 0);
}

TEST_F(MainKeysTest, OverlayChangesTheListOnceItsFlagIsSet) {
  func_list nine{};
  SetKey(nine, 0, 18, kKeyOwnCaption, 0, "NINE");
  ASSERT_EQ(PutFileRec(F_KEYLNK, 9, 1, &nine), 0);
  ShowList(7, func_list{});
  ASSERT_EQ(GetPgmU32(sysvar::kFuncListOverlay), 0u);
  win_->SetOverlay(ctx_, 0);
  EXPECT_EQ(CurrentFuncList(ctx_), 7) << "list 0 without the flag changes nothing";
  win_->SetOverlay(ctx_, 9);
  EXPECT_EQ(CurrentFuncList(ctx_), 9);
  EXPECT_EQ(Button(0)->text(), "NINE");
  EXPECT_EQ(GetPgmU32(sysvar::kFuncListOverlay), 1u);
  // The same call with list 0 did nothing above; the difference is the flag, which opening list 9
  // set to 1.
  win_->SetOverlay(ctx_, 0);
  EXPECT_NE(CurrentFuncList(ctx_), 9) << "with the flag set list 0 is shown too";
}

// Stock PLUs on the touch keys: PLU 4711 counts its stock, 4712 does not,
// 4713 does not but is linked to 4711.
class MainKeysStockTest : public MainKeysTest {
 protected:
  void SetUp() override {
    MainKeysTest::SetUp();
    ASSERT_EQ(SetOpt(gen::kShowRealtimeStock, 1), 0);
    Group(1, stgrp::kStockCounted);
    Group(2, 0);
    stock_ = Plu(4711, 1);
    Plu(4712, 2);
    Plu(4713, 2, 4711);
    uint8_t field[16] = {};
    // The width of a stock field comes from the file table, so the conversion from the 4-byte
    // count fills exactly one record.
    const uint16_t size = paxFileTab[F_PLU_STK].size;
    ASSERT_EQ(BcdChg(LF, &kStock, 4, field, size), 0);
    ASSERT_EQ(PutFileRec(F_PLU_STK, stock_, 1, field), 0);
    func_list list{};
    // Key 3 repeats the counted PLU but is covered, so its missing label can come from the cover
    // alone.
    const uint64_t codes[] = {4711, 4712, 4713, 4711};
    for (int k = 0; k < 4; ++k) {
      SetKey(list, k, keycode::kPlu, k == 3 ? kKeyCovered : 0, 5);
      // The PLU of a key is kept apart from the list, in record list * kFuncListKeys + key; key 2
      // of list 7 uses record 7 * kFuncListKeys + 2.
      Nlu(7 * kFuncListKeys + k, codes[k]);
    }
    ShowList(7, list);
  }

  static void PutBcd(uint64_t value, uint8_t* bcd, int bytes) {
    // Fills from the last byte, two digits a byte: 4711 in 9 bytes gives seven zero bytes, then
    // 0x47 and 0x11. Digits that do not fit are dropped from the front.
    for (int i = bytes - 1; i >= 0; --i, value /= 100) bcd[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
  }
  static void Group(int n, uint8_t byte14) {
    uint8_t g[stgrp::kSize] = {};
    // Groups count from 1 and records from 0. The record is read first so that its other bytes
    // survive the change of byte 14.
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, g), 1);
    g[14] = byte14;
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(n - 1), 1, g), 0);
  }
  // A preset PLU of a status group, linked to `link` when not 0; its record number.
  static uint16_t Plu(uint64_t code, int status, uint64_t link = 0) {
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    p.ubFlags = kPluPreset;
    PutBcd(uint64_t(status), p.aubStatus, 2);
    PutBcd(100, p.axLevel[0].aubPrice, 4);
    if (link) PutBcd(link, p.aubStockLink, 9);
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    // EXPECT is used here because ASSERT needs a function that returns void. The search then
    // yields the record number, which also indexes the stock file.
    EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    int position = 0, record = 0;
    EXPECT_EQ(BinSrh(p.aubPluCode, &position, &record), 1);
    return uint16_t(record);
  }
  static void Nlu(int record, uint64_t code) {
    uint8_t rec[12] = {};
    PutBcd(code, rec, 9);
    ASSERT_EQ(PutFileRec(F_NLU, uint16_t(record), 1, rec), 0);
  }
  std::string Label(int k) const {
    // The word "hidden" tells a hidden label from a visible one with empty text.
    QLabel* label = win_->StockLabel[k];
    return label->isHidden() ? "hidden" : label->text().trimmed().toStdString();
  }

  static constexpr int32_t kStock = 1500;
  uint16_t stock_ = 0;
};

TEST_F(MainKeysStockTest, LabelsShowTheStockOfStockPlusAndOfTheirLinks) {
  win_->RefreshStockCounts(0);
  EXPECT_EQ(Label(0), "15.00");
  EXPECT_EQ(win_->StockLabel[0]->geometry(), QRect(10, 60, 75, 10));
  EXPECT_EQ(win_->StockLabel[0]->palette().color(QPalette::Window), QColor(170, 170, 0));
  EXPECT_EQ(Label(1), "hidden");
  EXPECT_EQ(Label(2), "15.00") << "the linked stock PLU's count";
  EXPECT_EQ(Label(3), "hidden") << "covered";

  // "67. USE STOCK LINK PLU ON PLU PGM" at KP DESCRIPTOR PLU: only the key's own stock counts.
  ASSERT_EQ(SetOpt(gen::kStockLinkPluOnPluPgm, 1), 0);
  win_->RefreshStockCounts(0);
  EXPECT_EQ(Label(0), "15.00");
  EXPECT_EQ(Label(2), "hidden");

  ASSERT_EQ(SetOpt(gen::kShowRealtimeStock, 0), 0);
  win_->RefreshStockCounts(0);
  EXPECT_EQ(Label(0), "hidden");
}

// One piece takes 1.00 off: 15.00 becomes 14.00. With the scale bit set, the sold quantity is
// first divided by ten and rounded half up: 25 becomes 3 and leaves 1500 - 3 = 1497, while 24
// becomes 2 and leaves 1498.
TEST_F(MainKeysStockTest, QuantityInTheSaleIsSubtractedScaleQuantitiesInTenthsHalfUp) {
  ASSERT_EQ(RegisterTest::Key(40, "1"), 0);  // sign on
  ctx_->ubPriceLevel = 1;
  // Reads list 7 back and shows it again, since the sign-on may have changed the active list.
  ShowList(7, [] {
    func_list list;
    EXPECT_EQ(GetFileRec(F_KEYLNK, 7, 1, &list), 1);
    return list;
  }());
  Button(0)->click();  // rings PLU 4711 once
  ASSERT_EQ(ctx_->pxItemzTbl->count, 1) << win_->RegNotifyLabel->text().toStdString();
  EXPECT_EQ(Label(0), "14.00");

  Group(1, stgrp::kStockCounted | stgrp::kScaleable);
  struct Case {
    int32_t sold;
    const char* left;
  } const cases[] = {{25, "14.97"}, {24, "14.98"}};
  for (const Case& c : cases) {
    // The quantity is written straight into the rung item, so no second sale is needed for each
    // case.
    ItemRec(ctx_->pxItemzTbl, 0)->slQty = c.sold;
    win_->RefreshStockCounts(0);
    EXPECT_EQ(Label(0), c.left) << c.sold;
  }
}

// This window as terminal 2 beside terminal 1, a headless terminal on
// 127.0.0.11 started by tests/net/stock_keys_test.py (which sets
// ZOQ_STOCK_PEER); terminal 1 keeps 15.00 of PLU 5 and this one 2.50. Without
// terminal 1 the test is skipped.
class RemoteStockKeysTest : public MainKeysStockTest {
 protected:
  void SetUp() override {
    if (std::getenv("ZOQ_STOCK_PEER") == nullptr) GTEST_SKIP() << "needs terminal 1 of tests/net/stock_keys_test.py";
    MainKeysStockTest::SetUp();
    UseLoopbackNetwork(9034);
    SetSetting("net.installation_id", "5A3C17");  // that of tests/net/terminals.py
    SetSetting("net.answer_wait_s", "2");
    ASSERT_EQ(SetRegNum(2), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
    // PLU 5, a stock PLU, on key 0 of list 7.
    price_plu_main p{};
    PutBcd(5, p.aubPluCode, 9);
    int position = 0, record = 0;
    if (BinSrh(p.aubPluCode, &position, &record) == 1) {
      // An existing PLU 5 is loaded whole before its status group is changed, so its other fields
      // are written back as they were.
      ASSERT_GE(SrhPLU(&p, p.aubPluCode, &position), 0);
      PutBcd(1, p.aubStatus, 2);
      ASSERT_EQ(SramMngPLU(kPluOpChange, &p), 0);
    } else {
      record = Plu(5, 1);
    }
    plu5_ = record;
    SetStock(plu5_, 250);
    // The list holds PLU 5 alone: a PLU that terminal 1 does not know fails
    // the whole page's request there.
    func_list list{};
    SetKey(list, 0, keycode::kPlu, 0, 5);
    Nlu(7 * kFuncListKeys, 5);
    ShowList(7, list);
  }
  static void SetStock(int record, int32_t count) {
    uint8_t field[16] = {};
    ASSERT_EQ(BcdChg(LF, &count, 4, field, paxFileTab[F_PLU_STK].size), 0);
    ASSERT_EQ(PutFileRec(F_PLU_STK, uint16_t(record), 1, field), 0);
  }
  int plu5_ = 0;
};

TEST_F(RemoteStockKeysTest, TheKeyShowsTheStockOfBothTerminals) {
  win_->RefreshStockCounts(0);
  EXPECT_EQ(Label(0), "17.50") << "15.00 on terminal 1 and 2.50 here";

  // Terminal 3 does not answer: the labels stay as they were.
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 3), 0);
  // With the local count at 0, a refresh that used the answers it did get would show 15.00; the
  // unchanged 17.50 proves that the labels were left alone.
  SetStock(plu5_, 0);
  win_->RefreshStockCounts(0);
  EXPECT_EQ(Label(0), "17.50");
}

}  // namespace
