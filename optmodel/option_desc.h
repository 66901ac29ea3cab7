// Option descriptors: the constant tables that drive the option editors.
//
// A descriptor (`PgmDesc`) describes one kind of option record: its title,
// its items, the pages they stand on and the caption of each item; an item
// descriptor (`PgmItem`) says where the item's value lies in the record, how
// it is coded, shown and entered. Item 0 is the title item; in the function
// key types item 1 is the key's default description. Captions and items share
// their index. The register engine never reads descriptors: it reads the
// option records directly (store/options.h, store/func_key_opts.h).
//
// An editor works through a descriptor cursor (`PgmCursor`): it opens the
// descriptor on the record it edits, then points the cursor at each item it
// shows or changes. There is one shared cursor (`PgmCursorNow`); an editor
// opened over another keeps the outer one's cursor with a `PgmCursorKeep`,
// which gives it back whole however the inner editor ends.
#pragma once
#include <cstdint>

// Item kinds (the kind field of `PgmItem`).
enum PgmItemKind : uint8_t {
  kPgmHeading = 0,      // the caption alone
  kPgmDefaultDesc = 1,  // the function key's default name (dialog header)
  kPgmTitle = 2,        // item 0 of the function key, message and tax descriptors
  kPgmYesNo = 3,        // one bit: choice text 0 while set, 1 while clear
  kPgmBits1 = 4,        // bit fields of 1 to 5 bits: kind - 3 bits from the mask up
  kPgmBits2 = 5,
  kPgmBits3 = 6,
  kPgmBits4 = 7,
  kPgmBits5 = 8,
  kPgmChoice = 10,      // position of the chosen text (see PgmItem::width)
  kPgmNumber = 12,      // packed BCD of size digits, width implied decimals
  kPgmAmount = 13,      // packed BCD of size digits, system decimal position
  kPgmText = 15,        // size bytes of text, no terminator when full
  kPgmSubEditor = 22,   // opens the sub-editor whose code is the width
  kPgmTimePart = 23,    // one packed-BCD byte of an hour or a minute
};

// Bits of a bit-field kind (4..8); 0 for every other kind.
constexpr int PgmBitCount(int kind) { return kind >= kPgmBits1 && kind <= kPgmBits5 ? kind - 3 : 0; }

// Sub-editor codes (the width of a kPgmSubEditor item).
inline constexpr uint8_t kSubEditHash = 91;      // the hash options (system options)
inline constexpr uint8_t kSubEditRounding = 14;  // the rounding system dialog (system options)
inline constexpr uint8_t kSubEditTare = 92;      // the tare weight table (function key options)

// A choice list's `maximum` is the length in bytes of its text pointer
// array, this many bytes to a text.
inline constexpr uint32_t kPgmChoiceBytes = 4;
// The most choice texts an editor offers or shows for one item.
inline constexpr int kPgmMaxChoices = 20;
// A number's `size` marking a record number whose digits follow a record count.
inline constexpr uint8_t kPgmRecordNumber = 255;
// A bit field's `maximum` marking a port number (1..14, 0 none) chosen in
// the port list rather than typed; the field's bits bound it.
inline constexpr uint32_t kPgmPortFieldMax = 12;

// The item descriptor.
struct PgmItem {
  uint16_t offset;              // byte of the value in the record
  uint8_t mask;                 // lowest bit of a bit-coded value; 0: whole bytes
  uint8_t kind;                 // PgmItemKind
  const char* const* choices;   // yes/no texts, choice texts, or the sub-editor's captions
  uint8_t width;                // bits of a bit field or choice list; decimals of a number; sub-editor code
  uint32_t maximum;             // largest value; choice list: kPgmChoiceBytes x texts
  uint32_t minimum;             // smallest value of a number; 0: none
  uint8_t size;                 // BCD digits, text bytes, choices offered, 1 or 6 flags
};

// The program descriptor of one record kind.
struct PgmDesc {
  uint16_t code;                // record file number (2 for every function key type)
  uint16_t items;               // item count, title item included
  uint8_t pages;                // tabs the items are laid out on
  const char* const* captions;  // caption i of item i; caption 0 the title
  const PgmItem* item;          // items[0 .. items - 1]; null when there are none
};

// Descriptor tables of the function key types (entry t - 1 for key type t)
// and of the system option groups, in the order of the system option menu.
inline constexpr int kFuncPgmCount = 47;
inline constexpr int kOptPgmCount = 13;

// The descriptor cursor: the descriptor in use, the record it edits and the
// item last touched, with copies of that item's place and the byte read
// there.
struct PgmCursor {
  const PgmDesc* pxMainPgm = nullptr;
  uint8_t* pub_opt_ptr = nullptr;
  uint16_t uw_size = 0;  // bytes of the record at pub_opt_ptr
  const PgmItem* pxPitem = nullptr;
  uint16_t uw_offset = 0;
  uint8_t ub_mask = 0;
  uint8_t ub_type = 0;
  uint8_t ub_value = 0;

  // Opens `desc` on the record of `size` bytes at `data` (the record in the
  // programmed data, or a working copy); no item is pointed at yet.
  void Open(const PgmDesc& desc, uint8_t* data, uint16_t size);
  // Points at item i of the open descriptor and copies its place. False (and
  // the cursor left as it was) when no descriptor is open or i is not one of
  // its items.
  bool Point(int i);
  // Reads the byte at the item's offset into ub_value and returns it; 0
  // when no record is open or the offset lies outside it.
  uint8_t Read();
};

// The one cursor that the descriptor-driven screens share (GUI thread only).
PgmCursor& PgmCursorNow();

// Keeps the shared cursor while it lives and gives it back whole when it
// goes: an editor opened over another holds one for its lifetime.
class PgmCursorKeep {
 public:
  PgmCursorKeep() : saved_(PgmCursorNow()) {}
  ~PgmCursorKeep() { PgmCursorNow() = saved_; }
  PgmCursorKeep(const PgmCursorKeep&) = delete;
  PgmCursorKeep& operator=(const PgmCursorKeep&) = delete;
  const PgmCursor& saved() const { return saved_; }

 private:
  PgmCursor saved_;
};
