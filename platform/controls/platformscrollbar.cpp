/*
 * Runs a scroll bar from geometry to input and painting. thumbSpan turns value, range and view
 * size into a thumb position, which partAt uses for hit testing and drawStandard for painting, so
 * the two agree. Track, wheel, activation and draw events pass through deliver to the one
 * installed handler; tracking and drawing fall back to the standard behaviour when it declines.
 * The frame, active state and parent window live in a separate native control record that the bar
 * owns.
 */
#include "platform/controls/platformscrollbar.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/platformgraphicscontext.h"
#include "platform/theme/platformtheme.h"
#include "platform/windows/platformwindow.h"

PlatformScrollBar* PlatformScrollBar::create(PlatformWindow* window, const PlatformFloatRect& frame, int32_t value,
                                             int32_t minimum, int32_t maximum, int32_t viewSize, bool liveTracking,
                                             ActionRoutine action)
{
    if (frame.width < 0 || frame.height < 0)
        return nullptr;
    PlatformScrollBar* bar = new PlatformScrollBar(PlatformNativeControl::create(window, frame), liveTracking, action);
    // The bounds are set before the value, because the range starts as 0 to 0 and would clamp any
    // value to 0.
    bar->setMinimum(minimum);
    bar->setMaximum(maximum);
    bar->setValue(value);
    bar->setViewSize(viewSize);
    return bar;
}

void PlatformScrollBar::dispose(PlatformScrollBar* bar)
{
    if (!bar)
        return;
    // The bar owns this record; disposing of it also drops any keyboard focus it holds.
    PlatformNativeControl::dispose(bar->control);
    delete bar;
}

int32_t PlatformScrollBar::getThemeWidth()
{
    // Preset, so the default stands unless getMetric writes another width.
    int32_t width = kDefaultThemeWidth;
    PlatformTheme::getMetric(PlatformTheme::kMetricScrollBarWidth, width);
    return width;
}

void PlatformScrollBar::setValue(int32_t number)
{
    value = std::clamp(number, minimum, maximum);
}

void PlatformScrollBar::setMinimum(int32_t number)
{
    // The other bound follows first, so setValue clamps against an ordered range: moving the
    // minimum to 50 in a range of 0 to 20 gives 50 to 50 and a value of 50.
    minimum = number;
    maximum = std::max(maximum, minimum);
    setValue(value);
}

void PlatformScrollBar::setMaximum(int32_t number)
{
    maximum = number;
    minimum = std::min(maximum, minimum);
    setValue(value);
}

void PlatformScrollBar::setSizeVariant(SizeVariant variant)
{
    sizeVariant = variant;
    ++sizeVariantChanges;
}

void PlatformScrollBar::setProperty(uint32_t creator, uint32_t tag, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Replaces earlier data under the same key. Null data stores an empty property whatever size
    // says, and getProperty still finds it.
    properties[{creator, tag}] = std::vector<uint8_t>(bytes, bytes + (bytes ? size : 0));
}

bool PlatformScrollBar::getProperty(uint32_t creator, uint32_t tag, void* out, size_t capacity, size_t& actual) const
{
    const auto found = properties.find({creator, tag});
    if (found == properties.end())
    {
        actual = 0;
        return false;
    }
    // Reports the full stored size even when less is copied: 8 bytes stored and a capacity of 4
    // copy 4 but report 8. A null out therefore works as a size query.
    actual = found->second.size();
    if (out)
        std::memcpy(out, found->second.data(), std::min(capacity, actual));
    return true;
}

void PlatformScrollBar::removeProperty(uint32_t creator, uint32_t tag)
{
    properties.erase({creator, tag});
}

void PlatformScrollBar::installEventHandler(EventHandler newHandler, void* data)
{
    handler = newHandler;
    userData = data;
}

// A square frame counts as horizontal.
bool PlatformScrollBar::isVertical() const
{
    const PlatformFloatRect& frame = control->getFrame();
    return frame.height > frame.width;
}

// Example: a 15 by 230 frame has arrows of 15 and a track of 200. With a range of 0 to 300 and a
// view size of 100, the thumb is 200 * 100 / 400 = 50 long; at value 150 it starts at 15 + 150 *
// 0.5 = 90.
std::pair<float, float> PlatformScrollBar::thumbSpan() const
{
    const PlatformFloatRect& frame = control->getFrame();
    const float length = isVertical() ? frame.height : frame.width;
    const float arrow = isVertical() ? frame.width : frame.height;
    const float track = std::max(length - 2 * arrow, 0.0f);
    const float range = float(maximum) - float(minimum);
    // With nothing to scroll the thumb fills the track, and the division by range below is
    // avoided.
    if (range <= 0)
        return {arrow, track};
    const float content = range + float(std::max(viewSize, 0));
    // The thumb is at least as long as an arrow, so it stays easy to hit when the view size is
    // small. Capping that minimum at the track length keeps the clamp bounds in order on short
    // bars.
    const float thumb =
        std::clamp(content > 0 ? track * float(std::max(viewSize, 0)) / content : track, std::min(arrow, track), track);
    const float start = arrow + (track - thumb) * float(value - minimum) / range;
    return {start, thumb};
}

int32_t PlatformScrollBar::partAt(float x, float y) const
{
    const PlatformFloatRect& frame = control->getFrame();
    // The left and top edges belong to the bar, the right and bottom ones don't.
    if (x < frame.x || y < frame.y || x >= frame.x + frame.width || y >= frame.y + frame.height)
        return kPartNone;
    const bool vertical = isVertical();
    const float along = vertical ? y - frame.y : x - frame.x;
    const float length = vertical ? frame.height : frame.width;
    const float arrow = vertical ? frame.width : frame.height;
    // Arrows are tested before the thumb, and the up arrow first, so it wins where the two overlap
    // on a bar shorter than two arrows.
    if (along < arrow)
        return kPartUpArrow;
    if (along >= length - arrow)
        return kPartDownArrow;
    // With a thumb starting at 90 and 50 long, 89 is page up, 90 to just under 140 is the thumb,
    // and 140 is page down.
    const auto [start, thumb] = thumbSpan();
    if (along < start)
        return kPartPageUp;
    if (along >= start + thumb)
        return kPartPageDown;
    return kPartThumb;
}

bool PlatformScrollBar::deliver(Event& event)
{
    // Answers false without a handler, which is what sends callers to their fallback.
    return handler && handler(this, event, userData);
}

bool PlatformScrollBar::track(int32_t part, int32_t thumbValue, int32_t repeats)
{
    Event event;
    event.kind = kEventTrack;
    event.part = part;
    event.thumbValue = thumbValue;
    event.repeats = repeats;
    // A handler that runs trackStandard itself must return true, or the standard tracking runs a
    // second time here.
    return deliver(event) || trackStandard(part, thumbValue, repeats);
}

bool PlatformScrollBar::trackStandard(int32_t part, int32_t thumbValue, int32_t repeats)
{
    if (part == kPartNone)
        return false;
    // Set before the action runs, so a redraw from inside the action shows a pressed arrow darker.
    highlighted = part;
    if (part == kPartThumb && liveTracking)
        setValue(thumbValue);
    // Runs at least once, even for a repeat count of zero or less. The action must not dispose of
    // the bar, whose fields are used again after each call.
    for (int32_t i = 0; i < std::max(repeats, 1); ++i)
    {
        if (action)
            action(this, part);
    }
    // Without live tracking, the calls above saw the old value; the thumb moves only now and the
    // action is told once more. Three repeats thus make four calls.
    if (part == kPartThumb && !liveTracking && action)
    {
        setValue(thumbValue);
        action(this, part);
    }
    highlighted = kPartNone;
    return true;
}

bool PlatformScrollBar::wheel(int32_t axis, int32_t delta)
{
    Event event;
    event.kind = kEventWheel;
    event.axis = axis;
    event.delta = delta;
    // Wheel events have no standard behaviour, so the bar doesn't move unless the handler moves
    // it.
    return deliver(event);
}

int32_t PlatformScrollBar::getClickActivation()
{
    Event event;
    event.kind = kEventClickActivation;
    // The answer counts only if the handler claims the event; an activation written by a handler
    // that returns false is dropped.
    return deliver(event) ? event.activation : 0;
}

void PlatformScrollBar::drawStandard(PlatformGraphicsContext& context) const
{
    const PlatformFloatRect& frame = control->getFrame();
    if (frame.width <= 0 || frame.height <= 0)
        return;
    const bool vertical = isVertical();
    const float arrow = vertical ? frame.width : frame.height;
    const float shade = control->isActive() ? 1.0f : 0.5f;
    // Paired with restoreGState at the end, so the fill colour and antialiasing set here don't
    // carry over to the caller's later drawing.
    context.saveGState();
    context.setShouldAntialias(false);
    // Track.
    context.setFillColor(0.88f, 0.88f, 0.88f, 1);
    context.beginPath();
    context.addRect(frame.x, frame.y, frame.width, frame.height);
    context.fillPath();
    // Arrow boxes, darker while pressed.
    for (int32_t part : {int32_t(kPartUpArrow), int32_t(kPartDownArrow)})
    {
        const float grey = highlighted == part ? 0.45f : 0.7f;
        context.setFillColor(grey, grey, grey, 1);
        // The down arrow sits one arrow length before the end: 230 - 15 = 215 on a bar 230 long.
        const float offset = part == kPartUpArrow ? 0 : (vertical ? frame.height : frame.width) - arrow;
        context.beginPath();
        if (vertical)
            context.addRect(frame.x, frame.y + offset, frame.width, arrow);
        else
            context.addRect(frame.x + offset, frame.y, arrow, frame.height);
        context.fillPath();
    }
    // Thumb, only when there is something to scroll.
    if (maximum > minimum)
    {
        const auto [start, thumb] = thumbSpan();
        // Only the thumb shows the inactive state: grey 0.5 when active, 0.25 when not.
        const float grey = 0.5f * shade;
        context.setFillColor(grey, grey, grey, 1);
        context.beginPath();
        // Inset by 2 pixels on both long sides, leaving the track visible around the thumb.
        if (vertical)
            context.addRect(frame.x + 2, frame.y + start, frame.width - 4, thumb);
        else
            context.addRect(frame.x + start, frame.y + 2, thumb, frame.height - 4);
        context.fillPath();
    }
    context.restoreGState();
}

void PlatformScrollBar::display()
{
    // Counted even when there is no window or context to draw into.
    ++displays;
    PlatformWindow* window = control->getParent();
    if (!window)
        return;
    PlatformGraphicsContext* context = window->beginDrawing();
    if (!context)
        return;
    Event event;
    event.kind = kEventDraw;
    event.context = context;
    // The handler paints into the context already opened here and leaves closing it to the
    // endDrawing below.
    if (!deliver(event))
        drawStandard(*context);
    window->endDrawing(context);
}
