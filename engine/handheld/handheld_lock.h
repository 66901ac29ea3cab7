// The one lock of the frame parsers: the receive task's busy-mode parsing
// and the order task share the ring's reading and the key queue under it.
#pragma once
#include <cstdint>
#include <mutex>

std::recursive_mutex& OrdParseLock();
// The context's clear-check-number mark.
extern uint8_t ubOrdClrChkNo;
