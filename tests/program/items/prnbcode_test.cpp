// The barcode label format editor driven by clicks: each control's byte of
// the format record, the default format kept in the first record, and a
// label printed in a format programmed here as the PLU editor prints it,
// read as the bytes the label printer (a pseudo-terminal) receives.
#include "program/items/prnbcode.h"

#include <cstring>
#include <memory>
#include <string>

#include "devices/label.h"
#include "devices/print.h"
#include "devices/serial_port.h"
#include "engine/sale/plu_barcode.h"
#include "item_dlg_fixture.h"
#include "platform/pty_fixture.h"
#include "store/context.h"
#include "store/options.h"
#include "store/plu.h"

namespace {

using namespace std::string_literals;

// Open shows the editor on the first format, and the tests choose others through the number combo,
// whose index is one less than the format number. Format reads a record straight from the file by
// its number from 1, which shows that each click is stored without closing. The port chooser is
// set through a free function and would outlast the dialog, so TearDown clears it before the next
// test.
class PrnBcodeTest : public ItemDlgTest {
 protected:
  void TearDown() override {
    SetPrnBcodePortChooser({});
    ItemDlgTest::TearDown();
  }
  std::unique_ptr<PrnBcode> Open() {
    auto d = std::make_unique<PrnBcode>(nullptr);
    d->show();
    return d;
  }
  static label_prn Format(int n) {
    label_prn f{};
    EXPECT_GE(GetFileRec(F_BAR_PRN, uint16_t(n - 1), 1, &f), 1);
    return f;
  }
};

TEST_F(PrnBcodeTest, EachControlWritesItsByteOfTheFormatShown) {
  auto d = Open();
  EXPECT_EQ(d->geometry(), QRect(107, 48, 585, 384));
  EXPECT_EQ(Text(d.get(), "PrnBcode_Title"), "BARCODE FORMAT PGM");
  EXPECT_EQ(Text(d.get(), "PrnBcodeDescLbl"), "DESCRIPTOR");
  EXPECT_EQ(Text(d.get(), "PrnBcodeDescBtn"), "BARCODE TYPE#1");
  EXPECT_EQ(Text(d.get(), "PrnBcodeDefaultCombo"), "NONE");
  Choose(d.get(), "PrnBcodeNoCombo", 2);
  EXPECT_EQ(Text(d.get(), "PrnBcodeDescBtn"), "BARCODE TYPE#3");
  // Kept for comparison, so the checks below can tell an untouched field from one that happens to
  // hold a default.
  const label_prn before = Format(3);

  // A name of 20 characters fills acName, so it has to be read with its length; treating it as a C
  // string would run on into ubHeight.
  rec_.QueueAnswer("SHELF LABEL 20 CHARS");  // all 20: no terminator
  Click(d.get(), "PrnBcodeDescBtn");
  label_prn f = Format(3);
  EXPECT_EQ(std::string(f.acName, 20), "SHELF LABEL 20 CHARS");
  // Compares the seven bytes from ubHeight on, which relies on the fields after the name lying
  // next to each other.
  EXPECT_EQ(std::memcmp(&f.ubHeight, &before.ubHeight, 7), 0) << "the other fields untouched";
  rec_.QueueAnswer("SHELF");
  Click(d.get(), "PrnBcodeDescBtn");
  EXPECT_EQ(std::string(Format(3).acName, 20), std::string("SHELF") + std::string(15, '\0'));

  // 80 goes to the height, 6 and then 2 to the width, 3 to the feed and the cancel to the second
  // feed click, which leaves 3 in place.
  for (const char* answer : {"80", "6", "2", "3", "cancel"}) rec_.QueueAnswer(answer);
  Click(d.get(), "PrnBcodeHTBtn");
  Click(d.get(), "PrnBcodeWDBtn");  // 6 refused by the entry (0 to 5), then 2
  Click(d.get(), "PrnBcodeFeedBtn");
  Click(d.get(), "PrnBcodeFeedBtn");  // cancelled
  f = Format(3);
  EXPECT_EQ(f.ubHeight, 80);
  EXPECT_EQ(f.ubWidth, 2);
  EXPECT_EQ(f.ubFeed, 3);
  EXPECT_EQ(Text(d.get(), "PrnBcodeFeedBtn"), "03");

  // The chooser stands in for the port selection window and returns the port number to store.
  SetPrnBcodePortChooser([] { return 2; });
  Click(d.get(), "PrnBcodePrtNoBtn");
  EXPECT_EQ(Format(3).ubPort, 2);
  SetPrnBcodePortChooser([] { return 0; });  // closed without a choice: no port
  Click(d.get(), "PrnBcodePrtNoBtn");
  EXPECT_EQ(Format(3).ubPort, 0);
  EXPECT_EQ(Text(d.get(), "PrnBcodePrtNoBtn"), "0");

  // Justification shares ubFlags with the name and code switches, so each of these controls has to
  // change its own bits and keep the rest.
  Choose(d.get(), "PrnBcodeJustifyCombo", 2);  // RIGHT
  EXPECT_EQ(Format(3).ubFlags, 0x40);
  Click(d.get(), "PrnBcodePluNameBtn");
  Click(d.get(), "PrnBcodePluNoBtn");
  EXPECT_EQ(Format(3).ubFlags, 0x40 | kLabelName | kLabelCode);
  EXPECT_EQ(Text(d.get(), "PrnBcodePluNoBtn"), "YES");
  EXPECT_TRUE(Find(d.get(), "PrnBcodePluNoBtn")->isChecked());
  Click(d.get(), "PrnBcodePluNoBtn");  // twice: back as it was
  EXPECT_EQ(Format(3).ubFlags, 0x40 | kLabelName);
  EXPECT_EQ(Text(d.get(), "PrnBcodePluNoBtn"), "NO");
  Choose(d.get(), "PrnBcodeJustifyCombo", 0);  // LEFT clears the bits, keeps the flags
  EXPECT_EQ(Format(3).ubFlags, kLabelName);

  // Entry 0 of this combo is NONE, so the index equals the format number, unlike in the number
  // combo.
  Choose(d.get(), "PrnBcodeDefaultCombo", 7);  // the seventh format, with format 03 shown
  // The default goes to the first record whichever format is shown; format 3 keeps its own
  // ubDefault byte.
  EXPECT_EQ(Format(1).ubDefault, 7);
  EXPECT_EQ(Format(3).ubDefault, before.ubDefault);
  Choose(d.get(), "PrnBcodeNoCombo", 0);
  EXPECT_EQ(Text(d.get(), "PrnBcodeDefaultCombo"), "BARCODE TYPE#7");
  EXPECT_EQ(Format(3).ubHeight, 80) << "kept when another format is shown";
}

TEST_F(PrnBcodeTest, CloseAndEscapeLeaveTheMacroHoldOffAlone) {
  for (bool escape : {false, true}) {
    // Set before the editor opens: this editor must not release a hold-off that belongs to the
    // window beneath it.
    ubMacroStop = 1;  // held off by an editor below
    auto d = Open();
    if (escape) Key(d.get(), Qt::Key_Escape);
    else Click(d.get(), "PrnBcodeCloseBtn");
    EXPECT_TRUE(d->isHidden());
    EXPECT_EQ(ubMacroStop, 1);
  }
}

// A label printer of type 1 on serial port 2, a pseudo-terminal.
class PrnBcodeLabelTest : public PrnBcodeTest {
 protected:
  void SetUp() override {
    PrnBcodeTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    uint8_t drv[110] = {};
    // Each command has a 10-byte slot with its bytes first and their count at offset 8, so a
    // sequence may be at most 8 bytes long.
    auto set = [&](int command, const std::string& start) {
      std::memcpy(drv + 10 * command, start.data(), start.size());
      drv[10 * command + 8] = uint8_t(start.size());
    };
    set(kCmdInitialize, "\x1b@");
    set(kCmdLongFeed, "\x1b" "d");
    ASSERT_EQ(PutFileRec(F_PRT_DRIVER, 1, 1, drv), 0);
    uint8_t port[kPortRecSize] = {};
    // The stored port record is read first and three fields are changed, which keeps the remaining
    // settings.
    ASSERT_GE(GetFileRec(F_PORT_TBL, 1, 1, port), 0);
    port[kPortLine] = 0;
    port[kPortKind] = kDevPrinter;
    port[kPortType] = 1;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, 1, 1, port), 0);
    // The pseudo-terminal has to be assigned to port 2 before the ports are opened.
    pty_.UseFor(2);
    InitSerialPorts();
    ASSERT_EQ(SetOpt(print::kEnableBarcodePrinting, 1), 0);
  }
  void TearDown() override {
    // The ports are closed while pty_ still exists, as members are destroyed after TearDown.
    CloseSerialPorts();
    PrnBcodeTest::TearDown();
  }
  Pty pty_;
};

TEST_F(PrnBcodeLabelTest, TheDefaultFormatProgrammedHerePrintsThePluLabel) {
  {
    auto d = Open();
    SetPrnBcodePortChooser([] { return 2; });
    Choose(d.get(), "PrnBcodeNoCombo", 4);  // format 05
    // Taken by height, width and feed in that order.
    for (const char* answer : {"0", "0", "2"}) rec_.QueueAnswer(answer);
    Click(d.get(), "PrnBcodeHTBtn");  // 0 and 0 print with 112 and 3
    Click(d.get(), "PrnBcodeWDBtn");
    Click(d.get(), "PrnBcodeFeedBtn");
    Click(d.get(), "PrnBcodePrtNoBtn");
    Click(d.get(), "PrnBcodePluNoBtn");
    Choose(d.get(), "PrnBcodeJustifyCombo", 1);  // CENTER
    Choose(d.get(), "PrnBcodeDefaultCombo", 5);
    Click(d.get(), "PrnBcodeCloseBtn");
  }
  price_plu_main plu{};
  // The 13 digits are padded to 18 with zeros and packed two to a byte, so the 4 is the low half
  // of the third byte.
  const uint8_t code[9] = {0, 0, 0x04, 0x00, 0x63, 0x81, 0x33, 0x39, 0x39};  // 4006381333939
  std::memcpy(plu.aubPluCode, code, sizeof code);
  std::memcpy(plu.acDesc, "COLA", 4);
  rec_.QueueAnswer("1");  // one label
  ASSERT_EQ(PrnPluBarcode(GetECRpxgp(), reinterpret_cast<const uint8_t*>(&plu), 0, 0, nullptr), 0);
  const std::string init = "\x1b@";
  // In order: initialize, center, height 0x70 (112), width 3, digits below the bars, then the
  // EAN-13 code with its length 0x0d. COLA is absent because just the number was switched on.
  // Literals are split where a hex digit follows an escape, since "\x1b" directly before d would
  // be read as one longer escape.
  EXPECT_EQ(pty_.Drain(), init + "\x1b" "a\x01" "\x1dh\x70" "\x1dw\x03" "\x1dH\x02" "\x1dk\x43\x0d" "4006381333939" +
                              init + init + "\x1b" "d\x02" "\r\n");
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
