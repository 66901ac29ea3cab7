// The in-store code format editor: the fields land in their bytes, a format
// longer than 18 digits is refused at CLOSE, DONE and Escape and never
// stored, and a format laid out here decodes a keyed code with its price in
// the next sale.
#include "program/items/p_nonpludlg.h"

#include <algorithm>

#include "item_table_fixture.h"
#include "store/non_plu.h"
#include "store/plu.h"

namespace {

// Each test opens the editor on one format record, queues the answers its entry windows will ask
// for, clicks the buttons in that same order and then compares the stored bytes. The editor holds
// its changes until it closes, so Format shows the old record while the window is open. AddItem
// and WithCheckDigit prepare codes for the test that goes on to make a sale. ubMacroStop is shared
// with the rest of the program and has to be back at 0 once the window is gone.
class NonPluDlgTest : public ItemTableTest {
 protected:
  std::vector<uint8_t> Format(int index) { return Record(F_NON_PLU, index, P_NonPluDlg::kRecLen); }
  // The PLU of an in-store item code (the price field zeroed), created here.
  static void AddItem(const std::string& code) {
    // The code is padded to 18 digits and packed two to a byte, the even position in the high
    // half: a 13-digit code starting 21 gives 00 00 02 1x. A code longer than 18 digits would wrap
    // the unsigned subtraction.
    price_plu_main plu{};
    uint8_t packed[9] = {};
    const std::string digits = std::string(18 - code.size(), '0') + code;
    for (int i = 0; i < 18; ++i) packed[i / 2] |= uint8_t((digits[size_t(i)] - '0') << (i % 2 == 0 ? 4 : 0));
    std::memcpy(plu.aubPluCode, packed, sizeof packed);
    NewPluDftSet(&plu);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &plu), 0);
  }
  static std::string WithCheckDigit(std::string code) {
    return code + char('0' + MakeCD(code.c_str()));
  }
};

TEST_F(NonPluDlgTest, FormatLaidOutDecodesTheNextSalesCodeAndALongerOneIsRefused) {
  // Prefix 21: item number 12345, a price check digit, price 2.50.
  const std::string code = WithCheckDigit("211234570250");
  // The item is stored with the price check digit and price as zeros. The final check digit is
  // worked out separately for each code because it covers those digits too.
  AddItem(WithCheckDigit("211234500000"));
  const std::vector<uint8_t> before = Format(2);
  {
    P_NonPluDlg dlg(nullptr);
    ASSERT_TRUE(dlg.NonPlu_win_create(2));
    dlg.show();
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_EQ(Text(&dlg, "NonPlu_Title"), "NON-PLU# 3 (PLU#21~) PROGRAMMING");
    EXPECT_FALSE(Find<QWidget>(&dlg, "NonPlu_BarcodeType_Btn")->isVisibleTo(&dlg));
    // Answers are taken in click order: 5 and 4 for the two lengths, PRICE for the content. The
    // price check button toggles without asking.
    Answer({"5", "4", "PRICE"});
    Click(&dlg, "NonPlu_LField1_Btn");
    Click(&dlg, "NonPlu_LField2_Btn");
    Click(&dlg, "NonPlu_CField2_Btn");
    Click(&dlg, "NonPlu_PrcCheck_Btn");
    EXPECT_EQ(Text(&dlg, "NonPlu_PrcCheck_Btn"), "YES");
    EXPECT_EQ(Format(2), before) << "nothing is stored before CLOSE";
    Click(&dlg, "NonPlu_Close");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ubMacroStop.load(), 0);
  }
  // Lengths 5 and 4, then 0x20 for the price check digit with PRICE adding no bit. Prefix 2 + 5 +
  // 1 + 4 is the 12 digits before the final check digit.
  EXPECT_EQ(Format(2), (std::vector<uint8_t>{0x05, 0x04, 0x20, 0x00}));
  SaleOnRoot("plu " + code + "\nkey 18\n");
  std::string receipt = Receipt();
  EXPECT_NE(receipt.find("$2.50"), std::string::npos) << receipt;

  // 9 + 9 + the check digit: 19 digits, refused by each way out.
  {
    P_NonPluDlg dlg(nullptr);
    ASSERT_TRUE(dlg.NonPlu_win_create(2));
    dlg.show();
    // The price check digit is not clicked here; it is still on from the 0x20 stored above.
    Answer({"9", "9"});
    Click(&dlg, "NonPlu_LField1_Btn");
    Click(&dlg, "NonPlu_LField2_Btn");
    // Empties the recorded lines, so the comparison below sees exactly one error for each of the
    // three attempts.
    Shown();
    Click(&dlg, "NonPlu_Close");
    Key(&dlg, 1037);
    Key(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>(3, "errbox -129 NON-PLU CODE RANGE OVER"));
    EXPECT_EQ(Format(2), (std::vector<uint8_t>{0x05, 0x04, 0x20, 0x00})) << "the old format is kept";
    dlg.reject();  // closed by the window system: nothing stored
    EXPECT_EQ(ubMacroStop.load(), 0);
  }
  EXPECT_EQ(Format(2), (std::vector<uint8_t>{0x05, 0x04, 0x20, 0x00}));
  // Receipt text accumulates, so the second sale is searched from this offset; otherwise the first
  // sale's $2.50 would satisfy the check.
  const size_t printed = receipt.size();
  SaleOnRoot("plu " + code + "\nkey 18\n");
  receipt = Receipt().substr(printed);
  EXPECT_NE(receipt.find("$2.50"), std::string::npos) << "scanning still reads the old format\n" << receipt;
}

TEST_F(NonPluDlgTest, EighteenDigitsCloseAndTheContentKeepsTheOtherBits) {
  P_NonPluDlg dlg(nullptr);
  ASSERT_TRUE(dlg.NonPlu_win_create(3));
  dlg.show();
  EXPECT_EQ(Text(&dlg, "NonPlu_Title"), "NON-PLU# 4 (PLU#22~) PROGRAMMING");
  // Used in order by LField1, LField2, CField2, TDFiled2 and then the two cancelled clicks; the
  // price check clicks take none.
  Answer({"9", "9", "WEIGHT", "3", "cancel", "cancel"});
  Click(&dlg, "NonPlu_LField1_Btn");
  Click(&dlg, "NonPlu_LField2_Btn");
  Click(&dlg, "NonPlu_PrcCheck_Btn");
  Click(&dlg, "NonPlu_CField2_Btn");
  EXPECT_EQ(Text(&dlg, "NonPlu_CField2_Btn"), "WEIGHT");
  EXPECT_EQ(Text(&dlg, "NonPlu_PrcCheck_Btn"), "YES") << "drawn again with the check digit kept";
  Click(&dlg, "NonPlu_TDFiled2_Btn");
  Click(&dlg, "NonPlu_LField1_Btn");  // cancelled
  Click(&dlg, "NonPlu_CField2_Btn");  // cancelled
  Key(&dlg, Qt::Key_Return);
  EXPECT_TRUE(dlg.isVisible()) << "Enter does nothing";
  Key(&dlg, 1037);
  EXPECT_TRUE(dlg.isVisible()) << "19 digits";
  // Turning the check digit off brings 9 + 9 + 1 down to 18, which is accepted.
  Click(&dlg, "NonPlu_PrcCheck_Btn");
  Key(&dlg, 1037);
  EXPECT_FALSE(dlg.isVisible()) << "18 digits";
  // WEIGHT is 0x02 in the third byte, 0x20 is off again, and the fourth byte holds the 3 typed for
  // TDFiled2. The cancelled entries left both the length and the content alone.
  EXPECT_EQ(Format(3), (std::vector<uint8_t>{0x09, 0x09, 0x02, 0x03}));
  const std::vector<std::string> shown = Shown();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "errbox -129 NON-PLU CODE RANGE OVER"), 1);
}

TEST_F(NonPluDlgTest, TheCheckCountsBothLengthsAndTheCheckDigit) {
  struct Case {
    uint8_t rec[4];
    int rc;
  };
  // The sum is byte 0 plus byte 1, plus one if 0x20 is set in byte 2. 9 + 8 + 1 = 18 passes
  // although byte 3 is 3, so that byte does not count, and 0xDF has each bit except 0x20, so the
  // other flags do not count either.
  const Case cases[] = {
      {{9, 9, 0x00, 0}, 0},    {{9, 9, 0x20, 0}, -129}, {{9, 8, 0x20, 3}, 0},
      {{0, 0, 0x00, 0}, 0},    {{5, 4, 0x26, 0}, 0},    {{9, 9, 0xDF, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckNonPluFormat(c.rec), c.rc) << int(c.rec[0]) << " " << int(c.rec[1]);
}

}  // namespace
