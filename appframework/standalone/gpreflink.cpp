/*
 * Builds the clickable view for a link entry through ULinkView, or none when there is nothing to
 * show.
 */
#include "appframework/standalone/gpreflink.h"

#include "gui/links/ulinkview.h"

CM_DEFINE_CLASS_RECORD(GPrefLink, GPreference, nullptr, 0)

UView* GPrefLink::createEditor(const FTypes::Rect& rect)
{
    if (getName().isEmpty() || !link || !*link)
        return nullptr;
    return ULinkView::createTextLink(rect, getName().text(), link);
}
