// Captions of the tax table items before the break points, shared by the
// break-point editor and the tax listing.
#pragma once

inline constexpr const char* apubTaxtblStr[] = {"MAXIMUM NON-TAXABLE AMOUNT", "FIRST TAX AMOUNT CHARGED",
                                                "# OF NON REPEAT BREAKS", "# OF REPEAT BREAKS"};
// The caption of break point n is this and n.
inline constexpr const char* kBreakPointCaption = "BREAK POINT ";
