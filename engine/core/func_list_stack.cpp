/*
 * Keeps the stack of function lists that decides which list of keys is shown. The list keys go
 * through PushList, which raises the level and sets ubFuncListChange without drawing;
 * ChangeFuncListLevel raises or drops a level and has SetFunclistLevel load the list's record into
 * pxData and show it. FillFuncList builds captions from that active copy or from the file.
 * ClrFuncListVars drops levels and shows the list it lands on. Handheld order contexts are turned
 * away by the functions that change the stack.
 */
#include "engine/core/func_list_stack.h"

#include <algorithm>
#include <cstring>

#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

// Optional hooks: where a member is null, ClrFuncListVars calls the plain function instead.
FuncListView g_view;

constexpr int kMaxList = 200;
constexpr int kTopLevel = 199;

void CopyField(char* out, const char* src, size_t n) {
  std::memcpy(out, src, n);
  out[n] = '\0';
}


int PushList(remote_global* ctx, int n) {
  if (IsOrdContext(ctx)) return 0;
  if (n < 0 || n > kMaxList) return kErrRangeOver;
  if (ctx->uwFuncListLevel >= kTopLevel) return kErrBufferFull;
  func_list rec;
  // Read before the level is raised, so that a list that cannot be read leaves the stack as it
  // was.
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
  // No digits give list 0. "2015" runs 2, 20, 201 and stays at 201, which PushList refuses with
  // kErrRangeOver.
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

int CurrentFuncList(const remote_global* ctx) {
  return GetFuncListNum(ctx->aswFuncList[ctx->uwFuncListLevel]);
}

int FillFuncList(remote_global* ctx, int list, char* captions, int stride, uint8_t* styles, uint8_t* size_classes,
                 int base) {
  if (IsOrdContext(ctx)) return 0;
  func_list rec;
  int plu_base;
  // List 300 means the current level: with base the keys come from record 0, otherwise from the
  // active copy; position numbers use the current list either way.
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
    return kErrRangeOver;
  }
  for (int k = 0; k < kFuncListKeys; ++k) {
    const uint8_t flag = rec.ubFlag[k];
    // Bits 0 and 1 trade places: 0x02 is style 1 and 0x01 is style 2. A flag of 0x0A gives style 1
    // and size class 1.
    const int style = (flag & 0x03) == 0 ? 0 : (flag & 0x03) == 0x02 ? 1 : (flag & 0x03) == 0x01 ? 2 : 3;
    const int size_class = (flag >> 3) & 0x03;
    char* out = captions + size_t(k) * stride;
    if ((flag & kKeyOwnCaption) && rec.acDesc[k][0] != '\0') {
      CopyField(out, rec.acDesc[k], kFuncListDescLen);
      GetFuncDesc(out, 0, 3, size_class, style);
    } else {
      int code = rec.uwKeyCode[k];
      // Code 1001 is numbered by position: on list record 3, key index 4 becomes 3 * kFuncListKeys
      // + 1005.
      if (code == 1001) code = plu_base + k + 1001;
      GetFuncDesc(out, code, 1, size_class, style);
    }
    if (styles) styles[k] = uint8_t(style);
    if (size_classes) size_classes[k] = uint8_t(size_class);
  }
  return 0;
}

int RegFuncFuncList(remote_global* ctx, key_event* ev) { return PushList(ctx, KeyedListNumber(*ev)); }

// Steps back by pushing a new level, so the list just left stays below it; at list 0 it pushes 0
// again.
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
  // With all set, goes down to level 1 while an employee is signed on, else to 0; without it, one
  // level but not below 1: from 3 to 2, from 1 to 1.
  int target = all ? (signed_on ? 1 : 0) : (level - 1 < 1 ? 1 : level - 1);
  for (int l = level; l > target; --l) ClearLevel(ctx, l);
  ctx->uwFuncListLevel = uint16_t(target);
  if (target == 0) {
    SetPgmU32(sysvar::kFuncListOverlay, 0);
    // The level is already 0 here, so ChangeFuncListLevel with -1 drops nothing further and loads
    // the default list.
    if (g_view.change_level) g_view.change_level(ctx, -1, 0);
    else ChangeFuncListLevel(ctx, -1, 0);
  } else {
    const int list = GetFuncListNum(ctx->aswFuncList[target]);
    if (g_view.set_level) g_view.set_level(ctx, list);
    else SetFunclistLevel(ctx, list, 0);
  }
  if (!ctx->ubTablePayMark) {
    if (g_view.redraw) g_view.redraw(ctx);
    else RedrawFuncList(ctx, uint16_t(CurrentFuncList(ctx)), 0);
  }
}

void SetFuncListView(const FuncListView& view) { g_view = view; }

namespace {

constexpr int kLastList = kFuncListScreens - 1;

// The list a level shows when asked for `list`: the list itself, the main
// screen (0 with keep), or the fixed list, the employee's or the system's
// default list.
int ChooseList(const remote_global* ctx, int list, uint8_t keep) {
  if (list > 0) return list;
  if (keep) return 0;
  // Read as signed, so a stored 0xFFFF is -1, meaning no fixed list, and the next rule decides.
  if (const auto fixed = int16_t(GetPgmU16(sysvar::kFixedFuncList)); fixed >= 0) return fixed;
  if (ctx->ubState != ST_NULL && Opt(level::kUseClerkDefaultScreenLevel)) return BcdByte(ctx->ubEmpDefList);
  return int(std::max(0L, OptBcdValue(level::kDefaultScreen)));
}

// A level given up by ChangeFuncListLevel: its list, number and flag (the
// item count stays).
void ClearLevelList(remote_global* ctx, int level) {
  ctx->aswFuncList[level] = 0;
  ctx->aubFuncListNum[level] = 0;
  ctx->aubFuncListFlag[level] = 0;
}

}  // namespace

int SetFunclistLevel(remote_global* ctx, int list, uint8_t keep) {
  if (IsOrdContext(ctx)) return 0;
  if (pxData == nullptr) return kErrWrongFile;
  // A negative list resets the level to the default list.
  const int n = list < 0 ? ChooseList(ctx, 0, 0) : ChooseList(ctx, list, keep);
  if (n < 0 || n > kLastList) return kErrRangeOver;
  // Loaded into a local record first: a failed read leaves the active copy and the stack entry
  // unchanged.
  func_list rec;
  if (int rc = GetFileRec(F_KEYLNK, uint16_t(n), 1, &rec); rc != 1) return rc < 0 ? rc : kErrWrongFile;
  std::memcpy(pxData + sysvar::kActiveFuncList, &rec, sizeof rec);
  // The level lives in battery-backed memory: never index past the stack.
  ctx->uwFuncListLevel = std::min<uint16_t>(ctx->uwFuncListLevel, kFuncListLevels - 1);
  SetFuncListNum(&ctx->aswFuncList[ctx->uwFuncListLevel], n);
  if (!ctx->ubNoBox) ScreenDisplay().SetMainKeyDesc(ctx, n);
  return 0;
}

int ChangeFuncListLevel(remote_global* ctx, int list, uint8_t keep) {
  if (IsOrdContext(ctx)) return 0;
  if (pxData == nullptr) return kErrWrongFile;
  uint16_t& depth = ctx->uwFuncListLevel;
  depth = std::min<uint16_t>(depth, kFuncListLevels - 1);
  if (list < 0) {
    ClearLevelList(ctx, depth);
    if (depth == 0) return SetFunclistLevel(ctx, 0, keep);
    --depth;
    const int16_t stored = ctx->aswFuncList[depth];
    // A level that holds list 0 shows the main screen, not the default list.
    return SetFunclistLevel(ctx, GetFuncListNum(stored), stored != 0 ? 1 : keep);
  }
  // Level 199 is the last one; raising it further would index past the per-level arrays.
  if (depth + 1 > kFuncListLevels - 1) return kErrBufferFull;
  const int n = ChooseList(ctx, list, keep);
  if (n < 0 || n > kLastList) return kErrRangeOver;
  ++depth;
  SetFuncListNum(&ctx->aswFuncList[depth], n);
  SetPgmU32(sysvar::kFuncListOverlay, 1);
  return SetFunclistLevel(ctx, list, keep);
}

void SetKbdOverlay(remote_global* ctx, uint16_t list) {
  if (IsOrdContext(ctx) || pxData == nullptr) return;
  // With an overlay up, list 0 goes back to the default list. Without one, a list other than 0
  // starts an overlay, marked only once it has loaded, and list 0 just sets the key descriptions
  // again.
  if (GetPgmU32(sysvar::kFuncListOverlay) != 0) {
    SetFunclistLevel(ctx, list, 0);
  } else if (list != 0) {
    if (SetFunclistLevel(ctx, list, 0) == 0) SetPgmU32(sysvar::kFuncListOverlay, 1);
  } else if (!ctx->ubNoBox) {
    ScreenDisplay().SetMainKeyDesc(ctx, CurrentFuncList(ctx));
  }
}
