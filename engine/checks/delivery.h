// Delivery orders: the account key that opens an account's check, the
// account list, and parking and serving the order.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Key handlers of the state tables.
int RegFuncDelivery(remote_global* ctx, key_event* ev);
int RegFuncDeliveryList(remote_global* ctx, key_event* ev);
int RegFuncParkOrder(remote_global* ctx, key_event* ev);
int RegFuncParkServ(remote_global* ctx, key_event* ev);
int RegFuncServeOrder(remote_global* ctx, key_event* ev);
