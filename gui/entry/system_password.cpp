/*
 * Lets the caller go on when no password is set or the keyed number equals the stored one.
 */
#include "gui/entry/system_password.h"

#include <cstdlib>

#include "store/bridge.h"
#include "store/context.h"
#include "store/options.h"

namespace {

constexpr const char* kTitle = "S-MODE PASSWORD";
constexpr int kDigits = 4;
constexpr int kErrPassword = -194;  // "PASSWORD ERROR"

}  // namespace

bool AskSystemPassword() {
  const long password = OptBcdValue(smode::kSystemClerkPassword);
  if (password <= 0) return true;
  char text[kDigits + 1] = {};
  char keyed[kDigits + 1] = {};
  if (GetNumInput(kTitle, keyed, sizeof keyed, text, 0, 0, kDigits, 1, 0, 0, 0) < 0) return false;
  // Compared as numbers, so a keyed 0042 matches 42; an empty entry counts as wrong.
  if (keyed[0] != '\0' && std::atol(keyed) == password) return true;
  DispErr(GetECRpxgp(), kErrPassword);
  return false;
}
