// Image files for the floor plan's drawing: GIF files written here (Qt reads
// GIF but does not write it) and JPEG files through Qt's writer.
#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <fstream>
#include <string>
#include <vector>

// A GIF of w x h pixels in `inside`, with a one-pixel border in `edge`
// (the colour a heuristic mask cuts away). The LZW stream sends every pixel
// as one 8-bit code and a clear code before the table would grow.
inline void WriteGif(const std::string& path, int w, int h, QColor edge, QColor inside) {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  auto u16 = [&](int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  u16(w);
  u16(h);
  out.push_back(0xF6);  // global table of 128 colours
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 128; ++i) {
    const QColor c = i == 0 ? edge : i == 1 ? inside : QColor(0, 0, 0);
    out.push_back(uint8_t(c.red()));
    out.push_back(uint8_t(c.green()));
    out.push_back(uint8_t(c.blue()));
  }
  out.push_back(0x2C);
  u16(0);
  u16(0);
  u16(w);
  u16(h);
  out.push_back(0);
  out.push_back(7);  // minimum code size: clear 128, end 129, codes of 8 bits
  std::vector<uint8_t> codes;
  int run = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (run % 120 == 0) codes.push_back(128);
      ++run;
      codes.push_back(x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 0 : 1);
    }
  codes.push_back(129);
  for (size_t at = 0; at < codes.size(); at += 255) {
    const size_t n = std::min<size_t>(255, codes.size() - at);
    out.push_back(uint8_t(n));
    out.insert(out.end(), codes.begin() + long(at), codes.begin() + long(at + n));
  }
  out.push_back(0);
  out.push_back(0x3B);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), long(out.size()));
}

inline void WriteJpeg(const std::string& path, int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  image.save(QString::fromStdString(path), "JPEG");
}
