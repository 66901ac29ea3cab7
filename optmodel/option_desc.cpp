/*
 * Moves a cursor over a descriptor's items and reads the record byte that belongs to the current
 * one.
 */
#include "optmodel/option_desc.h"

void PgmCursor::Open(const PgmDesc& desc, uint8_t* data, uint16_t size) {
  pxMainPgm = &desc;
  pub_opt_ptr = data;
  // A null record gets size 0 whatever size was passed, so Read yields 0.
  uw_size = data ? size : 0;
  pxPitem = nullptr;
  uw_offset = 0;
  ub_mask = 0;
  ub_type = 0;
  ub_value = 0;
}

bool PgmCursor::Point(int i) {
  if (pxMainPgm == nullptr || pxMainPgm->item == nullptr || i < 0 || i >= pxMainPgm->items) return false;
  pxPitem = &pxMainPgm->item[i];
  uw_offset = pxPitem->offset;
  ub_mask = pxPitem->mask;
  ub_type = pxPitem->kind;
  return true;
}

uint8_t PgmCursor::Read() {
  ub_value = pub_opt_ptr && uw_offset < uw_size ? pub_opt_ptr[uw_offset] : 0;
  return ub_value;
}

PgmCursor& PgmCursorNow() {
  static PgmCursor cursor;
  return cursor;
}
