// Captions and texts the guest-check screens (payment by seat, split check,
// deposit, delivery account) share.
#pragma once
#include <QString>
#include <string>

// The programmed name of function key `code`, wrapped into caption lines.
QString WrappedFuncName(int code);
// An engine text wrapped into caption lines as a key name is.
QString WrappedText(const char* text);
// System text n of a table of GetDescriptors (display texts 501, descriptors
// 21, financial report lines 23).
std::string SystemText(int table, int n);
// Ten packed-BCD digits as digits without leading zeros ("0" for zero).
std::string NumberText(const uint8_t number[5]);
