// A card terminal on a pseudo-terminal, and the frames it exchanges: STX,
// a body, ETX and the XOR check byte.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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
// an EFT TERMINAL of `type`, and a thread answers each burst the register
// sends with what the test's function returns for it ("" for nothing).
class FakeEft {
 public:
  using Answer = std::function<std::string(const std::string& burst)>;
  FakeEft(int port, int type, Answer answer) : answer_(std::move(answer)) {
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

  std::vector<std::string> Bursts() {
    std::lock_guard lock(mu_);
    return bursts_;
  }
  std::string All() {
    std::string s;
    for (const std::string& b : Bursts()) s += b;
    return s;
  }

 private:
  void Run() {
    while (!stop_) {
      const std::string burst = pty_.Read(SIZE_MAX, 30);
      if (burst.empty()) continue;
      std::string reply;
      {
        std::lock_guard lock(mu_);
        bursts_.push_back(burst);
        reply = answer_(burst);
      }
      if (!reply.empty()) pty_.Write(reply);
    }
  }
  Pty pty_;
  Answer answer_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<std::string> bursts_;
  std::thread thread_;
};

// The card terminal tests' context: the exchange time-outs short, no card
// answer or message from an earlier test, and a media key connected to the
// terminal or not. Over the store's fixture for the driver, over a register
// for the tender.
template <class Base>
class EftPortTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    SetSetting("eft.ack_ms", "1000");
    SetSetting("eft.answer_ms", "1000");
    SetSetting("eft.driver_ack_ms", "1000");
    SetSetting("eft.driver_answer_ms", "1000");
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
};
