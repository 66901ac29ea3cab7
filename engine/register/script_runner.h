// Plays key-script steps into the terminal's own register context without a
// window: the runner behind the keyscript tool and behind zoq900 until it
// has its screen.
//
// One step a line:
//   mode VOID|OFF|REG|X|Z|P|S     turn the mode lock; in a sale the turn is
//                                 refused ("modewait" the mode it stands in)
//   digits TEXT                   numeric-pad keys: each character a key (0-9
//                                 and "."); the words "00" and "000" are keys
//   key CODE [SUBCODE]            a function key by its code (18 CASH ...);
//                                 1001/1002 take the sub-code
//   key NAME                      a function key by its name in the default
//                                 function key table (key CASH, key CASH OUT);
//                                 a word of digits is a code
//   plu CODE                      a PLU by its code (the digits, then PLU)
//   answer TEXT|yes|no|cancel     the answer to the next prompt
//   clock YYYY-MM-DD HH:MM        sets the terminal's clock; the product-mix
//                                 projection day follows at once and the
//                                 timer's slow jobs run once at the new time
//                                 (time-activated changes are applied)
//   total FILE RECORD [OFFSET]    shows the counter of a totals file record
//                                 (at byte OFFSET) as "total ...: COUNT AMOUNT"
//   # comment                     (blank lines too)
#pragma once
#include <string>

#include "engine/register/timer_task.h"

class ScriptBridge;
struct remote_global;

class ScriptRunner {
 public:
  // drive_timer: the runner makes the timer task's passes itself (no "TMRT"
  // task is running).
  ScriptRunner(ScriptBridge& bridge, bool drive_timer);

  // Plays one line; false with the reason when the line is malformed.
  bool Step(const std::string& line, std::string* error);
  // Runs timer passes and hand-offs until the terminal is idle.
  void Settle();
  // Between steps: runs a hand-off the timer task has asked for since.
  void Idle();

 private:
  void Key(int code, int sub);
  void Pad(int key);
  bool Digits(const std::string& text);
  void SlowPassNow();

  ScriptBridge& bridge_;
  remote_global* ctx_;
  bool drive_timer_;
  timer_state timer_{};
};
