// The print filter: every printed line passes here once, to be kept for a
// reprint, collected into a paid order, written to the electronic journal
// or handed to a printer destination.
#include <cstring>
#include <mutex>
#include <vector>

#include "devices/print.h"
#include "platform/pwfail.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

// The ring is shared by both contexts; a line and its index move together.
std::mutex& EjLock() {
  static std::mutex m;
  return m;
}

// Copies at most n bytes of text up to its NUL and zero-fills the rest.
void CopyField(uint8_t* dst, const char* text, size_t n) {
  const size_t len = strnlen(text, n);
  std::memcpy(dst, text, len);
  std::memset(dst + len, 0, n - len);
}

void PutEjRecord(PowerFailGuard& guard, uint8_t* file, uint32_t index, const char* text, uint32_t kind) {
  char prepared[60];
  std::memset(prepared, ' ', 59);
  const size_t len = strnlen(text, sizeof(ej_record::acText));
  std::memcpy(prepared, text, len);
  prepared[len] = 0;
  ej_record rec;
  std::memcpy(rec.acText, prepared, sizeof rec.acText);
  rec.ulKind = kind;  // stored little-endian: the host order of every target
  guard.write(file + size_t(index) * sizeof(ej_record), &rec, sizeof rec);
}

void SetEjIndex(PowerFailGuard& guard, uint32_t index) {
  uint8_t le[4] = {uint8_t(index), uint8_t(index >> 8), uint8_t(index >> 16), uint8_t(index >> 24)};
  guard.write(pxData + sysvar::kEjRingPos, le, sizeof le);
}

int WriteJournal(remote_global* ctx, const char* text) {
  uint8_t* file = FileAddr(F_EJ);
  const uint32_t capacity = EjCapacity();
  if (!file || ctx->ubEmpStore || capacity == 0 || !Opt(journal::kActivateEj)) return 0;
  if (!(ctx->ulTransKind & ctx->uwTransKindMask)) return 0;

  std::lock_guard lock(EjLock());
  const uint32_t index = GetPgmU32(sysvar::kEjRingPos);
  PowerFailGuard guard;
  if (index < capacity) {
    PutEjRecord(guard, file, index, text, ctx->ulTransKind);
    SetEjIndex(guard, index + 1);
    return 0;
  }
  const uint8_t one = 1;
  guard.write(pxData + sysvar::kEjRingWrapped, &one, 1);
  if (Opt(journal::kEjOverrideWhenFull)) {
    PutEjRecord(guard, file, 0, text, ctx->ulTransKind);
    SetEjIndex(guard, 1);
    return 0;
  }
  if (Opt(journal::kEjFullWarning)) {
    DispRegErr(ctx, kErrEjFull);
    ctx->ubEjFullShown = 1;
  }
  return kErrEjFull;
}

}  // namespace

uint32_t EjCapacity() {
  const alloc_para* a = MemAllocRec();
  if (!a || !paxFileTab) return 0;
  // Never past the records the file was given.
  const uint32_t records = paxFileTab[F_EJ].max;
  return a->ulEjLines < records ? a->ulEjLines : records;
}

uint32_t EjWriteIndex() { return GetPgmU32(sysvar::kEjRingPos); }

uint8_t EjFullMark() { return pxData[sysvar::kEjRingWrapped]; }

void ClearEj() {
  std::lock_guard lock(EjLock());
  PowerFailGuard guard;
  SetEjIndex(guard, 0);
  guard.fill(pxData + sysvar::kEjRingWrapped, 0, 1);
  // EjLapped reads an unwritten record as never used.
  if (uint8_t* file = FileAddr(F_EJ)) guard.fill(file, 0, size_t(EjCapacity()) * sizeof(ej_record));
}

bool ReadEjRecord(uint32_t index, ej_record* rec) {
  const uint8_t* file = FileAddr(F_EJ);
  if (!file || index >= EjCapacity()) return false;
  std::lock_guard lock(EjLock());
  std::memcpy(rec, file + size_t(index) * sizeof(ej_record), sizeof *rec);
  return true;
}

bool EjLapped() {
  const uint8_t* file = FileAddr(F_EJ);
  const uint32_t capacity = EjCapacity();
  if (!file || capacity == 0) return false;
  std::lock_guard lock(EjLock());
  if (EjFullMark()) return true;
  const uint32_t index = GetPgmU32(sysvar::kEjRingPos);
  if (index >= capacity) return false;
  // Every written record carries kind bits (PrnFilter writes none without),
  // so a used record at the write index was written on an earlier lap.
  ej_record rec;
  std::memcpy(&rec, file + size_t(index) * sizeof(ej_record), sizeof rec);
  return rec.ulKind != 0;
}

namespace {
thread_local int t_rcptAutomatic = -1;
bool RcptAutomatic() { return t_rcptAutomatic >= 0 ? t_rcptAutomatic != 0 : Opt(print::kRcptAutomatically) != 0; }
}  // namespace

void SetRcptAutomaticHere(int automatic) { t_rcptAutomatic = automatic < 0 ? -1 : automatic != 0; }

int PrnFilter(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind, int, int pass) {
  return PrnFilterText(ctx, dest, text, -1, counter, kind, pass);
}

int PrnFilterText(remote_global* ctx, uint8_t dest, const char* text, int length, uint16_t* counter, int kind,
                  int pass) {
  if (ctx->ubNoPrint) return 0;
  if (!text) {
    text = "";
    length = 0;
  }

  if (ctx->ubPaidCollect) {
    if (ctx->pubPaidLines && ctx->uwPaidLineCnt < kPaidLinesMax) {
      const char* from = uint8_t(text[0]) == kPcRedRev ? text + 1 : text;
      CopyField(ctx->pubPaidLines + size_t(ctx->uwPaidLineCnt) * kPaidLineLen, from, kPaidLineLen);
      ++ctx->uwPaidLineCnt;
    }
    return 0;
  }

  if (!ctx->ubRepOneLine) {
    const bool candidate = pass == 0 || pass == 2 || ctx->ubRepState == 2 ||
                           (pass == 5 && (ctx->ubReceiptOff || !RcptAutomatic()));
    // The screen's mode is asked last: the context's own marks rule out most lines.
    if (candidate && ctx->pubReprint && ctx->uwReprintCnt < ctx->uwReprintCap && ctx->ubRepState != 0 &&
        ctx->ubState != ST_PAIDRECALL && !ctx->ubEmpStore && IsRegMode()) {
      CopyField(ctx->pubReprint + size_t(ctx->uwReprintCnt) * kReprintLineLen, text, kReprintLineLen);
      ++ctx->uwReprintCnt;
    }
  }
  ctx->ubRepOneLine = 0;

  if (pass != 5) {
    // At most 58 bytes of the text are the line's.
    constexpr int kMaxText = 58;
    if (length < 0) length = int(strnlen(text, kMaxText + 1));
    if (length <= kMaxText) return MakePrtText(ctx, dest, text, length, counter, kind);
    char line[kMaxText + 1];
    std::memcpy(line, text, kMaxText);
    line[kMaxText] = 0;
    return MakePrtText(ctx, dest, line, kMaxText, counter, kind);
  }
  return WriteJournal(ctx, text);
}
