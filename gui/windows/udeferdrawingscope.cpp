/*
 * Remembers whether the window was already deferring and puts that back at the end, so scopes
 * nest: an inner scope neither resumes drawing nor redraws.
 */
#include "gui/windows/udeferdrawingscope.h"

#include "base/object/cmcast.h"
#include "gui/windows/uwindow.h"

UDeferDrawingScope::UDeferDrawingScope(UWindow* window) : window(window)
{
    if (!window)
        return;
    wasDeferred = window->isDrawingDeferred();
    window->setDeferDrawing(true);
}

UDeferDrawingScope::UDeferDrawingScope(UView* view)
    : UDeferDrawingScope(view ? cmCast<UWindow>(view->getWindow()) : nullptr)
{
}

UDeferDrawingScope::~UDeferDrawingScope()
{
    if (!window)
        return;
    window->setDeferDrawing(wasDeferred);
    if (!wasDeferred)
        window->redraw();
}
