// Kitchen video records as the kitchen controller receives them on a
// pseudo-terminal: item and end records field by field, packets of 36,
// the order commands, the offline paths and the checks on packets that
// come from elsewhere.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "devices/print.h"
#include "devices/serial_port.h"
#include "engine/kitchen/kitchen.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/tax.h"
#include "platform/pty_fixture.h"
#include "store/context.h"
#include "store/itemz.h"
#include "store/record_files.h"
#include "support/devices/paper.h"

namespace {

constexpr int kPort = 2;
constexpr int kKvGroupSt = 1;    // status group: on the kitchen video, KV group 7, colour 12, auto grill
constexpr int kCondSt = 2;       // condiment group on the kitchen video, KV group 0
constexpr int kNoKvSt = 3;       // not on the kitchen video
const std::string kCrLf = "\r\n";

// Fixture that puts a pseudo-terminal on port 2 and points the kitchen video route of register 1
// at it, so a test reads back the bytes the controller would get. Tests fill the item table and
// the kitchen entries through Add and then call the send functions directly.
class KitchenVideoTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    for (int i = 0; i < 14; ++i) PrintRelease(i);
    SetPortKind(kPort, kDevVideo);
    // The port kind and the pseudo-terminal are set before InitSerialPorts runs, so the ports come
    // up already pointing at pty_.
    pty_.UseFor(kPort);
    InitSerialPorts();
    Route(1, 0, kPort);
    // These bytes come back in the item record: colour 0x12 as "12" at offset 73, auto grill 0x02
    // as "1" at 75, KV group 0x07 as "07" at 37.
    SetGroup(kKvGroupSt, 0x04, 0x12, 0x02, 0x07);
    SetGroup(kCondSt, 0x04, 0x03, 0, 0);
    SetGroup(kNoKvSt, 0, 0, 0, 0);
    ASSERT_NE(ctx_->pxItemzTbl, nullptr);
    ASSERT_NE(KpItems(ctx_), nullptr);
    ctx_->pxItemzTbl->count = 0;
    ctx_->swKpItemCnt = 0;
    ctx_->uwKvSeq = 1;
    ctx_->ubRecallMark = 0;
    ctx_->ubTrainMode = 0;
    // Longer than the record's order field, which keeps the last four digits: 30042 is sent as
    // "0042".
    ctx_->ulKpOrderNo = 30042;
    ctx_->aubTableNo[0] = 0x00;
    ctx_->aubTableNo[1] = 0x12;
    // Packed BCD, two digits a byte, so these five bytes are sent as "0000000123". The table
    // number above works the same way: 0x00 0x12 gives "0012".
    const uint8_t check[5] = {0, 0, 0, 0x01, 0x23};
    std::memcpy(ctx_->aubCheckNo, check, 5);
    ctx_->xTransOpt.ubDestination = 2;
    // With the name empty, the end record falls back to the number, and employee 7 shows as
    // "EMPLOYEE#007".
    std::memset(ctx_->acEmpName, 0, sizeof ctx_->acEmpName);
    ctx_->swEmpNo = 7;
    ctx_->slPrevBal = 0;
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the ports are closed before the base fixture is taken down.
    CloseSerialPorts();
    RegisterTest::TearDown();
  }

  static void SetPortKind(int port, int kind) {
    uint8_t rec[kPortRecSize] = {};
    // Reads the record first, so the settings other than kind and retry keep their values.
    ASSERT_GE(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    rec[kPortKind] = uint8_t(kind);
    rec[kPortRetry] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  // kv_route: REG#, backup PRINTER# (packed BCD), port in bits 1..3.
  static void Route(int reg, uint8_t backup, int port) {
    uint8_t rec[16] = {};
    // Packs two decimal digits into one byte: register 33 gives 3 << 4 | 3 = 0x33. This holds for
    // 0 to 99.
    rec[10] = uint8_t((reg / 10) << 4 | reg % 10);
    rec[11] = backup;
    // The shift leaves bit 0 clear: port 2 is stored as 0x04 and port 7 as 0x0E, the largest that
    // three bits hold.
    rec[12] = uint8_t(port << 1);
    ASSERT_EQ(PutFileRec(F_KV_ROUTE, 0, 1, rec), 0);
  }
  static void SetGroup(int n, uint8_t b16, uint8_t colour, uint8_t b19, uint8_t kv_group) {
    uint8_t g[36] = {};
    // A read returns the number of records, hence 1, while a successful write returns 0.
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, g), 1);
    g[16] = b16;
    g[19] = b19;
    g[21] = colour;
    g[34] = kv_group;
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(n - 1), 1, g), 0);
  }

  // Adds an item line and its kitchen entry; the entry's index.
  int Add(const char* desc, int status, int32_t qty, int32_t amount, uint8_t flags = 0) {
    // Builds both halves of an order line: the item with its text and amounts, and the kitchen
    // entry that points to it through uwItem. The returned index is the entry's, which is what
    // SendKv takes as its range.
    itemz_tbl* t = ctx_->pxItemzTbl;
    const int i = t->count++;
    itemz_rec* r = ItemRec(t, i);
    *r = itemz_rec{};
    r->ubType = ITM_PLU;
    r->uwStatus = uint16_t(status);
    r->slQty = qty;
    itemz_aux* a = ItemAux(t, i);
    *a = itemz_aux{};
    // Descriptions are padded with blanks and not ended by a zero byte, which is why "NO ONION" is
    // expected with eight blanks up to the 16 characters of its field.
    std::memset(a->acDesc, ' ', sizeof a->acDesc);
    std::memcpy(a->acDesc, desc, std::strlen(desc));
    a->slQty = qty;
    a->slAmount = amount;
    const int k = ctx_->swKpItemCnt++;
    kp_item& e = KpItems(ctx_)[k];
    e = kp_item{};
    e.ubFlags = flags;
    e.uwItem = uint16_t(i);
    // A void is negative in the kitchen entry only; the item line keeps its positive figures. SOUP
    // at 100 and 450 gets an entry of -100 and -450.
    const int32_t sign = (flags & kKpVoid) ? -1 : 1;
    e.slQty = sign * qty;
    e.slAmount = sign * amount;
    return k;
  }

  Pty pty_;
};

TEST_F(KitchenVideoTest, ItemAndEndRecordsFieldByField) {
  // A negative total checks the signs of the end record: -123 + 500 from the previous balance
  // gives the "0000000377+" at offset 44.
  TransTaxBlk(ctx_)->axAble[TAX_REC_SALE].slTotal = -123;
  ctx_->slPrevBal = 500;
  Add("BURGER DELUXE LARGE", kKvGroupSt, 200, 1250);
  Add("NO ONION", kCondSt, 100, 0, kKpCondiment);
  ASSERT_EQ(SendKv(ctx_, 0, 1, '4', 0), 0);
  // One CR LF opens the packet, then come two item records of 82 bytes and an end record of 69, so
  // the records start at 2, 84 and 166.
  const std::string got = pty_.Read(2 + 82 + 82 + 69);
  ASSERT_EQ(got.size(), 2u + 82 + 82 + 69);
  EXPECT_EQ(got.substr(0, 2), kCrLf);
  const std::string item = got.substr(2, 82), cond = got.substr(84, 82), end = got.substr(166, 69);

  // The part shared by the records, offsets 0 to 20: "01", order, table, check number and a last
  // digit equal to the ubDestination of SetUp. The record type follows at offset 21.
  const std::string head = "01" "0042" "0012" "0000000123" "2";
  // Quantities are held in hundredths and sent as whole units, so 200 becomes "00000002+", while
  // the amount 1250 is sent as it is. The sequence at offset 76 counts on from item to condiment.
  const struct {
    const std::string* rec;
    int at;
    std::string want;
  } fields[] = {
      {&item, 0, head + "1"},
      {&item, 22, "1"},
      {&item, 23, "00000000000000"},
      {&item, 37, "07"},
      {&item, 39, "BURGER DELUXE LA"},
      {&item, 55, "00000002+"},
      {&item, 64, "00001250+"},
      {&item, 73, "12"},
      {&item, 75, "1"},
      {&item, 76, "001"},
      {&item, 79, "0"},
      {&item, 80, kCrLf},
      {&cond, 21, "1"},
      {&cond, 22, "2"},
      {&cond, 37, "07"},  // its own group has KV group 0: the main item's
      {&cond, 39, "NO ONION        "},
      {&cond, 55, "00000001+"},
      {&cond, 64, "00000000+"},
      {&cond, 73, "03"},
      {&cond, 75, "0"},
      {&cond, 76, "002"},
      {&end, 0, head + "4"},
      {&end, 22, "0000000123-"},
      {&end, 33, "0000000500+"},
      {&end, 44, "0000000377+"},
      {&end, 55, "EMPLOYEE#007"},
      {&end, 67, kCrLf},
  };
  for (const auto& f : fields) EXPECT_EQ(f.rec->substr(size_t(f.at), f.want.size()), f.want) << "offset " << f.at;
  EXPECT_EQ(ctx_->ubKvUsed, 1);
  // A successful send leaves two traces: the flag for the whole sale, checked above, and the sent
  // mark on the entry.
  EXPECT_EQ(KpItems(ctx_)[0].ulSent & kKpSentKv, kKpSentKv);
}

TEST_F(KitchenVideoTest, VoidAndRecalledItems) {
  ctx_->ubRecallMark = 1;
  ctx_->ubTrainMode = 1;
  std::strcpy(ctx_->acEmpName, "ANNA");
  Add("SOUP", kKvGroupSt, 100, 450, kKpVoid);
  Add("XTRA HOT", kCondSt, 0, 0, kKpVoid | kKpCondiment);
  ASSERT_EQ(SendKv(ctx_, 0, 1, '3', 0), 0);
  const std::string got = pty_.Read(2 + 82 + 82 + 69);
  ASSERT_EQ(got.size(), 2u + 82 + 82 + 69);
  const std::string item = got.substr(2, 82), cond = got.substr(84, 82), end = got.substr(166, 69);
  // Against the plain sale of the test before, the item's offsets 21, 22 and 79 go from 1, 1, 0 to
  // 2, 3, 1, and the condiment's offset 22 from 2 to 4.
  EXPECT_EQ(item[21], '2');
  EXPECT_EQ(item[22], '3');
  EXPECT_EQ(item.substr(55, 18), "00000001-00000450+");  // the void sign is taken off the amount once more
  EXPECT_EQ(item[79], '1');
  EXPECT_EQ(cond[22], '4');
  // The quantity is zero, and zero times -1 is still zero, so this minus must come from the void
  // flag and not from the number.
  EXPECT_EQ(cond.substr(55, 9), "00000000-");
  EXPECT_EQ(end[21], '3');
  EXPECT_EQ(end.substr(55, 12), "ANNA        ");
}

TEST_F(KitchenVideoTest, AmountsBeyondTheFieldShowItsMaximum) {
  Add("CATERING", kKvGroupSt, 100, 123456789);
  Add("CATERING", kKvGroupSt, 100, 2147483647);
  // The field has eight digits. Cutting 100000050 down to its last eight would show 00000050, a
  // believable but wrong amount, so the expected result is the maximum, here for a void too.
  Add("CATERING", kKvGroupSt, 100, 100000050, kKpVoid);
  ASSERT_EQ(SendKv(ctx_, 0, 2, '0', 1), 0);
  const std::string got = pty_.Read(2 + 3 * 82);
  ASSERT_EQ(got.size(), 2u + 3 * 82);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got.substr(2 + 82 * size_t(i) + 64, 9), "99999999+") << i;
}

TEST_F(KitchenVideoTest, HeaderFields) {
  // The rows cover padding (7 becomes "0007"), cutting to the last four digits (1234567 becomes
  // "4567") and a table byte 0x0A that is not valid BCD, which comes out as "00".
  const struct {
    uint32_t order;
    uint8_t table[2];
    uint8_t check[5];
    std::string want;  // offsets 2..19
  } cases[] = {
      {30042, {0x00, 0x12}, {0, 0, 0, 0x01, 0x23}, "0042" "0012" "0000000123"},
      {7, {0x12, 0x34}, {0x12, 0x34, 0x56, 0x78, 0x90}, "0007" "1234" "1234567890"},
      {1234567, {0x0A, 0x00}, {0, 0, 0, 0, 0}, "4567" "0000" "0000000000"},
  };
  for (const auto& c : cases) {
    ctx_->ulKpOrderNo = c.order;
    std::memcpy(ctx_->aubTableNo, c.table, 2);
    std::memcpy(ctx_->aubCheckNo, c.check, 5);
    char rec[kKvRecLen] = {};
    MkKvHead(ctx_, rec, '5');
    EXPECT_EQ(std::string(rec + 2, 18), c.want) << c.order;
    EXPECT_EQ(std::string(rec, 2), "01");
    EXPECT_EQ(rec[21], '5');
  }
}

TEST_F(KitchenVideoTest, ThirtySevenItemsMakeTwoPackets) {
  for (int i = 0; i < 37; ++i) Add("FRIES", kKvGroupSt, 100, 300);
  ASSERT_EQ(SendKv(ctx_, 0, 36, '4', 0), 0);
  // The first packet is full at 2 + 36 * 82 = 2954 bytes. The second has its own CR LF, the 37th
  // item and the end record.
  const size_t first = 2 + 36 * 82, second = 2 + 82 + 69;
  const std::string got = pty_.Read(first + second);
  ASSERT_EQ(got.size(), first + second);
  EXPECT_EQ(got.substr(0, 2), kCrLf);
  EXPECT_EQ(got.substr(first, 2), kCrLf);
  for (int i = 0; i < 37; ++i) {
    // For i = 36 the item is the first of the second packet, at first + 2 + 0 = 2956. Its sequence
    // is still "037", as numbering does not restart with a packet.
    const size_t at = (i < 36 ? 2 : first + 2) + size_t(i % 36) * 82;
    EXPECT_EQ(got[at + 21], '1') << i;
    char seq[12];
    std::snprintf(seq, sizeof seq, "%03d", i + 1);
    EXPECT_EQ(got.substr(at + 76, 3), seq);
  }
  EXPECT_EQ(got[first + 2 + 82 + 21], '4');
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(KitchenVideoTest, WhatASendWithoutKitchenVideoItemsWrites) {
  Add("SODA", kNoKvSt, 100, 150);
  Add("SIDE SALAD", kKvGroupSt, 100, 150);
  // Both entries drop out, for different reasons: the soda through its status group, the salad
  // through this flag on its line although its group is on the video.
  ItemRec(ctx_->pxItemzTbl, 1)->ubFlag6 |= kItm6NoKitchen;
  // A tender still tells the kitchen the order ended.
  ASSERT_EQ(SendKv(ctx_, 0, 1, '4', 0), 0);
  const std::string got = pty_.Drain();
  ASSERT_EQ(got.size(), 2u + 69);
  EXPECT_EQ(got[2 + 21], '4');
  // A void send and a real-time flush with nothing for the kitchen write nothing.
  Add("SODA", kNoKvSt, 100, 150, kKpVoid);
  EXPECT_EQ(SendKv(ctx_, 2, 2, '0', 1), 0);
  EXPECT_EQ(pty_.Drain(), "");
  EXPECT_TRUE(Lines().empty());
}

TEST_F(KitchenVideoTest, NotProgrammedSendsNothingAndSucceeds) {
  Add("FRIES", kKvGroupSt, 100, 300);
  // Register 0 and port 0 each leave the route unprogrammed. That counts as success, unlike a
  // programmed route that does not answer, which gives -152.
  for (const auto& r : {std::pair{0, kPort}, std::pair{1, 0}}) {
    Route(r.first, 0, r.second);
    EXPECT_EQ(SendKv(ctx_, 0, 0, '4', 0), 0);
  }
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(KitchenVideoTest, OfflineAsksToRetryWithoutABackupPrinter) {
  Add("FRIES", kKvGroupSt, 100, 300);
  // Another terminal's port: the terminal network does not answer.
  Route(2, 0, kPort);
  // "yes" causes one more attempt and "no" ends the send, so the error and the question are each
  // expected twice.
  bridge_.QueueAnswer("yes");
  bridge_.QueueAnswer("no");
  EXPECT_EQ(SendKv(ctx_, 0, 0, '4', 0), -152);
  const auto lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "err -152 KV OFFLINE"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ask RETRY? -> yes"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ask RETRY? -> no"), 1);
  // A port that is not a VIDEO port fails the same way.
  SetPortKind(kPort, kDevPrinter);
  // Back to the own register, so that this failure comes from the port kind and not from register
  // 2.
  Route(1, 0, kPort);
  EXPECT_EQ(SendKv(ctx_, 0, 0, '4', 0), -152);
  EXPECT_TRUE(Has(Lines(), "err -152 KV OFFLINE"));
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(KitchenVideoTest, OfflineWithABackupPrinterPrintsThere) {
  // System printer 1: the internal receipt printer (port 13, paper file).
  uint8_t port[kPortRecSize] = {};
  // Records count from 0, so record 12 is port 13. The printer record below names the same port in
  // packed BCD, 0x13.
  ASSERT_GE(GetFileRec(F_PORT_TBL, 12, 1, port), 0);
  port[kPortKind] = kDevPrinter;
  port[kPortType] = 1;
  ASSERT_EQ(PutFileRec(F_PORT_TBL, 12, 1, port), 0);
  uint8_t printer[16] = {'K', 'V', ' ', 'B', 'A', 'C', 'K'};
  printer[10] = 0x01;
  printer[12] = 0x13;
  ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, 0, 1, printer), 0);
  Add("FRIES", kKvGroupSt, 100, 300);
  Add("SODA", kNoKvSt, 100, 150);
  // The video sits on register 2, which does not answer, and backup 0x01 is the system printer
  // stored in record 0 above.
  Route(2, 0x01, kPort);
  ctx_->swEmpNo = 0;  // no cashier records are programmed
  EXPECT_GE(SendKv(ctx_, 0, 1, '4', 0), 0);
  const auto lines = Lines();
  EXPECT_FALSE(Has(lines, "err -152 KV OFFLINE"));
  EXPECT_TRUE(Tagged(lines, "ask").empty());
  const std::string paper = Paper(13);
  EXPECT_NE(paper.find("FRIES"), std::string::npos) << paper;
  // The backup ticket leaves out the same entries as the video: the soda's group is not on it.
  EXPECT_EQ(paper.find("SODA"), std::string::npos) << paper;
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(KitchenVideoTest, AFailingBackupPrinterIsToldAndOffersARetry) {
  Add("FRIES", kKvGroupSt, 100, 300);
  // Backup printer 2 has no port, printer 45 does not exist.
  for (const uint8_t backup : {uint8_t(0x02), uint8_t(0x45)}) {
    Route(2, backup, kPort);
    bridge_.QueueAnswer("no");
    const int rc = SendKv(ctx_, 0, 0, '4', 0);
    EXPECT_LT(rc, 0) << int(backup);
    const auto lines = Lines();
    EXPECT_TRUE(Has(lines, "ask RETRY? -> no")) << int(backup);
    // One failed send gives one message, not one for the video and another for the printer.
    EXPECT_EQ(Tagged(lines, "err").size(), 1u) << int(backup);
  }
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(KitchenVideoTest, ACancelTheKitchenVideoMissesIsTold) {
  // Set by hand in place of an earlier SendKv, which sets it when it writes to the video.
  ctx_->ubKvUsed = 1;
  CanKitchen(ctx_);
  EXPECT_EQ(pty_.Drain().substr(2 + 21, 1), "5");
  EXPECT_TRUE(Lines().empty());
  Route(2, 0, kPort);  // another terminal's port, which does not answer
  // CanKitchen is called without looking at a result, so the message to the operator is the sign
  // that the cancel got lost.
  CanKitchen(ctx_);
  EXPECT_TRUE(Has(Lines(), "err -152 KV OFFLINE"));
}

TEST_F(KitchenVideoTest, OrderCommands) {
  // Types '6' and 'C' are just the head, the type byte and CR LF: 21 + 1 + 2 = 24. Type '7' has
  // the 69 bytes of an end record.
  const struct {
    uint32_t order;
    int type;
    size_t length;
    std::string order_field;
  } cases[] = {
      {25, '6', 24, "0025"},
      {1234567, 'C', 24, "4567"},
      {0, '7', 69, "0042"},  // the tray total: the sale's own order
  };
  for (const auto& c : cases) {
    KvCommLine(ctx_, c.order, c.type);
    const std::string got = pty_.Read(2 + c.length);
    ASSERT_EQ(got.size(), 2 + c.length) << char(c.type);
    EXPECT_EQ(got.substr(2 + 2, 4), c.order_field);
    EXPECT_EQ(got[2 + 21], char(c.type));
    EXPECT_EQ(got.substr(got.size() - 2), kCrLf);
    // Record heads take their order number from this field, so a number left over from a command
    // would end up on the sale's next records.
    EXPECT_EQ(ctx_->ulKpOrderNo, 30042u) << "the sale keeps its own order number";
  }
  EXPECT_TRUE(Lines().empty());
}

TEST_F(KitchenVideoTest, ServeWithoutAnyOrderSaysNoData) {
  // Order 0 falls back on stored numbers, so both the last order and the sale's own are cleared to
  // leave nothing to serve.
  SetulLastKpOrderNum(0);
  ctx_->ulKpOrderNo = 0;
  KvCommLine(ctx_, 0, '6');
  EXPECT_TRUE(Has(Lines(), "err -37 NO DATA"));
}

TEST_F(KitchenVideoTest, PacketsFromElsewhereAreCheckedBeforeAnythingIsWritten) {
  // Seven bytes of header, with the port at byte 1 and the record count at byte 5, then slots of
  // 82 bytes. Type bytes sit at offset 21 of a slot.
  uint8_t good[7 + 2 * 82] = {6, kPort, 0, 0, 0, 2, 0};
  for (int i = 0; i < 2; ++i) {
    uint8_t* r = good + 7 + 82 * i;
    std::memset(r, '0', 82);
    r[21] = i == 0 ? '1' : '5';
  }
  // The row with 37 records gives a length of 8000, more than the 7 + 37 * 82 = 3041 needed, so it
  // is the count that is refused. In the "unknown type" row the first record is valid, which shows
  // that the whole packet is checked before writing starts.
  const struct {
    const char* what;
    int port;
    int at;  // byte changed, -1 none
    uint8_t value;
    int length;
  } cases[] = {
      {"port 0", 0, -1, 0, sizeof good},
      {"port 5", 5, -1, 0, sizeof good},
      {"no records", kPort, 5, 0, sizeof good},
      {"37 records", kPort, 5, 37, 8000},
      {"short payload", kPort, -1, 0, sizeof good - 1},
      {"unknown type", kPort, 7 + 82 + 21, 'Z', sizeof good},
      {"type 0", kPort, 7 + 21, '0', sizeof good},
  };
  std::vector<uint8_t> big(8000);
  for (const auto& c : cases) {
    // Restores the good packet in each round, so a case differs from it by its own change alone.
    std::memcpy(big.data(), good, sizeof good);
    if (c.at >= 0) big[size_t(c.at)] = c.value;
    EXPECT_EQ(KvPacket(c.port, big.data(), c.length), -57) << c.what;
  }
  EXPECT_EQ(pty_.Drain(), "");
  EXPECT_EQ(KvPacket(kPort, good, sizeof good), 0);
  // A type '5' record fills a slot of 82 bytes in the packet but is written as 24, giving 2 + 82 +
  // 24.
  EXPECT_EQ(pty_.Drain().size(), 2u + 82 + 24);
}

TEST_F(KitchenVideoTest, PortsBeyondTheSerialPortsAreRefused) {
  const uint8_t rec[24] = {'0'};
  // The port argument is out of range on both sides, 4 above and -1 below.
  EXPECT_EQ(KvDsp(rec, 24, 4), -57);
  EXPECT_EQ(KvDsp(rec, 24, -1), -57);
  std::vector<uint8_t> packet(8 + 7 + 82, 0);
  // Here the seven-byte header starts after eight further bytes, so the count is at 8 + 5 and the
  // type of the record at 8 + 7 + 21.
  packet[8 + 5] = 1;
  packet[8 + 7 + 21] = '5';
  // The route's three port bits can hold 5 and 7, so such values can reach the send. Register 33
  // is refused with -57 as well, not reported offline like register 2.
  for (const auto& r : {std::pair{1, 5}, std::pair{1, 7}, std::pair{33, kPort}}) {
    Route(r.first, 0, r.second);
    EXPECT_EQ(SendKvPack(packet.data(), 32), -57) << r.first << " " << r.second;
  }
  EXPECT_EQ(pty_.Drain(), "");
  Route(1, 0, kPort);
  // The same packet passes once the route is valid, so the refusals above came from the route.
  EXPECT_EQ(SendKvPack(packet.data(), 32), 0);
  EXPECT_EQ(pty_.Drain().size(), 2u + 24);
}

}  // namespace
