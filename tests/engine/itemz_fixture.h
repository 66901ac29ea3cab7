// A laid-out terminal with PLUs, status groups and a tax programmed, and
// item records built the way the registration keys build them, for tests
// of the itemizer and the line amounts.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "store/context.h"
#include "engine/sale/itemizer.h"
#include "store/itemz.h"
#include "engine/sale/line_amounts.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "engine/sale/tax.h"
#include "engine/register_fixture.h"

// Programs five status groups and the tax table, then offers builders for item records and short
// readers of the results. A test usually adds a PLU, appends records built by Plu, Line or
// Correction, runs Pass over the buffer and reads quantities and totals through the accessors.
class ItemzTest : public RegisterTest {
 protected:
  // Status groups.
  static constexpr int kPlain = 1;      // taxable by tax 1
  static constexpr int kScale = 2;      // scaleable
  static constexpr int kCondiment = 3;  // condiment, price added to the main PLU
  static constexpr int kGallon = 4;     // gallonage
  static constexpr int kNoTax = 5;      // taxable by none

  void SetUp() override {
    RegisterTest::SetUp();
    SetGroup(kPlain, 0x02, 0, 0);
    SetGroup(kScale, 0x02, 0, stgrp::kScaleable);
    SetGroup(kCondiment, 0, stgrp::kCondiment, 0, stgrp::kAddCondPrice);
    SetGroup(kGallon, 0, 0, stgrp::kGallonage);
    SetGroup(kNoTax, 0, 0, 0);
    SetTax(1, 8250);  // 8.250 % add-on
    // The other taxes get rate 0, so that tax 1 alone accounts for any tax amount.
    for (int k = 2; k <= kTaxCount; ++k) SetTax(k, 0);
    ctx_->swFocusItem = -1;
  }

  // Fills from the last byte backwards, two digits at a time: 8250 in three bytes becomes 00 82
  // 50. Digits that do not fit are dropped silently.
  static void PutBcd(uint64_t value, uint8_t* bcd, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value /= 100) bcd[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
  }
  static void SetGroup(int n, uint8_t taxes, uint8_t b13, uint8_t b14, uint8_t b19 = 0) {
    uint8_t g[stgrp::kSize] = {};
    // Reads the record first so that the bytes not set here keep their values. Groups count from 1
    // and records from 0.
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, g), 1);
    g[12] = taxes;
    g[13] = b13;
    g[14] = b14;
    g[19] = b19;
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(n - 1), 1, g), 0);
  }
  static void SetTax(int tax, uint32_t rate) {
    tax_rec r{};
    PutBcd(rate, r.aubRate, 3);
    ASSERT_EQ(PutFileRec(F_TAXTBL, uint16_t(tax - 1), 1, &r), 0);
  }
  static void Option(const OptBit& o, int value) { ASSERT_EQ(::SetOpt(o, value), 0); }

  // Adds PLU `code` with the price of entry 0; its record number.
  static uint16_t AddPlu(uint64_t code, int32_t price, const char* desc = "ITEM", uint8_t flags = kPluPreset) {
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    // The description is padded with spaces and has no end byte; a longer text is cut.
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, desc, std::min(std::strlen(desc), sizeof p.acDesc));
    p.ubFlags = flags;
    PutBcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    int position = 0, record = 0;
    // The search gives both the place in the code order and the record number; item lines refer to
    // the record.
    EXPECT_EQ(BinSrh(p.aubPluCode, &position, &record), 1);
    return uint16_t(record);
  }

  // A PLU line as the registration builds it.
  static itemz_rec Plu(uint16_t record, int32_t price, int status = kPlain) {
    itemz_rec r{};
    r.ubType = ITM_PLU;
    r.slPrice = price;
    r.uwStatus = uint16_t(status);
    r.uwPluRec = record;
    // The bits differ from those of the status group: tax 1 is 0x01 here but 0x02 in byte 12 of
    // the group.
    r.ubTax = status == kPlain || status == kScale ? 0x01 : 0x00;
    r.ubGroup = 1;
    GetPLUCode(record, r.aubCode);
    return r;
  }
  static itemz_rec Line(uint8_t type) {
    itemz_rec r{};
    r.ubType = type;
    return r;
  }
  static itemz_rec Correction(int start, int end, int code = 241) {
    itemz_rec r = Line(ITM_CORR);
    // A correction uses the same bytes as a PLU line under another layout, so its fields must be
    // set through itm_pcnt.
    itm_pcnt* c = reinterpret_cast<itm_pcnt*>(&r);
    c->uwCode = uint16_t(code);
    c->uwStart = uint16_t(start);
    c->uwEnd = uint16_t(end);
    r.ubFlag2 = kItm2NoDisp;
    r.ubFlag3 = kItm3NoJournal | kItm3NoReceipt;
    return r;
  }

  // Only stores the line; the totals below are worked out by Pass.
  int Append(const itemz_rec& r) { return Itemz2Buffer(ctx_, &r, kInsAppend, nullptr); }
  int Pass(uint16_t* line = nullptr, int mode = kItemzKey) { return MngItemz(ctx_, nullptr, line, mode); }

  itemz_tbl* T() { return ctx_->pxItemzTbl; }
  itemz_rec* Rec(int i) { return ItemRec(T(), i); }
  itemz_aux* Aux(int i) { return ItemAux(T(), i); }
  int32_t Qty(int i) { return Rec(i)->slQty; }
  tax_blk* Acc() { return TransTaxBlk(ctx_); }
  int32_t Total() { return Acc()->axAble[TAX_REC_SALE].slTotal; }
  int32_t Taxable1() { return Acc()->axAble[TAX_REC_SALE].aslTaxable[0]; }
  int32_t Tax1() { return Acc()->aslTax[0][0]; }
};
