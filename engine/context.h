// The register context: everything one terminal keeps about the sale it is
// running. Two instances live for the life of the process: xEcrGP for the
// terminal's own keys and xOrdGP for handheld orders.
#pragma once
#include <cstdint>

#include "engine/record_files.h"

inline constexpr int kMaxTransLines = 1161;
inline constexpr int kItemzRecSize = 56;
inline constexpr int kItemzAuxSize = 204;
inline constexpr int kKpItemSize = 24;
inline constexpr int kCheckBufSize = kCheckHeadSize + kMaxTransLines * kItemRecSize;
inline constexpr int kFuncListLevels = 200;  // list stack levels 0..199

// Header of one item table of a context.
struct itemz_tbl {
  uint16_t count;      // records in the table
  uint16_t computed;   // records computed by the itemization pass
  uint16_t printed;    // records printed
  uint16_t capacity;   // lines per transaction (at most 1161)
  uint16_t resume;     // resume index
  uint16_t insert;     // insertion index, 9999 = appended
  uint8_t* items;      // 56-byte item records
  uint8_t* aux;        // 204-byte auxiliary records
};

struct remote_global {
  uint8_t ubFlags;  // 0x01 a handheld order is being replayed
  uint8_t ubKbdLevel;  // keyboard level 1..5 of the physical keyboard map

  // Employee signed on (0 = none).
  int16_t swEmpNo;

  // Sale flags read by the list stack.
  uint8_t ubRedispatch;     // the dispatcher should run the rewritten key again
  uint8_t ubTablePayMark;   // table-payment view: touch keys are not redrawn

  // Function-list stack: list number by level, the list record's byte 962
  // kept per level, a flag byte per level and the change request.
  int16_t aswFuncList[2 * kFuncListLevels];
  uint8_t aubFuncListNum[kFuncListLevels];
  uint8_t aubFuncListFlag[kFuncListLevels];
  uint16_t uwFuncListLevel;
  uint8_t ubFuncListChange;

  // Item tables and work buffers (wired by CheckMemAlloc).
  itemz_tbl* pxItemzTbl;   // main table
  itemz_tbl* pxVxItemz;    // promotion table
  uint8_t* pubVxSaveOld;   // promotion lines of a recalled check's earlier part
  uint8_t* pubVxAuxOld;
  uint8_t* pubKpItem;      // kitchen items
  uint8_t* pubPbal;        // previous balance check buffer
  uint8_t* pubClk;         // clerk interrupt check buffer

  // Report side: own record file table over the temporary report block.
  ram_file_entry* paxRamFileTab;
  uint8_t* pubTempRpt;
  uint32_t ulTempRptSize;
};

extern remote_global xEcrGP;
extern remote_global xOrdGP;

remote_global* GetECRpxgp();
remote_global* GetORDpxgp();
inline bool IsOrdContext(const remote_global* ctx) { return ctx == &xOrdGP; }

// Gives both contexts their item table headers and RAM file tables (start-up).
void InitContexts();
// Gives a context's item tables, kitchen items and check buffers their
// fixed work buffers (sized for 1161 lines); clears them when asked.
void WireContextBuffers(remote_global* ctx, bool clear);
