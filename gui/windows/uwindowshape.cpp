/*
 * A reference-counted shape object whose shape calls do nothing; the last release deletes it.
 */
#include "gui/windows/uwindowshape.h"

#include "base/object/objectcount.h"

constinit const FUID IWindowShape::iid(0x526C5A2B, 0x7B754B24, 0x9095C654, 0x7CA89757);

UWindowShape::UWindowShape()
{
    incrementObjectCount();
}

// Delegates, so the object count rises once per object.
UWindowShape::UWindowShape(UBitmap*, const UColor&) : UWindowShape() {}

UWindowShape::~UWindowShape()
{
    decrementObjectCount();
}

int32_t UWindowShape::queryInterface(const FUID& iid, void** object)
{
    if (iid == FUnknown::iid || iid == IWindowShape::iid)
    {
        // The caller gets a reference of its own to release.
        addRef();
        *object = static_cast<IWindowShape*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32_t UWindowShape::addRef()
{
    return ++references;
}

int32_t UWindowShape::release()
{
    // Kept in a local because the member is gone after the delete.
    const int32_t left = --references;
    if (left == 0)
        delete this;
    return left;
}

void UWindowShape::apply(UWindow*)
{
    // The native outline stays rectangular.
}
