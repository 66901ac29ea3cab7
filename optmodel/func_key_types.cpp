// Option descriptors of the 47 function key types (axFuncPgm). Key type t
// is entry t - 1; its data block is the key's 24-byte func_key record.
#include "optmodel/func_key_types.h"

#include <cstddef>

#include "optmodel/option_layout.h"

namespace {

// Places in the func_key record.
constexpr uint16_t kAmountAt = 16;  // bytes 16..19, 7 BCD digits
// The four option bytes end the 24-byte record, so a field that starts at kStatus2 has three bytes
// left and one that starts at kStatus4 has a single byte. Each key type assigns the bits of these
// bytes for itself; the same bit means different things in different tables below.
constexpr uint16_t kStatus1 = 20;
constexpr uint16_t kStatus2 = 21;
constexpr uint16_t kStatus3 = 22;
constexpr uint16_t kStatus4 = 23;

// Default texts of a flag item. Pairs such as SALE / ITEM replace them through the third argument
// of YesNo. Such a pair needs two entries, and the pointer passed on carries no length that the
// compiler could check.
constexpr const char* kYesNoText[] = {"YES", "NO"};

// The item builders below go through this one function, so the field order of PgmItem is written
// down in a single place. Arguments that a kind has no use for are passed as 0 or nullptr.
constexpr PgmItem Item(uint16_t offset, uint8_t mask, uint8_t kind, const char* const* choice,
                       uint8_t width, uint32_t maximum, uint8_t size) {
  // The seventh field stays 0 for the items of these tables; size comes after it as the last
  // field.
  return PgmItem{offset, mask, kind, choice, width, maximum, 0, size};
}
// The limit 800 needs three digits, which is the size given here, and equals kKeyLinkLast of the
// paging code, the highest key link number.
constexpr PgmItem Title() { return Item(0, 0, item_kind::kTitle, nullptr, 0, 800, 3); }
// Carries nothing but its kind: offset, maximum and size are 0, so the item claims no bytes of the
// record for itself.
constexpr PgmItem DefDesc() { return Item(0, 0, item_kind::kDefDesc, nullptr, 0, 0, 0); }
// The text starts at offset 0 with size 16, so it takes bytes 0..15 and ends right before
// kAmountAt. A longer name would run into the amount.
constexpr PgmItem Name() { return Item(0, 0, item_kind::kText, nullptr, 0, 0, 16); }
// One flag: the mask is a single bit of the byte at the offset. The maximum 8 is the value that
// Choice would compute for two texts, 4 * 2.
constexpr PgmItem YesNo(uint16_t offset, uint8_t mask, const char* const* texts = kYesNoText) {
  return Item(offset, mask, item_kind::kYesNo, texts, 1, 8, 1);
}
// Six tax flags at 0x02, 0x04, 0x08, 0x20, 0x40, 0x80 of the byte.
constexpr PgmItem TaxFlags(uint16_t offset, uint8_t first_mask = 0x02) {
  // Size 6 instead of 1 sets this item apart from a plain flag, and the mask names just the first
  // of the six. With the default mask one such item leaves only 0x01 and 0x10 of its byte free,
  // which is why tables with tax flags put their other flags in a later byte.
  return Item(offset, first_mask, item_kind::kYesNo, kYesNoText, 1, 8, 6);
}
// The mask is the lowest bit of the field, which runs upward from it: 0x02 covers 0x02, 0x04 and
// 0x08, and 0x20 covers 0x20, 0x40 and 0x80. A table that uses this must keep all three bits free
// of flags.
constexpr PgmItem Bits3(uint16_t offset, uint8_t mask, uint32_t maximum) {
  return Item(offset, mask, item_kind::kBits3, nullptr, 3, maximum, 1);
}
// The same scheme with four bits. Its one use, in key type 30, starts at 0x01 and so takes 0x01 to
// 0x08.
constexpr PgmItem Bits4(uint16_t offset, uint8_t mask, uint32_t maximum) {
  return Item(offset, mask, item_kind::kBits4, nullptr, 4, maximum, 1);
}
// For a number, the width field carries the count of decimals and the size field the count of
// digits. The mask is 0 because a number owns whole bytes. Number(kAmountAt, 8, 0, 6) describes
// eight digits, six of them decimals.
constexpr PgmItem Number(uint16_t offset, uint8_t digits, uint32_t maximum, uint8_t decimals = 0) {
  return Item(offset, 0, item_kind::kNumber, nullptr, decimals, maximum, digits);
}
// Gives neither decimals nor a maximum, so the digit count is the one bound stated: 7 digits reach
// 9999999 and 6 digits 999999. At two BCD digits a byte these need four and three bytes.
constexpr PgmItem Amount(uint16_t offset, uint8_t digits) {
  return Item(offset, 0, item_kind::kAmount, nullptr, 0, 0, digits);
}
// A choice list: a bit field of `bits` bits at the mask, or with mask 0
// one packed-BCD byte at the offset.
template <size_t N>
constexpr PgmItem Choice(uint16_t offset, uint8_t mask, uint8_t bits, const char* const (&texts)[N]) {
  // N comes from the text array itself, so size and maximum follow the number of texts: three
  // texts give 3 and 12, eight give 8 and 32. With a mask, the bits must suffice to number the
  // texts; two bits hold 0..3, enough for three.
  return Item(offset, mask, item_kind::kChoice, texts, bits, uint32_t(4 * N), uint8_t(N));
}
// The code travels in the width field and the captions in the choice field, so a reader of the
// item must look at the kind before using either. Offset, mask and size are 0, as the item
// describes no field of the record.
constexpr PgmItem SubEditor(uint8_t code, const char* const* captions) {
  return Item(0, 0, item_kind::kSubEditor, captions, code, 0, 0);
}

// N and M are deduced from the arrays, so the item count in a descriptor cannot drift from its
// table. Captions and items are paired by index: caption i labels item i.
template <size_t N, size_t M>
constexpr PgmDesc Desc(uint8_t pages, const char* const (&captions)[M], const PgmItem (&items)[N]) {
  // Extra captions after the last item are allowed, and key types 17, 26 and 41 have them. An item
  // added without a caption to go with it stops the build here.
  static_assert(M >= N);
  // The descriptor holds pointers to the two arrays. They stay valid because the tables are
  // constants at namespace scope and live as long as the program.
  return PgmDesc{2, uint16_t(N), pages, captions, items};
}

// %3d puts the key number right-aligned in three columns: 128 gives "#128 PROGRAMMING", and 7 has
// two blanks before it. Such a title is a printf format and needs one int argument.
#define TITLE1 "FUNCTION KEY #%3d PROGRAMMING"
// Differs from TITLE1 by a second space after the number, so the formatted text is one column
// longer.
#define TITLE2 "FUNCTION KEY #%3d  PROGRAMMING"
// Has no %3d. Four blanks follow the # sign, the room that three digits and one space take in
// TITLE1, so both titles come out equally long. Formatting alone does not put the key number in.
#define TITLE3 "FUNCTION KEY #    PROGRAMMING"

// ---- key type 1: the name only
constexpr const char* kCap1[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR"};
// Title, default text and name open each item list below, so the options of a key type begin at
// index 3. This type stops before that and uses none of the bytes from 16 on.
constexpr PgmItem kItem1[] = {Title(), DefDesc(), Name()};

// ---- key type 2: paid out, received on account, corrections
constexpr const char* kCap2[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR", "HALO (0:NO LIMIT)",
                                 "MANAGER REQUIRED?", "COMPULSORY VALIDATION?"};
// Both flags share kStatus1. Key type 5 puts the same two questions on the same bits, there
// without the amount.
constexpr PgmItem kItem2[] = {Title(), DefDesc(), Name(), Amount(kAmountAt, 7),
                              YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04)};

// ---- key type 3: destinations
constexpr const char* kCap3[] = {TITLE1,
                                 "DEFAULT DESC",
                                 "DESCRIPTOR",
                                 "EXEMPT TAX",
                                 "COMPULSORY VALIDATION?",
                                 "KP PERIOD OVERRIDE (0=NO OVERRIDE)",
                                 "PRICE LEVEL(0-20)"};
// The tax item fills kStatus1, so the validation flag moves on to kStatus2. The period and the
// price level get a byte each, and the two digits of the price level must fit in kStatus4, the
// last byte of the record.
constexpr PgmItem kItem3[] = {Title(),           DefDesc(),           Name(), TaxFlags(kStatus1),
                              YesNo(kStatus2, 0x02), Number(kStatus3, 1, 4), Number(kStatus4, 2, 20)};

// ---- key type 4: guest check handling keys
constexpr const char* kCap4[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR", "MANAGER REQUIRED?"};
// One flag on 0x02 of kStatus1 is the whole option set. Key types 6, 34 and 42 have the same item
// list and differ in their captions alone, so what the bit means comes from the key type and not
// from the record.
constexpr PgmItem kItem4[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02)};

// ---- key type 5: clock in/out
constexpr const char* kCap5[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR", "MANAGER REQUIRED?",
                                 "COMPULSORY VALIDATION?"};
// Key types 22, 28, 40 and 46 have this same item list under other captions; of these, 28 asks the
// same two questions.
constexpr PgmItem kItem5[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04)};

// ---- key type 6: X/TIME
constexpr const char* kCap6[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR", "ALLOW SPLIT PRICING"};
// Here 0x02 of kStatus1 answers a pricing question, while in key type 4 the same bit asks for a
// manager.
constexpr PgmItem kItem6[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02)};

// ---- key type 7: CASH
constexpr const char* kCap7[] = {TITLE1,
                                 "DEFAULT DESC",
                                 "DESCRIPTOR",
                                 "HALO (0:NO LIMIT)",
                                 "EXEMPT TAX",
                                 "OPEN DRAWER?",
                                 "COMPULSORY VALIDATION?",
                                 "AMOUNT TENDER COMPULSORY?",
                                 "DISABLE UNDER TENDERING?",
                                 "MANAGER REQ. FOR UNDER TENDERING",
                                 "ENABLE SMART CARD SALE?",
                                 "COIN CHANGER PORT# (0-6)",
                                 "PRINT SIGNATURE?",
                                 "PRINT CARD DETAIL?",
                                 "ENABLE PAY BY POINTS?"};
// Six flags use up kStatus2, so the port field opens kStatus3 at 0x02 and the two print flags
// follow above it at 0x20 and 0x40. The points flag goes to kStatus4 although 0x80 of kStatus3 is
// unassigned, so the bits are not one unbroken run.
constexpr PgmItem kItem7[] = {Title(),
                              DefDesc(),
                              Name(),
                              Amount(kAmountAt, 7),
                              TaxFlags(kStatus1),
                              YesNo(kStatus2, 0x02),
                              YesNo(kStatus2, 0x04),
                              YesNo(kStatus2, 0x08),
                              YesNo(kStatus2, 0x20),
                              YesNo(kStatus2, 0x40),
                              YesNo(kStatus2, 0x80),
                              Bits3(kStatus3, 0x02, 4),
                              YesNo(kStatus3, 0x20),
                              YesNo(kStatus3, 0x40),
                              YesNo(kStatus4, 0x02)};

// ---- key type 8: CHEQUE
constexpr const char* kChangeTender[] = {"CHANGE", "TENDER"};
// The endorsement caption stands between validation and amount tender, and kItem8 has its item at
// the same index although that bit lies in kStatus3. Change both lists together: the build
// compares counts and not meanings, so two swapped captions would still compile.
constexpr const char* kCap8[] = {TITLE1,
                                 "DEFAULT DESC",
                                 "DESCRIPTOR",
                                 "HALO (0:NO LIMIT)",
                                 "EXEMPT TAX",
                                 "OPEN DRAWER?",
                                 "COMPULSORY VALIDATION?",
                                 "COMPULSORY CHEQUE ENDORSEMENT?",
                                 "AMOUNT TENDER COMPULSORY?",
                                 "DISABLE UNDER TENDERING?",
                                 "MANAGER REQ. FOR UNDER TENDERING",
                                 "NON-ADD# ENTRY COMPULSORY?",
                                 "HALO : CHANGE / TENDER",
                                 "ENABLE SMART CARD SALE",
                                 "PRINT SIGNATURE?",
                                 "PRINT CARD DETAIL?",
                                 "COIN CHANGER PORT# (0-6)",
                                 "ENABLE PAY BY POINTS?"};
// The first five flags of kStatus2, 0x02 to 0x40, mean the same as for CASH, but 0x80 is the
// non-add entry here and smart card sale there. The smart card flag is at 0x08 of kStatus3, and
// signature, card detail and points follow in kStatus4. Code that reads a tender record has to
// know the key type first.
constexpr PgmItem kItem8[] = {Title(),
                              DefDesc(),
                              Name(),
                              Amount(kAmountAt, 7),
                              TaxFlags(kStatus1),
                              YesNo(kStatus2, 0x02),
                              YesNo(kStatus2, 0x04),
                              YesNo(kStatus3, 0x04),
                              YesNo(kStatus2, 0x08),
                              YesNo(kStatus2, 0x20),
                              YesNo(kStatus2, 0x40),
                              YesNo(kStatus2, 0x80),
                              YesNo(kStatus3, 0x02, kChangeTender),
                              YesNo(kStatus3, 0x08),
                              YesNo(kStatus4, 0x02),
                              YesNo(kStatus4, 0x04),
                              Bits3(kStatus3, 0x20, 4),
                              YesNo(kStatus4, 0x08)};

// ---- key type 9: miscellaneous tenders
constexpr const char* kCap9[] = {TITLE1,
                                 "DEFAULT DESC",
                                 "DESCRIPTOR",
                                 "HALO (0:NO LIMIT)",
                                 "EXEMPT TAX",
                                 "OPEN DRAWER?",
                                 "COMPULSORY VALIDATION?",
                                 "AMOUNT TENDER COMPULSORY?",
                                 "DISABLE UNDER TENDERING?",
                                 "MANAGER REQ. FOR UNDER TENDERING",
                                 "NON-ADD# ENTRY COMPULSORY?",
                                 "ALLOW OVER TENDER?",
                                 "COIN CHANGER PORT# (0-6)",
                                 "CONNECT EFT TERMINAL?",
                                 "ENABLE SMART CARD SALE",
                                 "PRINT SIGNATURE?",
                                 "PRINT CARD DETAIL?",
                                 "EFT TERMINAL TRANSACTION KEY (0-6)",
                                 "ENABLE PAY BY POINTS?"};
// kStatus3 holds three flags below the coin changer field at 0x20, and kStatus4 repeats that
// pattern with the EFT key field, so both bytes are full except for 0x01 and 0x10. Bit 0x08 of
// kStatus3 means pay by points here but smart card sale for CHEQUE.
constexpr PgmItem kItem9[] = {Title(),
                              DefDesc(),
                              Name(),
                              Amount(kAmountAt, 7),
                              TaxFlags(kStatus1),
                              YesNo(kStatus2, 0x02),
                              YesNo(kStatus2, 0x04),
                              YesNo(kStatus2, 0x08),
                              YesNo(kStatus2, 0x20),
                              YesNo(kStatus2, 0x40),
                              YesNo(kStatus2, 0x80),
                              YesNo(kStatus3, 0x02),
                              Bits3(kStatus3, 0x20, 4),
                              YesNo(kStatus3, 0x04),
                              YesNo(kStatus4, 0x02),
                              YesNo(kStatus4, 0x04),
                              YesNo(kStatus4, 0x08),
                              Bits3(kStatus4, 0x20, 4),
                              YesNo(kStatus3, 0x08)};

// ---- key type 10: food stamp tender
constexpr const char* kCashFoodStamp[] = {"CASH", "FOOD STAMP"};
// The last caption names the two answers in the same order as kCashFoodStamp, so the text pair and
// the caption must be kept in step.
constexpr const char* kCap10[] = {TITLE1,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "HALO (0:NO LIMIT)",
                                  "EXEMPT TAX",
                                  "OPEN DRAWER?",
                                  "ALLOW DECIMAL ENTRY?",
                                  "FOOD STAMP CHANGE: CASH / FOOD STAMP"};
// The drawer flag keeps 0x02 of kStatus2 as in key types 7 to 9. Bits 0x04 and 0x08, validation
// and amount tender in those types, are decimal entry and the kind of change here.
constexpr PgmItem kItem10[] = {Title(),
                               DefDesc(),
                               Name(),
                               Amount(kAmountAt, 7),
                               TaxFlags(kStatus1),
                               YesNo(kStatus2, 0x02),
                               YesNo(kStatus2, 0x04),
                               YesNo(kStatus2, 0x08, kCashFoodStamp)};

// ---- key type 11: currency conversion
constexpr const char* kLinkedDrawer[] = {"NO DRAWER",
                                         "DRAWER PORT 1",
                                         "DRAWER PORT 2",
                                         "DRAWER PORT 3",
                                         "PRINTER ON SERIAL PORT 1",
                                         "PRINTER ON SERIAL PORT 2",
                                         "PRINTER ON SERIAL PORT 3",
                                         "PRINTER ON SERIAL PORT 4"};
constexpr const char* kCap11[] = {TITLE1,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "RATE",
                                  "CHANGE IN FOREIGN CURRENCY?",
                                  "LINKED DRAWER # (0-2)",
                                  "CURRENCY RATE DECIMAL POSITION (0-6)"};
// The rate stands at kAmountAt in place of an amount: eight digits with six decimals leave two
// digits before the point. The drawer choice has mask 0 and so owns a whole byte; a single bit
// could not tell its eight texts apart.
constexpr PgmItem kItem11[] = {Title(),
                               DefDesc(),
                               Name(),
                               Number(kAmountAt, 8, 0, 6),
                               YesNo(kStatus1, 0x02),
                               Choice(kStatus2, 0, 1, kLinkedDrawer),
                               Number(kStatus3, 1, 6)};

// ---- key type 12: percentage and amount discounts
constexpr const char* kSaleItem[] = {"SALE", "ITEM"};
// The reverse of kPercentAmount, which key type 27 uses and which has the percentage first. Using
// one pair in place of the other would turn the displayed answer round.
constexpr const char* kAmountPercent[] = {"AMOUNT", "PERCENT"};
// PLUS stands where YES does in kYesNoText and MINUS where NO does, so the flag itself needs no
// special kind.
constexpr const char* kPlusMinus[] = {"PLUS", "MINUS"};
// Shared by the discounts of key type 12 and the tips of key type 27; a change to the texts shows
// in both.
constexpr const char* kOpenPreset[] = {"OPEN", "PRESET"};
constexpr const char* kCap12[] = {TITLE1,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "HALO/RATE",
                                  "TAXABLE",
                                  "FUNCTION IS INACTIVE",
                                  "FUNCTION IS MANAGER REQUIRED?",
                                  "FUNCTION : SALE / ITEM",
                                  "FUNCTION : AMOUNT / PERCENT",
                                  "FUNCTION : PLUS / MINUS",
                                  "FUNCTION : OPEN / PRESET",
                                  "COMPULSORY VALIDATION?",
                                  "ALLOW PRESET OVERRIDE?",
                                  "MANAGER REQ. FOR PRESET OVERRIDE",
                                  "FUNCTION NETS ITEM TOTAL?",
                                  "FUNCTION IS FOOD STAMP ELIGIBLE?",
                                  "ALLOW MULTIPLE SALE COUPONS W/O SBTL?",
                                  "ALLOW ONLY ONE DISCOUNT PER TRANS?",
                                  "KEY IS \"DO IT\" DISCOUNT FUNCTION?",
                                  "SELECTIVE DISCOUNT?",
                                  "AUTO CHECK SEAT#"};
// The longest list here, 21 items on three pages. Six flags each go to kStatus2 and kStatus3,
// three to kStatus4, and the last item returns to kStatus3 for 0x10. In kStatus4 the third flag is
// at 0x10 and not at 0x08, so a bit cannot be worked out from its place in the list.
constexpr PgmItem kItem12[] = {Title(),
                               DefDesc(),
                               Name(),
                               Amount(kAmountAt, 7),
                               TaxFlags(kStatus1),
                               YesNo(kStatus2, 0x02),
                               YesNo(kStatus2, 0x04),
                               YesNo(kStatus2, 0x08, kSaleItem),
                               YesNo(kStatus2, 0x20, kAmountPercent),
                               YesNo(kStatus2, 0x40, kPlusMinus),
                               YesNo(kStatus2, 0x80, kOpenPreset),
                               YesNo(kStatus3, 0x02),
                               YesNo(kStatus3, 0x04),
                               YesNo(kStatus3, 0x08),
                               YesNo(kStatus3, 0x20),
                               YesNo(kStatus3, 0x40),
                               YesNo(kStatus3, 0x80),
                               YesNo(kStatus4, 0x02),
                               YesNo(kStatus4, 0x04),
                               YesNo(kStatus4, 0x10),
                               YesNo(kStatus3, 0x10)};

// ---- key type 13: merchandise return
constexpr const char* kCap13[] = {TITLE1,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "HALO (0:NO LIMIT)",
                                  "MANAGER REQUIRED?",
                                  "COMPULSORY VALIDATION?",
                                  "ADD TO NET GRAND TOTAL?",
                                  "SKIP ADJUSTMENT OF PLU TOTAL?"};
// The flags take 0x02, 0x04, 0x08 and 0x20: the step over 0x10 is the same as among the tax flags.
// Moving the fourth flag to 0x10 would make the item edit a different bit of the record.
constexpr PgmItem kItem13[] = {Title(),
                               DefDesc(),
                               Name(),
                               Amount(kAmountAt, 7),
                               YesNo(kStatus1, 0x02),
                               YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x08),
                               YesNo(kStatus1, 0x20)};

// ---- key type 14: tax exempt
constexpr const char* kCap14[] = {TITLE1,       "DEFAULT DESC",         "DESCRIPTOR", "HALO (0:NO LIMIT)",
                                  "EXEMPT TAX", "NON-ADD# COMPULSORY?", "COMPULSORY VALIDATION?"};
// After the tax byte, kStatus2 has the non-add question at 0x02 and validation at 0x04. The tender
// key types 7 to 9 agree with this on 0x04 but use 0x02 for the drawer.
constexpr PgmItem kItem14[] = {Title(),           DefDesc(), Name(), Amount(kAmountAt, 7), TaxFlags(kStatus1),
                               YesNo(kStatus2, 0x02), YesNo(kStatus2, 0x04)};

// ---- key type 15: PRINT
constexpr const char* kCap15[] = {TITLE2, "DEFAULT DESC", "DESCRIPTOR", "OUTPUT PRINTER # (0-40)",
                                  "AUTOMATICALLY PRINT MEAL ORDERLY"};
// This flag sits on 0x01, which the other yes/no items leave free; changing it to 0x02 to match
// them would move it to another bit. The printer number takes kStatus1 as a whole, so the flag has
// to go to the next byte.
constexpr PgmItem kItem15[] = {Title(), DefDesc(), Name(), Number(kStatus1, 2, 40), YesNo(kStatus2, 0x01)};

// ---- key type 16: #/NOSALE
constexpr const char* kCap16[] = {TITLE2,
                                  "DEFAULT DESC",
                                  "NOSALE DESCRIPTOR",
                                  "HALO DIGITS FOR NON-ADD ENTRY (0-14)",
                                  "ALLOW NOSALE FUNCTION?",
                                  "ALLOW NON-ADD FUNCTION?",
                                  "MANAGER REQ. FOR NOSALE",
                                  "NOSALE INACTIVE AFTER NON-ADD ENTRY?",
                                  "COMPULSORY VALIDATION ON NOSALE?",
                                  "ENFORCE NON-ADD AT BEGINNING OF SALE?",
                                  "COMP. NON-ADD# MUST MATCH HALO DIGIT#?",
                                  "NOSALE : PRINT ON RECEIPT?"};
// The digit limit is the first option in the list but lies in kStatus3, behind the flags. List
// order follows the captions, and the offset alone says where a value is. Six flags fill kStatus1
// and the last two go on in kStatus2.
constexpr PgmItem kItem16[] = {Title(),
                               DefDesc(),
                               Name(),
                               Number(kStatus3, 2, 14),
                               YesNo(kStatus1, 0x02),
                               YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x08),
                               YesNo(kStatus1, 0x20),
                               YesNo(kStatus1, 0x40),
                               YesNo(kStatus1, 0x80),
                               YesNo(kStatus2, 0x02),
                               YesNo(kStatus2, 0x04)};

// ---- key type 17: modifiers; caption 10 titles the entry of item 9
constexpr const char* kCap17[] = {TITLE2,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "MANAGER REQUIRED?",
                                  "MODIFY DESCRIPTOR ONLY(NOT PLU#)?",
                                  "PRINT DESCRIPTOR ON GUEST CHECK?",
                                  "PRINT DESCRIPTOR ON RECEIPT?",
                                  "PRINT DESCRIPTOR ON KP?",
                                  "AFFECT DIGIT 1-18 OF PLU#",
                                  "VALUE OF AFFECTED DIGIT (0-9) OF PLU",
                                  "VALUE OF AFFECTED DIGIT"};
// The two numbers work as a pair: kStatus2 says which of the digits 1 to 18 of the PLU number is
// affected, and kStatus3 gives its value. An item appended here would have index 10 and pick up
// the extra caption, so a new caption must be put in before that one.
constexpr PgmItem kItem17[] = {Title(),
                               DefDesc(),
                               Name(),
                               YesNo(kStatus1, 0x02),
                               YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x08),
                               YesNo(kStatus1, 0x20),
                               YesNo(kStatus1, 0x40),
                               Number(kStatus2, 2, 18),
                               Number(kStatus3, 1, 0)};

// ---- key type 18: buy one get one free
constexpr const char* kCap18[] = {TITLE2, "DEFAULT DESC", "DESCRIPTOR", "TAXABLE", "MANAGER REQUIRED?"};
// The manager flag is at 0x02 of kStatus2 because the tax flags already hold that bit in kStatus1.
// Key types without tax flags, such as 4 and 19, have it in kStatus1.
constexpr PgmItem kItem18[] = {Title(), DefDesc(), Name(), TaxFlags(kStatus1), YesNo(kStatus2, 0x02)};

// ---- key type 19: cheque cashing
constexpr const char* kCap19[] = {TITLE2,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "HALO (0:NO LIMIT)",
                                  "MANAGER REQUIRED?",
                                  "MANAGER REQ. FOR HALO OVERRIDE",
                                  "COMPULSORY VALIDATION?"};
// Bit 0x04 asks for a manager on a HALO override, which pushes validation to 0x08. In key types 2,
// 5, 13 and 31 validation is at 0x04, so the masks cannot be copied between them unchecked.
constexpr PgmItem kItem19[] = {Title(),           DefDesc(),           Name(), Amount(kAmountAt, 7),
                               YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04), YesNo(kStatus1, 0x08)};

// ---- key type 20: tray subtotal
constexpr const char* kCap20[] = {TITLE2,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "EXEMPT TAX",
                                  "MANAGER REQUIRED?",
                                  "COMPULSORY BEFORE TENDER?",
                                  "COMPULSORY VALIDATION?",
                                  "ADVANCE CONSEC# AT FINAL TENDER ONLY?"};
// The tax flags take kStatus1, and the four other questions go to kStatus2, stepping over 0x10.
// Validation is at 0x08 here and not at 0x04 as in the tender key types 7 to 9.
constexpr PgmItem kItem20[] = {Title(),
                               DefDesc(),
                               Name(),
                               TaxFlags(kStatus1),
                               YesNo(kStatus2, 0x02),
                               YesNo(kStatus2, 0x04),
                               YesNo(kStatus2, 0x08),
                               YesNo(kStatus2, 0x20)};

// ---- key type 21: SCALE
constexpr const char* kKgLb[] = {"kg", "lb"};
// Captions that travel with the sub-editor item. The same words stand in kCap21 as the label of
// that item on the key's own list, so a new wording is needed in both.
constexpr const char* kTareCaptions[] = {"SET TARE WEIGHTS"};
constexpr const char* kCap21[] = {TITLE2,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "MANAGER REQUIRED?",
                                  "ALLOW MANUAL ENTRY OF WEIGHT?",
                                  "INHIBIT TARE WEIGHT ENTRY?",
                                  "MANAGER REQ. FOR TARE ENTRY",
                                  "TARE ENTRY IS COMPULSORY?",
                                  "WEIGHT SYMBOL : kg / lb",
                                  "SET TARE WEIGHTS"};
// Six flags use up kStatus1, the last of them with kg and lb in place of YES and NO. The final
// item has no bit in the option bytes; it carries kSubEditorTare, the code that tells which
// sub-editor the entry stands for.
constexpr PgmItem kItem21[] = {Title(),
                               DefDesc(),
                               Name(),
                               YesNo(kStatus1, 0x02),
                               YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x08),
                               YesNo(kStatus1, 0x20),
                               YesNo(kStatus1, 0x40),
                               YesNo(kStatus1, 0x80, kKgLb),
                               SubEditor(kSubEditorTare, kTareCaptions)};

// ---- key type 22: P/BAL
constexpr const char* kCap22[] = {TITLE2, "DEFAULT DESC", "DESCRIPTOR", "MUST BE ENTERED AT START OF SALE?",
                                  "COMPULSORY P/BAL"};
// The bits are those of the manager and validation flags in key type 5, but the questions differ:
// 0x02 is about entry at the start of a sale and 0x04 makes the function compulsory.
constexpr PgmItem kItem22[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04)};

// ---- key type 23: recall check
constexpr const char* kCap23[] = {TITLE3,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "MANAGER REQUIRED?",
                                  "ENFORCE SEAT#",
                                  "TABLE ENTRY REQUIRED",
                                  "MULTIPLE CHECKS ALLOWED FOR EACH TABLE",
                                  "GUEST COUNT ENTRY REQUIRED",
                                  "COMPULSORY FOR ALL SALES?",
                                  "ASSIGNED BY REGISTER?",
                                  "OPENING EMPLOYEE HAS EXCLUSIVE ACCESS",
                                  "PRINT CHECK# ON RECEIPT?",
                                  "PRINT CHECK# ON JOURNAL?",
                                  "PRINT CHECK# ON KP?",
                                  "AUTO CHECK MANAGEMENT?",
                                  "PRINT ON GUEST CHECK AUTOMATICALLY?",
                                  "DISABLE OPEN A NEW CHECK?",
                                  "LENGTH OF CHECK# IN DIGITS (0-10)"};
// The manager flag leads the options but lies in kStatus3. The twelve flags from the seat number
// on fill kStatus1 and kStatus2 in order, and the flag that disables new checks then takes 0x04 of
// kStatus3, next to the manager flag. The length of the check number has kStatus4 to itself.
constexpr PgmItem kItem23[] = {Title(),
                               DefDesc(),
                               Name(),
                               YesNo(kStatus3, 0x02),
                               YesNo(kStatus1, 0x02),
                               YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x08),
                               YesNo(kStatus1, 0x20),
                               YesNo(kStatus1, 0x40),
                               YesNo(kStatus1, 0x80),
                               YesNo(kStatus2, 0x02),
                               YesNo(kStatus2, 0x04),
                               YesNo(kStatus2, 0x08),
                               YesNo(kStatus2, 0x20),
                               YesNo(kStatus2, 0x40),
                               YesNo(kStatus2, 0x80),
                               YesNo(kStatus3, 0x04),
                               Number(kStatus4, 2, 10)};

// ---- key type 24: store check
constexpr const char* kCap24[] = {TITLE3,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "HALO (0:NO LIMIT)",
                                  "EXEMPT TAX",
                                  "MANAGER REQUIRED?",
                                  "COMPULSORY VALIDATION?",
                                  "NON-ADD# COMPULSORY?",
                                  "PRINT ON RECEIPT?",
                                  "PRINT ON JOURNAL?",
                                  "MANAGER REQ. FOR SERVICING OF NEGATIVE BALANCE",
                                  "HARD CHECK PRINTER # (0-40)",
                                  "AUTO CHECK MANAGEMENT?"};
// Tax flags take kStatus1 and six other flags kStatus2, so the manager flag is alone in kStatus3.
// The printer number stands between the last two flags of kStatus2 to match the order of kCap24,
// although its own byte is kStatus4.
constexpr PgmItem kItem24[] = {Title(),
                               DefDesc(),
                               Name(),
                               Amount(kAmountAt, 7),
                               TaxFlags(kStatus1),
                               YesNo(kStatus3, 0x02),
                               YesNo(kStatus2, 0x02),
                               YesNo(kStatus2, 0x04),
                               YesNo(kStatus2, 0x08),
                               YesNo(kStatus2, 0x20),
                               YesNo(kStatus2, 0x40),
                               Number(kStatus4, 2, 40),
                               YesNo(kStatus2, 0x80)};

// ---- key type 25: GUEST #
constexpr const char* kCap25[] = {TITLE3,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "COMPULSORY AFTER BEGINNING OF CHECK?",
                                  "COMPULSORY FOR ALL SALES?",
                                  "PRINT ON KP?",
                                  "PRINT ON RECEIPT?"};
// The four questions take 0x02, 0x04, 0x08 and 0x20 of kStatus1 in caption order; the other three
// option bytes have no item in this key type.
constexpr PgmItem kItem25[] = {Title(),           DefDesc(),           Name(), YesNo(kStatus1, 0x02),
                               YesNo(kStatus1, 0x04), YesNo(kStatus1, 0x08), YesNo(kStatus1, 0x20)};

// ---- key type 26: SLIP and PRINT CHECK; caption 6 is the SLIP caption of item 4
constexpr const char* kCap26[] = {TITLE3,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "PRINT CHECK ON PRINTER # (0-40)",
                                  "PRINT CHECK AUTOMATICALLY SERVICE CHK?",
                                  "PRINT CONSEC# ON GUEST CHECK?",
                                  "SLIP AUTOMATICALLY SERVICE CHECK?"};
// Six items face seven captions. Item 4 can be labelled by caption 4 or 6, so an item appended
// here would have index 6 and collide with the SLIP text. The printer number is listed before the
// two flags but lies in the byte after them.
constexpr PgmItem kItem26[] = {Title(), DefDesc(), Name(), Number(kStatus2, 2, 40), YesNo(kStatus1, 0x02),
                               YesNo(kStatus1, 0x04)};

// ---- key type 27: tips; the six flags start at 0x04 (the editor maps them)
constexpr const char* kPercentAmount[] = {"PERCENTAGE", "AMOUNT"};
// Caption 6 labels the single item that stands for six tax flags, so the ten captions still match
// ten items one to one.
constexpr const char* kCap27[] = {TITLE3,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "HALO/RATE",
                                  "TIP : PERCENTAGE / AMOUNT",
                                  "TIP : OPEN / PRESET ",
                                  "TIP IS TAXABLE BY RATE :",
                                  "MUST BE PAID BY MISC TEND AFTER TIP?",
                                  "TIP AMOUNT ADDS TO NET & GROSS TOTALS?",
                                  "CHARGE TIP IS DEDUCTED FROM CASH?"};
// Bit 0x02 of kStatus1 holds the choice between percentage and amount, so the first tax mask is
// passed as 0x04; with the default 0x02 the first tax flag and the tip kind would share a bit. The
// open or preset choice is at 0x40 of kStatus2, above the three flags that come after it in the
// list.
constexpr PgmItem kItem27[] = {Title(),
                               DefDesc(),
                               Name(),
                               Amount(kAmountAt, 7),
                               YesNo(kStatus1, 0x02, kPercentAmount),
                               YesNo(kStatus2, 0x40, kOpenPreset),
                               TaxFlags(kStatus1, 0x04),
                               YesNo(kStatus2, 0x04),
                               YesNo(kStatus2, 0x08),
                               YesNo(kStatus2, 0x20)};

// ---- key type 28: TIP DECLARE
constexpr const char* kCap28[] = {TITLE3, "DEFAULT DESC", "DESCRIPTOR", "MANAGER REQUIRED?",
                                  "COMPULSORY VALIDATION?"};
// Manager at 0x02 and validation at 0x04 agree with key types 2 and 5.
constexpr PgmItem kItem28[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04)};

// ---- key type 29: WASTE
constexpr const char* kCap29[] = {TITLE2, "DEFAULT DESC", "DESCRIPTOR", "MANAGER REQUIRED?", "COMPULSORY VALIDATION?",
                                  "AFFECT ON PROJECTIONS?"};
// Manager and validation keep 0x02 and 0x04, and the projection flag is added at 0x08. That bit is
// the net grand total in key type 13 and the receipt in key type 31.
constexpr PgmItem kItem29[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x08)};

// ---- key type 30: CHK ENDORSE; maximum 12 makes the field a port choice
constexpr const char* kCap30[] = {TITLE2, "DEFAULT DESC", "DESCRIPTOR", "PRINTING PORT#"};
// The field is the low half of kStatus1, bits 0x01 to 0x08. Four bits reach 15 and so have room
// for the value 12; three bits would end at 7.
constexpr PgmItem kItem30[] = {Title(), DefDesc(), Name(), Bits4(kStatus1, 0x01, kPgmPortFieldMax)};

// ---- key type 31: CANCEL
constexpr const char* kCap31[] = {TITLE1,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "HALO (0:NO LIMIT)",
                                  "MANAGER REQUIRED?",
                                  "COMPULSORY VALIDATION?",
                                  "PRINT RECEIPT?"};
// The first two flags are those of key type 2 on the same bits, and the receipt flag is added at
// 0x08 of the same byte.
constexpr PgmItem kItem31[] = {Title(),           DefDesc(),           Name(), Amount(kAmountAt, 7),
                               YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04), YesNo(kStatus1, 0x08)};

// ---- key type 32: inquiry and seat keys
constexpr const char* kStayPop[] = {"STAY DOWN", "POP UP"};
constexpr const char* kCap32[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR", "MANAGER REQUIRED?",
                                  "FUNCTION IS : STAY DOWN / POP UP"};
// The manager flag is at 0x04 and the behaviour of the key at 0x02, the reverse of their order in
// the list. Many other key types ask for the manager at 0x02; reading that bit the same way here
// would take a stay-down or pop-up setting for a manager rule.
constexpr PgmItem kItem32[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x02, kStayPop)};

// ---- key type 33: KP ROUTING
constexpr const char* kTransStay[] = {"TRANS.POP UP", "STAY DOWN"};
constexpr const char* kCap33[] = {TITLE3, "DEFAULT DESC", "DESCRIPTOR", "MANAGER REQUIRED?", "ROUTING PERIOD IS"};
// The bits are those of key type 32, but kTransStay has the pop-up text first and kStayPop has it
// second. The same bit value therefore shows the opposite behaviour in the two key types, and the
// text pairs cannot be merged.
constexpr PgmItem kItem33[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x02, kTransStay)};

// ---- key type 34: RECEIPT
constexpr const char* kCap34[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR", "PRINT \"REPRINT\" ON RECEIPT?"};
// The same list as key type 4, with 0x02 deciding about the printed word REPRINT instead of the
// manager.
constexpr PgmItem kItem34[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02)};

// ---- key types 37 to 41: reserved codes, never programmable
constexpr const char* kCap37[] = {TITLE3,           "DEFAULT DESC",       "DESCRIPTOR",
                                  "MANAGER REQUIRED?", "PRINT CARD DETAILS", "POINTS GAIN FOR #1.00"};
// Four digits cannot fit in kStatus2 alone, so the number runs on into the bytes after it, and no
// flag may be placed in kStatus3 beside it.
constexpr PgmItem kItem37[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04),
                               Number(kStatus2, 4, 0)};
constexpr const char* kCap38[] = {TITLE3,           "DEFAULT DESC",       "DESCRIPTOR",
                                  "MANAGER REQUIRED?", "PRINT CARD DETAILS", "POINTS SUBTRACTED FOR EACH #1.00"};
// Item for item equal to kItem37; the captions alone tell points gained from points subtracted.
constexpr PgmItem kItem38[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04),
                               Number(kStatus2, 4, 0)};
constexpr const char* kCap39[] = {TITLE3,           "DEFAULT DESC",       "DESCRIPTOR",
                                  "MANAGER REQUIRED?", "PRINT CARD DETAILS", "MONIES GAIN FOR EACH#"};
// Six digits at two a byte take kStatus2, kStatus3 and kStatus4 and end exactly at the last byte
// of the record; two more digits would run past it.
constexpr PgmItem kItem39[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04),
                               Amount(kStatus2, 6)};
constexpr const char* kCap40[] = {TITLE3, "DEFAULT DESC", "DESCRIPTOR", "MANAGER REQUIRED?", "PRINT CARD DETAILS"};
// The two flags that key types 37 to 39 also have, on the same bits, without a value after them.
constexpr PgmItem kItem40[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04)};
// Fourteen captions for twelve items. The last two, a macro key title with a two-column number and
// a descriptor, have no item here, so an item appended to kItem41 would be labelled by the macro
// title.
constexpr const char* kCap41[] = {TITLE3,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "MANAGER REQUIRED?",
                                  "DISPLAY/PRINT CARD HOLDER REFERENCE",
                                  "CATEGORY",
                                  "DEPARTMENT",
                                  "LOYALTY BALANCE",
                                  "CURRENT CASH BALANCE",
                                  "MAXIMUM CASH BALANCE",
                                  "NAME",
                                  "DATE OF BIRTH",
                                  "MACRO KEY#%2d PROGRAMMING",
                                  "DESCRIPTOR"};
// Nine yes/no items run through the six usual bits of kStatus1 and go on to 0x02, 0x04 and 0x08 of
// kStatus2, in the order of the captions.
constexpr PgmItem kItem41[] = {Title(),
                               DefDesc(),
                               Name(),
                               YesNo(kStatus1, 0x02),
                               YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x08),
                               YesNo(kStatus1, 0x20),
                               YesNo(kStatus1, 0x40),
                               YesNo(kStatus1, 0x80),
                               YesNo(kStatus2, 0x02),
                               YesNo(kStatus2, 0x04),
                               YesNo(kStatus2, 0x08)};

// ---- key type 42: CASH OUT
constexpr const char* kCap42[] = {"FUNC. KEY #    PROGRAMMING", "DEFAULT DESC :", "DESCRIPTOR :", "CONNECT TO EFT"};
// The items equal those of key type 4. The captions are separate because the title is shortened
// and has no %3d, and because two of the labels end in a colon.
constexpr PgmItem kItem42[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02)};

// ---- key type 43: PRICE CHG
constexpr const char* kNeverAlwaysPrompt[] = {"NEVER", "ALWAYS", "PROMPT"};
constexpr const char* kCap43[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR", "MANAGER REQUIRED?",
                                  "PERMANENT PRICE CHANGE?"};
// A plain flag cannot hold three answers, so this is a two-bit choice that covers 0x04 and 0x08.
// The texts number 0 to 2, which leaves the value 3 without a text. A flag added to this byte must
// stay clear of both bits.
constexpr PgmItem kItem43[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02),
                               Choice(kStatus1, 0x04, 2, kNeverAlwaysPrompt)};

// ---- key type 44: price levels
constexpr const char* kCap44[] = {TITLE1,           "DEFAULT DESC",           "DESCRIPTOR",
                                  "MANAGER REQUIRED?", "PREVENT ZERO PRICE SALE", "ALTERNATIVE PRICE LEVEL"};
// The price level fills kStatus2 as a two-digit number with maximum 20, the limit that key type 3
// sets for its own level in kStatus4.
constexpr PgmItem kItem44[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04),
                               Number(kStatus2, 2, 20)};

// ---- key type 45: ALPHA TEXT
constexpr const char* kCap45[] = {TITLE1,
                                  "DEFAULT DESC",
                                  "DESCRIPTOR",
                                  "PERMIT MULTIPLE LINES",
                                  "USE PRE-DEFINED ALPHA DESCRIPTOR",
                                  "PRINT IN DOUBLE",
                                  "DO NOT PRINT ALPHATEXT ON RECEIPT",
                                  "DO NOT PRINT ALPHATEXT ON JOURNAL",
                                  "DO NOT ALLOW MANUAL ALPHA ENTRY",
                                  "ALLOW ON SCREEN ALPHATEXT EDIT"};
// Seven flags in one byte: 0x10 is used as well, where key types 13 and 16 step from 0x08 to 0x20.
// The fifth flag is therefore 0x20 here but 0x40 in key type 16, and just 0x01 of kStatus1 is left
// over.
constexpr PgmItem kItem45[] = {Title(),
                               DefDesc(),
                               Name(),
                               YesNo(kStatus1, 0x02),
                               YesNo(kStatus1, 0x04),
                               YesNo(kStatus1, 0x08),
                               YesNo(kStatus1, 0x10),
                               YesNo(kStatus1, 0x20),
                               YesNo(kStatus1, 0x40),
                               YesNo(kStatus1, 0x80)};

// ---- key type 46: PAID RECALL
constexpr const char* kCap46[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR", "MANAGER REQUIRED?", "USE EJ RECALL"};
// Bit 0x04 selects the EJ recall here and validation in key types 5 and 28, whose item lists are
// the same.
constexpr PgmItem kItem46[] = {Title(), DefDesc(), Name(), YesNo(kStatus1, 0x02), YesNo(kStatus1, 0x04)};

// ---- key type 47: automatic cash keys
constexpr const char* kCap47[] = {TITLE1, "DEFAULT DESC", "DESCRIPTOR", "VALUE OF TENDER"};
// The value is not at kAmountAt, where the HALO amounts are, but in the last three bytes of the
// record, six digits from kStatus2 on. Code that looks for it in bytes 16..19 would miss it.
// kStatus1 has no item.
constexpr PgmItem kItem47[] = {Title(), DefDesc(), Name(), Amount(kStatus2, 6)};

// Key types 35 (macro keys) and 36 (unused): no items, no captions.
constexpr PgmDesc Empty() { return PgmDesc{2, 0, 0, nullptr, nullptr}; }

}  // namespace

// Position decides the key type, so the two Empty entries keep places 34 and 35; without them type
// 37 and those after it would get the wrong tables. One entry too few still compiles, because C++
// fills up the end of the array by itself. The first argument is the page count: 3 for type 12, 2
// for types 7, 8, 9, 16, 23 and 24, and 1 for the others built by Desc.
const PgmDesc axFuncPgm[kFuncKeyTypes] = {
    Desc(1, kCap1, kItem1),   Desc(1, kCap2, kItem2),   Desc(1, kCap3, kItem3),   Desc(1, kCap4, kItem4),
    Desc(1, kCap5, kItem5),   Desc(1, kCap6, kItem6),   Desc(2, kCap7, kItem7),   Desc(2, kCap8, kItem8),
    Desc(2, kCap9, kItem9),   Desc(1, kCap10, kItem10), Desc(1, kCap11, kItem11), Desc(3, kCap12, kItem12),
    Desc(1, kCap13, kItem13), Desc(1, kCap14, kItem14), Desc(1, kCap15, kItem15), Desc(2, kCap16, kItem16),
    Desc(1, kCap17, kItem17), Desc(1, kCap18, kItem18), Desc(1, kCap19, kItem19), Desc(1, kCap20, kItem20),
    Desc(1, kCap21, kItem21), Desc(1, kCap22, kItem22), Desc(2, kCap23, kItem23), Desc(2, kCap24, kItem24),
    Desc(1, kCap25, kItem25), Desc(1, kCap26, kItem26), Desc(1, kCap27, kItem27), Desc(1, kCap28, kItem28),
    Desc(1, kCap29, kItem29), Desc(1, kCap30, kItem30), Desc(1, kCap31, kItem31), Desc(1, kCap32, kItem32),
    Desc(1, kCap33, kItem33), Desc(1, kCap34, kItem34), Empty(),                  Empty(),
    Desc(1, kCap37, kItem37), Desc(1, kCap38, kItem38), Desc(1, kCap39, kItem39), Desc(1, kCap40, kItem40),
    Desc(1, kCap41, kItem41), Desc(1, kCap42, kItem42), Desc(1, kCap43, kItem43), Desc(1, kCap44, kItem44),
    Desc(1, kCap45, kItem45), Desc(1, kCap46, kItem46), Desc(1, kCap47, kItem47),
};

// Codes count from 1 and the table from 0, so code 1 reads entry 0, and the range test comes
// before the read. Codes outside the range give 0, which is not a key type: test for it before
// subtracting 1 to index axFuncPgm.
int FuncKeyTypeOf(int code) { return code >= 1 && code <= kFuncOptRows ? aubFuncPgmInfo[size_t(code - 1)] : 0; }

// Takes an int and returns an int, so it fits PageModeOf and can be passed to NextFuncKey,
// PrevFuncKey and KeyedCodeAccepted as their mode.
int FuncKeyPageMode(int code) { return FuncPageMode(code); }
