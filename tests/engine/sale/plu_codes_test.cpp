// PLU codes and prices: check digits, in-store barcodes, size modifiers, the
// code of a key and the creation of a PLU that is not found, price levels
// and the unit price rules.
#include "engine/sale/plu_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/itemz_fixture.h"
#include "engine/sale/plu_reg.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/non_plu.h"

namespace {

// Runs the code and price functions directly on key events, against the files and contexts that
// ItemzTest sets up. Price and keyboard level both start at 1, so a test changes them only where
// the level itself matters. Good and Price leave their event in ev_, which lets a test check the
// rewritten digits or pass the same event on to a second call.
class PluCodesTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    ctx_->ubPriceLevel = 1;
    ctx_->ubKbdLevel = 1;
  }

  // In-store format of prefix record `rec` (0 "02", 1..10 "20".."29").
  static void Format(int rec, int field1, int field2, uint8_t content, bool check_digit, int decimals) {
    // The third byte holds the content code in its low bits and 0x20 for a check digit, so a
    // weight format without one is 0x02 and a price format with one is 0x20.
    const uint8_t f[4] = {uint8_t(field1), uint8_t(field2), uint8_t(content | (check_digit ? 0x20 : 0)),
                          uint8_t(decimals)};
    ASSERT_EQ(PutFileRec(F_NON_PLU, uint16_t(rec), 1, f), 0);
  }
  static std::string Digits(const uint8_t code[9]) {
    // Nine BCD bytes give at most 18 digits, plus the terminating null. Leading zeros do not
    // appear in the result, so the expected strings are written without them.
    char text[19];
    BcdChg(UA, code, 9, text, sizeof text);
    return text;
  }
  static void Code(uint64_t n, uint8_t code[9]) { PutBcd(n, code, 9); }
  static void SetKey(int code, uint8_t s1, uint8_t s2 = 0, uint8_t s3 = 0) { SetStatus(code, s1, s2, s3); }

  // MkGoodCode of a key event.
  int Good(int code, const char* digits, price_plu_main* plu, int32_t* value, int sub = 0, uint32_t source = 1) {
    // The event is a member because MkGoodCode rewrites acDigits, for example from "0004711" to
    // "4711", and tests compare it after the call.
    ev_ = Event(code, digits, sub, source);
    return MkGoodCode(ctx_, &ev_, plu, &recno_, value);
  }
  // MkPrice of a PLU key (1002) with digits, or of a keyed code (167).
  int Price(const price_plu_main& plu, int code, const char* digits, int32_t* price, itemz_rec* rec, int mode = 0) {
    ev_ = Event(code, digits);
    // MkPrice gets a private copy, so one const record can serve several cases. `price` is handed
    // through untouched because some modes and gallonage read it as input.
    price_plu_main copy = plu;
    return MkPrice(ctx_, &ev_, &copy, price, rec, mode);
  }
  // Builds a record in memory only; nothing is written to the PLU file. The price goes into entry
  // 0, the other entries stay at zero, and the entries carry levels 1 to 5 in order.
  static price_plu_main Record(uint64_t code, int32_t price, uint8_t flags, int status = kPlain) {
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    p.ubFlags = flags;
    PutBcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    PutBcd(uint64_t(status), p.aubStatus, 2);
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    return p;
  }
  static void Authorise(bool on) {
    uint8_t& b = GetECRpxgp()->aubAuth[14];
    b = on ? uint8_t(b | 0x80) : uint8_t(b & ~0x80);
  }

  key_event ev_{};
  uint16_t recno_ = 0;
};

// Weights 3 and 1 alternate from the rightmost digit. "12345" gives 15 + 4 + 9 + 2 + 3 = 33, and 7
// fills it up to 40. Empty text yields 0, while a letter or a sign yields -1.
TEST_F(PluCodesTest, CheckDigitsAreThoseOfEanAndUpc) {
  struct Case {
    const char* text;
    int cd;
  } const cases[] = {
      {"12345", 7}, {"1", 7}, {"590123412345", 7}, {"03600029145", 2}, {"", 0}, {"12a4", -1}, {"-1", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeCD(c.text), c.cd) << c.text;
}

TEST_F(PluCodesTest, APriceBarcodeBecomesTheItemCodeAndItsPrice) {
  Format(2, 5, 5, 0x00, true, 0);  // prefix 21: item 5, price check digit, price 5
  // Splits into 21, item 12345, price check digit 7, price 00250 and the final check digit 5, 14
  // digits in all.
  char text[54] = "21123457002505";
  int32_t value = -1;
  ASSERT_EQ(IsNonPLUReg(ctx_, text, &value, 1), 0);
  EXPECT_EQ(value, 250);
  // The price and its check digit become zeros and the last digit is computed anew: the weighted
  // sum of 2112345000000 is 40, so it is 0. Every price of an item thus leads to one PLU code.
  EXPECT_STREQ(text, "21123450000000");

  // The decimal position scales the field.
  Format(2, 5, 5, 0x00, true, 2);
  std::strcpy(text, "21123457002505");
  ASSERT_EQ(IsNonPLU(ctx_, text, &value), 0);
  // Two decimals multiply the field by 100: 250 becomes 25000.
  EXPECT_EQ(value, 25000);

  // A code of another length, or a format without fields, is not one.
  std::strcpy(text, "2112345700250");
  // The format asks for 2 + 5 + 1 + 5 + 1 = 14 digits and this text has 13. A refused text must
  // stay as it was, since it is then looked up as an ordinary code.
  EXPECT_EQ(IsNonPLU(ctx_, text, &value), 1);
  EXPECT_STREQ(text, "2112345700250");
  std::strcpy(text, "25123");
  EXPECT_EQ(IsNonPLU(ctx_, text, &value), 1);
  std::strcpy(text, "4012345678901");
  EXPECT_EQ(IsNonPLU(ctx_, text, &value), 1);
}

TEST_F(PluCodesTest, AnO2CodeThatLostItsLeadingZeroMatchesOnTheRetry) {
  Format(0, 5, 5, 0x00, false, 0);  // "02": 13 digits
  // The stored code is 02, item 12345, five zeros and the check digit 7 computed for them; as a
  // number it has no leading zero.
  const uint16_t rec = AddPlu(212345000007, 999, "LOOSE");
  price_plu_main plu{};
  int32_t value = 0;
  // Packing drops the zero: the text is 12 digits starting with "21".
  ASSERT_EQ(Good(167, "0212345001994", &plu, &value), 0);
  EXPECT_EQ(value, 199);
  EXPECT_STREQ(ev_.acDigits, "0212345000007");
  EXPECT_EQ(recno_, rec);
}

TEST_F(PluCodesTest, AWeightBarcodeLeavesAWeightPendingInStateScale) {
  Format(3, 5, 5, 0x02, false, 3);  // prefix 22, weight in thousandths
  ctx_->ubState = ST_START;
  // Reads as 22, item 12345, weight 01250 and a check digit; 1250 thousandths are 1.250.
  char text[54] = "2212345012502";
  int32_t value = -1;
  // Programming reads the code only.
  ASSERT_EQ(IsNonPLU(ctx_, text, &value), 0);
  EXPECT_FALSE(ctx_->xPendReg.ubFlags & kPendWeight);
  std::strcpy(text, "2212345012502");
  ASSERT_EQ(IsNonPLUReg(ctx_, text, &value, 1), 0);
  // The field is a weight, so no price comes back. The weight waits in the pending record instead,
  // and the former state is kept in ubPreState.
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(ctx_->xPendReg.ubFlags & kPendWeight);
  EXPECT_EQ(ctx_->xPendReg.slWeight, 1250);
  EXPECT_EQ(ctx_->xPendReg.ubWeightDec, 3);
  EXPECT_EQ(ctx_->ubState, ST_SCALE);
  EXPECT_EQ(ctx_->ubPreState, ST_START);

  // Two decimals count in thousandths too.
  Format(3, 5, 5, 0x02, false, 2);
  std::strcpy(text, "2212345012502");
  ASSERT_EQ(IsNonPLUReg(ctx_, text, &value, 1), 0);
  // 01250 with two decimals is 12.50, stored as 12500 thousandths. ubWeightDec still keeps the
  // format's own 2, so it does not tell the unit of slWeight.
  EXPECT_EQ(ctx_->xPendReg.slWeight, 12500);
  EXPECT_EQ(ctx_->xPendReg.ubWeightDec, 2);

  // A weight with one decimal is no in-store code: looked up unchanged.
  Format(3, 5, 5, 0x02, false, 1);
  std::strcpy(text, "2212345012502");
  EXPECT_EQ(IsNonPLUReg(ctx_, text, &value, 1), 1);
  EXPECT_STREQ(text, "2212345012502");
}

TEST_F(PluCodesTest, AQuantityBarcodeInsertsAHiddenMultiplicationLine) {
  Format(4, 5, 3, 0x04, false, 1);  // prefix 23: quantity with one decimal
  // Reads as 23, item 12345, quantity 025 and a check digit; one decimal makes the quantity 2.5.
  char text[54] = "23123450251";
  int32_t value = -1;
  ASSERT_EQ(IsNonPLUReg(ctx_, text, &value, 1), 0);
  EXPECT_EQ(value, 0);
  ASSERT_EQ(+T()->count, 1);
  const itemz_rec* q = Rec(0);
  EXPECT_EQ(q->ubType, ITM_MULT);
  EXPECT_TRUE(q->ubFlag2 & kItm2NoDisp);
  EXPECT_EQ(q->ubFlag3 & 0x03, 0x03);
  int32_t qty = 0;
  // Quantity and decimals are checked at their raw offsets, 28 and 36, so a change in the layout
  // of the multiplication line fails here.
  std::memcpy(&qty, reinterpret_cast<const uint8_t*>(q) + 28, 4);
  EXPECT_EQ(qty, 25);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(q)[36], 1);
  EXPECT_TRUE(ctx_->xPendReg.ubFlags & kPendMult);
  EXPECT_EQ(ctx_->xPendReg.slMult, 25);
  EXPECT_EQ(ctx_->xPendReg.ubMultDec, 1);
  EXPECT_STREQ(text, "23123450002");

  // A second quantity line in a row is out of sequence.
  std::strcpy(text, "23123450251");
  EXPECT_EQ(IsNonPLUReg(ctx_, text, &value, 1), -67);
  // "21. QTY LIMIT FOR X/TIME KEY" counts in thousandths: 2.5 > 2.000.
  T()->count = 0;
  ASSERT_EQ(SetOptBcd(gen::kQtyLimitForXTime, 2000), 0);
  EXPECT_EQ(IsNonPLUReg(ctx_, text, &value, 1), -26);
  // The limit is tested before the line goes in: a refused quantity leaves the table empty.
  EXPECT_EQ(+T()->count, 0);
}

TEST_F(PluCodesTest, ModifierKeysReplaceDigitsOfTheCode) {
  SetKey(136, 0, 0x03, 0x05);  // MODIFIER1: digit 3 becomes 5
  SetKey(137, 0, 0x04, 0x00);  // MODIFIER2: value 0 changes nothing
  SetKey(138, 0x04, 0x01, 0x07);  // MODIFIER3: descriptor only
  SetKey(139, 0, 0x03, 0x08);  // MODIFIER4: the same digit, later wins
  uint8_t code[9];
  Code(100, code);
  // Bit 0 of ulModiFlags stands for key 136, bit 1 for 137, bit 2 for 138 and bit 3 for 139.
  ctx_->ulModiFlags = 0x01;
  MkSizeModi(ctx_, code);
  EXPECT_EQ(Digits(code), "500");
  Code(100, code);
  ctx_->ulModiFlags = 0x02 | 0x04;
  MkSizeModi(ctx_, code);
  EXPECT_EQ(Digits(code), "100");
  Code(100, code);
  ctx_->ulModiFlags = 0x01 | 0x08;
  MkSizeModi(ctx_, code);
  // Both keys aim at digit 3, counted from the right: 100 becomes 500 and then 800.
  EXPECT_EQ(Digits(code), "800");
  // Digit 18 is the high nibble of the first byte; 0 counts as digit 1.
  SetKey(136, 0, 0x18, 0x09);
  // The position is BCD, so 0x18 above means digit 18 and not 24.
  SetKey(137, 0, 0x00, 0x04);
  Code(100, code);
  ctx_->ulModiFlags = 0x03;
  MkSizeModi(ctx_, code);
  // Both replacements hold: the 9 lands in digit 18 and the 4 in digit 1 of 100.
  EXPECT_EQ(Digits(code), "900000000000000104");
}

TEST_F(PluCodesTest, TheCodeOfAKey) {
  const uint16_t rec = AddPlu(4711, 150, "COLA");
  price_plu_main plu{};
  int32_t value = 0;
  uint16_t recno = 0;
  ev_ = Event(167, "0004711");
  ASSERT_EQ(MkGoodCode(ctx_, &ev_, &plu, &recno, &value), 0);
  EXPECT_EQ(recno, rec);
  EXPECT_STREQ(ev_.acDigits, "4711");
  EXPECT_EQ(std::string(plu.acDesc, 4), "COLA");

  // Three failures stay distinct: a character that is no digit, a code of zero, and a valid code
  // that no PLU has.
  EXPECT_EQ(Good(167, "47x1", &plu, &value), -4);
  EXPECT_EQ(Good(167, "000", &plu, &value), -165);
  EXPECT_EQ(Good(167, "4712", &plu, &value), -37);

  // Touch keys through NLU, keyboard keys through RKBDNLU at the keyboard level.
  uint8_t nlu[12] = {};
  Code(4711, nlu);
  // Touch key numbers start at 1 and records at 0, so key 42 reads record 41.
  ASSERT_EQ(PutFileRec(F_NLU, 41, 1, nlu), 0);
  ASSERT_EQ(Good(1001, "", &plu, &value, 42), 0);
  EXPECT_EQ(Digits(plu.aubPluCode), "4711");
  const uint8_t none[12] = {};
  ASSERT_EQ(PutFileRec(F_NLU, 42, 1, none), 0);
  // Key 43 has a record, but its code is zero, which counts as no code at all.
  EXPECT_EQ(Good(1001, "", &plu, &value, 43), -165);
  // Each keyboard level takes 160 records: key 7 on level 2 is (2 - 1) * 160 + (7 - 1) = 166.
  ASSERT_EQ(PutFileRec(F_RKBDNLU, 160 + 6, 1, nlu), 0);
  ctx_->ubKbdLevel = 2;
  ASSERT_EQ(Good(1002, "", &plu, &value, 7), 0);
  EXPECT_EQ(Digits(plu.aubPluCode), "4711");
  // Key 161 lies past the 160 keys of a level and is refused.
  EXPECT_EQ(Good(1002, "", &plu, &value, 161), -165);

  // A modifier applies to PLU keys always, to keyed codes with option 4.
  Option(level::kApplyModifierToCodeEntry, 0);
  AddPlu(4751, 160, "COLA L");
  SetKey(136, 0, 0x02, 0x05);
  // The flag stays set over the calls below, so only the key type and the option change the
  // outcome. Digit 2 becomes 5, which turns 4711 into 4751.
  ctx_->ulModiFlags = 0x01;
  ASSERT_EQ(Good(1002, "", &plu, &value, 7), 0);
  EXPECT_EQ(Digits(plu.aubPluCode), "4751");
  ASSERT_EQ(Good(167, "4711", &plu, &value), 0);
  EXPECT_EQ(Digits(plu.aubPluCode), "4711");
  Option(level::kApplyModifierToCodeEntry, 1);
  ASSERT_EQ(Good(167, "4711", &plu, &value), 0);
  EXPECT_EQ(Digits(plu.aubPluCode), "4751");
  EXPECT_STREQ(ev_.acDigits, "4751");
}

TEST_F(PluCodesTest, APressCodeSellsThePressPluUnderTheScannedCode) {
  AddPlu(43900000000, 0, "PRESS", 0);
  price_plu_main plu{};
  int32_t value = 0;
  EXPECT_EQ(Good(167, "4390123400150", &plu, &value), -37);
  Option(gen::kAllowPressCodePlu, 1);
  ASSERT_EQ(Good(167, "4390123400150", &plu, &value), 0);
  // The record found is the press PLU, but its code is replaced by the scanned one, which still
  // carries the price digits.
  EXPECT_EQ(Digits(plu.aubPluCode), "4390123400150");
  EXPECT_EQ(std::string(plu.acDesc, 5), "PRESS");
  // Its price is digits 9 to 12 of the code.
  itemz_rec rec{};
  int32_t price = 0;
  // Called directly and not through Price, because the event and the record must be those that
  // Good has just filled in.
  ASSERT_EQ(MkPrice(ctx_, &ev_, &plu, &price, &rec, 0), 0);
  EXPECT_EQ(price, 15);
  EXPECT_TRUE(rec.ubFlag30 & kItm30Press);
  // A third digit other than 9 or 4 is an ordinary code.
  EXPECT_EQ(Good(167, "4310123400150", &plu, &value), -37);
}

TEST_F(PluCodesTest, ANotFoundPluIsCreatedOnlyWithOption34AndTheOperatorsYes) {
  uint8_t code[9];
  Code(777, code);
  price_plu_main plu{};
  int32_t value = 0;
  // Option 34 off: not found, nothing asked.
  EXPECT_EQ(Good(167, "777", &plu, &value), -37);
  EXPECT_TRUE(Lines().empty());

  Option(gen::kAllowNotFoundPlu, 1);
  bridge_.QueueAnswer("no");
  EXPECT_EQ(Good(167, "777", &plu, &value), -302);
  const auto asked = Lines();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0], "ask PLU#000000000000000777 / NOT FOUND PLU -> no");
  // A "no" must leave the list of created PLUs untouched.
  EXPECT_EQ(paxFileTab[F_NFOUND_PLU].used, 0);

  // Cancelling a later question leaves nothing either.
  bridge_.QueueAnswer("yes");
  bridge_.QueueAnswer("2.49");
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(Good(167, "777", &plu, &value), -302);
  int position = 0;
  EXPECT_EQ(SrhPLU(&plu, code, &position), -37);

  // The name lookup of the itemizer and the handheld order never create one.
  EXPECT_EQ(Good(167, "777", &plu, &value, 0, kKeySourceNameLookup), -37);
  ev_ = Event(167, "777");
  uint16_t recno = 0;
  EXPECT_EQ(MkGoodCode(GetORDpxgp(), &ev_, &plu, &recno, &value), -302);
  // Drops what was shown so far, so that the checks below see only the lines of the creation that
  // succeeds.
  Lines();

  // Answers are used up in the order of the questions: create, price, link status, group,
  // descriptor.
  for (const char* a : {"yes", "2.49", "3", "7", "SOAP"}) bridge_.QueueAnswer(a);
  ASSERT_EQ(Good(167, "777", &plu, &value), 0);
  const auto shown = Lines();
  EXPECT_TRUE(Has(shown, "num PRICE/HALO -> 2.49"));
  EXPECT_TRUE(Has(shown, "note LINK STATUS"));
  EXPECT_TRUE(Has(shown, "list 33 -> 3"));
  EXPECT_TRUE(Has(shown, "list 30 -> 7"));
  EXPECT_TRUE(Has(shown, "str DESCRIPTOR -> SOAP"));
  EXPECT_EQ(std::string(plu.acDesc, 4), "SOAP");
  EXPECT_EQ(plu.ubFlags, 0x44);
  EXPECT_EQ(plu.ubGroup, 0x07);
  EXPECT_EQ(plu.aubStatus[1], 0x03);
  // 2.49 is stored as 249 in four BCD bytes, 00 00 02 49.
  EXPECT_EQ(plu.axLevel[0].aubPrice[2], 0x02);
  EXPECT_EQ(plu.axLevel[0].aubPrice[3], 0x49);
  ASSERT_EQ(paxFileTab[F_NFOUND_PLU].used, 1);
  uint8_t listed[9];
  ASSERT_EQ(GetFileRec(F_NFOUND_PLU, 0, 1, listed), 1);
  EXPECT_EQ(std::memcmp(listed, code, 9), 0);

  // Option 48 skips the group and the descriptor.
  Option(gen::kSkipNotFoundGroupLink, 1);
  Option(gen::kSkipNotFoundDescriptor, 1);
  // Only the confirmation, the price and the status are asked now. The empty queue afterwards
  // proves that all three were used and no further one was needed.
  for (const char* a : {"yes", "1", "1"}) bridge_.QueueAnswer(a);
  ASSERT_EQ(Good(167, "778", &plu, &value), 0);
  EXPECT_EQ(bridge_.PendingAnswers(), 0u);
  EXPECT_EQ(paxFileTab[F_NFOUND_PLU].used, 2);
}

TEST_F(PluCodesTest, AFullNotFoundListRefusesANewPluWithoutAsking) {
  Option(gen::kAllowNotFoundPlu, 1);
  uint8_t code[9];
  // Fills every record of the list; the full list must be noticed before the operator is asked
  // anything.
  for (int i = 0; i < paxFileTab[F_NFOUND_PLU].max; ++i) {
    Code(uint64_t(9000 + i), code);
    ASSERT_EQ(PutFileRec(F_NFOUND_PLU, uint16_t(i), 1, code), 0);
  }
  ASSERT_EQ(paxFileTab[F_NFOUND_PLU].used, 99);
  price_plu_main plu{};
  int32_t value = 0;
  EXPECT_EQ(Good(167, "777", &plu, &value), -34);
  EXPECT_TRUE(Lines().empty());
  Code(777, code);
  int position = 0;
  EXPECT_EQ(SrhPLU(&plu, code, &position), -37);
}

TEST_F(PluCodesTest, PriceLevelsFindTheirEntry) {
  alloc_para a = *MemAllocRec();
  a.uwPriceLevels = 3;
  ASSERT_GE(Apply(a), 0);
  price_plu_main plu = Record(1, 100, kPluPreset);
  // Entries are found by the level they carry and not by position, and that level is BCD: 0x12 is
  // level 12.
  plu.axLevel[0].ubLevel = 0x02;
  plu.axLevel[1].ubLevel = 0x12;
  plu.axLevel[2].ubLevel = 0x05;
  plu.axLevel[3].ubLevel = 0x07;  // beyond the allocated levels
  ctx_->ubPriceLevel = 12;
  // Level 0 as argument means the context's current level, here 12; any other value names the
  // level itself.
  EXPECT_EQ(GetPluPrice(ctx_, &plu, 0), 1);
  EXPECT_EQ(GetPluPrice(ctx_, &plu, 5), 2);
  EXPECT_EQ(GetPluPrice(ctx_, &plu, 2), 0);
  EXPECT_EQ(GetPluPrice(ctx_, &plu, 7), -1);
  ctx_->ubSaleMode |= kSaleModeLevelFallback;
  // With the fallback on, a level without an entry takes entry 0.
  EXPECT_EQ(GetPluPrice(ctx_, &plu, 7), 0);
  ctx_->ubPriceLevel = 0;
  // A current level of 0 fails even though the fallback is still on.
  EXPECT_EQ(GetPluPrice(ctx_, &plu, 0), -1);

  itemz_rec rec{};
  int32_t price = 0;
  ctx_->ubSaleMode = 0;
  ctx_->ubPriceLevel = 7;
  EXPECT_EQ(Price(plu, 167, "1", &price, &rec), -65);
  ctx_->ubPriceLevel = 5;
  PutBcd(275, plu.axLevel[2].aubPrice, 4);
  ASSERT_EQ(Price(plu, 167, "1", &price, &rec), 0);
  EXPECT_EQ(price, 275);
  // The entry index that supplied the price, not the level number, is kept in the line: level 5
  // sits in entry 2.
  EXPECT_EQ(rec.ubFlag29 & kItm29EntryMask, 2);
}

TEST_F(PluCodesTest, PresetPricesAndTheirOverride) {
  const price_plu_main preset = Record(1, 150, kPluPreset);
  const price_plu_main overridable = Record(1, 150, kPluPreset | kPluOverride);
  itemz_rec rec{};
  int32_t price = 0;
  ASSERT_EQ(Price(preset, 1002, "", &price, &rec), 0);
  EXPECT_EQ(price, 150);
  ASSERT_EQ(Price(preset, 167, "1", &price, &rec), 0);
  EXPECT_EQ(price, 150);

  Option(gen::kAllowPluPresetOverride, 1);
  Authorise(false);
  // Two different refusals: -66 when the PLU or the option does not permit an override, -83 when
  // both do but the operator lacks the authority.
  EXPECT_EQ(Price(preset, 1002, "199", &price, &rec), -66);
  EXPECT_EQ(Price(overridable, 1002, "199", &price, &rec), -83);
  Authorise(true);
  ASSERT_EQ(Price(overridable, 1002, "199", &price, &rec), 0);
  EXPECT_EQ(price, 199);
  Option(gen::kAllowPluPresetOverride, 0);
  EXPECT_EQ(Price(overridable, 1002, "199", &price, &rec), -66);

  // A coupon left by a percent key prices the item, but not over keyed digits.
  ctx_->xPendReg.ubFlags2 |= kPend2Coupon;
  ctx_->xPendReg.slCouponAmt = 40;
  ASSERT_EQ(Price(preset, 1002, "", &price, &rec), 0);
  EXPECT_EQ(price, 40);
  ASSERT_EQ(Price(preset, 167, "1", &price, &rec), 0);
  EXPECT_EQ(price, 40);
  EXPECT_EQ(Price(preset, 1002, "199", &price, &rec), -67);
}

TEST_F(PluCodesTest, OpenPricesAndTheirHalo) {
  const price_plu_main open = Record(1, 500, kPluOverride);  // HALO 5.00
  itemz_rec rec{};
  int32_t price = 0;
  EXPECT_EQ(Price(open, 1002, "", &price, &rec), -64);
  // The limit itself is still allowed; only an amount above 500 needs the option and the
  // authority.
  ASSERT_EQ(Price(open, 1002, "500", &price, &rec), 0);
  EXPECT_EQ(price, 500);
  Option(gen::kAllowPluPresetOverride, 1);
  Authorise(false);
  EXPECT_EQ(Price(open, 1002, "600", &price, &rec), -83);
  Authorise(true);
  ASSERT_EQ(Price(open, 1002, "600", &price, &rec), 0);
  EXPECT_EQ(price, 600);

  // A keyed code asks for the amount.
  bridge_.QueueAnswer("4.5");
  ASSERT_EQ(Price(open, 167, "1", &price, &rec), 0);
  EXPECT_EQ(price, 450);
  EXPECT_TRUE(Has(Lines(), "num AMOUNT REQUIRED -> 4.5"));
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(Price(open, 167, "1", &price, &rec), -302);

  // The handheld order brings its own open price; 99889988 is an explicit zero.
  ev_ = Event(167, "1");
  price_plu_main copy = open;
  // The handheld order has a context of its own, which SetUp leaves without a price level.
  GetORDpxgp()->ubPriceLevel = 1;
  slOrderOpenPrice = 321;
  ASSERT_EQ(MkPrice(GetORDpxgp(), &ev_, &copy, &price, &rec, 0), 0);
  EXPECT_EQ(price, 321);
  EXPECT_EQ(slOrderOpenPrice, 0);
  // Zero is what the variable holds once a price has been taken, so a price of zero needs a value
  // of its own.
  slOrderOpenPrice = kOrderZeroPrice;
  EXPECT_EQ(GetOpenPrice(GetORDpxgp(), 28, 2), 0);
  EXPECT_EQ(slOrderOpenPrice, 0);
}

TEST_F(PluCodesTest, GallonageNeedsAmountsInRange) {
  price_plu_main gas = Record(1, 389, kPluPreset, kGallon);
  itemz_rec rec{};
  int32_t price = 0;
  EXPECT_EQ(Price(gas, 1002, "", &price, &rec), -120);
  EXPECT_EQ(Price(gas, 1002, "1000000", &price, &rec), -120);
  // `price` is input here: the amount goes in through it and comes back unchanged, although the
  // record's unit price is 389.
  price = 2000;  // the entered amount
  ASSERT_EQ(Price(gas, 1002, "2000", &price, &rec), 0);
  EXPECT_EQ(price, 2000);
  gas = Record(1, 0, kPluPreset, kGallon);
  price = 2000;
  // A unit price of zero is refused even with a valid amount.
  EXPECT_EQ(Price(gas, 1002, "2000", &price, &rec), -120);
}

TEST_F(PluCodesTest, AZeroPriceTakesTheAlternativeLevelOrIsRefused) {
  alloc_para a = *MemAllocRec();
  a.uwPriceLevels = 2;
  ASSERT_GE(Apply(a), 0);
  price_plu_main free_plu = Record(1, 0, kPluPreset);
  PutBcd(120, free_plu.axLevel[1].aubPrice, 4);
  itemz_rec rec{};
  int32_t price = 0;
  ASSERT_EQ(Price(free_plu, 1002, "", &price, &rec), 0);
  EXPECT_EQ(price, 0);
  // In the key's status, 0x04 in the first byte forbids a zero price and the second byte names the
  // alternative level.
  SetKey(170, 0x04, 0x00);  // PRICE LVL1: prevent zero price, no alternative
  EXPECT_EQ(Price(free_plu, 1002, "", &price, &rec), -64);
  SetKey(170, 0x04, 0x02);
  ASSERT_EQ(Price(free_plu, 1002, "", &price, &rec), 0);
  EXPECT_EQ(price, 120);
  EXPECT_EQ(rec.ubFlag29 & kItm29EntryMask, 1);
  // Level 5 is beyond the two allocated levels, so the alternative has no entry and fails like any
  // missing level.
  SetKey(170, 0x04, 0x05);
  EXPECT_EQ(Price(free_plu, 1002, "", &price, &rec), -65);
}

TEST_F(PluCodesTest, GivenPricesAreTakenAsTheyAre) {
  const price_plu_main preset = Record(1, 150, kPluPreset);
  itemz_rec rec{};
  int32_t price = 77;
  // Mode 1 keeps the price passed in, and mode 2 takes slPriceChgPrice; the preset 150 is ignored
  // by both.
  ASSERT_EQ(Price(preset, 1002, "", &price, &rec, 1), 0);
  EXPECT_EQ(price, 77);
  ctx_->slPriceChgPrice = 88;
  ASSERT_EQ(Price(preset, 167, "1", &price, &rec, 2), 0);
  EXPECT_EQ(price, 88);
  // The free item of the link pass takes its saved price.
  ctx_->xTransOpt.aslPizzaAmt[1] = 0;
  // The index counts from 1, as 0 means no free item: 2 takes aslPizzaAmt[1].
  ctx_->uwFreeItemIdx = 2;
  ASSERT_EQ(Price(preset, 1002, "", &price, &rec), 0);
  EXPECT_EQ(price, 0);
  SetKey(170, 0x04, 0x00);  // no zero-price test for it
  ASSERT_EQ(Price(preset, 1002, "", &price, &rec), 0);
}

}  // namespace
