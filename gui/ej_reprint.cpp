/*
 * Reprints a range of journal records on each routed printer. EJRcptPrn fetches this terminal's
 * routing record and passes it to EJRcptPrnSub, which for each used slot opens the print, adds the
 * heading and an optional reprint mark, sends the records in ring order and closes it.
 */
#include "gui/ej_reprint.h"

#include <cstring>

#include "devices/print.h"
#include "engine/sale/sale_list.h"
#include "engine/tender/tend_print.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

constexpr int kFcReceipt = 206;
constexpr int kTextReprint = 197;
constexpr int kMarkLen = 13;
constexpr int kWidth = 40;

void PrintRecord(remote_global* ctx, uint8_t dest, uint16_t* counter, int pass, uint32_t index) {
  ej_record r{};
  if (!ReadEjRecord(index, &r)) return;
  // One byte longer than the record's text and zeroed, so a text that fills its field is still
  // terminated.
  char text[sizeof r.acText + 1] = {};
  std::memcpy(text, r.acText, sizeof r.acText);
  PrnFilter(ctx, dest, text, counter, kLineNormal, 0, pass);
}

}  // namespace

int EJRcptPrnSub(remote_global* ctx, const uint8_t route[5], int pass, uint32_t first, uint32_t last) {
  const uint32_t capacity = EjCapacity();
  // Both ends must be existing ring positions; otherwise nothing is printed and the result is
  // still 0.
  if (ctx == nullptr || capacity == 0 || first >= capacity || last >= capacity) return 0;
  // The journal's lines are not the last sale's: the reprint buffer keeps it.
  const uint8_t emp_store = ctx->ubEmpStore;
  ctx->ubEmpStore = 1;
  for (int slot = 0; slot < 5; ++slot) {
    const uint8_t dest = route[slot];
    if (dest == 0) continue;
    // Each printer starts with its own count, which all its print calls share.
    uint16_t counter = 0;
    MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, pass);
    SetReceipt(ctx, dest, &counter, pass != 1);
    if (FkOn(ReadFuncKey(kFcReceipt), fk::receipt::kPrintReprint)) {
      char caption[kSysDescLen + 1] = {};
      int len = GetSysDesc(caption, kTextReprint, 1);
      if (len > kMarkLen) len = kMarkLen;
      char line[kWidth + 1] = {};
      FillStar(caption, len, line, kWidth);
      PrnFilter(ctx, dest, line, &counter, kLineNormal, 0, pass);
    }
    // With a capacity of 100, first 98 and last 1 print 98, 99, 0, 1; equal ends print one record.
    if (first <= last) {
      for (uint32_t i = first; i <= last; ++i) PrintRecord(ctx, dest, &counter, pass, i);
    } else {
      for (uint32_t i = first; i < capacity; ++i) PrintRecord(ctx, dest, &counter, pass, i);
      for (uint32_t i = 0; i <= last; ++i) PrintRecord(ctx, dest, &counter, pass, i);
    }
    MakePrtline(ctx, dest, "", &counter, kLineClose);
  }
  ctx->ubEmpStore = emp_store;
  ctx->uwPrnLineCnt = 0;
  return 0;
}

int EJRcptPrn(uint32_t first, uint32_t last) {
  const int reg = GetRegNum();
  uint8_t route[5] = {};
  // Terminals count from 1 and records from 0, so terminal 3 reads record 2.
  if (reg <= 0 || GetFileRec(F_RCPT_ROUTE, uint16_t(reg - 1), 1, route) != 1) return 0;
  return EJRcptPrnSub(GetECRpxgp(), route, 0, first, last);
}
