// Ending a finished sale before the next key.
#include "engine/tender/sale_end.h"

#include <gtest/gtest.h>

#include "engine/register_fixture.h"
#include "store/context.h"

namespace {

// Tests two steps of closing a finished sale. CheckTendEnd decides from the context's flags and
// the next key whether to end the sale, and clears the completion flag; InitTendEnd does the item
// counter's part.
class SaleEndTest : public RegisterTest {};

TEST_F(SaleEndTest, TheFinishedSaleEndsBeforeAnyKeyButTheReceiptKeys) {
  const struct {
    bool finished, completion;
    int code;
    bool ended;
  } cases[] = {
      {true, false, 0, true},    {true, false, 18, true},   {true, false, 206, false}, {true, false, 191, false},
      {true, false, 240, false}, {true, false, 23, false},  {false, true, 5, true},    {false, false, 18, false},
  };
  for (const auto& c : cases) {
    ctx_->ubSaleEnd = c.finished;
    ctx_->ubTendSetAside = 0;
    ctx_->ubTablePayMark = 1;
    ctx_->uwDispCounter = 3;
    ubCompVarInit = c.completion;
    CheckTendEnd(ctx_, c.code);
    EXPECT_EQ(ctx_->uwDispCounter, c.ended ? 0 : 3) << c.code;
    EXPECT_EQ(ctx_->ubSaleEnd, c.finished && !c.ended) << c.code;
    EXPECT_EQ(ctx_->ubTendSetAside, c.finished && c.ended) << c.code;
    EXPECT_EQ(ctx_->ubTablePayMark, 1);
    EXPECT_EQ(ubCompVarInit, 0);
  }
}

TEST_F(SaleEndTest, EndingASaleMovesTheItemCounterUnlessAListOrReceiptKeyEndsIt) {
  const struct {
    int code;
    bool moved;
  } cases[] = {{0, false}, {37, false}, {98, false}, {196, false}, {243, false}, {268, false},
               {269, false}, {40, true}, {18, true}, {206, true}};
  for (const auto& c : cases) {
    ctx_->uwItemCnt = 4;
    ctx_->uwPrevItemCnt = 0;
    InitTendEnd(ctx_, c.code);
    EXPECT_EQ(ctx_->uwPrevItemCnt, c.moved ? 4 : 0) << c.code;
    EXPECT_EQ(ctx_->uwItemCnt, c.moved ? 0 : 4) << c.code;
  }
}

}  // namespace
