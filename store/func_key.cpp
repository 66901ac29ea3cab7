/*
 * Reads function-key records and turns key codes into captions. Code c lives in record c - 1;
 * codes from 1000 up take their text from a PLU instead. GetFuncDesc picks the text, cuts it and
 * hands it to AdjustDescriptor, which wraps it in place, so the caller's buffer needs kCaptionLen
 * bytes when wrapping is asked for.
 */
#include "store/func_key.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/bcd.h"
#include "store/context.h"
#include "store/func_key_name.h"
#include "store/func_list.h"
#include "store/nlu.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr int kNoListStored = 9999;

// The source may be full without a terminator, so out needs n + 1 bytes.
void CopyField(char* out, const char* src, size_t n) {
  std::memcpy(out, src, n);
  out[n] = '\0';
}

// On false, out is untouched and the caller supplies its own text.
bool PluCaption(char* out, const uint8_t code[9]) {
  static const uint8_t zero[9] = {};
  if (std::memcmp(code, zero, 9) == 0) return false;
  price_plu_main plu{};
  int position;
  if (SrhPLU(&plu, code, &position) < 0) return false;
  CopyField(out, plu.acDesc, sizeof plu.acDesc);
  return true;
}

// Characters per line; the size class counts only for styles 0 and 1.
int LineWidth(int size_class, int style) {
  if (style == 0 || style == 1) return size_class <= 1 ? 7 : size_class == 2 ? 6 : 4;
  return style == 4 ? 16 : 10;
}

}  // namespace

const char* apubFuncName(int code) {
  if (code < 1 || code > kFuncKeyCount) return "";
  return code == 34 ? "RESERVED" : axFuncKeyConstName[code - 1];
}

func_key ReadFuncKey(int code) {
  func_key k{};
  if (code >= 1 && code <= kFuncKeyCount && GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k) != 1) k = func_key{};
  return k;
}

namespace {

// The fallback applies only to a failed read: a code out of range gives a zeroed record either
// way, and a stored blank name is returned as it is.
func_key ReadNamedKey(int code, NameFallback fallback) {
  func_key k{};
  if (code < 1 || code > kFuncKeyCount) return k;
  if (GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k) != 1) {
    k = fallback == NameFallback::kDefaultKey ? FuncKeyConst(code) : func_key{};
  }
  return k;
}

}  // namespace

std::string ReadFuncKeyName(int code, NameFallback fallback, NameForm form) {
  const func_key k = ReadNamedKey(code, fallback);
  std::string name(k.acName, strnlen(k.acName, kFuncNameLen));
  if (form == NameForm::kTrimmed) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
  }
  return name;
}

void ReadFuncKeyName16(int code, char out[kFuncNameLen + 1], NameFallback fallback) {
  const func_key k = ReadNamedKey(code, fallback);
  std::memcpy(out, k.acName, kFuncNameLen);
  out[kFuncNameLen] = '\0';
}

func_key FuncKeyConst(int code) {
  func_key k{};
  if (code >= 1 && code <= kFuncKeyCount) {
    const char* name = axFuncKeyConstName[code - 1];
    std::memcpy(k.acName, name, std::min(std::strlen(name), sizeof k.acName));
  }
  return k;
}

// A stored 0 also returns 0, so a caller that must tell "no list" from list 0 has to test the
// stored value first.
int GetFuncListNum(int16_t stored) { return stored == kNoListStored ? 0 : stored; }

void SetFuncListNum(int16_t* slot, int n) { *slot = int16_t(n == 0 ? kNoListStored : n); }

void AdjustDescriptor(char* text, int size_class, int style) {
  const int width = LineWidth(size_class, style);
  const std::string src(text);
  if (int(src.size()) <= width) return;

  if (int(src.size()) <= width + 2 && src.find(' ') == std::string::npos) {
    // A single word at most two characters too long is split, not truncated: at width 7,
    // "CHOCOLATE" becomes "CHOC" and "OLATE".
    const size_t cut = width == 4 ? 3 : width == 10 ? 6 : 4;
    std::snprintf(text, kCaptionLen, "%s\n%s", src.substr(0, cut).c_str(), src.substr(cut).c_str());
    return;
  }

  const size_t max_lines = (style == 0 || style == 2) ? 3 : 5;
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  // Words are packed greedily: at width 7, "HOT DOG BUN" gives "HOT DOG" and "BUN".
  while (pos < src.size() && lines.size() < max_lines) {
    while (pos < src.size() && src[pos] == ' ') ++pos;
    if (pos >= src.size()) break;
    size_t end = src.find(' ', pos);
    if (end == std::string::npos) end = src.size();
    std::string word = src.substr(pos, end - pos);
    pos = end;
    if (int(word.size()) > width) word.resize(width);
    if (line.empty()) {
      line = word;
    } else if (int(line.size() + 1 + word.size()) <= width) {
      line += ' ' + word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  // The line still being filled is dropped once the line limit is reached.
  if (!line.empty() && lines.size() < max_lines) lines.push_back(line);

  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i];
  }
  std::snprintf(text, kCaptionLen, "%s", joined.c_str());
}

void GetFuncDesc(char* out, int code, int mode, int size_class, int style) {
  bool plu_caption = false;
  if (code == 0) {
    // Mode 3 keeps what the caller put in out and wraps that, so it must already be a terminated
    // string.
    if (mode != 3) std::memset(out, 0, kFuncNameLen + 1);
  } else if (code >= 1 && code <= kFuncKeyCount) {
    func_key key{};
    if (GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &key) == 1) CopyField(out, key.acName, kFuncNameLen);
    else out[0] = '\0';
  } else if (code == 1000) {
    uint8_t plu_code[9] = {};
    remote_global* ctx = GetECRpxgp();
    Nlu2Plu(ctx, plu_code, size_class + 1, 1002, ctx->ubKbdLevel - 1);
    if (!PluCaption(out, plu_code)) std::strcpy(out, "NLU");
    plu_caption = true;
  } else if (code >= 1001) {
    uint8_t rec[12];
    // Code 1001 is NLU record 0; the first nine bytes of the record are taken as the PLU code.
    bool found = GetFileRec(F_NLU, uint16_t(code - 1001), 1, rec) == 1 && PluCaption(out, rec);
    if (!found) std::strcpy(out, "NLU");
    plu_caption = true;
  } else {
    out[0] = '\0';
  }
  if (mode >= 1 && mode <= 3) {
    // The cut comes before wrapping, so inserted line breaks do not count against the 20 or 16
    // characters.
    const size_t cut = plu_caption ? 20 : kFuncNameLen;
    if (std::strlen(out) > cut) out[cut] = '\0';
    if (mode == 1 || mode == 3) AdjustDescriptor(out, size_class, style);
  }
}
