// The floor plan: record file 58 (G_TABLE) of the programmed data, five
// floors of 30 element slots followed by the five floor records. An element
// is a table, which stands for the guest check of its number in its
// check-tracking file, or a picture element drawn from an image file. The
// file is addressed in place (1-byte records): element (f, s) starts at
// 52 x (30 f + s), floor f at 7800 + 28 f. Every writer stores whole fields
// of one slot; there is no lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.h"

inline constexpr int kFloors = 5;
inline constexpr int kFloorSlots = 30;
inline constexpr int kTableMngSize = 52;
inline constexpr int kTableFloorSize = 28;
inline constexpr int kFloorRecsAt = kFloors * kFloorSlots * kTableMngSize;  // 7800
inline constexpr int kFloorPlanSize = kFloorRecsAt + kFloors * kTableFloorSize;  // 7940
inline constexpr int kFloorNameLen = 20;
inline constexpr int kShapePicture = 7;  // shape code of a picture element

// Bits of table_mng::status.
inline constexpr uint8_t kTblStateBits = 0x03;  // check state: 0 none, 1 open, 2 printed (3 shown as 2)
inline constexpr uint8_t kTblShapeBits = 0x1C;  // shape code 0..7 in bits 2-4
inline constexpr uint8_t kTblPicture = 0x20;
inline constexpr uint8_t kTblReserved = 0x80;   // a reservation is held in time and name

#pragma pack(push, 1)
struct table_mng {
  uint8_t table_no[5];  // packed BCD, right-aligned; also the check number; 0 for a picture
  uint8_t floor;        // floor the designer added it on (never read)
  uint16_t track;       // check-tracking file 1..4; 0 for a picture
  uint16_t x, y;        // top-left corner on the floor area
  uint16_t guests;      // of the table's open check
  uint16_t reserved1;
  int32_t amount;       // total of the open check
  uint16_t in_use;      // 0: slot free
  uint8_t status;       // kTbl* bits
  uint8_t reserved2;
  // While reserved: guests in `second`, then minute, hour, (weekday unused),
  // day, month, year; otherwise the opening time of the check, 0 for none.
  date_time time;
  char name[kFloorNameLen];  // reservation name or picture file; NUL padded, no terminator when full
};

struct table_floor {
  uint8_t named;             // 1 when the floor has a name
  char name[kFloorNameLen];  // NUL padded, no terminator when full
  uint8_t background;        // background code 0..7
  uint8_t reserved[6];
};
#pragma pack(pop)
static_assert(sizeof(table_mng) == kTableMngSize);
static_assert(sizeof(table_floor) == kTableFloorSize);
static_assert(offsetof(table_mng, amount) == 16 && offsetof(table_mng, in_use) == 20 &&
              offsetof(table_mng, status) == 22 && offsetof(table_mng, time) == 24 && offsetof(table_mng, name) == 32);
static_assert(offsetof(table_floor, background) == 21);

constexpr int TableMngOffset(int floor, int slot) { return (floor * kFloorSlots + slot) * kTableMngSize; }
constexpr int TableFloorOffset(int floor) { return kFloorRecsAt + floor * kTableFloorSize; }
constexpr bool ValidSlot(int floor, int slot) { return floor >= 0 && floor < kFloors && slot >= 0 && slot < kFloorSlots; }

// One element or floor record; 0, or a negative error (-51 for a floor or
// slot out of range, or the record file's error). A read that fails leaves
// the record zeroed.
int ReadTableMng(int floor, int slot, table_mng* rec);
int WriteTableMng(int floor, int slot, const table_mng& rec);
int ReadTableFloor(int floor, table_floor* rec);
int WriteTableFloor(int floor, const table_floor& rec);

// Fields of an element.
inline bool InUse(const table_mng& t) { return t.in_use != 0; }
inline int ShapeCode(const table_mng& t) { return (t.status & kTblShapeBits) >> 2; }
inline bool IsPicture(const table_mng& t) { return ShapeCode(t) == kShapePicture; }
inline int CheckState(const table_mng& t) { return t.status & kTblStateBits; }
inline bool IsReserved(const table_mng& t) { return (t.status & kTblReserved) != 0; }
inline void SetShapeCode(table_mng& t, int shape) {
  t.status = uint8_t((t.status & ~kTblShapeBits) | ((shape & 7) << 2));
}
// A reservation's fields zeroed and its bit cleared (cancel and expiry).
void ClearReservation(table_mng& t);

// A name field of 20 bytes as text: up to the first NUL, at most 20 characters.
std::string FieldText(const char (&field)[kFloorNameLen]);
// Text into a name field: cut to 20 characters, the rest NUL.
void SetFieldText(char (&field)[kFloorNameLen], const std::string& text);

// Button size of shape codes 0..6 (a picture takes its image's size).
struct ShapeSize {
  int width, height;
};
ShapeSize TableShapeSize(int shape);
