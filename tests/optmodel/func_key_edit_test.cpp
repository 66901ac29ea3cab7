// The options of every item of the 47 key types, set as the key editor sets
// them (toggles and check boxes directly, value buttons through the entry
// dialogs of the screen bridge) and checked in the func_key record.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "optmodel/func_key_edit.h"
#include "optmodel/func_key_types.h"
#include "optmodel/option_layout.h"
#include "optmodel/source_reads.h"
#include "store/bridge.h"
#include "store/options.h"
#include "store/func_key_opts.h"
#include "store/recording_bridge.h"
#include "store/store_fixture.h"

namespace {

// One programmable code of each key type (0: no code has the type).
constexpr std::array<int, kFuncKeyTypes> kCodeOfType{
    1,   52,  101, 13,  231, 244, 18,  21,  119, 55,  26,  157, 118, 224, 190, 147,
    136, 193, 22,  239, 208, 148, 197, 214, 56,  191, 232, 19,  242, 23,  16,  169,
    248, 206, 0,   0,   258, 259, 264, 260, 262, 32,  256, 170, 250, 156, 272};

using Bytes = std::array<uint8_t, sizeof(func_key)>;

Bytes Raw(const func_key& k) {
  Bytes b;
  std::memcpy(b.data(), &k, b.size());
  return b;
}

// The bits of the record an item owns.
Bytes Owned(const FuncKeyEdit& e, int item) {
  const PgmItem& it = e.desc().item[item];
  Bytes m{};
  // A field without a mask starts at bit 0 of its byte.
  const int low = it.mask != 0 ? std::countr_zero(unsigned(it.mask)) : 0;
  const auto field = [&](int bits) { m[it.offset] = uint8_t(((1u << bits) - 1) << low); };
  switch (it.kind) {
    case item_kind::kYesNo:
      if (it.size == 6) {
        for (int box = 0; box < 6; ++box) m[size_t(it.offset + e.FlagPlace(box).byte)] |= e.FlagPlace(box).mask;
      } else {
        m[it.offset] = it.mask;
      }
      break;
    case item_kind::kChoice:
      if (it.mask == 0) m[it.offset] = 0xFF;
      else field(it.width);
      break;
    case item_kind::kNumber:
    case item_kind::kAmount:
    case item_kind::kText:
      for (int i = 0; i < (it.kind == item_kind::kText ? it.size : (it.size + 1) / 2); ++i)
        m[size_t(it.offset + i)] = 0xFF;
      break;
    default:
      field(it.kind - 3);
  }
  return m;
}

class FuncKeyEditTest : public StoreTest {
 protected:
  FuncKeyEditTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    SetBridge(&rec_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    StoreTest::TearDown();
  }
  // Every byte of the record set to `fill`, written, and an editor over it.
  FuncKeyEdit Open(int code, uint8_t fill) {
    Bytes b;
    b.fill(fill);
    EXPECT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, b.data(), b.size()), 0);
    return FuncKeyEdit(code, axFuncPgm[FuncKeyTypeOf(code) - 1]);
  }
  // An empty answer: the item opens no entry dialog.
  bool Edit(FuncKeyEdit& e, int item, const std::string& answer) {
    if (!answer.empty()) rec_.QueueAnswer(answer);
    return e.Edit(item, [] { return 9; }, nullptr);
  }
  RecordingBridge rec_;
};

// Sets the item to a value inside its range that differs from the fill and
// checks the value read back; returns false where the kind holds no value.
void SetAndCheck(FuncKeyEditTest* t, FuncKeyEdit& e, int item, uint8_t fill,
                 const std::function<bool(FuncKeyEdit&, int, const std::string&)>& edit) {
  const PgmItem& it = e.desc().item[item];
  SCOPED_TRACE("code " + std::to_string(e.code()) + " item " + std::to_string(item) + " " + e.Caption(item));
  (void)t;
  switch (it.kind) {
    case item_kind::kYesNo:
      if (it.size == 6) {
        for (int box = 0; box < 6; ++box) {
          ASSERT_TRUE(e.SetFlag(item, box, box % 2 == 0 ? fill == 0 : fill != 0));
          EXPECT_EQ(e.Flag(item, box), box % 2 == 0 ? fill == 0 : fill != 0);
        }
      } else {
        ASSERT_TRUE(e.SetBit(item, fill == 0));
        EXPECT_EQ(e.Bit(item), fill == 0);
        EXPECT_EQ(e.BitText(item), it.choices[fill == 0 ? 0 : 1]);
      }
      break;
    case item_kind::kChoice: {
      const int last = it.size - 1;
      ASSERT_TRUE(edit(e, item, std::to_string(last)));
      EXPECT_EQ(e.Value(item), last);
      EXPECT_EQ(e.ValueText(item), it.choices[last]);
      break;
    }
    case item_kind::kNumber:
    case item_kind::kAmount: {
      const FuncKeyEdit::NumberShape s = e.Shape(item);
      std::string digits(size_t(s.digits), '0');
      digits.back() = '1';
      if (s.max != 0) digits = std::string(size_t(s.digits) - std::to_string(s.max).size(), '0') + std::to_string(s.max);
      const std::string shown = DisplayDigits(digits, s.decimals);
      ASSERT_TRUE(edit(e, item, shown));
      EXPECT_EQ(e.ValueText(item), shown);
      break;
    }
    case item_kind::kText:
      ASSERT_TRUE(edit(e, item, "NEW NAME"));
      EXPECT_EQ(e.ValueText(item), "NEW NAME");
      break;
    case item_kind::kSubEditor:
      EXPECT_FALSE(edit(e, item, ""));
      EXPECT_EQ(e.ValueText(item), e.Caption(item));
      break;
    default: {
      const bool port = it.maximum == kPgmPortFieldMax;
      const unsigned v = port ? 9u : unsigned(it.maximum);
      ASSERT_TRUE(edit(e, item, port ? "" : std::to_string(v)));
      EXPECT_EQ(e.Value(item), long(v));
      EXPECT_EQ(e.ValueText(item), std::to_string(v));
    }
  }
}

TEST_F(FuncKeyEditTest, EveryItemChangesItsOwnBitsOnly) {
  const auto edit = [this](FuncKeyEdit& e, int item, const std::string& a) { return Edit(e, item, a); };
  for (int type = 1; type <= kFuncKeyTypes; ++type) {
    const int code = kCodeOfType[size_t(type - 1)];
    if (code == 0) {
      EXPECT_EQ(axFuncPgm[type - 1].items, 0) << type;
      continue;
    }
    for (const uint8_t fill : {uint8_t(0x00), uint8_t(0xFF)}) {
      for (int item = 2; item < axFuncPgm[type - 1].items; ++item) {
        FuncKeyEdit e = Open(code, fill);
        // A zero-filled record holds digits; 0xFF bytes are no BCD, so the
        // numbers start from zero digits there too.
        const Bytes before = Raw(e.record());
        SetAndCheck(this, e, item, fill, edit);
        const Bytes after = Raw(ReadFuncKey(code));
        EXPECT_EQ(after, Raw(e.record())) << "written at once";
        const Bytes owned = Owned(e, item);
        for (size_t i = 0; i < after.size(); ++i)
          EXPECT_EQ(after[i] & ~owned[i], before[i] & ~owned[i])
              << "type " << type << " item " << item << " byte " << i << " fill " << int(fill);
      }
    }
  }
  EXPECT_EQ(rec_.PendingAnswers(), 0u);
}

TEST(FuncKeyTypes, ItemCountsAreThoseTheLayoutsAreLaidOutFor) {
  for (int type = 1; type <= kFuncKeyTypes; ++type) EXPECT_EQ(axFuncPgm[type - 1].items, FuncTypeItems(type)) << type;
}

TEST_F(FuncKeyEditTest, CancelledEntriesChangeNothing) {
  for (const int item : {2, 3, 11}) {  // CASH: name, HALO, coin changer port
    FuncKeyEdit e = Open(18, 0x00);
    const Bytes before = Raw(e.record());
    EXPECT_FALSE(Edit(e, item, "cancel"));
    EXPECT_EQ(Raw(ReadFuncKey(18)), before);
  }
  FuncKeyEdit conv = Open(26, 0x00);
  EXPECT_FALSE(Edit(conv, 5, "cancel"));  // popup left without a choice
  EXPECT_EQ(conv.ValueText(5), "NO DRAWER");
}

TEST_F(FuncKeyEditTest, BitFieldKeepsTheOtherBitsOfItsByte) {
  FuncKeyEdit e = Open(21, 0xFF);  // CHEQUE: coin changer port at 0x20..0x80 of byte 22
  ASSERT_TRUE(Edit(e, 16, "3"));
  EXPECT_EQ(e.record().ubStatus3, 0x7F);
  EXPECT_FALSE(Edit(e, 16, "5")) << "the entry refuses more than 4";
  EXPECT_EQ(e.record().ubStatus3, 0x7F);
}

TEST_F(FuncKeyEditTest, PortFieldTakesThePortList) {
  FuncKeyEdit e = Open(23, 0x03);  // CHK ENDORSE: 4 bits from 0x01 of byte 20
  ASSERT_TRUE(e.Edit(3, [] { return 12; }, nullptr));
  EXPECT_EQ(e.record().ubStatus1, 0x0C);
  // The list offers the ports above the largest number typed in.
  ASSERT_TRUE(e.Edit(3, [] { return 14; }, nullptr));
  EXPECT_EQ(e.record().ubStatus1, 0x0E);
  ASSERT_TRUE(e.Edit(3, [] { return 0; }, nullptr));
  EXPECT_EQ(e.record().ubStatus1, 0x00);
}

TEST_F(FuncKeyEditTest, ChoiceStoredAsBcdByteOrBitField) {
  FuncKeyEdit conv = Open(26, 0x00);
  ASSERT_TRUE(Edit(conv, 5, "PRINTER ON SERIAL PORT 4"));
  EXPECT_EQ(conv.record().ubStatus2, 0x07);
  FuncKeyEdit price = Open(256, 0x00);
  ASSERT_TRUE(Edit(price, 4, "PROMPT"));
  EXPECT_EQ(price.record().ubStatus1, 0x08);
}

TEST_F(FuncKeyEditTest, AmountsFollowTheSystemDecimals) {
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 2), 0);
  FuncKeyEdit e = Open(18, 0x00);
  EXPECT_EQ(e.ValueText(3), "00000.00");
  ASSERT_TRUE(Edit(e, 3, "12.34"));
  EXPECT_EQ(e.ValueText(3), "00012.34");
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 0), 0);
  EXPECT_EQ(e.ValueText(3), "0001234") << "the stored digits stay";
}

TEST_F(FuncKeyEditTest, PercentKeysSwitchBetweenPercentAndAmount) {
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 2), 0);
  FuncKeyEdit e = Open(157, 0x00);  // "% 1", set to PERCENT
  ASSERT_TRUE(Edit(e, 3, "12.345"));
  EXPECT_EQ(e.ValueText(3), "12.345");
  EXPECT_EQ(e.record().aubAmount[0], 0x00);
  EXPECT_EQ(e.record().aubAmount[1], 0x01);
  EXPECT_EQ(e.record().aubAmount[2], 0x23);
  EXPECT_EQ(e.record().aubAmount[3], 0x45);
  ASSERT_TRUE(e.SetBit(8, true));  // AMOUNT
  EXPECT_EQ(e.ValueText(3), "00123.45");
}

TEST_F(FuncKeyEditTest, TipKeysUseShiftedFlagsAndTwoDigitPercent) {
  FuncKeyEdit e = Open(232, 0x00);
  ASSERT_TRUE(e.SetBit(4, true));  // PERCENTAGE
  ASSERT_TRUE(Edit(e, 3, "15"));
  EXPECT_EQ(e.ValueText(3), "15");
  EXPECT_EQ(e.record().aubAmount[3], 0x15);
  ASSERT_TRUE(e.SetFlag(6, 0, true));
  EXPECT_EQ(e.record().ubStatus1, 0x06);
  ASSERT_TRUE(e.SetFlag(6, 0, false));
  EXPECT_EQ(e.record().ubStatus1, 0x02) << "the percentage bit stays";
  ASSERT_TRUE(e.SetFlag(6, 5, true));
  EXPECT_EQ(e.record().ubStatus2, 0x02);
}

TEST_F(FuncKeyEditTest, SpecialCodesTakeTheirCaptionsAndDecimals) {
  EXPECT_EQ(Open(20, 0).Caption(4), "SLIP AUTOMATICALLY SERVICE CHECK?");
  EXPECT_EQ(Open(191, 0).Caption(4), "PRINT CHECK AUTOMATICALLY SERVICE CHK?");
  FuncKeyEdit conv = Open(26, 0x00);
  ASSERT_TRUE(Edit(conv, 6, "4"));
  EXPECT_EQ(conv.ValueText(3), "0000.0000");
  FuncKeyEdit mod = Open(136, 0x00);
  ASSERT_TRUE(Edit(mod, 9, "7"));
  const std::vector<std::string> lines = rec_.TakeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("num VALUE OF AFFECTED DIGIT ->"), std::string::npos) << lines.back();
  EXPECT_EQ(mod.Caption(9), "VALUE OF AFFECTED DIGIT (0-9) OF PLU");
}

TEST_F(FuncKeyEditTest, FullNameHasNoTerminatorAndShowsWhole) {
  FuncKeyEdit e = Open(1, 0x00);
  ASSERT_TRUE(Edit(e, 2, "ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(std::string(e.record().acName, 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(e.ValueText(2), "ABCDEFGHIJKLMNOP");
}


// How the engine reads an item back: through its named place of
// store/func_key_opts.h, or through the record's own fields (the name and
// the amount of bytes 16 to 19).
using Reader = std::function<long(const func_key&)>;
Reader Named(FkBit o) { return [o](const func_key& k) { return long(FkOpt(k, o)); }; }
Reader Named(FkNum n) { return [n](const func_key& k) { return long(FkBcd(k, n)); }; }
Reader Named(FkFlags f) { return [f](const func_key& k) { return long(FkMembers(k, f)); }; }
Reader Named(FkDigits d) { return [d](const func_key& k) { return FkNumber(k, d); }; }
long AmountField(const func_key& k) {
  long v = 0;
  for (const uint8_t b : k.aubAmount) v = v * 100 + (b >> 4) * 10 + (b & 0x0F);
  return v;
}
long TipTaxes(const func_key& k) { return fk::tip::Taxes(k); }

struct PlaceOf {
  int type, item;
  Reader read;
  const char* name = nullptr;  // the named place, "f::scope::kName"
};

// A named place and its name.
#define NAMED(place) Named(place), #place

// Every item the engine reads, by key type and item number (the names and
// "SET TARE WEIGHTS" aside).
const std::vector<PlaceOf>& EnginePlaces() {
  namespace f = fk;
  static const std::vector<PlaceOf> places = {
      {2, 3, AmountField}, {2, 4, NAMED(f::kManagerRequired)}, {2, 5, NAMED(f::kValidation)},
      {3, 3, NAMED(f::dest::kExemptTax)}, {3, 4, NAMED(f::dest::kValidation)}, {3, 5, NAMED(f::dest::kKpPeriod)},
      {3, 6, NAMED(f::dest::kPriceLevel)},
      {4, 3, NAMED(f::kManagerRequired)},
      {5, 3, NAMED(f::kManagerRequired)},
      {6, 3, NAMED(f::xtime::kSplitPricing)},
      // CASH, CHEQUE and the other tenders.
      {7, 3, AmountField}, {7, 4, NAMED(f::tender::kExemptTax)}, {7, 5, NAMED(f::tender::kOpenDrawer)},
      {7, 6, NAMED(f::tender::kValidation)}, {7, 7, NAMED(f::tender::kAmountCompulsory)},
      {7, 8, NAMED(f::tender::kDisableUnderTender)}, {7, 9, NAMED(f::tender::kManagerForUnderTender)},
      {8, 3, AmountField}, {8, 4, NAMED(f::tender::kExemptTax)}, {8, 5, NAMED(f::tender::kOpenDrawer)},
      {8, 6, NAMED(f::tender::kValidation)}, {8, 7, NAMED(f::cheque::kEndorsement)},
      {8, 8, NAMED(f::tender::kAmountCompulsory)}, {8, 9, NAMED(f::tender::kDisableUnderTender)},
      {8, 10, NAMED(f::tender::kManagerForUnderTender)}, {8, 11, NAMED(f::tender::kNonAddCompulsory)},
      {8, 12, NAMED(f::cheque::kHaloOnChange)},
      {9, 3, AmountField}, {9, 4, NAMED(f::tender::kExemptTax)}, {9, 5, NAMED(f::tender::kOpenDrawer)},
      {9, 6, NAMED(f::tender::kValidation)}, {9, 7, NAMED(f::tender::kAmountCompulsory)},
      {9, 8, NAMED(f::tender::kDisableUnderTender)}, {9, 9, NAMED(f::tender::kManagerForUnderTender)},
      {9, 10, NAMED(f::tender::kNonAddCompulsory)}, {9, 11, NAMED(f::misc::kOverTender)},
      {9, 13, NAMED(f::misc::kConnectEft)}, {9, 17, NAMED(f::misc::kEftKey)},
      {10, 3, AmountField}, {10, 4, NAMED(f::tender::kExemptTax)}, {10, 5, NAMED(f::tender::kOpenDrawer)},
      {10, 7, NAMED(f::foodstamp::kChangeInCash)},
      {11, 3, AmountField}, {11, 4, NAMED(f::conv::kChangeInForeign)}, {11, 5, NAMED(f::conv::kLinkedDrawer)},
      {11, 6, NAMED(f::conv::kRateDecimals)},
      // % 1 to % 10.
      {12, 3, AmountField}, {12, 4, NAMED(f::pcnt::kTaxable)}, {12, 5, NAMED(f::pcnt::kInactive)},
      {12, 6, NAMED(f::pcnt::kManager)}, {12, 7, NAMED(f::pcnt::kSale)}, {12, 8, NAMED(f::pcnt::kAmount)},
      {12, 9, NAMED(f::pcnt::kPlus)}, {12, 10, NAMED(f::pcnt::kOpen)}, {12, 11, NAMED(f::pcnt::kValidation)},
      {12, 12, NAMED(f::pcnt::kOverride)}, {12, 13, NAMED(f::pcnt::kOverrideManager)},
      {12, 14, NAMED(f::pcnt::kNetsItemTotal)}, {12, 15, NAMED(f::pcnt::kFoodStampEligible)},
      {12, 16, NAMED(f::pcnt::kCouponsWithoutSbtl)}, {12, 17, NAMED(f::pcnt::kOnlyOne)},
      {12, 18, NAMED(f::pcnt::kDoItDiscount)}, {12, 19, NAMED(f::pcnt::kSelective)},
      {12, 20, NAMED(f::pcnt::kAutoCheckSeat)},
      {13, 3, AmountField}, {13, 4, NAMED(f::mdsereturn::kManagerRequired)}, {13, 5, NAMED(f::mdsereturn::kValidation)},
      {13, 6, NAMED(f::mdsereturn::kAddsToNet)}, {13, 7, NAMED(f::mdsereturn::kSkipsPlu)},
      {14, 3, AmountField}, {14, 4, NAMED(f::taxexempt::kExemptTax)}, {14, 5, NAMED(f::taxexempt::kNonAddCompulsory)},
      {14, 6, NAMED(f::taxexempt::kValidation)},
      {15, 3, NAMED(f::printkey::kPrinter)}, {15, 4, NAMED(f::printkey::kMealOrderly)},
      {16, 3, NAMED(f::nosale::kNonAddHaloDigits)}, {16, 4, NAMED(f::nosale::kAllowNoSale)},
      {16, 5, NAMED(f::nosale::kAllowNonAdd)}, {16, 6, NAMED(f::nosale::kManagerForNoSale)},
      {16, 7, NAMED(f::nosale::kInactiveAfterNonAdd)}, {16, 8, NAMED(f::nosale::kValidation)},
      {16, 9, NAMED(f::nosale::kNonAddFirst)}, {16, 10, NAMED(f::nosale::kNonAddMatchesHalo)},
      {16, 11, NAMED(f::nosale::kPrintOnReceipt)},
      {17, 3, NAMED(f::modifier::kManagerRequired)}, {17, 4, NAMED(f::modifier::kDescriptorOnly)},
      {17, 5, NAMED(f::modifier::kOnGuestCheck)}, {17, 6, NAMED(f::modifier::kOnReceipt)},
      {17, 7, NAMED(f::modifier::kOnKp)}, {17, 8, NAMED(f::modifier::kDigit)}, {17, 9, NAMED(f::modifier::kDigitValue)},
      {18, 3, NAMED(f::bogo::kTaxable)}, {18, 4, NAMED(f::bogo::kManagerRequired)},
      {19, 3, AmountField}, {19, 4, NAMED(f::chqcash::kManagerRequired)},
      {19, 5, NAMED(f::chqcash::kManagerForOverride)},
      {19, 6, NAMED(f::chqcash::kValidation)},
      // TRAY SUBTL: its "EXEMPT TAX" is read at the tenders' place.
      {20, 3, NAMED(f::tender::kExemptTax)}, {20, 4, NAMED(f::traysub::kManagerRequired)},
      {20, 5, NAMED(f::traysub::kBeforeTender)}, {20, 6, NAMED(f::traysub::kValidation)},
      {20, 7, NAMED(f::traysub::kConsNoAtFinal)},
      {21, 3, NAMED(f::kManagerRequired)}, {21, 4, NAMED(f::scale::kManualWeight)},
      {21, 5, NAMED(f::scale::kInhibitTare)}, {21, 6, NAMED(f::scale::kManagerForTare)},
      {21, 7, NAMED(f::scale::kTareCompulsory)}, {21, 8, NAMED(f::scale::kKg)},
      {22, 3, NAMED(f::pbal::kAtStart)}, {22, 4, NAMED(f::pbal::kCompulsory)},
      // RECALL CHK and STORE CHK.
      {23, 3, NAMED(f::recall::kManagerRequired)}, {23, 4, NAMED(f::recall::kEnforceSeat)},
      {23, 5, NAMED(f::recall::kTableRequired)}, {23, 6, NAMED(f::recall::kMultiple)},
      {23, 7, NAMED(f::recall::kGuestRequired)}, {23, 8, NAMED(f::recall::kForAllSales)},
      {23, 9, NAMED(f::recall::kAssigned)}, {23, 10, NAMED(f::recall::kExclusive)},
      {23, 11, NAMED(f::recall::kCheckNoOnReceipt)}, {23, 12, NAMED(f::recall::kCheckNoOnJournal)},
      {23, 13, NAMED(f::recall::kCheckNoOnKp)},
      {23, 14, NAMED(f::recall::kAutoManagement)}, {23, 15, NAMED(f::recall::kPrintAuto)},
      {23, 16, NAMED(f::recall::kDisableNew)}, {23, 17, NAMED(f::recall::kLength)},
      {24, 3, AmountField}, {24, 4, NAMED(f::storechk::kExemptTax)}, {24, 5, NAMED(f::storechk::kManagerRequired)},
      {24, 6, NAMED(f::storechk::kValidation)}, {24, 7, NAMED(f::storechk::kNonAddCompulsory)},
      {24, 8, NAMED(f::storechk::kPrintOnReceipt)}, {24, 9, NAMED(f::storechk::kPrintOnJournal)},
      {24, 10, NAMED(f::storechk::kManagerForNegative)}, {24, 11, NAMED(f::storechk::kPrinter)},
      {24, 12, NAMED(f::storechk::kAutoManagement)},
      {25, 3, NAMED(f::guest::kAfterCheckStart)}, {25, 4, NAMED(f::guest::kForAllSales)},
      {25, 5, NAMED(f::guest::kPrintOnKp)}, {25, 6, NAMED(f::guest::kPrintOnReceipt)},
      {26, 3, NAMED(f::slip::kPrinter)}, {26, 4, NAMED(f::slip::kAutoService)}, {26, 5, NAMED(f::slip::kConsNo)},
      {27, 3, AmountField}, {27, 4, NAMED(f::tip::kPercentage)}, {27, 5, NAMED(f::tip::kOpen)}, {27, 6, TipTaxes},
      {27, 7, NAMED(f::tip::kMiscTendAfter)}, {27, 8, NAMED(f::tip::kAddsToNet)}, {27, 9, NAMED(f::tip::kFromCash)},
      {28, 3, NAMED(f::tipdeclare::kManagerRequired)}, {28, 4, NAMED(f::tipdeclare::kValidation)},
      {29, 3, NAMED(f::waste::kManagerRequired)}, {29, 4, NAMED(f::kValidation)},
      {29, 5, NAMED(f::waste::kAffectsProjections)},
      {30, 3, NAMED(f::endorse::kPort)},
      {31, 3, AmountField}, {31, 4, NAMED(f::cancel::kManagerRequired)}, {31, 5, NAMED(f::cancel::kValidation)},
      {31, 6, NAMED(f::cancel::kPrintReceipt)},
      {32, 3, NAMED(f::stay::kManagerRequired)}, {32, 4, NAMED(f::stay::kStayDown)},
      {33, 3, NAMED(f::kprouting::kManagerRequired)}, {33, 4, NAMED(f::kprouting::kTransPopUp)},
      {34, 3, NAMED(f::receipt::kPrintReprint)},
      {42, 3, NAMED(f::cashout::kConnectEft)},
      {43, 3, NAMED(f::kManagerRequired)}, {43, 4, NAMED(f::pricechange::kPermanent)},
      {44, 3, NAMED(f::prilevel::kManagerRequired)}, {44, 4, NAMED(f::prilevel::kPreventZero)},
      {44, 5, NAMED(f::prilevel::kAlternative)},
      {45, 3, NAMED(f::alpha::kMultipleLines)}, {45, 4, NAMED(f::alpha::kPresets)}, {45, 5, NAMED(f::alpha::kDouble)},
      {45, 6, NAMED(f::alpha::kNoReceipt)}, {45, 7, NAMED(f::alpha::kNoJournal)}, {45, 8, NAMED(f::alpha::kNoManual)},
      {45, 9, NAMED(f::alpha::kScreenEdit)},
      {46, 3, NAMED(f::kManagerRequired)}, {46, 4, NAMED(f::paidrecall::kUseEj)},
      {47, 3, NAMED(f::autocash::kValue)},
  };
  return places;
}
#undef NAMED

// The items nothing of the program reads: the editor keeps them in the
// record and the terminal does not act on them.
struct Unread {
  int type, item;
};
constexpr Unread kReadNowhere[] = {
    {5, 4},                                       // "COMPULSORY VALIDATION?"
    {7, 10}, {7, 11}, {7, 12}, {7, 13}, {7, 14},  // smart card, coin changer, signature, card detail, points
    {8, 13}, {8, 14}, {8, 15}, {8, 16}, {8, 17},  // the same on CHEQUE
    {9, 12}, {9, 14}, {9, 15}, {9, 16}, {9, 18},  // and on the other tenders
    {10, 6},                                      // "ALLOW DECIMAL ENTRY?"
    // The loyalty card keys.
    {37, 3}, {37, 4}, {37, 5}, {38, 3}, {38, 4}, {38, 5}, {39, 3}, {39, 4}, {39, 5}, {40, 3}, {40, 4},
    {41, 3}, {41, 4}, {41, 5}, {41, 6}, {41, 7}, {41, 8}, {41, 9}, {41, 10}, {41, 11},
};

// The value an item is set to by SetTo and its reading after.
long SetTo(FuncKeyEdit& e, int item) {
  const PgmItem& it = e.desc().item[item];
  switch (it.kind) {
    case item_kind::kYesNo:
      if (it.size == 6) {
        for (int box = 0; box < 6; ++box) EXPECT_TRUE(e.SetFlag(item, box, box % 2 == 0));
        return 0x15;  // taxes 1, 3 and 5
      }
      EXPECT_TRUE(e.SetBit(item, true));
      return 1;
    case item_kind::kChoice:
      EXPECT_TRUE(e.SetField(item, unsigned(it.size - 1)));
      return it.size - 1;
    case item_kind::kNumber:
    case item_kind::kAmount: {
      const FuncKeyEdit::NumberShape s = e.Shape(item);
      long v = s.max != 0 ? long(s.max) : 0;
      for (int i = 0; s.max == 0 && i < s.digits; ++i) v = v * 10 + (i % 9) + 1;
      std::string digits = std::to_string(v);
      if (s.decimals > 0) digits.insert(digits.size() - std::min(digits.size(), size_t(s.decimals)), ".");
      EXPECT_TRUE(e.SetDigits(item, digits)) << digits;
      return v;
    }
    default: {
      const unsigned v = it.maximum == kPgmPortFieldMax ? 12u : unsigned(it.maximum);
      EXPECT_TRUE(e.SetField(item, v));
      return long(v);
    }
  }
}

TEST_F(FuncKeyEditTest, EveryItemReadsBackThroughItsNamedPlaceOrStandsInTheUnreadList) {
  std::map<std::pair<int, int>, const PlaceOf*> places;
  for (const PlaceOf& p : EnginePlaces()) EXPECT_TRUE(places.emplace(std::pair(p.type, p.item), &p).second);
  std::set<std::pair<int, int>> unread;
  for (const Unread& u : kReadNowhere) EXPECT_TRUE(unread.emplace(u.type, u.item).second);
  for (int type = 1; type <= kFuncKeyTypes; ++type) {
    const int code = kCodeOfType[size_t(type - 1)];
    if (code == 0) continue;
    for (int item = 2; item < axFuncPgm[type - 1].items; ++item) {
      const PgmItem& it = axFuncPgm[type - 1].item[item];
      SCOPED_TRACE("type " + std::to_string(type) + " item " + std::to_string(item) + " " +
                   axFuncPgm[type - 1].captions[item]);
      const auto key = std::pair(type, item);
      if (it.kind == item_kind::kText || it.kind == item_kind::kSubEditor) {
        EXPECT_FALSE(places.count(key) || unread.count(key));
        continue;
      }
      ASSERT_NE(places.count(key) + unread.count(key), 0u) << "neither read by the engine nor listed as unread";
      EXPECT_EQ(places.count(key) + unread.count(key), 1u) << "in both lists";
      if (!places.count(key)) continue;
      FuncKeyEdit e = Open(code, 0x00);
      const long value = SetTo(e, item);
      EXPECT_EQ(places[key]->read(ReadFuncKey(code)), value);
      // Cleared again from a record of set bits, the place reads 0.
      FuncKeyEdit full = Open(code, 0xFF);
      if (it.kind == item_kind::kYesNo && it.size == 1) {
        ASSERT_TRUE(full.SetBit(item, false));
        EXPECT_EQ(places[key]->read(ReadFuncKey(code)), 0);
      }
    }
  }
  for (const auto& [key, p] : places) EXPECT_LT(key.second, axFuncPgm[key.first - 1].items) << key.first;
}

// A caption as the comparison takes it: upper case, single blanks.
std::string Normal(const std::string& caption) {
  std::string out;
  for (const char c : caption) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(char(std::toupper(static_cast<unsigned char>(c))));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The bits of the record a named place of store/func_key_opts.h covers, from
// its arguments.
Bytes BitsOf(const NamedPlace& n) {
  Bytes m{};
  const std::vector<int>& a = n.args;
  if (a.empty() || a[0] < 20 || a[0] > 23) return m;
  const size_t byte = size_t(a[0]);
  if (n.type == "FkBit" && a.size() >= 2) m[byte] = uint8_t(((1 << (a.size() >= 3 ? a[2] : 1)) - 1) * a[1]);
  if (n.type == "FkFlags")
    for (const uint8_t flag : kFkSixFlags) m[byte] |= flag;
  if (n.type == "FkNum") m[byte] = 0xFF;
  if (n.type == "FkDigits" && a.size() == 2)
    for (size_t i = 0; i < size_t((a[1] + 1) / 2) && byte + i < 24; ++i) m[byte + i] = 0xFF;
  return m;
}

// The namespace of store/func_key_opts.h a name of EnginePlaces is in: "fk"
// for the places most key types share.
std::string ScopeOf(const std::string& name) {
  const size_t last = name.rfind("::");
  const size_t before = name.rfind("::", last - 1);
  return before == std::string::npos || before < 1 ? "fk" : name.substr(before + 2, last - before - 2);
}

// The README's list of options that change nothing names no function key
// option the terminal reads (captions of three words or more: the short
// ones, "MANAGER REQUIRED?", are kept by many key types and read by most).
TEST(FuncKeyReadme, NamesNoOptionTheTerminalReads) {
  const std::string para = ReadmeUnreadOptions();
  ASSERT_FALSE(para.empty()) << "README.md: the paragraph of options that change nothing";
  const std::vector<std::string> writers = {"store/func_key_opts.h",   "store/default_pgm.cpp",
                                            "store/defaults/",         "program/options/",
                                            "optmodel/",               "reports/listings/option_listings.cpp"};
  for (const NamedPlace& n : NamedPlaces("store/func_key_opts.h")) {
    std::string caption = n.caption;
    while (!caption.empty() && (caption.back() == '?' || caption.back() == ' ')) caption.pop_back();
    if (std::count(caption.begin(), caption.end(), ' ') < 3 || para.find(caption) == std::string::npos) continue;
    const std::vector<std::string> files = FilesNaming(n.Qualified(), writers);
    EXPECT_TRUE(files.empty()) << n.Qualified() << " \"" << caption << "\" is read in " << files.front();
  }
}

// The program reads a key's options only through the named places of
// store/func_key_opts.h (none of its layers touches the option bytes
// itself), and each place carries its editor caption. An item listed as
// unread has no place of its caption over its bits that the program names
// outside that header and the key editor, so a listed item that gained a
// reader fails here. A key may be read at another key type's place (TRAY
// SUBTL's EXEMPT TAX at the tenders'), so a caption is looked for in every
// namespace. The captions of the shared places (MANAGER REQUIRED?,
// COMPULSORY VALIDATION?) are kept by many key types, each at its own place
// read by its own code: they are looked for only in the namespaces the
// engine reads for the item's own key type. The shared places themselves
// are read for whichever key code their callers pass, which a search of
// the sources cannot tell apart; for them EnginePlaces is the list.
TEST_F(FuncKeyEditTest, NoItemListedAsUnreadIsReadThroughAPlaceOfItsCaption) {
  const std::vector<std::string> writers = {"store/func_key_opts.h",   "store/default_pgm.cpp",
                                            "store/defaults/",         "program/options/",
                                            "optmodel/",               "reports/listings/option_listings.cpp"};
  const std::vector<NamedPlace> named = NamedPlaces("store/func_key_opts.h");
  ASSERT_GT(named.size(), 100u) << "store/func_key_opts.h read";
  std::map<std::string, std::vector<std::string>> read;  // qualified name -> files
  std::set<std::string> shared;                          // captions of the shared places
  for (const NamedPlace& n : named) {
    if (std::vector<std::string> files = FilesNaming(n.Qualified(), writers); !files.empty())
      read[n.Qualified()] = files;
    if (n.scope == "fk") shared.insert(Normal(n.caption));
  }
  ASSERT_EQ(shared.size(), 2u);
  std::map<int, std::set<std::string>> scopes;  // key type -> namespaces the engine reads for it
  for (const PlaceOf& p : EnginePlaces())
    if (p.name != nullptr) scopes[p.type].insert(ScopeOf(p.name));
  for (const Unread& u : kReadNowhere) {
    const std::string caption = Normal(axFuncPgm[u.type - 1].captions[u.item]);
    SCOPED_TRACE("type " + std::to_string(u.type) + " item " + std::to_string(u.item) + " " + caption);
    const Bytes owned = Owned(Open(kCodeOfType[size_t(u.type - 1)], 0x00), u.item);
    for (const NamedPlace& n : named) {
      if (Normal(n.caption) != caption || !read.count(n.Qualified())) continue;
      if (shared.count(caption) && (n.scope == "fk" || !scopes[u.type].count(n.scope))) continue;
      const Bytes bits = BitsOf(n);
      for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] & owned[i]) {
          ADD_FAILURE() << "read as " << n.Qualified() << " in " << read[n.Qualified()].front();
          break;
        }
    }
  }
  // The option bytes themselves are named only where they are defined,
  // edited and listed, and where the default programming and the handheld
  // designer write them.
  for (const char* field : {"ubStatus1", "ubStatus2", "ubStatus3", "ubStatus4"})
    for (const std::string& file :
         FilesNaming(field, {"store/func_key.h", "store/func_key_opts.h", "store/default_pgm.cpp", "program/options/",
                             "optmodel/", "reports/listings/option_listings.cpp", "system/orderman_dlg.cpp"}))
      ADD_FAILURE() << field << " named in " << file;
}

}  // namespace
