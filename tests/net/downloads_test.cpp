// Downloads to terminal 2 (and 3), played by the test on loopback: what
// each fragment carries, and that the fragments put together are the file.
#include "net/downloads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/fake_terminal.h"
#include "net/irc_requests.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/plu_net.h"
#include "store/shell_state.h"
#include "store/store_fixture.h"
#include "store/sysvars.h"

namespace {

// Sends files, PLU changes and single items to terminals that the test plays itself: a
// FakeTerminal keeps every packet it gets and answers with a result code. The tests call the
// senders, check the head of each packet, and put the data behind the heads together again to
// compare it with the store's memory. Numbers in the heads are read low byte first. Packets
// started at the register and those from the PC link differ in their origin flag, so several cases
// run with both.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class DownloadsTest : public StoreTest {
 protected:
  // Set in the constructor, which runs before SetUp, so the base fixture finds it when it prepares
  // the store.
  DownloadsTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
    // The range 1 to 3 makes terminals 2 and 3 the ones a PLU change has to reach.
    SetOptBcd(smode::kIrcFromRegister, 1);
    SetOptBcd(smode::kIrcToRegister, 3);
    // Starts from no terminal off line, so that a 3 found later comes from the failed download.
    Shell().SetOffReg(0);
  }
  void TearDown() override {
    // The sender is a global hook that one of the tests installs. It is taken out before the store
    // goes away.
    SetPluSender(nullptr);
    StoreTest::TearDown();
  }

  static std::vector<uint8_t> FileBytes(int file) {
    const file_entry& e = paxFileTab[file];
    const uint8_t* p = FileAddr(file);
    // Only the records in use count, not the room the file was given.
    return std::vector<uint8_t>(p, p + size_t(e.used) * e.size);
  }
  // The records of the fragments, one after the other, checking the head
  // of each: command, flags (first/last as `flags` says), [0] 8, the file,
  // [3-4] the running first record, [7-8] the count and the length.
  static std::vector<uint8_t> Joined(const std::vector<ni_packet>& seen, int file, int entry,
                                     const std::vector<int>& counts, uint16_t origin = kNiOriginReg) {
    std::vector<uint8_t> out;
    // A function that returns a value cannot use ASSERT, so a wrong number of fragments is only
    // noted here. The loop below stops at the shorter of the two lists.
    EXPECT_EQ(seen.size(), counts.size());
    int first = 0;
    for (size_t k = 0; k < seen.size() && k < counts.size(); ++k) {
      const ni_packet& p = seen[k];
      SCOPED_TRACE("fragment " + std::to_string(k));
      // A transfer that fits one packet carries both marks, and a middle fragment carries neither.
      const uint16_t marks = uint16_t((k == 0 ? kNiFirst : 0) | (k + 1 == counts.size() ? kNiLast : 0));
      EXPECT_EQ(p.command, 0x3207);
      EXPECT_EQ(p.flags, origin | marks);
      EXPECT_EQ(p.data[0], 8);
      EXPECT_EQ(U16(p.data + 1), file);
      EXPECT_EQ(U16(p.data + 3), first);
      EXPECT_EQ(U16(p.data + 7), counts[k]);
      EXPECT_EQ(p.length, 9 + counts[k] * entry);
      out.insert(out.end(), p.data + 9, p.data + 9 + counts[k] * entry);
      // The next head must name the number of records already sent: with 124 a packet the
      // fragments start at 0, 124, 248 and so on.
      first += counts[k];
    }
    return out;
  }
};

TEST_F(DownloadsTest, AFileGoesInFragmentsOfWholeRecordsThatMakeUpTheFile) {
  struct Case {
    int file;
    // A packet holds 2983 bytes behind its 9-byte head, and records are not split. At 24 bytes
    // that gives 124 records, so 800 make six packets of 124 and one of 56.
    std::vector<int> counts;
  } cases[] = {
      {F_GROUP, {99}},                                   // 1584 bytes: the whole transfer at once
      {F_FUNCKEY, {124, 124, 124, 124, 124, 124, 56}},   // 800 records of 24 bytes, 124 a packet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Made anew for each file, so the packets of one transfer do not mix with those of the next.
    FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
    ASSERT_EQ(TblDll(0x3207, 2, c.file, kNiOriginReg), 0);
    EXPECT_EQ(Joined(t2.requests(), c.file, paxFileTab[c.file].size, c.counts), FileBytes(c.file));
  }
  // The PC link's downloads go in its own buffer and slot.
  FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
  ASSERT_EQ(TblDll(0x3207, 2, F_GROUP, kNiOriginPc), 0);
  EXPECT_EQ(Joined(t2.requests(), F_GROUP, 16, {99}, kNiOriginPc), FileBytes(F_GROUP));
}

TEST_F(DownloadsTest, WhatCannotOrNeedNotBeSentIsSaidBeforeAnythingGoes) {
  FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
  // Emptied here to get a file that is valid but has nothing to send.
  paxFileTab[F_PLU_ST].used = 0;
  struct Case {
    const char* what;
    // Zero does not mean that something was sent: the ports asked for from the register give 0 and
    // are skipped. The check for no requests below covers every row.
    int terminal, file, origin, result;
  } cases[] = {
      {"file 0", 2, 0, kNiOriginReg, kIrcErrBadFile},
      {"a check file", 2, F_CHK_TBL1, kNiOriginReg, kIrcErrBadFile},
      {"the journal", 2, F_EJ, kNiOriginReg, kIrcErrBadFile},
      {"terminal 0", 0, F_GROUP, kNiOriginReg, kIrcErrRange},
      {"terminal 33", 33, F_GROUP, kNiOriginReg, kIrcErrRange},
      {"a file without records", 2, F_PLU_ST, kNiOriginReg, kDllNothing},
      {"no bitmap area", 2, F_BIT_MAP, kNiOriginReg, kDllNothing},
      {"the ports from the register", 2, F_PORT_TBL, kNiOriginReg, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TblDll(0x3207, c.terminal, c.file, c.origin), c.result) << c.what;
  // PluDll takes only the files that go by PLU, so a file that TblDll would send is refused here.
  EXPECT_EQ(PluDll(0x3207, 2, F_GROUP, kNiOriginReg), kIrcErrBadFile);
  EXPECT_TRUE(t2.requests().empty());
  // From the PC link the ports are handed out.
  ASSERT_EQ(TblDll(0x3207, 2, F_PORT_TBL, kNiOriginPc), 0);
  EXPECT_EQ(t2.requests().size(), 1u);
}

TEST_F(DownloadsTest, TheFirstFailureEndsTheDownloadWithTheTerminalKept) {
  {
    // Refused at the second fragment: the error as answered, nothing after it.
    FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, U16(r.data + 3) == 0 ? 0 : -51); });
    // The terminal accepts the fragment starting at record 0 and refuses the one starting at 124.
    // Of the seven packets this file needs, only two may arrive.
    EXPECT_EQ(TblDll(0x3207, 2, F_FUNCKEY, kNiOriginReg), -51);
    EXPECT_EQ(t2.requests().size(), 2u);
  }
  // Nobody at terminal 3: off line, and the box will name it.
  EXPECT_EQ(TblDll(0x3207, 3, F_FUNCKEY, kNiOriginReg), kNiOffline);
  // Off line is told apart from a refusal: the number of the silent terminal is kept, which the
  // -51 above did not need.
  EXPECT_EQ(Shell().OffReg(), 3);
  EXPECT_EQ(PluDll(0x3207, 3, F_PLU, kNiOriginReg), kNiOffline);
}

// The default PLUs: 119 of 64 bytes (one price level), 46 a packet.
TEST_F(DownloadsTest, ThePluFileAndThePerPluFilesGoInIndexOrder) {
  const int plus = paxFileTab[F_PLU_INX].used;
  ASSERT_EQ(plus, 119);
  ASSERT_EQ(PluRecSize(), 64);
  // Index order is not record order: delete one PLU and add a code that
  // sorts first into the freed record.
  const uint8_t gone[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0x50};
  // One PLU goes and one comes, so the count of 119 taken above stays right.
  ASSERT_EQ(InMngPlu(kPluOpDelete, 1, gone), 0);
  // The code is left all zero, which sorts before every other, so the first index entry now points
  // into the middle of the file.
  price_plu_main first{};
  NewPluDftSet(&first);
  ASSERT_EQ(InMngPlu(kPluOpAdd, 1, &first), 0);

  FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
  ASSERT_EQ(PluDll(0x3207, 2, F_PLU, kNiOriginReg), 0);
  std::vector<uint8_t> expect;
  for (int i = 0; i < plus; ++i) {
    // Walks the index and not the file, as the sender must. A plain copy of the file would have
    // the new PLU in the wrong place.
    const uint8_t* rec = FileAddr(F_PLU) + size_t(Inx2Rec(i)) * 64;
    expect.insert(expect.end(), rec, rec + 64);
  }
  // At 64 bytes 46 records fit into 2983 bytes, and 119 = 46 + 46 + 27.
  EXPECT_EQ(Joined(t2.requests(), F_PLU, 64, {46, 46, 27}), expect);

  // A record of this file does not say which PLU it belongs to, so each one travels behind its
  // 9-byte code.
  const int size = paxFileTab[F_PLU_MLVL].size, entry = 9 + size;
  FakeTerminal t3(3, [](const ni_packet& r) { return NiResult(r, 0); }, t2.port());
  ASSERT_EQ(PluDll(0x3207, 3, F_PLU_MLVL, kNiOriginReg), 0);
  const std::vector<ni_packet> seen = t3.requests();
  const int per = 2983 / entry;
  std::vector<int> counts;
  for (int left = plus; left > 0; left -= per) counts.push_back(std::min(left, per));
  const std::vector<uint8_t> joined = Joined(seen, F_PLU_MLVL, entry, counts);
  // The second condition keeps the comparison inside the joined bytes when fragments are missing,
  // which Joined has already reported.
  for (int i = 0; i < plus && size_t(i + 1) * entry <= joined.size(); ++i) {
    uint8_t code[9];
    ASSERT_GE(GetPLUCode(Inx2Rec(i), code), 0);
    ASSERT_EQ(std::memcmp(&joined[size_t(i) * entry], code, 9), 0) << i;
    ASSERT_EQ(std::memcmp(&joined[size_t(i) * entry + 9], FileAddr(F_PLU_MLVL) + size_t(Inx2Rec(i)) * size, size), 0)
        << i;
  }
}

TEST_F(DownloadsTest, NoPluIsNothingToSend) {
  // Only the index count is cleared. It decides alone, whatever the PLU file itself still holds.
  paxFileTab[F_PLU_INX].used = 0;
  FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
  EXPECT_EQ(PluDll(0x3207, 2, F_PLU, kNiOriginReg), kDllNothing);
  EXPECT_TRUE(t2.requests().empty());
}

// The bitmap images and their trailer as one stream; the trailer always
// ends the last fragment whole, alone when the stream leaves less for it.
TEST_F(DownloadsTest, TheBitmapAreaTravelsWithItsTrailer) {
  struct Case {
    uint32_t area;
    // The trailer is 99 offsets of 4 bytes and a 2-byte count, 398 in all. An area of 100 gives
    // 498 in one packet. Of 3000 bytes, 2983 go first, and the other 17 with the trailer make 415.
    std::vector<int> bytes;
  } cases[] = {
      {100, {498}},          // the whole transfer at once
      {3000, {2983, 415}},   // the last fragment holds the trailer
      {2700, {2700, 398}},   // 2700 + 398 would leave 115 bytes: the trailer alone
      {5966, {2983, 2983, 398}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    alloc_para a;
    std::memcpy(&a, MemAllocRec(), sizeof a);
    a.ubFlags1 |= kAllocBitmap;
    a.ulBitmapBytes = c.area;
    ASSERT_GE(Apply(a), 0);
    uint32_t bytes = 0;
    // Asked for after Apply, because the area exists only once the new allocation is in force.
    uint8_t* area = BitmapArea(&bytes);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(bytes, c.area);
    // The pattern repeats every 256 bytes, and 2983 is no multiple of that, so swapped or shifted
    // fragments would not compare equal.
    for (uint32_t i = 0; i < bytes; ++i) area[i] = uint8_t(i * 7);
    for (int i = 0; i < 99; ++i) SetPgmU32(sysvar::kBitmapOffsets + 4 * uint32_t(i), uint32_t(1000 + i));
    paxFileTab[F_BIT_MAP].used = 3;

    FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
    ASSERT_EQ(TblDll(0x3207, 2, F_BIT_MAP, kNiOriginReg), 0);
    const auto seen = t2.requests();
    ASSERT_EQ(seen.size(), c.bytes.size());
    std::vector<uint8_t> images, trailer;
    for (size_t k = 0; k < seen.size(); ++k) {
      const ni_packet& p = seen[k];
      const bool last = k + 1 == seen.size();
      EXPECT_EQ(p.flags, kNiOriginReg | (k == 0 ? kNiFirst : 0) | (last ? kNiLast : 0)) << k;
      EXPECT_EQ(U16(p.data + 1), F_BIT_MAP);
      EXPECT_EQ(U16(p.data + 3), k);  // the fragment number
      EXPECT_EQ(U16(p.data + 7), c.bytes[k]);
      EXPECT_EQ(p.length, 9 + c.bytes[k]);
      // The receiver puts fragment k at k x 2983.
      const int image_bytes = last ? c.bytes[k] - 398 : c.bytes[k];
      if (image_bytes > 0) {
        // Since the receiver places fragments by number alone, every fragment before one that
        // carries image data must have been full.
        ASSERT_EQ(images.size(), 2983 * k);
        images.insert(images.end(), p.data + 9, p.data + 9 + image_bytes);
      }
      if (last) trailer.assign(p.data + 9 + image_bytes, p.data + 9 + c.bytes[k]);
    }
    EXPECT_EQ(images, std::vector<uint8_t>(area, area + bytes));
    ASSERT_EQ(trailer.size(), 398u);
    EXPECT_EQ(std::memcmp(trailer.data(), pxData + sysvar::kBitmapOffsets, 396), 0);
    EXPECT_EQ(U16(&trailer[396]), 3);
  }
  // The area is still allocated here. With no bitmap counted there is nothing to send all the
  // same.
  paxFileTab[F_BIT_MAP].used = 0;
  EXPECT_EQ(TblDll(0x3207, 2, F_BIT_MAP, kNiOriginReg), kDllNothing);
}

TEST_F(DownloadsTest, PluChangesGoInPacketsOfAtMost2988Bytes) {
  struct Case {
    const char* what;
    int count, size, no_fragment, origin;
    // These packets have a 4-byte head and room for 2988 bytes. Of 92-byte records 32 fit, since
    // 33 would need 3036, so 40 go as 32 and 8.
    std::vector<int> packets;
    // The values are made of bits: 0x20 for the register or 0x10 for the PC link, 0x04 for the
    // first packet and 0x08 for the last. A single packet from the register is thus 0x2C, or plain
    // 0x20 when fragment bits are not wanted.
    std::vector<uint16_t> flags;
  } cases[] = {
      {"40 of 92 bytes", 40, 92, 0, kNiOriginReg, {32, 8}, {0x24, 0x28}},
      {"one", 1, 92, 0, kNiOriginReg, {1}, {0x2C}},
      {"one without fragment bits", 1, 92, 1, kNiOriginReg, {1}, {0x20}},
      {"from the PC link", 100, 64, 0, kNiOriginPc, {46, 46, 8}, {0x14, 0x10, 0x18}},
      {"codes to delete", 3, 9, 0, kNiOriginReg, {3}, {0x2C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> records(size_t(c.count) * c.size);
    for (size_t i = 0; i < records.size(); ++i) records[i] = uint8_t(i);
    FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
    ASSERT_EQ(PluProSub(c.size == 9 ? 3 : 2, 2, c.count, records.data(), c.size, c.no_fragment, c.origin), 0);
    const auto seen = t2.requests();
    ASSERT_EQ(seen.size(), c.packets.size());
    std::vector<uint8_t> joined;
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k].command, 0x3307);
      EXPECT_EQ(seen[k].flags, c.flags[k]);
      EXPECT_EQ(seen[k].data[0], 3);
      EXPECT_EQ(seen[k].data[1], c.size == 9 ? 3 : 2);
      EXPECT_EQ(U16(seen[k].data + 2), c.packets[k]);
      EXPECT_EQ(seen[k].length, 4 + c.packets[k] * c.size);
      joined.insert(joined.end(), seen[k].data + 4, seen[k].data + 4 + c.packets[k] * c.size);
    }
    EXPECT_EQ(joined, records);
  }
  uint8_t rec[92] = {};
  EXPECT_EQ(PluProSub(2, 2, 1, rec, 0, 0, kNiOriginReg), kIrcErrTooLarge);
  // One byte more than a packet holds. The buffer has only 92 bytes, so the size must be refused
  // before any record is copied.
  EXPECT_EQ(PluProSub(2, 2, 1, rec, 2989, 0, kNiOriginReg), kIrcErrTooLarge);
}

// A PLU changed here reaches every other terminal of the range; from the
// back office, one that does not answer does not keep the others from it.
TEST_F(DownloadsTest, APluChangeReachesEveryOtherTerminalOfTheRange) {
  // MngPLU hands its changes to whatever sender is installed, so without this line nothing would
  // leave the register.
  SetPluSender(PluProSub);
  price_plu_main plu{};
  plu.aubPluCode[8] = 0x99;
  plu.aubPluCode[7] = 0x09;
  NewPluDftSet(&plu);
  {
    FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
    FakeTerminal t3(3, [](const ni_packet& r) { return NiResult(r, 0); }, t2.port());
    ASSERT_EQ(MngPLU(kPluOpAdd, &plu), 0);
    for (FakeTerminal* t : {&t2, &t3}) {
      const auto seen = t->requests();
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].flags, 0x2C);
      EXPECT_EQ(seen[0].data[1], kPluOpAdd);
      // Only the stored record size travels, which depends on the price levels and need not be the
      // size of the whole structure.
      EXPECT_EQ(std::memcmp(seen[0].data + 4, &plu, size_t(PluRecSize())), 0);
    }
  }
  // The two terminals above ended with their block, so terminal 2 no longer answers. The call must
  // still return 0 and reach terminal 3.
  FakeTerminal t3(3, [](const ni_packet& r) { return NiResult(r, 0); });
  ASSERT_EQ(OnMngPlu(kPluOpDelete, 1, plu.aubPluCode, 1, 32), 0);
  const auto seen = t3.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].flags, 0x1C);  // the PC link's
  EXPECT_EQ(seen[0].data[1], kPluOpDelete);
  // A deletion carries just the 9-byte code behind the 4-byte head, not a record.
  EXPECT_EQ(seen[0].length, 4 + 9);
}

TEST_F(DownloadsTest, SlaveInitSendsEachKindOfItemItsWay) {
  FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
  // The register's own number is accepted but sends nothing, as it already has the data.
  EXPECT_EQ(SlaveInit(GetRegNum(), F_GROUP, kNiOriginReg), 0);
  EXPECT_TRUE(t2.requests().empty());
  ASSERT_EQ(SlaveInit(2, kDllDateTime, kNiOriginReg), 0);
  ASSERT_EQ(SlaveInit(2, F_PLU_STK, kNiOriginReg), 0);
  ASSERT_EQ(SlaveInit(2, F_TAXTBL, kNiOriginReg), 0);
  const auto seen = t2.requests();
  // The stock file may need more than one packet, so its first is looked at by position and the
  // tax table's is taken from the end.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0].command, 0x3107);
  EXPECT_EQ(seen[0].length, 12);
  EXPECT_EQ(seen[0].data[0], 3);
  EXPECT_EQ(U16(seen[1].data + 1), F_PLU_STK);
  EXPECT_EQ(U16(seen.back().data + 1), F_TAXTBL);
  EXPECT_EQ(seen.back().flags, 0x2C);
}

}  // namespace
