/*
 * Turns the address of a packed-BCD field that failed into a message an operator can act on.
 * FindFieldPlace maps the address to file, record and byte, DamagedFieldLines words that place
 * with the help of the table of report kinds, and ExplainDamagedField joins the two and sends the
 * lines to the console and the journal. A place is reported once while the program runs, so
 * repeated failures on the same field don't flood the paper.
 */
#include "engine/totals/damaged_total.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/paper/journal_lines.h"
#include "platform/console.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/report_short_names.h"

namespace {

// The totals a report kind keeps, the report whose Z resets them, and
// whether its records are rows of whole counters (count, then amount).
struct kind_text {
  int kind;
  const char* name;
  int report;
  bool counters;
};
constexpr kind_text kKinds[] = {
    {RK_GROUP, "GROUP TOTALS", 17, true},          {RK_FIN, "FINANCIAL TOTALS", 1, true},
    {RK_TIME, "SALES BY TIME TOTALS", 2, false},   {RK_EMP, "EMPLOYEE TOTALS", 13, true},
    {RK_CLKIO, "TIME KEEPING TOTALS", 51, false},  {RK_PLU, "PLU TOTALS", 3, false},
    {RK_DAILY, "DAILY SALES TOTALS", 24, true},    {RK_GRTM, "GROUPS BY TIME TOTALS", 25, false},
    {RK_DEST1, "DESTINATION1 TOTALS", 26, false},  {RK_DEST2, "DESTINATION2 TOTALS", 27, false},
    {RK_DEST3, "DESTINATION3 TOTALS", 28, false},  {RK_DEST4, "DESTINATION4 TOTALS", 29, false},
    {RK_DEST5, "DESTINATION5 TOTALS", 30, false},  {RK_DEST6, "DESTINATION6 TOTALS", 31, false},
    {RK_DEST7, "DESTINATION7 TOTALS", 32, false},  {RK_DEST8, "DESTINATION8 TOTALS", 33, false},
    {RK_DEST9, "DESTINATION9 TOTALS", 34, false},  {RK_DEST10, "DESTINATION10 TOTALS", 35, false},
    {RK_TRACK1, "TRACK 1 TOTALS", 36, false},      {RK_TRACK2, "TRACK 2 TOTALS", 37, false},
    {RK_TRACK3, "TRACK 3 TOTALS", 38, false},      {RK_TRACK4, "TRACK 4 TOTALS", 39, false},
    {RK_INV, "INVENTORY TOTALS", 53, false},       {RK_PMIX, "PRODUCT MIX TOTALS", 47, false},
    {RK_LABOUR, "LABOR GROUP TOTALS", 22, false},  {RK_SHIFT1, "SHIFT 1 TOTALS", 52, true},
    {RK_SHIFT2, "SHIFT 2 TOTALS", 52, true},       {RK_SHIFT3, "SHIFT 3 TOTALS", 52, true},
    {RK_SHIFT4, "SHIFT 4 TOTALS", 52, true},       {RK_CUSTOM, "CUSTOM REPORT TOTALS", 65, true},
    {RK_STATION, "STATION TOTALS", 49, true},      {RK_GRPEMP, "GROUPS BY EMP. TOTALS", 16, true},
    {RK_MNM, "MIX & MATCH TOTALS", 11, false},
};

// A null result is expected for kinds missing from the table; DamagedFieldLines then falls back to
// the plain file name and byte position.
const kind_text* KindText(int kind) {
  for (const kind_text& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The end is exclusive: the first byte after the area no longer belongs to it. A missing or empty
// area contains nothing.
bool Within(const uint8_t* base, size_t bytes, const uint8_t* p) {
  return base != nullptr && bytes > 0 && p >= base && p < base + bytes;
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  char text[96];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

// The report's short name without its padding.
std::string ReportName(int report) {
  // Report numbers start at 1 and the name table at 0. A number outside the table yields an empty
  // name.
  if (report < 1 || report > kReportNameCount) return "";
  std::string name = apubRepName[report - 1];
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::mutex g_mu;
// Holds the file, record and offset of the places already reported, guarded by g_mu. Entries are
// never removed, so a field that is cleared and damaged again stays silent until a restart.
std::set<std::tuple<int, int, int>> g_explained;

}  // namespace

bool FindFieldPlace(remote_global* ctx, const void* at, field_place* place) {
  const auto* p = static_cast<const uint8_t*>(at);
  if (p == nullptr || paxFileTab == nullptr) return false;
  for (int f = 1; f < kFileCount; ++f) {
    const uint8_t* base = nullptr;
    size_t size = 0;
    // The context's own copy of a file is tried before the shared one. File 0 is left out of the
    // search, and the first area that contains the address wins.
    if (ctx != nullptr && RamFileTab(ctx) != nullptr) {
      const ram_file_entry& r = RamFileTab(ctx)[f];
      if (r.size != 0 && Within(r.addr, size_t(r.max) * r.size, p)) base = r.addr, size = r.size;
    }
    if (base == nullptr) {
      const file_entry& e = paxFileTab[f];
      uint8_t* mem = e.max != 0 && e.size != 0 && e.addr != 0 ? FileAddr(f) : nullptr;
      if (Within(mem, size_t(e.max) * e.size, p)) base = mem, size = e.size;
    }
    if (base == nullptr) continue;
    // The distance from the start splits into record and byte, both from 0: with 50-byte records,
    // 120 bytes in is record 2, byte 20.
    const size_t off = size_t(p - base);
    *place = {f, int(off / size), int(off % size)};
    return true;
  }
  return false;
}

std::vector<std::string> DamagedFieldLines(const field_place& place) {
  std::vector<std::string> lines;
  int kind = -1, level = 0;
  const kind_text* text = RepFileKind(place.file, &kind, &level) ? KindText(kind) : nullptr;
  lines.push_back("DAMAGED VALUE, SALE NOT POSTED");
  const alloc_para* a = MemAllocRec();
  if (text == nullptr || a == nullptr) {
    const char* name = place.file < kFileNameCount && FileName[place.file] ? FileName[place.file] : "";
    lines.push_back(Format("FILE %d %.24s", place.file, name));
    lines.push_back(Format("RECORD %d BYTE %d", place.record, place.offset));
    return lines;
  }
  // A counter is c bytes long with its count in the first n. If c were 8 and n 3, offset 21 would
  // lie in counter 3 (21 / 8 + 1) at byte 5, which is past the count and so in the AMOUNT.
  const int c = CounterSize(*a), n = CountSize(*a);
  const bool per_level = level < kLevelC;
  lines.push_back(per_level ? Format("%s LEVEL %d", text->name, level + 1) : Format("%s", text->name));
  if (text->counters && c > 0) {
    const char* part = place.offset % c >= n ? "AMOUNT" : "COUNT";
    lines.push_back(Format("FILE %d RECORD %d COUNTER %d %s", place.file, place.record, place.offset / c + 1, part));
  } else {
    lines.push_back(Format("FILE %d RECORD %d BYTE %d", place.file, place.record, place.offset));
  }
  // The Z number is the level plus one, so this line makes sense only for kinds kept per level
  // with a report to clear them. It is cut to 40 characters.
  if (text->report != 0 && per_level)
    lines.push_back(Format("CLEAR: Z%d OF REPORT %02d %s", level + 1, text->report, ReportName(text->report).c_str())
                        .substr(0, 40));
  lines.push_back("OR MEMORY CLEAR 2 (ALL TOTALS)");
  return lines;
}

// Returns 1 when the lines were issued, and 0 when the address lies in no known file or the place
// was reported before.
int ExplainDamagedField(remote_global* ctx) {
  field_place place;
  if (!FindFieldPlace(ctx, BcdBadField(), &place)) return 0;
  // Forgotten once the place is known, even if it turns out to be a repeat, so that a later call
  // doesn't take up the old address again.
  BcdForgetBadField();
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // The insert both tests and records the place in one step under the lock, so of two threads
    // with the same place one reports it. The lock is released before the printing.
    if (!g_explained.insert({place.file, place.record, place.offset}).second) return 0;
  }
  const std::vector<std::string> lines = DamagedFieldLines(place);
  std::string console;
  for (const std::string& l : lines) console += (console.empty() ? "" : "; ") + l;
  ConsolePrintf("%s\n", console.c_str());
  // With register number 0 the message goes to the console alone.
  if (GetRegNum() != 0)
    for (const std::string& l : lines) {
      const std::string text = "\x13" + l;
      PrintJournalLines(ctx, text.c_str(), int(text.size()), 1);
    }
  return 1;
}
