#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/order_marks.h"
#include "engine/handheld/handheld.h"
#include "engine/handheld/handheld_lock.h"
#include "engine/handheld/ord_config.h"
#include "platform/timer_wake.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"

ord_key xOrdKey{};
std::atomic<uint8_t> ubOrdLock{0};
uint16_t uwOrderIdx = 0;
uint8_t ubBillPrice = 0;
uint16_t uwSplitNum = 0;
uint8_t ubOrdBackup = 0;
uint8_t aubOrdChkNo[5] = {};
uint16_t uwOrdCateg = 0;
uint8_t ubOrdErr = 0;
uint8_t ubOrdClrChkNo = 0;

std::recursive_mutex& OrdParseLock() {
  static std::recursive_mutex mu;
  return mu;
}

namespace {

constexpr int kGoOn = -301;
constexpr int kDrop = -302;
constexpr uint8_t kOrderRunning = 0x01;
constexpr int kMaxCooks = 10;  // cooking texts an item or a child keeps
constexpr int kMaxChildEntries = 20;
constexpr int kCheckDigits = 10;  // digits of a guest check's number

bool Room() { return xOrdKey.swCount < kOrdKeys; }
int Free() { return kOrdKeys - xOrdKey.swCount; }

// Writes key and text into the next free entry without counting it.
void SetNext(uint16_t key, const char* text) {
  const int i = xOrdKey.swCount;
  xOrdKey.auwKey[i] = key;
  std::memset(xOrdKey.aacData[i], 0, kOrdDataLen);
  std::memcpy(xOrdKey.aacData[i], text, strnlen(text, kOrdDataLen - 1));
  xOrdKey.auwCatLink[i] = 0;
}

bool Add(uint16_t key, const char* text, uint16_t cat = 0) {
  if (!Room()) return false;
  SetNext(key, text);
  xOrdKey.auwCatLink[xOrdKey.swCount] = cat;
  ++xOrdKey.swCount;
  return true;
}

// The value behind the tag that starts at `at` (tag text of length len).
std::string ValueAt(const char* text, int end, int at, int len) {
  std::string v;
  for (int i = at + len; i < end && text[i] != '<' && text[i] != 0; ++i) v.push_back(text[i]);
  return v;
}

// The value as ExtractMsg takes it: "" when longer than kOrdMsgMax.
std::string Msg(const char* text, int end, int at, int len) {
  std::string v = ValueAt(text, end, at, len);
  return int(v.size()) > kOrdMsgMax ? std::string() : v;
}

int TagLen(int tag, int closing) { return closing ? xOrderCmd[tag].ubCloseLen : xOrderCmd[tag].ubOpenLen; }

bool Digits(const std::string& s, int max) {
  if (s.empty() || int(s.size()) > max) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

long Number(const std::string& s) { return Digits(s, 9) ? std::strtol(s.c_str(), nullptr, 10) : -1; }

// A decimal number as 5 bytes of packed BCD, right-aligned.
void ToBcd5(const std::string& digits, uint8_t out[5]) {
  std::memset(out, 0, 5);
  int pos = 9;
  for (int i = int(digits.size()) - 1; i >= 0 && pos >= 0; --i, --pos) {
    const uint8_t d = uint8_t(digits[size_t(i)] >= '0' && digits[size_t(i)] <= '9' ? digits[size_t(i)] - '0' : 0);
    out[pos / 2] |= pos % 2 ? d : uint8_t(d << 4);
  }
}

// A decimal code as 9 bytes of packed BCD, right-aligned (18 digits).
void ToBcd9(const std::string& digits, uint8_t out[9]) {
  std::memset(out, 0, 9);
  int pos = 17;
  for (int i = int(digits.size()) - 1; i >= 0 && pos >= 0; --i, --pos) {
    const char c = digits[size_t(i)];
    const uint8_t d = uint8_t(c >= '0' && c <= '9' ? c - '0' : 0);
    out[pos / 2] |= pos % 2 ? d : uint8_t(d << 4);
  }
}

int TenderKey(long medium) {
  if (medium == 1) return 18;
  if (medium == 2) return 21;
  return medium >= 3 && medium <= 18 ? int(116 + medium) : 0;
}

int Find(const char* text, int from, int end, const char* what) {
  const int n = int(std::strlen(what));
  for (int i = from; i + n <= end; ++i)
    if (std::memcmp(text + i, what, size_t(n)) == 0) return i;
  return -1;
}

// Next '<' at or after from, end when none.
int NextTag(const char* text, int from, int end) {
  while (from < end && text[from] != '<') ++from;
  return from;
}

// The next known tag at or after *pos (unknown '<' passed over): its number,
// with *pos at its '<' and *closing set; -1 at the end of the text.
int NextKnownTag(const char* text, int* pos, int end, int* closing) {
  for (;;) {
    *pos = NextTag(text, *pos, end);
    if (*pos >= end) return -1;
    const int tag = SrhOrderCmd(text + *pos, closing);
    if (tag != kOrdTags) return tag;
    ++*pos;
  }
}

// A table value (blanks already zeros) as a guest check's number: 0, or the
// error it is refused with. The check takes 1 to 10 digits, not all zeros.
int TableNumberError(const std::string& t) {
  if (int(t.size()) > kCheckDigits) return kErrRangeOver;
  bool zero = true;
  for (char c : t) {
    if (c < '0' || c > '9') return kErrBadValue;
    if (c != '0') zero = false;
  }
  return zero ? kErrCheckNumberRequired : 0;
}

// The first table value of an element (from its opening tag at `from` to its
// closing tag `close`) that no guest check can take: the error it is refused
// with, or 0. Each <SOURCE> (and a transfer's <DEST>) is looked at whole,
// blanks as zeros.
int ElementTablesError(const char* text, int end, int from, int close) {
  int pos = from + xOrderCmd[close].ubOpenLen;
  for (;;) {
    int closing = 0;
    const int tag = NextKnownTag(text, &pos, end, &closing);
    if (tag < 0 || (closing && tag == close)) return 0;
    const int len = TagLen(tag, closing);
    if (!closing && (tag == OT_SOURCE || (tag == OT_DEST && close == OT_TRANSFER))) {
      std::string t = ValueAt(text, end, pos, len);
      FillZero(t.data(), 0);
      if (const int rc = TableNumberError(t); rc < 0) return rc;
    }
    pos += len;
  }
}

// Whether two check numbers (digits only) are the same number.
bool SameNumber(const std::string& a, const std::string& b) {
  const size_t i = std::min(a.find_first_not_of('0'), a.size());
  const size_t j = std::min(b.find_first_not_of('0'), b.size());
  return a.compare(i, std::string::npos, b, j, std::string::npos) == 0;
}

// Tags a frame may hold and still be served while the order task works: the
// head, the handheld's acknowledgements and its connect poll. Any other tag
// asks the order task for work.
bool ServedWhileBusy(int tag) {
  switch (tag) {
    case OT_OM:
    case OT_INF:
    case OT_VER:
    case OT_FROM:
    case OT_ID:
    case OT_ACK:
    case OT_NAK:
    case OT_CON:
    case OT_CAUSE:
    case OT_CHK:
      return true;
    default:
      return false;
  }
}

}  // namespace

void FillZero(char* text, int n) {
  const int len = n == 0 ? int(std::strlen(text)) : n;
  for (int i = 0; i < len && text[i] != 0; ++i)
    if (text[i] == ' ') text[i] = '0';
}

bool ScaledText(const char* value, int div, char* out, int cap) {
  const std::string s(value);
  if (!Digits(s, 9)) return false;
  const long v = std::strtol(value, nullptr, 10);
  long frac = v % div;
  int places = div == 1000 ? 3 : 2;
  if (frac == 0) {
    std::snprintf(out, size_t(cap), "%ld", v / div);
    return true;
  }
  while (frac % 10 == 0) {
    frac /= 10;
    --places;
  }
  std::snprintf(out, size_t(cap), "%ld.%0*ld", v / div, places, frac);
  return true;
}

int OrdermanPluProc(remote_global* ctx, const char* text, int end, int* index) {
  const int level = ctx->ubPriceLevel;
  const std::string code = Msg(text, end, *index, xOrderCmd[OT_PLU].ubOpenLen);
  std::string seat, plev, cat, pric, mul;
  bool has_seat = false, has_plev = false, has_cat = false, has_pric = false, has_mul = false;
  std::vector<std::string> cooks;
  struct child_entry {
    uint16_t key;
    std::string text;
  };
  std::vector<child_entry> children;
  bool in_child = false;
  std::string child_code, child_mul;
  bool child_has_mul = false;
  std::vector<std::string> child_cooks;

  int pos = *index + xOrderCmd[OT_PLU].ubOpenLen;
  for (;;) {
    int closing = 0;
    const int tag = NextKnownTag(text, &pos, end, &closing);
    if (tag < 0) break;
    if (tag == OT_PLU) break;
    const int len = TagLen(tag, closing);
    if (closing) {
      if (tag == OT_CPLU && in_child) {
        in_child = false;
        if (child_has_mul && child_mul != "1000" && int(children.size()) < kMaxChildEntries) {
          char q[24];
          if (ScaledText(child_mul.c_str(), 1000, q, sizeof q)) children.push_back({244, q});
        }
        if (!child_code.empty() && child_code.size() < 19 && int(children.size()) < kMaxChildEntries)
          children.push_back({167, child_code});
        for (const std::string& c : child_cooks)
          if (int(children.size()) < kMaxChildEntries) children.push_back({250, c});
      }
      pos += len;
      continue;
    }
    const std::string v = Msg(text, end, pos, len);
    switch (tag) {
      case OT_SEAT:
        if (!in_child) seat = v, has_seat = true;
        break;
      case OT_PLEV:
        if (!in_child) plev = v, has_plev = true;
        break;
      case OT_CAT:
        if (!in_child) cat = v, has_cat = true;
        break;
      case OT_PRIC:
      case OT_PRIC2:
        if (!in_child) pric = v, has_pric = true;
        break;
      case OT_MUL:
        if (in_child) child_mul = v, child_has_mul = true;
        else mul = v, has_mul = true;
        break;
      case OT_COOK: {
        std::vector<std::string>& list = in_child ? child_cooks : cooks;
        // The areas hold 10 texts; the rest are passed over.
        if (int(list.size()) < kMaxCooks) list.push_back(v.substr(0, kOrdDataLen - 1));
        break;
      }
      case OT_CPLU:
        if (int(children.size()) < kMaxChildEntries) {
          in_child = true;
          child_code = v;
          child_mul.clear();
          child_has_mul = false;
          child_cooks.clear();
        }
        break;
      default:
        break;
    }
    pos += len;
  }

  if (!xOrdKey.ubVoidMode) {
    uint16_t link = 0;
    if (has_cat) {
      ord_cfg_view cfg;
      ReadOrdConfig(&cfg);
      const long n = Number(cat);
      if (n >= 1 && n <= cfg.Categories() && n != uwOrdCateg && Room()) {
        char digits[19];
        OrdCodeText(cfg.Code(0, int(n - 1)), digits);
        Add(167, digits);
        uwOrdCateg = uint16_t(n);
      }
      link = uwOrdCateg;
    }
    // Levels beyond the five price levels would replay unrelated keys.
    const long lvl = has_plev ? Number(plev) : -1;
    if (lvl >= 0 && lvl < 5) Add(uint16_t(170 + lvl), "");
    if (has_seat) {
      const long s = Number(seat);
      if (s >= 0 && s < 100) Add(209, seat.c_str());
    }
    if (has_mul && mul != "1000") {
      char q[24];
      if (ScaledText(mul.c_str(), 1000, q, sizeof q)) Add(244, q);
    }
    if (has_pric && pric.size() < 9) Add(kOrdOpenPrice, pric.c_str());
    if (!code.empty() && code.size() < 19) Add(167, code.c_str(), link);
    for (const std::string& c : cooks) Add(250, c.c_str());
    for (const child_entry& c : children) Add(c.key, c.text.c_str());
    if (lvl >= 0 && lvl < 5) Add(uint16_t(169 + level), "");
  } else if (Free() >= 2) {
    Add(24, "");
    Add(241, "");
    if (!code.empty() && code.size() < 19) Add(167, code.c_str());
  }
  *index = pos;
  return kGoOn;
}

int OrdermanTransProc(const char* text, int end, int* index) {
  // A transfer from or to a table no check can take is refused whole.
  if (const int rc = ElementTablesError(text, end, *index, OT_TRANSFER); rc < 0) return rc;
  if (Free() < 5) return kGoOn;
  const int16_t saved = xOrdKey.swCount;
  Add(13, "");
  std::string tables[2];
  int seen = 0;
  int pos = *index + xOrderCmd[OT_TRANSFER].ubOpenLen;
  bool closed = false;
  while (!closed) {
    int closing = 0;
    const int tag = NextKnownTag(text, &pos, end, &closing);
    if (tag < 0) break;
    const int len = TagLen(tag, closing);
    if (!closing && (tag == OT_SOURCE || tag == OT_DEST)) {
      std::string v = Msg(text, end, pos, len);
      FillZero(v.data(), 0);
      Add(197, v.c_str());
      if (seen < 2) tables[seen++] = v;
    } else if (closing && tag == OT_TRANSFER) {
      Add(214, "");
      closed = true;
    }
    pos += len;
  }
  if (seen == 2 && SameNumber(tables[0], tables[1])) {
    xOrdKey.swCount = saved;
    ClearOrdermanAck();
    return kGoOn;
  }
  Add(40, "0");
  *index = pos;
  return kGoOn;
}

int OrdermanPcntProc(int tag, const char* text, int end, int* index) {
  const int len = xOrderCmd[tag].ubOpenLen;
  const std::string v = Msg(text, end, *index, len);
  if (Free() >= 2) {
    char digits[24];
    bool ok = true;
    if (tag == OT_DISP) ok = ScaledText(v.c_str(), 100, digits, sizeof digits);
    else std::snprintf(digits, sizeof digits, "%s", v.c_str());
    if (ok) {
      Add(218, "");
      Add(xOrderCmd[tag].uwKey, digits);
    }
  }
  *index += len + int(v.size());
  return kGoOn;
}

int OrdermanMakeSplit(const char* text, int end, int* index) {
  // A split from a table no check can take is refused whole.
  if (const int rc = ElementTablesError(text, end, *index, OT_SPLIT); rc < 0) return rc;
  const int16_t saved = xOrdKey.swCount;
  std::string source;
  bool pending = false, full = false;
  int pos = *index + xOrderCmd[OT_SPLIT].ubOpenLen;
  for (;;) {
    int closing = 0;
    const int tag = NextKnownTag(text, &pos, end, &closing);
    if (tag < 0) break;
    const int len = TagLen(tag, closing);
    pos += len;
    if (closing && tag == OT_SPLIT) break;
    if (closing) continue;
    const std::string v = Msg(text, end, pos - len, len);
    if (tag == OT_SOURCE) {
      source = v;
      FillZero(source.data(), 0);
    } else if (tag == OT_PLU || tag == OT_CPLU) {
      if (!Room()) {
        full = true;
        continue;
      }
      SetNext(249, "");
      uint8_t code[9];
      ToBcd9(v, code);
      std::memcpy(xOrdKey.aacData[xOrdKey.swCount], code, 9);
      pending = true;
    } else if (tag == OT_MUL && pending) {
      const long q = Number(v);
      if (q >= 0) {
        std::snprintf(xOrdKey.aacData[xOrdKey.swCount] + 9, kOrdDataLen - 9, "%d", int(q / 1000) % 1000000);
        ++xOrdKey.swCount;
      }
      pending = false;
    }
  }
  int recall = -1;
  for (int i = 0; i < saved; ++i)
    if (xOrdKey.auwKey[i] == 197) recall = i;
  if (source.empty() || full || !Room() || recall < 0) {
    xOrdKey.swCount = saved;
    return kGoOn;
  }
  char table[kOrdDataLen];
  std::snprintf(table, sizeof table, "%s", xOrdKey.aacData[recall]);
  std::memset(xOrdKey.aacData[recall], 0, kOrdDataLen);
  std::strncpy(xOrdKey.aacData[recall], source.c_str(), kOrdDataLen - 1);
  Add(247, table);
  *index = pos;
  return kGoOn;
}

int ProcessOrderCmd(remote_global* ctx, const char* text, int end, int port, int tag, int closing, int* index,
                    int busy) {
  if (ubBillPrice != 2 && Room()) xOrdKey.aacData[xOrdKey.swCount][0] = 0;
  const int len = TagLen(tag, closing);
  const std::string v = closing ? std::string() : Msg(text, end, *index, len);
  int rc = kGoOn;
  switch (tag) {
    case OT_VER:
      if (!closing && KeepOrdText(xOrdBuf.acVersion, &xOrdBuf.ubVersionLen, kOrdTextLen, v.c_str()) < 0)
        rc = kErrRangeOver;
      break;
    case OT_ID:
      if (!closing && KeepOrdText(xOrdBuf.acId, &xOrdBuf.ubIdLen, kOrdTextLen, v.c_str()) < 0) rc = kErrRangeOver;
      break;
    case OT_CLERK:
      if (!Room()) break;
      ubOrdBackup = 1;
      if (!closing) {
        if (KeepOrdText(xOrdBuf.acClerk, &xOrdBuf.ubClerkLen, kOrdTextLen, v.c_str()) < 0) return kErrRangeOver;
        Add(40, v.c_str());
      } else {
        Add(40, "0");
        Add(24, "");
      }
      break;
    case OT_TABLE:
      if (busy) {
        OrdermanSendGeneral(port, OT_NAK_E, 0);
        return kDrop;
      }
      if (!Room()) break;
      if (!closing) {
        // The whole value, however long: an order whose table no check can
        // take is refused whole, before any of it is queued.
        std::string t = ValueAt(text, end, *index, len);
        FillZero(t.data(), 0);
        if (const int rc = TableNumberError(t); rc < 0) return rc;
        if (KeepOrdText(xOrdBuf.acTable, &xOrdBuf.ubTableLen, kOrdTableLen, t.c_str()) < 0) return kErrRangeOver;
        const remote_global* own = GetECRpxgp();
        uint8_t number[5];
        ToBcd5(t, number);
        if (own->ubChkOpen1 && !own->ubSaleEnd && std::memcmp(own->aubCheckNo, number, 5) == 0) {
          ClrOrderVars(ctx);
          return kErrUsing;
        }
        Add(197, t.c_str());
      } else {
        Add(214, "");
      }
      break;
    case OT_PLU:
      if (!closing) return OrdermanPluProc(ctx, text, end, index);
      break;
    case OT_ACK:
      if (closing) SetOrdermanAck();
      break;
    case OT_NAK:
      if (closing) return kDrop;
      break;
    case OT_CON:
      if (busy) {
        OrdermanSendGeneral(port, OT_ACK_E, 0);
        return kDrop;
      }
      break;
    case OT_DB_REQ:
      if (!closing && Room()) {
        SetNext(kOrdDbReq, "");
        OrdermanSendGeneral(port, OT_ACK_E, 0);
      }
      break;
    case OT_REQUEST:
      if (!closing && Room()) {
        SetNext(kOrdRequest, "");
        ToBcd5(xOrdBuf.acTable, aubOrdChkNo);
      }
      break;
    case OT_SUBTOTAL_REQ:
      if (!closing && Room()) {
        xOrdKey.aacData[xOrdKey.swCount][0] = char(OT_SUBTOTAL);
        ++xOrdKey.swCount;
      }
      break;
    case OT_PERSONS:
      if (!closing) Add(56, v.c_str());
      break;
    case OT_LOCATION:
      if (!closing && Room()) {
        ord_cfg_view cfg;
        ReadOrdConfig(&cfg);
        const long n = Number(v);
        if (n >= 1 && n <= cfg.Locations()) {
          char digits[19];
          OrdCodeText(cfg.Code(1, int(n - 1)), digits);
          Add(167, digits);
        }
      }
      break;
    case OT_VOID:
      xOrdKey.ubVoidMode = closing ? 0 : 1;
      break;
    case OT_PRINTSUBT_E:
    case OT_PRINTSUBT:
      if (!closing) Add(191, "");
      break;
    case OT_TRANSFER:
      if (!closing) return OrdermanTransProc(text, end, index);
      break;
    case OT_SPLIT:
      if (!closing) return OrdermanMakeSplit(text, end, index);
      break;
    case OT_DISP:
    case OT_DISA:
    case OT_TIP:
      if (!closing) return OrdermanPcntProc(tag, text, end, index);
      break;
    case OT_BILL:
      if (!Room()) break;
      if (!closing) {
        const long medium = Number(v);
        const int key = TenderKey(medium);
        if (key == 0) return kErrRangeOver;
        *index += len + int(v.size());
        if (std::strncmp(text + *index, "<DIV/>", 6) == 0) {
          *index += 6;
          if (uwSplitNum == 0) Add(212, "");
          ++uwSplitNum;
        }
        if (Room()) {
          SetNext(uint16_t(key), "");
          ubBillPrice = 1;
        }
        return kGoOn;
      }
      if (ubBillPrice != 0) ++xOrdKey.swCount;
      ubBillPrice = 0;
      break;
    case OT_PRIC:
      if (!closing && Room()) {
        std::strncpy(xOrdKey.aacData[xOrdKey.swCount], v.c_str(), kOrdDataLen - 1);
        if (ubBillPrice == 1) ubBillPrice = 2;
      }
      break;
    case OT_PRIN:
      if (!closing) ubOrderPrtNum = uint8_t(Number(v) > 0 && Number(v) < 256 ? Number(v) : 0);
      break;
    case OT_CHK:
      return 0;
    case OT_REQ_TABLES:
      if (!Room()) break;
      if (!closing) {
        const std::string clerk = Msg(text, end, *index + len, 6);
        if (KeepOrdText(xOrdBuf.acClerk, &xOrdBuf.ubClerkLen, kOrdTextLen, clerk.c_str()) < 0) return kErrRangeOver;
      } else {
        Add(kOrdOpenTables, xOrdBuf.acClerk);
      }
      break;
    case OT_DIV:
      if (!closing && ctx->ubSplitCnt == 0) ++uwSplitNum;
      break;
    default:
      if (!closing && ((tag >= OT_CLERKS_REQ && tag <= OT_MODIGRPS_REQ) || tag == OT_TABLECONT) && Room()) {
        xOrdKey.aacData[xOrdKey.swCount][0] = char(tag);
        ++xOrdKey.swCount;
      }
      break;
  }
  *index += len;
  return rc;
}

int OrdermanTakeFrame(int port, int busy, bool* took) {
  std::lock_guard lock(OrdParseLock());
  *took = false;
  remote_global* ctx = GetORDpxgp();
  const int16_t before = xOrdKey.swCount;
  if (OrdermanBufLost()) {
    // Part of a frame was dropped on a full ring: what is stored cannot be
    // trusted; the handheld sends the frame again.
    GetOrdermanBuf(nullptr, OrdermanBufCount());
    *took = true;
    return kErrBufferFull;
  }
  // Each caller parses in its own buffer: the receive task and the order
  // task both take frames.
  std::vector<char> frame(kOrdBufLen + 1, 0);
  char* buf = frame.data();
  const int n = GetOrdermanBuf(reinterpret_cast<uint8_t*>(buf), 0);
  if (n == 1 && uint8_t(buf[0]) == 0x06) return kDrop;
  if (n < 4) return kDrop;
  const int j = Find(buf, 0, n, "<OM>");
  if (j < 0) return kDrop;
  const int i = Find(buf, j, n, "<CHK>");
  if (i < 0) return kDrop;
  // The frame is whole only once its "</OM>" has come: the checksum digits
  // before it may still be on their way.
  const int close = Find(buf, i, n, "</OM>");
  if (close < 0) return kDrop;
  const int taken = close + 5;
  char got[kOrdMsgMax + 1];
  ExtractMsg(buf + i + 5, got);
  char want[8];
  std::snprintf(want, sizeof want, "%d", OrderChecksum(reinterpret_cast<const uint8_t*>(buf + j), i + 5 - j));
  if (std::strcmp(got, want) != 0) {
    GetOrdermanBuf(nullptr, taken);
    *took = true;
    return kErrCrc;
  }
  int first = -1;
  bool work = false;
  for (int p = j; p < i; ++p) {
    if (buf[p] != '<') continue;
    int closing = 0;
    const int tag = SrhOrderCmd(buf + p, &closing);
    if (tag == kOrdTags) continue;
    if (!ServedWhileBusy(tag)) work = true;
    if (first < 0 && !closing && (tag == OT_ORDER || tag == OT_TABLECONT || tag == OT_BILL || tag == OT_REQ_TABLES))
      first = tag;
  }
  if (busy && work) {
    // The key queue and the order state belong to the order task. While it
    // replays, a frame that asks it for work (an order, a request) is
    // refused and the handheld sends it again; between frames the task is
    // about to look at the ring, so the frame waits there for it.
    if (!(ctx->ubFlags & kOrderRunning)) return kOrdForTask;
    GetOrdermanBuf(nullptr, taken);
    *took = true;
    OrdermanSendGeneral(port, OT_NAK_E, 0);
    return kDrop;
  }
  GetOrdermanBuf(nullptr, taken);
  *took = true;
  int index = j + 4;
  while (index < i) {
    if (buf[index] != '<') {
      ++index;
      continue;
    }
    int closing = 0;
    const int tag = SrhOrderCmd(buf + index, &closing);
    if (tag == kOrdTags) {
      ++index;
      continue;
    }
    const int at = index;
    const int rc = ProcessOrderCmd(ctx, buf, i, port, tag, closing, &index, busy);
    if (rc == kGoOn || rc >= 0) {
      if (index <= at) index = at + 1;
      continue;
    }
    // The frame's own entries go; an order already queued stays.
    xOrdKey.swCount = before;
    if (before == 0) xOrdKey.ubVoidMode = 0;
    return rc;
  }
  if (before == 0 && xOrdKey.swCount > 0) {
    if (!(ctx->ubFlags & kOrderRunning)) {
      if (int rc = WaitSemForOrderman(); rc < 0) {
        xOrdKey.swCount = 0;
        DispRegErr(ctx, rc);
        return rc;
      }
    }
    ctx->ubFlags |= kOrderRunning;
    TimerWake();  // the keep-alive runs on the timer task's slow steps
    if (first == OT_ORDER || first == OT_BILL || first == OT_REQ_TABLES) ubOrdClrChkNo = 1;
  }
  return 0;
}

int OrdermanProc(int port, int busy) {
  bool took = false;
  return OrdermanTakeFrame(port, busy, &took);
}

int OrdermanBusy(int port) {
  std::lock_guard lock(OrdParseLock());
  int served = 0;
  for (;;) {
    bool took = false;
    const int c = OrdermanTakeFrame(port, 1, &took);
    if (!took) return served;
    ++served;
    // A frame refused here is refused to the handheld too, which sends it
    // again; what it took is answered by its own tags (<CON/>).
    if (c < 0 && c != kDrop) OrdermanSendGeneral(port, OT_NAK2, c);
  }
}
