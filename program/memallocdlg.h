// The memory allocation dialog: the installer sizes the variable record
// files and chooses the report levels of each report kind on seven pages,
// sees after every change how much of the memory would remain, and applies
// the whole record on OK through SetMemAllocOnProc (store/mem_alloc.h),
// which lays the files out anew.
//
// Mode 0 edits the stored allocation (system-mode menu); mode 1 edits the
// proposal that ResetMemAlloc shows (MemAllocProposal(), store/bridge_openers.h):
// a change that does not fit stays there, so several items can be shrunk
// until the whole fits, and OK hands the proposal back to the caller, who
// lays it out.
//
// While the dialog is open an allocation received from another terminal or
// the PC closes it (MemAllocCloseHandler, in the screen's task); the record
// itself is laid out by RunMemAllocDlg after the dialog has closed, never
// while the dialog works on the memory it sizes.
#pragma once
#include "entry/macro_hold.h"
#include <QTimer>
#include <cstdint>
#include <functional>

#include "store/mem_alloc.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

// The texts of the dialog: [0] the title, [1] the remaining-memory line,
// [2] to [43] the captions of the 42 items.
extern const char* const apubMemoryStr[44];
// The one working copy of the allocation record (one dialog at a time).
extern alloc_para g_alloc;
// The start of the variable record area handed to every check.
extern uint32_t ul_st_add;
// Silences the key click of the first page change after a fill.
extern uint8_t g_ubMemallocFirstflag;

class MemAllocDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kItems = 42;  // numbered items; 12 and 29 have rows of their own
  static constexpr int kReportRows = 8;

  explicit MemAllocDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                       Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~MemAllocDlg() override;

  // Fills the dialog over the stored record (mode 0) or the proposal
  // (mode 1); the opener calls it once, before running the dialog.
  void SelectPlu_win_create(uint8_t mode);
  // Writes the remaining-memory line.
  void DisplayMemory(long remaining);

  uint8_t ubAllocMode = 0;
  int32_t slCheckResult = 0;

  // Closed by the window system: as CANCEL.
  void reject() override;

 public slots:
  // Item n (1..42; 12 stands for its four rows, see S_MemAlloc_MaxCheck_clicked).
  void S_MemAlloc_Item_clicked(int item);
  void S_MemAlloc_MaxCheck_clicked(int track);                 // 0..3
  void S_MemAlloc_Rpt_buttonGrp_clicked(int row, int level);  // row 0..7, level 0..4
  void S_MemAlloc_Yes_button_clicked();
  void S_MemAlloc_No_button_clicked();
  void S_MemAlloc_TabWidget_currentChanged(int page);
  // An allocation was received from the network with result `code`: 0 or
  // more closes at once as CANCEL, a negative one shows its error 500 ms
  // later and then closes.
  void MemAllocCloseHandler(long code);
  void SetTimer();
  void TimerDone();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  void Build();
  int Check();
  // The value button's text of item n from the working copy.
  QString ValueText(int item) const;
  void ShowItem(int item);
  void ShowReportRow(int row);
  bool Refused(int r) const { return r < 0 && ubAllocMode == 0; }
  void Close(int result);

  bool closed_ = false;
  long pendingErr_ = 0;
  alloc_para stored_{};  // the record the dialog was filled over
  QLabel* title_ = nullptr;
  QLabel* remain_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* labels_[kItems + 2] = {};      // by form row (43, the hidden one included)
  QAbstractButton* buttons_[kItems + 1] = {};  // by item, 1..42
  QPushButton* tracks_[4] = {};
  QLabel* trackLabels_[4] = {};
  QLabel* reportLabels_[kReportRows] = {};
  QAbstractButton* levels_[kReportRows][5] = {};
  QWidget* pages_[7] = {};
  QTimer timer_;
};

// Opens the dialog in `mode` over `parent`, runs it and, once it has
// closed, lays out an allocation received meanwhile (ApplyReceivedMemAlloc).
// `connectClose` ties the network's close event to the dialog. The
// dialog's result (accepted or not).
int RunMemAllocDlg(QWidget* parent, uint8_t mode, const std::function<void(MemAllocDlg&)>& connectClose);
// Lays out the allocation received while the dialog was open, in the
// calling (screen's) task: 1 when there was none, else SetMemAllocOnProc's
// result; a refusal leaves the allocation and its files as they were and
// is shown. In mode 1 the record becomes the accepted proposal instead
// (0), for ResetMemAlloc's caller to lay out.
int ApplyReceivedMemAlloc(uint8_t mode);
