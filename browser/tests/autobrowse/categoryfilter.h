#pragma once
// A browser node filter that asks for a program category, for the tests of
// the browse database and the path index.

#include <cstdint>

#include "browser/nodes/browsernodefilter.h"

namespace autobrowsetest
{

class CategoryFilter final : public BrowserNodeFilter
{
public:
    CategoryFilter(int16_t category, int16_t subCategory) : category(category), subCategory(subCategory) {}
    void getCategoryFilter(int16_t& outCategory, int16_t& outSubCategory) const override
    {
        outCategory = category;
        outSubCategory = subCategory;
    }

private:
    int16_t category;
    int16_t subCategory;
};

}  // namespace autobrowsetest
