#include "store/input_rings.h"
// The terminal's one main window: a frameless 800 x 480 dialog with four
// pages (registration, reports, program menu, system menu), the touch keys,
// the sale list with the register display lines and the notification line,
// and the timers that drive the keyboard scan, the card reader, the Dallas
// key, the GUI hand-off and the mode changes.
//
// Widgets are touched only in the GUI thread ("ECRT"). The few members
// other tasks call (SetTimer, DoSetTimer, DisconnectMainTimer, SetModeTimer,
// SetModeLockNew, SetPrtChkTimer, StartModeCompTimer, SetDallasTimer,
// ModeRequestPending) only queue work into the GUI thread or read atomics.
//
// The implementation is split by topic: main_window.cpp (construction and
// layout), main_startup.cpp (start-up, timers, key input), main_handoff.cpp
// (hand-off timer), main_modes.cpp (modes and pages), main_keys.cpp (touch
// keys and function lists), main_reg_page.cpp (registration page and
// register buttons), menus_report.cpp, menus_program.cpp, menus_system.cpp
// (the report, program and system menus), paid_recall.cpp (the paid-receipt
// view).
#pragma once
#include <QDialog>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "store/func_list.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class QWidget;

struct remote_global;

class zoq9000Dialog;
// The one main window; null until its constructor (which ends with start-up)
// has returned. Other tasks read it: atomic.
extern std::atomic<zoq9000Dialog*> pxMainDialog;
// 1 while the next page change is to pass without the key click.
extern uint8_t g_ubMainFirstFlag;
// 1 while the registration page itself moves the sale list's selection.
extern uint8_t ubFromSale;
// Index handed to the next dialog or engine step (a touched function-list key leaves its list number).
extern uint16_t func_idx;

// Key input state (main_startup.cpp).
// 2 once a keyboard scan has run; cleared when the first mode-key read is done.
extern uint8_t ubReadMode;
// Cleared after a keyboard-wedge line has run.
extern uint8_t ubChkUsbScan;
// Text of the last card read on track 2 and track 3.
inline constexpr int kMcr2Len = 44, kMcr3Len = 108;
extern char gs_mcr2Data[kMcr2Len];
extern char gs_mcr3Data[kMcr3Len];

// Static texts of the window.
extern const char* const apubModeText[6];
extern const char* const apubMainModeDesc[7];
extern const char* const apubXModeLists[14];
extern const char* const xPgmMenu[15];
extern const char* const xMCPgmMenu[16];
extern const char* const paubPasswdDesc[4];
extern const char* const DisplayTest_Desc[6];

class zoq9000Dialog : public QDialog {
  Q_OBJECT

 public:
  // The default flags make a dialog window without frame or title bar.
  zoq9000Dialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~zoq9000Dialog() override;

  // ---- Layout and queries ----
  int IsRegMode() const;  // 1 while the registration page is current
  // Mirrors for other tasks (atomics, no widget access).
  bool HasFocusNow() const { return focus_.load(); }
  bool RegPageNow() const { return regPage_.load(); }

  // ---- Start-up, timers and key input ----
  void ObrConnect(int on);
  void SetDallasTimer();  // any task
  void SetPrtChkTimer();  // any task

  // ---- Hand-off ----
  void SetTimer();  // any task: starts the hand-off for the code in ubDelayStart
  int DoSetTimer() const { return handOffActive_.load() ? 1 : 0; }
  void DisconnectMainTimer();  // any task

  // ---- Modes ----
  void SetModeTimer(unsigned short mode);  // any task
  void SetModeLockNew(long mode);  // any task
  // The timer task's periodic re-request: starts the mode timer when the
  // requested mode differs from the applied one and no timer is pending.
  void ModeRequestPending();
  int RequestedMode() const { return uwReqMode.load(); }
  int AppliedMode() const { return uwAppliedMode.load(); }
  void SetCurrentMode(unsigned short mode);
  void SetVoidModeColor(unsigned char on);
  void SetTabsDisable(remote_global* ctx, unsigned char which);
  void StartModeCompTimer(long mode);  // any task

  // ---- Touch keys and function lists ----
  void SetMainKeyDesc(remote_global* ctx);
  void SetOverlay(remote_global* ctx, unsigned short list);
  void RedrawFunclist(remote_global* ctx, unsigned short code, unsigned char mode);
  int ProcessFuncList(unsigned short list);
  void RefreshStockCounts(unsigned char init);

  // ---- Registration page ----
  void QTDisplayRegLines(remote_global* ctx, int pos, unsigned char line, const char* text);
  void QTDisplayRegString(remote_global* ctx, int row, const char* text, unsigned char attr);
  void QTRegClear(remote_global* ctx);
  void QTRemoveItem(remote_global* ctx, unsigned row);
  int GetCount() const;
  // Text of a sale-list line in the engine's code; 0, or -1 when there is no such line (out empty).
  int GetListItemDesc(int row, char* out, size_t size) const;
  void setSelection(int kind);
  int FocusedItem() const;
  void SetFocusedItem(int row);
  // Selects a row; scroll -1 makes it the top row, 1 the bottom row, 0 leaves the view.
  void SetSelectedItem(int row, int scroll);
  void DspNotification(remote_global* ctx, const char* text);
  void GetNotification(remote_global* ctx, char* out);  // at most 40 bytes and a NUL
  void ShowNotifyLabel();
  void DspMsgDirect(const char* text);
  void ChangeSaleArea(unsigned char area);
  void SetLeftRightHand();
  void RegDoneProcess(remote_global* ctx);
  void EnablePaidRecallDsp(remote_global* ctx);

  // ---- Report, program and system menus ----
  // Report buttons 12 and 13.
  void TimeClockEdit();
  void EditInventoryItem();

 public slots:
  // Start-up, timers and key input.
  virtual void Monitering_Mcr2();
  virtual void Monitering_Mcr3();
  virtual void keyScanTimer();
  virtual void KeyScanTask();
  virtual void KeyScanCheckTask();
  // A scan code has come: the key scan and key check go back to their
  // 10 ms pace at once if they had slowed down.
  void WakeKeyScan();
  // A card track was stored: stopped card polls start again, each at the
  // next beat of its own 600 ms pace.
  void WakeCardPolls();
  virtual void WidgetInitTask();
  virtual void DallasTimer();
  virtual void RegScanHandler();
  virtual void RegPrtChkErr();
  // Hand-off.
  virtual void RegLoopHandler();
  // Modes.
  virtual void RegModeKeyTimer();
  virtual void RegMainTabWidget_currentChanged(int index);
  virtual void DisplayMode();
  virtual void ModeCompTimer();
  // Touch keys.
  virtual void RegMainBtnGrp_clicked(int id);
  // Registration page.
  virtual void Reg_Main_PLU_clicked();
  virtual void Reg_Main_VDMode_clicked();
  virtual void RegNumBtnGrp_clicked(int id);
  virtual void Reg_NumClear_clicked();
  virtual void Reg_Main_Xtime_clicked();
  virtual void RegSaleList_selectionChanged();
  virtual void Reg_Main_Done_clicked();
  virtual void Reg_Main_Subtotal_clicked();
  virtual void Reg_Main_Cash_clicked();
  virtual void Reg_Main_Check_clicked();
  virtual void RegSaleList_highlighted(int row);
  virtual void RegSaleList_clicked(QListWidgetItem* item);
  virtual void HidePopupMessage();
  virtual void DspPopupMessage(const char* text);
  virtual void RegPaidClose_clicked();
  // Report, program and system pages.
  virtual void Rp_Main_Button_clicked(int n);
  virtual void P_Main_ButtonGroup_clicked(int id);
  virtual void S_Main_ButtonGroup_clicked(int id);
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  // A modal window blocking or releasing this one updates the focus mirror.
  bool event(QEvent* event) override;
  // The window is never closed by Escape or by the window system.
  void reject() override {}

 private:
  void BuildWidgets();   // construction, main_window.cpp
  void ConnectSignals();
  void init();           // start-up, main_startup.cpp
  void McrPoll(int track);
  // The card polls (one timer a track, every 600 ms) stop while no track
  // waits in the reader and the poll's buffer is clear, where a poll would
  // change nothing; a stored track starts them again on their own pace.
  void StartCardPoll(int track);
  void StopCardPolls();
  void AfterCardPoll(int track);
  void ShowPage(int page);
  void ShowOffScreen(bool dark);  // the OFF mode's dark screen on or off
  void StartModeKeyTimer();  // any task
  void ClearCardTracks();  // both card-reader track buffers
  void UpdateFocusMirror();

 public:
  // ---- Widgets (object names as the members) ----
  QFrame* Zoq9000_MainFrame = nullptr;
  QTabWidget* RegMainTabWidget = nullptr;
  QWidget* RegTab = nullptr;
  QWidget* RepTab = nullptr;
  QWidget* PgmTab = nullptr;
  QWidget* STab = nullptr;

  QLabel* RegNotifyLabel = nullptr;
  QFrame* RegChangeBox = nullptr;
  QLabel* RegChange_Total = nullptr;
  QLabel* RegChange_Change = nullptr;
  QLabel* RegChange_CashBack = nullptr;
  QPushButton* Zoq9000_Close_Btn = nullptr;
  QLabel* Reg_Main_CMName_Lbl = nullptr;
  QLabel* Reg_Main_CMTtlPnt_Lbl = nullptr;
  QFrame* RegPopupBox = nullptr;
  QLabel* RegPopupMessage = nullptr;
  // The dark screen of the OFF mode: over every other widget of the window,
  // it takes the touches meant for what lies under it.
  QFrame* Zoq9000_OffScreen = nullptr;

  // Registration page. A Qt 3 button group was a frame; here each group is
  // a QFrame (the widget, with the object name) and a QButtonGroup (the ids).
  QFrame* RegMainBtnGrp = nullptr;
  QButtonGroup* RegMainBtnIds = nullptr;
  QPushButton* Rg_Main_Button[40] = {};  // "Rg_Main_Button_1" .. "_40"
  QLabel* StockLabel[40] = {};           // "StockLabel1" .. "StockLabel40"
  QFrame* RegMainDspFrame = nullptr;
  QVBoxLayout* RegMainDspFrameLayout = nullptr;
  QListWidget* RegSaleList = nullptr;
  QLabel* Rg_Main_SBTL = nullptr;
  QLabel* Rg_Main_Input = nullptr;
  QFrame* RegOptBtnGrp = nullptr;
  QButtonGroup* RegOptBtnIds = nullptr;
  QPushButton* Reg_Main_Done = nullptr;
  QPushButton* Reg_Main_PLU = nullptr;
  QPushButton* Reg_Main_Subtotal = nullptr;
  QPushButton* Reg_Main_Xtime = nullptr;
  QPushButton* Reg_Main_Check = nullptr;
  QPushButton* Reg_NumClear = nullptr;
  QPushButton* Reg_Main_Cash = nullptr;
  QPushButton* Reg_Main_VDMode = nullptr;
  QFrame* RegNumBtnGrp = nullptr;
  QButtonGroup* RegNumBtnIds = nullptr;
  QPushButton* Reg_Num[12] = {};  // ids 0..9, 10 "00", 11 "."
  QFrame* Reg_Main_EtcOpt_GBtn = nullptr;
  QButtonGroup* Reg_Main_EtcOpt_Ids = nullptr;
  QPushButton* Reg_Main_EtcOpt_Btn[8] = {};
  QFrame* Reg_Main_NumOpt_GBtn = nullptr;
  QButtonGroup* Reg_Main_NumOpt_Ids = nullptr;
  QPushButton* Reg_Main_NumOpt_Btn[3] = {};
  QFrame* Rg_Main_Dsp_GBtn = nullptr;
  QLabel* Rg_Main_Dsp_Lbl[5] = {};
  QLineEdit* Rg_Main_Dsp_Edit[5] = {};
  QLabel* Reg_Main_Title_Lbl[3] = {};
  QFrame* RegPaidRecallFrame = nullptr;
  QListWidget* RegPaidList = nullptr;
  QListWidget* RegPaidRcptList = nullptr;
  QPushButton* RegPaidPageUp = nullptr;
  QPushButton* RegPaidPageDn = nullptr;
  QPushButton* RegPaidPrint = nullptr;
  QPushButton* RegPaidClose = nullptr;

  // Report, program and system pages.
  QFrame* Rep_Main_ButtonGroup = nullptr;
  QPushButton* Rp_Main_Button[15] = {};  // "Rp_Main_Button1" .. "15"
  QFrame* P_Main_ButtonGroupFrame = nullptr;
  QButtonGroup* P_Main_ButtonGroup = nullptr;
  QPushButton* P_Main_Btn[15] = {};
  QFrame* S_Main_ButtonGroupFrame = nullptr;
  QButtonGroup* S_Main_ButtonGroup = nullptr;
  QPushButton* S_Main_Btn[15] = {};

  // ---- Timers and state ----
  std::atomic<uint8_t> ubModeTimerBusy{0};
  std::atomic<uint16_t> uwReqMode{0};
  std::atomic<uint16_t> uwAppliedMode{0};
  QTimer* xModeKeyTimer = nullptr;
  uint8_t ubModeEntry = 0;
  uint8_t ubStockShown = 0;
  QTimer* xMcr3Timer = nullptr;
  uint8_t ubSavedPage = 0;
  QTimer* xHandOffTimer = nullptr;
  QTimer* xMcr2Timer = nullptr;
  uint16_t uwSaleListWidth = 413;
  QTimer* xKeyCheckTimer = nullptr;
  QTimer* xDallasTimer = nullptr;
  std::atomic<uint8_t> ubDallasTimerBusy{0};
  QTimer* xPrtChkTimer = nullptr;
  QTimer* xModeCompTimer = nullptr;
  uint8_t ubModeChange = 0;
  QTimer* xWidgetInitTimer = nullptr;
  QTimer* xKeyScanTimer = nullptr;
  QTimer* xBootTimer = nullptr;
  std::atomic<long> slLastMode{0};
  uint8_t ubPageRefused = 0;

  // ---- Paid-receipt recall view (paid_recall.cpp; EnablePaidRecallDsp
  // opens it on the newest receipts of the electronic journal) ----
  // Fills RegPaidList from the first n trailer lines (41 bytes each).
  void DrawEJList(long n, unsigned char* lines);
  // Shows the receipt of `row` of the page (print 0); any other value prints
  // the receipt shown last, whatever page is on screen now.
  void ShowSelectedEJ(long row, unsigned char print);
  void RegPaidPageUp_clicked();
  void RegPaidPageDn_clicked();
  void RegPaidList_highlighted(int row);
  void RegPaidPrint_clicked();
  // Per row of the page: the receipt's first and trailer record, its number.
  uint32_t aulPaidStart[22] = {};
  uint32_t aulPaidEnd[22] = {};
  uint32_t aulPaidNo[20] = {};
  int32_t slPaidCount = -1;  // rows of the page, -1 none
  int32_t slPaidPos = -1;    // journal position between page requests
  int32_t slPaidSel = -1;    // the row chosen last, -1 none
  // The receipt shown on the right: its first and trailer record.
  uint32_t ulPaidSelStart = 0;
  uint32_t ulPaidSelEnd = 0;

 private:
  // The pace of the key scan and key check: 10 ms, slower once nothing has
  // happened for a while (a scan code wakes them).
  int ScanMs() const;
  void AttachScanWake();
  void DetachScanWake();
  int quietPasses_ = 0;
  // Per card track (2, 3): stopped by AfterCardPoll for want of work; when
  // its pace was last started.
  bool cardIdle_[2] = {};
  std::chrono::steady_clock::time_point cardPhase_[2];
  std::atomic<bool> focus_{false};
  std::atomic<bool> regPage_{true};
  std::atomic<bool> handOffActive_{false};
};
