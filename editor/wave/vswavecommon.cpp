/*
 * Gives the wave views common drawing and window helpers, which keep no state between calls; the
 * wheel helper rewrites the caller's first and end in place.
 */
#include "editor/wave/vswavecommon.h"

#include <algorithm>
#include <climits>

#include "editor/controls/ctrackinground.h"
#include "editor/wave/vswaveloopview.h"
#include "gui/drawing/udrawdevice.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"

UPen vsWavePen(UDrawDevice* device, const CRgbaColor& color)
{
    UPen pen = device->getPen();
    pen.setColor(color.toColor());
    pen.setAlpha(color.alphaFactor());
    return pen;
}

void vsWaveDrawBackground(CControl& view, CDrawContext* context, const CRgbaColor& color)
{
    if (CBitmap* bitmap = view.getBackground())
        bitmap->draw(context, view.getCRect(), UPoint(0, 0));
    else
    {
        context->setFillColor(color);
        context->fillRect(view.getCRect());
    }
}

int32_t vsWaveFrameCount(const VsWaveSource* source)
{
    // Clamped in 64 bits before the cast, so a longer file counts as INT32_MAX frames.
    return source ? int32_t(std::clamp<int64_t>(source->getFrameCount(), 0, INT32_MAX)) : 0;
}

void vsWaveWheelWindow(int32_t& first, int32_t& end, int32_t frames, float distance, int32_t buttons)
{
    // A distance of 0.1 is 200 frames: in a long file 1000..5000 becomes 1200..5200, with command
    // 1200..4800, with command and shift 1020..4980.
    int32_t step = int32_t(distance * 2000.0f);
    int32_t endStep = (buttons & (kClassicCommand | kClassicRightButton)) ? -step : step;
    if (buttons & kClassicShift)
    {
        step /= 10;
        endStep /= 10;
    }
    int32_t newFirst = std::max(first + step, 0);
    if (newFirst > frames)
        newFirst = std::max(frames - 1, 0);
    int32_t newEnd = std::min(end + endStep, frames);
    if (newFirst >= newEnd)
        newEnd = newFirst + 1;
    first = newFirst;
    end = newEnd;
}
