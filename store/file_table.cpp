// Default record file table: the fixed files with their record counts and
// sizes, the record sizes of the variable files (their counts come from the
// memory allocation). Addresses are given at layout time.
#include "store/record_files.h"

#include <array>

namespace {

constexpr file_entry E(uint16_t max, uint16_t size, uint16_t used) { return {max, size, used, 0, 0}; }
constexpr file_entry F(uint16_t max, uint16_t size) { return E(max, size, max); }

constexpr std::array<file_entry, kFileCount> MakeFileTab() {
  struct {
    std::array<file_entry, kFileCount> e{};
  } t;
  t.e[1] = F(99, 16);       // GROUP
  t.e[2] = F(800, 24);      // FUNCKEY
  t.e[3] = F(1, 132);       // GENERAL_OPT
  t.e[4] = F(1, 36);        // TAX_OPT
  t.e[5] = F(1, 40);        // DRAWER_OPT
  t.e[6] = F(1, 36);        // TRAIN_OPT
  t.e[7] = F(1, 36);        // LEVEL_OPT
  t.e[8] = F(1, 76);        // TRACK_OPT
  t.e[9] = F(1, 36);        // KPKV_OPT
  t.e[10] = F(1, 32);       // VALID_OPT
  t.e[11] = F(1, 128);      // PRINT_OPT
  t.e[12] = F(1, 32);       // RPTPRT_OPT
  t.e[13] = F(1, 36);       // REPORT_OPT
  t.e[14] = F(1, 40);       // TIMEKEEP_OPT
  t.e[15] = F(1, 300);      // SMODE_OPT
  t.e[16] = F(201, 964);    // KEYLNK
  t.e[17] = F(5, 320);      // RKBDLNK
  t.e[18] = F(8040, 12);    // NLU
  t.e[19] = F(800, 9);      // RKBDNLU
  t.e[20] = F(4, 4);        // KP_TIME
  t.e[21] = F(300, 28);     // DISP_MSG
  t.e[22] = F(300, 32);     // ERRMSG
  t.e[23] = F(250, 20);     // FINRPT_MSG
  t.e[24] = F(123, 20);     // CLKRPT_MSG
  t.e[25] = F(1, 401);      // LOGO_MSG
  t.e[26] = F(1, 121);      // VALID_MSG
  t.e[27] = F(1, 401);      // ENDORSE_MSG
  t.e[28] = F(1, 401);      // GUESTCHK_MSG
  t.e[29] = F(99, 120);     // MACRO
  t.e[30] = F(4, 100);      // STR_REP
  t.e[31] = F(6, 224);      // TAXTBL
  t.e[32] = F(11, 4);       // NON_PLU
  // ORDERMAN: 8 bytes hold its place in the fixed area; at start the file is
  // pointed at its 65000 bytes in ordinary memory.
  t.e[33] = F(8, 1);
  t.e[34] = F(9, 20);       // AUTH_OPT
  t.e[35] = F(20, 12);      // JOBCODE
  t.e[36] = F(50, 4);       // PAYRATE
  t.e[37] = F(20, 4);       // TARE
  t.e[38] = F(1, 36);       // JOURNAL_OPT
  t.e[39] = F(201, 8);      // TIMEACT_KEYBD
  t.e[40] = F(5, 8);        // TIMEACT_REALKBD
  t.e[41] = F(20, 8);       // TIMEACT_PRICE
  t.e[42] = F(99, 6);       // TIMEACT_MACRO
  t.e[43] = F(4, 8);        // TIMEACT_STRING
  t.e[44] = F(50, 24);      // CUSTOM_RPT
  t.e[45] = F(5, 16);       // SHIFT_TIME
  t.e[46] = F(21, 110);     // PRT_DRIVER
  t.e[47] = F(14, 24);      // PORT_TBL
  t.e[48] = F(40, 16);      // SYS_PRT_ROUTE
  t.e[49] = F(32, 400);     // KP_ROUTE
  t.e[50] = F(1, 16);       // KV_ROUTE
  t.e[51] = F(32, 5);       // RCPT_ROUTE
  t.e[52] = F(32, 5);       // DETL_ROUTE
  t.e[53] = F(250, 1);      // EDIT_FIN_RPT
  t.e[54] = F(123, 1);      // EDIT_EMP_RPT
  t.e[55] = F(1, 111);      // MEM_ALLOC
  t.e[56] = E(99, 9, 0);    // NFOUND_PLU
  t.e[57] = F(1, 10);       // EMP_CARD
  t.e[58] = F(7940, 1);     // G_TABLE
  t.e[59] = F(20, 27);      // BAR_PRN
  t.e[60] = F(1, 10);       // AGE_VERIFY
  t.e[62] = F(20, 21);      // VOID_REASON
  t.e[63] = F(10, 31);      // PRC_LVL_TBL
  // Variable files: record sizes only.
  t.e[75] = E(0, 20, 0);    // PMIX_GRP
  t.e[76] = E(0, 8, 0);     // PMIX_TIM
  t.e[77] = E(0, 172, 0);   // RECIPE
  t.e[78] = E(0, 16, 0);    // INGRED
  t.e[79] = E(0, 60, 0);    // CASHIER
  t.e[80] = E(0, 8, 0);     // TIME_PER
  t.e[81] = E(0, 36, 0);    // PLU_ST
  t.e[82] = E(0, 4, 0);     // PLU_INX
  t.e[85] = E(0, 30, 0);    // GRP_BY_E
  t.e[87] = E(0, 669, 0);   // DELIVERY
  for (int i = 88; i <= 91; ++i) t.e[i] = E(0, 468, 0);  // CHK_TBL1..4
  t.e[100] = E(0, 45, 0);   // EJ
  return t.e;
}

constexpr auto kTab = MakeFileTab();

// The fixed files end where the system variables begin.
constexpr uint32_t FixedEnd() {
  uint32_t off = 0;
  for (int f = 1; f <= 65; ++f) {
    off += uint32_t(kTab[f].max) * kTab[f].size;
    if (f == 43) off += 2;
  }
  return off;
}
static_assert(FixedEnd() == 392743, "fixed record files must end at 392743");

}  // namespace

const std::array<file_entry, kFileCount> axFileTabConst = kTab;
