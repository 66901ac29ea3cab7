// One paged table editor, ten rows a page, for four small tables: the job
// code names (mode 0), the pay rates (1), the break points of one tax table
// (2) and the tare weights (92). Modes 0, 1 and 92 store each confirmed
// entry at once. Mode 2 edits the tax record in a buffer holding absolute
// break points and stores it back as increments only when the table passes
// its checks on closing; a close that fails leaves the stored record as it
// was and the editor open.
#pragma once
#include <cstdint>

#include "engine/sale/tax.h"
#include "program/items/item_screen.h"

class QButtonGroup;
class QLabel;
class QPushButton;

// The buffer of the tax table being edited and its mark: one tax table is
// edited at a time.
extern tax_rec px_TaxTable;
extern uint8_t ubTaxOpen;

class P_JobPayEditDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr uint16_t kModeJobCode = 0, kModePayRate = 1, kModeTaxTable = 2, kModeTare = 92;
  static constexpr int kRows = 10;

  explicit P_JobPayEditDlg(QWidget* parent);

  void setMode(uint16_t mode) { uwMode = mode; }
  void setTable(uint16_t table) { uwTable = table; }
  uint16_t page() const { return uwPage; }
  // Closed by the window system: left with nothing more stored.
  void reject() override;

 public slots:
  virtual void JobPayEdit_win_create(unsigned short table, unsigned short page);
  virtual void JobPayEdit_Btn_clicked(int row);
  virtual void JobPayEdit_PageUp_clicked();
  virtual void JobPayEdit_PageDn_clicked();
  virtual void JobPayEdit_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  QString ValueText(int n) const;
  bool EditTaxItem(int item);

  uint16_t uwPage = 0;
  uint16_t uwLastPage = 0;
  uint16_t uwTable = 0;
  uint16_t uwMode = 0;
  QLabel* title_ = nullptr;
  QLabel* labels_[kRows] = {};
  QPushButton* buttons_[kRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Opens the editor in `mode` (for mode 2 on tax `table`, 0..5) over
// `parent` and returns when it is closed.
void RunJobPayEditor(QWidget* parent, uint16_t mode, uint16_t table = 0);
// The break-point table of tax `table` (0..5), as tax programming opens it.
void RunTaxTableEditor(QWidget* parent, uint16_t table);
