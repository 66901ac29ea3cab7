// Captions of the product mix item editor, shared with its listing.
#pragma once

inline constexpr const char* xPgmPMixItem[] = {"PRODUCT MIX ITEM PROGRAMMING", "ITEM#", "DESCRIPTOR", "PCS/UNIT",
                                               "UNIT DESC"};
