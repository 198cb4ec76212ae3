/*
 * Keeps an ordered list of bitmaps, filled through add by each factory, and a current one. The
 * list holds a reference to each element, while current is a bare pointer that stays valid because
 * nothing here removes elements.
 */
#include "gui/bitmaps/ubitmapcollection.h"

#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapresource.h"

CM_DEFINE_CLASS(UBitmapCollection, CmObject)

UBitmapCollection* UBitmapCollection::UBitmapCollectionWithBitmap(UBitmap* bitmap)
{
    auto* collection = new UBitmapCollection;
    collection->add(bitmap);
    // A null bitmap is refused by add, and current is then null as well.
    collection->current = bitmap;
    return collection;
}

UBitmapCollection* UBitmapCollection::UBitmapCollectionFromIds(const int32_t* ids, int16_t resourceFile)
{
    auto* collection = new UBitmapCollection;
    // A null list gives an empty collection.
    for (; ids && *ids != 0; ++ids)
        collection->addResource(*ids, resourceFile);
    // On an empty list this makes current null.
    collection->select(0);
    return collection;
}

UBitmapCollection* UBitmapCollection::UBitmapCollectionFromRange(int32_t first, int32_t count, int16_t resourceFile)
{
    auto* collection = new UBitmapCollection;
    for (int32_t i = 0; i < count; ++i)
        collection->addResource(first + i, resourceFile);
    collection->select(0);
    return collection;
}

bool UBitmapCollection::add(UBitmap* bitmap)
{
    if (!bitmap)
        return false;
    // adopt takes the caller's reference without adding one, so the caller must not release it.
    bitmaps.push_back(CmRef<UBitmap>::adopt(bitmap));
    return true;
}

bool UBitmapCollection::addResource(int32_t resourceNumber, int16_t resourceFile)
{
    return add(new UBitmapResource(resourceNumber, resourceFile));
}

bool UBitmapCollection::select(int32_t index)
{
    current = getAt(index);
    return true;
}

int32_t UBitmapCollection::getCount()
{
    return int32_t(bitmaps.size());
}

UBitmap* UBitmapCollection::getCurrent()
{
    return current;
}

UBitmap* UBitmapCollection::getAt(int32_t index)
{
    return index >= 0 && size_t(index) < bitmaps.size() ? bitmaps[size_t(index)].get() : nullptr;
}
