/*
 * Adapts a toolkit view to the classic operations. Toolkit events enter through the overrides,
 * which build a CDrawContext where one is needed, shift local points into parent coordinates and
 * call the virtual classic hooks. The hooks' base versions mostly decline, so unhandled keys and
 * wheel messages go on to the base classes. The cached rect must stay equal to the toolkit frame,
 * because hit testing reads it.
 */
#include "plugin/adapters/cview.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ftypesstring.h"
#include "gui/dataexchange/udragpack.h"
#include "io/paths/fpath.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cframe.h"

CM_DEFINE_CLASS_RECORD(CView, UView, nullptr, 0)

namespace
{

bool isNamed(FMessage* message, const char* name)
{
    const char* text = message ? message->getName() : nullptr;
    return text && std::strcmp(text, name) == 0;
}

CFrame* frameAbove(UView* view)
{
    // The cast is unchecked and rests on the class name alone, so only CFrame or classes derived
    // from it may answer to that name.
    return static_cast<CFrame*>(view ? view->findParentByClass("CFrame") : nullptr);
}

}  // namespace

CView::CView(const CRect& rect) : UView(rect), rect(rect) {}

CmObject* CView::clone() const
{
    // A subclass that does not clone itself gets null here rather than a plain CView stripped of
    // its own state.
    if (!copiesOwnClass(this))
        return nullptr;
    auto* copy = new CView(rect);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->setFlag(kVisible, isShown());
    copy->setFlag(kDisabled, isDisabled());
    copy->dirty = dirty;
    return copy;
}

int32_t CView::handleMessage(FMessage* message)
{
    if (!isNamed(message, "Wheel"))
        return CmObject::handleMessage(message);
    const float distance = float(message->getInt("Distance"));
    FTypes::Point where;
    getMousePosition(where);
    // The hook expects parent coordinates, while getMousePosition answers in the view's own.
    localToParent(where);
    CDrawContext context(this);
    context.setFont(CDrawContext::kDefaultFontId, 0, 0);
    context.applyPortClip();
    if (handleWheel(&context, UPoint(where), distance))
        return 1;
    return CmObject::handleMessage(message);
}

bool CView::draw(const FTypes::Rect& update)
{
    CDrawContext context(this);
    context.setFont(CDrawContext::kDefaultFontId, 0, 0);
    drawWithContext(&context);
    return UView::draw(update);
}

bool CView::onMouseDown(const FTypes::Point& where)
{
    // The toolkit's handling goes first; once it takes the click, the classic hook is not called.
    if (UView::onMouseDown(where))
        return true;
    // With the frame's left edge at 10, a local x of 3 becomes 13, the space in which
    // containsPoint compares against rect.
    UPoint point(where.x + getRect().left, where.y + getRect().top);
    if (!containsPoint(point, -1))
        return false;
    CDrawContext context(this);
    context.setFont(CDrawContext::kDefaultFontId, 0, 0);
    context.applyPortClip();
    handleMouseDown(&context, point);
    return true;
}

bool CView::onKeyDown(const UKeyCode& key)
{
    // Only an answer above 0 consumes the key; the base's -1 and a 0 both pass it on to UView.
    if (handleKey(CKeyCode::fromKey(key)) > 0)
        return true;
    return UView::onKeyDown(UKeyCode::UKeyCodeCopy(key));
}

int32_t CView::onDrop(const FTypes::Point& where, UDragPack* drag)
{
    if (!drag)
        return kDropRefused;
    // Each path keeps its whole text, however long.
    std::vector<std::string> paths;
    for (int32_t i = 0; i < drag->getCount(); i++)
    {
        auto* path = cmCast<FPath>(drag->getItem(i));
        if (!path)
            continue;
        FTypes::String full;
        path->getFullPath(full);
        paths.emplace_back(full.text() ? full.text() : "");
    }
    if (paths.empty())
        return kDropRefused;
    // Pointers are collected only after paths is complete, since a growing vector moves its
    // strings and would leave earlier c_str results dangling. They are valid only during
    // handleFileDrop.
    std::vector<const char*> names;
    names.reserve(paths.size());
    for (const std::string& path : paths)
        names.push_back(path.c_str());
    UPoint point(where.x + getRect().left, where.y + getRect().top);
    return handleFileDrop(names.data(), int32_t(names.size()), 0, point) ? kDropTaken : kDropRefused;
}

bool CView::setRect(const FTypes::Rect& frame, bool redraw)
{
    // Updated before the base call, so code that runs inside it already sees the new rectangle.
    rect = CRect(frame);
    return UView::setRect(frame, redraw);
}

bool CView::onAttached(UView* parent)
{
    onAttachedTo(cmCast<CView>(parent));
    if (CFrame* frame = frameAbove(this))
        frame->registerView(this);
    return UView::onAttached(parent);
}

bool CView::onDetached(UView* parent)
{
    onRemovedFrom(cmCast<CView>(parent));
    if (CFrame* frame = frameAbove(this))
        frame->unregisterView(this);
    return UView::onDetached(parent);
}

CView::~CView()
{
    // Covers a view destroyed while it still sits below a frame, which would otherwise keep a
    // pointer to it.
    if (CFrame* frame = frameAbove(this))
        frame->unregisterView(this);
}

void CView::drawWithContext(CDrawContext*)
{
    dirty = 0;
}

void CView::handleMouseDown(CDrawContext*, UPoint&) {}

int32_t CView::sendNotification(CView*, const char*)
{
    return 0;
}

int32_t CView::handleKey(const CKeyCode&)
{
    return -1;
}

bool CView::handleFileDrop(const char* const*, int32_t, int32_t, const UPoint&)
{
    return false;
}

bool CView::handleWheel(CDrawContext*, const UPoint&, float)
{
    return false;
}

bool CView::containsPoint(const UPoint& point, int32_t)
{
    // Half-open on both axes: with left 10 and right 20, x = 10 is inside and x = 20 is not, so
    // adjoining views never share an edge.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

CRect& CView::copyRect(CRect& out)
{
    out = CRect(getRect());
    return out;
}

void CView::queryMouseLocation(CDrawContext* context, UPoint& point)
{
    // Without a context, point keeps the caller's value.
    if (context)
        context->getMouseLocation(point);
}
