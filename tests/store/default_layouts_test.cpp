#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "store/default_layouts.h"
#include "store/func_list.h"

namespace {

func_list DefaultList(int list) {
  uint8_t raw[964];
  EXPECT_EQ(BuildDefaultFuncList(list, raw), 0) << "list " << list;
  func_list rec;
  std::memcpy(&rec, raw, sizeof rec);
  return rec;
}

bool Drawn(int key) { return key % 5 < 4 && key / 5 < 6; }

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

unsigned long long Bcd18(const uint8_t* p) {
  unsigned long long n = 0;
  for (int i = 0; i < 9; ++i) n = n * 100 + (p[i] >> 4) * 10 + (p[i] & 0x0F);
  return n;
}

bool StorableCode(unsigned code) { return code <= keycode::kFuncLast || code == keycode::kPlu; }

TEST(DefaultFuncList, MainScreenKeysAndColours) {
  const func_list rec = DefaultList(0);
  struct Case { int key; uint16_t code; uint8_t colour; } cases[] = {
      {0, 601, 7},   {9, 610, 7},    // SCREEN 1, SCREEN 10
      {10, 41, 4},   {14, 612, 4},   // EMPLOYEE1, SCREEN 12
      {15, 56, 11},  {24, 218, 11},  // GUEST #, SUBTOTAL
      {27, 69, 6},   {34, 611, 6},   // DELIVERY, SCREEN 11 (not drawn)
      {35, 119, 17}, {39, 18, 17},   // MISC TEND1, CASH
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rec.uwKeyCode[c.key], c.code) << "key " << c.key;
    EXPECT_EQ(rec.ubColor[c.key], c.colour) << "key " << c.key;
  }
  for (int k = 0; k < kFuncListKeys; ++k) EXPECT_NE(rec.uwKeyCode[k], 0) << "key " << k;
}

TEST(DefaultFuncList, EveryListHasPlainKeysEmptyTextsAndNoTrailer) {
  for (int list = 0; list <= 200; ++list) {
    const func_list rec = DefaultList(list);
    for (int k = 0; k < kFuncListKeys; ++k) {
      EXPECT_EQ(rec.ubFlag[k], kKeyPlain) << "list " << list << " key " << k;
      EXPECT_EQ(rec.acDesc[k][0], 0) << "list " << list << " key " << k;
      EXPECT_TRUE(StorableCode(rec.uwKeyCode[k])) << "list " << list << " key " << k;
      if (list != 0) {
        EXPECT_EQ(rec.ubColor[k], 0) << "list " << list << " key " << k;
      }
    }
    EXPECT_EQ(rec.aubKeyLink[0] | rec.aubKeyLink[1] | rec.ubNumChoice | rec.ubListOpt, 0)
        << "list " << list;
  }
}

TEST(DefaultFuncList, PluScreensFillTheDrawnArea) {
  for (int list : {1, 8, 13, 65, 200}) {
    const func_list rec = DefaultList(list);
    for (int k = 0; k < kFuncListKeys; ++k)
      EXPECT_EQ(rec.uwKeyCode[k], Drawn(k) ? keycode::kPlu : 0) << "list " << list << " key " << k;
  }
}

TEST(DefaultFuncList, FunctionScreens) {
  struct Case { int list, key; uint16_t code; } cases[] = {
      {9, 0, 170},  {9, 4, 174},  {9, 5, 0},                 // PRICE LVL1..5
      {10, 0, 201}, {10, 9, 155}, {10, 10, 18}, {10, 11, 21},  // RECD ACCT1, PAID OUT5, CASH, CHEQUE
      {10, 12, 0},  {10, 15, 119}, {10, 29, 133}, {10, 30, 0},  // MISC TEND1, MISC TEND15
      {11, 0, 18},  {11, 5, 119},  {11, 20, 134}, {11, 21, 0},  // CASH, MISC TEND1, MISC TEND16
      {12, 0, 136}, {12, 9, 145},  {12, 10, 0},                // MODIFIER1, MODIFIER10
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultList(c.list).uwKeyCode[c.key], c.code) << "list " << c.list << " key " << c.key;
  for (int list = 9; list <= 12; ++list)
    for (uint16_t code : DefaultList(list).uwKeyCode) EXPECT_NE(code, keycode::kPlu) << list;
}

// The default PLU numbering walks lists 1..65 key by key: 61 PLU screens of 24 keys.
TEST(DefaultFuncList, PluKeysNumberedByTheDefaultNlu) {
  int count = 0;
  int first_of_13 = 0;
  for (int list = 1; list <= 65; ++list) {
    const func_list rec = DefaultList(list);
    for (int k = 0; k < kFuncListKeys; ++k) {
      if (rec.uwKeyCode[k] != keycode::kPlu) continue;
      ++count;
      if (list == 13 && first_of_13 == 0) first_of_13 = count;
    }
  }
  EXPECT_EQ(count, 61 * 24);
  EXPECT_EQ(first_of_13, 8 * 24 + 1);
}

TEST(DefaultFuncList, ListOutOfRangeLeavesBufferAlone) {
  uint8_t raw[964];
  std::memset(raw, 0xA5, sizeof raw);
  for (int list : {-1, 201}) {
    EXPECT_EQ(BuildDefaultFuncList(list, raw), -51);
    EXPECT_EQ(raw[0], 0xA5);
    EXPECT_EQ(raw[963], 0xA5);
  }
}

struct KbdMap {
  uint8_t loc[5][320];
  uint8_t nlu[800][9];
  explicit KbdMap(int kind) { BuildDefaultKeyboardMap(kind, loc, nlu); }
  uint16_t Code(int level, int pos) const { return Le16(&loc[level][2 * (pos - 1)]); }
  unsigned long long Plu(int level, int pos) const { return Bcd18(nlu[160 * level + pos - 1]); }
};

void ExpectLevelsIdentical(const KbdMap& m) {
  for (int l = 1; l < 5; ++l) {
    EXPECT_EQ(std::memcmp(m.loc[0], m.loc[l], 320), 0) << "level " << l;
    EXPECT_EQ(std::memcmp(m.nlu[0], m.nlu[160 * l], 160 * 9), 0) << "level " << l;
  }
}

TEST(DefaultKeyboardMap, Keyboard160) {
  const KbdMap m(kKbdKind160);
  ExpectLevelsIdentical(m);
  for (int pos = 1; pos <= 120; ++pos) EXPECT_EQ(m.Code(0, pos), keycode::kPlu) << pos;
  struct Case { int pos; uint16_t code; } codes[] = {
      {121, 196}, {122, 41}, {130, 10},  // RCPT ON/OFF, EMPLOYEE1, "0"
      {136, 167}, {140, 11}, {145, 243},  // PLU, "00", FUNC.LIST#
      {150, 35},  {151, 37}, {160, 18},   // ".", DONE, CASH
  };
  for (const Case& c : codes) EXPECT_EQ(m.Code(4, c.pos), c.code) << c.pos;
  struct Plu { int pos; unsigned long long plu; } plus[] = {
      {1, 0}, {2, 9}, {10, 1}, {11, 19}, {20, 10}, {121, 129}, {160, 150},
  };
  for (const Plu& p : plus) EXPECT_EQ(m.Plu(2, p.pos), p.plu) << p.pos;
  for (int pos = 1; pos <= 160; ++pos) EXPECT_TRUE(StorableCode(m.Code(0, pos))) << pos;
}

TEST(DefaultKeyboardMap, Keyboard90) {
  const KbdMap m(kKbdKind90);
  ExpectLevelsIdentical(m);
  struct Case { int pos; uint16_t code; } codes[] = {
      {1, 1001}, {2, 92}, {6, 37},       // PLU, CURSOR UP, DONE
      {7, 1001}, {11, 1001}, {12, 169},  // PLU, PLU, PRICE INQ
      {13, 196}, {25, 40}, {31, 118},    // RCPT ON/OFF, EMPLOYEE, MDSE RETURN
      {32, 58},  {37, 241}, {38, 1001},  // INACTIVE, VOID ITEM, PLU
      {73, 250}, {79, 157}, {90, 18},    // ALPHA TEXT, % 1, CASH
      {91, 1001}, {160, 1001},
  };
  for (const Case& c : codes) EXPECT_EQ(m.Code(3, c.pos), c.code) << c.pos;
  // Rows 2..6 of columns 7-8, 9-10 and 11-12: 5..1, 10..6, 15..11.
  struct Plu { int pos; unsigned long long plu; } plus[] = {
      {38, 5}, {42, 1}, {44, 5}, {48, 1}, {50, 10}, {56, 10}, {60, 6}, {62, 15}, {72, 11},
      {37, 0}, {1, 0}, {11, 0}, {90, 0}, {91, 0}, {160, 0},
  };
  for (const Plu& p : plus) EXPECT_EQ(m.Plu(1, p.pos), p.plu) << p.pos;
  for (int pos = 1; pos <= 160; ++pos) EXPECT_TRUE(StorableCode(m.Code(0, pos))) << pos;
}

TEST(DefaultKeyboardMap, AnyOtherKindIsThe160KeyMap) {
  const KbdMap a(kKbdKind160), b(7);
  EXPECT_EQ(std::memcmp(a.loc, b.loc, sizeof a.loc), 0);
  EXPECT_EQ(std::memcmp(a.nlu, b.nlu, sizeof a.nlu), 0);
}

struct PrtCmd {
  std::vector<uint8_t> start, cancel;
};

PrtCmd Command(const uint8_t (&drv)[21][110], int type, int cmd) {
  const uint8_t* r = drv[type] + 10 * cmd;
  return {std::vector<uint8_t>(r, r + r[8]), std::vector<uint8_t>(r + 4, r + 4 + r[9])};
}

TEST(DefaultPrtDrv, Type0IsEscPos) {
  uint8_t drv[21][110];
  BuildDefaultPrtDrv(drv);
  using V = std::vector<uint8_t>;
  struct Case { int cmd; V start, cancel; } cases[] = {
      {0, {0x1B, 0x40}, {}},                          // INITIALIZE
      {1, {0x1B, 0x4D, 1}, {0x1B, 0x4D, 0}},          // COMPRESSED
      {2, {0x1D, 0x42, 1}, {0x1D, 0x42, 0}},          // RED/REV
      {3, {0x1B, 0x21, 0x20}, {0x1B, 0x21, 0}},       // EXPANDED
      {4, {0x1B, 0x45, 1}, {0x1B, 0x45, 0}},          // BOLD
      {5, {0x1B, 0x2D, 1}, {0x1B, 0x2D, 0}},          // UNDERLINE
      {6, {0x1B, 0x64}, {}},                          // LONG FEED
      {7, {0x1D, 0x56, 0x30}, {}},                    // FULL CUT
      {8, {0x1D, 0x56, 0x31}, {}},                    // PART. CUT
      {9, {0x1B, 0x21, 0}, {}},                       // STANDARD
      {10, {0x1C, 0x70, 1}, {}},                      // LOGO
  };
  for (const Case& c : cases) {
    const PrtCmd got = Command(drv, 0, c.cmd);
    EXPECT_EQ(got.start, c.start) << "command " << c.cmd;
    EXPECT_EQ(got.cancel, c.cancel) << "command " << c.cmd;
  }
}

TEST(DefaultPrtDrv, EveryTypeCanInitializeFeedAndCut) {
  uint8_t drv[21][110];
  std::memset(drv, 0xEE, sizeof drv);
  BuildDefaultPrtDrv(drv);
  for (int type = 0; type < 21; ++type) {
    for (int cmd = 0; cmd < 11; ++cmd) {
      const uint8_t* r = drv[type] + 10 * cmd;
      EXPECT_LE(r[8], 4) << type << "/" << cmd;
      EXPECT_LE(r[9], 4) << type << "/" << cmd;
      for (int i = r[8]; i < 4; ++i) EXPECT_EQ(r[i], 0) << type << "/" << cmd;
      for (int i = r[9]; i < 4; ++i) EXPECT_EQ(r[4 + i], 0) << type << "/" << cmd;
    }
    for (int cmd : {0, 3, 6, 8}) EXPECT_GT(drv[type][10 * cmd + 8], 0) << type << "/" << cmd;
  }
  EXPECT_EQ(Command(drv, 8, 2).start, (std::vector<uint8_t>{0x1B, 0x72, 1}));  // impact: red
  EXPECT_EQ(Command(drv, 17, 10).start, (std::vector<uint8_t>{0x1B, 0x67, 1}));
}

}  // namespace
