/*
 * Draws temporary frames, bars and labels through a port from getPort and collects the touched
 * area in one dirty rectangle, which eraseAll later hands to erase. The mode decides both where
 * the drawing lands and how it is removed, so it has to stay the same between drawing and erasing.
 * In overlay mode the port is shifted by the view's offset in its window, and the dirty area is
 * kept in window coordinates to match.
 */
#include "gui/overlays/uoverlaydrawing.h"

#include <utility>

#include "base/object/cmcast.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/views/udrawport.h"
#include "gui/windows/utransparentwindow.h"

CM_DEFINE_CLASS_RECORD(UOverlayDrawing, CmObject, nullptr, 0)

namespace
{

// The scheme font of overlay labels.
constexpr int32_t kLabelFont = 5;
constexpr float kOverlayOpacity = 0.9f;

}  // namespace

UOverlayDrawing::~UOverlayDrawing()
{
    // The setter also ends the dependency, so the window won't notify a destroyed object.
    setOverlayWindow(nullptr);
}

void UOverlayDrawing::update(CmObject* subject, int32_t message)
{
    // The window is going: it is forgotten without a release.
    if (subject && subject == static_cast<CmObject*>(overlay) && message == UView::kDestroyed)
        overlay = nullptr;
}

void UOverlayDrawing::setOverlayWindow(UTransparentWindow* window)
{
    if (window == overlay)
        return;
    // The new window is retained before the old one is released.
    if (window)
    {
        window->addRef();
        window->addDependent(this);
    }
    if (UTransparentWindow* old = std::exchange(overlay, window))
    {
        old->removeDependent(this);
        old->release();
    }
}

UDrawPort* UOverlayDrawing::getPort(UView* view)
{
    if (!view)
        return nullptr;
    if (mode != kOverlayWindow)
        return new UDrawPort(view);
    // The overlay is made on first use and then kept for later ports.
    if (!overlay)
    {
        UView* window = view->getWindow();
        if (!window)
            return nullptr;
        UTransparentWindow* made = UTransparentWindow::UTransparentWindowOver(window, 0);
        made->setOpacity(kOverlayOpacity);
        made->show();
        // setOverlayWindow takes its own reference, so the creator's is released right after,
        // leaving exactly one held here.
        setOverlayWindow(made);
        made->release();
    }
    UDrawPort* port = new UDrawPort(overlay);
    // The overlay lies over the whole window: the view's own coordinates
    // map to it through the view's offset in the window.
    FTypes::Point offset(0, 0);
    // For a view at (40, 30) in its window the offset becomes (40, 30), and a point drawn at (5,
    // 5) lands at (45, 35) on the overlay.
    view->localToWindow(offset);
    FTypes::Rect visible;
    view->getVisibleRect(visible);
    port->getTransform().translate(offset);
    // The overlay also covers the neighbouring views, so drawing is confined to this view's
    // visible part.
    port->getClipLimit() = URect(visible);
    port->setClipRect(URect(visible));
    return port;
}

void UOverlayDrawing::erase(const URect& rect, UView* view, bool redraw)
{
    if (!view)
        return;
    switch (mode)
    {
        case kOverlayWindow:
            // Checked before getPort, which would otherwise create an overlay window just to clear
            // it.
            if (overlay)
                if (UDrawPort* port = getPort(view))
                {
                    UTransparentWindow::clearRect(*port, rect);
                    port->release();
                }
            break;
        case kInvalidateView:
            view->invalidateRect(rect);
            // Invalidating only schedules the repaint; redrawing the window makes the erasure show
            // at once.
            if (redraw)
                if (UWindow* window = cmCast<UWindow>(view->getWindow()))
                    window->redraw();
            break;
        case kRedrawView:
            if (redraw)
                view->redrawRect(rect);
            else
                view->invalidateRect(rect);
            break;
        case kEraseInView:
            if (UDrawPort* port = getPort(view))
            {
                port->clearRect(rect);
                port->release();
            }
            break;
        default:
            break;
    }
}

void UOverlayDrawing::eraseAll(UView* view, bool redraw)
{
    if (dirty.isEmpty())
        return;
    // erase expects view coordinates. With the view at (40, 30), the window origin maps to (-40,
    // -30), so a dirty left edge of 45 becomes 5, and the port's translation brings it back to 45.
    URect area = dirty;
    if (mode == kOverlayWindow && view)
    {
        FTypes::Point origin(0, 0);
        view->windowToLocal(origin);
        area.offset(origin.x, origin.y);
    }
    erase(area, view, redraw);
    dirty = URect(0, 0, 0, 0);
}

void UOverlayDrawing::addDirty(UDrawPort& port, const URect& rect)
{
    FTypes::Rect area = rect;
    if (mode == kOverlayWindow)
        port.getTransform().forwardRect(area);
    // An empty area is replaced instead of united, so the (0, 0) corner left by a reset can't
    // stretch it.
    if (dirty.isEmpty())
        dirty = URect(area);
    else
        dirty.unite(area);
}

void UOverlayDrawing::drawFrame(UDrawPort& port, const URect& rect)
{
    if (mode == kOverlayWindow)
        port.frameRect(rect);
    else
        port.clearRect(rect);
    addDirty(port, rect);
}

void UOverlayDrawing::drawBar(UDrawPort& port, const URect& rect)
{
    // Outside overlay mode there is no white edge, so the bar's own rectangle is all that becomes
    // dirty.
    if (mode != kOverlayWindow)
    {
        port.clearRect(rect);
        addDirty(port, rect);
        return;
    }
    // A bar from 10 to 12 gets a white ground from 9 to 13. The black goes on top, leaving a white
    // column on each side that keeps the bar visible on dark content.
    URect wide = rect;
    wide.left -= 1;
    wide.right += 1;
    UBrush white = UBrush::UBrushNamed(UColor::kWhite);
    white.setAlpha(0.8f);
    port.setBrush(white);
    port.fillRect(wide);
    UBrush black = UBrush::UBrushNamed(UColor::kBlack);
    black.setAlpha(0.7f);
    port.setBrush(black);
    port.fillRect(rect);
    // The wide rectangle is recorded, or the white columns would stay behind after an erase.
    addDirty(port, wide);
}

URect UOverlayDrawing::drawLabel(UDrawPort& port, const char* text, const UPoint& point)
{
    if (!text)
        text = "";
    // Works on a copy, so the mode and colour set below don't alter the scheme's shared font.
    UFont font;
    if (UScheme* scheme = UScheme::getCurrentScheme())
        if (UFont* schemeFont = scheme->getFont(kLabelFont))
            font = *schemeFont;
    font.setMode(0);
    font.setColor(UColor::UColorNamed(UColor::kBlack));
    port.setFont(font);
    URect box;
    const int32_t height = port.getTextExtent(text, box);
    box.left -= 5;
    box.right += 5;
    // Subtracting the box's own left and top makes the move absolute. For the point (100, 50) and
    // a text height of 12, the box starts at (115, 64), whatever origin the extent had.
    box.offset(point.x + 15 - box.left, point.y + height + 2 - box.top);
    port.setBrushNamedColor(UColor::kWhite);
    port.setPenNamedColor(UColor::kBlack);
    port.fillRect(box);
    port.frameRect(box);
    port.drawTextInRect(text, box, 0, 0);
    addDirty(port, box);
    return box;
}
