// Text formatting helpers: fixed-width 8-bit texts for displays, print lines
// and reports; decimal points in amounts; date and time lines; the
// programmable system texts; item lists of combo boxes. No state; any task
// may call them. Source and destination may be the same buffer.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"

// Alignment of StringJustify.
inline constexpr int kJustLeft = 0, kJustCentre = 1, kJustRight = 2;

// Decimal codes of PutDecimal beyond 0..3.
inline constexpr int kDecDropZeros = 98;  // two decimals, ".00" dropped
inline constexpr int kDecSystem = 99;     // the system's decimal position
// The system's decimal position (0 to 3), as code kDecSystem reads it.
int SystemDecimals();

// Room GetDescriptors needs: the longest system text (41) and its NUL.
inline constexpr int kDescriptorSize = 42;
// Room MakeTimeMessage form 3 needs: the whole text and its NUL, even for
// out-of-range clock fields.
inline constexpr int kTimeMsgSize = 24;

// System text tables of GetDescriptors.
inline constexpr int kTblErrMsg = 500, kTblDispMsg = 501, kTblDesc = 21, kTblFinMsg = 23;

// Combo list kinds of FillComboList (any other kind lists the groups).
inline constexpr int kComboEmployees = 1, kComboNonTraining = 2, kComboDays = 3, kComboAllEmployees = 4,
                     kComboDestinations = 6;
inline constexpr int kComboRow = 13;      // 12 characters and a NUL
inline constexpr int kComboWideRow = 21;  // kind 4: 20 characters and a NUL
// Room for any list: at most 999 employees plus "ALL EMPLOYEE" in wide rows.
inline constexpr int kComboListSize = 1000 * kComboWideRow;

// Puts the first min(strlen, maxLen) characters of src into a field of
// dstSize - 1 characters (left, centre or right; fields of up to 40), or cuts
// src to dstSize - 1 characters. dst ends with a NUL at dstSize - 1.
void StringJustify(const char* src, int maxLen, char* dst, int dstSize, int align);

// Copies src up to its NUL, at most maxLen and 40 characters, within dstSize
// bytes (with terminate, the NUL counts). Returns the characters copied.
int MakeStringNull(const char* src, int maxLen, char* dst, int dstSize, int terminate);

// Centres src in exactly width characters (no NUL); a longer src keeps its
// last width characters.
void MkMiddleMsg(const char* src, char* dst, int width);

// Pads text with blanks to width characters and terminates it; text must
// hold width + 1 bytes. A longer text is left alone.
void FillSpace4Dsp(int width, char* text);

// Places the decimal point into a digit text by a decimal code (0..3, 98,
// 99; another code counts as 2). A text with a point is copied as it is; a
// result that does not fit dstSize leaves dst empty. Returns 0.
int PutDecimal(const char* src, char* dst, int dstSize, int code);

// Places the point before the last `decimals` digits, with "0." and leading
// zeros when there are no more digits than that; a leading "-" stays in
// front. The result is cut to dstSize - 1 characters. 0, or -51 with dst
// untouched when src and its NUL do not fit dstSize or src is over 39.
int AdjDecimal(const char* src, char* dst, int dstSize, int decimals);

// "DATE: SUN  MM/DD/YYYY" in the programmed date order, cut to len (at most
// 40) characters; dst holds len + 1 bytes. Returns the length.
int MakeDateMessage(const date_time* dt, char* dst, int len);

// Time line: form 0 "TIME 14:05", 2 "TIME: 14:05:09", 1 and 3 with " AM" or
// " PM" (24-hour figures); another form counts as 2. Cut to len (at most 40)
// characters, except form 3, which needs kTimeMsgSize bytes. Returns the length.
int MakeTimeMessage(const date_time* dt, char* dst, int len, int form);

// Puts `value` into the first integer field (%d with optional flags and
// width) of a programmable text; every other character stays literal, so a
// text programmed with other conversions prints them as they stand.
std::string FillNumber(std::string_view text, int value);

// Copies system text n of a table into dst (kDescriptorSize bytes) and
// terminates it: 500 the text of error n (n negative), 501 display text n,
// 21 descriptor n, 23 financial report line n. Returns the length, or a
// negative error with dst empty (-51 for a table or n out of range).
int GetDescriptors(int table, int n, char* dst);

// Fills dst with NUL-terminated rows of a combo list and returns their
// count; kind 2 also writes the employees' record indexes. -51 when a
// buffer is too small (kComboListSize and 999 indexes always suffice), or
// the error of a record read.
int FillComboList(std::span<char> dst, int kind, std::span<uint16_t> indexes);
