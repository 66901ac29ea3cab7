// The group editor: one screen per item group (GROUP records 0 to 98) with
// its descriptor, ADD TO GROUP TOTAL, the six take-out tax rates and the
// meal order on kitchen tickets. Each confirmed change is written into the
// record at once; a new descriptor also renames the four touch-key screens
// that the quick set-up made for the group while they still carry the old
// one.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

class P_GrpPgmDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kGroups = 99;
  static constexpr int kRecLen = 16;
  static constexpr int kDescLen = 12;

  explicit P_GrpPgmDlg(QWidget* parent);

  uint16_t group() const { return group_; }
  // Makes `group` (0-based) current and draws it; a number outside 0..98 is
  // refused (false) and the screen stays as it was.
  bool GrpPgm_win_create(int group);

 public slots:
  void GrpPgm_GrpNo_Btn_clicked();
  void GrpPgm_Desc_Btn_clicked();
  void GrpPgm_AddGrpTtl_Btn_clicked();
  void GrpPgm_TaxableA2_Btn_clicked(int index);
  void GrpPgm_MealOrder_Btn_clicked();
  void GrpPgm_PageUp_clicked();
  void GrpPgm_PageDn_clicked();
  void GrpPgm_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool Read(uint8_t rec[kRecLen]) const;
  void Write(const uint8_t rec[kRecLen]) const;

  uint16_t group_ = 0;
  QLabel* title_ = nullptr;
  QLabel* captions_[5] = {};
  QPushButton* number_ = nullptr;
  QPushButton* desc_ = nullptr;
  QPushButton* addTotal_ = nullptr;
  QCheckBox* rates_[6] = {};
  QPushButton* meal_ = nullptr;
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the group editor modally over `parent` on `group` (0-based) and
// returns when it is closed; a group outside 0..98 opens nothing.
void RunGrpPgmEditor(QWidget* parent, int group);
