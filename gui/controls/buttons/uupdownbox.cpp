/*
 * Runs arrow buttons that change a bound value while the mouse is held. onMouseDown() stays in one
 * of two loops until the press ends: trackPair() steps the value through increment() and
 * decrement(), trackSingle() drives it between maximum and minimum. Both loops pump events
 * themselves, so other handlers can run in the middle of a press. getHalf() supplies the halves
 * for drawing, hit testing and the pressed look alike, which keeps the painted and the clickable
 * areas the same.
 */
#include "gui/controls/buttons/uupdownbox.h"

#include <algorithm>

#include "base/object/cmref.h"
#include "gui/drawing/upen.h"
#include "gui/geometry/upolygon.h"
#include "gui/schemes/uscheme.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS(UUpDownBox, UControl)

namespace
{

// Scheme colours of the faces.
constexpr int32_t kButtonFace = 0;
constexpr int32_t kLedBack = 38;
constexpr const char* kLedGadget = "datafieldledgadget";

// The event loop's clock (manual in tests) in milliseconds.
uint64_t elapsedMilliseconds()
{
    return PlatformClock::nowNanos() / 1000000u;
}

enum Arrow
{
    kNoArrow,
    kArrowUp,
    kArrowDown,
    kArrowLeft,
    kArrowRight,
};

// The triangle of side f (points relative to its own origin).
void makeArrow(UPolygon& polygon, Arrow arrow, int32_t f)
{
    // f is the distance from base to tip and the base is 2f long: f = 4 gives an up arrow 8 wide
    // and 4 high.
    FTypes::Point points[3];
    switch (arrow)
    {
        case kArrowUp:
            points[0] = {f, 0}, points[1] = {2 * f, f}, points[2] = {0, f};
            break;
        case kArrowDown:
            points[0] = {f, f}, points[1] = {2 * f, 0}, points[2] = {0, 0};
            break;
        case kArrowLeft:
            points[0] = {0, f}, points[1] = {f, 0}, points[2] = {f, 2 * f};
            break;
        case kArrowRight:
            points[0] = {0, 0}, points[1] = {f, f}, points[2] = {0, 2 * f};
            break;
        default:
            return;
    }
    polygon.moveTo(points[0]);
    polygon.addPoint(points[1]);
    polygon.addPoint(points[2]);
    // Returning to the first corner makes the third side part of the outline.
    polygon.addPoint(points[0]);
}

// Centres the triangle's bounds in r, moved by (dx, dy), and fills and
// frames it in the colour.
void drawArrow(UDrawPort& port, Arrow arrow, int32_t f, const URect& r, int32_t dx, int32_t dy, const UColor& color)
{
    // In a very small box f divides down to 0, and the face is then left without an arrow.
    if (arrow == kNoArrow || f <= 0)
        return;
    UPolygon polygon;
    makeArrow(polygon, arrow, f);
    const URect& bounds = polygon.getBounds();
    // With r from 0 to 20, bounds from 0 to 8 and dx = -1, x is (20 - 8) / 2 - 1 = 5. Subtracting
    // bounds.left makes the result independent of where the polygon's own points start.
    const int32_t x = r.left + (r.right - r.left - (bounds.right - bounds.left)) / 2 - bounds.left + dx;
    const int32_t y = r.top + (r.bottom - r.top - (bounds.bottom - bounds.top)) / 2 - bounds.top + dy;
    polygon.offset(x, y);
    port.setPen(UPen(color));
    port.setBrush(UBrush::UBrushFromColor(color));
    port.fillPolygon(polygon);
    port.framePolygon(polygon);
}

// Gives a default brush when there is no scheme or no brush at the index, so callers can set the
// result without a test.
UBrush schemeBrush(UScheme* scheme, int32_t index)
{
    UBrush* brush = scheme ? scheme->getBrush(index) : nullptr;
    return brush ? UBrush(*brush) : UBrush();
}

}  // namespace

UUpDownBox::UUpDownBox(const FTypes::Rect& frame, int32_t options, UValue* value, const char* name)
    : UControl(frame, name, value), color(UColor::UColorNamed(UColor::kBlack)), options(options)
{
    // The theme colour is read here and kept in the box; drawing uses the stored colour and does
    // not ask the theme again.
    if (options & kLed)
        color = getLedGadgetColor();
    updateSize();
}

UColor UUpDownBox::getLedGadgetColor()
{
    UColor color = UColor::UColorNamed(UColor::kWhite);
    UColorThemeManager::instance().getCurrentTheme()->getItemColor(color, kLedGadget);
    return color;
}

UUpDownBox::UUpDownBox() : color(UColor::UColorNamed(UColor::kBlack)) {}

CmObject* UUpDownBox::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UUpDownBox* copy = new UUpDownBox(getRect(), options, getValue(), getName().text());
    copy->setTooltip(getTooltipText().text());
    // The constructor has just chosen a colour from the options, so this box's own colour has to
    // be put in afterwards.
    copy->color = color;
    copy->brush = brush;
    return copy;
}

void UUpDownBox::decrement()
{
    getValue()->decrement();
}

void UUpDownBox::increment()
{
    getValue()->increment();
}

// ----- geometry --------------------------------------------------------------------------

URect UUpDownBox::getHalf(int32_t index) const
{
    // An odd size gives the extra pixel to the second half: a height of 15 splits into 0..7 and
    // 7..15.
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    if (isVertical())
        return index == 0 ? URect(0, 0, w, h / 2) : URect(0, h / 2, w, h);
    return index == 0 ? URect(0, 0, w / 2, h) : URect(w / 2, 0, w, h);
}

int32_t UUpDownBox::directionAt(const FTypes::Point& where) const
{
    const URect first = getHalf(0);
    const URect second = getHalf(1);
    // Right and bottom edges are exclusive, so the line where the halves meet belongs to the
    // second one: in an up/down box 20 high, y = 10 decrements.
    const auto inside = [&](const URect& r)
    { return where.x >= r.left && where.x < r.right && where.y >= r.top && where.y < r.bottom; };
    // Up/down: the top half increments; left/right: the right half does.
    if (inside(first))
        return isVertical() ? 1 : -1;
    if (inside(second))
        return isVertical() ? -1 : 1;
    return 0;
}

// ----- drawing ----------------------------------------------------------------------------

bool UUpDownBox::draw(const FTypes::Rect&)
{
    if (options & kTransparent)
        return true;
    UDrawPort port(this);
    if (isPair())
        drawPair(port);
    else
        drawSingle(port);
    return true;
}

bool UUpDownBox::redrawRect(const FTypes::Rect& rect)
{
    if (options & kTransparent)
        return true;
    return UView::redrawRect(rect);
}

void UUpDownBox::drawPair(UDrawPort& port)
{
    UScheme* scheme = getScheme();
    const bool led = (options & kLed) != 0;
    port.setBrush(led ? brush : schemeBrush(scheme, kButtonFace));
    for (int32_t index = 0; index < 2; index++)
    {
        const URect half = getHalf(index);
        port.fillRect(half);
        if (!led && scheme)
            scheme->drawBevelButton(port, half);
    }
    const URect first = getHalf(0);
    // A vertical box 18 by 24 has halves of 18 by 12, so f = min(6, 4) = 4. Both arrows take their
    // size from the first half and so match even when the second is a pixel larger.
    const int32_t f = std::min((first.right - first.left) / 3, (first.bottom - first.top) / 3);
    // On a raised face the arrow sits one pixel up and left of the centre; the flat LED face keeps
    // it centred.
    const int32_t shift = led ? 0 : -1;
    drawArrow(port, isVertical() ? kArrowUp : kArrowLeft, f, getHalf(0), shift, shift, color);
    drawArrow(port, isVertical() ? kArrowDown : kArrowRight, f, getHalf(1), shift, shift, color);
}

void UUpDownBox::drawSingle(UDrawPort& port)
{
    UScheme* scheme = getScheme();
    const bool led = (options & kLed) != 0;
    // The look follows the value and not the mouse: any setting other than 0 draws as pressed.
    const bool pressed = getValue()->getValue() != 0;
    const URect r = getClientRect();
    port.setBrush(schemeBrush(scheme, led ? kLedBack : kButtonFace));
    port.fillRect(r);
    if (!led && scheme)
    {
        if (pressed)
            scheme->drawBevelButtonPressed(port, r);
        else
            scheme->drawBevelButton(port, r);
    }
    // The first option found wins, in the order up, down, left, right, so kUp with kLeft gives an
    // up arrow. With none of them the face stays bare.
    const Arrow arrow = (options & kUp)      ? kArrowUp
                        : (options & kDown)  ? kArrowDown
                        : (options & kLeft)  ? kArrowLeft
                        : (options & kRight) ? kArrowRight
                                             : kNoArrow;
    const int32_t f = std::min(getWidth() / 5, getHeight() / 5);
    // Going from released to pressed changes the shift from (0, -1) to (1, 0), so the arrow moves
    // one pixel right and down with the face.
    drawArrow(port, arrow, f, r, pressed ? 1 : 0, pressed ? 0 : -1, color);
}

void UUpDownBox::drawPressedHalf(int32_t index)
{
    if ((options & kTransparent) || (isVertical() && (options & kLed)))
        return;
    UScheme* scheme = getScheme();
    if (!scheme || !isVisible())
        return;
    UDrawPort port(this);
    scheme->drawBevelButtonPressed(port, getHalf(index));
}

// ----- input -------------------------------------------------------------------------------

bool UUpDownBox::onMouseDown(const FTypes::Point& where)
{
    // A value change may close the window: the box and its value stay alive
    // until the press has been handled.
    CmRef<UUpDownBox> self = CmRef<UUpDownBox>::retain(this);
    CmRef<UValue> held = CmRef<UValue>::retain(getValue());
    if (isPair())
        trackPair(where);
    else
        trackSingle();
    return true;
}

void UUpDownBox::trackPair(const FTypes::Point& where)
{
    // Starting at the current time makes the first pass step at once. A press at 1000 ms then
    // steps again at 1200, 1250 and 1300 at the earliest.
    uint64_t next = elapsedMilliseconds();
    uint64_t delay = kFirstStepDelayMs;
    FTypes::Point pointer = where;
    int32_t shown = 0;
    PlatformInputScript::TrackingGuard guard;
    for (;;)
    {
        const int32_t direction = directionAt(pointer);
        // Turns the direction back into a half, the reverse of directionAt(): +1 is index 0 in a
        // vertical box and index 1 in a horizontal one. It draws only when the direction changes,
        // not on each pass.
        if (direction != shown && direction != 0)
            drawPressedHalf(isVertical() ? (direction > 0 ? 0 : 1) : (direction > 0 ? 1 : 0));
        // Leaving both halves stores 0, so coming back into the same half draws it pressed again.
        shown = direction;
        const uint64_t now = elapsedMilliseconds();
        if (now >= next)
        {
            if (direction > 0)
                increment();
            else if (direction < 0)
                decrement();
            // Counting from now and not from the missed time means a slow pass delays the later
            // steps instead of letting them follow in a burst. The timer also runs on while the
            // pointer is outside both halves.
            next = now + delay;
            delay = kStepDelayMs;
        }
        pumpEvents();
        // The test comes after the step, so a click released at once still changes the value one
        // time.
        if (!isMouseButtonDown() || !guard.pass())
            break;
        getMousePosition(pointer);
    }
    // The repaint lets drawPair() put the raised faces back over the pressed ones.
    if (!(options & kTransparent))
        invalidate();
}

void UUpDownBox::trackSingle()
{
    UValue* value = getValue();
    if (!(options & kTransparent))
        if (UScheme* scheme = getScheme(); scheme && isVisible())
        {
            // The port ends with this block, before the notification below calls out to other
            // code.
            UDrawPort port(this);
            scheme->drawBevelButtonPressed(port, getClientRect());
        }
    value->setValueAndNotify(value->getMax());
    uint64_t next = elapsedMilliseconds() + kFirstRetriggerMs;
    PlatformInputScript::TrackingGuard guard;
    // Here the button is tested before the first pump, so if it is already up the value goes
    // straight back to its minimum.
    while (isMouseButtonDown() && guard.pass())
    {
        pumpEvents();
        // The pump may just have taken in the release; without the second test one more re-trigger
        // could follow it.
        if (!(options & kRepeat) || !isMouseButtonDown())
            continue;
        const uint64_t now = elapsedMilliseconds();
        if (now >= next)
        {
            // Setting the maximum alone would leave the value where it is, so it passes through
            // the minimum to make a real change. For a press at 0 ms this happens at 300, 350 and
            // 400 at the earliest.
            value->setValueAndNotify(value->getMin());
            value->setValueAndNotify(value->getMax());
            next = now + kRetriggerMs;
        }
    }
    // Reached however the loop ends, so the value does not stay at its maximum after the press.
    value->setValueAndNotify(value->getMin());
}
