#include "store/default_pgm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "store/default_layouts.h"
#include "store/default_texts.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/plu.h"
#include "store/plu_net.h"
#include "store/store_fixture.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Rec(int file, int record) {
  Bytes v(paxFileTab[file].size);
  EXPECT_EQ(GetFileRec(file, uint16_t(record), 1, v.data()), 1) << "file " << file << " record " << record;
  return v;
}

void Put(int file, int record, const Bytes& v) {
  ASSERT_EQ(PutFileRec(file, uint16_t(record), 1, v.data()), 0) << "file " << file << " record " << record;
}

// The text field as stored: the text, then NULs up to the width.
Bytes Field(const char* text, size_t width) {
  Bytes v(width, 0);
  std::memcpy(v.data(), text, std::min(std::strlen(text), width));
  return v;
}

Bytes Slice(const Bytes& v, size_t off, size_t n) { return Bytes(v.begin() + long(off), v.begin() + long(off + n)); }

std::string Str(const Bytes& v, size_t off, size_t width) {
  std::string s(reinterpret_cast<const char*>(v.data()) + off, width);
  return s.substr(0, s.find('\0'));
}

void SetText(int file, int record, size_t off, size_t width, const char* text) {
  Bytes v = Rec(file, record);
  const Bytes f = Field(text, width);
  std::copy(f.begin(), f.end(), v.begin() + long(off));
  Put(file, record, v);
}

Bytes PluCode(uint64_t n) {
  Bytes c(kPluCodeLen, 0);
  for (int i = kPluCodeLen - 1; i >= 0; --i, n /= 100) c[size_t(i)] = uint8_t((n % 100 / 10) << 4 | n % 10);
  return c;
}

bool FindPlu(uint64_t n, price_plu_main* plu = nullptr) {
  price_plu_main buf{};
  int position;
  const bool found = SrhPLU(&buf, PluCode(n).data(), &position) >= 0;
  if (plu) *plu = buf;
  return found;
}

uint64_t Bcd(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 100 + (p[i] >> 4) * 10 + (p[i] & 0x0F);
  return v;
}

class DefaultPgm : public StoreTest {
 protected:
  DefaultPgm() { readyImage_ = true; }
};

// Each option record is the listed bytes and zeros everywhere else.
TEST_F(DefaultPgm, OptionRecordsHoldExactlyTheDefaults) {
  SetDefaultOption();
  struct Option {
    int file;
    std::vector<std::pair<int, uint8_t>> bytes;
  };
  const Option options[] = {
      {F_SMODE_OPT, {{0, 0x24}, {28, 0x84}, {29, 0x61}, {94, 0x00}, {95, 0x21}, {59, 0x04}, {60, 200}, {62, 100}}},
      {F_GENERAL_OPT,
       {{4, 0x40}, {5, 0xC0}, {7, 0x82}, {60, 0x02}, {63, 0x03}, {38, 5}, {59, 0x10},
        // EMPLOYEE1..EMPLOYEE5 linked to employees 1..5 (5 allocated), keys 6..10 to none.
        {14, 0x01}, {16, 0x02}, {18, 0x03}, {20, 0x04}, {22, 0x05},
        // Rounding: 00-02 -> 0000, 03-07 -> 0005, 08-09 -> 0010.
        {39, 0x00}, {40, 0x02}, {43, 0x03}, {44, 0x07}, {46, 0x05}, {47, 0x08}, {48, 0x09}, {50, 0x10}}},
      {F_TAX_OPT, {{1, 0x02}}},
      {F_DRAWER_OPT, {{0, 0x0E}, {6, 0x30}}},
      {F_TRAIN_OPT, {{0, 0x80}}},
      {F_LEVEL_OPT, {{1, 0x24}, {3, 1}, {7, 1}}},
      {F_TRACK_OPT, {{0, 0xC0}, {1, 0x02}, {8, 0x01}, {13, 0x01}, {18, 0x01}, {23, 0x01}}},
      {F_KPKV_OPT, {{0, 0x48}}},
      {F_VALID_OPT, {{0, 0x60}}},
      {F_PRINT_OPT,
       {{0, 0xE6}, {1, 0x21}, {2, 0x68}, {3, 0xA4}, {27, 0x40}, {6, '$'}, {9, '@'}, {12, '@'}, {15, '@'},
        {18, '@'}, {21, '@'}, {60, 192}, {61, 168}, {64, 192}, {65, 168}, {68, 192}, {69, 168}, {72, 192},
        {73, 168}, {76, 192}, {77, 168}, {80, 192}, {81, 168}, {84, 192}, {85, 168}}},
      {F_RPTPRT_OPT, {{0, 0xEE}, {2, 0x44}}},
      {F_REPORT_OPT, {{0, 0x04}, {1, 0x48}, {3, 0x02}, {7, 1}}},
      {F_TIMEKEEP_OPT, {{0, 0x12}, {2, 0x08}, {6, 0x15}}},
      {F_JOURNAL_OPT, {{2, 0x0C}}},
  };
  for (const Option& o : options) {
    Bytes want(paxFileTab[o.file].size, 0);
    for (auto [at, value] : o.bytes) want[size_t(at)] = value;
    const Bytes got = Rec(o.file, 0);
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_EQ(int(got[i]), int(want[i])) << "file " << o.file << " byte " << i;
  }
}

// The factory password is a stored default, nothing more.
TEST_F(DefaultPgm, FirstStartStoresFactoryPasswordAndResetsPowerUpCount) {
  const Bytes smode = Rec(F_SMODE_OPT, 0);
  EXPECT_EQ(Bcd(&smode[28], 2), 8461u);
  EXPECT_EQ(GetPgmU32(sysvar::kPowerUpCount), 0xFFFFFFFFu);
  EXPECT_EQ(Rec(F_GENERAL_OPT, 0)[7] & 0x80, 0x80);
}

TEST_F(DefaultPgm, NamedRecords) {
  struct Case {
    int file, record, offset, width;
    const char* text;
  };
  const Case cases[] = {
      {F_GROUP, 0, 0, 12, "GROUP1"},          {F_GROUP, 98, 0, 12, "GROUP99"},
      {F_STR_REP, 0, 72, 28, "STRING REPORT #1"}, {F_STR_REP, 3, 72, 28, "STRING REPORT #4"},
      {F_PORT_TBL, 0, 0, 12, "PORT1"},        {F_PORT_TBL, 11, 0, 12, "PORT12"},
      {F_PORT_TBL, 12, 0, 12, "PRT (R)"},     {F_PORT_TBL, 13, 0, 12, "PRT (J)"},
      {F_CASHIER, 0, 0, 12, "1 EMPLOYEE"},    {F_CASHIER, 4, 0, 12, "5 EMPLOYEE"},
      {F_AUTH_OPT, 0, 0, 12, "LEVEL 1"},      {F_AUTH_OPT, 8, 0, 12, "LEVEL 9"},
      {F_JOBCODE, 0, 0, 12, "JOB#1"},         {F_JOBCODE, 19, 0, 12, "JOB#20"},
      {F_MACRO, 0, 100, 16, "MACRO1"},        {F_MACRO, 98, 100, 16, "MACRO99"},
      {F_BAR_PRN, 0, 0, 20, "BARCODE TYPE#1"}, {F_BAR_PRN, 19, 0, 20, "BARCODE TYPE#20"},
      {F_PLU_ST, 0, 0, 12, "PLU STS 1"},      {F_PLU_ST, 9, 0, 12, "PLU STS 10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Slice(Rec(c.file, c.record), size_t(c.offset), size_t(c.width)), Field(c.text, size_t(c.width)))
        << "file " << c.file << " record " << c.record << " \"" << c.text << "\"";
  EXPECT_EQ(paxFileTab[F_CASHIER].used, 5);
  EXPECT_EQ(paxFileTab[F_PLU_ST].used, 10);
}

TEST_F(DefaultPgm, RecordSettings) {
  for (int g = 0; g < 99; ++g) EXPECT_EQ(Rec(F_GROUP, g)[12], 0x02) << "group " << g + 1;
  for (int p = 0; p < 14; ++p) {
    const Bytes r = Rec(F_PORT_TBL, p);
    EXPECT_EQ(Slice(r, 12, 3), (Bytes{0x00, 0x96, 0x00})) << "port " << p + 1;
    EXPECT_EQ(r[15], 0x08) << "port " << p + 1;
    EXPECT_EQ(r[17], 3) << "port " << p + 1;
    EXPECT_EQ(r[19], 7) << "port " << p + 1;
  }
  for (int n = 1; n <= 5; ++n) {
    const Bytes e = Rec(F_CASHIER, n - 1);
    EXPECT_EQ(Bcd(&e[24], 5), uint64_t(n)) << "operating code of employee " << n;
    EXPECT_EQ(Bcd(&e[29], 5), uint64_t(n)) << "clock-in code of employee " << n;
    EXPECT_EQ(e[34], 1) << "authority level of employee " << n;
    EXPECT_EQ(e[47], 1) << "drawer of employee " << n;
  }
  for (int l = 0; l < 9; ++l)
    EXPECT_EQ(Slice(Rec(F_AUTH_OPT, l), 12, 8), (Bytes{0x40, 0x2E, 0xE6, 0xEE, 0x6E, 0x2C, 0x80, 0x00})) << l;
  for (int s = 0; s < 10; ++s) {
    const Bytes r = Rec(F_PLU_ST, s);
    EXPECT_EQ(Slice(r, 12, 8), (Bytes{0, 0, 0, 0x6C, 0, 0, 0xEE, 0x40})) << "status group " << s + 1;
  }
  for (int r = 0; r < 250; ++r) EXPECT_EQ(Rec(F_EDIT_FIN_RPT, r)[0] & 0x02, 0x02) << r;
  for (int r = 0; r < 123; ++r) EXPECT_EQ(Rec(F_EDIT_EMP_RPT, r)[0] & 0x02, 0x02) << r;
  const Bytes lvl = Rec(F_LEVEL_OPT, 0);
  EXPECT_EQ(Slice(lvl, 2, 2), (Bytes{1, 1}));
  EXPECT_EQ(GetPgmU16(sysvar::kFixedFuncList), 0xFFFF);
  EXPECT_EQ(std::memcmp(pxData + sysvar::kActiveFuncList, Rec(F_KEYLNK, 0).data(), 964), 0);
}

// The handheld data lives in ordinary memory; its defaults must reach "extend.pgm".
TEST_F(DefaultPgm, HandheldSideGroupsSurviveRestart) {
  EXPECT_FALSE(Restart());
  Bytes ext(kExtendSize);
  ASSERT_EQ(GetFileRec(F_ORDERMAN, 0, uint16_t(kExtendSize), ext.data()), 1);
  EXPECT_EQ(ext[5259], 0x0D);
  EXPECT_EQ(ext[5260] & 0x01, 0x01);
  for (int g : {1, 2, 100})
    EXPECT_EQ(Slice(ext, kOrdSideGrpOffset + size_t(g - 1) * 560, 20),
              Field(("SIDE GROUP" + std::to_string(g)).c_str(), 20))
        << g;
  EXPECT_TRUE(FindPlu(119));
}

TEST_F(DefaultPgm, FunctionKeyNamesAndOptions) {
  struct Opt {
    int first, last;
    uint8_t s1, s2;
  };
  const Opt opts[] = {
      {16, 16, 0x08, 0},      {18, 18, 0, 0x02},      {21, 21, 0, 0x02},      {55, 55, 0, 0x02},
      {119, 134, 0, 0x02},    {31, 31, 0x02, 0},      {136, 145, 0x68, 0},    {147, 147, 0x26, 0},
      {157, 164, 0, 0x80},    {165, 165, 0, 0xA8},    {166, 166, 0, 0xC8},    {191, 191, 0x04, 0},
      {193, 193, 0xEE, 0},    {197, 200, 0x08, 0x2C}, {214, 217, 0, 0x28},    {224, 224, 0xEE, 0},
      {232, 234, 0xEC, 0x02}, {242, 242, 0x08, 0},
  };
  uint8_t s1[801] = {}, s2[801] = {};
  for (const Opt& o : opts)
    for (int c = o.first; c <= o.last; ++c) {
      s1[c] = o.s1;
      s2[c] = o.s2;
    }
  for (int c = 1; c <= kFuncKeyCount; ++c) {
    const Bytes k = Rec(F_FUNCKEY, c - 1);
    EXPECT_EQ(Slice(k, 16, 4), Bytes(4, 0)) << "amount of code " << c;
    EXPECT_EQ(int(k[20]), int(s1[c])) << "first status of code " << c;
    EXPECT_EQ(int(k[21]), int(s2[c])) << "second status of code " << c;
    EXPECT_EQ(k[22] | k[23], 0) << "code " << c;
  }

  const struct {
    int code;
    const char* name;
  } names[] = {
      {1, "1"},           {10, "0"},          {12, "000"},         {16, "CANCEL"},      {18, "CASH"},
      {31, "RESERVED"},   {34, "DSP DELIV."}, {35, "."},           {157, "% 1"},        {165, "% 9"},
      {166, "% 10"},      {232, "TIP1"},      {243, "FUNC.LIST#"}, {268, "PREV LIST"},  {280, "AUTO CASH 9"},
      {281, "RESERVED"},  {401, "MACRO1"},    {499, "MACRO99"},    {500, "RESERVED"},   {601, "SCREEN 1"},
      {800, "SCREEN 200"},
  };
  for (const auto& n : names) EXPECT_EQ(Slice(Rec(F_FUNCKEY, n.code - 1), 0, 16), Field(n.name, 16)) << n.code;
  EXPECT_STREQ(apubFuncName(34), "RESERVED");
  EXPECT_STREQ(apubFuncName(33), "TABLE DSP");
  EXPECT_STREQ(apubFuncName(800), "SCREEN 200");
}

TEST_F(DefaultPgm, ErrorTextFile) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{-1, "(NOT USE)"}, {-34, "MEMORY FULL"}, {-51, "RANGE OVER"}, {-209, "PRINT CHECK FIRST "},
               {-220, "MODIFICATION NOT ALLOWED"}, {-221, ""}, {-300, ""}};
  for (const auto& c : cases) EXPECT_EQ(Rec(F_ERRMSG, -c.code - 1), Field(c.text, kErrMsgLen)) << c.code;
}

TEST_F(DefaultPgm, LoadDefaultSetupCopiesTextsOrPrograms) {
  auto scribble = [] {
    SetText(F_ERRMSG, 33, 0, kErrMsgLen, "FULL");
    SetText(F_DISP_MSG, 9, 0, kRegDisMsgLen, "SUM");
    SetText(F_FINRPT_MSG, 73, 0, kRptMsgLen, "NETTO");
    SetText(F_CLKRPT_MSG, 0, 0, kRptMsgLen, "NETTO");
    std::memcpy(pxData + sysvar::kDescTexts + 85 * kDisMsgLen, "SURE?", 6);
    SetText(F_FUNCKEY, 17, 0, 16, "MONEY");
    Bytes list = Rec(F_KEYLNK, 3);
    list[963] = 0;
    Put(F_KEYLNK, 3, list);
    Bytes drv = Rec(F_PRT_DRIVER, 0);
    drv[0] = 0x77;
    Put(F_PRT_DRIVER, 0, drv);
  };
  auto texts_default = [] {
    return Str(Rec(F_ERRMSG, 33), 0, kErrMsgLen) == "MEMORY FULL" && Str(Rec(F_DISP_MSG, 9), 0, 28) == "TOTAL" &&
           Str(Rec(F_FINRPT_MSG, 73), 0, 20) == "NET SALES" && Str(Rec(F_CLKRPT_MSG, 0), 0, 20) == "NET SALES" &&
           std::strcmp(reinterpret_cast<const char*>(pxData + sysvar::kDescTexts + 85 * kDisMsgLen),
                       "ARE YOU SURE?") == 0;
  };
  auto programs_default = [] {
    return Str(Rec(F_FUNCKEY, 17), 0, 16) == "CASH" && (Rec(F_KEYLNK, 3)[963] & 0x02) &&
           Rec(F_PRT_DRIVER, 0)[0] == 0x1B;
  };

  const struct {
    int programs, which;
    bool texts, progs;
  } cases[] = {{0, 0, true, false}, {1, 1, true, false}, {1, 2, false, true}, {1, 0, true, true}, {0, 2, false, false}};
  for (const auto& c : cases) {
    scribble();
    LoadDefaultSetup(c.programs, c.which);
    EXPECT_EQ(texts_default(), c.texts) << c.programs << "," << c.which;
    EXPECT_EQ(programs_default(), c.progs) << c.programs << "," << c.which;
  }
  EXPECT_EQ(Rec(F_KEYLNK, 0)[963] & 0x02, 0);
}

TEST_F(DefaultPgm, TouchListsMayExitWithDone) {
  EXPECT_EQ(Rec(F_KEYLNK, 0)[963] & 0x02, 0);
  for (int n = 1; n <= 200; ++n) EXPECT_EQ(Rec(F_KEYLNK, n)[963] & 0x02, 0x02) << "list " << n;
}

TEST_F(DefaultPgm, DefaultNluNumbersPluKeysOfLists1To65) {
  const struct {
    int list, key;
    uint64_t plu;
  } cases[] = {
      {0, 0, 0},    {1, 0, 1},     {1, 3, 4},    {1, 4, 0},    {1, 5, 5},    {1, 28, 24},  {1, 29, 0},
      {2, 0, 25},   {8, 28, 192},  {9, 0, 0},    {12, 39, 0},  {13, 0, 193}, {65, 28, 1464}, {66, 0, 0},
      {200, 0, 0},
  };
  for (const auto& c : cases) {
    const Bytes r = Rec(F_NLU, c.list * 40 + c.key);
    EXPECT_EQ(Bcd(r.data(), 9), c.plu) << "list " << c.list << " key " << c.key;
    EXPECT_EQ(Slice(r, 9, 3), Bytes(3, 0)) << "list " << c.list << " key " << c.key;
  }
}

TEST_F(DefaultPgm, DefaultPlusFollowTheAllocation) {
  price_plu_main plu{};
  ASSERT_TRUE(FindPlu(1, &plu));
  EXPECT_EQ(std::string(plu.acDesc, 20), std::string("PLU1") + std::string(16, '\0'));
  EXPECT_TRUE(FindPlu(119));
  EXPECT_FALSE(FindPlu(120));
  EXPECT_EQ(PluCount(), 119);

  const struct {
    uint32_t plus;
    uint16_t levels;
    uint8_t no_make;
    int count;
  } cases[] = {{500, 5, 0, 119}, {50, 1, 0, 50}, {119, 2, 0, 119}, {50, 1, 1, 0}};
  for (const auto& c : cases) {
    alloc_para a = DefaultMemAlloc();
    a.ulPlus = c.plus;
    a.uwPriceLevels = c.levels;
    ubDoNotMakePlu = c.no_make;
    ASSERT_GE(Apply(a), 0) << c.plus;
    EXPECT_EQ(PluCount(), c.count) << c.plus;
    EXPECT_EQ(FindPlu(uint64_t(c.count) + 1), false) << c.plus;
    if (c.count == 0) continue;
    ASSERT_TRUE(FindPlu(uint64_t(c.count), &plu)) << c.plus;
    EXPECT_EQ(Str(Bytes(plu.acDesc, plu.acDesc + 20), 0, 20), "PLU" + std::to_string(c.count));
    EXPECT_EQ(plu.ubGroup, 0x01);
    EXPECT_EQ(Bytes(plu.aubStatus, plu.aubStatus + 2), (Bytes{0x00, 0x01}));
    EXPECT_EQ(plu.ubFlags, kPluPreset | kPluOverride);
    EXPECT_EQ(Bytes(plu.axLevel[0].aubPrice, plu.axLevel[0].aubPrice + 4), (Bytes{0, 0, 0x01, 0}));
    for (int l = 0; l < c.levels; ++l) EXPECT_EQ(plu.axLevel[l].ubLevel, l + 1) << "level " << l << " of " << c.plus;
  }
  ubDoNotMakePlu = 0;
}

int g_sent = 0;
int CountingSender(int, int, int, const void*, int, int, int) {
  ++g_sent;
  return 0;
}

// A new allocation on one terminal must not overwrite the other terminals'
// PLUs with the defaults, even with a register range set for PLU changes.
TEST_F(DefaultPgm, DefaultPlusAreNeverSent) {
  SetPluSender(CountingSender);
  Bytes smode = Rec(F_SMODE_OPT, 0);
  smode[4] = 0x01;
  smode[5] = 0x32;
  Put(F_SMODE_OPT, 0, smode);

  // The sender is reached by a programmed change.
  price_plu_main plu{};
  const Bytes code = PluCode(7777);
  std::memcpy(plu.aubPluCode, code.data(), code.size());
  EXPECT_EQ(MngPLU(kPluOpAdd, &plu), 0);
  ASSERT_GT(g_sent, 0);

  g_sent = 0;
  alloc_para a = DefaultMemAlloc();
  a.ulPlus = 300;
  ASSERT_GE(Apply(a), 0);
  EXPECT_EQ(PluCount(), 119);
  EXPECT_EQ(g_sent, 0);

  std::memset(pubSram, 0, 4);  // next start is a first start
  EXPECT_TRUE(Restart());
  EXPECT_EQ(PluCount(), 119);
  EXPECT_EQ(g_sent, 0);
  SetPluSender(nullptr);
}

TEST_F(DefaultPgm, PartialDefaultKeepsProgrammingAndRestoresVariableFiles) {
  SetText(F_FUNCKEY, 17, 0, 16, "MONEY");
  Bytes cash = Rec(F_FUNCKEY, 17);
  cash[20] = 0x55;
  Put(F_FUNCKEY, 17, cash);
  Bytes smode = Rec(F_SMODE_OPT, 0);
  smode[28] = 0x12;
  smode[29] = 0x34;
  Put(F_SMODE_OPT, 0, smode);
  Bytes gen = Rec(F_GENERAL_OPT, 0);
  gen[7] = 0;
  Put(F_GENERAL_OPT, 0, gen);
  SetText(F_ERRMSG, 33, 0, kErrMsgLen, "FULL");
  SetText(F_GROUP, 0, 0, 12, "DRINKS");
  SetText(F_CASHIER, 0, 0, 12, "ANNA");
  Bytes kbd = Rec(F_RKBDLNK, 0);
  kbd[0] = 0x12;
  Put(F_RKBDLNK, 0, kbd);
  price_plu_main plu{};
  const Bytes code = PluCode(5000);
  std::memcpy(plu.aubPluCode, code.data(), code.size());
  ASSERT_EQ(SramMngPLU(kPluOpAdd, &plu), 0);

  alloc_para a = DefaultMemAlloc();
  a.uwEmployees = 7;
  a.uwMnmTables = 3;
  ASSERT_GE(Apply(a), 0);

  const Bytes key = Rec(F_FUNCKEY, 17);
  EXPECT_EQ(Str(key, 0, 16), "MONEY");
  EXPECT_EQ(key[20], 0x55);
  EXPECT_EQ(Bcd(&Rec(F_SMODE_OPT, 0)[28], 2), 1234u);
  EXPECT_EQ(Rec(F_GENERAL_OPT, 0)[7], 0x80);  // consolidation set again, the rest kept
  EXPECT_EQ(Str(Rec(F_ERRMSG, 33), 0, kErrMsgLen), "FULL");
  EXPECT_EQ(Str(Rec(F_GROUP, 0), 0, 12), "DRINKS");

  EXPECT_EQ(paxFileTab[F_CASHIER].used, 7);
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(Str(Rec(F_CASHIER, n - 1), 0, 12), std::to_string(n) + " EMPLOYEE");
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(Str(Rec(F_MNM_TBL, t - 1), 0, 20), "DISCOUNT#" + std::to_string(t));
  EXPECT_FALSE(FindPlu(5000));
  EXPECT_EQ(PluCount(), 119);
  uint8_t loc[5][320], nlu[800][9];
  BuildDefaultKeyboardMap(kKbdKind160, loc, nlu);
  EXPECT_EQ(Rec(F_RKBDLNK, 0), Bytes(loc[0], loc[0] + 320));
}

TEST_F(DefaultPgm, PartialDefaultLaysOutTheFittedKeyboard) {
  static uint8_t loc[5][320], nlu[800][9];
  for (int kind : {kKbdKind90, kKbdKind160}) {
    pubSram[kHdrKbdKind] = kind == kKbdKind90 ? 0x40 : 0x00;
    SetSysConf(pubSram);
    ASSERT_GE(Apply(DefaultMemAlloc()), 0);
    BuildDefaultKeyboardMap(kind, loc, nlu);
    Bytes got_loc(sizeof loc), got_nlu(sizeof nlu);
    ASSERT_EQ(GetFileRec(F_RKBDLNK, 0, 5, got_loc.data()), 1);
    ASSERT_EQ(GetFileRec(F_RKBDNLU, 0, 800, got_nlu.data()), 1);
    EXPECT_EQ(got_loc, Bytes(&loc[0][0], &loc[0][0] + sizeof loc)) << "kind " << kind;
    EXPECT_EQ(got_nlu, Bytes(&nlu[0][0], &nlu[0][0] + sizeof nlu)) << "kind " << kind;
  }
}

TEST_F(DefaultPgm, FullDefaultResetsSystemVariables) {
  SetPgmU32(sysvar::kPowerUpCount, 7);
  SetPgmU16(sysvar::kSuperMacroIdx, 5);
  SetPgmU16(sysvar::kSuperMacroWrap, 1);
  SetPgmU16(sysvar::kPluFreeHead, 3);
  SetPgmU16(sysvar::kFixedFuncList, 4);
  std::memset(pxData + sysvar::kTimeActLastMin, 0, 212);
  ubTimeActFail = 3;
  SetDefaultPGM(0);
  EXPECT_EQ(GetPgmU32(sysvar::kPowerUpCount), 0xFFFFFFFFu);
  EXPECT_EQ(GetPgmU16(sysvar::kSuperMacroIdx), 0);
  EXPECT_EQ(GetPgmU16(sysvar::kSuperMacroWrap), 0);
  EXPECT_EQ(GetPgmU16(sysvar::kPluFreeHead), 0xFFFF);
  EXPECT_EQ(GetPgmU16(sysvar::kFixedFuncList), 0xFFFF);
  EXPECT_EQ(Bytes(pxData + sysvar::kTimeActLastMin, pxData + sysvar::kTimeActLastMin + 212), Bytes(212, 0xFF));
  EXPECT_EQ(ubTimeActFail, 0);
  EXPECT_EQ(pxData[sysvar::kPrjDaySlot], 0);
  date_time now{};
  ClockRead(&now);
  int32_t day;
  std::memcpy(&day, pxData + sysvar::kPrjDay, 4);
  const int today = CalcDay(&now);
  EXPECT_TRUE(day == today || day == today - 1) << day << " vs " << today;  // midnight may pass
}

TEST_F(DefaultPgm, TimeActivationAndShiftTables) {
  const Bytes level{0x99, 0x99, 0xEE, 0x02, 0x99, 0x99, 0x00, 0x00};
  const Bytes price{0x99, 0x99, 0xEE, 0x02, 0x99, 0x99, 0x00, 0x01};
  const struct {
    int file, records;
    Bytes rec;
  } cases[] = {
      {F_TIMEACT_KEYBD, 201, level},
      {F_TIMEACT_REALKBD, 5, level},
      {F_TIMEACT_PRICE, 20, price},
      {F_TIMEACT_MACRO, 99, {0x99, 0x99, 0x00, 0x00, 0xEE, 0x02}},
      {F_TIMEACT_STRING, 4, {0x00, 0x99, 0x99, 0x00, 0x00, 0xEE, 0x02, 0x00}},
      {F_KP_TIME, 4, {0x99, 0x99, 0x00, 0x00}},
  };
  for (const auto& c : cases)
    for (int r : {0, c.records - 1}) EXPECT_EQ(Rec(c.file, r), c.rec) << "file " << c.file << " record " << r;

  Bytes shift0(16, 0);
  shift0[14] = 0x23;
  shift0[15] = 0x59;
  EXPECT_EQ(Rec(F_SHIFT_TIME, 0), shift0);
  Bytes later(16, 0);
  std::fill(later.begin() + 12, later.end(), 0x99);
  for (int r = 1; r < 5; ++r) EXPECT_EQ(Rec(F_SHIFT_TIME, r), later) << r;

  uint8_t mask[2] = {0x01, 0xFF};
  SetWeekData(mask);
  EXPECT_EQ(Bytes(mask, mask + 2), (Bytes{0xEE, 0x02}));
}

// Period i of the day: bytes 0-3 start and end HHMM, byte 4 bit 0x02.
void ExpectPeriod(int file, int i, int start, int end) {
  const Bytes r = Rec(file, i);
  EXPECT_EQ(Bcd(&r[0], 2), uint64_t(start)) << "file " << file << " period " << i;
  EXPECT_EQ(Bcd(&r[2], 2), uint64_t(end)) << "file " << file << " period " << i;
  EXPECT_EQ(Slice(r, 4, 4), (Bytes{0x02, 0, 0, 0})) << "file " << file << " period " << i;
}

TEST_F(DefaultPgm, TimePeriodsOf24_48And96) {
  ExpectPeriod(F_TIME_PER, 0, 0, 59);
  ExpectPeriod(F_TIME_PER, 1, 100, 159);
  ExpectPeriod(F_TIME_PER, 23, 2300, 2359);
  ExpectPeriod(F_PMIX_TIM, 23, 2300, 2359);

  // More periods than allocated records: nothing is written.
  SetTimePeriod(F_TIME_PER, 48);
  ExpectPeriod(F_TIME_PER, 1, 100, 159);

  alloc_para a = DefaultMemAlloc();
  a.uwTimePeriods = 96;
  a.uwPmixPeriods = 48;
  ASSERT_GE(Apply(a), 0);
  const struct {
    int file, i, start, end;
  } cases[] = {
      {F_PMIX_TIM, 0, 0, 29},       {F_PMIX_TIM, 1, 30, 59},      {F_PMIX_TIM, 3, 130, 159},
      {F_PMIX_TIM, 47, 2330, 2359}, {F_TIME_PER, 0, 0, 14},       {F_TIME_PER, 3, 45, 59},
      {F_TIME_PER, 5, 115, 129},    {F_TIME_PER, 95, 2345, 2359},
  };
  for (const auto& c : cases) ExpectPeriod(c.file, c.i, c.start, c.end);
}

date_time Date(int day, int month, int year) {
  date_time dt{};
  dt.day = uint8_t(day);
  dt.month = uint8_t(month);
  dt.year = uint16_t(year);
  return dt;
}

TEST(Calendar, DayNumbersAndInvalidDates) {
  const struct {
    int day, month, year;
    int number, expanded;
  } cases[] = {
      {1, 1, 1998, 1827, 1998}, {1, 3, 2000, 2617, 2000}, {29, 2, 2000, 2616, 2000}, {29, 2, 2001, -1, 2001},
      {1, 1, 98, 1827, 1998},   {31, 12, 99, 2556, 1999}, {5, 1, 5, 4388, 2005},     {1, 1, 2100, -1, 2100},
      {31, 12, 1997, -1, 1997}, {0, 1, 2000, -1, 2000},   {1, 0, 2000, -1, 2000},    {1, 13, 2000, -1, 2000},
      {31, 4, 2000, -1, 2000},  {32, 1, 2000, -1, 2000},
  };
  for (const auto& c : cases) {
    date_time dt = Date(c.day, c.month, c.year);
    EXPECT_EQ(CalcDay(&dt), c.number) << c.day << "/" << c.month << "/" << c.year;
    const int year = dt.year;
    EXPECT_EQ(year, c.expanded) << c.day << "/" << c.month << "/" << c.year;
  }
  date_time y2k = Date(1, 1, 2000);
  EXPECT_EQ(week_day(&y2k), 6);
  date_time bad = Date(29, 2, 2001);
  EXPECT_EQ(week_day(&bad), 20);
  date_time short_year = Date(1, 1, 0);
  EXPECT_EQ(week_day(&short_year), 6);
  const int year = short_year.year;
  EXPECT_EQ(year, 2000);
}

// Every valid day against the standard calendar: consecutive numbers, right weekday.
TEST(Calendar, EveryDayOf1998To2099) {
  using namespace std::chrono;
  int expected = 1827;
  for (sys_days d = sys_days{1998y / January / 1}; d <= sys_days{2099y / December / 31}; d += days{1}, ++expected) {
    const year_month_day ymd{d};
    date_time dt = Date(int(unsigned(ymd.day())), int(unsigned(ymd.month())), int(ymd.year()));
    ASSERT_EQ(CalcDay(&dt), expected) << int(ymd.year()) << "-" << unsigned(ymd.month()) << "-" << unsigned(ymd.day());
    ASSERT_EQ(week_day(&dt), int(weekday{d}.c_encoding())) << int(ymd.year()) << "-" << unsigned(ymd.month());
  }
}

}  // namespace
