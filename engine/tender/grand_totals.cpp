/*
 * Works out the three grand totals by copying the stored bytes and adding chosen FIN1 records to
 * the copy in BCD. Both entry points use that one calculation: one hands the sums to the caller,
 * the other clears the selected totals and writes all three back through the power-fail guard. An
 * error during the sums therefore leaves the stored bytes alone. FIN1 is added in full on each
 * run, so a second update with FIN1 unchanged counts the same amounts again.
 */
#include "engine/tender/grand_totals.h"

#include <cstring>
#include <vector>

#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr int kRecGross = 86, kRecNet = 73, kRecVoidMode = 84, kRecReturn = 81;
constexpr int kNegativeFirst = 1, kNegativeLast = 39;  // every other record
constexpr int kTaxFirst = 48, kTaxLast = 53;
constexpr int kMdseReturnKey = 118;

// Row order is gross, net, negative, laid out as in the programmed data, so one copy moves all
// three.
struct Sums {
  uint8_t gt[3][kGrandTotalLen];
};

// The amount of FIN1 record `rec` added to (or taken from) acc.
int AddAmount(int rec, uint8_t* acc, bool subtract = false) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return kErrWrongFile;
  // The record is a BCD count followed by a BCD amount; 10 programmed digits take 10 / 2 + 1 = 6
  // bytes.
  const int count = a->uwCntDigits / 2 + 1, amount = a->uwAmtDigits / 2 + 1;
  std::vector<uint8_t> buf(size_t(count + amount), 0);
  if (int rc = GetFileRec(F_FIN1, uint16_t(rec), 1, buf.data(), buf.size()); rc < 0) return rc;
  return BcdCal(subtract ? SFFF : AFFF, acc, kGrandTotalLen, buf.data() + count, uint16_t(amount), acc, kGrandTotalLen);
}

int Compute(Sums& s) {
  if (pxData == nullptr) return kErrWrongFile;
  std::memcpy(s.gt, pxData + sysvar::kGrandTotals, sizeof s.gt);
  uint8_t* gross = s.gt[0];
  uint8_t* net = s.gt[1];
  uint8_t* negative = s.gt[2];
  if (int rc = AddAmount(kRecGross, gross); rc < 0) return rc;
  if (int rc = AddAmount(kRecNet, net); rc < 0) return rc;
  for (int r = kNegativeFirst; r <= kNegativeLast; r += 2)
    if (int rc = AddAmount(r, negative); rc < 0) return rc;
  if (Opt(report::kOmitTaxFromNetSalesGt))
    for (int r = kTaxFirst; r <= kTaxLast; ++r)
      if (int rc = AddAmount(r, net, true); rc < 0) return rc;
  if (FkOn(ReadFuncKey(kMdseReturnKey), fk::mdsereturn::kAddsToNet))
    if (int rc = AddAmount(kRecReturn, net); rc < 0) return rc;
  if (Opt(report::kVoidModeAddsToGrand))
    if (int rc = AddAmount(kRecVoidMode, negative); rc < 0) return rc;
  return 0;
}

}  // namespace

int CalStandGrand(int, uint8_t* gross, uint8_t* net, uint8_t* negative) {
  Sums s{};
  if (int rc = Compute(s); rc < 0) return rc;
  std::memcpy(gross, s.gt[0], kGrandTotalLen);
  std::memcpy(net, s.gt[1], kGrandTotalLen);
  std::memcpy(negative, s.gt[2], kGrandTotalLen);
  return 0;
}

int UpResetStandGrand(int, PowerFailGuard& guard) {
  Sums s{};
  if (int rc = Compute(s); rc < 0) return rc;
  // Must stay in the row order of Sums, since the loop pairs option i with total i.
  const OptBit* resets[3] = {&report::kResetGrossSaleGt, &report::kResetNetSalesGt, &report::kResetNegativeSalesGt};
  for (int i = 0; i < 3; ++i)
    if (Opt(*resets[i])) std::memset(s.gt[i], 0, kGrandTotalLen);
  // pxData needs no test here, because Compute has already refused a null one.
  guard.write(pxData + sysvar::kGrandTotals, s.gt, sizeof s.gt);
  return 0;
}
