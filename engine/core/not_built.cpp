#include "engine/core/not_built.h"

#include <cstring>

#include "platform/clock.h"

int GetTmioStatus() { return 1; }

uint8_t ubOrdPort = 0;
date_time xOrderWaitTimer = {};
void FuncTimeAct(remote_global*) {}
int GetReplayKey(int, int* plu_index, int* length) {
  *plu_index = 0;
  *length = 1;
  return 0;
}
void RunHandOffLater(remote_global*, int) {}
int ClerkRelease(int) { return 0; }
uint16_t uwCatLink4Prn = 0;
int IrcStockReq(int, uint8_t* buffer, int, int) {
  std::memset(buffer, 0, 9);
  return 0;
}
int IrcStockMultiple(int, uint8_t* block, const uint16_t*, int) {
  std::memset(block + 360, 0, 360);
  return 0;
}
int IrcGetFileRec(int, int, int, void*) { return -47; }
