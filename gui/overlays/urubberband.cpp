/*
 * Draws a drag shape into a transparent overlay and keeps it in step with the mouse. track is the
 * centre: it hides the shape at its old place, computes the new rectangle from the mode bits and
 * draws again. render does double duty, steered by drawn: with the flag set it just clears, and
 * hide uses that before it resets the flag. Bands of one window find their common overlay in the
 * list of connections, and the overlay's reference count decides when the entry goes.
 */
#include "gui/overlays/urubberband.h"

#include <algorithm>
#include <vector>

#include "base/object/cmcast.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollview.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/utransparentwindow.h"

// Neither class is made by name.
CM_DEFINE_CLASS_RECORD(TransWindowConnection, CmObject, nullptr, 0)
CM_DEFINE_CLASS_RECORD(URubberBand, CmObject, nullptr, 0)

namespace
{

// The process-wide connections; the list owns them and is emptied at exit.
std::vector<CmRef<TransWindowConnection>>& connections()
{
    static std::vector<CmRef<TransWindowConnection>> list;
    return list;
}

constexpr float kStrokeAlpha = 0.8f;
constexpr float kFillAlpha = 0.15f;

UPen strokePen(int32_t namedColor, int32_t width)
{
    UPen pen(namedColor);
    pen.setWidth(width);
    pen.setAlpha(kStrokeAlpha);
    pen.setAntialiased(true);
    return pen;
}

}  // namespace

URubberBand::URubberBand(UView* view, const FTypes::Rect& rect, const FTypes::Point& point, uint16_t mode)
    : view(view), rect(rect), grabOffset(point.x - rect.left, point.y - rect.top), mode(mode)
{
    attachOverlay();
    watchScrollValues();
}

URubberBand::URubberBand(const FTypes::Rect& rect, const FTypes::Point& point, uint16_t mode) : rect(rect), mode(mode)
{
    if (mode & kMove)
        grabOffset = UPoint(point.x - rect.left, point.y - rect.top);
    // This overlay stays out of the connection list, so it is shared through clones only. Without
    // a desktop overlay stays null and render does nothing.
    if (UDesktop* desktop = UDesktop::get())
        overlay = new UTransparentWindow(desktop->getDesktopRect(), 0, true);
}

URubberBand::URubberBand(const URubberBand& other)
    : CmObject(other), view(other.view), rect(other.rect), limits(other.limits), grabOffset(other.grabOffset),
      lastPoint(other.lastPoint), mode(other.mode), overlay(other.overlay), clearAll(other.clearAll), drawn(other.drawn)
{
    if (overlay)
        overlay->addRef();
    if (view)
        watchScrollValues();
}

URubberBand::~URubberBand()
{
    if (overlay)
    {
        // The last band of the window takes the connection with it.
        auto& list = connections();
        // A count of one means that this band alone still holds the overlay. The entry has a plain
        // pointer, so it goes before the release; otherwise the next band on the window would pick
        // up a dead overlay. For a desktop band no entry matches.
        if (overlay->getRefCount() == 1)
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [this](const CmRef<TransWindowConnection>& connection)
                                      { return connection->getOverlay() == overlay; }),
                       list.end());
        overlay->release();
    }
    for (CmRef<UValue>* value : {&horizontalValue, &verticalValue})
        if (*value)
            (*value)->removeDependent(this);
}

void URubberBand::attachOverlay()
{
    UView* window = view ? view->getWindow() : nullptr;
    if (!window)
        return;
    for (const CmRef<TransWindowConnection>& connection : connections())
        if (connection->getWindow() == window)
        {
            overlay = connection->getOverlay();
            overlay->addRef();
            return;
        }
    // No addRef here: the reference that comes with the new overlay is the band's own, and the
    // connection takes none.
    overlay = UTransparentWindow::UTransparentWindowOver(window, 0);
    connections().push_back(CmRef<TransWindowConnection>::adopt(new TransWindowConnection(window, overlay)));
}

void URubberBand::watchScrollValues()
{
    auto* scroller = view ? cmCast<UScrollView>(view->getScrollView()) : nullptr;
    if (!scroller)
        return;
    horizontalValue = CmRef<UValue>::retain(scroller->getHorizontalScrollValue());
    verticalValue = CmRef<UValue>::retain(scroller->getVerticalScrollValue());
    for (CmRef<UValue>* value : {&horizontalValue, &verticalValue})
        if (*value)
            (*value)->addDependent(this);
}

int32_t URubberBand::getConnectionCount()
{
    return int32_t(connections().size());
}

void URubberBand::update(CmObject* subject, int32_t message)
{
    // The null test matters outside a scroll view, where both values are null and a null subject
    // would match them. The clearing itself waits for the next render.
    if (message == 1 && subject && (subject == horizontalValue.get() || subject == verticalValue.get()))
        clearAll = true;
}

void URubberBand::setLimits(const FTypes::Rect& value)
{
    limits = value;
}

void URubberBand::setRect(const FTypes::Rect& value, const FTypes::Point& point, bool redraw)
{
    // Comes before the new rectangle is stored, because render clears the area of the rectangle it
    // finds.
    if (redraw)
        hide();
    rect = value;
    if (mode & kMove)
        grabOffset = UPoint(point.x - rect.left, point.y - rect.top);
    if (redraw)
        render();
}

void URubberBand::track(const FTypes::Point& point)
{
    // An unmoved mouse costs no redraw, but a band that was hidden in the meantime is drawn again.
    if (point.x == lastPoint.x && point.y == lastPoint.y)
    {
        if (!drawn)
            render();
        return;
    }
    lastPoint = UPoint(point.x, point.y);
    hide();
    if (mode & kLine)
    {
        rect.right = point.x;
        rect.bottom = point.y;
    }
    else if (mode & kMove)
    {
        // The band keeps its size. With limits 0 to 100, a width of 30 and a grab offset of 5, a
        // mouse at 98 asks for 93 and gets 70, so the band ends at 100.
        const int32_t width = rect.right - rect.left;
        const int32_t height = rect.bottom - rect.top;
        // The lower limit first, then the upper one: a band wider (or
        // taller) than the limits ends at their far edge.
        const int32_t left = std::min(std::max(point.x - grabOffset.x, limits.left), limits.right - width);
        const int32_t top = std::min(std::max(point.y - grabOffset.y, limits.top), limits.bottom - height);
        rect = URect(left, top, left + width, top + height);
    }
    else
    {
        bool swapX = false;
        bool swapY = false;
        if (mode & kLeft)
        {
            rect.left = point.x;
            // An edge dragged past its opposite either stops there, leaving an empty band, or with
            // kSwap trades places with it further down.
            if (rect.left > rect.right)
            {
                if (mode & kSwap)
                    swapX = true;
                else
                    rect.left = rect.right;
            }
        }
        if (mode & kRight)
        {
            rect.right = point.x;
            if (rect.right < rect.left)
            {
                if (mode & kSwap)
                    swapX = true;
                else
                    rect.right = rect.left;
            }
        }
        if (mode & kTop)
        {
            rect.top = point.y;
            if (rect.top > rect.bottom)
            {
                if (mode & kSwap)
                    swapY = true;
                else
                    rect.top = rect.bottom;
            }
        }
        if (mode & kBottom)
        {
            rect.bottom = point.y;
            if (rect.bottom < rect.top)
            {
                if (mode & kSwap)
                    swapY = true;
                else
                    rect.bottom = rect.top;
            }
        }
        if (swapX)
        {
            std::swap(rect.left, rect.right);
            // The dragged edge is now the other one: a right edge pulled from 50 to 30 past a left
            // edge at 40 gives 40..30, swapped to 30..40, and 0x8 ^ 0xC leaves 0x4, kLeft, so the
            // next point moves the left edge.
            mode ^= kLeft | kRight;
        }
        if (swapY)
        {
            std::swap(rect.top, rect.bottom);
            mode ^= kTop | kBottom;
        }
        // Follows the swaps, so the edges are already in order. std::clamp needs limits whose low
        // side does not exceed the high side.
        rect.left = std::clamp(rect.left, limits.left, limits.right);
        rect.right = std::clamp(rect.right, limits.left, limits.right);
        rect.top = std::clamp(rect.top, limits.top, limits.bottom);
        rect.bottom = std::clamp(rect.bottom, limits.top, limits.bottom);
    }
    render();
}

UDrawPort* URubberBand::newPort()
{
    auto* port = new UDrawPort(overlay);
    // The overlay lies over the view's window (or the desktop): the port
    // maps the band's coordinates onto it.
    FTypes::Point offset(0, 0);
    if (view)
        view->localToWindow(offset);
    else
    {
        // A desktop overlay whose frame starts at -1280 gets an offset of 1280, which puts the
        // global x of -1280 at its left edge.
        const URect& frame = overlay->getRect();
        offset = FTypes::Point(-frame.left, -frame.top);
    }
    port->getTransform().translate(offset);
    return port;
}

void URubberBand::render()
{
    if (!overlay)
        return;
    if (!drawn && rect.left == rect.right && rect.top == rect.bottom)
        return;
    if (!overlay->isShown())
        overlay->show();
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(newPort());
    // The band's area grown by a pixel for the antialiased strokes; a line
    // may run in any direction.
    URect grown(std::min(rect.left, rect.right) - 1, std::min(rect.top, rect.bottom) - 1,
                std::max(rect.left, rect.right) + 1, std::max(rect.top, rect.bottom) + 1);
    // clearAll starts out true and is set again by scrolling. The second port has no offset, so
    // the client rectangle is taken in the overlay's own coordinates.
    if (clearAll)
    {
        CmRef<UDrawPort> whole = CmRef<UDrawPort>::adopt(new UDrawPort(overlay));
        UTransparentWindow::clearRect(*whole, overlay->getClientRect());
        clearAll = false;
    }
    else
        UTransparentWindow::clearRect(*port, grown);
    if (drawn)
        return;

    FTypes::Rect clip = grown;
    FTypes::Rect visible;
    // With nothing visible the band still counts as drawn, so that track does not try again for
    // the same point.
    if (view && (!view->getVisibleRect(visible) || !clip.intersect(visible)))
    {
        drawn = true;
        return;
    }
    port->setClipRect(URect(clip));
    if (mode & kLine)
    {
        // Wide white first, thin black on top: the line shows on dark and light ground alike.
        port->setPen(strokePen(UColor::kWhite, 3));
        port->moveTo(UPoint(rect.left, rect.top));
        port->lineTo(UPoint(rect.right, rect.bottom));
        port->setPen(strokePen(UColor::kBlack, 1));
        port->moveTo(UPoint(rect.left, rect.top));
        port->lineTo(UPoint(rect.right, rect.bottom));
    }
    else
    {
        UScheme* scheme = UScheme::getCurrentScheme();
        UBrush fill =
            UBrush::UBrushFromColor(scheme ? scheme->getColor(kFillColor) : UColor::UColorNamed(UColor::kBlack));
        fill.setAlpha(kFillAlpha);
        fill.setAntialiased(true);
        port->setBrush(fill);
        port->fillRect(rect);
        port->setPen(strokePen(UColor::kBlack, 1));
        port->frameRect(rect);
        // One pixel in: the white line lies inside the black one.
        port->setPen(strokePen(UColor::kWhite, 1));
        port->frameRect(URect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1));
    }
    drawn = true;
}

void URubberBand::hide()
{
    if (!drawn)
        return;
    // The order matters: with drawn reset first, render would draw the band again instead of
    // clearing it.
    render();
    drawn = false;
}
