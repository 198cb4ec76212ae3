/*
 * Draws a scheme element behind child views and derives the client area from the kind and title.
 * The kind steers drawing, background lookup, mouse handling and layout alike. Construction and
 * renaming both end in updateSize, and resizeToClient works backwards from the client area that it
 * yields.
 */
#include "gui/controls/uframe.h"

#include "gui/drawing/upen.h"
#include "gui/schemes/uscheme.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UFrame, UView)

namespace
{

UBrush schemeBrush(int32_t index)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    // The brush is copied, so the frame keeps its own; with no current scheme it gets a default
    // brush.
    return scheme ? UBrush(*scheme->getBrush(index)) : UBrush();
}

}  // namespace

UFrame::UFrame() = default;

UFrame::UFrame(const FTypes::Rect& frame, int32_t kind, const char* name) : UFrame(frame, kind, kDefaultBrush, name) {}

UFrame::UFrame(const FTypes::Rect& frame, int32_t kind, int32_t brushIndex, const char* name)
    : UView(frame, name), kind(kind), background(schemeBrush(brushIndex))
{
    updateSize();
}

CmObject* UFrame::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UFrame* copy = new UFrame(getRect(), kind, getName().text());
    // The constructor used here fills in the default scheme brush, so the real background has to
    // be assigned afterwards.
    copy->background.assign(background);
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    return copy;
}

bool UFrame::draw(const FTypes::Rect& update)
{
    if (kind != kInvisible)
    {
        UDrawPort port(this);
        port.enterClientArea();
        port.setBrush(background);
        if (kind == kFrameRect || kind == kSeparator)
            port.setPen(UPen::UPenFromColor(background.getColor()));
        if (UScheme* scheme = getScheme())
        {
            const URect bounds = getFrameBounds();
            // An empty name reaches the scheme as null, not as an empty title.
            const char* title = getName().isEmpty() ? nullptr : getName().text();
            scheme->drawElement(port, bounds, kind, title);
        }
    }
    return UView::draw(update);
}

UBrush* UFrame::getBackground()
{
    if (kind >= 0 && getParent())
        return getParent()->getBackground();
    return &background;
}

bool UFrame::onMouseDown(const FTypes::Point& where)
{
    if (kind == kMouseDownTrue)
        return true;
    return UView::onMouseDown(where);
}

void UFrame::setName(const char* name)
{
    UView::setName(name);
    updateSize();
}

void UFrame::updateSize()
{
    const URect bounds = getFrameBounds();
    const int32_t w = bounds.right;
    const int32_t h = bounds.bottom;
    if (kind == kSolidRect || kind == kFrameRect)
    {
        setSizeRect(URect(0, 0, w, h));
        return;
    }
    if ((kind == kDialogFrame || kind == kGroupFrame) && !getName().isEmpty())
    {
        UFont font;
        if (UScheme* scheme = getScheme())
            font = *scheme->getFont(UScheme::kFontLabel);
        FTypes::Rect extent;
        UFont::measureTextExtent(font, getName().text(), extent);
        // The top edge leaves room for the title: text 12 high in a 200 by 100 frame gives the
        // client area (2, 16, 198, 98).
        setSizeRect(URect(2, extent.bottom - extent.top + 4, w - 2, h - 2));
        return;
    }
    // Title frames with an empty name end here too, as do the kinds that draw nothing.
    setSizeRect(URect(2, 2, w - 2, h - 2));
}

void UFrame::resizeToClient(const FTypes::Rect& rect, bool redraw)
{
    updateSize();
    // The difference in client size is added to the outer frame: a client area 196 wide that
    // should be 210 moves the right edge by 14.
    const int32_t dw = (rect.right - rect.left) - getWidth();
    const int32_t dh = (rect.bottom - rect.top) - getHeight();
    if (dw == 0 && dh == 0)
        return;
    URect frame = getRect();
    frame.right += dw;
    frame.bottom += dh;
    setRect(frame, redraw);
}
