// The message table editor: the pages of each kind and their wrap-around,
// the text lengths by record, the bytes a confirmed text writes (a NUL right
// after its length, the rest of the record kept), the alpha texts on their
// one page, programmed titles and labels shown as typed, and an error text
// changed here in the error box of the next run.
#include "program/tables/p_msgrptdlg.h"

#include <QAbstractButton>
#include <cstring>
#include <string>
#include <vector>

#include "program/items/item_table_fixture.h"
#include "store/keyscript_on_root.h"
#include "store/sysvars.h"

namespace {

// Exercises the paged text dialog on the record files behind it, with entries queued by Answer and
// taken by the clicks that follow. A page has 11 rows, so row r of page p stands for record 11 * p
// + r, and its label shows that number plus one. Most tests mark bytes of a record before the
// dialog opens and read the record again after it closes, to see exactly which bytes an entry
// touched. SetDescText instead changes the programmed titles and labels directly in the mapped
// memory.
class MsgTableDlgTest : public ItemTableTest {
 protected:
  // The caller keeps from + n within the record; NULs are copied like other bytes.
  static std::string Bytes(const std::vector<uint8_t>& rec, size_t from, size_t n) {
    return std::string(rec.begin() + long(from), rec.begin() + long(from + n));
  }
  // Asks for visibility relative to the dialog, so the count tells which row buttons are hidden
  // themselves, whatever the state of the window around them.
  static int VisibleRows(QWidget* dlg) {
    int n = 0;
    for (int r = 0; r < P_MsgRptDlg::kRows; ++r)
      if (Find<QWidget>(dlg, std::string("MsgRpt_Btn_") + char('a' + r))->isVisibleTo(dlg)) ++n;
    return n;
  }
  // Each text has a slot of 44 bytes. The slot is cleared first so that no end of a longer old
  // text remains, and the new text must be shorter than 44 characters to keep its NUL and stay out
  // of the next slot.
  static void SetDescText(int n, const char* text) {
    uint8_t* at = pxData + sysvar::kDescTexts + n * 44;
    std::memset(at, 0, 44);
    std::memcpy(at, text, std::strlen(text));
  }
};

TEST_F(MsgTableDlgTest, PagesOfEachKindWrapAround) {
  struct Case {
    uint16_t kind;
    const char* title;
    const char* first_label;
    int last_page;
    int last_rows;
    const char* last_label;
  };
  // The last pages follow from 11 rows a page. The 212 system descriptors fill 19 pages with 209
  // texts and leave 3 for page 19, counted from 0; the 220 error texts fill their 20 pages
  // exactly.
  const Case cases[] = {
      {1, "ERROR MESSAGE PROGRAMMING", "ERR#001", 19, 11, "ERR#220"},
      {2, "SYSTEM DESCRIPTOR PROGRAMMING", "#001", 19, 3, "#212"},
      {3, "FINANCIAL REPORT DESC. PROGRAMMING", "#001", 17, 9, "#196"},
      {4, "EMPLOYEE REPORT DESC. PROGRAMMING", "#001", 11, 2, "#123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    P_MsgRptDlg dlg(nullptr);
    ASSERT_TRUE(dlg.MsgRpt_win_create(c.kind, 0));
    dlg.show();
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_EQ(Text(&dlg, "MsgRpt_Label"), c.title);
    EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_a"), c.first_label);
    EXPECT_EQ(Text(&dlg, "MsgRpt_PageUp"), "PAGE UP");
    EXPECT_EQ(Text(&dlg, "MsgRpt_PageDn"), "PAGE DOWN");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Close"), "CLOSE");
    EXPECT_EQ(VisibleRows(&dlg), 11);
    Key(&dlg, 1096);  // page up from the first page: the last
    EXPECT_EQ(dlg.page(), c.last_page);
    EXPECT_EQ(VisibleRows(&dlg), c.last_rows);
    EXPECT_EQ(Text(&dlg, std::string("MsgRpt_Lbl_") + char('a' + c.last_rows - 1)), c.last_label);
    // Only a full last page uses row k; on the others its label must be cleared, not left over
    // from the page before.
    if (c.last_rows < 11) {
      EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_k"), "");
    }
    Click(&dlg, "MsgRpt_PageDn");  // and down from the last: the first
    EXPECT_EQ(dlg.page(), 0);
    // Two steps down and one up end on page 1, which shows that key 1095 pages down just as Qt's
    // own key does.
    Key(&dlg, Qt::Key_PageDown);
    Key(&dlg, 1095);
    Key(&dlg, Qt::Key_PageUp);
    EXPECT_EQ(dlg.page(), 1);
    Key(&dlg, 1037);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ubMacroStop.load(), 0);
  }
  P_MsgRptDlg dlg(nullptr);
  EXPECT_FALSE(dlg.MsgRpt_win_create(0, 0)) << "the logo is no table";
  // Pages count from 0, so 19 is the last one for the error texts and 20 is the first to be
  // refused.
  EXPECT_FALSE(dlg.MsgRpt_win_create(1, 20)) << "past the last page";
  dlg.reject();
}

TEST_F(MsgTableDlgTest, TextsKeepTheirLengthAndTheRestOfTheRecord) {
  // System descriptors 8 ("MGR") and 9 ("TAXES"), 3 and 5 characters, and
  // financial line 12 (17): each record's bytes after the NUL marked.
  for (int r : {7, 8}) {
    std::vector<uint8_t> rec = Record(F_DISP_MSG, r, 28);
    // Byte 5 is the NUL after the five characters of TAXES, so byte 6 is the first one that
    // neither entry may touch.
    std::memset(rec.data() + 6, 'x', 22);
    ASSERT_EQ(PutFileRec(F_DISP_MSG, uint16_t(r), 1, rec.data(), rec.size()), 0);
  }
  {
    P_MsgRptDlg dlg(nullptr);
    ASSERT_TRUE(dlg.MsgRpt_win_create(2, 0));
    dlg.show();
    EXPECT_EQ(Text(&dlg, "MsgRpt_Btn_h"), "MGR");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Btn_i"), "TAXES");
    // A refused text is followed by another request within the same click, so three clicks use up
    // five answers: BOSS is too long for 3 characters and LEVIES for 5.
    Answer({"BOSS", "BOS", "LEVIES", "LEVY", "cancel"});
    Click(&dlg, "MsgRpt_Btn_h");
    Click(&dlg, "MsgRpt_Btn_i");
    Click(&dlg, "MsgRpt_Btn_h");  // cancelled
    const std::vector<std::string> shown = Shown();
    EXPECT_EQ(shown, (std::vector<std::string>{"str #008 -> BOSS refused", "str #008 -> BOS",
                                               "str #009 -> LEVIES refused", "str #009 -> LEVY",
                                               "str #008 -> cancel"}));
    EXPECT_EQ(Text(&dlg, "MsgRpt_Btn_h"), "BOS");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Btn_i"), "LEVY");
    Key(&dlg, Qt::Key_Escape);
  }
  const std::vector<uint8_t> mgr = Record(F_DISP_MSG, 7, 28), tax = Record(F_DISP_MSG, 8, 28);
  // The explicit length of 7 keeps the NULs in the expected string, which would otherwise end at
  // the first one.
  EXPECT_EQ(Bytes(mgr, 0, 7), std::string("BOS\0\0\0x", 7));
  EXPECT_EQ(Bytes(tax, 0, 7), std::string("LEVY\0\0x", 7));

  // An empty answer: NULs, and an empty button.
  {
    P_MsgRptDlg dlg(nullptr);
    // Page 1 starts at record 11, hence the label #012.
    ASSERT_TRUE(dlg.MsgRpt_win_create(3, 1));
    dlg.show();
    EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_a"), "#012");
    Answer({""});
    Click(&dlg, "MsgRpt_Btn_a");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Btn_a"), "");
    Key(&dlg, 1037);
  }
  EXPECT_EQ(Record(F_FINRPT_MSG, 11, 20), std::vector<uint8_t>(20, 0));
}

TEST_F(MsgTableDlgTest, AlphaTextsAreTenRowsOnOnePage) {
  std::vector<uint8_t> rec = Record(F_DISP_MSG, 290, 28);
  // Without a NUL anywhere in the record, the button can show 15 characters only if the text is
  // cut at its length.
  std::memset(rec.data(), 'y', rec.size());
  ASSERT_EQ(PutFileRec(F_DISP_MSG, 290, 1, rec.data(), rec.size()), 0);
  const std::vector<uint8_t> pole = Record(F_DISP_MSG, 289, 28);
  {
    P_MsgRptDlg dlg(nullptr);
    ASSERT_TRUE(dlg.MsgRpt_win_create(8, 0));
    dlg.show();
    EXPECT_EQ(Text(&dlg, "MsgRpt_Label"), "ALPHA TEXT MESSAGE");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_a"), "#01");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_j"), "#10");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_k"), "");
    EXPECT_EQ(VisibleRows(&dlg), 10);
    EXPECT_EQ(Text(&dlg, "MsgRpt_Btn_a"), std::string(15, 'y'));
    EXPECT_FALSE(Find<QWidget>(&dlg, "MsgRpt_PageUp")->isVisibleTo(&dlg));
    EXPECT_FALSE(Find<QWidget>(&dlg, "MsgRpt_PageDn")->isVisibleTo(&dlg));
    // With a single page, both paging keys must leave the page and its labels alone.
    Key(&dlg, 1096);
    Key(&dlg, Qt::Key_PageDown);
    EXPECT_EQ(dlg.page(), 0);
    EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_a"), "#01");
    Answer({"FIFTEEN CHARS!!", "TENTH"});
    Click(&dlg, "MsgRpt_Btn_a");
    Click(&dlg, "MsgRpt_Btn_j");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"str #01 -> FIFTEEN CHARS!!", "str #10 -> TENTH"}));
    Click(&dlg, "MsgRpt_Close");
    EXPECT_FALSE(dlg.isVisible());
  }
  rec = Record(F_DISP_MSG, 290, 28);
  EXPECT_EQ(Bytes(rec, 0, 15), "FIFTEEN CHARS!!");
  EXPECT_EQ(rec[15], 0);
  // The text takes bytes 0 to 14 and its NUL byte 15; the remaining 12 of the 28 bytes keep their
  // marks.
  EXPECT_EQ(Bytes(rec, 16, 12), std::string(12, 'y'));
  // The tenth text is record 290 + 9.
  EXPECT_EQ(Bytes(Record(F_DISP_MSG, 299, 28), 0, 6), std::string("TENTH\0", 6));
  EXPECT_EQ(Record(F_DISP_MSG, 289, 28), pole) << "the pole display message is not an alpha text";
}

// Titles and the error label are programmed texts: a "%s%n" in them is shown
// as typed; the label's one number field takes the record number.
TEST_F(MsgTableDlgTest, ProgrammedTitlesAndLabelsAreNoFormats) {
  // Slot 164 is the title of the error texts, 165 their row label and 166 the title of the system
  // descriptors.
  SetDescText(164, "%s%n ERRORS %d");
  SetDescText(165, "%s%n");
  SetDescText(166, "%n%n%n%n");
  P_MsgRptDlg dlg(nullptr);
  ASSERT_TRUE(dlg.MsgRpt_win_create(1, 0));
  dlg.show();
  EXPECT_EQ(Text(&dlg, "MsgRpt_Label"), "%s%n ERRORS %d");
  EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_a"), "%s%n");
  Answer({"cancel"});
  Click(&dlg, "MsgRpt_Btn_a");
  // The label has no number field here, so the entry's caption carries no record number either.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"str %s%n -> cancel"}));
  SetDescText(165, "%s E%04d %n");
  // Creating the window again on the same dialog picks up the changed label. Row k of page 19 is
  // record 19 * 11 + 10 = 219, shown as 220 and padded to 0220 by the field.
  ASSERT_TRUE(dlg.MsgRpt_win_create(1, 19));
  EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_k"), "%s E0220 %n");
  ASSERT_TRUE(dlg.MsgRpt_win_create(2, 0));
  EXPECT_EQ(Text(&dlg, "MsgRpt_Label"), "%n%n%n%n");
  Key(&dlg, 1037);
}

TEST_F(MsgTableDlgTest, ErrorTextChangedHereShowsInTheNextRun) {
  std::vector<uint8_t> rec = Record(F_ERRMSG, 50, 32);
  // Marks the last byte of the record, beyond the 30 characters of text and their NUL.
  rec[31] = 'z';
  ASSERT_EQ(PutFileRec(F_ERRMSG, 50, 1, rec.data(), rec.size()), 0);
  {
    P_MsgRptDlg dlg(nullptr);
    ASSERT_TRUE(dlg.MsgRpt_win_create(1, 0));
    dlg.show();
    // Four pages down and row g give 4 * 11 + 6 = 50, the record of error 51.
    for (int i = 0; i < 4; ++i) Click(&dlg, "MsgRpt_PageDn");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Lbl_g"), "ERR#051");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Btn_g"), "RANGE OVER");
    Answer({"OUT OF RANGE %s%n%s%n"});
    Click(&dlg, "MsgRpt_Btn_g");
    EXPECT_EQ(Text(&dlg, "MsgRpt_Btn_g"), "OUT OF RANGE %s%n%s%n");
    Key(&dlg, 1037);
  }
  rec = Record(F_ERRMSG, 50, 32);
  EXPECT_EQ(Bytes(rec, 0, 21), "OUT OF RANGE %s%n%s%n");
  // The new text has 21 characters, so ten NULs cover bytes 21 to 30.
  EXPECT_EQ(Bytes(rec, 21, 10), std::string(10, '\0')) << "NULs to 30 and byte 30";
  EXPECT_EQ(rec[31], 'z');
  // The run starts on the same data root, so it can only know the new text from what the dialog
  // stored there.
  const KeyscriptRun run = KeyscriptOnRoot(root_.path(), "digits 999\nkey 40\n");
  EXPECT_NE(run.shown.find("err -51 OUT OF RANGE %s%n%s%n\n"), std::string::npos) << run.shown;
}

}  // namespace
