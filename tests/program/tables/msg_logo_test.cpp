// The printed message editor: the justification and the lines land in their
// bytes of the message's record (the spare bits of byte 0 kept), a cancelled
// entry changes nothing, and a logo programmed here prints on the receipt of
// the next sale, a line holding "%s%n" exactly as typed.
#include "program/tables/p_msglogodlg.h"

#include <QAbstractButton>
#include <sstream>
#include <string>
#include <vector>

#include "program/items/item_table_fixture.h"
#include "store/options.h"

namespace {

// Clicks through the line message dialog and then checks the stored bytes and, for the logo, the
// printed paper. A test queues entries with Answer, the clicks on row buttons take them in order,
// and Message reads the record back from the file once the dialog has closed. Byte 0 of a record
// carries the justification and 40 bytes for each row follow, which gives 401 bytes for ten rows
// and 121 for three.
class MsgLogoDlgTest : public ItemTableTest {
 protected:
  std::vector<uint8_t> Message(int file, size_t size) { return Record(file, 0, size); }
  // Row 5, for example, is bytes 201 to 240. The NULs stay in the result, so a comparison covers
  // the whole field; the record must hold at least 41 + 40 * line bytes.
  static std::string Line(const std::vector<uint8_t>& rec, int line) {
    return std::string(rec.begin() + 1 + 40 * line, rec.begin() + 41 + 40 * line);
  }
  // The text may have at most 40 characters, since a longer one would make the unsigned
  // subtraction wrap around.
  static std::string Padded(const std::string& text) { return text + std::string(40 - text.size(), '\0'); }
  // The states come in the order centred, left, right.
  static std::vector<bool> Justify(QWidget* dlg) {
    std::vector<bool> on;
    for (const char* name : {"MsgLogo_Justify_a", "MsgLogo_Justify_b", "MsgLogo_Justify_c"})
      on.push_back(Find(dlg, name)->isChecked());
    return on;
  }
};

TEST_F(MsgLogoDlgTest, LogoProgrammedHerePrintsOnTheNextReceipt) {
  const std::string full(40, 'W');
  std::vector<uint8_t> rec = Message(F_LOGO_MSG, 401);
  // With bits 1 and 2 both clear the message is centred, so the first button must start out
  // checked.
  rec[0] = 0x01 | 0x08 | 0x80;  // spare bits, centred
  ASSERT_EQ(PutFileRec(F_LOGO_MSG, 0, 1, rec.data(), rec.size()), 0);
  {
    P_MsgLogoDlg dlg(nullptr);
    ASSERT_TRUE(dlg.MsgLogo_win_create(0));
    dlg.show();
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_EQ(Text(&dlg, "MsgLogo_Label"), "LOGO MESSAGE PROGRAMMING");
    EXPECT_EQ(Text(&dlg, "MsgLogo_Justify"), "JUSTIFY :");
    EXPECT_EQ(Text(&dlg, "MsgLogo_Lbl_a"), "PREAMBLE #1:");
    EXPECT_EQ(Text(&dlg, "MsgLogo_Lbl_f"), "POSTAMBLE #1:");
    EXPECT_EQ(Text(&dlg, "MsgLogo_Close"), "CLOSE");
    EXPECT_FALSE(Find<QWidget>(&dlg, "MsgLogo_PageUp")->isVisibleTo(&dlg));
    EXPECT_FALSE(Find<QWidget>(&dlg, "MsgLogo_PageDn")->isVisibleTo(&dlg));
    EXPECT_EQ(Justify(&dlg), (std::vector<bool>{true, false, false}));

    // Five answers for five clicks: the last one cancels the second visit to the first row, which
    // must still read WELCOME afterwards.
    Answer({"WELCOME", "%s%n", full.c_str(), "THANK YOU", "cancel"});
    Click(&dlg, "MsgLogo_Btn_a");
    Click(&dlg, "MsgLogo_Btn_b");
    Click(&dlg, "MsgLogo_Btn_c");
    Click(&dlg, "MsgLogo_Btn_f");
    Click(&dlg, "MsgLogo_Btn_a");  // cancelled
    EXPECT_EQ(Text(&dlg, "MsgLogo_Btn_a"), "WELCOME");
    EXPECT_EQ(Text(&dlg, "MsgLogo_Btn_b"), "%s%n");
    EXPECT_EQ(Text(&dlg, "MsgLogo_Btn_c"), full);
    const std::vector<std::string> shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "str PREAMBLE #1: -> WELCOME");

    // Going from right to left shows that the buttons exclude each other, and the repeated click
    // that the chosen one cannot be switched off.
    Click(&dlg, "MsgLogo_Justify_c");
    Click(&dlg, "MsgLogo_Justify_b");
    Click(&dlg, "MsgLogo_Justify_b");  // a second touch keeps it on
    EXPECT_EQ(Justify(&dlg), (std::vector<bool>{false, true, false}));
    Key(&dlg, Qt::Key_PageDown);
    Key(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible()) << "only DONE and Escape close";
    Key(&dlg, 1037);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ubMacroStop.load(), 0);
  }
  rec = Message(F_LOGO_MSG, 401);
  // The byte goes from 0x89 to 0x8B: only the left bit is added.
  EXPECT_EQ(rec[0], 0x01 | 0x02 | 0x08 | 0x80) << "LEFT in bits 1-2, the other bits kept";
  EXPECT_EQ(Line(rec, 0), Padded("WELCOME"));
  EXPECT_EQ(Line(rec, 1), Padded("%s%n"));
  EXPECT_EQ(Line(rec, 2), full) << "40 characters, no terminator";
  // Button f is row 5, the first postamble, because the five preambles take rows 0 to 4.
  EXPECT_EQ(Line(rec, 5), Padded("THANK YOU"));

  // The preamble option is set before the sale, whose receipt is expected to open with the
  // programmed lines.
  ASSERT_EQ(SetOpt(print::kRcptPreamble, 1), 0);
  SaleOnRoot("plu 1\nkey 18\n");
  // Left-aligned in the 40 columns: the preamble before the date, the
  // postamble after the trailer line.
  std::vector<std::string> lines;
  std::istringstream paper(Receipt());
  for (std::string l; std::getline(paper, l);) lines.push_back(l);
  // Guards the indexes below, the highest of which is 8.
  ASSERT_GE(lines.size(), 9u);
  // Paper lines are filled up with spaces, unlike the record, where NULs fill the field.
  const auto left = [](const std::string& text) { return text + std::string(40 - text.size(), ' '); };
  EXPECT_EQ(lines[0], left("WELCOME"));
  EXPECT_EQ(lines[1], left("%s%n"));
  EXPECT_EQ(lines[2], full);
  // The date comes directly after the third preamble, so the two preambles left empty take up no
  // paper.
  EXPECT_EQ(lines[3].substr(0, 4), "DATE");
  EXPECT_EQ(lines[7].substr(0, 9), "NO.000001");
  EXPECT_EQ(lines[8], left("THANK YOU"));
}

// The other three messages: their titles and captions, the rows they have,
// and the record each writes into; the logo record is left alone.
TEST_F(MsgLogoDlgTest, EachKindEditsItsOwnRecordWithItsRows) {
  struct Case {
    uint16_t kind;
    int file;
    size_t size;
    const char* title;
    const char* first;
    const char* last_caption;
    int rows;
  };
  const Case cases[] = {
      {5, F_ENDORSE_MSG, 401, "CHEQUE ENDORSEMENT MSG PROGRAMMING", "LINE #1", "LINE #10", 10},
      {6, F_GUESTCHK_MSG, 401, "GUEST CHECK LOGO MSG PROGRAMMING", "PREAMBLE #1:", "POSTAMBLE #5:", 10},
      {7, F_VALID_MSG, 121, "VALIDATION MESSAGE PROGRAMMING", "LINE #1", "LINE #3", 3},
  };
  const std::vector<uint8_t> logo = Message(F_LOGO_MSG, 401);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    P_MsgLogoDlg dlg(nullptr);
    ASSERT_TRUE(dlg.MsgLogo_win_create(c.kind));
    dlg.show();
    EXPECT_EQ(Text(&dlg, "MsgLogo_Label"), c.title);
    EXPECT_EQ(Text(&dlg, "MsgLogo_Lbl_a"), c.first);
    // The letter of the last row in use: j for ten rows, c for three.
    const std::string last(1, char('a' + c.rows - 1));
    EXPECT_EQ(Text(&dlg, "MsgLogo_Lbl_" + last), c.last_caption);
    for (int r = 0; r < P_MsgLogoDlg::kRows; ++r) {
      const std::string row(1, char('a' + r));
      EXPECT_EQ(Find<QWidget>(&dlg, "MsgLogo_Btn_" + row)->isVisibleTo(&dlg), r < c.rows) << row;
      if (r >= c.rows) {
        EXPECT_EQ(Text(&dlg, "MsgLogo_Lbl_" + row), "");
      }
    }
    // A line set, then cleared: 40 NUL bytes; the last line set.
    Answer({"FIRST", "", "LAST LINE"});
    // Both clicks on the first row matter: FIRST must be gone completely after the empty answer,
    // with no characters left behind in the field.
    Click(&dlg, "MsgLogo_Btn_a");
    Click(&dlg, "MsgLogo_Btn_a");
    Click(&dlg, "MsgLogo_Btn_" + last);
    Click(&dlg, "MsgLogo_Justify_c");
    EXPECT_EQ(Text(&dlg, "MsgLogo_Btn_a"), "");
    Key(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    // The dialog was left by Escape, and the lines are still expected in the file: Escape closes
    // without undoing confirmed entries.
    const std::vector<uint8_t> rec = Message(c.file, c.size);
    // The mask leaves out the other bits of byte 0, which this test does not set up.
    EXPECT_EQ(rec[0] & 0x06, 0x04) << "RIGHT";
    EXPECT_EQ(Line(rec, 0), std::string(40, '\0'));
    EXPECT_EQ(Line(rec, c.rows - 1), Padded("LAST LINE"));
  }
  EXPECT_EQ(Message(F_LOGO_MSG, 401), logo);
  P_MsgLogoDlg dlg(nullptr);
  EXPECT_FALSE(dlg.MsgLogo_win_create(1)) << "a table kind is not a message of lines";
  dlg.reject();
}

}  // namespace
