// The groups-by-employee editor: for each employee the 30 slots of GRP_BY_E,
// ten a page and three pages an employee, each naming the item group whose
// sales the groups-by-employee totals count for that employee in that slot.
// A group chosen for a slot is written into the record at once.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QButtonGroup;
class QLabel;
class QPushButton;

class P_GrpByEmpDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kSlots = 30;
  static constexpr int kRows = 10;
  static constexpr int kPages = 3;

  explicit P_GrpByEmpDlg(QWidget* parent);

  int employee() const { return employee_; }
  int page() const { return page_; }
  // Draws page `page` of employee `employee` (both 0-based); it changes
  // neither the employee nor the page shown.
  void GrpByEmp_win_create(unsigned short employee, unsigned short page);

 public slots:
  void GrpByEmp_EmpNo_Btn_clicked();
  void GrpByEmp_Btn_clicked(int row);
  void GrpByEmp_PageUp_clicked();
  void GrpByEmp_PageDn_clicked();
  void GrpByEmp_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void DrawRow(int row, uint8_t group);

  uint16_t employee_ = 0;
  uint16_t page_ = 0;
  QLabel* title_ = nullptr;
  QLabel* empLbl_ = nullptr;
  QPushButton* number_ = nullptr;
  QLabel* headers_[3] = {};
  QLabel* slots_[kRows] = {};
  QPushButton* groups_[kRows] = {};
  QLabel* descs_[kRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// The employees GRP_BY_E has records for (0 when it is not allocated).
int GrpByEmpCount();

// Runs the groups-by-employee editor modally over `parent` and returns when
// it is closed.
void RunGrpByEmpEditor(QWidget* parent);
