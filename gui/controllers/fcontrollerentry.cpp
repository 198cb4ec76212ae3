/*
 * Balances one retain per entry, taken in either constructor, with one release in the destructor,
 * so that a controller outlives no entry's need for it; null is skipped throughout.
 */
#include "gui/controllers/fcontrollerentry.h"

#include "gui/values/interfaces/icontroller.h"

CM_DEFINE_CLASS(FControllerEntry, CmObject)

FControllerEntry::FControllerEntry(const char* name, IController* controller) : name(name), controller(controller)
{
    if (controller)
        controller->retain();
}

FControllerEntry::FControllerEntry(const FControllerEntry& other)
    : CmObject(other), name(other.name), controller(other.controller)
{
    if (controller)
        controller->retain();
}

FControllerEntry::~FControllerEntry()
{
    if (controller)
        controller->release();
}
