// The captions of the recipe table editor, which the ingredient listing
// prints too.
#pragma once

namespace recipetext {

inline constexpr const char* xPgmRcpTable[] = {"RECIPE#%3d PROGRAMMING", "RECIPE#", "DESCRIPTOR", "ING/RECIPE",
                                               "#",                      "DESCRIPTOR", "QTY"};
inline constexpr const char* xIngRecipe[] = {"INGREDIENT", "RECIPE"};

}  // namespace recipetext
