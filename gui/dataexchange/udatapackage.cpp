/*
 * Keeps objects in an array that shares ownership with its users and hands them out either
 * borrowed (getItem) or with a new reference (getAs). Requests by class name first try the item as
 * it is, then turn to UConverter. resolvePaths does such a conversion ahead of time and puts the
 * product in the path's slot, so indexes stay the same.
 */
#include "gui/dataexchange/udatapackage.h"

#include "base/object/cmref.h"
#include "gui/dataexchange/uconverter.h"

// Never made by name: no entry in the class registry.
constinit FClassRecord UDataPackage::classRecord(FClassRecord::kDeferred, "UDataPackage", &CmObject::classRecord,
                                                 nullptr, CmObject::recordSize(sizeof(UDataPackage)), 0);

UDataPackage::UDataPackage() : items(0, 10)
{
    // Set before the first add, so that the array takes a reference of each object and releases it
    // on removal.
    items.setOwnership(CmContainer::kShared);
}

UDataPackage::UDataPackage(const UDataPackage& other) : CmObject(other), items(0, 10)
{
    items.setOwnership(CmContainer::kShared);
    for (int32_t i = 0; i < other.items.getCount(); ++i)
        items.add(other.items.at(i));
}

UDataPackage::~UDataPackage()
{
    items.removeAll();
}

void UDataPackage::removeAll()
{
    items.removeAll();
}

bool UDataPackage::add(CmObject* object)
{
    return object != nullptr && items.add(object);
}

int32_t UDataPackage::getCount()
{
    return items.getCount();
}

CmObject* UDataPackage::getItem(int32_t index, const char* className)
{
    if (index < 0 || index >= items.getCount())
        return nullptr;
    CmObject* item = items.at(index);
    if (item == nullptr || (className != nullptr && !item->isKindOf(className)))
        return nullptr;
    return item;
}

bool UDataPackage::canGet(int32_t index, const char* className)
{
    // The registry is only asked here and makes nothing, so a later getAs can still return null.
    CmObject* item = getItem(index);
    return item != nullptr && className != nullptr &&
           (item->isKindOf(className) || UConverter::canConvert(item, className));
}

CmObject* UDataPackage::getAs(int32_t index, const char* className)
{
    CmObject* item = getItem(index);
    if (item == nullptr || className == nullptr)
        return nullptr;
    if (item->isKindOf(className))
    {
        // Matches the reference a converted object comes with, so the caller releases the result
        // in both cases.
        item->addRef();
        return item;
    }
    return UConverter::convert(item, className);
}

void UDataPackage::resolvePaths()
{
    for (int32_t i = 0; i < items.getCount(); ++i)
    {
        CmObject* item = items.at(i);
        if (item == nullptr || !item->isKindOf("FPath"))
            continue;
        CmRef<CmObject> product = CmRef<CmObject>::adopt(UConverter::convert(item, "CmObject"));
        // The array adds its own reference to the product and releases the
        // path.
        if (product)
            items.replaceAt(i, product.get());
    }
}
