// The card terminal: the frames each terminal type gets, then each exchange
// against a pseudo-terminal playing the terminal (approval, refusal, wrong
// check bytes answered with NAK, garbage, silence) and the payment drivers
// of each terminal type. Card tenders at the register: tender_eft_test.
#include "devices/eft_terminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/fake_eft.h"
#include "devices/screen_fixture.h"
#include "platform/settings.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/record_files.h"

namespace {

// Checks the register's side of the card terminal exchange at two levels. The frame tests call the
// request builders and compare the bytes with frames spelled out by hand. The exchange tests run
// GoodCardInfo or EFTInfo on the test's thread while FakeEft's thread passes each message to the
// case's answer function and writes back what it returns. A FakeEft must exist before such a call,
// since its constructor programs the port, and Sync must come before sent bytes are counted, as
// the last ACK or NAK may still be on the line when the call returns.
std::string S(const uint8_t* p, int n) { return std::string(reinterpret_cast<const char*>(p), size_t(n)); }
// XOR with a non-zero value changes the check byte whatever it was, so STX, body and ETX stay
// well-formed and nothing but the check byte is wrong.
std::string BadFrame(const std::string& body) {
  std::string f = Frame(body);
  f.back() = char(f.back() ^ 0x5A);
  return f;
}
// A message of the register that ends with NAK.
bool EndsNak(const std::string& b) { return !b.empty() && b.back() == kNak[0]; }

// The search resumes one byte after each hit, so overlapping hits count too. A one-byte `what`
// such as kAck is counted wherever it stands, inside a frame as well.
size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// ---- Frames ----

TEST(EftFrames, CheckBytesAndDleRemoval) {
  // XOR of 'T' 'C' ETX: 0x54 ^ 0x43 ^ 0x03.
  const uint8_t f[] = {0x02, 'T', 'C', 0x03};
  // The STX is passed in but left out of the sum: the result is 0x14, where including it would
  // give 0x16.
  EXPECT_EQ(get_lrc(f, 4), 0x54 ^ 0x43 ^ 0x03);
  uint8_t resp[kEftRespLen];
  send_resp_frame(resp);
  EXPECT_EQ(S(resp, kEftRespLen), Frame("D00"));

  // The literals are split after an escape because a hex escape takes in the hex digits that
  // follow: "\x03B" would be one character. In the second case the four bytes pair up as DLE DLE
  // and DLE STX, which leaves DLE STX.
  const struct {
    std::string in, out;
  } cases[] = {
      {"A\x10\x03" "B", "A\x03" "B"},
      {"\x10\x10\x10\x02", "\x10\x02"},
      {"\x10\x06\x10\x15", "\x06\x15"},
      {"\x10" "A", "\x10" "A"},  // before another byte the DLE is data
      {"AB\x10", "AB\x10"},       // and at the end
  };
  for (const auto& c : cases) {
    uint8_t out[16] = {};
    const int n = DelDle(out, reinterpret_cast<const uint8_t*>(c.in.data()), int(c.in.size()));
    EXPECT_EQ(S(out, n), c.out);
  }
}

TEST(EftFrames, AuthorisationRequestAmounts) {
  const std::string z(12, '0');
  // `amounts` is three fields of 12 digits, and `kind` decides which are filled: P the first two,
  // C the second, R the third, without its sign. For a = 1000 and b = 1500 the first field is 1000
  // and the second 500; for a = 1500 and b = 1000 the first is 1000 and nothing is left over. With
  // b = 0 the whole of a is paid.
  const struct {
    short media;
    int a, b;
    char kind;
    std::string amounts;
  } cases[] = {
      {119, 1000, 1500, 'P', "000000001000000000000500" + z},  // over-tender: B carries the rest
      {119, 1000, 1000, 'P', "000000001000" + z + z},
      {119, 1000, 0, 'P', "000000001000" + z + z},
      {119, 1500, 1000, 'P', "000000001000" + z + z},  // a part tender: A is what is paid
      {120, -250, -250, 'R', z + z + "000000000250"},
      {32, 700, 700, 'C', z + "000000000700" + z},
  };
  for (const auto& c : cases) {
    uint8_t req[kEftReqLen];
    // The number 1042 goes out as its last three digits, 042. The header takes bytes 0 to 5 and
    // the amounts 6 to 41, which puts ETX at 42 and the check byte at 43.
    make_req(req, c.media, c.a, c.b, 1042);
    const std::string s = S(req, kEftReqLen);
    EXPECT_EQ(s.substr(0, 6), std::string("\x02T") + c.kind + "042") << c.a << " " << c.b;
    EXPECT_EQ(s.substr(6, 36), c.amounts) << c.a << " " << c.b;
    EXPECT_EQ(s[42], '\x03');
    EXPECT_EQ(uint8_t(s[43]), get_lrc(req, 43));
  }
}

TEST(EftFrames, CheckLineAndDioneRequests) {
  // `fields` is a type digit, two amounts of ten digits and a six-digit number one above `cons`.
  // The digit follows the key, but a negative amount turns key 2 into 3 and is sent without its
  // sign. The magnitude of INT32_MIN, 2147483648, does not fit an int, so negating it as one would
  // overflow.
  const struct {
    int key, a, b;
    uint32_t cons;
    std::string fields;
  } cases[] = {
      {1, 1234, 1234, 41, "1" "0000001234" "0000001234" "000042"},
      {2, 500, 700, 41, "2" "0000000500" "0000000700" "000042"},
      {2, -500, -500, 41, "3" "0000000500" "0000000500" "000042"},
      {2, 100, 100, 999999, "2" "0000000100" "0000000100" "000000"},  // the last six digits of a million
      {2, INT32_MIN, 1, 0, "3" "2147483648" "0000000001" "000001"},
  };
  for (const auto& c : cases) {
    uint8_t req[kChkLineReqLen];
    ChkLineMakeReq(req, c.key, c.a, c.b, c.cons, "ANNA    ", 7, 1234);
    EXPECT_EQ(S(req, kChkLineReqLen), Frame(c.fields + "ANNA    " "007" "1234")) << c.a;
  }

  uint8_t d[kDioneReqLen];
  ASSERT_EQ(MakeDioneReq(d, 1250), 0);
  EXPECT_EQ(S(d, kDioneReqLen), Frame("110001250"));
  // The sign moves into the second digit, 1 for a payment and 2 for a negative amount, and seven
  // digits remain for the amount itself.
  ASSERT_EQ(MakeDioneReq(d, -99), 0);
  EXPECT_EQ(S(d, kDioneReqLen), Frame("120000099"));
  // Eight digits would not fit the frame.
  EXPECT_EQ(MakeDioneReq(d, 10000000), -89);
}

// ---- Exchanges through a pseudo-terminal ----

using EftTest = EftPortTest<ScreenTest>;

TEST_F(EftTest, NothingToAuthoriseSendsNothing) {
  // The key has to be connected here, so that the missing port is what gives -45 and not the key.
  Connect(119, true);
  EXPECT_EQ(GoodCardInfo(ctx_, 119, 1000, 1000), -45);  // no EFT port
  FakeEft eft(1, 0, [](const std::string&) { return kAck; });
  Connect(120, false);
  EXPECT_EQ(GoodCardInfo(ctx_, 120, 1000, 1000), 0);
  EXPECT_EQ(GoodCardInfo(ctx_, 119, 0, 0), 0);
  EXPECT_EQ(GoodCardInfo(ctx_, 87, 1000, 1000), 0);  // not a card media
  // Without Sync an empty list could just mean that the bytes had not arrived yet.
  eft.Sync();
  EXPECT_TRUE(eft.Messages().empty());
}

TEST_F(EftTest, DisplayRequestIsShownThenTheTransactionDecides) {
  Connect(119, true);
  // Two display rows of 20 characters. The box joins them with " / " and keeps the first row's
  // padding, hence the nine blanks expected after the 11 characters of INSERT CARD.
  const std::string text = "INSERT CARD         " "****1234            ";
  FakeEft eft(1, 0, [&](const std::string& b) {
    // The ACK and both frames go out in one write, so the register has to split them itself and
    // keep the transaction result while it deals with the display request.
    if (IsRequest(b)) return kAck + Frame("D" + text) + TFrame("00", Ref(b));
    return std::string();
  });
  ASSERT_EQ(GoodCardInfo(ctx_, 119, 1000, 1000), 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "note INSERT CARD"));
  EXPECT_TRUE(Has(lines, "box NOTIFICATION: INSERT CARD" + std::string(9, ' ') + " / ****1234"))
      << ::testing::PrintToString(lines);
  eft.Sync();
  // Each frame acknowledged, the display request answered with STX D 0 0.
  const std::string sent = eft.All();
  EXPECT_EQ(Count(sent, kAck), 2u);
  EXPECT_EQ(Count(sent, Frame("D00")), 1u);
}

TEST_F(EftTest, FailuresOfTheExchange) {
  Connect(119, true);
  // There is no ETX in these 401 bytes, so the frame never ends.
  const std::string garbage_frame = kStx + std::string(400, 'X');
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> answer;
    int rc;
    size_t requests, naks;
    // Rows that leave these out get the long waits. The silent row needs short ones: three
    // attempts cost about 0.9 seconds at 300 ms each, against 90 at 30 seconds.
    int ack_ms = kLong, answer_ms = kLong;
  } cases[] = {
      {"silent", [](const std::string&) { return std::string(); }, -47, 3, 0, kShort, kShort},
      {"request refused", [](const std::string& b) { return IsRequest(b) ? kNak : ""; }, -47, 3, 0},
      {"no answer after ACK", [](const std::string& b) { return IsRequest(b) ? kAck : ""; }, -47, 1, 0, kLong,
       kShort},
      {"terminal refuses", [](const std::string& b) { return IsRequest(b) ? kAck + Frame("7") : ""; }, -47, 1, 0},
      {"wrong LRC thrice",
       [](const std::string& b) {
         // IsRequest is tested first because a request's own check byte may happen to equal NAK.
         // Each NAK fetches another bad frame, so one request leads to three bad frames and three
         // NAKs before the register gives up.
         return IsRequest(b) ? kAck + BadFrame("T00") : EndsNak(b) ? BadFrame("T00") : std::string();
       },
       -14, 1, 3},
      {"not a frame thrice",
       [](const std::string& b) { return IsRequest(b) ? kAck + "Z" : EndsNak(b) ? "Z" : ""; }, -89, 1, 3},
      {"over-long frame",
       [&](const std::string& b) {
         return IsRequest(b) ? kAck + garbage_frame : EndsNak(b) ? garbage_frame : std::string();
       },
       -89, 1, 3},
      {"one wrong LRC, then approved",
       [](const std::string& b) {
         // The NAK carries no reference, so the one from the request is kept for the approval that
         // follows it.
         static std::string ref;
         if (IsRequest(b)) {
           ref = Ref(b);
           return kAck + BadFrame("T00");
         }
         return EndsNak(b) ? TFrame("00", ref) : std::string();
       },
       0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Waits(c.ack_ms, c.answer_ms);
    // Built anew for each case: its destructor joins the thread and closes the ports before the
    // next case programs port 1 again.
    FakeEft eft(1, 0, c.answer);
    EXPECT_EQ(GoodCardInfo(ctx_, 119, 1000, 1000), c.rc);
    eft.Sync();
    const std::string sent = eft.All();
    size_t requests = 0;
    for (const std::string& m : eft.Messages()) requests += IsRequest(m) ? 1 : 0;
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(Count(sent, kNak), c.naks);
  }
}

// ---- Payment drivers ----

std::string ChkLineResult(const std::string& code, const std::string& text20) {
  // The body is 2 + 16 + 20 + 5 = 43 characters, so `text20` must be exactly 20 long to keep the
  // message at the length the exchange expects.
  return Frame(code + std::string(16, '0') + text20 + std::string(5, '0'));
}

TEST_F(EftTest, PaymentDriversByTerminalType) {
  std::memcpy(ctx_->acEmpName, "ANNA", 4);
  const std::string text = "VISA ****1234 OK    ";
  const auto checkline = [&](const std::string& code) {
    // The inner function copies `code` and `text`: it is stored in the table and runs long after
    // the call whose argument `code` refers to has ended.
    return [=](const std::string& b) -> std::string {
      if (b == kEnq) return kAck;
      // The request is recognised by its length. Two messages follow the ACK, which is why the
      // approved case expects two ACKs from the register.
      if (b.size() == kChkLineReqLen) return kAck + Frame("W00") + ChkLineResult(code, text);
      return "";
    };
  };
  const auto dione = [](const std::string& code) {
    return [=](const std::string& b) -> std::string {
      return b.size() == kDioneReqLen ? kAck + Frame(code + "TXN") : std::string();
    };
  };
  const struct {
    const char* name;
    int type, key, amount;
    std::function<std::string(const std::string&)> answer;
    int rc;
    std::string note;
  } cases[] = {
      {"checkline approved", kEftCheckLine, 2, 1000, checkline("00"), 0, ""},
      {"checkline refused", kEftCheckLine, 1, 1000, checkline("51"), -150, ""},
      {"checkline key 3", kEftCheckLine, 3, 1000, checkline("00"), -199, ""},
      {"ingenico", kEftIngenico, 0, 1000, [](const std::string& b) { return b == kEnq ? kAck : ""; }, -150, ""},
      {"ingenico wrong byte", kEftIngenico, 0, 1000, [](const std::string& b) { return b == kEnq ? "?" : ""; }, -89,
       ""},
      {"xchequer paid", kEftXchequer, 0, 1000, dione("00"), 0, "note TRANSACTION SUCCESSFUL"},
      {"xchequer failed", kEftXchequer, 0, 1000, dione("05"), -302, "note TRANSACTION FAILURE"},
      {"xchequer amount too long", kEftXchequer, 0, 100000000, dione("00"), -89, ""},
      {"telepas", kEftTelepas, 0, 1000, [](const std::string&) { return kAck; }, -29, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set to approved beforehand, so that a driver which fails without clearing the status is
    // caught. The message is emptied so that text from the previous case cannot pass for this
    // one's.
    ctx_->ubEftSts = kCardStsApproved;
    std::memset(ctx_->acEftMsg, 0, sizeof ctx_->acEftMsg);
    FakeEft eft(2, c.type, c.answer);
    unsigned char type = 0xFF;
    EXPECT_EQ(EFTInfo(ctx_, uint8_t(c.key), c.amount, 0, &type), c.rc);
    EXPECT_EQ(type, c.type);
    const std::vector<std::string> lines = Lines();
    if (!c.note.empty()) {
      EXPECT_TRUE(Has(lines, c.note)) << ::testing::PrintToString(lines);
    }
    // A return of 0 is not enough: a paid Xchequer transaction also returns 0 but leaves the
    // status 0 and the message empty.
    EXPECT_EQ(ctx_->ubEftSts, c.rc == 0 && c.type == kEftCheckLine ? kCardStsApproved : 0);
    EXPECT_EQ(Msg(), c.rc == 0 && c.type == kEftCheckLine ? "#" + text : "");
    eft.Sync();
    // The over-long amount is picked by name because -89 is also the result of the wrong Ingenico
    // byte, where ENQ has already been sent.
    if (c.rc == -199 || c.rc == -29 || c.name == std::string("xchequer amount too long")) {
      EXPECT_EQ(eft.All(), "");  // nothing sent
    }
    if (c.name == std::string("checkline approved")) {
      // ENQ, the request with the operator's name, and ACKs of both messages.
      const std::vector<std::string> b = eft.Messages();
      ASSERT_GE(b.size(), 2u);
      EXPECT_EQ(b[0], kEnq);
      // Offset 28 is STX, the type digit, two amounts of ten digits and the six-digit number: 1 +
      // 1 + 20 + 6. The name is padded to eight characters.
      EXPECT_EQ(b[1].substr(28, 8), "ANNA    ");
      EXPECT_EQ(Count(eft.All(), kAck), 2u);
    }
  }
}

TEST_F(EftTest, DriverFailures) {
  // Has to run before the loop, whose FakeEft programs port 2 as a card terminal. The caller may
  // pass no place for the type.
  EXPECT_EQ(EFTInfo(ctx_, 2, 1000, 1000, nullptr), -29);  // no EFT port
  const struct {
    const char* name;
    int type, key;
    std::function<std::string(const std::string&)> answer;
    int rc;
    size_t naks;
    int ack_ms = kLong, answer_ms = kLong;
  } cases[] = {
      {"checkline silent", kEftCheckLine, 2, [](const std::string&) { return std::string(); }, -45, 0, kShort},
      // A NAK to ENQ is answered with NAK, three times.
      {"checkline ENQ refused", kEftCheckLine, 2, [](const std::string& b) { return b.back() == kEnq.back() ? kNak : ""; },
       -45, 3},
      {"checkline no result", kEftCheckLine, 2,
       [](const std::string& b) { return b == kEnq || b.size() == kChkLineReqLen ? kAck : ""; }, -47, 0, kLong,
       kShort},
      {"checkline wrong BCC", kEftCheckLine, 2,
       [](const std::string& b) {
         if (b == kEnq) return kAck;
         // 2 + 41 characters give the same 43 as a real result, so the length fits and the check
         // byte is what fails. Each NAK brings the same frame again, until eight have been
         // refused.
         const std::string bad = BadFrame("00" + std::string(41, '0'));
         if (b.size() == kChkLineReqLen) return kAck + bad;
         return EndsNak(b) ? bad : std::string();
         return std::string();
       },
       -14, 8},
      // Eight well-formed messages of no length the exchange knows.
      {"checkline other lengths", kEftCheckLine, 2,
       [](const std::string& b) {
         if (b == kEnq) return kAck;
         if (b.size() == kChkLineReqLen) return kAck + Frame("XY");
         // These frames have a correct check byte, so the register answers ACK and not NAK. Each
         // ACK draws the next one, which is how eight arrive with a NAK count of 0.
         return b == kAck ? Frame("XY") : std::string();
       },
       -89, 0},
      {"ingenico silent", kEftIngenico, 0, [](const std::string&) { return std::string(); }, -47, 0, kShort},
      // More than the buffer after a first byte other than ACK: dropped, then silence.
      {"xchequer floods", kEftXchequer, 0,
       [](const std::string& b) { return b.size() == kDioneReqLen ? std::string(400, 'X') : ""; }, -45, 0, kShort},
      {"xchequer silent", kEftXchequer, 0, [](const std::string&) { return std::string(); }, -45, 0, kShort},
      {"xchequer no answer", kEftXchequer, 0,
       [](const std::string& b) { return b.size() == kDioneReqLen ? kAck : ""; }, -47, 0, kLong, kShort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The drivers read their own pair of settings; Waits would have no effect on the time-outs
    // tested here.
    DriverWaits(c.ack_ms, c.answer_ms);
    FakeEft eft(2, c.type, c.answer);
    unsigned char type = 0;
    EXPECT_EQ(EFTInfo(ctx_, uint8_t(c.key), 1000, 1000, &type), c.rc);
    eft.Sync();
    EXPECT_EQ(Count(eft.All(), kNak), c.naks);
  }
}

}  // namespace
