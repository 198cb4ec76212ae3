/*
 * Routes new and delete of the whole class family to the counted allocation functions.
 */
#include "plugin/memory/vstplugobject.h"

#include "plugin/memory/countedallocators.h"

VstPlugObject::~VstPlugObject() = default;

void* VstPlugObject::operator new(size_t size) noexcept
{
    return countedOperatorNew(size);
}

void VstPlugObject::operator delete(void* block) noexcept
{
    countedOperatorDelete(block);
}
