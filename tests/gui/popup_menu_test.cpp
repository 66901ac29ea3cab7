// The popup menu as the engine reaches it: DspPopupMenu with the screen's
// bridge installed, the menu driven by touches and keys while it runs.
#include "entry/popup_menu.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/register/macro.h"
#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "store/input_rings.h"
#include "support/entry/answers.h"

namespace {

struct Menu {
  int count;
  uint8_t no_close = 0;
  uint8_t page_style = 0;
  uint8_t close_caption = 2;
  uint16_t x = kPopupCentre, y = kPopupCentre;
};

class PopupMenuTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&gui_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    DialogTest::TearDown();
  }

  // Shows a menu of entries "E0", "E1", ... through the engine's function;
  // `drive` gets the menu once it is on the screen. A menu still open a
  // while after that is closed and marked hung.
  int Show(const Menu& m, const std::function<void(popupmenuDlg&)>& drive) {
    std::vector<std::string> texts;
    for (int i = 0; i < m.count; ++i) texts.push_back("E" + std::to_string(i));
    std::vector<const char*> entries;
    for (const std::string& t : texts) entries.push_back(t.c_str());
    hung_ = false;
    // A standing answer: a handheld order's replay shows no menu at all.
    Answers answers;
    answers.Always("popupmenuDlg", [&](QDialog& shown) {
      auto& d = static_cast<popupmenuDlg&>(shown);
      openFlags_ = DialogOpenFlag() && ubMacroStop == 1;
      QPointer<popupmenuDlg> menu(&d);
      drive(d);
      if (menu && menu->result() == 0 && menu->isVisible())
        QTimer::singleShot(300, menu, [this, menu] {
          if (menu && menu->isVisible()) {
            hung_ = true;
            menu->reject();
          }
        });
    });
    return DspPopupMenu(uint16_t(m.count), "CHOOSE", entries.data(), m.page_style, m.no_close, m.close_caption, 280,
                        m.x, m.y);
  }

  // Steps of an operator: "cN" touches entry button N, "dn"/"up" the page
  // buttons, "close" the close button, "kN" sends key code N, "esc",
  // "pgdn" and "pgup" the PC keys.
  static void Play(popupmenuDlg& d, const std::string& steps) {
    std::istringstream in(steps);
    std::string s;
    while (in >> s) {
      if (s[0] == 'c' && s != "close") {
        QTest::mouseClick(Child<QPushButton>(&d, ("PopupMenu_Btn[" + s.substr(1) + "]").c_str()), Qt::LeftButton);
      } else if (s == "dn" || s == "up" || s == "close") {
        const std::string name = s == "dn" ? "PopupMenu_PageDn" : s == "up" ? "PopupMenu_PageUp" : "PopupMenu_Close";
        QTest::mouseClick(Child<QPushButton>(&d, name.c_str()), Qt::LeftButton);
      } else if (s == "esc" || s == "pgdn" || s == "pgup") {
        Key(&d, s == "esc" ? Qt::Key_Escape : s == "pgdn" ? Qt::Key_PageDown : Qt::Key_PageUp);
      } else {
        Key(&d, std::stoi(s.substr(1)));
      }
    }
  }

  // Captions of the entry buttons shown.
  static std::vector<std::string> Shown(popupmenuDlg& d) {
    std::vector<std::string> out;
    for (int i = 0; i < kPopupPageEntries; ++i) {
      auto* b = d.findChild<QPushButton*>(QString("PopupMenu_Btn[%1]").arg(i));
      if (b && b->isVisibleTo(&d)) out.push_back(b->text().toStdString());
    }
    return out;
  }

  GuiBridge gui_;
  bool hung_ = false;
  bool openFlags_ = false;
};

TEST_F(PopupMenuTest, TheOperatorsChoiceComesBackAsItsIndexOverAllPages) {
  const struct {
    int count;
    const char* steps;
    int result;
  } cases[] = {
      {4, "c2", 2},
      {10, "dn c1", 8},
      {10, "k1095 k1002", 8},          // digit 2 on page 1
      {10, "pgdn k1005 k1001", 7},     // entry 11 does not exist: the 5 chooses nothing
      {10, "dn dn up c6", 6},          // page down on the last page stays there
      {10, "up k1096 pgup c0", 0},     // page up on page 0 stays there
      {28, "dn k1095 pgdn k1007", 27},  // the last of the most entries a menu holds
      {7, "k1008 k1009 k1095 c6", 6},  // keys beyond the page, no page buttons
      {4, "close", -1},
      {4, "k1010", -1},
      {4, "k1037", -1},
      {4, "esc", -1},
      {3, "k1004 k1003", 2},  // a digit past the count is ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(Show({c.count}, [&](popupmenuDlg& d) { Play(d, c.steps); }), c.result);
    EXPECT_FALSE(hung_);
    EXPECT_EQ(popmenu.result, c.result);
    EXPECT_TRUE(openFlags_);
    EXPECT_EQ(ubMacroStop, 0);
    EXPECT_FALSE(DialogOpenFlag());
  }
}

TEST_F(PopupMenuTest, PagesShowSevenEntriesAndHideTheRest) {
  std::vector<std::vector<std::string>> pages;
  Show({8}, [&](popupmenuDlg& d) {
    pages.push_back(Shown(d));
    Play(d, "dn");
    pages.push_back(Shown(d));
    Play(d, "dn");  // the last page: nothing happens
    pages.push_back(Shown(d));
    Play(d, "up");
    pages.push_back(Shown(d));
    Play(d, "close");
  });
  const std::vector<std::string> first{"E0", "E1", "E2", "E3", "E4", "E5", "E6"};
  EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{first, {"E7"}, {"E7"}, first}));
}

TEST_F(PopupMenuTest, SizeAndPlaceFollowTheCountTheCloseFlagAndThePosition) {
  const struct {
    Menu menu;
    QRect geometry;
    bool pages, close;
  } cases[] = {
      {{7}, {260, 36, 280, 407}, false, true},
      {{8}, {260, 14, 280, 452}, true, true},
      {{3, 1}, {260, 146, 280, 187}, false, false},
      {{9, 1}, {260, 34, 280, 412}, true, false},
      {{4, 0, 0, 2, 130, 14}, {130, 14, 280, 272}, false, true},
      {{4, 0, 0, 2, 999, 20}, {260, 20, 280, 272}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu.count * 10 + c.menu.no_close);
    QRect seen;
    bool pages = false, close = false;
    Show(c.menu, [&](popupmenuDlg& d) {
      seen = d.geometry();
      pages = d.findChild<QPushButton*>("PopupMenu_PageUp") && d.findChild<QPushButton*>("PopupMenu_PageDn");
      close = d.findChild<QPushButton*>("PopupMenu_Close") != nullptr;
      Key(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(seen, c.geometry);
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(close, c.close);
  }
}

TEST_F(PopupMenuTest, CaptionsOfThePageAndCloseButtons) {
  const struct {
    uint8_t style, close;
    const char *up, *down, *closeText;
  } cases[] = {
      {0, 2, "PAGE UP", "PAGE DOWN", "CLOSE"},
      {1, 5, "PREV.RECORD", "NEXT RECORD", "CANCEL"},
      {7, 6, "", "", "NONE"},
      {0, 200, "PAGE UP", "PAGE DOWN", "CLOSE"},  // a caption index outside the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.style));
    std::string up, down, close, title;
    Show({9, 0, c.style, c.close}, [&](popupmenuDlg& d) {
      up = Child<QPushButton>(&d, "PopupMenu_PageUp")->text().toStdString();
      down = Child<QPushButton>(&d, "PopupMenu_PageDn")->text().toStdString();
      close = Child<QPushButton>(&d, "PopupMenu_Close")->text().toStdString();
      title = Child<QLabel>(&d, "PopupMenu_Label")->text().toStdString();
      Play(d, "close");
    });
    EXPECT_EQ(up, c.up);
    EXPECT_EQ(down, c.down);
    EXPECT_EQ(close, c.closeText);
    EXPECT_EQ(title, "CHOOSE");
  }
}

TEST_F(PopupMenuTest, AHandheldOrderReplayGetsTheFirstEntryWithoutAMenu) {
  GetECRpxgp()->ubFlags |= 0x01;
  bool shown = false;
  const int rc = Show({4}, [&](popupmenuDlg& d) {
    shown = true;
    d.reject();
  });
  GetECRpxgp()->ubFlags &= uint8_t(~0x01);
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(shown);
}

}  // namespace
