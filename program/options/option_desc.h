// scratch stand-in, never committed
#pragma once
#include <cstdint>
// Plain records in which a descriptor points at an item array, a caption table and a writable
// block of bytes.
struct PgmItem {
  uint16_t uwOffset; uint8_t ubMask; uint8_t ubKind; const char* const* ppChoice;
  uint8_t ubWidth; uint32_t ulMax; uint32_t ulMin; uint8_t ubSize;
};
struct PgmDesc {
  uint16_t uwCode; uint16_t uwItems; uint8_t ubPages; const char* const* ppCaption;
  uint32_t ulSpare1; const PgmItem* pxItem; uint8_t* pubData; uint32_t ulSpare2;
};
