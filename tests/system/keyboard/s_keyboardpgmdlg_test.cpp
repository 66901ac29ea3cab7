// REAL KEYBOARD PROGRAM driven as an installer would: keys selected by touch
// and by pressing them on the keyboard (through the engine's key scan),
// codes assigned from the four lists and by number, written straight into
// the keyboard map; and a key so programmed rings its PLU through the scan.
#include "system/keyboard/s_keyboardpgmdlg.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "devices/micom_ctl.h"
#include "entry/dialog_fixture.h"
#include "entry/text_conv.h"
#include "platform/micom.h"
#include "store/bcd.h"
#include "store/func_list.h"
#include "store/context.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"
#include "support/entry/timers.h"

namespace {

// Runs the key programming dialog against the real keyboard files: a test prepares slots and PLUs,
// selects a key by touch or through the key scan, assigns a code, then reads the record back from
// the file instead of trusting the dialog. A key's function code and its PLU code are kept in two
// files, so PLU keys are checked in both. Levels count from 0 in the file helpers and positions
// from 1; pages and cells count from 0. The last test follows a programmed key through the scan to
// a sale.
class KbdPgmDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The configuration is global and tests change it, so it is saved after the base set-up and
    // put back before the base tear-down. The dialog reads keyboard type and journal setting from
    // it, so a test that needs other values sets them before it builds the dialog.
    savedCfg_ = xSysCfg;
    xSysCfg.ubKeyType = kKbdKind160;
    xSysCfg.ubJournal = 0;
    g_slKey = 0;
  }
  void TearDown() override {
    xSysCfg = savedCfg_;
    g_slKey = 0;
    DialogTest::TearDown();
  }

  // A PLU of status group 1 with a preset price.
  static void AddPlu(const char* digits, const char* desc, int price) {
    price_plu_main p{};
    ASSERT_GE(BcdChg("AU", digits, uint16_t(std::strlen(digits)), p.aubPluCode, kPluCodeLen), 0);
    // The description is padded with spaces and gets no closing zero; the padding shows up in the
    // rows of the PLU list.
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, desc, std::strlen(desc));
    p.ubFlags = kPluPreset;
    p.ubGroup = 0x01;
    p.aubStatus[1] = 0x01;
    char amount[12];
    std::snprintf(amount, sizeof amount, "%d", price);
    // The first price level alone gets an amount, which is why the ringing test sets price level
    // 1.
    ASSERT_GE(BcdChg("AU", amount, uint16_t(std::strlen(amount)), p.axLevel[0].aubPrice, 4), 0);
    // Levels are numbered from 1 in the record though the array counts from 0.
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  }
  static std::vector<uint8_t> PluCodeOf(const char* digits) {
    std::vector<uint8_t> code(kPluCodeLen);
    BcdChg("AU", digits, uint16_t(std::strlen(digits)), code.data(), kPluCodeLen);
    return code;
  }
  // The place of a PLU in the PLU index.
  static int IndexOf(const char* digits) {
    // A value-returning function cannot use ASSERT, so a failed search is recorded and the index
    // stays at -1 unless the search sets it.
    price_plu_main rec{};
    int at = -1;
    EXPECT_GE(SrhPLU(&rec, PluCodeOf(digits).data(), &at), 0) << digits;
    return at;
  }
  // Level counts from 0 and position from 1: Slot(0, 12) is key 12 of LEVEL 1. One record holds
  // all the keys of a level.
  static uint16_t Slot(int level, int position) {
    rkbd_lnk map{};
    EXPECT_EQ(GetFileRec(F_RKBDLNK, uint16_t(level), 1, &map), 1);
    return map.uwKeyCode[position - 1];
  }
  // Reads the level's whole record, changes one entry and writes it back, so the other keys keep
  // their codes. A read answers with the number of records, a write with 0 for success.
  static void SetSlot(int level, int position, uint16_t code) {
    rkbd_lnk map{};
    ASSERT_EQ(GetFileRec(F_RKBDLNK, uint16_t(level), 1, &map), 1);
    map.uwKeyCode[position - 1] = code;
    ASSERT_EQ(PutFileRec(F_RKBDLNK, uint16_t(level), 1, &map), 0);
  }
  // This file has one record per key, the levels one after another: level 0, position 12 is record
  // 11, and the same key on level 1 is record kKbdSlots + 11.
  static std::vector<uint8_t> Nlu(int level, int position) {
    rkbd_nlu rec{};
    EXPECT_EQ(GetFileRec(F_RKBDNLU, uint16_t(kKbdSlots * level + position - 1), 1, &rec), 1);
    return {rec.aubPluCode, rec.aubPluCode + kPluCodeLen};
  }
  static void SetNlu(int level, int position, const char* digits) {
    const std::vector<uint8_t> code = PluCodeOf(digits);
    ASSERT_EQ(PutFileRec(F_RKBDNLU, uint16_t(kKbdSlots * level + position - 1), 1, code.data()), 0);
  }

  // A key pressed on the keyboard while the dialog has the focus: the key
  // scan passes the position on, and the dialog's poll takes it.
  void PressKey(int position) {
    // Focus is taken from the register so that the scan leaves the position in g_slKey for the
    // dialog. It stays that way after the call; a test that then rings a sale has to set it back.
    bridge_.SetFocus(false);
    MicomPushScan(uint8_t(position));
    KeyScanEtc(ctx_);
    ASSERT_EQ(g_slKey, position);
    // The dialog sets g_slKey to 0 when it takes a position, even one it makes no use of. Waiting
    // for that ensures the key has been handled before the test looks at the selection.
    ASSERT_TRUE(WaitFor([] { return g_slKey == 0; })) << "the poll took position " << position;
  }

  // Object names count from 1, so cell 0 is "S_Keyboard_pushButton1".
  static QPushButton* Cell(QWidget* d, int cell) {
    return Child<QPushButton>(d, ("S_Keyboard_pushButton" + std::to_string(cell + 1)).c_str());
  }
  static QPushButton* PageBtn(QWidget* d, int page) {
    return Child<QPushButton>(d, ("S_KeyboardLayout_pushButton" + std::to_string(page + 1)).c_str());
  }
  static void Click(QWidget* d, const char* name) { QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton); }
  static void ClickCell(QWidget* d, int cell) { QTest::mouseClick(Cell(d, cell), Qt::LeftButton); }
  static QListWidget* List(QWidget* d) { return Child<QListWidget>(d, "S_KeyboardPgm_listBox"); }
  static void PressRow(QWidget* d, int row) {
    QListWidget* list = List(d);
    ASSERT_LT(row, list->count());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  // A missing row gives a text that no real row has, so a comparison fails instead of reading
  // through a null item.
  static std::string Row(QWidget* d, int row) {
    QListWidgetItem* item = List(d)->item(row);
    return item ? item->text().toStdString() : std::string("<none>");
  }
  static std::string Caption(QWidget* d, int cell) { return Cell(d, cell)->text().toStdString(); }
  // Reads the colour set in the button's palette, not painted pixels, so the style in use does not
  // matter.
  static QColor Colour(QWidget* w) { return w->palette().color(QPalette::Button); }
  // Keeps the error boxes and uses up all other lines shown so far.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.rfind("errbox", 0) == 0) out.push_back(l);
    return out;
  }

  sys_cfg savedCfg_{};
};

TEST_F(KbdPgmDlgTest, OpensOnTheReceiptFeedKeyWhichTakesACodeAndKeepsItsCaption) {
  g_slKey = 37;  // pressed before the dialog opened
  S_KeyboardPgmDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(g_slKey, 0) << "a key pressed before opening is forgotten";
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(dlg.windowTitle().toStdString(), "KEYBOARD PROGRAM");
  EXPECT_EQ(Child<QPushButton>(&dlg, "S_KeyboardPgm_PageUp_button")->text().toStdString(), "PAGE UP");
  EXPECT_EQ(Child<QPushButton>(&dlg, "S_KeyboardPgm_PageDn_button")->text().toStdString(), "PAGE DOWN");
  EXPECT_EQ(Child<QComboBox>(&dlg, "S_KeyboardPgm_Level_comboBox")->currentText().toStdString(), "LEVEL 1");
  EXPECT_TRUE(Cell(&dlg, 0)->isDefault());
  EXPECT_FALSE(PageBtn(&dlg, 0)->isFlat());
  // 160 keys: five grid rows and the pages of columns 1-8 and 9-16, top and bottom.
  for (int page = 0; page < 6; ++page) EXPECT_EQ(PageBtn(&dlg, page)->isHidden(), page == 2 || page == 5) << page;
  // A page is eight cells wide, so five rows end at cell 39 and cell 40 would open a sixth. Four
  // pages of 40 make the 160 keys.
  EXPECT_FALSE(Cell(&dlg, 39)->isHidden());
  EXPECT_TRUE(Cell(&dlg, 40)->isHidden());
  EXPECT_EQ(Caption(&dlg, 0), "RECT\nFEED\n");
  EXPECT_EQ(Colour(Cell(&dlg, 0)), QColor(0, 170, 255));
  EXPECT_NE(Caption(&dlg, 1), "DETL\nFEED\n") << "no journal printer: position 11 is an ordinary key";
  // Gives the dialog's poll time to run, in case the earlier key had survived.
  AdvanceTimers(&dlg, 150);
  EXPECT_TRUE(Cell(&dlg, 0)->isDefault()) << "the forgotten key selected nothing";
  EXPECT_EQ(dlg.listType(), S_KeyboardPgmDlg::kNoList);

  Click(&dlg, "S_KeyboardPgm_Functionview_button");
  ASSERT_EQ(List(&dlg)->count(), 16);
  EXPECT_EQ(Row(&dlg, 0), "001. 1");
  // Row 2 is the third row, and the first page starts at code 1, so this assigns code 3.
  PressRow(&dlg, 2);
  EXPECT_EQ(Slot(0, 1), 3) << "slot 1 of level 1";
  EXPECT_EQ(Caption(&dlg, 0), "RECT\nFEED\n");

  Click(&dlg, "S_KeyboardPgm_PageDn_button");
  EXPECT_EQ(Row(&dlg, 0), "017. CAPS");
  // Far more clicks than there are pages, to show that paging stops at the end. 280 / 16 is 17.5,
  // so the last page has index 17 and 280 - 17 * 16 = 8 rows.
  for (int i = 0; i < 20; ++i) Click(&dlg, "S_KeyboardPgm_PageDn_button");
  EXPECT_EQ(dlg.listPage(), 17) << "280 codes, 16 a page";
  EXPECT_EQ(List(&dlg)->count(), 8);
  Click(&dlg, "S_KeyboardPgm_Macroview_button");
  EXPECT_EQ(Row(&dlg, 0), "001. MACRO1");
  Click(&dlg, "S_KeyboardPgm_Listview_button");
  EXPECT_EQ(Row(&dlg, 0), "001 - SCREEN 1");
  Click(&dlg, "S_KeyboardPgm_Functionview_button");
  EXPECT_EQ(dlg.listPage(), 17) << "each list keeps its page";

  Click(&dlg, "S_KeyboardPgm_close_button");
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
  EXPECT_EQ(g_slKey, 0);
}

TEST_F(KbdPgmDlgTest, EachListAndKeyNumberWriteTheSelectedKey) {
  AddPlu("4711", "KBD TEA", 150);
  AddPlu("4712", "KBD COFFEE", 250);
  // A PLU key needs both parts: the code that says "PLU" in the slot and the PLU's number in the
  // other file. Both are written before the dialog is built so that its first captions show them.
  SetSlot(0, 12, keycode::kPlu);
  SetNlu(0, 12, "4711");
  // Column 2, row 3, which is cell 2 * 8 + 1 = 17; selected at the end of the test as a key with
  // no function.
  SetSlot(0, 13, keycode::kNone);
  S_KeyboardPgmDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(Caption(&dlg, 9), "KBD TEA") << "position 12: column 2, row 2";

  // A PLU key shows its PLU in the PLU list.
  ClickCell(&dlg, 9);
  EXPECT_EQ(Colour(Cell(&dlg, 9)), QColor(0, 255, 0));
  EXPECT_EQ(Colour(Cell(&dlg, 0)), QColor(0, 170, 255)) << "the feed key stays light blue";
  // The place is looked up because it depends on what else the index holds. Index 20, for example,
  // would be page 1, row 4.
  const int at = IndexOf("4711");
  EXPECT_EQ(dlg.listType(), S_KeyboardPgmDlg::kPluList);
  EXPECT_EQ(dlg.listPage(), at / 16);
  EXPECT_EQ(List(&dlg)->currentRow(), at % 16);
  EXPECT_EQ(Row(&dlg, at % 16), "000000000000004711-KBD TEA             ");

  // The number typed counts within the chosen list: macro 5 is 400 + 5, list 200 is 600 + 200, a
  // function is its own code. FUNC comes last because the checks below expect code 37 to be left
  // in the slot.
  const struct {
    const char* list;
    const char* number;
    uint16_t code;
  } cases[] = {{"S_KeyboardPgm_Macroview_button", "5", 405},
               {"S_KeyboardPgm_Listview_button", "200", 800},
               {"S_KeyboardPgm_Functionview_button", "37", 37}};
  for (const auto& c : cases) {
    Click(&dlg, c.list);
    bridge_.QueueAnswer(c.number);
    Click(&dlg, "S_KeyboardPgm_KeyNum_Btn");
    EXPECT_EQ(Slot(0, 12), c.code) << c.list;
  }
  EXPECT_EQ(Caption(&dlg, 9), "DONE");
  EXPECT_EQ(Nlu(0, 12), PluCodeOf("4711")) << "the old PLU code stays behind a key that is no PLU key";
  EXPECT_EQ(List(&dlg)->currentRow(), 4) << "FUNC 37: page 2, row 4";

  // A PLU by number: unknown, cancelled, then found.
  Click(&dlg, "S_KeyboardPgm_Pluview_button");
  bridge_.QueueAnswer("999999");
  Click(&dlg, "S_KeyboardPgm_KeyNum_Btn");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"errbox -37 NO DATA"});
  bridge_.QueueAnswer("cancel");
  Click(&dlg, "S_KeyboardPgm_KeyNum_Btn");
  EXPECT_EQ(Slot(0, 12), 37) << "neither wrote anything";
  bridge_.QueueAnswer("4712");
  Click(&dlg, "S_KeyboardPgm_KeyNum_Btn");
  EXPECT_EQ(Slot(0, 12), keycode::kPlu);
  EXPECT_EQ(Nlu(0, 12), PluCodeOf("4712"));
  EXPECT_EQ(Caption(&dlg, 9), "KBD\nCOFFEE");

  // A key with no function shows the FUNC list's first page with no row.
  ClickCell(&dlg, 17);
  // Selecting another key gives the previous one its plain colour back.
  EXPECT_EQ(Colour(Cell(&dlg, 9)), QColor(185, 185, 185));
  EXPECT_EQ(dlg.listType(), S_KeyboardPgmDlg::kFuncList);
  EXPECT_EQ(dlg.listPage(), 0);
  EXPECT_EQ(List(&dlg)->currentRow(), -1);
  EXPECT_EQ(Caption(&dlg, 17), "");
}

TEST_F(KbdPgmDlgTest, AKeyPressedOnTheKeyboardSelectsItsPageAndCell) {
  S_KeyboardPgmDlg dlg(nullptr);
  dlg.show();
  // Ten keys to a column: 152 / 10 is 15, remainder 2. Column 16 is the eighth column of page 1,
  // so the cell is 2 * 8 + 7 = 23. In the list, 191 - 1 = 190 gives page 11, row 14.
  PressKey(153);  // column 16, row 3: PRINT CHECK (191) by default
  EXPECT_EQ(dlg.layoutPage(), 1);
  EXPECT_EQ(dlg.selectedCell(), 23);
  EXPECT_TRUE(Cell(&dlg, 23)->isDefault());
  EXPECT_FALSE(PageBtn(&dlg, 1)->isFlat());
  EXPECT_TRUE(PageBtn(&dlg, 0)->isFlat());
  EXPECT_EQ(dlg.listType(), S_KeyboardPgmDlg::kFuncList);
  EXPECT_EQ(dlg.listPage(), 11);
  EXPECT_EQ(List(&dlg)->currentRow(), 14);
  EXPECT_EQ(Caption(&dlg, 23), "PRINT\nCHECK");

  // The mode lock and keys the dialog has no use for change nothing.
  PressKey(0xC4);
  EXPECT_EQ(dlg.layoutPage(), 1);
  EXPECT_EQ(dlg.selectedCell(), 23);
  Key(&dlg, Qt::Key_Escape);
  Key(&dlg, 1037);
  EXPECT_TRUE(dlg.isVisible()) << "only CLOSE ends the dialog";

  // Another page keeps the cell and the list: the next row goes to the key
  // at that cell of the new page.
  QTest::mouseClick(PageBtn(&dlg, 3), Qt::LeftButton);
  EXPECT_EQ(dlg.selectedCell(), 23);
  EXPECT_EQ(dlg.listPage(), 11);
  // List page 11 starts at code 11 * 16 + 1 = 177. The key is column 8, row 5 + 3 = 8 of the
  // keyboard: 7 * 10 + 8 = 78.
  PressRow(&dlg, 0);
  EXPECT_EQ(Slot(0, 78), 177) << "page 3, row 3, column 8";
  EXPECT_EQ(Slot(0, 153), 191);
  const std::string level1 = Caption(&dlg, 23);

  // Another level keeps page, cell and list; captions and writes follow it.
  auto* level = Child<QComboBox>(&dlg, "S_KeyboardPgm_Level_comboBox");
  level->setCurrentIndex(1);
  // Setting the index in code does not raise activated(), which Qt sends for a user's choice, so
  // the test sends it itself.
  emit level->activated(1);
  EXPECT_NE(Caption(&dlg, 23), level1) << "level 2 still holds the default";
  PressRow(&dlg, 1);
  EXPECT_EQ(Slot(1, 78), 178);
  EXPECT_EQ(Slot(0, 78), 177);
  EXPECT_EQ(dlg.layoutPage(), 3);
  EXPECT_EQ(dlg.selectedCell(), 23);
}

TEST_F(KbdPgmDlgTest, NinetyKeysWithAJournalPrinter) {
  // Must come before the dialog is built. This keyboard has six keys to a column and five columns
  // to a page, so three pages of 30 hold the 90 keys.
  xSysCfg.ubKeyType = kKbdKind90;
  xSysCfg.ubJournal = 1;
  S_KeyboardPgmDlg dlg(nullptr);
  dlg.show();
  for (int page = 0; page < 6; ++page) EXPECT_EQ(PageBtn(&dlg, page)->isHidden(), page > 2) << page;
  // The grid keeps its width of eight cells though five are used, so row 6, column 5 is cell 5 * 8
  // + 4 = 44.
  EXPECT_FALSE(Cell(&dlg, 44)->isHidden()) << "row 6, column 5";
  EXPECT_TRUE(Cell(&dlg, 5)->isHidden()) << "columns 6 to 8";
  EXPECT_EQ(Caption(&dlg, 1), "DETL\nFEED\n");
  EXPECT_EQ(Colour(Cell(&dlg, 1)), QColor(0, 170, 255));

  // The journal feed key is selected without showing a code, and takes one.
  ClickCell(&dlg, 1);
  EXPECT_EQ(dlg.listType(), S_KeyboardPgmDlg::kNoList);
  EXPECT_EQ(Colour(Cell(&dlg, 1)), QColor(0, 170, 255));
  Click(&dlg, "S_KeyboardPgm_Macroview_button");
  PressRow(&dlg, 0);
  // With six keys to a column, the top of column 2 is position 7, where the larger keyboard has
  // 11.
  EXPECT_EQ(Slot(0, 7), 401);
  EXPECT_EQ(Caption(&dlg, 1), "DETL\nFEED\n");

  PressKey(61);  // column 11, row 1
  EXPECT_EQ(dlg.layoutPage(), 2);
  EXPECT_EQ(dlg.selectedCell(), 0);
  // A feed key is known by its position, not its cell: cell 0 is position 1 on page 0 but 61 here.
  EXPECT_EQ(Colour(Cell(&dlg, 0)), QColor(0, 255, 0)) << "cell 0 of another page is no feed key";
  PressKey(91);  // beyond this keyboard
  EXPECT_EQ(dlg.layoutPage(), 2);
  EXPECT_EQ(dlg.selectedCell(), 0);
}

// Every position of each keyboard lies on exactly one visible cell of one
// page, where the position runs down each column.
TEST(KbdPgmPages, EveryPositionHasOneCell) {
  for (int type : {kKbdKind160, kKbdKind90}) {
    const int positions = type == kKbdKind90 ? 90 : 160;
    for (int p = 1; p <= positions; ++p) {
      int page = -1, cell = -1;
      ASSERT_TRUE(S_KeyboardPgmDlg::PositionCell(type, p, &page, &cell)) << p;
      // Going back from the cell must give the same position, which also proves that no two
      // positions share a cell.
      EXPECT_EQ(S_KeyboardPgmDlg::CellPosition(type, page, cell), p) << "type " << type << " position " << p;
    }
    int page = 0, cell = 0;
    EXPECT_FALSE(S_KeyboardPgmDlg::PositionCell(type, 0, &page, &cell));
    EXPECT_FALSE(S_KeyboardPgmDlg::PositionCell(type, positions + 1, &page, &cell));
    EXPECT_FALSE(S_KeyboardPgmDlg::PositionCell(type, 0xC3, &page, &cell));
  }
  // Position 0 stands for a cell or page that carries no key. Worked example: page 4, cell 39 is
  // column 16 and row 5 of the lower half, so 15 * 10 + 5 + 5 = 160.
  const struct {
    int type, page, cell, position;
  } table[] = {
      {kKbdKind160, 0, 0, 1},    {kKbdKind160, 0, 1, 11},  {kKbdKind160, 0, 32, 5},   {kKbdKind160, 3, 0, 6},
      {kKbdKind160, 1, 0, 81},   {kKbdKind160, 4, 39, 160}, {kKbdKind160, 0, 40, 0},  {kKbdKind160, 2, 0, 0},
      {kKbdKind90, 0, 1, 7},     {kKbdKind90, 1, 0, 31},   {kKbdKind90, 2, 44, 90},   {kKbdKind90, 0, 5, 0},
      {kKbdKind90, 3, 0, 0},
  };
  for (const auto& t : table)
    EXPECT_EQ(S_KeyboardPgmDlg::CellPosition(t.type, t.page, t.cell), t.position)
        << t.type << " " << t.page << " " << t.cell;
}

// Programmed in the dialog as an installer would, the key rings its PLU
// when the keyboard controller reports its position to the key scan, at the
// keyboard level it was programmed for.
TEST_F(KbdPgmDlgTest, AProgrammedKeyRingsItsPluThroughTheKeyScan) {
  AddPlu("4711", "KBD TEA", 150);
  AddPlu("4712", "KBD COFFEE", 250);
  {
    S_KeyboardPgmDlg dlg(nullptr);
    dlg.show();
    // 36 / 10 is 3, remainder 6: column 4, row 7. That is the second row of the lower page, so the
    // cell is 1 * 8 + 3 = 11.
    PressKey(37);
    EXPECT_EQ(dlg.layoutPage(), 3) << "columns 1-8, rows 6-10";
    EXPECT_EQ(dlg.selectedCell(), 11) << "column 4, row 7";
    Click(&dlg, "S_KeyboardPgm_Pluview_button");
    bridge_.QueueAnswer("4711");
    Click(&dlg, "S_KeyboardPgm_KeyNum_Btn");
    auto* level = Child<QComboBox>(&dlg, "S_KeyboardPgm_Level_comboBox");
    // The selected key and the PLU list outlast the change of level, so the next number goes to
    // the same key on level 2.
    level->setCurrentIndex(1);
    emit level->activated(1);
    bridge_.QueueAnswer("4712");
    Click(&dlg, "S_KeyboardPgm_KeyNum_Btn");
    Click(&dlg, "S_KeyboardPgm_close_button");
  }
  // PressKey took the focus away; without it back, the scan would hand the position to a dialog
  // again instead of to the register.
  bridge_.SetFocus(true);
  // Named with its class because the dialog fixture has a Key of its own that takes a widget.
  ASSERT_EQ(RegisterTest::Key(40, "1"), 0);  // employee 1 signs on
  ctx_->ubPriceLevel = 1;
  const struct {
    int level;
    const char* desc;
    int count;
  } rings[] = {{1, "KBD TEA", 1}, {2, "KBD COFFEE", 2}};
  for (const auto& r : rings) {
    // The register counts keyboard levels from 1, the keyboard files from 0.
    ctx_->ubKbdLevel = uint8_t(r.level);
    Lines();
    MicomPushScan(37);
    KeyScanEtc(ctx_);
    // The scan only leaves a pending key; the sale happens when it is dispatched.
    ASSERT_EQ(ctx_->uwPendingKey, keycode::kKbdPlu);
    EXPECT_EQ(DispatchPendingKey(ctx_), 0);
    const std::vector<std::string> lines = Lines();
    bool shown = false;
    for (const std::string& l : lines) shown |= l.rfind("row ", 0) == 0 && l.find(r.desc) != std::string::npos;
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    EXPECT_TRUE(shown) << "level " << r.level << ":\n" << all;
    // The two levels ring different PLUs, so the second adds an item of its own and the count goes
    // from 1 to 2.
    EXPECT_EQ(ctx_->pxItemzTbl->count, r.count);
  }
}

}  // namespace
