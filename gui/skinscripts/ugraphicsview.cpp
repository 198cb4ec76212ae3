#include "gui/skinscripts/ugraphicsview.h"

#include "gui/skin/service/uiscript.h"

CM_DEFINE_CLASS_RECORD(UGraphicsView, UView, nullptr, 0)

UGraphicsView::UGraphicsView(const FTypes::Rect& frame, const char* name, UIScript* script)
    : UView(frame, name), script(CmRef<UIScript>::retain(script))
{
}

UGraphicsView::~UGraphicsView() = default;

bool UGraphicsView::draw(const FTypes::Rect& update)
{
    // runForView binds this view for the script's port and view objects
    // and unbinds it afterwards.
    if (script)
        script->runForView(this);
    return UView::draw(update);
}
