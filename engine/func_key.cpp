/*
 * Makes the captions of function keys and PLU keys, and keeps the stack of function lists open in
 * a register context. The list key handlers turn a keyed, previous or next number into a call of
 * PushList, which adds a level; ClrFuncListVars takes levels off and then has the screen follow,
 * through the hooks in g_view or the bridge functions where a hook is not set. FillFuncList reads
 * a list record and lets GetFuncDesc find and AdjustDescriptor wrap the text of each key. Calls
 * for the handheld-order context change nothing and return at once in PushList, FillFuncList and
 * ClrFuncListVars.
 */
#include "engine/func_key.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bcd.h"
#include "engine/bridge.h"
#include "engine/context.h"
#include "engine/func_list.h"
#include "engine/key_event.h"
#include "engine/nlu.h"
#include "engine/plu.h"
#include "engine/record_files.h"
#include "engine/sysvars.h"

namespace {

FuncListView g_view;

// List 0 is stored as 9999, since a plain 0 is what ClearLevel leaves in an empty slot;
// GetFuncListNum reads both back as 0.
constexpr int kNoListStored = 9999;
constexpr int kMaxList = 200;
constexpr int kTopLevel = 199;

// The source field needs no terminator, but out must have room for n + 1 bytes.
void CopyField(char* out, const char* src, size_t n) {
  std::memcpy(out, src, n);
  out[n] = '\0';
}

// On false, out is left untouched, so the caller has to supply a text of its own.
bool PluCaption(char* out, const uint8_t code[9]) {
  static const uint8_t zero[9] = {};
  if (std::memcmp(code, zero, 9) == 0) return false;
  price_plu_main plu{};
  int position;
  if (SrhPLU(&plu, code, &position) < 0) return false;
  CopyField(out, plu.acDesc, sizeof plu.acDesc);
  return true;
}

// Characters per caption line. The size class matters to styles 0 and 1, the other styles have a
// fixed width.
int LineWidth(int size_class, int style) {
  if (style == 0 || style == 1) return size_class <= 1 ? 7 : size_class == 2 ? 6 : 4;
  return style == 4 ? 16 : 10;
}

int PushList(remote_global* ctx, int n) {
  if (IsOrdContext(ctx)) return 0;
  if (n < 0 || n > kMaxList) return -51;
  if (ctx->uwFuncListLevel >= kTopLevel) return -5;
  func_list rec;
  // The record is read before the level is raised, so a failed read leaves the stack as it was.
  if (int rc = GetFileRec(F_KEYLNK, uint16_t(n), 1, &rec); rc < 0) return rc;
  ++ctx->uwFuncListLevel;
  SetFuncListNum(&ctx->aswFuncList[ctx->uwFuncListLevel], n);
  ctx->aubFuncListNum[ctx->uwFuncListLevel] = uint8_t(BcdByte(rec.ubNumChoice));
  ctx->aubFuncListItems[ctx->uwFuncListLevel] = 0;
  ctx->ubFuncListChange = 1;
  ctx->ubRedispatch = 0;
  return 0;
}

// The keyed digits as a list number; any number past the last list stays
// past it, however many digits were keyed.
int KeyedListNumber(const key_event& ev) {
  int n = 0;
  // Capping at every digit keeps n from overflowing: "9999" runs 9, 99, 201, 201, and PushList
  // refuses 201 with -51.
  for (size_t i = 0; i < sizeof ev.acDigits && ev.acDigits[i] >= '0' && ev.acDigits[i] <= '9'; ++i)
    n = std::min(n * 10 + (ev.acDigits[i] - '0'), kMaxList + 1);
  return n;
}

void ClearLevel(remote_global* ctx, int level) {
  ctx->aswFuncList[level] = 0;
  ctx->aubFuncListNum[level] = 0;
  ctx->aubFuncListFlag[level] = 0;
  ctx->aubFuncListItems[level] = 0;
}

}  // namespace

const char* apubFuncName(int code) {
  if (code < 1 || code > kFuncKeyCount) return "";
  return code == 34 ? "RESERVED" : axFuncKeyConstName[code - 1];
}

func_key ReadFuncKey(int code) {
  func_key k{};
  // Anything but exactly one record read gives a blank key, not a partly filled one.
  if (code >= 1 && code <= kFuncKeyCount && GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k) != 1) k = func_key{};
  return k;
}

func_key FuncKeyConst(int code) {
  func_key k{};
  if (code >= 1 && code <= kFuncKeyCount) {
    const char* name = axFuncKeyConstName[code - 1];
    // A name as long as the field is stored without a terminator; a shorter one is followed by
    // zeros.
    std::memcpy(k.acName, name, std::min(std::strlen(name), sizeof k.acName));
  }
  return k;
}

int GetFuncListNum(int16_t stored) { return stored == kNoListStored ? 0 : stored; }

void SetFuncListNum(int16_t* slot, int n) { *slot = int16_t(n == 0 ? kNoListStored : n); }

int CurrentFuncList(const remote_global* ctx) {
  return GetFuncListNum(ctx->aswFuncList[ctx->uwFuncListLevel]);
}

// Wraps the caption in place, so text must hold kCaptionLen bytes; a caption that fits one line is
// not touched.
void AdjustDescriptor(char* text, int size_class, int style) {
  const int width = LineWidth(size_class, style);
  const std::string src(text);
  if (int(src.size()) <= width) return;

  // A single word at most two characters too long is split instead of shortened: with width 7,
  // "CHEESECAK" becomes "CHEE" and "SECAK".
  if (int(src.size()) <= width + 2 && src.find(' ') == std::string::npos) {
    const size_t cut = width == 4 ? 3 : width == 10 ? 6 : 4;
    std::snprintf(text, kCaptionLen, "%s\n%s", src.substr(0, cut).c_str(), src.substr(cut).c_str());
    return;
  }

  const size_t max_lines = (style == 0 || style == 2) ? 3 : 5;
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  while (pos < src.size() && lines.size() < max_lines) {
    while (pos < src.size() && src[pos] == ' ') ++pos;
    if (pos >= src.size()) break;
    size_t end = src.find(' ', pos);
    if (end == std::string::npos) end = src.size();
    std::string word = src.substr(pos, end - pos);
    pos = end;
    // A word longer than a line loses its end.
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
  // When the loop stops at the line limit, the word still held in line is dropped with the rest of
  // the text.
  if (!line.empty() && lines.size() < max_lines) lines.push_back(line);

  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i];
  }
  std::snprintf(text, kCaptionLen, "%s", joined.c_str());
}

// Modes 1 and 3 shorten and wrap the caption, mode 2 shortens it, mode 0 leaves it as read. With
// code 0, mode 3 wraps the text the caller has already put into out.
void GetFuncDesc(char* out, int code, int mode, int size_class, int style) {
  bool plu_caption = false;
  if (code == 0) {
    if (mode != 3) std::memset(out, 0, kFuncNameLen + 1);
  } else if (code >= 1 && code <= kFuncKeyCount) {
    func_key key{};
    if (GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &key) == 1) CopyField(out, key.acName, kFuncNameLen);
    else out[0] = '\0';
  } else if (code == 1000) {
    uint8_t plu_code[9] = {};
    remote_global* ctx = GetECRpxgp();
    // For code 1000, size_class carries the key's position counted from 0, hence the + 1.
    Nlu2Plu(ctx, plu_code, size_class + 1, 1002, ctx->ubKbdLevel - 1);
    if (!PluCaption(out, plu_code)) std::strcpy(out, "NLU");
    plu_caption = true;
  } else if (code >= 1001) {
    uint8_t rec[12];
    bool found = GetFileRec(F_NLU, uint16_t(code - 1001), 1, rec) == 1 && PluCaption(out, rec);
    if (!found) std::strcpy(out, "NLU");
    plu_caption = true;
  } else {
    out[0] = '\0';
  }
  if (mode >= 1 && mode <= 3) {
    const size_t cut = plu_caption ? 20 : kFuncNameLen;
    if (std::strlen(out) > cut) out[cut] = '\0';
    if (mode == 1 || mode == 3) AdjustDescriptor(out, size_class, style);
  }
}

// List 300 stands for the list now open: its base record 0 or the active copy in the programmed
// data. Lists 0 to 199 are read from record list + 1.
int FillFuncList(remote_global* ctx, int list, char* captions, int stride, uint8_t* styles, uint8_t* size_classes,
                 int base) {
  if (IsOrdContext(ctx)) return 0;
  func_list rec;
  int plu_base;
  if (list == 300) {
    if (base) {
      if (int rc = GetFileRec(F_KEYLNK, 0, 1, &rec); rc < 0) return rc;
    } else {
      std::memcpy(&rec, pxData + sysvar::kActiveFuncList, sizeof rec);
    }
    plu_base = CurrentFuncList(ctx) * kFuncListKeys;
  } else if (list >= 0 && list <= 199) {
    if (int rc = GetFileRec(F_KEYLNK, uint16_t(list + 1), 1, &rec); rc < 0) return rc;
    plu_base = (list + 1) * kFuncListKeys;
  } else {
    return -51;
  }
  for (int k = 0; k < kFuncListKeys; ++k) {
    const uint8_t flag = rec.ubFlag[k];
    // The low two flag bits give the style and bits 3 and 4 the size class: flag 0x12 is style 1,
    // size class 2.
    const int style = (flag & 0x03) == 0 ? 0 : (flag & 0x03) == 0x02 ? 1 : (flag & 0x03) == 0x01 ? 2 : 3;
    const int size_class = (flag >> 3) & 0x03;
    char* out = captions + size_t(k) * stride;
    if ((flag & kKeyOwnCaption) && rec.acDesc[k][0] != '\0') {
      CopyField(out, rec.acDesc[k], kFuncListDescLen);
      GetFuncDesc(out, 0, 3, size_class, style);
    } else {
      int code = rec.uwKeyCode[k];
      // Code 1001 stands for the key's own NLU record: key k of list n gets record n *
      // kFuncListKeys + k, and GetFuncDesc takes the 1001 off again.
      if (code == 1001) code = plu_base + k + 1001;
      GetFuncDesc(out, code, 1, size_class, style);
    }
    if (styles) styles[k] = uint8_t(style);
    if (size_classes) size_classes[k] = uint8_t(size_class);
  }
  return 0;
}

int RegFuncFuncList(remote_global* ctx, key_event* ev) { return PushList(ctx, KeyedListNumber(*ev)); }

// At list 0 the list stays 0, yet a further level is pushed.
int RegFuncPrevList(remote_global* ctx, key_event*) {
  int n = CurrentFuncList(ctx) - 1;
  return PushList(ctx, n < 0 ? 0 : n);
}

int RegFuncNextList(remote_global* ctx, key_event*) {
  int n = CurrentFuncList(ctx) + 1;
  return PushList(ctx, n > kMaxList ? kMaxList : n);
}

void ClrFuncListVars(remote_global* ctx, int all) {
  if (IsOrdContext(ctx)) return;
  const bool signed_on = ctx->swEmpNo != 0;
  int level = ctx->uwFuncListLevel;
  if (signed_on && level > 1) ClearLevel(ctx, level);
  if (level == 0) return;
  // Taking off one level stops at level 1; with all set, a signed-on employee keeps level 1 and
  // otherwise the stack empties. From level 3 this gives 2, or 1 and 0 with all.
  int target = all ? (signed_on ? 1 : 0) : (level - 1 < 1 ? 1 : level - 1);
  for (int l = level; l > target; --l) ClearLevel(ctx, l);
  ctx->uwFuncListLevel = uint16_t(target);
  if (target == 0) {
    SetPgmU32(sysvar::kFuncListOverlay, 0);
    if (g_view.change_level) g_view.change_level(ctx, -1, 0);
    else ChangeFuncListLevel(ctx, -1, 0);
  } else {
    const int list = GetFuncListNum(ctx->aswFuncList[target]);
    if (g_view.set_level) g_view.set_level(ctx, list);
    else SetFunclistLevel(ctx, list, 0);
  }
  // The redraw is left out while ubTablePayMark is set, though the levels have already changed.
  if (!ctx->ubTablePayMark) {
    if (g_view.redraw) g_view.redraw(ctx);
    else RedrawFuncList(ctx, uint16_t(CurrentFuncList(ctx)), 0);
  }
}

void SetFuncListView(const FuncListView& view) { g_view = view; }
