/*
 * Casts a view to its edit unit owner interface.
 */
#include "appframework/viewers/ieditunit.h"

#include "gui/views/uview.h"

IEditUnitOwner* IEditUnitOwner::fromView(UView* view)
{
    if (!view || !view->isKindOf(kEditFrameClassName))
        return nullptr;
    // Also null when the view lacks that interface.
    return dynamic_cast<IEditUnitOwner*>(view);
}
