/*
 * Fits, stores and applies the map from raw touch points to screen points. Calibration data goes
 * through an exact integer least-squares fit into a seven-number transform, which is kept in one
 * global and written to a file. An application-wide filter reads that global for each mouse event
 * it handles, so a new map takes effect with the next event. Loading the calibration installs the
 * filter; until then a map can be set but moves nothing.
 */
#include "gui/pointer_calibration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/console.h"
#include "platform/data_root.h"

namespace {

// Fixed-point unit of the coefficients: a factor of 0.5 is stored as 32768 and an offset of 10
// pixels as 655360.
constexpr int32_t kScale = 65536;
// Larger coordinates come from no panel; they also keep the exact sums below
// within 128 bits.
constexpr int64_t kMaxCoord = int64_t{1} << 20;

using Wide = __int128;

Wide Det3(const Wide m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool InRange(QPoint p) { return std::llabs(p.x()) <= kMaxCoord && std::llabs(p.y()) <= kMaxCoord; }

// One coordinate's row (coefficients of x, y and 1) by Cramer's rule on the
// normal equations, whose sums are exact integers.
bool FitRow(const PointerCalibrationData& data, bool forY, int32_t row[3]) {
  // m collects the sums of products of (x, y, 1) with itself, r those with the wanted screen
  // coordinate; the row sought solves m * row = r.
  Wide m[3][3] = {}, r[3] = {};
  for (int i = 0; i <= PointerCalibrationData::LastLocation; ++i) {
    const Wide v[3] = {data.devPoints[i].x(), data.devPoints[i].y(), 1};
    const Wide target = forY ? data.screenPoints[i].y() : data.screenPoints[i].x();
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) m[j][k] += v[j] * v[k];
      r[j] += v[j] * target;
    }
  }
  const Wide det = Det3(m);
  // Zero means the panel points lie on one line or coincide. The test is reliable because the sums
  // are integers, without rounding.
  if (det == 0) return false;
  // Each coefficient is the determinant of m with that column replaced by r, divided by the
  // determinant of m.
  for (int col = 0; col < 3; ++col) {
    Wide mc[3][3];
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) mc[j][k] = k == col ? r[j] : m[j][k];
    const long double v = std::roundl(static_cast<long double>(Det3(mc)) / static_cast<long double>(det) * kScale);
    // Written as a negated comparison so that NaN is refused too. With the scale of 65536 an
    // offset of 32768 pixels no longer fits and fails here.
    if (!(std::fabs(v) <= static_cast<long double>(INT32_MAX))) return false;
    row[col] = static_cast<int32_t>(v);
  }
  return true;
}

// Refuses a zero divisor and a map that flattens the plane onto a line. The products of 32-bit
// values and their difference fit in 64 bits.
bool Usable(const PointerTransform& t) {
  return t.s != 0 && int64_t{t.a} * t.e - int64_t{t.b} * t.d != 0;
}

int ClampInt(long double v) {
  // NaN fails this comparison as well and becomes INT_MIN, so llroundl is handed only values
  // within int range.
  if (!(v >= INT_MIN)) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<int>(std::llroundl(v));
}

// The pointer handler's state: the map in force and whether it is held off.
PointerTransform g_transform;

// Sees every mouse event on its way to a top-level window, before the window
// picks the widget under it, and hands the window a copy at the screen point.
class PointerFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        break;
      default:
        return false;
    }
    // The copy sent below passes through this same filter again; recognising it by address stops
    // endless mapping. Targets other than windows are skipped because the window derives their
    // events from the mapped one.
    if (event == forwarding_ || !target->isWindowType() || g_transform.IsIdentity()) return false;
    auto* raw = static_cast<QMouseEvent*>(event);
    const QPointF global = raw->globalPosition();
    // Local, scene and global positions get the same offset: a touch at global (100, 50) that maps
    // to (110, 45) moves all three by (10, -5).
    const QPointF shift = QPointF(g_transform.Map(global.toPoint())) - global;
    QMouseEvent mapped(raw->type(), raw->position() + shift, raw->scenePosition() + shift, global + shift,
                       raw->button(), raw->buttons(), raw->modifiers(), raw->pointingDevice());
    mapped.setTimestamp(raw->timestamp());
    // Only this copy passes unmapped: a dialog run from its handler gets its
    // own touches mapped.
    const QEvent* outer = forwarding_;
    forwarding_ = &mapped;
    QCoreApplication::sendEvent(target, &mapped);
    // The copy dies with this call, so its address must not stay behind; a nested call hands back
    // the copy of the call around it.
    forwarding_ = outer;
    // The raw event takes over the window's verdict on the copy, then true keeps the raw one from
    // being delivered too.
    event->setAccepted(mapped.isAccepted());
    return true;
  }

 private:
  const QEvent* forwarding_ = nullptr;
};

// Becomes null when the application object deletes the filter, its child, so a later load can
// install a new one.
QPointer<PointerFilter> g_filter;

}  // namespace

// Compares against s rather than 1, so a fitted 65536 0 0 0 65536 0 65536 counts as identity too.
bool PointerTransform::IsIdentity() const { return a == s && b == 0 && c == 0 && d == 0 && e == s && f == 0; }

QPoint PointerTransform::Map(QPoint p) const {
  const long double x = p.x(), y = p.y();
  return QPoint(ClampInt((a * x + b * y + c) / s), ClampInt((d * x + e * y + f) / s));
}

bool PointerSanityCheck(const PointerCalibrationData& data) {
  using D = PointerCalibrationData;
  const QPoint tl = data.devPoints[D::TopLeft], bl = data.devPoints[D::BottomLeft];
  const QPoint br = data.devPoints[D::BottomRight], tr = data.devPoints[D::TopRight];
  ConsoleTrace("tl-x : %d, tl-y : %d, tr-x : %d, tr-y : %d\n", tl.x(), tl.y(), tr.x(), tr.y());
  ConsoleTrace("bl-x : %d, bl-y : %d, br-x : %d, br-y : %d\n", bl.x(), bl.y(), br.x(), br.y());
  // The side lengths below are int subtractions, so the range check has to come first to rule out
  // overflow.
  for (QPoint p : {tl, bl, br, tr})
    if (!InRange(p)) return false;

  const long long vl = std::llabs(tl.y() - bl.y()), vr = std::llabs(tr.y() - br.y());
  ConsoleTrace("vl(tl.y - bl.y): %lld, vr(tr.y - br.y) : %lld\n", vl, vr);
  long long diff = std::llabs(vl - vr), avg = (vl + vr) / 2;
  ConsoleTrace("diff(vl - vr) : %lld, avg((vl+vr)/2) : %lld\n", diff, avg);
  // Integer division sets the limit: sides of 400 and 380 differ by 20 against 390 / 20 = 19 and
  // fail, 400 and 381 pass. Below a mean of 20 the sides must be equal.
  if (diff > avg / 20) {
    ConsoleTrace(" diff > avg / 20 : False\n");
    return false;
  }
  ConsoleTrace(" diff <= avg / 20 : OK\n");

  const long long ht = std::llabs(tl.x() - tr.x()), hb = std::llabs(br.x() - bl.x());
  ConsoleTrace("ht(tl.x - tr.x): %lld, hb(br.y - bl.y) : %lld\n", ht, hb);
  diff = std::llabs(ht - hb);
  avg = (ht + hb) / 2;
  ConsoleTrace("diff(ht - hb) : %lld, avg((ht+hb)/2) : %lld\n", diff, avg);
  if (diff <= avg / 20) {
    ConsoleTrace(" diff <= avg / 20 : OK\n");
    return true;
  }
  ConsoleTrace(" diff > avg / 20 : False\n");
  return false;
}

// The result goes to a local first, so a failure leaves *out as it was.
bool ComputePointerTransform(const PointerCalibrationData& data, PointerTransform* out) {
  for (int i = 0; i <= PointerCalibrationData::LastLocation; ++i)
    if (!InRange(data.devPoints[i]) || !InRange(data.screenPoints[i])) return false;
  int32_t x[3], y[3];
  if (!FitRow(data, false, x) || !FitRow(data, true, y)) return false;
  const PointerTransform t{x[0], x[1], x[2], y[0], y[1], y[2], kScale};
  if (!Usable(t)) return false;
  *out = t;
  return true;
}

std::string PointerCalPath() { return EtcDir() + "/pointercal"; }

bool ReadPointerCal(const std::string& path, PointerTransform* out) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  long long v[7];
  // Values are read wider than stored, so a number beyond 32 bits is refused instead of being cut
  // down.
  for (long long& n : v) {
    if (!(text >> n) || n < INT32_MIN || n > INT32_MAX) return false;
  }
  // An eighth word of any kind makes the file invalid; trailing white space does not.
  std::string rest;
  if (text >> rest) return false;
  const PointerTransform t{int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3]),
                           int32_t(v[4]), int32_t(v[5]), int32_t(v[6])};
  if (!Usable(t)) return false;
  *out = t;
  return true;
}

bool WritePointerCal(const std::string& path, const PointerTransform& t) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // The temporary file lies in the target's own folder, since rename replaces a file in one step
  // only within a file system. A folder that could not be created shows up as a failed mkstemp.
  std::string tmp = path + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  char line[128];
  const int n = std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d\n", t.a, t.b, t.c, t.d, t.e, t.f, t.s);
  // mkstemp creates the file with mode 0600, hence fchmod. The data is synced before the rename so
  // that the final name does not come to point at unwritten content.
  const bool ok = fchmod(fd, 0644) == 0 && write(fd, line, size_t(n)) == n && fsync(fd) == 0;
  // close stands first in the condition so the descriptor is released whether or not the write
  // succeeded.
  if (close(fd) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

namespace touch {

void LoadCalibration() {
  PointerTransform t;
  g_transform = ReadPointerCal(PointerCalPath(), &t) ? t : PointerTransform{};
  // Repeated loads replace the map but keep the one filter; a second filter would map events
  // twice.
  if (!g_filter && QCoreApplication::instance()) {
    g_filter = new PointerFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_filter);
  }
}

// The filter stays installed and lets events through under the identity map; the file is not
// touched.
void ClearCalibration() { g_transform = PointerTransform{}; }

bool Calibrate(const PointerCalibrationData& data) {
  PointerTransform t;
  if (!ComputePointerTransform(data, &t)) return false;
  g_transform = t;
  if (!WritePointerCal(PointerCalPath(), t)) ConsolePrintf("%s: cannot write the calibration\n", PointerCalPath().c_str());
  return true;
}

const PointerTransform& Current() { return g_transform; }

}  // namespace touch
