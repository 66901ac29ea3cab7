// The VOID MODE key: its refusals, and the void time that can be left with
// cancel and is never asked in the handheld context.
#include <gtest/gtest.h>

#include "engine/register_fixture.h"
#include "engine/sale/void_mode.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/record_files.h"
#include "store/options.h"

namespace {

constexpr int kVoidMode = 31;

class VoidModeTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    ctx_->ubVoidMode = 0;
    ctx_->ubVoidTimeSet = 0;
    ctx_->ubState = ST_READY;
  }
  void TearDown() override {
    ctx_->ubVoidMode = 0;
    ctx_->ubVoidTimeSet = 0;
    RegisterTest::TearDown();
  }
  int Press(remote_global* ctx) {
    key_event ev = Event(kVoidMode);
    return RegFuncVoidMode(ctx, &ev);
  }
};

TEST_F(VoidModeTest, RefusalsLeaveVoidModeOff) {
  ctx_->ubState = ST_START;
  EXPECT_EQ(Press(ctx_), -67);
  EXPECT_EQ(ctx_->ubVoidMode, 0);

  ctx_->ubState = ST_READY;
  ASSERT_EQ(SetOpt(gen::kDeactivateVoidMode, 1), 0);
  EXPECT_EQ(Press(ctx_), -101);
  EXPECT_EQ(ctx_->ubVoidMode, 0);
  EXPECT_TRUE(Has(Lines(), "modewait REG"));
  ASSERT_EQ(SetOpt(gen::kDeactivateVoidMode, 0), 0);

  EXPECT_EQ(Press(ctx_), 0);
  EXPECT_EQ(ctx_->ubVoidMode, 1);
  EXPECT_EQ(ctx_->ubVoidTimeSet, 0);
}

TEST_F(VoidModeTest, TheVoidTimeIsAskedOnceAndCanBeCancelled) {
  ASSERT_EQ(SetOpt(gen::kEnterTimeForTransVoid, 1), 0);

  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(Press(ctx_), -302);
  EXPECT_EQ(ctx_->ubVoidMode, 0);
  EXPECT_EQ(bridge_.PendingAnswers(), 0u);

  bridge_.QueueAnswer("14");
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(Press(ctx_), -302);
  EXPECT_EQ(ctx_->ubVoidMode, 0);
  EXPECT_EQ(ctx_->ubVoidTimeSet, 0);

  bridge_.QueueAnswer("14");
  bridge_.QueueAnswer("35");
  EXPECT_EQ(Press(ctx_), 0);
  EXPECT_EQ(ctx_->ubVoidMode, 1);
  EXPECT_EQ(ctx_->ubVoidTimeSet, 1);
  EXPECT_EQ(ctx_->aubVoidTime[0], 14);
  EXPECT_EQ(ctx_->aubVoidTime[1], 35);
  ASSERT_EQ(SetOpt(gen::kEnterTimeForTransVoid, 0), 0);
}

// The void mode permission is taken from the employee's level as it is
// programmed now, not as it was at his sign-on.
TEST_F(VoidModeTest, ThePermissionIsTheLevelsAsProgrammedNow) {
  ctx_->ubState = ST_NULL;
  ASSERT_EQ(Key(40, "1"), 0);
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  Lines();
  EXPECT_EQ(Key(kVoidMode), 0);  // level 1 may enter void mode
  EXPECT_EQ(ctx_->ubVoidMode, 1);
  EXPECT_TRUE(Tagged(Lines(), "num").empty());
  ctx_->ubVoidMode = 0;

  uint8_t level[kAuthRecSize] = {};
  ASSERT_EQ(GetFileRec(F_AUTH_OPT, 0, 1, level), 1);
  level[kAuthPermBase] &= uint8_t(~0x40);  // "42. ALLOW ACCESSING VOID MODE WITHOUT PASSWORD"
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, level), 0);
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(Key(kVoidMode), -83);
  EXPECT_EQ(ctx_->ubVoidMode, 0);
  EXPECT_TRUE(Has(Lines(), "num MANAGER PASSWORD -> cancel"));
}

TEST_F(VoidModeTest, TheHandheldContextIsNeverAskedForAVoidTime) {
  ASSERT_EQ(SetOpt(gen::kEnterTimeForTransVoid, 1), 0);
  xOrdGP.ubVoidMode = 0;
  xOrdGP.ubState = ST_READY;
  bridge_.QueueAnswer("10");
  EXPECT_EQ(Press(&xOrdGP), -302);
  EXPECT_EQ(xOrdGP.ubVoidMode, 0);
  EXPECT_EQ(bridge_.PendingAnswers(), 1u);  // no box was opened
  EXPECT_FALSE(Has(Lines(), "modewait REG"));
  ASSERT_EQ(SetOpt(gen::kEnterTimeForTransVoid, 0), 0);
}

}  // namespace
