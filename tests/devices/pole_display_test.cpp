// The customer displays: what each message kind writes to the rear display
// (the controller's spi2 log) and to pole displays of each type (pseudo-
// terminals on the serial ports), the character conversions, the texts
// shown again after the screen saver, and the idle scroller and clock. What
// the register shows there: cust_display_pole_test and check_open_pole_test
// of the engine.
#include "devices/pole_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/micom_ctl.h"
#include "devices/pole_fixture.h"
#include "devices/serial_port.h"
#include "platform/clock.h"
#include "platform/pty_fixture.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

// Each row sends one message and compares the exact bytes of both displays, so a change in
// padding, line ends or control bytes fails even if the text is right. Kinds 128, 129 and 131
// write what 0, 1 and 3 write, but 150 and 151 go to the rear alone.
TEST_F(PoleDisplayTest, KindsOnTheRearAndAPlainPole) {
  Pty& pole = Pole(2, kPoleEpson);
  Open();
  struct Case {
    int kind;
    const char* text;
    const char* text2;
    uint8_t seq;  // ubPoleSeq before the message
    // The expected bytes, empty when that display must get nothing. The rear is 16 columns and the
    // pole 20, so the 23 letters of kind 25 are cut to 16 and 20, while "COLA" is padded with 12
    // spaces on the rear and sent unpadded to the pole.
    std::string rear, pole;
  };
  const Case cases[] = {
      {0, "COLA", "1.50", 0, kEsc40 + "COLA" + Sp(12) + "\n", kEsc40 + "COLA\n\r"},
      {128, "COLA", "1.50", 0, kEsc40 + "COLA" + Sp(12) + "\n", kEsc40 + "COLA\n\r"},
      {25, "ABCDEFGHIJKLMNOPQRSTUVW", nullptr, 0, kEsc40 + "ABCDEFGHIJKLMNOP\n",
       kEsc40 + "ABCDEFGHIJKLMNOPQRST\r"},
      // Line 2: a value right-aligned, after line 1 and on its own.
      {1, "   5.00", nullptr, 1, Sp(12) + "5.00", Sp(16) + "5.00\n\r"},
      {1, "TOTAL", "12.50", 1, Sp(11) + "12.50", Sp(15) + "TOTAL\n\r"},
      {24, "X", nullptr, 0, Sp(15) + "X", "\n\r\n\r" + Sp(19) + "X\n\r"},
      // A one-character label and a value.
      {1, "T    5.00", nullptr, 0, "T" + Sp(11) + "5.00", "\n\rT" + Sp(15) + "5.00\n\r"},
      {129, "T    5.00", nullptr, 1, "T" + Sp(11) + "5.00", "T" + Sp(15) + "5.00\n\r"},
      // Pole only, rear only, and any other kind on pole line 2.
      {3, "HELLO", nullptr, 0, "", kEsc40 + "HELLO\n\r"},
      {131, "HELLO", nullptr, 0, "", kEsc40 + "HELLO\n\r"},
      {4, "BYE", nullptr, 1, "", Sp(17) + "BYE\n\r"},
      {7, "ZZ", nullptr, 1, "", Sp(18) + "ZZ\n\r"},
      {150, "   5.00", nullptr, 0, Sp(12) + "5.00", ""},
      {151, "MODE", nullptr, 0, kEsc40 + "MODE" + Sp(12) + "\n", ""},
      {0, "", "1.50", 0, "", ""},
  };
  for (const Case& c : cases) {
    ubPoleSeq = c.seq;
    DispPole(ctx_, c.kind, c.text, c.text2);
    EXPECT_EQ(Rear(), c.rear) << c.kind << " " << c.text;
    // Got asks the pty for just the expected number of bytes, so a surplus of one row surfaces in
    // the comparison of the next.
    EXPECT_EQ(Got(pole, c.pole), c.pole) << c.kind << " " << c.text;
  }
  // Catches pole output that still arrives after the last row.
  EXPECT_EQ(pole.Drain(50), "");
}

// What the displays show now, laid out in their columns: the rear display
// always, a pole display only while a port is one.
TEST_F(PoleDisplayTest, LinesShownNow) {
  EXPECT_EQ(PoleDisplayShown().width, 0);
  DispPole(ctx_, 0, "COLA", "1.50");
  DispPole(ctx_, 1, "   5.00", nullptr);
  DisplayLines rear = RearDisplayShown();
  EXPECT_EQ(rear.width, 16);
  EXPECT_EQ(rear.line1, "COLA" + Sp(12));
  EXPECT_EQ(rear.line2, Sp(12) + "5.00");

  // With a pole attached the same message is laid out twice. "T    5.00" keeps its label at the
  // left and its value at the right edge: 11 spaces between them in the rear's 16 columns, 15 in
  // the pole's 20.
  Pole(2, kPoleEpson);
  Open();
  DispPole(ctx_, 0, "TEA", nullptr);
  DispPole(ctx_, 1, "T    5.00", nullptr);
  rear = RearDisplayShown();
  EXPECT_EQ(rear.line1, "TEA" + Sp(13));
  EXPECT_EQ(rear.line2, "T" + Sp(11) + "5.00");
  const DisplayLines pole = PoleDisplayShown();
  EXPECT_EQ(pole.width, 20);
  EXPECT_EQ(pole.line1, "TEA" + Sp(17));
  EXPECT_EQ(pole.line2, "T" + Sp(15) + "5.00");
  DispPole(ctx_, 4, "BYE", nullptr);  // the pole's line 2 alone
  EXPECT_EQ(PoleDisplayShown().line2, Sp(17) + "BYE");
  // Kind 4 went to the pole alone, so the rear still holds the line of the message before.
  EXPECT_EQ(RearDisplayShown().line2, "T" + Sp(11) + "5.00");
  // In OFF mode the rear display takes nothing.
  ctx_->ubOffMode = 1;
  DispPole(ctx_, 0, "OFF", nullptr);
  EXPECT_EQ(RearDisplayShown().line1, "TEA" + Sp(13));
  ctx_->ubOffMode = 0;
}

// The same input bytes leave in a different form for each type: AC becomes a space on kPoleEpson
// but D5 on kPoleIcd, and the control bytes around the text differ too.
TEST_F(PoleDisplayTest, FormsOfEachPoleType) {
  struct Case {
    int type, kind;
    const char* text;
    uint8_t seq;
    std::string pole;
  };
  const Case cases[] = {
      {kPoleEpson, 3, "Caf\xE9 \xA3\xAC\x14", 0, kEsc40 + "Caf\x82 \x9C  \n\r"},
      {kPoleIcd, 3, "AB\xAC\x14\xA3", 0, "\x1b\x55\x1b\x45\x55\x30" "AB\xD5 \x9C" + Sp(15)},
      {kPoleIcd, 4, "12.50", 1, "\x1b\x44\x1b\x45\x44\x33" "12.50"},
      {kPoleBronfel, 3, "AB", 0, "\x1b\x40\x1f\x03\x0c\x0b\rAB"},
      {kPoleBronfel, 4, "\xA3" "5", 0, "\x1f\x03\x1f\x42\x18\r" + Sp(18) + "\x9C" "5"},
      // Ten columns; a decimal point of line 1 takes no column.
      {kPoleWpole120, 3, "   12.50", 0, kEsc40 + "    1250\n\r"},
      {kPoleWpole120, 3, "COLA  1.50", 0, kEsc40 + "COLA   150\r"},
      {kPoleWpole120, 3, "ABCDEFG1.5", 0, kEsc40 + "ABCDEFG15\n\r"},
      {kPoleWpole120, 3, "ABCDEFGHIJKL", 0, kEsc40 + "ABCDEFGHIJ\r"},
      {kPoleWpole120, 4, "      1.50", 1, "      1.50\r"},
      {kPoleWpole120, 4, "1.50", 1, "      1.50\n\r"},
      {kPoleWpole120, 4, "1.50", 0, "\n\r\n\r      1.50\n\r"},
      {kPoleWpole120, 4, "T 1.50", 0, "\n\rT     1.50\n\r"},
  };
  int last_type = -1;
  Pty* pole = nullptr;
  for (const Case& c : cases) {
    // Rows of one type share a pty, so keep them together. A new type needs the ports closed
    // first, because Pole() rewrites the record of port 1 and points it at a fresh pty that the
    // next Open() must pick up.
    if (c.type != last_type) {
      CloseSerialPorts();
      pole = &Pole(1, c.type);
      Open();
      last_type = c.type;
    }
    ubPoleSeq = c.seq;
    DispPole(ctx_, c.kind, c.text, nullptr);
    EXPECT_EQ(Got(*pole, c.pole), c.pole) << c.type << " " << c.text;
  }
}

// The pole on port 1 decides the width for all three: its ten columns cut "ABCDEFGHIJKL" to
// "ABCDEFGHIJ", and the kPoleIcd port, 20 columns wide, fills the rest with ten spaces.
TEST_F(PoleDisplayTest, EveryPolePortGetsItsFormAtTheFirstPolesWidth) {
  EXPECT_EQ(CheckPole(), 0);  // no pole at all
  Pty& builtin = Pole(1, kPoleBuiltin);
  Pty& narrow = Pole(2, kPoleWpole120);
  Pty& icd = Pole(3, kPoleIcd);
  Open();
  EXPECT_EQ(CheckPole(), 1);
  DispPole(ctx_, 3, "ABCDEFGHIJKL", nullptr);
  EXPECT_EQ(Got(narrow, kEsc40 + "ABCDEFGHIJ\r"), kEsc40 + "ABCDEFGHIJ\r");
  const std::string icd_form = "\x1b\x55\x1b\x45\x55\x30" "ABCDEFGHIJ" + Sp(10);
  EXPECT_EQ(Got(icd, icd_form), icd_form);
  // The kPoleBuiltin port sets the width but gets no bytes on its serial line.
  EXPECT_EQ(builtin.Drain(50), "");
  EXPECT_EQ(std::string(aubPoleMsg), "ABCDEFGHIJ");
}

// The ports are not opened here, so both functions go by the stored port record. A result of 0
// from CheckPole does not mean that there is no pole: kPoleEpson, kPoleIcd and kPoleBronfel give
// it as well.
TEST_F(PoleDisplayTest, CheckPoleAndFillPoleByTheFirstPolesType) {
  struct Case {
    int type, check;
    size_t fill;
  };
  for (const Case& c : {Case{kPoleEpson, 0, 16}, Case{kPoleIcd, 0, 16}, Case{kPoleBronfel, 0, 16},
                        Case{kPoleBuiltin, 1, 10}, Case{kPoleWpole120, 1, 10}}) {
    // Port 4 is redefined in each round, so there is one pole at a time and it is the first.
    Pole(4, c.type);
    EXPECT_EQ(CheckPole(), c.check) << c.type;
    FillPole(ctx_, 1);
    // The fill is 16 spaces for the wider types, not their 20 columns, and 10 for the narrow ones.
    EXPECT_EQ(std::string(ctx_->acPole2[0]), Sp(c.fill)) << c.type;
    EXPECT_EQ(std::string(ctx_->acPole2[1]), Sp(c.fill)) << c.type;
    EXPECT_EQ(Rear(), Sp(16)) << c.type;
  }
}

TEST_F(PoleDisplayTest, RearConversionAndTheBackslash) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"A\\B", "A\xDA" "B"},
      {"\xA5", "\x5C"},  // becomes a backslash code, not converted again
      {"\x80\x9F", "  "},
      {"\xAC\xD6\xD8\xFC\xB5\xE6\xA3", "\x01\x02\x03\x04\x05\x06\xB7"},
      {"\xE9\xDF", "\x96\xC3"},
      {"plain 123", "plain 123"},
  };
  for (const Case& c : cases) {
    char dst[32];
    // One byte in gives one byte out, and the result is the length of the text.
    EXPECT_EQ(ConvRearVFD(c.in.c_str(), dst), int(c.in.size()));
    EXPECT_EQ(std::string(dst), c.out) << c.in;
  }
  // These two conversions work in place, hence the writable arrays. NormalizePole turns AC into D5
  // and leaves E9 alone; ConvPolePlain turns AC into a space and E9 into 82.
  char icd[] = "\x14\xA3\xAC\xE9";
  EXPECT_EQ(NormalizePole(icd), 4);
  EXPECT_EQ(std::string(icd), " \x9C\xD5\xE9");
  char plain[] = "\x14\xA3\xAC\xE9\xFC";
  EXPECT_EQ(ConvPolePlain(plain), 5);
  EXPECT_EQ(std::string(plain), " \x9C \x82\x81");

  // Through DispPole the rear line is converted once.
  DispPole(ctx_, 23, "K\xF6ln \\", nullptr);
  EXPECT_EQ(Rear(), kEsc40 + "K\x8E" "ln \xDA" + Sp(10) + "\n");
}

TEST_F(PoleDisplayTest, RearStringModesAndOffMode) {
  struct Case {
    int mode;
    std::string out;
  };
  // Mode 0 sends the text as it is, 1 puts a line feed before it and 2 the kEsc40 sequence; the
  // values outside that range write nothing.
  for (const Case& c : {Case{0, "AB"}, Case{1, "\nAB"}, Case{2, kEsc40 + "AB"}, Case{3, ""}, Case{-1, ""}}) {
    rearDspStr(ctx_, c.mode, "AB");
    EXPECT_EQ(Rear(), c.out) << c.mode;
  }
  // A long text is cut to 49 characters, not to the 16 columns of the display.
  rearDspStr(ctx_, 0, std::string(60, 'x').c_str());
  EXPECT_EQ(Rear(), std::string(49, 'x'));

  // OFF mode keeps the rear display dark; the pole still shows the sale.
  Pty& pole = Pole(1, kPoleEpson);
  Open();
  ctx_->ubOffMode = 1;
  rearDspStr(ctx_, 2, "AB");
  DispPole(ctx_, 0, "COLA", nullptr);
  EXPECT_EQ(Rear(), "");
  EXPECT_EQ(Got(pole, kEsc40 + "COLA\n\r"), kEsc40 + "COLA\n\r");

  // The promotion pass's suppression: nothing anywhere, nothing remembered.
  ctx_->ubOffMode = 0;
  ctx_->ubPoleDispOff = 1;
  DispPole(ctx_, 0, "MNM", nullptr);
  EXPECT_EQ(Rear(), "");
  EXPECT_EQ(pole.Drain(50), "");
  EXPECT_EQ(std::string(ctx_->acPole1[0]), "COLA");
}

TEST_F(PoleDisplayTest, ClearRearDspShowsTheRememberedTextsAgain) {
  Pty& pole = Pole(1, kPoleEpson);
  Open();
  DispPole(ctx_, 0, "K\xF6ln", "2.00");
  DispPole(ctx_, 1, "T    2.00", nullptr);
  DispPole(ctx_, 150, "  9.99", nullptr);  // rear line 2 now differs from the pole's
  // Throws away the output of the set-up messages so that the checks below see the redraw alone.
  Rear();
  pole.Drain(50);
  // Values other than zero, so that the reset by ClearRearDsp can be seen.
  g_ubPoleDispCnt = 7;
  g_ubPoleDirection = 1;

  const std::string rear1 = kEsc40 + "K\x8Eln" + Sp(12) + "\n";
  const std::string rear2 = Sp(12) + "9.99";
  ASSERT_EQ(SetOpt(gen::kPoleDisplayMessage, 0), 0);
  ClearRearDsp(ctx_, 0);
  EXPECT_EQ(g_ubPoleDispCnt, 0);
  EXPECT_EQ(g_ubPoleDirection, 0);
  EXPECT_EQ(Rear(), rear1 + rear2);  // an idle display of NONE never changed the pole
  EXPECT_EQ(pole.Drain(50), "");

  ASSERT_EQ(SetOpt(gen::kPoleDisplayMessage, 1), 0);
  ClearRearDsp(ctx_, 1);
  EXPECT_EQ(Rear(), rear1 + rear2);
  EXPECT_EQ(pole.Drain(50), "");

  ClearRearDsp(ctx_, 0);
  // The rear lines, then the pole texts on both displays (kinds 0 and 1).
  EXPECT_EQ(Rear(), rear1 + rear2 + rear1 + "T" + Sp(11) + "2.00");
  // The same F6 byte is 94 on this pole and 8E on the rear, as each display has its own
  // conversion.
  const std::string pole_out = kEsc40 + "K\x94ln\n\r" + "T" + Sp(15) + "2.00\n\r";
  EXPECT_EQ(Got(pole, pole_out), pole_out);
}

TEST_F(PoleDisplayTest, SetCGRAMLoadsTheUserCharactersAndBlanks) {
  Pty& pole = Pole(3, kPoleEpson);
  Open();
  SetCGRAM();
  std::string fonts;
  for (int code = 1; code <= 7; ++code) {
    fonts += std::string("\x1d\x72") + char(code);
    // Appended with an explicit length because a font row may be a zero byte, which would end a C
    // string early. Codes run from 1, the table from 0.
    fonts.append(reinterpret_cast<const char*>(aubCGFont[code - 1]), 8);
  }
  EXPECT_EQ(Rear(), fonts + kEsc40 + Sp(16) + "\n" + Sp(16));
  const std::string blank = kEsc40 + Sp(16) + "\n\r" + Sp(20) + "\n\r";
  EXPECT_EQ(Got(pole, blank), blank);
  EXPECT_EQ(ctx_->acRearOut1[0], '\0');  // kinds 24 and 25 remember nothing
}

// The rear window of each idle step.
std::vector<std::string> Steps(remote_global* ctx, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    ViewUsrMsgOnRearDsp(ctx);
    const std::vector<uint8_t> w = MicomWritten(MicomDev::Spi2);
    MicomClearLog();
    // One step is 19 bytes: the two of kEsc40, 16 columns and a line feed, and the window is what
    // remains without them. Any other length comes back marked with "?", so a step that writes
    // nothing gives "?" alone. With a pole attached a call writes two frames and would be marked
    // too.
    out.push_back(w.size() == 19 ? std::string(w.begin() + 2, w.end() - 1) : "?" + std::string(w.begin(), w.end()));
  }
  return out;
}

TEST_F(PoleDisplayTest, IdleMessageScrolls) {
  UserMessage("HELLO");
  ASSERT_EQ(SetOpt(gen::kPoleDisplayMessage, 0), 0);
  EXPECT_EQ(Steps(ctx_, 1)[0], "?");  // NONE: nothing written

  ASSERT_EQ(SetOpt(gen::kPoleDisplayMessage, 1), 0);
  ASSERT_EQ(SetOpt(gen::kPoleMessageDirection, 0), 0);
  // A pass takes 21 steps, the 16 columns plus the 5 letters of "HELLO": the text enters at the
  // right edge, is whole at step 4, reaches the left edge at step 15 and is gone at step 20. 42
  // calls make two passes.
  std::vector<std::string> left = Steps(ctx_, 42);
  EXPECT_EQ(left[0], Sp(15) + "H");
  EXPECT_EQ(left[4], Sp(11) + "HELLO");
  EXPECT_EQ(left[15], "HELLO" + Sp(11));
  EXPECT_EQ(left[16], "ELLO" + Sp(12));
  EXPECT_EQ(left[20], Sp(16));
  for (int i = 0; i < 21; ++i) EXPECT_EQ(left[size_t(i + 21)], left[size_t(i)]) << i;  // every 21 calls

  // Sets the step count and direction back to zero so that the next scroll starts at its first
  // step; Rear() then discards the redraw.
  ClearRearDsp(ctx_, 1);
  Rear();
  ASSERT_EQ(SetOpt(gen::kPoleMessageDirection, 1), 0);
  std::vector<std::string> right = Steps(ctx_, 21);
  // Moving right, the text enters at the left edge with its last letter first.
  EXPECT_EQ(right[0], "O" + Sp(15));
  EXPECT_EQ(right[4], "HELLO" + Sp(11));
  EXPECT_EQ(right[15], Sp(11) + "HELLO");
  EXPECT_EQ(right[16], Sp(12) + "HELL");
  EXPECT_EQ(right[20], Sp(16));

  ClearRearDsp(ctx_, 1);
  Rear();
  ASSERT_EQ(SetOpt(gen::kPoleMessageDirection, 2), 0);
  // Direction 2 alternates, so 63 calls are three passes of 21: left, right, left.
  const std::vector<std::string> both = Steps(ctx_, 63);
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(both[size_t(i)], left[size_t(i)]) << i;
    EXPECT_EQ(both[size_t(i + 21)], right[size_t(i)]) << i;
    EXPECT_EQ(both[size_t(i + 42)], left[size_t(i)]) << i;
  }

  // An empty user message: nothing at all.
  UserMessage("");
  // The step count must stay put when there is no text to scroll.
  const uint8_t at = g_ubPoleDispCnt;
  ViewUsrMsgOnRearDsp(ctx_);
  EXPECT_EQ(Rear(), "");
  EXPECT_EQ(g_ubPoleDispCnt, at);
}

TEST_F(PoleDisplayTest, IdleMessageWithAPoleStepsTwice) {
  Pty& pole = Pole(1, kPoleEpson);
  Open();
  UserMessage("HELLO");
  ASSERT_EQ(SetOpt(gen::kPoleDisplayMessage, 1), 0);
  ASSERT_EQ(SetOpt(gen::kPoleMessageDirection, 0), 0);
  ViewUsrMsgOnRearDsp(ctx_);
  EXPECT_EQ(g_ubPoleDispCnt, 2);
  // Step 1 in 16 columns on the rear; step 2 in the pole's 20 on both.
  EXPECT_EQ(Rear(), kEsc40 + Sp(15) + "H\n" + kEsc40 + Sp(16) + "\n");
  // At step 2 "HE" stands in columns 19 and 20. Cut to the rear's 16 columns that window is blank,
  // which is why the second rear frame above holds spaces alone.
  const std::string out = kEsc40 + Sp(18) + "HE\r";
  EXPECT_EQ(Got(pole, out), out);
}

TEST_F(PoleDisplayTest, IdleClockByTheDateOrder) {
  ASSERT_EQ(SetOpt(gen::kPoleDisplayMessage, 2), 0);
  date_time when{};
  when.year = 2026, when.month = 12, when.day = 14, when.hour = 14, when.minute = 5, when.second = 9;
  struct Case {
    int order;
    std::string date;
  };
  for (const Case& c : {Case{0, "12-14-2026 MON  "}, Case{1, "14-12-2026 MON  "}, Case{2, "2026-12-14 MON  "}}) {
    ASSERT_EQ(SetOpt(print::kDatePrint, c.order), 0);
    ASSERT_EQ(ClockSet(when), 0);
    ViewUsrMsgOnRearDsp(ctx_);
    const std::string rear = Rear();
    ASSERT_EQ(rear.size(), 19u + 16u) << c.order;
    EXPECT_EQ(rear.substr(0, 19), kEsc40 + c.date + "\n") << c.order;
    // The comparison stops before the seconds, which may have moved on since ClockSet. The hour
    // stays in 24-hour form beside the PM.
    EXPECT_EQ(rear.substr(19, 9), "PM 14-05-") << c.order;
  }
  when.hour = 9;
  ASSERT_EQ(ClockSet(when), 0);
  ViewUsrMsgOnRearDsp(ctx_);
  EXPECT_EQ(Rear().substr(19, 9), "AM 09-05-");
}

}  // namespace
