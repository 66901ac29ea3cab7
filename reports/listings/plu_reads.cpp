/*
 * Reads a PLU by its index position and tells from its linked status group whether stock is kept.
 */
#include "reports/listings/plu_reads.h"

#include <cstdint>

#include "engine/sale/itemizer.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace pluprog {

int StockGroupOf(const price_plu_main& plu) {
  int16_t number = 0;
  if (int rc = BcdChg(UI, plu.aubStatus, sizeof plu.aubStatus, &number, 2); rc < 0) return rc;
  if (number <= 0) return kErrLinkedStatusRequired;
  uint8_t group[stgrp::kSize] = {};
  // Status numbers count from 1 and records from 0, so group 5 is record 4.
  if (int rc = GetFileRec(F_PLU_ST, uint16_t(number - 1), 1, group, sizeof group); rc < 0) return rc;
  return (group[14] & stgrp::kStockCounted) ? 0 : kErrNoStockPlu;
}

int PluAtPosition(int position, price_plu_main* plu) {
  const int record = Inx2Rec(position);
  if (record < 0) return record;
  price_plu_main buffer{};
  // Read into a local buffer, so a failed read leaves the caller's PLU untouched.
  if (int rc = GetFileRec(F_PLU, uint16_t(record), 1, &buffer, sizeof buffer); rc < 0) return rc;
  *plu = buffer;
  return record;
}

}  // namespace pluprog
