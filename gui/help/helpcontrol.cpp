/*
 * Ties a help control to its value and passes its topic to the enclosing window.
 */
#include "gui/help/helpcontrol.h"

#include "base/object/cmcast.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"

namespace helpcontrol
{

void hearValueAsController(UValue* value, CmObject* control)
{
    if (value == nullptr)
        return;
    value->setController(control, 0, false);
    // A control still among the dependents could hear the change a second time by that route.
    value->removeDependent(control);
}

void stopHearing(UValue* value)
{
    if (value != nullptr)
        value->setController(nullptr, 0, false);
}

void giveTopicToWindow(UView* view, const char* topic)
{
    if (UWindow* window = cmCast<UWindow>(view != nullptr ? view->getWindow() : nullptr))
        window->setHelpTopic(topic);
}

}  // namespace helpcontrol
