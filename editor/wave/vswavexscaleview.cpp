/*
 * Draws a horizontal time scale by mapping sample frames to pixel columns. The setters only store
 * the visible range, the start offset and the rate, so each draw works the scale out afresh.
 * drawWithContext derives the pixels per second and the column of time 0, then runs one pass
 * forward from time 0 and one backward, both drawing through drawTick. Positions stay relative to
 * the view until drawTick adds the left edge.
 */
#include "editor/wave/vswavexscaleview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/controls/rulerlabel.h"
#include "editor/wave/vswavecommon.h"
#include "plugin/adapters/cdrawcontext.h"

namespace
{
constexpr int32_t kXScaleLabelFont = 12;
constexpr int32_t kXScaleLabelTop = 6;
constexpr int32_t kXScaleWholeLength = 5;
constexpr int32_t kXScaleHalfLength = 4;
constexpr int32_t kXScaleTenthLength = 2;
}  // namespace

VsWaveXScaleView::VsWaveXScaleView(const CRect& rect, IController*, CBitmap* background)
    : CControl(rect, nullptr, 0, background)
{
}

VsWaveXScaleView::~VsWaveXScaleView() = default;

// Minutes are not split into hours: 3725 seconds gives "62:05".
void VsWaveXScaleView::secondsLabel(int32_t seconds, char* text, int32_t size)
{
    if (seconds <= 60)
        std::snprintf(text, size_t(size), "%d", seconds);
    else
        std::snprintf(text, size_t(size), "%d:%02d", seconds / 60, seconds % 60);
}

// x is relative to the view's left edge. A null label draws the line alone.
void VsWaveXScaleView::drawTick(CDrawContext* context, int32_t x, int32_t length, const char* label)
{
    const int32_t at = rect.left + x;
    context->moveTo(UPoint(at, rect.top));
    context->lineTo(UPoint(at, rect.top + length));
    if (!label)
        return;
    const int32_t centre = rulerLabelPlace(context, label, at, rect.left, rect.right).centre;
    context->drawString(label, CRect(centre - 2, rect.top + kXScaleLabelTop, centre + 2, rect.bottom), 0, 0);
}

void VsWaveXScaleView::drawWithContext(CDrawContext* context)
{
    if (!context || !context->getDevice())
        return;
    vsWaveDrawBackground(*this, context, backgroundColor);
    // Cleared before the early return below, so a ruler with nothing to show does not stay dirty.
    markDirty(false);
    const int32_t span = visibleEnd - visibleFirst;
    const int32_t width = rect.width();
    // Keeps the divisions below from dividing by zero; written as a negated comparison, the rate
    // test turns away NaN too.
    if (span <= 0 || width <= 0 || !(sampleRate > 0.0f))
        return;
    context->setFrameColor(scaleColor);
    context->setFontColor(scaleColor);
    context->setFont(kXScaleLabelFont, 0, 0);
    // 800 pixels over 441000 frames at 44100 Hz show 10 seconds, so 80 pixels per second and the
    // tenths ruler.
    const float pixelsPerSecond = float(width) / (float(span) / sampleRate);
    // x of time 0, the zone's start offset, relative to the view.
    const double origin = double(pixelsPerSecond) * ((double(sampleStart) - double(visibleFirst)) / sampleRate);
    const double p = pixelsPerSecond;
    const bool fine = pixelsPerSecond > kFineMinimumPixelsPerSecond;
    const int32_t perSecond = fine ? 10 : 1;
    char label[32];

    // Forward from time 0. Ticks are counted in tenths (or seconds) so that
    // the time of a tick is exact however far the view lies from the start;
    // those left of the view are not visited.
    const double firstVisibleTick = std::floor(-origin / p * perSecond);
    // Starts one tick early; the test on position drops it if it is off the view. With origin -200
    // and 80 pixels per second the first visible tick is 25, so counting starts at 24, whose
    // position is -8.
    int64_t tick = std::max<int64_t>(0, int64_t(std::max(firstVisibleTick, 0.0)) - 1);
    // Far enough below zero that the first visible tick passes the spacing test, yet x - last
    // still fits 32 bits.
    int32_t last = -1000000000;
    for (;; tick++)
    {
        const double t = double(tick) / perSecond;
        const double position = t * p + origin;
        if (position > double(width))
            break;
        // Truncated like every position: -0.5 is still column 0.
        if (position <= -1.0)
            continue;
        const int32_t x = int32_t(position);
        // Labelled ticks obey this too. At 4 pixels per second from column 0, the ticks at 4, 8
        // and 12 are skipped and the one at 16 is drawn, so labels read 0, 4, 8.
        if (x - last < kMinimumTickSpacing)
            continue;
        const int32_t tenth = fine ? int32_t(tick % 10) : 0;
        if (tenth == 0)
        {
            const int32_t second = int32_t(tick / perSecond);
            if (fine)
                std::snprintf(label, sizeof(label), "%d", second);
            else
                secondsLabel(second, label, int32_t(sizeof(label)));
            drawTick(context, x, kXScaleWholeLength, label);
        }
        else if (tenth == 5)
        {
            std::snprintf(label, sizeof(label), "%.1f", t);
            drawTick(context, x, kXScaleHalfLength, label);
        }
        else
            drawTick(context, x, kXScaleTenthLength, nullptr);
        last = x;
    }

    // Backward: every whole second before time 0 that falls in the view,
    // without the spacing rule.
    int64_t second = std::max<int64_t>(1, int64_t(std::floor((origin - double(width)) / p)));
    // Positions fall as second grows, so the loop ends once one passes the left edge.
    for (;; second++)
    {
        const double position = origin - double(second) * p;
        if (position <= -1.0)
            break;
        const int32_t x = int32_t(position);
        if (x > width)
            continue;
        // Plain seconds at either zoom: 75 seconds before the start reads "-75", not minutes.
        std::snprintf(label, sizeof(label), "%d", -int32_t(second));
        drawTick(context, x, kXScaleWholeLength, label);
    }
}
