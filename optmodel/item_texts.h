// The captions and choices of the item table editors (groups, ingredients,
// promotion tables, in-store barcode formats), which the item table
// listings print too.
#pragma once

namespace itemtext {

inline constexpr const char* apubGroupStr[] = {"GROUP#%2d PROGRAMMING", "GROUP#", "DESCRIPTOR", "ADD TO GROUP TOTAL?",
                                               "TAXABLE BY RATE FOR TAKE OUT", "MEAL ORDER FOR KP(0~7)"};
inline constexpr const char* xPgmIngred[] = {"INGREDIENT PROGRAMMING", "INGREDIENT#", "DESCRIPTOR", "COST"};
inline constexpr const char* xPgmMnMMenu[] = {"PROMOTION TABLE PROGRAMMING", "#", "DESCRIPTOR", "ITEM", "Q'TY"};
// The listing's captions of a promotion table's discount price and trip
// level.
inline constexpr const char* xPgmMnMPrice[] = {"DISCOUNT PRICE", "TRIP LEVEL"};
inline constexpr const char* apubNonPluStr[] = {"NON-PLU#%2d (%s) PROGRAMMING", "LENGTH OF FIELD 1(=PLU CODE)",
                                                "LENGTH OF FIELD 2",            "CONTENT OF FIELD 2",
                                                "USE PRICE CHECK DIGIT?",       "TAB OR DECIMAL POINT OF FIELD 2",
                                                "BARCODE TYPE"};
inline constexpr const char* xField2Menu[] = {"PRICE", "WEIGHT", "QUANTITY"};
// Title, then the 11 prefixes of the in-store barcode formats.
inline constexpr const char* xNonPluMenu[] = {"NON-PLU CODE", "1.  PLU#02~", "2.  PLU#20~", "3.  PLU#21~",
                                              "4.  PLU#22~",  "5.  PLU#23~", "6.  PLU#24~", "7.  PLU#25~",
                                              "8.  PLU#26~",  "9.  PLU#27~", "10. PLU#28~", "11. PLU#29~"};

}  // namespace itemtext
