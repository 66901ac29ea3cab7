// The programmable texts: the descriptor table of the message kinds, which
// both message editors and the program listing walk, and the editor of the
// text tables (error texts, system descriptors, financial and employee report
// line names, the ten alpha texts). The table editor shows 11 rows a page,
// each the record number and its text; a text touched is retyped on the text
// keypad and stored at once.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"
#include "optmodel/option_desc.h"

class QKeyEvent;
class QLabel;
class QPushButton;

// Message kind codes: the index into axMsgPgm.
inline constexpr uint16_t kMsgLogo = 0, kMsgError = 1, kMsgSysDesc = 2, kMsgFinRpt = 3, kMsgEmpRpt = 4,
                          kMsgEndorse = 5, kMsgGuestLogo = 6, kMsgValid = 7, kMsgAlpha = 8;
// Entries of axMsgPgm, the last (file 0, no items) ending the table.
inline constexpr int kMsgPgmCount = 10;
// The descriptor of each message kind: its record file, item count, pages,
// captions and items. Kinds 0 and 5 to 7 are the message lines (title,
// justification, the lines); the table kinds have a title item and a text
// item whose offset is the record stride and whose size the text length.
extern const PgmDesc axMsgPgm[kMsgPgmCount];

// Descriptor texts of the table titles and of the error row label (a text
// with one number field).
inline constexpr int kDescErrTitle = 164, kDescErrLabel = 165, kDescSysTitle = 166, kDescFinTitle = 167,
                     kDescEmpTitle = 168;
inline constexpr const char* kAlphaTitle = "ALPHA TEXT MESSAGE";
// The alpha texts: records 291 to 300 of DISP_MSG, numbered 1 to 10.
inline constexpr int kAlphaFirst = 290, kAlphaLast = 299;
// The records a table kind shows, from its first (0 for another kind).
constexpr int MsgTableRecords(uint16_t kind) {
  switch (kind) {
    case kMsgError: return 220;
    case kMsgSysDesc: return 212;
    case kMsgFinRpt: return 196;
    case kMsgEmpRpt: return 123;
    case kMsgAlpha: return kAlphaLast - kAlphaFirst + 1;
    default: return 0;
  }
}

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
