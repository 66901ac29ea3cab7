// Titles and column captions of the printer and routing editors, shared
// with the program listings that print the same tables.
#pragma once

// Title, then the header captions.
inline constexpr const char* xPgm_SPrtConf[] = {"SYSTEM PRINTER CONFIGURATION", "PRINTER", "DESCRIPTOR", "MAIN", "REG#",
                                                "PORT#", "BACK UP", "REG#", "PORT#"};
inline constexpr const char* xPgm_KVRouting[] = {"KITCHEN VIDEO ROUTING", "VIDEO#", "DESCRIPTOR", "MAIN", "REG#",
                                                 "PORT#", "BACK UP", "PRINTER#"};
inline constexpr const char* xPgm_PKPRouting[] = {"KITCHEN PRINTER ROUTING", "PERIOD#%d", "PT#", "DESCRIPTOR", "KP#"};
// Titles of the receipt and detail routing, the column headers.
inline constexpr const char* xPgm_PrtRouting[] = {"RECEIPT PRINTER ROUTING", "DETAIL PRINTER ROUTING", "REGISTER#",
                                                  "PRINTER#"};
