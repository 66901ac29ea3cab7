/*
 * Feeds tagged text frames into the handheld's receive ring and checks what the parser leaves: a
 * return code, the key entries queued in xOrdKey and the bytes still in the ring. Frame wraps tags
 * with an id and a checksum, Feed stores the bytes and runs OrdermanProc once, and Queued copies
 * the queue for comparison. The ring, xOrdKey and xOrdBuf are global, so tests that feed several
 * frames call ClrOrderVars or InitOrdermanBuf where leftovers would blur the next result. The
 * later tests go the other way: MakeOrdermanPack builds answer frames, and their id, checksum and
 * database rows are compared as text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/handheld/handheld.h"
#include "platform/settings.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/orderman.h"
#include "store/record_files.h"

namespace {

// A handheld's frame around `tags`, its checksum computed here.
std::string Frame(const std::string& tags, const std::string& id = "7") {
  std::string f = "<OM><INF><VER>1.0</VER><ID>" + id + "</ID></INF>" + tags + "<CHK>";
  // The sum runs over everything up to and including the opening CHK tag. The digits, the closing
  // tags and the CR are added afterwards and do not count.
  unsigned sum = 0;
  for (unsigned char c : f) sum += c;
  return f + std::to_string((sum % 256) ^ 0xFF) + "</CHK></OM>\r";
}

struct entry {
  int key;
  // Built from a C string, so it ends at the first zero byte; a binary kind byte shows up as a
  // string of one character.
  std::string data;
  bool operator==(const entry&) const = default;
};

std::vector<entry> Queued() {
  std::vector<entry> out;
  for (int i = 0; i < xOrdKey.swCount; ++i) out.push_back({xOrdKey.auwKey[i], xOrdKey.aacData[i]});
  return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of entry.
// With it a failed comparison prints {40, "12"} instead of raw bytes.
void PrintTo(const entry& e, std::ostream* os) { *os << "{" << e.key << ", \"" << e.data << "\"}"; }

class HandheldTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // tested here before the context is used.
    if (HasFatalFailure()) return;
    ResetOrdermanState();
    GetORDpxgp()->ubPriceLevel = 1;
  }
  void TearDown() override {
    ClrOrderVars(GetORDpxgp());
    EngineTest::TearDown();
  }
  // Gives OrdermanProc's code: 0 for a frame taken, -302 when no whole frame is there yet, another
  // negative code for a refusal. The number of bytes the ring accepted is not looked at, so the
  // full-ring test calls PutOrdermanBuf itself.
  int Feed(const std::string& bytes, int busy = 0) {
    PutOrdermanBuf(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return OrdermanProc(1, busy);
  }
};

TEST_F(HandheldTest, TagsOfAnOrderQueueTheirKeyEntries) {
  struct tag_case {
    const char* tags;
    std::vector<entry> want;
  };
  // MUL counts in thousandths: 1500 becomes "1.5", and a plain 1000 queues no quantity entry,
  // while 01000 does queue "1". A space inside a table number reads as 0, so "1 5" gives "105".
  // DISP 1050 becomes "10.5", its trailing zero dropped. A transfer from a table to itself is
  // accepted but queues nothing.
  const tag_case cases[] = {
      {"<CLERK>12</CLERK>", {{40, "12"}, {40, "0"}, {24, ""}}},
      {"<TABLE>1 5</TABLE>", {{197, "105"}, {214, ""}}},
      {"<BILL>1<PRIC>2500</PRIC></BILL>", {{18, "2500"}}},
      {"<BILL>4</BILL>", {{120, ""}}},
      {"<BILL>1<DIV/></BILL>", {{212, ""}, {18, ""}}},
      {"<PLU>77<MUL>1000</MUL></PLU>", {{167, "77"}}},
      {"<PLU>77<MUL>01000</MUL></PLU>", {{244, "1"}, {167, "77"}}},
      {"<PLU>77<MUL>1500</MUL></PLU>", {{244, "1.5"}, {167, "77"}}},
      {"<PLU>77<MUL>2000</MUL><PLEV>1</PLEV><SEAT>2</SEAT><COOK>RARE</COOK><COOK>NO SALT</COOK></PLU>",
       {{171, ""}, {209, "2"}, {244, "2"}, {167, "77"}, {250, "RARE"}, {250, "NO SALT"}, {170, ""}}},
      {"<PLU>77<CPLU>88<MUL>2000</MUL><COOK>HOT</COOK></CPLU></PLU>",
       {{167, "77"}, {244, "2"}, {167, "88"}, {250, "HOT"}}},
      {"<VOID><PLU>77</PLU></VOID>", {{24, ""}, {241, ""}, {167, "77"}}},
      {"<DISP>1050</DISP>", {{218, ""}, {165, "10.5"}}},
      {"<DISA>250</DISA>", {{218, ""}, {166, "250"}}},
      {"<TRANSFER><SOURCE>5</SOURCE><DEST>5</DEST></TRANSFER>", {}},
      {"<TRANSFER><SOURCE>5</SOURCE><DEST>6</DEST></TRANSFER>",
       {{13, ""}, {197, "5"}, {197, "6"}, {214, ""}, {40, "0"}}},
      {"<PERSONS>4</PERSONS>", {{56, "4"}}},
      {"<PRINTSUBT/>", {{191, ""}}},
  };
  for (const tag_case& c : cases) {
    SCOPED_TRACE(c.tags);
    // ClrOrderVars alone keeps the last table number in xOrdBuf, so each case starts from a full
    // reset.
    ResetOrdermanState();
    ASSERT_EQ(Feed(Frame(c.tags)), 0);
    EXPECT_EQ(Queued(), c.want);
    ClrOrderVars(GetORDpxgp());
  }
}

TEST_F(HandheldTest, RequestsQueueTheirKindInTheFirstDataByte) {
  ASSERT_EQ(Feed(Frame("<DB_REQ><PLUS/></DB_REQ>")), 0);
  ASSERT_EQ(xOrdKey.swCount, 1);
  EXPECT_EQ(xOrdKey.auwKey[0], kOrdDbReq);
  // For requests the data is no text: its first byte is the OT_ kind that the answer will have.
  EXPECT_EQ(xOrdKey.aacData[0][0], OT_PLUS_REQ);
  ClrOrderVars(GetORDpxgp());
  ASSERT_EQ(Feed(Frame("<TABLE>9<REQUEST><TABLECONT/></REQUEST></TABLE>")), 0);
  // The request lies between the entry that opens the table and the last one, hence index 1 of
  // three.
  ASSERT_EQ(xOrdKey.swCount, 3);
  EXPECT_EQ(xOrdKey.auwKey[1], kOrdRequest);
  EXPECT_EQ(xOrdKey.aacData[1][0], OT_TABLECONT);
  EXPECT_EQ(aubOrdChkNo[4], 0x09);
}

TEST_F(HandheldTest, ABadChecksumIsRefusedAndTheNextFrameStillPasses) {
  std::string bad = Frame("<CLERK>12</CLERK>");
  // Flipping the lowest bit turns a digit into its neighbour (0 and 1, 2 and 3, up to 8 and 9), so
  // the field still holds a number and only its value is wrong.
  bad[bad.find("<CHK>") + 5] ^= 1;  // one digit off
  EXPECT_EQ(Feed(bad), -14);
  EXPECT_EQ(xOrdKey.swCount, 0);
  EXPECT_EQ(OrdermanBufCount(), 1);  // only the CR stays
  // The CR left by the refused frame is still in front of this one and must be skipped.
  EXPECT_EQ(Feed(Frame("<CLERK>3</CLERK>")), 0);
  EXPECT_EQ(Queued().front(), (entry{40, "3"}));
  // The frame is taken once: nothing is walked again.
  const int queued = xOrdKey.swCount;
  EXPECT_EQ(OrdermanProc(1, 0), -302);
  EXPECT_EQ(xOrdKey.swCount, queued);

  // The first digits of the right checksum, or none, are no checksum.
  ClrOrderVars(GetORDpxgp());
  std::string cut;
  // Looks for an id whose checksum has at least two digits: with a single digit the character at
  // offset 6 is already the '<' of the closing tag, and there would be nothing to cut off.
  for (int id = 1; cut.empty() || cut[cut.find("<CHK>") + 6] == '<'; ++id) cut = Frame("<CON/>", std::to_string(id));
  std::string none = cut;
  const size_t at = cut.find("<CHK>") + 5;
  // Keeps the first digit and removes the rest up to the closing tag.
  cut.erase(at + 1, cut.find("</CHK>") - at - 1);
  EXPECT_EQ(Feed(cut), -14);
  none.erase(at, none.find("</CHK>") - at);
  EXPECT_EQ(Feed(none), -14);
}

TEST_F(HandheldTest, AFrameInTwoPartsIsTakenWhenItsEndHasCome) {
  // The two leading bytes belong to no frame; the parser has to skip them to find the start.
  const std::string f = "xx" + Frame("<CLERK>5</CLERK>");
  // Cuts right after the first checksum digit, so the first part already holds all the tags but
  // must not be acted on.
  const size_t half = f.find("<CHK>") + 6;
  EXPECT_EQ(Feed(f.substr(0, half)), -302);
  EXPECT_EQ(xOrdKey.swCount, 0);
  EXPECT_EQ(Feed(f.substr(half)), 0);
  EXPECT_EQ(xOrdKey.swCount, 3);
  // A lone ACK byte of the handheld is no frame.
  ClrOrderVars(GetORDpxgp());
  // Drops the CR of the last frame, so the single byte is alone in the ring.
  InitOrdermanBuf();
  EXPECT_EQ(Feed("\x06"), -302);
}

TEST_F(HandheldTest, ValuesLongerThanTheirFieldsAreRefused) {
  // The id and the clerk each hold eight characters. Nine are refused with -51, not shortened,
  // since a shortened number would name someone else.
  EXPECT_EQ(Feed(Frame("<CON/>", "123456789")), -51);
  EXPECT_EQ(Feed(Frame("<CON/>", "12345678")), 0);
  EXPECT_STREQ(xOrdBuf.acId, "12345678");
  EXPECT_EQ(Feed(Frame("<CLERK>123456789</CLERK>")), -51);
  EXPECT_EQ(xOrdKey.swCount, 0);
}

TEST_F(HandheldTest, AnOrderForATableNoCheckCanTakeIsRefusedWhole) {
  struct table_case {
    std::string value;
    int rc;
  };
  // Three kinds of refusal: -12 for no number or zero, -4 for a character that is no digit, -51
  // for more than ten digits. The longest values go well past the limit to catch an overrun of the
  // field.
  const table_case cases[] = {
      {"", -12},           {"0", -12},
      {"   ", -12},        {"12A", -4},
      {"12345678901", -51}, {"1234567890123", -51},
      {std::string(21, '1'), -51}, {std::string(22, '1'), -51},
      {std::string(40, '9'), -51},
  };
  // Leaves 77 as the last good table, so the loop can show that a refused number does not
  // overwrite it.
  ASSERT_EQ(Feed(Frame("<TABLE>77</TABLE>")), 0);
  ClrOrderVars(GetORDpxgp());
  for (const table_case& c : cases) {
    SCOPED_TRACE("table \"" + c.value + "\"");
    // The clerk comes before the bad table, so a parser that queued as it went would leave the
    // clerk's entries behind; the count of 0 rules that out.
    EXPECT_EQ(Feed(Frame("<ORDER><CLERK>1<TABLE>" + c.value + "<PLU>2</PLU><PLU>3</PLU></TABLE></CLERK></ORDER>")),
              c.rc);
    EXPECT_EQ(xOrdKey.swCount, 0);
    EXPECT_EQ(OrdermanBufCount(), 1);  // only the CR is left
    EXPECT_STREQ(xOrdBuf.acTable, "77");
  }
  // Ten digits are a check number.
  EXPECT_EQ(Feed(Frame("<TABLE>1234567890<PLU>2</PLU></TABLE>")), 0);
  EXPECT_EQ(Queued(), (std::vector<entry>{{197, "1234567890"}, {167, "2"}, {214, ""}}));
}

TEST_F(HandheldTest, ATransferOrSplitFromATableNoCheckCanTakeIsRefusedWhole) {
  struct table_case {
    std::string value;
    int rc;
  };
  const table_case values[] = {
      {"", -12}, {"0", -12}, {"   ", -12}, {"12A", -4}, {"12345678901", -51}, {std::string(40, '9'), -51},
  };
  // Each element with the bad value in one of its table tags; "@" stands for it.
  const std::string elements[] = {
      "<TRANSFER><SOURCE>@</SOURCE><DEST>6</DEST></TRANSFER>",
      "<TRANSFER><SOURCE>5</SOURCE><DEST>@</DEST></TRANSFER>",
      "<TABLE>12<SPLIT><SOURCE>@</SOURCE><PLU>2<MUL>1000</MUL></PLU></SPLIT></TABLE>",
  };
  for (const std::string& element : elements) {
    for (const table_case& c : values) {
      std::string tags = element;
      // Each element has exactly one '@'. The value may be empty, which leaves the tag without
      // content.
      tags.replace(tags.find('@'), 1, c.value);
      SCOPED_TRACE(tags);
      // The code depends on the value alone, not on which tag holds it. In the split the outer
      // table 12 is good, and the bad source still refuses the whole order.
      EXPECT_EQ(Feed(Frame("<ORDER><CLERK>1" + tags + "</CLERK></ORDER>")), c.rc);
      EXPECT_EQ(xOrdKey.swCount, 0);
      EXPECT_EQ(OrdermanBufCount(), 1);  // only the CR is left
    }
  }
  // Ten digits are a check number; tables that differ only in the last of
  // ten digits are two checks, and leading zeros name the same check.
  EXPECT_EQ(Feed(Frame("<TRANSFER><SOURCE>1234567890</SOURCE><DEST>1234567891</DEST></TRANSFER>")), 0);
  EXPECT_EQ(Queued(), (std::vector<entry>{{13, ""}, {197, "1234567890"}, {197, "1234567891"}, {214, ""}, {40, "0"}}));
  ClrOrderVars(GetORDpxgp());
  // The numbers are compared by value, not as text: 005 and 5 are one check, so the frame passes
  // and nothing is queued.
  EXPECT_EQ(Feed(Frame("<TRANSFER><SOURCE>005</SOURCE><DEST>5</DEST></TRANSFER>")), 0);
  EXPECT_EQ(xOrdKey.swCount, 0);
  ClrOrderVars(GetORDpxgp());
  EXPECT_EQ(Feed(Frame("<TABLE>12<SPLIT><SOURCE>1234567890</SOURCE><PLU>2<MUL>1000</MUL></PLU></SPLIT></TABLE>")), 0);
  const std::vector<entry> split = Queued();
  ASSERT_EQ(split.size(), 4u);
  EXPECT_EQ(split[0], (entry{197, "1234567890"}));
  // Only the key of this entry is checked; its data is left open.
  EXPECT_EQ(split[1].key, 249);
  EXPECT_EQ(split[2], (entry{247, "12"}));
  EXPECT_EQ(split[3], (entry{214, ""}));
}

TEST_F(HandheldTest, BusyModeServesEveryFrameOfOneRead) {
  const auto put = [](const std::string& bytes) {
    PutOrdermanBuf(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
  };
  // While an order is replayed: the row's acknowledgement, a poll and an
  // order arrive together; all are taken, the order refused, nothing queued.
  remote_global* ctx = GetORDpxgp();
  // Bit 0x01 marks an order being replayed. With it set OrdermanBusy takes the order frame too and
  // refuses it; without it a request is left for OrdermanProc.
  ctx->ubFlags |= 0x01;
  // Cleared first, so the later WaitOrdermanAck can only succeed through the ACK frame sent here.
  ClearOrdermanAck();
  put(Frame("<ACK>4</ACK>", "20") + Frame("<CON/>", "21") + Frame("<CLERK>3<TABLE>5<PLU>77</PLU></TABLE></CLERK>", "22"));
  // The result is the number of frames served, and the one byte left is the CR of the last frame.
  EXPECT_EQ(OrdermanBusy(1), 3);
  EXPECT_EQ(OrdermanBufCount(), 1);
  EXPECT_EQ(xOrdKey.swCount, 0);
  EXPECT_EQ(ubOrdBackup, 0);
  EXPECT_STREQ(xOrdBuf.acClerk, "");
  EXPECT_TRUE(WaitOrdermanAck());
  // Between frames the order task takes requests itself: the frame and what
  // follows it wait in the ring.
  ctx->ubFlags &= uint8_t(~0x01);
  InitOrdermanBuf();
  put(Frame("<CON/>", "23") + Frame("<DB_REQ><FLAGS/></DB_REQ>", "24") + Frame("<CON/>", "25"));
  // Only the poll before the request is served. The request stops the loop, and the poll behind it
  // waits until OrdermanProc has taken the request, so the order of the frames is kept.
  EXPECT_EQ(OrdermanBusy(1), 1);
  EXPECT_EQ(xOrdKey.swCount, 0);
  EXPECT_EQ(OrdermanProc(1, 0), 0);
  EXPECT_EQ(Queued(), (std::vector<entry>{{kOrdDbReq, std::string(1, char(33))}}));
  EXPECT_EQ(OrdermanBusy(1), 1);
  EXPECT_EQ(OrdermanBufCount(), 1);
}

TEST_F(HandheldTest, AFullRingDropsBytesAndRefusesTheirFrame) {
  const std::string f = Frame("<CLERK>5</CLERK>");
  // Leaves too little room for the frame, so its tail is dropped and PutOrdermanBuf returns less
  // than the length asked for.
  std::string filler(kOrdBufLen - 10, 'x');
  PutOrdermanBuf(reinterpret_cast<const uint8_t*>(filler.data()), int(filler.size()));
  EXPECT_LT(PutOrdermanBuf(reinterpret_cast<const uint8_t*>(f.data()), int(f.size())), int(f.size()));
  EXPECT_EQ(OrdermanProc(1, 0), -5);
  // Unlike after a bad checksum, no byte stays behind: the cut frame has no end to wait for, and
  // its remains would spoil the frame sent again.
  EXPECT_EQ(OrdermanBufCount(), 0);
  EXPECT_EQ(Feed(f), 0);  // sent again, it passes
  EXPECT_EQ(xOrdKey.swCount, 3);
}

TEST_F(HandheldTest, AnswerFramesCarryTheirIdChecksumAndCr) {
  // The acknowledgement repeats the id of the frame received last, so a poll with id 42 has to
  // come first.
  ASSERT_EQ(Feed(Frame("<CON/>", "42")), 0);
  char frame[kOrdBufLen];
  uint16_t counter = 0;
  const int len = MakeOrdermanPack(1, frame, OT_ACK_E, 0, &counter);
  const std::string s(frame, size_t(len));
  EXPECT_EQ(s.substr(0, s.find("<CHK>")), "<OM><INF><VER>1.0</VER><ID>42</ID></INF><ACK/>");
  unsigned sum = 0;
  for (size_t i = 0; i < s.find("<CHK>") + 5; ++i) sum += uint8_t(s[i]);
  EXPECT_EQ(s.substr(s.find("<CHK>")), "<CHK>" + std::to_string((sum % 256) ^ 0xFF) + "</CHK></OM>\r");
  // Other answers count their own frames, from 999 back to 0.
  uwOrderIdx = 999;
  // Code -14 travels as cause 13. The frame takes 999 as its id and the counter then wraps to 0,
  // since ids have at most three digits here.
  std::string nak(frame, size_t(MakeOrdermanPack(1, frame, OT_NAK2, -14, &counter)));
  EXPECT_NE(nak.find("<ID>999</ID></INF><NAK><CAUSE>13</CAUSE></NAK>"), std::string::npos);
  EXPECT_EQ(uwOrderIdx, 0);
  // The empty frame's checksum.
  char empty[16] = "<OM><CHK>";
  EXPECT_EQ(MakeOrderChksum(empty, 9), 12);
  EXPECT_STREQ(empty + 9, "153");
}

TEST_F(HandheldTest, TextsAreEscaped) {
  char out[64];
  // The result is the length of the escaped text without its end byte: nine characters grow by 3
  // for '<', 4 for '&' and 5 for each apostrophe, which makes 26.
  EXPECT_EQ(CheckXMLText("A<B & 'C'", 9, out, sizeof out), 26);
  EXPECT_STREQ(out, "A&lt;B &amp; &apos;C&apos;");
}

}  // namespace

namespace {

// The row of a database answer: the text between its kind's tags.
std::string Row(int kind, long row, uint16_t* counter) {
  char frame[kOrdBufLen];
  const int len = MakeOrdermanPack(1, frame, kind, row, counter);
  const std::string s(frame, size_t(len));
  const std::string open = std::string("<DB_SEND>") + xOrderCmd[kind].acOpen;
  const size_t at = s.find(open);
  // A frame without this kind's tag gives a readable mark, so the comparison fails with a clear
  // text.
  if (at == std::string::npos) return "(none)";
  const size_t from = at + open.size();
  return s.substr(from, s.find(xOrderCmd[kind].acClose) - from);
}

TEST_F(HandheldTest, DatabaseRowsOfTheConfigurationAndTheOptions) {
  orderman_rec rec{};
  rec.xCfg.uwCookStatus = 5;
  rec.xCfg.uwCookGrpCnt = 1;
  rec.xCfg.auwCookCnt[0] = 3;
  rec.xCfg.aubCookMember[0][0] = 1;
  rec.xCfg.aubCookMember[0][1] = 4;
  rec.xCfg.aubCookMember[0][2] = 9;
  rec.xCfg.uwSideStatus = 6;
  rec.xCfg.uwSideGrpCnt = 1;
  rec.xCfg.auwSideCnt[0] = 2;
  std::memcpy(rec.axSide[0].acName, "SIDES", 5);
  rec.axSide[0].aubPlu[0][8] = 0x01;
  rec.axSide[0].aubPlu[1][8] = 0x02;
  rec.xCfg.aubCategCode[0][8] = 0x01;  // category 1 is PLU 1
  ASSERT_GE(PutOrderman(rec), 0);

  uint16_t counter = 5;  // the cook groups count from their first status number
  const std::string cook_row = Row(OT_COOKGRPS, 0, &counter);
  EXPECT_EQ(counter, 6);
  // A cook row has a fixed number of 40 members: the three set above and 37 zeros.
  std::string zeros;
  for (int i = 0; i < 37; ++i) zeros += ";0";
  // Compares the tail only; 6 is the length of ";1;4;9".
  EXPECT_EQ(cook_row.substr(cook_row.size() - (6 + zeros.size())), ";1;4;9" + zeros);

  counter = 0;
  std::string side_zeros;
  // Likewise 60 PLU places in a side row, two of them filled.
  for (int i = 0; i < 58; ++i) side_zeros += ";0";
  EXPECT_EQ(Row(OT_SIDEGRPS, 0, &counter),
            "1;SIDES;000000000000000001;000000000000000002" + side_zeros);

  counter = 0;
  EXPECT_EQ(Row(OT_CATEG, 0, &counter), "1;PLU1;0");
  EXPECT_EQ(Row(OT_CATEG, 1, &counter), "2;NULL;0");

  // All options off.
  std::vector<std::string> flags;
  // Row f carries the number f + 1. An option that is off does not have to send 0: row 1 sends 89.
  for (int f = 0; f < 39; ++f) flags.push_back(Row(OT_FLAGS, f, &counter));
  EXPECT_EQ(flags[0], "1;1");
  EXPECT_EQ(flags[1], "2;89");
  EXPECT_EQ(flags[10], "11;248");
  EXPECT_EQ(flags[33], "34;255");
  EXPECT_EQ(flags[36], "37;108");
  EXPECT_EQ(flags[38], "39;10");
  EXPECT_EQ(flags[5], "6;0");

  char text[64] = {};
  ErrorText(GetORDpxgp(), -14, text, sizeof text);
  // Errors are numbered as in the NAK frame: row 13 has the text of code -14.
  EXPECT_EQ(Row(OT_ERRORS, 13, &counter), "13;" + std::string(text));
}

TEST_F(HandheldTest, OperatingCodesTravelOnlyWhenTheShopAllowsIt) {
  cashier_rec e{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &e, sizeof e), 1);
  // Two digits to a byte with the lowest pair last, so 0x12 and 0x34 make the code 0000001234.
  e.aubOpCode[4] = 0x34;
  e.aubOpCode[3] = 0x12;
  ASSERT_GE(PutFileRec(F_CASHIER, 0, 1, &e, sizeof e), 0);
  uint16_t counter = 0;
  const std::string hidden = Row(OT_CLERKS, 0, &counter);
  // The code field keeps its ten places and is filled with zeros, so the fields after it stay
  // where the handheld expects them.
  EXPECT_NE(hidden.find(";0000000000;0;0;0;0;0;0;1;999999"), std::string::npos) << hidden;
  SetSetting("handheld.send_codes", "1");
  const std::string shown = Row(OT_CLERKS, 0, &counter);
  SetSetting("handheld.send_codes", "0");
  EXPECT_NE(shown.find(";0000001234;"), std::string::npos) << shown;
  // rfind from position 0 tests that the row begins with the clerk's number.
  EXPECT_EQ(shown.rfind("1;", 0), 0u);
}

}  // namespace
