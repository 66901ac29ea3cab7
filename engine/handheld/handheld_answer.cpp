/*
 * Builds the answers to the handheld base station and writes them to its serial port:
 * acknowledgements, refusals, the content or total of a check, the open tables and the rows of the
 * handheld database. MakeOrdermanPack puts a body between the frame's head and tail; database
 * bodies come from DbBody and the row functions, the check's content from GetOrdermanTable.
 * OrdermanSendGeneral and OrdermanSendAck send single answers, while RespDbReq sends a table row
 * by row and waits for the acknowledgement of one row before the next. The running frame number is
 * shared by the tasks and is taken under OrdParseLock.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/serial_port.h"
#include "engine/checks/check_split.h"
#include "engine/handheld/handheld.h"
#include "engine/handheld/handheld_lock.h"
#include "engine/handheld/ord_config.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/tax.h"
#include "engine/sale/line_order.h"
#include "engine/tender/subtotal.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/itemz.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

constexpr uint8_t kAckByte = 0x06;
constexpr int kGroups = 99;
constexpr int kGroupRowsMax = 250;
constexpr int kRecallChk1 = 197;
// PLU rows counted per group during one transfer, at index group - 1; RespDbReq clears it before
// the PLU rows start.
uint16_t auwOrdGroupLinks[kGroups];

// A frame's body under construction: never past its buffer, and cut only
// at a whole element.
struct body {
  std::string s;
  bool Put(const std::string& t) {
    // A refused text leaves s as it was, so the caller can stop there and still close its open
    // elements.
    if (s.size() + t.size() > kBodyMax) return false;
    s += t;
    return true;
  }
  static constexpr size_t kBodyMax = 9000;  // head and tail fit in the rest
};

// The escaped text is limited to what a buffer of kOrdBufLen holds with its terminator.
std::string Escaped(const char* text, int n) {
  char out[kOrdBufLen];
  CheckXMLText(text, n, out, sizeof out);
  return out;
}

// Takes a fixed field up to its NUL or n characters and then drops trailing blanks; a field
// without a terminator is fine, and one of blanks gives "".
std::string Trimmed(const char* text, int n) {
  int len = 0;
  while (len < n && text[len] != 0) ++len;
  while (len > 0 && text[len - 1] == ' ') --len;
  return std::string(text, size_t(len));
}

std::string CodeText(const uint8_t* code) {
  char digits[19];
  Bcd2Str(digits, code, 18);
  return digits;
}

// Two BCD bytes make one number of four digits: 0x12 and 0x34 give 1234.
int PluStatus(const price_plu_main& p) { return BcdByte(p.aubStatus[0]) * 100 + BcdByte(p.aubStatus[1]); }

// An empty result means that the row has no readable PLU; the row is then skipped by RespDbReq.
std::string PluRow(int row) {
  const int rec = Inx2Rec(row);
  if (rec < 0) return {};
  price_plu_main p{};
  // The size is the smaller of the structure and the stored record, so a long record cannot
  // overrun p and the part missing from a short one stays zero.
  if (GetFileRec(F_PLU, uint16_t(rec), 1, &p, std::min<size_t>(sizeof p, size_t(PluRecSize()))) < 0) return {};
  ord_cfg_view cfg;
  ReadOrdConfig(&cfg);
  const int group = BcdByte(p.ubGroup);
  // A group outside 1 to 99 is counted in slot 0, together with group 1.
  const int slot = group >= 1 && group <= kGroups ? group - 1 : 0;
  // The first 250 rows of a slot carry their group number, from the 251st on the row says group 0.
  const bool show_group = ++auwOrdGroupLinks[slot] <= kGroupRowsMax;
  char price[16];
  Bcd2Str(price, p.axLevel[0].aubPrice, 8);
  const long price_value = std::strtol(price, nullptr, 10);
  const int first_cook = cfg.CookGroupStatus();
  const int status = PluStatus(p);
  // Cooking group counted from 1: with the first cooking status at 10, status 12 gives 3 and
  // status 9 gives 0. A first status of 0 switches this off.
  const int cook = first_cook != 0 && status >= first_cook ? status - first_cook + 1 : 0;
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(&p);
  // Five side group numbers packed as half bytes, low half first: a byte 0x21 holds 1, then 2.
  const int sides[5] = {raw[54] & 0x0F, raw[54] >> 4, raw[55] & 0x0F, raw[55] >> 4, raw[56] & 0x0F};
  char row_text[256];
  std::snprintf(row_text, sizeof row_text, "%s;%s;%s;%ld;0;%d;0;0;%d;0;%d;%d;%d;%d;%d;%d;0",
                CodeText(p.aubPluCode).c_str(), Escaped(Trimmed(p.acDesc, 20).c_str(), 20).c_str(),
                show_group ? std::to_string(group).c_str() : "0", price_value, 3, 64, cook, sides[0], sides[1],
                sides[2], sides[3], sides[4]);
  return row_text;
}

// The employee row: the operating code travels only when the shop allows
// sending codes to the handhelds (setting handheld.send_codes, off).
std::string EmployeeRow(long row) {
  cashier_rec e{};
  if (GetFileRec(F_CASHIER, uint16_t(row), 1, &e, sizeof e) < 0) return {};
  char code[11] = "0000000000";
  // Without the setting the code field keeps its ten zeros, so the row has the same fields either
  // way.
  if (SettingInt("handheld.send_codes", 0) != 0) Bcd2Str(code, e.aubOpCode, 10);
  char text[96];
  std::snprintf(text, sizeof text, "%ld;%s;%s;0;0;0;0;0;0;1;999999", row + 1,
                Escaped(Trimmed(e.acName, 12).c_str(), 12).c_str(), code);
  return text;
}

// One row of option bits as "number;value". With Options1 at 0x05, row 0 gives 1 + 0x10 + 0x40 =
// 81 and is sent as "1;81". Rows without a case are sent with the value 0.
std::string FlagsRow(long row) {
  ord_cfg_view cfg;
  ReadOrdConfig(&cfg);
  const uint8_t o1 = cfg.Options1(), o2 = cfg.Options2();
  int f = 0;
  switch (row) {
    case 0: f = 1 | (o1 & 0x01 ? 0x10 : 0) | (o1 & 0x02 ? 0x20 : 0) | (o1 & 0x04 ? 0x40 : 0); break;
    case 1: f = 0x59 | (o1 & 0x08 ? 0x02 : 0); break;
    case 2: f = (Opt(gen::kEmployeeSignOn) == 1 ? 1 : 0) | (o1 & 0x10 ? 0x04 : 0); break;
    case 10: f = 0xF8; break;
    case 11: f = 0xFF; break;
    case 12: f = 0x1F; break;
    case 22: f = 1; break;
    // This bit works the other way round: when set, it clears the whole row.
    case 33: f = o1 & 0x02 ? 0 : 0xFF; break;
    case 36: f = 0x6C | (o1 & 0x20 ? 0x01 : 0) | (o1 & 0x40 ? 0x02 : 0); break;
    case 37: f = 4 | (o1 & 0x80 ? 0x20 : 0); break;
    case 38: f = 10 | (o2 & 0x01 ? 0x01 : 0); break;
    default: break;
  }
  return std::to_string(row + 1) + ";" + std::to_string(f);
}

// A record's name: the first n bytes of record `row` of `file`, escaped;
// "" when the record cannot be read.
std::string RecName(int file, long row, int n, int size) {
  uint8_t rec[64] = {};
  // The record number is cut to 16 bits in the call, so a row beyond that must be refused first or
  // it would read another record. The size must not exceed the 64 bytes of rec.
  if (row < 0 || row > 0xFFFF || GetFileRec(file, uint16_t(row), 1, rec, size_t(size)) < 0) return {};
  return Escaped(Trimmed(reinterpret_cast<const char*>(rec), n).c_str(), n);
}

// Rows of the configuration's own lists: a PLU of list `list` (0 categories,
// 1 locations, 2 cooking texts), "NULL" when it is missing.
std::string ListRow(int list, long row, int counter, const char* tail) {
  ord_cfg_view cfg;
  ReadOrdConfig(&cfg);
  const int count = list == 0 ? cfg.Categories() : list == 1 ? cfg.Locations() : cfg.CookTexts();
  std::string name = "NULL";
  // counter picks the entry of the list, while row just gives the number shown; an entry past the
  // list's end keeps "NULL".
  if (counter >= 0 && counter < count) {
    price_plu_main p{};
    int pos = 0;
    if (SrhPLU(&p, cfg.Code(list, counter), &pos) >= 0) name = Escaped(Trimmed(p.acDesc, 20).c_str(), 20);
  }
  return std::to_string(row + 1) + ";" + name + tail;
}

std::string CookGroupRow(long row, int counter) {
  ord_cfg_view cfg;
  ReadOrdConfig(&cfg);
  // counter starts at the first cooking status, not at 0: if that is 10, row 0 takes its name from
  // record 9 and row 1 from record 10. The members are found by row instead.
  std::string r = std::to_string(row + 1) + ";" + RecName(F_PLU_ST, counter - 1, 12, stgrp::kSize);
  const int members = row >= 0 && row < kOrdCookGrps ? std::min<int>(cfg.c.auwCookCnt[row], kOrdCookMembers) : 0;
  for (int i = 0; i < kOrdCookMembers; ++i) {
    r += ';';
    // Unused places are filled with 0, so the row keeps a fixed number of fields.
    r += std::to_string(i < members ? cfg.c.aubCookMember[row][i] : 0);
  }
  return r;
}

std::string SideGroupRow(int counter) {
  orderman_rec rec;
  GetOrderman(&rec);
  if (counter < 0 || counter >= kOrdSideGrps) return {};
  const ord_side_grp& g = rec.axSide[counter];
  std::string r = std::to_string(counter + 1) + ";" + Escaped(Trimmed(g.acName, 20).c_str(), 20);
  // The stored count is held to the size of the PLU array; the places after it are sent as "0".
  const int n = std::min<int>(rec.xCfg.auwSideCnt[counter], kOrdSidePlus);
  for (int i = 0; i < kOrdSidePlus; ++i) {
    r += ';';
    r += i < n ? CodeText(g.aubPlu[i]) : std::string("0");
  }
  return r;
}

std::string MediaRow(long row) {
  // Rows 0 and 1 are function codes 18 and 21, later rows follow from 119: row 2 is 119 and row 17
  // is 134.
  const int code = row == 0 ? 18 : row == 1 ? 21 : int(117 + row);
  char name[64] = {};
  GetFuncDesc(name, code, 0, 0, 0);
  return std::to_string(row + 1) + ";" + Escaped(Trimmed(name, int(sizeof name)).c_str(), 40) + ";0;0;0;0;0";
}

std::string ErrorRow(long row) {
  char text[64] = {};
  // Row r holds the text of error -(r + 1) and is numbered r, not r + 1. This matches the cause in
  // a refusal: error -14 is sent as cause 13, and row 13 has its text.
  ErrorText(GetORDpxgp(), int(-(row + 1)), text, sizeof text);
  return std::to_string(row) + ";" + Escaped(text, int(sizeof text));
}

std::string PrinterRow(long row) {
  std::string name = RecName(F_SYS_PRT_ROUTE, row, 10, 16);
  if (name.empty()) name = "PRT#" + std::to_string(row + 1);
  return std::to_string(row + 1) + ";" + name;
}

// The open checks as numbers separated by ";": every employee's, or the
// clerk's own when the configuration lists one clerk's tables.
std::string OpenTables(long clerk) {
  ord_cfg_view cfg;
  ReadOrdConfig(&cfg);
  // Employee 0 asks for the checks of everyone; a clerk number that does not fit 16 bits falls
  // back to that too.
  const int employee = (cfg.Options2() & kOrdOpt2TableListOwn) && clerk > 0 && clerk < 0x10000 ? int(clerk) : 0;
  std::string out;
  for (const CheckNo& n : CheckNumbersOf(GetORDpxgp(), F_CHK_TBL1, kRecallChk1, employee)) {
    char digits[11];
    Bcd2Str(digits, n.data(), 10);
    // Leading zeros go, but the last digit stays: "0000000012" becomes "12" and ten zeros become
    // "0".
    const char* p = digits;
    while (*p == '0' && p[1] != 0) ++p;
    if (!out.empty()) out += ";";
    out += p;
  }
  return out;
}

std::string Wrap(int kind, const std::string& row) {
  return std::string(xOrderCmd[kind].acOpen) + row + xOrderCmd[kind].acClose;
}

// The body of a database row; empty when the row has nothing to send.
std::string DbBody(int kind, long value, uint16_t* counter) {
  // The kinds that read a configured list advance the counter themselves, once per row built, and
  // use the value from before. The other kinds go by value alone.
  const int at = *counter;
  switch (kind) {
    case OT_COOKS:
      ++*counter;
      return Wrap(kind, ListRow(2, value, at, ";24"));
    case OT_LOCS:
      ++*counter;
      return Wrap(kind, ListRow(1, value, at, ";0;0"));
    case OT_CATEG:
      ++*counter;
      return Wrap(kind, ListRow(0, value, at, ";0"));
    case OT_COOKGRPS:
      ++*counter;
      return Wrap(kind, CookGroupRow(value, at));
    case OT_SIDEGRPS:
      ++*counter;
      return Wrap(kind, SideGroupRow(at));
    case OT_GROUPS:
      return Wrap(kind, std::to_string(value + 1) + ";" + RecName(F_GROUP, value, 12, 16) + ";0;0;0");
    case OT_MEDIAS:
      return Wrap(kind, MediaRow(value));
    case OT_ERRORS:
      return Wrap(kind, ErrorRow(value));
    case OT_PRINTERS:
      return Wrap(kind, PrinterRow(value));
    case OT_CLERKS: {
      const std::string r = EmployeeRow(value);
      // A missing record must stay empty without its tags, as an empty body is what makes
      // MakeOrdermanPack return 0.
      return r.empty() ? r : Wrap(kind, r);
    }
    case OT_MGROUPS:
      return Wrap(kind, "1;MAIN GROUP#1;0");
    case OT_PLUS: {
      const std::string r = PluRow(int(value));
      return r.empty() ? r : Wrap(kind, r);
    }
    case OT_FLAGS:
      return Wrap(kind, FlagsRow(value));
    case OT_TABLES:
      return Wrap(kind, std::to_string(value + 1) + ";0;0;0;0");
    default:
      return {};
  }
}

}  // namespace

// Stops at a NUL or after n characters. The result is terminated even when cut, so cap must be at
// least 1.
int CheckXMLText(const char* text, int n, char* out, int cap) {
  int len = 0;
  for (int i = 0; i < n && text[i] != 0; ++i) {
    const char* rep = nullptr;
    switch (text[i]) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '\'': rep = "&apos;"; break;
      case '"': rep = "&quot;"; break;
      default: break;
    }
    const int add = rep ? int(std::strlen(rep)) : 1;
    // A replacement goes in whole or not at all: with cap 6, "A&" gives "A", since 1 + 5
    // characters leave no room for the terminator.
    if (len + add >= cap) break;
    if (rep) std::memcpy(out + len, rep, size_t(add));
    else out[len] = text[i];
    len += add;
  }
  out[len] = 0;
  return len;
}

// Writes the open check as nested elements followed by its subtotal. Condiments and cooking texts
// belong to an item by their position after it, which is why the lines are put in order before the
// walk.
int GetOrdermanTable(remote_global* ctx, char* out, int cap) {
  out[0] = 0;
  PutLinesInOrder(ctx);
  const alloc_para* alloc = MemAllocRec();
  // Without an open check, its item table or the soft check option, out stays empty and the length
  // is 0.
  if (!ctx->ubChkOpen1 || ctx->pxItemzTbl == nullptr || alloc == nullptr || !(alloc->ubFlags1 & kAllocSoftCheck))
    return 0;
  const itemz_tbl* t = ctx->pxItemzTbl;
  ord_cfg_view cfg;
  ReadOrdConfig(&cfg);
  body b;
  b.s.reserve(size_t(cap));
  bool plu_open = false;
  int cat_note = 0;
  for (int i = 0; i < t->count; ++i) {
    const itemz_rec* r = reinterpret_cast<const itemz_rec*>(t->items + size_t(i) * sizeof(itemz_rec));
    if (r->ubType != ITM_PLU) continue;
    const int loc = CheckCatLoc(r->aubCode, 0);
    if (loc >= 0) {
      if (!b.Put("<LOCATION>" + std::to_string(loc + 1) + "</LOCATION>")) break;
      continue;
    }
    if (const int cat = CheckCatLoc(r->aubCode, 1); cat >= 0) {
      // A category is not sent by itself but held, counted from 1 so that 0 means none, and
      // written into the next item that is sent.
      cat_note = cat + 1;
      continue;
    }
    // An item skipped here does not use up the held category; it goes to the next item sent.
    if (r->slQty == 0 || (r->ubFlag7 & 0x03)) continue;
    price_plu_main p{};
    if (GetFileRec(F_PLU, r->uwPluRec, 1, &p, std::min<size_t>(sizeof p, size_t(PluRecSize()))) < 0) continue;
    uint8_t st[36] = {};
    const bool child = ReadKpStatus(r->uwStatus, st) && (st[13] & stgrp::kCondiment);
    std::string e;
    // A main item is left open after it is written, so that the condiments after it fall inside.
    // The next main item closes it, or the end of the walk does.
    if (!child && plu_open) e += "</PLU>";
    e += child ? "<CPLU>" : "<PLU>";
    e += CodeText(r->aubCode);
    if (r->ubSeat != 0 && r->ubSeat != 0x10) e += "<SEAT>" + std::to_string(r->ubSeat) + "</SEAT>";
    if (cat_note) e += "<CAT>" + std::to_string(cat_note) + "</CAT>";
    e += "<PRIC>" + std::to_string(long(r->slPrice)) + "</PRIC>";
    e += "<MUL>" + std::to_string(long(r->slQty) * 10) + "</MUL>";
    // The low three bits choose the price level modulo 5: 0 and 5 take the first entry, 7 takes
    // entry 2.
    e += "<PLEV>" + std::to_string(p.axLevel[r->ubFlag29 & 0x07 ? (r->ubFlag29 & 0x07) % 5 : 0].ubLevel) + "</PLEV>";
    // Collects the cooking texts up to the next PLU line; j is left on that line.
    int j = i + 1;
    for (; j < t->count; ++j) {
      const itemz_rec* c = reinterpret_cast<const itemz_rec*>(t->items + size_t(j) * sizeof(itemz_rec));
      if (c->ubType == ITM_PLU) break;
      if (c->ubType != ITM_TEXT) continue;
      const char* text = reinterpret_cast<const char*>(c) + 30;
      e += "<COOK>" + Escaped(Trimmed(text, 15).c_str(), 15) + "</COOK>";
    }
    if (child) e += "</CPLU>";
    // A check larger than the frame is cut after its last whole element.
    if (!b.Put(e)) break;
    cat_note = 0;
    // Set after Put has accepted the text, so a refused first item leaves no closing tag without
    // its opening one.
    if (!child) plu_open = true;
    // The loop's own step then lands on the PLU line where the inner loop stopped.
    i = j - 1;
  }
  if (plu_open) b.s += "</PLU>";
  tax_able sale;
  std::memcpy(&sale, ctx->aubTaxBlk, sizeof sale);
  b.s += "<SUBTOTAL>" + std::to_string(long(GetSbtlAmt(ctx, &sale, 0, 0))) + "</SUBTOTAL>";
  const int n = std::min<int>(int(b.s.size()), cap - 1);
  std::memcpy(out, b.s.data(), size_t(n));
  out[n] = 0;
  return n;
}

// Returns the frame's length, or 0 when there is nothing to send or it does not fit. frame must
// hold kOrdBufLen bytes; counter is used by the database kinds alone.
int MakeOrdermanPack(int port, char* frame, int kind, long value, uint16_t* counter, const char* ack_id) {
  int len;
  {
    // The kept texts change when the receive task takes a frame meanwhile.
    std::lock_guard lock(OrdParseLock());
    char id[16];
    if (kind == OT_ACK_E) {
      // An acknowledgement repeats the ID of the received frame and uses up no number of its own.
      std::snprintf(id, sizeof id, "%s", ack_id != nullptr ? ack_id : xOrdBuf.acId);
    } else {
      std::snprintf(id, sizeof id, "%d", uwOrderIdx);
      // Numbers run from 0 to 999 and start again at 0. The number is used up even if the frame
      // turns out empty below and is not sent.
      uwOrderIdx = uint16_t(uwOrderIdx >= 999 ? 0 : uwOrderIdx + 1);
    }
    len = OrdFrameHead(frame, id);
  }
  // Relies on the database kinds standing together in their enumeration, from OT_CLERKS to
  // OT_TICKET; a new one has to go between them.
  const bool db = kind >= OT_CLERKS && kind <= OT_TICKET;
  std::string bodytext;
  switch (kind) {
    case OT_ACK_E: bodytext = "<ACK/>"; break;
    case OT_NAK_E: bodytext = "<NAK/>"; break;
    case OT_DB_END: bodytext = "<DB_END/>"; break;
    // Errors are negative and causes count from 0: -1 becomes 0 and -302 becomes 301.
    case OT_NAK2: bodytext = "<NAK><CAUSE>" + std::to_string(-value - 1) + "</CAUSE></NAK>"; break;
    case OT_TABLECONT:
    case OT_SUBTOTAL: {
      // The acknowledge byte goes straight to the port here, while the frame is still being built,
      // so building this kind has an effect on the line.
      SerialWrite(port, &kAckByte, 1, 0);
      remote_global* ctx = GetORDpxgp();
      bodytext = "<CLERK>" + Escaped(xOrdBuf.acClerk, kOrdTextLen) + "<TABLE>" + Escaped(xOrdBuf.acTable, kOrdTableLen);
      if (kind == OT_TABLECONT) {
        std::vector<char> table(kOrdBufLen);
        GetOrdermanTable(ctx, table.data(), int(body::kBodyMax) - 200);
        bodytext += table.data();
      } else {
        bodytext += "<SUBTOTAL>";
        SerialWrite(port, &kAckByte, 1, 0);
        int done = 0;
        bodytext += std::to_string(GetCurrentTendTotal(ctx, &done)) + "</SUBTOTAL>";
      }
      bodytext += "</TABLE></CLERK>";
      break;
    }
    case OT_OPENTABLES:
      bodytext = "<OPENTABLES><CLERK>" + std::to_string(value) + "<TABLE>" + Escaped(OpenTables(value).c_str(), kOrdBufLen) +
                 "</TABLE></CLERK></OPENTABLES>";
      break;
    default:
      if (db) {
        bodytext = DbBody(kind, value, counter);
        if (bodytext.empty()) return 0;
        bodytext = "<DB_SEND>" + bodytext + "</DB_SEND>";
      }
      break;
  }
  // Leaves 32 bytes for the tail and gives up the whole frame if the body would reach into them,
  // instead of cutting it.
  if (len + int(bodytext.size()) >= kOrdBufLen - 32) return 0;
  std::memcpy(frame + len, bodytext.data(), bodytext.size());
  len += int(bodytext.size());
  const int total = OrdFrameTail(frame, len);
  return total < 0 ? 0 : total;
}

int OrdermanSendGeneral(int port, int kind, long value) {
  // The receive task answers in busy mode while the order task answers too:
  // each builds its frame in its own buffer.
  std::vector<char> frame(2 * kOrdBufLen, 0);
  int len = 0;
  uint16_t counter = 0;
  // A subtotal is sent behind an acknowledgement frame in the same write, which is why the buffer
  // has room for two frames.
  if (kind == OT_SUBTOTAL) len = MakeOrdermanPack(port, frame.data(), OT_ACK_E, 0, &counter);
  len += MakeOrdermanPack(port, frame.data() + len, kind, value, &counter);
  if (len == 0) return 0;
  return SerialWrite(port, reinterpret_cast<const uint8_t*>(frame.data()), len, 0);
}

// Takes the ID from the caller because the one kept in xOrdBuf changes when another frame is
// received.
int OrdermanSendAck(int port, const char* id) {
  std::vector<char> frame(kOrdBufLen, 0);
  uint16_t counter = 0;
  const int len = MakeOrdermanPack(port, frame.data(), OT_ACK_E, 0, &counter, id);
  if (len == 0) return 0;
  return SerialWrite(port, reinterpret_cast<const uint8_t*>(frame.data()), len, 0);
}

// Chooses the row kind and count of the request, then sends the rows in turn. An end mark closes
// the transfer in every case: after the last row, for a request with no rows or an unknown one,
// and when an acknowledgement stayed out.
void RespDbReq(int port, int request) {
  ord_cfg_view cfg;
  ReadOrdConfig(&cfg);
  const bool cook = cfg.CookGroupStatus() != 0;
  int kind = 0;
  long rows = 0;
  uint16_t counter = 0;
  switch (request) {
    case OT_CLERKS_REQ: {
      const alloc_para* a = MemAllocRec();
      kind = OT_CLERKS;
      rows = a ? a->uwEmployees : 0;
      break;
    }
    case 19: kind = OT_COOKS; rows = cook ? cfg.CookTexts() : 0; break;
    case 21: kind = OT_MGROUPS; rows = 1; break;
    case 22: kind = OT_GROUPS; rows = kGroups; break;
    case OT_PLUS_REQ:
      kind = OT_PLUS;
      rows = PluCount();
      // Without this a second transfer would go on from the old counts and send group 0 too early.
      std::memset(auwOrdGroupLinks, 0, sizeof auwOrdGroupLinks);
      break;
    case 24: kind = OT_PRINTERS; rows = 40; break;
    case 26: kind = OT_LOCS; rows = cfg.Locations(); break;
    case 27: kind = OT_MEDIAS; rows = 18; break;
    case 28:
      kind = OT_COOKGRPS;
      rows = cook ? std::min<int>(cfg.c.uwCookGrpCnt, kOrdCookGrps) : 0;
      // CookGroupRow finds its names from this status number; the other lists start at 0.
      counter = uint16_t(cfg.CookGroupStatus());
      break;
    case 29: kind = OT_SIDEGRPS; rows = cfg.SideGroupStatus() != 0 ? std::min<int>(cfg.c.uwSideGrpCnt, kOrdSideGrpsUsed) : 0; break;
    case 32: kind = OT_CATEG; rows = cook ? cfg.Categories() : 0; break;
    case 33: kind = OT_FLAGS; rows = 39; break;
    case 35: kind = OT_ERRORS; rows = 219; break;
    default: break;
  }
  std::vector<char> frame(kOrdBufLen, 0);
  for (long r = 0; r < rows; ++r) {
    // Cleared before the frame is written: an acknowledgement left from earlier must not pass for
    // this row's, and a quick one must not be wiped after it came.
    ClearOrdermanAck();
    const int len = MakeOrdermanPack(port, frame.data(), kind, r, &counter);
    // A row without content is passed over without waiting, as no acknowledgement would come for
    // it.
    if (len == 0) continue;
    DspNotification(GetECRpxgp(), (std::string("SEND ") + xOrderCmd[kind].acOpen).c_str());
    SerialWrite(port, reinterpret_cast<const uint8_t*>(frame.data()), len, 0);
    // No acknowledgement in time: the rows not sent yet are dropped.
    if (!WaitOrdermanAck()) break;
  }
  OrdermanSendGeneral(port, OT_DB_END, 0);
}

key_event xOrdHandOffKey{};

void RunHandheldHandOff() {
  const key_event ev = xOrdHandOffKey;
  // The event is copied and emptied before the answer is sent, so a second call does not send it
  // again. Events with another code are dropped.
  xOrdHandOffKey = key_event{};
  // The digit bytes hold plain numbers here, not characters; the casts keep values above 127 from
  // turning negative.
  if (ev.swCode == kOrdRequest) OrdermanSendGeneral(uint8_t(ev.acDigits[0]), uint8_t(ev.acDigits[1]), 0);
}
