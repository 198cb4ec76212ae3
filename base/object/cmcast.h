#pragma once
// cmCast<T>: the checked down-cast of the object model. It walks the object's
// class record up through its bases and answers the object as a T when one of
// them is T's record, and null otherwise (or for a null object). No reference
// is taken. T must be a class declared with the class macros.
//
//     if (CmString* text = cmCast<CmString>(object))
//         ...

#include "base/object/cmobject.h"

template<typename T>
bool cmIsKindOf(const CmObject* object)
{
    if (!object)
        return false;
    for (const FClassRecord* record = object->getClassInfo(); record; record = record->getBase())
        if (record == &T::classRecord)
            return true;
    return false;
}

template<typename T>
T* cmCast(CmObject* object)
{
    return cmIsKindOf<T>(object) ? static_cast<T*>(object) : nullptr;
}

template<typename T>
const T* cmCast(const CmObject* object)
{
    return cmIsKindOf<T>(object) ? static_cast<const T*>(object) : nullptr;
}
