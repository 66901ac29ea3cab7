/*
 * Fetches small pieces of data for screens: a record through the status number of a PLU, a slice
 * of a card track, and a port record read locally or from another terminal.
 */
#include "engine/core/screen_lookups.h"

#include <algorithm>
#include <cstring>

#include "devices/port_def.h"
#include "net/irc_requests.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/plu_status.h"
#include "store/record_files.h"
#include "store/reg_num.h"

int GetPluStatus(const price_plu_main* plu, uint8_t* group) {
  // Cleared before the number is decoded, so a bad number leaves zeros as well.
  std::memset(group, 0, stgrp::kSize);
  int16_t number = 0;
  if (int rc = BcdChg(UI, plu->aubStatus, sizeof plu->aubStatus, &number, 2); rc < 0) return rc;
  // Numbers count from 1 and records from 0: number 5 reads record 4.
  if (number <= 0) return 0;
  GetFileRec(F_PLU_ST, uint16_t(number - 1), 1, group);
  return number;
}

int GetCheckCode(const char* text, char* out) {
  out[0] = '\0';
  const long length = OptBcdValue(track::kMcrDataLength);
  if (length <= 0) return kErrSystemOption;
  const long start = std::max(OptBcdValue(track::kMcrStartingOffset), 1L);
  // The track may be shorter than the programmed window: only what it holds is copied.
  const size_t held = strnlen(text, size_t(start - 1 + length));
  // Offset 5, length 10 and a track of 8 characters give held 8, from 4 and n 4. An offset past
  // the end gives n 0.
  const size_t from = std::min(size_t(start - 1), held);
  const size_t n = std::min({held - from, size_t(length), size_t(kCheckCodeSize - 1)});
  std::memcpy(out, text + from, n);
  out[n] = '\0';
  return 0;
}

int GetIrcRegPort(int record, int terminal, uint8_t* out) {
  if (terminal == GetRegNum()) return GetFileRec(F_PORT_TBL, uint16_t(record), 1, out);
  const int rc = IrcGetFileRec(terminal, F_PORT_TBL, record, 1, sizeof(port_para), out, 0);
  // Success becomes 1, so that both ways of reading answer alike.
  return rc < 0 ? rc : 1;
}
