/*
 * Turns a press on an object into a GSizeManipulator and picks the cursor shown while the mouse is
 * over that object. Both paths ask the viewer, through IViewerServices, for the object under the
 * point; a press uses the view passed in, the cursor the view stored in the tool. The handle mask,
 * set at construction, feeds both.
 */
#include "appframework/tools/gsizetool.h"

#include "appframework/application/gselection.h"
#include "appframework/tools/gsizemanipulator.h"
#include "appframework/tools/iviewerservices.h"
#include "base/text/ulanguageinfo.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS(GSizeTool, GTool)

namespace
{

UTranslatableText displayName{"Size Objects"};

bool isSingleEdge(int32_t edges)
{
    // Exactly one edge bit passes; 0 and combinations such as 3 (left and top) do not.
    return edges == 1 || edges == 2 || edges == 4 || edges == 8;
}

// The moving edge along one axis: low (left or top) or high (right or
// bottom); with both allowed, the half of the object the point is in.
int32_t edgeFor(int32_t mask, int32_t low, int32_t high, int32_t at, int32_t from, int32_t to)
{
    // With both bits set, from 10 and to 30 put the middle at 20: at 19 gives low, at 20 gives
    // high. With one bit set the position does not matter.
    if (mask & low)
        return ((mask & high) && at >= from + (to - from) / 2) ? high : low;
    return (mask & high) ? high : 0;
}

}  // namespace

GSizeTool::GSizeTool(UView* view, int32_t handleMask) : GTool(view), handleMask(handleMask)
{
    flags = kSelectsObjects;
}

const char* GSizeTool::getDisplayName()
{
    return getTranslatedText(displayName);
}

GManipulator* GSizeTool::createManipulator(UView* target, const FTypes::Point& point)
{
    IViewerServices* viewer = IViewerServices::fromView(target);
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    CmObject* object = selection ? viewer->findObjectAt(point) : nullptr;
    if (!object)
        return nullptr;
    // An object that is already selected leaves the selection alone, so a press on one of several
    // selected objects keeps the others selected.
    if (!selection->containsEqual(object))
    {
        // One change notice for emptying and adding.
        selection->setNotifying(false);
        viewer->selectionWillChange(selection);
        selection->removeAll();
        selection->add(object);
        selection->setNotifying(true);
        viewer->selectionDidChange(selection);
    }
    FTypes::Rect objectRect;
    viewer->getObjectRect(object, objectRect);
    const FTypes::Rect client(0, 0, target->getWidth(), target->getHeight());
    return new GSizeManipulator(target, point, handleMask, objectRect, client, object);
}

int32_t GSizeTool::getCursorId(const FTypes::Point& point)
{
    IViewerServices* viewer = IViewerServices::fromView(view);
    CmObject* object = viewer ? viewer->findObjectAt(point) : nullptr;
    FTypes::Rect r;
    if (!object || !viewer->getObjectRect(object, r))
        return 0;
    // A mask with one edge gives the sizing cursor anywhere over the object, so no halves are
    // compared.
    if (isSingleEdge(handleMask))
        return kEdgeCursor;
    // Mask 5 gives h 1 or 4 and v 0, a single edge, hence cursor 7. Mask 15 always gives one bit
    // per axis, such as 1 | 8 = 9, a corner, hence 0.
    const int32_t h = edgeFor(handleMask, 1, 4, point.x, r.left, r.right);
    const int32_t v = edgeFor(handleMask, 2, 8, point.y, r.top, r.bottom);
    return isSingleEdge(h | v) ? kEdgeCursor : 0;
}

CmRef<UCursor> GSizeTool::getToolCursor(const FTypes::Point& point)
{
    return CmRef<UCursor>::adopt(UCursor::getCursor(getCursorId(point)));
}
