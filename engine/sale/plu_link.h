// Link chains that follow a key without the operator pressing anything: a
// PLU's function list and its link PLU, the function list a completed list
// leads to, the free items of buy-one-get-one pairs and the CASH that closes
// a single-item sale. Each step rewrites the dispatcher's copy of the key
// event and asks it for another pass, so a chain advances one event a pass.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct itemz_rec;

// Byte 52 of an item record: the line's link PLU follows once the function
// list it opened is shown.
inline constexpr uint8_t kItm52LinkWait = 0x01;

// CheckPluLink: an event was set up, or the open list waits for choices.
inline constexpr int kLinkChained = -999999;

// After every dispatched key. 0 (1 when the free-item list holds no unused
// entry) or a negative error; a chain step leaves the next event in `ev`
// with the context's re-dispatch request set.
int CheckLinks(remote_global* ctx, key_event* ev);

// The PLU link chain for the line the last key registered: 0 nothing to
// chain, kLinkChained, or a negative error.
int CheckPluLink(remote_global* ctx, key_event* ev);

// The link PLU of a PLU line into `code` (all zero: none): the status group's
// "LINK PLU#", or the PLU record's stock link PLU when option 67 says
// "LINK PLU". 0 or the PLU search's error.
int GetLinkPlu(const itemz_rec* line, uint8_t code[9]);
