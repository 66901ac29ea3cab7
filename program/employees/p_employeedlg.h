// The employee programming dialog: one employee record at a time, each
// confirmed field written into the employee file at once. Codes, Dallas key
// ids and social security numbers are never shown in clear; a code or key
// another employee holds, or all zeros, is refused. Every change asks the
// signed-on employee's level afresh, and nobody changes the level their own
// record is linked to.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTabWidget;
struct remote_global;

class P_EmployeeDlg : public ItemEditor {
  Q_OBJECT

 public:
  explicit P_EmployeeDlg(QWidget* parent);
  int shown() const { return slShown; }
  // Closed by the window system: left as CLOSE leaves it.
  void reject() override;

 public slots:
  virtual void Employee_win_create(int employee);
  virtual void Employee_EmpNo_Btn_clicked();
  virtual void Employee_Desc_Btn_clicked();
  virtual void Employee_SocialSec_Btn_clicked();
  virtual void Employee_ClkCode_Btn_clicked();
  virtual void Employee_OperCode_Btn_clicked();
  virtual void Employee_LinkAutho_Btn_clicked();
  virtual void Employee_JobCode_Btn_clicked(int slot);
  virtual void Employee_PayRate_Btn_clicked(int slot);
  virtual void Employee_DrawerRegNo_Btn_clicked();
  virtual void Employee_DrawerNo_Btn_clicked();
  virtual void Employee_TrainMode_Btn_clicked();
  virtual void Employee_DPrcLvl_Btn_clicked();
  virtual void Employee_DftScreen_Btn_clicked();
  virtual void Employee_Manager_TBtn_clicked();
  virtual void Employee_EJobCode_Btn_clicked();
  virtual void Employee_EPayRate_Btn_clicked();
  virtual void Employee_DallasKey_Btn_clicked();
  virtual void Employee_FingerPrint_Btn_clicked();
  virtual void Employee_PageUp_clicked();
  virtual void Employee_PageDn_clicked();
  virtual void Employee_Close_clicked();
  virtual void Employee_TabMain_currentChanged(QWidget* page);
  virtual void Employee_ManagerMcr_Btn_clicked();
  virtual void Employee_ManagerDallas_Btn_clicked();
  virtual void Employee_LeftHand_Btn_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  int Count() const;
  // Whether the signed-on employee may change the file now (-83 shown when not).
  bool MayEdit();
  bool Read(struct cashier_rec& rec) const;
  void Write(const struct cashier_rec& rec) const;
  // A numeric field: the digits keyed within min..max, or false.
  bool AskNumber(const char* title, int digits, uint32_t min, uint32_t max, int initial, int* value);
  void AskCode(int kind);
  void ToggleFlag(uint8_t flag);
  void DrawFlags(const struct cashier_rec& rec);
  void Leave2();

  int32_t slShown = 0;
  uint8_t ubFirstTab = 1;
  bool left_ = false;
  QLabel* title_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QPushButton* empNo_ = nullptr;
  QPushButton* desc_ = nullptr;
  QPushButton* socialSec_ = nullptr;
  QPushButton* clkCode_ = nullptr;
  QPushButton* operCode_ = nullptr;
  QPushButton* linkAutho_ = nullptr;
  QPushButton* jobCode_[6] = {};
  QPushButton* payRate_[6] = {};
  QPushButton* drawerReg_ = nullptr;
  QPushButton* drawerNo_ = nullptr;
  QPushButton* trainMode_ = nullptr;
  QPushButton* dPrcLvl_ = nullptr;
  QPushButton* dftScreen_ = nullptr;
  QPushButton* manager_ = nullptr;
  QPushButton* eJobCode_ = nullptr;
  QPushButton* ePayRate_ = nullptr;
  QPushButton* finger_ = nullptr;
  QPushButton* dallas_ = nullptr;
  QPushButton* managerMcr_ = nullptr;
  QPushButton* managerDallas_ = nullptr;
  QPushButton* leftHand_ = nullptr;
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Opens the dialog over `parent` and returns when it is closed.
void RunEmployeeEditor(QWidget* parent);

// Whether the employee signed on in `ctx` has the permission (byte and bit
// of the authority level record) now, read afresh; a system-password
// sign-on has every one.
bool EmployeePermitted(remote_global* ctx, int byte, uint8_t mask);
