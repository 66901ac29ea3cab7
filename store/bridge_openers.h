// The screen openers role of the screen bridge: the screens of the report,
// program and system subsystems that the engine and the reports open. The
// report range and terminal selection, the journal report's line choice,
// the report display list, a programming restore's results, the printer
// image transfer, the delivery account's last orders, the PLU pickers and
// the memory allocation screen.
//
// The free functions check the caller's buffers, reduce each screen's answer
// to what its callers test and route to the openers role of the installed
// implementation.
#pragma once
#include <cstdint>

struct remote_global;
struct alloc_para;

class ScreenOpenerRole {
 public:
  virtual ~ScreenOpenerRole() = default;

  // Report range: 0 with the texts in from and to (no terminator written:
  // the caller's buffers are zeroed), -1 when cancelled.
  virtual int GetRangeInput(uint8_t scan, int lower, int upper, int length, char* from, char* to);
  // Terminal selection for the current report job: 0 with ticked[t - 1]
  // not 0 for each chosen terminal t, negative when closed.
  virtual int GetRegSelect(uint8_t ticked[32]);
  // The journal report's line selection: 0 with Shell().EjPrint() set, negative when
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
};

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
// Shell().EjPrint() set, -1 when cancelled (Shell().EjPrint() is kept then).
int GetEJSelect();
// Builds Shell().EjPrint() from 14 yes/no bytes (one per journal report kind):
// kinds 0..7 are bits 0x80..0x01 of byte 1, kinds 8..13 bits 0x80..0x04 of
// byte 0; the rest of Shell().EjPrint() is cleared.
void GetEJRptMask(const uint8_t* flags);
// Every kind chosen.
void SelectEJOption();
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
// The dialog marks itself open or closed.
void SetMemAllocOpen(bool open);
// An allocation received from another terminal or the PC while the dialog
// is open: kept for the dialog's opener, which applies it in the screen's
// task once the dialog has closed. False when no dialog is open (nothing
// is kept); a later record replaces one not yet taken.
bool PostMemAlloc(const alloc_para& incoming);
// The record kept by PostMemAlloc, taken out; false when there is none.
bool TakePostedMemAlloc(alloc_para* out);
