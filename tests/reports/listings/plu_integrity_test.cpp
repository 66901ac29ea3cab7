// The PLU integrity check: a PLU with broken links gets its header line and
// one line per fault in the order of the tests; links of 0 where 0 means
// "none" pass; without faults only the receipt's header and trailer print,
// and nothing reaches the journal.
#include "reports/listings/plu_integrity.h"

#include <cstring>

#include "smode_listing_fixture.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/plu.h"

namespace {

// `value` as `bytes` bytes of packed BCD, right-aligned.
void PutDigits(uint64_t value, uint8_t* bcd, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    bcd[i] = uint8_t((value % 10) | ((value / 10) % 10) << 4);
    value /= 100;
  }
}

class PluIntegrityTest : public SmodeListingTest {
 protected:
  static price_plu_main NewPlu(uint64_t code, const char* desc) {
    price_plu_main p{};
    PutDigits(code, p.aubPluCode, 9);
    NewPluDftSet(&p);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, desc, std::strlen(desc));
    return p;
  }
  static void Add(const price_plu_main& p) { ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0); }
  std::string Check() {
    NewPaper(13);
    CheckPluIntegrity(GetECRpxgp());
    return NewPaper(13);
  }
};

TEST_F(PluIntegrityTest, FaultyPlusArePrintedWithEachFaultInOrder) {
  Add(NewPlu(11, "SOUND"));  // defaults: every link fine, the 0 links pass
  price_plu_main three = NewPlu(22, "THREE FAULTS");
  three.ubGroup = 0;                       // group 0
  three.aubStatus[0] = three.aubStatus[1] = 0;  // status group 0
  three.aubFuncList[0] = 0x02;             // list 201 is the last: 202 fails
  three.aubFuncList[1] = 0x02;
  Add(three);
  price_plu_main stock = NewPlu(33, "STOCK LINK");
  PutDigits(999, stock.aubStockLink, 9);      // no such PLU
  stock.aubModQty[0] = 0x0A;               // no packed number
  Add(stock);
  const std::string paper = Check();
  const size_t sound = paper.find("PLU#11 ");
  EXPECT_EQ(sound, std::string::npos) << paper;
  const size_t a = paper.find("PLU#22 (THREE FAULTS");
  ASSERT_NE(a, std::string::npos) << paper;
  const size_t g = paper.find("    - GROUP LINK ERROR", a);
  const size_t s = paper.find("    - STATUS GROUP LINK ERROR", a);
  const size_t f = paper.find("    - FUNCTION LIST KEY LINK ERROR", a);
  const size_t b = paper.find("PLU#33 (STOCK LINK");
  EXPECT_TRUE(g < s && s < f && f < b) << paper;
  const size_t k = paper.find("    - STOCK LINK ERROR", b);
  const size_t m = paper.find("    - MODIFIER QTY ERROR", b);
  EXPECT_TRUE(b != std::string::npos && k < m && m != std::string::npos) << paper;
  EXPECT_EQ(paper.find("PIECE COUNT"), std::string::npos) << paper;
}

TEST_F(PluIntegrityTest, LinksBeyondTheAllocationAreFaults) {
  const alloc_para* a = MemAllocRec();
  price_plu_main p = NewPlu(44, "BEYOND");
  const int recipes = a->uwRecipes + 1, pieces = 1000;
  p.aubRecipe[0] = ToBcdByte(recipes / 100);
  p.aubRecipe[1] = ToBcdByte(recipes % 100);
  p.aubPieces[0] = ToBcdByte(pieces / 100);
  p.aubPieces[1] = ToBcdByte(pieces % 100);
  int faults[9];
  ASSERT_EQ(PluIntegrityFaults(p, faults), 2);
  EXPECT_STREQ(PluIntegrityError(faults[0]), "PIECE COUNT ERROR");
  EXPECT_STREQ(PluIntegrityError(faults[1]), "RECIPE # ERROR");
  p.aubPieces[0] = 0x09;
  p.aubPieces[1] = 0x99;
  p.aubRecipe[0] = ToBcdByte(a->uwRecipes / 100);
  p.aubRecipe[1] = ToBcdByte(a->uwRecipes % 100);
  EXPECT_EQ(PluIntegrityFaults(p, faults), 0) << "999 pieces and the last recipe pass";
}

TEST_F(PluIntegrityTest, WithoutFaultsOnlyHeaderAndTrailerPrint) {
  Add(NewPlu(11, "SOUND"));
  const std::string paper = Check();
  EXPECT_EQ(paper.find("PLU#"), std::string::npos) << paper;
  EXPECT_NE(paper.find("=== CUT ==="), std::string::npos) << paper;
}

}  // namespace
