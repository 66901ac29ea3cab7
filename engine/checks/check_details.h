// Table, guests, name and delivery details of a check.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct check_head;

int NormTable(remote_global* ctx, key_event* ev);
// Registers a text line: kind 1 appends, 2 appends without moving the
// display, others insert at the focused line.
int RegFuncAlphaSub(remote_global* ctx, const char* text, int mode, int kind);
void ExemptItmezTax(remote_global* ctx, check_head* head, int code);
int UpdateDelivery(remote_global* ctx);
int UpDeliveryItem(const uint8_t code[9]);
void PrintCustomerInfo(remote_global* ctx, const uint8_t* account, int kind);
// 1 when the employee has a check on any tracking file; 0 when none, or the
// error of a track that could not be asked.
int IsThereOpenCheck(remote_global* ctx, int employee);

// Key handlers of the state tables.
int ChkFuncGuest(remote_global* ctx, key_event* ev);
int ChkFuncTable(remote_global* ctx, key_event* ev);
int RegFuncAlpha(remote_global* ctx, key_event* ev);
