// The receipt and detail printer routing editor: the routing file of one
// kind as a list of (register, printer) pairs, twenty to a page, ten in
// each half. The list holds every slot of the file, so a file comes back
// from the editor with each of its routes. The file is written once, when
// the editor is left, packing each register's printers into its first
// slots in list order.
#pragma once
#include <array>
#include <cstdint>

#include "program/items/item_screen.h"
#include "optmodel/prt_routing.h"

class QLabel;
class QPushButton;

class P_PrtRoutDlg : public ItemEditor {
  Q_OBJECT

 public:
  // Menu kinds: the entries of the routing menu that open the editor.
  static constexpr int kKindReceipt = 3;
  static constexpr int kKindDetail = 4;
  static constexpr int kRows = 20;
  static constexpr int kPages = kRoutePairs / kRows;

  explicit P_PrtRoutDlg(QWidget* parent);

  int page() const { return page_; }
  // Draws page `page` of the routing of menu kind `kind`; the first call
  // reads the file of that kind into the list, later ones show the list as
  // edited (and keep the kind it was read for).
  void PrtRout_win_create(unsigned short kind, unsigned short page);

  // The pairs being edited.
  std::array<prt_route_pair, kRoutePairs> p_RJ{};

 public slots:
  void PrtRout_Reg_Btn_clicked(int row);
  void PrtRout_Prt_Btn_clicked(int row);
  void PrtRout_PageUp_clicked();
  void PrtRout_PageDn_clicked();
  void PrtRout_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void DrawRow(int row);
  prt_route_pair& Pair(int row) { return p_RJ[size_t(page_ * kRows + row)]; }

  uint16_t kind_ = kKindReceipt;
  uint16_t page_ = 0;
  bool read_ = false;
  QLabel* title_ = nullptr;
  QLabel* heads_[4] = {};
  QPushButton* regs_[kRows] = {};
  QPushButton* printers_[kRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the routing editor of menu kind `kind` (3 receipt, 4 detail)
// modally over `parent`.
void RunPrtRoutEditor(QWidget* parent, int kind);
