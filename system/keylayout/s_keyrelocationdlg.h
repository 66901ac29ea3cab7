// The touch-key screen designer ("KEY RELOCATION"): one screen's 24 drawn
// keys as the main window will show them, a screen chosen from a list or by
// number, a key selected (or several marked in MULTI CHECK mode), and the
// operations that give keys codes, pictures, captions, colours, fonts and
// shapes, copy a key or a whole screen onto other screens, and set the
// list trailer of a function list.
//
// The operations change a working copy of the screen's record, which is
// written back to KEYLNK when another key or screen is selected, before
// the grid is redrawn and on CLOSE; shapes, font sizes and the copies to
// other screens write the stored records at once. There is no cancel.
//
// Use: construct with the parent; GoScreenDsp for a screen other than the
// main screen; exec(); destroy. Macro playback is held while it is open.
// GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <vector>

#include "store/func_list.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QWidget;

class S_KeyRelocationDlg : public EntryDialog {
  Q_OBJECT

 public:
  // Kinds of the " LIST " tab.
  static constexpr int kFunction = 0, kPlu = 1, kKeyLink = 2, kMacro = 3;
  static constexpr int kListRows = 16;

  explicit S_KeyRelocationDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                              Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~S_KeyRelocationDlg() override;

  // What the designer stands on (read by its callers' tests).
  int currentScreen() const { return screen_; }
  int selectedKey() const { return key_; }
  bool pending() const { return pending_; }

 public slots:
  virtual void GoScreenDsp(int screen);
  virtual void DoShowScrnList(int page);
  virtual void DoShowKey(int kind, int page);
  virtual void DoDisplayKeyRelocation(int screen, int key);
  // Writes a pending change to `owner_screen`/`owner_key`, then reloads the
  // working copy from `screen`.
  virtual void DoDisplayKeyContents(int screen, int key, int owner_screen, int owner_key);
  virtual void S_KeyRelocation_buttonGroup_clicked(int key);
  virtual void S_KeyRelocation_KeyCodeList_button_clicked();
  virtual void S_KeyRelocation_BtnColor_buttonGroup_clicked(int id);
  virtual void S_KeyRelocation_BtnImage_button_clicked();
  virtual void S_KeyRelocation_Reset_button_clicked();
  virtual void S_KeyRelocation_type_buttonGroup_clicked(int id);
  virtual void S_KeyRelocation_font_comboBox_highlighted(int index);
  virtual void S_KeyRelocation_Place_button_clicked();
  virtual void S_KeyRelocation_Shape_button_clicked();
  virtual void S_KeyRelocation_close_button_clicked();
  virtual void S_KeyRelocation_Copy_button_clicked();
  virtual void S_KeyRelocation_FontColor_Btn_clicked(int id);
  virtual void S_KeyRelocation_ScreenDesc_button_clicked();
  virtual void S_KeyRelocation_QuickPlu_button_clicked();
  virtual void S_KeyRelocation_Link_button_clicked();
  virtual void S_KeyRelocation_SelectNum_button_clicked();
  virtual void S_KeyRelocation_Multi_button_clicked();
  virtual void S_KeyRelocation_AllowDone_button_clicked();
  virtual void S_KeyRelocation_BackImage_button_clicked();
  virtual void S_KeyRelocation_MultiCheck_checkBox_clicked();
  virtual void S_KeyRelocation_LayoutType_btnGrp_clicked(int kind);
  virtual void S_KeyRelocation_PageUp1_button_clicked();
  virtual void S_KeyRelocation_PageDn1_button_clicked();
  virtual void S_KeyRelocation_listBox2_mouseButtonPressed(QListWidgetItem* item);
  virtual void S_KeyCodeCalMaxFuncPage();
  virtual void S_KeyRelocation_listBox2_highlighted(int row);
  virtual void S_KeyRelocation_PageUp2_button_clicked();
  virtual void S_KeyRelocation_PageDn2_button_clicked();
  virtual void S_KeyRelocation_tabWidget_currentChanged(int index);
  virtual void S_KeyRelocation_listBox1_mouseButtonPressed(QListWidgetItem* item);
  virtual void S_KeyRelocation_listBox1_highlighted(int row);
  virtual void S_KeyRelocation_Screen_button_clicked();
  virtual void S_KeyRelocation_Auto2_CheckBox_clicked();
  virtual void S_KeyRelocation_Auto1_CheckBox_clicked();
  virtual void S_KeyRelocation_ScreenUpDnbuttonGroup_clicked(int id);
  virtual void S_KeyRelocation_Screen2_button_clicked();
  virtual void S_KeyRelocation_font_comboBox_activated(int index);
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildPgmTab(QWidget* page);
  void BuildDesignTab(QWidget* page);
  void BuildListTab(QWidget* page);
  void BuildScreenTab(QWidget* page);
  void init();
  void Click();
  void ChangeScreen(int screen, bool keep_key);
  // Write-and-reload of the current screen and key.
  void WriteAndReload();
  // A pending change written to the current screen and key.
  void CommitPending();
  void MoveToNextKey(bool on, bool by_neighbour);
  // The keys an operation changes: the marked keys in MULTI CHECK mode,
  // else the selected key.
  std::vector<int> Targets() const;
  void SetNlu(int key, const uint8_t code[9]);
  void ShowListProgram();
  void ShowFontSize(int key);
  void SetFlats();
  // The range of screens of apply KEY, apply SHAPE and COPY, confirmed.
  bool AskRange(const QString& title, int* from, int* to);
  void ApplyToScreens(bool shape);
  void ToggleOption(QPushButton* button, uint8_t bit);
  int LastPage(int kind) const;
  void Close();

  QFrame* S_KeyRelocation_Main_frame = nullptr;
  QFrame* S_KeyRelocation_buttonGroup = nullptr;
  QButtonGroup* keys_ = nullptr;
  QPushButton* px_btn[kFuncListKeys] = {};
  QLabel* S_KeyRelocation_MainTitle_label = nullptr;
  QTabWidget* S_KeyRelocation_tabWidget = nullptr;
  // " PGM  "
  QGroupBox* S_KeyRelocation_KeyPgm_groupBox = nullptr;
  QLabel* S_KeyRelocation_KeyCode_label = nullptr;
  QPushButton* S_KeyRelocation_KeyCodeList_button = nullptr;
  QPushButton* S_KeyRelocation_BtnImage_button = nullptr;
  QLabel* S_KeyRelocation_Place_label = nullptr;
  QPushButton* S_KeyRelocation_Place_button = nullptr;
  QPushButton* S_KeyRelocation_Shape_button = nullptr;
  QLabel* S_KeyRelocation_ScreenDesc_label = nullptr;
  QPushButton* S_KeyRelocation_ScreenDesc_button = nullptr;
  QLabel* S_KeyRelocation_Reset_label = nullptr;
  QPushButton* S_KeyRelocation_Reset_button = nullptr;
  QPushButton* S_KeyRelocation_QuickPlu_button = nullptr;
  QGroupBox* S_KeyRelocation_ListPgm_groupBox = nullptr;
  QLabel* S_KeyRelocation_Link_label = nullptr;
  QPushButton* S_KeyRelocation_Link_button = nullptr;
  QLabel* S_KeyRelocation_SelectNum_Lable = nullptr;
  QPushButton* S_KeyRelocation_SelectNum_button = nullptr;
  QLabel* S_KeyRelocation_Multi_label = nullptr;
  QPushButton* S_KeyRelocation_Multi_button = nullptr;
  QLabel* S_KeyRelocation_AllowDone_label = nullptr;
  QPushButton* S_KeyRelocation_AllowDone_button = nullptr;
  QLabel* S_KeyRelocation_BackImage_label = nullptr;
  QPushButton* S_KeyRelocation_BackImage_button = nullptr;
  QLabel* S_KeyRelocation_Copy_label = nullptr;
  QPushButton* S_KeyRelocation_Copy_button = nullptr;
  // "DESIGN"
  QLabel* S_KeyRelocation_font_label = nullptr;
  QComboBox* S_KeyRelocation_font_comboBox = nullptr;
  QLabel* S_KeyRelocation_FontColor_label = nullptr;
  QGroupBox* S_KeyRelocation_FontColor_GBtn = nullptr;
  QButtonGroup* fontColors_ = nullptr;
  QGroupBox* S_KeyRelocation_BtnColor_buttonGroup = nullptr;
  QButtonGroup* colors_ = nullptr;
  QGroupBox* S_KeyRelocation_type_buttonGroup = nullptr;
  QButtonGroup* types_ = nullptr;
  QCheckBox* S_KeyRelocation_Auto1_CheckBox = nullptr;
  // " LIST "
  QCheckBox* S_KeyRelocation_Auto2_CheckBox = nullptr;
  QPushButton* S_KeyRelocation_PageUp1_button = nullptr;
  QPushButton* S_KeyRelocation_PageDn1_button = nullptr;
  QListWidget* S_KeyRelocation_listBox1 = nullptr;
  QFrame* S_KeyRelocation_LayoutType_btnGrp = nullptr;
  QButtonGroup* kinds_ = nullptr;
  // "SCREEN"
  QLabel* S_KeyRelocation_SelScrn_label = nullptr;
  QPushButton* S_KeyRelocation_Screen_button = nullptr;
  QListWidget* S_KeyRelocation_listBox2 = nullptr;
  QPushButton* S_KeyRelocation_PageUp2_button = nullptr;
  QPushButton* S_KeyRelocation_PageDn2_button = nullptr;
  // Below the tabs.
  QFrame* S_KeyRelocation_ScreenbuttonGroup = nullptr;
  QPushButton* S_KeyRelocation_Screen2_button = nullptr;
  QFrame* S_KeyRelocation_ScreenUpDnbuttonGroup = nullptr;
  QButtonGroup* screenUpDn_ = nullptr;
  QFrame* S_KeyRelocation_EndGroup = nullptr;
  QCheckBox* S_KeyRelocation_MultiCheck_checkBox = nullptr;
  QPushButton* S_KeyRelocation_close_button = nullptr;

  func_list xFuncList{};  // working copy of the current screen
  int screen_ = 0;
  int key_ = 0;
  bool pending_ = false;
  bool multi_ = false;
  bool marked_[kFuncListKeys] = {};
  bool auto1_ = false;  // AUTO SELECT NEXT BUTTON
  bool auto2_ = false;  // AUTO of the " LIST " tab
  int kind_ = kFunction;
  int pages_[4] = {};
  int maxPages_[4] = {};
  int scrnPage_ = 0;
  bool quiet_ = false;
  int tabChanges_ = 0;
  bool closed_ = false;
  std::vector<uint16_t> funcCodes_;  // the FUNCTION list: programmable codes 1..280
};

// Runs the designer over `parent` on screen `screen` (0 the main screen).
void RunKeyRelocationDlg(QWidget* parent, int screen);
// The PLU quick registration that the PLU QUICK button opens, installed at
// start-up by the layer that holds it; without one the button does nothing.
using QuickPluOpener = void (*)(QWidget* parent);
void SetQuickPluOpener(QuickPluOpener opener);
