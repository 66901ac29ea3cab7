// The paged list selection: rows drawn from the programmed data, paging,
// the number pad and the checks of OK, picking by touch, and the browsing
// lists that open a key's editor.
#include "entry/select_func_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "entry/dialog_fixture.h"
#include "entry/message_box.h"
#include "gui/gui_bridge.h"
#include "platform/test_support.h"
#include "store/bridge.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "support/entry/answers.h"

namespace {

// Values copied one to one into the dialog's fields by Make. The three defaults let a test name
// just the kind; {kReportSource, 2, 3, 1} sets variant 2, count 3 and source 1.
struct List {
  uint16_t kind;
  uint16_t variant = 0;
  uint16_t count = 0;
  uint16_t source = 0;
};

// The defaulted comparison covers the enabled state too, so a row with the right text but a
// disabled button is unequal. Numbers stay text, which makes "01" and "001" different.
struct Row {
  std::string number, name;
  bool enabled;
  bool operator==(const Row&) const = default;
};

// The arguments an option editor was opened with. The index counts from 0, so key code 13 arrives
// as 12.
struct EditorCall {
  int index, page, row;
  bool keyLink;
};

class SelectFuncTest : public DialogTest {
 protected:
  // The program's wiring installs the program-mode editors; a test of the
  // list starts without them and sets the ones it needs.
  void SetUp() override {
    DialogTest::SetUp();
    SetSelectFuncEditors({});
  }
  void TearDown() override {
    // The editors installed by FakeEditors capture this fixture object, so they have to be dropped
    // before it is destroyed.
    SetSelectFuncEditors({});
    DialogTest::TearDown();
  }

  // Built the way the bridge builds it, and shown.
  static std::unique_ptr<SelectFuncDlg> Make(const List& l) {
    // The returned pointer owns the dialog, which stays readable after it closes; tests check
    // result and page that way.
    auto d = std::make_unique<SelectFuncDlg>(nullptr, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
    // The four fields are filled before the window is created and shown, so the first page is
    // drawn for the right kind and count.
    d->kind = l.kind;
    d->variant = l.variant;
    d->count = l.count;
    d->source = l.source;
    d->SelectFunc_win_create();
    d->show();
    return d;
  }

  // Touch keys: digits, "00", "<" back, "OK", "CLOSE", "UP", "DN", "#r" row r.
  static void Press(SelectFuncDlg& d, const std::string& keys) {
    // Keys are separated by blanks, one button per word: "1 2 OK" is three clicks, while "12"
    // would look for a button that no digit key has.
    std::istringstream in(keys);
    std::string k;
    while (in >> k) {
      std::string name = "SelectFunc_Num_" + k;
      if (k == "0") name = "SelectFunc_Num_Zero";
      if (k == "00") name = "SelectFunc_Num_DZero";
      if (k == "<") name = "SelectFunc_Num_Back";
      if (k == "OK" || k == "CLOSE") name = "SelectFunc_" + std::string(k == "OK" ? "OK" : "Close");
      if (k == "UP") name = "SelectFunc_PageUp";
      if (k == "DN") name = "SelectFunc_PageDn";
      // The row digit becomes a letter counted from 'a', so "#0" is SelectFunc_Item_a and "#9" is
      // SelectFunc_Item_j.
      if (k[0] == '#') name = std::string("SelectFunc_Item_") + char('a' + (k[1] - '0'));
      auto* b = Child<QPushButton>(&d, name.c_str());
      // A button that is not found is skipped, so the remaining keys of the sequence are still
      // pressed.
      if (b) QTest::mouseClick(b, Qt::LeftButton);
    }
  }

  static std::string Shown(SelectFuncDlg& d) {
    return Child<QLineEdit>(&d, "SelectFunc_Num_Disp")->text().toStdString();
  }
  static std::string Text(SelectFuncDlg& d, const char* name) {
    // Reading the Qt property instead of calling text() lets one helper serve labels and buttons
    // alike.
    return Child<QWidget>(&d, name)->property("text").toString().toStdString();
  }

  // The rows shown.
  static std::vector<Row> Rows(SelectFuncDlg& d) {
    std::vector<Row> rows;
    // Hidden rows are left out of the result, so a short last page gives a shorter vector. An
    // index equals the row's position as long as the hidden rows come last.
    for (int r = 0; r < SelectFuncDlg::kRows; ++r) {
      const std::string letter(1, char('a' + r));
      auto* n = Child<QLabel>(&d, ("SelectFunc_Cnt_" + letter).c_str());
      auto* b = Child<QPushButton>(&d, ("SelectFunc_Item_" + letter).c_str());
      // isHidden() reflects the row's own state and does not depend on the window being on screen.
      // A number and its button have to appear and disappear together.
      EXPECT_EQ(n->isHidden(), b->isHidden());
      if (!b->isHidden()) rows.push_back({n->text().toStdString(), b->text().toStdString(), b->isEnabled()});
    }
    return rows;
  }
  static std::vector<std::string> Numbers(SelectFuncDlg& d) {
    std::vector<std::string> out;
    for (const Row& r : Rows(d)) out.push_back(r.number);
    return out;
  }

  // Error codes of the error boxes shown since the last call.
  std::vector<int> Errors() {
    std::vector<int> codes;
    // Drops the six letters of the tag and the character after them, so "errbox -51" yields -51.
    for (const std::string& l : Tagged(Lines(), "errbox")) codes.push_back(std::stoi(l.substr(7)));
    return codes;
  }

  // Writes a name field of `width` bytes at the start of a record.
  static void PutName(int file, int record, const char* name, size_t width) {
    // The record is read, changed and written back whole, so the bytes behind the name keep their
    // programmed values. The buffer takes its size from the file table. A failed ASSERT leaves
    // this helper but not the calling test.
    std::vector<uint8_t> rec(paxFileTab[file].size);
    ASSERT_GE(GetFileRec(file, uint16_t(record), 1, rec.data()), 0) << file;
    // Clearing the field first removes the rest of a longer old name. A name longer than width is
    // cut, and one that fills the field is stored without a terminating zero.
    std::memset(rec.data(), 0, width);
    std::memcpy(rec.data(), name, std::min(width, std::strlen(name)));
    ASSERT_GE(PutFileRec(file, uint16_t(record), 1, rec.data()), 0) << file;
  }
  // Key codes count from 1 and file records from 0, so code 401 is written to record 400.
  static void PutKeyName(int code, const char* name) {
    func_key k = ReadFuncKey(code);
    std::memset(k.acName, 0, sizeof k.acName);
    std::memcpy(k.acName, name, std::min(sizeof k.acName, std::strlen(name)));
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }

  // Editors that record their calls and end accepted on `ended` (the index
  // they were opened on when -1).
  std::vector<EditorCall> opt_;
  // Macro indexes received by the fake macro editor, counted from 0.
  std::vector<int> macro_;
  void FakeEditors(int ended = -1, bool accepted = true) {
    // The option editor reports through its last argument the index it ended on, which may differ
    // from the one it was opened on. That is how a test plays an operator who pages on inside the
    // editor.
    SetSelectFuncEditors({.funcOpt =
                              [this, ended, accepted](QWidget* parent, int index, int page, int row, bool keyLink,
                                                      int* end) {
                                EXPECT_NE(parent, nullptr);
                                opt_.push_back({index, page, row, keyLink});
                                *end = ended < 0 ? index : ended;
                                return accepted;
                              },
                          .funcMacro =
                              [this, accepted](QWidget*, int macro, int page) {
                                // The macro editor is given page 0 even when the list stands
                                // elsewhere: the macro list test presses key 1499 while page 1 is
                                // shown.
                                EXPECT_EQ(page, 0);
                                macro_.push_back(macro);
                                return accepted;
                              }});
  }
};

TEST_F(SelectFuncTest, OpensWithItsLayoutAndHoldsMacroPlaybackUntilClosed) {
  // The page buttons take their text from the programmed keys: renaming key 96 changes the page up
  // button, and the page down button keeps its default name.
  PutKeyName(96, "BACK A PAGE");
  auto d = Make({SelectFuncDlg::kReports});
  EXPECT_EQ(d->objectName(), "SelectFuncDlg");
  EXPECT_EQ(d->windowTitle(), "Select Funcion Key");
  EXPECT_EQ(d->geometry(), QRect(80, 0, 640, 480));
  EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(d->isModal());
  EXPECT_EQ(Text(*d, "SelectFunc_Label"), "SELECT REPORT");
  EXPECT_EQ(Text(*d, "SelectFunc_List_Lbl"), "REPORT LIST");
  EXPECT_EQ(Text(*d, "SelectFunc_PageUp"), "BACK A PAGE");
  EXPECT_EQ(Text(*d, "SelectFunc_PageDn"), "PAGE DOWN");
  EXPECT_EQ(Text(*d, "SelectFunc_OK"), "OK");
  EXPECT_EQ(Text(*d, "SelectFunc_Close"), "CLOSE");
  EXPECT_EQ(Shown(*d), "0");
  EXPECT_EQ(ubMacroStop, 1);
  // Run returns the dialog's result code after the action has closed it; closing must also release
  // macro playback.
  EXPECT_EQ(Run(*d, [&] { Press(*d, "CLOSE"); }), QDialog::Rejected);
  EXPECT_EQ(ubMacroStop, 0);
}

TEST_F(SelectFuncTest, NumberPadKeepsAPlaceholderAndTheKindsLength) {
  // The kind or the count sets how many digits fit: groups take two, function keys three, a count
  // of 120 three and a count of 5 one. Further digits are dropped, so "1 00" for groups keeps one
  // of the two zeros and shows 10. Leading zeros leave the placeholder 0, which the next digit
  // replaces.
  struct Case {
    List list;
    const char* keys;
    const char* shown;
  } cases[] = {
      {{SelectFuncDlg::kGroups}, "5", "5"},
      {{SelectFuncDlg::kGroups}, "0", "0"},
      {{SelectFuncDlg::kGroups}, "00 0 5", "5"},
      {{SelectFuncDlg::kGroups}, "5 <", "0"},
      {{SelectFuncDlg::kGroups}, "< <", "0"},
      {{SelectFuncDlg::kGroups}, "1 2 3", "12"},
      {{SelectFuncDlg::kGroups}, "1 00", "10"},
      {{SelectFuncDlg::kFuncKeys}, "1 00", "100"},
      {{SelectFuncDlg::kFuncKeys}, "1 2 3 <", "12"},
      {{SelectFuncDlg::kReportSource, 1, 2}, "2 1", "2"},
      {{SelectFuncDlg::kStatusGroups, 0, 120}, "9 9 9 9", "999"},
      {{SelectFuncDlg::kIngredients, 0, 5}, "3 4", "3"},
  };
  for (const Case& c : cases) {
    auto d = Make(c.list);
    Press(*d, c.keys);
    EXPECT_EQ(Shown(*d), c.shown) << "kind " << c.list.kind << " keys " << c.keys;
  }
}

TEST_F(SelectFuncTest, RowsShowNumbersAndNamesFromTheProgrammedData) {
  // Codes 401 and 601 are the first macro key and the first key link; their lists number them from
  // 001 again.
  PutKeyName(1, "FIRST KEY");
  PutKeyName(401, "MORNING MACRO");
  PutKeyName(601, "DRINKS SCREEN");
  PutName(F_GROUP, 0, "SOFT DRINKS!", 12);  // full field, no terminator
  // The name has 21 characters, of which 20 are stored. The row shows still fewer, as the expected
  // text ends before the "XY" left in the record.
  PutName(F_FINRPT_MSG, 0, "GROSS SALES TOTAL XYZ", 20);
  PutName(F_PLU_ST, 0, "TAXABLE FOOD", 12);
  PutName(F_BAR_PRN, 0, "SHELF LABEL", 20);
  PutName(F_INGRED, 0, "FLOUR", 12);
  PutName(F_RECIPE, 0, "PIZZA DOUGH", 12);
  // The first four bytes come back in the row as "08:30 - 11:00", with the hex digits shown as
  // they are written here.
  const uint8_t period[8] = {0x08, 0x30, 0x11, 0x00, 0x02};
  ASSERT_EQ(PutFileRec(F_TIME_PER, 0, 1, period), 0);

  // The number's width follows the kind or the count: a count of 4 gives "1" and a count of 10
  // gives "01", but report source variant 2 uses three digits even for a count of 3. The expected
  // number of rows is the count, capped at the ten of a page.
  struct Case {
    List list;
    Row first;
    size_t rows;
  } cases[] = {
      {{SelectFuncDlg::kFuncKeys}, {"001", "FIRST KEY", true}, 10},
      {{SelectFuncDlg::kFuncKeyPick}, {"001", "FIRST KEY", true}, 10},
      {{SelectFuncDlg::kMacroKeys}, {"001", "MORNING MACRO", true}, 10},
      {{SelectFuncDlg::kKeyLinks}, {"001", "DRINKS SCREEN", true}, 10},
      {{SelectFuncDlg::kReports}, {"01", "FINANCIAL", true}, 10},
      {{SelectFuncDlg::kReportSource, 1, 2}, {"1", "FINANCIAL", true}, 2},
      {{SelectFuncDlg::kReportSource, 2, 3, 1}, {"001", "GROSS SALES TOTAL", true}, 3},
      {{SelectFuncDlg::kReportSource, 2, 3, 0}, {"001", "08:30 - 11:00", true}, 3},
      {{SelectFuncDlg::kGroups}, {"01", "SOFT DRINKS!", true}, 10},
      {{SelectFuncDlg::kStatusGroups, 0, 10}, {"01", "TAXABLE FOOD", true}, 10},
      {{SelectFuncDlg::kBarcodes, 0, 4}, {"1", "SHELF LABEL", true}, 4},
      {{SelectFuncDlg::kIngredients, 0, 20}, {"01", "FLOUR", true}, 10},
      {{SelectFuncDlg::kRecipes, 0, 5}, {"1", "PIZZA DOUGH", true}, 5},
  };
  for (const Case& c : cases) {
    auto d = Make(c.list);
    const std::vector<Row> rows = Rows(*d);
    // Fatal on a mismatch, because rows[0] is read next and an empty list has no such element.
    ASSERT_EQ(rows.size(), c.rows) << "kind " << c.list.kind;
    Row first = rows[0];
    // Padding around the name is ignored; the number and the enabled state are compared as they
    // are.
    first.name = QString::fromStdString(first.name).trimmed().toStdString();
    EXPECT_EQ(first, c.first) << "kind " << c.list.kind << " shows " << rows[0].number << " " << rows[0].name;
  }
  auto sources = Make({SelectFuncDlg::kReportSource, 1, 2});
  EXPECT_EQ(Rows(*sources)[1].name, "SALES BY TIME PERIODS");
  auto d = Make({SelectFuncDlg::kMacroKeys});
  // Macro 11 was not renamed above, so its row shows the default name.
  Press(*d, "DN");
  EXPECT_EQ(Rows(*d)[0].number, "011");
  EXPECT_EQ(Rows(*d)[0].name, "MACRO11");
}

TEST_F(SelectFuncTest, PagingWrapsAtTheKindsLastPage) {
  // The function key list: page up from page 0 shows codes 276 to 280.
  auto keys = Make({SelectFuncDlg::kFuncKeys});
  EXPECT_EQ(Numbers(*keys), (std::vector<std::string>{"001", "002", "003", "004", "005", "006", "007", "008", "009",
                                                       "010"}));
  Press(*keys, "UP");
  // Page 26 holds five rows, so the list has 26 * 10 + 5 = 265 entries for codes up to 280; the
  // codes without options are left out.
  EXPECT_EQ(keys->page, 26);
  EXPECT_EQ(Numbers(*keys), (std::vector<std::string>{"276", "277", "278", "279", "280"}));
  Press(*keys, "DN");
  EXPECT_EQ(keys->page, 0);
  Press(*keys, "DN DN");  // codes 12, 14, 15, 17 are no programmable keys
  // Page 2 starts at the 21st entry. Four codes are skipped before it, which makes it code 25 and
  // not 21.
  EXPECT_EQ(Numbers(*keys)[0], "025");
  // A PC key does the paging here, since a terminal key chooses its own function key in this list.
  Key(keys.get(), Qt::Key_PageUp);
  EXPECT_EQ(Numbers(*keys), (std::vector<std::string>{"011", "013", "016", "018", "019", "020", "021", "022", "023",
                                                       "024"}));

  // The report list pages with the terminal's PAGE UP / PAGE DOWN keys; its
  // last page shows reports 61 to 69 with the refused ones disabled.
  auto reports = Make({SelectFuncDlg::kReports});
  // A terminal key arrives as 1000 plus its key code, so 1096 is key 96, page up. From page 0 it
  // wraps to (69 - 1) / 10 = 6.
  Key(reports.get(), 1096);
  EXPECT_EQ(reports->page, 6);
  const std::vector<Row> last = Rows(*reports);
  ASSERT_EQ(last.size(), 9u);
  // Comparing as text is sound because the numbers all have two digits. Enabled are 65, 67, 68 and
  // 69; disabled are 61 to 64 and 66.
  for (const Row& r : last) EXPECT_EQ(r.enabled, r.number == "65" || r.number >= "67") << r.number;
  Key(reports.get(), 1095);
  EXPECT_EQ(reports->page, 0);
  Key(reports.get(), 1096);
  // The first press wraps to page 6, the second steps back to page 5 with reports 51 to 60.
  Key(reports.get(), 1096);
  EXPECT_TRUE(Rows(*reports)[9].enabled);  // report 60: refused only when typed
  EXPECT_EQ(Rows(*reports)[9].number, "60");

  // Count-driven lists: the last page is (count - 1) / 10; no rows at all for 0.
  auto groups = Make({SelectFuncDlg::kStatusGroups, 0, 12});
  Press(*groups, "DN");
  EXPECT_EQ(Numbers(*groups), (std::vector<std::string>{"11", "12"}));
  Press(*groups, "DN");
  EXPECT_EQ(groups->page, 0);
  auto empty = Make({SelectFuncDlg::kIngredients, 0, 0});
  EXPECT_TRUE(Rows(*empty).empty());
  // With no entries there is no page to wrap to, so both directions have to stay on page 0.
  Press(*empty, "UP");
  EXPECT_EQ(empty->page, 0);
  Press(*empty, "DN");
  EXPECT_EQ(empty->page, 0);
  EXPECT_TRUE(Rows(*empty).empty());
}

TEST_F(SelectFuncTest, OkChecksTheTypedNumberOfEachKind) {
  // The accepted values equal the dialog's result codes, and result is compared just for picked
  // cases. Zero is a valid pick for reports, groups and report source variant 1, but is refused
  // with -51 for status groups and report source variant 2. That variant also takes 998 and 999
  // beyond its count of 5. In the function key pick, -81 answers code 12, which has no options,
  // and -80 answers 0, 300 and 550.
  struct Case {
    List list;
    const char* keys;
    int accepted;  // 1 picked, 0 still open (closed by the test)
    int result;
    std::vector<int> errors;
  } cases[] = {
      {{SelectFuncDlg::kReports}, "OK", 1, 0, {}},
      {{SelectFuncDlg::kReports}, "6 0 OK", 0, 0, {-4}},
      {{SelectFuncDlg::kReports}, "7 0 OK 6 5 OK", 1, 65, {-4}},
      {{SelectFuncDlg::kReportSource, 1, 2}, "OK", 1, 0, {}},
      {{SelectFuncDlg::kReportSource, 1, 2}, "3 OK 2 OK", 1, 2, {-51}},
      {{SelectFuncDlg::kReportSource, 2, 5}, "OK", 0, 0, {-51}},
      {{SelectFuncDlg::kReportSource, 2, 5}, "6 OK 9 9 8 OK", 1, 998, {-51}},
      {{SelectFuncDlg::kReportSource, 2, 5}, "9 9 9 OK", 1, 999, {}},
      {{SelectFuncDlg::kGroups}, "OK", 1, 0, {}},
      {{SelectFuncDlg::kGroups}, "9 9 OK", 1, 99, {}},
      {{SelectFuncDlg::kStatusGroups, 0, 12}, "OK 1 3 OK 1 2 OK", 1, 12, {-51, -51}},
      {{SelectFuncDlg::kBarcodes, 0, 20}, "2 1 OK", 0, 0, {-51}},
      {{SelectFuncDlg::kRecipes, 0, 5}, "5 OK", 1, 5, {}},
      {{SelectFuncDlg::kFuncKeyPick}, "1 OK", 1, 1, {}},
      {{SelectFuncDlg::kFuncKeyPick}, "OK 1 2 OK 3 0 0 OK", 0, 0, {-80, -81, -80}},
      {{SelectFuncDlg::kFuncKeyPick}, "5 5 0 OK 6 0 1 OK", 1, 601, {-80}},
  };
  for (const Case& c : cases) {
    auto d = Make(c.list);
    const int rc = Run(*d, [&] {
      Press(*d, c.keys);
      // Still open means that the last number was refused. The refusal must have put the display
      // back to 0, and CLOSE is needed to let Run return.
      if (d->isVisible()) {
        EXPECT_EQ(Shown(*d), "0") << c.keys;
        Press(*d, "CLOSE");
      }
    });
    EXPECT_EQ(rc, c.accepted) << "kind " << c.list.kind << " keys " << c.keys;
    if (c.accepted) {
      EXPECT_EQ(d->result, c.result) << "kind " << c.list.kind << " keys " << c.keys;
    }
    // Errors takes what was logged since its last call, so it runs once per case to keep one
    // case's codes out of the next.
    EXPECT_EQ(Errors(), c.errors) << "kind " << c.list.kind << " keys " << c.keys;
    EXPECT_EQ(ubMacroStop, 0);
  }
}

TEST_F(SelectFuncTest, MacroKeyTypedInTheFunctionKeyPickIsRefusedWithAMessage) {
  auto d = Make({SelectFuncDlg::kFuncKeyPick});
  // 401 is the first macro key. The refusal leaves the list open, so the CLOSE that follows still
  // finds it and ends it as rejected.
  EXPECT_EQ(Run(*d, [&] { Press(*d, "4 0 1 OK CLOSE"); }), QDialog::Rejected);
  EXPECT_TRUE(Has(Lines(), "box SELECT FUNCTION KEY: THIS IS MACRO KEY"));
}

TEST_F(SelectFuncTest, TouchingARowPicksItsNumber) {
  // A touch picks the number shown in the row, not its position. "DN #2" for groups is page 1,
  // third row: 10 + 3 = 13. "UP #4" for function keys is the fifth row of page 26, code 280.
  struct Case {
    List list;
    const char* keys;
    int result;
  } cases[] = {
      {{SelectFuncDlg::kGroups}, "DN #2", 13},
      {{SelectFuncDlg::kReports}, "#4", 5},
      {{SelectFuncDlg::kFuncKeyPick}, "#9", 10},
      {{SelectFuncDlg::kFuncKeyPick}, "DN #1", 13},  // the table skips code 12
      {{SelectFuncDlg::kFuncKeyPick}, "UP #4", 280},
      {{SelectFuncDlg::kReportSource, 2, 14}, "DN #3", 14},
  };
  for (const Case& c : cases) {
    auto d = Make(c.list);
    EXPECT_EQ(Run(*d, [&] { Press(*d, c.keys); }), QDialog::Accepted) << c.keys;
    EXPECT_EQ(d->result, c.result) << "kind " << c.list.kind << " keys " << c.keys;
    EXPECT_EQ(ubMacroStop, 0);
  }
}

TEST_F(SelectFuncTest, KeysOfTheTerminalAndOfAPcKeyboard) {
  // Picking kinds: digits, 00, BACK SPACE, CLEAR, ENTER, DONE.
  auto d = Make({SelectFuncDlg::kStatusGroups, 0, 120});
  // The count of 120 allows three digits, so the display ends at 100.
  for (int k : {1001, 1011, 1010}) Key(d.get(), k);
  EXPECT_EQ(Shown(*d), "100");
  Key(d.get(), 1014);
  EXPECT_EQ(Shown(*d), "10");
  Key(d.get(), 1024);
  EXPECT_EQ(Shown(*d), "0");
  EXPECT_EQ(Run(*d, [&] {
              for (int k : {1004, 1002, 1090}) Key(d.get(), k);
            }),
            QDialog::Accepted);
  EXPECT_EQ(d->result, 42);

  auto done = Make({SelectFuncDlg::kRecipes, 0, 5});
  EXPECT_EQ(Run(*done, [&] { Key(done.get(), 1037); }), QDialog::Rejected);

  auto pc = Make({SelectFuncDlg::kGroups});
  EXPECT_EQ(Run(*pc,
                [&] {
                  // The display goes 7, 75, 7, 73 before Return confirms it.
                  for (int k : {Qt::Key_7, Qt::Key_5, Qt::Key_Backspace, Qt::Key_3, Qt::Key_Return}) Key(pc.get(), k);
                }),
            QDialog::Accepted);
  EXPECT_EQ(pc->result, 73);
  auto esc = Make({SelectFuncDlg::kGroups});
  EXPECT_EQ(Run(*esc, [&] { Key(esc.get(), Qt::Key_Escape); }), QDialog::Rejected);

  // Function key pick: every key of the terminal picks its own code, ENTER
  // (90) and the digit key 1 (code 1) included; Return confirms the display.
  for (int k : {1090, 1001, 1275}) {
    auto f = Make({SelectFuncDlg::kFuncKeyPick});
    EXPECT_EQ(Run(*f, [&] { Key(f.get(), k); }), QDialog::Accepted) << k;
    EXPECT_EQ(f->result, k - 1000);
  }
  auto ret = Make({SelectFuncDlg::kFuncKeyPick});
  // Digits of a PC keyboard still type into the display in this kind, unlike the terminal's digit
  // keys, which pick at once.
  EXPECT_EQ(Run(*ret, [&] { for (int k : {Qt::Key_2, Qt::Key_5, Qt::Key_Return}) Key(ret.get(), k); }),
            QDialog::Accepted);
  EXPECT_EQ(ret->result, 25);
  auto none = Make({SelectFuncDlg::kFuncKeyPick});
  Key(none.get(), 1012);  // code 12 has no options
  EXPECT_EQ(Errors(), std::vector<int>{-81});
  EXPECT_TRUE(none->isVisible());
}

TEST_F(SelectFuncTest, FunctionKeyListOpensTheOptionEditorAndFollowsIt) {
  // Index 279 is code 280, the last entry, so the list has to move to page 26 after an edit.
  FakeEditors(279);  // the operator pages to code 280 in the editor
  auto d = Make({SelectFuncDlg::kFuncKeys});
  EXPECT_EQ(Run(*d,
                [&] {
                  Press(*d, "DN #1");  // code 13: index 12, page 1 row 1
                  EXPECT_EQ(d->page, 26);
                  Key(d.get(), 1090);  // ENTER is function key 90 here
                  // Neither number opens an editor: 12 has no options (-81) and 281 lies past the
                  // last code (-80).
                  Press(*d, "1 2 OK 2 8 1 OK");
                  Key(d.get(), Qt::Key_Return);  // the placeholder 0
                  Press(*d, "CLOSE");
                }),
            QDialog::Rejected);
  // Fatal, because the calls are indexed below. The three refused entries must not have added any.
  ASSERT_EQ(opt_.size(), 2u);
  EXPECT_EQ(opt_[0].index, 12);
  EXPECT_EQ(opt_[0].page, 1);
  EXPECT_EQ(opt_[0].row, 1);
  EXPECT_FALSE(opt_[0].keyLink);
  EXPECT_EQ(opt_[1].index, 89);
  // Page and row come from the key's own place in the table, 83 / 10 = 8 and 83 % 10 = 3, although
  // the list stood on page 26 when the key was pressed.
  EXPECT_EQ(opt_[1].page, 8);  // code 90 is entry 83 of the table
  EXPECT_EQ(opt_[1].row, 3);
  EXPECT_EQ(Errors(), (std::vector<int>{-81, -80, -80}));
}

TEST_F(SelectFuncTest, KeyLinkAndMacroListsShowThePageOfTheEditedKey) {
  FakeEditors();
  auto links = Make({SelectFuncDlg::kKeyLinks});
  EXPECT_EQ(Run(*links,
                [&] {
                  // Key link 11 is code 611, so the editor gets index 610 and the list moves to
                  // page (11 - 1) / 10 = 1.
                  Press(*links, "1 1 OK");
                  EXPECT_EQ(links->page, 1);
                  EXPECT_EQ(Numbers(*links)[0], "011");
                  Press(*links, "DN #2");  // key link 23 keeps its page
                  EXPECT_EQ(links->page, 2);
                  EXPECT_EQ(links->result, 622);
                  // Key 605 is the fifth key link, index 604, so the list goes back to page 0.
                  Key(links.get(), 1605);
                  EXPECT_EQ(links->page, 0);
                  Press(*links, "2 0 1 OK");
                  Key(links.get(), 1037);
                }),
            QDialog::Rejected);
  ASSERT_EQ(opt_.size(), 3u);
  EXPECT_EQ(opt_[0].index, 610);
  EXPECT_TRUE(opt_[0].keyLink);
  EXPECT_EQ(opt_[1].index, 622);
  EXPECT_EQ(opt_[2].index, 604);
  EXPECT_EQ(Errors(), std::vector<int>{-80});

  auto macros = Make({SelectFuncDlg::kMacroKeys});
  EXPECT_EQ(Run(*macros,
                [&] {
                  Press(*macros, "#3");
                  // For macros the result counts from 0 within the macro list: the fourth row
                  // gives 3, whereas key links give the index among all function keys, such as
                  // 622.
                  EXPECT_EQ(macros->result, 3);
                  Press(*macros, "1 5 OK");
                  EXPECT_EQ(macros->page, 1);
                  // Key 499 is macro 99 (499 - 400), index 98, on page 98 / 10 = 9.
                  Key(macros.get(), 1499);
                  EXPECT_EQ(macros->page, 9);
                  Press(*macros, "CLOSE");
                }),
            QDialog::Rejected);
  EXPECT_EQ(macro_, (std::vector<int>{3, 14, 98}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SelectFuncTest, WithoutAnEditorAChoiceLeavesTheListWhereItIs) {
  struct Case {
    uint16_t kind;
    const char* text;
  } cases[] = {
      {SelectFuncDlg::kFuncKeys, ""},
      {SelectFuncDlg::kKeyLinks, ""},
      {SelectFuncDlg::kMacroKeys, ""},
  };
  for (const Case& c : cases) {
    // Answers closes whatever box a choice brings up, so the test cannot hang on it.
    Answers answers;
    answers.Then("SelectFuncDlg").CloseEveryBox();  // the list is driven here
    auto d = Make({c.kind});
    EXPECT_EQ(Run(*d,
                  [&] {
                    Press(*d, "#0");
                    EXPECT_TRUE(d->isVisible());
                    EXPECT_EQ(Shown(*d), "0");
                    EXPECT_EQ(ubMacroStop, 1) << "the box let macro playback go on under the list";
                    Press(*d, "CLOSE");
                  }),
              QDialog::Rejected);
    const std::vector<std::string> boxes = answers.boxTexts();
    // back() must not be called on an empty vector, so the case without a box is turned into an
    // empty string first.
    EXPECT_EQ(boxes.empty() ? std::string() : boxes.back(), c.text);
  }
}

// An error box over the list clears ubMacroStop when it closes; the list,
// still open, holds macro playback again.
TEST_F(SelectFuncTest, MacroPlaybackStaysHeldAfterAnErrorBoxOverTheList) {
  // The real GUI bridge replaces the fixture's, so that GetItemList opens an actual dialog.
  GuiBridge gui;
  SetBridge(&gui);
  // Starts at a value that is neither held nor released, so a handler that did not run fails the
  // check.
  int heldAfterBox = -1;
  Answers answers;
  answers
      .Then("SelectFuncDlg",
            [&](QDialog& d) {
              // 13 is past the list: its error box opens and is closed within the OK.
              ClickButtons(d, {"SelectFunc_Num_1", "SelectFunc_Num_3", "SelectFunc_OK"});
              // Read between the two clicks on OK, while the list is still open and its error box
              // is already gone.
              heldAfterBox = ubMacroStop;
              ClickButtons(d, {"SelectFunc_Num_1", "SelectFunc_Num_2", "SelectFunc_OK"});
            })
      .Close();
  EXPECT_EQ(GetItemList(SelectFuncDlg::kStatusGroups, 0, 12, 0), 12);
  // The fixture's bridge goes back in before gui leaves scope; otherwise the global pointer would
  // refer to a destroyed object.
  SetBridge(&bridge_);
  EXPECT_EQ(answers.boxTexts().size(), 1u);
  EXPECT_EQ(heldAfterBox, 1);
  EXPECT_EQ(ubMacroStop, 0);
}

// The print path of another task asks for a barcode format: no dialog is
// built outside the GUI thread, the asker gets no choice.
TEST_F(SelectFuncTest, AListAskedFromAnotherTaskGetsNoChoiceAndNoDialog) {
  GuiBridge gui;
  SetBridge(&gui);
  int rc = 0;
  std::thread other([&] { rc = GetItemList(SelectFuncDlg::kBarcodes, 0, 20, 0); });
  // The GUI thread is blocked here, so the call has to return without waiting for it. Joining
  // first also makes rc ready to read.
  other.join();
  SetBridge(&bridge_);
  EXPECT_EQ(rc, -302);
}

// The file table lives in the SRAM image: a time-period record size beyond
// the row's buffer is not copied into it. The entry is not the laid-out one,
// so its records are refused (and the console says which file).
TEST_F(SelectFuncTest, OversizedRecordInTheFileTableIsNotCopiedPastTheRowBuffer) {
  const uint8_t period[8] = {0x08, 0x30, 0x11, 0x00, 0x02};
  ASSERT_EQ(PutFileRec(F_TIME_PER, 0, 1, period), 0);
  const uint16_t size = paxFileTab[F_TIME_PER].size;
  paxFileTab[F_TIME_PER].size = 64;
  // Capturing starts before the list is built, since the message is written while the rows are
  // read.
  ConsoleCapture console;
  auto d = Make({SelectFuncDlg::kReportSource, 2, 1, 0});
  // Restored before the checks, because a failed ASSERT leaves the test and would keep the wrong
  // size in the shared table.
  paxFileTab[F_TIME_PER].size = size;
  EXPECT_NE(console.text().find("record file 80: its table entry"), std::string::npos) << console.text();
  ASSERT_EQ(Rows(*d).size(), 1u);
  // The stored period was 08:30 to 11:00; the zeros show that nothing of the refused record
  // reached the row.
  EXPECT_EQ(Rows(*d)[0].name, "00:00 - 00:00");
}

}  // namespace
