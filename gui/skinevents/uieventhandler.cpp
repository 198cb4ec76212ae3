/*
 * Clears a finished handler from its entry unless another one has become current since.
 */
#include "gui/skinevents/uieventhandler.h"

#include "gui/skinevents/uieventcollection.h"

CM_DEFINE_CLASS(UIEventHandler, CmObject)

void UIEventHandler::finished()
{
    if (entry && entry->getCurrent() == this)
        entry->setCurrent(nullptr);
}
