#pragma once
// IList: the host-side object list a component gets from the host classes
// under the list identifier (the identifier of IHostList, whose add it
// extends). Elements are held with one reference each; getAt lends them.

#include <cstdint>

#include "io/filesystem/shell/ihostlist.h"

class IList : public IHostList
{
public:
    virtual int32_t getCount() = 0;
    // The element at a 0-based index without a new reference; null outside.
    virtual FUnknown* getAt(int32_t index) = 0;
    // Removes the first entry that is object and releases it; 0, or 1 when
    // object is not in the list.
    virtual int32_t remove(FUnknown* object) = 0;

protected:
    ~IList() = default;
};
