// Captions and type names of the tax form, shared with the tax listing.
#pragma once

inline constexpr const char* xPgm_Tax[] = {"TAX PROGRAMMING", "TAX #", "TYPE", "RATE", "TAX #%d"};
inline constexpr const char* xPgm_TaxType[] = {"ADD ON", "TAX TABLE", "VAT"};
