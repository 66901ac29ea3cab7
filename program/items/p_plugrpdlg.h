// The PLU status group editor: one PLU_ST record (the item options a PLU
// takes over by its status group number) on seven option tabs. Every
// confirmed change is written into the record at once; nothing is sent to
// other terminals.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

class P_PluGrpDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kRecLen = 36;
  static constexpr int kOptions = 46;

  explicit P_PluGrpDlg(QWidget* parent);

  uint16_t record() const { return record_; }
  // Makes `record` (0-based) current and fills the form; a record that is
  // not allocated is refused (false) and the form stays as it was.
  bool PluGrp_win_create(int record);

 public slots:
  void PluGrp_GrpNo_Btn_clicked();
  void PluGrp_Desc_Btn_clicked();
  void PluGrp_Taxable_Btn_clicked(int index);
  void PluGrp_PrtKPGrp_Btn_clicked(int index);
  // A yes/no option row (option number 1..46).
  void PluGrp_YesNo_clicked(int option);
  // A number option row.
  void PluGrp_Number_clicked(int option);
  void PluGrp_PageUp_clicked();
  void PluGrp_PageDn_clicked();
  void PluGrp_Close_clicked();
  void PluGrp_TabMain_currentChanged(int index);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool Read(uint8_t rec[kRecLen]) const;
  void Write(const uint8_t rec[kRecLen]) const;
  void ShowOption(int option, const uint8_t rec[kRecLen]);
  void ClickSet(const uint8_t* bytes, const uint8_t* bits, QCheckBox* const* boxes, int index);

  uint16_t record_ = 0;
  QLabel* title_ = nullptr;
  QLabel* numberLabel_ = nullptr;
  QLabel* descLabel_ = nullptr;
  QPushButton* number_ = nullptr;
  QPushButton* desc_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  // Per option number (index 0 unused): its caption and its button.
  std::vector<QLabel*> captions_;
  std::vector<QPushButton*> buttons_;
  QCheckBox* taxable_[6] = {};
  QCheckBox* kpGroups_[9] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the status group editor modally over `parent` on `record` (0-based)
// and returns when it is closed. A record that is not allocated opens
// nothing.
void RunPluGrpEditor(QWidget* parent, int record);
