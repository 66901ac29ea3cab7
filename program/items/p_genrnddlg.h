// The rounding system: five ranges of the last digit or the last two digits
// of an amount, each with the value that replaces them, in bytes 39 to 58
// of the general function options. The entries change a working copy of
// the ranges; CLOSE (also DONE and Escape) stores it only when it passes
// the table's checks, so tendering never rounds with a table that fails
// them. Left any other way, the stored table stays as it was.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QLabel;
class QPushButton;

class P_GenRndDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kRanges = 5;
  static constexpr int kFirstByte = 39;
  static constexpr int kBytes = 4 * kRanges;

  explicit P_GenRndDlg(QWidget* parent);

  // Reads the stored ranges into the working copy and draws them.
  void GenRnd_win_create();

 public slots:
  // START, then END, then VALUE of row `index` (0..4): each confirmed entry
  // goes on to the next field of the row; a cancelled one ends the chain.
  void GenRnd_Start_Btn_clicked(int index);
  void GenRnd_End_Btn_clicked(int index);
  void GenRnd_Value_Btn_clicked(int index);
  void GenRnd_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool Ask(const char* title, int index, int offset, int digits);
  void Draw();

  uint8_t ranges_[kBytes] = {};
  QLabel* title_ = nullptr;
  QLabel* headings_[4] = {};
  QLabel* numbers_[kRanges] = {};
  QPushButton* start_[kRanges] = {};
  QPushButton* end_[kRanges] = {};
  QPushButton* value_[kRanges] = {};
  QPushButton* close_ = nullptr;
};

// Runs the editor modally over `parent` and returns when it is closed.
void RunGenRndEditor(QWidget* parent);

// The checks a rounding table (20 bytes: start, end and 2-byte value of each
// range, packed BCD) must pass, in this order: the last range used ends in 9
// or 99 (-137 "FINAL END SHOULD BE 9 OR 99"), no range starts at or below an
// earlier one (-136 "RANGE OVERLAP"), no range starts after its end (-135
// "MUST BE START<=END IN RANGE"). 0 when it passes.
int CheckRoundingTable(const uint8_t ranges[P_GenRndDlg::kBytes]);
