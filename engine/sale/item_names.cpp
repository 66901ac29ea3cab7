/*
 * Produces fixed-width names for sale lines, decides whether a key demands a validation, and
 * passes corrections on to the kitchen. The validation functions share the global xValBuf:
 * ChkValidStatus only looks up an option and may arm the pending flag, while ChkTendValid also
 * fills the text through MakeValidMsg, so the last demand written is the one that stands.
 * MngKpCorr and CheckCompFlags work on the item table and flags in the context. MngKpCorr
 * lengthens that table for the duration of one kitchen call, so the line count is not the sale's
 * own while the call runs.
 */
#include "engine/sale/item_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/reg_checks.h"
#include "engine/core/validation.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/plu_codes.h"
#include "engine/sale/sale_list.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

namespace {

constexpr int kGroupNameLen = 12;
constexpr int kGroupRecSize = 16;
constexpr int kWorkField = 40;
constexpr int kNameModeSpaces = 9999;
constexpr int kPluCodeDigits = 18;

// Where function code `code` keeps its "COMPULSORY VALIDATION?" option for
// validation kind `kind`; null when it has none.
const FkBit* ValidOption(int code, int kind) {
  // Kinds 0 and 1 are settled before the code is looked at; the code ranges and the switch matter
  // only for other kinds.
  if (kind == 0) return &fk::kValidation;
  if (kind == 1) return &fk::dest::kValidation;
  if (code >= 157 && code <= 166) return &fk::pcnt::kValidation;
  if (code >= 119 && code <= 134) return &fk::tender::kValidation;
  if (code >= 214 && code <= 217) return &fk::storechk::kValidation;
  switch (code) {
    case 16: return &fk::cancel::kValidation;
    case 19: return &fk::tipdeclare::kValidation;
    case 118: return &fk::mdsereturn::kValidation;
    case 18: case 21: return &fk::tender::kValidation;
    case 224: return &fk::taxexempt::kValidation;
    case 22: return &fk::chqcash::kValidation;
    case 147: return &fk::nosale::kValidation;
    case 239: return &fk::traysub::kValidation;
    default: return nullptr;
  }
}

// The 16-character name of a key, terminated.
void KeyName(const func_key& k, char out[kFuncNameLen + 1]) {
  std::memcpy(out, k.acName, kFuncNameLen);
  out[kFuncNameLen] = '\0';
}

// Lines lie in raw byte arrays with a fixed stride and the index is not checked here, so callers
// must keep it within the table's capacity. MngKpCorr deliberately goes past the count.
itemz_rec* Item(itemz_tbl* t, int i) { return reinterpret_cast<itemz_rec*>(t->items + size_t(i) * kItemzRecSize); }
itemz_aux* Aux(itemz_tbl* t, int i) { return reinterpret_cast<itemz_aux*>(t->aux + size_t(i) * kItemzAuxSize); }

}  // namespace

int MkPluName(remote_global*, const uint8_t* source, char* name, int n) {
  // Clearing all 21 bytes first leaves the name empty when the group read fails, and terminates
  // the 12 characters of a group name.
  std::memset(name, 0, kPluNameLen + 1);
  if (n >= 1 && n <= 99) {
    uint8_t group[kGroupRecSize] = {};
    // Group numbers start at 1 and records at 0: group 1 is record 0, group 99 is record 98.
    const int rc = GetFileRec(F_GROUP, uint16_t(n - 1), 1, group);
    if (rc < 0) return rc;
    std::memcpy(name, group, kGroupNameLen);
    return 0;
  }
  char field[kWorkField + 1];
  // The fill decides what follows a short descriptor: spaces up to the full width for 9999,
  // otherwise zeros that end the string early.
  std::memset(field, n == kNameModeSpaces ? ' ' : '\0', kWorkField);
  field[kWorkField] = '\0';
  const auto* plu = reinterpret_cast<const price_plu_main*>(source);
  if (plu->acDesc[0] != '\0') {
    std::memcpy(field, plu->acDesc, strnlen(plu->acDesc, sizeof plu->acDesc));
  } else {
    // A PLU without a name shows the prefix of display text 20 and its code.
    char prefix[kSysDescLen + 1] = {};
    const int len = std::min(GetSysDesc(prefix, 20, 1), 4);
    char digits[kPluCodeDigits + 1];
    Bcd2Str(digits, plu->aubPluCode, kPluCodeDigits);
    // The work field has room for the longest result, 4 + 18 = 22 characters; the cut to the
    // name's width is made once, below, for both branches.
    std::memcpy(field, prefix, size_t(len));
    std::memcpy(field + len, digits, kPluCodeDigits);
  }
  std::memcpy(name, field, kPluNameLen);
  name[kPluNameLen] = '\0';
  return 0;
}

int GetPluName(remote_global* ctx, const uint8_t* code, char* name) {
  key_event ev{};
  ev.ulSource = kKeySourceNameLookup;  // a look-up never creates the PLU
  ev.swCode = 167;
  Bcd2Str(ev.acDigits, code, kPluCodeDigits);
  price_plu_main plu{};
  uint16_t recno = 0;
  int32_t value = 0;
  const int rc = MkGoodCode(ctx, &ev, &plu, &recno, &value);
  if (rc < 0) return rc;
  // Reached only after a successful look-up, so on an error the caller's buffer keeps what it
  // held.
  std::memcpy(name, plu.acDesc, kPluNameLen);
  name[kPluNameLen] = '\0';
  return 0;
}

int ValidMsgLen(const char* text, int n) {
  if (text == nullptr || n <= 0) return 0;
  return int(strnlen(text, size_t(n)));
}

int ChkValidStatus(int code, int kind, int arm) {
  const FkBit* where = ValidOption(code, kind);
  if (where == nullptr) return 0;
  // A key without such an option and a key with the option off give the same answer, 0, and
  // neither touches xValBuf.
  if (!FkOn(ReadFuncKey(code), *where)) return 0;
  if (arm) xValBuf.ubFlags |= kValPending;
  return 1;
}

int ChkTendValid(remote_global* ctx, int code) {
  bool required = false;
  const func_key key = ReadFuncKey(code);
  if ((code == 18 || code == 21 || (code >= 119 && code <= 134)) && FkOn(key, fk::tender::kValidation)) required = true;
  if (code >= 214 && code <= 217 && FkOn(key, fk::storechk::kValidation)) required = true;

  char name[kFuncNameLen + 1];
  const int dest = ctx->xTransOpt.ubDestination;
  if (dest >= 1 && dest <= 10) {
    // Destinations 1 to 10 have their settings in function keys 101 to 110; destination 3 reads
    // key 103. Any other value means no destination check.
    const func_key d = ReadFuncKey(100 + dest);
    if (FkOn(d, fk::dest::kValidation)) {
      KeyName(d, name);
      MakeValidMsg(name, kFuncNameLen, 0);
      xValBuf.ubKind = kValKindDestination;
      required = true;
    }
  }
  // The sale's switch: the pending record is emptied with every item.
  if (ctx->ubTaxExemptOn) {
    const func_key x = ReadFuncKey(224);
    if (FkOn(x, fk::taxexempt::kValidation)) {
      // This runs after the destination check on purpose: when both demand a validation, the
      // exemption's text and kind replace the destination's.
      KeyName(x, name);
      MakeValidMsg(name, kFuncNameLen, 0);
      xValBuf.ubKind = kValKindTaxExempt;
      required = true;
    }
  }
  if (required) xValBuf.ubFlags |= kValPending;
  return required ? 1 : 0;
}

int MngKpCorr(remote_global* ctx, int from, int to) {
  // Error correction wins when both flags are set, and it works on the lines in place without
  // needing room in the table.
  if (ctx->xPendReg.ubFlags & kPendErrCorr) {
    ErrCorrKitem(ctx, from, to);
    return 0;
  }
  if (!(ctx->xPendReg.ubFlags & kPendVoid)) return 0;
  itemz_tbl* t = ctx->pxItemzTbl;
  const int old = t->count;
  from = std::max(from, 0);
  to = std::min(to, old);
  if (old + (to - from) + 1 > std::min<int>(t->capacity, kMaxTransLines)) return kErrBufferFull;
  // The kitchen sees a void as new lines: copies of the voided lines past
  // the end of the table, which vanish again once recorded.
  int end = old;
  for (int i = from; i < to; ++i) {
    // Lines with this mark get no copy, so `end` can stay below the worst case, even at `old` when
    // all are marked.
    if (Aux(t, i)->ubDecimals & kAuxKpCorr) continue;
    std::memcpy(Item(t, end), Item(t, i), kItemzRecSize);
    std::memcpy(Aux(t, end), Aux(t, i), kItemzAuxSize);
    // The copy must not look voided itself; only the copy loses the flag, and the original line
    // stays voided.
    Item(t, end)->ubFlag2 &= uint8_t(~kItm2PvVoid);
    ++end;
  }
  // PvoidKitem finds the copies at old..end-1, inside the raised count. The count is put back
  // before its result is returned, so an error leaves no copies in the sale either.
  t->count = uint16_t(end);
  const int rc = PvoidKitem(ctx, from, old, end);
  t->count = uint16_t(old);
  return rc;
}

void CheckCompFlags(remote_global* ctx, int line) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (line < 0 || line >= t->count) return;
  const itemz_rec* item = Item(t, line);
  if (item->ubType != ITM_TIP || !ctx->ubMiscTendReq) return;
  uint16_t code;
  // The tip line's function code sits at bytes 30 and 31 of the record and is copied out, as a
  // direct 16-bit read through a cast pointer would not be valid.
  std::memcpy(&code, reinterpret_cast<const uint8_t*>(item) + 30, 2);
  if (FkOn(ReadFuncKey(code), fk::tip::kMiscTendAfter)) ctx->ubMiscTendReq = 0;
}

void MakeValidMsg(const char* text, int length, int32_t amount) {
  char left[35] = {};
  if (text && length > 0) {
    // At most 34 characters are taken, and copying stops at a terminator; the zeroed 35th byte
    // keeps `left` terminated.
    const int n = length < 34 ? length : 34;
    for (int i = 0; i < n && text[i]; ++i) left[i] = text[i];
  }
  char amt[24];
  MakeAmtSym(amount, amt, sizeof amt, 0, kDecSystem);
  MkRLMsg(left, amt, xValBuf.acText, 34);
  xValBuf.acText[34] = '\0';
  xValBuf.slAmount = amount;
  // Only the two text flags change, so a validation already pending stays pending.
  xValBuf.ubFlags = uint8_t((xValBuf.ubFlags & ~kValTextReq) | kValTextReady);
  // Both contexts share one numbering: the own context's number stands.
  xValBuf.ulConsNo = pxData ? GetPgmU32(sysvar::kConsNo) : 0;
}
