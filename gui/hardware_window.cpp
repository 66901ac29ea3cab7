#include "gui/hardware_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstring>
#include <iterator>

#include "devices/drawer.h"
#include "devices/micom_ctl.h"
#include "devices/paper.h"
#include "devices/pole_display.h"
#include "entry/dialog_services.h"
#include "entry/text_conv.h"
#include "gui/pc_keyboard.h"
#include "platform/settings.h"
#include "store/context.h"
#include "store/defaults/func_codes.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"

namespace {

constexpr int kTickMs = 100;
// Captions of PLU keys follow the PLU file, which the signature does not
// cover: they are drawn again every so many ticks.
constexpr int kCaptionTicks = 20;
// A long paper file is shown from this many bytes before its end.
constexpr qint64 kPaperTail = 256 * 1024;
constexpr int kPaperLines = 5000;
constexpr int kReceiptPort = 13, kJournalPort = 14;
constexpr int kKeyWidth = 62, kKeyHeight = 40;

// The upper half of code page 437, the printers' characters above 0x7F.
const char16_t kCp437High[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(std::size(kCp437High) == 129);

QString PaperText(const QByteArray& line) {
  QString s;
  s.reserve(line.size());
  for (char c : line) {
    const auto b = uint8_t(c);
    s += b < 0x80 ? QChar(b) : QChar(kCp437High[b - 0x80]);
  }
  return s;
}

// Engine text (ISO 8859-1) of at most `max` bytes.
QString EngineText(const char* text, size_t max) { return toUniString2(QString::fromLatin1(text, qsizetype(strnlen(text, max))), 0); }

int KbdLevelIndex() {
  const remote_global* ctx = GetECRpxgp();
  return ctx->ubKbdLevel ? ctx->ubKbdLevel - 1 : 0;
}

// Caption of keyboard position `position` holding `code` at the current
// keyboard level: the PLU's name for a PLU key, else the function's (or
// macro's) programmed name; wrapped to the key's width.
QString KeyCaption(int position, uint16_t code, QString* full) {
  char name[kCaptionLen] = "";
  if (code == keycode::kPlu) GetFuncDesc(name, keycode::kKbdPluDesc, 0, position - 1, 0);
  else GetFuncDesc(name, code, 0, 0, 0);
  *full = toUniString2(name, 0);
  AdjustDescriptor(name, 0, 2);  // up to 10 characters a line, 3 lines
  return toUniString(name, 0);
}

QString KeyStyle(uint16_t code) {
  const char* colour = "#dde6f0";  // a function key
  if (code == keycode::kPlu) colour = "#f6efc8";
  else if ((code >= fc::Digit(1) && code <= fc::kDoubleZero) || code == fc::kPoint)
    colour = "#ffffff";
  else if (code == 0 || code == fc::kInactive)
    colour = "#c8c8c8";
  return QString("QPushButton { background: %1; border: 1px solid #7a7a7a; border-radius: 3px; font-size: 7pt; }"
                 "QPushButton:pressed { background: #8fb4e0; }")
      .arg(colour);
}

QLabel* DisplayLine(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextFormat(Qt::PlainText);
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSize(12);
  l->setFont(f);
  l->setStyleSheet("QLabel { background: #0c2418; color: #6cf2a8; padding: 2px 6px; }");
  return l;
}

QString Padded(const std::string& text, int width) {
  QString s = EngineText(text.c_str(), text.size());
  if (s.size() < width) s += QString(width - s.size(), ' ');
  return s;
}

}  // namespace

constexpr uint8_t kLockReg = 0xC3;  // scan code of the lock at REG

// The boxes of the terminal are application-modal: shown so, one would block
// this window too, and the mode lock a box waits for could not be turned.
// As each one is shown, it is made modal to the terminal's window hierarchy
// instead (window-modal, anchored on the main window when it has no parent):
// the main window and the boxes under the new one still take nothing, this
// window, which is no part of that hierarchy, goes on taking clicks.
class HardwareWindow::TerminalModality : public QObject {
 public:
  explicit TerminalModality(HardwareWindow* hw) : QObject(hw), hw_(hw) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) Scope(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
  }

 private:
  void Scope(QWidget* box) {
    if (!box->isWindow() || box->windowModality() != Qt::ApplicationModal) return;
    QWindow* window = box->windowHandle();
    QWidget* main = MainWidget();
    if (window == nullptr || main == nullptr || main->windowHandle() == nullptr || box == main) return;
    QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    if (owner == hw_) return;
    if (owner == nullptr) window->setTransientParent(main->windowHandle());
    box->setWindowModality(Qt::WindowModal);
    // The widget passes a changed modality on to its window only when it
    // becomes modal; this one already is.
    window->setModality(Qt::WindowModal);
  }

  HardwareWindow* hw_;
};

bool HardwareWindowWanted() { return SettingInt("desktop.hardware_window", 1) != 0; }

const QString& HardwareWindow::CutSeparator() {
  static const QString s = QStringLiteral("- - - - - - - - - - - - CUT - - - - - - - - - - - -");
  return s;
}

HardwareWindow::HardwareWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("ZOQHW");
  setWindowTitle("zoq900 hardware");
  // Clicks only: the keyboard stays with the terminal's window.
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);

  auto* top = new QHBoxLayout;
  auto* kbd_box = new QGroupBox("KEYBOARD", this);
  auto* kbd_col = new QVBoxLayout(kbd_box);
  level_ = new QLabel(kbd_box);
  level_->setObjectName("HwKbdLevel");
  kbd_col->addWidget(level_);
  keyboard_ = new QWidget(kbd_box);
  keys_layout_ = new QGridLayout(keyboard_);
  keys_layout_->setSpacing(2);
  keys_layout_->setContentsMargins(0, 0, 0, 0);
  kbd_col->addWidget(keyboard_);
  kbd_col->addStretch();
  top->addWidget(kbd_box);

  auto* lock_box = new QGroupBox("MODE LOCK", this);
  auto* lock_col = new QVBoxLayout(lock_box);
  lock_ = new QButtonGroup(this);
  lock_->setExclusive(false);  // no position lit while the lock's is not known
  size_t n = 0;
  const ModeLockPosition* positions = ModeLockPositions(&n);
  for (size_t i = 0; i < n; ++i) {
    auto* b = new QPushButton(positions[i].name, lock_box);
    b->setObjectName(QString("HwLock_%1").arg(positions[i].name));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(64, 36);
    b->setStyleSheet("QPushButton { background: #e8e8e8; border: 1px solid #7a7a7a; border-radius: 3px; }"
                     "QPushButton:checked { background: #2f6db5; color: white; font-weight: bold; }");
    lock_->addButton(b, positions[i].scan);
    lock_col->addWidget(b);
  }
  connect(lock_, &QButtonGroup::idClicked, this, [this](int scan) {
    TurnModeLock(uint8_t(scan));
    UpdateModeLock();
  });
  lock_col->addStretch();
  top->addWidget(lock_box);

  auto* bottom = new QHBoxLayout;
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const char* paper_titles[2] = {"RECEIPT", "JOURNAL"};
  const char* paper_names[2] = {"HwReceipt", "HwJournal"};
  const int ports[2] = {kReceiptPort, kJournalPort};
  for (int i = 0; i < 2; ++i) {
    auto* box = new QGroupBox(paper_titles[i], this);
    auto* col = new QVBoxLayout(box);
    auto* view = new QPlainTextEdit(box);
    view->setObjectName(paper_names[i]);
    view->setReadOnly(true);
    view->setUndoRedoEnabled(false);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setMaximumBlockCount(kPaperLines);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFont(mono);
    view->setStyleSheet("QPlainTextEdit { background: #fffef8; color: #202020; }");
    view->setMinimumWidth(QFontMetrics(mono).horizontalAdvance(QString(44, 'M')));
    view->setMinimumHeight(200);
    col->addWidget(view);
    bottom->addWidget(box, 1);
    papers_[i].port = ports[i];
    papers_[i].path = PaperPath(ports[i]);
    papers_[i].view = view;
  }

  auto* side = new QVBoxLayout;
  auto* drawer_box = new QGroupBox("DRAWERS", this);
  auto* drawer_col = new QVBoxLayout(drawer_box);
  for (int d = 1; d <= 3; ++d) {
    auto* b = new QPushButton(drawer_box);
    b->setObjectName(QString("HwDrawer_%1").arg(d));
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(34);
    connect(b, &QPushButton::clicked, this, [this, d] {
      CloseDrawer(d);
      UpdateDrawers();
    });
    drawers_[d - 1] = b;
    drawer_col->addWidget(b);
  }
  side->addWidget(drawer_box);
  auto* rear_box = new QGroupBox("REAR DISPLAY", this);
  auto* rear_col = new QVBoxLayout(rear_box);
  rear_[0] = DisplayLine(rear_box, "HwRear1");
  rear_[1] = DisplayLine(rear_box, "HwRear2");
  rear_col->addWidget(rear_[0]);
  rear_col->addWidget(rear_[1]);
  side->addWidget(rear_box);
  auto* pole_box = new QGroupBox("POLE DISPLAY", this);
  auto* pole_col = new QVBoxLayout(pole_box);
  pole_[0] = DisplayLine(pole_box, "HwPole1");
  pole_[1] = DisplayLine(pole_box, "HwPole2");
  pole_col->addWidget(pole_[0]);
  pole_col->addWidget(pole_[1]);
  side->addWidget(pole_box);
  side->addStretch();
  bottom->addLayout(side);

  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(bottom, 1);

  watcher_ = new QFileSystemWatcher(this);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { UpdatePapers(); });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    WatchPaper();
    UpdatePapers();
  });
  WatchPaper();

  // Drawers, displays, the lock and the keyboard level change without a
  // signal; the tick also catches paper a watcher missed.
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_->start(kTickMs);
  // An opened drawer stays open until a click here pushes it shut.
  HoldDrawersOpen(true);
  modality_ = new TerminalModality(this);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(modality_);
  // A lock always stands somewhere: until it is turned, this one stands at
  // REG, the page the terminal starts on, and the controller reports it so
  // when the terminal asks at its start.
  if (MicomState().mode_lock == 0) MicomSetModeLock(kLockReg);
  Refresh();
}

HardwareWindow::~HardwareWindow() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(modality_);
  HoldDrawersOpen(false);
}

void HardwareWindow::Refresh() {
  UpdateKeyboard(true);
  UpdateModeLock();
  UpdatePapers();
  UpdateDrawers();
  UpdateDisplays();
}

void HardwareWindow::Tick() {
  const bool all_captions = ++caption_ticks_ >= kCaptionTicks;
  if (all_captions) caption_ticks_ = 0;
  UpdateKeyboard(all_captions);
  UpdateModeLock();
  UpdatePapers();
  UpdateDrawers();
  UpdateDisplays();
}

void HardwareWindow::BuildKeyboard() {
  for (QPushButton* b : keys_) delete b;
  keys_.clear();
  const bool kbd90 = xSysCfg.uwKbdRows ? xSysCfg.uwKbdRows == 6 : getKeyType() == 1;
  rows_ = kbd90 ? 6 : 10;
  cols_ = kbd90 ? 15 : 16;
  // Position p is column (p - 1) / rows + 1, row (p - 1) % rows + 1; row 1
  // at the top, column 1 on the left.
  for (int p = 1; p <= rows_ * cols_; ++p) {
    auto* b = new QPushButton(keyboard_);
    b->setObjectName(QString("HwKey_%1").arg(p));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(kKeyWidth, kKeyHeight);
    connect(b, &QPushButton::clicked, this, [p] { PressKeyboardKey(p); });
    keys_layout_->addWidget(b, (p - 1) % rows_, (p - 1) / rows_);
    keys_.push_back(b);
  }
  key_signature_.clear();
}

void HardwareWindow::UpdateKeyboard(bool force) {
  const bool kbd90 = xSysCfg.uwKbdRows ? xSysCfg.uwKbdRows == 6 : getKeyType() == 1;
  if (keys_.empty() || rows_ != (kbd90 ? 6 : 10)) BuildKeyboard();

  const int level = KbdLevelIndex();
  rkbd_lnk map{};
  rkbd_nlu plus[kKbdSlots]{};
  const bool have_map = GetFileRec(F_RKBDLNK, uint16_t(level), 1, &map) == 1;
  if (GetFileRec(F_RKBDNLU, uint16_t(kKbdSlots * level), kKbdSlots, plus) != kKbdSlots)
    std::memset(plus, 0, sizeof plus);
  QByteArray signature;
  signature.append(char(GetECRpxgp()->ubKbdLevel));
  signature.append(char(have_map));
  signature.append(reinterpret_cast<const char*>(&map), sizeof map);
  signature.append(reinterpret_cast<const char*>(plus), sizeof plus);
  if (!force && signature == key_signature_) return;
  key_signature_ = signature;

  level_->setText(QString("KEYBOARD LEVEL %1").arg(level + 1));
  for (int p = 1; p <= int(keys_.size()); ++p) {
    QPushButton* b = keys_[size_t(p - 1)];
    const uint16_t code = have_map ? map.uwKeyCode[p - 1] : 0;
    QString full;
    const QString caption = code ? KeyCaption(p, code, &full) : QString();
    if (b->text() != caption) b->setText(caption);
    const QString tip = QString("%1: %2").arg(p).arg(full);
    if (b->toolTip() != tip) b->setToolTip(tip);
    const QString style = KeyStyle(code);
    if (b->styleSheet() != style) b->setStyleSheet(style);
  }
}

void HardwareWindow::UpdateModeLock() {
  const int at = MicomState().mode_lock;
  for (QAbstractButton* b : lock_->buttons()) {
    const bool lit = lock_->id(b) == at;
    if (b->isChecked() != lit) b->setChecked(lit);
  }
}

void HardwareWindow::WatchPaper() {
  const QString dir = QFileInfo(QString::fromStdString(papers_[0].path)).absolutePath();
  QStringList want;
  if (QFileInfo::exists(dir)) want << dir;
  for (const Paper& p : papers_) {
    const QString path = QString::fromStdString(p.path);
    if (QFileInfo::exists(path)) want << path;
  }
  const QStringList have = watcher_->files() + watcher_->directories();
  for (const QString& path : want)
    if (!have.contains(path)) watcher_->addPath(path);
}

void HardwareWindow::UpdatePapers() {
  for (Paper& p : papers_) UpdatePaper(p);
}

void HardwareWindow::UpdatePaper(Paper& p) {
  QFile file(QString::fromStdString(p.path));
  const qint64 size = file.exists() ? file.size() : 0;
  if (size < p.offset) {
    // Started afresh (a new data root, the file removed): so is the view.
    p.view->clear();
    p.offset = 0;
    p.partial.clear();
    p.any_line = false;
  }
  if (size == p.offset || !file.open(QIODevice::ReadOnly)) return;
  bool skip_to_line = false;
  if (p.offset == 0 && size > kPaperTail) {
    p.offset = size - kPaperTail;
    skip_to_line = true;
  }
  if (!file.seek(p.offset)) return;
  QByteArray chunk = file.read(size - p.offset);
  p.offset += chunk.size();
  if (skip_to_line) {
    const qsizetype nl = chunk.indexOf('\n');
    chunk = nl < 0 ? QByteArray() : chunk.mid(nl + 1);
  }
  p.partial += chunk;
  const qsizetype end = p.partial.lastIndexOf('\n');
  if (end < 0) return;
  const QByteArray lines = p.partial.left(end);
  p.partial.remove(0, end + 1);

  QTextCharFormat plain;
  QTextCharFormat cut;
  cut.setBackground(QColor("#d9d9d9"));
  cut.setForeground(QColor("#555555"));
  QTextCursor c(p.view->document());
  c.movePosition(QTextCursor::End);
  c.beginEditBlock();
  for (const QByteArray& line : lines.split('\n')) {
    const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
    if (p.any_line) c.insertBlock(QTextBlockFormat(), plain);
    p.any_line = true;
    if (text == kCutLine) c.insertText(CutSeparator(), cut);
    else c.insertText(PaperText(text), plain);
  }
  c.endEditBlock();
  p.view->moveCursor(QTextCursor::End);
  p.view->ensureCursorVisible();
}

void HardwareWindow::UpdateDrawers() {
  for (int d = 1; d <= 3; ++d) {
    QPushButton* b = drawers_[d - 1];
    const bool open = DrawerIsOpen(d);
    const QString text = QString("DRAWER %1: %2").arg(d).arg(open ? "OPEN" : "CLOSED");
    if (b->text() == text) continue;
    b->setText(text);
    b->setToolTip(open ? "Click to push the drawer shut" : QString());
    b->setStyleSheet(open ? "QPushButton { background: #f0a040; font-weight: bold; }"
                          : "QPushButton { background: #cfe8cf; }");
  }
}

void HardwareWindow::UpdateDisplays() {
  const DisplayLines rear = RearDisplayShown();
  const QString r1 = Padded(rear.line1, rear.width), r2 = Padded(rear.line2, rear.width);
  if (rear_[0]->text() != r1) rear_[0]->setText(r1);
  if (rear_[1]->text() != r2) rear_[1]->setText(r2);
  const DisplayLines pole = PoleDisplayShown();
  const QString p1 = pole.width ? Padded(pole.line1, pole.width) : QString("(no pole display)");
  const QString p2 = pole.width ? Padded(pole.line2, pole.width) : QString();
  if (pole_[0]->text() != p1) pole_[0]->setText(p1);
  if (pole_[1]->text() != p2) pole_[1]->setText(p2);
}
