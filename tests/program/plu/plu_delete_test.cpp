// The PLU delete dialog: one PLU handed over by the picker or keyed on its
// first button, and code ranges; refusals, a PLU with totals, and a PLU
// added or deleted meanwhile that must not move the deletion onto another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plu_pick_fixture.h"
#include "program/plu/p_pludeletedlg.h"

namespace {

class PluDeleteTest : public PluPickFixture {
 protected:
  // The range dialog as the program menu opens it; `steps` run on it.
  bool Range(std::vector<Step> steps) {
    Answers answers;
    for (Step& step : steps) answers.Then("QDialog", std::move(step));
    P_PluDeleteDlg dlg(nullptr, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
    dlg.mode = P_PluDeleteDlg::kModeRange;
    dlg.PluDelete_win_create();
    dlg.exec();
    EXPECT_FALSE(answers.hung());
    EXPECT_TRUE(answers.Pending().empty());
    return !answers.hung() && answers.Pending().empty();
  }
  // Keys FROM and TO and answers the question; the dialog is then open when
  // the deletion was refused.
  void Delete(QDialog& d, const char* from, const char* to, const char* answer = "yes") {
    rec_.QueueAnswer(from);
    Click(d, "PluDelete_PluNo1_Btn");
    rec_.QueueAnswer(to);
    Click(d, "PluDelete_PluNo2_Btn");
    rec_.QueueAnswer(answer);
    Click(d, "PluDelete_Delete");
  }
  std::vector<bool> Present(std::initializer_list<uint64_t> codes) {
    std::vector<bool> out;
    for (uint64_t c : codes) out.push_back(Exists(c));
    return out;
  }
};

TEST_F(PluDeleteTest, RangeRefusalsLeaveEveryPluAndTheDialogOpen) {
  const int before = PluCount();
  std::vector<std::string> codes;
  bool openAfter = false;
  ASSERT_TRUE(Range({[&](QDialog& d) {
    codes = {Shown(d, "PluDelete_PluNo1_Btn"), Shown(d, "PluDelete_PluNo2_Btn")};
    rec_.QueueAnswer("yes");
    Click(d, "PluDelete_Delete");  // both zero
    Delete(d, "5", "3");           // FROM above TO
    Delete(d, "3", "5", "no");     // not confirmed
    openAfter = d.isVisible();
    Key(d, 1000 + 37);
  }}));
  EXPECT_EQ(codes, (std::vector<std::string>{"000000000000000000", "000000000000000000"}));
  EXPECT_TRUE(openAfter);
  EXPECT_EQ(Tagged("errbox"), (std::vector<std::string>{"errbox -89 ERROR VALUE", "errbox -51 RANGE OVER"}));
  EXPECT_EQ(PluCount(), before);
  EXPECT_EQ(ubMacroStop, 0) << "DONE gives the macro hold-off back";
}

TEST_F(PluDeleteTest, RangeDeletesFromTheTopAndStopsAtAPluWithTotals) {
  // PLU 11 has sold.
  const int eleven = Record(11);
  ASSERT_GE(eleven, 0);
  uint8_t totals[256] = {};
  ASSERT_EQ(GetFileRec(F_PLU1, uint16_t(eleven), 1, totals, sizeof totals), 1);
  totals[0] = 0x01;
  ASSERT_EQ(PutFileRec(F_PLU1, uint16_t(eleven), 1, totals, paxFileTab[F_PLU1].size), 0);
  bool open = false;
  ASSERT_TRUE(Range({[&](QDialog& d) {
    Delete(d, "10", "12");
    open = d.isVisible();
    Key(d, Qt::Key_Escape);
  }}));
  EXPECT_TRUE(open);
  EXPECT_EQ(Tagged("errbox"), std::vector<std::string>{"errbox -46 NOT ZERO"});
  EXPECT_EQ(Present({9, 10, 11, 12, 13}), (std::vector<bool>{true, true, true, false, true}));
}

TEST_F(PluDeleteTest, RangeBetweenAbsentCodesAndFromThePluAtPositionZero) {
  price_plu_main plu{};
  for (uint64_t c : {20, 24}) {
    Code(c, plu.aubPluCode);
    ASSERT_EQ(SramMngPLU(kPluOpDelete, &plu), 0);
  }
  ASSERT_TRUE(Range({[&](QDialog& d) { Delete(d, "20", "24"); }}));  // closes when done
  EXPECT_EQ(Present({19, 21, 22, 23, 25}), (std::vector<bool>{true, false, false, false, true}));
  ASSERT_TRUE(Range({[&](QDialog& d) { Delete(d, "1", "2"); }}));
  EXPECT_EQ(Present({1, 2, 3}), (std::vector<bool>{false, false, true}));
  const int before = PluCount();
  ASSERT_TRUE(Range({[&](QDialog& d) { Delete(d, "500", "600"); }}));  // nothing in it
  EXPECT_EQ(PluCount(), before);
  EXPECT_TRUE(Tagged("errbox").empty());
}

// The picker hands over PLU 40; before DELETE another terminal deletes
// PLU 3, so every later PLU moves down one index position. PLU 40 goes,
// not the PLU that now stands where it stood.
TEST_F(PluDeleteTest, DeleteLooksThePluUpByItsCodeWhenItDeletes) {
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, {[&](QDialog& d) {
                                                    Type(d, "40");
                                                    Click(d, "SelectPlu_OK");  // the delete dialog below
                                                    Key(d, Qt::Key_Escape);
                                                  },
                                                  [&](QDialog& d) {
                                                    price_plu_main plu{};
                                                    Code(3, plu.aubPluCode);
                                                    ASSERT_EQ(InMngPlu(kPluOpDelete, 1, &plu), 0);
                                                    rec_.QueueAnswer("yes");
                                                    Click(d, "PluDelete_Delete");
                                                  }}));
  EXPECT_EQ(Present({39, 40, 41}), (std::vector<bool>{true, false, true}));
}

TEST_F(PluDeleteTest, KeyedCodeReplacesThePluShownOnlyWhenItExists) {
  std::vector<std::string> shown;
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, {[&](QDialog& d) {
                                                    Type(d, "40");
                                                    Click(d, "SelectPlu_OK");  // the delete dialog below
                                                    Key(d, Qt::Key_Escape);
                                                  },
                                                  [&](QDialog& d) {
                                                    rec_.QueueAnswer("4711");
                                                    Click(d, "PluDelete_PluNo1_Btn");
                                                    shown.push_back(Shown(d, "PluDelete_Desc_Btn"));
                                                    rec_.QueueAnswer("41");
                                                    Click(d, "PluDelete_PluNo1_Btn");
                                                    shown.push_back(Shown(d, "PluDelete_Desc_Btn"));
                                                    rec_.QueueAnswer("yes");
                                                    Click(d, "PluDelete_Delete");
                                                  }}));
  EXPECT_EQ(shown, (std::vector<std::string>{"PLU40", "PLU41"}));
  EXPECT_EQ(Tagged("errbox"), std::vector<std::string>{"errbox -37 NO DATA"});
  EXPECT_EQ(Present({40, 41}), (std::vector<bool>{true, false}));
}

}  // namespace
