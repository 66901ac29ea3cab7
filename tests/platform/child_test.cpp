/*
 * Runs small system programs through the child launcher and checks what comes back: exit status,
 * captured output, the codes for failed starts and time-outs, and which descriptors the child
 * sees.
 */
#include "platform/child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "platform/settings.h"

// printf repeats its format for each argument, so every "|" marks where one argument ended.
TEST(ChildTest, ArgumentsReachTheProgramUnchanged) {
  // A shell-looking argument is one argument, never run.
  const child_result r = RunChild({"printf", "%s|", "a b", "$(echo x); ls"}, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "a b|$(echo x); ls|");
}

TEST(ChildTest, StatusMissingProgramAndTimeOut) {
  EXPECT_EQ(RunProgram({"false"}), 1);
  EXPECT_EQ(RunProgram({"/nonexistent/program"}), -1);
  EXPECT_EQ(RunProgram({}), -1);
  // The limit runs out long before the five seconds of sleep, and -2 tells that apart from a
  // failed start.
  EXPECT_EQ(RunProgram({"sleep", "5"}, 100), -2);
}

TEST(ChildTest, ChildInheritsNoOpenDescriptor) {
  // A descriptor opened without close-on-exec, as another thread may hold.
  const int null_fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(null_fd, 0);
  // F_DUPFD gives the lowest free number from 100 up, clear of the low ones the child opens
  // itself.
  const int fd = fcntl(null_fd, F_DUPFD, 100);
  close(null_fd);
  ASSERT_GE(fd, 100);
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  EXPECT_EQ(RunProgram({"test", "-e", path}), 1);
  EXPECT_EQ(RunChild({"test", "-e", path}, true).status, 1);
  close(fd);
}

TEST(ChildTest, HostCommandsOnlyOnTheBoard) {
  std::string console;
  SetConsoleSink([&](std::string_view s) { console += s; });
  SetConsoleTraces(true);
  SetSetting("platform.board", "0");
  // `false` would return 1, so 0 shows that it was not run.
  EXPECT_EQ(RunHostCommand({"false"}), 0);
  SetConsoleTraces(false);
  EXPECT_NE(console.find("host command not run (not on the board): false"), std::string::npos);
  SetSetting("platform.board", "1");
  EXPECT_EQ(RunHostCommand({"false"}), 1);
  SetSetting("platform.board", "0");
  SetConsoleSink({});
}
