/*
 * Edits one recipe record in place and keeps the links between recipes free of rings and overlong
 * chains. RcpTable_win_create selects the recipe and page, loads the record into rec_ and draws
 * it; Line() then gives pointers into that buffer. An edit of a line loads the record again after
 * the operator's input, changes a few bytes and calls Store(), which writes the record and draws
 * it anew from the file. Before a line may name a recipe, MayName() consults RecipeHolds for rings
 * and RecipeTree for depth. The recipe is 0-based in uwRecipe and in the files but 1-based in the
 * lines and on screen, hence the many + 1 and - 1.
 */
#include "program/tables/p_rcptabledlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/device_layer.h"
#include "engine/totals/report_kinds.h"
#include "entry/dialog_services.h"
#include "entry/func_key_text.h"
#include "program/items/record_list_form.h"
#include "optmodel/option_value.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "optmodel/recipe_texts.h"

using namespace itemscreen;

using namespace recipetext;

namespace {


// recipe_table: the descriptor, then 20 lines of 8 bytes: the kind, the
// number (4 digits), the quantity (6 digits, 3 of them decimals), 2 spare.
constexpr int kDescLen = 12, kLineAt = 12, kLineLen = 8, kLines = 20;
// Byte offsets within a line.
constexpr int kKind = 0, kNumber = 1, kQty = 3;
constexpr uint8_t kKindRecipe = 0x02;
constexpr int kNumberDigits = 4, kQtyDigits = 6;
// The quantity entered and shown: its last five digits, three decimals.
constexpr int kQtyShown = 5, kQtyDecimals = 3;
constexpr int kIngredListKind = 67, kRecipeListKind = 69;
constexpr const char* kLineErrTitle = "#";

// Without allocation data the count is 0, which makes the callers treat every recipe number as out
// of range.
int Recipes() {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? a->uwRecipes : 0;
}

int Ingredients() {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? a->uwIngredients : 0;
}

// Only this one bit decides; the other bits of the kind byte are ignored here and kept when the
// kind is changed.
bool IsRecipeLine(const uint8_t* line) { return (line[kKind] & kKindRecipe) != 0; }

// The number is two BCD bytes, the high one first: 01 23 gives 1 * 100 + 23 = 123.
int LineNumber(const uint8_t* line) { return BcdByte(line[kNumber]) * 100 + BcdByte(line[kNumber + 1]); }

// The first 12 characters of ingredient or recipe `number`; empty when it
// lies beyond the records now allocated.
QString NamedDescriptor(bool recipe, int number) {
  uint8_t rec[kLineAt + kLineLen * kLines] = {};  // the larger of the two records
  // Only the upper end is tested, so the caller must keep out 0, which marks a line without a
  // number and would turn into a wrong record index below.
  if (number > (recipe ? Recipes() : Ingredients())) return {};
  if (GetFileRec(recipe ? F_RECIPE : F_INGRED, uint16_t(number - 1), 1, rec, sizeof rec) != 1) return {};
  return FieldCaption(rec, kDescLen);
}

// The recipe lines of every recipe allocated, for the number of levels a
// chain of sub-recipes runs through (the recipe itself is one level).
class RecipeTree {
 public:
  // Reads all recipes once and notes each link in both directions: subs_ leads down to the recipes
  // named, users_ up to the recipes naming them. The vectors have one element more than there are
  // recipes, so the 1-based numbers index them directly. count_ is declared first because the
  // other initialisers use it.
  RecipeTree()
      : count_(Recipes()),
        subs_(size_t(count_) + 1),
        users_(size_t(count_) + 1),
        below_(size_t(count_) + 1, 0),
        above_(size_t(count_) + 1, 0) {
    for (int r = 1; r <= count_; ++r) {
      uint8_t rec[kLineAt + kLineLen * kLines] = {};
      if (GetFileRec(F_RECIPE, uint16_t(r - 1), 1, rec, sizeof rec) != 1) continue;
      for (int l = 0; l < kLines; ++l) {
        const uint8_t* line = rec + kLineAt + kLineLen * l;
        const int n = LineNumber(line);
        // Dropping empty and out-of-range numbers here keeps the indexing of users_ just below in
        // bounds. A recipe named by two lines is entered twice, which does no harm since Levels
        // takes a maximum.
        if (!IsRecipeLine(line) || n < 1 || n > count_) continue;
        subs_[size_t(r)].push_back(n);
        users_[size_t(n)].push_back(r);
      }
    }
  }
  // 0 for a number beyond the recipes.
  // Levels from `r` down to its deepest sub-recipe.
  int Below(int r) { return Levels(r, subs_, below_); }
  // Levels from the highest recipe holding `r` down to `r`.
  int Above(int r) { return Levels(r, users_, above_); }

 private:
  static constexpr int kRing = kMaxRecipeDepth + 1;  // a ring stored by other means: too deep
  // Depth-first count with a memo: 0 is not yet counted, -1 is being counted, and a positive value
  // is the finished answer. A recipe without further links counts 1, and one whose deepest link
  // counts 2 counts 3.
  int Levels(int r, const std::vector<std::vector<int>>& next, std::vector<int>& memo) {
    if (r < 1 || r > count_) return 0;
    int& m = memo[size_t(r)];
    // Meeting a recipe that is still being counted means the links run in a ring; the recursion
    // stops and the answer exceeds the permitted depth.
    if (m < 0) return kRing;
    if (m > 0) return m;
    m = -1;
    int deepest = 0;
    for (int n : next[size_t(r)]) deepest = std::max(deepest, Levels(n, next, memo));
    // The cap keeps a ring or an overlong chain at one value just above the limit, however many
    // links lead into it.
    m = std::min(deepest + 1, kRing);
    return m;
  }

  int count_;
  std::vector<std::vector<int>> subs_, users_;
  std::vector<int> below_, above_;
};

}  // namespace

// Walks the recipe lines with a stack instead of recursion. If recipe 3 names 7 and 7 names 2,
// RecipeHolds(3, 2) takes 3, then 7, then 2 from the stack and answers true. A recipe that cannot
// be read counts as having no lines.
bool RecipeHolds(int from, int target) {
  const int count = Recipes();
  std::vector<bool> seen(size_t(count) + 1, false);
  std::vector<int> todo{from};
  while (!todo.empty()) {
    const int r = todo.back();
    todo.pop_back();
    // Tested before anything is read, so a recipe also counts as holding itself; MayName relies on
    // this to refuse a line naming its own recipe.
    if (r == target) return true;
    if (r < 1 || r > count || seen[size_t(r)]) continue;
    // Marking visited recipes ends the walk even when the stored recipes form a ring, and spares
    // reading a shared sub-recipe twice.
    seen[size_t(r)] = true;
    uint8_t rec[kLineAt + kLineLen * kLines] = {};
    if (GetFileRec(F_RECIPE, uint16_t(r - 1), 1, rec, sizeof rec) != 1) continue;
    for (int l = 0; l < kLines; ++l) {
      const uint8_t* line = rec + kLineAt + kLineLen * l;
      if (IsRecipeLine(line) && LineNumber(line) != 0) todo.push_back(LineNumber(line));
    }
  }
  return false;
}

P_RcpTableDlg::P_RcpTableDlg(QWidget* parent) : ItemEditor(parent) { init(); }

void P_RcpTableDlg::init() {
  title_ = MakeScreen(this, "P_RcpTableDlg", "Recipe Table Programming");
  title_->setObjectName("RcpTable_Label");
  auto* menu = new QWidget(this);
  menu->setObjectName("RcpTable_Frame_Menu");
  menu->setGeometry(0, 38, 800, 42);
  rcpNoLbl_ = MakeCaption(menu, "RcpTable_RcpNo_Lbl", 5, 2, 120, 38);
  rcpNo_ = MakeTouchButton(menu, "RcpTable_RcpNo_Btn", 130, 2, 120, 38);
  descLbl_ = MakeCaption(menu, "RcpTable_Desc_Lbl", 300, 2, 160, 38);
  desc_ = MakeTouchButton(menu, "RcpTable_Desc_Btn", 465, 2, 300, 38);
  connect(rcpNo_, &QPushButton::clicked, this, &P_RcpTableDlg::RcpTable_RcpNo_Btn_clicked);
  connect(desc_, &QPushButton::clicked, this, &P_RcpTableDlg::RcpTable_Desc_Btn_clicked);

  auto* table = new QWidget(this);
  table->setObjectName("RcpTable_Frame_Opt");
  table->setGeometry(0, 82, 800, 348);
  static constexpr int kColX[] = {5, 55, 235, 330, 590}, kColW[] = {45, 175, 90, 255, 200};
  static constexpr const char* kHeads[] = {"RcpTable_Lbl", "RcpTable_Type", "RcpTable_No", "RcpTable_Dsc",
                                           "RcpTable_Qty"};
  for (int c = 0; c < 5; ++c) headings_[c] = MakeCaption(table, kHeads[c], kColX[c], 0, kColW[c], 28);
  // One group for each column of buttons, with the row as the id, so a single slot serves all ten
  // rows of a column.
  auto* typeGroup = new QButtonGroup(this);
  typeGroup->setObjectName("RcpTable_Type_GBtn");
  auto* noGroup = new QButtonGroup(this);
  noGroup->setObjectName("RcpTable_No_GBtn");
  auto* qtyGroup = new QButtonGroup(this);
  qtyGroup->setObjectName("RcpTable_Qty_GBtn");
  for (int r = 0; r < kRows; ++r) {
    const std::string end(1, char('a' + r));
    // The last row starts at 30 + 31 * 9 = 309 and ends at 338, inside the frame's height of 348;
    // more or taller rows need a new layout.
    const int y = 30 + 31 * r;
    lineNo_[r] = MakeCaption(table, ("RcpTable_Lbl_" + end).c_str(), kColX[0], y, kColW[0], 29);
    type_[r] = MakeTouchButton(table, ("RcpTable_Type_" + end).c_str(), kColX[1], y, kColW[1], 29);
    no_[r] = MakeTouchButton(table, ("RcpTable_No_" + end).c_str(), kColX[2], y, kColW[2], 29);
    dsc_[r] = MakeCaption(table, ("RcpTable_Dsc_" + end).c_str(), kColX[3], y, kColW[3], 29);
    qty_[r] = MakeTouchButton(table, ("RcpTable_Qty_" + end).c_str(), kColX[4], y, kColW[4], 29);
    typeGroup->addButton(type_[r], r);
    noGroup->addButton(no_[r], r);
    qtyGroup->addButton(qty_[r], r);
  }
  connect(typeGroup, &QButtonGroup::idClicked, this, &P_RcpTableDlg::RcpTable_Type_Btn_clicked);
  connect(noGroup, &QButtonGroup::idClicked, this, &P_RcpTableDlg::RcpTable_No_Btn_clicked);
  connect(qtyGroup, &QButtonGroup::idClicked, this, &P_RcpTableDlg::RcpTable_Qty_Btn_clicked);

  auto* end = new QWidget(this);
  end->setObjectName("RcpTable_Frame_End");
  end->setGeometry(0, 432, 800, 48);
  pageUp_ = MakeTouchButton(end, "RcpTable_PageUp", 260, 2, 170, 44);
  pageDn_ = MakeTouchButton(end, "RcpTable_PageDn", 440, 2, 170, 44);
  close_ = MakeTouchButton(end, "RcpTable_Close", 620, 2, 170, 44);
  connect(pageUp_, &QPushButton::clicked, this, &P_RcpTableDlg::RcpTable_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_RcpTableDlg::RcpTable_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_RcpTableDlg::RcpTable_Close_clicked);
  // Has to come after all widgets are made, since it clears the text of each through its pointer.
  languageChange();
  uwRecipe = uwPage = 0;
}

void P_RcpTableDlg::languageChange() {
  setWindowTitle("Recipe Table Programming");
  for (QLabel* l : {title_, rcpNoLbl_, descLbl_}) l->clear();
  for (QLabel* l : headings_) l->clear();
  for (int r = 0; r < kRows; ++r) {
    lineNo_[r]->clear();
    dsc_[r]->clear();
    for (QPushButton* b : {type_[r], no_[r], qty_[r]}) b->setText(QString());
  }
  for (QPushButton* b : {rcpNo_, desc_, pageUp_, pageDn_, close_}) b->setText(QString());
}

bool P_RcpTableDlg::Load() {
  // Cleared first, so that a recipe out of range is drawn as an empty record and not with the
  // lines of the one before.
  std::memset(rec_, 0, sizeof rec_);
  if (uwRecipe >= Recipes()) {
    ShowItemError(kItemErrRange);
    return false;
  }
  if (const int rc = GetFileRec(F_RECIPE, uwRecipe, 1, rec_, sizeof rec_); rc != 1) {
    ShowItemError(rc < 0 ? rc : kItemErrRange);
    return false;
  }
  return true;
}

void P_RcpTableDlg::Store() {
  WriteRecords(F_RECIPE, uwRecipe, 1, rec_, sizeof rec_);
  // Drawing goes through Load(), so the screen shows what the file holds whether or not the write
  // succeeded.
  RcpTable_win_create(uwRecipe, uwPage);
}

uint8_t* P_RcpTableDlg::Line(int row) {
  if (row < 0 || row >= kRows) return nullptr;
  return rec_ + kLineAt + kLineLen * (uwPage * kRows + row);
}

// Ring first, then depth. If recipe 2 names the edited recipe 4, and the candidate 9 names 5, then
// Above(4) is 2 and Below(9) is 2, so the chain 2, 4, 9, 5 has 4 levels. Since the first test has
// refused candidates that hold the edited recipe, Below() does not pass through the line about to
// be replaced.
bool P_RcpTableDlg::MayName(int number) const {
  if (RecipeHolds(number, uwRecipe + 1)) {
    ShowErrorTitled(kLineErrTitle, kErrBadValue);
    return false;
  }
  // The stock posting and the food cost follow sub-recipes only so deep.
  RecipeTree tree;
  if (tree.Above(uwRecipe + 1) + tree.Below(number) > kMaxRecipeDepth) {
    ShowErrorTitled(kLineErrTitle, kItemErrRange);
    return false;
  }
  return true;
}

void P_RcpTableDlg::RcpTable_win_create(unsigned short recipe, unsigned short page) {
  uwRecipe = recipe;
  // The twenty lines fill just two pages, so any higher page shows the second; Line() depends on
  // this bound.
  uwPage = page > 1 ? 1 : page;
  const bool loaded = Load();
  char text[40] = {};
  std::snprintf(text, sizeof text, xPgmRcpTable[0], uwRecipe + 1);
  title_->setText(text);
  rcpNoLbl_->setText(xPgmRcpTable[1]);
  rcpNo_->setText(QString::number(uwRecipe + 1));
  descLbl_->setText(xPgmRcpTable[2]);
  desc_->setText(FieldCaption(rec_, kDescLen));
  for (int c = 1; c < 5; ++c) headings_[c]->setText(xPgmRcpTable[c + 2]);
  // Ingredient and recipe numbers share one width, taken from the larger count: with 250
  // ingredients and 40 recipes it is 3, and 0007 is shown as 007.
  const int width = std::max(CountDigits(unsigned(Recipes())), CountDigits(unsigned(Ingredients())));
  for (int r = 0; r < kRows; ++r) {
    const uint8_t* line = Line(r);
    const int number = LineNumber(line);
    const bool recipeLine = IsRecipeLine(line);
    lineNo_[r]->setText(QString::asprintf("%02d", uwPage * kRows + r + 1));
    type_[r]->setText(xIngRecipe[recipeLine ? 1 : 0]);
    const std::string digits = BcdText(line + kNumber, kNumberDigits);
    const QString numberText = QString::fromStdString(digits.substr(size_t(kNumberDigits - std::clamp(width, 1, 4))));
    if (loaded && recipeLine && number == uwRecipe + 1) {
      // Only stored by other means: the recipe would contain itself.
      ShowErrorTitled(kLineErrTitle, kErrBadValue);
      no_[r]->setText(QString());
      dsc_[r]->clear();
    } else {
      no_[r]->setText(numberText);
      dsc_[r]->setText(number == 0 ? QString() : NamedDescriptor(recipeLine, number));
    }
    // The three BCD bytes 01 25 00 hold 012500; the last five digits are shown as 12.500.
    const std::string qty = BcdText(line + kQty, kQtyShown);
    qty_[r]->setText(QString::fromStdString(qty.substr(0, kQtyShown - kQtyDecimals) + "." +
                                            qty.substr(kQtyShown - kQtyDecimals)));
  }
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDn_->setText(FuncKeyText(kPageDownCode));
  close_->setText(apubYesNo[2]);
}

void P_RcpTableDlg::RcpTable_RcpNo_Btn_clicked() {
  doTouchBuzzer();
  const int count = Recipes();
  if (count == 0) return;
  uint64_t n = 0;
  // The minimum of 1 keeps n - 1 below from wrapping round.
  if (!AskNumber({.title = xPgmRcpTable[1], .initial = std::to_string(uwRecipe + 1), .min = 1,
                  .max = uint32_t(count), .digits = CountDigits(unsigned(count))},
                 &n))
    return;
  RcpTable_win_create(uint16_t(n - 1), 0);
}

void P_RcpTableDlg::RcpTable_Desc_Btn_clicked() {
  doTouchBuzzer();
  // Loading first means the write puts back the lines as they are on file, with the descriptor
  // alone changed.
  if (!Load() || !AskText(xPgmRcpTable[2], rec_, kDescLen)) return;
  if (WriteRecords(F_RECIPE, uwRecipe, 1, rec_, sizeof rec_)) desc_->setText(FieldCaption(rec_, kDescLen));
}

void P_RcpTableDlg::RcpTable_Type_Btn_clicked(int row) {
  doTouchBuzzer();
  if (row < 0 || row >= kRows) return;
  const int choice = DspPopupMenu(2, xPgmRcpTable[5], xIngRecipe, 0, 0, 2, 280, kPopupCentre, kPopupCentre);
  if (choice < 0 || choice > 1 || !Load()) return;
  uint8_t* line = Line(row);
  const int number = LineNumber(line);
  const bool recipe = choice == 1;
  // The line keeps its number when its kind changes, so the number must exist among the new kind
  // too: ingredient 300 cannot become a recipe line when 200 recipes are allocated. Number 0
  // passes, and is not put to MayName either.
  if (number > (recipe ? Recipes() : Ingredients())) {
    ShowErrorTitled(kLineErrTitle, kItemErrRange);
    return;
  }
  if (recipe && number != 0 && !MayName(number)) return;
  line[kKind] = uint8_t(recipe ? line[kKind] | kKindRecipe : line[kKind] & ~kKindRecipe);
  Store();
}

void P_RcpTableDlg::RcpTable_No_Btn_clicked(int row) {
  doTouchBuzzer();
  if (row < 0 || row >= kRows || !Load()) return;
  const bool recipe = IsRecipeLine(Line(row));
  const int count = recipe ? Recipes() : Ingredients();
  const int n = GetItemList(uint16_t(recipe ? kRecipeListKind : kIngredListKind), 0, uint16_t(count), 0);
  // An answer outside 1 to count is taken as no choice and leaves the line as it is.
  if (n < 1 || n > count) return;
  if (recipe && !MayName(n)) return;
  if (!Load()) return;  // as it stands after the list
  PutBcd(uint64_t(n), Line(row) + kNumber, kNumberDigits / 2);
  Store();
}

void P_RcpTableDlg::RcpTable_Qty_Btn_clicked(int row) {
  doTouchBuzzer();
  if (row < 0 || row >= kRows || !Load()) return;
  const std::string now = DisplayInputNum(BcdText(Line(row) + kQty, kQtyShown), kQtyShown, kQtyDecimals);
  uint64_t qty = 0;
  if (!AskNumber({.title = xPgmRcpTable[6], .initial = now, .digits = kQtyShown, .decimals = kQtyDecimals}, &qty))
    return;
  if (!Load()) return;
  // All three bytes are written though five digits can be entered, so the leading sixth digit
  // becomes 0.
  PutBcd(qty, Line(row) + kQty, kQtyDigits / 2);
  Store();
}

// Steps through both pages of a recipe and then to the next one; with 50 recipes, page 1 of the
// last (index 49) leads to page 0 of the first.
void P_RcpTableDlg::RcpTable_PageDn_clicked() {
  doTouchBuzzer();
  // At least 1, so that without recipes both paging slots stay at index 0 and do not compute -1.
  const int count = std::max(Recipes(), 1);
  if (uwPage == 0) RcpTable_win_create(uwRecipe, 1);
  else RcpTable_win_create(uint16_t(uwRecipe + 1 >= count ? 0 : uwRecipe + 1), 0);
}

void P_RcpTableDlg::RcpTable_PageUp_clicked() {
  doTouchBuzzer();
  const int count = std::max(Recipes(), 1);
  // Going back enters the previous recipe on its second page, the reverse of paging down. An index
  // beyond the recipes allocated falls back to the last one.
  if (uwPage == 1) RcpTable_win_create(uwRecipe, 0);
  else RcpTable_win_create(uint16_t(uwRecipe == 0 || uwRecipe >= count ? count - 1 : uwRecipe - 1), 1);
}

void P_RcpTableDlg::RcpTable_Close_clicked() {
  // A repeated close is dropped before the buzzer and Leave().
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_RcpTableDlg::keyPressEvent(QKeyEvent* e) {
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: RcpTable_Close_clicked(); break;
    case KeyAct::kPageUp: RcpTable_PageUp_clicked(); break;
    case KeyAct::kPageDown: RcpTable_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunRcpTableEditor(QWidget* parent, int recipe) {
  const int count = Recipes();
  // The range is tested on the int, before the cast to 16 bits could turn a negative or large
  // value into a valid index.
  if (count == 0 || recipe < 0 || recipe >= count) {
    ShowItemError(count == 0 ? kItemErrNotAllocated : kItemErrRange);
    return;
  }
  P_RcpTableDlg dlg(parent);
  dlg.RcpTable_win_create(uint16_t(recipe), 0);
  dlg.exec();
}
