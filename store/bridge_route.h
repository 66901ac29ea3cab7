// How the screen bridge's free functions reach an implementation, and the
// text helpers they share. For the bridge's own sources in store/.
#pragma once
#include <cstddef>
#include <string_view>

#include "store/bridge.h"

namespace bridge_route {

// The immediate implementation: shows nothing, answers "no" or cancelled.
Bridge& Immediate();
// The handheld-order context never reaches the installed implementation.
Bridge& For(const remote_global* ctx);
// Functions without a context serve the touch-screen context.
Bridge& Screen();
// Boxes and questions: none while pop-ups are held.
Bridge& Boxes();

// The installed hooks (nothing happens while one is unset).
void TraceError(int code, int mark);
void NumPad(remote_global* ctx, int button);

// Whether a box of the bridge is open (the dialog-open flag of the programmed data).
bool DialogIsOpen();

// Copies `text` into out (size bytes, always terminated); nothing for a null out or size 0.
void Copy(char* out, size_t size, std::string_view text);
// At most `max` characters of text; empty for null.
std::string_view Bounded(const char* text, size_t max);

}  // namespace bridge_route
