// Construction and layout of the main window: the widget tree with its
// object names, geometry, colours and fonts, the signal connections, and the
// small queries other parts of the screen use. Start-up (init) fills the
// captions and starts the timers.
#include "gui/main_window.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>


// Builds the terminal's main window and keeps it answerable to other tasks. The constructor makes
// the timers, then BuildWidgets creates the widget tree through the small Make helpers,
// languageChange blanks the texts, ConnectSignals joins the widgets to the window's slots and init
// starts work, and this order matters because the later steps use what the earlier ones made.
// Stacking follows creation order, so moving a block in BuildWidgets can change what covers what.
// The event handlers copy two facts of the GUI into atomics for readers outside the GUI thread.
// The destructor undoes the start-up and clears pxMainDialog.
std::atomic<zoq9000Dialog*> pxMainDialog{nullptr};

uint8_t g_ubMainFirstFlag = 0;
uint8_t ubFromSale = 0;
uint16_t func_idx = 0;

// The extern declarations in the header give this table and those below external linkage; a
// namespace-scope const would otherwise be local to its file. The bounds stand in both places and
// must agree. An initialiser shorter than its bound leaves null pointers at the end, not empty
// strings.
const char* const apubModeText[6] = {"REG", "REP", "PGM", " S ", "NO EMPLOYEE", "VOID"};
const char* const apubMainModeDesc[7] = {"REGISTER MODE", "X REPORT MODE", "Z REPORT MODE", "PROGRAM MODE",
                                         "SYSTEM MODE",   "VOID MODE",     "OFF MODE"};
// The table counts from 0 and the report buttons from 1: TIME CLOCK EDIT is entry 11 and report
// button 12. There are 14 entries for 15 buttons, so an index made from a button number must stay
// below 14.
const char* const apubXModeLists[14] = {
    "FINANCIAL\nREPORT", "PLU REPORTS",   "EMPLOYEE\nREPORTS", "GROUP REPORTS",       "TIME REPORTS",
    "CHECK TRACKING\nREPORTS", "PRODUCT REPORTS", "STOCK REPORTS", "STRING REPORTS", "OTHER REPORTS",
    "CASH DECLARATION",  "TIME CLOCK EDIT", "EDIT INVENTORY ITEM", "SET DATE AND TIME"};
// Entries are in the order of kProgramNames, so an entry's index is also the id of its button in
// P_Main_ButtonGroup: entry 8, TAXES, goes with P_Main_Btn_Tax. Reordering one table means
// reordering the other.
const char* const xPgmMenu[15] = {"PLU",           "GROUP",           "FUNCTION KEY",    "SYSTEM OPTION",
                                  "EMPLOYEE",      "REPORTS",         "TIME",            "PRODUCT & INGREDIENT",
                                  "TAXES",         "MESSAGES",        "PRINTER & KV ROUTING", "PROMOTION TABLE",
                                  "FILE MANAGEMENT", "P-MODE PGM SCAN", "ETC"};
// Sixteen entries against the fifteen buttons of the system page, so entry 15 has no button there.
// Entries 0 to 13 run in the order of kSystemNames.
const char* const xMCPgmMenu[16] = {"SELF TEST",
                                    "MEMORY CLEAR",
                                    "MEMORY ALLOCATION",
                                    "KEY RELOCATION",
                                    "SYSTEM OPTIONS",
                                    "PRINTER DRIVER\nSELECTIONS",
                                    "DEFINE PORT",
                                    "S-MODE PROGRAM\nSCAN PRINTING",
                                    "PASSWORD",
                                    "LOAD DEFAULT\n MESSAGES/FUNCTION KEYS",
                                    "CHECK UNLOCK",
                                    "CLERK UNLOCK",
                                    "SRAM BACKUP",
                                    "TABLE MANAGEMENT",
                                    "ORDERMAN DESIGNER",
                                    "KEYBOARD PROGRAM"};
const char* const paubPasswdDesc[4] = {"MANAGER PASSWORD", "P-MODE PASSWORD", "S-MODE PASSWORD",
                                       "CHANGING SETTING WILL\n RESET ALL PROGRAM"};
// Entry 4 has no text.
const char* const DisplayTest_Desc[6] = {"TOUCH", "TOUCH TEST", "TOUCH CALIBRATION", "TOUCH CALIBRATION?", "",
                                         "CONTRAST CONTROL"};

namespace {

const QColor kScreenBlue(116, 181, 255);
const QColor kNoteYellow(255, 255, 127);
const QColor kKeyColour(255, 209, 187);
const QColor kDisplayGreen(133, 203, 12);

QFont Mono(int size) { return VeraMono(size); }

// Sets both colour roles because plain widgets, labels and frames fill with Window while push
// buttons draw with Button, so one helper serves them all. It changes a copy of the widget's own
// palette, which keeps the other roles. Without autoFillBackground a child widget would let
// whatever lies under it show through.
void Paint(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::Button, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Creates a widget that its Qt parent owns and deletes, so the pointers kept in the window's
// members are not owning and need no delete. W must have a constructor taking just the parent.
template <class W>
W* Make(QWidget* parent, const QString& name) {
  W* w = new W(parent);
  w->setObjectName(name);
  return w;
}

// The line width also picks the shape: 0 gives no border at all, any other value a box of that
// width.
QFrame* MakeFrame(QWidget* parent, const char* name, int lineWidth) {
  auto* f = Make<QFrame>(parent, QString::fromLatin1(name));
  f->setFrameShape(lineWidth ? QFrame::Box : QFrame::NoFrame);
  f->setLineWidth(lineWidth);
  return f;
}

// A push button inside a QDialog is auto-default unless told otherwise, and Enter would then click
// it. Turning this off keeps Enter from pressing a touch key.
QPushButton* MakeButton(QWidget* parent, const QString& name) {
  auto* b = Make<QPushButton>(parent, name);
  b->setAutoDefault(false);
  return b;
}

QLabel* MakeLabel(QWidget* parent, const QString& name) { return Make<QLabel>(parent, name); }

// A menu page: a frame filling the page through the page's layout, holding
// 15 buttons in 5 rows by 3 columns.
QFrame* MakeMenuPage(QWidget* page, const char* layoutName, const char* frameName, QPushButton* (&buttons)[15],
                     const char* const (&names)[15], QButtonGroup* ids) {
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setObjectName(QString::fromLatin1(layoutName));
  pageLayout->setContentsMargins(0, 0, 0, 0);
  auto* frame = MakeFrame(page, frameName, 0);
  frame->setFont(Mono(14));
  pageLayout->addWidget(frame);
  auto* grid = new QGridLayout(frame);
  for (int n = 0; n < 15; ++n) {
    buttons[n] = MakeButton(frame, QString::fromLatin1(names[n]));
    buttons[n]->setMinimumHeight(76);
    // Fills row by row: n = 7 gives row 2, column 1. The same n is the button's id, so ids run
    // from 0 to 14.
    grid->addWidget(buttons[n], n / 3, n % 3);
    if (ids) ids->addButton(buttons[n], n);
  }
  return frame;
}

constexpr const char* kReportNames[15] = {
    "Rp_Main_Button1",  "Rp_Main_Button2",  "Rp_Main_Button3",  "Rp_Main_Button4",  "Rp_Main_Button5",
    "Rp_Main_Button6",  "Rp_Main_Button7",  "Rp_Main_Button8",  "Rp_Main_Button9",  "Rp_Main_Button10",
    "Rp_Main_Button11", "Rp_Main_Button12", "Rp_Main_Button13", "Rp_Main_Button14", "Rp_Main_Button15"};
constexpr const char* kProgramNames[15] = {
    "P_Main_Btn_PluPgm", "P_Main_Btn_Group", "P_Main_Btn_Func",   "P_Main_Btn_SysOpt", "P_Main_Btn_Employee",
    "P_Main_Btn_Report", "P_Main_Btn_Time",  "P_Main_Btn_ProIng", "P_Main_Btn_Tax",    "P_Main_Btn_Msg",
    "P_Main_Btn_PrtTbl", "P_Main_Btn_MnM",   "P_Main_Btn_File",   "P_Main_Btn_PgmScan", "P_Main_Btn_Etc"};
constexpr const char* kSystemNames[15] = {
    "S_Main_Button_SelfTest",     "S_Main_Button_MemClear",       "S_Main_Button_MemAlloc",
    "S_Main_Button_KeyRelocate",  "S_Main_Button_SysOpt",         "S_Main_Button_PrtDrvSel",
    "S_Main_Button_DefPort",      "S_Main_Button_SpgmScan",       "S_Main_Button_SysPwd",
    "S_Main_Button_LoadDefaultMsg", "S_Main_Button_CheckUnlock",  "S_Main_Button_ClerkUnlock",
    "S_Main_Button_SramBackup",   "S_Main_Button_TableManagement", "S_Main_Button_ShopInfo"};

}  // namespace

// The members from the header already have their initial values here, so BuildWidgets can use
// uwSaleListWidth, and widgets not made yet are null. The constructor leaves pxMainDialog alone,
// so other tasks don't reach a half-built window through it.
zoq9000Dialog::zoq9000Dialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags) {

  setObjectName(QString::fromLatin1(name ? name : "zoq9000Dialog"));
  setModal(modal);
  setSizeGripEnabled(false);

  // Walks the addresses of the members so that the loop can assign them. The window is the parent
  // of each timer. A new timer member has to be added here and in the destructor's list; the three
  // set to single shot below fire once per start, the others repeat.
  for (QTimer** t : {&xModeKeyTimer, &xMcr3Timer, &xHandOffTimer, &xMcr2Timer, &xKeyCheckTimer, &xDallasTimer,
                     &xPrtChkTimer, &xModeCompTimer, &xWidgetInitTimer, &xKeyScanTimer, &xBootTimer})
    *t = new QTimer(this);
  xModeKeyTimer->setSingleShot(true);
  xHandOffTimer->setSingleShot(true);
  xDallasTimer->setSingleShot(true);

  // languageChange writes through Reg_Num, so the widgets must exist first. Connecting only after
  // that keeps the currentChanged signal, which the page widget sends when its first tab is added,
  // from reaching a slot while the window is half built. init comes last because languageChange
  // would wipe the captions it fills in.
  BuildWidgets();
  languageChange();
  // The dialog has no layout of its own, so its minimum size hint is invalid (-1, -1) and the size
  // set here is 640 x 485.
  resize(QSize(640, 485).expandedTo(minimumSizeHint()));
  ConnectSignals();
  init();
  // A box that waited for the mode lock at REG shows the register's
  // notification line again when the lock gets there.
  Services().showRegNotify = [] {
    // Looks the window up at call time instead of capturing this: the function stays in Services()
    // after the window is gone, and then finds null and does nothing.
    if (zoq9000Dialog* w = pxMainDialog.load()) w->ShowNotifyLabel();
  };
}

zoq9000Dialog::~zoq9000Dialog() {
  // Done while the timers still exist. After the loop below the timer members point to deleted
  // objects, so nothing that uses them may follow it.
  DetachScanWake();
  // The timers go first, so that none fires into a half-destroyed window.
  for (QTimer* t : {xModeKeyTimer, xMcr3Timer, xHandOffTimer, xMcr2Timer, xKeyCheckTimer, xDallasTimer, xPrtChkTimer,
                    xModeCompTimer, xWidgetInitTimer, xKeyScanTimer, xBootTimer})
    delete t;
  // Clears the pointer only if it names this window, so that destroying one instance does not
  // unregister another. The child widgets are still alive here; the QWidget base destructor
  // deletes them afterwards.
  if (pxMainDialog == this) pxMainDialog = nullptr;
}

// Must run once, before anything else uses the widget members. Siblings made later lie above
// earlier ones, and many rectangles here overlap, such as the register buttons and the touch keys,
// so the order of the blocks is part of the layout.
void zoq9000Dialog::BuildWidgets() {
  // Main frame and pages.
  Zoq9000_MainFrame = MakeFrame(this, "Zoq9000_MainFrame", 1);
  Zoq9000_MainFrame->setGeometry(0, 0, 800, 530);
  Paint(Zoq9000_MainFrame, kScreenBlue);

  RegMainTabWidget = Make<QTabWidget>(Zoq9000_MainFrame, "RegMainTabWidget");
  // The tab bar lies above the screen: the page labels are never seen.
  RegMainTabWidget->setGeometry(-2, -42, 805, 525);
  Paint(RegMainTabWidget, kScreenBlue);
  RegMainTabWidget->setFont(Mono(24));
  RegMainTabWidget->setTabShape(QTabWidget::Rounded);
  RegMainTabWidget->setContentsMargins(0, 0, 0, 0);
  // Tabs exactly as high as the part of the page widget above the screen:
  // the pages then start at the window's top edge whatever the font.
  RegMainTabWidget->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 42px; }"));

  RegTab = Make<QWidget>(RegMainTabWidget, "RegTab");
  // The order of the addTab calls fixes the page indexes: 0 registration, 1 reports, 2 program, 3
  // system. IsRegMode and UpdateFocusMirror rely on registration being 0.
  RegMainTabWidget->addTab(RegTab, QString());

  // Touch keys and their stock labels.
  RegMainBtnGrp = MakeFrame(RegTab, "RegMainBtnGrp", 0);
  RegMainBtnGrp->setGeometry(0, 5, uwSaleListWidth, 475);
  RegMainBtnGrp->setFont(Mono(12));
  RegMainBtnIds = new QButtonGroup(this);
  RegMainBtnIds->setObjectName("RegMainBtnIds");
  for (int n = 1; n <= 40; ++n) {
    // Five keys to a row at a pitch of 103 x 79: key 7 gets r = 1, c = 1 and lies at (105, 80).
    // With the initial width of 413 the frame ends exactly where the fourth column does (311 +
    // 102), and its height of 475 holds six rows; keys beyond that are clipped by the frame.
    const int r = (n - 1) / 5, c = (n - 1) % 5;
    QPushButton* key = MakeButton(RegMainBtnGrp, QStringLiteral("Rg_Main_Button_%1").arg(n));
    key->setGeometry(c * 103 + 2, r * 79 + 1, 102, 78);
    Paint(key, kKeyColour);
    // The id is the key number from 1 to 40, one more than the index in Rg_Main_Button.
    // RegMainBtnGrp_clicked receives this id.
    RegMainBtnIds->addButton(key, n);
    Rg_Main_Button[n - 1] = key;
  }
  for (int n = 1; n <= 40; ++n) {
    // Derives the label from the key's rectangle, leaving one pixel free at the right and bottom.
    // Key 1 at (2, 1), 102 x 78, gives a label at (46, 68), 57 x 10. The second loop makes the
    // labels after the keys, which puts them on top.
    const QRect key = Rg_Main_Button[n - 1]->geometry();
    QLabel* label = MakeLabel(RegMainBtnGrp, QStringLiteral("StockLabel%1").arg(n));
    label->setGeometry(key.x() + key.width() - 58, key.y() + key.height() - 11, 57, 10);
    Paint(label, Qt::white);
    StockLabel[n - 1] = label;
  }

  // Sale list with the subtotal and input lines.
  RegMainDspFrame = MakeFrame(RegTab, "RegMainDspFrame", 0);
  // Takes what the touch keys leave of the 800 pixels: with 413 it starts at 415 and is 385 wide.
  // RegNotifyLabel uses the same x and width, so the two stay in line only if both are moved when
  // uwSaleListWidth changes.
  RegMainDspFrame->setGeometry(uwSaleListWidth + 2, 42, 798 - uwSaleListWidth, 435);
  RegMainDspFrameLayout = new QVBoxLayout(RegMainDspFrame);
  RegMainDspFrameLayout->setObjectName("RegMainDspFrameLayout");
  RegMainDspFrameLayout->setContentsMargins(0, 0, 0, 0);
  RegMainDspFrameLayout->setSpacing(0);
  RegSaleList = Make<QListWidget>(RegMainDspFrame, "RegSaleList");
  RegSaleList->setFont(Mono(14));
  // The list has an expanding size policy and the two labels below do not, so the list takes the
  // height they leave.
  RegMainDspFrameLayout->addWidget(RegSaleList);
  Rg_Main_SBTL = MakeLabel(RegMainDspFrame, "Rg_Main_SBTL");
  Paint(Rg_Main_SBTL, Qt::white);
  Rg_Main_SBTL->setFont(Mono(10));
  RegMainDspFrameLayout->addWidget(Rg_Main_SBTL);
  Rg_Main_Input = MakeLabel(RegMainDspFrame, "Rg_Main_Input");
  Paint(Rg_Main_Input, Qt::white);
  Rg_Main_Input->setFont(Mono(12));
  RegMainDspFrameLayout->addWidget(Rg_Main_Input);

  // Register buttons.
  RegOptBtnGrp = MakeFrame(RegTab, "RegOptBtnGrp", 0);
  RegOptBtnGrp->setGeometry(321, 256, 122, 182);
  RegOptBtnIds = new QButtonGroup(this);
  RegOptBtnIds->setObjectName("RegOptBtnIds");
  struct Placed {
    // A reference to the member pointer, so that the loop below stores each new button in the
    // window itself and not in the table.
    QPushButton*& button;
    const char* name;
    int x, y;
  };
  const Placed options[] = {{Reg_Main_Done, "Reg_Main_Done", 0, 0},         {Reg_Main_PLU, "Reg_Main_PLU", 62, 0},
                            {Reg_Main_Subtotal, "Reg_Main_Subtotal", 0, 45}, {Reg_Main_Xtime, "Reg_Main_Xtime", 62, 45},
                            {Reg_Main_Check, "Reg_Main_Check", 0, 90},       {Reg_NumClear, "Reg_NumClear", 62, 90},
                            {Reg_Main_Cash, "Reg_Main_Cash", 0, 135},        {Reg_Main_VDMode, "Reg_Main_VDMode", 62, 135}};
  // Ids follow the order of the table, from Reg_Main_Done as 0 to Reg_Main_VDMode as 7. Inserting
  // a row shifts the ids of the rows after it.
  int id = 0;
  for (const Placed& p : options) {
    p.button = MakeButton(RegOptBtnGrp, QString::fromLatin1(p.name));
    p.button->setGeometry(p.x, p.y, 60, 43);
    RegOptBtnIds->addButton(p.button, id++);
  }

  // Numeric pad: rows 7 8 9 / 4 5 6 / 1 2 3 / 0 00 . ; ids the digit, 10 "00", 11 ".".
  RegNumBtnGrp = MakeFrame(RegTab, "RegNumBtnGrp", 0);
  RegNumBtnGrp->setGeometry(445, 256, 185, 182);
  RegNumBtnGrp->setFont(Mono(18));
  RegNumBtnIds = new QButtonGroup(this);
  RegNumBtnIds->setObjectName("RegNumBtnIds");
  static constexpr int kPadIds[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 10, 11}};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) {
      // The value serves as button id and as index into Reg_Num, whatever the position on the pad.
      // Row 3, column 1 gives 10: Reg_Num00 at (62, 135), stored in Reg_Num[10].
      const int pad = kPadIds[row][col];
      const QString name = pad == 10 ? QStringLiteral("Reg_Num00")
                           : pad == 11 ? QStringLiteral("Reg_Numdot")
                                       : QStringLiteral("Reg_Num%1").arg(pad);
      QPushButton* b = MakeButton(RegNumBtnGrp, name);
      b->setGeometry(col * 62, row * 45, 60, 43);
      RegNumBtnIds->addButton(b, pad);
      Reg_Num[pad] = b;
    }
  }

  // Option buttons and number options, each a row.
  Reg_Main_EtcOpt_GBtn = MakeFrame(RegTab, "Reg_Main_EtcOpt_GBtn", 0);
  Reg_Main_EtcOpt_GBtn->setGeometry(3, 415, 630, 30);
  Reg_Main_EtcOpt_Ids = new QButtonGroup(this);
  Reg_Main_EtcOpt_Ids->setObjectName("Reg_Main_EtcOpt_Ids");
  auto* etcRow = new QHBoxLayout(Reg_Main_EtcOpt_GBtn);
  etcRow->setContentsMargins(1, 1, 1, 1);
  etcRow->setSpacing(2);
  for (int i = 0; i < 8; ++i) {
    // Object names count from 1 while the array index and the button id count from 0; the number
    // options below do the same.
    Reg_Main_EtcOpt_Btn[i] = MakeButton(Reg_Main_EtcOpt_GBtn, QStringLiteral("Reg_Main_EtcOpt_Btn_%1").arg(i + 1));
    etcRow->addWidget(Reg_Main_EtcOpt_Btn[i]);
    Reg_Main_EtcOpt_Ids->addButton(Reg_Main_EtcOpt_Btn[i], i);
  }
  Reg_Main_NumOpt_GBtn = MakeFrame(RegTab, "Reg_Main_NumOpt_GBtn", 0);
  Reg_Main_NumOpt_GBtn->setGeometry(318, 234, 190, 28);
  Reg_Main_NumOpt_Ids = new QButtonGroup(this);
  Reg_Main_NumOpt_Ids->setObjectName("Reg_Main_NumOpt_Ids");
  auto* numRow = new QHBoxLayout(Reg_Main_NumOpt_GBtn);
  numRow->setContentsMargins(1, 1, 1, 1);
  numRow->setSpacing(2);
  for (int i = 0; i < 3; ++i) {
    Reg_Main_NumOpt_Btn[i] = MakeButton(Reg_Main_NumOpt_GBtn, QStringLiteral("Reg_Main_NumOpt_Btn_%1").arg(i + 1));
    numRow->addWidget(Reg_Main_NumOpt_Btn[i]);
    Reg_Main_NumOpt_Ids->addButton(Reg_Main_NumOpt_Btn[i], i);
  }

  // Register display lines: five rows of a label and a right-aligned line.
  Rg_Main_Dsp_GBtn = MakeFrame(RegTab, "Rg_Main_Dsp_GBtn", 0);
  Rg_Main_Dsp_GBtn->setGeometry(318, 264, 184, 145);
  Paint(Rg_Main_Dsp_GBtn, kDisplayGreen);
  auto* dspRows = new QVBoxLayout(Rg_Main_Dsp_GBtn);
  dspRows->setContentsMargins(2, 2, 2, 2);
  dspRows->setSpacing(2);
  for (int k = 0; k < 5; ++k) {
    // Made without a parent; addLayout hands it to dspRows. The label and the line get the frame
    // as parent, since a layout cannot be the parent of a widget.
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("Rg_Main_Dsp_hBox_%1").arg(k + 1));
    dspRows->addLayout(row);
    Rg_Main_Dsp_Lbl[k] = MakeLabel(Rg_Main_Dsp_GBtn, QStringLiteral("Rg_Main_Dsp_Lbl_%1").arg(k + 1));
    Rg_Main_Dsp_Lbl[k]->setMinimumSize(60, 23);
    row->addWidget(Rg_Main_Dsp_Lbl[k]);
    Rg_Main_Dsp_Edit[k] = Make<QLineEdit>(Rg_Main_Dsp_GBtn, QStringLiteral("Rg_Main_Dsp_Edit_%1").arg(k + 1));
    Rg_Main_Dsp_Edit[k]->setAlignment(Qt::AlignRight);
    Rg_Main_Dsp_Edit[k]->setReadOnly(true);
    row->addWidget(Rg_Main_Dsp_Edit[k]);
  }

  static constexpr int kTitleGeometry[3][4] = {{320, 3, 50, 23}, {369, 3, 171, 23}, {539, 3, 91, 23}};
  for (int k = 0; k < 3; ++k) {
    Reg_Main_Title_Lbl[k] = MakeLabel(RegTab, QStringLiteral("Reg_Main_Title_Lbl_%1").arg(k + 1));
    const int* g = kTitleGeometry[k];
    Reg_Main_Title_Lbl[k]->setGeometry(g[0], g[1], g[2], g[3]);
  }

  // Paid-receipt recall view.
  RegPaidRecallFrame = MakeFrame(RegTab, "RegPaidRecallFrame", 1);
  RegPaidRecallFrame->setGeometry(0, 0, 640, 430);
  // Keeps the view opaque. It lies over the other widgets of the registration page made before it,
  // and they would show through without a filled background.
  RegPaidRecallFrame->setAutoFillBackground(true);
  RegPaidList = Make<QListWidget>(RegPaidRecallFrame, "RegPaidList");
  RegPaidList->setGeometry(5, 5, 310, 375);
  RegPaidList->setFont(Mono(14));
  RegPaidRcptList = Make<QListWidget>(RegPaidRecallFrame, "RegPaidRcptList");
  RegPaidRcptList->setGeometry(320, 5, 310, 375);
  RegPaidRcptList->setFont(Mono(14));
  RegPaidPageUp = MakeButton(RegPaidRecallFrame, "RegPaidPageUp");
  RegPaidPageUp->setGeometry(5, 385, 74, 40);
  RegPaidPageDn = MakeButton(RegPaidRecallFrame, "RegPaidPageDn");
  RegPaidPageDn->setGeometry(84, 385, 73, 40);
  RegPaidPrint = MakeButton(RegPaidRecallFrame, "RegPaidPrint");
  RegPaidPrint->setGeometry(162, 385, 100, 40);
  RegPaidPrint->setFont(Mono(14));
  RegPaidClose = MakeButton(RegPaidRecallFrame, "RegPaidClose");
  RegPaidClose->setGeometry(266, 385, 100, 40);
  RegPaidClose->setFont(Mono(14));

  // Report, program and system pages.
  RepTab = Make<QWidget>(RegMainTabWidget, "RepTab");
  // No button group here: ConnectSignals gives each report button its own connection with a number
  // from 1 to 15.
  Rep_Main_ButtonGroup = MakeMenuPage(RepTab, "RepTabLayout", "Rep_Main_ButtonGroup", Rp_Main_Button, kReportNames,
                                      nullptr);
  RegMainTabWidget->addTab(RepTab, QString());

  PgmTab = Make<QWidget>(RegMainTabWidget, "PgmTab");
  P_Main_ButtonGroup = new QButtonGroup(this);
  // The object name ends in Ids because the frame already has the plain one. A search by object
  // name for P_Main_ButtonGroup finds the frame, although the member of that name is the button
  // group. The system page is named the same way.
  P_Main_ButtonGroup->setObjectName("P_Main_ButtonGroupIds");
  P_Main_ButtonGroupFrame =
      MakeMenuPage(PgmTab, "PgmTabLayout", "P_Main_ButtonGroup", P_Main_Btn, kProgramNames, P_Main_ButtonGroup);
  RegMainTabWidget->addTab(PgmTab, QString());

  STab = Make<QWidget>(RegMainTabWidget, "STab");
  S_Main_ButtonGroup = new QButtonGroup(this);
  S_Main_ButtonGroup->setObjectName("S_Main_ButtonGroupIds");
  S_Main_ButtonGroupFrame =
      MakeMenuPage(STab, "STabLayout", "S_Main_ButtonGroup", S_Main_Btn, kSystemNames, S_Main_ButtonGroup);
  RegMainTabWidget->addTab(STab, QString());

  // Popup message over every page.
  RegPopupBox = MakeFrame(Zoq9000_MainFrame, "RegPopupBox", 1);
  RegPopupBox->setGeometry(200, 140, 400, 200);
  Paint(RegPopupBox, kNoteYellow);
  RegPopupBox->setFont(Mono(24));
  RegPopupMessage = MakeLabel(RegPopupBox, "RegPopupMessage");
  RegPopupMessage->setGeometry(11, 22, 370, 200);
  Paint(RegPopupMessage, kNoteYellow);

  // Widgets of the window itself, over the main frame.
  Zoq9000_Close_Btn = MakeButton(this, "Zoq9000_Close_Btn");
  Zoq9000_Close_Btn->setGeometry(180, 1, 70, 28);
  Reg_Main_CMName_Lbl = MakeLabel(this, "Reg_Main_CMName_Lbl");
  Reg_Main_CMName_Lbl->setGeometry(88, 1, 60, 35);
  Paint(Reg_Main_CMName_Lbl, kScreenBlue);
  Reg_Main_CMTtlPnt_Lbl = MakeLabel(this, "Reg_Main_CMTtlPnt_Lbl");
  Reg_Main_CMTtlPnt_Lbl->setGeometry(150, 1, 100, 35);
  Paint(Reg_Main_CMTtlPnt_Lbl, kScreenBlue);

  RegNotifyLabel = MakeLabel(this, "RegNotifyLabel");
  RegNotifyLabel->setGeometry(uwSaleListWidth + 2, 2, 798 - uwSaleListWidth, 35);
  Paint(RegNotifyLabel, kNoteYellow);
  RegNotifyLabel->setFrameShape(QFrame::Box);
  RegNotifyLabel->setLineWidth(1);
  RegNotifyLabel->setFont(Mono(18));

  RegChangeBox = MakeFrame(this, "RegChangeBox", 1);
  RegChangeBox->setGeometry(340, 100, 250, 170);
  Paint(RegChangeBox, kNoteYellow);
  auto* changeRows = new QVBoxLayout(RegChangeBox);
  // Goes through the addresses of the three members, so that the comparison can pick the object
  // name and the result can be stored in the member. The order is also the order of the lines from
  // top to bottom.
  for (QLabel** l : {&RegChange_Total, &RegChange_Change, &RegChange_CashBack}) {
    const char* name = l == &RegChange_Total    ? "RegChange_Total"
                       : l == &RegChange_Change ? "RegChange_Change"
                                                : "RegChange_CashBack";
    *l = MakeLabel(RegChangeBox, QString::fromLatin1(name));
    (*l)->setMinimumHeight(30);
    Paint(*l, kNoteYellow);
    changeRows->addWidget(*l);
  }

  // Last, so that it lies over everything else.
  Zoq9000_OffScreen = MakeFrame(this, "Zoq9000_OffScreen", 0);
  Zoq9000_OffScreen->setGeometry(0, 0, 800, 480);
  Paint(Zoq9000_OffScreen, QColor(0, 0, 0));
  // A child that is not hidden explicitly appears together with its parent, and this one would
  // then cover the whole window in black.
  Zoq9000_OffScreen->hide();

  // Every key, hardware or scanner, is to reach the window's keyPressEvent;
  // this includes the parts Qt builds inside the page widget and the lists.
  for (QWidget* w : findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
}

// Call it once only: a second call would double each connection, and every touch would then run
// its slot twice.
void zoq9000Dialog::ConnectSignals() {
  connect(RegMainTabWidget, &QTabWidget::currentChanged, this, &zoq9000Dialog::RegMainTabWidget_currentChanged);
  connect(RegMainBtnIds, &QButtonGroup::idClicked, this, &zoq9000Dialog::RegMainBtnGrp_clicked);
  connect(RegNumBtnIds, &QButtonGroup::idClicked, this, &zoq9000Dialog::RegNumBtnGrp_clicked);

  connect(Reg_Main_Done, &QPushButton::clicked, this, &zoq9000Dialog::Reg_Main_Done_clicked);
  connect(Reg_Main_Subtotal, &QPushButton::clicked, this, &zoq9000Dialog::Reg_Main_Subtotal_clicked);
  connect(Reg_Main_Cash, &QPushButton::clicked, this, &zoq9000Dialog::Reg_Main_Cash_clicked);
  connect(Reg_Main_Check, &QPushButton::clicked, this, &zoq9000Dialog::Reg_Main_Check_clicked);
  connect(Reg_Main_Xtime, &QPushButton::clicked, this, &zoq9000Dialog::Reg_Main_Xtime_clicked);
  connect(Reg_Main_PLU, &QPushButton::clicked, this, &zoq9000Dialog::Reg_Main_PLU_clicked);
  connect(Reg_Main_VDMode, &QPushButton::clicked, this, &zoq9000Dialog::Reg_Main_VDMode_clicked);
  connect(Reg_NumClear, &QPushButton::clicked, this, &zoq9000Dialog::Reg_NumClear_clicked);

  // The first two signals also fire when the program moves the selection, itemClicked only for a
  // touch. The row passed to RegSaleList_highlighted is -1 when the list has no current row.
  connect(RegSaleList, &QListWidget::itemSelectionChanged, this, &zoq9000Dialog::RegSaleList_selectionChanged);
  connect(RegSaleList, &QListWidget::currentRowChanged, this, &zoq9000Dialog::RegSaleList_highlighted);
  connect(RegSaleList, &QListWidget::itemClicked, this, &zoq9000Dialog::RegSaleList_clicked);

  connect(RegPaidClose, &QPushButton::clicked, this, &zoq9000Dialog::RegPaidClose_clicked);

  // n is captured by value because the loop variable is gone when the button is pressed. The
  // window is the context object, so the connection ends with it.
  for (int n = 1; n <= 15; ++n)
    connect(Rp_Main_Button[n - 1], &QPushButton::clicked, this, [this, n] { Rp_Main_Button_clicked(n); });
  connect(P_Main_ButtonGroup, &QButtonGroup::idClicked, this, &zoq9000Dialog::P_Main_ButtonGroup_clicked);
  connect(S_Main_ButtonGroup, &QButtonGroup::idClicked, this, &zoq9000Dialog::S_Main_ButtonGroup_clicked);
}

// Searches the whole widget tree, so the text of any label, push button or input line below the
// window is lost, including captions that start-up has filled in. Needs BuildWidgets to have run,
// as Reg_Num would hold null pointers. Only the number pad and the clear key get a text back here.
void zoq9000Dialog::languageChange() {
  setWindowTitle(QStringLiteral("zoq9000"));
  for (int i = 0; i < RegMainTabWidget->count(); ++i) RegMainTabWidget->setTabText(i, QString());
  for (QLabel* l : findChildren<QLabel*>()) l->clear();
  for (QPushButton* b : findChildren<QPushButton*>()) b->setText(QString());
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
  static constexpr const char* kPad[12] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "00", "."};
  // The position in kPad is the button id, so 10 gives "00" and 11 gives the point.
  for (int id = 0; id < 12; ++id) Reg_Num[id]->setText(QString::fromLatin1(kPad[id]));
  Reg_NumClear->setText(QStringLiteral("CLR"));
}

// Reads the page widget and so belongs to the GUI thread; other tasks use RegPageNow.
int zoq9000Dialog::IsRegMode() const { return RegMainTabWidget->currentIndex() == 0 ? 1 : 0; }

// Change events include the window gaining or losing activation, which makes this a cheap place to
// refresh the mirror.
void zoq9000Dialog::changeEvent(QEvent* event) {
  UpdateFocusMirror();
  QDialog::changeEvent(event);
}

// Blocking by a modal window is not among the events QWidget passes to changeEvent, so it is
// caught here. The base class handles the event first, and its result is returned unchanged.
bool zoq9000Dialog::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) UpdateFocusMirror();
  return handled;
}

// focus_ does not mean keyboard focus: it is true when no modal widget is open or when this window
// is the modal one, and false while another dialog is modal. The two atomics are stored one after
// the other, so a reader in another task can briefly see a new focus_ with an old regPage_.
void zoq9000Dialog::UpdateFocusMirror() {
  QWidget* modal = QApplication::activeModalWidget();
  focus_ = modal == nullptr || modal == this;
  // The page widget is null until BuildWidgets makes it, and a change event may come before that;
  // regPage_ is then false.
  regPage_ = RegMainTabWidget && RegMainTabWidget->currentIndex() == 0;
}
