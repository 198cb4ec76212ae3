/*
 * Makes a class identifier from the registerer's address and registers the class under it, keeping
 * the returned reference for the destructor to give back.
 */
#include "gui/events/hiclassregisterer.h"

#include <cinttypes>
#include <cstdio>

#include "platform/windows/platformview.h"

HIClassRegisterer::HIClassRegisterer()
{
    // The class registry must outlive the registerer, which unregisters
    // from it when it goes: make it first.
    PlatformView::countClasses();
}

HIClassRegisterer::~HIClassRegisterer()
{
    if (classRef != 0)
        PlatformView::unregisterClass(classRef);
}

const std::string& HIClassRegisterer::getClassId()
{
    if (classId.empty())
    {
        // Sixteen digits and the terminator fit with two to spare; address 0x1000 becomes
        // 0000000000001000.
        char number[2 + 16 + 1];
        std::snprintf(number, sizeof(number), "%016" PRIxPTR, reinterpret_cast<uintptr_t>(this));
        classId = std::string(kPrefix) + number;
    }
    return classId;
}

bool HIClassRegisterer::registerClass(PlatformEventHandler handler, const std::vector<PlatformEventType>& types)
{
    // A refused registration leaves classRef at 0, so a later call tries again.
    if (classRef == 0)
        classRef = PlatformView::registerClass(getClassId().c_str(), handler, types);
    return classRef != 0;
}

HIClassRegisterer& HIClassRegisterer::get()
{
    static HIClassRegisterer registerer;
    return registerer;
}
