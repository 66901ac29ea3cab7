// The report engine's fixture for the report bodies: totals written
// straight into a totals file, and a report shown on the screen list.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "reports/report_fixture.h"
#include "store/record_files.h"

class ReportBodyTest : public ReportEngineTest {
 protected:
  static int CountBytes() { return MemAllocRec()->uwCntDigits / 2 + 1; }
  static int AmountBytes() { return MemAllocRec()->uwAmtDigits / 2 + 1; }
  // A count and an amount (signed packed BCD) at byte `at` of a record.
  static void PutCounter(int file, int record, int at, int32_t count, int32_t amount) {
    std::vector<uint8_t> rec(paxFileTab[file].size);
    ASSERT_GE(GetFileRec(file, uint16_t(record), 1, rec.data(), rec.size()), 0) << file << "/" << record;
    ASSERT_GE(BcdChg(LF, &count, 4, rec.data() + at, uint16_t(CountBytes())), 0);
    ASSERT_GE(BcdChg(LF, &amount, 4, rec.data() + at + CountBytes(), uint16_t(AmountBytes())), 0);
    ASSERT_EQ(PutFileRec(file, uint16_t(record), 1, rec.data(), rec.size()), 0);
  }
  // Runs the report as X1 of this register onto the screen list: its result
  // and the lines shown (trailing blanks dropped, no tag).
  int Show(int report, std::vector<std::string>* lines, int level = 0) {
    xOptXz.ubJobMode = kJobModeDisplay;
    xOptXz.ubDest = kDestScreen;
    xOptXz.uwRptNo = uint16_t(report);
    const int rc = XZReportRun(report, level, 0, 0);
    *lines = Shown();
    return rc;
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const std::string& l : ReportLines()) out.push_back(l.size() > 4 ? l.substr(4) : "");
    return out;
  }
  static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  // A 40-column line with `left` from column 1 and `right` ending in
  // column 40 - m (as the report helpers place them), trailing blanks dropped.
  static std::string Cols(std::initializer_list<std::pair<int, std::string>> parts) {
    std::string line(40, ' ');
    for (const auto& [end, text] : parts) line.replace(size_t(end - int(text.size())), text.size(), text);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
};
