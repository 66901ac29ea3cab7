/*
 * Prints the settings of function keys and system option groups as 40-column caption and value
 * lines. The entry points hand ListOnPrinters a callback, from which GroupLines and KeyLines go
 * through the pages of a descriptor; a parallel layout table gives the kind of each row. For each
 * row the current PgmCursor is opened on the record, pointed at the item and read. The row
 * printers then fetch the value through calls such as PgmDigits and PgmFieldValue, which name no
 * record and so depend on those cursor steps. A few shared line builders choose between one line
 * and two.
 */
#include "reports/listings/option_listings.h"

#include <cstring>
#include <string>

#include "optmodel/func_key_types.h"
#include "optmodel/option_desc.h"
#include "optmodel/option_layout.h"
#include "optmodel/option_value.h"
#include "optmodel/sys_opt_tables.h"
#include "reports/listings/listing_frame.h"
#include "reports/listings/pgm_helpers.h"
#include "store/func_key.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kCaptionSize = 80;

struct Split {
  bool two = false;
  char first[kCaptionSize] = {}, second[kCaptionSize] = {};
};

// Without a line break the whole caption is in first and second stays empty. Each part is cut to
// 79 characters.
Split TwoLines(const char* text) {
  Split s;
  s.two = ChkNullStr(text, s.first, s.second, sizeof s.first) == 1;
  return s;
}

// Drops what follows the colon, so "TAX: Y/N" becomes "TAX:" and the chosen text can stand there
// instead.
std::string Label(const char* caption) {
  char out[kCaptionSize];
  SearchColon(caption, out, sizeof out);
  return out;
}

// The right text gets its own length as width and MakeStrMsg cuts the left one to the rest: a
// 9-character text leaves 30 columns for it. A text above 39 characters fills the line and pushes
// the left one out.
void Join(ListingPrinter& out, const char* left, const std::string& right) {
  char line[kListingWidth + 1];
  MakeStrMsg(line, left, right.c_str(), uint16_t(right.size()));
  out.Line("%-40.40s", line);
}

// A caption with a value text to its right (numbers, texts, and choices too
// long for their label): on two lines when they do not fit one.
void CaptionAndText(ListingPrinter& out, const char* caption, const std::string& t) {
  const Split s = TwoLines(caption);
  if (s.two) {
    out.Text(s.first);
    Join(out, s.second, t);
  } else if (std::strlen(caption) + t.size() > 39) {
    // One of the 40 columns is the blank between the parts, so a 30-character caption takes a text
    // of at most 9; a text of 10 goes right-aligned on a line of its own.
    out.Line("%-40.40s", caption);
    out.Line("%40.40s", t.c_str());
  } else {
    Join(out, caption, t);
  }
}

// A label with a choice text to its right.
void ChoiceLines(ListingPrinter& out, const char* caption, const std::string& t) {
  // The length test uses the label up to its colon. When that is too long, the whole caption is
  // printed, since the text then stands below it or beside its second part: a 25-character label
  // with a 15-character text makes 40 and takes this way.
  const std::string label = Label(caption);
  if (label.size() + t.size() > 39) {
    const Split s = TwoLines(caption);
    if (s.two) {
      out.Text(s.first);
      Join(out, s.second, t);
    } else {
      out.Line("%-40.40s", caption);
      out.Line("%40.40s", t.c_str());
    }
    return;
  }
  const Split s = TwoLines(label.c_str());
  if (s.two) {
    out.Text(s.first);
    Join(out, s.second, t);
  } else {
    Join(out, label.c_str(), t);
  }
}

// Group, item kind and byte offset all have to match, so a field at the same offset in another
// group prints as it is.
bool IsSecret(uint16_t code, const PgmItem& item) {
  return code == gen::kGeldkartePassword.file && item.kind == kPgmNumber && item.offset == gen::kGeldkartePassword.byte;
}

std::string NumberText(uint16_t code, const PgmItem& item) {
  // This size value marks a record-number field, whose text is made from the employee count, 0
  // without an allocation record.
  if (item.size == kPgmRecordNumber) {
    const alloc_para* a = MemAllocRec();
    return PgmRecordNumberText(a ? a->uwEmployees : 0u);
  }
  std::string digits = PgmDigits();
  // The test comes before any formatting, so one asterisk is printed for each digit and
  // DisplayNumber never gets the digits.
  if (IsSecret(code, item)) return std::string(digits.size(), '*');
  // DisplayNumber shortens its argument in place and therefore needs a writable copy.
  char text[kNumFieldSize] = {};
  std::snprintf(text, sizeof text, "%s", digits.c_str());
  // Amounts take the system-wide decimals; for plain numbers item.width is the number of decimals.
  const int d = item.kind == kPgmAmount ? PgmSystemDecimals() : item.width;
  return DisplayNumber(text, item.size, uint8_t(d), 0);
}

void YesNoRow(ListingPrinter& out, const char* caption, const PgmItem& item, const char* indent = "",
              bool whole = false) {
  const bool on = PgmYesNo();
  const std::string label = indent + (whole ? std::string(caption) : Label(caption));
  // No choice list, or one that begins with "YES", prints as Y or N in the last column; another
  // pair prints its own text. A null first choice is compared as an empty text and counts as such
  // a pair.
  const bool plain = item.choices == nullptr || std::strcmp(item.choices[0] ? item.choices[0] : "", "YES") == 0;
  if (!plain) {
    ChoiceLines(out, caption, PgmYesNoText(item, on));
    return;
  }
  const char* yn = on ? "Y" : "N";
  const Split s = TwoLines(label.c_str());
  if (s.two) {
    out.Text(s.first);
    out.Line("%-38.38s%2.2s", s.second, yn);
  } else {
    out.Line("%-38.38s%2.2s", label.c_str(), yn);
  }
}

// Opens `desc` on the record of group `code` and walks its pages with the
// layout row `layout`; `row` prints one row.
template <class Row>
void Walk(const PgmDesc& desc, uint16_t code, int layout, Row row) {
  const int file = SysOptRecordFile(code);
  uint8_t* rec = file > 0 ? FileAddr(file) : nullptr;
  // A group code without a record file, a file without an address or a missing file table ends the
  // walk before any row is printed.
  if (rec == nullptr || paxFileTab == nullptr) return;
  // One layout row holds all pages end to end, kLayoutPageEntries for each, and its first entry
  // tells whether the group is a single page.
  const LayoutRow& kinds = PgmOpt_data[size_t(layout)];
  const bool single = kinds[0] == kPageSingle;
  for (int p = 0; p < desc.pages; ++p) {
    // Rows count from 1. A page before the last has kOptPageRows of them and the last page has the
    // items that remain; the second loop condition keeps the index within the page's own layout
    // entries.
    const int limit = single ? desc.items : p < desc.pages - 1 ? kOptPageRows + 1 : desc.items - kOptPageRows * p;
    for (int l = 1; l < limit && l < kLayoutPageEntries; ++l) {
      const int v = OptRowItem(p, l);
      if (v >= desc.items) break;
      PgmCursor& c = PgmCursorNow();
      // Opened again for each row, because a row may itself call Walk, as the hash sub-editor
      // does, and leave the cursor on another descriptor.
      c.Open(desc, rec, uint16_t(paxFileTab[file].size));
      if (!c.Point(v)) continue;
      c.Read();
      row(kinds[size_t(kLayoutPageEntries * p + l)], desc.captions[v] ? desc.captions[v] : "", *c.pxPitem);
    }
  }
}

void Rounding(ListingPrinter& out) {
  uint8_t rec[132] = {};
  GetFileRec(F_GENERAL_OPT, 0, 1, rec, sizeof rec);
  out.Line("      %-8.8s%8.8s%8.8s%8.8s", "RANGE#", "START", "END", "VALUE");
  out.Text("      ------     -----   -----   -----");
  for (int i = 0; i < 5; ++i) {
    // Five ranges of four bytes follow each other from byte 39: start, end, and a value of three
    // digits in the low half of the third byte and the whole fourth. Hexadecimal output shows
    // packed digits as they are, so 01 24 05 00 prints as 01 - 24 = 500.
    const uint8_t* r = rec + 39 + 4 * i;
    char start[3], end[3], value[4];
    std::snprintf(start, sizeof start, "%02x", r[0]);
    std::snprintf(end, sizeof end, "%02x", r[1]);
    std::snprintf(value, sizeof value, "%x%02x", r[2] & 0x0F, r[3]);
    out.Line("        %01d%10s%-2.2s  -  %-2.2s   =  %-3.3s", i + 1, "", start, end, value);
  }
}

// 38 columns, a blank and a one-digit value fill the line. A label above 38 characters gives way
// to the whole caption with the value right-aligned below it.
void BitsRow(ListingPrinter& out, const char* caption, int v) {
  const Split s = TwoLines(caption);
  const std::string label = Label(caption);
  if (s.two) {
    out.Text(s.first);
    out.Line("%-38.38s %d", s.second, v);
  } else if (label.size() <= 38) {
    out.Line("%-38.38s %d", label.c_str(), v);
  } else {
    out.Line("%-40.40s", caption);
    out.Line("%40d", v);
  }
}

void ChoiceRow(ListingPrinter& out, const char* caption, const PgmItem& item, PgmCoding coding) {
  const int v = PgmFieldValue(coding);
  const std::vector<std::string> texts = PgmChoiceTexts(item);
  // A value outside the choice list prints the label with an empty text instead of reading past
  // the list.
  ChoiceLines(out, caption, v >= 0 && size_t(v) < texts.size() ? texts[size_t(v)] : "");
}

void ValueRow(ListingPrinter& out, uint16_t code, const char* caption, const PgmItem& item) {
  switch (item.kind) {
    case kPgmBits1:
    case kPgmBits2:
    case kPgmBits3:
    case kPgmBits4:
    case kPgmBits5: BitsRow(out, caption, PgmFieldValue(PgmCoding::kSysOpt)); break;
    case kPgmChoice: ChoiceRow(out, caption, item, PgmCoding::kSysOpt); break;
    case kPgmNumber:
    case kPgmAmount: CaptionAndText(out, caption, NumberText(code, item)); break;
    case kPgmText: CaptionAndText(out, caption, PgmValueText(PgmCoding::kSysOpt)); break;
    case kPgmSubEditor:
      out.Line("%-40.40s", caption);
      // Below the caption, sub-editor contents are listed for the general options alone. Here
      // item.width tells which sub-editor it is, not a number of decimals.
      if (code != F_GENERAL_OPT) break;
      if (item.width == kSubEditHash) {
        // The hash options have their own descriptor, group code and layout row; of their rows the
        // yes/no ones are printed, indented by six blanks.
        Walk(axGenHashPgm[0], kCodeHash, kHashGroup, [&out](uint16_t kind, const char* cap, const PgmItem& it) {
          if (kind == kRowYesNo) YesNoRow(out, cap, it, "      ");
        });
      } else if (item.width == kSubEditRounding) {
        Rounding(out);
      }
      break;
    default: break;
  }
}

void GroupLines(ListingPrinter& out, int group) {
  const PgmDesc& desc = axOptPgm[group];
  out.Line("%-40.40s", desc.captions[0]);
  std::string heading;
  // desc.code serves twice: as the group whose record is opened and as the index of the layout
  // row.
  Walk(desc, desc.code, desc.code, [&](uint16_t kind, const char* caption, const PgmItem& item) {
    switch (kind) {
      case kRowHeading:
        // A heading equal to the last one is not printed again, so a section whose heading row is
        // repeated on its next page keeps one heading.
        if (heading != caption) out.Line("%-40.40s", caption);
        heading = caption;
        break;
      case kRowValue: ValueRow(out, desc.code, caption, item); break;
      case kRowYesNo: YesNoRow(out, caption, item); break;
      default: break;
    }
  });
  out.Line("%40s", " ");
}

// ---- Function keys ----

constexpr int kFirstUnlisted = 281, kLastUnlisted = 600;
constexpr int kNoSaleCode = 147;
constexpr int kRateDecimalsItem = 6, kRateItem = 3;

bool CurrencyConversion(int code) { return code >= 26 && code <= 30; }
bool PercentKey(int code) { return code >= 157 && code <= 166; }
bool TipKey(int code) { return code >= 232 && code <= 234; }

// The value text of a number or amount of function code `code`.
std::string KeyNumberText(int code, const PgmItem& item, const func_key& rec, int rate_decimals, int item_index) {
  // The item's own size and decimals hold unless one of the three cases below replaces them; the
  // currency rate takes its decimals from another item of the same key.
  int n = item.size, d = item.kind == kPgmAmount ? PgmSystemDecimals() : item.width;
  if (CurrencyConversion(code) && item_index == kRateItem) d = rate_decimals;
  // With bit 0x20 of ubStatus2 clear, the amount has five digits, three of them decimals.
  // DisplayNumber keeps the last five, so 00012500 prints as 12.500.
  if (PercentKey(code) && item.kind == kPgmAmount && !(rec.ubStatus2 & 0x20)) {
    n = 5;
    d = 3;
  }
  // With bit 0x02 of ubStatus1 set, the amount is its last two digits without decimals, so
  // 00000015 prints as 15.
  if (TipKey(code) && item.kind == kPgmAmount && (rec.ubStatus1 & 0x02)) {
    n = 2;
    d = 0;
  }
  std::string digits = PgmDigits();
  char text[kNumFieldSize] = {};
  std::snprintf(text, sizeof text, "%s", digits.c_str());
  return DisplayNumber(text, uint8_t(n), uint8_t(d), 0);
}

// Takes the bits straight from the byte under the cursor, as one row shows six of them. For a key
// that is no tip key, 0x24 prints as N Y N Y N N.
void SixFlagsRow(ListingPrinter& out, int code, const char* caption) {
  PgmCursor& c = PgmCursorNow();
  const uint8_t* p = c.pub_opt_ptr ? c.pub_opt_ptr + c.uw_offset : nullptr;
  if (p == nullptr) return;
  // The sixth flag of a tip key lies in the following byte, which is read when it is still inside
  // the record; otherwise the flag prints as N.
  const bool next = c.uw_offset + 1 < c.uw_size;
  bool flags[6];
  if (TipKey(code)) {
    const uint8_t bits[] = {0x04, 0x08, 0x20, 0x40, 0x80};
    for (int i = 0; i < 5; ++i) flags[i] = p[0] & bits[i];
    flags[5] = next && (p[1] & 0x02);
  } else {
    const uint8_t bits[] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
    for (int i = 0; i < 6; ++i) flags[i] = p[0] & bits[i];
  }
  auto yn = [&](int i) { return flags[i] ? "Y" : "N"; };
  out.Line("%40s", "1 2 3 4 5 6");
  out.Line("%-28.28s%2.2s%2.2s%2.2s%2.2s%2.2s%2.2s", caption, yn(0), yn(1), yn(2), yn(3), yn(4), yn(5));
}

// Codes and key types both count from 1, so the record and the layout row are found at code - 1
// and the descriptor at type - 1. The checks on type and base come before either is used; a key
// that fails one prints nothing.
void KeyLines(ListingPrinter& out, int code) {
  if (code >= kFirstUnlisted && code <= kLastUnlisted) return;
  const int mode = FuncPageMode(code);
  if (mode == kPageNone || mode == kPageMacro) return;
  const int type = FuncKeyTypeOf(code);
  uint8_t* base = FileAddr(F_FUNCKEY);
  if (type < 1 || type > kFuncKeyTypes || base == nullptr) return;
  const PgmDesc& desc = axFuncPgm[type - 1];
  uint8_t* rec = base + sizeof(func_key) * size_t(code - 1);
  func_key key{};
  // The copy gives KeyNumberText the status bytes as a struct, while the cursor reads the record
  // in place.
  std::memcpy(&key, rec, sizeof key);
  PgmCursor& c = PgmCursorNow();
  c.Open(desc, rec, uint16_t(sizeof(func_key)));
  int rate_decimals = 0;
  // The rate is item 3 and its decimals are item 6, so they are fetched before the rows are
  // printed in item order.
  if (CurrencyConversion(code) && kRateDecimalsItem < desc.items && c.Point(kRateDecimalsItem)) {
    for (char ch : PgmDigits()) rate_decimals = rate_decimals * 10 + (ch >= '0' && ch <= '9' ? ch - '0' : 0);
  }
  out.Line("FUNCTION KEY #%3d PROGRAMMING", code);
  out.Line("%-12.12s :%10s%-16.16s", "DEFAULT DESC", "", apubFuncName(code));
  const LayoutRow& kinds = FuncOpt_data[size_t(code - 1)];
  for (int p = 0; p < desc.pages; ++p) {
    const int limit =
        mode == kPageSingle ? desc.items : p < desc.pages - 1 ? kFuncPageRows + 2 : desc.items - kFuncPageRows * p;
    for (int j = 2; j < limit; ++j) {
      // On a page before the last, j runs from 2 to kFuncPageRows + 1, so the next page goes on
      // with the very next item; items 0 and 1 get no row. The kind of row j is at place j - 1 of
      // the page's layout entries.
      const int v = kFuncPageRows * p + j;
      const size_t entry = size_t(kLayoutPageEntries * p + j - 1);
      if (v >= desc.items || entry >= kinds.size()) break;
      c.Open(desc, rec, uint16_t(sizeof(func_key)));
      if (!c.Point(v)) continue;
      c.Read();
      const PgmItem& item = *c.pxPitem;
      const char* caption = desc.captions[v] ? desc.captions[v] : "";
      switch (kinds[entry]) {
        case kRowValue:
          switch (item.kind) {
            case kPgmBits1:
            case kPgmBits2:
            case kPgmBits3:
            case kPgmBits5: BitsRow(out, caption, PgmFieldValue(PgmCoding::kFuncKey)); break;
            case kPgmChoice: ChoiceRow(out, caption, item, PgmCoding::kFuncKey); break;
            case kPgmNumber:
            case kPgmAmount: CaptionAndText(out, caption, KeyNumberText(code, item, key, rate_decimals, v)); break;
            case kPgmText: out.Line("%-23.23s %-16.16s", caption, PgmValueText(PgmCoding::kFuncKey).c_str()); break;
            default: break;
          }
          break;
        // Code 147 prints its captions whole, with what follows the colon; other keys stop at the
        // colon.
        case kRowYesNo: YesNoRow(out, caption, item, "", code == kNoSaleCode); break;
        case kRowSixFlags: SixFlagsRow(out, code, caption); break;
        default: break;
      }
    }
  }
  out.Line("%40s", " ");
}

}  // namespace

int PScanPrt_AllFuncKey(remote_global* ctx, const uint8_t* route, int pass, uint16_t first, uint16_t end) {
  PgmCursorKeep keep;
  return ListOnPrinters(ctx, route, pass, [first, end](ListingPrinter& out) {
    // The loop also ends at the last row of the layout table, which KeyLines indexes by code, and
    // as soon as the printer reports an error.
    for (int code = first + 1; code <= end && code <= kFuncOptRows && out.error() == 0; ++code) KeyLines(out, code);
    return 0;
  });
}

int P_SCAN_Prt_AllFuncKey(uint16_t first, uint16_t end) {
  RunListing([first, end](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_AllFuncKey(ctx, route, pass, first, end);
  });
  return 0;
}

int PScanPrt_PgmSysOpt(remote_global* ctx, const uint8_t* route, int pass, uint16_t group) {
  // Refused before a printer is opened, since GroupLines uses the number as a table index without
  // a check of its own.
  if (group > kAllOptionGroups) return 0;
  PgmCursorKeep keep;
  return ListOnPrinters(ctx, route, pass, [group](ListingPrinter& out) {
    if (group == kAllOptionGroups) {
      for (int g = 0; g < kOptPgmCount; ++g) GroupLines(out, g);
    } else {
      GroupLines(out, group);
    }
    return 0;
  });
}

int P_SCAN_Prt_PgmSysOpt(uint16_t group) {
  RunListing([group](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_PgmSysOpt(ctx, route, pass, group);
  });
  return 0;
}
