/*
 * Keeps one mouse mode for the whole process and copies it from or to the preference value, the
 * direction depending on whether an object is passed.
 */
#include "gui/values/kinds/valueboxmousemode.h"

#include "gui/values/uvalue.h"

namespace
{

int32_t mouseMode = 0;

}  // namespace

int32_t getValueBoxMouseMode()
{
    return mouseMode;
}

void setValueBoxMouseMode(int32_t mode)
{
    mouseMode = mode;
}

void linkValueBoxMouseMode(UValue* value, CmObject* object)
{
    if (!value || value->getTag() != kValueBoxMouseModeTag)
        return;
    if (object)
    {
        const int32_t chosen = value->getValue();
        if (chosen != mouseMode)
            mouseMode = chosen;
    }
    else
    {
        value->setValue(mouseMode);
    }
}
