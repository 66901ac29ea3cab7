// Captions of the memory clear menu: entry 0 the title, entries 1..17 the
// clearing levels (a "\n" breaks a caption), entry 18 a hidden button.
// The operation trace names a memory clear by its level's caption.
#pragma once

inline constexpr int kMemClearMenuLen = 22;
extern const char* const xMemoryClearMenu[kMemClearMenuLen];  // entries 19..21 are nullptr
