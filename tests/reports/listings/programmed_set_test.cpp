// A small programmed set - three PLUs, two employees, a tax table and a
// macro - programmed with the programming patches of a key-script run on the
// terminal's data root, rung in a sale by that run, and then listed here:
// each listing kind against its golden paper; then backed up, cleared and
// restored.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sale/tax.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "reports/backup/backup_medium.h"
#include "reports/backup/mem_clear.h"
#include "reports/backup/pgm_backup.h"
#include "optmodel/macro_steps.h"
#include "reports/listings/scan_entries.h"
#include "smode_listing_fixture.h"
#include "store/keyscript_on_root.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

class ProgrammedSetListingTest : public SmodeListingTest {
 protected:
  // "rec FILE RECORD 0 HEX..." for the whole record `bytes`.
  static std::string RecLine(int file, int record, const void* bytes, size_t size) {
    std::string line = "rec " + std::to_string(file) + " " + std::to_string(record) + " 0";
    char b[4];
    for (size_t i = 0; i < size; ++i) {
      std::snprintf(b, sizeof b, " %02X", static_cast<const uint8_t*>(bytes)[i]);
      line += b;
    }
    return line + "\n";
  }
  // The patch that renames PLU `code` of the first start and sets its first
  // price (hundredths, at most 9999).
  static std::string PluPatch(int code, const char* name, int price) {
    uint8_t bcd[9] = {};
    bcd[8] = uint8_t((code / 10 % 10) << 4 | code % 10);
    int position = 0, record = 0;
    EXPECT_GE(BinSrh(bcd, &position, &record), 0) << code;
    std::vector<uint8_t> rec(paxFileTab[F_PLU].size);
    EXPECT_GE(GetFileRec(F_PLU, uint16_t(record), 1, rec.data(), rec.size()), 0);
    auto* plu = reinterpret_cast<price_plu_main*>(rec.data());
    std::memset(plu->acDesc, 0, sizeof plu->acDesc);
    std::memcpy(plu->acDesc, name, std::strlen(name));
    uint8_t* p = plu->axLevel[0].aubPrice;
    p[0] = p[1] = 0;
    p[2] = uint8_t((price / 1000) << 4 | (price / 100 % 10));
    p[3] = uint8_t((price / 10 % 10) << 4 | (price % 10));
    return RecLine(F_PLU, record, rec.data(), rec.size());
  }
  static std::string Program() {
    std::string program = PluPatch(1, "COFFEE", 250) + PluPatch(2, "TEA", 180) + PluPatch(3, "CAKE", 325);
    uint8_t anna[60] = {};
    std::memcpy(anna, "ANNA", 4);
    anna[34] = 0x01;  // authority level 1
    anna[35] = 0x12;  // job code 12
    anna[47] = 0x01;  // drawer 1
    uint8_t ben[60] = {};
    std::memcpy(ben, "BEN", 3);
    std::memcpy(ben + 12, "123456789012", 12);                                  // social security number
    const uint8_t oper[5] = {0, 0, 0, 0x43, 0x21}, clock[5] = {0, 0, 0, 0x87, 0x65};
    std::memcpy(ben + 24, oper, 5);
    std::memcpy(ben + 29, clock, 5);
    ben[34] = 0x02;
    program += RecLine(F_CASHIER, 0, anna, sizeof anna) + RecLine(F_CASHIER, 1, ben, sizeof ben);
    tax_rec table{};
    table.ubKind = TAX_TABLE << 1;
    table.aubNotaxAmt[2] = 0x10;
    table.ubNrBreaks = 0x02;
    table.aubBreaks[0][1] = 0x20;
    table.aubBreaks[1][1] = 0x30;
    table.aubNrTtl[2] = 0x50;
    program += RecLine(F_TAXTBL, 2, &table, sizeof table);
    uint8_t macro[120] = {};
    macrosteps::Steps steps{};
    steps[0] = 800;
    steps[1] = 1005;
    macrosteps::Encode(steps, macro);
    std::memcpy(macro + 100, "COFFEE BREAK", 12);
    program += RecLine(F_MACRO, 0, macro, sizeof macro);
    return program;
  }
};

TEST_F(ProgrammedSetListingTest, AKeyScriptProgrammedSetIsRungAndListedAsProgrammed) {
  const KeyscriptRun run =
      KeyscriptOnRoot(root_.path(), "clock 2014-05-08 15:30\ndigits 1\nkey 40\nplu 1\nplu 3\nkey 18\n", Program());
  EXPECT_NE(run.receipt.find("COFFEE"), std::string::npos) << run.receipt << run.shown;
  EXPECT_NE(run.shown.find("note ANNA"), std::string::npos);
  EXPECT_NE(run.receipt.find("3.25"), std::string::npos) << run.receipt;

  struct Case {
    const char* golden;
    int (*print)();
  };
  const Case cases[] = {
      {"programmed_plu_1_3.txt", [] { return P_SCAN_Prt_PLUProgram("1", "3"); }},
      {"programmed_employees_1_2.txt", [] { return P_SCAN_Prt_EmployeeRange(1, 2); }},
      {"programmed_tax.txt", [] { return P_SCAN_Prt_TaxPgm(); }},
      {"programmed_macro_keys.txt", [] { return P_SCAN_Prt_Macro(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    NewPaper(13);
    EXPECT_EQ(c.print(), 0);
    const std::string paper = NewPaper(13);
    EXPECT_EQ(paper.find("4321"), std::string::npos) << "an operating code printed";
    EXPECT_EQ(paper.find("8765"), std::string::npos) << "a clock-in code printed";
    ExpectGoldenPaper(c.golden, paper);
  }
}

// The same set backed up on the SD card, the PLU file cleared by the memory
// clear, and the programming restored from the card: the listings print the
// same paper as before and the sale rings the same items.
TEST_F(ProgrammedSetListingTest, BackedUpClearedAndRestoredTheSetListsAndRingsAsBefore) {
  const std::string sale = "clock 2014-05-08 15:30\ndigits 1\nkey 40\nplu 1\nplu 3\nkey 18\n";
  const KeyscriptRun before = KeyscriptOnRoot(root_.path(), sale, Program());
  int (*const listings[])() = {[] { return P_SCAN_Prt_PLUProgram("1", "3"); },
                               [] { return P_SCAN_Prt_EmployeeRange(1, 2); }, [] { return P_SCAN_Prt_TaxPgm(); }};
  auto paper = [&] {
    std::string all;
    for (auto print : listings) {
      NewPaper(13);
      EXPECT_EQ(print(), 0);
      all += NewPaper(13);
    }
    return all;
  };
  const std::string listed = paper();
  ASSERT_NE(listed.find("COFFEE"), std::string::npos);

  std::filesystem::create_directories(SdDir());
  SetSetting("media.sd_path", SdDir());
  ASSERT_EQ(DoSramBackup(1), 0);
  ASSERT_EQ(SmodeMemClear(13), 0);
  EXPECT_EQ(paper().find("COFFEE"), std::string::npos) << "the PLU file is empty after the clear";
  ASSERT_EQ(DoRestorePgm(0, kMediumSd), 0);
  EXPECT_EQ(paper(), listed);
  const KeyscriptRun after = KeyscriptOnRoot(root_.path(), sale);
  EXPECT_NE(after.receipt.find("COFFEE"), std::string::npos) << after.receipt;
  EXPECT_NE(after.receipt.find("3.25"), std::string::npos) << after.receipt;
}

}  // namespace
