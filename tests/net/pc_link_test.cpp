// The PC link's frame on the terminal's side: the CRC, the data frames it
// builds, where a unit of the PC ends and how a frame goes out over TCP.
// Receiving and answering are met by the PC client of tests/net/pc_link_test.py.
#include "net/pc_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/pc_ether.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that expressions such as crc >> 8 can stand in the list; a braced list of uint8_t
// would reject them as narrowing.
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(uint8_t(x));
  return b;
}

// 0xBB3D is the published check value of CRC-16/ARC for these nine digits, starting from 0.
TEST(PcLinkTest, CrcIsCrc16Arc) {
  const std::string check = "123456789";
  uint16_t crc = 0;
  for (char c : check) crc = Crc16(uint8_t(c), crc);
  EXPECT_EQ(crc, 0xBB3D);
  // GetCrc adds the ETX behind the bytes.
  EXPECT_EQ(GetCrc(reinterpret_cast<const uint8_t*>(check.data()), int(check.size())), Crc16(0x03, 0xBB3D));
}

TEST(PcLinkTest, DataFramesCarryCounterFileRangeAndCrc) {
  // The record bytes are put at offset 10 first; MakeTpack builds the header, DLE ETX and CRC
  // around them. The 16 bytes are 10 up to the data, 2 of data, 2 of DLE ETX and 2 of CRC.
  ON_TPACK[10] = 0x10;
  ON_TPACK[11] = 0xAB;
  ASSERT_EQ(MakeTpack(47, 1234, 5, 1, 2, 0), 16);
  const Bytes head(ON_TPACK, ON_TPACK + 16);
  // The CRC starts behind DLE STX and leaves out the DLE before the ETX. The counter 1234 goes out
  // as BCD 12 34, the other numbers low byte first, and the data byte 0x10 is not doubled in this
  // buffer.
  const uint16_t crc = GetCrc(ON_TPACK + 2, 10);
  EXPECT_EQ(head, B({0x10, 0x02, 0x12, 0x34, 47, 0, 5, 0, 5, 0, 0x10, 0xAB, 0x10, 0x03, crc & 0xFF, crc >> 8}));

  struct Case {
    uint16_t file, first;
    int count;
    uint16_t last;
  } cases[] = {
      {83, 10, 5, 14},
      {83, 10, 0, 10},        // no record: not below the first
      {83, 0, 0, 0},          // below 0
      {0xFFFF, 7, 3, 0},      // the application program
  };
  // Bytes 8 and 9 hold the last record, first + count - 1: 10 + 5 - 1 = 14.
  for (const Case& c : cases) {
    ASSERT_GT(MakeTpack(c.file, 0, c.first, c.count, 1, 0), 0);
    EXPECT_EQ(ON_TPACK[8] | ON_TPACK[9] << 8, c.last) << c.file << " " << c.first << " " << c.count;
  }
  EXPECT_EQ(mk_tblpack(88, 0, 10, 0, 4), 18);
  EXPECT_EQ(ON_TPACK[8] | ON_TPACK[9] << 8, 9) << "a check table's last is taken as it is";
  EXPECT_EQ(MakeTpack(83, 0, 0, 2700, 1, 0), kPcFull) << "does not fit the send buffer";
}

// The result is the length of the first complete unit, counting the six header bytes, or 0 while
// none is complete. For the frame that is 6 + 2 (DLE STX) + 1 + 2 (DLE ETX) + 2 (CRC) = 13, so the
// 0x99 stays for the next unit.
TEST(PcLinkTest, AUnitOfThePcEndsBehindItsCrcOrItsAnswer) {
  const Bytes head(aubEtherPCHeader + 1, aubEtherPCHeader + 7);
  auto unit = [&](Bytes tail) {
    Bytes u = head;
    u.insert(u.end(), tail.begin(), tail.end());
    return u;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    int want;
  } cases[] = {
      {"DLE ACK", unit(B({0x10, 0x06, 0x10, 0x02})), 8},
      {"DLE EOT", unit(B({0x10, 0x04})), 8},
      {"a frame, a byte behind it", unit(B({0x10, 0x02, 0xA0, 0x10, 0x03, 0x11, 0x22, 0x99})), 13},
      {"the second CRC byte missing", unit(B({0x10, 0x02, 0xA0, 0x10, 0x03, 0x11})), 0},
      {"a doubled DLE before 03", unit(B({0x10, 0x02, 0x10, 0x10, 0x03, 0x10, 0x03, 0x11, 0x22})), 15},
      {"an ETX before any STX", unit(B({0x10, 0x03, 0x11, 0x22})), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckEtherInput(int(c.bytes.size()), c.bytes.data()), c.want) << c.what;
}

TEST(PcLinkTest, OverTcpOnlyTheBodyIsDoubled) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  // DLE STX, the body 10 A0, DLE ETX, then a CRC of 10 10. The CRC goes out undoubled, so eight
  // bytes become nine.
  const Bytes frame = B({0x10, 0x02, 0x10, 0xA0, 0x10, 0x03, 0x10, 0x10});
  EXPECT_EQ(PCEtherWrite(sv[0], frame.data(), int(frame.size())), 0);
  EtherPCSocket = sv[0];
  EXPECT_EQ(PCEtherWrite(sv[0], frame.data(), int(frame.size())), 0);
  // The global must not keep a descriptor that is closed below, as its number can be reused.
  EtherPCSocket = -1;
  uint8_t got[32];
  // Without MSG_DONTWAIT a write that sent nothing would hang the test here.
  const ssize_t n = ::recv(sv[1], got, sizeof got, MSG_DONTWAIT);
  ASSERT_GT(n, 0) << "nothing sent";
  EXPECT_EQ(Bytes(got, got + n), B({0x10, 0x02, 0x10, 0x10, 0xA0, 0x10, 0x03, 0x10, 0x10}))
      << "the first PCEtherWrite went to no PC; the second doubles the body only";
  ::close(sv[0]);
  ::close(sv[1]);
}

}  // namespace
