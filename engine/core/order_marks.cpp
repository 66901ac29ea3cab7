/*
 * Defines the two order marks, both starting as 0, meaning none.
 */
#include "engine/core/order_marks.h"

uint16_t uwCatLink4Prn = 0;
uint8_t ubOrderPrtNum = 0;
