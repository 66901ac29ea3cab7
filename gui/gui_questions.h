// The screen's question role: the boxes and dialogs that wait for an
// operator's answer, each built and run modally inside the call. The yes/no
// questions and the card track box are in bridge_boxes.cpp; the numeric and
// text entries, the list selection, the popup menu, the alpha text, the
// deposit and the check transfer range in bridge_entry.cpp; the check and
// delivery lists, the fingerprint reader, the seat totals, the table map,
// the split check and the X/TIME screen, which belong to other subsystems,
// in bridge_openers.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

#include "store/bridge_questions.h"

class GuiQuestions : public virtual QuestionRole {
 public:
  // Boxes (bridge_boxes.cpp).
  int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag) override;
  int AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer) override;
  int AreUSureWithMsg(const char* text, uint16_t mode, uint8_t* answer) override;
  // Question with the caller's title and text; only mode 999 is passed on,
  // and gives 2 for NO. *answer 1 yes, 0 no or time-out; returns 0.
  int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode) override;
  int ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which) override;

  // Entries and lists (bridge_entry.cpp): built without parent.
  int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                  uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) override;
  int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                  uint8_t caps, uint8_t double_size) override;
  int GetAlphaText(remote_global* ctx, char* text, size_t size, int length) override;
  int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source) override;
  int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                   uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) override;
  int GetDeposit(int32_t amounts[3]) override;
  int GetChkTransRange() override;

  // Screens of other subsystems (bridge_openers.cpp).
  int ShowListCheck(const char* heading, const char* const lines[7]) override;
  int ShowDeliveryList() override;
  int EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset) override;
  int ShowDelivery(remote_global* ctx) override;
  int ReadFingerprint(int code) override;
  int DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t* amounts, const int32_t* taxes, int count,
                     int last) override;
  int OpenTableInfo(key_event* ev, int flag) override;
  bool LeaveTableMap() override;
  void GraphicSplit(remote_global* ctx, int count) override;
  int XTimeDisplayMain() override;
};
