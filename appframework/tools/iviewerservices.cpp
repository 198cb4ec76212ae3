/*
 * Finds the viewer interface behind a view and supplies default answers for the optional services.
 * The defaults report no object and no rectangle, so a viewer that overrides none of them offers
 * nothing to size or hit. The press queries read the shared event handler instead of any viewer
 * state.
 */
#include "appframework/tools/iviewerservices.h"

#include "gui/events/ucarboneventhandler.h"
#include "gui/views/uview.h"

IViewerServices* IViewerServices::fromView(UView* view)
{
    if (!view || !view->isKindOf(kViewerClassName))
        return nullptr;
    // The class test names the kind; the cast checks that the object really
    // carries the interface.
    return dynamic_cast<IViewerServices*>(view);
}

IViewerServices* IViewerServices::findEnclosingViewer(UView* view)
{
    // The search starts at the parent, so a view that is itself a viewer finds the one around it.
    for (UView* ancestor = view ? view->getParent() : nullptr; ancestor; ancestor = ancestor->getParent())
        if (IViewerServices* viewer = fromView(ancestor))
            return viewer;
    return nullptr;
}

bool IViewerServices::getObjectRect(CmObject*, FTypes::Rect&)
{
    return false;
}

bool IViewerServices::collectObjectsInRect(const FTypes::Rect&, CmContainer&)
{
    return false;
}

void IViewerServices::onDirectManipulation(GManipulator*, const FTypes::Point&) {}

CmObject* IViewerServices::findObjectAt(const FTypes::Point&)
{
    return nullptr;
}

bool IViewerServices::isDoubleClick()
{
    // A third or later click in a row counts as well.
    return UCarbonEventHandler::get()->getClickCount() >= 2;
}

bool IViewerServices::isDragStarting()
{
    return UCarbonEventHandler::get()->waitForDrag();
}
