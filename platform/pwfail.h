// Power-fail guard. Updates of battery-backed data that must be whole are
// bracketed by a guard; before a bracketed write the original bytes of the
// SRAM image are saved to an undo log under the data root, and a bracket that
// was cut short (killed process, power loss of the board) is rolled back when
// the image is next mapped. Brackets nest; only the outermost one commits.
#pragma once
#include <cstddef>
#include <string>

class PowerFailGuard {
 public:
  PowerFailGuard();
  ~PowerFailGuard();
  PowerFailGuard(const PowerFailGuard&) = delete;
  PowerFailGuard& operator=(const PowerFailGuard&) = delete;

  // Saves the current bytes of [p, p+n) (inside the SRAM image) before the
  // caller changes them.
  void keep(void* p, size_t n);
  // keep() + memcpy (no overlap), saving and copying only the chunks that
  // differ.
  void write(void* dst, const void* src, size_t n);
  // keep() + memset.
  void fill(void* dst, int value, size_t n);
};

// True while this thread is inside a bracket: a store write that is not
// bracketed itself keeps its bytes then, so that it joins the caller's.
bool PowerFailInBracket();

// Device-style calls (begin / end), for code that brackets without a scope.
void PowerFailBegin();
// Called with the bytes a bracket keeps, before they change (the store fills
// the copies of the SRAM it takes lazily after a start).
using PowerFailKeepHook = void (*)(const void* p, size_t n);
void SetPowerFailKeepHook(PowerFailKeepHook hook);
void PowerFailEnd();

// Opens the undo log "sram.undo" under root for the image SramMap has just
// mapped; with discard set (the image was made anew) an old log is dropped
// unreplayed. SramUnmap detaches. 0, or -1 when the log cannot be opened.
int PowerFailAttach(const std::string& root, bool discard);
void PowerFailDetach();

// Rolls back a bracket left open in the undo log; called by SramMap.
// Returns the number of ranges restored, or -1 when the log is unreadable.
int PowerFailRecover();
