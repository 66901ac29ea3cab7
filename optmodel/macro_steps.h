// The steps of a macro key as its editor and the program listing see them:
// the 50 key codes of a MACRO record, their packing, picking a key or a PLU
// for a step, RESET and the text of a step.
//
// A PLU is stored as an operator keys it: its digits as the codes of the
// numeric keys (0 as 10), then the PLU key 167. Such a run (a PLU entry) is
// one unit for picking and RESET.
#pragma once
#include <array>
#include <cstdint>

namespace macrosteps {

inline constexpr int kSteps = 50;
inline constexpr int kPluKey = 167;
// Steps as key codes: 0 empty, 1..9999 a packed code; a step whose bytes
// are no packed-BCD number keeps its bytes as kRawStep + the 16-bit value.
inline constexpr int kRawStep = 10000;
using Steps = std::array<int, kSteps>;

// The codes of a record's 100 step bytes, and back.
Steps Decode(const uint8_t* bytes);
void Encode(const Steps& steps, uint8_t* bytes);

// The outcome of one pick for step m (1-based): rc 0 with the steps changed
// and the step the picker asks for next (above 50 ends the sequence), or a
// negative error with the steps unchanged and the same step asked again.
struct PickResult {
  int rc = 0;
  int next = 0;
};
// A key code (0 for nothing picked) for step m.
PickResult PickKey(Steps& steps, int m, int code);
// The PLU of `digits` (its code's digits, no leading zeros) for step m.
// Refused with -51 when its digits and PLU key do not fit from step m to
// step 50, or when steps kept behind it would be pushed past step 50.
PickResult PickPlu(Steps& steps, int m, const char* digits);
// RESET of step m: a PLU entry becomes one empty step, any other step 0.
void Reset(Steps& steps, int m);

// The text of a step's code: none for 0, the name of function code 1..800,
// "NLU" and the number for an NLU (1000 + n), else the code's digits; a raw
// step its bytes in hexadecimal. Written into `text`, which is returned.
inline constexpr int kStepTextSize = 32;
const char* StepText(int code, char (&text)[kStepTextSize]);

}  // namespace macrosteps
