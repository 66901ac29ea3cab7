// Text between the engine and the widgets. Engine text is a NUL-terminated
// single-byte string, byte b being the character b (ISO 8859-1 both ways);
// 0x14 before a character marks it double width. Carried in a QString, each
// byte is one character below 0x100.
#pragma once
#include <QString>

// Engine text to a button caption: a widened character becomes the character
// and a blank, and every "&" is doubled so that it is no shortcut mark. A
// width other than 0 converts at most that many bytes (no padding; a negative
// width converts the whole text).
QString toUniString(const QString& text, int width = 0);
// Engine text to label or list text: rich 1 gives rich text ("<p>...</p>",
// widened characters in bold and followed by a blank, blanks and angle
// brackets escaped); any other value the plain form of toUniString, with no
// "&" doubling and no cut.
QString toUniString2(const QString& text, unsigned char rich);
// Widget text back to engine text: "&&" becomes "&". A widened character
// stays the character and a blank. Characters without an engine byte (above
// 0xFF) become "?".
QString fromUniString(const QString& text);

// The same for a byte string straight from the engine, read as ISO 8859-1
// (a plain const char* would otherwise reach QString as UTF-8).
QString toUniString(const char* text, int width = 0);
QString toUniString2(const char* text, unsigned char rich);
