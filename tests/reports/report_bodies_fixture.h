// The report engine with its real bodies: helpers that fill totals
// records, employees and stored checks, and run a report to the screen list.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "net/fake_terminal.h"
#include "reports/report_fixture.h"
#include "store/bridge.h"
#include "store/employee_rec.h"
#include "store/shell_state.h"

// A check header as stored: number, owner, total, flags, table, guests.
inline check_head MakeCheck(uint32_t number, int employee, int32_t total, uint8_t flags = 0, int table = 0,
                            int guests = 0) {
  check_head h{};
  for (int i = 4; i >= 0 && number; --i, number /= 100) h.aubNumber[i] = ToBcdByte(int(number % 100));
  h.aubTable[0] = ToBcdByte(table / 100);
  h.aubTable[1] = ToBcdByte(table % 100);
  h.uwGuests = uint16_t(guests);
  h.uwEmployee = uint16_t(employee);
  h.slTotal = total;
  h.ubFlags = flags;
  h.xOpened.hour = 12;
  h.xOpened.minute = 5;
  return h;
}

// Terminal 2 keeping a check file: its slots (a slot of check number 0 is
// free) and the count of checks in use it tells; a slot past the file is
// refused with -51 as a terminal refuses it.
class FakeCheckMaster {
 public:
  // refuse: the answer to every read instead of the slot (0 none).
  explicit FakeCheckMaster(std::vector<check_head> slots, int refuse = 0)
      : slots_(std::move(slots)), refuse_(refuse), terminal_(2, [this](const ni_packet& r) { return Answer(r); }) {
    for (const check_head& h : slots_)
      if (h.aubNumber[4] || h.aubNumber[3] || h.aubNumber[2] || h.aubNumber[1] || h.aubNumber[0]) ++used_;
  }
  int reads() {
    int n = 0;
    for (const ni_packet& r : terminal_.requests()) n += r.command == 0x3707 ? 1 : 0;
    return n;
  }

 private:
  std::vector<uint8_t> Answer(const ni_packet& r) {
    const uint16_t used = uint16_t(used_);
    switch (r.command) {
      case 0x3607: {
        std::vector<uint8_t> p(r.data, r.data + 7);
        const uint16_t size = kCheckHeadSize;
        std::memcpy(&p[3], &size, 2);
        std::memcpy(&p[5], &used, 2);
        return NiReply(r, p);
      }
      case 0x3B07: {
        std::vector<uint8_t> p(r.data, r.data + 4);
        p.push_back(uint8_t(used));
        p.push_back(uint8_t(used >> 8));
        return NiReply(r, p);
      }
      case 0x3707: {
        const int slot = r.data[3] | r.data[4] << 8;
        if (refuse_ != 0) return NiResult(r, refuse_);
        if (slot >= int(slots_.size())) return NiResult(r, -51);
        std::vector<uint8_t> p(r.data, r.data + 9);
        const auto* b = reinterpret_cast<const uint8_t*>(&slots_[size_t(slot)]);
        p.insert(p.end(), b, b + kCheckHeadSize);
        return NiReply(r, p);
      }
      default: return NiResult(r, -69);
    }
  }
  std::vector<check_head> slots_;
  int refuse_ = 0;
  int used_ = 0;
  FakeTerminal terminal_;
};

class ReportBodyTest : public ReportEngineTest {
 protected:
  void SetUp() override {
    ReportEngineTest::SetUp();
    std::memcpy(XzFunc, table_, sizeof table_);  // the real financial body back
    xOptXz.ubJobMode = kJobModeDisplay;
    xOptXz.ubDest = kDestScreen;
    SetSetting("net.peer_base", "127.0.0.10");
    SetSetting("net.answer_wait_s", "1");
    SetSetting("net.retries", "0");
  }
  void TearDown() override {
    Shell().SetOffReg(0);  // a terminal that did not answer is not named to later tests
    ReportEngineTest::TearDown();
  }

  // Writes counter `slot` of record `rec` of a totals file: count, amount
  // in the smallest unit.
  static void SetCounter(int file, int rec, int slot, int32_t count, int32_t amount) {
    const alloc_para* a = MemAllocRec();
    const int c = a->uwCntDigits / 2 + 1, amt = a->uwAmtDigits / 2 + 1;
    std::vector<uint8_t> r(paxFileTab[file].size);
    ASSERT_GE(GetFileRec(file, uint16_t(rec), 1, r.data(), r.size()), 0) << file;
    ASSERT_GE(BcdChg(LF, &count, 4, r.data() + slot * (c + amt), uint16_t(c)), 0);
    ASSERT_GE(BcdChg(LF, &amount, 4, r.data() + slot * (c + amt) + c, uint16_t(amt)), 0);
    ASSERT_EQ(PutFileRec(file, uint16_t(rec), 1, r.data(), r.size()), 0);
  }

  static void SetEmployee(int n, const char* name) {
    cashier_rec rec{};
    ASSERT_GE(GetFileRec(F_CASHIER, uint16_t(n - 1), 1, &rec), 0);
    std::memset(rec.acName, 0, sizeof rec.acName);
    std::memcpy(rec.acName, name, strnlen(name, sizeof rec.acName));
    ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(n - 1), 1, &rec), 0);
  }

  // Employees 1 and 2 named ANNA and BEN, employee 3 without a name.
  static void NameEmployees() {
    SetEmployee(1, "ANNA");
    SetEmployee(2, "BEN");
    SetEmployee(3, "");
  }

  // Stores a check header in slot `slot` of a check file and counts it in use.
  static void PutCheck(int file, int slot, uint32_t number, int employee, int32_t total, uint8_t flags = 0,
                       int table = 0, int guests = 0) {
    check_head h = MakeCheck(number, employee, total, flags, table, guests);
    ASSERT_EQ(PutChkRec(file, slot, 0, 0, &h), 0);
    ++paxFileTab[file].used;
  }

  // Runs a report to the screen list: its answer, the lines in *lines.
  // A network run takes the registers the report's run options name.
  int Run(int report, std::vector<std::string>* lines, int level = 0, int xz = 0, int network = 0) {
    Lines();
    xOptXz.uwLines = 0;
    xOptXz.ubXZ = uint8_t(xz);
    xOptXz.uwRptNo = uint16_t(report);
    const int rc = XZReportRun(report, level, network, xz);
    *lines = ReportLines();
    for (std::string& l : *lines) l = l.substr(std::min<size_t>(4, l.size()));
    return rc;
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }

 private:
  xz_func table_[kReportCount + 1] = {};

 public:
  ReportBodyTest() { std::memcpy(table_, XzFunc, sizeof table_); }
};
