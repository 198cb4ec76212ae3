#pragma once
// IFileIterator: the face of a native folder iterator for components that
// know only FUnknown interfaces. A component gets a new iterator from the
// host classes under this identifier, opens it on a native path and walks
// the folder's entries.

#include <cstdint>

#include "base/object/funknown.h"

class IPath;

class IFileIterator : public FUnknown
{
public:
    // Lists the folder (an IPath of a native path); 2 when folder is not a
    // native path. A non-zero resolveAliases hands out alias targets.
    virtual int32_t open(FUnknown* folder, int8_t resolveAliases) = 0;
    // The entry at the cursor, then the cursor moves on; null at the end.
    // The path belongs to the iterator (no reference is added) and changes
    // at the next call.
    virtual IPath* next() = 0;
    // The cursor returns to the first entry; 0.
    virtual int32_t reset() = 0;

    // 0E02C7B9-ED1D4612-AEFCDB68-382D04ED
    static const FUID iid;

protected:
    ~IFileIterator() = default;
};
