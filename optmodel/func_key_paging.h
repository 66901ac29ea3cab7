// Which key the function key programming dialog moves to: paging in the
// key order of the function key list, and a key number keyed in.
#pragma once
#include <cstdint>
#include <functional>

// Page mode of a function code: 0 not programmable, 1 single page,
// 2 tabbed, 3 macro key.
using PageModeOf = std::function<int(int code)>;

// A key's place in the key order: menu page 0..45, slot 0..9.
struct MenuPos {
  int page = 0;
  int slot = 0;
};

inline constexpr int kLastPagedCode = 280;
inline constexpr int kKeyLinkFirst = 601, kKeyLinkLast = 800;

// The position of `code` in the key order; false (pos unchanged) when the
// code is not listed.
bool FindMenuPos(int code, MenuPos* pos);
// Function code at a position (0 past the end of the list).
int CodeAt(MenuPos pos);
// The next and previous key of the order that has an option page, wrapping
// within codes 1..280.
MenuPos NextFuncKey(MenuPos pos, const PageModeOf& mode);
MenuPos PrevFuncKey(MenuPos pos, const PageModeOf& mode);
// Key links step by number, 601..800 cyclically.
int NextKeyLink(int code);
int PrevKeyLink(int code);
// A key number keyed in: true when the code is listed (codes past the end
// of the list pass) and programmable.
bool KeyedCodeAccepted(int code, const PageModeOf& mode);
