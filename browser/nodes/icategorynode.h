#pragma once
// ICategoryNode: a browser node with a program category (main category and
// subcategory), which the import filter reads and the user may change.

#include <cstdint>

#include "base/object/funknown.h"

class CmObject;

class ICategoryNode : public FUnknown
{
public:
    // False when the node has no category to tell.
    virtual bool getCategory(int16_t& category, int16_t& subCategory) = 0;
    virtual bool setCategory(int16_t category, int16_t subCategory) = 0;

    // E3D38394-6C2F-4853-99CB-F885446F2AA3
    static const FUID iid;

protected:
    ~ICategoryNode() = default;
};
