// The employee listings: a first start's job codes, pay rates, authority
// levels, employees and groups by employee against their golden paper; a
// programmed employee, level and report groups as printed, with every
// secret masked on paper and in the journal.
#include "reports/listings/employee_listings.h"

#include <cstring>

#include "engine/tender/journal.h"
#include "reports/listings/listing_frame.h"
#include "reports/listings/scan_entries.h"
#include "smode_listing_fixture.h"
#include "store/context.h"

namespace {

// Runs a listing entry and looks at the receipt paper line by line. AsProgramScan puts the entry
// into the context of a program scan, whose journalling has an option of its own; HasLine then
// wants a whole printed line, so a value in the wrong column fails as well as a wrong value.
class EmployeeListingTest : public SmodeListingTest {
 protected:
  // A program-mode listing as the program scan menu runs it.
  static void AsProgramScan(int (*entry)()) {
    remote_global* ctx = GetECRpxgp();
    ctx->ulTransKind = kTransKindProgramScan;
    MakeEJMask(&ctx->uwTransKindMask);
    // The kind and its mask must stand in the context before the entry runs. Both go back to 0
    // after it, so that a later listing called directly does not count as a program scan.
    entry();
    ctx->ulTransKind = 0;
    ctx->uwTransKindMask = 0;
  }
  static std::vector<std::string> Lines(const std::string& paper) {
    std::vector<std::string> lines;
    std::stringstream s(paper);
    for (std::string l; std::getline(s, l);) lines.push_back(l);
    return lines;
  }
  // Trailing blanks are cut from the paper line but not from the wanted one, so a wanted line that
  // ends in a blank can never match. Leading blanks count.
  static bool HasLine(const std::string& paper, const std::string& line) {
    for (std::string l : Lines(paper)) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
      if (l == line) return true;
    }
    return false;
  }
};

TEST_F(EmployeeListingTest, AFirstStartPrintsItsGoldenPaper) {
  struct Case {
    const char* golden;
    int (*print)();
  };
  // Lambdas without captures convert to plain function pointers, which lets entries with different
  // parameters share one table.
  const Case cases[] = {
      {"job_codes.txt", [] { return P_SCAN_Prt_JobPayRate(0); }},
      {"pay_rates.txt", [] { return P_SCAN_Prt_JobPayRate(1); }},
      {"authority.txt", [] { return P_SCAN_Prt_Authority(); }},
      {"employees_1_2.txt", [] { return P_SCAN_Prt_EmployeeRange(1, 2); }},
      {"groups_by_employee_1.txt", [] { return P_SCAN_Prt_GroupByEmployeeByRange(1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Taking the paper here drops what was printed before, so the golden comparison sees this
    // listing alone.
    NewPaper(13);
    EXPECT_EQ(c.print(), 0);
    ExpectGoldenPaper(c.golden, NewPaper(13));
  }
  NewPaper(13);
  P_SCAN_Prt_GroupByEmployeeByRange(0, 0);
  EXPECT_EQ(NewPaper(13).find("GROUPS BY EMPLOYEE#"), std::string::npos) << "a range from 0 lists nobody";
  // 0 selects the job codes and 1 the pay rates, so 2 is the first number past the tables.
  P_SCAN_Prt_JobPayRate(2);
  EXPECT_EQ(NewPaper(13).find("PROGRAMMING"), std::string::npos) << "no such table";
}

TEST_F(EmployeeListingTest, AProgrammedEmployeePrintsWithItsSecretsMasked) {
  Allocate([](alloc_para& a) { a.ulEjLines = 200; });
  ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
  ASSERT_EQ(SetOpt(journal::kEjProgramScans, 1), 0);
  // The record is filled by offset: name at 0, social security number at 12, operating code at 24,
  // clock-in code at 29. A name of 12 characters leaves no closing zero in its field, so printing
  // it has to stop by width.
  uint8_t emp[60] = {};
  std::memcpy(emp, "ABCDEFGHIJKL", 12);               // a name of all 12 characters
  std::memcpy(emp + 12, "123456789012", 12);          // social security number
  // Two digits to a byte: the operating code is 1234567890 and the clock-in code 0000004711.
  const uint8_t oper[5] = {0x12, 0x34, 0x56, 0x78, 0x90}, clock[5] = {0, 0, 0, 0x47, 0x11};
  std::memcpy(emp + 24, oper, 5);
  std::memcpy(emp + 29, clock, 5);
  emp[34] = 0x03;
  emp[35] = 0x12;                                     // job 1 is job code 12
  emp[47] = 0x02;                                     // DRAWER PORT 2
  emp[48] = 0x80;                                     // left-handed only
  emp[51] = 0x05;
  const uint8_t dallas[7] = {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};
  std::memcpy(emp + 52, dallas, 7);
  emp[59] = 0x03;                                     // on register 3
  // Records count from 0 and employees from 1, so record 1 is employee 2. In the same way record 2
  // below is level 3 and record 4 is group 5.
  ASSERT_EQ(PutFileRec(F_CASHIER, 1, 1, emp, sizeof emp), 0);
  uint8_t level[20] = {};
  std::memcpy(level, "MANAGERS 123", 12);
  level[14] = 0x08;  // 14. CAN COMBINE OWN SOFT CHKS, not 15
  level[19] = 0x40;  // 39. ALLOW ACCESSING S MODE WITHOUT PASSWORD
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, 2, 1, level, sizeof level), 0);
  // The first slot links group 5; the remaining slots stay 0, which means no group.
  uint8_t groups[30] = {0x05};
  ASSERT_EQ(PutFileRec(F_GRP_BY_E, 1, 1, groups, sizeof groups), 0);
  uint8_t group5[16] = {};
  std::memcpy(group5, "DESSERTS", 8);
  ASSERT_EQ(PutFileRec(F_GROUP, 4, 1, group5, sizeof group5), 0);

  // Read before the listing runs, so that JournalFrom returns the records of this listing and none
  // from earlier.
  const uint32_t from = EjWriteIndex();
  NewPaper(13);
  AsProgramScan([] { return P_SCAN_Prt_EmployeeRange(2, 2); });
  const std::string paper = NewPaper(13);
  for (const char* line : {
           "EMPLOYEE#  2 PROGRAMMING",
           "1.  NAME                    ABCDEFGHIJKL",
           "2.  SOCIAL SEC #            ********9012",
           "3.  CLOCK IN CODE             **********",
           "4.  OPERATING CODE            **********",
           "5.  LINK TO AUTHORITY LEVEL            3",
           "6.  JOB CODE 12   00   00   00   00   00",
           "                  REG# [3] DRAWER PORT 2",
           "9.  TRAINING MODE                      N",
           "10. DEFAULT PRICE LEVEL               05",
           "13. DALLAS KEY LINK       **************",
           "16. SALE AREA POSITION              LEFT",
       })
    EXPECT_TRUE(HasLine(paper, line)) << line << "\n" << paper;
  std::string journal;
  for (const JournalRec& r : JournalFrom(from)) journal += r.text + "\n";
  // Without this check an empty journal would pass the search for secrets below.
  EXPECT_NE(journal.find("ABCDEFGHIJKL"), std::string::npos) << "the listing is journalled";
  // The clock-in code is searched without its leading zeros, and the key link in both letter cases
  // because find tells them apart.
  for (const std::string& paperOrJournal : {paper, journal})
    for (const char* secret : {"123456789012", "1234567890", "4711", "ABCDEF0123", "abcdef0123"})
      EXPECT_EQ(paperOrJournal.find(secret), std::string::npos) << secret;

  NewPaper(13);
  P_SCAN_Prt_Authority();
  const std::string auth = NewPaper(13);
  EXPECT_TRUE(HasLine(auth, "LEVEL 3 DESCRIPTION        MANAGERS 123")) << auth;
  // The nine columns are the authority levels, so level 3 is the third. Its record has option 14
  // set and 15 clear, the reverse of the other levels on both lines.
  EXPECT_TRUE(HasLine(auth, "14. CAN COMBINE OWN SOFT CHKS  NNYNNNNNN")) << auth;
  EXPECT_TRUE(HasLine(auth, "15. CAN COMBINE ANY SOFT CHKS  YYNYYYYYY")) << auth;
  // The label is cut at 30 characters, which leaves a blank and the nine columns within the 40 of
  // the paper.
  EXPECT_TRUE(HasLine(auth, "39. ALLOW ACCESSING S MODE WIT NNYNNNNNN")) << auth;

  NewPaper(13);
  P_SCAN_Prt_GroupByEmployeeByRange(2, 2);
  const std::string grp = NewPaper(13);
  // The slot holds just the number 5; the name comes from the group record. An empty slot prints
  // 00 and no name.
  EXPECT_TRUE(HasLine(grp, "01             05           DESSERTS")) << grp;
  EXPECT_TRUE(HasLine(grp, "02             00")) << grp;
}

// Everything before the last four characters turns into asterisks: of the five in "12345" one is
// masked, giving "*2345". A number of four characters or fewer has nothing before them, so "123"
// prints as stored.
TEST(SocialSecurityMask, KeepsOnlyTheLastFourCharacters) {
  struct Case {
    const char* stored;
    const char* printed;
  };
  for (const Case& c : {Case{"123456789012", "********9012"}, Case{"12345", "*2345"}, Case{"123", "123"},
                        Case{"", ""}}) {
    // Shorter numbers are padded with zeros, while one of 12 characters fills the field without a
    // closing zero. The output needs a 13th byte for its own.
    uint8_t field[12] = {};
    std::memcpy(field, c.stored, std::strlen(c.stored));
    char out[13];
    MaskSocialSecurity(field, out);
    EXPECT_STREQ(out, c.printed) << c.stored;
  }
}

}  // namespace
