// The sale state machine: for each of the 24 sale states, the function codes
// it accepts, with or without keyed digits, the handler and the next state.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// A key handler gets the context and the dispatcher's own copy of the key
// event; it returns a negative error code to refuse the key (-999 silently),
// else 0 or more. Each topic declares its handlers in its own headers.
using KeyHandler = int (*)(remote_global*, key_event*);

inline constexpr uint8_t kRowDigits = 0x01;    // accepted after digits were keyed
inline constexpr uint8_t kRowNoDigits = 0x02;  // accepted without digits
inline constexpr uint8_t kRowEither = kRowDigits | kRowNoDigits;

// One row. Ranges of codes stand as their folded code (119 for MISC TEND1-16
// and so on); ubNext is a sale state or ST_SAME.
struct status_entry {
  uint16_t uwCode;
  uint8_t ubFlags;
  uint8_t ubNext;
  KeyHandler pHandler;
};

// A state's rows, followed by its default row (code 0, flags 0) that
// ulRows does not count and that runs when no row matches.
struct status_tbl {
  uint32_t ulRows;
  const status_entry* pxRows;
};

inline constexpr int kSaleStates = 24;
extern const status_tbl axStatusTbl[kSaleStates];

extern const status_entry axStatusNull[];
extern const status_entry axStatusReady[];
extern const status_entry axStatusStart[];
extern const status_entry axStatusModi[];
extern const status_entry axStatusReturn[];
extern const status_entry axStatusTax[];
extern const status_entry axStatusExmpt[];
extern const status_entry axStatusMulti[];
extern const status_entry axStatusScale[];
extern const status_entry axStatusVoid[];
extern const status_entry axStatusCoupon[];
extern const status_entry axStatusSplTend[];
extern const status_entry axStatusCharge[];
extern const status_entry axStatusPromo[];
extern const status_entry axStatusWaste[];
extern const status_entry axStatusXReady[];
extern const status_entry axStatusXClerk[];
extern const status_entry axStatusAddChk[];
extern const status_entry axStatusTrsChk[];
extern const status_entry axStatusSepChk[];
extern const status_entry axStatusListChk[];
extern const status_entry axStatusPaidRecall[];
extern const status_entry axStatusRaPo[];
extern const status_entry axStatusPriInq[];

// Diagnostics: "Null" .. "PriInq" ("?" out of range), and the name of a
// handler of the tables (nullptr for any other function).
const char* StateName(int state);
const char* HandlerName(KeyHandler handler);
