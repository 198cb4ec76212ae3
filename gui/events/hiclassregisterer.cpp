#include "gui/events/hiclassregisterer.h"

#include <cinttypes>
#include <cstdio>

const std::string& HIClassRegisterer::getClassId()
{
    if (classId.empty())
    {
        char number[2 + 16 + 1];
        std::snprintf(number, sizeof(number), "%016" PRIxPTR, reinterpret_cast<uintptr_t>(this));
        classId = std::string(kPrefix) + number;
    }
    return classId;
}

HIClassRegisterer& HIClassRegisterer::get()
{
    static HIClassRegisterer registerer;
    return registerer;
}
