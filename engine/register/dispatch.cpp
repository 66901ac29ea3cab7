#include "engine/register/dispatch.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "devices/drawer.h"
#include "devices/liquor.h"
#include "devices/serial_rx.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/tender/sale_end.h"
#include "engine/timeclock/time_punch.h"
#include "engine/core/reg_checks.h"
#include "engine/core/func_list_stack.h"
#include "engine/checks/table_map.h"
#include "engine/register/state_tables.h"
#include "engine/core/trace.h"
#include "engine/keys/employee.h"
#include "engine/keys/tray_valid.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/plu_link.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/line_order.h"
#include "platform/kernel.h"
#include "platform/timer_wake.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/semaphores.h"
#include "store/shell_state.h"
#include "store/text_fmt.h"

namespace {

constexpr ULONG kObrWaitTicks = 2000;  // 20 s
constexpr std::chrono::milliseconds kStaleHoldPause{1};
constexpr uint8_t kNak = 0x15;
constexpr int kPluByCode = 167, kTouchPlu = 1001, kKbdPlu = 1002;

bool IsMacroKey(int code) { return code >= 401 && code <= 499; }
bool IsEngineEvent(const key_event* ev) { return ev->swSubCode == kSubCodeEngine; }
bool IsReceiptKey(int code) { return code == 206 || code == 191 || code == 240 || code == 23; }
bool IsTender(int code) { return code == 18 || code == 21 || (code >= 119 && code <= 134); }

// A refusal from the guards: answer a waiting liquor dispenser, bring back
// the last receipt, show the error.
int Refuse(remote_global* ctx, int code, bool reg_err) {
  AnsLiquor(kNak);
  ReturnTendPrn(ctx);
  if (reg_err) DispRegErr(ctx, code);
  else DispErr(ctx, code);
  return code;
}

bool CheckNumberRequired(remote_global* ctx) {
  if (ctx->ubEmpFlags & kEmpCheckReq) return true;
  for (int code = 197; code <= 200; ++code)
    if (FkOn(ReadFuncKey(code), fk::recall::kForAllSales)) return true;
  return false;
}

bool PassesCheckNumberGuard(int code) {
  if (IsAllowedKey(code)) return true;
  if ((code >= 1 && code <= 13) || code == 16 || code == 31 || code == 33 || code == 35 || code == 36) return true;
  if ((code >= 64 && code <= 67) || code == 69 || code == 72 || code == 148) return true;
  if ((code >= 197 && code <= 200) || (code >= 214 && code <= 217) || (code >= 219 && code <= 222)) return true;
  if (code == 243 || (code >= 251 && code <= 254) || code == 268 || code == 269 || code == 801) return true;
  return false;
}

bool PassesTimeInGuard(const key_event* ev) {
  const int code = ev->swCode;
  if ((code >= 1 && code <= 12) || code == 25 || code == 35 || code == 37 || (code >= 40 && code <= 50)) return true;
  if (code == 231 || code == 243 || code == 268 || code == 269) return true;
  return code == 244 && ev->acDigits[0] != '\0';
}

const status_entry* Lookup(const remote_global* ctx, const key_event* ev) {
  const status_tbl& t = axStatusTbl[ctx->ubState < ST_COUNT ? int(ctx->ubState) : int(ST_NULL)];
  const int folded = FoldCode(ev->swCode, ev->ulSource);
  const uint8_t need = ev->acDigits[0] != '\0' ? 0x01 : 0x02;
  for (uint32_t i = 0; i < (t.ulRows & 0xFF); ++i)
    if (t.pxRows[i].uwCode == folded && (t.pxRows[i].ubFlags & need)) return &t.pxRows[i];
  return &t.pxRows[t.ulRows & 0xFF];
}

}  // namespace

int IsAllowedKey(int code) {
  switch (code) {
    case 18: case 19: case 22: case 23: case 37: case 40: case 147: case 156: case 169: case 195:
    case 196: case 206: case 213: case 231: case 240: case 242:
      return 1;
    default:
      break;
  }
  if ((code >= 41 && code <= 50) || (code >= 151 && code <= 155) || (code >= 170 && code <= 189)) return 1;
  if ((code >= 201 && code <= 205) || (code >= 235 && code <= 238)) return 1;
  return 0;
}

int FoldCode(int code, unsigned source) {
  struct Range {
    int first, last, to, trace;
  };
  static constexpr Range ranges[] = {
      {119, 134, 119, 0}, {157, 166, 157, 0}, {151, 155, 151, 0}, {201, 205, 201, 0}, {1, 12, 1, 0},
      {35, 35, 1, 0},     {225, 230, 225, 0}, {214, 217, 214, 0}, {235, 238, 235, 0}, {64, 67, 64, 0},
      {219, 222, 219, 0}, {197, 200, 197, 68}, {251, 254, 251, 69}, {232, 234, 232, 0}, {136, 145, 136, 0},
  };
  for (const Range& r : ranges) {
    if (code >= r.first && code <= r.last) {
      if (r.trace) PutDbgSuperMacro4Ghost(r.trace);
      return r.to;
    }
  }
  if ((code >= 41 && code <= 50 && source == 1) || source == 6) return 41;
  static constexpr Range more[] = {
      {59, 63, 59, 0}, {401, 499, 401, 70}, {170, 189, 170, 0}, {26, 30, 26, 0}, {601, 800, 601, 71}, {101, 110, 101, 0},
  };
  for (const Range& r : more) {
    if (code >= r.first && code <= r.last) {
      if (r.trace) PutDbgSuperMacro4Ghost(r.trace);
      return r.to;
    }
  }
  return code;
}

int RegSignReq(remote_global*, key_event*) {
  AnsLiquor(kNak);
  return kErrEnterEmployeeCode;
}

int RegError(remote_global*, key_event*) { return kErrWrongSequence; }

int ProcessKeys(remote_global* ctx, key_event* ev, int lock) {
  ubBlockDallas = 1;
  const ULONG sem = ObrSem();
  if (lock) {
    // A scanned line the screen has not taken yet holds the lock for
    // nothing: the key does not wait 20 s for it.
    if (ubObrSm == 1) {
      std::this_thread::sleep_for(kStaleHoldPause);
      if (ubObrSm == 1) ReleaseObrSm();
    }
    ULONG rc = sm_p(sem, SM_WAIT, kObrWaitTicks);
    if (rc != ERR_OK) {
      ubBlockDallas = 0;
      return rc == ERR_NOSEM ? kErrBusy : kErrSystem;
    }
    Mysm_p(sem);
    ubObrSm = 2;
  }
  int result = ProcessKeysServ(ctx, ev, 0);
  if (lock) {
    ubObrSm = 0;
    Mysm_v(sem);
  }
  ubBlockDallas = 0;
  return result;
}

int ProcessKeysServ(remote_global* ctx, key_event* caller, int mode) {
  PutDbgSuperMacro4Ghost(55);
  if (!IsOrdContext(ctx) && ctx->ubOffMode) return 0;
  SaveSuperMacro(caller, 0);
  const int code = caller->swCode;
  if (ctx->ubState == ST_START || ctx->ubState == ST_RAPO || code == 231) ctx->ubRcptItemsPrinted = 0;
  // The trace replays (macro 99, and macro 100 from its copy) play PLU keys
  // with the sub-code they were pressed with.
  if (IsMacroPlaying() && !ctx->ubTablePayMark && !IsEngineEvent(caller) &&
      !(code == 1001 && (auwMacno[uwMacLevel - 1] == kMacroReplay || auwMacno[uwMacLevel - 1] == kMacroPc)))
    return kErrCancelled;
  ctx->ubEjFullShown = 0;
  // A set-up note belongs to the key that was refused before this one.
  if (!IsOrdContext(ctx)) Shell().SetSetupNote({});
  key_event ev{};

  // Dallas key while a sale runs: the main window checks the key.
  if (code == 801 && !IsOrdContext(ctx) && ctx->ubState != ST_NULL && ctx->ubState != ST_READY &&
      Shell().PageShown() == 0 && MainDlgHasFocus()) {
    PutDbgSuperMacro4Ghost(57);
    const uint8_t s = ctx->ubState;
    const bool refused_state = s == ST_RETURN || s == ST_WASTE || s == ST_PROMO || s == ST_ADDCHK ||
                               s == ST_TRSCHK || s == ST_SEPCHK || s == ST_PAIDRECALL || s == ST_RAPO;
    if (!(Opt(gen::kAllowClerkInterrupt) && !refused_state)) {
      PutDbgSuperMacro4Ghost(58);
      RunDallasComp();
      return kErrCancelled;
    }
  }

  int result = 0;
  int link_result = 0;
  for (;;) {
    // The event of this pass: the caller's key, unless a re-dispatch left
    // its own in `ev`. A pending pizza sequence in a sale takes only the
    // tender keys.
    if (ctx->ubRedispatch) {
      ctx->ubRedispatch = 0;
    } else {
      if (ctx->ubPizzaPending && ctx->ubState != ST_NULL && ctx->ubState != ST_READY) {
        const int c = caller->swCode;
        if (!(c == 18 || c == 21 || c == 16 || (c >= 119 && c <= 134) || (c >= 214 && c <= 217))) {
          DispRegErr(ctx, kErrWrongSequence);
          return kErrWrongSequence;
        }
      }
      ctx->ubPizzaPending = 0;
      ev = *caller;
    }
    const int kcode = ev.swCode;
    // Only a PLU key works on a table whose lines wait at its end.
    if (kcode != kPluByCode && kcode != kTouchPlu && kcode != kKbdPlu) PutLinesInOrder(ctx);

    // A paid recall ignores every key but its own (DONE ends it); the first
    // key after Ready starts a sale.
    if (ctx->ubState == ST_PAIDRECALL && kcode != 206 && kcode != 24 && kcode != 156 && kcode != 37) return 0;
    if (ctx->ubState == ST_READY && !IsReceiptKey(kcode)) InitAtStartOfSale(ctx, kcode);

    // A finished sale is cleared by the next key that is not a receipt key;
    // before a sale the print line count starts again.
    if (ctx->ubSaleEnd && !IsReceiptKey(kcode)) {
      ClrObrBuf();
      InitTendEnd(ctx, kcode);
    } else if (!ctx->ubSaleEnd &&
               (ctx->ubState == ST_NULL || ctx->ubState == ST_READY || ctx->ubState == ST_PAIDRECALL) &&
               !IsReceiptKey(kcode) && !(kcode >= 40 && kcode <= 50)) {
      ctx->uwPrnLineCnt = 0;
    }
    // The notification kept from before the sale (the employee's name that
    // the sign-on or the end of the last sale left there) gives way to the
    // total at the sale's first item; what this key shows itself is kept.
    if (ctx->ubState == ST_READY && !IsReceiptKey(kcode)) ctx->ubNotifyKept = 0;
    ctx->ubItemzOneKey = 0;
    if (ctx->ubVoidMode) ctx->ulTransKind |= 0x200;

    const bool engine_event = IsEngineEvent(&ev);
    const bool guarded = !engine_event && !IsMacroKey(kcode);

    // Keys refused until the guest count or the table number is entered.
    if (ev.ulSource == 1 && ctx->ubState != ST_NULL && kcode != 16 && !(kcode >= 601 && kcode <= 800) &&
        !(kcode >= 40 && kcode <= 50)) {
      const func_key guest = ReadFuncKey(56);
      if (FkOn(guest, fk::guest::kForAllSales) && guarded && ctx->uwGuests == 0 && kcode != 56 && kcode != 147) {
        PutDbgSuperMacro4Ghost(59);
        return Refuse(ctx, kErrEnterGuestCount, false);
      }
      if (ctx->ubChkOpen1 && ctx->ubChkOpen2 && guarded) {
        PutDbgSuperMacro4Ghost(60);
        const bool no_table = ctx->aubTableNo[0] == 0 && ctx->aubTableNo[1] == 0;
        if ((ctx->xTransOpt.ubFlags & kTransOptTableReq) && no_table) {
          if (!(kcode >= 219 && kcode <= 222)) return Refuse(ctx, kErrEnterTableNumber, false);
        } else if (((ctx->xTransOpt.ubFlags & kTransOptGuestReq) || FkOn(guest, fk::guest::kAfterCheckStart)) &&
                   ctx->uwGuests == 0 && kcode != 56) {
          return Refuse(ctx, kErrEnterGuestCount, false);
        }
      }
    }
    // A pending cheque endorsement refuses every key but its own.
    const bool endorse = ctx->ubEndorsePending && FkOn(ReadFuncKey(21), fk::cheque::kEndorsement) && guarded;
    if (endorse && ((ev.ulSource == 1 && kcode != 23) || ev.ulSource == 3 || ev.ulSource == 4 || ev.ulSource == 6)) {
      PutDbgSuperMacro4Ghost(61);
      return Refuse(ctx, kErrEndorsementRequired, false);
    }
    // A pending validation admits only VALIDATION, CLEAR, DONE and the
    // function list key.
    if (ValidationPending(ctx) && guarded && !endorse) {
      const bool allowed = ev.ulSource == 1 && (kcode == 240 || kcode == 243 || kcode == 37 || kcode == 24);
      if ((ev.ulSource == 1 && !allowed) || ev.ulSource == 3 || ev.ulSource == 4 || ev.ulSource == 6) {
        PutDbgSuperMacro4Ghost(62);
        return Refuse(ctx, kErrValidationRequired, false);
      }
    }
    // An open drawer refuses the signed-on employee's keys unless sales are
    // allowed with a drawer open.
    if (ctx->swEmpNo != 0) {
      const int drawers = Drawer_status(ctx);
      if (!Opt(drawer::kAllowSalesWithDrawerOpen) && (drawers & 0x07) != 0x07 && !engine_event &&
          !IsMacroKey(kcode)) {
        PutDbgSuperMacro4Ghost(63);
        return Refuse(ctx, kErrOpenDrawer, true);
      }
    }
    // A non-add number that must come first: until it is entered only the
    // keys allowed before it (in a sale, only CANCEL).
    if (FkOn(ReadFuncKey(147), fk::nosale::kNonAddFirst) && !(ctx->xTransOpt.ubFlags & kTransOptNonAdd) && guarded) {
      PutDbgSuperMacro4Ghost(64);
      const bool idle = ctx->ubState == ST_NULL || ctx->ubState == ST_READY;
      if (idle ? !IsAllowedKey(kcode) : kcode != 16) return Refuse(ctx, kErrNonAddNumberRequired, false);
    }
    // A check number the sale needs: until a check is open only the keys
    // that may come before it.
    if (!ctx->ubChkOpen1 && ctx->ubState != ST_NULL && ctx->ubState != ST_RAPO && guarded &&
        CheckNumberRequired(ctx)) {
      PutDbgSuperMacro4Ghost(65);
      if (!PassesCheckNumberGuard(kcode)) {
        PutDbgSuperMacro4Ghost(66);
        return Refuse(ctx, kErrCheckNumberRequired, false);
      }
    }
    // An employee who must clock in before a sale.
    if (ctx->ubState == ST_READY && ctx->swEmpNo != 0 && (ctx->ubEmpFlags & kEmpTimeInReq) && guarded &&
        !PassesTimeInGuard(&ev) && GetTmioStatus() != 1) {
      PutDbgSuperMacro4Ghost(67);
      return Refuse(ctx, kErrTimeInRequired, false);
    }
    // Mix and match is settled once before a tender.
    if (IsTender(kcode) || (kcode == 135 && ctx->ubState == ST_CHARGE)) {
      if (!ctx->ubMnmSettled) {
        ctx->ubMnmFinal = 1;
        MnmBackup(ctx, 0);
        MngMnmNew(ctx, 0);
      }
      ctx->ubMnmSettled = 1;
    }

    // The state table's row for the key, and its handler.
    const status_entry* row = Lookup(ctx, &ev);
    xEventCon.ubFlags |= 0x02;
    TimerWake();
    const bool finished_before = ctx->ubSaleEnd != 0;
    result = row->pHandler(ctx, &ev);
    xEventCon.ubFlags &= uint8_t(~0x02);
    // Void mode lasts for the transaction it was taken for: a void sale that
    // finishes with this key takes it along when the sale ends for good
    // (InitSaleTrans), so RECEIPT still prints it as a void.
    if (!finished_before && ctx->ubSaleEnd && ctx->ubVoidMode) ctx->ubVoidSaleEnded = 1;
    // The cash in drawer over its limit after a closed sale is a warning:
    // the sale is posted and printed and ends as any other, and the warning
    // stays in the notification line once the screen is redrawn (where the
    // pass ends, below).
    const bool drawer_warning = result == kErrCashInDrawerExceeded;
    if (drawer_warning) {
      DispRegErr(ctx, kErrCashInDrawerExceeded);
      result = 0;
    }

    if (result < 0) {
      // A refused key: the mix-and-match settlement goes back, the error
      // shows, a playing macro stops and the entry is cleared. -999 ends the
      // key with nothing to show.
      MnmBackup(ctx, 1);
      if (result == kErrSilent) {
        ctx->ubTendSetAside = 0;
        return 0;
      }
      DispRegErr(ctx, result);
      if (ctx->ubDeferredNote) {
        ctx->ubDeferredNote = 0;
        DspNotification(ctx, ctx->acDeferredNote);
      }
      if (IsMacroPlaying()) InitMacro();
      RegClear(ctx, 0);
      ChkClkPop(ctx, 0, 0, kcode);
      ctx->ubRedispatch = 0;
    } else {
      // A key that was taken: the settlement it made stays and the state
      // moves on as the table row says.
      if (ctx->ubMnmBackup == 1) ctx->ubMnmBackup = 0;
      ctx->uwLastCode = uint16_t(kcode);
      ctx->uwLastCodeInState = uint16_t(kcode);
      if (row->ubNext != ST_SAME) {
        ctx->ubState = row->ubNext;
        ctx->uwLastCodeInState = 0;
      }
    }
    // A pending pizza sequence admits only the tender keys.
    if (ctx->ubPizzaPending) {
      const int c = caller->swCode;
      if (!(c == 18 || c == 21 || c == 218 || c == 16 || (c >= 119 && c <= 134))) {
        ReturnTendPrn(ctx);
        DispRegErr(ctx, kErrWrongSequence);
        return kErrWrongSequence;
      }
    }

    // After the key: the lines are computed, an interrupted clerk comes
    // back, the sale's lines are shown, mix and match is renewed and the
    // bottom line redrawn.
    int popped = 0;
    if (result >= 0) {
      // A line that cannot be computed refuses the key: the lines computed
      // before it stay posted once, RegClear drops the rest.
      uint16_t failed_line = 0;
      if (int rc = MngItemz(ctx, &ev, &failed_line, kItemzKey); rc < 0) {
        DispRegErr(ctx, rc);
        if (IsMacroPlaying()) InitMacro();
        RegClear(ctx, 0);
        ctx->ubRedispatch = 0;
        result = rc;
      }
    }
    popped = ChkClkPop(ctx, 0, result >= 0, kcode);
    if (!ctx->ubDispOffTrans && !ctx->ubDispOffKey && kcode != 206) DspItemz(ctx, ctx->ubMnmSettled);
    ctx->uwFocusLine = 0;  // a key's focus holds for its own redraw only
    if (!ctx->ubMnmSettled && kcode != 206) MngMnmNew(ctx, 1);
    ctx->ubDispOffKey = 0;
    if (ctx->ubMnmLink && kcode == 156 && Opt(print::kPrintPromotionAfterTrigger))
      link_result = AdjMnmLink(ctx, 0);
    if ((kcode > 12 && kcode != 35 && ctx->ubState != ST_NULL && ctx->ubState != ST_LISTCHK) ||
        (ctx->ubState == ST_NULL && popped))
      ShowBottomLine(ctx);
    // A finished sale drops its transaction options; the mode shown follows
    // the state.
    if (ctx->ubSaleEnd) {
      PutDbgSuperMacro4Ghost(72);
      ctx->xTransOpt = trans_opt{};
    }
    SetRegModeOnly(ctx, ctx->ubState == ST_NULL ? 2 : (ctx->ubState == ST_READY || ctx->ubChkOpen1) ? 0 : 1);
    // With graphic table management the table map opens once a key that was
    // taken leaves the sale Ready: a refused key leaves its error in view on
    // the register screen.
    if (result >= 0 && !IsOrdContext(ctx) && ctx->ubState == ST_READY && !ctx->ubPlayback && !Opt(gen::kAllowClerkInterrupt) &&
        (Opt(smode::kUseGraphicTable)) && !TableMapOpen() && !(kcode >= 197 && kcode <= 200) && !IsMacroKey(kcode) &&
        kcode != 33 && !(kcode >= 170 && kcode <= 189) && kcode != 268 && kcode != 269 && kcode != 243) {
      link_result = OpenTableInfo(&ev, 0);
      // The key the map chose runs next; none when it was closed without a table.
      if (link_result == 0 && ev.swCode != 16 && ev.swCode != 0) ctx->ubTableOpened = 1;
    }

    if (result < 0 || drawer_warning) {
      // The pass ends at a refused key, or with the drawer warning, shown
      // again now that the screen is redrawn.
      if (result == kErrCashInDrawerExceeded || drawer_warning) {
        char text[kDescriptorSize] = {};
        GetDescriptors(kTblErrMsg, kErrCashInDrawerExceeded, text);
        DspNotification(ctx, text);
      }
      break;
    }
    // Link chains.
    if (int rc = CheckLinks(ctx, &ev); rc < 0) {
      ReturnTendPrn(ctx);
      if (!IsMacroPlaying()) DispRegErr(ctx, rc);
      return rc;
    }
    // The split payer's amount, the function list the key changed, and a
    // note kept for after the key.
    if (ctx->ubSplitCnt != 0 && ctx->ubSplitIdx < ctx->ubSplitCnt && !ctx->ubSeatPayView) ShowSplitPayAmt(ctx);
    if (ctx->ubFuncListChange) {
      ctx->ubFuncListChange = 0;
      if (ctx->uwFuncListLevel) SetKbdOverlay(ctx, GetFuncListNum(ctx->aswFuncList[ctx->uwFuncListLevel]));
    }
    if (ctx->ubDeferredNote) {
      ctx->ubDeferredNote = 0;
      DspNotification(ctx, ctx->acDeferredNote);
    }
    // Pending pizza pairs or a re-dispatch request run another pass.
    if (ctx->xTransOpt.uwPizzaCnt == 0 && !ctx->ubRedispatch) break;
  }

  // After the last pass: the seat mark lasts only through the seat,
  // subtotal, macro and screen keys; the tender print set aside goes back
  // when the key or its link failed (and for keys 40 to 50), else it is let go.
  const int kcode = caller->swCode;
  if (!(kcode == 209 || kcode == 218 || IsMacroKey(kcode) || (kcode >= 601 && kcode <= 800)))
    ctx->xTransOpt.ubSeatMark = 0;
  ctx->ubSaleDispOneKey = 0;
  if (link_result < 0) {
    ReturnTendPrn(ctx);
    return link_result;
  }
  if (result < 0) {
    ReturnTendPrn(ctx);
    return result;
  }
  if (kcode >= 40 && kcode <= 50) ReturnTendPrn(ctx);
  else ctx->ubTendSetAside = 0;
  if (mode == 2) return result;
  PutDbgSuperMacro4Ghost(74);
  return 0;
}
