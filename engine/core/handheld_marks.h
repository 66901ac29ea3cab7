// What a handheld order leaves for the sale and the guest check while its
// keys replay in the handheld-order context: the category of the PLU being
// registered and the printer the order asked for. The handheld task sets
// them; the itemizer and the check print read them.
#pragma once
#include <cstdint>

// The handheld category of the PLU the replay registers (kitchen printing
// links the line to it); 0 otherwise.
extern uint16_t uwCatLink4Prn;
// Printer the order asked for (<PRIN>), 0 none; the next guest check print
// of the handheld-order context takes it and clears it.
extern uint8_t ubOrderPrtNum;
