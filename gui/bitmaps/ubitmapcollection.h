#pragma once
// UBitmapCollection: an ordered list of bitmaps, owned, with a current one
// (an element or none, without a reference of its own). The current bitmap
// changes only through select and the constructors.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"

class UBitmap;

class UBitmapCollection : public CmObject
{
    CM_DECLARE_CLASS(UBitmapCollection, CmObject)
public:
    UBitmapCollection() = default;
    // The copy holds the same bitmaps, each with a reference of its own.
    UBitmapCollection(const UBitmapCollection& other) = default;

    // Takes over the caller's reference; current = bitmap.
    static UBitmapCollection* UBitmapCollectionWithBitmap(UBitmap* bitmap);
    // One bitmap resource per number up to the terminating 0; current = the
    // first or none.
    static UBitmapCollection* UBitmapCollectionFromIds(const int32_t* ids, int16_t resourceFile);
    // Resources first .. first + count - 1; current = the first or none.
    static UBitmapCollection* UBitmapCollectionFromRange(int32_t first, int32_t count, int16_t resourceFile);

    virtual bool isValid() { return true; }
    // Appends, taking over the caller's reference; current is kept.
    virtual bool add(UBitmap* bitmap);
    virtual bool addResource(int32_t resourceNumber, int16_t resourceFile);
    // current = the bitmap at index, none out of range; always true.
    virtual bool select(int32_t index);
    virtual int32_t getCount();
    virtual UBitmap* getCurrent();
    // None out of range; no new reference.
    virtual UBitmap* getAt(int32_t index);

protected:
    std::vector<CmRef<UBitmap>> bitmaps;
    UBitmap* current = nullptr;
};
