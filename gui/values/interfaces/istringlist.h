#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// A list of texts to choose from, as plug-in code fills and reads it.
class IStringList : public FUnknown
{
public:
    virtual void addString(const char* text) = 0;
    // A null-terminated array of texts; null adds nothing.
    virtual void addStrings(const char* const* texts) = 0;
    // False when the index is outside 0 ... count - 1.
    virtual bool setStringAt(int32_t index, const char* text) = 0;
    // Null when there is no entry at the index.
    virtual const char* getStringAt(int32_t index) = 0;
    virtual void removeAll() = 0;
    virtual bool removeAt(int32_t index) = 0;
    virtual int32_t getCount() = 0;
    virtual bool contains(const char* text) = 0;

    // DF8E5839-0F8549C9-90CF0650-359F5176
    static const FUID iid;

protected:
    ~IStringList() = default;
};
