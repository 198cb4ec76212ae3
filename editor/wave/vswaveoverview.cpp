/*
 * Maps a whole sample file onto columns through one ratio, framesPerColumn, which the drawing, the
 * hit test and the drags share. computePeaks() sets that ratio together with the column and
 * channel counts, so it has to run before frames are turned into columns. A press picks one drag
 * routine, which stays in track() until the button is released. The drags and the wheel change
 * windowFirst and windowEnd first, then set them on the two bound values; update() brings changes
 * of those values back. Setters and drags only mark the view dirty, and the next draw compares a
 * snapshot of the state to decide whether the buffer is still good.
 */
#include "editor/wave/vswaveoverview.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/object/cmcast.h"
#include "editor/controls/ctrackinground.h"
#include "editor/wave/vswavecommon.h"
#include "editor/wave/vswaveloopview.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/ulinesegmentbatch.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/coffscreencontext.h"
#include "plugin/adapters/cviewhelpers.h"

namespace
{
constexpr CRgbaColor kOverviewLoopColors[2] = {{0, 0, 90, 255}, {0, 90, 0, 255}};
constexpr CRgbaColor kOverviewOutsideOffsetsColor{80, 80, 80, 255};
constexpr CRgbaColor kOverviewDimColor{17, 17, 17, 255};
constexpr CRgbaColor kOverviewWindowWaveColor{120, 215, 250, 255};
constexpr CRgbaColor kOverviewOffsetColor{255, 0, 0, 255};
constexpr int32_t kOverviewSegments = 512;
// Pixels inside each side of the window that grab the edge instead of the whole window.
constexpr int32_t kOverviewEdgeWidth = 6;
}  // namespace

// The peak arrays are allocated without throwing: if either is null, computePeaks() returns early,
// valid stays false and paint() draws the background only. There is no source yet at this point,
// so real peaks come with setStream().
VsWaveOverview::VsWaveOverview(const CRect& rect, IController* controller, CBitmap* background)
    : CControl(rect, nullptr, 0, background), upperPeaks(new (std::nothrow) uint8_t[kPeakBytes]()),
      lowerPeaks(new (std::nothrow) uint8_t[kPeakBytes]()), controller(controller)
{
    markDirty(true);
    if (controller)
    {
        leftValue = controller->getValue("waveVisibleLeft");
        rightValue = controller->getValue("waveVisibleRight");
    }
    // Either pointer can be null, with no controller or no value found under the name; the code
    // that uses them checks each one separately.
    for (UValue* value : {leftValue, rightValue})
        if (value)
            value->addDependent(this);
    computePeaks();
}

// Ends the dependency on both values, so that neither goes on notifying a view that is gone. A
// value destroyed earlier was already set to null in update().
VsWaveOverview::~VsWaveOverview()
{
    for (UValue* value : {leftValue, rightValue})
        if (value)
            value->removeDependent(this);
}

// Takes a changed edge over from its bound value. Subjects other than the two values are ignored.
void VsWaveOverview::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    if (!value || (value != leftValue && value != rightValue))
        return;
    if (message == UValue::kDestroyed)
    {
        // Forgetting the pointer here keeps publishWindow(), dragEdge() and the destructor from
        // using a dead value. The window keeps its last edges.
        value->removeDependent(this);
        (value == leftValue ? leftValue : rightValue) = nullptr;
        return;
    }
    (value == leftValue ? windowFirst : windowEnd) = value->getValue();
    markDirty(true);
}

// Peaks are recomputed only when the pointer differs; passing the same source again just marks the
// view dirty. The pointer is kept, so the source must outlive its use here or be replaced first.
void VsWaveOverview::setStream(VsWaveSource* newSource)
{
    if (newSource != source)
    {
        source = newSource;
        valid = false;
        columnCount = 0;
        computePeaks();
    }
    if (!source)
        windowFirst = windowEnd = sampleStart = sampleEnd = 0;
    markDirty(true);
}

void VsWaveOverview::setSampleRange(int32_t start, int32_t end)
{
    sampleStart = start;
    sampleEnd = end;
    markDirty(true);
}

void VsWaveOverview::setLoop(int32_t loop, int32_t start, int32_t end)
{
    // The loop number indexes arrays of two entries, so anything but 0 or 1 is dropped.
    if (loop < 0 || loop > 1)
        return;
    loopStarts[loop] = start;
    loopEnds[loop] = end;
    markDirty(true);
}

// Only stores the limit: a window that is already wider stays as it is until the next zoom step in
// moveAndZoom().
void VsWaveOverview::setMaximumSpan(int32_t span)
{
    maximumSpan = span;
    markDirty(true);
}

// Leaves valid false unless the source delivers a picture, and both draw methods call this again
// while it is false. The generation rises even when reading fails, so a buffer showing the old
// peaks no longer matches.
void VsWaveOverview::computePeaks()
{
    peakGeneration++;
    valid = false;
    columnCount = 0;
    const int32_t frames = vsWaveFrameCount(source);
    if (frames < 1 || !upperPeaks || !lowerPeaks)
        return;
    // Every channel's block of columns must fit into the arrays, and a file
    // shorter than the view gets one column per frame, read and drawn alike.
    const int32_t channels = std::max<int32_t>(1, source->getChannelCount());
    // The smallest of three limits wins. With 2 channels, a view 600 wide and 1,000,000 frames,
    // the limits are 600, 8192 and 1,000,000, giving 600 columns of about 1666.7 frames. A file of
    // 40 frames gets 40 columns of one frame each.
    const int32_t columns = std::min({rect.width(), kPeakBytes / channels, frames});
    if (columns < 1)
        return;
    // As columns never exceeds frames, the ratio is at least 1.0, so dividing by it in columnOf()
    // is always defined.
    framesPerColumn = double(frames) / double(columns);
    peakChannels = channels;
    if (source->readPeaks(lowerPeaks.get(), upperPeaks.get(), columns))
    {
        columnCount = columns;
        valid = true;
    }
}

// Rounds toward zero and does not limit the result: a frame past the file's end gives a column
// past the last one, and callers cut it where it matters.
int32_t VsWaveOverview::columnOf(int32_t frame) const
{
    return int32_t(double(frame) / framesPerColumn);
}

// The two forms differ at the right side only. With 1000 frames per column, a window from 1000 to
// 1500 has both sides in column 1; for the mouse its right side moves to column 3 so that it can
// still be hit, while for drawing the right side is just cut at the view's edge.
CRect VsWaveOverview::windowRect(bool forMouse) const
{
    const int32_t left = rect.left + columnOf(windowFirst);
    int32_t right = rect.left + columnOf(windowEnd);
    right = forMouse ? std::max(right, left + 2) : std::min(right, int32_t(rect.right));
    return CRect(left, rect.top, right, rect.bottom);
}

// The left edge is tested first and wins where the two edge zones overlap. In a window 10 pixels
// wide, offsets 0 to 6 grab the left edge and 7 to 10 the right, so nothing is left for moving; an
// inside zone appears from 14 pixels on.
VsWaveOverview::Zone VsWaveOverview::zoneAt(const UPoint& point) const
{
    const CRect window = windowRect(true);
    if (point.x < window.left || point.x > window.right || point.y < rect.top || point.y > rect.bottom)
        return kOutside;
    if (point.x <= window.left + kOverviewEdgeWidth)
        return kLeftEdge;
    if (point.x >= window.right - kOverviewEdgeWidth)
        return kRightEdge;
    return kInside;
}

// ----- drawing -----------------------------------------------------------------------

void VsWaveOverview::drawPeaks(CDrawContext* context, const CRect& window, bool hasWindow)
{
    UDrawDevice* device = context->getDevice();
    // Each channel gets a band with its axis in the middle. For a height of 100 and 2 channels,
    // half is 25 and band 50, so the axes lie 25 and 75 pixels below the top, and a peak byte of
    // 128 becomes 12 pixels.
    const int32_t half = rect.height() / (2 * peakChannels);
    const int32_t band = rect.height() / peakChannels;
    const double scale = double(half) / 255.0;
    const UPen dimPen = vsWavePen(device, kOverviewDimColor);
    const UPen windowPen = vsWavePen(device, kOverviewWindowWaveColor);
    int32_t yMid = rect.top + half;
    for (int32_t channel = 0; channel < peakChannels; channel++)
    {
        context->setFrameColor(kOverviewDimColor);
        context->moveTo(UPoint(rect.left, yMid));
        context->lineTo(UPoint(rect.right, yMid));
        // The blocks lie columnCount bytes apart, so this must be the count the peaks were read
        // with; computePeaks() sets both together.
        const uint8_t* upper = upperPeaks.get() + channel * columnCount;
        const uint8_t* lower = lowerPeaks.get() + channel * columnCount;
        ULineSegmentBatch batch(device, kOverviewSegments);
        batch.setPen(dimPen);
        // Columns inside the window are drawn bright: the pen changes once
        // on the way in and once on the way out.
        bool inWindow = false, windowDone = !hasWindow;
        for (int32_t column = 0; column < columnCount; column++)
        {
            const int32_t x = rect.left + column;
            // Y grows downward, so the positive peak is subtracted from the axis. The lower array
            // holds magnitudes, so its value is negated first and ends up below the axis.
            const int32_t y1 = yMid - std::clamp(int32_t(double(upper[column]) * scale), -half, half);
            const int32_t y2 = yMid - std::clamp(int32_t(-double(lower[column]) * scale), -half, half);
            // The lines gathered so far are flushed before the pen changes, so that they keep
            // their own colour. Leaving is tested before entering, so a window whose two sides
            // fall into the same column still gets that one column bright: it is entered there and
            // left at the next.
            if (inWindow && x >= window.right)
            {
                batch.flush();
                batch.setPen(dimPen);
                inWindow = false;
                windowDone = true;
            }
            else if (!inWindow && !windowDone && x == window.left)
            {
                batch.flush();
                batch.setPen(windowPen);
                inWindow = true;
            }
            batch.addLine(x, y1, x, y2);
        }
        batch.flush();
        yMid += band;
    }
}

// A snapshot of what paint() depends on. Any new state that changes the drawing must be added here
// and to Picture, or the buffer would go on showing the old image. The view's position is left out
// on purpose, since the buffer is drawn at 0, 0.
VsWaveOverview::Picture VsWaveOverview::currentPicture() const
{
    Picture picture;
    picture.width = rect.width();
    picture.height = rect.height();
    picture.peaks = peakGeneration;
    picture.valid = valid;
    picture.windowFirst = windowFirst;
    picture.windowEnd = windowEnd;
    picture.sampleStart = sampleStart;
    picture.sampleEnd = sampleEnd;
    for (int32_t loop = 0; loop < 2; loop++)
    {
        picture.loopStarts[loop] = loopStarts[loop];
        picture.loopEnds[loop] = loopEnds[loop];
    }
    // Compared by address, not by the bitmap's content.
    picture.background = getBackground();
    return picture;
}

void VsWaveOverview::drawUnbuffered(CDrawContext* context)
{
    if (!context || !context->getDevice())
        return;
    markDirty(false);
    if (!valid)
        computePeaks();
    paint(context);
}

void VsWaveOverview::drawWithContext(CDrawContext* context)
{
    if (!context || !context->getDevice())
        return;
    markDirty(false);
    if (!valid)
        computePeaks();
    // Taken after computePeaks(), which may have changed the generation and the valid flag.
    const Picture picture = currentPicture();
    if (picture.width < 1 || picture.height < 1)
        return;
    if (!buffer || !(picture == bufferPicture))
    {
        // A new off-screen context is made only when the size differs; other changes paint over
        // the existing one.
        if (!buffer || picture.width != bufferPicture.width || picture.height != bufferPicture.height)
            buffer = CmRef<COffscreenContext>::adopt(
                new COffscreenContext(nullptr, picture.width, picture.height, backgroundColor));
        if (!buffer->getDevice())
        {
            // No memory for the buffer: straight onto the screen.
            buffer = nullptr;
            paint(context);
            return;
        }
        // The drawing places everything by the view's rectangle: while the
        // buffer is drawn that rectangle starts at the buffer's corner.
        const CRect placed = rect;
        rect = CRect(0, 0, picture.width, picture.height);
        paint(buffer.get());
        // Must be restored before copyFrom(), which uses the rectangle as the place on the screen.
        rect = placed;
        bufferPicture = picture;
        bufferDraws++;
    }
    buffer->copyFrom(context, rect, UPoint(0, 0));
}

// The order is what layers the picture: loops, then the grey outside the offsets, which covers
// loop parts lying there, then the peaks, the window frame and last the offset lines. Without
// valid peaks nothing is drawn over the background.
void VsWaveOverview::paint(CDrawContext* context)
{
    vsWaveDrawBackground(*this, context, backgroundColor);
    if (!valid)
        return;
    const int32_t xs = rect.left + columnOf(sampleStart);
    const int32_t xe = rect.left + columnOf(sampleEnd);
    for (int32_t loop = 0; loop < 2; loop++)
        if (loopStarts[loop] != 0 && loopEnds[loop] != 0)
        {
            context->setFillColor(kOverviewLoopColors[loop]);
            context->fillRect(CRect(rect.left + columnOf(loopStarts[loop]), rect.top,
                                    rect.left + columnOf(loopEnds[loop]), rect.bottom));
        }
    const bool hasWindow = windowFirst < windowEnd;
    const CRect window = windowRect(false);
    if (hasWindow)
    {
        context->setFillColor(kOverviewOutsideOffsetsColor);
        context->fillRect(CRect(rect.left, rect.top, xs + 1, rect.bottom));
        context->fillRect(CRect(xe, rect.top, rect.right, rect.bottom));
    }
    drawPeaks(context, window, hasWindow);
    if (hasWindow)
    {
        context->setFrameColor(frameColor);
        context->frameRect(window);
        context->setFrameColor(innerFrameColor);
        context->frameRect(CRect(window.left + 1, window.top + 1, window.right - 1, window.bottom - 1));
    }
    context->setFrameColor(kOverviewOffsetColor);
    for (int32_t x : {xs, xe})
    {
        context->moveTo(UPoint(x, rect.top));
        context->lineTo(UPoint(x, rect.bottom));
    }
}

// ----- the mouse and the wheel -----------------------------------------------------------

void VsWaveOverview::setCursor(int32_t cursor)
{
    setViewCursor(this, cursor);
}

// The left value is set before the right one. With every false, a value that already holds the
// edge is not set, which spares the page a notification for an edge that did not move.
void VsWaveOverview::publishWindow(bool every)
{
    if (leftValue && (every || leftValue->getValue() != windowFirst))
        leftValue->setValueAndNotify(windowFirst);
    if (rightValue && (every || rightValue->getValue() != windowEnd))
        rightValue->setValueAndNotify(windowEnd);
}

// Needs peaks and a window that is not empty. The right button or Control asks for the context
// menu instead of a drag. Shift leads to drawNewWindow() wherever the press lies, even on the
// window itself.
void VsWaveOverview::handleMouseDown(CDrawContext* context, UPoint& where)
{
    if (!source || !valid || windowFirst >= windowEnd)
        return;
    const int32_t buttons = ::getMouseButtons();
    if (buttons & (kClassicRightButton | kClassicControl))
    {
        if (UValue* menu = controller ? controller->getValue("openContextMenu") : nullptr)
            menu->setValueAndNotify(1);
        return;
    }
    const Zone zone = zoneAt(where);
    if (zone == kOutside || (buttons & kClassicShift))
        drawNewWindow(context, where, buttons);
    else if (zone == kInside)
        moveAndZoom(context, where);
    else
        dragEdge(context, where, zone == kRightEdge);
    setCursor(kVsWaveCursorArrow);
}

// Polls the mouse until the left button is up or the guard ends the loop, so the caller returns
// only after the drag. A press without movement never calls onMove.
void VsWaveOverview::track(CDrawContext* context, const UPoint& where, bool acrossOnly,
                           const std::function<void(const UPoint&, int32_t)>& onMove)
{
    UPoint last = where;
    PlatformInputScript::TrackingGuard guard;
    for (int32_t buttons = ::getMouseButtons(); (buttons & kClassicLeftButton) != 0 && guard.pass();
         buttons = ::getMouseButtons())
    {
        UPoint point;
        queryMouseLocation(context, point);
        if (point.x != last.x || (!acrossOnly && point.y != last.y))
        {
            last = point;
            onMove(point, buttons);
        }
        classicTrackingRound(*this);
    }
}

void VsWaveOverview::drawNewWindow(CDrawContext* context, const UPoint& where, int32_t buttons)
{
    setCursor(kVsWaveCursorResize);
    const int32_t pressX = where.x - rect.left;
    bool followRight = true;
    // An exact comparison: Shift together with a further modifier draws a new window. For the
    // plain case, a window from 1000 to 3000 at 10 frames per column has its middle at column 200,
    // so a press at column 150 takes the left edge and one at 200 or beyond the right.
    if (buttons == (kClassicLeftButton | kClassicShift))
    {
        // Shift alone: the nearer edge follows; nothing changes yet.
        const double middle = (double(windowEnd) + double(windowFirst)) / (2.0 * framesPerColumn);
        followRight = !(middle > double(pressX));
    }
    else
    {
        // Two columns up to the press, never before the file's start and
        // never empty.
        windowFirst = std::max(0, int32_t(double(pressX - 2) * framesPerColumn));
        windowEnd = std::max(int32_t(double(pressX) * framesPerColumn), windowFirst + 1);
        markDirty(true);
        publishWindow(false);
    }
    track(context, where, true,
          [&](const UPoint& point, int32_t)
          {
              const int32_t x = std::clamp(point.x, int32_t(rect.left), int32_t(rect.right)) - rect.left;
              (followRight ? windowEnd : windowFirst) = int32_t(double(x) * framesPerColumn);
              // The window never becomes empty: crossing edges swap roles.
              if (windowFirst >= windowEnd)
              {
                  // With a window from 1000 to 2000 and the right edge following, a pointer at
                  // frame 400 gives 400 to 1000, and from then on the left edge follows. If both
                  // edges meet on one frame, the end is moved one frame on.
                  std::swap(windowFirst, windowEnd);
                  followRight = !followRight;
                  if (windowFirst == windowEnd)
                      windowEnd = windowFirst + 1;
              }
              markDirty(true);
              publishWindow(false);
          });
}

// The dragged edge goes to the pointer's column while the other edge stays, at least one frame
// away. Returning from the callback only skips the notification for this move; the drag goes on.
void VsWaveOverview::dragEdge(CDrawContext* context, const UPoint& where, bool rightEdge)
{
    setCursor(kVsWaveCursorResize);
    const int32_t frames = vsWaveFrameCount(source);
    track(context, where, true,
          [&](const UPoint& point, int32_t)
          {
              const int32_t x = std::clamp(point.x, int32_t(rect.left), int32_t(rect.right));
              const int32_t f = int32_t(double(x - rect.left) * framesPerColumn);
              if (rightEdge)
              {
                  // The end stops at the file's length, but at least one frame after windowFirst.
                  const int32_t end = std::min(frames, f) > windowFirst ? std::min(frames, f) : windowFirst + 1;
                  if (end == windowEnd)
                      return;
                  windowEnd = end;
                  markDirty(true);
                  if (rightValue)
                      rightValue->setValueAndNotify(windowEnd);
                  // The page takes its navigation from both edges.
                  if (leftValue)
                      leftValue->notifyController();
              }
              else
              {
                  const int32_t first = std::clamp(f, 0, std::max(windowEnd - 1, 0));
                  if (first == windowFirst)
                      return;
                  windowFirst = first;
                  markDirty(true);
                  if (leftValue)
                      leftValue->setValueAndNotify(windowFirst);
              }
          });
}

void VsWaveOverview::moveAndZoom(CDrawContext* context, const UPoint& where)
{
    setCursor(kVsWaveCursorMove);
    const int32_t frames = vsWaveFrameCount(source);
    int32_t grab = where.x - windowRect(true).left;
    // Starting from the strip's top makes the first point outside give the right direction: above
    // the strip counts as moving up and widens, below it counts as moving down and narrows.
    int32_t lastY = rect.top;
    track(context, where, false,
          [&](const UPoint& point, int32_t buttons)
          {
              // Moving: the grabbed column follows the pointer; the window
              // stops at the file's ends and keeps its span.
              if (point.x - grab < rect.left)
                  grab = std::max(point.x - rect.left, 0);
              const int32_t x = std::clamp(point.x - grab, int32_t(rect.left), int32_t(rect.right) - 1);
              const int32_t span = windowEnd - windowFirst;
              int32_t f = int32_t(double(x - rect.left) * framesPerColumn);
              // The sum is formed in 64 bits so that it cannot overflow. With 10,000 frames and a
              // span of 3000, a start of 8000 is pulled back to 7000.
              if (int64_t(f) + span >= frames)
                  f = frames - span;
              windowFirst = std::max(f, 0);
              windowEnd = windowFirst + span;
              // Zooming: moving down outside the strip narrows the window by
              // kZoomColumns columns' worth of frames on each side, moving up
              // widens it, up to the maximum span.
              if ((point.y < rect.top || point.y > rect.bottom) && point.y != lastY)
              {
                  // A positive step narrows and a negative one widens, and it applies to both
                  // sides: at 100 frames per column it is 800, or 1600 frames in all. Shift halves
                  // it.
                  int32_t step = int32_t((point.y > lastY ? 1.0 : -1.0) * kZoomColumns * framesPerColumn);
                  if (buttons & kClassicShift)
                      step /= 2;
                  // Shrinks a step that would empty the window: for a span of 1000, 800 goes down
                  // to 499 and leaves 2 frames. It stops at kSmallestZoomStep, so a window of 200
                  // frames or fewer fails the next test and is not narrowed further. Widening
                  // steps are negative and skip this loop.
                  while (windowFirst + step >= windowEnd - step && step > kSmallestZoomStep)
                      step--;
                  if (windowFirst + step < windowEnd - step)
                  {
                      // Limits widening to the exact maximum: a span of 9000 with a maximum of
                      // 10,000 turns a step of -800 into -500. A span already above the maximum
                      // gives a positive step and is narrowed down to it.
                      if (maximumSpan > 0 && int64_t(windowEnd) - windowFirst - 2 * int64_t(step) > maximumSpan)
                          step = (windowEnd - windowFirst - maximumSpan) / 2;
                      // Each side is limited to the file on its own, so at one end of the file
                      // only the other side still grows.
                      windowFirst = std::max(windowFirst + step, 0);
                      windowEnd = std::min(frames, windowEnd - step);
                      // The left edge has moved by this many columns, so the grab distance changes
                      // by the same amount; otherwise the next move would make the window jump. A
                      // step of 800 at 100 frames per column turns a grab of 30 into 22.
                      grab -= int32_t(double(step) / framesPerColumn);
                  }
              }
              lastY = point.y;
              markDirty(true);
              publishWindow(false);
          });
}

// Sets both values even when the window did not change, unlike the drags. Peaks are not needed,
// only a source.
bool VsWaveOverview::handleWheel(CDrawContext*, const UPoint&, float distance)
{
    if (!source)
        return false;
    vsWaveWheelWindow(windowFirst, windowEnd, vsWaveFrameCount(source), distance, ::getMouseButtons());
    markDirty(true);
    publishWindow(true);
    return true;
}

bool VsWaveOverview::onMouseMove(const FTypes::Point& where)
{
    if (!source)
        return true;
    // The point arrives relative to the view, while zoneAt() works in the parent's coordinates.
    const Zone zone = zoneAt(UPoint(where.x + rect.left, where.y + rect.top));
    setCursor(zone == kOutside ? kVsWaveCursorArrow : zone == kInside ? kVsWaveCursorMove : kVsWaveCursorResize);
    return true;
}

bool VsWaveOverview::onMouseLeave(const FTypes::Point&)
{
    setCursor(kVsWaveCursorArrow);
    return true;
}
