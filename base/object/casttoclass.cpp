/*
 * Down-casts by class name; the static_cast is valid because the all-zero query stores a plain
 * CmObject pointer.
 */
#include "base/object/casttoclass.h"

CmObject* castToClass(FUnknown* unknown, const char* className)
{
    if (!unknown)
        return nullptr;
    void* face = nullptr;
    if (unknown->queryInterface(FUID(), &face) != kResultOk || !face)
        return nullptr;
    CmObject* object = static_cast<CmObject*>(face);
    return object->isKindOf(className) ? object : nullptr;
}
