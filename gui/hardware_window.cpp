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
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>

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
#include "store/file_watch.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"

namespace {

// While something changes, the window reads what it shows every tick; once
// nothing has changed for kBusyMs the ticks stop until the next change.
constexpr int kTickMs = 100, kBusyMs = 1500;
// A long paper file is shown from this many bytes before its end.
constexpr qint64 kPaperTail = 256 * 1024;
constexpr int kPaperLines = 5000;
constexpr int kReceiptPort = 13, kJournalPort = 14;
// The keys' captions: the largest font at which every caption fits its key,
// between these pixel sizes; a key is never smaller than its caption needs
// at the least size. kKeyPad: a key's border and a pixel of air, both sides.
constexpr int kCaptionMaxPx = 13, kCaptionMinPx = 7, kKeyPad = 4;
// The paper's font: as large as lets a line of kPaperColumns show whole (a
// printer line of up to 44 characters, the cut's separator of 51), between
// these pixel sizes.
constexpr int kPaperColumns = 51, kPaperMaxPx = 13, kPaperMinPx = 7;
// Beside the terminal's window, the window takes at most this size.
constexpr int kMostWidth = 1280, kMostHeight = 1000, kGap = 8;

// The window that hears of changes made on other threads.
std::mutex g_windowMu;
HardwareWindow* g_window = nullptr;
std::atomic<bool> g_changePosted{false};
// Writes of the programmed data (key maps, PLU and function names, levels).
std::atomic<uint32_t> g_dataWrites{0};

qint64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QFont CaptionFont(const QFont& base, int px) {
  QFont f = base;
  f.setPixelSize(px);
  f.setStretch(QFont::SemiCondensed);
  return f;
}

// A caption line too wide for its key, in two: at the blank that leaves the
// wider half narrowest when it has one, else in the middle.
QStringList Halves(const QString& line, const QFontMetrics& fm) {
  QStringList best;
  int best_width = 0;
  for (qsizetype i = line.indexOf(' '); i >= 0; i = line.indexOf(' ', i + 1)) {
    const QString a = line.left(i).trimmed(), b = line.mid(i + 1).trimmed();
    if (a.isEmpty() || b.isEmpty()) continue;
    const int width = std::max(fm.horizontalAdvance(a), fm.horizontalAdvance(b));
    if (best.isEmpty() || width < best_width) {
      best = {a, b};
      best_width = width;
    }
  }
  if (best.isEmpty()) best = {line.left((line.size() + 1) / 2), line.mid((line.size() + 1) / 2)};
  return best;
}

// `caption` as shown on a key whose caption room is `width` wide at the
// least font `fm`: each line wider than that broken in two.
QString Broken(const QString& caption, const QFontMetrics& fm, int width) {
  QStringList shown;
  for (const QString& line : caption.split('\n')) {
    const QString trimmed = line.trimmed();
    if (trimmed.size() > 1 && fm.horizontalAdvance(line) > width) shown += Halves(trimmed, fm);
    else shown += line;
  }
  return shown.join('\n');
}

// The room texts need at font `f`: the widest line and the most lines.
QSize TextRoom(const QStringList& texts, const QFont& f) {
  const QFontMetrics fm(f);
  int width = 0, lines = 1;
  for (const QString& t : texts) {
    const QStringList text = t.split('\n');
    lines = std::max(lines, int(text.size()));
    for (const QString& line : text) width = std::max(width, fm.horizontalAdvance(line));
  }
  return {width, lines * fm.lineSpacing()};
}

// The narrowest caption room at the least font `fm` in which no caption,
// its too wide lines broken in two, takes more than `lines` lines.
int LeastCaptionWidth(const QStringList& captions, const QFontMetrics& fm, int lines) {
  struct Line {
    int whole, halves;  // widths whole and broken in two
  };
  std::vector<std::vector<Line>> measured;
  std::vector<int> widths{0};
  for (const QString& caption : captions) {
    if (caption.isEmpty()) continue;
    auto& m = measured.emplace_back();
    for (const QString& line : caption.split('\n')) {
      const QString trimmed = line.trimmed();
      Line l{fm.horizontalAdvance(line), fm.horizontalAdvance(line)};
      if (trimmed.size() > 1) {
        const QStringList h = Halves(trimmed, fm);
        l.halves = std::max(fm.horizontalAdvance(h[0]), fm.horizontalAdvance(h[1]));
      }
      m.push_back(l);
      widths.push_back(l.whole);
      widths.push_back(l.halves);
    }
  }
  std::sort(widths.begin(), widths.end());
  for (int width : widths) {
    bool fits = true;
    for (const auto& caption : measured) {
      int n = 0;
      for (const Line& l : caption) n += l.whole <= width ? 1 : l.halves <= width ? 2 : lines + 1;
      if (n > lines) {
        fits = false;
        break;
      }
    }
    if (fits) return width;
  }
  return widths.back();
}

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
  return QString("QPushButton { background: %1; border: 1px solid #7a7a7a; border-radius: 3px; padding: 0; }"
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
    switch (event->type()) {
      case QEvent::Show:
        if (watched->isWidgetType()) Scope(static_cast<QWidget*>(watched));
        break;
      // A key or a touch may change what the hardware shows (the keyboard
      // level, a display, a drawer): the window reads it while it goes on.
      case QEvent::KeyPress:
      case QEvent::MouseButtonRelease:
      case QEvent::TouchEnd:
        hw_->Busy();
        break;
      default:
        break;
    }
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

  // From the top: the keyboard, the mode lock, the drawers, the customer
  // displays and the paper; the keyboard and the paper take what room there
  // is, the rest what its texts need.
  auto* kbd_box = new QGroupBox("KEYBOARD", this);
  auto* kbd_col = new QVBoxLayout(kbd_box);
  kbd_col->setContentsMargins(4, 2, 4, 4);
  level_ = new QLabel(kbd_box);
  level_->setObjectName("HwKbdLevel");
  kbd_col->addWidget(level_);
  keyboard_ = new QWidget(kbd_box);
  keys_layout_ = new QGridLayout(keyboard_);
  keys_layout_->setSpacing(2);
  keys_layout_->setContentsMargins(0, 0, 0, 0);
  kbd_col->addWidget(keyboard_, 1);

  auto* lock_box = new QGroupBox("MODE LOCK", this);
  auto* lock_row = new QHBoxLayout(lock_box);
  lock_row->setContentsMargins(4, 2, 4, 4);
  lock_ = new QButtonGroup(this);
  lock_->setExclusive(false);  // no position lit while the lock's is not known
  size_t n = 0;
  const ModeLockPosition* positions = ModeLockPositions(&n);
  for (size_t i = 0; i < n; ++i) {
    auto* b = new QPushButton(positions[i].name, lock_box);
    b->setObjectName(QString("HwLock_%1").arg(positions[i].name));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(30);
    b->setStyleSheet("QPushButton { background: #e8e8e8; border: 1px solid #7a7a7a; border-radius: 3px; padding: 0 4px; }"
                     "QPushButton:checked { background: #2f6db5; color: white; font-weight: bold; }");
    lock_->addButton(b, positions[i].scan);
    lock_row->addWidget(b);
  }
  connect(lock_, &QButtonGroup::idClicked, this, [this](int scan) {
    TurnModeLock(uint8_t(scan));
    UpdateModeLock();
  });

  auto* drawer_box = new QGroupBox("DRAWERS", this);
  auto* drawer_row = new QHBoxLayout(drawer_box);
  drawer_row->setContentsMargins(4, 2, 4, 4);
  for (int d = 1; d <= 3; ++d) {
    auto* b = new QPushButton(drawer_box);
    b->setObjectName(QString("HwDrawer_%1").arg(d));
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(30);
    connect(b, &QPushButton::clicked, this, [this, d] {
      CloseDrawer(d);
      UpdateDrawers();
    });
    drawers_[d - 1] = b;
    drawer_row->addWidget(b);
  }

  auto* displays = new QHBoxLayout;
  auto* rear_box = new QGroupBox("REAR DISPLAY", this);
  auto* rear_col = new QVBoxLayout(rear_box);
  rear_col->setContentsMargins(4, 2, 4, 4);
  rear_[0] = DisplayLine(rear_box, "HwRear1");
  rear_[1] = DisplayLine(rear_box, "HwRear2");
  rear_col->addWidget(rear_[0]);
  rear_col->addWidget(rear_[1]);
  displays->addWidget(rear_box);
  auto* pole_box = new QGroupBox("POLE DISPLAY", this);
  auto* pole_col = new QVBoxLayout(pole_box);
  pole_col->setContentsMargins(4, 2, 4, 4);
  pole_[0] = DisplayLine(pole_box, "HwPole1");
  pole_[1] = DisplayLine(pole_box, "HwPole2");
  pole_col->addWidget(pole_[0]);
  pole_col->addWidget(pole_[1]);
  displays->addWidget(pole_box);
  displays->addStretch();

  auto* papers = new QHBoxLayout;
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const char* paper_titles[2] = {"RECEIPT", "JOURNAL"};
  const char* paper_names[2] = {"HwReceipt", "HwJournal"};
  const int ports[2] = {kReceiptPort, kJournalPort};
  for (int i = 0; i < 2; ++i) {
    auto* box = new QGroupBox(paper_titles[i], this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(4, 2, 4, 4);
    auto* view = new QPlainTextEdit(box);
    view->setObjectName(paper_names[i]);
    view->setReadOnly(true);
    view->setUndoRedoEnabled(false);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setMaximumBlockCount(kPaperLines);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFont(mono);
    view->setStyleSheet("QPlainTextEdit { background: #fffef8; color: #202020; }");
    // A printer line whole at the least font: no line is cut, nor the last
    // one hidden under a scroll bar.
    QFont least = mono;
    least.setPixelSize(kPaperMinPx);
    view->setMinimumSize(QFontMetrics(least).horizontalAdvance(QString(kPaperColumns, 'M')) +
                             2 * int(view->document()->documentMargin()) + 2 * view->frameWidth() + 2,
                         90);
    // The last line stays in view as the view's size changes, unless the
    // paper has been scrolled back.
    QScrollBar* bar = view->verticalScrollBar();
    auto follow = std::make_shared<bool>(true);
    connect(bar, &QScrollBar::valueChanged, view, [bar, follow](int value) { *follow = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, view, [bar, follow](int, int max) {
      if (*follow) bar->setValue(max);
    });
    col->addWidget(view);
    papers->addWidget(box, 1);
    papers_[i].port = ports[i];
    papers_[i].path = PaperPath(ports[i]);
    papers_[i].view = view;
  }

  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(6, 6, 6, 6);
  all->setSpacing(4);
  all->addWidget(kbd_box, 3);
  all->addWidget(lock_box);
  all->addWidget(drawer_box);
  all->addLayout(displays);
  all->addLayout(papers, 2);
  keyboard_->installEventFilter(this);
  papers_[0].view->viewport()->installEventFilter(this);

  watcher_ = new QFileSystemWatcher(this);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { UpdatePapers(); });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    WatchPaper();
    UpdatePapers();
  });
  WatchPaper();

  // Ticks only while something changes (see Busy).
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  {
    std::lock_guard lock(g_windowMu);
    g_window = this;
    g_changePosted = false;
  }
  // The drawers, the lock and the displays report their changes; time
  // activation and programming change the keyboard through the programmed
  // data; the keys the window's own clicks and the PC keyboard give are
  // seen by the filter below.
  MicomSetShownNotify(&HardwareWindow::Changed);
  AddFileChangeWatch([](int) {
    ++g_dataWrites;
    Changed();
  });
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
  // The notifications stay installed; without a window they post nothing.
  {
    std::lock_guard lock(g_windowMu);
    if (g_window == this) g_window = nullptr;
  }
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(modality_);
  HoldDrawersOpen(false);
}

void HardwareWindow::Changed() {
  if (g_changePosted.exchange(true)) return;
  std::lock_guard lock(g_windowMu);
  if (HardwareWindow* w = g_window) {
    QMetaObject::invokeMethod(
        w,
        [w] {
          g_changePosted = false;
          w->Busy();
        },
        Qt::QueuedConnection);
  } else {
    g_changePosted = false;
  }
}

void HardwareWindow::Refresh() {
  UpdateKeyboard(true);
  UpdateModeLock();
  UpdatePapers();
  UpdateDrawers();
  UpdateDisplays();
}

void HardwareWindow::Busy() {
  quiet_at_ = NowMs() + kBusyMs;
  if (timer_->isActive()) return;
  timer_->start(kTickMs);
  Tick();
}

void HardwareWindow::Tick() {
  UpdateKeyboard(g_dataWrites.load() != drawn_writes_);
  UpdateModeLock();
  UpdatePapers();
  UpdateDrawers();
  UpdateDisplays();
  if (NowMs() >= quiet_at_) timer_->stop();
}

void HardwareWindow::ShowBeside(QWidget* terminal) {
  const QRect area = terminal->screen()->availableGeometry();
  const QRect outer = terminal->frameGeometry();
  const QSize most(kMostWidth, kMostHeight);
  const QRect rooms[] = {QRect(QPoint(outer.right() + 1 + kGap, area.top()), area.bottomRight()),
                         QRect(QPoint(area.left(), outer.bottom() + 1 + kGap), area.bottomRight())};
  const auto place = [&](const QMargins& frame) {
    // Each caption line whole, else broken onto more lines to make the
    // keyboard narrower and taller: the fewest with which the window fits
    // beside.
    for (int lines = 0; lines <= 2 * CaptionLines(); lines = lines ? lines + 1 : CaptionLines()) {
      SetKeyLines(lines);
      layout()->activate();
      const QSize least = minimumSizeHint().expandedTo(minimumSize());
      for (const QRect& room : rooms) {
        const QRect client = room.marginsRemoved(frame);
        if (client.width() >= least.width() && client.height() >= least.height())
          return QRect(client.topLeft(), client.size().boundedTo(most));
      }
    }
    // No room beside it: at its least in the area's bottom right corner,
    // over as little of the terminal's window as can be.
    SetKeyLines(0);
    layout()->activate();
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    const QRect client = area.marginsRemoved(frame);
    const QSize size = least.boundedTo(client.size());
    return QRect(QPoint(client.right() + 1 - size.width(), client.bottom() + 1 - size.height()), size);
  };
  const auto frame = [this] {
    const QRect o = frameGeometry(), i = geometry();
    return QMargins(i.left() - o.left(), i.top() - o.top(), o.right() - i.right(), o.bottom() - i.bottom());
  };
  // The frame is known once the window is shown: placed again with it.
  setGeometry(place(frame()));
  show();
  if (const QRect again = place(frame()); again != geometry()) setGeometry(again);
  terminal->activateWindow();
}

bool HardwareWindow::eventFilter(QObject* watched, QEvent* event) {
  // The keys and the paper take their new size from the layouts before
  // these events come.
  if (event->type() == QEvent::Resize) {
    if (watched == keyboard_) FitCaptions();
    else if (watched == papers_[0].view->viewport()) FitPaperFont();
  }
  return QWidget::eventFilter(watched, event);
}

void HardwareWindow::FitCaptions() {
  if (keys_.empty()) return;
  QSize key = keys_[0]->size();
  for (const QPushButton* b : keys_) key = key.boundedTo(b->size());
  const QSize room = key - QSize(kKeyPad, kKeyPad);
  // The lines too wide for the key at the least font break; then the
  // largest font at which every caption so broken fits its key.
  QStringList texts;
  const QFontMetrics least(CaptionFont(font(), kCaptionMinPx));
  for (const QString& caption : captions_) texts += Broken(caption, least, room.width());
  int px = kCaptionMaxPx;
  while (px > kCaptionMinPx) {
    const QSize need = TextRoom(texts, CaptionFont(font(), px));
    if (need.width() <= room.width() && need.height() <= room.height()) break;
    --px;
  }
  if (px != caption_px_) {
    caption_px_ = px;
    const QFont f = CaptionFont(font(), px);
    for (QPushButton* b : keys_) b->setFont(f);
  }
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i]->text() != texts[qsizetype(i)]) keys_[i]->setText(texts[qsizetype(i)]);
}

int HardwareWindow::CaptionLines() const {
  int lines = 1;
  for (const QString& caption : captions_)
    if (!caption.isEmpty()) lines = std::max(lines, int(caption.count('\n')) + 1);
  return lines;
}

void HardwareWindow::SetKeyLines(int lines) {
  key_lines_ = lines > 0 ? std::clamp(lines, CaptionLines(), 2 * CaptionLines()) : 0;
  // No key smaller than its caption needs at the least font, broken to
  // at most key_lines_ lines (none broken for 0), whatever the window's size.
  const QFont f = CaptionFont(font(), kCaptionMinPx);
  const QFontMetrics fm(f);
  const QSize least = key_lines_ ? QSize(LeastCaptionWidth(captions_, fm, key_lines_), key_lines_ * fm.lineSpacing())
                                 : TextRoom(captions_, f);
  const QSize size = (least + QSize(kKeyPad, kKeyPad)).expandedTo(QSize(24, 18));
  if (keys_.front()->minimumSize() != size) {
    for (QPushButton* b : keys_) b->setMinimumSize(size);
    // The window's least size follows at once, not at the next layout pass.
    keyboard_->updateGeometry();
    keyboard_->parentWidget()->updateGeometry();
  }
  caption_px_ = 0;
  FitCaptions();
}

void HardwareWindow::FitPaperFont() {
  const int room = papers_[0].view->viewport()->width() - 2 * int(papers_[0].view->document()->documentMargin());
  int px = kPaperMaxPx;
  QFont f = papers_[0].view->font();
  for (; px > kPaperMinPx; --px) {
    f.setPixelSize(px);
    if (QFontMetrics(f).horizontalAdvance(QString(kPaperColumns, 'M')) <= room) break;
  }
  if (px == paper_px_) return;
  paper_px_ = px;
  f.setPixelSize(px);
  for (Paper& p : papers_) p.view->setFont(f);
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
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(b, &QPushButton::clicked, this, [p] { PressKeyboardKey(p); });
    keys_layout_->addWidget(b, (p - 1) % rows_, (p - 1) / rows_);
    keys_.push_back(b);
  }
  for (int r = 0; r < rows_; ++r) keys_layout_->setRowStretch(r, 1);
  for (int c = 0; c < cols_; ++c) keys_layout_->setColumnStretch(c, 1);
  captions_ = QStringList(rows_ * cols_, QString());
  key_signature_.clear();
  caption_px_ = 0;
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
  drawn_writes_ = g_dataWrites.load();

  level_->setText(QString("KEYBOARD LEVEL %1").arg(level + 1));
  for (int p = 1; p <= int(keys_.size()); ++p) {
    QPushButton* b = keys_[size_t(p - 1)];
    const uint16_t code = have_map ? map.uwKeyCode[p - 1] : 0;
    QString full;
    const QString caption = code ? KeyCaption(p, code, &full) : QString();
    captions_[p - 1] = caption;
    if (b->property("caption").toString() != caption) b->setProperty("caption", caption);
    const QString tip = QString("%1: %2").arg(p).arg(full);
    if (b->toolTip() != tip) b->setToolTip(tip);
    const QString style = KeyStyle(code);
    if (b->styleSheet() != style) b->setStyleSheet(style);
  }
  SetKeyLines(key_lines_);
}

void HardwareWindow::UpdateModeLock() {
  const int at = MicomState().mode_lock;
  for (QAbstractButton* b : lock_->buttons()) {
    const bool lit = lock_->id(b) == at;
    if (b->isChecked() != lit) b->setChecked(lit);
  }
}

void HardwareWindow::WatchPaper() {
  // The paper's folder, or until it is made, the folder it is made in.
  const QFileInfo dir(QFileInfo(QString::fromStdString(papers_[0].path)).absolutePath());
  QStringList want;
  if (dir.exists()) want << dir.absoluteFilePath();
  else if (QFileInfo::exists(dir.absolutePath())) want << dir.absolutePath();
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
