// The report engine fixture with the programming the stock, product mix,
// food cost, inventory and custom report bodies read: PLUs with status
// groups, stock and minimum levels, totals records written as numbers, and
// a run of one report to the screen list.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "reports/report_bodies.h"
#include "reports/report_fixture.h"
#include "store/plu.h"

class ItemsBodyTest : public ReportEngineTest {
 protected:
  void SetUp() override {
    ReportEngineTest::SetUp();
    // The bodies under test stand in the table, not the fixture's.
    table_guard_.~ReportTableGuard();
    new (&table_guard_) ReportTableGuard();
  }

  static void Bcd(uint64_t value, uint8_t* bcd, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value /= 100) bcd[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
  }
  static int CountBytes() { return CountSize(*MemAllocRec()); }
  static int AmountBytes() { return CounterSize(*MemAllocRec()) - CountSize(*MemAllocRec()); }
  // A signed value into a packed field of `bytes` bytes.
  static void Signed(int64_t value, uint8_t* field, int bytes) {
    const std::string text = std::to_string(value);
    ASSERT_EQ(BcdChg(AF, text.c_str(), uint16_t(text.size()), field, uint16_t(bytes)), 0);
  }

  // PLU status group n, with or without STOCK PLU.
  static void StatusGroup(int n, bool stock) {
    uint8_t st[36] = {};
    ASSERT_GE(GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, st, sizeof st), 0);
    st[14] = stock ? uint8_t(st[14] | 0x80) : uint8_t(st[14] & ~0x80);
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(n - 1), 1, st, sizeof st), 0);
  }
  // Adds a PLU; its record number.
  static int Plu(uint64_t code, const char* desc, int group, int status, bool inactive = false, int recipe = 0,
                 uint32_t price = 0) {
    price_plu_main p{};
    Bcd(code, p.aubPluCode, kPluCodeLen);
    NewPluDftSet(&p);
    std::memset(p.acDesc, 0, sizeof p.acDesc);
    std::memcpy(p.acDesc, desc, std::min(std::strlen(desc), sizeof p.acDesc));
    p.ubGroup = ToBcdByte(group);
    Bcd(uint64_t(status), p.aubStatus, 2);
    Bcd(uint64_t(recipe), p.aubRecipe, 2);
    Bcd(price, p.axLevel[0].aubPrice, 4);
    if (inactive) p.ubFlags |= kPluInactive;
    EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    int position = 0;
    price_plu_main back{};
    return SrhPLU(&back, p.aubPluCode, &position);
  }
  // A count of the count width (hundredths) into record `record` of `file`.
  static void Count(int file, int record, int64_t hundredths) {
    std::vector<uint8_t> rec(paxFileTab[file].size, 0);
    Signed(hundredths, rec.data(), CountBytes());
    ASSERT_EQ(PutFileRec(file, uint16_t(record), 1, rec.data(), rec.size()), 0);
  }

  // Runs `report` at `level` to the screen list; its lines without the tag.
  std::vector<std::string> Run(int report, int xz = 0, int level = 0, int* result = nullptr) {
    xOptXz.ubJobMode = kJobModeDisplay;
    xOptXz.ubDest = kDestScreen;
    xOptXz.slPageNext = 0;
    xOptXz.uwLines = 0;
    xOptXz.ubXZ = uint8_t(xz);
    const int rc = XZReportRun(report, level, 0, xz);
    if (result) *result = rc;
    else EXPECT_EQ(rc, 0) << "report " << report;
    std::vector<std::string> out;
    for (const std::string& l : ReportLines()) out.push_back(l.size() > 4 ? l.substr(4) : "");
    return out;
  }
  // The lines after the header's rule (or after the X/Z line and its blank
  // line when the report prints no column titles).
  static std::vector<std::string> Body(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == std::string(40, '_')) return {lines.begin() + long(i) + 1, lines.end()};
    return lines.size() > 3 ? std::vector<std::string>(lines.begin() + 3, lines.end()) : lines;
  }
  static std::string Dump(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "[" + l + "]\n";
    return s;
  }
};
