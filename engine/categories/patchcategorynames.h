#pragma once
// The category and sub-category names of programs, as the browser and the
// editor show them, and the user's names for the five favourite
// sub-categories (category 1, sub-categories 2..6: "Fav 1".."Fav 5").

#include <cstdint>

// A program's category, then its sub-category.
struct CategoryPair
{
    int16_t category = 0;
    int16_t subCategory = 0;
};

// The category's name (shortForm: its short name); null for an unknown id.
// -1 is "All".
const char* getCategoryName(CategoryPair pair, bool shortForm);
// "All" for sub-category -1; otherwise the sub-category's name (a user's
// non-empty name for the favourites 2..6 of category 1); null when the
// category has no such sub-category.
const char* getSubCategoryName(CategoryPair pair, bool shortForm);
// Slot 0..4 takes at most 127 characters of text; anything else is ignored.
void setUserSubCategoryName(int32_t slot, const char* text);
