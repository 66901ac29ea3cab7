// The payment-by-seat screen: the seats of the open check that still hold
// amounts, ten a page, and a keypad with the payment keys. It pays nothing
// itself: a payment key ends it with that key, the keyed digits and the
// chosen seat line in its result event, which the seat payment handler runs.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"
#include "store/key_event.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
struct remote_global;

class SeatPay : public EntryDialog {
  Q_OBJECT
 public:
  static constexpr int kPageLines = 10;
  static constexpr int kMaxDigits = 8;
  // Codes of ProcessKey besides the digits 0..9.
  static constexpr int kKey00 = 40, kKeyClear = 24, kKeyCash = 18, kKeyCheque = 21, kKeyMisc1 = 119,
                       kKeyMiscNum = 135, kKeyStore = 214;

  SeatPay(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
          Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~SeatPay() override;

  // The seat lines come from the context's seat line table.
  void SetContext(remote_global* ctx) { ctx_ = ctx; }
  void SetLineCount(int count) { lineCount_ = int16_t(count); }

  void win_create(int page, int row);
  void SetSelection(int display_only);
  void InitSelection(int row);
  void AddItem(const QString& text, int row, int insert);
  void ProcessKey(int code);

  // The result event: source 1, the payment key, the seat line index as the
  // sub-code and the keyed digits.
  const key_event& Result() const { return xInpForm; }

 public slots:
  virtual void Num7_clicked();
  virtual void Num4_clicked();
  virtual void Num1_clicked();
  virtual void Num0_clicked();
  virtual void Num8_clicked();
  virtual void Num5_clicked();
  virtual void Num2_clicked();
  virtual void Num00_clicked();
  virtual void Num9_clicked();
  virtual void Num6_clicked();
  virtual void Num3_clicked();
  virtual void NumClr_clicked();
  virtual void PayMisc1_clicked();
  virtual void PayMisc2_clicked();
  virtual void PayMisc3_clicked();
  virtual void PayCash_clicked();
  virtual void PayMisc4_clicked();
  virtual void PayMisc5_clicked();
  virtual void PayMiscNum_clicked();
  virtual void PayCheck_clicked();
  virtual void SetBuff();
  virtual void SeatPayBtnGrp_clicked(int id);
  virtual void SeatPay_Page_Btn_clicked(int id);
  virtual void languageChange();
  virtual void init();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void End(int code);
  void ShowDigits();

  QFrame* frame_;
  QListWidget* list_;
  QPushButton* up_;
  QPushButton* down_;
  QLabel* input_;
  QButtonGroup* pageGroup_;
  QButtonGroup* keys_;

  remote_global* ctx_ = nullptr;
  key_event xInpForm{};
  int16_t lineCount_ = 0;
  int16_t page_ = 0;
  int32_t preselected_ = 0;
  int32_t payKey_ = 0;  // between the two touches of MISC TEND#: the tender number
  int32_t digitCount_ = 0;
  char digits_[kMaxDigits + 1] = {};
  bool displayOnly_ = false;
};
