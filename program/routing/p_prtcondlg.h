// The system printer table editor: the 40 system printers of the terminal
// group, ten a page, each with its descriptor and its main and backup
// (register, port) pairs. Every route of the system names a printer by its
// number here; the print path turns it into the terminal and port through
// this table. A confirmed entry is written into SYS_PRT_ROUTE at once.
#pragma once
#include <cstdint>
#include <functional>

#include "program/items/item_screen.h"
#include "optmodel/routing_records.h"
#include "store/input_rings.h"

class QLabel;
class QPushButton;

// The port chooser of the printer and kitchen video routing: the port
// (1..14) chosen among those of terminal `reg` (0: this terminal), 0 when
// it was closed. The screen installs the chooser; without one nothing is
// chosen.
void SetRoutingPortChooser(std::function<int(unsigned short reg)> chooser);
int ChooseRoutingPort(unsigned short reg);

// Asks a printer's or the kitchen video's 10-character descriptor on the
// text keypad, `field` as the text shown; confirmed, the text is written
// into `field` padded with NUL bytes. False when it was cancelled.
bool AskRoutingDescriptor(uint8_t field[10]);

class P_PrtConDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kPrinters = sysprt::kPrinters;
  static constexpr int kRows = 10;
  static constexpr int kPages = kPrinters / kRows;
  static constexpr int kRecSize = sysprt::kRecSize;
  // Places in a sys_prt_conf record.
  static constexpr int kDescLen = sysprt::kDescLen;
  static constexpr int kMainReg = sysprt::kMainReg, kBackReg = sysprt::kBackReg, kMainPort = sysprt::kMainPort,
                       kBackPort = sysprt::kBackPort;

  explicit P_PrtConDlg(QWidget* parent);

  int page() const { return page_; }
  void PrtCon_win_create(unsigned short page);

 public slots:
  void PrtCon_Dsc_Btn_clicked(int row);
  void PrtCon_MReg_Btn_clicked(int row);
  void PrtCon_MPort_Btn_clicked(int row);
  void PrtCon_BReg_Btn_clicked(int row);
  void PrtCon_BPort_Btn_clicked(int row);
  void PrtCon_PageUp_clicked();
  void PrtCon_PageDn_clicked();
  void PrtCon_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void DrawRow(int row);
  // A REG# of the row (main or backup) asked and stored, its port asked anew.
  void EditReg(int row, int reg_at, int port_at);
  // The port of a pair asked and stored; nothing when the pair has no REG#.
  void EditPort(int row, int reg_at, int port_at);

  uint16_t page_ = 0;
  QLabel* title_ = nullptr;
  QLabel* heads_[8] = {};
  QLabel* numbers_[kRows] = {};
  QPushButton* cells_[5][kRows] = {};  // descriptor, main REG#, main PORT#, backup REG#, backup PORT#
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the system printer editor modally over `parent`.
void RunPrtConEditor(QWidget* parent);
