// The delivery report: the particulars and deliveries of every delivery
// account whose delivery check is open on the check master.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checks/check_details.h"
#include "engine/checks/check_open.h"
#include "engine/checks/check_store.h"
#include "engine/sale/item_names.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_line.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kRecSize = 669;
constexpr int kErrExists = -15, kErrUsing = -74;

// Caption numbers of the delivery customer captions.
enum { kCapAccount = 0, kCapTitle = 1, kCapInitials = 2, kCapSurname = 3, kCapPostCode = 7, kCapPhone = 8,
       kCapEmail = 10, kCapBirth = 11 };

std::string Field(const uint8_t* rec, int at, int width) {
  const char* p = reinterpret_cast<const char*>(rec + at);
  return std::string(p, strnlen(p, size_t(width)));
}

void PrintRL(int report, const char* left, const std::string& right) {
  char line[kRptLineSize] = {};
  MkRLMsg(left, right.c_str(), line, kRptWidth);
  PrintText(report, line);
}

// The lines of one listed account; output errors do not stop the report.
void PrintAccount(int report, const uint8_t* rec, const check_head& check) {
  char text[kRptLineSize];
  MakeCheckNo(rec, text);
  PrintRL(report, GetDeliveryDesc(kCapAccount), text);
  PrintRL(report, GetDeliveryDesc(kCapTitle), Field(rec, 13, 12));
  PrintRL(report, GetDeliveryDesc(kCapInitials), Field(rec, 25, 12));
  PrintRL(report, GetDeliveryDesc(kCapSurname), Field(rec, 37, 20));
  std::snprintf(text, sizeof text, "%-40s", "ADDRESS");
  PrintText(report, text);
  for (const auto& [at, width] : {std::pair{57, 40}, std::pair{97, 30}, std::pair{127, 30}})
    if (rec[at] != 0) PrintText(report, Field(rec, at, width).c_str());
  PrintRL(report, GetDeliveryDesc(kCapPostCode), Field(rec, 157, 12));
  PrintRL(report, GetDeliveryDesc(kCapPhone), Field(rec, 169, 15));
  PrintRL(report, GetDeliveryDesc(kCapEmail), Field(rec, 189, 30));
  const uint8_t* d = rec + 219;
  char date[16];
  if (Opt(print::kDatePrint) == 2) std::snprintf(date, sizeof date, "%02x%02x/%02x/%02x", d[0], d[1], d[2], d[3]);
  else std::snprintf(date, sizeof date, "%02x/%02x/%02x%02x", d[0], d[1], d[2], d[3]);
  std::snprintf(text, sizeof text, "%s %s", GetDeliveryDesc(kCapBirth), date);
  PrintText(report, text);
  if (MkBcdToStr(8, rec + 658, text) >= 0) PrintRL(report, "DELIVERY COUNT", text);
  const int64_t open = int64_t(check.slTotal) - check.aslDeposit[0] - check.aslDeposit[1] - check.aslDeposit[2];
  PrintRL(report, "DELIVERY AMOUNT", AmountText(open));
  PrintText(report, std::string(kRptWidth, '-').c_str());
}

}  // namespace

int XzRptDelivery(int report) {
  InitPrnBuffer();
  int line = 0;
  if (int rc = RepProLogo(report, &line, "DESCRIPTOR          COUNT          TOTAL"); rc != 0) return rc;
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || a->uwDelivery == 0 || FileAddr(F_DELIVERY) == nullptr) return kErrMemNotAllocated;
  const file_entry& e = paxFileTab[F_DELIVERY];
  if (e.size < kRecSize) return kErrWrongFile;
  const int track = int(OptBcdValue(smode::kDeliveryTrack));
  std::vector<uint8_t> rec(e.size);
  for (int i = 0; i < e.used; ++i) {
    if (int rc = GetFileRec(F_DELIVERY, uint16_t(i), 1, rec.data(), rec.size()); rc < 0) return rc;
    static constexpr uint8_t kNoAccount[5] = {};
    if (std::memcmp(rec.data(), kNoAccount, sizeof kNoAccount) == 0) continue;
    check_head check{};
    const int status = GetCheckStatus(GetECRpxgp(), rec.data(), track, nullptr, &check, 0);
    if (status != 1 && status != kErrExists && status != kErrUsing) continue;
    PrintAccount(report, rec.data(), check);
  }
  return 0;
}
