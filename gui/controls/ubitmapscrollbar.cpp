/*
 * Draws a scroll bar from a bitmap collection and turns presses, drags and wheel messages into
 * changes of the bound value. Geometry flows one way: draw() derives trackLength from the current
 * size, computeThumb() derives range, thumbLength and full from that and the value, and the
 * drawing and mouse code read those members. onMouseDown() runs its own event loop until the
 * release, so handlers for other events run inside it, and after each such point it checks that
 * the bar is still in the same window. pressedPart links the two halves: the loop sets it and
 * drawArrow() picks the pressed image by it.
 */
#include "gui/controls/ubitmapscrollbar.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/bitmaptiling.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/numbers/uscrollvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(UBitmapScrollBar, UControl, nullptr, 0)

namespace
{

// A page counts as this many lines wherever the bar works out its own steps, in the constructor
// and in resetTracking().
constexpr int32_t kPageSteps = 5;

// Whole milliseconds, the fraction cut off; meant for differences between two calls, as in
// waitRepeat().
uint64_t nowMs()
{
    return PlatformClock::nowNanos() / 1000000;
}

// Gives -1, 0 or 1. Zero is a result of its own, so in onMouseDown() a pointer exactly on the
// thumb's edge differs from one on either side of it.
int32_t sign(int32_t x)
{
    return (x > 0) - (x < 0);
}

// A float result as an int, saturated (no conversion of out-of-range
// values, inf or NaN).
int32_t truncateToInt(float x)
{
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also
    // enters this branch; x != x then tells it apart and gives 0.
    if (!(x > -2147483520.0f))
        return x != x ? 0 : INT32_MIN;
    // 2147483520 is the largest float below 2^31, so every value that gets past this test fits an
    // int32_t.
    if (x >= 2147483520.0f)
        return INT32_MAX;
    return int32_t(x);
}

}  // namespace

// The temporary reference to a new UScrollValue ends when the UControl constructor has returned,
// so the control needs a reference of its own by then. The body uses the members vertical and
// collection, which the initializer list has already set.
UBitmapScrollBar::UBitmapScrollBar(const FTypes::Rect& frame, UBitmapCollection* images, uint32_t styleFlags,
                                   UValue* value, bool stretch, int32_t thumbMiddleMinimum, int32_t drawMode)
    : UControl(frame, nullptr,
               value ? value : static_cast<UValue*>(CmRef<UScrollValue>::adopt(new UScrollValue).get())),
      collection(CmRef<UBitmapCollection>::retain(images)), tile(!stretch), vertical((styleFlags & kVertical) != 0),
      thumbMiddleMinimum(thumbMiddleMinimum), drawMode(drawMode), style(styleFlags)
{
    if (collection && collection->getCount() >= kEndCapImageCount)
        style |= kEndCaps;
    // Only the thickness is fitted to the images, and only downwards: a bar thinner than its arrow
    // image keeps its size. The length stays as given, so the track can be measured after the
    // fitting.
    FTypes::Rect fitted = getRect();
    if (vertical)
    {
        thickness = int16_t(imageWidth(kUpArrow));
        // An arrow image holds the normal and the pressed picture one after the other along the
        // bar, so half of it is one button. A 16 x 32 up arrow gives thickness 16 and arrowLength
        // 16.
        arrowLength = int16_t((style & kNoArrows) ? 0 : imageHeight(kUpArrow) / 2);
        if (thickness < getWidth())
            fitted.right = fitted.left + thickness;
    }
    else
    {
        thickness = int16_t(imageHeight(kLeftArrow));
        arrowLength = int16_t((style & kNoArrows) ? 0 : imageWidth(kLeftArrow) / 2);
        if (thickness < getHeight())
            fitted.bottom = fitted.top + thickness;
    }
    if (fitted.right != getRect().right || fitted.bottom != getRect().bottom)
        setRect(fitted, false);
    const int32_t length = barLength();
    // The track is what the two arrows leave. An exact fit counts as 1 pixel.
    trackLength = length == 2 * arrowLength ? 1 : length - 2 * arrowLength;
    // A bar shorter than its arrows has no track: steps as for one pixel.
    lineStep = std::max(1, getRange() / std::max(1, trackLength));
    // These first steps approximate one pixel of track per line: a range of 1000 on a 200 pixel
    // track gives lines of 5 and pages of 25, while a range of 100 gives 0, raised to 1, and pages
    // of 5. A UScrollValue's own steps replace them at its first change notice.
    pageStep = kPageSteps * lineStep;
}

// The base is built anew from the rectangle and the value rather than copied, so the tooltip has
// to be carried over separately in the body.
UBitmapScrollBar::UBitmapScrollBar(const UBitmapScrollBar& other)
    : UControl(other.getRect(), nullptr, other.getValue()), collection(other.collection), tile(other.tile),
      full(other.full), compressed(other.compressed), vertical(other.vertical), trackLength(other.trackLength),
      thumbMiddleMinimum(other.thumbMiddleMinimum), drawMode(other.drawMode), pressedPart(other.pressedPart),
      range(other.range), lineStep(other.lineStep), pageStep(other.pageStep), thumbLength(other.thumbLength),
      arrowLength(other.arrowLength), thickness(other.thickness), style(other.style)
{
    setTooltip(other.getTooltipText().text());
}

CmObject* UBitmapScrollBar::clone() const
{
    // Null for an object that copiesOwnClass() turns down, so callers must be ready for a null
    // clone.
    if (!copiesOwnClass(this))
        return nullptr;
    return new UBitmapScrollBar(*this);
}

// ----- images and geometry ------------------------------------------------------------------

UBitmap* UBitmapScrollBar::image(int32_t index) const
{
    // Only the upper bound is tested, so index must not be negative; the callers here pass Image
    // enumerators. A collection that ends early, say without end caps, gives null, which
    // imageWidth() and imageHeight() turn into 0.
    return collection && index < collection->getCount() ? collection->getAt(index) : nullptr;
}

int32_t UBitmapScrollBar::imageWidth(int32_t index) const
{
    UBitmap* bitmap = image(index);
    return bitmap ? bitmap->getWidth() : 0;
}

int32_t UBitmapScrollBar::imageHeight(int32_t index) const
{
    UBitmap* bitmap = image(index);
    return bitmap ? bitmap->getHeight() : 0;
}

int32_t UBitmapScrollBar::getRange()
{
    return getValue()->getMax() - getValue()->getMin();
}

int32_t UBitmapScrollBar::minimumThumb() const
{
    return vertical ? imageHeight(kThumbTopCap) + thumbMiddleMinimum + imageHeight(kThumbBottomCap)
                    : imageWidth(kThumbLeftCap) + thumbMiddleMinimum + imageWidth(kThumbRightCap);
}

// Needs a current trackLength, which draw() sets just before. The member range it stores is used
// again by the drag in onMouseDown(), so both work from the same numbers.
void UBitmapScrollBar::computeThumb(URect& thumb)
{
    range = getRange();
    UScrollValue* scroll = cmCast<UScrollValue>(getValue());
    // A value that is not a UScrollValue has no visible size and counts as showing one unit.
    const int64_t visible = scroll ? scroll->getViewSize() : 1;
    // Starts as the whole bar; the early return for a full bar leaves it so, and otherwise only
    // the two edges along the bar are replaced.
    thumb = URect(0, 0, getWidth(), getHeight());

    // An unset visible size (below 0) is unknown: the smallest thumb. The
    // thumb never exceeds the track, and nothing divides by 0.
    const int64_t total = visible + int64_t(range);
    if (range == 0)
        thumbLength = trackLength;
    else if (visible < 0 || total <= 0)
        thumbLength = visible < 0 ? 0 : trackLength;
    else
        thumbLength = truncateToInt(std::min(float(trackLength) * float(visible) / float(total), float(trackLength)));
    // The length is the visible share of the total: 50 visible with a range of 150 on a 200 pixel
    // track gives 200 * 50 / 200 = 50. The minimum is applied afterwards, so on a short track it
    // can push the thumb up to or past the track's length, which the next test treats as full.
    const int32_t least = minimumThumb();
    if (thumbLength <= least)
        thumbLength = least;

    if (trackLength - thumbLength <= 0 || range <= 0)
    {
        full = true;
        // An odd track length is rounded up to even, 101 to 102. This makes thumbLength no smaller
        // than trackLength, which is how the drag code recognises that there is no room to move.
        thumbLength = trackLength + (trackLength & 1);
        return;
    }
    full = false;
    const float offset = float(getValue()->getValue() - getValue()->getMin());
    // Maps the value onto the free part of the track, moves it past the first arrow and rounds by
    // adding 0.5. With track 200, thumb 50, range 150 and arrows of 16, an offset of 75 gives 75 +
    // 16 + 0.5 = 91.5, so the thumb starts at 91. The divisor is above 0, since a range of 0 or
    // less has returned already.
    const int32_t start =
        truncateToInt(offset * float(trackLength - thumbLength) / float(range) + float(arrowLength) + 0.5f);
    if (vertical)
    {
        thumb.top = start;
        thumb.bottom = start + thumbLength;
    }
    else
    {
        thumb.left = start;
        thumb.right = start + thumbLength;
    }
}

// Called at the start of a press, before computeThumb(), which sets full afresh. Steps of 0 become
// a line of 1 and a page of 5; a page of 4 or less is replaced by five lines, so a line of 3 with
// a page of 4 gives a page of 15.
void UBitmapScrollBar::resetTracking()
{
    pressedPart = kNoPart;
    full = false;
    lineStep = std::max(lineStep, 1);
    if (pageStep <= 4)
        pageStep = kPageSteps * lineStep;
}

// ----- notices and the wheel -----------------------------------------------------------------

void UBitmapScrollBar::update(CmObject* subject, int32_t message)
{
    // Steps are taken only from the bar's own value and only if it is a UScrollValue; other values
    // keep the steps the bar worked out. They are stored before the base class handles the notice,
    // and taken as they are: resetTracking() raises zeros at the next press.
    if (subject == getValue())
        if (UScrollValue* scroll = cmCast<UScrollValue>(getValue()))
        {
            lineStep = scroll->getLineStep();
            pageStep = scroll->getPageStep();
        }
    UControl::update(subject, message);
}

int32_t UBitmapScrollBar::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Wheel"))
        return UControl::handleMessage(message);
    UValue* value = getValue();
    const int32_t subType = value->getSubType();
    // A wheel message for a disabled or boolean value is still answered with 1, without changing
    // the value or reaching UControl.
    if (!value->isEnabled() || subType == kBooleanSubType)
        return 1;
    // A reversed value and a vertical bar each flip the sign, so both together cancel out and a
    // positive distance increments.
    int64_t distance = message->getInt("Distance");
    if (subType == kReversedSubType)
        distance = -distance;
    // Wheel up means towards the top, which is the smaller value.
    if (vertical)
        distance = -distance;
    // Over a large range single increments would hardly move the thumb, so the wheel moves the
    // normalised value by a share per unit of distance, held within 0 to 1. The difference is
    // formed in 64 bits because the two limits can lie further apart than an int32_t holds.
    if (int64_t(value->getMax()) - value->getMin() >= kProportionalWheelRange)
    {
        value->setNormalized(std::clamp(value->getNormalized() + float(distance) * getWheelShare(), 0.0f, 1.0f));
        value->setValueAndNotify(value->getValue());
    }
    else if (distance < 0)
        value->decrement();
    else
        value->increment();
    return 1;
}

// ----- drawing ---------------------------------------------------------------------------------

void UBitmapScrollBar::fill(UDrawPort& port, UBitmap* bitmap, const URect& rect, const URect& update)
{
    // Empty rectangles are normal here: with the value at its minimum the thumb touches the first
    // arrow and no track is left before it.
    if (!bitmap || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    if (!tile)
        port.drawBitmap(bitmap, bitmap->getRect(), rect, drawMode);
    else if (vertical)
        tileBitmapDown(port, bitmap, rect, update);
    else
        tileBitmapAcross(port, bitmap, rect, update);
}

void UBitmapScrollBar::drawArrow(UDrawPort& port, bool second, const URect& destination, const URect& update)
{
    UBitmap* bitmap = image(vertical ? (second ? kDownArrow : kUpArrow) : (second ? kRightArrow : kLeftArrow));
    if (!bitmap)
        return;
    // The clip is narrowed to the button and left that way, which is why draw() paints the arrows
    // last, after the track and the thumb. The second arrow sets its own clip from update again.
    URect clip = destination;
    clip.intersect(update);
    port.setClipRect(clip);
    const bool pressed = pressedPart == (second ? kLineForward : kLineBack);
    const int32_t a = arrowLength;
    const int32_t t = thickness;
    URect source;
    if (vertical)
        source = pressed ? URect(0, a, t, 2 * a) : URect(0, 0, t, a);
    else
        source = pressed ? URect(a, 0, 2 * a, t) : URect(0, 0, a, t);
    port.drawBitmap(bitmap, source, destination, drawMode);
}

void UBitmapScrollBar::drawTrack(UDrawPort& port, int32_t piece, const URect& thumb, const URect& update)
{
    // The far edge lies one pixel past the start of the second arrow, and the far end cap is
    // placed at that edge minus 1 to make up for it. A bar 232 high with arrows of 16 has a track
    // from 16 to 217; caps of 4 put the lower one at 212, ending at 216 where the arrow starts.
    URect track = vertical ? URect(0, arrowLength, getWidth(), getHeight() - arrowLength + 1)
                           : URect(arrowLength, 0, getWidth() - arrowLength + 1, getHeight());
    if (style & kEndCaps)
    {
        if (vertical)
        {
            UBitmap* top = image(kTrackTopCap);
            // The first cap's size is used as the inset at both ends, so the two caps of a
            // direction must have the same length. A missing first cap gives an inset of 0.
            const int32_t inset = imageHeight(kTrackTopCap);
            if (top)
                port.drawBitmapAt(top, UPoint(0, track.top), drawMode);
            track.top += inset;
            track.bottom -= inset;
            if (UBitmap* bottom = image(kTrackBottomCap))
                port.drawBitmapAt(bottom, UPoint(0, track.bottom - 1), drawMode);
        }
        else
        {
            UBitmap* left = image(kTrackLeftCap);
            const int32_t inset = imageWidth(kTrackLeftCap);
            if (left)
                port.drawBitmapAt(left, UPoint(track.left, 0), drawMode);
            track.left += inset;
            track.right -= inset;
            if (UBitmap* right = image(kTrackRightCap))
                port.drawBitmapAt(right, UPoint(track.right - 1, 0), drawMode);
        }
    }
    // The cut at the thumb comes after the caps, so these stay at the ends of the whole track
    // whichever piece is drawn. For piece 0 the thumb rectangle is not read.
    if (piece < 0)
    {
        if (vertical)
            track.bottom = thumb.top;
        else
            track.right = thumb.left;
    }
    else if (piece > 0)
    {
        if (vertical)
            track.top = thumb.bottom;
        else
            track.left = thumb.right;
    }
    fill(port, image(vertical ? kVerticalTrack : kHorizontalTrack), track, update);
}

void UBitmapScrollBar::drawThumb(UDrawPort& port, const URect& thumb, const URect& update)
{
    if (vertical)
    {
        UBitmap* top = image(kThumbTopCap);
        UBitmap* bottom = image(kThumbBottomCap);
        const int32_t topHeight = imageHeight(kThumbTopCap);
        const int32_t bottomHeight = imageHeight(kThumbBottomCap);
        // The middle fills what the caps leave. computeThumb() keeps a thumb that is not full at
        // least as long as both caps and the middle minimum, and draw() skips this method for a
        // full one.
        fill(port, image(kVerticalThumb),
             URect(thumb.left, thumb.top + topHeight, thumb.right, thumb.bottom - bottomHeight), update);
        if (top)
            port.drawBitmapAt(top, UPoint(thumb.left, thumb.top), drawMode);
        if (bottom)
            port.drawBitmapAt(bottom, UPoint(thumb.left, thumb.bottom - bottomHeight), drawMode);
        return;
    }
    UBitmap* left = image(kThumbLeftCap);
    UBitmap* right = image(kThumbRightCap);
    const int32_t leftWidth = imageWidth(kThumbLeftCap);
    const int32_t rightWidth = imageWidth(kThumbRightCap);
    fill(port, image(kHorizontalThumb),
         URect(thumb.left + leftWidth, thumb.top, thumb.right - rightWidth, thumb.bottom), update);
    if (left)
        port.drawBitmapAt(left, UPoint(thumb.left, thumb.top), drawMode);
    if (right)
        port.drawBitmapAt(right, UPoint(thumb.right - rightWidth, thumb.top), drawMode);
}

bool UBitmapScrollBar::draw(const FTypes::Rect& updateRect)
{
    const URect update(updateRect);
    const int32_t length = barLength();
    // Worked out on every draw because the bar may have been resized; computeThumb() and
    // drawTrack() below depend on it.
    trackLength = length - 2 * arrowLength;
    UDrawPort port(this);
    port.setClipRect(update);
    // With no room for a track the two arrows share the bar, each stretched or squeezed to one
    // half, and neither track nor thumb is drawn.
    if (trackLength <= 0)
    {
        compressed = true;
        const URect first =
            vertical ? URect(0, 0, getWidth(), getHeight() / 2) : URect(0, 0, getWidth() / 2, getHeight());
        const URect second = vertical ? URect(0, getHeight() / 2, getWidth(), getHeight())
                                      : URect(getWidth() / 2, 0, getWidth(), getHeight());
        drawArrow(port, false, first, update);
        drawArrow(port, true, second, update);
        return true;
    }
    compressed = false;
    URect thumb;
    if (getValue()->isEnabled())
    {
        computeThumb(thumb);
        // An undivided track is painted in one piece and the thumb goes over it. Otherwise the
        // track is painted only before and after the thumb, and nothing of it lies beneath the
        // thumb.
        if (full || (style & kUndividedTrack))
            drawTrack(port, 0, thumb, update);
        else
        {
            drawTrack(port, -1, thumb, update);
            drawTrack(port, 1, thumb, update);
        }
        if (!full)
            drawThumb(port, thumb, update);
    }
    else
        drawTrack(port, 0, thumb, update);
    const int32_t a = arrowLength;
    drawArrow(port, false, vertical ? URect(0, 0, getWidth(), a) : URect(0, 0, a, getHeight()), update);
    drawArrow(port, true,
              vertical ? URect(0, getHeight() - a, getWidth(), getHeight())
                       : URect(getWidth() - a, 0, getWidth(), getHeight()),
              update);
    return true;
}

bool UBitmapScrollBar::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return false;
    // While drawing is deferred the rectangle is only invalidated, to be painted later, instead of
    // being drawn at once.
    if (isDrawingDeferred())
        return invalidateRect(rect);
    UBitmap* track = image(vertical ? kVerticalTrack : kHorizontalTrack);
    if (track && track->hasMaskColor())
    {
        // Transparent track pixels need what lies beneath drawn first.
        invalidateRect(rect);
        renderWindowNow();
        return true;
    }
    return draw(rect);
}

bool UBitmapScrollBar::onSizeChanged(const FTypes::Rect& oldSize)
{
    // The whole bar is invalidated, since the second arrow, the track and the thumb all move with
    // the size; the next draw() recomputes the lengths.
    invalidateRect(getClientRect());
    return UView::onSizeChanged(oldSize);
}

// ----- the mouse ---------------------------------------------------------------------------------

void UBitmapScrollBar::sendToWindow(const char* name)
{
    // A bar outside a window sends nothing. The adopted reference releases the message when the
    // block ends.
    if (UView* window = getWindow())
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name));
        window->handleMessage(message.get());
    }
}

bool UBitmapScrollBar::onMouseDown(const FTypes::Point& where)
{
    // A value change may close the window: the bar stays alive until the
    // interaction ends and stops at once when it has left its window.
    CmRef<UBitmapScrollBar> self = CmRef<UBitmapScrollBar>::retain(this);
    UView* window = getWindow();
    // A scroll value's steps start at 0: every interaction steps by at least
    // one unit per line and five lines per page.
    resetTracking();
    const int32_t length = barLength();
    const int32_t a = compressed ? truncateToInt(float(length) * 0.5f + 0.5f) : int32_t(arrowLength);
    const URect firstArrow = vertical ? URect(0, 0, getWidth(), a) : URect(0, 0, a, getHeight());
    const URect secondArrow = vertical ? URect(0, getHeight() - a, getWidth(), getHeight())
                                       : URect(getWidth() - a, 0, getWidth(), getHeight());
    URect thumb;
    computeThumb(thumb);
    UValue* value = getValue();
    // A press on a disabled bar is consumed without any message to the window and without entering
    // the loop.
    if (!value->isEnabled())
        return true;

    int32_t mode = kNoPart;
    int32_t grab = 0;
    if (thumb.pointInside(where))
    {
        mode = kThumb;
        // The distance from the thumb's start to the pointer is kept through the drag, so the
        // thumb does not jump to the pointer when it is grabbed.
        grab = along(where) - startOf(thumb);
    }
    else if (firstArrow.pointInside(where))
        mode = pressedPart = kLineBack;
    else if (secondArrow.pointInside(where))
        mode = pressedPart = kLineForward;
    else if (along(where) < startOf(thumb))
        mode = pressedPart = kPageBack;
    else
        mode = pressedPart = kPageForward;

    sendToWindow(vertical ? "VerticalScroll" : "HorizontalScroll");
    // The loop keeps using this pointer while change notices and pumped events run other code; the
    // reference keeps the value alive until the method returns.
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    int32_t target = value->getValue();
    int32_t last = target;
    UController* controller = UController::get();
    if (controller)
        controller->setMouseTracking(true);
    uint64_t delay = kRepeatDelayMs;
    PlatformInputScript::TrackingGuard guard;
    bool gone = false;
    // The body runs before the button is tested, so even a click released at once makes one step.
    do
    {
        const uint64_t passStart = nowMs();
        FTypes::Point pointer;
        getMousePosition(pointer);
        const int32_t p0 = along(pointer);
        const URect before = thumb;
        switch (mode)
        {
            case kPageBack:
                target -= pageStep;
                break;
            case kPageForward:
                target += pageStep;
                break;
            case kLineForward:
                target += lineStep;
                break;
            case kLineBack:
                target -= lineStep;
                break;
            case kThumb:
                pressedPart = kThumb;
                // The inverse of the mapping in computeThumb(): with track 200, thumb 50, range
                // 150, arrows of 16 and a minimum of 0, a pointer at 101 grabbed at 10 gives 101 -
                // 10 - 16 = 75 pixels and the value 75. Without free track the division has no
                // meaning, and the value goes to the middle of its range.
                if (thumbLength < trackLength)
                    target = value->clamp(
                        truncateToInt(float(value->getMin()) +
                                      float(p0 - grab - a) * float(range) / float(trackLength - thumbLength) + 0.5f));
                else
                    target = value->clamp(value->getMin() + range / 2);
                break;
        }
        // Notifies only on a real change, so a thumb held still sends no notices. The thumb is
        // recomputed from the value afterwards, and only once the window check has passed.
        if (target != last)
        {
            value->setValueAndNotify(target);
            if (getWindow() != window)
            {
                gone = true;
                break;
            }
            computeThumb(thumb);
            last = target;
        }
        pumpEvents();
        if (getWindow() != window)
        {
            gone = true;
            break;
        }
        getMousePosition(pointer);
        const int32_t p1 = along(pointer);
        // In a do loop continue goes to the condition, so the button is still tested; a drag skips
        // the repeat wait and follows the pointer without delay.
        if (mode == kThumb)
            continue;

        // Catching the pointer, for arrow and page presses alike: once the
        // edge the thumb moves with (its start for a page back, its end
        // otherwise) passes it, the thumb follows the pointer instead.
        auto edge = [this, mode](const URect& r) { return mode == kPageBack ? startOf(r) : startOf(r) + thumbLength; };
        const int32_t now = edge(thumb);
        const int32_t was = edge(before);
        // The first test catches a pointer that crossed the edge while events were pumped, the
        // second an edge that this step carried over the pointer. Paging forward with the thumb's
        // end going from 141 to 191 and the pointer at 180, the sign turns from 1 to -1; the thumb
        // now starts at 141, so grab becomes 39.
        if (sign(p0 - now) != sign(p1 - now) || sign(p1 - now) != sign(p1 - was))
        {
            mode = pressedPart = kThumb;
            grab = p1 - startOf(thumb);
        }
        redrawRect(getClientRect());
        // The delay counts from the start of the pass, so time spent in notices and drawing is
        // part of it and does not slow the repeat. The first wait is the long one, later ones the
        // short interval.
        waitRepeat(passStart, delay);
        delay = kRepeatIntervalMs;
        if (getWindow() != window)
        {
            gone = true;
            break;
        }
    } while (isMouseButtonDown() && guard.pass());

    // The controller may have gone or been replaced while events were pumped, so the old pointer
    // is used only if it is still the current one.
    if (controller && UController::get() == controller)
        controller->setMouseTracking(false);
    pressedPart = kNoPart;
    // Once the bar has left its window it neither redraws nor sends "ScrollDone"; writing
    // pressedPart above is still valid because self holds the bar.
    if (gone)
        return true;
    redrawRect(getClientRect());
    sendToWindow("ScrollDone");
    return true;
}

void UBitmapScrollBar::waitRepeat(uint64_t startMs, uint64_t delayMs)
{
    PlatformInputScript::TrackingGuard guard;
    UView* window = getWindow();
    // The difference of unsigned times is compared rather than an end time, and a release ends the
    // wait early. A change of window returns at once, and the caller makes the same check itself
    // right afterwards.
    while (nowMs() - startMs < delayMs && isMouseButtonDown() && guard.pass())
    {
        pumpEvents();
        if (getWindow() != window)
            return;
    }
}
