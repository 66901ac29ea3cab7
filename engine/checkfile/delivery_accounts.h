// Delivery accounts: the DELIVERY record file (record file 87), the
// account being worked on, the store's operations and their copies to the
// other terminals, and the account's lines as the receipt and the kitchen
// print them. An account's number is also the number of its guest check on
// the delivery track.
#pragma once
#include <cstdint>

struct remote_global;

inline constexpr int kDeliveryPlus = 48;  // remembered PLUs of an account

#pragma pack(push, 1)
// DELIVERY record (record file 87). Texts are fixed-width, NUL-padded, with
// no terminator when full. The account number is also the number of the
// account's guest check on the delivery track.
struct delivery_rec {
  uint8_t aubAccount[5];      // 0: 10 BCD digits; all zero: free slot
  uint32_t ulDocket;          // 5: docket number, 0 in a new account
  char acParkTime[4];         // 9: HHMM, zero bytes: not parked
  char acTitle[12];           // 13
  char acInitials[12];        // 25
  char acSurname[20];         // 37
  char acAddress[40];         // 57
  char acAddress2[30];        // 97
  char acSuburb[30];          // 127
  char acPostCode[12];        // 157
  char acTelephone[15];       // 169
  uint8_t aubLoyalty[4];      // 184: 8 BCD digits
  uint8_t ubPriceLevel;       // 188: 2 BCD digits
  char acEmail[30];           // 189
  uint8_t aubBirth[4];        // 219: BCD month, day, century, year
  uint16_t uwPluCnt;          // 223: remembered PLUs, 0..48
  uint8_t aubPlu[kDeliveryPlus][9];  // 225: PLU codes, 18 BCD digits each
  uint8_t ubOrderState;       // 657: kOrderParked / kOrderDue; 0 served
  uint8_t aubSales[5];        // 658: number of sales, 10 BCD digits
  uint8_t aubAmount[6];       // 663: sales amount, 12 BCD digits
};
#pragma pack(pop)
static_assert(sizeof(delivery_rec) == 669);

inline constexpr uint8_t kOrderParked = 0x01;
inline constexpr uint8_t kOrderDue = 0x02;  // the park time has come

// The account being worked on: the account dialog edits it, the park and
// serve keys and the sale posting write it back.
extern delivery_rec xDelivery;

// Account store: op 0 find (offers to add a missing one), 2 update, 4 add
// with the next free number, 1/3 delete. key: 5-byte BCD account number
// (not used by add). rec: a whole DELIVERY record, the account found or
// added. The record index; 0 for an added account; -86, -5, -37, -302, or
// -4 for a key that is no account number (zero or not decimal) and for an
// update whose record carries another number or out-of-range fields.
int DeliveryTableProc(int op, const uint8_t key[5], uint8_t* rec);
// Writes record `index` and copies it to the other terminals.
// Reads an account without offering to add it: its index, or -37.
int FindDelivery(const uint8_t key[5], uint8_t* rec);
int RevDelivery(int index, const uint8_t* rec);
// Copies record `index` to the other terminals of the polling range.
int UpDelivery(int index, const uint8_t* rec);
// Clears record `index` and sends the delete message for the account number
// in rec's first 5 bytes.
int DelDelivery(int index, const uint8_t* rec);
// Applies `count` DELIVERY records received from another terminal: 0, or -5
// when an added account finds no free slot (the records behind it are not
// applied); -4 when a record is malformed (nothing of the message is
// applied).
int DeliveryIrc(int count, const uint8_t* records);

// Writes one DELIVERY record into record `index` of terminal `reg`. The
// terminal network installs it; without it nothing is sent (a lone terminal).
using DeliverySendFn = int (*)(int reg, int index, const uint8_t* rec);
void SetDeliverySend(DeliverySendFn fn);

// Number of DELIVERY records, 0 when none are allocated.
int DeliveryRecordCount();
// A usable account number: 10 decimal digits, not all zero.
bool ValidDeliveryAccount(const uint8_t number[5]);

// Adds the sale's net sales (count and amount) to the delivery order's
// account and writes it: 0, or the store's error. Nothing outside a
// delivery order or in training.
int UpDeliverySale(remote_global* ctx);
// Caption n of the DELIVERY record's fields ("ACCOUNT NO" .. "CRITERIA"),
// "" beyond them.
const char* GetDeliveryDesc(int n);
// The account's lines (null: xDelivery) into print job `printer`: to the
// kitchen printer (to_kitchen: name, address and telephone only) or through
// the print filter of receipt kind `kind`.
void PrintCustomerInfoSub(remote_global* ctx, const uint8_t* account, uint8_t printer, uint16_t* counter,
                          int to_kitchen, int kind);
