// A screen bridge without a screen: it records everything the terminal
// shows as tagged text lines, answers prompts from a queue, and keeps the
// main-window state the lower layers read (focus, mode and page, sale list,
// display lines, touch-key list, timers). It needs only the store; where the
// screen would run the register (an alpha line registered, a mode or page
// applied, DONE) it calls a hook that does nothing here and that the
// engine's ScriptBridge overrides.
//
// One line per event, a lower-case tag word first (trailing blanks of shown
// texts are dropped):
//   note TEXT              notification line (DspNotification, DspNotificationFn)
//   err CODE TEXT          error in the notification line with the error beep
//                          (DispRegErr); no TEXT while the line is locked
//   errbox CODE TEXT       error box (DispErr)
//   box TITLE: TEXT        message box (DspMessageBox); line feeds shown as " / "
//   line1 TEXT, line2 TEXT register display line 1 or 2, the whole line as it now stands
//   entry TEXT             the entry line (ShowRegNumericIn): prompt and number, outer blanks dropped
//   row N TEXT             sale-list line N (from 0) written
//   rowdel N               sale-list line N removed
//   clear                  sale list cleared
//   cursor N               sale-list line N selected by a cursor key
//   keys N                 touch-key list N shown
//   keylock CODE           PAID OUT and RECD ACCT keys other than CODE disabled
//   keylock off            every touch key enabled again
//   mode NAME              mode applied: VOID OFF REG X Z P S
//   modewait NAME          the box that waits for the mode lock at NAME
//   done                   the DONE processing of the main window
//   paid                   the paid-receipt view
//   xtime                  the X/TIME information screen
//   timer NAME             a main-window timer started: handoff, printer, dallas
//   sendkey N              window-system key N (1000 + function code) to the focused dialog
//   scan TEXT              scanner data handed to the main window
//   rpt TEXT               a line added to the report display list (trailing blanks kept
//                          off as everywhere; "rpt" alone for a blank line)
//   rptpages N             the report display's page buttons set (XzRptSetEnable)
//   showrpt                the report display dialog shown (ShowRpt)
// Prompts take their answer from the queue; the line shows it after "->":
//   ask TEXT -> yes|no             AreUSure, AreUSureWithTitle, AreUSureWithMsg,
//                                  AreUSureWithMsgTitle
//                                  (answers yes, no, cancel; cancel is the time-out)
//   num TITLE -> DIGITS            GetNumInput (a password is shown as asterisks)
//   str TITLE -> TEXT              GetStrInput
//   alpha TITLE -> TEXT            GetAlphaText (registers the line as the alpha keypad does;
//                                  "[N] " before TITLE with "PERMIT MULTIPLE LINES")
//   list KIND -> N                 GetItemList
//   menu TITLE -> N|ENTRY          DspPopupMenu (the index from 0, or the entry's text)
//   deposit -> CASH CHEQUE CHARGE  GetDeposit
//   range -> FROM TO ONE           GetChkTransRange
//   checks HEADING -> N            ShowListCheck (1..7, 88888 next page, 99999 previous page)
//   deliveries -> N                ShowDeliveryList
//   account PRESET -> DIGITS       EditDelivery
//   delivery -> yes|no             ShowDelivery
//   finger -> N                    ReadFingerprint
//   card TITLE -> TEXT             ReadTrackData
//   seats -> LINE CODE             DisplaySeatTtl (after a "seatline TEXT" line per seat)
//   tables -> CODE [SUBCODE]       OpenTableInfo
//   tables -> table FLOOR SLOT     OpenTableInfo: the table of floor 0..4, slot 0..29 touched
//                                  (refused where no table is; the base has no floor plan)
//   rangein -> FROM TO             GetRangeInput (digit texts)
//   regsel -> T [T ...]            GetRegSelect's selection dialog (terminal numbers, 0 none)
//   lastorder -> taken|closed      ShowLastOrder (taken: OK with the counts chosen; closed: cancelled)
//   plusearch -> DIGITS            Search_Plu_Desc
//   sideplu -> DIGITS              GetSideGrpPluCode
//   memalloc -> yes|no             ResetMemAlloc (yes accepts the proposal)
//   timeio -> TEXT|ok              the clock in/out dialog (TimeInOut): a choice
//                                  button by its text, then ok (cancel closes it)
// The clock in/out dialog shows "timeio" when it opens, then
//   tmio title N TEXT              title line N (3 the heading over the buttons)
//   tmio button N TEXT|hidden|off  choice button N (0..5) shown, hidden, disabled
//   tmio list N IN  --  OUT        punch list line N
// "cancel" closes any prompt. An answer the dialog would not take is shown
// with " refused" and the next one is taken. With the queue empty a prompt
// is closed: "-> cancel (no answer queued)", or "-> no (no answer queued)"
// for a question.
// The split-check screen takes no answer: "splitscreen N" records it
// with the N new checks asked for; "info N" records a result list of N
// values and "progress PORT" an image download.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/bridge.h"

// The main window's timers that the runner serves itself.
enum class MainTimer { kHandOff, kPrinterStatus, kDallas };

class RecordingBridge : public Bridge {
 public:
  using Sink = std::function<void(const std::string&)>;
  // Lines go to the sink; without one they are kept for TakeLines.
  explicit RecordingBridge(Sink sink = nullptr);

  void QueueAnswer(std::string answer);
  // A line of the runner's own (totals read back).
  void Show(const std::string& line) { Emit(line); }
  size_t PendingAnswers() const;
  std::vector<std::string> TakeLines();

  // Main-window state.
  void SetFocus(bool focus);
  void SetSaverShown(bool shown) { saver_ = shown; }
  int Mode() const;  // the mode applied
  // The X/Z of the report selection dialog (GetRptXz).
  int rpt_xz = 0;
  std::string Notification() const;
  std::string RegLine(int line) const;  // 1 or 2
  std::vector<std::string> SaleList() const;
  int KeysShown() const;  // the touch-key list drawn last
  uint8_t PagesAllowed() const;  // the last SetRegModeOnly choice
  // True once for each start of the timer; the runner then runs its slot.
  bool TakeTimer(MainTimer timer);

  // Recording.
  void DspNotification(remote_global* ctx, const char* text) override;
  void DispRegErr(remote_global* ctx, int code, const char* text) override;
  void DispErr(remote_global* ctx, int code, const char* title, const char* text) override;
  void DspMessageBox(remote_global* ctx, const char* title, const char* text, uint8_t seconds) override;

  // Prompts.
  int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag) override;
  int AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer) override;
  int AreUSureWithMsg(const char* text, uint16_t mode, uint8_t* answer) override;
  int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode) override;
  int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                  uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) override;
  int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                  uint8_t caps, uint8_t double_size) override;
  int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source) override;
  int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                   uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) override;
  int GetAlphaText(remote_global* ctx, char* text, size_t size, int length) override;
  int GetDeposit(int32_t amounts[3]) override;
  int GetChkTransRange() override;
  int ShowListCheck(const char* heading, const char* const lines[7]) override;
  int ShowDeliveryList() override;
  int EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset) override;
  int ShowDelivery(remote_global* ctx) override;
  int ReadFingerprint(int code) override;
  int ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which) override;
  int DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t* amounts, const int32_t* taxes, int count,
                     int last) override;
  int OpenTableInfo(key_event* ev, int flag) override;
  void GraphicSplit(remote_global* ctx, int count) override;
  int XTimeDisplayMain() override;
  void TimeInOut(remote_global* ctx) override;
  void SetTmIOTitle(int line, const char* text) override;
  void SetTmIOButton(int index, const char* text, uint8_t state) override;
  void SetTmIOList(int line, const char* in, const char* out) override;
  int GetRangeInput(uint8_t scan, int lower, int upper, int length, char* from, char* to) override;
  int GetRegSelect(uint8_t ticked[32]) override;
  void ShowDspInfo(const int* results, int count) override;
  void AddReportLine(const char* text) override;
  void XzRptSetEnable(int flag) override;
  void ShowRpt() override;
  int GetRptXz() override { return rpt_xz; }
  int CreateProgress(unsigned long kind, uint8_t* file) override;
  int ShowLastOrder() override;
  int Search_Plu_Desc(uint8_t plu[9]) override;
  int GetSideGrpPluCode(uint8_t plu[9]) override;
  int ResetMemAlloc() override;

  // Main window and modes: a mode is applied at once.
  int MainDlgHasFocus() override;
  int IsRegMode() override;
  int GetXZReportMode() override;
  void ChangeMode(int mode) override;
  void ChangeModePending() override;
  void SetModeCompTimer(int mode) override;
  void SetRegModeOnly(remote_global* ctx, uint8_t which) override;
  void SetVoidModeTurnoff() override;

  // Register area.
  void RegMainClear(remote_global* ctx) override;
  void DisplayRegLines(remote_global* ctx, int line, const char* text) override;
  void ShowRegNumericIn(remote_global* ctx, const char* line) override;
  void MngDisplayRegString(remote_global* ctx, int line, const char* text, uint8_t attr) override;
  void RemoveRegItem(remote_global* ctx, int line) override;
  int GetCount() override;
  int GetListMsg(int line, char* buf, size_t size) override;
  int GetFocusedItem() override;
  void SetFocusedItem(int line) override;
  void SetSelectedItem(int line, int scroll) override;
  void EnablePaidDisplay(remote_global* ctx) override;
  void DoDoneProcess(remote_global* ctx) override;
  void ProcessDoneKey(remote_global* ctx) override;

  // Touch keys, keys, data and timers.
  void SetMainKeyDesc(remote_global* ctx, int list) override;
  void RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode) override;
  void SendKeyEvent(int key) override;
  void SetObrData(remote_global* ctx, char* data) override;
  void RunDallasComp() override;
  void SetMainTimer() override;
  void DisconnectRegMainTimer() override;
  int DoSetMainTimer() override;
  void SetManPrtChkTimer() override;
  int ScreenSaverShown() override { return saver_ ? 1 : 0; }
  void SendMemAllocClose(long code) override;
  void DoChangeSaleArea(uint8_t area) override;

 protected:
  // Hooks where the screen runs the register; the base leaves the sale alone.
  // A confirmed alpha line registered (with several lines also itemized and
  // shown); its result, negative to end the entry.
  virtual int RegisterAlphaLine(remote_global* /*ctx*/, const char* /*text*/, bool /*multi*/) { return 0; }
  // VOID mode has just been applied.
  virtual void EnterVoidMode(remote_global* /*ctx*/) {}
  // A page change, for the operation trace.
  virtual void TracePageChange(int /*page*/) {}
  // The registration page shown again; `idle` without a sale under way.
  virtual void EnterRegPage(remote_global* /*ctx*/, bool /*idle*/) {}
  // Another page shown without a sale under way.
  virtual void LeaveRegPageIdle(remote_global* /*ctx*/) {}
  // DONE of the main window, after its line.
  virtual void RunDone(remote_global* /*ctx*/) {}
  // The table map's touch on a table: the key that opens its check into
  // *key, as the map prepares it; false where no table is.
  virtual bool ChooseTable(int /*floor*/, int /*slot*/, key_event* /*key*/) { return false; }

 private:
  void Emit(const std::string& line);
  // Takes answers until `take` accepts one; nullopt when the prompt is
  // closed ("cancel" or an empty queue). `closed` names an empty queue's
  // answer; a secret answer is shown as asterisks.
  std::optional<std::string> Prompt(const std::string& what, const std::function<bool(const std::string&)>& take,
                                    const char* closed = "cancel", bool secret = false);
  // A yes/no question: 1 yes, 0 no or closed, `no` for NO.
  uint8_t AskYesNo(const std::string& text, uint8_t no = 0);
  // The main window's mode change (the mode timer's slot) and page change.
  void ApplyMode(int mode);
  void ChangePage(int page);

  Sink sink_;
  std::mutex out_mu_;  // the sink and the kept lines
  std::vector<std::string> lines_;
  mutable std::mutex mu_;  // everything below
  std::deque<std::string> answers_;
  bool focus_ = true;
  std::atomic<bool> saver_{false};
  int requested_ = kModeReg;
  int applied_ = kModeReg;
  int page_ = 0;
  uint8_t pages_ = 0;
  std::string notification_;
  std::string reg_line_[2];
  std::vector<std::string> sale_;
  int focused_ = -1;
  int keys_ = 0;
  bool timer_[3] = {};
  // The clock in/out dialog while it is open.
  static constexpr int kTmIOButtons = 6;
  struct TmIOButton {
    std::string text;
    bool shown = false;
    bool enabled = false;
  };
  bool tmio_open_ = false;
  TmIOButton tmio_buttons_[kTmIOButtons];
};
