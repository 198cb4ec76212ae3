#pragma once
// IPresetStoreCallback: what a preset object writes its state through. Each
// call makes one child element of the object's data element with `count`
// attributes; names and values are parallel arrays of NUL-terminated texts.

#include <cstdint>

class IPresetStoreCallback
{
public:
    virtual ~IPresetStoreCallback() = default;
    virtual void writeElement(const char* name, int32_t count, const char* const* names, const char* const* values) = 0;
};
