#include "engine/register/replay.h"

#include <algorithm>
#include <cstring>

#include "engine/core/trace.h"

uint16_t auwReplayBuf[kReplayLen] = {};

namespace {

constexpr uint16_t kTrDone = 37;
constexpr int kPluFirst = 1001, kPluLast = 9041;

// Codes the reader steps over, with their entry length; 0: a key.
int SkippedLength(uint16_t code) {
  switch (code) {
    case kTrMemClear: case kTrSelect: case kTrError: case kTrDone: return 2;
    case kTrStamp: return 3;
    default: break;
  }
  if (code >= kTrAllClear && code <= kTrModeReg + 3) return 1;
  if (code >= 401 && code <= 499) return 1;
  return 0;
}

// Length of a trace entry as the trace writes it.
int TraceEntryLength(uint16_t code) {
  switch (code) {
    case kTrStamp: return 3;
    case kTrMemClear: case kTrSelect: case kTrError: case kTrSignOn: return 2;
    default: return 1;
  }
}

// Trace entries that are neither a key nor an entry the reader steps over.
// DONE is written alone, where the reader expects an argument after it.
bool NotReplayed(uint16_t code) {
  return code >= kTrBridgeMark || code == kTrSignOn || code == kTrMemoryKept || code == kTrCheckStart ||
         code == kTrCheckEnd || code == kTrDone;
}

}  // namespace

void LoadReplayBuf() {
  uint16_t trace[kTraceLen] = {};
  const int n = CopyTrace(trace, kTraceLen);
  std::memset(auwReplayBuf, 0, sizeof auwReplayBuf);
  int out = 0;
  for (int i = 0; i < n;) {
    const int len = std::min(TraceEntryLength(trace[i]), n - i);
    if (!NotReplayed(trace[i])) {
      std::copy_n(trace + i, len, auwReplayBuf + out);
      out += len;
    }
    i += len;
  }
}

int GetReplayKey(int position, int* plu_index, int* length) {
  *plu_index = 0;
  if (position < 0 || position >= kReplayLen) {
    *length = 1;
    return 0;
  }
  int i = position;
  while (i < kReplayLen) {
    const int skip = SkippedLength(auwReplayBuf[i]);
    if (skip == 0) break;
    i += skip;
  }
  if (i >= kReplayLen) {  // only entries to step over up to the end
    *length = kReplayLen - position;
    return 0;
  }
  const int code = auwReplayBuf[i];
  *length = i - position + 1;
  if (code >= kPluFirst && code <= kPluLast) *plu_index = code - kPluFirst;
  return code;
}
