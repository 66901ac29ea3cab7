// The questions role of the screen bridge: the boxes and prompts that wait
// for an operator's answer and give it back. Yes/no questions, the numeric
// and text entries, lists and popup menus, the alpha text, deposits, the
// check transfer range, the check and delivery lists, the fingerprint and
// card track readers, the seat totals, the table map, the split-check screen
// and the X/TIME screen.
//
// The free functions answer at once for the handheld-order context and
// while pop-ups are held (a request of another terminal runs keys), check
// the caller's buffers and cut what comes back; the rest routes to the
// questions role of the installed implementation.
#pragma once
#include <cstddef>
#include <cstdint>

struct remote_global;
struct key_event;

inline constexpr int kMaxPopupEntries = 28;
inline constexpr uint16_t kPopupCentre = 999;  // x or y of a centred popup menu

class QuestionRole {
 public:
  virtual ~QuestionRole() = default;

  // Yes/no question of system descriptor `desc` (QuestionText); writes 1
  // yes or 0 no into *answer; 0 or a negative error.
  virtual int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag);
  // The same under the caller's title.
  virtual int AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer);
  // Yes/no question with the caller's text (a line feed starts a second
  // line). Writes 1 yes; with mode 997..999 2 for NO and 0 for the time-out;
  // otherwise 0.
  virtual int AreUSureWithMsg(const char* text, uint16_t mode, uint8_t* answer);
  // Yes/no question with the caller's title and text: 1 yes, 0 no.
  virtual int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode);

  // Entry dialogs: 0 (or the chosen entry) when accepted, else -302 unless
  // stated otherwise; buffers are left as they were when cancelled.
  virtual int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max,
                          int length, uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode);
  virtual int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                          uint8_t caps, uint8_t double_size);
  // The chosen entry number.
  virtual int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source);
  // The chosen index (0-based), -1 when closed.
  virtual int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                           uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y);
  // Alpha-text entry: the result of the registration of the confirmed text, or -302.
  virtual int GetAlphaText(remote_global* ctx, char* text, size_t size, int length);
  virtual int GetDeposit(int32_t amounts[3]);
  // Leaves the choice in Shell().RangeFrom(), Shell().RangeTo(), Shell().RangeScope().
  virtual int GetChkTransRange();
  // 1..7 a line, 88888 next page, 99999 previous page, -1 closed.
  virtual int ShowListCheck(const char* heading, const char* const lines[7]);
  // 1-based DELIVERY record, negative when closed.
  virtual int ShowDeliveryList();
  // Writes the account number (10 packed-BCD digits); 0 or -302.
  virtual int EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset);
  // 0, or -187 when cancelled.
  virtual int ShowDelivery(remote_global* ctx);
  // The employee code identified, 0 when closed.
  virtual int ReadFingerprint(int code);
  // 0 with the track text in track, -1 when closed.
  virtual int ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which);
  // The chosen line with the chosen function code in ev->swCode; negative
  // when closed (-99 a plain close).
  virtual int DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t* amounts, const int32_t* taxes,
                             int count, int last);
  // 0 when a table was chosen (ev then holds the function to run), else -302.
  virtual int OpenTableInfo(key_event* ev, int flag);
  // The table map in front is left as its PAYMENT leaves it, for a turn of
  // the mode lock: true when it is going; false when it stays (PAYMENT is
  // refused in its touch mode, or a box stands over it).
  virtual bool LeaveTableMap();
  // The split-check screen over the open check, with `count` new checks
  // asked for at once; it has no result of its own.
  virtual void GraphicSplit(remote_global* ctx, int count);
  // The X/TIME information screen; its result.
  virtual int XTimeDisplayMain();
};

// The touch screen's questions, for a caller that opens a screen the free
// functions below do not cover (the table map, the X/TIME screen).
QuestionRole& ScreenQuestions();

// Questions: *answer 1 yes, 0 no (2 NO of the three-answer modes 997..999).
int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag);
int AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer);
int AreUSureWithMsg(const char* text, int unused, uint8_t* answer, uint16_t mode);
int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode);

// Entry dialogs.
int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode);
int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                uint8_t caps, uint8_t double_size);
// The text keypad's mode for a secret (a social security number): the text
// shows as asterisks and never reaches a log.
inline constexpr uint8_t kStrInputSecret = 251;
int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source);
int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                 uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y);
int GetAlphaText(remote_global* ctx, char* text, size_t size, int length);
int UseFixedAlphaText(remote_global* ctx);
int GetDeposit(int32_t amounts[3]);
int GetChkTransRange();
int ShowListCheck(const char* heading, const char* const lines[7]);
int ShowDeliveryList();
int EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset);
int ShowDelivery(remote_global* ctx);
int ReadFingerprint(int code);
int ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which);
int DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t* amounts, const int32_t* taxes, int count,
                   int last);
// The split-check screen: 0, or -164 without an open soft check.
int GraphicSplit(remote_global* ctx, int count);
