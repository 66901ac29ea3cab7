// The recipe table: one recipe at a time, its descriptor and its twenty
// lines, ten a page, each naming an ingredient or another recipe with a
// quantity. Every confirmed change rewrites the recipe's record at once. A
// line may not name a recipe that holds, directly or through its own
// recipe lines, the recipe being edited: that recipe would contain itself;
// nor one that makes a chain of sub-recipes deeper than the stock posting
// and the food cost follow.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QLabel;
class QPushButton;

class P_RcpTableDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kRows = 10;
  explicit P_RcpTableDlg(QWidget* parent);

  uint16_t recipe() const { return uwRecipe; }
  uint16_t page() const { return uwPage; }

 public slots:
  virtual void RcpTable_win_create(unsigned short recipe, unsigned short page);
  virtual void RcpTable_RcpNo_Btn_clicked();
  virtual void RcpTable_Desc_Btn_clicked();
  virtual void RcpTable_Type_Btn_clicked(int row);
  virtual void RcpTable_No_Btn_clicked(int row);
  virtual void RcpTable_Qty_Btn_clicked(int row);
  virtual void RcpTable_PageUp_clicked();
  virtual void RcpTable_PageDn_clicked();
  virtual void RcpTable_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  // Reads the recipe shown into rec_; false (shown as an error) when it
  // cannot be read.
  bool Load();
  // Writes rec_ back and draws the recipe again.
  void Store();
  // The line of row `row` on the page shown, or null for a row out of range.
  uint8_t* Line(int row);
  // Checks a RECIPE line of the recipe shown naming recipe `number`; shows
  // the refusal and answers false when it would make the recipe contain
  // itself (-4) or a chain of sub-recipes too deep (-51).
  bool MayName(int number) const;

  uint16_t uwRecipe = 0;
  uint16_t uwPage = 0;
  uint8_t rec_[172] = {};
  QLabel* title_ = nullptr;
  QLabel* rcpNoLbl_ = nullptr;
  QPushButton* rcpNo_ = nullptr;
  QLabel* descLbl_ = nullptr;
  QPushButton* desc_ = nullptr;
  QLabel* headings_[5] = {};
  QLabel* lineNo_[kRows] = {};
  QPushButton* type_[kRows] = {};
  QPushButton* no_[kRows] = {};
  QLabel* dsc_[kRows] = {};
  QPushButton* qty_[kRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Whether recipe `from` (1-based) is `target` or holds it through its recipe
// lines, at any depth; numbers beyond the recipes allocated lead nowhere.
bool RecipeHolds(int from, int target);

// Opens the editor over `parent` on recipe `recipe` (0-based), lines 1 to
// 10, and returns when it is closed; -86 when no recipe is allocated, -51
// for a recipe beyond them.
void RunRcpTableEditor(QWidget* parent, int recipe);
