// Barcode labels on a label printer that is a pseudo-terminal: the bytes of
// a whole label, which formats and code lengths print, and a label line of
// a receipt on the format's port.
#include "devices/label.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/print.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/recording_bridge.h"
#include "store/store_fixture.h"

namespace {

// Counts from 1, as in the format records. Port records and PrinterOut count from 0 and take kPort
// - 1.
constexpr int kPort = 2;
using namespace std::string_literals;

// Driver commands of the label printer (types 1, 3, 7 and 8 alike).
const std::string kInit = "\x1b@", kExpanded = "\x1b!\x30", kCut = "\x1dV\x01";

class LabelTest : public StoreTest {
 protected:
  // Set in the constructor so that it already holds when StoreTest::SetUp runs.
  LabelTest() { readyImage_ = true; }
  // The driver and port records must be written before InitSerialPorts opens the port. Formats are
  // looked up at print time, so tests can change them later.
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    SetBridge(&bridge_);
    for (int type : {1, 3, 7, 8}) {
      // A driver record has 11 slots of 10 bytes: the command's bytes from the start of the slot
      // and their number in byte 8. A command may therefore be 8 bytes long at most, or it would
      // run into its own length.
      uint8_t drv[110] = {};
      auto set = [&](int command, const std::string& start) {
        std::memcpy(drv + 10 * command, start.data(), start.size());
        drv[10 * command + 8] = uint8_t(start.size());
      };
      set(kCmdInitialize, kInit);
      set(kCmdExpanded, kExpanded);
      set(kCmdLongFeed, "\x1b" "d");
      set(kCmdPartCut, kCut);
      ASSERT_EQ(PutFileRec(F_PRT_DRIVER, uint16_t(type), 1, drv), 0);
    }
    // The line flag 0x08 makes a requested label end with the cut. The test that sets the port
    // again with flags 0 expects the same label without it.
    SetPort(kPort, kDevPrinter, 7, 0x08);
    pty_.UseFor(kPort);
    InitSerialPorts();
    // Format 1: name, price and code with the barcode, centred, defaults
    // for height, width and feed.
    SetFormat(1, kPort, kLabelName | kLabelPrice | kLabelCode | 0x20);
  }
  // The bridge is a member of this fixture and ends with it, so the global pointer to it has to be
  // cleared first.
  void TearDown() override {
    CloseSerialPorts();
    SetBridge(nullptr);
    StoreTest::TearDown();
  }
  // The line flags are written too, and a call without them sets them to 0. A record that does not
  // exist yet is accepted and starts as zeros.
  static void SetPort(int port, int kind, int type, uint8_t flags = 0) {
    uint8_t rec[kPortRecSize] = {};
    ASSERT_GE(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    rec[kPortLine] = flags;
    rec[kPortKind] = uint8_t(kind);
    rec[kPortType] = uint8_t(type);
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  // Fields left at zero stand for the defaults, which show up in the output as height 0x70, width
  // 3 and a feed of 1.
  static void SetFormat(int n, int port, uint8_t flags) {
    label_prn f{};
    std::memcpy(f.acName, "SHELF", 5);
    f.ubPort = uint8_t(port);
    f.ubFlags = flags;
    ASSERT_EQ(PutFileRec(F_BAR_PRN, uint16_t(n - 1), 1, &f), 0);
  }
  // Fills from the last byte, two digits at a time: 1250 in 4 bytes becomes 00 00 12 50. Digits
  // that do not fit are lost at the front.
  static void PutBcd(uint64_t value, uint8_t* bcd, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value /= 100) bcd[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
  }
  // The code takes 18 digits with leading zeros and the price is in hundredths, so 1250 prints as
  // 12.50. The name is padded with blanks, not ended by a zero, and those blanks reach the label.
  static price_plu_main Plu(uint64_t code, int32_t price) {
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, "COLA", 4);
    p.ubGroup = 0x01;
    PutBcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    p.axLevel[0].ubLevel = 0x01;
    return p;
  }
  // The barcode as the printer gets it: centred with the code shown, or
  // (`plain`) left-aligned without the code.
  static std::string Barcode(uint8_t m, const std::string& data, bool plain = false) {
    // The data follows its length, so it needs no end mark. The literals are split after \x1b
    // because a following a or d would be read as a further hex digit.
    return kInit + (plain ? "" : "\x1b" "a\x01") + "\x1dh\x70" "\x1dw\x03" "\x1dH"s + char(plain ? 0 : 2) +
           "\x1dk"s + char(m) + char(data.size()) + data + kInit;
  }
  std::vector<std::string> Shown() { return bridge_.TakeLines(); }

  Pty pty_;
  RecordingBridge bridge_;
};

// The last of the six digits says where the zeros go. With 0 to 2 it becomes the third digit of
// the maker part: 012341 gives 0 01100 00234. With 3 or 4 the zeros follow three or four digits,
// and from 5 on it ends the item part: 012345 gives 0 01234 00005. Eight digits pass unchanged.
TEST(LabelCode, UpcEExpandsToItsUpcAForm) {
  const struct {
    const char* code;
    const char* data;
  } cases[] = {
      {"012340", "00100000234"}, {"012341", "00110000234"}, {"012345", "00123400005"},
      {"012343", "00120000034"}, {"012344", "00123000004"}, {"12345670", "12345670"},
  };
  for (const auto& c : cases) {
    char out[16] = {};
    const int n = MakePluCode(int(std::strlen(c.code)), c.code, out);
    EXPECT_EQ(std::string(out, size_t(n)), c.data) << c.code;
  }
}

// The text is changed in place. A code of nothing but zeros keeps one of them, while an empty text
// stays empty.
TEST(LabelCode, LeadingZerosAreCut) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"000123", "123"}, {"000000", "0"}, {"0", "0"}, {"1020", "1020"}, {"", ""}};
  for (const auto& c : cases) {
    char text[20];
    std::strcpy(text, c.in);
    CutLeadingZeros(text);
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

TEST_F(LabelTest, ALabelOfThePluRequestHasNameBarcodePriceFeedAndCut) {
  const price_plu_main plu = Plu(4006381333931, 1250);
  // Every piece is preceded by INITIALIZE, so the large print of the price and the centring cannot
  // carry over to the next one.
  const std::string label = kInit + "\x1b" "a\x01" "COLA                \r\n" +
                            Barcode(67, "4006381333931") + kInit + kExpanded + "\x1b" "a\x01" "12.50\r\n" +
                            kInit + "\x1b" "d\x01" + kCut + "\r\n";
  // A cancelled quantity prints one label.
  ASSERT_EQ(PrintBarcode(&plu, 1, 0, 0), 0);
  EXPECT_EQ(pty_.Drain(), label);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("num BARCODE LABEL Q'TY -> cancel", 0), 0u) << shown[0];

  // The refused entry leads to a new question, not to a default, so the 2 behind it counts and two
  // complete labels follow each other.
  bridge_.QueueAnswer("100");  // refused: two digits at most
  bridge_.QueueAnswer("2");
  ASSERT_EQ(PrintBarcode(&plu, 1, 0, 0), 0);
  EXPECT_EQ(pty_.Drain(), label + label);
}

// A format that belongs to another port than the one asked for is no error: it returns 0 and
// prints nothing. Type 8 is refused although its driver record is the same as that of type 7. The
// port record is read at print time, as the port is not initialised again between the cases.
TEST_F(LabelTest, FormatsAndPortsThatPrintAndThoseThatDoNot) {
  const price_plu_main plu = Plu(12345670, 100);
  const struct {
    const char* name;
    int format, kind, type, format_port, port, rc;
    bool prints;
  } cases[] = {
      {"type 7", 1, kDevPrinter, 7, kPort, 0, 0, true},
      {"type 1", 1, kDevPrinter, 1, kPort, 0, 0, true},
      {"type 3 from its own port", 1, kDevPrinter, 3, kPort, kPort, 0, true},
      {"type 8", 1, kDevPrinter, 8, kPort, 0, kErrNotReady, false},
      {"not a printer", 1, kDevScale, 7, kPort, 0, kErrNotReady, false},
      {"format without a port", 1, kDevPrinter, 7, 0, 0, kErrNotReady, false},
      {"asked for another port", 1, kDevPrinter, 7, kPort, 3, 0, false},
      {"format 0", 0, kDevPrinter, 7, kPort, 0, -51, false},
      {"format 21", 21, kDevPrinter, 7, kPort, 0, -51, false},
  };
  for (const auto& c : cases) {
    SetPort(kPort, c.kind, c.type);
    SetFormat(1, c.format_port, 0);
    EXPECT_EQ(PrintBarcode(&plu, c.format, 0, c.port), c.rc) << c.name;
    const std::string out = pty_.Drain();
    EXPECT_EQ(out, c.prints ? Barcode(68, "12345670", true) + kInit + "\x1b" "d\x01\r\n" : "") << c.name;
  }
}

// The number of digits without leading zeros picks the barcode: 6 is UPC-E sent in its long form,
// 8 EAN-8, 12 UPC-A and 13 EAN-13. Any other length leaves the label out and still returns 0.
TEST_F(LabelTest, OnlyBarcodeLengthsPrint) {
  SetFormat(1, kPort, 0);
  const struct {
    uint64_t code;
    uint8_t m;  // 0: nothing printed
    const char* data;
  } cases[] = {
      {1234567, 0, ""},
      {0, 0, ""},
      {123457, 66, "01234500007"},
      {12345670, 68, "12345670"},
      {123456789012, 65, "123456789012"},
      {4006381333931, 67, "4006381333931"},
      {40063813339310, 0, ""},
  };
  for (const auto& c : cases) {
    const price_plu_main plu = Plu(c.code, 100);
    EXPECT_EQ(PrintBarcode(&plu, 1, 0, 0), 0) << c.code;
    EXPECT_EQ(pty_.Drain(), c.m ? Barcode(c.m, c.data, true) + kInit + "\x1b" "d\x01" + kCut + "\r\n" : "") << c.code;
  }
}

TEST_F(LabelTest, ALabelLineOfAReceiptPrintsOnTheFormatsPortOnly) {
  price_plu_main plu = Plu(4006381333931, 1250);
  // A label line carries only the code, so the name and the price have to come from the stored
  // PLU.
  ASSERT_EQ(SramMngPLU(kPluOpAdd, &plu), 0);
  // Two lead bytes, the second being the format number, and 18 digits make the 20 bytes given to
  // PrinterOut. PrintBarcode takes the digits alone, hence the + 2 below.
  const auto line = [](const std::string& digits) { return "\x19\x01"s + digits; };

  // From a line: no INITIALIZE before the pieces and no cut.
  ASSERT_EQ(PrinterOut(kPort - 1, line("000004006381333931").c_str(), 20, 0), 0);
  const std::string label = "\x1b" "a\x01" "COLA                \r\n" + Barcode(67, "4006381333931") + kExpanded +
                            "\x1b" "a\x01" "12.50\r\n" "\x1b" "d\x01\r\n";
  EXPECT_NE(pty_.Drain().find(label), std::string::npos);

  // The same line on another printer, and lines whose code is no PLU or no
  // code at all, print no label.
  EXPECT_EQ(PrintBarcode(line("000004006381333931").c_str() + 2, 1, 1, 3), 0);
  // The code is well formed but belongs to no stored PLU, which gives -37; the X in the next one
  // is not a digit and gives -4.
  EXPECT_EQ(PrintBarcode(line("000004006381333948").c_str() + 2, 1, 1, kPort), -37);
  EXPECT_EQ(PrintBarcode(line("00000400638133393X").c_str() + 2, 1, 1, kPort), -4);
  EXPECT_EQ(pty_.Drain(), "");
}

}  // namespace
