// Employees at the register: signing on and off with the EMPLOYEE keys, by
// code, card and Dallas key; the system password; pop-up sign-off; training
// by employee; levels; clerk interrupt; manager authority.
#include "devices/card_reader.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/authority.h"
#include "engine/keys/employee.h"
#include "engine/sale/levels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/register_fixture.h"
#include "store/bridge.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/reg_num.h"
#include "store/shell_state.h"

namespace {

class EmployeeTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    std::memset(aubDallas, 0, sizeof aubDallas);
  }

  static cashier_rec Rec(int n) {
    cashier_rec r{};
    EXPECT_EQ(GetFileRec(F_CASHIER, uint16_t(n - 1), 1, &r), 1);
    return r;
  }
  template <class Edit>
  static void EditRec(int n, Edit edit) {
    cashier_rec r = Rec(n);
    edit(r);
    ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(n - 1), 1, &r), 0);
  }
  // Sets a permission bit of authority level 1 (the default of every employee).
  static void SetPerm(int byte, uint8_t bit) {
    uint8_t rec[kAuthRecSize] = {};
    ASSERT_EQ(GetFileRec(F_AUTH_OPT, 0, 1, rec), 1);
    rec[kAuthPermBase + byte] |= bit;
    ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, rec), 0);
  }
  static void SetDallas(int n, const uint8_t id[kDallasIdLen]) {
    EditRec(n, [&](cashier_rec& r) { std::memcpy(r.aubDallas, id, kDallasIdLen); });
  }
  std::string Name() const { return std::string(ctx_->acEmpName, sizeof ctx_->acEmpName); }
  int SignOn(int n) { return Key(40, std::to_string(n).c_str()); }
  std::vector<std::string> Errors() { return Tagged(Lines(), "err"); }
};

constexpr uint8_t kKey2[kDallasIdLen] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};

TEST_F(EmployeeTest, EmployeeAfterTheNumberSignsOnAndTheSameNumberSignsOff) {
  ASSERT_EQ(SignOn(3), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->swEmpNo, 3);
  EXPECT_EQ(Name(), std::string("3 EMPLOYEE\0\0", 12));
  const auto shown = Lines();
  EXPECT_TRUE(Has(shown, "note 3 EMPLOYEE"));
  const std::vector<uint16_t> trace = Traced();
  const auto at = std::find(trace.begin(), trace.end(), kTrSignOn);
  ASSERT_NE(at, trace.end());
  ASSERT_NE(at + 1, trace.end());
  EXPECT_EQ(*(at + 1), 3);
  // The digits before EMPLOYEE are not traced in the clear.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), uint16_t(3)), 1);

  ASSERT_EQ(SignOn(3), 0);
  EXPECT_EQ(ctx_->ubState, ST_NULL);
  EXPECT_EQ(ctx_->swEmpNo, 0);
  EXPECT_EQ(ctx_->swPrevEmpNo, 3);
  EXPECT_EQ(ctx_->aubAuth[0], 0);
  EXPECT_TRUE(Has(Lines(), "note SIGN ON REQUIRED"));
  // CONTINUE takes the employee signed on last.
  const uint16_t level = ctx_->uwFuncListLevel;
  ASSERT_EQ(Key(25), 0);
  EXPECT_EQ(ctx_->swEmpNo, 3);
  EXPECT_EQ(ctx_->uwFuncListLevel, level + 1);  // the sign-on opens a list level
  ASSERT_EQ(Key(40, "0"), 0);
  EXPECT_EQ(ctx_->swEmpNo, 0);
  EXPECT_LE(ctx_->uwFuncListLevel, level);  // which the sign-off gives back
}

TEST_F(EmployeeTest, EachSignOnMethodRefusesWhatItCannotIdentify) {
  const struct {
    const char* name;
    int method;
    int code;
    const char* digits;
    int want;
  } cases[] = {
      {"push: beyond the employees", 0, 40, "999", -51},
      {"push: EMPLOYEE without digits", 0, 40, "", -104},
      {"push: EMPLOYEE10 not linked", 0, 50, "", -105},
      {"push: decimal point", 0, 40, "1.5", -99},
      {"code: eleven digits", 1, 40, "12345678901", -51},
      {"code: unknown", 1, 40, "777", -163},
      {"code: all zeros is no code", 1, 40, "00", -163},
      {"code: EMPLOYEE alone, nobody on", 1, 40, "", -67},
      {"number: EMPLOYEE1 without digits", 2, 41, "", -67},
      {"number: EMPLOYEE alone, nobody on", 2, 40, "", -302},
      {"finger: EMPLOYEE without digits", 3, 40, "", -104},
      {"no such method", 5, 40, "1", -67},
  };
  ASSERT_EQ(SetOptBcd(gen::kEmployeeKey[9], 0), 0);
  EditRec(1, [](cashier_rec& r) { std::memset(r.aubOpCode, 0, sizeof r.aubOpCode); });
  for (const auto& c : cases) {
    ASSERT_EQ(SetOpt(gen::kEmployeeSignOn, c.method), 0);
    EXPECT_EQ(Key(c.code, c.digits), c.want) << c.name;
    EXPECT_EQ(ctx_->swEmpNo, 0) << c.name;
    EXPECT_EQ(ctx_->ubState, ST_NULL) << c.name;
  }
}

TEST_F(EmployeeTest, SignOnByLinkedKeyCodeNumberAndFingerprint) {
  ASSERT_EQ(SetOptBcd(gen::kEmployeeKey[1], 5), 0);
  ASSERT_EQ(Key(42), 0);  // EMPLOYEE2 linked to employee 5
  EXPECT_EQ(ctx_->swEmpNo, 5);
  ASSERT_EQ(Key(42), 0);
  EXPECT_EQ(ctx_->swEmpNo, 0);

  ASSERT_EQ(SetOpt(gen::kEmployeeSignOn, 1), 0);
  EditRec(4, [](cashier_rec& r) {
    std::memset(r.aubOpCode, 0, sizeof r.aubOpCode);
    r.aubOpCode[3] = 0x12;
    r.aubOpCode[4] = 0x34;
  });
  ASSERT_EQ(Key(40, "1234"), 0);
  EXPECT_EQ(ctx_->swEmpNo, 4);
  ASSERT_EQ(Key(40), 0);  // EMPLOYEE alone: the employee signed on leaves
  EXPECT_EQ(ctx_->swEmpNo, 0);

  ASSERT_EQ(SetOpt(gen::kEmployeeSignOn, 3), 0);
  bridge_.QueueAnswer("5");
  ASSERT_EQ(Key(43), 0);
  EXPECT_EQ(ctx_->swEmpNo, 5);
  ASSERT_EQ(Key(40, "0"), 0);
  bridge_.QueueAnswer("cancel");  // the box closed: nobody, nothing shown
  Lines();
  ASSERT_EQ(Key(43), 0);
  EXPECT_EQ(ctx_->swEmpNo, 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(EmployeeTest, TheSystemPasswordSignsNobodyOn) {
  ASSERT_EQ(Key(40, "8461"), 0);
  EXPECT_EQ(ctx_->swEmpNo, 0);
  EXPECT_EQ(ctx_->ubState, ST_NULL);
  EXPECT_EQ(ctx_->ubSysPass, 1);
  EXPECT_TRUE(Has(Lines(), "box NOTIFICATION: SYSTEM"));
  ASSERT_EQ(Key(195), 0);  // QUIT ends it
  EXPECT_EQ(ctx_->ubSysPass, 0);
  EXPECT_TRUE(Has(Lines(), "note EMPLOYEE SIGN OFF"));

  ASSERT_EQ(Key(40, "8461", kSubCodeNoSystemBox), 0);
  EXPECT_TRUE(Tagged(Lines(), "box").empty());
  // Identifying an employee clears the mark; signed on, the password is a number like any other.
  ASSERT_EQ(SignOn(2), 0);
  EXPECT_EQ(ctx_->ubSysPass, 0);
  ASSERT_EQ(SetOpt(gen::kAllowClerkChangeWithoutSignOff, 1), 0);
  EXPECT_EQ(Key(40, "8461"), -51);
}

TEST_F(EmployeeTest, SigningOffAndChangingEmployee) {
  ASSERT_EQ(SignOn(1), 0);
  key_event quit = Event(195, "5");
  EXPECT_EQ(RegFuncQuit(ctx_, &quit), -67);  // QUIT with digits
  EXPECT_EQ(ctx_->swEmpNo, 1);
  EXPECT_EQ(SignOn(2), -62);  // another employee without option 46
  EXPECT_EQ(ctx_->swEmpNo, 1);
  ASSERT_EQ(SetOpt(gen::kAllowClerkChangeWithoutSignOff, 1), 0);
  ASSERT_EQ(SignOn(2), 0);
  EXPECT_EQ(ctx_->swEmpNo, 2);
  EXPECT_EQ(ctx_->swPrevEmpNo, 1);
  EXPECT_EQ(ctx_->ubState, ST_READY);

  ctx_->ubState = ctx_->ubPreState = ST_START;  // a sale is under way
  EXPECT_EQ(Key(40, "0"), -178);
  EXPECT_EQ(SignOn(1), -67);
  EXPECT_EQ(ctx_->swEmpNo, 2);
  ctx_->ubState = ST_READY;
  ASSERT_EQ(Key(195), 0);
  EXPECT_EQ(ctx_->swEmpNo, 0);
  EXPECT_EQ(ctx_->ubState, ST_NULL);
}

TEST_F(EmployeeTest, AnUnnamedEmployeeIsNamedByNumber) {
  EditRec(5, [](cashier_rec& r) {
    std::memset(r.acName, 0, sizeof r.acName);
    r.ubDrawer = 0;
  });
  ASSERT_EQ(SignOn(5), 0);
  EXPECT_EQ(Name(), "EMPLOYEE   5");
  EXPECT_EQ(reinterpret_cast<const cashier_rec*>(ctx_->aubEmpRec)->ubDrawer, 1);
  EXPECT_EQ(Rec(5).acName[0], '\0');  // the stored record is left alone
}

TEST_F(EmployeeTest, AuthorityLevelGatesTheSignOn) {
  EditRec(2, [](cashier_rec& r) { r.ubAuthLevel = 0; });
  EXPECT_EQ(SignOn(2), -156);
  SetPerm(1, 0x80);  // "11. SIGN IN/OUT USING MCR"
  EXPECT_EQ(SignOn(3), -201);
  EXPECT_EQ(ctx_->aubAuth[kAuthPermBase + 1], 0);  // the copy is cleared
  SetPerm(0, 0x02);  // "1.  CLOCK-IN/OUT ENTRY ONLY"
  EXPECT_EQ(SignOn(3), -83);
  EXPECT_EQ(ctx_->swEmpNo, 0);
}

TEST_F(EmployeeTest, PopUpSignsOffOnlyAfterASale) {
  ASSERT_EQ(SetOpt(gen::kEmployeePopUp, 1), 0);
  ASSERT_EQ(SignOn(1), 0);
  EXPECT_EQ(ctx_->swEmpNo, 1);  // not popped by its own sign-on
  EXPECT_EQ(ChkClkPop(ctx_, 0, 1, 24), 0);
  ctx_->ubSaleEnd = 1;  // a sale has just ended
  Lines();
  EXPECT_EQ(ChkClkPop(ctx_, 0, 1, 18), 1);
  EXPECT_EQ(ctx_->swEmpNo, 0);
  EXPECT_EQ(ctx_->ubState, ST_NULL);
  EXPECT_TRUE(Has(Lines(), "note SIGN ON REQUIRED"));

  ASSERT_EQ(SetOpt(gen::kEmployeePopUp, 0), 0);
  ctx_->ubSaleEnd = 0;
  ASSERT_EQ(SignOn(1), 0);
  ctx_->ubSaleEnd = 1;
  EXPECT_EQ(ChkClkPop(ctx_, 0, 1, 18), 0);  // stay down
  ctx_->ubState = ST_START;
  EXPECT_EQ(ChkClkPop(ctx_, 1, 0, 195), 0);  // not even forced in a sale
  ctx_->ubState = ST_READY;
  EXPECT_EQ(ChkClkPop(ctx_, 1, 0, 195), 1);
}

TEST_F(EmployeeTest, TrainingByEmployeeEndsWithTheEmployeeUnlessItWasOnBefore) {
  EditRec(2, [](cashier_rec& r) { r.ubFlags |= kEmpTraining; });
  ASSERT_EQ(SignOn(2), 0);
  EXPECT_EQ(ctx_->ubTrainMode, 1);
  ctx_->ubListFirstLine = 1;  // the training line
  ASSERT_EQ(SignOn(2), 0);
  EXPECT_EQ(ctx_->ubTrainMode, 0);
  EXPECT_EQ(ctx_->ubListFirstLine, 0);

  ctx_->ubTrainMode = 1;  // switched on otherwise
  ASSERT_EQ(SignOn(2), 0);
  ASSERT_EQ(SignOn(2), 0);
  EXPECT_EQ(ctx_->ubTrainMode, 1);
  ctx_->ubTrainMode = 0;
  ASSERT_EQ(SignOn(1), 0);  // an employee without the flag changes nothing
  EXPECT_EQ(ctx_->ubTrainMode, 0);
}

TEST_F(EmployeeTest, ClerksLevelsAtSignOnAndSignOff) {
  ASSERT_EQ(SetOpt(level::kUseClerkPriceShiftLevel, 1), 0);
  ASSERT_EQ(SetOpt(level::kDefaultScreenLevel, 9), 0);
  EditRec(3, [](cashier_rec& r) {
    r.aubScreen[0] = 0x01;
    r.aubScreen[1] = 0x23;  // screen level 123
    r.ubPriceLevel = 0x04;
  });
  const cashier_rec three = Rec(3);
  EXPECT_EQ(GetClerkScreen(reinterpret_cast<const uint8_t*>(&three)), 123);
  ASSERT_EQ(SignOn(3), 0);
  EXPECT_EQ(ctx_->ubScreenLevel, 123);
  EXPECT_EQ(ctx_->ubPriceLevel, 4);
  // STAY DOWN keyboard and price levels: the employee's levels become the stored ones.
  ASSERT_EQ(SignOn(3), 0);
  EXPECT_EQ(Opt(level::kDefaultScreenLevel), 123);
  EXPECT_EQ(OptBcdValue(level::kDefaultPriceLevel), 4);
  EXPECT_EQ(ctx_->ubPriceLevel, 4);

  ASSERT_EQ(SetOpt(level::kUseClerkPriceShiftLevel, 0), 0);
  ASSERT_EQ(SignOn(3), 0);
  EXPECT_EQ(ctx_->ubScreenLevel, 123);  // the stored level now
  ctx_->ubPriceLevel = 2;
  ASSERT_EQ(SignOn(3), 0);
  EXPECT_EQ(ctx_->ubPriceLevel, 4);
}

TEST_F(EmployeeTest, ClerkInterruptNeedsItsMasterAndLosesNothingWhenItIsOffLine) {
  ASSERT_EQ(SetOpt(gen::kAllowClerkInterrupt, 1), 0);
  EXPECT_EQ(SignOn(1), -90);
  // The master is another terminal, and the network does not answer.
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, 2), 0);
  EXPECT_EQ(SignOn(1), -47);
  EXPECT_EQ(ctx_->swEmpNo, 0);
  EXPECT_EQ(ctx_->ubClkChkOpen, 0);
  // This terminal as the master: the clerk-interrupt check is made and the employee signs on.
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, 1), 0);
  EXPECT_EQ(SignOn(1), 0);
  EXPECT_EQ(ctx_->swEmpNo, 1);
}

TEST_F(EmployeeTest, EmployeeCheckNumbers) {
  uint8_t number[5];
  MakeEmpChkNo(number, 34, 12);
  EXPECT_EQ(std::vector<uint8_t>(number, number + 5), (std::vector<uint8_t>{0x12, 0x00, 0x34, 0x00, 0x00}));
  ASSERT_EQ(SetOpt(gen::kAllowFloatingClerk, 1), 0);
  MakeEmpChkNo(number, 1234, 12);
  EXPECT_EQ(std::vector<uint8_t>(number, number + 5), (std::vector<uint8_t>{0x00, 0x12, 0x34, 0x00, 0x00}));

  const uint8_t none[5] = {};
  EXPECT_EQ(CheckUnlock(0, 1, none, F_CHK_TBL1), -146);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 2), 0);
  EXPECT_EQ(CheckUnlock(0, 1, none, F_CHK_TBL1), -125);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], uint8_t(GetRegNum())), 0);
  EXPECT_EQ(CheckUnlock(0, 1, none, F_CHK_TBL1), -37);
}

TEST_F(EmployeeTest, DallasKeySignsItsEmployeeOnAndOff) {
  SetDallas(2, kKey2);
  ASSERT_EQ(SetOpt(gen::kEmployeeSignOn, 1), 0);  // the key names the employee whatever the method
  std::memcpy(aubDallas, kKey2, kDallasIdLen);
  ASSERT_EQ(Key(801), 0);
  EXPECT_EQ(ctx_->swEmpNo, 2);
  EXPECT_EQ(ctx_->ubDallasSignOn, 1);

  // The key taken away: nothing, unless the magnetic Dallas key is used.
  std::memset(aubDallas, 0, sizeof aubDallas);
  ASSERT_EQ(Key(801), 0);
  EXPECT_EQ(ctx_->swEmpNo, 2);
  ASSERT_EQ(SetOpt(smode::kUseDallasKey, 1), 0);
  ASSERT_EQ(Key(801), 0);
  EXPECT_EQ(ctx_->swEmpNo, 0);
  EXPECT_EQ(ctx_->ubDallasSignOn, 0);

  const uint8_t unknown[kDallasIdLen] = {9, 9, 9, 9, 9, 9, 9};
  std::memcpy(aubDallas, unknown, kDallasIdLen);
  EXPECT_EQ(Key(801), -37);
  // With the Dallas key compulsory, keys alone no longer sign on.
  ASSERT_EQ(SetOpt(gen::kDallasKeyForClerkSignOn, 1), 0);
  EXPECT_EQ(Key(40, "2"), -154);
}

TEST_F(EmployeeTest, CardEmployeeNumberByTheCardFormat) {
  uint8_t format[10] = {};
  format[0] = 0x04;  // check the card id
  format[1] = 0x02;  // card id from column 2, 3 digits
  format[2] = 0x03;
  format[3] = 0x05;  // employee number from column 5, 4 digits
  format[4] = 0x04;
  format[9] = 0x42;  // card id ...0042: "42"
  ASSERT_EQ(PutFileRec(F_EMP_CARD, 0, 1, format), 0);
  const struct {
    const char* track;
    int want;
    const char* number;
  } cases[] = {
      {";42x0007=", 0, "0007"},
      {";43x0007=", -67, ""},   // another card id
      {";42x00", -67, ""},      // too short for the number
      {";42x00A7=", -67, ""},   // not a number
  };
  for (const auto& c : cases) {
    char out[53];
    EXPECT_EQ(GerClerkData(c.track, out, sizeof out), c.want) << c.track;
    EXPECT_STREQ(out, c.number) << c.track;
  }
  format[3] = 0;  // no number column programmed
  ASSERT_EQ(PutFileRec(F_EMP_CARD, 0, 1, format), 0);
  char out[53];
  EXPECT_EQ(GerClerkData(";42x0007=", out, sizeof out), -67);

  format[3] = 0x05;
  ASSERT_EQ(PutFileRec(F_EMP_CARD, 0, 1, format), 0);
  key_event ev{};
  bridge_.QueueAnswer(";42x0007=");
  EXPECT_EQ(GetMcrClerk(&ev, 0), 0);
  EXPECT_STREQ(ev.acDigits, "0007");
  EXPECT_TRUE(ev.ubFlags & kKeyEvFromCard);
  EXPECT_TRUE(Has(Lines(), "card NOTIFICATION -> ;42x0007="));
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(GetMcrClerk(&ev, 0), -999);
  EXPECT_EQ(GetMcrClerk(&ev, 1), 1);  // nothing in the card buffer
}

TEST_F(EmployeeTest, ManagerAuthority) {
  EXPECT_EQ(IsManager(ctx_, 0), 1);  // no manager password
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  EXPECT_EQ(IsManager(ctx_, 0), 0);
  bridge_.QueueAnswer("9999");
  bridge_.QueueAnswer("1234");
  EXPECT_EQ(IsManager(ctx_, 1), 1);
  const auto shown = Lines();
  EXPECT_TRUE(Has(shown, "num MANAGER PASSWORD -> ****"));
  EXPECT_TRUE(Has(shown, "err -194 PASSWORD ERROR"));
  EXPECT_EQ(Shell().ModeWait(), 0);
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(IsManager(ctx_, 1), 0);

  EditRec(5, [](cashier_rec& r) { r.ubFlags |= kEmpManager; });
  ASSERT_EQ(SignOn(5), 0);
  EXPECT_EQ(IsManager(ctx_, 0), 1);
  ChangeMode(kModeP);  // outside the registration and report positions
  EXPECT_EQ(IsManager(ctx_, 1), 0);
  EXPECT_EQ(bridge_.PendingAnswers(), 0u);
}

TEST_F(EmployeeTest, ManagerPasswordByKindOfAnswer) {
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  EditRec(5, [](cashier_rec& r) { r.ubFlags |= kEmpManager | kEmpMgrMcr; });
  EditRec(4, [](cashier_rec& r) { r.ubFlags |= kEmpManager; });
  SetDallas(4, kKey2);
  EditRec(3, [](cashier_rec& r) { r.ubFlags |= kEmpManager | kEmpMgrDallas; });
  const uint8_t key3[kDallasIdLen] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32};
  SetDallas(3, key3);
  const struct {
    const char* text;
    int kind, want;
  } cases[] = {
      {"1234", 0, 1},   {"1235", 0, -194},  {"12345", 0, -194},
      {"5", 2, 1},      {"4", 3, -88},      {"2", 2, -194},  {"99", 3, -194},
      {"fedcba98765432", 4, 1}, {"0123456789abcd", 4, -88}, {"0123456789abcX", 4, -194},
      {"fedcba", 4, -194},      {"1234", 7, -57},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckManagerPass(ctx_, c.text, c.kind), c.want) << c.text << " " << c.kind;
}

TEST_F(EmployeeTest, ModeAccessAndModePasswords) {
  EXPECT_EQ(GetModeAccess(ctx_, 2), 0);  // nobody signed on
  SetPerm(5, 0x40);                      // "41. ALLOW ACCESSING PGM MODE WITHOUT PASSWORD"
  ASSERT_EQ(SignOn(1), 0);
  EXPECT_EQ(GetModeAccess(ctx_, 2), 1);
  EXPECT_EQ(GetModeAccess(ctx_, 3), 0);
  EXPECT_EQ(GetModeAccess(ctx_, 1), 1);  // X/Z falls back on the manager: none programmed

  for (int i = 0; i < 5; ++i) ASSERT_EQ(SetOptBcd(smode::kZPassword[i], 1000 + i), 0);
  ASSERT_EQ(SetOptBcd(smode::kXPassword, 2000), 0);
  EXPECT_EQ(GetXzPass(0, 2), 2000);
  EXPECT_EQ(GetXzPass(1, 0), 1000);
  EXPECT_EQ(GetXzPass(1, 3), 1003);
  EXPECT_EQ(GetXzPass(1, 7), 1004);
}

TEST_F(EmployeeTest, TheAuthorityIsReloadedFromTheLevelWhenItIsAsked) {
  EXPECT_EQ(GetNowAuth(ctx_), 0);  // nobody signed on
  ASSERT_EQ(SignOn(1), 0);
  EXPECT_EQ(GetModeAccess(ctx_, 2), 0);
  // The manager grants level 1 program mode while employee 1 is signed on.
  SetPerm(5, 0x40);
  EXPECT_EQ(GetModeAccess(ctx_, 2), 1);
  // Employee 1 moved to level 2, which lacks it: refused at the next ask.
  EditRec(1, [](cashier_rec& r) { r.ubAuthLevel = 0x02; });
  EXPECT_EQ(GetModeAccess(ctx_, 2), 0);
  // Moved to no level: nothing he was allowed before is left to him.
  EditRec(1, [](cashier_rec& r) { r.ubAuthLevel = 0x01; });
  EXPECT_EQ(GetModeAccess(ctx_, 2), 1);
  EditRec(1, [](cashier_rec& r) { r.ubAuthLevel = 0; });
  EXPECT_EQ(GetNowAuth(ctx_), 1);
  const uint8_t none[kAuthRecSize] = {};
  EXPECT_EQ(std::memcmp(ctx_->aubAuth, none, sizeof none), 0);
  EXPECT_EQ(std::memcmp(xNowAuth, none, sizeof none), 0);
  EXPECT_EQ(GetModeAccess(ctx_, 2), 0);
  // Level 9 is the last record.
  uint8_t nine[kAuthRecSize] = {};
  ASSERT_EQ(GetFileRec(F_AUTH_OPT, 8, 1, nine), 1);
  nine[kAuthPermBase + 5] |= 0x40;
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, 8, 1, nine), 0);
  EditRec(1, [](cashier_rec& r) { r.ubAuthLevel = 0x09; });
  EXPECT_EQ(GetModeAccess(ctx_, 2), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ctx_->aubAuth), 7), "LEVEL 9");
}

TEST_F(EmployeeTest, DallasIdentifiersAsText) {
  char text[15];
  ASSERT_EQ(MakeHexa2Ascii(kKey2, kDallasIdLen, text), 0);
  EXPECT_STREQ(text, "0123456789abcd");
  uint8_t back[kDallasIdLen];
  ASSERT_EQ(MakeAscii2Hexa("0123456789ABCD", kDallasIdLen, back), 0);
  EXPECT_EQ(std::memcmp(back, kKey2, kDallasIdLen), 0);
  EXPECT_EQ(MakeAscii2Hexa("01g3", 2, back), -89);
  EXPECT_EQ(MakeAscii2Hexa("01", 2, back), -89);  // ends early: nothing past the text is read
}

// A code is given to one employee only: the default codes differ, a code
// or Dallas key another employee holds is found before it is given, and all
// zeros is never a code.
TEST_F(EmployeeTest, ACodeOrKeyAnotherEmployeeHoldsIsFoundAndZerosAreNoCode) {
  const cashier_rec one = Rec(1), two = Rec(2);
  EXPECT_NE(std::memcmp(one.aubOpCode, two.aubOpCode, kOpCodeLen), 0);
  EXPECT_NE(std::memcmp(one.aubClockIn, two.aubClockIn, kOpCodeLen), 0);
  EXPECT_EQ(CodeHeldBy(kCodeKindOperating, two.aubOpCode, 1), 2);
  EXPECT_EQ(CodeHeldBy(kCodeKindOperating, two.aubOpCode, 2), 0) << "his own code";
  EXPECT_EQ(CodeHeldBy(kCodeKindClockIn, two.aubClockIn, 3), 2);
  SetDallas(2, kKey2);
  EXPECT_EQ(CodeHeldBy(kCodeKindDallas, kKey2, 1), 2);
  const uint8_t zeros[kDallasIdLen] = {};
  for (int kind : {kCodeKindOperating, kCodeKindClockIn, kCodeKindDallas})
    EXPECT_EQ(CodeHeldBy(kind, zeros, 1), -163) << kind;
}

TEST_F(EmployeeTest, TimeClockEntriesPerEmployee) {
  const int entries = MemAllocRec()->uwTimeEntries;
  EXPECT_EQ(GetAllocEntry(1), entries);
  EXPECT_EQ(GetAllocEntry(2), 0);
}

}  // namespace
