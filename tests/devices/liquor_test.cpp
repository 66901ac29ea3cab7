// The liquor dispenser on a pseudo-terminal: its request frames and
// AnsLiquor with no request waiting. The poured drink rung as a PLU and
// answered with ACK or NAK: scan_line_test of the engine.
#include "devices/liquor.h"

#include <gtest/gtest.h>

#include <string>

#include "devices/liquor_fixture.h"
#include "devices/scale.h"
#include "devices/screen_fixture.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "store/bridge.h"
#include "store/record_files.h"

namespace {

constexpr char kStx = 0x02, kEtx = 0x03, kDel = 0x7F;

class LiquorTest : public LiquorPortTest<ScreenTest> {
 protected:
  static int Parse(const std::string& frame, std::string* code = nullptr) {
    char dst[kLiqCodeRoom];
    const int rc = stLiqPrs(nullptr, dst, reinterpret_cast<const uint8_t*>(frame.data()), int(frame.size()));
    if (code) *code = dst;
    return rc;
  }
};

TEST_F(LiquorTest, RequestFrames) {
  struct Case {
    const char* what;
    std::string frame;
    int rc;
    const char* code;
  };
  std::string letter = Frame("193");
  letter[2] = 'A';
  letter[4] = char(GetBcc0(reinterpret_cast<const uint8_t*>(letter.data()), 4));
  const Case cases[] = {
      {"three digits", Frame("123"), 1, "123"},
      {"DEL before the BCC", Frame("123", true), 1, "123"},
      {"only the low 7 bits of the BCC count", Frame("123", false, 0x80), 1, "123"},
      {"one digit: 4 bytes", Frame("5"), 1, "5"},
      {"six digits: 9 bytes", Frame("123456"), 1, "123456"},
      {"five digits and DEL: 9 bytes", Frame("12345", true), 1, "12345"},
      {"seven digits: 10 bytes", Frame("1234567"), -4, ""},
      {"3 bytes", std::string{kStx, kStx, kEtx}, -4, ""},
      {"no STX", "1" + Frame("123").substr(1), -4, ""},
      {"no ETX", Frame("123").substr(0, 5) + "\r", -4, ""},
      {"a wrong BCC", Frame("123", false, 0x01), -14, ""},
      {"a letter in the code", letter, -89, ""},
      {"DEL and no digit", Frame("", true), -89, ""},
  };
  for (const Case& c : cases) {
    std::string code;
    EXPECT_EQ(Parse(c.frame, &code), c.rc) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }
  bridge_.ChangeMode(8203);  // X mode: no registration
  ASSERT_EQ(IsRegMode(), 0);
  EXPECT_EQ(Parse(Frame("123")), -67);
}

TEST_F(LiquorTest, AnswerWithoutAWaitingRequestSendsNothing) {
  EXPECT_EQ(AnsLiquor(6), 9);
  // A request noted for a port that is no longer the LIQUOR port.
  ubCurLiqPort = 2;
  EXPECT_EQ(AnsLiquor(6), 9);
  EXPECT_EQ(pty_.Drain(), "");
}

}  // namespace
