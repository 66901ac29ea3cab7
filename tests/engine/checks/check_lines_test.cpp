// Check lines in the register context: a check's lines loaded in front of
// or behind the sale with their references shifted, the sale written back
// into a check header and its lines (never cut), the reversal of what a
// stored check already posted, and the close of a paid check.
#include "engine/checkfile/open_check.h"
#include "engine/checks/check_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/sale.h"
#include "engine/sale/tax.h"
#include "engine/core/key_codes.h"
#include "engine/tender/tender.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/options.h"

namespace {

constexpr int kPluKey = 167, kRecallChk1 = 197, kPcntKey = 157, kCorrKey = 30;

class CheckLinesTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);  // this terminal keeps track 1
    SetCheckRemote(nullptr);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    // Five PLU lines as a rung sale leaves them, then a fresh sale.
    for (const char* plu : {"1", "2", "3", "4", "5"}) ASSERT_EQ(Key(kPluKey, plu), 0);
    plus_.assign(T()->items, T()->items + 5 * kItemzRecSize);
    NewSale();
    Lines();
  }

  itemz_tbl* T() { return ctx_->pxItemzTbl; }
  itemz_rec* Line(int i) { return ItemRec(T(), i); }
  itm_pcnt* Pcnt(int i) { return reinterpret_cast<itm_pcnt*>(Line(i)); }
  int Count() { return T()->count; }

  void NewSale() {
    ctx_->ubState = ST_READY;
    InitSaleTrans(ctx_, 10);
    ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 0;
    ctx_->ubState = ST_START;
  }
  static itemz_rec Percent(int start, int end, int code = kPcntKey) {
    itemz_rec r{};
    r.ubType = ITM_PCNT;
    auto* p = reinterpret_cast<itm_pcnt*>(&r);
    p->uwCode = uint16_t(code);
    p->uwStart = uint16_t(start);
    p->uwEnd = uint16_t(end);
    return r;
  }
  static itemz_rec Corr(int start, int end) {
    itemz_rec r = Percent(start, end, kCorrKey);
    r.ubType = ITM_CORR;
    return r;
  }
  static itemz_rec Separator() {
    itemz_rec r{};
    r.ubType = ITM_LINE;
    r.ubFlag4 = 5;
    r.ubTax = 1;
    return r;
  }
  itemz_rec Plu(int n) { return *reinterpret_cast<const itemz_rec*>(plus_.data() + (n - 1) * kItemzRecSize); }
  // Puts lines straight into the sale, as computed.
  void Put(const std::vector<itemz_rec>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      *Line(int(i)) = lines[i];
      *ItemAux(T(), int(i)) = itemz_aux{};
    }
    T()->count = T()->computed = uint16_t(lines.size());
  }
  // The percent key as a SALE (sale) or an ITEM key.
  static void SaleKey(int code, bool sale) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    k.ubStatus2 = uint8_t(sale ? (k.ubStatus2 | 0x08) : (k.ubStatus2 & ~0x08));
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }

  // The context's check buffer holding check `number` with `lines`.
  check_head& Check(int number, const std::vector<itemz_rec>& lines) {
    std::memset(ctx_->pubPbal, 0, kCheckHeadSize + lines.size() * kItemRecSize);
    check_head& h = *reinterpret_cast<check_head*>(ctx_->pubPbal);
    h.aubNumber[4] = uint8_t(number);
    h.uwLines = uint16_t(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
      std::memcpy(ctx_->pubPbal + kCheckHeadSize + i * kItemRecSize, &lines[i], kItemRecSize);
    return h;
  }
  // A check of track 1 created and stored, then opened (held) into the check buffer.
  void OpenStored(int number, const std::vector<itemz_rec>& lines) {
    check_head& h = Check(number, lines);
    h.uwEmployee = 1;
    const std::vector<uint8_t> copy(ctx_->pubPbal, ctx_->pubPbal + kCheckBufSize);
    ASSERT_EQ(MngCheck(ctx_, F_CHK_TBL1, kRecallChk1, kChkOpCreate, ctx_->pubPbal), 0);
    std::memcpy(ctx_->pubPbal, copy.data(), copy.size());
    ASSERT_EQ(MngCheck(ctx_, F_CHK_TBL1, kRecallChk1, kChkOpStore, ctx_->pubPbal), 0);
    std::memcpy(ctx_->pubPbal, copy.data(), kCheckHeadSize);
    ASSERT_GE(MngCheck(ctx_, F_CHK_TBL1, kRecallChk1, kChkOpOpen, ctx_->pubPbal), 0);
    ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 1;
    ctx_->ubCheckTrack = 0;
    std::memcpy(ctx_->aubCheckNo, h.aubNumber, 5);
  }
  // Whether check `number` is in the file of `file`.
  bool Stored(int number, int file = F_CHK_TBL1) {
    std::vector<uint8_t> b(kCheckBufSize, 0);
    reinterpret_cast<check_head*>(b.data())->aubNumber[4] = uint8_t(number);
    return CheckHandle(ctx_, file, kRecallChk1, 1, kChkOpExists, b.data(), 0, 0, 0) == -15;
  }

  std::vector<uint8_t> plus_;
};

// Loading a check in front of the sale (mode 0) or behind it (mode 1).
TEST_F(CheckLinesTest, RecalledLinesGoInFrontWithASeparatorOrBehindWithout) {
  const struct {
    const char* name;
    int mode;
    int check_lines;
    bool sale_key;
    int count, separator, pcnt_at, start, end;
  } cases[] = {
      {"recall, item key", 0, 3, false, 7, 3, 6, 4, 6},
      {"recall, sale key keeps its start", 0, 3, true, 7, 3, 6, 0, 6},
      {"recall of a check without lines", 0, 0, false, 3, -1, 2, 0, 2},
      {"ADD CHECK", 1, 3, false, 6, -1, 2, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewSale();
    SaleKey(kPcntKey, c.sale_key);
    Put({Plu(4), Plu(5), Percent(0, 2)});
    std::vector<itemz_rec> lines;
    for (int i = 1; i <= c.check_lines; ++i) lines.push_back(Plu(i));
    Check(7, lines);
    ASSERT_EQ(RecallItemize(ctx_, ctx_->pubPbal, c.mode), 0);
    ASSERT_EQ(Count(), c.count);
    int separators = 0;
    for (int i = 0; i < Count(); ++i) separators += Line(i)->ubType == ITM_LINE;
    EXPECT_EQ(separators, c.separator >= 0 ? 1 : 0);
    if (c.separator >= 0) {
      EXPECT_EQ(Line(c.separator)->ubType, ITM_LINE);
    }
    ASSERT_EQ(Line(c.pcnt_at)->ubType, ITM_PCNT);
    EXPECT_EQ(Pcnt(c.pcnt_at)->uwStart, c.start);
    EXPECT_EQ(Pcnt(c.pcnt_at)->uwEnd, c.end);
    // The check's lines are computed again: each PLU line counts its one unit.
    for (int i = 0; i < Count(); ++i) {
      if (Line(i)->ubType == ITM_PLU) {
        EXPECT_EQ(Line(i)->slQty, 100) << i;
      }
    }
    EXPECT_EQ(std::memcmp(ctx_->aubCheckNo, ctx_->pubPbal + 1, 5), 0);
  }
}

// The floor plan is a file of single bytes: a table of the map gets the
// check's guests and amount at its own place, its neighbours keep theirs.
TEST_F(CheckLinesTest, TheMapTableTakesTheGuestsAndAmount) {
  const int at = (2 * 30 + 4) * 52;  // floor 2, table slot 4
  ctx_->ubTblMngOpen = 1;
  ctx_->ubTblMngFloor = 2;
  ctx_->uwTblMngIdx = 4;
  SaveTableMng(ctx_, 6, 12345);
  uint8_t rec[2 * 52] = {};
  ASSERT_GT(GetFileRec(F_G_TABLE, uint16_t(at), sizeof rec, rec), 0);
  uint16_t guests = 0;
  int32_t amount = 0;
  std::memcpy(&guests, rec + 12, 2);
  std::memcpy(&amount, rec + 16, 4);
  EXPECT_EQ(guests, 6);
  EXPECT_EQ(amount, 12345);
  EXPECT_EQ(std::count(rec + 52, rec + sizeof rec, 0), 52) << "the next table is untouched";
  ctx_->ubTblMngOpen = 0;
}

TEST_F(CheckLinesTest, ARecallThatDoesNotFitOrIsOpenOnTheHandheldSideChangesNothing) {
  alloc_para a = *MemAllocRec();
  a.uwCheckLines = 4;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  NewSale();
  Put({Plu(1), Plu(2)});
  Check(7, {Plu(1), Plu(2), Plu(3)});
  const std::vector<uint8_t> before(T()->items, T()->items + 2 * kItemzRecSize);
  EXPECT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), -5);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(std::memcmp(before.data(), T()->items, before.size()), 0);

  // Two lines fit, the separator does not: the check goes in front without it.
  Check(7, {Plu(3), Plu(1)});
  ASSERT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), 0);
  EXPECT_EQ(Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Line(i)->ubType, ITM_PLU);

  NewSale();
  remote_global* ord = GetORDpxgp();
  ord->ubChkOpen1 = 1;
  ord->aubCheckNo[4] = 7;
  Check(7, {Plu(1)});
  EXPECT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), -74);
  EXPECT_EQ(Count(), 0);
  ord->ubChkOpen1 = 0;
  ord->aubCheckNo[4] = 0;
}

// What the check posted when it was stored comes off the counters, for
// every tax it exempts, tax 6 like taxes 1 to 5.
TEST_F(CheckLinesTest, ARecallReversesTheTaxableAndExemptSalesTheStoreHadPosted) {
  for (int tax = 1; tax <= 6; ++tax) {
    SCOPED_TRACE(tax);
    NewSale();
    check_head& h = Check(7, {});
    tax_blk taxes{};
    taxes.axAble[TAX_REC_SALE].aslTaxable[tax - 1] = 500;
    taxes.axAble[TAX_REC_SALE].slTotal = 500;
    std::memcpy(h.aubTaxBlk, &taxes, sizeof taxes);
    h.slExempt = int32_t(1u << (tax - 1));
    ASSERT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), 0);
    EXPECT_EQ(ctx_->axFinCntl[41 + tax].amount, -500);  // "TAXn SALES"
    EXPECT_EQ(ctx_->axEmpCntl[1 + tax].amount, -500);
    EXPECT_EQ(ctx_->axFinCntl[53 + tax].amount, -500);  // "XMPTAXn SALES"
    EXPECT_EQ(ctx_->axEmpCntl[13 + tax].amount, -500);
    EXPECT_EQ(TransTaxBlk(ctx_)->axAble[TAX_REC_SALE].slTotal, 500);
  }
}

// The sale's own mix-and-match counts survive a recall: the check's lines
// are counted with the counters set aside.
TEST_F(CheckLinesTest, ARecallKeepsTheSalesMixAndMatchCounters) {
  Put({Plu(4)});
  ctx_->aswMnmCnt[2] = 5;
  ctx_->aswMnmSets[2] = -3;
  ctx_->aswMnmSets[199] = 127;
  Check(7, {Plu(1), Plu(2)});
  ASSERT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), 0);
  EXPECT_EQ(ctx_->aswMnmCnt[2], 5);
  EXPECT_EQ(ctx_->aswMnmSets[2], -3);
  EXPECT_EQ(ctx_->aswMnmSets[199], 127);
  check_head h{};
  h.uwLines = 1;
  SavePrevMnm(ctx_, 0, &h);
  EXPECT_EQ(ctx_->aswMnmCnt[2], 5);
  EXPECT_EQ(ctx_->aswMnmSets[199], 127);
}

// The taxes a stored check posted come off at its recall (the close posts
// the whole sale again), with the taxable amounts of its pending mix and
// match; the balance does not count the check twice.
TEST_F(CheckLinesTest, ARecalledChecksTaxesAndMixAndMatchTaxablesComeOff) {
  tax_rec rate{};
  rate.aubRate[0] = 0x01;  // 10.000 % add-on
  ASSERT_EQ(PutFileRec(F_TAXTBL, 0, 1, &rate), 0);
  for (const bool exempt : {false, true}) {
    SCOPED_TRACE(exempt);
    NewSale();
    std::memset(ctx_->axFinCntl, 0, sizeof ctx_->axFinCntl);
    std::memset(ctx_->axEmpCntl, 0, sizeof ctx_->axEmpCntl);
    check_head& h = Check(7, {});
    tax_blk taxes{};
    taxes.axAble[TAX_REC_SALE].aslTaxable[0] = 1000;
    taxes.axAble[TAX_REC_SALE].slTotal = 1000;
    std::memcpy(h.aubTaxBlk, &taxes, sizeof taxes);
    h.slExempt = exempt ? 0x01 : 0;
    tax_able& pending = *PendingTaxable(ctx_);
    pending = tax_able{};
    pending.aslTaxable[0] = -100;  // a mix-and-match discount not yet settled
    pending.slTotal = -100;
    SavePrevMnm(ctx_, 0, &h);
    EXPECT_EQ(ctx_->axFinCntl[42].amount, 100);  // "TAX1 SALES"
    EXPECT_EQ(ctx_->axEmpCntl[2].amount, 100);
    EXPECT_EQ(ctx_->axFinCntl[48].amount, exempt ? 0 : -90);  // "TAX1": 10 % of 900
    EXPECT_EQ(ctx_->axEmpCntl[8].amount, exempt ? 0 : -90);
    EXPECT_EQ(PendingTaxable(ctx_)->slTotal, -100);
    EXPECT_EQ(PendingTaxable(ctx_)->aslTaxable[0], -100);
  }
}

// The previous mix-and-match buffers never run over: the recall goes on.
TEST_F(CheckLinesTest, FullPreviousMixAndMatchBuffersShowAnErrorAndTheRecallGoesOn) {
  Put({Plu(4)});
  ctx_->uwVxOldCnt = kMaxTransLines - 1;
  Check(7, {Plu(1), Plu(2)});
  Lines();
  ASSERT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), 0);
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(ctx_->uwVxOldCnt, kMaxTransLines - 1);
  const std::vector<std::string> shown = Lines();
  EXPECT_FALSE(Tagged(shown, "err").empty());
  EXPECT_EQ(Tagged(shown, "err").front().rfind("err -177", 0), 0u);

  // A recall into an empty sale starts the buffers again.
  NewSale();
  Check(7, {Plu(1), Plu(2)});
  ASSERT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), 0);
  EXPECT_EQ(ctx_->uwVxOldCnt, 2);
}

TEST_F(CheckLinesTest, StoringDropsTheSeparatorAndLowersTheRangesAfterIt) {
  SaleKey(kPcntKey, false);
  Put({Plu(1), Plu(2), Plu(3), Separator(), Plu(1), Plu(2), Percent(4, 6), Corr(0, 5)});
  std::vector<uint8_t> buf(kCheckBufSize, 0);
  auto* head = reinterpret_cast<check_head*>(buf.data());
  ASSERT_EQ(CheckLineUpdate(ctx_, head, 50), 0);
  ASSERT_EQ(head->uwLines, 7);
  auto stored = [&](int i) { return reinterpret_cast<itemz_rec*>(buf.data() + kCheckHeadSize + i * kItemRecSize); };
  for (int i = 0; i < 7; ++i) {
    EXPECT_NE(stored(i)->ubType, ITM_LINE) << i;
    EXPECT_TRUE(stored(i)->ubFlag3 & kItm3InCheck) << i;
  }
  const auto* pcnt = reinterpret_cast<itm_pcnt*>(stored(5));
  EXPECT_EQ(pcnt->uwStart, 3);
  EXPECT_EQ(pcnt->uwEnd, 5);
  const auto* corr = reinterpret_cast<itm_pcnt*>(stored(6));  // a range around the separator: its end only
  EXPECT_EQ(corr->uwStart, 0);
  EXPECT_EQ(corr->uwEnd, 4);
}

// A check is stored whole or not at all.
TEST_F(CheckLinesTest, MoreLinesThanTheLimitWriteNothingAndAnswerBufferFull) {
  Put({Plu(1), Plu(2), Plu(3), Separator(), Plu(1)});
  std::vector<uint8_t> buf(kCheckBufSize, 0xAB);
  auto* head = reinterpret_cast<check_head*>(buf.data());
  head->uwLines = 2;
  const std::vector<uint8_t> before = buf;
  EXPECT_EQ(CheckLineUpdate(ctx_, head, 3), -5);
  EXPECT_EQ(buf, before);
  EXPECT_EQ(CheckLineUpdate(ctx_, head, 4), 0);  // the separator is not stored
  EXPECT_EQ(head->uwLines, 4);
}

TEST_F(CheckLinesTest, TheHeaderTakesTheSale) {
  Put({Plu(1), Plu(2)});
  ctx_->aubCheckNo[4] = 0x12;
  ctx_->aubTableNo[1] = 0x05;
  ctx_->uwGuests = 3;
  ctx_->slPrepaid = 150;
  ctx_->ulKpOrderNo = 4711;
  TransTaxBlk(ctx_)->axAble[TAX_REC_SALE].slTotal = 200;
  check_head head{};
  head.uwLines = 1;
  head.uwEmployee = 2;
  std::memcpy(head.aubTaxBlk, TransTaxBlk(ctx_), sizeof(tax_blk));
  CheckHdUpdate(ctx_, &head, 0);
  EXPECT_EQ(head.aubNumber[4], 0x12);
  EXPECT_EQ(head.aubTable[1], 0x05);
  EXPECT_EQ(head.uwGuests, 3);
  EXPECT_EQ(head.uwPrevLines, 1);
  EXPECT_EQ(head.uwLines, 2);
  EXPECT_EQ(head.slTotal, 200);
  EXPECT_EQ(head.slPrepaid, 150);
  EXPECT_EQ(head.ulKpOrder, 4711u);
  EXPECT_EQ(head.uwEmployee, 2);  // another employee's check stays his

  // With automatic transfer and the employee's permission, the check follows him.
  ASSERT_EQ(SetOpt(track::kAutoTransferCheck, 1), 0);
  ctx_->aubAuth[kAuthPermBase + 1] |= 0x04;
  head.aubNumber[4] = 0x99;
  CheckHdUpdate(ctx_, &head, 1);
  EXPECT_EQ(head.uwEmployee, 1);
  EXPECT_EQ(head.aubNumber[4], 0x99);  // kept
}

TEST_F(CheckLinesTest, HeldItemsCountInWholeUnits) {
  itemz_rec held1 = Plu(1), held2 = Plu(2), voided = Plu(3), plain = Plu(1);
  held1.ubFlag30 |= kItm30Held;
  held1.slQty = 100;
  held2.ubFlag30 |= kItm30Held;
  held2.slQty = 250;
  voided.ubFlag30 |= kItm30Held;
  voided.ubFlag2 |= kItm2PvVoid;
  Put({held1, held2, voided, plain});
  EXPECT_EQ(CntHoldItem(ctx_), 4);
  held2.slQty = INT32_MIN;  // a stored quantity at its lowest
  Put({held1, held2});
  EXPECT_EQ(CntHoldItem(ctx_), 1 + 21474837);
  alloc_para a = *MemAllocRec();
  a.ubFlags1 &= uint8_t(~kAllocSoftCheck);
  ASSERT_GE(Apply(a), 0);
  Put({held1, held2});
  EXPECT_EQ(CntHoldItem(ctx_), 0);  // hard checks keep no lines
}

TEST_F(CheckLinesTest, ReferencesShiftWithTheLinesTheyPointAt) {
  SaleKey(kPcntKey, true);
  SaleKey(kPcntKey + 1, false);
  const struct {
    const char* name;
    itemz_rec line;
    uint8_t state;
    int start, end;
  } cases[] = {
      {"sale key from the first line keeps its start", Percent(2, 4), ST_START, 2, 6},
      {"sale key after the first line moves", Percent(3, 4), ST_START, 5, 6},
      {"item key moves", Percent(2, 4, kPcntKey + 1), ST_START, 4, 6},
      {"correction from the first line moves", Corr(2, 4), ST_START, 4, 6},
      {"correction before the first line stays", Corr(1, 4), ST_START, 1, 4},
      {"in ADD CHECK a correction always moves", Corr(1, 4), ST_ADDCHK, 3, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put({Plu(1), Plu(2), c.line});
    ctx_->ubState = c.state;
    AdjustPercent(ctx_, 2, 3, 2, 0, 0);
    EXPECT_EQ(Pcnt(2)->uwStart, c.start);
    EXPECT_EQ(Pcnt(2)->uwEnd, c.end);
  }
  // A range that would begin before line 0 is not written.
  ctx_->ubState = ST_START;
  Put({Percent(1, 3, kPcntKey + 1)});
  AdjustPercent(ctx_, 0, 1, -2, 0, 0);
  EXPECT_EQ(Pcnt(0)->uwStart, 1);

  // Kitchen entries of the moved lines follow by the kitchen delta.
  uint8_t* kp = ctx_->pubKpItem;
  std::memset(kp, 0, 3 * kKpItemSize);
  const uint16_t at[3] = {1, 3, 4};
  for (int j = 0; j < 3; ++j) std::memcpy(kp + j * kKpItemSize + 6, &at[j], 2);
  kp[2 * kKpItemSize + 4] = 0x40;  // counts lines in its first word
  kp[2 * kKpItemSize] = 7;
  ctx_->swKpItemCnt = 3;
  EXPECT_EQ(AdjustPercent(ctx_, 3, 5, 1, 2, 0), 1);
  uint16_t v[3];
  for (int j = 0; j < 3; ++j) std::memcpy(&v[j], kp + j * kKpItemSize + 6, 2);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 5);
  EXPECT_EQ(v[2], 6);
  EXPECT_EQ(kp[2 * kKpItemSize], 9);
  ctx_->swKpItemCnt = 0;
}

TEST_F(CheckLinesTest, InsertAtTheTopMovesTheSaleAndAFullTableRefusesIt) {
  SaleKey(kPcntKey + 1, false);
  Put({Plu(1), Plu(2), Percent(0, 2, kPcntKey + 1)});
  itemz_rec pbal{};
  pbal.ubType = ITM_PBAL;
  pbal.ubFlag4 = 5;
  ASSERT_EQ(InsertItem(ctx_, &pbal), 0);
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(Line(0)->ubType, ITM_PBAL);
  EXPECT_EQ(Pcnt(3)->uwStart, 1);
  EXPECT_EQ(Pcnt(3)->uwEnd, 3);
  PopItemize(ctx_, 1);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Line(0)->ubType, ITM_PLU);
  EXPECT_EQ(Pcnt(2)->uwStart, 0);
  EXPECT_EQ(Pcnt(2)->uwEnd, 2);

  // With soft checks a sale that reaches the lines per check gets no room.
  alloc_para a = *MemAllocRec();
  a.uwCheckLines = 4;
  ASSERT_GE(Apply(a), 0);
  Put({Plu(1), Plu(2), Percent(0, 2, kPcntKey + 1)});
  EXPECT_EQ(PushItemize(ctx_, 1, 0, 1, 0, 0), -5);
  EXPECT_EQ(Count(), 3);
}

// Room is made whatever the allocation: without tracking files a P/BAL line
// at the top still moves the sale down, and a failed replace at the end
// leaves no line behind.
TEST_F(CheckLinesTest, InsertAndReplaceNeverOverwriteOrLeaveALine) {
  alloc_para a = *MemAllocRec();
  a.uwTrackFiles = 0;
  ASSERT_GE(Apply(a), 0);
  SaleKey(kPcntKey + 1, false);
  Put({Plu(1), Plu(2), Percent(0, 2, kPcntKey + 1)});
  itemz_rec pbal{};
  pbal.ubType = ITM_PBAL;
  ASSERT_EQ(InsertItem(ctx_, &pbal), 0);
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(Line(0)->ubType, ITM_PBAL);
  EXPECT_EQ(Line(1)->aubCode[8], Plu(1).aubCode[8]);
  EXPECT_EQ(Pcnt(3)->uwStart, 1);
  EXPECT_EQ(Pcnt(3)->uwEnd, 3);
  PopItemize(ctx_, 1);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Line(0)->aubCode[8], Plu(1).aubCode[8]);

  a = *MemAllocRec();
  a.uwTrackFiles = 2;
  a.uwCheckLines = 3;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  Put({Plu(1), Plu(2), Plu(3)});
  EXPECT_EQ(ReplaceItem(ctx_, 3, &pbal), -5);  // soft checks: the check is full
  EXPECT_EQ(Count(), 3);
}

TEST_F(CheckLinesTest, TheTenderPreparesTheOpenChecksTaxesAndRefusesOthersChecks) {
  check_head& h = Check(7, {Plu(1), Plu(2)});
  h.uwEmployee = 2;
  tax_blk* trans = TransTaxBlk(ctx_);
  trans->axAble[TAX_REC_SALE].slTotal = 300;
  trans->axAble[TAX_REC_HASH].slTotal = 40;
  trans->aslTax[1][kTaxCount] = 21;
  reinterpret_cast<tax_blk*>(h.aubTaxBlk)->axAble[TAX_REC_HASH].slTotal = 10;
  auto head_taxes = [&] { return *reinterpret_cast<const tax_blk*>(h.aubTaxBlk); };
  key_event cash = Event(kFcCash), other = Event(kFcFoodStamp);

  EXPECT_EQ(CheckPrep(ctx_, &cash), 0);  // no check open: nothing is taken over
  EXPECT_EQ(head_taxes().axAble[TAX_REC_SALE].slTotal, 0);
  ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 1;

  // Only the last payer of a split payment closes the check's taxes.
  ctx_->ubSplitCnt = 3;
  ctx_->ubSplitIdx = 1;
  EXPECT_EQ(CheckPrep(ctx_, &cash), 0);
  EXPECT_EQ(head_taxes().axAble[TAX_REC_SALE].slTotal, 0);
  ctx_->ubSplitIdx = 2;
  EXPECT_EQ(CheckPrep(ctx_, &cash), 2);  // soft checks: the lines the check already posted
  EXPECT_EQ(head_taxes().axAble[TAX_REC_SALE].slTotal, 300);
  EXPECT_EQ(head_taxes().axAble[TAX_REC_HASH].slTotal, 50);  // hash lines add up
  EXPECT_EQ(head_taxes().aslTax[1][kTaxCount], 21);
  ctx_->ubSplitCnt = ctx_->ubSplitIdx = 0;

  // Other keys: guest-check entries only, and the owner rule.
  ctx_->aubAuth[kAuthPermBase + 0] = 0x20;
  EXPECT_EQ(CheckPrep(ctx_, &other), -106);
  ctx_->aubAuth[kAuthPermBase + 0] = 0x80;
  ctx_->aubAuth[kAuthPermBase + 1] = 0;
  EXPECT_EQ(CheckPrep(ctx_, &other), -62);
  h.uwEmployee = 1;
  EXPECT_EQ(CheckPrep(ctx_, &other), 2);
}

// An interrupted employee's sale comes back whatever the kind of checks.
TEST_F(CheckLinesTest, AnInterruptedSaleIsLoadedAlsoWithHardChecks) {
  alloc_para a = *MemAllocRec();
  a.ubFlags1 &= uint8_t(~kAllocSoftCheck);
  ASSERT_GE(Apply(a), 0);
  NewSale();
  std::memset(ctx_->pubClk, 0, kCheckHeadSize + 2 * kItemRecSize);
  auto& h = *reinterpret_cast<check_head*>(ctx_->pubClk);
  h.uwLines = 2;
  for (int i = 0; i < 2; ++i) {
    const itemz_rec r = Plu(i + 1);
    std::memcpy(ctx_->pubClk + kCheckHeadSize + i * kItemRecSize, &r, kItemRecSize);
  }
  ASSERT_EQ(RecallItemize(ctx_, ctx_->pubClk, 2), 0);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Line(0)->ubType, ITM_PLU);
  EXPECT_EQ(Line(1)->ubType, ITM_PLU);
  EXPECT_EQ(Line(2)->ubType, ITM_LINE);
  // A recalled check's lines stay in the store with hard checks.
  NewSale();
  Check(7, {Plu(1), Plu(2)});
  ASSERT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), 0);
  EXPECT_EQ(Count(), 0);
}

// A check recalled over an interrupted sale: only the check's own lines go
// to the previous mix-and-match buffers; the parked sale then joins its count.
TEST_F(CheckLinesTest, ARecallOverAParkedSaleKeepsOnlyTheChecksLinesForMixAndMatch) {
  std::memset(ctx_->pubClk, 0, kCheckHeadSize + 2 * kItemRecSize);
  auto& parked = *reinterpret_cast<check_head*>(ctx_->pubClk);
  parked.uwLines = 2;
  parked.slTotal = 200;
  for (int i = 0; i < 2; ++i) {
    const itemz_rec r = Plu(i + 1);
    std::memcpy(ctx_->pubClk + kCheckHeadSize + i * kItemRecSize, &r, kItemRecSize);
  }
  ctx_->ubClkChkOpen = 1;
  ASSERT_EQ(RecallItemize(ctx_, ctx_->pubClk, 2), 0);
  ASSERT_EQ(Count(), 3);
  const int before = ctx_->uwVxOldCnt;

  check_head& h = Check(7, {Plu(3), Plu(4)});
  h.slTotal = 300;
  ASSERT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), 0);
  EXPECT_EQ(Count(), 5);  // no separator: the parked sale has lines
  EXPECT_EQ(ctx_->uwVxOldCnt, before + 2);
  EXPECT_EQ(h.uwLines, 4);
  EXPECT_EQ(h.slTotal, 500);
  ctx_->ubClkChkOpen = 0;
}

// A paid check closes only with the last share of a split payment.
TEST_F(CheckLinesTest, ASplitPaymentInThreeSharesClosesTheCheckAtTheThird) {
  OpenStored(7, {Plu(1), Plu(2)});
  ctx_->ubSplitCnt = 3;
  key_event cash = Event(kFcCash);
  for (int share = 0; share < 3; ++share) {
    ctx_->ubSplitIdx = uint8_t(share);
    EXPECT_EQ(CheckEnd(ctx_, &cash), 0);
    EXPECT_EQ(Stored(7), share < 2) << share;
  }
  ctx_->ubSplitCnt = ctx_->ubSplitIdx = 0;
}

TEST_F(CheckLinesTest, ClosingARecalledCheckKeepsTheSalesLinesInThePaidRing) {
  alloc_para a = *MemAllocRec();
  a.aulTrackChecks[1] = 5;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[1], 1), 0);
  ASSERT_EQ(SetOpt(track::kTrack2HoldsClosedOfTrack1, 1), 0);
  NewSale();
  OpenStored(7, {Plu(1), Plu(2)});
  ctx_->ubRecallMark = 1;
  ASSERT_EQ(RecallItemize(ctx_, ctx_->pubPbal, 0), 0);
  ASSERT_EQ(Count(), 3);  // two lines and the separator
  ASSERT_EQ(Key(kPluKey, "3"), 0);
  ASSERT_EQ(Count(), 4);
  // The buffer behind the header holds stale bytes where the new line would go.
  std::memset(ctx_->pubPbal + kCheckHeadSize + 2 * kItemRecSize, 0xEE, 2 * kItemRecSize);

  key_event cash = Event(kFcCash);
  ASSERT_EQ(CheckEnd(ctx_, &cash), 0);
  EXPECT_FALSE(Stored(7));
  const uint8_t* paid = FileAddr(F_CHK_TBL1 + 1);
  ASSERT_NE(paid, nullptr);
  const auto& h = *reinterpret_cast<const check_head*>(paid);
  EXPECT_EQ(h.aubNumber[4], 7);
  EXPECT_TRUE(h.ubFlags & kChkFlagClosed);
  ASSERT_EQ(h.uwLines, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(paid[kCheckHeadSize + i * kItemRecSize], ITM_PLU) << i;
  // The check buffer is as it was before the close.
  EXPECT_FALSE(reinterpret_cast<check_head*>(ctx_->pubPbal)->ubFlags & kChkFlagClosed);
}

// Once the check is deleted the close stands: a paid copy that cannot be
// written is shown, and the tender is not refused.
TEST_F(CheckLinesTest, APaidCopyThatCannotBeWrittenIsShownAndTheCloseStands) {
  ASSERT_EQ(SetOpt(track::kTrack2HoldsClosedOfTrack1, 1), 0);  // track 2 has no room allocated
  OpenStored(7, {Plu(1), Plu(2)});
  Lines();
  key_event cash = Event(kFcCash);
  EXPECT_EQ(CheckEnd(ctx_, &cash), 0);
  EXPECT_FALSE(Stored(7));
  EXPECT_FALSE(Tagged(Lines(), "err").empty());
}

}  // namespace
