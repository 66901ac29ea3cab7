// Captions of the time editors (time-activated functions, time periods,
// shifts and kitchen printer periods), shared with their listings.
#pragma once

// The time-activation tables: [0] the title with the record number.
inline constexpr const char* apubTActPriceStr[] = {"TIME ACTIVATE PRICE LEVEL#%d",
                                                   "PRICE LEVEL#",
                                                   "ACTIVATE AT (99:99 = DISABLED)",
                                                   "WEEK / ACTIVATE AT SPECIFIC DAY(MM/DD)",
                                                   "PROMPT FOR CONFIRMATION",
                                                   "END TIME (99:99 = DISABLED)",
                                                   "END TIME PRICE LEVEL (1-20)"};
// Same slot order as the price level table: [1] level, [2] start time, [3] week or day, [4]
// prompt, [5] end time, [6] level at the end time. The entries have no names, so an inserted or
// moved caption shifts the index of those after it. [0] is a printf format that needs one int
// argument; the other entries hold no conversion.
inline constexpr const char* apubTActScreenStr[] = {"TIME ACTIVATE SCREEN LEVEL#%d",
                                                    "SCREEN LEVEL# (0-200)",
                                                    "ACTIVATE AT (99:99 = DISABLED)",
                                                    "WEEK / ACTIVATE AT SPECIFIC DAY(MM/DD)",
                                                    "PROMPT FOR CONFIRMATION",
                                                    "END TIME (99:99 = DISABLED)",
                                                    "END TIME SCREEN LEVEL (0-200)"};
// Slots match the price and screen level tables one for one; only the wording and the level range
// differ. The range is plain text in two captions, [1] and [6], so a changed limit has to be
// edited in both.
inline constexpr const char* apubTActRKeybdStr[] = {"TIME ACTIVATE KEYBOARD LEVEL#%d",
                                                    "KEYBOARD LEVEL# (1-5)",
                                                    "ACTIVATE AT (99:99 = DISABLED)",
                                                    "WEEK / ACTIVATE AT SPECIFIC DAY(MM/DD)",
                                                    "PROMPT FOR CONFIRMATION",
                                                    "END TIME (99:99 = DISABLED)",
                                                    "END TIME KEYBOARD LEVEL (1-5)"};
// No end time slots here, and the repeat interval at [3] moves week/day to [4] and the prompt to
// [5], so indexes of the level tables do not carry over. %2d pads the number to two places: 5
// gives "MACRO# 5", 12 gives "MACRO#12".
inline constexpr const char* apubTActMacroStr[] = {"TIME ACTIVATE MACRO#%2d",
                                                   "MACRO#",
                                                   "ACTIVATE AT (99:99 = DISABLED)",
                                                   "REPEAT EVERY MINUTES(0 = NO REPEAT)",
                                                   "WEEK / ACTIVATE AT SPECIFIC DAY(MM/DD)",
                                                   "PROMPT FOR CONFIRMATION"};
// [0] to [4] follow the macro table's order, but the two IRC captions at [5] and [6] push the
// prompt to [7], with the report destination last at [8].
inline constexpr const char* apubTActStringStr[] = {"TIME ACTIVATE STRING REPORT#%d",
                                                    "STRING REPORT#",
                                                    "ACTIVATE AT (99:99 = DISABLED)",
                                                    "REPEAT EVERY MINUTES(0 = NO REPEAT)",
                                                    "WEEK / ACTIVATE AT SPECIFIC DAY(MM/DD)",
                                                    "IRC OPTION :",
                                                    "REG# ISSUES IRC STRING REPORT",
                                                    "PROMPT FOR CONFIRMATION",
                                                    "REPORT : PRINT / SEND TO FTP?"};
// Position is all that identifies a choice: 0 is STANDALONE, 1 is IRC ALL.
inline constexpr const char* xStrIrcMenu[] = {"STANDALONE", "IRC ALL"};

// The shift and kitchen printer period forms.
inline constexpr const char* kShiftStr[] = {"SHIFT TIME PROGRAMMING", "SHIFT", "DESCRIPTOR", "START/END TIME", "TTL"};
// Without a descriptor caption, START/END TIME sits at [2] here but at [3] in kShiftStr.
inline constexpr const char* kKpStr[] = {"KP TIME PERIOD PROGRAMMING", "PERIOD", "START/END TIME"};

// The report and product mix time period forms.
inline constexpr const char* xPgm_TimePeriod[] = {"TIME PERIOD PROGRAMMING", "# OF PERIODS SET IN MEMORY : %d"};
// Laid out like xPgm_TimePeriod: [0] is plain text and [1] a printf format taking the period count
// as an int, so 12 ends the line in ": 12".
inline constexpr const char* xPgmPMixTime[] = {"PRODUCT MIX TIME PERIOD PROGRAMMING",
                                               "# OF PERIODS SET IN MEMORY : %d"};
