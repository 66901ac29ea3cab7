// The totals in the memory image read back by tests.
#include "support/store/totals.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

namespace {

long Digits(const uint8_t* field, int len) {
  int32_t v = 0;
  // A failed conversion marks the running test as failed without ending it, so the caller still
  // gets a value and reads on.
  EXPECT_EQ(BcdChg(FL, field, uint16_t(len), &v, 4), 0) << "a counter's digits do not read";
  return v;
}

}  // namespace

CountAmount TotalAt(int file, int record, int offset) {
  const alloc_para a = *MemAllocRec();
  const int n = CountSize(a), c = CounterSize(a);
  // Records count from 0 and lie one file-table size apart: record 2 begins two sizes past the
  // file's base. The first n bytes there are the count, the other c - n the amount.
  const uint8_t* at = FileAddr(file) + size_t(record) * paxFileTab[file].size + offset;
  return {Digits(at, n), Digits(at + n, c - n)};
}

CountAmount Fin(int line) { return TotalAt(F_FIN1, line); }

CountAmount PluSale(int record) { return TotalAt(F_PLU1, record, 2 * CountSize(*MemAllocRec())); }

CountAmount GroupTotal(int group) { return TotalAt(F_GRP1, group); }
