/*
 * Tells whether two interface pointers stand for one object, and how two program objects are
 * ordered. Both questions first turn the pointers into CmObject through objectOf; only the
 * identity question has a second way, through FUnknown, for objects that are not the program's
 * own. The one static instance is registered as a host class and handed out without counting
 * references.
 */
#include "gui/hostcontext/ucomparer.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/cmobject.h"
#include "gui/hostcontext/unknownobject.h"

constinit const FUID IComparer::iid(0x0407EB04, 0x37134E28, 0x9A8234AB, 0x4877B109);

namespace
{

FUnknown* comparerFactory()
{
    return &UComparer::get();
}

FHostClassRegistrar comparerRegistrar(&UComparer::registerHostClass);

// The object's FUnknown face with a reference; null when it has none.
FUnknown* identityOf(FUnknown* unknown)
{
    void* identity = nullptr;
    if (unknown == nullptr || unknown->queryInterface(FUnknown::iid, &identity) != kResultOk)
        return nullptr;
    return static_cast<FUnknown*>(identity);
}

}  // namespace

UComparer& UComparer::get()
{
    static UComparer comparer;
    return comparer;
}

void UComparer::registerHostClass()
{
    FHostClasses::addClass(IComparer::iid, &comparerFactory);
}

int32_t UComparer::queryInterface(const FUID& iid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    if (iid == FUnknown::iid || iid == IComparer::iid)
    {
        *object = static_cast<IComparer*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32_t UComparer::isSameObject(FUnknown* a, FUnknown* b)
{
    CmObject* objectA = objectOf(a);
    CmObject* objectB = objectOf(b);
    if (objectA != nullptr && objectB != nullptr)
        return objectA == objectB ? kResultOk : kResultFalse;
    FUnknown* identityA = identityOf(a);
    FUnknown* identityB = identityOf(b);
    // The pointers are compared while both references are still held, so neither identity can go
    // away and have its address reused.
    const bool same = identityA == identityB;
    if (identityA != nullptr)
        identityA->release();
    if (identityB != nullptr)
        identityB->release();
    return same ? kResultOk : kResultFalse;
}

int32_t UComparer::compare(FUnknown* a, FUnknown* b, int32_t* result)
{
    CmObject* objectA = objectOf(a);
    CmObject* objectB = objectOf(b);
    // A refused call leaves *result as it was, so the caller must check the answer first.
    if (result == nullptr || objectA == nullptr || objectB == nullptr)
        return kInvalidArgument;
    *result = objectA->compare(*objectB);
    return kResultOk;
}
