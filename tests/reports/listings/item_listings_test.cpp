// The item table listings: a first start's status groups, groups,
// ingredients and recipes, promotion tables, in-store barcode formats, tare
// weights and delivery accounts against their golden paper; a programmed
// status group, group, ingredient, tare weight and in-store barcode format
// as printed; a promotion item whose PLU is gone; empty delivery accounts.
#include "engine/checkfile/delivery_accounts.h"
#include "reports/listings/item_listings.h"

#include <cstring>

#include "reports/listings/listing_frame.h"
#include "reports/listings/scan_entries.h"
#include "smode_listing_fixture.h"
#include "store/context.h"
#include "store/record_files.h"

namespace {

// Compares paper lines exactly, trailing blanks included, so a wanted line has to be written with
// the blanks that pad it, as with the descriptor and tare lines below.
class ItemListingTest : public SmodeListingTest {
 protected:
  static std::vector<std::string> PaperLines(const std::string& paper) {
    std::vector<std::string> lines;
    std::stringstream s(paper);
    for (std::string l; std::getline(s, l);) lines.push_back(l);
    return lines;
  }
  static bool PaperHas(const std::string& paper, const std::string& line) {
    for (const std::string& l : PaperLines(paper))
      if (l == line) return true;
    return false;
  }
};

TEST_F(ItemListingTest, AFirstStartPrintsItsGoldenPaper) {
  struct Case {
    const char* golden;
    int (*print)();
  };
  // The lambdas fix the ranges, so that entries with and without parameters fit the same pointer
  // type. Ranges are record numbers counted from 1, both ends included.
  const Case cases[] = {
      {"item_status_groups_1_2.txt", [] { return P_SCAN_Prt_PLUStsGrpRange(1, 2); }},
      {"item_groups_1_3.txt", [] { return Do_Prt_GroupbyRange(1, 3); }},
      {"item_ingredients.txt", [] { return P_SCAN_Prt_Ingredient(); }},
      {"item_mix_match.txt", [] { return P_SCAN_Prt_MnMTbl(); }},
      {"item_non_plu.txt", [] { return P_SCAN_Prt_NonPluCode(); }},
      {"item_tare_weights.txt", [] { return P_SCAN_Prt_TareWeight(); }},
      {"item_delivery.txt", [] { return P_SCAN_Prt_DeliveryInfo(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    NewPaper(13);
    EXPECT_EQ(c.print(), 0);
    ExpectGoldenPaper(c.golden, NewPaper(13));
  }
  // A range the wrong way round, or from 0, lists no record.
  for (int (*print)() : {+[] { return P_SCAN_Prt_PLUStsGrpRange(3, 2); }, +[] { return Do_Prt_GroupbyRange(0, 0); },
                         +[] { return Do_Prt_GroupbyRange(5, 4); }}) {
    NewPaper(13);
    // A range without records is no error: the entry still returns 0, and the missing heading
    // shows that nothing was listed.
    EXPECT_EQ(print(), 0);
    EXPECT_EQ(NewPaper(13).find("PROGRAMMING"), std::string::npos);
  }
}

TEST_F(ItemListingTest, AProgrammedSetPrintsAsProgrammed) {
  // The tables get their sizes before the records are written, and the record numbers used below
  // lie within them: status group record 2 of 25, ingredient record 1 of 3, recipe record 0 of 1.
  Allocate([](alloc_para& a) {
    a.uwPluStatus = 25;
    a.uwIngredients = 3;
    a.uwRecipes = 1;
  });
  uint8_t status[36] = {};
  std::memcpy(status, "HOT DRINKS", 10);
  // Six tax rates do not fill six neighbouring bits: rate 1 is 0x02 and rate 6 is 0x80, six places
  // higher instead of five. Do not work out a rate's bit by counting up from rate 1.
  status[12] = 0x02 | 0x80;  // taxable by rates 1 and 6
  status[14] = 0x80;         // 16. STOCK PLU?
  status[16] = 0x08;         // kitchen printer group 1
  status[17] = 0x40;         // kitchen printer group 9
  status[20] = 0x07;         // auto tare 7
  status[22] = 0x03;         // auto grill kitchen printer group 3
  const uint8_t link[9] = {0, 0, 0, 0, 0, 0, 0, 0x12, 0x34};
  std::memcpy(status + 25, link, 9);
  // Record 2 is status group 3, since records count from 0 and the printed numbers from 1.
  ASSERT_EQ(PutFileRec(F_PLU_ST, 2, 1, status, sizeof status), 0);
  uint8_t group[16] = {};
  std::memcpy(group, "DESSERTS", 8);
  // The meal order takes three bits from bit 2 up, enough for 0 to 7. Here 5 << 2 is 0x14, and
  // with 0x02 the byte becomes 0x16.
  group[12] = 0x02 | (5 << 2);  // add to group total, meal order 5
  group[13] = 0x04 | 0x40;      // take-out taxable by rates 2 and 5
  ASSERT_EQ(PutFileRec(F_GROUP, 1, 1, group, sizeof group), 0);
  uint8_t ingredient[16] = {};
  std::memcpy(ingredient, "SUGAR", 5);
  const uint8_t cost[3] = {0x01, 0x23, 0x45};  // 1.2345 in 6 digits with 3 decimals: 012.345
  std::memcpy(ingredient + 12, cost, 3);
  ASSERT_EQ(PutFileRec(F_INGRED, 1, 1, ingredient, sizeof ingredient), 0);
  uint8_t recipe[176] = {};
  std::memcpy(recipe, "CAKE", 4);
  // The recipe's first line follows the 12-byte name: the ingredient number ends at offset 2 of
  // the line, and the three packed bytes of the quantity start at offset 3.
  recipe[12 + 1] = 0x00;
  recipe[12 + 2] = 0x02;  // line 1: ingredient 2
  const uint8_t qty[3] = {0x01, 0x25, 0x00};  // 12.500
  std::memcpy(recipe + 12 + 3, qty, 3);
  ASSERT_EQ(PutFileRec(F_RECIPE, 0, 1, recipe, sizeof recipe), 0);
  const uint8_t tare[4] = {0x00, 0x12, 0x50, 0};  // 1.250
  ASSERT_EQ(PutFileRec(F_TARE, 0, 1, tare, sizeof tare), 0);
  const uint8_t nonPlu[4] = {0x05, 0x05, 0x02 | 0x20, 0x02};  // weight, price check digit
  ASSERT_EQ(PutFileRec(F_NON_PLU, 1, 1, nonPlu, sizeof nonPlu), 0);

  NewPaper(13);
  P_SCAN_Prt_PLUStsGrpRange(3, 3);
  const std::string sts = NewPaper(13);
  // The golden file covers the whole paper; the single lines after it tell which programmed field
  // went wrong.
  ExpectGoldenPaper("item_status_group_programmed.txt", sts);
  for (const char* line : {
           "PLU STATUS GROUP#   3  PROGRAMMING",
           "DESCRIPTOR :                HOT DRINKS  ",
           "1.  TAXABLE BY RATES?        Y N N N N Y",
           "15. AUTO TARE# (0-20)                 07",
           "16. STOCK PLU?                         Y",
           "17. LINK PLU#         000000000000001234",
           "29. PRINT ON KP GROUP# Y N N N N N N N Y",
           "39. AUTO GRILL KP GROUP #              3",
       })
    EXPECT_TRUE(PaperHas(sts, line)) << line << "\n" << sts;

  NewPaper(13);
  Do_Prt_GroupbyRange(2, 2);
  const std::string grp = NewPaper(13);
  for (const char* line : {
           "GROUP# 2 PROGRAMMING",
           "ADD TO GROUP TOTAL?                    Y",
           "TAXABLE BY RATE FOR TAKE OUT N Y N N Y N",
           "MEAL ORDER FOR KP(0~7)                 5",
       })
    EXPECT_TRUE(PaperHas(grp, line)) << line << "\n" << grp;

  NewPaper(13);
  P_SCAN_Prt_Ingredient();
  const std::string ing = NewPaper(13);
  ExpectGoldenPaper("item_ingredients_programmed.txt", ing);
  EXPECT_TRUE(PaperHas(ing, "002            SUGAR             012.345")) << ing;
  // The recipe stores just the ingredient's number. The name SUGAR is taken from the ingredient
  // table, where record 1 is ingredient 2.
  EXPECT_TRUE(PaperHas(ing, "01  INGREDIENT    2  SUGAR        12.500")) << ing;
  EXPECT_TRUE(PaperHas(ing, "20  INGREDIENT    0               00.000")) << ing;

  NewPaper(13);
  P_SCAN_Prt_TareWeight();
  const std::string tares = NewPaper(13);
  // The packed digits 00 12 50 print with two decimals as 01.25. Tare 11 shares the paper line
  // with tare 1 and is not programmed, so it prints 00.00.
  EXPECT_TRUE(PaperHas(tares, "TARE 1      01.25   TARE 11     00.00   ")) << tares;

  NewPaper(13);
  P_SCAN_Prt_NonPluCode();
  const std::string non = NewPaper(13);
  for (const char* line : {
           "NON-PLU# 2 (PLU#20~) PROGRAMMING",
           "CONTENT OF FIELD 2                WEIGHT",
           "USE PRICE CHECK DIGIT?                 Y",
           "TAB OR DECIMAL POINT OF FIELD 2        2",
       })
    EXPECT_TRUE(PaperHas(non, line)) << line << "\n" << non;
}

TEST_F(ItemListingTest, APromotionItemWithoutItsPluStopsTheListing) {
  Allocate([](alloc_para& a) {
    a.uwMnmTables = 2;
    a.uwMnmItems = 3;
  });
  // A table record is 27 bytes of header and 11 for each item, so its length follows the item
  // count set above: 27 + 11 * 3 = 60 bytes. Change both together.
  std::vector<uint8_t> table(27 + 11 * 3, 0);
  std::memcpy(table.data(), "COMBO", 5);
  table[26] = 1;                 // multi buy
  const uint8_t missing[3] = {0x12, 0x34, 0x56};  // item 1: PLU 123456, not in the PLU file
  // The PLU number stands 6 bytes into the item, and the first item starts right after the header,
  // at byte 27.
  std::memcpy(table.data() + 27 + 6, missing, 3);
  ASSERT_EQ(PutFileRec(F_MNM_TBL, 0, 1, table.data(), table.size()), 0);
  // This table is there to be missed: its name on the paper would mean that the listing went on
  // after the error.
  std::vector<uint8_t> second(27 + 11 * 3, 0);
  std::memcpy(second.data(), "SECOND", 6);
  ASSERT_EQ(PutFileRec(F_MNM_TBL, 1, 1, second.data(), second.size()), 0);
  NewPaper(13);
  // The entry returns 0 although the listing broke off, so its result does not show the stop.
  EXPECT_EQ(P_SCAN_Prt_MnMTbl(), 0);
  const std::string paper = NewPaper(13);
  EXPECT_NE(paper.find("#001 COMBO"), std::string::npos) << paper;
  EXPECT_EQ(paper.find("SECOND"), std::string::npos) << "the listing stops at the missing PLU\n" << paper;
  uint8_t route[kRouteSlots];
  ASSERT_TRUE(ReadListingRoute(false, route));
  // Called directly, the pass does report the stop, as -1. It needs a route, which is read first.
  EXPECT_EQ(PScanPrt_MnMTbl(GetECRpxgp(), route, kPassReceipt), -1);
}

TEST_F(ItemListingTest, EmptyDeliveryAccountsAreSkipped) {
  Allocate([](alloc_para& a) { a.uwDelivery = 3; });
  // Records 0 and 2 are filled and record 1 is left empty between them, so skipping it must not
  // end the listing.
  for (uint16_t i : {uint16_t(0), uint16_t(2)}) {
    delivery_rec d{};
    // A nonzero account number marks the record as filled: 0x11 for record 0 and 0x33 for record
    // 2.
    d.aubAccount[4] = uint8_t(0x11 * (i + 1));
    std::snprintf(d.acSurname, sizeof d.acSurname, "%s", i == 0 ? "FIRST" : "THIRD");
    ASSERT_EQ(PutFileRec(F_DELIVERY, i, 1, &d, sizeof d), 0);
  }
  // The used count takes in the empty record; with a count of 2 the listing could not be expected
  // to reach THIRD.
  paxFileTab[F_DELIVERY].used = 3;
  NewPaper(13);
  P_SCAN_Prt_DeliveryInfo();
  const std::string paper = NewPaper(13);
  int cuts = 0;
  // A full line of 40 hyphens closes an account, so counting them counts the accounts printed.
  for (const std::string& l : PaperLines(paper))
    if (l == std::string(40, '-')) ++cuts;
  EXPECT_EQ(cuts, 2) << paper;
  EXPECT_LT(paper.find("FIRST"), paper.find("THIRD")) << paper;
}

}  // namespace
