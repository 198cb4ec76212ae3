/*
 * Implements the slider: it maps a normalized value to a handle rectangle and back, paints track
 * and handle, and turns mouse and keys into changes of the UValue. getHandleRect() and
 * positionFromPoint() are inverses and share the rules for direction and margins, so they must
 * change together. drawnPosition records where the handle was last painted, and redrawRect()
 * compares it with the value to repaint little. onMouseDown() brackets each drag or ramp with
 * beginEdit() and endEdit(), and the loops run until the button is released. The mode and the
 * pop-up handler are shared by all sliders.
 */
#include "gui/controls/sliders/uslider.h"

#include <algorithm>
#include <cmath>

#include "base/hooks/finitializer.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/upen.h"
#include "gui/geometry/upolygon.h"
#include "gui/geometry/urect.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(USlider, UControl, nullptr, 0)

namespace
{

// Used for sliders that have none of the jump, touch and ramp options; see effectiveMode().
int16_t sliderMode = USlider::kModeJump;
USlider::PopupHandler popupHandler = nullptr;

constexpr int32_t kSchemeControlKind = 5;

// Virtual keys of the key table (1-based).
constexpr uint8_t kKeySpace = 7;
constexpr uint8_t kKeyEnd = 9;
constexpr uint8_t kKeyHome = 10;
constexpr uint8_t kKeyLeft = 11;
constexpr uint8_t kKeyUp = 12;
constexpr uint8_t kKeyRight = 13;
constexpr uint8_t kKeyDown = 14;
constexpr uint8_t kKeyPageUp = 15;
constexpr uint8_t kKeyPageDown = 16;
constexpr int32_t kPageSteps = 10;

// Named colours of the looks.
constexpr int32_t kGray20 = 4;
constexpr int32_t kGray30 = 5;
constexpr int32_t kGray80 = 10;
constexpr int32_t kGreen = 15;
constexpr int32_t kFrameTopPen = 7;
constexpr int32_t kFrameBottomPen = 8;
constexpr int32_t kDataFieldBackColor = 12;
constexpr int32_t kButtonFaceBrush = 0;
constexpr int32_t kButtonFaceElement = 4;

// Whole milliseconds from the nanosecond clock, used to time the steps in rampLoop().
uint64_t nowMs()
{
    return PlatformClock::nowNanos() / 1000000;
}

UView* createSlider(const URect& rect, int32_t options, UValue* value, const char*)
{
    return new USlider(rect, uint32_t(options), value);
}

FInitializer sliderInitializer(&USlider::registerControlCreator, "USlider", nullptr);

}  // namespace

USlider::USlider(const FTypes::Rect& frame, uint32_t options, UValue* value)
    : UControl(frame, nullptr, value), options(options)
{
    initHandleSize();
}

USlider::USlider(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum, int32_t maximum)
    : UControl(frame, nullptr, initial, minimum, maximum), options(options)
{
    initHandleSize();
}

USlider::USlider(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum, int32_t maximum,
                 int32_t defaultValue)
    : UControl(frame, nullptr, initial, minimum, maximum, defaultValue), options(options)
{
    initHandleSize();
}

// The constructor works out the handle size afresh and sets the drawn position to 0, so both are
// copied afterwards to keep a size set through setHandleSize().
CmObject* USlider::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    USlider* copy = new USlider(getRect(), options, getValue());
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->handleSize = handleSize;
    copy->drawnPosition = drawnPosition;
    return copy;
}

bool USlider::registerControlCreator()
{
    UScheme::setControlCreator(kSchemeControlKind, &createSlider);
    return true;
}

int16_t USlider::getSliderMode()
{
    return sliderMode;
}

void USlider::setSliderMode(int16_t mode)
{
    sliderMode = mode;
}

void USlider::setPopupHandler(PopupHandler handler)
{
    popupHandler = handler;
}

// Does nothing until a handler has been set, so a pop-up slider then ignores the click.
void USlider::openPopupSlider(UView* caller, const FTypes::Point& screenPoint, UValue* value, int32_t options)
{
    if (popupHandler)
        popupHandler(caller, screenPoint, value, options);
}

// A pop-up slider takes the shorter side of its frame, 16 for a frame of 80 by 16. The other
// sliders have two fixed sizes, and subclasses with their own handle replace the result
// afterwards.
void USlider::initHandleSize()
{
    if (options & kPopup)
        handleSize = std::min(getRect().right - getRect().left, getRect().bottom - getRect().top);
    else if (options & (kVerticalSmall | kVerticalSmallReversed | kHorizontalSmall | kHorizontalSmallReversed))
        handleSize = kSmallHandle;
    else
        handleSize = kLargeHandle;
    updateSize();
    drawnPosition = 0.0f;
}

void USlider::updateSize()
{
    // The border takes 2 pixels on each side, so a frame of 100 by 20 leaves the size rectangle
    // (2, 2, 98, 18).
    const int32_t b = (options & kBorder) ? 2 : 0;
    const FTypes::Rect& frame = getRect();
    setSizeRect(FTypes::Rect(b, b, frame.right - frame.left - b, frame.bottom - frame.top - b));
}

// The direction can come from the value itself through a bit of its subtype; kNoReverse makes the
// slider ignore that bit.
bool USlider::valueHintReverses()
{
    return !(options & kNoReverse) && (getValue()->getSubType() & kReversedSubType) != 0;
}

// The option and the value's hint do not cancel out: a slider with both is reversed once.
bool USlider::isReversed()
{
    if (options & (isVertical() ? kVerticalSmallReversed : kHorizontalSmallReversed))
        return true;
    return valueHintReverses();
}

// The travel is the number of pixels the handle can move: a view 120 long with a 20 long handle
// and no margins has 100. At 0.25 a horizontal handle covers 25 to 45. The travel is handed back
// even if it is 0 or negative, and positionFromPoint() deals with that.
void USlider::getHandleRect(URect& out, float position, int32_t* travel)
{
    const int32_t margin = hasScaleMargins() ? 2 * kScaleMargin : 0;
    const bool vertical = isVertical();
    const int32_t length = vertical ? getHeight() : getWidth();
    const int32_t t = length - margin - handleSize;
    if (travel)
        *travel = t;
    float e = position * float(t);
    // Vertical coordinates grow downwards while values grow upwards, so a normal vertical slider
    // is flipped and a reversed one is not; horizontally it is the other way round. In the example
    // above the vertical handle starts at 75.
    if (vertical != isReversed())
        e = float(t) - e;
    int32_t start = int32_t(std::floor(e));
    if (margin)
        start += kScaleMargin;
    if (vertical)
        out = URect(0, start, getWidth(), start + handleSize);
    else
        out = URect(start, 0, start + handleSize, getHeight());
}

float USlider::positionFromPoint(const FTypes::Point& point, int32_t travel, bool fine, float anchor, int32_t grab)
{
    // A view no longer than its handle leaves nothing to divide by, so the position stays at the
    // anchor.
    if (travel <= 0)
        return anchor;
    // grab is the distance from the pointer back to the start of the travel, scale margin
    // included. With a travel of 100 and a grab of 10, x = 35 gives 0.25.
    float v = isVertical() ? 1.0f - float(point.y - grab) / float(travel) : float(point.x - grab) / float(travel);
    if (isReversed())
        v = 1.0f - v;
    // Fine mode goes a tenth of the way from the anchor: an anchor of 0.25 and a pointer at 0.75
    // give 0.30. Limiting comes last, so a pointer beyond the track holds the handle at its end.
    if (fine)
        v = anchor + (v - anchor) / 10.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

bool USlider::onAttached(UView* parent)
{
    // -1 stands for no handle on screen, the state of a disabled value, and redrawRect() tests for
    // it.
    drawnPosition = getValue()->isEnabled() ? getValue()->getNormalized() : -1.0f;
    return UControl::onAttached(parent);
}

// ----- drawing ------------------------------------------------------------------------

bool USlider::drawBackground(const FTypes::Rect&)
{
    // This overload paints only the border and its filling; the track is painted by draw() through
    // the overload that takes a port.
    if (!(options & kBorder))
        return true;
    UDrawPort port(this);
    port.enterClientArea();
    if (UBrush* background = getBackground())
        port.setBrush(*background);
    port.fillRect(getFrameBounds());
    if (UScheme* scheme = getScheme())
        scheme->drawListFrame(port, getFrameBounds(), false);
    return true;
}

// The handle is placed by drawnPosition, not by the value, so whoever changes the value must
// update drawnPosition before this runs, as redrawRect() does. A disabled value gets a track
// without a handle.
bool USlider::draw(const FTypes::Rect& update)
{
    UDrawPort port(this);
    drawBackground(port, URect(update.left, update.top, update.right, update.bottom), false);
    if (getValue()->isEnabled())
    {
        URect handle;
        getHandleRect(handle, drawnPosition, nullptr);
        drawHandle(port, handle, false);
    }
    return true;
}

void USlider::drawBackground(UDrawPort& port, const URect& rect, bool)
{
    if (options & kPopup)
        drawValueBarBackground(port);
    else if (options & kVolume)
        drawVolumeBackground(port, rect);
    else
        drawDefaultBackground(port, rect);
}

void USlider::drawHandle(UDrawPort& port, const URect& handle, bool)
{
    if (options & kPopup)
    {
        drawValueBarHandle(port, handle);
        return;
    }
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    if (UBrush* brush = scheme->getBrush(kButtonFaceBrush))
        port.setBrush(*brush);
    port.fillRect(handle);
    scheme->drawElement(port, handle, kButtonFaceElement, nullptr);
}

void USlider::drawDefaultBackground(UDrawPort& port, const URect& rect)
{
    if (UBrush* background = getBackground())
        port.setBrush(*background);
    port.fillRect(rect);
    // The groove is computed for the whole view, and the clip confines it to the area being
    // updated. The full clip is restored at the end, because the caller goes on to draw the handle
    // with the same port.
    port.setClipRect(rect);
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    URect track(0, 0, w, h);
    const bool vertical = isVertical();
    if (vertical)
        track.insetXY(w / 2 - 1, handleSize / 2);
    else
        track.insetXY(handleSize / 2, h / 2 - 1);
    if (hasScaleMargins())
    {
        if (vertical)
            track.insetSides(0, 6, 0, 7);
        else
            track.insetSides(6, 0, 7, 0);
    }
    // A sunken groove: the raised frame's pens swapped.
    if (UScheme* scheme = getScheme())
    {
        UPen* top = scheme->getPen(kFrameTopPen);
        UPen* bottom = scheme->getPen(kFrameBottomPen);
        if (top && bottom)
        {
            // Each lineTo() goes on from the previous end point, so the second pen takes over at
            // the top right corner and the order of the calls matters.
            port.setPen(*bottom);
            port.moveTo(UPoint(track.left, track.bottom - 1));
            port.lineTo(UPoint(track.left, track.top));
            port.lineTo(UPoint(track.right - 1, track.top));
            port.setPen(*top);
            port.lineTo(UPoint(track.right - 1, track.bottom - 1));
            port.lineTo(UPoint(track.left, track.bottom - 1));
        }
    }
    if (hasScaleMargins())
        drawScaleArrows(port);
    port.setClipRect(URect(0, 0, w, h));
}

void USlider::drawScaleArrows(UDrawPort& port)
{
    // The arrows contrast with the background: white on a lightness below 128, else black. Without
    // a brush the lightness stays 255 and they are black.
    int32_t hue = 0;
    int32_t lightness = 255;
    int32_t saturation = 0;
    if (UBrush* background = getBackground())
        background->getColor().getHLS(hue, lightness, saturation);
    const int32_t named = lightness < 128 ? UColor::kWhite : UColor::kBlack;
    port.setPenNamedColor(named);
    port.setBrushNamedColor(named);
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    auto triangle = [&port](std::initializer_list<UPoint> points, int32_t dx, int32_t dy)
    {
        UPolygon polygon;
        for (const UPoint& p : points)
            polygon.addPoint(FTypes::Point(p.x + dx, p.y + dy));
        port.fillPolygon(polygon);
        port.framePolygon(polygon);
    };
    if (isVertical())
    {
        // The arrows scale with the view: a width of 20 gives s = 4 and x = 5, so the upper one
        // has its tip at (9, 2) and its base on row 6.
        const int32_t s = w / 5;
        const int32_t x = (w - 2 * s) / 2 - 1;
        triangle({UPoint(s, 0), UPoint(2 * s, s), UPoint(0, s)}, x, 2);
        triangle({UPoint(s, s), UPoint(2 * s, 0), UPoint(0, 0)}, x, h - 4 - s);
    }
    else
    {
        const int32_t s = h / 5;
        const int32_t y = (h - 2 * s) / 2 - 1;
        triangle({UPoint(0, s), UPoint(s, 0), UPoint(s, 2 * s)}, 3, y);
        triangle({UPoint(0, 0), UPoint(s, s), UPoint(0, 2 * s)}, w - 4 - s, y);
    }
}

void USlider::drawVolumeBackground(UDrawPort& port, const URect& rect)
{
    if (UBrush* background = getBackground())
        port.setBrush(*background);
    port.fillRect(rect);
    // For a view of 100 by 20 the wedge runs from (3, 17) to (97, 17) and up to (97, 1). It is
    // drawn whole for any rect, which is why redrawRect() does not move this look's handle
    // piecemeal.
    URect r(0, 0, getWidth(), getHeight());
    r.insetXY(3, 2);
    r.offset(0, -1);
    UPolygon wedge;
    wedge.addPoint(FTypes::Point(r.left, r.bottom));
    wedge.addPoint(FTypes::Point(r.right, r.bottom));
    wedge.addPoint(FTypes::Point(r.right, r.top));
    port.setBrushNamedColor(kGray30);
    port.fillPolygon(wedge);
    port.setPenNamedColor(kGray20);
    port.moveTo(UPoint(r.left, r.bottom));
    port.lineTo(UPoint(r.right, r.bottom));
    port.lineTo(UPoint(r.right, r.top));
    port.setPenNamedColor(kGray80);
    port.lineTo(UPoint(r.left, r.bottom));
}

void USlider::drawValueBarBackground(UDrawPort& port)
{
    UScheme* scheme = getScheme();
    port.enterClientArea();
    if (scheme)
    {
        port.setPen(UPen(scheme->getColor(kDataFieldBackColor)));
        port.frameRect(getFrameBounds());
    }
    UColor back = UColor::UColorNamed(kGreen);
    if (scheme)
        scheme->getSkinColor("valuebarback", kGreen, back);
    port.setBrush(UBrush::UBrushFromColor(back));
    port.fillRect(getSize());
    // The same port goes on to drawValueBarHandle(), whose rectangles are in the view's
    // coordinates, so the client area is left again first.
    port.leaveClientArea();
}

void USlider::drawValueBarHandle(UDrawPort& port, const URect& handle)
{
    UScheme* scheme = getScheme();
    // The bar fills the track from its bottom or left end up to the handle: with a height of 100
    // and a handle at 30 to 40 it covers 40 to 100. It is empty when the handle stands at that
    // end.
    URect bar = isVertical() ? URect(0, handle.bottom, getWidth(), getHeight()) : URect(0, 0, handle.left, getHeight());
    UColor color = UColor::UColorNamed(kGreen);
    if (!bar.isEmpty())
    {
        if (scheme)
            scheme->getSkinColor("valuebar", kGreen, color);
        port.setBrush(UBrush::UBrushFromColor(color));
        port.fillRect(bar);
    }
    color = UColor::UColorNamed(kGreen);
    if (scheme)
        scheme->getSkinColor("valuebarhandle", kGreen, color);
    port.setBrush(UBrush::UBrushFromColor(color));
    port.fillRect(handle);
}

bool USlider::redrawRect(const FTypes::Rect& rect)
{
    // The cases below go from full redraws to the incremental one, and each that paints or
    // invalidates has to leave drawnPosition matching what will be on screen.
    if (!isVisible())
        return true;
    UValue* value = getValue();
    const bool enabled = value->isEnabled();
    if (options & kVolume)
    {
        if (enabled)
            drawnPosition = value->getNormalized();
        invalidateRect(rect);
        if (!isDrawingDeferred())
            renderWindowNow();
        return true;
    }
    if (isDrawingDeferred())
    {
        // The later draw() reads drawnPosition, so it must be set now although nothing is painted
        // yet.
        if (enabled)
            drawnPosition = value->getNormalized();
        invalidateRect(rect);
        return true;
    }
    // The bar's length changes along with the handle, so moving the handle alone would leave an
    // outdated bar; everything is drawn again.
    if (options & kPopup)
    {
        drawnPosition = value->getNormalized();
        draw(rect);
        return true;
    }
    UDrawPort port(this);
    if (!enabled)
    {
        drawnPosition = -1.0f;
        drawBackground(port, URect(rect.left, rect.top, rect.right, rect.bottom), true);
        return true;
    }
    const float position = value->getNormalized();
    URect next;
    getHandleRect(next, position, nullptr);
    // After a disabled state there is no old handle to erase. The exact comparison works because
    // -1 is only ever assigned as such, never computed.
    if (drawnPosition == -1.0f)
    {
        drawHandle(port, next, true);
        drawnPosition = position;
        return true;
    }
    URect old;
    getHandleRect(old, drawnPosition, nullptr);
    // A small change of the value can fall on the same pixel, and then nothing is painted.
    if (next.equals(old))
        return true;
    // Only the strip the handle uncovered is repainted.
    URect area = old;
    // For a move right from 20..40 to 30..50 only 20..30 is repainted. A move left or up keeps the
    // old handle's full rectangle, and the new handle, drawn afterwards, covers the shared part
    // again.
    if (next.overlaps(old))
    {
        if (isVertical() && next.top > old.top)
            area.bottom = std::min(area.bottom, next.top);
        else if (!isVertical() && next.left > old.left)
            area.right = std::min(area.right, next.left);
    }
    drawBackground(port, area, true);
    drawHandle(port, next, true);
    drawnPosition = position;
    return true;
}

// ----- mouse --------------------------------------------------------------------------

int16_t USlider::effectiveMode(const FTypes::Point& where)
{
    // The slider's own options come before the shared mode, in the order jump, touch, ramp.
    if (options & kJump)
        return kModeJump;
    if (options & kTouch)
        return kModeTouch;
    if (options & kRamp)
    {
        // With scale margins only the arrow areas at the ends ramp; a click on the track between
        // them jumps.
        if (hasScaleMargins())
        {
            URect inner(0, 0, getWidth(), getHeight());
            if (isVertical())
                inner.insetXY(0, kScaleMargin);
            else
                inner.insetXY(kScaleMargin, 0);
            if (inner.pointInside(where))
                return kModeJump;
        }
        return kModeRamp;
    }
    return sliderMode;
}

// The pop-up is anchored beside the middle of a vertical slider or below the middle of a
// horizontal one, in screen coordinates as the handler expects.
void USlider::openPopup()
{
    const URect size = getSize();
    FTypes::Point point = isVertical() ? FTypes::Point(size.right + 10, size.top + getHeight() / 2)
                                       : FTypes::Point(size.left + getWidth() / 2, size.bottom + 5);
    localToScreen(point);
    USlider::openPopupSlider(this, point, getValue(), isVertical() ? 1 : 8);
}

// The early exits are ordered: a disabled value swallows the click, then a reset to the default is
// tried, then the pop-up opens. Only after these is the geometry worked out, from the value itself
// and not from the position last drawn.
bool USlider::onMouseDown(const FTypes::Point& where)
{
    UValue* value = getValue();
    if (!value->isEnabled())
        return true;
    if (checkResetToDefault())
        return true;
    const int32_t modifiers = getModifierFlags();
    if (options & kPopup)
    {
        openPopup();
        return true;
    }
    int32_t travel = 0;
    URect handle;
    getHandleRect(handle, value->getNormalized(), &travel);
    const bool onHandle = handle.pointInside(where);
    // Returning false reports the click as not handled; the other exits report it as handled even
    // when nothing changes.
    if ((options & kMouseTransparent) && !onHandle)
        return false;
    int16_t mode = effectiveMode(where);
    const bool optionKey = (modifiers & UKeyCode::kOption) != 0;
    if (mode == kModeTouch && !onHandle && !optionKey)
        return true;

    const bool vertical = isVertical();
    const int32_t handleStart = vertical ? handle.top : handle.left;
    // A click on the handle keeps its distance from the handle's start, so the handle does not
    // jump. Elsewhere half the handle's size is used, which brings its centre under the pointer:
    // 10 vertically and 9 horizontally for a size of 20.
    int32_t grab = onHandle ? along(where) - handleStart : (vertical ? handleSize / 2 : handleSize / 2 - 1);
    bool relative = false;
    FTypes::Point shift(0, 0);
    if (mode == kModeRelative && !onHandle)
    {
        // The handle stays put: every pointer position of this drag is moved
        // by the distance from the handle's centre.
        relative = true;
        // With a 20 long handle at 40 and a click at 90, d is 50 - 10 = 40, so the pointer counts
        // as being at 50, the handle's centre.
        const int32_t d = (along(where) - handleStart) - handleSize / 2;
        shift = vertical ? FTypes::Point(0, d) : FTypes::Point(d, 0);
    }
    // Handle rectangles include the leading margin but the travel starts after it, so the margin
    // is taken off here through grab.
    if (hasScaleMargins())
        grab += kScaleMargin;

    float detent = 0.0f;
    float defaultValue = 0.0f;
    // The default's normalized position, 0.25 for a default of 50 in 0 to 200. An empty range
    // would divide by zero, so it gets no detent.
    const bool hasDetent = value->getDefaultFloat(defaultValue) && value->getMax() > value->getMin();
    if (hasDetent)
        detent = (defaultValue - float(value->getMin())) / float(value->getMax() - value->getMin());

    // The loops pump events, so other code can run before the edit ends; this reference keeps the
    // value alive for endEdit().
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    value->beginEdit();
    value->notifyController();
    // Holding Option, or clicking the handle itself, turns a ramp into a drag.
    if (mode == kModeRamp && !optionKey && !onHandle)
        rampLoop(travel, grab, where);
    else
        dragLoop(where, travel, grab, onHandle, relative, shift, hasDetent, detent);
    value->endEdit();
    value->notifyController();
    return true;
}

void USlider::dragLoop(const FTypes::Point& where, int32_t travel, int32_t grab, bool onHandle, bool relative,
                       const FTypes::Point& shift, bool hasDetent, float detent)
{
    UValue* value = getValue();
    UView* window = getWindow();
    // The anchor is the last position set without Shift. It stays put while Shift is held, so fine
    // movement is measured from where Shift was pressed.
    float anchor = value->getNormalized();
    float lastSet = anchor;
    // A click on the handle, or in Relative mode, counts as the position
    // last processed: the pointer must move along the axis before the value
    // changes, so a click alone (and a pop-up slider's opening) sets nothing.
    // Other clicks take every pass, the first one jumping to the pointer.
    int32_t lastAlong = along(where) - along(shift);
    PlatformInputScript::TrackingGuard guard;
    while (isMouseButtonDown() && guard.pass())
    {
        FTypes::Point pointer;
        getMousePosition(pointer);
        pointer.x -= shift.x;
        pointer.y -= shift.y;
        const int32_t a = along(pointer);
        if ((onHandle || relative) && a == lastAlong)
        {
            pumpEvents();
            // Handling events may have taken the slider out of its window. The loop then stops,
            // and onMouseDown() still closes the edit.
            if (getWindow() != window)
                return;
            continue;
        }
        lastAlong = a;
        const bool fine = (getModifierFlags() & UKeyCode::kShift) != 0;
        float v = positionFromPoint(pointer, travel, fine, anchor, grab);
        if (!fine)
            anchor = v;
        if (hasDetent)
        {
            // A default that falls between this pixel and the next is met
            // exactly.
            const FTypes::Point next(pointer.x + 1, pointer.y + 1);
            const float vNext = positionFromPoint(next, travel, fine, anchor, grab);
            if ((v < detent && detent < vNext) || (vNext < detent && detent < v))
                v = detent;
        }
        // A resting pointer gives the same position on each pass, and the value is set only when
        // it changes.
        if (v != lastSet)
        {
            value->setNormalizedValue(v, true);
            lastSet = v;
        }
        pumpEvents();
        if (getWindow() != window)
            return;
    }
}

void USlider::rampLoop(int32_t travel, int32_t grab, const FTypes::Point& where)
{
    UValue* value = getValue();
    UView* window = getWindow();
    // For a value that reverses the slider, w is the mirrored position, so that a positive step
    // moves the handle up or right on screen as it does for other values. It is mirrored back
    // before the value is set.
    const bool mirrored = valueHintReverses();
    float w = value->getNormalized();
    if (mirrored)
        w = 1.0f - w;
    URect handle;
    getHandleRect(handle, value->getNormalized(), nullptr);
    const bool vertical = isVertical();
    const bool negative = vertical ? where.y > handle.bottom : where.x < handle.left;
    // The first step is due at once, the second after kRampDelayMs, and the later ones
    // kRampIntervalMs apart.
    uint64_t due = nowMs();
    uint64_t interval = kRampDelayMs;
    PlatformInputScript::TrackingGuard guard;
    while (isMouseButtonDown() && guard.pass())
    {
        if (nowMs() < due)
        {
            pumpEvents();
            if (getWindow() != window)
                return;
            continue;
        }
        const bool fine = (getModifierFlags() & UKeyCode::kShift) != 0;
        const float step = (fine ? kFineRampStep : kRampStep) * (negative ? -1.0f : 1.0f);
        w = std::clamp(w + step, 0.0f, 1.0f);
        value->setNormalizedValue(mirrored ? 1.0f - w : w, true);
        if (getWindow() != window)
            return;
        FTypes::Point pointer;
        getMousePosition(pointer);
        getHandleRect(handle, value->getNormalized(), &travel);
        bool shortOfMouse = false;
        if (vertical)
        {
            // grab was half the handle's size, plus any scale margin, so c is a point near the
            // handle's centre to compare with the pointer. The ramp goes on while the pointer is
            // still ahead of it in the direction of the step, and ends for good once it is passed,
            // even with the button still down.
            const int32_t c = handle.bottom - grab;
            shortOfMouse = (step > 0 && pointer.y <= c) || (step < 0 && pointer.y > c);
        }
        else
        {
            const int32_t c = handle.left + grab;
            shortOfMouse = (step > 0 && pointer.x >= c) || (step < 0 && pointer.x < c);
        }
        if (!shortOfMouse)
            return;
        // The next time is counted from the last due time and not from now, so a slow pass does
        // not stretch the rhythm.
        due += interval;
        interval = kRampIntervalMs;
    }
}

// ----- keys ---------------------------------------------------------------------------

bool USlider::onKeyDown(const UKeyCode& key)
{
    UValue* value = getValue();
    // A disabled slider consumes every key. An enabled one passes on keys with modifiers, keys it
    // does not know, and all keys while it does not want the focus.
    if (!value->isEnabled())
        return true;
    if (!(getFlags() & kWantsFocus) || key.modifiers != 0)
        return false;
    switch (key.virtualKey)
    {
        case kKeySpace:
            value->resetToDefault();
            return true;
        // End goes to the minimum and Home to the maximum, in line with a vertical slider whose
        // top is the maximum.
        case kKeyEnd:
            value->setValueAndNotify(value->getMin());
            return true;
        case kKeyHome:
            value->setValueAndNotify(value->getMax());
            return true;
        // Up and right always raise the value, on a reversed slider too, because the direction on
        // screen is not looked at here.
        case kKeyUp:
        case kKeyRight:
            value->increment();
            return true;
        case kKeyLeft:
        case kKeyDown:
            value->decrement();
            return true;
        // A page is ten of the arrow keys' steps, made one by one.
        case kKeyPageUp:
            for (int32_t i = 0; i < kPageSteps; ++i)
                value->increment();
            return true;
        case kKeyPageDown:
            for (int32_t i = 0; i < kPageSteps; ++i)
                value->decrement();
            return true;
        default:
            return false;
    }
}
