// PLU quick registration: the PLUs of the groups 1 to 30, ten to a page,
// added with the next free code of their group, named, priced and marked
// for stock or kitchen printing; and a group mode with the groups' names
// and their ADD TO GROUP TOTAL flag.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct price_plu_main;

inline constexpr int kQuickGroups = 30;     // groups listed
inline constexpr int kQuickGroupPlus = 56;  // PLUs listed per group
inline constexpr int kQuickRows = 10;       // rows of a grid page

// Writes the first code group x 1000 + i (i 1..999) that has no PLU into
// the 9-byte `code` and answers its number; 0 when all 999 exist (`code`
// is then left alone).
unsigned GetNextPlu(unsigned short group, unsigned char* code);

// Opens the quick registration as its callers do (the program menu and the
// touch-key screen designer): refused with -83 "INVALID AUTHORITY LEVEL"
// when the signed-on employee's level holds "43. DO NOT ALLOW EDIT PLU
// QUICK REGIST" and the system password was not keyed; the form is then
// never shown. 0 when it ran.
int RunPluQuick(QWidget* parent);

class P_PluQuickDlg : public EntryDialog {
  Q_OBJECT

 public:
  explicit P_PluQuickDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                         Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~P_PluQuickDlg() override;

  // One listed PLU: its record number plus one (0 empty), its status group
  // and the two marks read from that status group.
  struct Entry {
    uint16_t record1;
    uint16_t status;
    bool stock;
    bool kp;
  };
  struct GroupBlock {
    int lastPage;
    int count;
    Entry entries[kQuickGroupPlus];
  };
  GroupBlock p_GrpPlu[kQuickGroups] = {};

  int mode = 1;        // 1 PLU mode, 0 group mode
  int curGroup = 0;    // 0..29
  int selRow = 0;      // 0 none, 1..10
  int curEntry = 0;    // page x 10 + row of the PLU handled
  int grpListPage = 0; // 0 groups 1..16, 1 groups 17..30
  int gridPage = 0;
  bool quiet = false;  // ADD asks for name and price without key clicks

 public slots:
  virtual void index_init();
  virtual void PluQuick_win_create(int);
  virtual void Insert_Item();
  virtual void DisplayPluData();
  virtual void DisplayGrpData();
  virtual void ClearSelBtn();
  virtual void GetPluData();
  virtual void PluQuick_Type_Btn_clicked(int mode);
  virtual void PluQuick_Opt_Btn_clicked(int option);
  virtual void PluQuick_Grp_ListBox_mouseButtonPressed(QListWidgetItem* item);
  virtual void PluQuick_Grp_ListBox_highlighted(int index);
  virtual void PluQuick_Sel_Btn_clicked(int row);
  virtual void PluQuick_Desc_Btn_clicked(int row);
  virtual void PluQuick_Stock_Btn_clicked(int row);
  virtual void PluQuick_Kp_Btn_clicked(int row);
  virtual void PluQuick_Price_Btn_clicked(int row);
  virtual void PluQuick_Grp_PageUp_clicked();
  virtual void PluQuick_Grp_PageDn_clicked();
  virtual void PluQuick_PageUp_clicked();
  virtual void PluQuick_PageDn_clicked();
  virtual void PluQuick_Close_clicked();
  virtual void PluQuick_MakeMenu_clicked();
  virtual void PluQuick_Code_GBtn_clicked(int row);
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  void Build();
  void Select(int row, bool on);
  void ShowGroupList();
  // The PLU of entry `entry` of the current group, read and found again by
  // its code; false (shown as -37 "NO DATA") when it is gone.
  bool ReadEntryPlu(int entry, price_plu_main* plu);
  // Writes a changed PLU; false when MngPLU refused it (shown).
  bool WritePlu(const price_plu_main& plu);
  void SetMarks(int row, bool stock, bool kp);
  Entry* RowEntry(int row);

  QFrame* main_ = nullptr;
  QLabel* title_ = nullptr;
  QButtonGroup* typeGroup_ = nullptr;
  QPushButton* typeBtn_[2] = {};
  QFrame* optFrame_ = nullptr;
  QButtonGroup* optGroup_ = nullptr;
  QPushButton* optBtn_[4] = {};
  QLabel* grpCaption_ = nullptr;
  QListWidget* grpList_ = nullptr;
  QPushButton* grpPageUp_ = nullptr;
  QPushButton* grpPageDn_ = nullptr;
  QLabel* codeCaption_ = nullptr;
  QLabel* descCaption_ = nullptr;
  QLabel* stockCaption_ = nullptr;
  QLabel* kpCaption_ = nullptr;
  QLabel* priceCaption_ = nullptr;
  QCheckBox* sel_[kQuickRows] = {};
  QPushButton* code_[kQuickRows] = {};
  QPushButton* desc_[kQuickRows] = {};
  QPushButton* stock_[kQuickRows] = {};
  QPushButton* kp_[kQuickRows] = {};
  QPushButton* price_[kQuickRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* makeMenu_ = nullptr;
  QPushButton* close_ = nullptr;
};
