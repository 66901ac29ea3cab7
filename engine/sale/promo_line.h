// The promotion line of BUY1 GET1 FREE (193): the line the next item
// registered follows as the free one.
#pragma once

struct remote_global;
struct key_event;

// Key handler; the linked PLUs of a free choice call it too.
int RegFuncPromo(remote_global* ctx, key_event* ev);
