// Battery-backed SRAM and NOR flash stand-ins: image files under the data
// root ("sram.img", "nor.img") mapped shared, so they survive a restart or a
// killed process like the real memories survive a power failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kSramSize = 8u * 1024u * 1024u;
inline constexpr size_t kNorSize = 1u * 1024u * 1024u;

extern uint8_t* pubSram;
extern uint8_t* pubNor;

// Maps both images under the data root, creating missing ones zeroed. An
// image of the wrong size is moved aside (".bad") and replaced by a zeroed
// one, which the start-up then treats as a first start. Runs the power-fail
// recovery before returning. 0 on success, -1 on failure (reason on console).
int SramMap(const std::string& root);
void SramUnmap();

// The SRAM begins with "1234" or "2468" once it has been laid out.
bool SramInitialised();
// Every byte of the SRAM image is zero (a first start on no image).
bool SramBlank();
// Writes the mapped images whole beside the live ones, as
// "<root>/sram.img.<suffix>" and "<root>/nor.img.<suffix>" (0600); false, with
// the reason on the console, when a copy cannot be written.
bool SramKeepCopy(const std::string& root, const std::string& suffix);

// Offset of a pointer into the SRAM image (stored layouts keep offsets, never
// process addresses), and back. Offset 0 means "none".
uint32_t SramOffset(const void* p);
uint8_t* SramPtr(uint32_t offset);
bool InSram(const void* p, size_t n = 1);
