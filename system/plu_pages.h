// Walking the PLU index page by page for the handheld designer and its PLU
// picker: only listable PLUs (flag bit 0x02 clear) are shown.
#pragma once
#include <QIcon>
#include <cstdint>
#include <functional>

#include "store/plu.h"

// The PLU at index position `position` into *plu: 1 when it reads and is
// listable, 0 when it reads but is not listable, a negative error otherwise.
int ReadIndexPlu(int position, price_plu_main* plu);
// A PLU by code: 0 and its record, or the error of the search.
int FindPlu(const uint8_t code[kPluCodeLen], price_plu_main* plu);

// From `position` back through the index, counting listable PLUs that
// `counts` accepts (every one when empty), until `n` are counted or the start
// is reached: the position found, or a negative read error.
int CountBackPlus(int position, int n, const std::function<bool(const price_plu_main&)>& counts = {});

// The arrow picture from the program's image folder, else the operator's.
QIcon ArrowIcon(const char* file);
