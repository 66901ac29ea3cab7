// Text forms of a print line: two texts left and right, a text centred
// between stars, and double width.
#pragma once

inline constexpr int kRLMsgMaxWidth = 80;

// Lays out `width` characters (at most 80) into `line`: `left` from the
// first column, `right` ending at the last; `left` is cut when both do not
// fit with one blank between them. No terminator is written.
void MkRLMsg(const char* left, const char* right, char* line, int width);

// `text` (at most `length` characters) centred between stars in exactly
// `width` columns; `line` holds width + 1 bytes.
void FillStar(const char* text, int length, char* line, int width);

// Double width: every non-blank character gets the marker 0x14 before it
// (once). dst holds 2 * strlen(src) + 1 bytes.
void MakeDblMsg(char* dst, const char* src);
