#include "system/quick_menu.h"

#include <array>
#include <cstring>
#include <vector>

#include "store/bcd.h"
#include "store/bridge.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace quick_menu {
namespace {

constexpr int kScreens = kLastScreen - kFirstScreen + 1;            // 120
constexpr int kScreensPerBlock = kGroupsPerBlock * kPagesPerGroup;  // 24
constexpr int kPlusPerGroup = kPagesPerGroup * kPlusPerPage;        // 56
constexpr int kGroupNameLen = 12;
constexpr int kGroupRecSize = 16;
constexpr int kRouteRecSize = 400;

// Key roles of a generated screen (key k = 5 * row + column).
constexpr int kGroupKeys[kGroupsPerBlock] = {0, 1, 2, 5, 6, 7};
constexpr int kUpKey = 3, kDownKey = 8, kPrevKey = 27, kNextKey = 28;
constexpr int kFirstPluKey = 10, kLastPluKey = 26;
// Colours (buttonColor entries).
constexpr uint8_t kArrowColour = 0, kOwnGroupColour = 1, kGroupColour = 6, kPluColour = 7;

constexpr uint16_t ListCode(int screen) { return uint16_t(keycode::kScreenFirst - 1 + screen); }
constexpr int GroupPage1(int group) { return kFirstScreen + kPagesPerGroup * group; }
constexpr int Block(int screen) { return (screen - kFirstScreen) / kScreensPerBlock; }
constexpr int BlockStart(int block) { return kFirstScreen + kScreensPerBlock * block; }
// Position c (0..13) of a page to its key: 10..13, 15..18, 20..23, 25, 26.
constexpr int PluKey(int c) { return kFirstPluKey + 5 * c / 4; }

void Show(func_list& s, int key) { s.ubFlag[key] &= uint8_t(~kKeyCovered); }
void Hide(func_list& s, int key) { s.ubFlag[key] |= kKeyCovered; }

void SetPicture(func_list& s, int key, const char* name) {
  std::memset(s.acDesc[key], 0, sizeof s.acDesc[key]);
  std::memcpy(s.acDesc[key], name, std::strlen(name));
}

// A generated key: 12-point text, one key in size, not white, no caption
// of its own (the key shows its function's name, or its picture).
void Plain(func_list& s, int key, uint16_t code, uint8_t colour) {
  constexpr uint8_t kDropped = kKeyDoubleWidth | kKeyDoubleHeight | kKeyFontMask | kKeyWhiteText | kKeyOwnCaption;
  s.uwKeyCode[key] = code;
  s.ubColor[key] = colour;
  s.ubFlag[key] = uint8_t((s.ubFlag[key] & ~kDropped) | (1 << kKeyFontShift));
  std::memset(s.acDesc[key], 0, sizeof s.acDesc[key]);
}

bool ReadScreen(int screen, func_list& s) { return GetFileRec(F_KEYLNK, uint16_t(screen), 1, &s) == 1; }
void WriteScreen(int screen, const func_list& s) { PutFileRec(F_KEYLNK, uint16_t(screen), 1, &s); }

// The list keys 681..800 take the names of their groups.
void NameListKeys() {
  for (int f = 0; f < kScreens; ++f) {
    uint8_t group[kGroupRecSize] = {};
    GetFileRec(F_GROUP, uint16_t(f / kPagesPerGroup), 1, group, sizeof group);
    func_key k = ReadFuncKey(ListCode(kFirstScreen + f));
    std::memcpy(k.acName, group, kGroupNameLen);
    PutFileRec(F_FUNCKEY, uint16_t(ListCode(kFirstScreen + f) - 1), 1, &k, sizeof k);
  }
}

// The MAIN screen made into the template of every generated screen.
func_list Template() {
  func_list t{};
  ReadScreen(0, t);
  for (int k : kGroupKeys) {
    Plain(t, k, t.uwKeyCode[k], kGroupColour);
    Hide(t, k);
  }
  Plain(t, kUpKey, t.uwKeyCode[kUpKey], kArrowColour);
  Plain(t, kDownKey, t.uwKeyCode[kDownKey], kArrowColour);
  for (int k = kFirstPluKey; k <= kLastPluKey; ++k) Plain(t, k, keycode::kPlu, kPluColour);
  Plain(t, kPrevKey, t.uwKeyCode[kPrevKey], kArrowColour);
  Plain(t, kNextKey, t.uwKeyCode[kNextKey], kArrowColour);
  t.ubListOpt |= kListDoneExit;
  return t;
}

// The 120 screens from the template, with their group keys and block
// arrows; every group, PLU and page key hidden until a PLU is placed.
void WriteScreens(func_list t) {
  for (int s = kFirstScreen; s <= kLastScreen; ++s) {
    const int h = (s - kFirstScreen) % kScreensPerBlock;
    const int b = Block(s);
    const int own = kGroupKeys[h / kPagesPerGroup];
    t.ubColor[own] = kOwnGroupColour;
    for (int n = 0; n < kGroupsPerBlock; ++n) t.uwKeyCode[kGroupKeys[n]] = ListCode(GroupPage1(kGroupsPerBlock * b + n));
    // The arrows open the first screen of the block above or below.
    if (b == 0) {
      Hide(t, kUpKey);
    } else {
      Show(t, kUpKey);
      t.uwKeyCode[kUpKey] = ListCode(BlockStart(b - 1));
      SetPicture(t, kUpKey, "p_arrow_up.png");
    }
    if (BlockStart(b + 1) > kLastScreen) {
      Hide(t, kDownKey);
    } else {
      Show(t, kDownKey);
      t.uwKeyCode[kDownKey] = ListCode(BlockStart(b + 1));
      SetPicture(t, kDownKey, "p_arrow_down.png");
    }
    for (int row = 2; row < kFuncListDrawnRows; ++row)
      for (int col = 0; col < kFuncListDrawnCols; ++col) Hide(t, row * kFuncListCols + col);
    WriteScreen(s, t);
    t.ubColor[own] = kGroupColour;
  }
}

void ChangeScreen(int screen, void (*change)(func_list&, int, int), int key, int arg) {
  func_list s{};
  if (!ReadScreen(screen, s)) return;
  change(s, key, arg);
  WriteScreen(screen, s);
}

void ShowKey(func_list& s, int key, int) { Show(s, key); }
void ShowPageKey(func_list& s, int key, int target) {
  Show(s, key);
  s.uwKeyCode[key] = ListCode(target);
  SetPicture(s, key, key == kPrevKey ? "p_arrow_left.png" : "p_arrow_right.png");
}
void HideKey(func_list& s, int key, int) { Hide(s, key); }

// Once the screens are written, the PLUs of each group on its pages, in
// ascending code order.
// The number (from 1) of the last group that received a PLU, 0 for none.
int PlacePlus() {
  std::array<std::vector<std::array<uint8_t, kPluCodeLen>>, kGroups> byGroup;
  const int count = PluCount();
  for (int at = 0; at < count; ++at) {
    const int record = Inx2Rec(at);
    price_plu_main p{};
    if (record < 0 || GetFileRec(F_PLU, uint16_t(record), 1, &p, sizeof p) != 1) continue;
    for (int g = 0; g < kGroups; ++g) {
      if (p.ubGroup != ToBcdByte(g + 1)) continue;
      if (int(byGroup[size_t(g)].size()) < kPlusPerGroup) {
        std::array<uint8_t, kPluCodeLen> code;
        std::memcpy(code.data(), p.aubPluCode, kPluCodeLen);
        byGroup[size_t(g)].push_back(code);
      }
      break;
    }
  }
  int last = 0;
  for (int g = 0; g < kGroups; ++g) {
    const auto& plus = byGroup[size_t(g)];
    for (int w = 0; w < int(plus.size()); ++w) {
      const int page = w / kPlusPerPage, c = w % kPlusPerPage;
      const int screen = GroupPage1(g) + page;
      const int key = PluKey(c);
      nlu_rec nlu{};
      const uint16_t n = uint16_t(kFuncListKeys * screen + key);
      GetFileRec(F_NLU, n, 1, &nlu);
      std::memcpy(nlu.aubPluCode, plus[size_t(w)].data(), kPluCodeLen);
      PutFileRec(F_NLU, n, 1, &nlu);
      ChangeScreen(screen, ShowKey, key, 0);
      if (w == 0) {
        const int block = g / kGroupsPerBlock;
        for (int s = BlockStart(block); s < BlockStart(block + 1); ++s)
          ChangeScreen(s, ShowKey, kGroupKeys[g % kGroupsPerBlock], 0);
      } else if (c == 0) {
        ChangeScreen(screen, ShowPageKey, kPrevKey, screen - 1);
        ChangeScreen(screen - 1, ShowPageKey, kNextKey, screen);
      }
      last = g + 1;
    }
  }
  return last;
}

}  // namespace

void RouteSet() {
  uint8_t route[kRouteRecSize] = {};
  if (GetFileRec(F_KP_ROUTE, 0, 1, route, sizeof route) != 1) return;
  route[0] = ToBcdByte(1);  // system printer number
  route[1] = 1;             // KP#1
  PutFileRec(F_KP_ROUTE, 0, 1, route, sizeof route);
}

void MakeMenu(QWidget* /*parent*/) {
  NameListKeys();
  WriteScreens(Template());
  const int last = PlacePlus();
  // From the block of the last group that has PLUs on there is nothing to
  // go down to.
  const int block = last > 0 ? (last - 1) / kGroupsPerBlock : 0;
  for (int s = BlockStart(block); s <= kLastScreen; ++s) ChangeScreen(s, HideKey, kDownKey, 0);
  SetOpt(level::kExitToMainAtDoneOnce, 1);

  // Every employee's own default screen is replaced only when the operator
  // says so.
  const int employees = paxFileTab != nullptr ? paxFileTab[F_CASHIER].used : 0;
  uint8_t answer = employees > 0 ? 0 : 1;
  if (employees > 0) {
    AreUSureWithMsg("SET EVERY EMPLOYEE'S DEFAULT SCREEN TO 81?", 0, &answer, 0);
  }
  if (answer == 1) {
    SetOpt(level::kUseClerkDefaultScreenLevel, 1);
    for (int e = 0; e < employees; ++e) {
      cashier_rec rec{};
      if (GetFileRec(F_CASHIER, uint16_t(e), 1, &rec) != 1) continue;
      rec.aubScreen[0] = 0x00;
      rec.aubScreen[1] = 0x81;
      PutFileRec(F_CASHIER, uint16_t(e), 1, &rec);
    }
  }

  answer = 0;
  AreUSureWithMsg("DO YOU WANT TO CONFIGURE PRINTERS?", 0, &answer, 0);
  if (answer == 1) RouteSet();
}

}  // namespace quick_menu
