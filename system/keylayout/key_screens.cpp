/*
 * Reads and writes touch-key screen records and the PLU code of each key, and edits the flag bits
 * that give keys their shape. A big key carries the width and height bits itself, while the
 * neighbours it hides carry the covered bit, so a change of shape has to touch both. ChangeShape()
 * and ChangeMarkedShape() alter a record in memory that the caller must write back;
 * CommitChange(), ApplyKeyToScreens() and CopyScreenToScreens() write to the file themselves.
 */
#include "system/keylayout/key_screens.h"

#include <algorithm>
#include <cstring>

#include "store/bcd.h"
#include "store/record_files.h"

namespace keylayout {

namespace {

constexpr uint8_t kBigBits = kKeyDoubleWidth | kKeyDoubleHeight;
constexpr uint8_t kKeyAttrBits = kKeyCovered | kKeyFontMask | kKeyWhiteText | kKeyOwnCaption;
// Font, shape and cover bits are absent: a single-key commit keeps those of the stored record.
constexpr uint8_t kCommitFlagBits = kKeyWhiteText | kKeyOwnCaption;
constexpr uint8_t kListOptBits = kListItemMult | kListDoneExit | kListBgImage;

int Column(int key) { return key % kFuncListCols; }
int Row(int key) { return key / kFuncListCols; }
bool Valid(int screen) { return screen >= 0 && screen <= kLastScreen; }
bool Has(uint8_t flag, uint8_t bits) { return (flag & bits) != 0; }

// A target key that is big itself or lies under a big key is left alone.
bool CoveredTarget(const func_list& t, int k) {
  // A big key hides keys to its right and below, so the keys to look at are left, above and
  // diagonally between. For key 7 (row 1, column 2) they are 6, 2 and 1, and the last counts only
  // with both size bits.
  if (Has(t.ubFlag[k], kBigBits)) return true;
  if (Column(k) > 0 && Has(t.ubFlag[k - 1], kKeyDoubleWidth)) return true;
  if (k >= kFuncListCols && Has(t.ubFlag[k - kFuncListCols], kKeyDoubleHeight)) return true;
  return Column(k) > 0 && k > kFuncListCols && (t.ubFlag[k - kFuncListCols - 1] & kBigBits) == kBigBits;
}

// The source key's shape fits on the target at k.
bool ShapeFits(const func_list& t, uint8_t src, int k) {
  if (Has(src, kKeyDoubleHeight)) {
    if (k + kFuncListCols >= kFuncListKeys || Has(t.ubFlag[k + kFuncListCols], kBigBits)) return false;
    if (Column(k) >= 2 && Has(t.ubFlag[k + kFuncListCols - 1], kKeyDoubleWidth)) return false;
  }
  // Without the column test, k + 1 would be the first key of the next row.
  if (Has(src, kKeyDoubleWidth) && (Column(k) == kFuncListCols - 1 || Has(t.ubFlag[k + 1], kBigBits))) return false;
  return true;
}

void GiveShape(func_list* t, uint8_t src, int k) {
  // Relies on ShapeFits() having kept the neighbours inside the record. They only gain the covered
  // bit; their code, caption and colour stay. A big key 6 covers 11, 7 and 12.
  t->ubFlag[k] = uint8_t((t->ubFlag[k] & ~kBigBits) | (src & kBigBits));
  if (Has(src, kKeyDoubleHeight)) t->ubFlag[k + kFuncListCols] |= kKeyCovered;
  if (Has(src, kKeyDoubleWidth)) t->ubFlag[k + 1] |= kKeyCovered;
  if ((src & kBigBits) == kBigBits) t->ubFlag[k + kFuncListCols + 1] |= kKeyCovered;
}

// The part of a range that names screens: FROM below 0 starts at the main
// screen, TO past the last screen stops there.
bool Clamp(int* from, int* to) {
  *from = std::max(*from, 0);
  *to = std::min(*to, kLastScreen);
  // A range wholly past the end comes out reversed and is refused: 205..210 becomes 205..200.
  return *from <= *to;
}

}  // namespace

bool ReadScreen(int screen, func_list* list) {
  // Zeroed first, so an invalid screen number leaves no old data in the caller's record.
  std::memset(list, 0, sizeof *list);
  return Valid(screen) && GetFileRec(F_KEYLNK, uint16_t(screen), 1, list) == 1;
}

bool WriteScreen(int screen, const func_list& list) {
  // Success is 0 here, but 1 for GetFileRec() above.
  return Valid(screen) && PutFileRec(F_KEYLNK, uint16_t(screen), 1, &list) == 0;
}

void ReadNlu(int screen, int key, uint8_t code[9]) {
  nlu_rec rec{};
  if (Valid(screen) && key >= 0 && key < kFuncListKeys)
    GetFileRec(F_NLU, uint16_t(screen * kFuncListKeys + key), 1, &rec);
  std::memcpy(code, rec.aubPluCode, sizeof rec.aubPluCode);
}

void WriteNlu(int screen, int key, const uint8_t code[9]) {
  if (!Valid(screen) || key < 0 || key >= kFuncListKeys) return;
  const auto index = uint16_t(screen * kFuncListKeys + key);
  nlu_rec rec{};
  // The entry is read first so that its other fields survive the write. Entries run screen by
  // screen, 40 to a screen: key 7 of screen 3 is entry 127.
  GetFileRec(F_NLU, index, 1, &rec);
  std::memcpy(rec.aubPluCode, code, sizeof rec.aubPluCode);
  PutFileRec(F_NLU, index, 1, &rec);
}

bool IsDrawnKey(int key) {
  return key >= 0 && key < kFuncListKeys && Column(key) < kFuncListDrawnCols && Row(key) < kFuncListDrawnRows;
}

bool UnderBigKey(const func_list& list, int key) {
  // A neighbour that is itself covered is not drawn, so its size bits hide nothing.
  auto shown_with = [&](int k, uint8_t bits) {
    return (list.ubFlag[k] & bits) == bits && !Has(list.ubFlag[k], kKeyCovered);
  };
  if (Column(key) > 0 && shown_with(key - 1, kKeyDoubleWidth)) return true;
  if (key >= kFuncListCols && shown_with(key - kFuncListCols, kKeyDoubleHeight)) return true;
  return Column(key) > 0 && key > kFuncListCols && shown_with(key - kFuncListCols - 1, kBigBits);
}

int NextKey(const func_list& list, int key, bool by_neighbour) {
  if (key < 0 || key >= kLastDrawnKey) return key;
  // From key 3 the next index, 4, is in the undrawn fifth column, so the selection goes to 5, the
  // start of the next row.
  int next = key + 1;
  auto skipped = [&](int k) {
    return Column(k) >= kFuncListDrawnCols || (by_neighbour ? UnderBigKey(list, k) : Has(list.ubFlag[k], kKeyCovered));
  };
  while (next <= kLastDrawnKey && skipped(next)) ++next;
  return next <= kLastDrawnKey ? next : key;
}

bool CommitChange(const func_list& work, int screen, int key, bool multi) {
  if (multi) return WriteScreen(screen, work);
  // The change is merged into a fresh copy of the stored record, so a font or shape written there
  // directly is not undone by an older working copy.
  func_list stored;
  if (!ReadScreen(screen, &stored) || key < 0 || key >= kFuncListKeys) return false;
  stored.uwKeyCode[key] = work.uwKeyCode[key];
  std::memcpy(stored.acDesc[key], work.acDesc[key], kFuncListDescLen);
  stored.ubColor[key] = work.ubColor[key];
  stored.ubFlag[key] = uint8_t((stored.ubFlag[key] & ~kCommitFlagBits) | (work.ubFlag[key] & kCommitFlagBits));
  // The main screen's trailer is left as stored.
  if (screen >= 1) {
    std::memcpy(stored.aubKeyLink, work.aubKeyLink, sizeof stored.aubKeyLink);
    stored.ubNumChoice = work.ubNumChoice;
    stored.ubListOpt = uint8_t((stored.ubListOpt & ~kListOptBits) | (work.ubListOpt & kListOptBits));
  }
  return WriteScreen(screen, stored);
}

bool ChangeShape(func_list* list, int k, int shape) {
  if (!IsDrawnKey(k)) return false;
  uint8_t* f = list->ubFlag;
  const int r = k + 1, b = k + kFuncListCols, d = k + kFuncListCols + 1;
  const bool last_col = Column(k) == kFuncListDrawnCols - 1, last_row = Row(k) == kFuncListDrawnRows - 1;
  constexpr uint8_t kAny = kBigBits | kKeyCovered;
  switch (shape) {
    case kShapeNormal:
      // The neighbours are released while the key still has its size bits; once these are cleared
      // nothing tells which keys it covered.
      if (Has(f[k], kKeyDoubleWidth)) f[r] = kKeyPlain;
      if (Has(f[k], kKeyDoubleHeight)) f[b] = kKeyPlain;
      if ((f[k] & kBigBits) == kBigBits) f[d] = kKeyPlain;
      f[k] &= uint8_t(~kAny);
      return true;
    case kShapeTall:
      // A key already tall or big has the key below covered and is refused here, so it must go
      // back to normal first. A wide key may change directly: its right neighbour is released
      // below.
      if (last_row || Has(f[b], kAny)) return false;
      if ((f[k] & kBigBits) == kBigBits) f[d] = kKeyPlain;
      if (Has(f[k], kKeyDoubleWidth)) f[r] = kKeyPlain;
      f[k] = uint8_t((f[k] & ~kAny) | kKeyDoubleHeight);
      f[b] = kKeyCoveredPlain;
      return true;
    case kShapeWide:
      if (last_col || Has(f[r], kAny)) return false;
      if ((f[k] & kBigBits) == kBigBits) f[d] = kKeyPlain;
      if (Has(f[k], kKeyDoubleHeight)) f[b] = kKeyPlain;
      f[k] = uint8_t((f[k] & ~kAny) | kKeyDoubleWidth);
      f[r] = kKeyCoveredPlain;
      return true;
    case kShapeBig:
      // All three neighbours must be free before anything is written, so a refusal leaves the
      // record untouched.
      if (last_col || last_row || Has(f[r], kKeyDoubleWidth | kKeyCovered) ||
          Has(f[b], kKeyDoubleHeight | kKeyCovered) || Has(f[d], kAny))
        return false;
      f[k] = uint8_t((f[k] & ~kKeyCovered) | kBigBits);
      f[r] = f[b] = f[d] = kKeyCoveredPlain;
      return true;
    case kShapeBlank:
      if (Has(f[k], kBigBits)) return false;
      f[k] |= kKeyCovered;
      return true;
    default:
      return false;
  }
}

bool ChangeMarkedShape(func_list* list, bool marked[kFuncListKeys], int shape) {
  if (shape != kShapeNormal && shape != kShapeBlank) return false;
  uint8_t* f = list->ubFlag;
  // The neighbours marked here have higher indexes, so the same pass reaches them later: a marked
  // big key 6 adds 7, 11 and 12. Marking has to come before the size bits are cleared.
  for (int k = 0; k < kFuncListKeys; ++k) {
    if (!marked[k]) continue;
    if (Has(f[k], kKeyDoubleWidth) && k + 1 < kFuncListKeys) marked[k + 1] = true;
    if (Has(f[k], kKeyDoubleHeight) && k + kFuncListCols < kFuncListKeys) marked[k + kFuncListCols] = true;
    if ((f[k] & kBigBits) == kBigBits && k + kFuncListCols + 1 < kFuncListKeys) marked[k + kFuncListCols + 1] = true;
    f[k] &= uint8_t(~(kBigBits | kKeyCovered));
    if (shape == kShapeBlank) f[k] |= kKeyCovered;
  }
  return true;
}

int KeyLink(const func_list& list) {
  return BcdByte(list.aubKeyLink[0]) * 100 + BcdByte(list.aubKeyLink[1]);
}

void SetKeyLink(func_list* list, int value) {
  // Hundreds go in the first byte, the rest in the second: 137 is stored as 01 37 in BCD.
  list->aubKeyLink[0] = ToBcdByte(value / 100);
  list->aubKeyLink[1] = ToBcdByte(value % 100);
}

int NumChoice(const func_list& list) { return BcdByte(list.ubNumChoice); }

void SetNumChoice(func_list* list, int value) { list->ubNumChoice = ToBcdByte(value); }

int ApplyKeyToScreens(int source, int key, int from, int to, bool shape) {
  func_list src;
  if (!IsDrawnKey(key) || !ReadScreen(source, &src) || !Clamp(&from, &to)) return 0;
  uint8_t plu[9];
  ReadNlu(source, key, plu);
  const uint8_t flag = src.ubFlag[key];
  int written = 0;
  for (int t = from; t <= to; ++t) {
    func_list target;
    // A target that cannot be read is skipped, as writing it would store a zeroed record.
    if (t == source || !ReadScreen(t, &target) || CoveredTarget(target, key)) continue;
    target.uwKeyCode[key] = src.uwKeyCode[key];
    std::memcpy(target.acDesc[key], src.acDesc[key], kFuncListDescLen);
    target.ubColor[key] = src.ubColor[key];
    // The size bits are not among those replaced; they travel only through GiveShape().
    target.ubFlag[key] = uint8_t((target.ubFlag[key] & ~kKeyAttrBits) | (flag & kKeyAttrBits));
    if (shape && ShapeFits(target, flag, key)) GiveShape(&target, flag, key);
    if (!WriteScreen(t, target)) continue;
    // The PLU code follows only after the screen itself was written.
    if (src.uwKeyCode[key] == keycode::kPlu) WriteNlu(t, key, plu);
    ++written;
  }
  return written;
}

int CopyScreenToScreens(int source, int from, int to) {
  func_list src;
  if (!ReadScreen(source, &src) || !Clamp(&from, &to)) return 0;
  nlu_rec nlu[kFuncListKeys] = {};
  if (GetFileRec(F_NLU, uint16_t(source * kFuncListKeys), kFuncListKeys, nlu) != 1) return 0;
  int written = 0;
  for (int t = from; t <= to; ++t) {
    // The source is not left out when the range contains it; it is rewritten with its own data and
    // counted. A screen counts only when both writes succeed.
    if (!WriteScreen(t, src) || PutFileRec(F_NLU, uint16_t(t * kFuncListKeys), kFuncListKeys, nlu) != 0) continue;
    ++written;
  }
  return written;
}

}  // namespace keylayout
