/*
 * Builds at compile time the descriptors through which the message texts are edited and listed.
 * Two generators make the item arrays: one for records that hold a justification field and several
 * lines, one for tables with one text per record. The final table joins these arrays to record
 * files and captions, and kinds with the same layout share an array.
 */
#include "optmodel/msg_tables.h"

#include <array>

#include "store/record_files.h"

namespace {

constexpr const char* xJustify[] = {"CENTER", "LEFT", "RIGHT"};

// Caption i belongs to item i of MsgLineItems<10>, so the twelve entries must keep the order
// title, justification, ten lines.
constexpr const char* apubLogoStr[] = {
    "LOGO MESSAGE PROGRAMMING", "JUSTIFY :",     "PREAMBLE #1:",  "PREAMBLE #2:",  "PREAMBLE #3:",  "PREAMBLE #4:",
    "PREAMBLE #5:",             "POSTAMBLE #1:", "POSTAMBLE #2:", "POSTAMBLE #3:", "POSTAMBLE #4:", "POSTAMBLE #5:"};
constexpr const char* apubGuestMsgStr[] = {
    "GUEST CHECK LOGO MSG PROGRAMMING", "JUSTIFY :",     "PREAMBLE #1:",  "PREAMBLE #2:",
    "PREAMBLE #3:",                     "PREAMBLE #4:",  "PREAMBLE #5:",  "POSTAMBLE #1:",
    "POSTAMBLE #2:",                    "POSTAMBLE #3:", "POSTAMBLE #4:", "POSTAMBLE #5:"};
constexpr const char* apubEndorseStr[] = {"CHEQUE ENDORSEMENT MSG PROGRAMMING",
                                          "JUSTIFY :",
                                          "LINE #1",
                                          "LINE #2",
                                          "LINE #3",
                                          "LINE #4",
                                          "LINE #5",
                                          "LINE #6",
                                          "LINE #7",
                                          "LINE #8",
                                          "LINE #9",
                                          "LINE #10"};
constexpr const char* apubValidMsgStr[] = {"VALIDATION MESSAGE PROGRAMMING", "JUSTIFY :", "LINE #1", "LINE #2",
                                           "LINE #3"};

constexpr int kLineWidth = 40;

// Title, justification (two bits from 0x02 of byte 0), then `Lines` texts of
// 40 bytes from byte 1.
template <int Lines>
constexpr std::array<PgmItem, Lines + 2> MsgLineItems() {
  std::array<PgmItem, Lines + 2> items{};
  items[0] = PgmItem{0, 0, kPgmTitle, nullptr, 0, 0, 0, 3};
  // The field's value picks the text in xJustify; 0x02 is its lowest bit, so LEFT is stored as
  // 0x02 and RIGHT as 0x04.
  items[1] = PgmItem{0, 0x02, kPgmBits2, xJustify, 2, 2, 0, 1};
  // Line k starts at 1 + 40k: ten lines start at bytes 1 to 361 and end at byte 400, three end at
  // byte 120.
  for (int k = 0; k < Lines; ++k)
    items[size_t(k + 2)] = PgmItem{uint16_t(1 + kLineWidth * k), 0, kPgmText, nullptr, 0, 0, 0, kLineWidth};
  return items;
}

// Title, then the text: the offset is the record stride, the size the text length.
constexpr std::array<PgmItem, 2> MsgTableItems(uint16_t stride, uint8_t length) {
  return {PgmItem{0, 0, kPgmTitle, nullptr, 0, 0, 0, 3}, PgmItem{stride, 0, kPgmText, nullptr, 0, 0, 0, length}};
}

constexpr auto axItemLogo = MsgLineItems<10>();
constexpr auto axItemEndorse = MsgLineItems<10>();
constexpr auto axItemValidMsg = MsgLineItems<3>();
// The stride exceeds the text length, here by 2 bytes, and the items describe nothing in that gap.
constexpr auto axItemErrMsg = MsgTableItems(32, 30);
constexpr auto axItemSysDesc = MsgTableItems(28, 24);
constexpr auto axItemFinRepDesc = MsgTableItems(20, 17);
constexpr auto axItemEmpRepDesc = MsgTableItems(20, 17);

}  // namespace

// The order must follow the kMsg codes, which index this table. The guest check logo reuses the
// logo items under its own captions, and kMsgAlpha repeats the kMsgSysDesc entry because its texts
// lie in the same file. The null items of the closing entry make PgmCursor::Point refuse it.
const PgmDesc axMsgPgm[kMsgPgmCount] = {
    {F_LOGO_MSG, 12, 2, apubLogoStr, axItemLogo.data()},
    {F_ERRMSG, 300, 1, nullptr, axItemErrMsg.data()},
    {F_DISP_MSG, 300, 1, nullptr, axItemSysDesc.data()},
    {F_FINRPT_MSG, 250, 1, nullptr, axItemFinRepDesc.data()},
    {F_CLKRPT_MSG, 123, 1, nullptr, axItemEmpRepDesc.data()},
    {F_ENDORSE_MSG, 12, 2, apubEndorseStr, axItemEndorse.data()},
    {F_GUESTCHK_MSG, 12, 2, apubGuestMsgStr, axItemLogo.data()},
    {F_VALID_MSG, 5, 1, apubValidMsgStr, axItemValidMsg.data()},
    {F_DISP_MSG, 300, 1, nullptr, axItemSysDesc.data()},
    {0, 0, 0, nullptr, nullptr},
};
