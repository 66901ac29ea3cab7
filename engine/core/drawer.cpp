/*
 * Turns a key's or an employee's drawer number into an opened drawer. OpenDrawer filters by key,
 * training mode and options, then either asks another register to open the drawer or calls
 * IoDrawer, which pulses drawers 1 to 3 and kicks printer drawers 4 to 7. GetDrwNo replaces a
 * number outside 1 to 7 with drawer 1.
 */
#include "engine/core/drawer.h"

#include "devices/drawer.h"
#include "engine/core/key_codes.h"
#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

constexpr int kFcEmployee = 40, kFcEmployee10 = 50, kFcStoreChk1 = 214, kFcStoreChk4 = 217;

bool IsTenderKey(int key) {
  return key == kFcCash || key == kFcCheque || (key >= kFcMiscTend1 && key <= kFcMiscTendNum);
}
bool IsStoreKey(int key) { return key >= kFcStoreChk1 && key <= kFcStoreChk4; }
bool IsEmployeeKey(int key) { return key >= kFcEmployee && key <= kFcEmployee10; }

// Key n is record n - 1; key 0 is refused before the cast could turn -1 into 65535.
bool ReadKey(int key, func_key* rec) { return key >= 1 && GetFileRec(F_FUNCKEY, uint16_t(key - 1), 1, rec) >= 0; }

}  // namespace

int GetDrwNo(int n) { return n >= 1 && n <= 7 ? n : 1; }

int EmployeeDrawer(const remote_global* ctx) {
  uint8_t rec[60] = {};
  if (ctx->swEmpNo <= 0 || GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, rec) < 0) return 1;
  return GetDrwNo(rec[47]);
}

int IoDrawer(int n) {
  if (n < 1 || n > 7) return 0;
  if (n <= 3) {
    int count = Opt(smode::kDrawerOpenCount);
    // A count outside 1 to 5 is corrected in the stored options as well.
    if (count == 0 || count > 5) {
      SetOpt(smode::kDrawerOpenCount, 1);
      count = 1;
    }
    const int width = int(OptTime(smode::kDrawerOpenTime, smode::kDrawerOpenTimeRange));
    const int gap = int(OptTime(smode::kDrawerOpenDelay, smode::kDrawerOpenDelayRange));
    // The delay follows every pulse, the last one too: what prints after
    // the drawer (a tender's receipt) waits for it.
    int rc = 0;
    for (int i = 0; i < count; ++i) {
      rc = DrawerPulse(14 + n, uint16_t(width));
      // Rounded up to whole ticks: with a 10 ms tick, a gap of 25 gives (25 + 9) / 10 = 3.
      tm_wkafter(ULONG((gap + int(kTickMs) - 1) / int(kTickMs)));
    }
    return rc;
  }
  // A printer's drawer kick on ports 1..4.
  if (const int rc = KickDrawer(n - 4); rc < 0) return rc;
  DrawerKicked(n);
  return 0;
}

void OpenDrawer(remote_global* ctx, int key, int drawer) {
  const int d = GetDrwNo(drawer);
  func_key conv{};
  const int second = ReadKey(kFcCurrConv1, &conv) ? FkRaw(conv, fk::conv::kLinkedDrawer) : 0;
  if (key != 0) {
    if (IsEmployeeKey(key) || IsStoreKey(key)) return;
    // kFcMiscTendNum skips its record's option; keys that are neither tender, employee nor store
    // keys also pass.
    if (IsTenderKey(key) && key != kFcMiscTendNum) {
      func_key rec{};
      if (!ReadKey(key, &rec) || !FkOn(rec, fk::tender::kOpenDrawer)) return;
    }
  }
  if (ctx->ubTrainMode && !Opt(train::kOpenDrawer)) return;
  bool remote = false;
  if (Opt(drawer::kOpenRemoteDrawer) && ctx->swEmpNo > 0) {
    cashier_rec emp{};
    if (GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, &emp) >= 0) {
      const int reg = BcdByte(emp.ubRegister);
      if (reg != 0 && reg != GetRegNum()) {
        SendDrawerOpen(reg, d);
        remote = true;
      }
    }
  }
  // A failed employee read leaves remote false, so the local drawer opens.
  if (!remote) IoDrawer(d);
  // The test against d keeps one drawer number from being opened twice; this drawer opens here
  // even when the first was remote.
  if (second >= 1 && second <= 7 && second != d && Opt(drawer::kOpenEuroAndLocal)) IoDrawer(second);
}
