/*
 * Turns two numbers, offset and zoom, into a thumb and a knob rectangle and lets mouse and wheel
 * change them. getThumbRect works the thumb out afresh on each call and getKnobRect centres the
 * knob on it, so drawing and hit testing share one geometry. Both use the control's own
 * coordinates; toParent shifts them for drawing, and handleMouseDown shifts the pointer the other
 * way. A change marks the control dirty and, except through setZoomQuiet, reaches the listener as
 * valueChanged, which carries only the control: the listener has to read offset and zoom back from
 * it.
 */
#include "editor/controls/coffsetzoomcontrol.h"

#include <algorithm>
#include <cstdio>

#include "editor/controls/ctrackinground.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"

namespace
{

// Sizes used without a knob bitmap. They keep the 2 to 1 ratio that getThumbRect applies to a
// bitmap knob, so the knob still fits inside the narrowest thumb.
constexpr int32_t kOffsetZoomThumbMinimum = 120;
constexpr int32_t kOffsetZoomKnobMinimum = 60;
constexpr CRgbaColor kOffsetZoomLight{224, 224, 224, 255};
constexpr CRgbaColor kOffsetZoomShade{128, 128, 128, 255};

// A raised box: filled, light edges top and left, black edges bottom and
// right, and an inner ring of fill colour and shade.
void offsetZoomBevel(CDrawContext& context, const CRect& r, const CRgbaColor& fill)
{
    context.setFillColor(fill);
    context.fillRect(r);
    auto line = [&context](const CRgbaColor& colour, UPoint a, UPoint b, UPoint c)
    {
        context.setFrameColor(colour);
        context.moveTo(a);
        context.lineTo(b);
        context.lineTo(c);
    };
    // The light and black edges run on the rectangle's border coordinates, right and bottom
    // included, so callers pass a rectangle that is already inset. The inner ring lies one further
    // in.
    line(kOffsetZoomLight, UPoint(r.left, r.bottom - 1), UPoint(r.left, r.top), UPoint(r.right, r.top));
    line(colorBlack, UPoint(r.right, r.top), UPoint(r.right, r.bottom), UPoint(r.left - 1, r.bottom));
    line(fill, UPoint(r.left + 1, r.bottom - 2), UPoint(r.left + 1, r.top + 1), UPoint(r.right - 1, r.top + 1));
    line(kOffsetZoomShade, UPoint(r.right - 1, r.top + 1), UPoint(r.right - 1, r.bottom - 1),
         UPoint(r.left, r.bottom - 1));
}

CRect offsetZoomInset(const CRect& r, int32_t by)
{
    return CRect(r.left + by, r.top + by, r.right - by, r.bottom - by);
}

}  // namespace

// ----- COffsetZoomControl ----------------------------------------------------------

COffsetZoomControl::COffsetZoomControl(const CRect& rect, CControlListener* listener, int32_t tag, CBitmap* background,
                                       CBitmap* knob, int32_t style)
    : CControl(rect, listener, tag, background), style(style), knobBitmap(CmRef<CBitmap>::retain(knob))
{
}

COffsetZoomControl::~COffsetZoomControl() = default;

void COffsetZoomControl::tellListener()
{
    if (listener)
        listener->valueChanged(this);
}

CRect COffsetZoomControl::toParent(const CRect& local) const
{
    return CRect(local.left + rect.left, local.top + rect.top, local.right + rect.left, local.bottom + rect.top);
}

CRect COffsetZoomControl::getThumbRect()
{
    int32_t knobWidth = 0;
    int32_t knobHeight = 0;
    classicBitmapSize(knobBitmap.get(), knobWidth, knobHeight);
    // The width runs linearly from maxThumbFraction of the control at zoom 0 down to the minimum
    // at zoom 1, and the offset then spreads the thumb over the space left; adding 0.5 rounds.
    // With width 400, no bitmap, zoom 0.5 and offset 0.5 the thumb is 120 + 200 * 0.5 = 220 wide,
    // and its left edge is 180 * 0.5 = 90.
    const int32_t minimum = knobBitmap ? 2 * knobWidth : kOffsetZoomThumbMinimum;
    const float width = float(rect.width());
    const int32_t thumbWidth = minimum + int32_t((width * maxThumbFraction - float(minimum)) * (1.0f - zoom) + 0.5f);
    const int32_t left = int32_t((width - float(thumbWidth)) * getValue() + 0.5f);
    return CRect(left, 0, left + thumbWidth, rect.height());
}

CRect COffsetZoomControl::getKnobRect()
{
    int32_t knobWidth = 0;
    int32_t knobHeight = 0;
    classicBitmapSize(knobBitmap.get(), knobWidth, knobHeight);
    if (!knobBitmap)
        knobWidth = kOffsetZoomKnobMinimum;
    const CRect thumb = getThumbRect();
    // A thumb from 90 to 310 with a knob 60 wide gives 90 + 110 - 30 = 170, so the knob covers 170
    // to 230.
    const int32_t left = thumb.left + thumb.width() / 2 - knobWidth / 2;
    return CRect(left, 0, left + knobWidth, rect.height());
}

void COffsetZoomControl::setOffset(float offset)
{
    // The offset is stored as given, without a clamp, so callers keep it within 0..1; outside that
    // range the thumb would leave the track. Because the listener is told even when nothing
    // changed, it must not answer by calling this setter again.
    if (offset != value)
    {
        value = offset;
        markDirty(true);
    }
    tellListener();
}

void COffsetZoomControl::setZoom(float newZoom)
{
    setZoomQuiet(newZoom);
    tellListener();
}

void COffsetZoomControl::setZoomQuiet(float newZoom)
{
    if (newZoom == zoom)
        return;
    zoom = newZoom;
    markDirty(true);
}

void COffsetZoomControl::handleMouseDown(CDrawContext* context, UPoint& where)
{
    const UPoint press(where.x - rect.left, where.y - rect.top);
    CRect thumb = getThumbRect();
    const CRect knob = getKnobRect();
    auto inside = [&press](const CRect& r)
    { return press.x >= r.left && press.x < r.right && press.y >= r.top && press.y < r.bottom; };
    // The knob lies on the thumb, so it is tested first and decides for the whole drag whether the
    // zoom or the offset moves.
    const bool onKnob = inside(knob);
    if (!onKnob && !inside(thumb))
    {
        // The jump takes the press as a share of the full width: 300 of 400 gives 0.75. The thumb
        // has moved by then, so its rectangle is read again before the grab point is measured.
        value = rect.width() > 0 ? float(press.x) / float(rect.width()) : 0.0f;
        clampValue();
        markDirty(true);
        tellListener();
        thumb = getThumbRect();
    }
    // The distance from the thumb's left edge to the press stays fixed, which keeps the same spot
    // of the thumb under the pointer. After the jump above, with a thumb 220 wide, left is 135,
    // grab 165 and travel 180, so a pointer still at 300 gives 135 / 180 = 0.75 and nothing
    // shifts.
    const int32_t grab = press.x - thumb.left;
    const int32_t travel = rect.width() - thumb.width();
    UPoint previous = press;

    PlatformInputScript::TrackingGuard guard;
    int32_t buttons = ::getMouseButtons();
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        UPoint pointer = where;
        queryMouseLocation(context, pointer);
        const UPoint p(pointer.x - rect.left, pointer.y - rect.top);
        const bool shift = (buttons & kClassicShift) != 0;
        if (onKnob)
        {
            if (p.y != previous.y)
            {
                // Only the direction counts, not the distance: each round in which the pointer
                // moved down adds one step, and each in which it moved up takes one away.
                const float change = p.y > previous.y ? zoomStep : -zoomStep;
                stepZoom(shift ? change * 0.1f : change);
            }
        }
        // A track no wider than the thumb leaves nothing to scroll.
        else if (p.x != previous.x && travel > 0)
        {
            float next = float(p.x - grab) / float(travel);
            // With shift the offset covers a tenth of the remaining gap per movement: from 0.5
            // towards 0.8 it goes to 0.53.
            if (shift)
                next = value + (next - value) / 10.0f;
            next = std::clamp(next, 0.0f, 1.0f);
            if (next != value)
            {
                value = next;
                markDirty(true);
                tellListener();
            }
        }
        previous = p;
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
}

bool COffsetZoomControl::handleWheel(CDrawContext* context, const UPoint&, float distance)
{
    // Only the sign of distance matters, so a large turn reported in one call still makes a single
    // step.
    const float change = distance > 0.0f ? zoomStep : -zoomStep;
    stepZoom(context && (::getMouseButtons() & kClassicShift) ? change * 0.1f : change);
    return true;
}

void COffsetZoomControl::stepZoom(float change)
{
    const float next = std::clamp(zoom + change, 0.0f, 1.0f);
    if (next != zoom)
    {
        zoom = next;
        markDirty(true);
        tellListener();
    }
}

void COffsetZoomControl::drawWithContext(CDrawContext* context)
{
    if (!context)
        return;
    if (background)
        background->draw(context, rect, UPoint(0, 0));
    else
    {
        context->setFillColor(colorBlack);
        context->fillRect(rect);
    }
    context->setFontColor(textColour);
    context->setFont(12, 0, 0);
    offsetZoomBevel(*context, offsetZoomInset(toParent(getThumbRect()), 1), thumbColour);
    CRect knob = toParent(getKnobRect());
    if (knobBitmap)
    {
        int32_t width = 0;
        int32_t height = 0;
        classicBitmapSize(knobBitmap.get(), width, height);
        // getKnobRect spans the control's full height; the bitmap is drawn at its own size from
        // the top, and the percentage text below lines up with this smaller rectangle.
        knob = CRect(knob.left, knob.top, knob.left + width, knob.top + height);
        knobBitmap->draw(context, knob, UPoint(0, 0));
    }
    else
    {
        const CRect inner = offsetZoomInset(knob, 2);
        offsetZoomBevel(*context, inner, knobColour);
        context->drawString("Zoom", inner, 0, 0);
    }
    CView::drawWithContext(context);
    if (!(style & kNoPercentText))
    {
        char text[16];
        // The text shows the inverse of the zoom: 0.25 reads 75%, and full zoom reads 0%.
        std::snprintf(text, sizeof(text), "%.0f%%", double((1.0f - zoom) * 100.0f));
        context->drawString(text, CRect(knob.right, knob.top, knob.right + knob.width(), knob.bottom), 0, 0);
    }
}

// ----- CBitmapOffsetZoomControl ----------------------------------------------------

CBitmapOffsetZoomControl::CBitmapOffsetZoomControl(const CRect& rect, CControlListener* listener, int32_t tag,
                                                   UBitmapCollection* collection)
    : COffsetZoomControl(rect, listener, tag, nullptr, nullptr, kNoPercentText),
      collection(CmRef<UBitmapCollection>::retain(collection))
{
}

CBitmapOffsetZoomControl::~CBitmapOffsetZoomControl() = default;

bool CBitmapOffsetZoomControl::draw(const FTypes::Rect& update)
{
    if (!collection)
        return COffsetZoomControl::draw(update);
    CDrawContext context(this);
    UDrawDevice* device = context.getDevice();
    if (!device)
        return true;
    auto whole = [](UBitmap* bitmap) { return URect(0, 0, bitmap->getWidth(), bitmap->getHeight()); };
    if (UBitmap* track = collection->getAt(8))
        device->drawBitmap(track, whole(track), rect, 4);
    else
    {
        device->setBrushNamedColor(0);
        device->fillRect(rect);
    }
    const CRect thumb = toParent(getThumbRect());
    if (UBitmap* strip = collection->getAt(9))
        device->drawBitmap(strip, whole(strip), thumb, 4);
    // The end pieces go on after the strip so that they cover its two ends; the right one is
    // placed by its own width to finish flush with the thumb.
    if (UBitmap* leftEnd = collection->getAt(10))
        device->drawBitmapAt(leftEnd, UPoint(thumb.left, thumb.top), 4);
    if (UBitmap* rightEnd = collection->getAt(11))
        device->drawBitmapAt(rightEnd, UPoint(thumb.right - rightEnd->getWidth(), thumb.top), 4);
    const CRect knob = toParent(getKnobRect());
    context.setFillColor(knobColour);
    context.fillRect(knob);
    device->setPenNamedColor(0);
    device->frameRect(knob);
    if (UScheme* scheme = UScheme::getCurrentScheme())
        if (UFont* font = scheme->getFont(2))
            device->setFont(*font);
    device->drawTextInRect("Zoom", knob, 0, 0);
    markDirty(false);
    return true;
}
