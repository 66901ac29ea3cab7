// The PLU record editor: one PLU at a time, every confirmed field written at
// once with MngPLU (which carries it to the other terminals of the range),
// paging through the index in code order, another PLU by number (created on
// the spot when it has none), the barcode label and the editors of the
// records the PLU links to.
//
// Use: point PluCode at the 9-byte packed-BCD code of the PLU to show,
// construct (the dialog fills itself), exec(), destroy. When the PLU's
// status group wants a manager and the manager check is refused, exec()
// returns Rejected at once without showing the form. GUI thread only; one
// editor at a time (p_plu and p_pluCom are single buffers).
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>
#include <string>

#include "program/plu/plu_code.h"
#include "store/plu.h"

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

// The edit copy the form is drawn from and MngPLU writes, and the copy taken
// each time a record is shown.
extern price_plu_main p_plu;
extern price_plu_main p_pluCom;
// 1 from construction until the tab widget's first page report.
extern uint8_t g_ubPlupgmFirstFlag;

class P_PluPgmDlg : public EntryDialog {
  Q_OBJECT

 public:
  explicit P_PluPgmDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                       Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~P_PluPgmDlg() override;

  // Rejected at once, without showing the form, after a refused manager
  // check of the first PLU or when it could neither be found nor added.
  int exec() override;

  uint16_t indexPos = 0;    // position of the shown PLU in PLU_INX
  uint8_t changeState = 2;  // 1: a field was written since the record was shown
  bool refused = false;     // the first PLU is not shown: exec() ends at once

 public slots:
  virtual int PluPgm_Chk_Athority();
  virtual void PluPgm_win_create();
  virtual void PluPgm_PluNo_Btn_clicked();
  virtual void PluPgm_Desc_Btn_clicked();
  virtual void PluPgm_StkLink_Btn_clicked();
  virtual void PluPgm_GoGrpLink_Btn_clicked();
  virtual void PluPgm_GoStsLink_Btn_clicked();
  virtual void PluPgm_GrpLink_Btn_clicked();
  virtual void PluPgm_StsLink_Btn_clicked();
  virtual void PluPgm_ModQty_Btn_clicked();
  virtual void PluPgm_PicCnt_Btn_clicked();
  virtual void PluPgm_GoRcpNo_Btn_clicked();
  virtual void PluPgm_RcpNo_Btn_clicked();
  virtual void PluPgm_GoPrdMix_Btn_clicked();
  virtual void PluPgm_PrdMix_Btn_clicked();
  virtual void PluPgm_GoMnMTbl_Btn_clicked();
  virtual void PluPgm_MnMTbl_Btn_clicked();
  virtual void PluPgm_PrtNvImg_Btn_YN_clicked();
  virtual void PluPgm_Inative_Btn_YN_clicked();
  virtual void PluPgm_Preset_Btn_YN_clicked();
  virtual void PluPgm_PrcChg_Btn_YN_clicked();
  virtual void PluPgm_Overide_Btn_YN_clicked();
  virtual void PluPgm_GoFuncList_Btn_clicked();
  virtual void PluPgm_FuncList_Btn_clicked();
  virtual void PluPgm_Price_Btn_clicked(int entry);
  virtual void PluPgm_PLvl_Btn_clicked(int entry);
  virtual void PluPgm_Point_Btn_clicked(int entry);
  virtual void PluPgm_PageUp_clicked();
  virtual void PluPgm_PageDn_clicked();
  virtual void PluPgm_Close_clicked();
  virtual void ExitProgram();
  virtual void PluPgm_TabMain_currentChanged(QWidget* page);
  virtual void PluPgm_PrnBCode_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void done(int r) override;

 private:
  void init();
  void ShowDesc();
  void ShowOptField(int row);
  void ShowToggle(int toggle);
  void ShowFuncList();
  void ShowPrice(int entry);
  // Writes p_plu with MngPLU; on failure shows it under `title` and puts
  // p_plu back to `before`.
  bool Store(const price_plu_main& before, const char* title);
  // The changed mark when the record was changed; false when it could not be written.
  bool LeaveRecord();
  // Moves to `rec` when the operator may see it.
  bool ShowOther(const price_plu_main& rec);
  bool AskNumber(const char* title, const std::string& initial, int digits, int decimals, uint32_t min,
                 uint32_t max, bool scan, std::string* out);
  void EditDigits(int row, const char* title, uint8_t* field, int bytes, int digits, int decimals, uint32_t max,
                  bool scan);
  void Toggle(int toggle);
  void Page(int step);
  bool MayOpenLinked();
  struct Impl;
  Impl* d_ = nullptr;
};
