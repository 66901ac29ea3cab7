// Touch panel calibration: the linear map from raw panel points to screen
// points, its file "pointercal" under the data root's etc folder, and the
// pointer handler that applies it to every mouse event of the application.
// GUI thread only.
#pragma once
#include <QPoint>
#include <cstdint>
#include <string>

// Five measured panel points and the screen points they should become.
struct PointerCalibrationData {
  enum Location { TopLeft = 0, BottomLeft = 1, BottomRight = 2, TopRight = 3, Center = 4, LastLocation = Center };
  QPoint devPoints[5];
  QPoint screenPoints[5];
};

// x' = (a x + b y + c) / s, y' = (d x + e y + f) / s; the file holds
// "a b c d e f s".
struct PointerTransform {
  int32_t a = 1, b = 0, c = 0, d = 0, e = 1, f = 0, s = 1;

  bool IsIdentity() const;
  // The screen point of a panel point, rounded to the nearest pixel.
  QPoint Map(QPoint device) const;
  bool operator==(const PointerTransform&) const = default;
};

// The corner touches form a plausible rectangle: opposite sides differ by at
// most 5 % of their mean length. Writes its reasoning on the console.
bool PointerSanityCheck(const PointerCalibrationData& data);

// Least-squares fit of the five point pairs; false when the panel points do
// not span the plane (all alike or on one line) or the result is out of range.
bool ComputePointerTransform(const PointerCalibrationData& data, PointerTransform* out);

std::string PointerCalPath();  // <root>/etc/pointercal
// false when the file is absent or is not seven integers of a usable map.
bool ReadPointerCal(const std::string& path, PointerTransform* out);
// Whole or not at all (temporary file, then rename); mode 0644.
bool WritePointerCal(const std::string& path, const PointerTransform& t);

// The application's pointer handler.
namespace touch {
// Reads the calibration file (identity when absent or broken) and, the first
// time, installs the filter that maps mouse events before they reach a window.
void LoadCalibration();
// Raw panel points from now on, until LoadCalibration or Calibrate.
void ClearCalibration();
// Fits the data, stores the file and applies the map; false (nothing
// changed) when the points admit no map. A file that cannot be written
// leaves the map applied for this run and says so on the console.
bool Calibrate(const PointerCalibrationData& data);
const PointerTransform& Current();
}  // namespace touch
