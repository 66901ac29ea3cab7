// The editor of the programmable text tables (error texts, system
// descriptors, financial and employee report line names, the ten alpha
// texts), over the message kinds of optmodel/msg_tables.h. The table editor
// shows 11 rows a page, each the record number and its text; a text touched
// is retyped on the text keypad and stored at once.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"
#include "optmodel/msg_tables.h"

class QKeyEvent;
class QLabel;
class QPushButton;

class P_MsgRptDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kRows = 11;

  explicit P_MsgRptDlg(QWidget* parent);

  uint16_t kind() const { return kind_; }
  uint16_t page() const { return page_; }
  // Shows page `page` of the table of `kind` (1 to 4 or 8); false (nothing
  // shown) for another kind or a page past the last.
  bool MsgRpt_win_create(uint16_t kind, uint16_t page);

 public slots:
  void MsgRpt_Btn_clicked(int row);
  void MsgRpt_PageUp_clicked();
  void MsgRpt_PageDn_clicked();
  void MsgRpt_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The 0-based record of row `row` of the shown page, or -1 when the row
  // is past the last record of the kind.
  int RecordOf(int row) const;
  int LastPage() const;
  int TextLength(int record) const;
  void DrawRow(int row);

  uint16_t kind_ = 0;
  uint16_t page_ = 0;
  uint16_t last_ = 0;  // the last record number (alpha texts: the last 0-based record)
  QLabel* title_ = nullptr;
  QLabel* labels_[kRows] = {};
  QPushButton* buttons_[kRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the table editor of `kind` (1 to 4 or 8) modally over `parent` from
// its first page and returns when it is closed.
void RunMsgRptEditor(QWidget* parent, uint16_t kind);
