#include "entry/text_conv.h"

#include <algorithm>
#include <string>

namespace {

constexpr char kDoubleMark = 0x14;

// The engine bytes of a widget string, up to the first NUL, at most `limit`.
std::string Bytes(const QString& text, qsizetype limit) {
  std::string out;
  for (qsizetype i = 0; i < text.size() && i < limit; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == 0) break;
    out.push_back(c > 0xFF ? '?' : char(c));
  }
  return out;
}

QString Chars(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }

// A widened character becomes the character and a blank, two columns as on
// the printer; a mark at the end has no character and is dropped.
std::string PlainDouble(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != kDoubleMark) {
      out.push_back(in[i]);
    } else if (i + 1 < in.size()) {
      out.push_back(in[++i]);
      out.push_back(' ');
    }
  }
  return out;
}

// Rich text: the widened character itself is written as it is, even "<".
std::string RichDouble(const std::string& in) {
  std::string out = "<p>";
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == kDoubleMark) {
      if (i + 1 < in.size()) {
        out += "<b>";
        out.push_back(in[++i]);
        out += " </b>";
      }
    } else if (c == ' ') {
      out += "&nbsp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out.push_back(c);
    }
  }
  return out + "</p>";
}

std::string DoubleAmpersands(const std::string& in) {
  std::string out;
  out.reserve(in.size() + 4);
  for (char c : in) {
    out.push_back(c);
    if (c == '&') out.push_back('&');
  }
  return out;
}

std::string SingleAmpersands(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    out.push_back(in[i]);
    if (in[i] == '&' && i + 1 < in.size() && in[i + 1] == '&') ++i;
  }
  return out;
}

}  // namespace

QString toUniString(const QString& text, int width) {
  // Compared as unsigned: a negative width exceeds every text.
  const qsizetype limit = width == 0 ? text.size() : qsizetype(std::min<size_t>(unsigned(width), size_t(text.size())));
  return Chars(DoubleAmpersands(PlainDouble(Bytes(text, limit))));
}

QString toUniString2(const QString& text, unsigned char rich) {
  const std::string bytes = Bytes(text, text.size());
  return Chars(rich == 1 ? RichDouble(bytes) : PlainDouble(bytes));
}

QString fromUniString(const QString& text) { return Chars(SingleAmpersands(Bytes(text, text.size()))); }

QString toUniString(const char* text, int width) { return toUniString(QString::fromLatin1(text), width); }

QString toUniString2(const char* text, unsigned char rich) { return toUniString2(QString::fromLatin1(text), rich); }
