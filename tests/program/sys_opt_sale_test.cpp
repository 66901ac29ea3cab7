// A default price level changed in the system option editor is the level
// the next sale rings at.
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "engine/plu_sale_fixture.h"
#include "program/options/sys_opt_dlg.h"
#include "optmodel/sys_opt_tables.h"
#include "store/options.h"

namespace {

using SysOptSaleTest = PluSaleTest;

TEST_F(SysOptSaleTest, NewDefaultPriceLevelRingsAtTheNextSale) {
  ASSERT_EQ(SetOptBcd(level::kDefaultPriceLevel, 1), 0);
  ASSERT_EQ(SetOpt(level::kPriceLevel, 0), 0);
  alloc_para alloc = *MemAllocRec();
  alloc.uwPriceLevels = 2;
  ASSERT_GE(Apply(alloc), 0);
  TwoLevelPlu(5);
  ASSERT_EQ(Ring(5), 0);
  EXPECT_EQ(Aux(Count() - 1)->slAmount, 100);

  // "1.  DEFAULT PRICE LEVEL" := 2 through the editor, left by DONE.
  bridge_.QueueAnswer("2");
  {
    P_SysOptDlg dlg(nullptr, 5);
    dlg.SysOpt_win_create();
    QTimer::singleShot(0, &dlg, [&] {
      auto* b = dlg.findChild<QPushButton*>("SysOpt_Btn_1a");
      ASSERT_NE(b, nullptr);
      QTest::mouseClick(b, Qt::LeftButton);
      QKeyEvent done(QEvent::KeyPress, 1037, Qt::NoModifier);
      QCoreApplication::sendEvent(&dlg, &done);
    });
    QTimer::singleShot(30000, &dlg, [&] { dlg.reject(); });
    dlg.exec();
  }
  EXPECT_EQ(OptBcdValue(level::kDefaultPriceLevel), 2);
  ASSERT_EQ(Ring(5), 0);
  EXPECT_EQ(Aux(Count() - 1)->slAmount, 250);
}

}  // namespace
