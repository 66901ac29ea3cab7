// Reading and storing the value of the item the descriptor cursor points at.
//
// Every store writes its field whole inside a power-fail bracket (a killed
// process leaves the old value or the new one, never part of each), keeps
// the other bits of a shared byte, and refuses a value that does not fit
// its field: a bit field or bit-coded choice never spills into the bits
// above it. Reading a value never reads past the record or the item's table
// of choice texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "optmodel/option_desc.h"

// How a choice list keeps its position; the two option editors differ.
enum class PgmCoding {
  kFuncKey,  // mask 0: packed BCD in `width` bytes; else `width` bits at the mask
  kSysOpt,   // width 0: a plain number in the whole byte; else `width` bits at the mask
};

inline constexpr int kPgmErrRange = -51;   // "RANGE OVER": the value does not fit
inline constexpr int kPgmErrNoItem = -69;  // no record or item under the cursor
// The longest choice text shown.
inline constexpr int kPgmChoiceTextLen = 40;

// The field of `count` bits whose lowest bit is `mask`, as a number.
int GetBitValue(uint8_t byte, uint8_t mask, int count);

// The choice texts the item's table holds (at most kPgmMaxChoices), and the
// ones a popup offers: the first `size` of them.
int PgmChoiceCount(const PgmItem& item);
std::vector<std::string> PgmChoiceTexts(const PgmItem& item);
// The two texts of a yes/no bit: its own pair or "YES" and "NO".
const char* PgmYesNoText(const PgmItem& item, bool on);

// The decimals of money amounts (the system decimal position, 0 to 3).
int PgmSystemDecimals();
// The decimals an item of kind number or amount is shown and entered with.
int PgmItemDecimals(const PgmItem& item);

// `digits` (a digit text) right-aligned in a field of n characters, or n + 1
// with a point before the last `decimals` digits; leading zeros are blanks
// down to the digit before the point.
std::string DisplayNumber(const std::string& digits, int n, int decimals);
// The same value as the initial text of a number entry: no blanks, and the
// trailing zeros of the fraction dropped but one.
std::string DisplayInputNum(const std::string& digits, int n, int decimals);

// Reads of the item under the shared cursor (PgmCursorNow()), which Point()
// has set; each reads the item's byte into ub_value first.
// The state of a yes/no bit.
bool PgmYesNo();
// A bit field's value or a choice list's position; -1 when nothing can be
// read (no record, a field that does not fit its byte).
int PgmFieldValue(PgmCoding coding);
// The digits of a number or amount (size digits, leading zeros kept).
std::string PgmDigits();
// The text a row shows for the item: a yes/no text, a bit field in decimal,
// a choice text (empty for a position with no text), a number or amount
// formatted with its decimals, a text; empty for kinds with no value.
std::string PgmValueText(PgmCoding coding);

// Stores of the item under the shared cursor. 0, kPgmErrRange when the value
// does not fit (nothing is written), kPgmErrNoItem when no item is open.
int PgmStoreYesNo(bool on);
// A bit field, or a choice list's position (which must also name one of the
// choices offered). A port field (maximum kPgmPortFieldMax) takes any port
// its bits hold.
int PgmStoreField(PgmCoding coding, long value);
// A number or amount from the digits of a number entry (no point; the
// decimals implied): at most size digits, at most the item's maximum.
int PgmStoreNumber(const std::string& digits);
// A text of at most size characters; the rest of the field is cleared.
int PgmStoreText(const std::string& text);

// The digits of a number entry's text with `decimals` implied decimals: a
// typed point is taken out and the fraction padded with zeros ("1.5" with 2
// decimals is "150"). False for a text that is no such number.
bool PgmEntryDigits(const std::string& entry, int decimals, std::string* digits);

// A record number (a number of size kPgmRecordNumber: two packed-BCD bytes)
// whose digits follow the count of records allocated: both bytes while the
// count has more than two digits, the second alone otherwise.
// The digits the count has (0 for no records).
int PgmRecordNumberDigits(unsigned count);
// The number under the cursor as shown; "0" when nothing can be read.
std::string PgmRecordNumberText(unsigned count);
// Stores the number (at most `count`; both bytes are written). 0,
// kPgmErrRange, kPgmErrNoItem.
int PgmStoreRecordNumber(unsigned count, const std::string& digits);
// A field of `count` bits from `mask` up in the byte `byte` places after the
// item's own, set to `value` whatever the item's kind and maximum (the six
// check boxes of a function key, a port number from the port list).
int PgmStoreBits(int byte, uint8_t mask, int count, unsigned value);
