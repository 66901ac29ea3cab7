#include "entry/text_conv.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <string>

namespace {

// Engine bytes carried in a QString, byte b as character b.
QString E(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }

std::string B(const QString& s) {
  const QByteArray a = s.toLatin1();
  return std::string(a.constData(), size_t(a.size()));
}

TEST(TextConv, ButtonCaptions) {
  struct Case {
    std::string in;
    int width;
    std::string want;
  } cases[] = {
      {"", 0, ""},
      {"", 5, ""},
      {"ABC", 10, "ABC"},  // never padded
      {"ABC", 2, "AB"},
      {"ABC", -1, "ABC"},  // a negative width exceeds every text
      {"A\x14" "BC", 0, "AB C"},
      {"A\x14" "BC", 2, "A"},  // the mark is the last byte kept: dropped
      {"AB\x14", 0, "AB"},
      {"\x14\x14" "A", 0, "\x14 A"},  // the character after a mark is not looked at again
      {"R&D", 0, "R&&D"},
      {"\x14&", 0, "&& "},
      {std::string("AB\0CD", 5), 0, "AB"},  // engine text ends at the NUL
  };
  for (const Case& c : cases) EXPECT_EQ(B(toUniString(E(c.in), c.width)), c.want) << c.in << " width " << c.width;
  EXPECT_EQ(B(toUniString("R&D")), "R&&D");
}

TEST(TextConv, LabelTexts) {
  struct Case {
    std::string in;
    unsigned char rich;
    std::string want;
  } cases[] = {
      {"", 0, ""},
      {"", 1, "<p></p>"},
      {"R&D", 0, "R&D"},
      {"R&D", 1, "<p>R&D</p>"},
      {"1 < 2", 1, "<p>1&nbsp;&lt;&nbsp;2</p>"},
      {"a>b", 1, "<p>a&gt;b</p>"},
      {"\x14X", 1, "<p><b>X </b></p>"},
      {"\x14<", 1, "<p><b>< </b></p>"},  // the widened character is written as it is
      {"A\x14", 1, "<p>A</p>"},
      {"A\x14", 0, "A"},
      {"\x14X Y", 0, "X  Y"},
      {"\x14X Y", 2, "X  Y"},  // only 1 is rich
      {"\x14X Y", 255, "X  Y"},
  };
  for (const Case& c : cases) EXPECT_EQ(B(toUniString2(E(c.in), c.rich)), c.want) << c.in << " rich " << int(c.rich);
  EXPECT_EQ(B(toUniString2("1 < 2", 1)), "<p>1&nbsp;&lt;&nbsp;2</p>");
}

TEST(TextConv, WidgetTextBack) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"", ""},
      {"R&&D", "R&D"},
      {"R&D", "R&D"},
      {"&&&", "&&"},
      {"X ", "X "},  // the double-width form is not undone
  };
  for (const Case& c : cases) EXPECT_EQ(B(fromUniString(E(c.in))), c.want) << c.in;
  EXPECT_EQ(fromUniString(QString::fromUtf8("caf\u00e9 \u20ac5")), QString::fromUtf8("caf\u00e9 ?5"))
      << "a character above 0xFF has no engine byte";
  // A caption survives the trip to a button and back.
  const std::string caption = "FISH&CHIPS \xe9";
  EXPECT_EQ(B(fromUniString(toUniString(E(caption)))), caption);
}

// Every engine byte but the mark is the ISO 8859-1 character iconv gives for
// it: no byte is read as UTF-8 or through any other table.
TEST(TextConv, BytesAreIso8859_1) {
  iconv_t cd = iconv_open("UTF-8", "ISO-8859-1");
  ASSERT_NE(cd, iconv_t(-1));
  for (int b = 1; b < 256; ++b) {
    if (b == 0x14) continue;
    char in[1] = {char(b)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), size_t(-1)) << b;
    const QString want = QString::fromUtf8(out, op - out);
    const char raw[2] = {char(b), 0};
    EXPECT_EQ(toUniString2(raw, 0), want) << "byte " << b;
    EXPECT_EQ(toUniString(raw), b == '&' ? QString("&&") : want) << "byte " << b;
    EXPECT_EQ(B(fromUniString(want)), std::string(1, char(b))) << "byte " << b;
  }
  iconv_close(cd);
}

// On real widgets: a doubled "&" gives a button no shortcut and shows one "&";
// the rich form shows blanks and angle brackets as written.
TEST(TextConv, WidgetsShowTheTextAsWritten) {
  QPushButton plain(QString("R&D"));
  EXPECT_FALSE(plain.shortcut().isEmpty()) << "a single & is a shortcut mark";
  QPushButton button(toUniString("R&D"));
  EXPECT_TRUE(button.shortcut().isEmpty());

  QLabel label(toUniString2("\x14" "A < B", 1));
  EXPECT_EQ(label.textFormat(), Qt::AutoText);
  QTextDocument doc;
  doc.setHtml(label.text());
  EXPECT_EQ(doc.toPlainText(), QString("A  < B")) << "blanks are kept, not collapsed";
  QTextCursor at(&doc);
  at.setPosition(1);
  EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold) << "the widened character";
  at.setPosition(4);
  EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
}

}  // namespace
