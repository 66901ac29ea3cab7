/*
 * Answers how much of a PLU is in stock across a range of terminals. A PLU must first be found and
 * pass the status-group check; then each register of the range is visited, the own one through its
 * stock file and the others by request, and the packed-BCD counts are added up. Sums are kept
 * apart from the caller's buffer until all registers have answered. The single lookup works in the
 * configured count size, the block lookup in full 9-byte cells.
 */
#include "engine/sale/stock_lookup.h"

#include <algorithm>
#include <cstring>

#include "engine/sale/itemizer.h"
#include "net/irc_requests.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

// 0 when the PLU record's status group marks a stock PLU; -112 without a
// group, -110 when the group keeps no stock, or the error of the reads.
int StockGroup(const price_plu_main& plu) {
  // Status numbers start at 1 and file records at 0, so status 1 reads record 0.
  int16_t number = 0;
  if (int rc = BcdChg(UI, plu.aubStatus, sizeof plu.aubStatus, &number, 2); rc < 0) return rc;
  if (number <= 0) return kErrLinkedStatusRequired;
  uint8_t group[stgrp::kSize];
  if (int rc = GetFileRec(F_PLU_ST, uint16_t(number - 1), 1, group); rc < 0) return rc;
  return (group[14] & stgrp::kStockCounted) ? 0 : kErrNoStockPlu;
}

// This terminal's stock of PLU record `record`, right-aligned in `cell`.
int OwnStock(int record, uint8_t* cell, int cell_len) {
  // The cell must be at least as long as a count. A 4-byte count in a 9-byte cell lands at offset
  // 5 behind five zero bytes, which keeps its place value.
  const int n = StockCountLen();
  uint8_t count[64] = {};  // a whole stock record, whatever the count size
  if (int rc = GetFileRec(F_PLU_STK, uint16_t(record), 1, count); rc < 0) return rc;
  std::memset(cell, 0, size_t(cell_len));
  std::memcpy(cell + cell_len - n, count, size_t(n));
  return 0;
}

}  // namespace

// A count never overflows the 9-byte cells.
int StockCountLen() {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? std::clamp(CountSize(*a), 1, kStockCellLen) : 4;
}

void IrcRegRange(int* first, int* last) {
  const long from = OptBcdValue(smode::kIrcFromRegister);
  const long to = OptBcdValue(smode::kIrcToRegister);
  // A range from 40 to 50 passes this test and is then capped to 32..32.
  if (from <= 0 || to <= 0 || to < from) {
    *first = *last = GetRegNum();
    return;
  }
  *first = int(std::min(from, 32L));
  *last = int(std::min(to, 32L));
}

int GetIrcStockCnt(const uint8_t code[9], uint8_t* count) {
  price_plu_main plu{};
  int position = 0;
  const int record = SrhPLU(&plu, code, &position);
  if (record < 0) return record;
  if (int rc = StockGroup(plu); rc < 0) return rc;

  const int n = StockCountLen();
  int first = 0, last = 0;
  IrcRegRange(&first, &last);
  uint8_t sum[kStockCellLen] = {};
  for (int reg = first; reg <= last; ++reg) {
    uint8_t buffer[kStockCellLen] = {};
    if (reg == GetRegNum()) {
      if (int rc = OwnStock(record, buffer, n); rc < 0) return rc;
    } else {
      // The one buffer carries the PLU code out and the count back, and is added below as a count.
      std::memcpy(buffer, code, kPluCodeLen);
      if (int rc = IrcStockReq(reg, buffer, record, 0); rc < 0) return rc;
    }
    if (int rc = BcdCal(AFFF, buffer, uint16_t(n), sum, uint16_t(n), sum, uint16_t(n)); rc < 0) return rc;
  }
  std::memcpy(count, sum, size_t(n));
  return 0;
}

int GetIrcStockMultiple(uint8_t* block) {
  uint16_t list[kStockCells] = {};  // PLU record + 1 of each qualifying cell, 0 none
  uint8_t sums[kStockCells][kStockCellLen] = {};
  for (int k = 0; k < kStockCells; ++k) {
    uint8_t* mark = block + kStockMarkOfs + 2 * k;
    const uint8_t asked[2] = {mark[0], mark[1]};
    if (asked[0] == 0 && asked[1] == 0) continue;
    // Cleared before the checks, so each early `continue` leaves the cell unmarked; the mark is
    // put back once the cell qualifies.
    mark[0] = mark[1] = 0;
    price_plu_main plu{};
    int position = 0;
    const int record = SrhPLU(&plu, block + kStockCodeOfs + kStockCellLen * k, &position);
    if (record < 0) continue;
    bool stock = StockGroup(plu) == 0;
    if (!stock) {
      price_plu_main linked{};
      // A PLU that keeps no stock itself qualifies through its stock link, followed one step only.
      stock = SrhPLU(&linked, plu.aubStockLink, &position) >= 0 && StockGroup(linked) == 0;
    }
    if (!stock) continue;
    mark[0] = asked[0];
    mark[1] = asked[1];
    list[k] = uint16_t(record + 1);
  }

  int first = 0, last = 0;
  IrcRegRange(&first, &last);
  uint8_t* counts = block + kStockCountOfs;
  for (int reg = first; reg <= last; ++reg) {
    // The block's count area is scratch space for one register at a time; cleared here so that no
    // count of the previous register is added twice.
    std::memset(counts, 0, kStockCells * kStockCellLen);
    if (reg == GetRegNum()) {
      for (int k = 0; k < kStockCells; ++k)
        if (list[k] != 0)
          if (int rc = OwnStock(list[k] - 1, counts + kStockCellLen * k, kStockCellLen); rc < 0) return rc;
    } else if (int rc = IrcStockMultiple(reg, block, list, 0); rc < 0) {
      return rc;
    }
    for (int k = 0; k < kStockCells; ++k) {
      if (list[k] == 0) continue;
      if (int rc = BcdCal(AFFF, counts + kStockCellLen * k, kStockCellLen, sums[k], kStockCellLen, sums[k],
                          kStockCellLen);
          rc < 0)
        return rc;
    }
  }
  // Replaces the last register's counts with the totals.
  std::memcpy(counts, sums, sizeof sums);
  return 0;
}
