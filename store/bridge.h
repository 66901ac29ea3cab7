// The screen bridge: the engine's only way to the screen and to the state of
// the main window.
//
// The free functions below are what the engine calls. They apply the rules
// the engine relies on: the handheld-order context answers at once and shows
// nothing; codes that show nothing are dropped; error and question texts are
// looked up and cut; the keep-notification bit, the notification lock, the
// no-box flag and the sale-list line count are kept; the function-list stack
// and the active touch-key copy are maintained. What is then left to show
// goes to the installed Bridge, one virtual method per function.
//
// The Bridge base class is the immediate implementation: nothing is shown,
// questions answer "no", entries answer cancelled (-302), and there is no
// main window (no focus, no registration page, no timer). It serves the
// handheld-order context always and the own context until the GUI (or a
// ScriptBridge) is installed.
//
// Texts are the engine's single-byte code, NUL-terminated; results are
// written into caller buffers of the stated size and always terminated.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct remote_global;
struct key_event;
struct alloc_para;

// Mode codes of the mode lock and the mode requests.
inline constexpr int kModeVoid = 8200, kModeOff = 8201, kModeReg = 8202, kModeX = 8203, kModeZ = 8204,
                     kModeP = 8205, kModeS = 8207;

// Shell globals the engine reads.
extern std::atomic<uint8_t> ubBootOK;        // set by each pass of the main window's key scan (2 once it runs)
extern std::atomic<uint8_t> ubCurrentMode;   // page shown: 0 registration, 1 report, 2 program, 3 system
// 1 while a request of another terminal runs keys in the own context: the
// engine's boxes and questions are not shown and answer at once.
extern std::atomic<uint8_t> ubDoNotPopUp;
extern uint8_t ubModeComp;      // 2 while the X/TIME screen is open, 1 while the manager password prompt is
extern uint16_t uwOrderDlgIdx;  // order-signal block: number and function buttons are ignored while non-zero
// Display busy: 1 a message box or the screen saver, 2 a cash tender.
extern uint8_t ubDispFlag;
// Copy of the last text written into the notification line (40 characters and NUL).
extern char aubNotifyBuff[41];
// Terminal and port of the last offline device; the error box of -47 and
// -151 adds them to its text and clears them.
extern uint8_t ubOffReg, ubOffPort;
// 1 normally; 0 while a timed string report runs, which no one watches: a
// terminal that is off line (-47) then opens no error box.
extern uint8_t ubDisplayIRC;
// Choice of the check transfer range dialog: from (employee - 1), to, and
// 0 all checks / 1 one check.
extern int16_t swRangeCombo, swRangeCombo2, swRangeCombo3;

inline constexpr int kNotifyLen = 40;    // notification line
inline constexpr int kRegLine1Len = 50;  // register display line 1
inline constexpr int kRegLine2Len = 40;  // register display line 2 (the entry line)
inline constexpr int kSaleLineLen = 40;  // a sale-list line
inline constexpr int kErrTextLen = 30;   // error texts shown by the boxes and the notification line
inline constexpr int kMaxPopupEntries = 28;
inline constexpr uint16_t kPopupCentre = 999;  // x or y of a centred popup menu

// Sale-list attribute that appends or replaces a line without moving the selection.
inline constexpr uint8_t kSaleAttrKeepSelection = 64;

class Bridge {
 public:
  virtual ~Bridge() = default;

  // Notification line: text is at most 40 characters without line feeds;
  // called only when the line is to be written.
  virtual void DspNotification(remote_global* ctx, const char* text);
  // Error during registration: sounds the error beep; `text` (the error
  // text) goes into the notification line, or is null when the line is
  // locked. The base writes it through DspNotification.
  virtual void DispRegErr(remote_global* ctx, int code, const char* text);
  // Modal error box with its title and text until confirmed.
  virtual void DispErr(remote_global* ctx, int code, const char* title, const char* text);
  // Modal message box; seconds not 0: no button, closes itself.
  virtual void DspMessageBox(remote_global* ctx, const char* title, const char* text, uint8_t seconds);
  // Yes/no question of system descriptor `desc` (QuestionText); writes 1
  // yes or 0 no into *answer; 0 or a negative error.
  virtual int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag);
  // The same under the caller's title.
  virtual int AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer);
  // Yes/no question with the caller's text (a line feed starts a second
  // line). Writes 1 yes; with mode 997..999 2 for NO and 0 for the time-out;
  // otherwise 0.
  virtual int AreUSureWithMsg(const char* text, uint16_t mode, uint8_t* answer);
  // Yes/no question with the caller's title and text: 1 yes, 0 no.
  virtual int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode);

  // Entry dialogs: 0 (or the chosen entry) when accepted, else -302 unless
  // stated otherwise; buffers are left as they were when cancelled.
  virtual int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max,
                          int length, uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode);
  virtual int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                          uint8_t caps, uint8_t double_size);
  // The chosen entry number.
  virtual int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source);
  // The chosen index (0-based), -1 when closed.
  virtual int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                           uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y);
  // Alpha-text entry: the result of the registration of the confirmed text, or -302.
  virtual int GetAlphaText(remote_global* ctx, char* text, size_t size, int length);
  virtual int GetDeposit(int32_t amounts[3]);
  // Leaves the choice in swRangeCombo, swRangeCombo2, swRangeCombo3.
  virtual int GetChkTransRange();
  // 1..7 a line, 88888 next page, 99999 previous page, -1 closed.
  virtual int ShowListCheck(const char* heading, const char* const lines[7]);
  // 1-based DELIVERY record, negative when closed.
  virtual int ShowDeliveryList();
  // Writes the account number (10 packed-BCD digits); 0 or -302.
  virtual int EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset);
  // 0, or -187 when cancelled.
  virtual int ShowDelivery(remote_global* ctx);
  // The employee code identified, 0 when closed.
  virtual int ReadFingerprint(int code);
  // 0 with the track text in track, -1 when closed.
  virtual int ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which);
  // The chosen line with the chosen function code in ev->swCode; negative
  // when closed (-99 a plain close).
  virtual int DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t* amounts, const int32_t* taxes,
                             int count, int last);
  // 0 when a table was chosen (ev then holds the function to run), else -302.
  virtual int OpenTableInfo(key_event* ev, int flag);
  // The split-check screen over the open check, with `count` new checks
  // asked for at once; it has no result of its own.
  virtual void GraphicSplit(remote_global* ctx, int count);
  // The X/TIME information screen; its result.
  virtual int XTimeDisplayMain();
  // The clock in/out dialog over the time clock's session (the
  // TmIOService): filled by its init, a choice button at a time, OK or
  // CANCEL. Without a screen nothing is shown.
  virtual void TimeInOut(remote_global* ctx);
  // Title line, choice button (state 0 shown with the text, 1 hidden, 2
  // disabled; a null text keeps it) and punch list line of the open clock
  // in/out dialog; nothing while none is open.
  virtual void SetTmIOTitle(int line, const char* text);
  virtual void SetTmIOButton(int index, const char* text, uint8_t state);
  virtual void SetTmIOList(int line, const char* in, const char* out);

  // Entry dialogs and openers of other subsystems' screens (bridge_entry,
  // bridge_openers of the screen).
  // Report range: 0 with the texts in from and to (no terminator written:
  // the caller's buffers are zeroed), -1 when cancelled.
  virtual int GetRangeInput(uint8_t scan, int lower, int upper, int length, char* from, char* to);
  // Terminal selection for the current report job: 0 with ticked[t - 1]
  // not 0 for each chosen terminal t, negative when closed.
  virtual int GetRegSelect(uint8_t ticked[32]);
  // The journal report's line selection: 0 with xEjPrint set, negative when
  // cancelled. Without a screen every kind is chosen.
  virtual int GetEJSelect();
  // Paged list of the results of a programming restore (`length` bytes).
  virtual void ShowDspInfo(const int* results, int length);
  // The report display list: appends one report line (40 or 41 columns,
  // a leading red mark already dropped); enables the page buttons (1 both,
  // 0 next page only).
  virtual void AddReportLine(const char* text);
  virtual void XzRptSetEnable(int flag);
  // Shows the report display dialog with the lines just produced.
  virtual void ShowRpt();
  // The X/Z (0 X, 1 Z) chosen in the report selection dialog now open; 0
  // when none is open.
  virtual int GetRptXz();
  // Sends the printer images selected in `file` to port `kind` with a
  // progress bar; its result.
  virtual int CreateProgress(unsigned long kind, uint8_t* file);
  // Last orders of the delivery account in xDelivery: 0 for OK with the
  // re-order counts in auwDeliveryCnt, -23 when cancelled.
  virtual int ShowLastOrder();
  // PLU search by name: 0 with the chosen code (9 packed-BCD bytes), -302 closed.
  virtual int Search_Plu_Desc(uint8_t plu[9]);
  // Side-group PLU picker: 0 with the code, -1 closed.
  virtual int GetSideGrpPluCode(uint8_t plu[9]);
  // The memory allocation proposal (MemAllocProposal(), which the screen may
  // edit): 0 when accepted, negative when refused.
  virtual int ResetMemAlloc();

  // Main window state and modes.
  virtual int MainDlgHasFocus();
  virtual int IsRegMode();
  virtual int GetXZReportMode();  // the mode last requested
  virtual void ChangeMode(int mode);
  virtual void ChangeModePending();
  // Whether a requested mode is not yet applied (ChangeModePending has work);
  // whatever requests a mode wakes the timer task (TimerWake).
  virtual bool ModeChangeWaiting();
  virtual void SetModeCompTimer(int mode);  // wait for the mode lock to stand at `mode` again
  virtual void DspMainMode(remote_global* ctx);
  virtual void SetRegModeOnly(remote_global* ctx, uint8_t which);
  // Leaves VOID mode after the engine has shown -101: scanner off, wait for
  // the mode lock at REG, request REG, show the mode.
  virtual void SetVoidModeTurnoff();

  // Register area. `text` of DisplayRegLines is the whole resulting line.
  virtual void RegMainClear(remote_global* ctx);
  virtual void DisplayRegLines(remote_global* ctx, int line, const char* text);
  // The entry line (display line 2), 40 columns; the base writes it through DisplayRegLines.
  virtual void ShowRegNumericIn(remote_global* ctx, const char* line);
  // Appends (line -1) or replaces a sale-list line; a null text only selects it.
  virtual void MngDisplayRegString(remote_global* ctx, int line, const char* text, uint8_t attr);
  virtual void RemoveRegItem(remote_global* ctx, int line);
  virtual int GetCount();  // lines in the sale list
  // Text of a sale-list line; 0, or -1 when there is no such line (buf empty).
  virtual int GetListMsg(int line, char* buf, size_t size);
  virtual int GetFocusedItem();
  virtual void SetFocusedItem(int line);
  // Selects a line; scroll -1 makes it the top line, 1 the bottom line.
  virtual void SetSelectedItem(int line, int scroll);
  virtual void EnablePaidDisplay(remote_global* ctx);
  virtual void DoDoneProcess(remote_global* ctx);
  virtual void ProcessDoneKey(remote_global* ctx);
  virtual void RegLeftRightHandProc();
  virtual void RefreshEvents(remote_global* ctx);

  // Touch keys: draw them from the active copy (list `list` now shown), show
  // a list as overlay, enable (mode 2) or disable (mode 1) keys.
  virtual void SetMainKeyDesc(remote_global* ctx, int list);
  virtual void RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode);

  // Keys, data and timers.
  // Clicks numeric pad button `button` (0..9, 10 "00", 11 "."); the base
  // feeds the engine as the pad does (RegNumBtnClick).
  virtual void RegNumKeyProc(remote_global* ctx, int button);
  virtual void SendKeyEvent(int key);  // a window-system key (1000 + function code) to the focused dialog
  virtual void SetObrData(remote_global* ctx, char* data);
  virtual void RunDallasComp();
  virtual void SetMainTimer();
  virtual void DisconnectRegMainTimer();
  virtual int DoSetMainTimer();
  virtual void SetManPrtChkTimer();
  virtual void DoScreenSaverInterval(uint32_t ms);
  virtual void CloseScreenSaver();
  virtual int ScreenSaverShown();  // 1 while the screen saver is shown

  // System services: a memory allocation arrived from the network; tells
  // the open allocation dialog with the result code.
  virtual void SendMemAllocClose(long code);
  // New system options: the register screen takes sales area `area` (0 to 3).
  virtual void DoChangeSaleArea(uint8_t area);
};

// Installs the implementation (nullptr restores the immediate one).
void SetBridge(Bridge* bridge);
// The implementation a context reaches: the handheld-order context always
// the immediate one, the touch-screen context the installed one.
Bridge& BridgeFor(const remote_global* ctx);
Bridge& ScreenBridge();

// Sets the dialog-open flag of the programmed data while a box of the bridge
// is open; nested boxes leave it as the outer box had it.
class BridgeDialog {
 public:
  BridgeDialog();
  ~BridgeDialog();
  BridgeDialog(const BridgeDialog&) = delete;
  BridgeDialog& operator=(const BridgeDialog&) = delete;

 private:
  uint8_t was_ = 1;
};

// What the layers above install: the numeric pad's input into the register
// (the immediate RegNumKeyProc feeds it) and the operation trace of the
// errors shown (code and the trace mark: 790 the notification line, 700 a
// box). Unset, a pad button does nothing and errors leave no trace.
using NumPadInput = void (*)(remote_global* ctx, int button);
void SetNumPadInput(NumPadInput input);
using ErrorTraceHook = void (*)(int code, int mark);
void SetErrorTraceHook(ErrorTraceHook hook);

// The time clock's engine side, which the clock in/out dialog calls: init
// fills the open dialog (0 or the error that keeps it from showing), choose
// applies a choice button (0, or an error already shown), save counts the
// punch on OK. The engine installs it (InstallEngineHooks);
// unset, init answers -302.
struct TmIOService {
  int (*init)() = nullptr;
  int (*choose)(int choice) = nullptr;
  int (*save)(remote_global* ctx, int choice) = nullptr;
};
void SetTmIOService(const TmIOService& service);
const TmIOService& GetTmIOService();

// Texts the implementations show.
// Error text of `code` (-1..-299; -304 and -500 as the error functions
// show them), at most 30 characters; "" for a code that has none.
void ErrorText(remote_global* ctx, int code, char* out, size_t size);
// Codes the error boxes show: -1..-299, -304 and -500.
bool ErrorShown(int code);
// The text of an error box: the error text, for -47 and -151 with the
// offline register (and port), which is then forgotten.
std::string ErrorBoxText(remote_global* ctx, int code);
// Title of the questions (display text 208, "NOTIFICATION" by default).
void QuestionTitle(char* out, size_t size);
// Question `desc` of the descriptor texts; for 232 with a value not 0 the
// value is put into its number field. Only one integer field is filled: the
// programmable text is never used as a format of its own.
void QuestionText(int desc, int value, char* out, size_t size);


// Notification line and errors.
void DispRegErr(remote_global* ctx, int code);
void DispErr(remote_global* ctx, int code);
void DspNotification(remote_global* ctx, const char* text);
void DspNotificationFn(remote_global* ctx, const char* text);
void DspMessageBox(remote_global* ctx, const char* title, const char* text, uint8_t seconds);

// Questions: *answer 1 yes, 0 no (2 NO of the three-answer modes 997..999).
int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag);
int AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer);
int AreUSureWithMsg(const char* text, int unused, uint8_t* answer, uint16_t mode);
int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode);

// Entry dialogs.
int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode);
int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                uint8_t caps, uint8_t double_size);
// The text keypad's mode for a secret (a social security number): the text
// shows as asterisks and never reaches a log.
inline constexpr uint8_t kStrInputSecret = 251;
int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source);
int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                 uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y);
int GetAlphaText(remote_global* ctx, char* text, size_t size, int length);
int UseFixedAlphaText(remote_global* ctx);
int GetDeposit(int32_t amounts[3]);
// The clock in/out dialog and its lines (the screen's, while it is open).
void TimeInOut(remote_global* ctx);
void SetTmIOTitle(int line, const char* text);
void SetTmIOButton(int index, const char* text, uint8_t state);
void SetTmIOList(int line, const char* in, const char* out);
int GetChkTransRange();
int ShowListCheck(const char* heading, const char* const lines[7]);
int ShowDeliveryList();
int EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset);
int ShowDelivery(remote_global* ctx);
int ReadFingerprint(int code);
int ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which);
int DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t* amounts, const int32_t* taxes, int count,
                   int last);
// The split-check screen: 0, or -164 without an open soft check.
int GraphicSplit(remote_global* ctx, int count);

// Entry dialogs and openers of other subsystems' screens.
// Report range: 0 with from/to filled (not terminated), else the dialog's
// negative result.
int GetRangeInput(uint8_t scan, int lower, int upper, int length, char* from, char* to);
// The 6-byte set of terminals of a consolidated report (six a byte, bits
// 0x02 0x04 0x08 0x20 0x40 0x80). `how` 2: the programmed consolidation
// range, -143 (not shown) when either end is 0 or the range is inverted;
// otherwise the selection dialog. 0, or -67 when nothing was chosen (shown
// in a box when the dialog was accepted empty).
int GetRegSelect(remote_global* ctx, uint8_t mask[6], uint8_t how);
// Asks which kinds of journal lines the journal report lists: 0 with
// xEjPrint set, -1 when cancelled (xEjPrint is kept then).
int GetEJSelect();
void ShowDspInfo(const int* results, int count);
// The report display list: one line appended (a leading 0x13 or 0x0E mark is
// not shown), and which page buttons apply.
void AddReportLine(const char* text);
void XzRptSetEnable(int flag);
void ShowRpt();
int GetRptXz();
int CreateProgress(unsigned long kind, uint8_t* file);
int ShowLastOrder();
int Search_Plu_Desc(uint8_t plu[9]);
int GetSideGrpPluCode(uint8_t plu[9]);
// Shows the proposed allocation `alloc` (111 bytes): 0 with the accepted
// (possibly edited) record in alloc; -34 when refused. The stored record is
// never written: the caller applies an accepted one with SetMemAllocOnProc.
int ResetMemAlloc(uint8_t* alloc);
// The proposal while ResetMemAlloc's screen stands (nullptr otherwise).
alloc_para* MemAllocProposal();

// The memory allocation dialog: 1 while it is open (any task reads it).
extern std::atomic<uint8_t> ubMemAllocStart;
// The dialog marks itself open or closed.
void SetMemAllocOpen(bool open);
// An allocation received from another terminal or the PC while the dialog
// is open: kept for the dialog's opener, which applies it in the screen's
// task once the dialog has closed. False when no dialog is open (nothing
// is kept); a later record replaces one not yet taken.
bool PostMemAlloc(const alloc_para& incoming);
// The record kept by PostMemAlloc, taken out; false when there is none.
bool TakePostedMemAlloc(alloc_para* out);

// Main window and modes.
int MainDlgHasFocus();
int IsRegMode();
int GetXZReportMode();
void ChangeMode(int mode);
void ChangeModePending();
bool ModeChangeWaiting();
void SetModeCompTimer(int mode);
void DspMainMode(remote_global* ctx, int ignored);
void SetRegModeOnly(remote_global* ctx, uint8_t which);
void SetVoidModeTurnoff();

// Register area.
void RegMainClear(remote_global* ctx);
void DisplayRegLines(remote_global* ctx, int column, uint8_t line, const char* text);
void ShowRegNumericIn(remote_global* ctx, const char* digits);
void MngDisplayRegString(remote_global* ctx, int16_t line, const char* text, uint8_t attr);
int GetItemCount(remote_global* ctx);
void RemoveRegItem(remote_global* ctx, uint16_t line);
int GetListMsg(int16_t line, char* buf, size_t size);
int GetFocusedItem();
void SetFocusedItem(uint16_t line);
void EnablePaidDisplay(remote_global* ctx);
void DoDoneProcess(remote_global* ctx);
void ProcessDoneKey(remote_global* ctx);
void RegLeftRightHandProc();
void RefreshEvents(remote_global* ctx);

void RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode);


// Keys, data and timers.
void SetObrData(remote_global* ctx, char* data);
void RunDallasComp();
void DisconnectRegMainTimer();
int DoSetMainTimer();
void SetManPrtChkTimer();
void DoScreenSaverInterval();
void CloseScreenSaver();
// 1 while the screen saver is shown (any task).
int ScreenSaverShown();

// Seat numbers of item records.
void SaveGetSeatNum(uint8_t* seat, uint8_t value, uint8_t mode);
int CompSeatNum(uint8_t a, uint8_t b);

// System services.
// A memory allocation from another terminal or the PC has been applied
// (any task): the allocation dialog learns `code`.
void SendMemAllocClose(long code);
// New system options from the PC (any task): the register screen takes
// sales area `area` (0 to 3).
void DoChangeSaleArea(uint8_t area);
// Electronic-journal report selection: bytes 0 and 1 hold the mask of the
// report kinds chosen.
extern uint8_t xEjPrint[4];
// Builds xEjPrint from 14 yes/no bytes (one per journal report kind):
// kinds 0..7 are bits 0x80..0x01 of byte 1, kinds 8..13 bits 0x80..0x04 of
// byte 0; the rest of xEjPrint is cleared.
void GetEJRptMask(const uint8_t* flags);
// Every kind chosen.
void SelectEJOption();
