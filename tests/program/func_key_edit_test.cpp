// The options of every item of the 47 key types, set as the key editor sets
// them (toggles and check boxes directly, value buttons through the entry
// dialogs of the screen bridge) and checked in the func_key record.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "program/options/func_key_edit.h"
#include "program/options/func_key_types.h"
#include "program/options/option_layout.h"
#include "store/bridge.h"
#include "store/options.h"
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
  // Copies the record into a plain byte array of the same size, so the tests can compare it byte
  // by byte without naming its fields.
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
  // Builds a run of `bits` ones starting at the lowest bit of the mask. A mask whose lowest bit is
  // 0x20 gives low = 5, so a 3-bit field owns 0x07 << 5 = 0xE0.
  const auto field = [&](int bits) { m[it.offset] = uint8_t(((1u << bits) - 1) << low); };
  switch (it.kind) {
    case item_kind::kYesNo:
      // Size 6 marks a group of six check boxes, not one toggle. FlagPlace gives each box a byte
      // relative to the item's offset and a mask; the masks are or-ed because boxes can share a
      // byte.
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
      // Text takes one byte per character, numbers two BCD digits per byte. The + 1 rounds an odd
      // count up: 7 digits own 4 bytes.
      for (int i = 0; i < (it.kind == item_kind::kText ? it.size : (it.size + 1) / 2); ++i)
        m[size_t(it.offset + i)] = 0xFF;
      break;
    default:
      // For bit fields the kind number itself carries the width: kind 6 is a field of 3 bits.
      field(it.kind - 3);
  }
  return m;
}

class FuncKeyEditTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    SetBridge(&rec_);
  }
  void TearDown() override {
    // The bridge is a member of the fixture, so it is unhooked here, before the fixture is
    // destroyed and the pointer would dangle.
    SetBridge(nullptr);
    StoreTest::TearDown();
  }
  // Every byte of the record set to `fill`, written, and an editor over it.
  FuncKeyEdit Open(int code, uint8_t fill) {
    Bytes b;
    b.fill(fill);
    // Key codes and key types count from 1, records and table entries from 0: code 18 is record
    // 17. The record is written before the editor is made, so that editing starts from the fill.
    EXPECT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, b.data(), b.size()), 0);
    return FuncKeyEdit(code, axFuncPgm[FuncKeyTypeOf(code) - 1]);
  }
  // An empty answer: the item opens no entry dialog.
  bool Edit(FuncKeyEdit& e, int item, const std::string& answer) {
    if (!answer.empty()) rec_.QueueAnswer(answer);
    // The function passed in stands for the port list and picks port 9; SetAndCheck expects that
    // same 9 for port fields.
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
          // Even boxes are set against the fill and odd ones in line with it, so neighbours get
          // opposite values: fill 0x00 gives on, off, on, off, on, off.
          ASSERT_TRUE(e.SetFlag(item, box, box % 2 == 0 ? fill == 0 : fill != 0));
          EXPECT_EQ(e.Flag(item, box), box % 2 == 0 ? fill == 0 : fill != 0);
        }
      } else {
        ASSERT_TRUE(e.SetBit(item, fill == 0));
        EXPECT_EQ(e.Bit(item), fill == 0);
        // The first choice is the text of a set bit, the second that of a clear one.
        EXPECT_EQ(e.BitText(item), it.choices[fill == 0 ? 0 : 1]);
      }
      break;
    case item_kind::kChoice: {
      // For a choice, size is the number of choices, so the last valid index is one less. The
      // popup is answered with that index as a number.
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
      // Without a maximum the value is a lone 1 in the last place; with one it is the maximum
      // padded with zeros, so 4 digits and a maximum of 99 give "0099". The maximum must not be
      // longer than the digit count, because the padding length is unsigned.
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
      const bool port = it.maximum == kPortFieldMax;
      const unsigned v = port ? 9u : unsigned(it.maximum);
      // A port field takes its value from the port function, so no answer is queued for it; one
      // left over would be taken by a later entry.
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
        // A fresh record and editor for each item keep one item's change out of the next one's
        // comparison.
        FuncKeyEdit e = Open(code, fill);
        // A zero-filled record holds digits; 0xFF bytes are no BCD, so the
        // numbers start from zero digits there too.
        const Bytes before = Raw(e.record());
        SetAndCheck(this, e, item, fill, edit);
        // Read back from the store, not from the editor, so an edit that changed only the editor's
        // copy fails here.
        const Bytes after = Raw(ReadFuncKey(code));
        EXPECT_EQ(after, Raw(e.record())) << "written at once";
        const Bytes owned = Owned(e, item);
        for (size_t i = 0; i < after.size(); ++i)
          EXPECT_EQ(after[i] & ~owned[i], before[i] & ~owned[i])
              << "type " << type << " item " << item << " byte " << i << " fill " << int(fill);
      }
    }
  }
  // An answer still queued would mean that some item did not open the entry it was expected to.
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
  // 3 << 5 is 0x60, and the five untouched low bits add 0x1F, which makes 0x7F.
  EXPECT_EQ(e.record().ubStatus3, 0x7F);
  EXPECT_FALSE(Edit(e, 16, "5")) << "the entry refuses more than 4";
  EXPECT_EQ(e.record().ubStatus3, 0x7F);
}

TEST_F(FuncKeyEditTest, PortFieldTakesThePortList) {
  FuncKeyEdit e = Open(23, 0x03);  // CHK ENDORSE: 4 bits from 0x01 of byte 20
  ASSERT_TRUE(e.Edit(3, [] { return 12; }, nullptr));
  // The old 3 has to be cleared first: or-ing 12 onto it would leave 0x0F.
  EXPECT_EQ(e.record().ubStatus1, 0x0C);
  // Port 0 is a valid pick that is stored, not a cancel.
  ASSERT_TRUE(e.Edit(3, [] { return 0; }, nullptr));
  EXPECT_EQ(e.record().ubStatus1, 0x00);
}

TEST_F(FuncKeyEditTest, ChoiceStoredAsBcdByteOrBitField) {
  FuncKeyEdit conv = Open(26, 0x00);
  // Here the popup is answered with the text of the choice instead of its index.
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
  // The same editor stays open, so the decimals must be looked up when the value is shown, not
  // kept from when it was opened.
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
  // The toggle changes only how the digits are read: 0012345 is 12.345 with the three decimals of
  // a percentage and 00123.45 with the system's two.
  EXPECT_EQ(e.ValueText(3), "00123.45");
}

TEST_F(FuncKeyEditTest, TipKeysUseShiftedFlagsAndTwoDigitPercent) {
  FuncKeyEdit e = Open(232, 0x00);
  // This must come before the entry, since the bit decides that item 3 takes a two-digit
  // percentage instead of an amount.
  ASSERT_TRUE(e.SetBit(4, true));  // PERCENTAGE
  ASSERT_TRUE(Edit(e, 3, "15"));
  EXPECT_EQ(e.ValueText(3), "15");
  EXPECT_EQ(e.record().aubAmount[3], 0x15);
  ASSERT_TRUE(e.SetFlag(6, 0, true));
  // Box 0 sits at 0x04, above the percentage bit 0x02, and together they make 0x06.
  EXPECT_EQ(e.record().ubStatus1, 0x06);
  ASSERT_TRUE(e.SetFlag(6, 0, false));
  EXPECT_EQ(e.record().ubStatus1, 0x02) << "the percentage bit stays";
  // The last box lies in the next status byte.
  ASSERT_TRUE(e.SetFlag(6, 5, true));
  EXPECT_EQ(e.record().ubStatus2, 0x02);
}

TEST_F(FuncKeyEditTest, SpecialCodesTakeTheirCaptionsAndDecimals) {
  EXPECT_EQ(Open(20, 0).Caption(4), "SLIP AUTOMATICALLY SERVICE CHECK?");
  EXPECT_EQ(Open(191, 0).Caption(4), "PRINT CHECK AUTOMATICALLY SERVICE CHK?");
  FuncKeyEdit conv = Open(26, 0x00);
  // Item 6 sets the number of decimals that item 3 is shown with.
  ASSERT_TRUE(Edit(conv, 6, "4"));
  EXPECT_EQ(conv.ValueText(3), "0000.0000");
  FuncKeyEdit mod = Open(136, 0x00);
  ASSERT_TRUE(Edit(mod, 9, "7"));
  const std::vector<std::string> lines = rec_.TakeLines();
  ASSERT_FALSE(lines.empty());
  // The entry dialog uses a shorter prompt than the item's caption, which is checked below.
  EXPECT_NE(lines.back().find("num VALUE OF AFFECTED DIGIT ->"), std::string::npos) << lines.back();
  EXPECT_EQ(mod.Caption(9), "VALUE OF AFFECTED DIGIT (0-9) OF PLU");
}

TEST_F(FuncKeyEditTest, FullNameHasNoTerminatorAndShowsWhole) {
  FuncKeyEdit e = Open(1, 0x00);
  ASSERT_TRUE(Edit(e, 2, "ABCDEFGHIJKLMNOP"));
  // Sixteen characters fill the field with no room for a zero byte, so the length is given
  // explicitly.
  EXPECT_EQ(std::string(e.record().acName, 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(e.ValueText(2), "ABCDEFGHIJKLMNOP");
}

}  // namespace
