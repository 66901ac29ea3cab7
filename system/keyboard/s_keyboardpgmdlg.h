// REAL KEYBOARD PROGRAM: programs the physical keyboard map (RKBDLNK and,
// for PLU keys, RKBDNLU) one keyboard level at a time. The keyboard shows a
// page at a time as a grid of key buttons captioned with what each key does;
// a key is selected by touching its button or by pressing it on the
// keyboard (the dialog polls g_slKey every 100 ms), and a press on a row of
// one of the four code lists (FUNC, MACRO, PLU, LIST), or a number typed
// under KEY #, writes that code into the selected key at once. There is no
// save step: the dialog ends through CLOSE only.
//
// The selected key is the dialog's single default button among the grid
// cells, the current page the one page button drawn raised; an assignment
// reads both marks back. Macro playback is held while the dialog is open.
// GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <QTimer>

class QButtonGroup;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class S_KeyboardPgmDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kGridRows = 6, kGridCols = 8, kCells = kGridRows * kGridCols;
  static constexpr int kPages = 6;
  static constexpr int kListRows = 16;
  // Code lists.
  static constexpr int kNoList = -1, kFuncList = 0, kMacroList = 1, kPluList = 2, kScreenList = 3;

  explicit S_KeyboardPgmDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                            Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~S_KeyboardPgmDlg() override;

  // The keyboard position of grid cell `cell` on page `page` of keyboard
  // type `keyType` (0: 160 keys, 1: 90 keys); 0 for a cell or page the type
  // does not show.
  static int CellPosition(int keyType, int page, int cell);
  // The page and cell that show position `position`; false when the type
  // has no such key.
  static bool PositionCell(int keyType, int position, int* page, int* cell);

  // What the dialog shows (read by its callers' tests).
  int level() const { return m_nLevel; }
  int layoutPage() const { return m_nLayoutPage; }
  int listType() const { return m_nListType; }
  int selectedCell() const { return m_nSelKey; }
  int listPage() const;

 public slots:
  virtual void selectKey();
  virtual void Keyview(unsigned char level, int page);
  virtual void S_KeyCodeCalMaxFuncPage();
  virtual void S_KeyboardPgm_PageUp_button_clicked();
  virtual void S_KeyboardPgm_PageDn_button_clicked();
  virtual void S_KeyboardPgm_listBox_highlighted(int row);
  virtual void DoShowKey(int listType, int page);
  virtual void S_KeyboardPgm_LayoutType_btnGrp_clicked(int id);
  virtual void S_KeyboarPgmKey_buttonGroup_clicked(int id);
  virtual void S_KeyboardPgmLayout_buttonGroup_clicked(int id);
  virtual void S_KeyboardPgm_listBox_mouseButtonPressed(QListWidgetItem* item);
  virtual void S_KeyboardPgm_close_button_clicked();
  virtual void S_KeyboardPgm_Level_comboBox_activated(int index);
  virtual void S_KeyboardPgm_KeyNum_Btn_clicked();
  virtual void languageChange();

 protected:
  // Keys of the terminal's keyboard reach the dialog as key events too; the
  // poll of g_slKey handles them, and no key closes the dialog.
  void keyPressEvent(QKeyEvent* event) override;

 public:
  // Every way out (CLOSE, the window system) stops the poll and forgets the
  // last key position; the base gives the macro hold back as it was.
  void done(int result) override;

 private:
  void init();
  void DoSelectKey();
  int KeyType() const;
  bool IsFeedCell(int page, int cell) const;
  void ColourCell(int cell, int page, bool selected);
  // Shows list `type` at `page` with row `row` current (-1 none), the list
  // type buttons set to it.
  void ShowList(int type, int page, int row);
  int& PageOf(int type);
  int LastPage(int type) const;
  // The selected cell and the page, read back from the buttons' marks.
  int MarkedCell() const;
  int MarkedPage() const;

  QFrame* S_KeyboardPgm_frame;
  QLabel* S_KeyboardPgm_MainTitle_label;
  QFrame* S_KeyboarPgmKey_buttonGroup;
  QFrame* S_KeyboardPgmLayout_buttonGroup;
  QFrame* S_KeyboardPgm_LayoutType_btnGrp;
  QPushButton* S_KeyboardPgm_Functionview_button;
  QPushButton* S_KeyboardPgm_Macroview_button;
  QPushButton* S_KeyboardPgm_Pluview_button;
  QPushButton* S_KeyboardPgm_Listview_button;
  QListWidget* S_KeyboardPgm_listBox;
  QPushButton* S_KeyboardPgm_KeyNum_Btn;
  QFrame* S_KeyboardPgm_FuncPage_Frame;
  QPushButton* S_KeyboardPgm_PageUp_button;
  QPushButton* S_KeyboardPgm_PageDn_button;
  QComboBox* S_KeyboardPgm_Level_comboBox;
  QPushButton* S_KeyboardPgm_close_button;
  QButtonGroup* keyGroup_;
  QButtonGroup* layoutGroup_;
  QButtonGroup* typeGroup_;
  QPushButton* px_keyboardBtn[kCells] = {};
  QPushButton* px_LayoutBtn[kPages] = {};

  QTimer timer_{this};  // the key poll, among the dialog's children
  int m_nLevel = 0;
  int m_nLayoutPage = 0;
  int m_nListType = kNoList;
  int m_nFuncPage = 0, m_nMacroPage = 0, m_nPluPage = 0, m_nListPage = 0;
  int m_nMaxFuncPage = 17, m_nMaxMacroPage = 6, m_nMaxListPage = 12;
  int m_nFuncIdx = -1;
  int m_nSelKey = 0;
};

// Runs REAL KEYBOARD PROGRAM over `parent` and returns when it is closed.
void RunKeyboardPgm(QWidget* parent);
