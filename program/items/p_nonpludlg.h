// The in-store code format editor: one NON_PLU record (prefix 02 or 20 to
// 29): the lengths of the item number and of the second field, what the
// second field holds, the price check digit and the decimals of the second
// field. The entries change a working copy; CLOSE (also DONE and Escape)
// stores it only when the code it describes fits in 18 digits, so scanning
// never reads a format that fails the check. Left any other way, the stored
// format stays as it was.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QLabel;
class QPushButton;

class P_NonPluDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kFormats = 11;
  static constexpr int kRecLen = 4;

  explicit P_NonPluDlg(QWidget* parent);

  uint16_t format() const { return format_; }
  // Reads format `index` (0 to 10, prefix 02, 20 .. 29) into the working
  // copy and draws it; false (nothing drawn) for another index.
  bool NonPlu_win_create(int index);

 public slots:
  void NonPlu_LField1_Btn_clicked();
  void NonPlu_LField2_Btn_clicked();
  void NonPlu_CField2_Btn_clicked();
  void NonPlu_PrcCheck_Btn_clicked();
  void NonPlu_TDFiled2_Btn_clicked();
  void NonPlu_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Draw();
  void AskDigit(int row, int byte, int maximum);

  uint16_t format_ = 0;
  uint8_t rec_[kRecLen] = {};
  QLabel* title_ = nullptr;
  QLabel* captions_[6] = {};
  QPushButton* field1_ = nullptr;
  QPushButton* field2_ = nullptr;
  QPushButton* content_ = nullptr;
  QPushButton* checkDigit_ = nullptr;
  QPushButton* decimals_ = nullptr;
  QPushButton* barcodeType_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the editor of format `index` modally over `parent` and returns when
// it is closed.
void RunNonPluEditor(QWidget* parent, int index);

// The format the code the record describes: its two field lengths and the
// price check digit together take at most 18 digits. -129 ("NON-PLU CODE
// RANGE OVER") when they do not, else 0.
int CheckNonPluFormat(const uint8_t rec[P_NonPluDlg::kRecLen]);
