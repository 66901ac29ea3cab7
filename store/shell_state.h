// The shell's state: what the main window and its dialogs keep that the
// engine, the reports, the drivers and the screens read or set. The shell
// role of the screen bridge (store/bridge_shell.h) owns it.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class ShellState {
 public:
  // Pop-ups held: while a request of another terminal runs keys in the own
  // context, the engine's boxes and questions are not shown and answer at
  // once (any task).
  bool PopUpsHeld() const { return pop_ups_held_.load() != 0; }
  void HoldPopUps(bool held) { pop_ups_held_.store(held ? 1 : 0); }

  // Whether the memory allocation dialog is open (any task reads it; the
  // dialog marks itself through SetMemAllocOpen, store/bridge_openers.h).
  bool MemAllocDialogOpen() const { return mem_alloc_open_.load() != 0; }
  void MarkMemAllocDialog(bool open) { mem_alloc_open_.store(open ? 1 : 0); }

  // The order-signal block: number and function buttons are ignored while
  // it is not 0; the timer task clears it after a few slow steps.
  uint16_t OrderBlock() const { return order_block_; }
  void SetOrderBlock(uint16_t block) { order_block_ = block; }

  // The journal report's selection: bytes 0 and 1 hold the mask of the
  // report kinds chosen (GetEJRptMask, store/bridge_openers.h).
  std::array<uint8_t, 4> EjPrint() const { return ej_print_; }
  void SetEjPrint(const std::array<uint8_t, 4>& bytes) { ej_print_ = bytes; }

  // The last text written into the notification line (at most 40
  // characters; a longer one is cut).
  std::string NotifyCopy() const { return notify_; }
  void SetNotifyCopy(std::string_view line);

  // What a key refused for want of programming lacks, in at most two short
  // lines: the box of the error the key ends with says it under the error's
  // own text, and takes it. Terminal's own context only (the GUI task);
  // every key starts without one.
  void SetSetupNote(std::string_view note) { setup_note_ = note; }
  std::string TakeSetupNote() { return std::exchange(setup_note_, std::string()); }

  // Whether someone watches the screen: not while a timed string report
  // runs, when a terminal that is off line (-47) opens no error box.
  bool ScreenWatched() const { return screen_watched_ != 0; }
  void SetScreenWatched(bool watched) { screen_watched_ = watched ? 1 : 0; }

  // Terminal and port of the last offline device; the error box of -47 and
  // -151 adds them to its text and forgets them.
  uint8_t OffReg() const { return off_reg_; }
  uint8_t OffPort() const { return off_port_; }
  void SetOffReg(uint8_t reg) { off_reg_ = reg; }
  void SetOffPort(uint8_t port) { off_port_ = port; }
  void ForgetOffline() { off_reg_ = off_port_ = 0; }

  // A screen that waits for the mode lock: 2 while the X/TIME screen (or a
  // box waiting for the lock) is open, 1 while the manager password prompt
  // is; keys are not taken meanwhile.
  uint8_t ModeWait() const { return mode_wait_; }
  void SetModeWait(uint8_t v) { mode_wait_ = v; }

  // Display busy: 1 a message box or the screen saver, 2 a cash tender.
  uint8_t DisplayBusy() const { return display_busy_; }
  void SetDisplayBusy(uint8_t v) { display_busy_ = v; }

  // Set by each pass of the main window's key scan (2 once it runs; any task).
  uint8_t BootState() const { return boot_state_.load(); }
  void SetBootState(uint8_t v) { boot_state_.store(v); }

  // The page shown: 0 registration, 1 report, 2 program, 3 system (any task).
  uint8_t PageShown() const { return page_shown_.load(); }
  void SetPageShown(uint8_t v) { page_shown_.store(v); }

  // The check transfer range as its dialog leaves it: the giving and the
  // receiving employee (record indexes, employee - 1) and 0 all checks / 1
  // one check. The report range list leaves its chosen row in the first.
  int16_t RangeFrom() const { return range_from_; }
  int16_t RangeTo() const { return range_to_; }
  int16_t RangeScope() const { return range_scope_; }
  void SetRangeFrom(int16_t v) { range_from_ = v; }
  void SetRangeTo(int16_t v) { range_to_ = v; }
  void SetRangeScope(int16_t v) { range_scope_ = v; }

 private:
  std::atomic<uint8_t> pop_ups_held_{0};
  std::atomic<uint8_t> mem_alloc_open_{0};
  uint16_t order_block_ = 0;
  std::array<uint8_t, 4> ej_print_{};
  char notify_[41] = {};
  std::string setup_note_;
  uint8_t screen_watched_ = 1;
  uint8_t off_reg_ = 0, off_port_ = 0;
  uint8_t mode_wait_ = 0;
  uint8_t display_busy_ = 0;
  std::atomic<uint8_t> boot_state_{0};
  std::atomic<uint8_t> page_shown_{0};
  int16_t range_from_ = 0, range_to_ = 0, range_scope_ = 0;
};

// The shell's state, one for the program.
ShellState& Shell();

