// The report, program and system menus of the main window: the page buttons
// clicked as an operator does, the popups answered from a script, and the
// boxes and dialogs that open answered as they come up, from answers queued
// before the click.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "devices/device_layer.h"
#include "devices/media.h"
#include "devices/micom_ctl.h"
#include "devices/paper.h"
#include "engine/core/authority.h"
#include "engine/register/engine_init.h"
#include "engine/register/macro.h"
#include "entry/message_box.h"
#include "gui/menus.h"
#include "main_window_fixture.h"
#include "platform/micom.h"
#include "program/item_links.h"
#include "program/items/p_grppgmdlg.h"
#include "program/items/p_mnmdlg.h"
#include "program/items/p_nonpludlg.h"
#include "program/items/p_plugrpdlg.h"
#include "program/macro/p_funcmacrodlg.h"
#include "program/tables/p_msglogodlg.h"
#include "program/tables/p_msgrptdlg.h"
#include "reports/report_names.h"
#include "store/default_texts.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/shell_state.h"
#include "store/sysvars.h"
#include "support/entry/answers.h"
#include "support/platform/files.h"
#include "system/keyboard/s_keyboardpgmdlg.h"
#include "system/keylayout/s_keyrelocationdlg.h"
#include "system/port_dlg.h"

namespace {

// The screen's bridge with the popups and entries answered from queues
// (an empty queue answers "closed"); every box and dialog stays real.
class MenuBridge : public GuiBridge {
 public:
  struct Popup {
    std::string title;
    int count, pageStyle, noClose, closeCaption, width, x, y;
  };
  struct Entry {
    std::string title, text;
    uint32_t min, max;
    int length;
  };
  std::deque<int> popupAnswers;
  std::deque<std::string> entryAnswers;  // "" cancels
  std::vector<Popup> popups;
  std::vector<Entry> entries;
  std::vector<int> itemLists;
  std::vector<std::string> questions;
  bool answerYes = false;

  int DspPopupMenu(uint16_t count, const char* title, const char* const*, uint8_t page_style, uint8_t no_close,
                   uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) override {
    popups.push_back({title, count, page_style, no_close, close_caption, width, x, y});
    if (popupAnswers.empty()) return -1;
    const int answer = popupAnswers.front();
    popupAnswers.pop_front();
    return answer;
  }
  int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                  uint8_t, uint8_t, uint8_t, uint8_t) override {
    entries.push_back({title, text, min, max, length});
    return Answer(result, size);
  }
  int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t, uint8_t,
                  uint8_t) override {
    entries.push_back({title, text ? text : "", 0, 0, length});
    return Answer(result, size);
  }
  int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source) override {
    itemLists.push_back(kind);
    return realLists ? GuiBridge::GetItemList(kind, variant, count, source) : -302;
  }
  bool realLists = false;  // the list selection opened for real
  int AreUSureWithTitle(const char* title, int, int, uint8_t* answer) override {
    questions.push_back(title);
    *answer = answerYes ? 1 : 0;
    return 0;
  }
  std::vector<std::string> PopupTitles() const {
    std::vector<std::string> titles;
    for (const Popup& p : popups) titles.push_back(p.title);
    return titles;
  }

 private:
  int Answer(char* result, size_t size) {
    if (entryAnswers.empty() || entryAnswers.front().empty()) {
      if (!entryAnswers.empty()) entryAnswers.pop_front();
      return -302;
    }
    std::snprintf(result, size, "%s", entryAnswers.front().c_str());
    entryAnswers.pop_front();
    return 0;
  }
};

// What stood on the screen while a handler ran: message boxes by title and
// text, other dialogs by object name.
struct Seen {
  std::string title, text;
};

// Answers for what a page button opens, queued before it is clicked, and
// what stood, in order. A working box ("PLEASE WAIT..") closes itself: it
// goes by and is left out.
class MenuAnswers : public Answers {
 public:
  MenuAnswers() { LetTimedBoxesPass(); }
  const std::vector<Seen>& seen() const { return seen_; }
  // The dialog stands again after one opened over it has ended: recorded
  // again (nothing when it has gone).
  void Back(const QDialog& d) {
    if (d.isVisible()) seen_.push_back({d.objectName().toStdString(), ""});
  }

 protected:
  void Shown(QDialog& d) override {
    Answers::Shown(d);
    const ShownDialog& s = shown().back();
    if (s.dialog != "ConfirmDlg")
      seen_.push_back({s.name, ""});
    else if (s.mode != ConfirmDlg::kModeNoButton)
      seen_.push_back({s.title, s.text});
  }

 private:
  std::vector<Seen> seen_;
};

// An answer that rejects the dialog as it came up.
void Reject(QDialog& d) { d.reject(); }

class MenusTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetDeviceSleep([](int) {});
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);
    menu_ = new MenuBridge;
    SetBridge(menu_);
    SaveCtx();
  }
  void TearDown() override {
    RestoreCtx();
    SetBridge(guiBridge_);
    delete menu_;
    MicomReset();
    SetDeviceSleep(nullptr);
    MainWindowTest::TearDown();
  }

  // The employee fields and the path live in the context, which outlives a test.
  // Employee 1 is signed on; his level 1 starts with no permission.
  void SaveCtx() {
    std::memcpy(savedAuth_, ctx_->aubAuth, sizeof savedAuth_);
    savedSysPass_ = ctx_->ubSysPass;
    savedEmp_ = ctx_->swEmpNo;
    ASSERT_EQ(GetFileRec(F_AUTH_OPT, 0, 1, savedLevel_), 1);
    NoPermissions();
    ctx_->swEmpNo = 1;
    ctx_->ubSysPass = 0;
    ctx_->uwPgmDepth = 0;
    std::memset(ctx_->auwPgmPath, 0, sizeof ctx_->auwPgmPath);
  }
  void RestoreCtx() {
    PutFileRec(F_AUTH_OPT, 0, 1, savedLevel_);
    std::memcpy(ctx_->aubAuth, savedAuth_, sizeof savedAuth_);
    ctx_->ubSysPass = savedSysPass_;
    ctx_->swEmpNo = savedEmp_;
  }

  // Clicks a page button; the answers queued before stand for what it opens.
  static void Touch(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // A button of the page of `page` ('S' system, 'P' program, 'R' report),
  // the mode lock turned to the page's mode first.
  QAbstractButton* Button(char page, int id) {
    const int mode = page == 'S' ? kModeS : page == 'P' ? kModeP : kModeX;
    if (win_->AppliedMode() != mode) {
      win_->SetModeTimer(uint16_t(mode));
      EXPECT_TRUE(WaitFor([&] { return !win_->ubModeTimerBusy.load() && win_->AppliedMode() == mode; }));
      EXPECT_EQ(win_->AppliedMode(), mode);
    }
    QAbstractButton* b = page == 'S' ? static_cast<QAbstractButton*>(win_->S_Main_Btn[id])
                         : page == 'P' ? win_->P_Main_Btn[id]
                                       : win_->Rp_Main_Button[id - 1];
    EXPECT_TRUE(b->isVisible() && b->isEnabled());
    return b;
  }
  static std::string NotAvailable(const char* caption) { return std::string(caption) + "\nNOT AVAILABLE"; }

  // Level 1 as programmed: no permission, then those granted one by one.
  // The guards read the level afresh; the context's copy follows it as a
  // sign-on would have loaded it.
  void NoPermissions() {
    uint8_t level[kAuthRecSize] = {};
    std::memcpy(level, savedLevel_, kAuthPermBase);
    ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, level), 0);
    std::memset(ctx_->aubAuth, 0, sizeof ctx_->aubAuth);
  }
  void Grant(menus::Perm perm) {
    uint8_t level[kAuthRecSize] = {};
    ASSERT_EQ(GetFileRec(F_AUTH_OPT, 0, 1, level), 1);
    level[perm.byte] |= perm.mask;
    ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, level), 0);
    GetNowAuth(ctx_);
  }

  MenuBridge* menu_ = nullptr;
  remote_global* ctx_ = GetECRpxgp();
  uint8_t savedAuth_[sizeof remote_global::aubAuth] = {};
  uint8_t savedLevel_[kAuthRecSize] = {};
  uint8_t savedSysPass_ = 0;
  int16_t savedEmp_ = 0;
};

// One menu entry: the page, the button, the popup answers, and what stands
// on the screen: a "not available" caption or a dialog's object name.
struct EntryCase {
  char page;  // 'S' system, 'P' program, 'R' report
  int button;
  std::vector<int> answers;
  std::string expected;  // caption shown "not available", or "=ObjectName" of a dialog
};

TEST_F(MenusTest, EachEntryOpensItsDialogOrTheNotAvailableBox) {
  const EntryCase cases[] = {
      {'S', 0, {}, "=hwtestDlg"},
      {'S', 1, {}, "=MemClearDlg"},
      {'S', 2, {}, "=MemAllocDlg"},
      {'S', 4, {}, "=S_SystemOptDlg"},
      {'S', 3, {1}, "=S_KeyboardPgmDlg"},
      {'S', 3, {0}, "=S_KeyRelocationDlg"},
      {'S', 5, {}, "=S_PrnDrvSelDlg"},
      {'S', 6, {}, "=PortSelDlg"},
      {'S', 13, {}, "=TableDialog"},
      {'S', 14, {}, "=OrdermanDlg"},
      {'S', 11, {}, "=S_ClerkUnlockDlg"},
      {'S', 12, {0}, "=SelectStoreDlg"},
      {'S', 12, {2}, "=S_FtpClientDlg"},
      {'P', 1, {}, "=P_GrpPgmDlg"},
      {'P', 0, {3}, "=P_PluGrpDlg"},
      {'P', 0, {6, 3}, "=P_NonPluDlg"},
      {'P', 5, {0}, "=P_CustomRepDlg"},
      {'P', 5, {1}, "=P_EditRepDlg"},
      {'P', 5, {2}, "=P_EditRepDlg"},
      {'P', 5, {3}, "=P_StringRepDlg"},
      {'P', 3, {0}, "=P_SysOptDlg"},
      {'P', 3, {6}, "=P_SysOptDlg"},
      {'P', 4, {3}, "=P_SysOptDlg"},
      {'P', 4, {2}, "=P_GrpByEmpDlg"},
      {'P', 0, {8}, "=PrnBcode"},
      {'P', 11, {}, "=P_MnMDlg"},
      {'P', 0, {1}, "=SelectPluDlg"},
      {'P', 0, {2, 1}, "=P_PluDeleteDlg"},
      {'P', 9, {3, 1}, "=P_MsgRptDlg"},
      {'P', 10, {0}, "=P_PrtConDlg"},
      {'P', 10, {1}, "=P_KVRoutDlg"},
      {'P', 10, {2}, "=P_KPRoutDlg"},
      {'P', 10, {4}, "=P_PrtRoutDlg"},
      {'P', 12, {3}, "=PgmDownDlg"},
      {'P', 12, {0}, "=P_CopyPgmDlg"},
      {'P', 12, {2}, "=P_CopyPgmDlg"},
      {'P', 0, {0}, "=P_PluQuickDlg"},
      {'P', 13, {}, "=P_PgmScanDlg"},
      {'P', 6, {1, 0}, "=P_TimeActDlg"},
      {'P', 6, {1, 4}, "=P_TimeActDlg"},
      {'P', 6, {1, 5}, "=P_TimeSubDlg"},
      {'P', 6, {1, 6}, "=P_TimeSubDlg"},
      {'P', 8, {}, "=P_TaxPgmDlg"},
      {'P', 7, {1}, "=P_RcpTableDlg"},
      {'R', 1, {}, "=XzRptSel"},
      {'R', 10, {}, "=XzRptSel"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.page) + " " + std::to_string(c.button));
    menu_->popupAnswers.assign(c.answers.begin(), c.answers.end());
    const std::string& expected = c.expected;
    MenuAnswers answers;
    if (expected[0] == '=')
      answers.Then(expected.c_str() + 1, Reject);
    else
      answers.Close();
    Touch(Button(c.page, c.button));
    const std::vector<Seen>& seen = answers.seen();
    std::string titles;
    for (const Seen& v : seen) titles += "[" + v.title + ": " + v.text + "]";
    ASSERT_EQ(seen.size(), 1u) << titles;
    if (expected[0] == '=') {
      EXPECT_EQ(seen[0].title, expected.substr(1));
    } else {
      EXPECT_EQ(seen[0].title, "NOTIFICATION");
      EXPECT_EQ(seen[0].text, NotAvailable(expected.c_str()));
    }
    EXPECT_TRUE(menu_->popupAnswers.empty()) << "every scripted choice was offered";
  }
  EXPECT_EQ(func_idx, 9) << "report button 10 hands report group 9";
}

// SRAM BACKUP on the SD card: the store folder is chosen (OPEN), then the
// action menu opens the report restore and the program section chooser.
TEST_F(MenusTest, SramBackupChoosesTheStoreThenRunsItsActions) {
  for (const auto& [action, dialog] : {std::pair{4, "S_RestoreRptDlg"}, std::pair{2, "P_PgmScanDlg"}}) {
    menu_->popupAnswers = {0, action};
    MenuAnswers answers;
    answers.Click("SelectStoreDlg", {"SelectStore_Open_Btn"}).Then(dialog, Reject);
    Touch(Button('S', 12));
    const std::vector<Seen>& seen = answers.seen();
    ASSERT_EQ(seen.size(), 2u) << dialog;
    EXPECT_EQ(seen[0].title, "SelectStoreDlg");
    EXPECT_EQ(seen[1].title, dialog);
    EXPECT_TRUE(menu_->popupAnswers.empty());
  }
  EXPECT_EQ(ubProtectStoreChange, 0) << "the chosen store holds only while the action menu stands";
}

// BACKUP PGM on either medium of a fresh data root says what it wrote: as
// many files and bytes as now stand in the store folder; loading the
// memory allocation back from it says that nothing changed.
TEST_F(MenusTest, SramBackupSaysWhatItWroteOnEitherMedium) {
  for (const auto& [medium, name, dir] : {std::tuple{0, "SD", SdMediaDir()}, std::tuple{1, "USB", UsbMediaDir()}}) {
    menu_->popupAnswers = {medium, 1, 0};  // the medium, BACKUP PGM, then LOAD MEMORY ALLOCATION
    MenuAnswers answers;
    // The store folder; each action asked, and what it did said in a box
    // closed as it comes (a working box of its own stands before it).
    answers.CloseEveryBox().Click("SelectStoreDlg", {"SelectStore_Open_Btn"}).Yes().Yes();
    Touch(Button('S', 12));
    std::vector<Seen> seen = answers.seen();
    seen.erase(std::remove_if(seen.begin(), seen.end(),
                              [](const Seen& v) { return v.title == "SelectStoreDlg" || v.title == "Confirm_yn_Dlg"; }),
               seen.end());
    int files = 0;
    long long bytes = 0;
    const std::filesystem::path store = std::filesystem::path(dir) / "zoq900/backup/000000";
    for (const auto& e : std::filesystem::recursive_directory_iterator(store)) {
      if (!e.is_regular_file()) continue;
      ++files;
      bytes += static_cast<long long>(e.file_size());
    }
    EXPECT_GT(files, 100) << name;
    char wrote[96];
    std::snprintf(wrote, sizeof wrote, "%d FILES, %lld BYTES\nWRITTEN TO\n000000", files, bytes);
    ASSERT_EQ(seen.size(), 2u) << name;
    EXPECT_EQ(seen[0].title, std::string("BACKUP PGM TO ") + name);
    EXPECT_EQ(seen[0].text, wrote);
    EXPECT_EQ(seen[1].title, std::string("LOAD MEMORY ALLOCATION FROM ") + name);
    EXPECT_EQ(seen[1].text, "MEMORY ALLOCATION\nUNCHANGED: THE SAME IN\n000000");
  }
}

// The system menu's program scan printing: a listing prints on the
// terminal's receipt paper; the receipt reprint asks for the number and says
// so when the journal holds no such receipt.
class MenusListingTest : public MenusTest {
 protected:
  void BeforeWindow() override {
    InitSmsMain(1, 1);  // as after a first start: the receipt printer on port 13
    ASSERT_EQ(FirstStartSetup(1), 0);
  }
};

TEST_F(MenusListingTest, SystemScanListingsPrintAndAnUnknownReprintIsSaidSo) {
  const std::string paper = PaperPath(13);
  menu_->popupAnswers = {7};  // "PROGRAM VERSION"
  {
    MenuAnswers answers;
    Touch(Button('S', 7));
    EXPECT_TRUE(answers.seen().empty());
  }
  const std::string printed = ReadText(paper);
  EXPECT_NE(printed.find("APPLICATION VERSION"), std::string::npos) << printed;

  menu_->popupAnswers = {6};  // "RECEIPT REPRINT"
  menu_->entryAnswers = {"999999"};
  MenuAnswers answers;
  answers.Close();
  Touch(Button('S', 7));
  const std::vector<Seen>& seen = answers.seen();
  ASSERT_EQ(menu_->entries.size(), 1u);
  EXPECT_EQ(menu_->entries[0].title, "CONSECUTIVE#");
  EXPECT_EQ(menu_->entries[0].max, 999999u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].text.find("NO DATA"), std::string::npos) << seen[0].title << " / " << seen[0].text;
}

// "7.  VALIDATION PORT#" of the system options opens the terminal's port
// list; its last port lies above the item's maximum of 12.
TEST_F(MenusTest, ValidationPortIsChosenInThePortList) {
  ASSERT_EQ(SetOpt(valid::kValidationPort, 0), 0);
  menu_->popupAnswers = {7};  // "VALIDATION / SUBTOTAL PRT OPTIONS"
  MenuAnswers answers;
  // The port list is modal too: it stands while the click runs.
  answers
      .Then("P_SysOptDlg",
            [](QDialog& d) {
              auto* b = d.findChild<QPushButton*>("SysOpt_Btn_1g");
              EXPECT_NE(b, nullptr);
              if (b != nullptr) {
                QTest::mouseClick(b, Qt::LeftButton);
                EXPECT_EQ(b->text().trimmed().toStdString(), "14");
              }
              d.reject();
            })
      .Click("PortSelDlg", {"Port_Sel_Grp1_Btn6"});  // port 14
  Touch(Button('P', 3));
  const std::vector<Seen>& seen = answers.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "P_SysOptDlg");
  EXPECT_EQ(seen[1].title, "PortSelDlg");
  EXPECT_EQ(Opt(valid::kValidationPort), 14);
}

TEST_F(MenusTest, PopupsAreCentredWithACloseButtonAndClosedSubmenusShowTheirParent) {
  menu_->popupAnswers = {3};  // MESSAGES: REPORT DESCRIPTORS, then CLOSE twice
  {
    MenuAnswers answers;
    Touch(Button('P', 9));
    EXPECT_TRUE(answers.seen().empty()) << "no dialog when every menu is closed";
  }
  EXPECT_EQ(menu_->PopupTitles(), (std::vector<std::string>{"MESSAGES", "REPORT DESCRIPTORS", "MESSAGES"}));
  for (const MenuBridge::Popup& p : menu_->popups) {
    EXPECT_EQ(p.pageStyle, 0);
    EXPECT_EQ(p.noClose, 0);
    EXPECT_EQ(p.closeCaption, 2) << "CLOSE";
    EXPECT_EQ(p.width, 280);
    EXPECT_EQ(p.x, 999);
    EXPECT_EQ(p.y, 999);
  }
  EXPECT_EQ(menu_->popups[0].count, 9);
}

TEST_F(MenusTest, RealPopupsChosenAndClosedWithTheirButtons) {
  SetBridge(guiBridge_);  // the screen's own popups
  std::vector<std::string> titles;
  const auto choose = [&](const char* button) {
    return [&titles, button](QDialog& d) {
      titles.push_back(Child<QLabel>(&d, "PopupMenu_Label")->text().toStdString());
      ClickButtons(d, {button});
    };
  };
  MenuAnswers answers;
  answers.Then("popupmenuDlg", choose("PopupMenu_Btn[3]"))
      .Then("popupmenuDlg", choose("PopupMenu_Close"))
      .Then("popupmenuDlg", choose("PopupMenu_Close"));
  Touch(Button('P', 9));
  const std::vector<Seen>& seen = answers.seen();
  EXPECT_EQ(titles, (std::vector<std::string>{"MESSAGES", "REPORT DESCRIPTORS", "MESSAGES"}))
      << "CLOSE of the submenu shows its parent; CLOSE of the parent ends";
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MenusTest, AuthorityGuardsRefuseOrPass) {
  struct Case {
    const char* name;
    int button;
    std::vector<int> answers;
    menus::Perm perm;
    bool forbids;       // the permission refuses when set
    const char* title;  // of the refusal box
    const char* opens;  // the caption when allowed
  };
  const Case cases[] = {
      {"employee file", 4, {0}, menus::kEmployeeEdit, false, "AUTHORITY LEVEL", "=P_EmployeeDlg"},
      {"authority level", 4, {1}, menus::kAuthorityEdit, false, "AUTHORITY LEVEL", "=P_AuthorityDlg"},
      {"stock add", 0, {4, 0}, menus::kNoStockAdd, true, "ERROR", "=SelectPluDlg"},
      {"stock override", 0, {4, 1}, menus::kNoStockOverride, true, "ERROR", "=SelectPluDlg"},
      {"stock subtract", 0, {4, 2}, menus::kNoStockSubtract, true, "ERROR", "=SelectPluDlg"},
      {"quick registration", 0, {0}, menus::kNoPluQuick, true, "ERROR", "=P_PluQuickDlg"},
  };
  enum Setup { kRefused, kAllowed, kSystemPassword };
  for (const Case& c : cases) {
    for (Setup setup : {kRefused, kAllowed, kSystemPassword}) {
      SCOPED_TRACE(std::string(c.name) + " setup " + std::to_string(int(setup)));
      NoPermissions();
      ctx_->ubSysPass = setup == kSystemPassword;
      if ((setup == kAllowed) != c.forbids && setup != kSystemPassword) Grant(c.perm);
      if (setup == kSystemPassword && c.forbids) Grant(c.perm);  // the mark passes even a forbidding level
      menu_->popupAnswers.assign(c.answers.begin(), c.answers.end());
      MenuAnswers answers;
      if (setup != kRefused && c.opens[0] == '=')
        answers.Then(c.opens + 1, Reject);
      else
        answers.Close();
      Touch(Button('P', c.button));
      const std::vector<Seen>& seen = answers.seen();
      ASSERT_EQ(seen.size(), 1u);
      if (setup == kRefused) {
        EXPECT_EQ(seen[0].title, c.title);
        EXPECT_EQ(seen[0].text, "INVALID AUTHORITY LEVEL");
      } else if (c.opens[0] == '=') {
        EXPECT_EQ(seen[0].title, c.opens + 1);
      } else {
        EXPECT_EQ(seen[0].text, NotAvailable(c.opens));
      }
    }
  }
}

TEST_F(MenusTest, SetDateAndTimeOpensTheClockSettingBehindItsAuthority) {
  NoPermissions();
  ctx_->ubSysPass = 0;
  {
    MenuAnswers answers;
    answers.Close();
    Touch(Button('R', 14));
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text, "INVALID AUTHORITY LEVEL");
  }
  Grant(menus::kSetDateTime);
  Shell().SetOrderBlock(1);  // an order signal stands: the button does nothing
  {
    MenuAnswers answers;
    Touch(Button('R', 14));
    EXPECT_TRUE(answers.seen().empty());
  }
  Shell().SetOrderBlock(0);
  MenuAnswers answers;
  answers.Then("RtcSetDlg", Reject);
  Touch(Button('R', 14));
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].title, "RtcSetDlg");
}

TEST_F(MenusTest, AllocationGuardShowsItsErrorAndTheMenuAgain) {
  MemAllocRec()->ubFlags1 &= uint8_t(~kAllocGrpByEmp);
  menu_->popupAnswers = {2};
  MenuAnswers answers;
  answers.Close();
  Touch(Button('P', 4));
  const std::vector<Seen>& seen = answers.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "MEMORY NOT ALLOCATED");
  EXPECT_EQ(menu_->PopupTitles(), (std::vector<std::string>{"EMPLOYEE", "EMPLOYEE"}));
}

TEST_F(MenusTest, ItemTableEditorsOpenBehindTheirGuards) {
  alloc_para* a = MemAllocRec();
  const alloc_para saved = *a;
  enum Setup { kAsIs, kNoIngredient, kNoPmixItem, kGrantP, kGrantX, kSystemPassword };
  struct Case {
    const char* name;
    char page;
    int button;
    std::vector<int> answers;
    Setup setup;
    std::string expected;  // a box's text or "=ObjectName"
    int mode;              // the mix and match editor's mode, 0 for another
  };
  const Case cases[] = {
      {"no ingredient", 'P', 7, {0}, kNoIngredient, "MEMORY NOT ALLOCATED", 0},
      {"ingredients, no permission", 'P', 7, {0}, kAsIs, "INVALID AUTHORITY LEVEL", 0},
      {"ingredients", 'P', 7, {0}, kGrantP, "=P_IngredDlg", 0},
      {"ingredients, system password", 'P', 7, {0}, kSystemPassword, "=P_IngredDlg", 0},
      {"no product mix item", 'P', 7, {2}, kNoPmixItem, "MEMORY NOT ALLOCATED", 0},
      {"product mix items", 'P', 7, {2}, kAsIs, "=P_MnMDlg", 70},
      {"promotion tables", 'P', 11, {}, kAsIs, "=P_MnMDlg", 87},
      {"inventory, no permission", 'R', 13, {}, kAsIs, "INVALID AUTHORITY LEVEL", 0},
      {"inventory", 'R', 13, {}, kGrantX, "=X_EditInvenDlg", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *a = saved;
    NoPermissions();
    ctx_->ubSysPass = c.setup == kSystemPassword;
    if (c.setup == kNoIngredient) a->uwIngredients = 0;
    if (c.setup == kNoPmixItem) a->uwPmixGroups = 0;
    if (c.setup == kGrantP) Grant(menus::kInventoryEditP);
    if (c.setup == kGrantX) Grant(menus::kInventoryEditX);
    menu_->popupAnswers.assign(c.answers.begin(), c.answers.end());
    int mode = 0;
    MenuAnswers answers;
    if (c.expected[0] == '=') {
      answers.Then(c.expected.c_str() + 1, [&](QDialog& d) {
        if (auto* m = qobject_cast<P_MnMDlg*>(&d)) mode = m->mode();
        d.reject();
      });
    } else {
      answers.Close();
    }
    Touch(Button(c.page, c.button));
    const std::vector<Seen>& seen = answers.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(c.expected[0] == '=' ? seen[0].title : seen[0].text,
              c.expected[0] == '=' ? c.expected.substr(1) : c.expected);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(ubMacroStop, 0) << "the editor left the macro hold-off released";
  }
  *a = saved;
}

TEST_F(MenusTest, IngredientCostKeyedOnTheScreensKeypadIsStored) {
  SetBridge(guiBridge_);  // the screen's own popups and entries
  Grant(menus::kInventoryEditP);
  int editorShown = 0, popups = 0;
  MenuAnswers answers;
  const auto popup = [&](const char* button) {
    return [&popups, button](QDialog& d) {
      ++popups;
      ClickButtons(d, {button});
    };
  };
  answers.Then("popupmenuDlg", popup("PopupMenu_Btn[0]"))  // EDIT INGREDIENT
      .Then("P_IngredDlg",
            [&](QDialog& d) {
              ++editorShown;
              ClickButtons(d, {"Ingred_Cost_0"});  // the number entry over the editor
              if (d.isVisible()) ++editorShown;
              answers.Back(d);
              PressKey(&d, 1037);
            })
      .Click("Input_Num_Dlg", {"Input_Num_Clear", "Input_Num_2", "Input_Num_Dot", "Input_Num_5", "Input_Num_OK"})
      .Then("popupmenuDlg", popup("PopupMenu_Close"));
  Touch(Button('P', 7));
  const std::vector<Seen>& seen = answers.seen();
  EXPECT_EQ(editorShown, 2);
  EXPECT_EQ(popups, 2) << "the menu shown again after the editor";
  uint8_t rec[16] = {};
  ASSERT_EQ(GetFileRec(F_INGRED, 0, 1, rec, sizeof rec), 1);
  EXPECT_EQ(rec[12], 0x00);
  EXPECT_EQ(rec[13], 0x25);
  EXPECT_EQ(rec[14], 0x00) << "2.5 stored as 2.500";
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(MenusTest, ProgramPathIsPushedAroundEachEditorAndPopped) {
  // PLU DELETE ONE BY ONE three times, the delete menu closed, then MINIMUM STOCK.
  menu_->popupAnswers = {2, 0, 0, 0, -1, 5};
  ctx_->uwPgmDepth = 3;  // a press starts from depth 0 whatever was left
  std::vector<std::pair<int, int>> during;  // depth and top while each editor stands
  const auto atEditor = [&](QDialog& d) {
    during.emplace_back(ctx_->uwPgmDepth, ctx_->auwPgmPath[ctx_->uwPgmDepth]);
    d.reject();
  };
  MenuAnswers answers;
  for (int i = 0; i < 4; ++i) answers.Then("SelectPluDlg", atEditor);
  Touch(Button('P', 0));
  const std::vector<Seen>& seen = answers.seen();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].title, "SelectPluDlg");
  EXPECT_EQ(seen[3].title, "SelectPluDlg");
  EXPECT_EQ(during, (std::vector<std::pair<int, int>>{{1, 32}, {1, 32}, {1, 32}, {1, 36}}));
  EXPECT_EQ(ctx_->uwPgmDepth, 0);
  EXPECT_EQ(ctx_->auwPgmPath[0], 30) << "PLU at the bottom";

  // TIME PERIOD runs on code 63; the product-mix periods afterwards do not.
  std::vector<std::string> titles;
  const auto atPeriods = [&](QDialog& d) {
    during.emplace_back(ctx_->uwPgmDepth, ctx_->auwPgmPath[ctx_->uwPgmDepth]);
    titles.push_back(d.findChild<QLabel*>("TimePrd_Label")->text().toStdString());
    d.reject();
  };
  menu_->popupAnswers = {0};
  during.clear();
  {
    MenuAnswers periods;
    periods.Then("P_TimePrdDlg", atPeriods);
    Touch(Button('P', 6));
  }
  menu_->popupAnswers = {3};
  {
    MenuAnswers periods;
    periods.Then("P_TimePrdDlg", atPeriods);
    Touch(Button('P', 7));
  }
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[0], std::make_pair(1, 63));
  EXPECT_NE(during[1].second, 63);
  EXPECT_EQ(titles, (std::vector<std::string>{"TIME PERIOD PROGRAMMING", "PRODUCT MIX TIME PERIOD PROGRAMMING"}));
}

TEST_F(MenusTest, DefinePortEditsChosenPortsUntilTheChooserIsClosed) {
  MenuAnswers answers;
  answers.Click("PortSelDlg", {"Port_Sel_Grp1_Btn1"})
      .Then("S_DefPortDlg",
            [](QDialog& d) {
              EXPECT_EQ(static_cast<S_DefPortDlg&>(d).currentPort(), 0) << "port 1";
              ClickButtons(d, {"S_DefPort_No_button"});
            })
      .Click("PortSelDlg", {"Port_Sel_Close_button"});
  Touch(Button('S', 6));
  const std::vector<Seen>& seen = answers.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].title, "PortSelDlg");
  EXPECT_EQ(seen[1].title, "S_DefPortDlg");
  EXPECT_EQ(seen[2].title, "PortSelDlg");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// SYSTEM OPTION: what its OK stores of the graphic table management flag is
// copied into the system byte the start reads back, set and cleared.
TEST_F(MenusTest, SystemOptionsCopyTheTableFlagWhenClosed) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    MenuAnswers answers;
    answers.Then("S_SystemOptDlg", [on](QDialog& d) {
      auto* table = d.findChild<QPushButton*>("S_SysOpt_Table_button");
      if (table == nullptr || table->isChecked() == on) {
        d.reject();
        return;
      }
      table->click();
      d.findChild<QPushButton*>("S_SysOpt_Yes_button")->click();
    });
    Touch(Button('S', 4));
    const std::vector<Seen>& seen = answers.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "S_SystemOptDlg");
    EXPECT_EQ(Opt(smode::kUseGraphicTable), on ? 1 : 0);
    EXPECT_EQ(pxData[sysvar::kSysFlags] & 0x01, on ? 1 : 0);
  }
}

TEST_F(MenusTest, ManagerPasswordIsShownAndStoredAsFourDigits) {
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 42), 0);
  MenuAnswers answers;
  menu_->entryAnswers = {""};  // cancelled: nothing stored
  Touch(Button('S', 8));
  menu_->entryAnswers = {"1234"};
  Touch(Button('S', 8));
  ASSERT_EQ(menu_->entries.size(), 2u);
  EXPECT_EQ(menu_->entries[0].title, "MANAGER PASSWORD");
  EXPECT_EQ(menu_->entries[0].text, "0042");
  EXPECT_EQ(menu_->entries[0].length, 4);
  EXPECT_EQ(menu_->entries[1].text, "0042") << "the cancelled entry changed nothing";
  EXPECT_EQ(OptBcdValue(smode::kManagerPassword), 1234);
}

// The item table editors open on their first record (the in-store format
// chosen in its popup) and are left by the terminal's DONE and Escape; the
// format popup is offered again after its editor.
TEST_F(MenusTest, ItemTableEditorsOpenOnTheirRecordAndLeaveByTheirKeys) {
  std::vector<int> records;
  // Each editor left by its key; one that stays is rejected.
  const auto leave = [](QDialog& d) {
    EXPECT_EQ(ubMacroStop.load(), 0) << d.objectName().toStdString();
    if (d.isVisible()) d.reject();
  };
  {
    MenuAnswers answers;
    answers.Then("P_GrpPgmDlg", [&](QDialog& d) {
      PressKey(&d, Qt::Key_PageDown);
      records.push_back(static_cast<P_GrpPgmDlg&>(d).group());
      PressKey(&d, 1037);
      leave(d);
    });
    Touch(Button('P', 1));
    EXPECT_EQ(answers.seen().size(), 1u);
  }
  menu_->popupAnswers = {3, 6, 3};
  MenuAnswers answers;
  answers
      .Then("P_PluGrpDlg",
            [&](QDialog& d) {
              records.push_back(static_cast<P_PluGrpDlg&>(d).record());
              PressKey(&d, Qt::Key_Escape);
              leave(d);
            })
      .Then("P_NonPluDlg", [&](QDialog& d) {
        records.push_back(static_cast<P_NonPluDlg&>(d).format());
        PressKey(&d, 1037);
        leave(d);
      });
  Touch(Button('P', 0));
  EXPECT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(records, (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(menu_->PopupTitles(), (std::vector<std::string>{"PLU", "PLU", "NON-PLU CODE", "NON-PLU CODE", "PLU"}));
}

TEST_F(MenusTest, MessageEntriesOpenTheirEditorWithTheirKindAndTheMenuAgain) {
  std::vector<int> kinds;
  // The logo editor left by DONE, the report texts' by Escape; one that
  // stays is rejected.
  const auto logo = [&](QDialog& d) {
    kinds.push_back(static_cast<P_MsgLogoDlg&>(d).kind());
    PressKey(&d, 1037);
    EXPECT_EQ(ubMacroStop.load(), 0) << d.objectName().toStdString();
    if (d.isVisible()) d.reject();
  };
  const auto texts = [&](QDialog& d) {
    kinds.push_back(static_cast<P_MsgRptDlg&>(d).kind());
    PressKey(&d, Qt::Key_Escape);
    EXPECT_EQ(ubMacroStop.load(), 0) << d.objectName().toStdString();
    if (d.isVisible()) d.reject();
  };
  // Every entry but the pole display; the report descriptors through their popup.
  menu_->popupAnswers = {0, 1, 2, 3, 0, 1, -1, 4, 5, 6, 7};
  MenuAnswers answers;
  answers.Then("P_MsgLogoDlg", logo);
  for (int i = 0; i < 4; ++i) answers.Then("P_MsgRptDlg", texts);
  for (int i = 0; i < 3; ++i) answers.Then("P_MsgLogoDlg", logo);
  answers.Then("P_MsgRptDlg", texts);
  Touch(Button('P', 9));
  EXPECT_EQ(answers.seen().size(), 9u);
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const std::vector<std::string> titles = menu_->PopupTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "MESSAGES"), 9);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "REPORT DESCRIPTORS"), 3);
}

TEST_F(MenusTest, CheckUnlockAsksTrackAndNumberAndShowsARefusal) {
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[1], 0), 0);  // no register holds track 2
  menu_->popupAnswers = {1, 1};
  menu_->entryAnswers = {"", "123"};  // cancelled: the track menu again; then check 123
  MenuAnswers answers;
  answers.Close();
  Touch(Button('S', 10));
  const std::vector<Seen>& seen = answers.seen();
  EXPECT_EQ(menu_->PopupTitles(), (std::vector<std::string>{"CHECK UNLOCK", "CHECK UNLOCK", "CHECK UNLOCK"}));
  ASSERT_EQ(menu_->entries.size(), 2u);
  EXPECT_EQ(menu_->entries[0].title, "CHECK #");
  EXPECT_EQ(menu_->entries[0].text, "0000000000");
  ASSERT_EQ(seen.size(), 1u);
  char text[40];
  ErrorText(ctx_, -146, text, sizeof text);
  EXPECT_EQ(seen[0].text, text);
}

TEST_F(MenusTest, LoadDefaultsOnlyOnYes) {
  char changed[kErrMsgLen] = "CHANGED";
  char rec[kErrMsgLen];
  ASSERT_EQ(PutFileRec(F_ERRMSG, 0, 1, changed), 0);
  MenuAnswers answers;
  menu_->answerYes = false;
  Touch(Button('S', 9));
  ASSERT_EQ(GetFileRec(F_ERRMSG, 0, 1, rec), 1);
  EXPECT_STREQ(rec, "CHANGED");
  menu_->answerYes = true;
  Touch(Button('S', 9));
  ASSERT_EQ(GetFileRec(F_ERRMSG, 0, 1, rec), 1);
  EXPECT_STRNE(rec, "CHANGED");
  EXPECT_EQ(menu_->questions, (std::vector<std::string>{xMCPgmMenu[9], xMCPgmMenu[9]}));
}

TEST_F(MenusTest, PoleDisplayMessageKeepsTheRestOfItsRecord) {
  uint8_t rec[kRegDisMsgLen];
  std::memset(rec, 'x', sizeof rec);
  ASSERT_EQ(PutFileRec(F_DISP_MSG, 289, 1, rec), 0);
  menu_->popupAnswers = {8};
  menu_->entryAnswers = {"WELCOME"};
  {
    MenuAnswers answers;
    Touch(Button('P', 9));
  }
  ASSERT_EQ(menu_->entries.size(), 1u);
  EXPECT_EQ(menu_->entries[0].title, "POLE DISPLAY MESSAGE");
  EXPECT_EQ(menu_->entries[0].text, std::string(25, 'x'));
  EXPECT_EQ(menu_->entries[0].length, 25);
  ASSERT_EQ(GetFileRec(F_DISP_MSG, 289, 1, rec), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec), 7), "WELCOME");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec) + 7, 18), std::string(18, '\0'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec) + 25, 3), "xxx");
}

TEST_F(MenusTest, TimeClockEditGuardsThenAsksAnEmployeeInRange) {
  alloc_para a = *MemAllocRec();
  a.uwEmployees = 250;
  a.ubClkLvl = kLevelBit[0];
  ASSERT_GE(SetMemAllocOnProc(&a), 0);  // level 1's file, for the daily edit to open on
  Grant(menus::kTimeClockEdit);
  ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, 0), 0);
  // Level 2 not allocated; level 1 without the holding register; then set.
  menu_->popupAnswers = {1, 0};
  {
    MenuAnswers answers;
    answers.Close().Close();
    Touch(Button('R', 12));
    const std::vector<Seen>& seen = answers.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "MEMORY NOT ALLOCATED");
    EXPECT_EQ(seen[1].text, "TIME IN/OUT REG# REQUIRED");
  }
  EXPECT_TRUE(menu_->entries.empty());

  ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, 1), 0);
  menu_->popupAnswers = {0};
  menu_->entryAnswers = {"1"};
  MenuAnswers answers;
  answers.Then("X_TMClkEditXZ1Dlg", Reject);
  Touch(Button('R', 12));
  const std::vector<Seen>& seen = answers.seen();
  ASSERT_EQ(menu_->entries.size(), 1u);
  EXPECT_EQ(menu_->entries[0].title, "EMPLOYEE #");
  EXPECT_EQ(menu_->entries[0].min, 1u);
  EXPECT_EQ(menu_->entries[0].max, 250u);
  EXPECT_EQ(menu_->entries[0].length, 3);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "X_TMClkEditXZ1Dlg") << seen[0].text;
}

TEST_F(MenusTest, CashDeclarationNeedsItsPermissionAndADrawer) {
  // The button touched with one answer queued: the declaration left, or
  // (none named) CLOSE of a box; what stood.
  const auto press = [&](const char* dialog = nullptr) {
    MenuAnswers answers;
    if (dialog != nullptr)
      answers.Then(dialog, Reject);
    else
      answers.Close();
    Touch(Button('R', 11));
    return answers.seen();
  };
  std::vector<Seen> seen = press();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "INVALID AUTHORITY LEVEL");

  ctx_->ubSysPass = 1;  // the system password does not pass this one
  seen = press();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "INVALID AUTHORITY LEVEL");

  Grant(menus::kCashDeclaration);
  cashier_rec employee{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &employee), 1);
  employee.ubDrawer = 0;  // NO DRAWER
  ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &employee), 0);
  ctx_->swEmpNo = 1;
  ASSERT_EQ(SetOpt(drawer::kOpenDuringCashDeclaration, 1), 0);
  func_idx = 7;
  seen = press();
  ASSERT_EQ(seen.size(), 1u);
  char text[40];
  ErrorText(ctx_, ChkClerkDrw(ctx_), text, sizeof text);
  EXPECT_EQ(seen[0].text, text) << "the drawer error, and no declaration";
  EXPECT_EQ(func_idx, 0);

  ASSERT_EQ(SetOpt(drawer::kOpenDuringCashDeclaration, 0), 0);
  seen = press("XzCashDecWXN");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "XzCashDecWXN") << "the declaration opens";
}

// FUNCTION KEY > MACRO KEY of the program page lists the macros; a touched
// row opens the macro editor over the list, which stays until CLOSE.
TEST_F(MenusTest, TheMacroKeyListOpensTheMacroEditor) {
  menu_->realLists = true;
  menu_->popupAnswers = {1};  // MACRO KEY
  int macro = -1;
  MenuAnswers answers;
  answers
      .Then("SelectFuncDlg",
            [&](QDialog& d) {
              ClickButtons(d, {"SelectFunc_Item_d"});  // the editor opens over the list
              answers.Back(d);
              ClickButtons(d, {"SelectFunc_Close"});
            })
      .Then("P_FuncMacroDlg", [&](QDialog& d) {
        macro = static_cast<P_FuncMacroDlg&>(d).macro();
        PressKey(&d, 1037);
      });
  Touch(Button('P', 2));
  const std::vector<Seen>& seen = answers.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].title, "P_FuncMacroDlg");
  EXPECT_EQ(macro, 3);
  EXPECT_EQ(menu_->itemLists, std::vector<int>{105});
  EXPECT_EQ(ubMacroStop.load(), 0);
}

// REAL KEY PROGRAM over the running window: a key pressed on the keyboard
// reaches the dialog through the window's own key scan, and the key event
// the scan sends it as well (DONE here) does not end it.
TEST_F(MenusTest, RealKeyProgramTakesAKeyPressedOnTheKeyboard) {
  menu_->popupAnswers = {1};  // REAL KEY PROGRAM
  int page = -1, cell = -1;
  bool open = false;
  MenuAnswers answers;
  answers.Then("S_KeyboardPgmDlg", [&](QDialog& d) {
    auto& dlg = static_cast<S_KeyboardPgmDlg&>(d);
    MicomPushScan(151);  // column 16, row 1: DONE by default
    WaitFor([&] { return dlg.layoutPage() == 1; }, 10000);
    page = dlg.layoutPage();
    cell = dlg.selectedCell();
    Tick(50);
    open = dlg.isVisible();
    ClickButtons(d, {"S_KeyboardPgm_close_button"});
  });
  Touch(Button('S', 3));
  const std::vector<Seen>& seen = answers.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(cell, 7);
  EXPECT_TRUE(open);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

// A step of a macro from the MACRO KEY list is picked in the key code
// picker: the fifth row of its MACRO list and OK store MACRO5 as step 1;
// the picker asked for step 2 is cancelled.
TEST_F(MenusTest, TheMacroKeyListPicksAStepInTheKeyCodePicker) {
  menu_->realLists = true;
  menu_->popupAnswers = {1};  // MACRO KEY
  func_macro cleared{};
  ASSERT_EQ(PutFileRec(F_MACRO, 3, 1, &cleared, sizeof cleared), 0);
  int pickers = 0;
  MenuAnswers answers;
  // The list opens the editor, the editor's first step the picker; the
  // picker for the next step follows, each over the one before.
  answers.Click("SelectFuncDlg", {"SelectFunc_Item_d", "SelectFunc_Close"})
      .Then("P_FuncMacroDlg",
            [](QDialog& d) {
              ClickButtons(d, {"FuncMacro_Key_a"});
              PressKey(&d, 1037);
            })
      .Then("S_KeyCodeDlg",
            [&](QDialog& d) {
              ++pickers;
              // The MACRO list, its fifth row.
              ClickButtons(d, {"S_KeyCode_Macrotview_button"});
              auto* list = d.findChild<QListWidget*>("S_KeyCode_listBox");
              QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
              ClickButtons(d, {"S_KeyCode_Yes_button"});
            })
      .Then("S_KeyCodeDlg", [&](QDialog& d) {
        ++pickers;
        ClickButtons(d, {"S_KeyCode_No_button"});
      });
  Touch(Button('P', 2));
  EXPECT_EQ(pickers, 2);
  func_macro m{};
  ASSERT_EQ(GetFileRec(F_MACRO, 3, 1, &m, sizeof m), 1);
  EXPECT_EQ(m.aubStep[0][0], 0x04);
  EXPECT_EQ(m.aubStep[0][1], 0x05) << "MACRO5, code 405";
  EXPECT_EQ(m.aubStep[1][0] | m.aubStep[1][1], 0);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

// PLU > QUICK REGISTRATION > MAKE MENU runs the quick touch-key set-up that
// the screen installs at its start: the screens are made from the groups,
// and each question is asked before what it guards.
TEST_F(MenusTest, MakeMenuOfTheQuickRegistrationMakesTheScreens) {
  uint8_t group[16] = {};
  std::memcpy(group, "SALADS      ", 12);
  ASSERT_EQ(PutFileRec(F_GROUP, 0, 1, group, sizeof group), 0);
  cashier_rec before{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &before), 1);
  menu_->popupAnswers = {0};  // QUICK REGISTRATION
  MenuAnswers answers;
  // Yes to the screens, no to the employees' screens and the printers.
  answers.Click("P_PluQuickDlg", {"PluQuick_MakeMenu"}).Yes().No().No();
  Touch(Button('P', 0));
  std::vector<std::string> asked;
  for (const ShownDialog& d : answers.shown())
    if (d.dialog == "Confirm_yn_Dlg") asked.push_back(d.text);
  const std::vector<Seen>& seen = answers.seen();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_NE(asked[0].find("MAKE MENU SCREEN"), std::string::npos) << asked[0];
  EXPECT_NE(asked[1].find("DEFAULT SCREEN"), std::string::npos) << asked[1];
  EXPECT_NE(asked[2].find("CONFIGURE PRINTERS"), std::string::npos) << asked[2];
  for (const Seen& v : seen) EXPECT_NE(v.text, NotAvailable("MAKE MENU"));
  EXPECT_EQ(std::string(ReadFuncKey(681).acName, 6), "SALADS");
  func_list screen{};
  ASSERT_EQ(GetFileRec(F_KEYLNK, 81, 1, &screen), 1);
  EXPECT_TRUE(screen.ubListOpt & kListDoneExit);
  cashier_rec after{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &after), 1);
  EXPECT_EQ(std::memcmp(before.aubScreen, after.aubScreen, 2), 0);
}

// The PLU editor's screen link opens the designer on that screen through
// the opener the screen installs; without it the link is "not available".
TEST_F(MenusTest, ScreenLinkOfThePluEditorOpensTheDesignerOnItsScreen) {
  int shown = -1;
  std::vector<Seen> seen;
  {
    Answers answers;
    answers.LetTimedBoxesPass().Then("S_KeyRelocationDlg", [&](QDialog& d) {
      shown = static_cast<S_KeyRelocationDlg&>(d).currentScreen();
      ClickButtons(d, {"S_KeyRelocation_close_button"});
    });
    links::RunKeyDesigner(win_, 5);
  }
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(ubMacroStop.load(), 0);

  links::SetKeyDesignerOpener(nullptr);
  {
    Answers closer;
    closer.CloseEveryBox();
    links::RunKeyDesigner(win_, 5);
    for (const ShownDialog& box : closer.shown()) seen.push_back({box.title, box.text});
  }
  links::SetKeyDesignerOpener(RunKeyRelocationDlg);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, NotAvailable("SCREEN DESIGNER"));
}

}  // namespace
