#pragma once
// IPresetRestoreCallback: one parsed child element of a preset object's data
// element, as handed to CPresetObject::restore. getIndex is the element's
// 0-based position among the children of the data element; attribute
// indices run from 0 to getAttributeCount() - 1 and are not range-checked.
// Values come with entity references already decoded.

#include <cstdint>

class IPresetRestoreCallback
{
public:
    virtual ~IPresetRestoreCallback() = default;
    virtual int32_t getIndex() = 0;
    virtual const char* getName() = 0;
    virtual int32_t getAttributeCount() = 0;
    virtual const char* getAttributeName(int32_t index) = 0;
    virtual const char* getAttributeValue(int32_t index) = 0;
};
