#pragma once
// IVsExportHook: told of each item the editor writes while it exports a
// content file, so that something can be kept beside the file (the
// category index of its programs).
//
// CategoryIndexFiller adds each exported item to a category index: under
// the item's name inside the content file when it lies in one, else under
// its path name, with the item's category pair. The index is not owned and
// must outlive the filler.
//
// Main thread only.

#include "engine/categories/patchcategorynames.h"

class VsPatchCategoryIndex;

class IVsExportHook
{
public:
    // nameInContent: the item's name inside the content file, or null or ""
    // when it lies in none; pathName: its path name.
    virtual void itemExported(const char* nameInContent, const char* pathName, CategoryPair categories) = 0;

protected:
    ~IVsExportHook() = default;
};

class CategoryIndexFiller : public IVsExportHook
{
public:
    explicit CategoryIndexFiller(VsPatchCategoryIndex* index) : index(index) {}
    virtual ~CategoryIndexFiller() = default;

    // Nothing without an index or a name.
    void itemExported(const char* nameInContent, const char* pathName, CategoryPair categories) override;

    VsPatchCategoryIndex* getIndex() const { return index; }

private:
    VsPatchCategoryIndex* index;
};
