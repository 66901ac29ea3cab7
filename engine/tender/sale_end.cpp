#include "engine/tender/sale_end.h"

#include "engine/sale/sale.h"
#include "engine/tender/receipt_items.h"
#include "store/context.h"

uint8_t ubCompVarInit = 0;

void InitTendEnd(remote_global* ctx, int code) {
  // Ending a finished sale sets its tender print block aside already; a
  // second clear here would set aside the empty block in its place.
  const bool finished = ctx->ubSaleEnd;
  InitSaleTrans(ctx, 0);
  ctx->uwDispCounter = 0;
  if (ctx->ubState != ST_NULL) TrainClkOnOff(ctx, 1);
  if (!finished && code != 243 && code != 268 && code != 269 && code != 37) ClrTendPrn(ctx);
  switch (code) {
    case 0: case 37: case 98: case 196: case 243: case 268: case 269:
      break;
    default:
      ctx->uwPrevItemCnt = ctx->uwItemCnt;
      ctx->uwItemCnt = 0;
  }
}

void CheckTendEnd(remote_global* ctx, int code) {
  if (!ctx->ubSaleEnd && !ubCompVarInit) return;
  ubCompVarInit = 0;
  if (code == 0 || !(code == 206 || code == 191 || code == 240 || code == 23)) {
    const uint8_t mark = ctx->ubTablePayMark;
    InitTendEnd(ctx, code);
    ctx->ubTablePayMark = mark;
  }
}
