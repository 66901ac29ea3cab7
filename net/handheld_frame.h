// Handheld order terminals through their base station: the tagged frames
// "<OM>" ... "</OM>", their checksum, the tag table and the receive ring the
// serial receive task fills for the order task.
#pragma once
#include <cstdint>

inline constexpr int kOrdTags = 94;       // rows of xOrderCmd; SrhOrderCmd's "no tag"
inline constexpr int kOrdBufLen = 10000;  // ring and frame buffers
inline constexpr int kOrdTextLen = 9;     // version, ID and clerk texts, terminator included
inline constexpr int kOrdTableLen = 13;   // table text, terminator included
inline constexpr int kOrdMsgMax = 21;     // longest value ExtractMsg copies

// Tag numbers used by name.
enum OrdTag : int {
  OT_OM = 0, OT_INF = 1, OT_VER = 2, OT_FROM = 3, OT_ID = 4, OT_CLERK = 5, OT_TABLE = 6, OT_ORDER = 7,
  OT_PLU = 8, OT_SEAT = 10, OT_MUL = 11, OT_PLEV = 12, OT_CAT = 13, OT_ACK = 14, OT_NAK = 15, OT_CON = 16,
  OT_DB_REQ = 17, OT_CLERKS_REQ = 18, OT_PLUS_REQ = 23, OT_MODIGRPS_REQ = 36, OT_PERSONS = 37,
  OT_LOCATION = 38, OT_VOID = 39, OT_REQUEST = 40, OT_SUBTOTAL_REQ = 41, OT_TABLECONT = 42,
  OT_PRINTSUBT_E = 43, OT_TRANSFER = 44, OT_SOURCE = 45, OT_DEST = 46, OT_SPLIT = 47, OT_DISP = 48,
  OT_DISA = 49, OT_TIP = 50, OT_BILL = 51, OT_PRIC = 52, OT_DB_SEND = 53, OT_CLERKS = 54, OT_COOKS = 55,
  OT_MGROUPS = 56, OT_GROUPS = 57, OT_PLUS = 58, OT_LOCS = 59, OT_MEDIAS = 60, OT_COOKGRPS = 61,
  OT_SIDEGRPS = 62, OT_ERRORS = 65, OT_CATEG = 67, OT_FLAGS = 68, OT_PRINTERS = 70, OT_TABLES = 71,
  OT_TICKET = 72, OT_DB_END = 73, OT_SUBTOTAL = 74, OT_CAT2 = 78, OT_PRIN = 79, OT_COOK = 80,
  OT_CPLU = 81, OT_PRIC2 = 82, OT_CHK = 83, OT_NAK2 = 85, OT_ACK_E = 86, OT_NAK_E = 87, OT_CAUSE = 88,
  OT_REQ_TABLES = 89, OT_OPENTABLES = 90, OT_DIV = 91, OT_PRINTSUBT = 92, OT_OFFER = 93,
};

#pragma pack(push, 1)
struct order_cmd {
  char acOpen[19];
  char acClose[19];
  uint8_t ubOpenLen;
  uint8_t ubCloseLen;
  uint16_t uwKey;   // queued by the opening tag
  uint16_t uwKey2;  // queued by the closing tag
};
#pragma pack(pop)

extern const order_cmd xOrderCmd[kOrdTags];

// The tag the text starts with (0..93, the lower row of two equal texts),
// kOrdTags when none; *closing 1 when its closing text matched.
int SrhOrderCmd(const char* text, int* closing);
// Copies the text up to the first '<' (or the end) into out, which holds
// kOrdMsgMax + 1 bytes: the count, or 0 and an empty text when more than
// kOrdMsgMax characters come first.
int ExtractMsg(const char* text, char* out);
// (byte sum of data[0..len) modulo 256) XOR 0xFF.
int OrderChecksum(const uint8_t* data, int len);
// Writes the checksum of frame[0..length) behind it as "%d"; the new length.
int MakeOrderChksum(char* frame, int length);

// Texts kept from frame to frame, each within its field.
#pragma pack(push, 1)
struct ord_buf {
  uint16_t uwWrite;  // where the next received byte goes
  uint16_t uwRead;   // the oldest byte not yet taken
  uint8_t aubData[kOrdBufLen];
  char acVersion[kOrdTextLen];
  char acId[kOrdTextLen];
  uint8_t ubVersionLen;
  uint8_t ubIdLen;
  char acClerk[kOrdTextLen];
  char acTable[kOrdTableLen];
  uint8_t ubClerkLen;
  uint8_t ubTableLen;
  uint16_t uwSavedWrite;
};
#pragma pack(pop)

extern ord_buf xOrdBuf;

// Empties the ring and the kept texts (engine start).
void InitOrdermanBuf();
// Appends received bytes. The ring is never overwritten: bytes that find
// it full are dropped and the loss is noted (OrdermanBufLost). The count
// stored.
int PutOrdermanBuf(const uint8_t* src, int len);
// n = 0: copies every stored byte without taking it and returns the count;
// n > 0: takes the n oldest bytes (at most as many as are stored) into out
// (out may be null to drop them) and returns the count taken.
int GetOrdermanBuf(uint8_t* out, int n);
// Bytes stored.
int OrdermanBufCount();
// 1 when received bytes were dropped since the last call (the flag is
// cleared), else 0.
int OrdermanBufLost();
// Keeps value as one of the texts of the ring (field of cap bytes, its
// terminator included): 0, or -51 when it does not fit (nothing changed).
int KeepOrdText(char* field, uint8_t* len, int cap, const char* value);

// Frame head "<OM><INF><VER>v</VER><ID>id</ID></INF>" into out (kOrdBufLen):
// its length.
int OrdFrameHead(char* out, const char* id);
// Closes a frame of `length` bytes: "<CHK>", the checksum, "</CHK></OM>"
// and CR. The new length, or -5 when it would not fit in kOrdBufLen.
int OrdFrameTail(char* frame, int length);
