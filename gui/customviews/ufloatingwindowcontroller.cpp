/*
 * Lets the inherited window controller work on a floating item's window by asking the item
 * controller for it, with that controller's face as owner.
 */
#include "gui/customviews/ufloatingwindowcontroller.h"

#include "gui/customviews/ufloatingitemcontroller.h"

CM_DEFINE_CLASS_RECORD(UFloatingWindowController, UWindowController, nullptr, 0)

UFloatingWindowController::UFloatingWindowController(UFloatingItemController* floatingItem) : floatingItem(floatingItem)
{
    if (floatingItem)
        setOwner(floatingItem->asController());
}

UWindow* UFloatingWindowController::getWindow()
{
    return floatingItem ? floatingItem->getWindow() : nullptr;
}
