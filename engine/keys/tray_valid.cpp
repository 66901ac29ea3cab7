/*
 * Closes one tray of a running sale, prints a prepared validation and endorses cheques on slip
 * paper. The tray handler checks the key, computes tax and total on copies, commits them to the
 * context, prints receipt or journal, and last zeroes the tray accumulators for the next tray. It
 * also marks its kind in the global xValBuf, which the validation handler later prints and the
 * pending test reads, so VALID works only once a text is ready there. Both slip handlers open the
 * printer port before their lines and release or close it afterwards, also when a line fails.
 */
#include "engine/keys/tray_valid.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/slip.h"
#include "engine/core/drawer.h"
#include "engine/core/func_list_stack.h"
#include "engine/core/reg_checks.h"
#include "engine/core/trace.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale.h"
#include "engine/sale/tax.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/tender/tend_amount.h"
#include "platform/clock.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kFcTraySubtl = 239;
constexpr int kValKindTray = 9;
constexpr int kSlipWidth = 40;
constexpr int kSlipTicks = 300;
constexpr int kDispMsgNotification = 208;
constexpr int kTraceTrayReceipt = 12;
constexpr int kKvCloseTray = 55;
constexpr int kDatePrintDdmmyy = 1, kDatePrintYymmdd = 2, kDatePrintNone = 3;

// Messages: a justification byte, then lines of 40 characters.
constexpr int kValidMsgLines = 3, kEndorseMsgLines = 10;

constexpr const char* kValidKindText[] = {"PLU", "DIS", "COR", "PVD", "RTN", "R/A", "P/O",
                                          "TND", "C/C", "ADC", "FDT", "N/S", "CAN", "WST",
                                          "TIO", "SVC", "SIO", "ETD", "XMT", "TIP", "CWD"};

// Prints the non-empty lines of a message record (justification byte bits
// 1-2, then `lines` lines of 40) as slip lines; stops at a printing error.
int PrintMessage(int port, int file, int lines, const int align_of[4]) {
  // Sized for the longer of the two messages, 1 + 10 * 40 = 401 bytes, so `lines` must not exceed
  // kEndorseMsgLines.
  uint8_t rec[1 + kEndorseMsgLines * kSlipWidth] = {};
  // A record that cannot be read counts as no message: the slip goes on without it.
  if (GetFileRec(file, 0, 1, rec) != 1) return 0;
  // A first byte of 0x04 gives (4 >> 1) & 3 = 2 and so align_of[2], which is right-justified for
  // both callers.
  const int align = align_of[(rec[0] >> 1) & 0x03];
  for (int i = 0; i < lines; ++i) {
    char src[kSlipWidth + 1] = {};
    std::memcpy(src, rec + 1 + i * kSlipWidth, kSlipWidth);
    // The stored line is blank-padded: justify only its text.
    int len = int(strnlen(src, kSlipWidth));
    while (len > 0 && src[len - 1] == ' ') --len;
    // A line of blanks ends here with length 0 and is skipped, so it takes no paper.
    src[len] = '\0';
    if (len == 0) continue;
    // 40 characters, the newline and the NUL.
    char line[kSlipWidth + 2];
    StringJustify(src, kSlipWidth, line, kSlipWidth + 1, align);
    std::strcat(line, "\n");
    if (int rc = PrtSlip(port, line, kSlipNext); rc < 0) return rc;
  }
  return 0;
}

// Lines of a tray get hidden once the tray is closed.
void HideLines(remote_global* ctx, int from, int to) {
  // The range is half open: `to` itself stays visible, and a `to` past the table is cut at its
  // count.
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr) return;
  for (int i = from; i < to && i < t->count; ++i) ItemRec(t, i)->ubFlag2 |= kItm2NoDisp;
}

}  // namespace

// The buffer is one global, so the answer does not depend on the context passed in.
int ValidationPending(remote_global*) { return (xValBuf.ubFlags & kValPending) ? 1 : 0; }

// For 5 March 2024, 14:07, the default gives "0305'2024 14:07" and the day-first setting
// "0503'2024 14:07".
void ValidDateText(char* text, int size) {
  date_time now{};
  ClockRead(&now);
  switch (Opt(print::kDatePrint)) {
    case kDatePrintDdmmyy:
      std::snprintf(text, size_t(size), "%02d%02d'%04d %02d:%02d", now.day, now.month, now.year, now.hour,
                    now.minute);
      break;
    case kDatePrintYymmdd:
      std::snprintf(text, size_t(size), "%04d'%02d%02d %02d:%02d", now.year, now.month, now.day, now.hour,
                    now.minute);
      break;
    case kDatePrintNone:
      std::snprintf(text, size_t(size), "%02d:%02d", now.hour, now.minute);
      break;
    // An option value outside 1..3, 0 included, prints month first.
    default:
      std::snprintf(text, size_t(size), "%02d%02d'%04d %02d:%02d", now.month, now.day, now.year, now.hour,
                    now.minute);
      break;
  }
}

int RegFuncValid(remote_global* ctx, key_event* ev) {
  if (!(xValBuf.ubFlags & kValTextReady)) return kErrWrongSequence;
  const int port = Opt(valid::kValidationPort);
  if (port == 0) return kErrLocalPrinterRequired;
  if (Opt(valid::kValidationSensor))
    if (int rc = SlipPaper(port, kSlipTicks); rc < 0) return rc;

  // With no current employee the slip names the previous one, so a validation can still be printed
  // after sign-off.
  const int employee = ctx->swEmpNo != 0 ? ctx->swEmpNo : ctx->swPrevEmpNo;
  char when[24];
  ValidDateText(when, sizeof when);

  // A slip that fails to print leaves the validation prepared for another try.
  auto fail = [port](int rc) {
    PrtSlip(port, "", kSlipRelease);
    return rc;
  };
  // A failed open returns directly; from here on an error goes through fail(), which releases the
  // slip first.
  if (int rc = PrtSlip(port, "", kSlipOpen); rc < 0) return rc;
  if (Opt(valid::kPrintValidationMessage)) {
    static constexpr int kAlign[4] = {kJustCentre, kJustLeft, kJustRight, kJustCentre};
    if (int rc = PrintMessage(port, F_VALID_MSG, kValidMsgLines, kAlign); rc < 0) return fail(rc);
  }
  char line[96];
  // The buffer holds the number before the one to print, hence the + 1; the tray key relies on
  // this when it lowers ulConsNo.
  std::snprintf(line, sizeof line, "%02d %s N%06ld\n", employee, when, long(Shuff(xValBuf.ulConsNo + 1)));
  if (int rc = PrtSlip(port, line, kSlipNext); rc < 0) return fail(rc);
  const int kind = xValBuf.ubKind;
  // Indexed by the kind byte: the tray's kind 9 prints "ADC". A kind past the 21 entries prints no
  // mark.
  const char* kind_text = kind < int(std::size(kValidKindText)) ? kValidKindText[kind] : "";
  char text[sizeof xValBuf.acText] = {};
  // One byte less than the array is copied, so the text ends in a NUL even when acText is full.
  std::memcpy(text, xValBuf.acText, sizeof text - 1);
  std::snprintf(line, sizeof line, "%s %s\n", kind_text, text);
  if (int rc = PrtSlip(port, line, kSlipNext); rc < 0) return fail(rc);
  PrtSlip(port, "", kSlipRelease);
  OwnSlipEject(port);

  // The drawer held back for a compulsory validation opens only now that the slip is printed.
  // Dropping the wait bit keeps a repeated VALID from opening it again.
  if ((xValBuf.ubFlags & kValPending) && (xValBuf.ubFlags & kValDrawerWait)) {
    OpenDrawer(ctx, xValBuf.uwDrawerKey, EmployeeDrawer(ctx));
    xValBuf.ubFlags &= uint8_t(~kValDrawerWait);
  }
  // Without multiple validations the whole buffer is emptied, so the next VALID finds no text and
  // is refused. Otherwise just the pending bit goes and the same text can be printed again.
  if (!Opt(valid::kAllowMultipleValidations)) xValBuf = val_buf{};
  xValBuf.ubFlags &= uint8_t(~kValPending);

  char title[kDescriptorSize] = {}, caption[kCaptionLen + 1] = {};
  GetDescriptors(kTblDispMsg, kDispMsgNotification, title);
  GetFuncDesc(caption, ev->swCode, 0, 0, 0);
  DspMessageBox(ctx, title, caption, 0);
  return 0;
}

int RegFuncChkEndorse(remote_global* ctx, key_event*) {
  const int port = FkOpt(ReadFuncKey(kFcChkEndorse), fk::endorse::kPort);
  if (port == 0) return kErrLocalPrinterRequired;
  ctx->ubEndorsePending = 0;
  if (int rc = SlipPaper(port, kSlipTicks); rc < 0) return rc;
  if (int rc = PrtSlip(port, "", kSlipOpen); rc < 0) return rc;
  // Code 3 is right-justified here but centred on a validation slip, so the two tables cannot be
  // merged.
  static constexpr int kAlign[4] = {kJustCentre, kJustLeft, kJustRight, kJustRight};
  if (int rc = PrintMessage(port, F_ENDORSE_MSG, kEndorseMsgLines, kAlign); rc < 0) {
    PrtSlip(port, "", kSlipClose);
    return rc;
  }

  int32_t amount = 0;
  tend_prn_blk* blk = TendPrnBlk(ctx);
  // In a split tender the first cheque entry supplies the amount; otherwise the last tender does
  // if it was a cheque. If neither fits, the slip shows 0.
  if (ctx->ubState == ST_SPLTEND) {
    for (int i = 0; i < blk->ubTendCnt && i < kTendEntries; ++i) {
      if (blk->axEntry[i].uwKey == kFcCheque) {
        amount = blk->axEntry[i].slTendered;
        break;
      }
    }
  } else if (blk->uwKey == kFcCheque) {
    amount = blk->aslVal[1];
  }
  char name[kFuncNameLen + 1], amt[24], line[kSlipWidth + 2] = {};
  ReadFuncKeyName16(kFcCheque, name);
  MakeAmtSym(amount, amt, sizeof amt, 0, kDecSystem);
  MkRLMsg(name, amt, line, kSlipWidth);
  // The newline overwrites whatever stands in position 40; position 41 is still 0 from the
  // initialisation and ends the string.
  line[kSlipWidth] = '\n';
  if (int rc = PrtSlip(port, line, kSlipNext); rc < 0) {
    PrtSlip(port, "", kSlipClose);
    return rc;
  }
  return PrtSlip(port, "", kSlipClose);
}

int RegFuncTrayTtl(remote_global* ctx, key_event* ev) {
  const int code = ev->swCode;
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr) return kErrWrongSequence;
  // The tray subtotal stays the last subtotal until a line follows it.
  const bool tray_last = ctx->ubTendStep == 3 && t->count <= ctx->uwFirstOpen;
  // This key sets step 3 and moves uwFirstOpen to the line count, so a second press with no new
  // line, say count 7 and first open 7, is refused.
  if (tray_last || ctx->ubSplitCnt != 0 || (ctx->ubChkOpen1 && ctx->ubChkOpen2)) return kErrWrongSequence;
  uint32_t limit = 0;
  if (int rc = ChkFuncStatus(ctx, kFcTraySubtl, &limit, 2); rc < 0) return rc;
  uint8_t sizes[2] = {};
  int32_t value = 0;
  if (int rc = ChkInput(ev, sizes, &value, 0); rc < 0) return rc;
  if (ev->acDigits[0] != '\0') return kErrWrongSequence;
  if (ctx->ubSaleMode & kSaleModeWaste) return kErrWrongSequence;
  if (ctx->ubCondState & kCondRequired) return kErrCondimentRequired;
  if (ctx->xTransOpt.ubDestination != 0) return kErrWrongSequence;

  tax_blk* blk = TransTaxBlk(ctx);
  tax_able& tray = blk->axAble[TAX_REC_TRAY];
  tax_able& tray_disc = blk->axAble[TAX_REC_TRAY_DISC];
  // Worked on copies: a refused key leaves the tray and the exempt set as
  // they were.
  const uint8_t exempt_kept = ctx->aubTaxExempt[0];
  ExemptTax(ctx, 4, kFcTraySubtl);
  uint8_t exempt[kTaxCount] = {};
  MakeTaxArray(ctx, &ctx->aubTaxExempt[0], exempt, kTaxCount, 5);
  tax_able tray_new = tray, disc_new = tray_disc;
  for (int k = 0; k < kTaxCount; ++k) {
    if (!exempt[k]) continue;
    // An exempted tax loses its taxable amount in the tray and in the tray discounts alike; the
    // in-tax-6 parts are cleared for indexes 0..4 only.
    for (tax_able* r : {&tray_new, &disc_new}) {
      r->aslTaxable[k] = 0;
      if (k < 5) r->aslInTax6[k] = 0;
    }
  }
  int32_t taxes[kTaxCount + 1] = {};
  if (int rc = GetTaxAmt(ctx, &tray_new, taxes, 4); rc < 0) {
    ctx->aubTaxExempt[0] = exempt_kept;
    return rc;
  }
  // The extra slot after the kTaxCount single taxes is the one added to the tray's total.
  const int32_t total = tray_new.slTotal + taxes[kTaxCount];
  const func_key key = ReadFuncKey(kFcTraySubtl);
  char name[kFuncNameLen + 1];
  ReadFuncKeyName16(kFcTraySubtl, name);

  // A condensed tray leaves a hidden line in the item table instead of its own receipt. It is
  // added before anything is committed, so a refused insert only has to restore the exemption, and
  // before the count is read below, so the line belongs to this tray.
  if (Opt(print::kCondenseTraySubtotal)) {
    itemz_rec rec{};
    rec.ubType = ITM_TRAY;
    rec.ubFlag2 = kItm2NoDisp;
    rec.ubFlag3 = ctx->ubVoidMode ? kItm3VoidMode : 0;
    itm_func* line = reinterpret_cast<itm_func*>(&rec);
    line->uwCode = uint16_t(kFcTraySubtl);
    line->slAmount = total;
    if (int rc = Itemz2Buffer(ctx, &rec, kInsAppend, nullptr); rc < 0) {
      ctx->aubTaxExempt[0] = exempt_kept;
      return rc;
    }
  }
  // The tray is committed from here on; no later step returns an error.
  tray = tray_new;
  tray_disc = disc_new;

  ctx->ulTendFlags |= kTfTraySubtotal;
  // The start must take the old first open line before that moves. With trays ending at counts 4
  // and 9, the second tray runs from 4 up to but not including 9.
  ctx->uwTrayStart = ctx->uwFirstOpen;
  ctx->uwFirstOpen = t->count;
  t->printed = t->count;
  ctx->uwDispLineBase = t->count;
  ctx->ubTendStep = 3;
  ctx->slTraySum += total;
  ctx->slTrayLast = total;
  SaveRegPrnVars(ctx, ev, 0, 0, 0, total);
  MakeValidMsg(name, kFuncNameLen, total);
  xValBuf.ubKind = kValKindTray;

  if (!Opt(print::kCondenseTraySubtotal)) {
    // VALID prints the buffered number plus one. When the final tender is to advance the number,
    // the buffer is lowered instead: 17 becomes 16 and still prints as 17, before Shuff.
    if (FkOn(key, fk::traysub::kConsNoAtFinal)) {
      // The consecutive number is advanced by the final tender only.
      if (xValBuf.ulConsNo > 0) --xValBuf.ulConsNo;
    } else {
      IncConsNo(ctx);
    }
    // The tray's paper: its lines, the tray total and the TRAY SUBTL line.
    std::memset(ctx->aubTendPrn, 0, kTendPrnSize);
    std::memset(ctx->aubTendPrnPrev, 0, kTendPrnSize);
    // Repeated because the two print areas were zeroed just above.
    SaveRegPrnVars(ctx, ev, 0, 0, 0, total);
    tend_prn_blk* prn = TendPrnBlk(ctx);
    prn->ubReady = 1;
    prn->aslHead2[kTp2WordKind] = int32_t(kTransKindEtc | (kEtcTray << 8));
    prn->aslHead2[kTp2WordAmount] = total;
    ctx->ulTendFlags |= kTfReceiptDue;
    ev->swSubCode = kSubCodeHeader;
    // Earlier trays had their receipt: this one lists only its own lines.
    std::vector<int> hidden;
    // Only lines this loop marks itself are remembered, so the restore below leaves alone those
    // already kept off receipts for another reason.
    for (int i = 0; i < ctx->uwTrayStart && i < t->count; ++i) {
      itemz_rec* r = ItemRec(t, i);
      if (r->ubFlag3 & kItm3NoReceipt) continue;
      r->ubFlag3 |= kItm3NoReceipt;
      hidden.push_back(i);
    }
    if (Opt(print::kRcptAutomatically)) {
      PutDbgSuperMacro4Ghost(kTraceTrayReceipt);
      IssueRcpt(ctx, nullptr, ev, 0);
    } else {
      PrintJournalItems(ctx, ev, 0);
    }
    for (const int i : hidden) ItemRec(t, i)->ubFlag3 &= uint8_t(~kItm3NoReceipt);
    std::memset(ctx->aubTendPrn, 0, kTendPrnSize);
  }

  // Done after the receipt, for the lines of the tray just closed.
  HideLines(ctx, ctx->uwTrayStart, ctx->uwFirstOpen);
  ev->swSubCode = kSubCodeEj;
  PrintJournalItems(ctx, ev, 0);
  KvCommLine(ctx, 0, kKvCloseTray);
  ctx->ubTrayPrinted = 1;
  // The next tray accumulates from zero; this one's total lives on in slTraySum and slTrayLast.
  tray = tax_able{};
  tray_disc = tax_able{};

  ChkValidStatus(code, 2, 1);
  InitRegLCD(ctx);
  ctx->uwPrnLineCnt = 0;
  return 0;
}
