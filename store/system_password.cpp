/*
 * Asks for a number and compares it with the programmed S-mode password.
 */
#include "store/system_password.h"

#include <cstdlib>

#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"

namespace {

constexpr const char* kTitle = "S-MODE PASSWORD";
constexpr int kDigits = 4;

}  // namespace

bool AskSystemPassword(bool unsetPasses) {
  const long password = OptBcdValue(smode::kSystemClerkPassword);
  if (password <= 0 && unsetPasses) return true;
  char text[] = "";
  char keyed[kDigits + 1] = {};
  if (GetNumInput(kTitle, keyed, sizeof keyed, text, 0, 0, kDigits, 1, 0, 0, 0) < 0) return false;
  char* end = nullptr;
  const long value = std::strtol(keyed, &end, 10);
  // Without a programmed password even a keyed 0000 is refused here. The end check refuses text
  // that strtol could read only in part.
  if (password > 0 && keyed[0] != '\0' && *end == '\0' && value == password) return true;
  DispErr(GetECRpxgp(), kErrPassword);
  return false;
}
