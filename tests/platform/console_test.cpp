/*
 * Collects console output through a sink and compares it piece by piece: first the text and file
 * prefix of direct output, then the switch that silences traces. The sink and the trace switch are
 * global, so each test resets them before its local vector goes away.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Console, SinkGetsWholeLinesWithTheFilePrefix) {
  std::vector<std::string> lines;
  SetConsoleSink([&](std::string_view s) { lines.emplace_back(s); });
  ConsolePrintf("MMAP1 OK\n\r");
  // Only the last part of the path goes into the prefix: sysinit.
  ConsoleAt("/src/platform/sysinit", 104, "Sema4 created\r");
  // __LINE__ must stay on the same line as the macro call, or the expected number is wrong.
  CONSOLE_AT("%s=%d\n", "x", 7); const int line = __LINE__;
  // The long text must arrive uncut and in one call of the sink.
  ConsolePrintf("%s", std::string(5000, 'L').c_str());
  SetConsoleSink({});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "MMAP1 OK\n\r");
  EXPECT_EQ(lines[1], "File(sysinit) Line(104) : Sema4 created\r");
  EXPECT_EQ(lines[2], "File(console_test.cpp) Line(" + std::to_string(line) + ") : x=7\n");
  EXPECT_EQ(lines[3].size(), 5000u);
}

TEST(Console, TracesOnlyWhileTheyAreOn) {
  std::vector<std::string> lines;
  SetConsoleSink([&](std::string_view s) { lines.emplace_back(s); });
  ASSERT_FALSE(ConsoleTracesOn());  // off unless a setting or --verbose turns them on
  // With traces off these two calls leave nothing, so the plain line after them becomes lines[0].
  ConsoleTrace("buzzer %s\n\r", "on");
  CONSOLE_TRACE_AT("sl_key = %d\n", 5);
  ConsolePrintf("sram: cannot open x\n\r");
  SetConsoleTraces(true);
  ConsoleTrace("buzzer %s\n\r", "off");
  CONSOLE_TRACE_AT("sl_key = %d\n", 6); const int line = __LINE__;
  SetConsoleTraces(false);
  SetConsoleSink({});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "sram: cannot open x\n\r");
  EXPECT_EQ(lines[1], "buzzer off\n\r");
  EXPECT_EQ(lines[2], "File(console_test.cpp) Line(" + std::to_string(line) + ") : sl_key = 6\n");
}

}  // namespace
