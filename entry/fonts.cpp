/*
 * Builds the fixed-pitch font, mapping "vera_mono" once per process to DejaVu Sans Mono, with a
 * typewriter fallback hint.
 */
#include "entry/fonts.h"

QFont VeraMono(int pixels) {
  static const bool mapped = [] {
    QFont::insertSubstitution(QStringLiteral("vera_mono"), QStringLiteral("DejaVu Sans Mono"));
    return true;
  }();
  (void)mapped;
  QFont font(QStringLiteral("vera_mono"));
  font.setStyleHint(QFont::TypeWriter);
  if (pixels > 0) font.setPixelSize(pixels);
  return font;
}
