// A rate programmed in the tax form is charged in a following sale rung by
// the keyscript tool on the same data root: as an add-on tax on top of the
// price, as a VAT inside it.
#include <cstring>

#include "../items/item_table_fixture.h"
#include "engine/sale/tax.h"
#include "program/tables/p_taxpgmdlg.h"

namespace {

class TaxSaleTest : public ItemTableTest {};

TEST_F(TaxSaleTest, ARateProgrammedInTheFormIsCharged) {
  struct Case {
    const char* type;  // the popup's answer
    const char* rate;
    const char* taxLine;
    const char* total;
  };
  const Case cases[] = {
      {"0", "10.0", "TAX1 AMT                     $0.10", "TOTAL                        $1.10"},
      {"2", "25.5", "TAX1 AMT                     $0.20", "TOTAL                        $1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    {
      P_TaxPgmDlg d(nullptr);
      d.show();
      Answer({c.type, c.rate});
      Click(&d, "TaxPgm_Type_a");
      Click(&d, "TaxPgm_Rate_a");
      Key(&d, 1037);
    }

    // PLU 1's status group taxable by tax 1.
    SaleOnRoot("plu 1\nkey 18\n", "rec 81 0 12 02\n");
    const std::string receipt = Receipt();
    EXPECT_NE(receipt.find(c.taxLine), std::string::npos) << receipt;
    EXPECT_NE(receipt.find(c.total), std::string::npos) << receipt;
  }
}

}  // namespace
