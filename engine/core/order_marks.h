// What the handheld order being replayed leaves for the topics that
// register and print its lines. The handheld topic (engine/handheld/)
// sets both.
#pragma once
#include <cstdint>

// The handheld category of the PLU the replay registers (kitchen printing
// links the line to it); 0 otherwise.
extern uint16_t uwCatLink4Prn;
// Printer the order asked for (<PRIN>), 0 none; the check print takes it
// once.
extern uint8_t ubOrderPrtNum;
