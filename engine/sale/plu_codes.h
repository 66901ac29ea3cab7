// PLU codes and unit prices: a PLU key, a keyed or scanned code or an
// in-store barcode becomes a PLU record (size modifiers applied, a PLU that
// is not found created when the system allows it), and the registration
// gets its unit price by price level, preset or open price, override and
// HALO, gallonage, press code and the zero-price rule.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct price_plu_main;
struct itemz_rec;

// Key event source of the itemizer's name lookup: it never creates a PLU.
inline constexpr uint32_t kKeySourceNameLookup = 48;
// Open price of a handheld order standing for an explicit zero.
inline constexpr int32_t kOrderZeroPrice = 99889988;
// The single PLU all press codes are sold under.
inline constexpr char kPressCodePlu[] = "43900000000";

// Open price handed over by the handheld-order protocol for the next
// open-price PLU; 0 none.
extern int32_t slOrderOpenPrice;

// The PLU record (92 bytes), its record number and, for an in-store barcode
// with a price, that price (else 0) of a key: code 167 (digits keyed or
// scanned, rewritten in the key's text), 1001 and 1002 (PLU keys). 0 or a
// negative error: -4 a text that is not digits, -165 no PLU set, -37 not
// found, -302 a not-found PLU declined, the errors of the look-up.
int MkGoodCode(remote_global* ctx, key_event* key, price_plu_main* plu, uint16_t* recno, int32_t* value);

// Applies the active modifier keys (MODIFIER1..10) to a code in place.
void MkSizeModi(remote_global* ctx, uint8_t code[9]);

// In-store barcodes (prefix 02 and 20 to 29). 0 when `text` is one: the
// price (price content) is in `value` and the text is rewritten to the
// item's PLU code (price field zeroed, a new check digit); 1 when it is not
// one; a negative error. Mode 1 (registering) also takes a weight (the
// context's pending weight, state Scale) or a quantity (a pending
// multiplication line) out of the code.
int IsNonPLUReg(remote_global* ctx, char* text, int32_t* value, int mode);

// Creates a PLU that was not found, with the operator's answers: 0 or
// positive, -302 declined or cancelled, -34 when the list of created PLUs
// is full (nothing created), or the error of the PLU maintenance.
int RegistPLU(const uint8_t code[9]);

// Price entry index (0..4) of price level `level` (0: the context's
// current level) in a PLU record; -1 when it has none.
int GetPluPrice(remote_global* ctx, const price_plu_main* plu, int level);

// The unit price of a registration. `value` in: the entered number (mode 0),
// the price to use (mode 1); mode 2 takes the context's price-change price.
// Out: the unit price. The price entry index and the press-code flag are
// written into `rec`. 0 or a negative error (-64, -65, -66, -67, -83, -120,
// -302).
int MkPrice(remote_global* ctx, key_event* key, price_plu_main* plu, int32_t* value, itemz_rec* rec, int mode);

// An open amount: the handheld order's open price, or asked with display
// text `message` as the prompt; `decimals` digits after a keyed point. The
// amount, or a negative error (-302 cancelled).
int32_t GetOpenPrice(remote_global* ctx, int message, int decimals);

// True for a press (newspaper) code text: "43", at least 9 digits, a third
// digit of 9 or 4.
bool IsPressCodeText(const char* text);
