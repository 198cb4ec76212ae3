#pragma once
// Asking a component object for one of its interfaces.

#include "base/object/cmref.h"
#include "base/object/funknown.h"

// The interface (holding the reference the query added), or null when the
// object is null or does not offer it.
template<typename Interface>
CmRef<Interface> queryPlugInterface(FUnknown* object)
{
    void* face = nullptr;
    if (!object || object->queryInterface(Interface::iid, &face) != kResultOk || !face)
        return nullptr;
    return CmRef<Interface>::adopt(static_cast<Interface*>(face));
}
