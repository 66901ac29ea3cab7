// The delivery report: the accounts whose delivery check is open, with
// their particulars, deliveries and open amount.
#include "reports/report_bodies_fixture.h"

namespace {

// Checks report 69, which prints a block for an account only while a check with its number is open
// on the delivery track. Accounts are written byte by byte into F_DELIVERY and their checks into
// F_CHK_TBL1, then the whole printout is compared. The fixture allocates five accounts and makes
// track 1, held by register 1, the delivery track, so that both files are read locally.
class DeliveryReportTest : public ReportBodyTest {
 protected:
  void SetUp() override {
    ReportBodyTest::SetUp();
    alloc_para a = *MemAllocRec();
    a.uwDelivery = 5;
    ASSERT_GE(Apply(a), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 1), 0);
  }
  struct Account {
    uint32_t number;
    const char *surname, *address1, *address2, *suburb;
    uint8_t birth[4];
    uint8_t deliveries;  // BCD
  };
  // Builds the record from zeroes, so the texts need no terminator and an empty string leaves its
  // field blank. A second call for the same record replaces it whole.
  static void PutAccount(int rec, const Account& acc) {
    std::vector<uint8_t> r(paxFileTab[F_DELIVERY].size, 0);
    uint32_t n = acc.number;
    // Packs the number as five BCD bytes, last pair of digits first: 501 puts 0x01 in byte 4 and
    // 0x05 in byte 3, then n is 0 and the rest stay zero.
    for (int i = 4; i >= 0 && n; --i, n /= 100) r[size_t(i)] = ToBcdByte(int(n % 100));
    auto text = [&](int at, const char* s) { std::memcpy(r.data() + at, s, std::strlen(s)); };
    text(13, "MS");
    text(25, "J.");
    text(37, acc.surname);
    text(57, acc.address1);
    text(97, acc.address2);
    text(127, acc.suburb);
    text(157, "4000");
    text(169, "5550100");
    text(189, "j@example.org");
    std::memcpy(r.data() + 219, acc.birth, 4);
    r[662] = acc.deliveries;
    ASSERT_EQ(PutFileRec(F_DELIVERY, uint16_t(rec), 1, r.data(), r.size()), 0);
    // Raises the used count to cover this record and never lowers it, so rewriting record 0 later
    // keeps the accounts behind it in use.
    paxFileTab[F_DELIVERY].used = uint16_t(std::max<int>(paxFileTab[F_DELIVERY].used, rec + 1));
  }
};

TEST_F(DeliveryReportTest, OpenDeliveryChecksListTheirAccounts) {
  PutAccount(0, {501, "SMITH", "12 HIGH STREET", "FLAT 2", "NORTHSIDE", {0x05, 0x08, 0x20, 0x14}, 0x03});
  PutAccount(1, {502, "JONES", "3 LOW ROAD", "", "", {0x11, 0x12, 0x19, 0x80}, 0x01});
  PutAccount(2, {503, "PAID", "1 DONE LANE", "", "", {0, 0, 0, 0}, 0x07});  // its check was paid
  PutAccount(3, {0, "NOBODY", "", "", "", {0, 0, 0, 0}, 0});                // no account number
  // The check number is the account number, which ties the two together. The deposits set below
  // come off its total: 2000 - 300 - 200 = 1500, printed as 15.00.
  check_head open = MakeCheck(501, 1, 2000);
  open.aslDeposit[0] = 300;
  open.aslDeposit[2] = 200;
  ASSERT_EQ(PutChkRec(F_CHK_TBL1, 0, 0, 0, &open), 0);
  PutCheck(F_CHK_TBL1, 1, 502, 2, 990);
  ++paxFileTab[F_CHK_TBL1].used;

  std::vector<std::string> lines;
  ASSERT_EQ(Run(69, &lines), 0);
  const std::vector<std::string> expected = {
      "DELIVERY REPORT",
      "X1 REPORT                           0001",
      "",
      "DESCRIPTOR          COUNT          TOTAL",
      std::string(40, '_'),
      "ACCOUNT NO                           501",
      "TITLE                                 MS",
      "INITIALS                              J.",
      "SURNAME                            SMITH",
      "ADDRESS",
      "12 HIGH STREET",
      "FLAT 2",
      "NORTHSIDE",
      "POST CODE                           4000",
      "TELEPHONE                        5550100",
      "E-MAIL                     j@example.org",
      "BIRTH DATE(MMDDYYYY) 05/08/2014",
      "DELIVERY COUNT                         3",
      "DELIVERY AMOUNT                    15.00",  // the total less the deposits, no symbol
      std::string(40, '-'),
      "ACCOUNT NO                           502",
      "TITLE                                 MS",
      "INITIALS                              J.",
      "SURNAME                            JONES",
      "ADDRESS",
      "3 LOW ROAD",  // no second line, no suburb
      "POST CODE                           4000",
      "TELEPHONE                        5550100",
      "E-MAIL                     j@example.org",
      "BIRTH DATE(MMDDYYYY) 11/12/1980",
      "DELIVERY COUNT                         1",
      "DELIVERY AMOUNT                     9.90",
      std::string(40, '-'),
  };
  // Comparing the full list also proves that accounts 2 and 3 print nothing and that empty address
  // lines are left out, not shown as blanks.
  EXPECT_EQ(lines, expected) << Joined(lines);

  // Year first: the stored bytes in their order.
  ASSERT_EQ(SetOpt(print::kDatePrint, 2), 0);
  // Account 501 still has its open check, so only its record changes. The date bytes now begin
  // with the year, and the label keeps its MMDDYYYY text whatever the order.
  PutAccount(0, {501, "SMITH", "12 HIGH STREET", "", "", {0x20, 0x14, 0x05, 0x08}, 0x03});
  ASSERT_EQ(Run(69, &lines), 0);
  EXPECT_NE(Joined(lines).find("BIRTH DATE(MMDDYYYY) 2014/05/08\n"), std::string::npos) << Joined(lines);
}

TEST_F(DeliveryReportTest, NoAccountsAllocatedShowsTheHeaderThenTheError) {
  alloc_para a = *MemAllocRec();
  a.uwDelivery = 0;
  ASSERT_GE(Apply(a), 0);
  std::vector<std::string> lines;
  EXPECT_EQ(Run(69, &lines), -86);
  // The five lines are the header down to its rule; the error comes after they are out, so the
  // list is not empty here.
  EXPECT_EQ(lines.size(), 5u) << Joined(lines);
}

}  // namespace
