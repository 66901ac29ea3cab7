/*
 * Turns sale-list positions into fixed-length serial commands for a customer display. DspQpd finds
 * the port, works out how far the sale list is shifted against the display, and picks the lines to
 * send; SendLine frames each one. Item text comes from the auxiliary record that shares its index
 * with the item record. Nothing sent is remembered here, so each redraw works out its line numbers
 * again from the sale table.
 */
#include "engine/sale/cust_display.h"

#include <cstring>

#include "devices/serial_port.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"

namespace {

constexpr uint8_t kEsc = 0x1B, kCr = 0x0D;
constexpr int kQpdType = 99;
constexpr int kFcRecall1 = 197;               // RECALL CHK1..4: 197..200
constexpr int kTypeMnmAlt = 17;               // the mix-and-match line as the display knows it
constexpr char kSeparator[kQpdItemWidth + 1] = "--------------------";

// The port of the display: a pole-display port of type 99, else 0.
int QpdPort(remote_global* ctx) {
  if (IsOrdContext(ctx)) return 0;
  const int port = GetDevice(kDevPole, 0);
  return port > 0 && GetDeviceType(port) == kQpdType ? port : 0;
}

// 1 while the check title takes the first sale-list line.
int LineOffset(remote_global* ctx) {
  if (!ctx->ubChkOpen1) return 0;
  // The low two bits of the check track pick one of the four recall keys, so track 2 reads key
  // 199.
  return FkOn(ReadFuncKey(kFcRecall1 + (ctx->ubCheckTrack & 3)), fk::recall::kAutoManagement) ? 0 : 1;
}

// `text` is 20 characters (not terminated) or nullptr for a blank line.
void SendLine(int port, int n, const char* text) {
  // Callers pass computed positions unchecked: the title line less its offset gives -1 and is
  // dropped here.
  if (n < 0) return;
  if (n >= kQpdLines) {
    if (text == nullptr) return;
    n = kQpdLines - 1;
  }
  uint8_t cmd[3 + kQpdItemWidth + 1] = {kEsc, 0x51, uint8_t(0x40 + n)};
  // Copies 20 bytes whatever the text holds, so a shorter source would be read past its end.
  if (text) std::memcpy(cmd + 3, text, kQpdItemWidth);
  else std::memset(cmd + 3, ' ', kQpdItemWidth);
  cmd[sizeof cmd - 1] = kCr;
  SerialWrite(port, cmd, sizeof cmd, 0);
}

bool Counted(const itemz_rec* r) {
  // Both loops of the redraw use this test; if they differed, the lines below the removed one
  // would land on wrong rows.
  return !(r->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) && !(r->ubFlag2 & kItm2NoDisp) && (r->ubFlag4 & kItm4Master);
}

const itemz_rec* Item(const itemz_tbl* t, int i) {
  return reinterpret_cast<const itemz_rec*>(t->items + size_t(i) * kItemzRecSize);
}
const itemz_aux* Aux(const itemz_tbl* t, int i) {
  return reinterpret_cast<const itemz_aux*>(t->aux + size_t(i) * kItemzAuxSize);
}

// The 20 characters an item shows.
const char* ItemText(const itemz_tbl* t, int i) {
  const itemz_rec* r = Item(t, i);
  if (r->ubType == ITM_LINE) return kSeparator;
  if (r->ubType == ITM_MNM || r->ubType == kTypeMnmAlt) return Aux(t, i)->acMnmShort;
  return Aux(t, i)->acShort;
}

bool InTable(const itemz_tbl* t, int i) { return t != nullptr && t->items && t->aux && i >= 0 && i < t->count; }

}  // namespace

void QpdInit(remote_global* ctx) {
  if (IsOrdContext(ctx)) return;
  const int port = GetDevice(kDevPole, 0);
  if (port <= 0) return;
  static constexpr uint8_t kInit[] = {kEsc, 0x33, kEsc, 0x40};
  SerialWrite(port, kInit, sizeof kInit, 0);
}

void DspQpd(remote_global* ctx, int mode, int line, int index) {
  const int port = QpdPort(ctx);
  if (port == 0) return;
  const int offset = LineOffset(ctx);
  const itemz_tbl* main = ctx->pxItemzTbl;
  switch (mode) {
    case kQpdOneLine:
      if (InTable(main, index)) SendLine(port, line - 1 - offset, ItemText(main, index));
      return;
    case kQpdRedraw: {
      if (main == nullptr) return;
      int n = 0, i = 0;
      for (; i < main->count; ++i) {
        if (Item(main, i)->ubFlag4 & kItm4Refresh) break;
        if (Counted(Item(main, i))) ++n;
      }
      // Steps over the marked line itself, so the next counted line takes its row. With no line
      // marked, i is already past the end and only the blank below is sent.
      for (++i; i < main->count; ++i)
        if (Counted(Item(main, i))) SendLine(port, n++, ItemText(main, i));
      // Blanks the row after the last item, where the old last line would otherwise remain.
      SendLine(port, GetItemCount(ctx) - offset, nullptr);
      return;
    }
    case kQpdMnmLine:
      if (InTable(ctx->pxVxItemz, line))
        SendLine(port, GetItemCount(ctx) - offset, Aux(ctx->pxVxItemz, line)->acMnmShort);
      return;
    case kQpdClearLast:
      SendLine(port, GetItemCount(ctx) - offset - 1, nullptr);
      return;
    default:
      QpdInit(ctx);
      return;
  }
}

void DspQpdBottom(remote_global* ctx, const char* text) {
  const int port = QpdPort(ctx);
  if (port == 0 || text == nullptr) return;
  uint8_t cmd[2 + kQpdBottomWidth + 1] = {kEsc, 0x31};
  std::memset(cmd + 2, ' ', kQpdBottomWidth);
  // The length stops at 40, so longer text cannot overwrite the closing CR.
  std::memcpy(cmd + 2, text, strnlen(text, kQpdBottomWidth));
  cmd[sizeof cmd - 1] = kCr;
  SerialWrite(port, cmd, sizeof cmd, 0);
}
