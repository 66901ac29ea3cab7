// The cash declaration by denomination: the drawer counted note by note
// against the level-1 cash-in-drawer total, the float kept between
// declarations, and its printout with the cash over or short.
//
// Amounts are in the units of the system's decimal position ("6.  PRINT/
// DISPLAY DECIMAL POSITION") in 64-bit integers: a face value is the note's
// or coin's worth in those units (a coin worth less than one unit counts 0).
#pragma once
#include <cstdint>
#include <string>

struct remote_global;

inline constexpr int kCashDenoms = 14;

struct cash_decl {
  int64_t count[kCashDenoms] = {};
  int64_t amount[kCashDenoms] = {};
  int64_t total = 0;
  int64_t floatAmount = 0;
  int64_t expected = 0;
  int expectedError = 0;  // the failed read of the expected cash, 0 when read
};

// Face value of denomination i (0: 200 .. 13: 1c) in system units.
int64_t CashDenomValue(int i);
// Adds n pieces of denomination i.
void CashDeclAdd(cash_decl* d, int i, int64_t n);
// Declared total less the float.
int64_t CashDeclTill(const cash_decl& d);
// An amount in system units with the system's decimals: "-" before the
// absolute value of a negative one.
std::string CashAmountText(int64_t v);

// The level-1 cash-in-drawer amount (record 102 of FIN1): 0, or the error
// of the read (the amount is then 0).
int ReadExpectedCash(int64_t* amount);
// The stored float, and storing it (one power-fail bracket).
int64_t ReadDeclaredFloat();
void StoreDeclaredFloat(int64_t amount);

// Prints the declaration on every receipt printer of this register's
// routing; nothing without a register number. Once it has printed, the
// current report job counts as cash-declared. 0, or the printer's error.
int PrintCashDeclaration(remote_global* ctx, const cash_decl& d);
