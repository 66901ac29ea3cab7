// The system-mode listings of a first start, each on the receipt paper
// compared byte for byte with its golden file; none of them reaches the
// electronic journal; the passwords never print in the clear.
#include "reports/listings/smode_listings.h"

#include <functional>

#include "engine/core/report_key.h"
#include "engine/core/trace.h"
#include "reports/listings/super_macro.h"
#include "reports/terminal_hooks.h"
#include "smode_listing_fixture.h"
#include "store/context.h"

namespace {

class SmodeListingsGoldenTest : public SmodeListingTest {};

TEST_F(SmodeListingsGoldenTest, EachKindOfAFirstStartPrintsItsGoldenPaper) {
  struct Kind {
    const char* golden;
    std::function<int()> entry;
  };
  const Kind kinds[] = {
      {"mem_alloc.txt", S_SCAN_Prt_MemAlloc},
      {"sys_opt.txt", S_SCAN_Prt_SysOpt},
      {"prt_drv.txt", S_SCAN_Prt_PrtDrv},
      {"serial_sel.txt", S_SCAN_Prt_SerialSel},
      {"serial_parm.txt", S_SCAN_Prt_SerialParm},
      {"pgm_version.txt", S_SCAN_Prt_PgmVersion},
      {"real_key_level2.txt", [] { return S_SCAN_Prt_PgmRealKey(2); }},
      {"super_macro.txt", [] { return Sub_SCAN_Prt_SuperMacro(0, 0); }},
  };
  NewPaper(13);
  const uint32_t journal = EjWriteIndex();
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.golden);
    EXPECT_EQ(k.entry(), 0);
    ExpectGoldenPaper(k.golden, NewPaper(13));
    EXPECT_EQ(GetECRpxgp()->uwPrnLineCnt, 0);
  }
  EXPECT_EQ(EjWriteIndex(), journal) << "system-mode listings are not journalled";
}

TEST_F(SmodeListingsGoldenTest, PasswordsPrintMaskedAndNetworkLinesFollowTheirSwitches) {
  for (int z = 0; z < 5; ++z) ASSERT_EQ(SetOptBcd(smode::kZPassword[z], 1234 + z), 0);
  ASSERT_EQ(SetOptBcd(smode::kXPassword, 4321), 0);
  ASSERT_EQ(SetOptBcd(smode::kSystemClerkPassword, 9876), 0);
  uint8_t opt[300] = {};
  ASSERT_EQ(GetFileRec(F_SMODE_OPT, 0, 1, opt, sizeof opt), 1);
  opt[116] = 0x02;  // network setting on, DHCP off
  const uint8_t ip[] = {127, 0, 0, 11};
  std::memcpy(opt + 117, ip, 4);
  opt[35] |= 0x08;  // PC link over Ethernet
  opt[32] = 0x90;
  opt[33] = 0x34;
  ASSERT_EQ(PutFileRec(F_SMODE_OPT, 0, 1, opt, sizeof opt), 0);
  NewPaper(13);
  S_SCAN_Prt_SysOpt();
  const std::string paper = NewPaper(13);
  for (const char* secret : {"1234", "1235", "1238", "4321", "9876"})
    EXPECT_EQ(paper.find(secret), std::string::npos) << secret << "\n" << paper;
  EXPECT_NE(paper.find("7.  PASSWORD (0000=NO PASSWORD)   X ****"), std::string::npos) << paper;
  EXPECT_NE(paper.find("                       SYSTEM CLERK ****"), std::string::npos) << paper;
  EXPECT_NE(paper.find("  IP ADDRESS             127.0.0.11"), std::string::npos) << paper;
  EXPECT_NE(paper.find("PC CONNECTION PORT NUMBER           9034"), std::string::npos) << paper;

  opt[116] = 0x02 | 0x04;  // DHCP: no address lines
  ASSERT_EQ(PutFileRec(F_SMODE_OPT, 0, 1, opt, sizeof opt), 0);
  S_SCAN_Prt_SysOpt();
  const std::string dhcp = NewPaper(13);
  EXPECT_NE(dhcp.find("  AUTOMATICALLY GET IP ADDRESS? (DHCP) Y"), std::string::npos) << dhcp;
  EXPECT_EQ(dhcp.find("IP ADDRESS   "), std::string::npos) << dhcp;
}

TEST_F(SmodeListingsGoldenTest, RemainingMemoryShowsTheErrorOfAnAllocationThatDoesNotFit) {
  alloc_para a = *MemAllocRec();
  a.ulPlus = 65000;
  a.ulEjLines = 60000;
  a.uwEmployees = 999;
  a.uwPmixGroups = 999;
  const alloc_para keep = *MemAllocRec();
  StoreMemAllocRec(a);  // as it stands: the listing reads the stored record
  NewPaper(13);
  S_SCAN_Prt_MemAlloc();
  const std::string paper = NewPaper(13);
  EXPECT_NE(paper.find("REMAINING MEMORY IS        -000034 BYTES"), std::string::npos) << paper;
  EXPECT_NE(paper.find("1.  # OF PLU                       65000"), std::string::npos) << paper;
  StoreMemAllocRec(keep);
}

}  // namespace

namespace {

class SuperMacroReportKeyTest : public SmodeListingTest {};

// Report code 99 of the report key: with 0 the trace prints, with 1 it
// prints and the question follows; a yes empties the trace.
TEST_F(SuperMacroReportKeyTest, ReportCode99PrintsTheTraceAndAsksOnlyWithOne) {
  InstallTerminalHooks();  // as the terminal's start wires the report key
  remote_global* ctx = GetECRpxgp();
  PutSuperMacro(9984);  // a memory clear mark
  PutSuperMacro(1);
  ASSERT_GT(TraceWriteIndex(), 0);
  NewPaper(13);
  EXPECT_EQ(RegFuncReportService(ctx, 99, 0), 0);
  EXPECT_NE(NewPaper(13).find("SUPER MACRO"), std::string::npos);
  for (const std::string& l : rec_.TakeLines()) EXPECT_EQ(l.find("INITIAL SUPER MACRO?"), std::string::npos) << l;
  EXPECT_GT(TraceWriteIndex(), 0);

  rec_.QueueAnswer("yes");
  EXPECT_EQ(RegFuncReportService(ctx, 99, 1), 0);
  EXPECT_NE(NewPaper(13).find("SUPER MACRO"), std::string::npos);
  EXPECT_EQ(TraceWriteIndex(), 0) << "emptied on yes";
  EXPECT_EQ(RegFuncReportService(ctx, 99, 7), -302);
}

}  // namespace
