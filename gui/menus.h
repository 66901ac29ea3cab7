// What the report, program and system menus of the main window share: the
// popup call, the authority and allocation guards, and the program-menu path.
#pragma once
#include <cstdint>

#include "store/context.h"

namespace menus {

// A centred 280-pixel popup with a CLOSE button: the chosen index, or a
// negative value when it was closed.
int Popup(const char* title, const char* const* entries, int count);

// A permission of the authority level record: its byte in the record and its bit.
struct Perm {
  uint8_t byte;
  uint8_t mask;
};
inline constexpr Perm kSetDateTime{15, 0x02};       // "18. ALLOW SET DATE AND TIME"
inline constexpr Perm kTimeClockEdit{15, 0x04};     // "19. ALLOW TIME CLOCK EDIT"
inline constexpr Perm kCashDeclaration{15, 0x08};   // "20. ALLOW CASH DECLARATION"
inline constexpr Perm kEmployeeEdit{15, 0x40};      // "22. ALLOW EMPLOYEE FILE EDIT"
inline constexpr Perm kInventoryEditX{16, 0x08};    // "26. CAN INVENTORY EDIT X MODE"
inline constexpr Perm kInventoryEditP{16, 0x20};    // "27. CAN INVENTORY EDIT P MODE"
inline constexpr Perm kAuthorityEdit{16, 0x40};     // "28. ALLOW AUTHORITY LEVEL EDIT"
inline constexpr Perm kNoStockAdd{19, 0x04};        // "36. DISALLOW STOCK ADD IN P"
inline constexpr Perm kNoStockOverride{19, 0x08};   // "37. DISALLOW STOCK OVER IN P"
inline constexpr Perm kNoStockSubtract{19, 0x20};   // "38. DISALLOW STOCK SUB IN P"
inline constexpr Perm kNoPluQuick{18, 0x04};        // "43. DO NOT ALLOW EDIT PLU QUICK REGIST"

// Whether the signed-on employee's authority level (read afresh) has the
// permission; a sign-on with the system password has every one when
// `systemPasses`.
bool HasPerm(remote_global* ctx, Perm perm, bool systemPasses);
// The same for a permission that forbids.
bool Forbidden(remote_global* ctx, Perm perm, bool systemPasses);

// The error box of `code`, and the same under a title of its own.
void ShowErr(remote_global* ctx, int code);
void ShowErrWithTitle(remote_global* ctx, const char* title, int code);

// Program-menu path codes the editors read.
inline constexpr uint16_t kPathPlu = 30, kPathPluDelete = 32, kPathPluStock = 35, kPathPluMinStock = 36,
                          kPathTimePeriod = 63;

// Pushes a menu code for the editor that runs while the guard lives.
class PathPush {
 public:
  PathPush(remote_global* ctx, uint16_t code);
  ~PathPush();
  PathPush(const PathPush&) = delete;
  PathPush& operator=(const PathPush&) = delete;

 private:
  remote_global* ctx_;
  bool pushed_;
};

}  // namespace menus
