/*
 * A view that keeps its own reference to one cursor for its whole life and hands out a further one
 * each time the mouse enters.
 */
#include "gui/cursors/ucursorview.h"

#include "gui/cursors/ucursor.h"

CM_DEFINE_CLASS_RECORD(UCursorView, UView, nullptr, 0)

UCursorView::UCursorView(const FTypes::Rect& frame, const char* name, UCursor* cursor)
    : UView(frame, name), cursor(cursor)
{
    if (cursor)
        cursor->addRef();
}

UCursorView::~UCursorView()
{
    if (cursor)
        cursor->release();
}

CmObject* UCursorView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UCursorView* copy = new UCursorView(getRect(), getName().text(), cursor);
    copy->setTooltip(getTooltipText().text());
    return copy;
}

bool UCursorView::onMouseEnter(const FTypes::Point&)
{
    if (!cursor)
        return false;
    // setCursor takes over this reference; without it the one released in the destructor would be
    // spent.
    cursor->addRef();
    return setCursor(cursor);
}
