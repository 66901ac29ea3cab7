/*
 * Reads PLU records by their place in the index and decides from the status group whether a PLU
 * counts as stock, with small helpers that turn fixed-width and packed-BCD fields into text or
 * numbers. ReadStockPluAt chains the two steps: ReadPluAt fills the record and its number, then
 * IsStockPlu looks up the group. Errors come back as negative codes, so 0 is a valid answer.
 */
#include "reports/report_items.h"

#include <cstdlib>
#include <cstring>

#include "engine/sale/itemizer.h"
#include "reports/report_line.h"
#include "store/bcd.h"
#include "store/record_files.h"

namespace rpt {

void PutEnd(char* line, int col, const char* text, int symbol) { Str2PrtMsg(kRptWidth + 1 - col, line, text, symbol); }

std::string Field(const void* bytes, int size) {
  const char* c = static_cast<const char*>(bytes);
  return std::string(c, strnlen(c, size_t(size)));
}

std::string PluCodeText(const uint8_t code[9]) {
  char text[2 * kPluCodeLen + 1] = {};
  Bcd2Str(text, code, 2 * kPluCodeLen);
  text[2 * kPluCodeLen] = 0;
  return text;
}

int BcdNumber(const uint8_t* bytes, int count) {
  int v = 0;
  // Bytes 0x12 0x34 give 12, then 12 * 100 + 34 = 1234.
  for (int i = 0; i < count; ++i) v = v * 100 + BcdByte(bytes[i]);
  return v;
}

int ReadPluAt(int position, price_plu_main* plu, int* record) {
  const int r = Inx2Rec(position);
  if (r < 0) return r;
  *plu = price_plu_main{};
  if (int rc = GetFileRec(F_PLU, uint16_t(r), 1, plu, sizeof *plu); rc < 0) return rc;
  *record = r;
  return 0;
}

int PluStatusGroup(const price_plu_main& plu) { return BcdNumber(plu.aubStatus, 2); }

int IsStockPlu(const price_plu_main& plu) {
  const int status = PluStatusGroup(plu);
  if (status == 0 || (plu.ubFlags & kPluInactive)) return 0;
  uint8_t st[stgrp::kSize] = {};
  // Status groups count from 1 and records from 0, so group 3 is record 2.
  if (int rc = GetFileRec(F_PLU_ST, uint16_t(status - 1), 1, st, sizeof st); rc < 0) return rc;
  return (st[14] & stgrp::kStockCounted) ? 1 : 0;
}

int ReadStockPluAt(int position, price_plu_main* plu, int* record) {
  if (int rc = ReadPluAt(position, plu, record); rc < 0) return rc;
  return IsStockPlu(*plu);
}

}  // namespace rpt
