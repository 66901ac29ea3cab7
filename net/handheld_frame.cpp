/*
 * Builds and recognises the tagged text frames of the order terminals and keeps received bytes in
 * a ring. Received bytes go in through PutOrdermanBuf and are looked at or taken through
 * GetOrdermanBuf; these share the ring indices and the loss flag, so they work under one mutex. To
 * send, a caller starts a buffer with OrdFrameHead, appends the body and closes it with
 * OrdFrameTail, which adds the checksum. The head takes its version text from xOrdBuf, so that
 * text has to be kept there first.
 */
#include "net/handheld_frame.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "store/errors.h"

namespace {

// Counts the lengths while copying, so a search can compare exactly that many characters. A text
// may have up to 18 characters, which leaves the zero of the 19-byte field as terminator.
constexpr order_cmd Row(const char* open, const char* close, uint16_t key, uint16_t key2) {
  order_cmd r{};
  size_t n = 0;
  for (; open[n] != 0; ++n) r.acOpen[n] = open[n];
  r.ubOpenLen = uint8_t(n);
  size_t m = 0;
  for (; close[m] != 0; ++m) r.acClose[m] = close[m];
  r.ubCloseLen = uint8_t(m);
  r.uwKey = key;
  r.uwKey2 = key2;
  return r;
}
constexpr order_cmd Pair(const char* open, const char* close, uint16_t key = 0) { return Row(open, close, key, key); }
constexpr order_cmd Empty(const char* open, uint16_t key = 0) { return Row(open, "", key, key); }

std::mutex g_ring_mu;
bool g_lost = false;

// Call with g_ring_mu held. Equal indices mean an empty ring. Adding kOrdBufLen keeps the
// difference positive after a wrap: write 5 and read 9990 give 10015 - 9990 = 25 - 0 modulo 10000,
// that is 25 bytes.
int Stored() { return (xOrdBuf.uwWrite + kOrdBufLen - xOrdBuf.uwRead) % kOrdBufLen; }

}  // namespace

// The row index is the tag number of OrdTag, so a row inserted or moved here shifts the numbers
// behind it. Some texts occur twice, such as "<CAT>" in rows 13 and 78; a search reports the lower
// row.
const order_cmd xOrderCmd[kOrdTags] = {
    Pair("<OM>", "</OM>"), Pair("<INF>", "</INF>"), Pair("<VER>", "</VER>"), Pair("<FROM>", "</FROM>"),
    Pair("<ID>", "</ID>"), Pair("<CLERK>", "</CLERK>", 40), Row("<TABLE>", "</TABLE>", 197, 214),
    Pair("<ORDER>", "</ORDER>"), Pair("<PLU>", "</PLU>", 167), Pair("<PID>", "</PID>"),
    Pair("<SEAT>", "</SEAT>", 209), Pair("<MUL>", "</MUL>", 244), Pair("<PLEV>", "</PLEV>", 170),
    Pair("<CAT>", "</CAT>"), Pair("<ACK>", "</ACK>"), Pair("<NAK>", "</NAK>"), Empty("<CON/>"),
    Pair("<DB_REQ>", "</DB_REQ>", 4096), Empty("<CLERKS/>"), Empty("<COOKS/>"), Empty("<MODI/>"),
    Empty("<MGROUPS/>"), Empty("<GROUPS/>"), Empty("<PLUS/>"), Empty("<PRINTERS/>"), Empty("<TICKET/>"),
    Empty("<LOCS/>"), Empty("<MEDIAS/>"), Empty("<COOKGRPS/>"), Empty("<SIDEGRPS/>"), Empty("<USER/>"),
    Empty("<LUPGRPS/>"), Empty("<CATEG/>"), Empty("<FLAGS/>"), Empty("<TABLES/>"), Empty("<ERRORS/>"),
    Empty("<MODIGRPS/>"), Pair("<PERSONS>", "</PERSONS>", 56), Pair("<LOCATION>", "</LOCATION>"),
    Pair("<VOID>", "</VOID>", 241), Pair("<REQUEST>", "</REQUEST>", 4097), Empty("<SUBTOTAL/>"),
    Empty("<TABLECONT/>"), Empty("<PRINTSUBT/>", 191), Row("<TRANSFER>", "</TRANSFER>", 13, 214),
    Pair("<SOURCE>", "</SOURCE>", 197), Pair("<DEST>", "</DEST>", 197), Pair("<SPLIT>", "</SPLIT>", 249),
    Pair("<DISP>", "</DISP>", 165), Pair("<DISA>", "</DISA>", 166), Pair("<TIP>", "</TIP>", 232),
    Pair("<BILL>", "</BILL>"), Pair("<PRIC>", "</PRIC>", 4100), Pair("<DB_SEND>", "</DB_SEND>"),
    Pair("<CLERKS>", "</CLERKS>"), Pair("<COOKS>", "</COOKS>"), Pair("<MGROUPS>", "</MGROUPS>"),
    Pair("<GROUPS>", "</GROUPS>"), Pair("<PLUS>", "</PLUS>"), Pair("<LOCS>", "</LOCS>"),
    Pair("<MEDIAS>", "</MEDIAS>"), Pair("<COOKGRPS>", "</COOKGRPS>"), Pair("<SIDEGRPS>", "</SIDEGRPS>"),
    Pair("<USER>", "</USER>"), Pair("<MODI>", "</MODI>"), Pair("<ERRORS>", "</ERRORS>"),
    Pair("<LUPGRPS>", "</LUPGRPS>"), Pair("<CATEG>", "</CATEG>"), Pair("<FLAGS>", "</FLAGS>"),
    Pair("<MODIGRPS>", "</MODIGRPS>"), Pair("<PRINTERS>", "</PRINTERS>"), Pair("<TABLES>", "</TABLES>"),
    Pair("<TICKET>", "</TICKET>"), Empty("<DB_END/>"), Pair("<SUBTOTAL>", "</SUBTOTAL>"),
    Pair("<ADJA>", "</ADJA>"), Pair("<ADJP>", "</ADJP>"), Pair("<MOD>", "</MOD>"), Pair("<CAT>", "</CAT>"),
    Pair("<PRIN>", "</PRIN>"), Pair("<COOK>", "</COOK>"), Pair("<CPLU>", "</CPLU>"), Pair("<PRIC>", "</PRIC>"),
    Pair("<CHK>", "</CHK>"), Pair("<ACK>", "</ACK>"), Pair("<NAK>", "</NAK>"), Empty("<ACK/>"),
    Empty("<NAK/>"), Pair("<CAUSE>", "</CAUSE>"), Pair("<REQ_TABLES>", "</REQ_TABLES>", 4101),
    Pair("<OPENTABLES>", "</OPENTABLES>"), Row("<DIV/>", "", 212, 0), Pair("<PRINTSUBT>", "</PRINTSUBT>", 191),
    Empty("<OFFER/>", 193),
};

ord_buf xOrdBuf{};

// Matches prefixes of the text. Since the tag texts end in '>', "<PLUS>" is not mistaken for
// "<PLU>".
int SrhOrderCmd(const char* text, int* closing) {
  *closing = 0;
  for (int i = 0; i < kOrdTags; ++i) {
    const order_cmd& r = xOrderCmd[i];
    if (r.ubOpenLen != 0 && std::strncmp(text, r.acOpen, r.ubOpenLen) == 0) return i;
    // Empty tags have a closing length of 0; without the length test strncmp would compare nothing
    // and match any text.
    if (r.ubCloseLen != 0 && std::strncmp(text, r.acClose, r.ubCloseLen) == 0) {
      *closing = 1;
      return i;
    }
  }
  return kOrdTags;
}

int ExtractMsg(const char* text, char* out) {
  int n = 0;
  while (text[n] != 0 && text[n] != '<') {
    // Tested before the store, so exactly 21 characters pass and the terminator lands in out[21];
    // a 22nd character empties the result.
    if (n == kOrdMsgMax) {
      out[0] = 0;
      return 0;
    }
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
  return n;
}

// Example: "AB" sums to 65 + 66 = 131, and 131 XOR 255 gives 124.
int OrderChecksum(const uint8_t* data, int len) {
  unsigned sum = 0;
  for (int i = 0; i < len; ++i) sum += data[i];
  return int((sum % 256) ^ 0xFF);
}

int MakeOrderChksum(char* frame, int length) {
  const int sum = OrderChecksum(reinterpret_cast<const uint8_t*>(frame), length);
  // The value is at most 255, so three digits and the terminator fit in 4 bytes. It is not padded:
  // 7 takes one digit.
  return length + std::snprintf(frame + length, 4, "%d", sum);
}

void InitOrdermanBuf() {
  std::lock_guard lock(g_ring_mu);
  xOrdBuf = ord_buf{};
  g_lost = false;
}

int PutOrdermanBuf(const uint8_t* src, int len) {
  std::lock_guard lock(g_ring_mu);
  xOrdBuf.uwSavedWrite = xOrdBuf.uwWrite;
  int stored = 0;
  for (; stored < len; ++stored) {
    const uint16_t next = uint16_t((xOrdBuf.uwWrite + 1) % kOrdBufLen);
    // One cell stays unused so that a full ring differs from an empty one; it holds 9999 bytes at
    // most. With write 9999 and read 0, next is 0 and the byte is refused.
    if (next == xOrdBuf.uwRead) {
      g_lost = true;
      break;
    }
    xOrdBuf.aubData[xOrdBuf.uwWrite] = src[stored];
    xOrdBuf.uwWrite = next;
  }
  return stored;
}

int GetOrdermanBuf(uint8_t* out, int n) {
  std::lock_guard lock(g_ring_mu);
  const int have = Stored();
  if (n == 0) {
    // Indexes from uwRead without moving it, so a later call finds the same bytes. out needs room
    // for everything stored.
    for (int i = 0; i < have; ++i) out[i] = xOrdBuf.aubData[(xOrdBuf.uwRead + i) % kOrdBufLen];
    return have;
  }
  const int take = n < have ? n : have;
  for (int i = 0; i < take; ++i) {
    if (out != nullptr) out[i] = xOrdBuf.aubData[xOrdBuf.uwRead];
    xOrdBuf.uwRead = uint16_t((xOrdBuf.uwRead + 1) % kOrdBufLen);
  }
  return take;
}

int OrdermanBufCount() {
  std::lock_guard lock(g_ring_mu);
  return Stored();
}

int OrdermanBufLost() {
  std::lock_guard lock(g_ring_mu);
  // Read and cleared under one lock, so a loss noted by a concurrent append is not wiped unseen.
  const bool lost = g_lost;
  g_lost = false;
  return lost ? 1 : 0;
}

int KeepOrdText(char* field, uint8_t* len, int cap, const char* value) {
  const size_t n = std::strlen(value);
  if (n >= size_t(cap)) return kErrRangeOver;
  // Clears the whole field so nothing of a longer earlier text remains behind the new one.
  std::memset(field, 0, size_t(cap));
  std::memcpy(field, value, n);
  *len = uint8_t(n);
  return 0;
}

int OrdFrameHead(char* out, const char* id) {
  return std::snprintf(out, kOrdBufLen, "<OM><INF><VER>%s</VER><ID>%s</ID></INF>", xOrdBuf.acVersion, id);
}

int OrdFrameTail(char* frame, int length) {
  constexpr char kChk[] = "<CHK>";
  constexpr char kEnd[] = "</CHK></OM>\r";
  // Reserves 5 + 3 + 12 bytes, counting the checksum as three digits whatever its value. The
  // longest body accepted is 9979 bytes, which leaves the last byte for the terminator.
  if (length < 0 || length + int(sizeof kChk - 1) + 3 + int(sizeof kEnd - 1) >= kOrdBufLen) return kErrBufferFull;
  std::memcpy(frame + length, kChk, sizeof kChk - 1);
  // The sum covers the frame from its first byte through "<CHK>", so that tag has to be in place
  // before the checksum is made.
  length = MakeOrderChksum(frame, length + int(sizeof kChk - 1));
  std::memcpy(frame + length, kEnd, sizeof kEnd);
  return length + int(sizeof kEnd - 1);
}
