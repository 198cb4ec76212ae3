#pragma once
// BrowserNodeFilter: hides files by type in a browser tree. A node is shown
// when it has no path, when its path is not a plain file (folders,
// packages), or when the file's type equals one of the filter's types.
//
// Every change is announced to the dependents (the window filters its tree
// again) and raises the change counter by 2: a node may cache the counter
// when it was accepted and the counter + 1 when it was rejected, and compare
// the cache with the counter later. While suspended, changes announce
// nothing and leave the counter as it is, so a caller can set several types
// and announce once (changed) at the end.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmobject.h"

class BrowserNode;
class FFileType;

class BrowserNodeFilter : public CmObject
{
    CM_DECLARE_CLASS(BrowserNodeFilter, CmObject)
public:
    // No types (every plain file hidden), counter 0, not suspended.
    BrowserNodeFilter();
    // The types (copies), counter and suspend flag.
    BrowserNodeFilter(const BrowserNodeFilter& other);
    BrowserNodeFilter& operator=(const BrowserNodeFilter&) = delete;
    ~BrowserNodeFilter() override = default;

    virtual bool accepts(BrowserNode* node);
    // The program category the filter asks for: category -1 for any
    // category, subCategory -1 for any subcategory of it. The base filters
    // by file type only (-1, -1).
    virtual void getCategoryFilter(int16_t& category, int16_t& subCategory) const
    {
        category = -1;
        subCategory = -1;
    }

    // Enabled adds a copy of the type unless an equal one is listed;
    // disabled removes the equal ones. Announces a change either way.
    void setFileTypeEnabled(const FFileType& fileType, bool enabled);
    // Removes every type; announces a change.
    void clear();
    // While not suspended: the counter grows by 2 and the dependents are
    // told. Nothing while suspended.
    void changed(int32_t message) override;

    bool isFileTypeEnabled(const FFileType& fileType) const;
    int32_t countFileTypes() const { return fileTypes.getCount(); }
    // The type at index (0 ... countFileTypes () - 1), else null.
    const FFileType* getFileTypeAt(int32_t index) const;
    int32_t getChangeCounter() const { return changeCounter; }
    bool isSuspended() const { return suspended; }
    void setSuspended(bool state) { suspended = state; }

private:
    CmArray fileTypes;
    int32_t changeCounter = 0;
    bool suspended = false;
};
