// VALID, CHK ENDORSE and TRAY SUBTL as the cashier meets them: the bytes of
// a validation slip and an endorsement on a slip printer that is a
// pseudo-terminal, the compulsory validation that holds the drawer and the
// keys, and trays subtotalled in a running sale.
#include "engine/keys/tray_valid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "devices/drawer.h"
#include "devices/print.h"
#include "devices/serial_port.h"
#include "devices/slip.h"
#include "engine/keys/tax_keys.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/tender/tender.h"
#include "platform/clock.h"
#include "platform/pty_fixture.h"
#include "store/options.h"
#include "store/tender_data.h"

namespace {

constexpr int kPluKey = 167, kSubtotal = 218, kClear = 24;
constexpr int kSlipPort = 2;
const std::string kInit = "\x1b@", kEject = "\x1b" "q";

// A slip printer on a pseudo-terminal that answers every paper question
// (ESC v) with the status set by SetPaper (-1: no answer). Drain gives what
// the terminal printed, the paper questions left out; Asked counts them.
class SlipPty {
 public:
  // The thread starts here but runs safely because thread_ is declared last: the lock, the
  // counters and the Pty it uses are already constructed.
  SlipPty() : thread_([this] { Run(); }) {}
  // Run checks stop_ between reads, so the join waits for the read in progress; the other members
  // are destroyed after it.
  ~SlipPty() {
    stop_ = true;
    thread_.join();
  }
  bool ok() const { return pty_.ok(); }
  void UseFor(int port) {
    pty_.UseFor(port);
    port_ = port;
  }
  void SetPaper(int status) { paper_ = status; }
  // Everything printed so far: a mark sent through the port after it tells
  // when the printer has taken it all in.
  std::string Drain() {
    // The target is fixed before the mark goes out, so a mark that Run counts before the wait
    // begins still satisfies it. The lock is released for the write because Run needs it to take
    // bytes in.
    std::unique_lock lock(mu_);
    const int want = marks_ + 1;
    lock.unlock();
    const uint8_t mark = kMark;
    EXPECT_EQ(HwTestSerWrite(port_, &mark, 1, 0), 0);
    lock.lock();
    EXPECT_TRUE(seen_.wait_for(lock, std::chrono::seconds(30), [&] { return marks_ >= want; }))
        << "the printer never got the terminal's bytes";
    // Taking the text also empties it, so the next Drain gives only what was printed since. After
    // a timeout the test is marked failed and whatever arrived is returned.
    return std::exchange(sent_, std::string());
  }
  // Reading the count resets it. Call Drain first: its mark follows the questions through the
  // port, so they have been counted by then.
  int Asked() { return asked_.exchange(0); }

 private:
  void Run() {
    while (!stop_) {
      const std::string got = pty_.Read(1, 10);
      std::lock_guard lock(mu_);
      for (const char c : got) {
        if (uint8_t(c) == kMark) {
          ++marks_;
          seen_.notify_all();
          continue;
        }
        sent_ += c;
        // The test is on the tail of the collected text, not on the chunk just read, so a question
        // split over two reads is still recognised.
        if (sent_.size() >= 2 && sent_.compare(sent_.size() - 2, 2, "\x1b" "v") == 0) {
          sent_.resize(sent_.size() - 2);
          ++asked_;
          // With a negative status the question is still counted and removed, but no byte goes
          // back.
          if (paper_ >= 0) pty_.Write(std::string(1, char(paper_)));
        }
      }
    }
  }
  static constexpr uint8_t kMark = 0xFF;  // never printed on a slip
  Pty pty_;
  int port_ = 0;
  std::mutex mu_;
  std::condition_variable seen_;
  int marks_ = 0;
  std::string sent_;
  std::atomic<int> paper_{0};
  std::atomic<int> asked_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class TrayValidTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // xValBuf is global: cleared here and again in TearDown, so a validation prepared in one test
    // cannot satisfy VALID in the next.
    xValBuf = val_buf{};
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(Key(40, "1"), 0);
    // 10:30 on 13 December 2026. Day and month differ, so the slip test can tell 1213 from 1312.
    const date_time now{0, 30, 10, 0, 13, 12, 2026};
    ASSERT_EQ(ClockSet(now), 0);
    Lines();
    // The compulsory validation test compares absolute counts, 0 and then 1, so openings from the
    // setup must not remain.
    DrawerResetCounts();
  }
  void TearDown() override {
    for (int i = 0; i < 14; ++i) PrintRelease(i);
    // TearDown runs before the fixture's members are destroyed, so the ports are closed while the
    // pseudo-terminal still exists.
    CloseSerialPorts();
    xValBuf = val_buf{};
    RegisterTest::TearDown();
  }

  // A slip printer that is not asked for its status (type 5, INITIALIZE =
  // ESC @, no other command) on port 2.
  void SlipPrinter() {
    ASSERT_TRUE(pty_.ok());
    uint8_t drv[110] = {0x1B, '@'};
    drv[8] = 2;
    ASSERT_EQ(PutFileRec(F_PRT_DRIVER, 5, 1, drv), 0);
    uint8_t rec[kPortRecSize] = {};
    // Records count from 0, so port 2 is record 1. The record is read first to keep the fields not
    // set below.
    ASSERT_EQ(GetFileRec(F_PORT_TBL, kSlipPort - 1, 1, rec), 1);
    rec[kPortKind] = kDevPrinter;
    rec[kPortType] = 5;
    rec[kPortRetry] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, kSlipPort - 1, 1, rec), 0);
    // The pseudo-terminal is assigned and both records are written before InitSerialPorts, so the
    // port is initialised with all of them in place.
    pty_.UseFor(kSlipPort);
    InitSerialPorts();
    ASSERT_EQ(SetOpt(valid::kValidationPort, kSlipPort), 0);
  }
  template <typename F>
  static void Fkey(int code, F edit) {
    func_key k{};
    // Reads the whole key record, lets edit change it and writes it back, so fields that edit
    // leaves alone keep their values. Key code n is record n - 1.
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    edit(k);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  // A message record: the justification byte, then lines of 40.
  static void Message(int file, int size, uint8_t justify, const char* line) {
    // Blanks fill whatever the text does not cover. The size is the justification byte plus lines
    // of 40: 121 is three lines, 401 is ten. The text must fit in size - 1 bytes.
    std::string rec(size_t(size), ' ');
    rec[0] = char(justify);
    std::memcpy(rec.data() + 1, line, std::strlen(line));
    ASSERT_EQ(PutFileRec(file, 0, 1, rec.data()), 0);
  }
  int Keyed(int code, const char* digits) {
    key_event ev = Event(code, digits);
    // A dot in the digits sets the decimal flag and the count of digits after it: "50.00" would
    // give 2, "5000" leaves both alone.
    if (const char* dot = std::strchr(digits, '.')) {
      ev.ubFlags |= kKeyEvDecimalPoint;
      ev.uwDecimals = uint16_t(std::strlen(dot + 1));
    }
    return ProcessKeys(ctx_, &ev, 1);
  }
  // CHEQUE CASH 50.00 prepares a validation (kind C/C).
  void CashCheque() { ASSERT_EQ(Keyed(kFcChequeCash, "5000"), 0); }
  std::string ValidLine() const {
    // Name, blanks and amount fill 34 columns after the four of "C/C ": 11 + 17 + 6.
    return std::string("C/C ") + "CHEQUE CASH" + std::string(34 - 11 - 6, ' ') + "$50.00\n";
  }

  SlipPty pty_;
};

TEST_F(TrayValidTest, NothingToValidateOrNoValidationPort) {
  EXPECT_EQ(Key(kFcValid), -67);
  CashCheque();
  // A validation is now prepared, but SlipPrinter was not called, so the refusal changes from
  // nothing to validate to no port.
  EXPECT_EQ(Key(kFcValid), -115);
}

TEST_F(TrayValidTest, ValidationSlipByDatePrint) {
  SlipPrinter();
  ASSERT_EQ(SetOpt(valid::kAllowMultipleValidations, 0), 0);
  const struct {
    int option;
    const char* when;
  } cases[] = {{0, "1213'2026 10:30"}, {1, "1312'2026 10:30"}, {2, "2026'1213 10:30"}, {3, "10:30"}};
  for (const auto& c : cases) {
    ASSERT_EQ(SetOpt(print::kDatePrint, c.option), 0);
    CashCheque();
    // The slip carries the stored consecutive number plus one, padded to six digits. It is read
    // after the cheque is cashed, so it belongs to this round's transaction.
    const uint32_t number = xValBuf.ulConsNo + 1;
    char head[64];
    std::snprintf(head, sizeof head, "01 %s N%06u\n", c.when, number);
    ASSERT_EQ(Key(kFcValid), 0) << c.option;
    // Compares the entire output: the initialise command comes before the header and again before
    // the amount line, and the eject comes once at the end.
    EXPECT_EQ(pty_.Drain(), kInit + head + kInit + ValidLine() + kEject) << c.option;
    EXPECT_TRUE(Has(Lines(), "box NOTIFICATION: VALID")) << c.option;
    EXPECT_EQ(Key(kFcValid), -67) << c.option;  // one validation per transaction
  }
}

TEST_F(TrayValidTest, MessageLinesAndMultipleValidations) {
  SlipPrinter();
  ASSERT_EQ(SetOpt(valid::kPrintValidationMessage, 1), 0);
  ASSERT_EQ(SetOpt(valid::kAllowMultipleValidations, 1), 0);
  Message(F_VALID_MSG, 121, 0x04, "THANK YOU");  // right
  CashCheque();
  ASSERT_EQ(Key(kFcValid), 0);
  const std::string first = pty_.Drain();
  // Two bytes of initialise command, then one line of 40 columns and its newline: 31 blanks and
  // the 9 letters put the text at the right edge.
  EXPECT_EQ(first.substr(0, 2 + 41), kInit + std::string(31, ' ') + "THANK YOU\n");
  ASSERT_EQ(Key(kFcValid), 0);
  // Equality with the whole first slip also shows that a repeat prints the same consecutive
  // number.
  EXPECT_EQ(pty_.Drain(), first);
}

TEST_F(TrayValidTest, CompulsoryValidationHoldsTheDrawerAndTheKeys) {
  SlipPrinter();
  Fkey(kFcChequeCash, [](func_key& k) { k.ubStatus1 = 0x08; });  // "COMPULSORY VALIDATION?"
  CashCheque();
  // Cashing the cheque has not opened the drawer yet; the opening is held until VALID succeeds, as
  // the count of 1 below shows.
  EXPECT_EQ(DrawerOpenCount(1), 0);
  EXPECT_EQ(ValidationPending(ctx_), 1);
  EXPECT_EQ(Key(kPluKey, "1"), -60);
  ASSERT_EQ(Key(kFcValid), 0);
  EXPECT_EQ(DrawerOpenCount(1), 1);
  EXPECT_EQ(ValidationPending(ctx_), 0);
  EXPECT_EQ(Key(kPluKey, "1"), 0);
}

TEST_F(TrayValidTest, NoSlipPaperPrintsNothingAndKeepsTheValidation) {
  SlipPrinter();
  // This option makes VALID ask for paper; SlipPrinter alone sets up a printer that is not asked.
  ASSERT_EQ(SetOpt(valid::kValidationSensor, 1), 0);
  CashCheque();
  pty_.SetPaper(0x01);  // no slip
  EXPECT_EQ(Key(kFcValid), -114);
  EXPECT_EQ(pty_.Drain(), "");
  // Shows that the refusal followed a real paper question. Drain leaves questions out, so the
  // empty text alone would not prove it.
  EXPECT_GT(pty_.Asked(), 0);
  pty_.SetPaper(0x00);
  // No second cheque is cashed: this succeeds only because the refused attempt left the prepared
  // validation in place.
  ASSERT_EQ(Key(kFcValid), 0);
  EXPECT_NE(pty_.Drain().find(ValidLine()), std::string::npos);
}

TEST_F(TrayValidTest, EndorsementPrintsTheFirstChequeOfASplitTender) {
  SlipPrinter();
  // The endorsement takes its port from the key's own status byte, not from the validation port
  // option.
  Fkey(kFcChkEndorse, [](func_key& k) { k.ubStatus1 = kSlipPort; });
  Message(F_ENDORSE_MSG, 401, 0x00, "FOR DEPOSIT ONLY");  // centred
  // Five items at 1.00 make 5.00; cheques of 1.00 and 2.00 leave 2.00 due, so the sale stays in
  // split tender.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Keyed(kFcCheque, "100"), 0);
  ASSERT_EQ(Keyed(kFcCheque, "200"), 0);
  ASSERT_EQ(ctx_->ubState, ST_SPLTEND);
  ASSERT_EQ(Key(kFcChkEndorse), 0);
  const std::string amount = "CHEQUE" + std::string(40 - 6 - 5, ' ') + "$1.00";
  // The 16 letters of the message are centred by 12 blanks on either side, 40 columns in all. The
  // amount is the first cheque's 1.00, not the latest 2.00.
  EXPECT_EQ(pty_.Drain(), kInit + std::string(12, ' ') + "FOR DEPOSIT ONLY" + std::string(12, ' ') + "\n" +
                              kInit + amount + "\n" + kEject);
}

TEST_F(TrayValidTest, EndorsementAfterTheSaleEndsPrintsItsCheque) {
  SlipPrinter();
  Fkey(kFcChkEndorse, [](func_key& k) { k.ubStatus1 = kSlipPort; });
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Key(kPluKey, "1"), 0);
  // The cheque covers the two items exactly, so the sale ends before the endorsement key is
  // pressed.
  ASSERT_EQ(Keyed(kFcCheque, "200"), 0);
  ASSERT_EQ(ctx_->ubState, ST_READY);
  ASSERT_EQ(Key(kFcChkEndorse), 0);
  const std::string amount = "CHEQUE" + std::string(40 - 6 - 5, ' ') + "$2.00";
  EXPECT_NE(pty_.Drain().find(amount + "\n"), std::string::npos);
}

TEST_F(TrayValidTest, EndorsementWithoutPortOrPaper) {
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Keyed(kFcCheque, "100"), 0);
  EXPECT_EQ(Key(kFcChkEndorse), -115);
  SlipPrinter();
  Fkey(kFcChkEndorse, [](func_key& k) { k.ubStatus1 = kSlipPort; });
  pty_.SetPaper(0x02);
  EXPECT_EQ(Key(kFcChkEndorse), -114);
  EXPECT_EQ(pty_.Drain(), "");
  // The endorsement asks for paper although this test does not set the validation sensor option.
  EXPECT_GT(pty_.Asked(), 0);
}

class TrayTest : public TrayValidTest {
 protected:
  itemz_tbl* T() { return ctx_->pxItemzTbl; }
  // Tax 1: an add-on tax of 10 % on PLU status group 1 (every default PLU).
  static void TaxedPlus() {
    uint8_t tax[224] = {};
    ASSERT_EQ(GetFileRec(F_TAXTBL, 0, 1, tax), 1);
    tax[0] = 0x01, tax[1] = tax[2] = 0;
    ASSERT_EQ(PutFileRec(F_TAXTBL, 0, 1, tax), 0);
    uint8_t group[36] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, 0, 1, group), 1);
    // Makes status group 1 taxable by tax 1; the rate alone would leave its items untaxed.
    group[12] = 0x02;
    ASSERT_EQ(PutFileRec(F_PLU_ST, 0, 1, group), 0);
  }
};

TEST_F(TrayTest, TheTrayTotalCarriesItsTaxUnlessTheKeyExemptsIt) {
  TaxedPlus();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kFcTraySubtl), 0);
  // Two items at 100 plus 10 % tax: 200 + 20.
  EXPECT_EQ(ctx_->slTrayLast, 220);
  Fkey(kFcTraySubtl, [](func_key& k) { k.ubStatus1 = 0x02; });  // "EXEMPT TAX" 1
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kFcTraySubtl), 0);
  EXPECT_EQ(ctx_->slTrayLast, 100);
  // The first tray keeps its tax after the key is changed: 220 + 100.
  EXPECT_EQ(ctx_->slTraySum, 320);
}

TEST_F(TrayTest, EachTrayIsTotalledHiddenAndTheSaleGoesOn) {
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kFcTraySubtl), 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->slTrayLast, 200);
  EXPECT_EQ(ctx_->uwFirstOpen, 2);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(ItemRec(T(), i)->ubFlag2 & kItm2NoDisp) << i;
  // The tray's own tax record is emptied, so the next tray does not count these items again.
  EXPECT_EQ(TransTaxBlk(ctx_)->axAble[TAX_REC_TRAY].slTotal, 0);
  EXPECT_EQ(Key(kFcTraySubtl), -67);  // no item since the last tray

  ASSERT_EQ(Key(kPluKey, "2"), 0);
  ASSERT_EQ(Key(kFcTraySubtl), 0);
  EXPECT_EQ(ctx_->slTrayLast, 100);
  EXPECT_EQ(ctx_->slTraySum, 300);
  EXPECT_EQ(ctx_->uwTrayStart, 2);
  EXPECT_EQ(ctx_->uwFirstOpen, 3);
  EXPECT_EQ(xValBuf.ubKind, 9);

  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  // The next sale has no trays.
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  // Back to 0: the tray position of the finished sale must not hide lines of this one.
  EXPECT_EQ(ctx_->uwFirstOpen, 0);
  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

TEST_F(TrayTest, CondensedTrayIsOneHiddenLine) {
  ASSERT_EQ(SetOpt(print::kCondenseTraySubtotal, 1), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kFcTraySubtl), 0);
  // Three items and the tray's own line, which lands at index 3.
  ASSERT_EQ(T()->count, 4);
  const itm_func* line = reinterpret_cast<const itm_func*>(ItemRec(T(), 3));
  EXPECT_EQ(line->aubHead[0], ITM_TRAY);
  EXPECT_EQ(line->aubHead[2], kItm2NoDisp);
  EXPECT_EQ(line->uwCode, kFcTraySubtl);
  const int32_t amount = line->slAmount;
  EXPECT_EQ(amount, 300);
}

TEST_F(TrayTest, RefusedWithADestinationOrAPendingCondiment) {
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ctx_->xTransOpt.ubDestination = 1;
  EXPECT_EQ(Key(kFcTraySubtl), -67);
  ctx_->xTransOpt.ubDestination = 0;
  ctx_->ubCondState |= kCondRequired;
  EXPECT_EQ(Key(kFcTraySubtl), -13);
  ctx_->ubCondState &= uint8_t(~kCondRequired);
  // Neither refusal closed a tray, so the same item can still be subtotalled once both obstacles
  // are cleared.
  EXPECT_EQ(ctx_->uwFirstOpen, 0);
  EXPECT_EQ(Key(kFcTraySubtl), 0);
}

}  // namespace
