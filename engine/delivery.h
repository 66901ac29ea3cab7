// Delivery accounts (the DELIVERY record file) and parked delivery orders.
#pragma once
#include <cstdint>

// Account store: op 0 find (offers to add a missing one), 2 update, 4 add
// with the next free number, 1/3 delete. key: 5-byte BCD account number.
int DeliveryTableProc(int op, const uint8_t key[5], uint8_t* rec);
int RevDelivery(int index, const uint8_t* rec);
int UpDelivery(int index, const uint8_t* rec);
int DelDelivery(int index, const uint8_t* rec);
// Applies DELIVERY records received from another terminal.
int DeliveryIrc(int count, const uint8_t* records);
