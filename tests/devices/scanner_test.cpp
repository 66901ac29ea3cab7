// The barcode scanner's frames: the code each frame gives, its errors, and
// the frames of a burst one after another. The scanned line in the sale:
// scan_line_test of the engine.
#include "devices/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test feeds literal frames through Parse, which gathers the parser's return code, the code
// text and the offset just past the consumed frame. One test checks single frames against a table;
// the other adds that offset repeatedly to walk a burst.
struct Parsed {
  int rc;
  std::string code;
  int next;
};

Parsed Parse(const std::string& frame) {
  // Starts as "junk" so that a failing parse passes only if the parser itself empties the buffer.
  char dst[kObrCodeRoom] = "junk";
  // Stays -1 when no CR is found, which tells an incomplete frame from a rejected one.
  int next = -1;
  const int rc = stObrPrs(nullptr, dst, reinterpret_cast<const uint8_t*>(frame.data()), int(frame.size()), &next);
  return {rc, dst, next};
}

TEST(ScannerFrameTest, Frames) {
  const std::string d16(16, '1'), d17(17, '1');
  struct Case {
    const char* what;
    std::string frame;
    Parsed want;
  };
  // The offset counts LF, prefix and CR: 1 + 1 + 12 + 1 = 15 in the first case. Rejected frames
  // that have a CR still give it, so a caller can step over them.
  const Case cases[] = {
      {"UPC-A after a LF", "\nA012345678905\r", {1, "012345678905", 15}},
      {"EAN-13", "F4901234567894\r", {1, "4901234567894", 15}},
      {"EAN-8", "FF49012349\r", {1, "49012349", 11}},
      {"UPC-E of 8 bytes drops its last", "E012345\r", {1, "01234", 8}},
      {"UPC-E of another length", "E0123456\r", {1, "0123456", 9}},
      {"other symbology: after the last non-digit", "]C1X12Y345\r", {1, "345", 11}},
      {"digits only", "12345\r", {1, "12345", 6}},
      {"bytes after the CR are another frame", "A12\rA34\r", {1, "12", 4}},
      {"18 bytes with the CR", "A" + d16 + "\r", {1, d16, 18}},
      {"the LF does not count", "\nA" + d16 + "\r", {1, d16, 19}},
      {"19 bytes", "A" + d17 + "\r", {-302, "", 19}},
      {"no CR", "A0123456", {-301, "", -1}},
      {"nothing", "", {-301, "", -1}},
      {"a letter in the code", "A12X4\r", {-89, "", 6}},
      {"no code", "A\r", {-89, "", 2}},
      {"a bare CR", "\r", {-89, "", 1}},
      {"a NUL in the code", std::string("F12\0" "4\r", 6), {-89, "", 6}},
  };
  for (const Case& c : cases) {
    const Parsed got = Parse(c.frame);
    EXPECT_EQ(got.rc, c.want.rc) << c.what;
    EXPECT_EQ(got.next, c.want.next) << c.what;
    if (c.want.rc == 1) EXPECT_EQ(got.code, c.want.code) << c.what;
    else EXPECT_EQ(got.code, "") << c.what << ": nothing reaches the sale";
  }
  EXPECT_EQ(NumberCheck(nullptr, "0123456789", 10), 1);
  EXPECT_EQ(NumberCheck(nullptr, "12 3", 4), -89);
}

TEST(ScannerFrameTest, NextStepsThroughTheFramesOfABurst) {
  const std::string burst = "A1\r\nFF12345678\rE9";
  std::vector<std::string> codes;
  int rc = 0;
  for (size_t at = 0; at < burst.size();) {
    const Parsed p = Parse(burst.substr(at));
    rc = p.rc;
    // Must leave before the addition below, since next is -1 here.
    if (rc != 1) break;
    codes.push_back(p.code);
    // Offsets are relative to the substring: 0 + 3 = 3, then 3 + 12 = 15, where "E9" remains.
    at += size_t(p.next);
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"1", "12345678"}));
  EXPECT_EQ(rc, -301) << "the partial frame waits for its CR";
}

}  // namespace
