// The validation buffer: the text a validation print takes (a tender, a
// destination, a tax exemption), one for the terminal, shared by both
// register contexts. The text is made by MakeValidMsg (sale/item_names.h).
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct val_buf {
  char acText[35];       // descriptor left, amount right, terminated
  uint8_t ubKind;        // transaction kind of the text (7 = tender)
  uint16_t uwDrawerKey;  // key whose drawer opening waits for the validation
  uint32_t ulConsNo;     // consecutive number when the text was made
  int32_t slAmount;
  uint8_t ubFlags;       // kVal* bits
  uint8_t aubRest[5];
};
#pragma pack(pop)
static_assert(sizeof(val_buf) == 52);
// 0x01 a text is requested: the next registration or tender that can supply
// one writes it, clears this bit and sets kValTextReady.
inline constexpr uint8_t kValTextReq = 0x01, kValTextReady = 0x02, kValPending = 0x04, kValDrawerWait = 0x08;
inline constexpr uint8_t kValKindTender = 7, kValKindDestination = 17, kValKindTaxExempt = 18;
extern val_buf xValBuf;

