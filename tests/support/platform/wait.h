// Waiting in tests for what another thread or a child process does: a wait
// on the condition itself, bounded only so that a hang ends the test. The
// bound is never the test's measure: a loaded machine may take seconds for
// what takes milliseconds alone.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

inline constexpr std::chrono::milliseconds kHangBound{30000};

// Holds as soon as `met` holds; fails naming `what` when it still does not
// after `bound`.
::testing::AssertionResult WaitUntil(const std::function<bool()>& met, const std::string& what,
                                     std::chrono::milliseconds bound = kHangBound);

// Waits for the child `pid` to end and stores its status: `pid` once it has
// ended, -1 when it cannot be waited for, 0 when it still ran after `bound`
// (it is then killed and reaped).
pid_t WaitChild(pid_t pid, int* status, std::chrono::milliseconds bound = kHangBound);
