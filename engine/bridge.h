// The engine's only way to the screen. The GUI (or a test script, or the
// key-script runner) installs an implementation; without one every call
// answers at once as in the handheld-order context.
#pragma once
#include <cstdint>

struct remote_global;

class Bridge {
 public:
  virtual ~Bridge() = default;
  // Shows the programmed text of error `code` until confirmed.
  virtual void DispErr(remote_global* ctx, int code);
  // Yes/no question with system descriptor `desc` (value in its "%02d");
  // *answer 1 yes, 0 no. Result 0 or a negative error.
  virtual int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag);
};

// Installs the implementation (nullptr restores the immediate one).
void SetBridge(Bridge* bridge);

void DispErr(remote_global* ctx, int code);
int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag);
