// A card terminal on a pseudo-terminal, and the frames it exchanges: STX,
// a body, ETX and the XOR check byte.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devices/eft_terminal.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "platform/settings.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/record_files.h"

inline const std::string kStx = "\x02", kEtx = "\x03", kEnq = "\x05", kAck = "\x06", kNak = "\x15";

inline uint8_t Lrc(const std::string& f) { return get_lrc(reinterpret_cast<const uint8_t*>(f.data()), int(f.size())); }
// STX body ETX and the check byte.
inline std::string Frame(const std::string& body) {
  std::string f = kStx + body + kEtx;
  return f + char(Lrc(f));
}
// Transaction result: response code, 20 bytes, the echoed reference.
inline std::string TFrame(const std::string& code, const std::string& ref) {
  return Frame("T" + code + std::string(20, ' ') + ref);
}
// The reference of an authorisation request the terminal got.
inline std::string Ref(const std::string& req) { return req.size() >= 6 ? req.substr(3, 3) : "???"; }
inline bool IsRequest(const std::string& c) { return c.size() >= 2 && c[0] == '\x02' && c[1] == 'T'; }

// A card terminal on a pseudo-terminal: serial port `port` is programmed as
// an EFT TERMINAL of `type`, and a thread answers each message the register
// sends (a frame STX .. ETX and its check byte, or one byte outside a frame)
// with what the test's function returns for it ("" for nothing). Messages
// are told apart by their bytes, never by pauses on the line, so a register
// slowed down by a loaded machine sends the same messages.
class FakeEft {
 public:
  using Answer = std::function<std::string(const std::string& message)>;
  FakeEft(int port, int type, Answer answer) : port_(port), answer_(std::move(answer)) {
    EXPECT_TRUE(pty_.ok());
    pty_.UseFor(port);
    uint8_t rec[kPortRecSize];
    EXPECT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kDevEft);
    rec[kPortType] = uint8_t(type);
    EXPECT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    InitSerialPorts();
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeEft() {
    stop_ = true;
    thread_.join();
    CloseSerialPorts();
  }
  FakeEft(const FakeEft&) = delete;
  FakeEft& operator=(const FakeEft&) = delete;

  // Waits until the terminal has taken in everything the register sent so
  // far: a mark sent after it through the register's own port comes back.
  void Sync() {
    static constexpr uint8_t kMark = kSyncMark;
    std::unique_lock lock(mu_);
    const int want = marks_ + 1;
    lock.unlock();
    ASSERT_EQ(SerialWrite(port_, &kMark, 1, 1), 0);
    lock.lock();
    ASSERT_TRUE(seen_.wait_for(lock, std::chrono::seconds(30), [&] { return marks_ >= want; }))
        << "the terminal never got the register's bytes";
  }
  std::vector<std::string> Messages() {
    std::lock_guard lock(mu_);
    return bursts_;
  }
  std::string All() {
    std::string s;
    for (const std::string& m : Messages()) s += m;
    return s;
  }

 private:
  // A byte the register never sends outside a frame.
  static constexpr uint8_t kSyncMark = 0xFF;

  void Run() {
    std::string frame;  // a frame begun and not yet ended
    bool etx = false;   // its ETX came: the check byte ends it
    while (!stop_) {
      const std::string bytes = pty_.Read(SIZE_MAX, 30);
      for (const char c : bytes) {
        std::string message;
        if (!frame.empty()) {
          frame += c;
          if (etx) {
            message = std::exchange(frame, {});
            etx = false;
          } else if (c == kEtx[0] && frame[frame.size() - 2] != kEftDle) {
            etx = true;
          }
        } else if (c == kStx[0]) {
          frame = c;
        } else if (uint8_t(c) == kSyncMark) {
          std::lock_guard lock(mu_);
          ++marks_;
          seen_.notify_all();
        } else {
          message = c;
        }
        if (message.empty()) continue;
        std::string reply;
        {
          std::lock_guard lock(mu_);
          bursts_.push_back(message);
          reply = answer_(message);
        }
        if (!reply.empty()) pty_.Write(reply);
      }
    }
  }
  Pty pty_;
  int port_;
  Answer answer_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::condition_variable seen_;
  int marks_ = 0;
  std::vector<std::string> bursts_;
  std::thread thread_;
};

// The card terminal tests' context: time-outs that never run out while the
// terminal answers (a case sets them short for a step that stays silent), no
// card answer or message from an earlier test, and a media key connected to
// the terminal or not. Over the store's fixture for the driver, over a register
// for the tender.
template <class Base>
class EftPortTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    Waits(kLong, kLong);
    DriverWaits(kLong, kLong);
    this->ctx_->ubCardSts = 0;
    this->ctx_->ubEftSts = 0;
    std::memset(this->ctx_->acEftMsg, 0, sizeof this->ctx_->acEftMsg);
  }
  static void Connect(int media, bool on) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(media - 1), 1, &k), 1);
    k.ubStatus3 = on ? uint8_t(k.ubStatus3 | 0x04) : uint8_t(k.ubStatus3 & ~0x04);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(media - 1), 1, &k), 0);
  }
  std::string Msg() const { return this->ctx_->acEftMsg; }

  // Time-outs in milliseconds: kLong for a step the terminal answers, kShort
  // for one that stays silent.
  static constexpr int kLong = 30000, kShort = 300;
  // The authorisation exchange's waits for the ACK and for the answer.
  static void Waits(int ack_ms, int answer_ms) {
    SetSetting("eft.ack_ms", std::to_string(ack_ms));
    SetSetting("eft.answer_ms", std::to_string(answer_ms));
  }
  // The payment drivers' waits.
  static void DriverWaits(int ack_ms, int answer_ms) {
    SetSetting("eft.driver_ack_ms", std::to_string(ack_ms));
    SetSetting("eft.driver_answer_ms", std::to_string(answer_ms));
  }
};
