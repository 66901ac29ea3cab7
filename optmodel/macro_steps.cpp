/*
 * Converts the 50 two-byte steps of a macro record to integer codes and back, and edits them so
 * that a run of digit steps with its PLU key is replaced as a whole. A pick or RESET first marks
 * the steps that belong to such runs, then finds the bounds of the run around the chosen step.
 * Changes of length go through one splice, which keeps the array at 50 steps.
 */
#include "optmodel/macro_steps.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "store/bcd.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/plu.h"

namespace {
constexpr int kLastFuncCode = 800, kNluBase = 1000;
}  // namespace

namespace macrosteps {

namespace {

constexpr int kMaxPluDigits = 2 * kPluCodeLen;

bool IsDigitKey(int code) { return code >= 1 && code <= 10; }

// Which steps belong to a PLU entry: a run of digit steps and the PLU-key
// step after it.
std::array<bool, kSteps> Members(const Steps& s) {
  std::array<bool, kSteps> member{};
  int count = 0;
  for (int i = 0; i < kSteps; ++i) {
    if (IsDigitKey(s[i])) {
      ++count;
    } else if (s[i] == kPluKey) {
      // A PLU key met while count is 0, as straight after a function key, stays an ordinary step.
      if (count > 0)
        for (int j = i - count; j <= i; ++j) member[j] = true;
    } else {
      count = 0;
    }
  }
  return member;
}

struct Entry {
  int first;   // 0-based
  int length;
};

// The PLU entry that holds member step index i.
Entry EntryOf(const Steps& s, const std::array<bool, kSteps>& member, int i) {
  // Stopping at a PLU key keeps touching entries apart: in 1 2 167 3 167, index 3 gives first 3
  // and length 2.
  int first = i;
  while (first > 0 && member[first - 1] && s[first - 1] != kPluKey) --first;
  int last = first;
  while (last < kSteps - 1 && s[last] != kPluKey && member[last + 1]) ++last;
  return {first, last - first + 1};
}

// `head` steps kept, then `middle`, then the steps from `tail` on; false,
// with `s` unchanged, when a step that is not empty would land past step 50.
bool Splice(Steps& s, int head, const std::vector<int>& middle, int tail) {
  std::vector<int> out(s.begin(), s.begin() + head);
  out.insert(out.end(), middle.begin(), middle.end());
  out.insert(out.end(), s.begin() + tail, s.end());
  for (size_t i = kSteps; i < out.size(); ++i)
    if (out[i] != 0) return false;
  // A shorter result is filled up with empty steps at the end.
  out.resize(kSteps, 0);
  std::copy(out.begin(), out.end(), s.begin());
  return true;
}

}  // namespace

Steps Decode(const uint8_t* bytes) {
  Steps s{};
  for (int i = 0; i < kSteps; ++i) {
    const uint8_t hi = bytes[2 * i], lo = bytes[2 * i + 1];
    // Bytes 01 67 give 167; 1A 05 is no BCD and becomes 10000 + 6661, above every packed code, so
    // Encode can tell the two apart and restore the bytes.
    if (BcdCheck(bytes + 2 * i, 2) == 0)
      s[i] = BcdByte(hi) * 100 + BcdByte(lo);
    else
      s[i] = kRawStep + (hi << 8 | lo);
  }
  return s;
}

void Encode(const Steps& s, uint8_t* bytes) {
  for (int i = 0; i < kSteps; ++i) {
    if (s[i] >= kRawStep) {
      const int raw = s[i] - kRawStep;
      bytes[2 * i] = uint8_t(raw >> 8);
      bytes[2 * i + 1] = uint8_t(raw);
    } else {
      bytes[2 * i] = ToBcdByte(s[i] / 100);
      bytes[2 * i + 1] = ToBcdByte(s[i] % 100);
    }
  }
}

PickResult PickKey(Steps& s, int m, int code) {
  if (m < 1 || m > kSteps) return {kErrRangeOver, m};
  const auto member = Members(s);
  if (!member[m - 1]) {
    s[m - 1] = code;
    return {0, m + 1};
  }
  const Entry e = EntryOf(s, member, m - 1);
  Splice(s, e.first, {code}, e.first + e.length);  // shrinks: nothing is pushed out
  return {0, m};
}

PickResult PickPlu(Steps& s, int m, const char* digits) {
  // The bound is one over the limit, so an overlong text is noticed without reading on to its end.
  const int d = int(strnlen(digits, kMaxPluDigits + 1));
  if (m < 1 || m > kSteps || d < 1 || d > kMaxPluDigits) return {kErrBadValue, m};
  // Steps m to m + d are needed: from step 48 two digits and the PLU key fit, three digits do not.
  if (d > kSteps - m) return {kErrRangeOver, m};
  std::vector<int> entry;
  for (int i = 0; i < d; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return {kErrBadValue, m};
    entry.push_back(digits[i] == '0' ? 10 : digits[i] - '0');
  }
  entry.push_back(kPluKey);
  const auto member = Members(s);
  // Outside an entry only step m is replaced, so the steps behind it move right by d; inside one,
  // the whole old entry gives way.
  int first = m - 1, tail = m;
  if (member[m - 1]) {
    const Entry e = EntryOf(s, member, m - 1);
    first = e.first;
    tail = e.first + e.length;
  }
  if (!Splice(s, first, entry, tail)) return {kErrRangeOver, m};
  // first is 0-based: three digits picked at an ordinary step 5 fill steps 5 to 8, and 4 + 3 + 2
  // asks for step 9.
  return {0, first + d + 2};
}

void Reset(Steps& s, int m) {
  if (m < 1 || m > kSteps) return;
  const auto member = Members(s);
  if (!member[m - 1]) {
    s[m - 1] = 0;
    return;
  }
  const Entry e = EntryOf(s, member, m - 1);
  Splice(s, e.first, {0}, e.first + e.length);
}

const char* StepText(int code, char (&text)[kStepTextSize]) {
  text[0] = '\0';
  // Raw steps are tested before the NLU range, since their codes also exceed 1000.
  if (code == 0) {
  } else if (code >= kRawStep) {
    std::snprintf(text, sizeof text, "%04X", unsigned(code - kRawStep));
  } else if (code <= kLastFuncCode) {
    const func_key k = ReadFuncKey(code);
    const size_t n = std::min(sizeof k.acName, sizeof text - 1);
    std::memcpy(text, k.acName, n);
    text[n] = '\0';
  } else if (code > kNluBase) {
    std::snprintf(text, sizeof text, "%s%d", "NLU", code - kNluBase);
  } else {
    std::snprintf(text, sizeof text, "%04d", code);
  }
  return text;
}

}  // namespace macrosteps
