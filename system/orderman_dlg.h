// The handheld designer: which PLUs are the handhelds' categories, locations
// and cooking texts, the cook groups and side groups and the PLUs linked to
// them, and the handhelds' option flags. The dialog edits a copy of the
// handheld configuration and stores it whole at OK; PLU and status group
// changes are written at once through the normal programming paths.
#pragma once
#include <QDialog>
#include <cstdint>
#include <memory>
#include <vector>

#include "store/orderman.h"
#include "store/plu.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class OrdermanDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kPageRows = 9;
  static constexpr int kOptions = 10;
  enum Mode { kCategory, kLocation, kCookString, kCookGroup, kCookLink, kSideGroups, kSideLink, kOptionFlags };

  OrdermanDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
              Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~OrdermanDlg() override;

  // Redraws the lists (flags below); mode 0 the mode chosen, 1 and 2 rebuild
  // the location or cooking-text code list only.
  void DrawAlloc(int flags, int mode);
  int FindPrevPlu(int flag);
  void ChangeSelectedItemDesc(const uint8_t* code, int number, int mode);
  void TouchLink();

 public slots:
  virtual void OrdermanCreate_clicked();
  virtual void OrdermanDelete_clicked();
  virtual void OrdermanAdd_clicked();
  virtual void OrdermanPushOK_clicked();
  virtual void OrdermanPushNO_clicked();
  virtual void OrdermanChooseGrp_clicked(int mode);
  virtual void OrdermanPushPrint_clicked();
  virtual void OrdermanUp_clicked();
  virtual void OrdermanDown_clicked();
  virtual void OrdermanDescChange_clicked();
  virtual void OrdermanCookStartStatus_clicked();
  virtual void OrdermanCommonStatus_clicked();
  virtual void OrdermanPluStart_clicked();
  virtual void OrdermanList_currentChanged(int row);
  virtual void OrdermanSideGrpSts_clicked();
  virtual void OrdOptVoidBtn_clicked();
  virtual void OrdOptSplitBtn_clicked();
  virtual void OrdOptTransferBtn_clicked();
  virtual void OrdOptDiscountBtn_clicked();
  virtual void OrdOptNoBillBtn_clicked();
  virtual void OrdOptSideBtn_clicked();
  virtual void OrdOptCookBtn_clicked();
  virtual void OrdOptOfferBtn_clicked();
  virtual void OrdOptNoSeatBtn_clicked();
  virtual void OrdOptOneClkBtn_clicked();
  virtual void languageChange();

 private:
  void init();
  void ToggleOption(int n);
  void ShowOption(int n);
  void ShowNumbers();
  int Mode() const { return mode_; }
  bool Configured() const;
  // Code lists of modes 0 to 2: the PLUs found, their codes kept in the
  // working lists and the counts cut to those found.
  void BuildCodeList(int mode);
  void DrawLeftRows(const std::vector<QString>& rows);
  void DrawPluPage(int flags);
  void DrawRight();
  bool PluPageCounts(const price_plu_main& plu) const;
  int SelectedPlu(price_plu_main* plu);
  // The cook group of the left row, the cooking text of the right row and
  // the group's member count; false when a row is missing.
  bool CookPick(int* group, uint8_t* text, int* members) const;
  int StatusGroupCount() const;
  int CookGroupsShown() const;
  int ChangePlu(price_plu_main& plu);
  void SetPluStatus(price_plu_main& plu, int group);
  int ChangeStatusGroup(int group, uint8_t on13, uint8_t off13, uint8_t on14, uint8_t off14, uint8_t on18,
                        uint8_t off18, uint8_t on19, uint8_t off19);
  void SwitchOnSystemOptions();
  void Print(uint8_t dest);
  uint64_t StartNumber() const { return OrdPluNumber(rec_->xCfg.aubStartPlu); }

  std::unique_ptr<orderman_rec> rec_;
  int mode_ = kCategory;
  int page_ = 0;                 // page of the left list (modes 0 to 3 and 5)
  int pluStart_ = 0, pluNext_ = 0, pluRows_ = 0;  // the PLU page of modes 4 and 6
  uint8_t pageCodes_[kPageRows][kPluCodeLen] = {};
  std::vector<QString> leftRows_;
  std::vector<int> rightNums_;   // what each right row stands for
  bool rightFocus_ = false;
  bool drawn_[3] = {};           // code lists of categories, locations, cooking texts built
  bool option_[kOptions] = {};

  QFrame* frame_;
  QListWidget* list_;
  QListWidget* listPlu_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* print_;
  QPushButton* descChange_;
  QGroupBox* cookGrp_;
  QPushButton* create_;
  QPushButton* release_;
  QPushButton* link_;
  QPushButton* pluStartBtn_;
  QPushButton* commonBtn_;
  QPushButton* cookStartBtn_;
  QPushButton* sideStsBtn_;
  QLabel* labels_[4];
  QGroupBox* rangeGrp_;
  QLabel* fromLabel_;
  QGroupBox* chooseGrp_;
  QButtonGroup* radios_;
  QGroupBox* options_;
  QPushButton* optBtn_[kOptions];
  QLabel* optLabel_[kOptions];
};

// Opens the designer from the system menu.
void OrdermanDesigner(QWidget* parent);
