// The receipt and detail routing files as a pair list: reading packs each
// register's routed slots in slot order, writing packs them into the first
// free slots in list order, and a list sized for every slot carries a full
// file through unchanged; a short list is never written past.
#include "optmodel/prt_routing.h"

#include <array>
#include <cstring>
#include <vector>

#include "store/bcd.h"
#include "store/store_fixture.h"

namespace {

using Slots = std::array<std::array<uint8_t, kRouteSlots>, kRouteRegisters>;

class PrtRoutingFileTest : public StoreTest {
 protected:
  PrtRoutingFileTest() { readyImage_ = true; }
  static Slots File(int file) {
    Slots s{};
    EXPECT_EQ(GetFileRec(file, 0, kRouteRegisters, &s[0][0], sizeof s), 1);
    return s;
  }
  static void SetFile(int file, const Slots& s) {
    ASSERT_EQ(PutFileRec(file, 0, kRouteRegisters, &s[0][0], sizeof s), 0);
  }
  static std::vector<prt_route_pair> Read(int kind, int* rc = nullptr) {
    std::array<prt_route_pair, kRoutePairs> list{};
    const int n = GetPrtRouting(list, kind);
    if (rc) *rc = n;
    std::vector<prt_route_pair> out;
    for (const prt_route_pair& p : list)
      if (p.reg != 0 || p.printer != 0) out.push_back(p);
    return out;
  }
};

TEST_F(PrtRoutingFileTest, ListsPackIntoSlotsAndComeBackInRegisterOrder) {
  struct Case {
    const char* what;
    std::vector<prt_route_pair> list;
    std::vector<std::pair<int, std::vector<uint8_t>>> records;  // register -> its slots
    std::vector<prt_route_pair> back;
  };
  const Case cases[] = {
      {"empty list", {}, {}, {}},
      {"two registers", {{5, 2}, {1, 4}, {5, 7}}, {{1, {0x04}}, {5, {0x02, 0x07}}}, {{1, 4}, {5, 2}, {5, 7}}},
      {"sixth printer dropped",
       {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}},
       {{2, {0x01, 0x02, 0x03, 0x04, 0x05}}},
       {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {"an entry with a zero is no route", {{0, 9}, {4, 0}, {3, 40}}, {{3, {0x40}}}, {{3, 40}}},
      {"the same printer twice", {{32, 12}, {32, 12}}, {{32, {0x12, 0x12}}}, {{32, 12}, {32, 12}}},
  };
  for (int kind : {kRouteReceipt, kRouteDetail}) {
    const int file = kind == kRouteReceipt ? F_RCPT_ROUTE : F_DETL_ROUTE;
    for (const Case& c : cases) {
      Slots junk{};
      junk[7][0] = 0x09;  // what stood before is replaced
      SetFile(file, junk);
      ASSERT_EQ(PutPrtRouting(c.list, kind), 0) << c.what;
      Slots want{};
      for (const auto& [reg, slots] : c.records)
        for (size_t s = 0; s < slots.size(); ++s) want[size_t(reg - 1)][s] = slots[s];
      EXPECT_EQ(File(file), want) << c.what << " kind " << kind;
      EXPECT_EQ(Read(kind), c.back) << c.what << " kind " << kind;
    }
  }
}

TEST_F(PrtRoutingFileTest, GapsCloseAndAFullFileComesBackWhole) {
  Slots s{};
  s[2][0] = 0x11;
  s[2][2] = 0x23;  // slot 2 empty
  SetFile(F_RCPT_ROUTE, s);
  const std::vector<prt_route_pair> gap = Read(kRouteReceipt);
  ASSERT_EQ(gap, (std::vector<prt_route_pair>{{3, 11}, {3, 23}}));
  ASSERT_EQ(PutPrtRouting(gap, kRouteReceipt), 0);
  EXPECT_EQ(File(F_RCPT_ROUTE)[2], (std::array<uint8_t, kRouteSlots>{0x11, 0x23, 0, 0, 0}));

  // Every slot of every register routed: all 160 pairs are read, and
  // written back they give the file as it was.
  Slots full{};
  for (int r = 0; r < kRouteRegisters; ++r)
    for (int k = 0; k < kRouteSlots; ++k) full[size_t(r)][size_t(k)] = ToBcdByte(1 + (r + k) % 40);
  SetFile(F_DETL_ROUTE, full);
  int rc = 0;
  const std::vector<prt_route_pair> all = Read(kRouteDetail, &rc);
  EXPECT_EQ(rc, kRoutePairs);
  ASSERT_EQ(all.size(), size_t(kRoutePairs));
  EXPECT_EQ(all.back(), (prt_route_pair{32, int16_t(1 + (31 + 4) % 40)}));
  ASSERT_EQ(PutPrtRouting(all, kRouteDetail), 0);
  EXPECT_EQ(File(F_DETL_ROUTE), full);
}

TEST_F(PrtRoutingFileTest, AShortListIsNeverWrittenPastAndABadSlotIsPassedOver) {
  Slots full{};
  for (auto& rec : full) rec.fill(0x01);
  SetFile(F_RCPT_ROUTE, full);
  // 40 entries of a larger array: the ones after them stay untouched.
  std::array<prt_route_pair, 41> list{};
  list[40] = {-7, -7};
  EXPECT_EQ(GetPrtRouting(std::span(list).first(40), kRouteReceipt), -51);
  EXPECT_EQ(list[39], (prt_route_pair{8, 1}));
  EXPECT_EQ(list[40], (prt_route_pair{-7, -7}));

  Slots bad{};
  bad[0][0] = 0x05;
  bad[0][1] = 0x5A;  // no packed BCD
  bad[1][0] = 0x06;
  SetFile(F_RCPT_ROUTE, bad);
  int rc = 0;
  EXPECT_EQ(Read(kRouteReceipt, &rc), (std::vector<prt_route_pair>{{1, 5}, {2, 6}}));
  EXPECT_EQ(rc, -4);

  EXPECT_EQ(PutPrtRouting({}, 2), -51);
  EXPECT_EQ(GetPrtRouting(list, -1), -51);
}

}  // namespace
