// The recording screen bridge of the engine tests and the key-script runner:
// RecordingBridge (store/recording_bridge.h, where its tagged lines are
// described) with the register behind it, as behind the screen: a confirmed
// alpha line is registered, a mode or page applied runs the register's side
// of it, and DONE runs the register's DONE processing.
#pragma once
#include "store/recording_bridge.h"

class ScriptBridge : public RecordingBridge {
 public:
  using RecordingBridge::RecordingBridge;

 protected:
  int RegisterAlphaLine(remote_global* ctx, const char* text, bool multi) override;
  void EnterVoidMode(remote_global* ctx) override;
  void TracePageChange(int page) override;
  void EnterRegPage(remote_global* ctx, bool idle) override;
  void LeaveRegPageIdle(remote_global* ctx) override;
  void RunDone(remote_global* ctx) override;
  bool ChooseTable(int floor, int slot, key_event* key) override;
};
