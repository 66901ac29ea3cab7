#include "engine/keys/scale_key.h"

#include "engine/sale/item_weight.h"

int RegFuncScale(remote_global* ctx, key_event* ev) { return RegFuncScaleSub(ctx, ev); }
