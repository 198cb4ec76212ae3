/*
 * Asks an interface pointer for the program object behind it by querying with a default-built
 * identifier.
 */
#include "gui/hostcontext/unknownobject.h"

#include "base/object/cmobject.h"

CmObject* objectOf(FUnknown* unknown)
{
    if (unknown == nullptr)
        return nullptr;
    void* object = nullptr;
    if (unknown->queryInterface(FUID(), &object) != kResultOk || object == nullptr)
        return nullptr;
    return static_cast<CmObject*>(object);
}
