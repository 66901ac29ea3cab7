// The frame the report programming editors share: a frameless 800 x 480
// form with a title line, column headers, ten rows of cells and the
// PAGE UP, PAGE DOWN and CLOSE buttons, which the terminal keys DONE,
// PAGE DOWN and PAGE UP and the PC keys Escape, Page Down and Page Up also
// press. Every change an editor makes is written to its record file at
// once; closing writes nothing.
#pragma once
#include <QDialog>
#include <QString>
#include <array>

#include "entry/macro_hold.h"

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPushButton;

class ReportPgmForm : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kRows = 10;
  // Terminal keys as a dialog receives them (1000 + function code).
  static constexpr int kKeyPageDown = 1095, kKeyPageUp = 1096;

 protected:
  // `rowsTop`: the y of the column headers (the rows follow them).
  // Holds macro playback off while it stands.
  ReportPgmForm(QWidget* parent, const char* name, int rowsTop);
  ~ReportPgmForm() override;

  virtual void PageUp() = 0;
  virtual void PageDown() = 0;
  virtual void Close() = 0;
  void keyPressEvent(QKeyEvent* event) override;

  // A header label over the column at x .. x + w.
  QLabel* Header(const char* name, int x, int w);
  // Ten buttons of a column in a group that hands on the row clicked.
  QButtonGroup* Column(const QString& group, const char* cell, int x, int w, bool toggle,
                       std::array<QPushButton*, kRows>& cells);
  // Ten labels of a column.
  void LabelColumn(const char* cell, int x, int w, std::array<QLabel*, kRows>& cells);
  // The page buttons' programmed names and CLOSE.
  void SetBottomCaptions();
  static void SetYesNo(QPushButton* toggle, bool on);

  QLabel* title_ = nullptr;
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* close_ = nullptr;

 private:
  int rowsTop_;
};

// Engine text of a fixed-width field (no terminator when it is full) as
// label text.
QString FieldText(const void* field, int width);
