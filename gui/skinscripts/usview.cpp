/*
 * Exposes the view a script runs for through three properties. The view is a borrowed pointer that
 * setView supplies beforehand, and while it is null reads and writes fail. Reads go straight to
 * the view, so they reflect its present name and frame.
 */
#include "gui/skinscripts/usview.h"

#include "gui/skinscripts/scriptvalues.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS(USView, FScriptObject)

namespace
{
constexpr FScriptPropertyInfo kProperties[] = {
    {USView::kTitle, "title", 0},
    {USView::kWidth, "width", 0},
    {USView::kHeight, "height", 0},
};
}  // namespace

const ScriptClassInfo USView::classInfo = {"View", nullptr, 3, kProperties, 1, scriptvalue::kNoMethods};

int32_t USView::setProperty(int8_t id, const FTaggedValue& value)
{
    if (!view)
        return kResultFalse;
    if (id == kTitle)
    {
        const char* text = scriptvalue::toText(value);
        // A value without text empties the name.
        view->setName(text ? text : "");
    }
    // Writes to width, height or an unknown id are accepted and ignored.
    return kResultOk;
}

int32_t USView::getProperty(int8_t id, FTaggedValue& value)
{
    if (!view)
        return kResultFalse;
    const URect& frame = view->getRect();
    switch (id)
    {
        case kTitle:
            scriptvalue::setText(value, view->getName().text());
            break;
        case kWidth:
            // Computed from the edges: left 10 and right 110 give 100.
            scriptvalue::setInteger(value, frame.right - frame.left);
            break;
        case kHeight:
            scriptvalue::setInteger(value, frame.bottom - frame.top);
            break;
        default:
            // An unknown id succeeds and leaves value untouched.
            break;
    }
    return kResultOk;
}

int32_t USView::invoke(int8_t, const FTaggedValue*, int32_t, FTaggedValue&)
{
    return kResultFalse;
}
