// Macro playback stays stopped while an entry dialog stands and goes on
// whichever way the dialog ends.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "entry/macro_hold.h"
#include "store/input_rings.h"

namespace {

class Dialog : public EntryDialog {
 public:
  explicit Dialog(MacroHold::End end = MacroHold::End::kRelease) : EntryDialog(nullptr, Qt::WindowFlags(), end) {}
  using EntryDialog::HoldMacros;
  using EntryDialog::MacrosHeld;
  using EntryDialog::ReleaseMacros;
};

int Flag() { return ubMacroStop; }

TEST(MacroHoldTest, ConstructedHoldsAndEveryEndReleases) {
  struct Case {
    const char* how;
    std::function<void(std::unique_ptr<Dialog>&)> end;
  } cases[] = {
      {"accepted", [](auto& d) { d->accept(); }},
      {"rejected", [](auto& d) { d->reject(); }},
      {"ended with a result of its own", [](auto& d) { d->done(7); }},
      {"closed", [](auto& d) { d->close(); }},
      {"destroyed while open", [](auto& d) { d.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ubMacroStop = 0;
    auto d = std::make_unique<Dialog>();
    EXPECT_EQ(Flag(), 1) << "not held from its construction";
    d->show();
    EXPECT_EQ(Flag(), 1);
    c.end(d);
    EXPECT_EQ(Flag(), 0);
  }
}

TEST(MacroHoldTest, ModalRunHoldsUntilItsEnd) {
  ubMacroStop = 0;
  Dialog d;
  int during = -1;
  QTimer::singleShot(0, &d, [&] {
    during = Flag();
    d.reject();
  });
  d.exec();
  EXPECT_EQ(during, 1);
  EXPECT_EQ(Flag(), 0);
}

TEST(MacroHoldTest, BoxOverADialogReleasesTheOneFlagUntilTheDialogHoldsAgain) {
  ubMacroStop = 0;
  Dialog outer;
  outer.show();
  {
    Dialog box;
    box.show();
    box.accept();
  }
  EXPECT_EQ(Flag(), 0) << "a box's end lets playback go on";
  EXPECT_TRUE(outer.MacrosHeld());
  outer.HoldMacros();
  EXPECT_EQ(Flag(), 1);
  outer.accept();
  EXPECT_EQ(Flag(), 0);
}

TEST(MacroHoldTest, ADialogThatEndedLeavesTheNextOnesHold) {
  ubMacroStop = 0;
  auto first = std::make_unique<Dialog>();
  first->show();
  first->accept();
  Dialog second;
  second.show();
  first.reset();
  EXPECT_EQ(Flag(), 1) << "the first dialog's destructor released the second one's hold";
  second.reject();
  EXPECT_EQ(Flag(), 0);

  // Never shown: held from its construction, released when destroyed.
  ubMacroStop = 0;
  {
    Dialog unused;
    EXPECT_EQ(Flag(), 1);
  }
  EXPECT_EQ(Flag(), 0);
}

// A dialog that lets playback go on before it is shown (an error box with
// its buzzer) stands released; holding again, or a later run, holds.
TEST(MacroHoldTest, ReleasedBeforeShownStaysReleasedUntilHeldOrRunAgain) {
  ubMacroStop = 0;
  Dialog d;
  d.ReleaseMacros();
  d.show();
  EXPECT_EQ(Flag(), 0) << "showing took the hold the dialog had let go";
  d.HoldMacros();
  EXPECT_EQ(Flag(), 1);
  d.ReleaseMacros();
  d.hide();
  d.show();
  EXPECT_EQ(Flag(), 0);
  d.accept();
  d.show();
  EXPECT_EQ(Flag(), 1) << "a second run of the dialog did not hold";
  d.reject();
  EXPECT_EQ(Flag(), 0);
}

// A test screen that may open while playback is held gives the flag back
// as it found it, however it ends; a box over it does not change what it
// gives back.
TEST(MacroHoldTest, AHoldMadeToGiveBackLeavesTheFlagAsItFoundIt) {
  for (uint8_t found : {uint8_t(0), uint8_t(1)}) {
    for (bool destroyedOpen : {false, true}) {
      SCOPED_TRACE(testing::Message() << "found " << int(found) << (destroyedOpen ? ", destroyed open" : ", rejected"));
      ubMacroStop = found;
      auto d = std::make_unique<Dialog>(MacroHold::End::kAsFound);
      d->show();
      EXPECT_EQ(Flag(), 1);
      {
        Dialog box;
        box.show();
        box.accept();
      }
      EXPECT_EQ(Flag(), 0);
      if (destroyedOpen) d.reset();
      else d->reject();
      EXPECT_EQ(Flag(), found);
    }
  }
  ubMacroStop = 0;
}

}  // namespace
