/*
 * Moves single elements and floors between memory and G_TABLE by byte offset: the file's records
 * are one byte long, so an offset serves as record number and a size as record count. The public
 * read and write calls check floor and slot before they touch the file. The remaining functions
 * work on memory alone, so a changed element lasts only once WriteTableMng stores it.
 */
#include "store/floor_plan.h"

#include <algorithm>
#include <cstring>

#include "store/errors.h"
#include "store/record_files.h"

namespace {

int Read(int at, void* rec, int size) {
  std::memset(rec, 0, size_t(size));
  const int rc = GetFileRec(F_G_TABLE, uint16_t(at), uint16_t(size), rec, size_t(size));
  if (rc < 0) {
    std::memset(rec, 0, size_t(size));
    return rc;
  }
  return 0;
}

int Write(int at, const void* rec, int size) {
  const int rc = PutFileRec(F_G_TABLE, uint16_t(at), uint16_t(size), rec, size_t(size));
  return rc < 0 ? rc : 0;
}

}  // namespace

int ReadTableMng(int floor, int slot, table_mng* rec) {
  if (!ValidSlot(floor, slot)) return kErrRangeOver;
  return Read(TableMngOffset(floor, slot), rec, kTableMngSize);
}

int WriteTableMng(int floor, int slot, const table_mng& rec) {
  if (!ValidSlot(floor, slot)) return kErrRangeOver;
  return Write(TableMngOffset(floor, slot), &rec, kTableMngSize);
}

int ReadTableFloor(int floor, table_floor* rec) {
  if (floor < 0 || floor >= kFloors) return kErrRangeOver;
  return Read(TableFloorOffset(floor), rec, kTableFloorSize);
}

int WriteTableFloor(int floor, const table_floor& rec) {
  if (floor < 0 || floor >= kFloors) return kErrRangeOver;
  return Write(TableFloorOffset(floor), &rec, kTableFloorSize);
}

void ClearReservation(table_mng& t) {
  std::memset(t.name, 0, sizeof t.name);
  t.time = date_time{};
  // Check state and shape bits stay: status 0x85 becomes 0x05.
  t.status = uint8_t(t.status & ~kTblReserved);
}

std::string FieldText(const char (&field)[kFloorNameLen]) {
  return std::string(field, strnlen(field, kFloorNameLen));
}

void SetFieldText(char (&field)[kFloorNameLen], const std::string& text) {
  std::memset(field, 0, kFloorNameLen);
  std::memcpy(field, text.data(), std::min<size_t>(text.size(), kFloorNameLen));
}

ShapeSize TableShapeSize(int shape) {
  static constexpr ShapeSize kSizes[] = {{80, 60}, {120, 60}, {160, 60}, {80, 80}, {120, 120}, {80, 120}, {80, 160}};
  // Code 7, the picture, has no entry and gets 80 x 60 like any other code outside 0..6.
  return shape >= 0 && shape < 7 ? kSizes[shape] : ShapeSize{80, 60};
}
