/*
 * Holds the two engine contexts, register (ECR) and handheld order (ORD), and the static storage
 * behind them. InitContexts resets both and attaches their item and file tables.
 * WireContextBuffers then points a context at its own work buffers, and it needs those tables
 * attached first. The reprint buffer is the one part sized at run time, from the item table's
 * capacity.
 */
#include "store/context.h"

#include <cstring>
#include <vector>

#include "store/mem_alloc.h"

remote_global xEcrGP;
remote_global xOrdGP;

namespace {

itemz_tbl xItemzTblECR, xVxItemzECR, xItemzTblORD, xVxItemzORD;
ram_file_entry axRamFileTabECR[kFileCount];
ram_file_entry axRamFileTabORD[kFileCount];

// Work buffers of one context, fixed for the maximum of 1161 lines.
struct WorkBuffers {
  uint8_t aulTransSave[kMaxTransLines * kItemzRecSize];
  uint8_t aulTransAux[kMaxTransLines * kItemzAuxSize];
  uint8_t aulVxSave[kMaxTransLines * kItemzRecSize];
  uint8_t aulVxAux[kMaxTransLines * kItemzAuxSize];
  uint8_t aulVxSaveOld[kMaxTransLines * kItemzRecSize];
  uint8_t aulVxAuxOld[kMaxTransLines * kItemzAuxSize];
  uint8_t aulKpItem[kMaxTransLines * kKpItemSize];
  uint8_t aulPbalPtr[kCheckBufSize];
  uint8_t aulClkPtr[kCheckBufSize];
};
WorkBuffers xBuffersECR;
WorkBuffers xBuffersORD;

}  // namespace

remote_global* GetECRpxgp() { return &xEcrGP; }
remote_global* GetORDpxgp() { return &xOrdGP; }

void InitContexts() {
  for (remote_global* ctx : {&xEcrGP, &xOrdGP}) {
    // Both buffers belong to the context and must be freed before the assignment below wipes the
    // pointers. On the first call they are null, which delete[] accepts.
    delete[] ctx->pubTempRpt;
    delete[] ctx->pubClkPrt;
    *ctx = remote_global{};
  }
  // This also drops the buffer pointers, so WireContextBuffers has to run again after each
  // InitContexts.
  for (auto* t : {&xItemzTblECR, &xVxItemzECR, &xItemzTblORD, &xVxItemzORD}) *t = itemz_tbl{};
  std::memset(axRamFileTabECR, 0, sizeof axRamFileTabECR);
  std::memset(axRamFileTabORD, 0, sizeof axRamFileTabORD);
  xEcrGP.pxItemzTbl = &xItemzTblECR;
  xEcrGP.pxVxItemz = &xVxItemzECR;
  xEcrGP.paxRamFileTabRaw = axRamFileTabECR;
  xOrdGP.pxItemzTbl = &xItemzTblORD;
  xOrdGP.pxVxItemz = &xVxItemzORD;
  xOrdGP.paxRamFileTabRaw = axRamFileTabORD;
}

void WireContextBuffers(remote_global* ctx, bool clear) {
  // Any context other than xOrdGP gets the register buffers.
  WorkBuffers& b = ctx == &xOrdGP ? xBuffersORD : xBuffersECR;
  if (clear) std::memset(&b, 0, sizeof b);
  ctx->pxItemzTbl->items = b.aulTransSave;
  ctx->pxItemzTbl->aux = b.aulTransAux;
  ctx->pxVxItemz->items = b.aulVxSave;
  ctx->pxVxItemz->aux = b.aulVxAux;
  ctx->pubVxSaveOld = b.aulVxSaveOld;
  ctx->pubVxAuxOld = b.aulVxAuxOld;
  ctx->pubKpItem = b.aulKpItem;
  ctx->pubPbal = b.aulPbalPtr;
  ctx->pubClk = b.aulClkPtr;
}

namespace {

std::vector<uint8_t>& ReprintStore(const remote_global* ctx) {
  static std::vector<uint8_t> store[2];
  return store[IsOrdContext(ctx) ? 1 : 0];
}

}  // namespace

void AllocReprintBuf(remote_global* ctx) {
  // The item table's capacity is the allocation in use (a new allocation is
  // applied to it before its record is stored).
  const alloc_para* a = MemAllocRec();
  const uint16_t lines = ctx->pxItemzTbl ? ctx->pxItemzTbl->capacity : a ? a->uwTransLines : 0;
  std::vector<uint8_t>& store = ReprintStore(ctx);
  // Clears the old lines and may move the storage, so a pointer taken from pubReprint earlier must
  // not be used afterwards.
  store.assign(size_t(lines) * kReprintLineLen, 0);
  // With no lines the pointer is null, so check uwReprintCap before writing.
  ctx->pubReprint = lines ? store.data() : nullptr;
  ctx->uwReprintCap = lines;
  ctx->uwReprintCnt = 0;
}
