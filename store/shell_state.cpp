/*
 * Defines the one shared ShellState and its bounded notification copy.
 */
#include "store/shell_state.h"

#include <algorithm>
#include <cstring>

namespace {
ShellState g_shell;
}  // namespace

ShellState& Shell() { return g_shell; }

void ShellState::SetNotifyCopy(std::string_view line) {
  // Of 50 characters, 40 are kept; the terminator takes the last byte.
  const size_t n = std::min(line.size(), sizeof notify_ - 1);
  std::memcpy(notify_, line.data(), n);
  notify_[n] = '\0';
}
