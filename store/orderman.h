// The handheld configuration: what the handheld order terminals offer
// (categories, locations, cooking texts, cook groups, side groups, option
// flags), kept in record file 33 and written through to "extend.pgm". The
// designer dialog writes it and the handheld order task reads it; both go
// through the functions below, which hold one lock, so that a reader never
// sees a record half written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <shared_mutex>

#include "store/record_files.h"

inline constexpr int kOrdCookGrps = 50;      // cook groups
inline constexpr int kOrdCookMembers = 40;   // cooking texts of one cook group
inline constexpr int kOrdCategs = 20;        // categories
inline constexpr int kOrdLocs = 50;          // locations
inline constexpr int kOrdCookTexts = 256;    // cooking texts
inline constexpr int kOrdSideGrps = 100;     // places of side groups
inline constexpr int kOrdSideGrpsUsed = 15;  // side groups the designer makes
inline constexpr int kOrdSidePlus = 60;      // PLUs of one side group
inline constexpr int kOrdCodeLen = 9;        // a PLU code: 18 packed BCD digits

#pragma pack(push, 1)
struct ord_config {
  uint8_t aubStartPlu[kOrdCodeLen];   // first category PLU
  uint16_t uwCommonStatus;            // PLU status of categories, locations, cooking texts
  uint16_t uwCookStatus;              // PLU status of the first cook group
  uint16_t uwSideStatus;              // PLU status of the side-group PLUs
  uint16_t uwCookGrpCnt;              // 0..50
  uint16_t auwCookCnt[kOrdCookGrps];  // members of each cook group, 0..40
  uint8_t aubCookMember[kOrdCookGrps][kOrdCookMembers];  // cooking-text numbers from 1
  uint8_t aubCategCode[kOrdCategs][kOrdCodeLen];
  uint8_t aubLocCode[kOrdLocs][kOrdCodeLen];
  uint8_t aubCookCode[kOrdCookTexts][kOrdCodeLen];
  uint16_t uwCategCnt;    // 20 when 0
  uint16_t uwLocCnt;      // 50 when 0
  uint16_t uwCookTxtCnt;  // 256 when 0
  uint16_t uwSideGrpCnt;  // 0..15
  uint16_t auwSideCnt[kOrdSideGrps];  // PLUs of each side group, 0..60
  uint8_t ubOpt1;                     // kOrdOpt1* bits
  uint8_t ubOpt2;                     // kOrdOpt2* bits
  uint8_t aubRsv[10];
};

struct ord_side_grp {
  char acName[20];  // no terminator when full
  uint8_t aubPlu[kOrdSidePlus][kOrdCodeLen];
};

// The whole configuration as it lies at the start of file 33.
struct orderman_rec {
  ord_config xCfg;
  ord_side_grp axSide[kOrdSideGrps];
};
#pragma pack(pop)
static_assert(sizeof(ord_config) == kOrdSideGrpOffset);
static_assert(offsetof(ord_config, aubCategCode) == 2117);
static_assert(offsetof(ord_config, uwCategCnt) == 5051);
static_assert(offsetof(ord_config, ubOpt1) == 5259);
static_assert(sizeof(ord_side_grp) == 560);
static_assert(sizeof(orderman_rec) <= kExtendSize);

enum : uint8_t {
  kOrdOpt1Void = 0x01,
  kOrdOpt1SplitBill = 0x02,
  kOrdOpt1TableTransfer = 0x04,
  kOrdOpt1Discount = 0x08,
  kOrdOpt1NoBill = 0x10,
  kOrdOpt1MultiSides = 0x20,
  kOrdOpt1MultiCooking = 0x40,
  kOrdOpt1OfferArticle = 0x80,
  kOrdOpt2NoSeat = 0x01,
  kOrdOpt2TableListOwn = 0x02,
};

// The lock of the configuration: readers share it, the writer holds it
// alone. Taken by the functions below; never held across a call to them.
std::shared_mutex& OrdermanLock();

// A copy of the whole configuration (or its head, or one side group), read
// under the lock. -1 when the handheld memory is not set up (the copy is
// zeroed then).
int GetOrderman(orderman_rec* out);
int GetOrdConfig(ord_config* out);

// Stores the whole configuration under the lock: "extend.pgm" first, then the
// memory, so a failed write changes neither (its negative error is returned).
int PutOrderman(const orderman_rec& rec);

// Counts as used: a stored 0 stands for the largest count.
int OrdCategCount(const ord_config& c);
int OrdLocCount(const ord_config& c);
int OrdCookTextCount(const ord_config& c);

// A PLU code read as a number (its 18 BCD digits); the numbering of
// categories, locations and cooking texts counts from the start PLU.
uint64_t OrdPluNumber(const uint8_t code[kOrdCodeLen]);
void OrdNumberToCode(uint64_t number, uint8_t code[kOrdCodeLen]);

// The PLU number ranges of the categories and the locations, each start
// included and end excluded (all 0 while no start PLU is set).
struct ord_ranges {
  uint64_t ulCatStart, ulCatEnd;
  uint64_t ulLocStart, ulLocEnd;
};
ord_ranges OrdRanges(const ord_config& c);
// The same from the stored configuration, read under the lock.
ord_ranges OrdStoredRanges();
