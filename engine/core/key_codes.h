// Function codes of keys that several topics compare a key with.
#pragma once

// Function codes of the tender keys.
inline constexpr int kFcCash = 18, kFcCheque = 21, kFcMiscTend1 = 119, kFcMiscTendNum = 135;

// The first currency conversion key; the other four follow it.
inline constexpr int kFcCurrConv1 = 26;
