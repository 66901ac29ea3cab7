// Function codes of keys that several topics compare a key with.
#pragma once

// Function codes of the tender keys.
inline constexpr int kFcCash = 18, kFcCheque = 21, kFcMiscTend1 = 119, kFcMiscTendNum = 135;
