#pragma once
// ImportNodeFilter: the import browser's node filter. On top of the file
// types of BrowserNodeFilter it asks for a program category: with a
// category chosen, programs show only when their stored category (and, when
// one is chosen, their subcategory) matches, and content archives only when
// their description lists the pair. Folders, drives, archive entries and
// the programs inside a file stay visible, as do banks of an enabled type.
// A program of a bank has no file of its own but is filtered by category
// all the same.
//
// Main (GUI) thread only.

#include <cstdint>

#include "browser/nodes/browsernodefilter.h"

class ImportNodeFilter : public BrowserNodeFilter
{
    CM_DECLARE_CLASS(ImportNodeFilter, BrowserNodeFilter)
public:
    // Any category, any subcategory.
    ImportNodeFilter() = default;
    ImportNodeFilter(const ImportNodeFilter& other) = default;
    ImportNodeFilter& operator=(const ImportNodeFilter&) = delete;
    ~ImportNodeFilter() override = default;

    bool accepts(BrowserNode* node) override;
    void getCategoryFilter(int16_t& outCategory, int16_t& outSubCategory) const override
    {
        outCategory = category;
        outSubCategory = subCategory;
    }

    // -1 stands for any; each setter announces a change, so that the browser
    // filters its tree again.
    void setCategory(int16_t newCategory, int16_t newSubCategory);
    void setSubCategory(int16_t newSubCategory);

    int16_t getCategory() const { return category; }
    int16_t getSubCategory() const { return subCategory; }

private:
    bool acceptsCategoryOf(BrowserNode* node);

    int16_t category = -1;
    int16_t subCategory = -1;
};
