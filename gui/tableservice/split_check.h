// The split check screen: divides the guest check open in the sale into new
// checks by touch. ADD makes a new check on the check master, a touch on a
// line and then on another list moves the line (with its item group), and
// FINISH has the check engine store every new check with its lines and the
// first check with the rest, which it opens again in the sale. CANCEL
// deletes the new checks and stores the first check as it was.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

#include "platform/clock.h"

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
struct remote_global;

class DspSplitChkDlg : public EntryDialog {
  Q_OBJECT
 public:
  // Lines of a check the screen divides, and new checks it makes.
  static constexpr int kMaxLines = 100;
  static constexpr int kMaxChecks = 100;

  DspSplitChkDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                 Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~DspSplitChkDlg() override;

  void SetContext(remote_global* ctx) { ctx_ = ctx; }
  // New checks asked for before the screen opened (digits keyed before the key).
  void SetPendingAdd(int16_t count) { pendingAdd_ = count; }
  int NewChecks() const { return uwSplitChkCnt; }

  // Fills the screen for the open check: 0, or the error that keeps the
  // screen from opening (-5 for a check of more lines than the screen
  // holds, or the check store's answer when the check cannot be read).
  int DspSplitChk_win_create();

 public slots:
  virtual void DspSplitChk_Split_clicked();
  virtual void DspSplitChk_Add_clicked();
  virtual void DspSplitChk_Remove_clicked();
  virtual void DspSplitChk_Store_clicked();
  virtual void DspSplitChk_Prev_Btn_clicked();
  virtual void DspSplitChk_Next_Btn_clicked();
  virtual void DspSplitChk_Close_clicked();
  virtual void DspSplitChk_Sub1_Lst_clicked(QListWidgetItem* item);
  virtual void DspSplitChk_Sub2_Lst_clicked(QListWidgetItem* item);
  virtual void DspSplitChk_Main_Lst_clicked(QListWidgetItem* item);
  virtual void DoPrevAdd();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // A touch anywhere in a list, on a row or below the rows, is a touch on
  // that list.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void init();
  void DspSplitChkDraw();
  void DspSplitChkRefresh();
  void DspSplitChkAdjIndex();
  // ADD: true when a new check was made.
  bool Add();
  void ListTouched(int list);
  bool Splittable(int line) const;
  bool Condiment(int line) const;
  int Track() const;
  // A check operation on the open check's track with a header of its own:
  // the number and the employee; its answer.
  int CheckOp(int op, const uint8_t number[5], uint8_t* head = nullptr);
  // A service event (STORE CHK of the track) with the check number and sub-code.
  int Serve(const uint8_t number[5], int16_t sub);
  void Finish();

  QFrame* frame_;
  QLabel* title_;
  QFrame* mainBox_;
  QFrame* sub1Box_;
  QFrame* sub2Box_;
  QLabel* mainLabel_;
  QLabel* sub1Label_;
  QLabel* sub2Label_;
  QListWidget* lists_[3];
  QPushButton* prev_;
  QPushButton* next_;
  QPushButton* add_;
  QPushButton* split_;
  QPushButton* remove_;
  QPushButton* close_;
  QPushButton* store_;
  QTimer* timer_;

  remote_global* ctx_ = nullptr;
  int16_t aswItemLink[kMaxLines] = {};
  int16_t aswItemLinkMain[kMaxLines] = {};
  int16_t aswItemLinkSub1[kMaxLines] = {};
  int16_t aswItemLinkSub2[kMaxLines] = {};
  uint16_t auwSplitCnt[3] = {};
  uint16_t uwSplitChkCnt = 0;
  uint16_t uwSplitChkFirst = 0;
  uint8_t aubSplitChkno[kMaxChecks][6] = {};
  uint8_t mainCheck_[5] = {};
  date_time chkTime{};
  int16_t first_ = -1;   // list touched first: 0 main, 1 left, 2 right
  int16_t second_ = -1;
  int16_t pendingAdd_ = 0;
};
