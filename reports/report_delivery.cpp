// The delivery report: the particulars and deliveries of every delivery
// account whose delivery check is open on the check master.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/checkfile/check_number.h"
#include "engine/checkfile/delivery_accounts.h"
#include "engine/checks/check_open.h"
#include "engine/checkfile/check_store.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_line.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/bcd.h"
#include "store/record_files.h"

namespace {

// Caption numbers of the delivery customer captions.
enum { kCapAccount = 0, kCapTitle = 1, kCapInitials = 2, kCapSurname = 3, kCapPostCode = 7, kCapPhone = 8,
       kCapEmail = 10, kCapBirth = 11 };

// Taking the array by reference makes N the field's own size. The copy stops at the first zero
// byte or after N characters, so a field filled to its end needs no terminator.
template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// The number of deliveries: its digits without leading zeros.
std::string Deliveries(const uint8_t (&bcd)[5]) {
  // Five packed bytes give ten digits, and the zeroed buffer leaves room for the terminator. 00 00
  // 00 01 20 becomes 0000000120 and returns 120; the test of p[1] keeps the last digit, so a zero
  // count returns 0.
  char digits[12] = {};
  Bcd2Str(digits, bcd, 10);
  const char* p = digits;
  while (*p == '0' && p[1] != 0) ++p;
  return p;
}

// The lines of one listed account; output errors do not stop the report.
void PrintAccount(int report, const delivery_rec& rec, const check_head& check) {
  char text[kRptLineSize];
  MakeCheckNo(rec.aubAccount, text);
  PrintLeftRight(report, GetDeliveryDesc(kCapAccount), text);
  PrintLeftRight(report, GetDeliveryDesc(kCapTitle), Field(rec.acTitle));
  PrintLeftRight(report, GetDeliveryDesc(kCapInitials), Field(rec.acInitials));
  PrintLeftRight(report, GetDeliveryDesc(kCapSurname), Field(rec.acSurname));
  std::snprintf(text, sizeof text, "%-40s", "ADDRESS");
  PrintText(report, text);
  // Empty address lines are left out, while the captioned fields print even when they are empty.
  if (rec.acAddress[0] != 0) PrintText(report, Field(rec.acAddress).c_str());
  if (rec.acAddress2[0] != 0) PrintText(report, Field(rec.acAddress2).c_str());
  if (rec.acSuburb[0] != 0) PrintText(report, Field(rec.acSuburb).c_str());
  PrintLeftRight(report, GetDeliveryDesc(kCapPostCode), Field(rec.acPostCode));
  PrintLeftRight(report, GetDeliveryDesc(kCapPhone), Field(rec.acTelephone));
  PrintLeftRight(report, GetDeliveryDesc(kCapEmail), Field(rec.acEmail));
  const uint8_t* d = rec.aubBirth;
  char date[16];
  // The date bytes are packed decimal, so %02x shows their digits. They print in stored order and
  // the option only moves the slashes: 19 85 07 04 gives 1985/07/04 with option 2, and 07 04 19 85
  // gives 07/04/1985 otherwise.
  if (Opt(print::kDatePrint) == 2) std::snprintf(date, sizeof date, "%02x%02x/%02x/%02x", d[0], d[1], d[2], d[3]);
  else std::snprintf(date, sizeof date, "%02x/%02x/%02x%02x", d[0], d[1], d[2], d[3]);
  std::snprintf(text, sizeof text, "%s %s", GetDeliveryDesc(kCapBirth), date);
  PrintText(report, text);
  PrintLeftRight(report, "DELIVERY COUNT", Deliveries(rec.aubSales));
  // The total is widened before the three deposits come off, so the subtraction runs in 64 bits. A
  // total of 5000 with deposits 1000, 500 and 0 leaves 3500.
  const int64_t open = int64_t(check.slTotal) - check.aslDeposit[0] - check.aslDeposit[1] - check.aslDeposit[2];
  PrintLeftRight(report, "DELIVERY AMOUNT", AmountText(open));
  PrintText(report, std::string(kRptWidth, '-').c_str());
}

}  // namespace

int XzRptDelivery(int report) {
  InitPrnBuffer();
  int line = 0;
  if (int rc = RepProLogo(report, &line, "DESCRIPTOR          COUNT          TOTAL"); rc != 0) return rc;
  const alloc_para* a = MemAllocRec();
  // The delivery file must be allocated before its table entry is used below.
  if (a == nullptr || a->uwDelivery == 0 || FileAddr(F_DELIVERY) == nullptr) return kErrMemoryNotAllocated;
  const file_entry& e = paxFileTab[F_DELIVERY];
  // The record read in the loop passes no buffer length, so the file's record size has to match
  // the structure exactly.
  if (e.size != sizeof(delivery_rec)) return kErrWrongFile;
  const int track = int(OptBcdValue(smode::kDeliveryTrack));
  for (int i = 0; i < e.used; ++i) {
    delivery_rec rec{};
    if (int rc = GetFileRec(F_DELIVERY, uint16_t(i), 1, &rec); rc < 0) return rc;
    static constexpr uint8_t kNoAccount[5] = {};
    // A record whose account is all zeros holds no account and is passed over before the check
    // lookup.
    if (std::memcmp(rec.aubAccount, kNoAccount, sizeof kNoAccount) == 0) continue;
    check_head check{};
    const int status = GetCheckStatus(GetECRpxgp(), rec.aubAccount, track, nullptr, &check, 0);
    // These three results list the account, with the amounts taken from the check head just
    // filled. Any other result, errors included, drops this account and the report goes on.
    if (status != 1 && status != kErrDuplicate && status != kErrUsing) continue;
    PrintAccount(report, rec, check);
  }
  return 0;
}
