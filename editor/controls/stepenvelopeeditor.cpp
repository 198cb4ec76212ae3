/*
 * Draws up to kCapacity envelope steps as bars and turns mouse drags into new step values. A press
 * goes to dragLine or dragSteps, whose loops poll the mouse, write through store and tell the
 * listener through notifyChange, with one event and idle round between polls. The envelope is
 * edited in place, so paint needs no copy of the values and reads them afresh at each draw. stepAt
 * and levelAt turn parent coordinates into a step and a level; column and barEnd go the other way
 * in view-local pixels, and paint adds the origin of its target.
 */
#include "editor/controls/stepenvelopeeditor.h"

#include <algorithm>
#include <cmath>

#include "editor/controls/ctrackinground.h"
#include "engine/modulation/stepenvelope.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/coffscreencontext.h"
#include "plugin/adapters/cviewhelpers.h"

namespace
{

// The pointer starts out as the fallback, so a query that writes nothing leaves the drag at its
// last known position.
UPoint stepEditorMouse(CDrawContext* context, const UPoint& fallback)
{
    UPoint pointer = fallback;
    CView::queryMouseLocation(context, pointer);
    return pointer;
}

}  // namespace

StepEnvelopeEditor::StepEnvelopeEditor(const CRect& rect, CControlListener* listener, int32_t tag, CBitmap* background)
    : CControl(rect, listener, tag, background)
{
}

StepEnvelopeEditor::~StepEnvelopeEditor() = default;

// An existing buffer is kept. The size is held to at least 1 x 1, so an empty rect still gives a
// buffer with valid dimensions.
bool StepEnvelopeEditor::onAttachedTo(CView*)
{
    if (!buffer)
        buffer = CmRef<COffscreenContext>::adopt(
            new COffscreenContext(nullptr, std::max(1, rect.width()), std::max(1, rect.height()), colorBlack));
    return true;
}

// Without the buffer, a later draw goes straight onto the context it is given.
bool StepEnvelopeEditor::onRemovedFrom(CView*)
{
    buffer = nullptr;
    return true;
}

// Only the pointer is kept, so the owner must set null or another envelope before it deletes this
// one.
void StepEnvelopeEditor::setEnvelope(StepEnvelope* newEnvelope)
{
    envelope = newEnvelope;
    markDirty(true);
}

// Turning snap on leaves the stored steps as they are; a value moves to the grid when it is next
// stored or when snapStep is called for it.
void StepEnvelopeEditor::setSnap(bool on)
{
    if (snap == on)
        return;
    snap = on;
    markDirty(true);
}

// The clamp keeps loops over the steps within kCapacity whatever count the envelope holds; no
// envelope counts as 0 steps.
int32_t StepEnvelopeEditor::stepCount() const
{
    return envelope ? std::clamp(envelope->stepCount, 0, StepEnvelope::kCapacity) : 0;
}

bool StepEnvelopeEditor::isUnipolar() const
{
    return envelope && (envelope->mode & StepEnvelope::kUnipolar) != 0;
}

void StepEnvelopeEditor::snapStep(int32_t i)
{
    double* step = envelope ? envelope->getStep(i) : nullptr;
    if (!step)
        return;
    // Adding 0.5 before the cut rounds to the nearest grid line. A level of 0.3 becomes 7/24 when
    // bipolar (7.2 + 0.5 is cut to 7) and 4/12 when unipolar (3.6 + 0.5 is cut to 4).
    const double n = isUnipolar() ? kUnipolarGrid : kBipolarGrid;
    *step = std::trunc(*step * n + 0.5) / n;
}

int32_t StepEnvelopeEditor::stepAt(int32_t x) const
{
    const int32_t n = stepCount();
    if (n <= 0 || rect.width() <= 0)
        return -1;
    const double columnWidth = double(rect.width()) / double(n);
    // floor, not a plain cast, makes a point just left of the control step -1 instead of 0. With
    // 16 steps over 100 pixels a column is 6.25 wide, so 50 pixels in is step 8.
    return int32_t(std::floor(double(x - rect.left) / columnWidth));
}

// The top row gives 1. In a control 100 high, 25 pixels down gives 0.75 and the last row 0.01, so
// 0 is reached one pixel below the control.
double StepEnvelopeEditor::levelAt(int32_t y) const
{
    const double height = std::max(1, rect.height());
    return std::clamp(1.0 - double(y - rect.top) / height, 0.0, 1.0);
}

// The widths add up to the whole control without a gap. 100 pixels and 16 steps give base 6 and
// extra 4: columns 0 to 3 are 7 wide, and column 5 starts at 5 * 6 + 4 = 34.
void StepEnvelopeEditor::column(int32_t k, int32_t& left, int32_t& width) const
{
    const int32_t n = std::max(1, stepCount());
    const int32_t base = rect.width() / n;
    const int32_t extra = rect.width() % n;
    width = base + (k < extra ? 1 : 0);
    left = k * base + std::min(k, extra);
}

int32_t StepEnvelopeEditor::barEnd(double v) const
{
    const int32_t h = rect.height();
    if (isUnipolar())
        return int32_t((1.0 - v) * h);
    const int32_t zero = (h - 1) / 2;
    // The half height is cut by one pixel so that both extremes stay inside. With h = 101 zero is
    // 50, level 1 ends at 0 and level 0 at 99.
    return zero - int32_t(std::trunc((2.0 * v - 1.0) * (h * 0.5 - 1.0) + 0.5));
}

// ----- drawing ------------------------------------------------------------------------------

void StepEnvelopeEditor::drawWithContext(CDrawContext* context)
{
    if (!context || !context->getDevice())
        return;
    // Into the buffer (its corner at 0, 0) and copied in one step when
    // attached; straight onto the context otherwise.
    const bool buffered = buffer && buffer->getDevice();
    paint(buffered ? static_cast<CDrawContext*>(buffer.get()) : context,
          buffered ? UPoint(0, 0) : UPoint(rect.left, rect.top));
    // The copy comes after the whole picture is painted, so a half-drawn state does not reach the
    // screen.
    if (buffered)
        buffer->copyFrom(context, rect, UPoint(0, 0));
}

void StepEnvelopeEditor::paintGrid(CDrawContext* context, const UPoint& origin, int32_t w, int32_t h)
{
    context->setFrameColor(gridColour);
    context->setLineWidth(1);
    context->setLineStyle(1);
    auto line = [&](int32_t y)
    {
        context->moveTo(UPoint(origin.x, origin.y + y));
        context->lineTo(UPoint(origin.x + w, origin.y + y));
    };
    if (isUnipolar())
        for (int32_t i = 0; i <= kUnipolarGrid; ++i)
            line(int32_t(std::lround(double(i) * h / kUnipolarGrid)));
    else
    {
        // The two halves are laid out apart so that the lower one starts at the zero line. With h
        // = 102 the upper lines run from 0 to 46 and the lower ones from 50 to 100.
        for (int32_t i = 0; i < kUnipolarGrid; ++i)
            line(int32_t(std::lround(double(i) * (h - 2) / kBipolarGrid)));
        for (int32_t i = 0; i <= kUnipolarGrid; ++i)
            line(int32_t(std::lround(double(i) * (h - 2) / kBipolarGrid)) + h / 2 - 1);
    }
}

void StepEnvelopeEditor::paint(CDrawContext* context, const UPoint& origin)
{
    const int32_t w = rect.width();
    const int32_t h = rect.height();
    const CRect whole(origin.x, origin.y, origin.x + w, origin.y + h);
    if (background)
        background->draw(context, whole, UPoint(0, 0));
    else
    {
        context->setFillColor(colorBlack);
        context->fillRect(whole);
    }
    // Cleared before the early return, so a control without steps does not stay dirty.
    markDirty(false);
    const int32_t n = stepCount();
    if (n == 0)
        return;
    if (snap)
        paintGrid(context, origin, w, h);

    const int32_t base = isUnipolar() ? h : (h - 1) / 2;
    context->setFillColor(barColour);
    for (int32_t k = 0; k < n; ++k)
    {
        int32_t left = 0, width = 0;
        column(k, left, width);
        const int32_t end = barEnd(envelope->steps[k]);
        const int32_t top = std::min(base, end), bottom = std::max(base, end);
        // The right edge is drawn in by one pixel to part neighbouring bars. A column one pixel
        // wide has no room for that and gets no bar, nor does a step that lies on the base.
        if (width > 1 && bottom > top)
            context->fillRect(CRect(origin.x + left, origin.y + top, origin.x + left + width - 1, origin.y + bottom));
    }

    context->setFrameColor(gridColour);
    context->setLineWidth(1);
    context->setLineStyle(snap ? 0 : 1);
    // The unipolar base h lies one row below the control, so its line is drawn at h - 1.
    const int32_t baseLine = isUnipolar() ? h - 1 : base;
    context->moveTo(UPoint(origin.x, origin.y + baseLine));
    context->lineTo(UPoint(origin.x + w, origin.y + baseLine));
    context->setLineStyle(0);

    // The ends are checked against the present count before they index the steps.
    if (lineDrag && lineStart >= 0 && lineStart < n && lineEnd >= 0 && lineEnd < n)
    {
        auto barTop = [&](int32_t k)
        {
            int32_t left = 0, width = 0;
            column(k, left, width);
            return UPoint(origin.x + left + width / 2, origin.y + barEnd(envelope->steps[k]));
        };
        context->setFrameColor(colorWhite);
        context->moveTo(barTop(lineStart));
        context->lineTo(barTop(lineEnd));
    }
}

// ----- editing ------------------------------------------------------------------------------

bool StepEnvelopeEditor::store(int32_t i, double v)
{
    double* step = envelope ? envelope->getStep(i) : nullptr;
    if (!step)
        return false;
    const double before = *step;
    *step = std::clamp(v, 0.0, 1.0);
    if (snap)
        snapStep(i);
    // The comparison comes after clamping and snapping, so a move within one grid cell counts as
    // no change. With the bipolar grid a step at 0.5 given 0.51 goes back to 12/24, and the answer
    // is false.
    return *step != before;
}

void StepEnvelopeEditor::notifyChange()
{
    markDirty(true);
    if (listener)
        listener->valueChanged(this);
}

void StepEnvelopeEditor::handleMouseDown(CDrawContext* context, UPoint& where)
{
    if (stepCount() == 0 || !isMouseEnabled())
        return;
    // Option is looked at only here to choose the kind of drag; pressing or releasing it later
    // does not switch between the two loops.
    const int32_t buttons = ::getMouseButtons();
    if ((buttons & kClassicOption) != 0)
        dragLine(context, where, buttons);
    else
        dragSteps(context, where, buttons);
}

void StepEnvelopeEditor::dragLine(CDrawContext* context, const UPoint& press, int32_t buttons)
{
    const int32_t n = stepCount();
    const int32_t s = std::clamp(stepAt(press.x), 0, n - 1);
    const double a = 1.0 - double(press.y - rect.top) / double(std::max(1, rect.height()));
    lineStart = lineEnd = s;
    lineDrag = true;
    // No step is -1, so the first round counts as a move and tells the listener even when no step
    // is stored.
    int32_t previousStep = -1;
    double previousLevel = -1.0;
    UPoint last = press;
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        last = stepEditorMouse(context, last);
        const int32_t c = std::clamp(stepAt(last.x), 0, n - 1);
        const double v = levelAt(last.y);
        if (c != previousStep || v != previousLevel)
        {
            const int32_t lo = std::min(s, c), hi = std::max(s, c);
            // On the pressed column alone there is no slope to divide by, and nothing is stored.
            if (hi > lo)
                for (int32_t k = lo; k <= hi; ++k)
                {
                    // With the press on step 2 at level 1 and the mouse on step 6 at level 0, step
                    // 3 gets 1 - 1/4 = 0.75. When the mouse is left of the press, the next
                    // statement turns the slope round, so that lo gets v and the pressed step gets
                    // a.
                    double level = a + double(k - lo) * (v - a) / double(hi - lo);
                    if (c < s)
                        level = (v - level) + a;
                    store(k, level);
                    // The value is read back so that the mirrored step gets the clamped and
                    // snapped level. With 16 steps, step 3 is mirrored to 12. Where the line
                    // crosses the middle, the later k overwrites what an earlier one mirrored.
                    if ((buttons & kClassicShift) != 0)
                        store(n - 1 - k, envelope->steps[k]);
                }
            previousStep = c;
            previousLevel = v;
            lineEnd = c;
            notifyChange();
        }
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
    // Ends the line in paint; the redraw marked below removes it from the screen.
    lineDrag = false;
    lineStart = lineEnd = -1;
    markDirty(true);
}

void StepEnvelopeEditor::dragSteps(CDrawContext* context, const UPoint& press, int32_t buttons)
{
    const int32_t n = stepCount();
    UPoint last = press;
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        last = stepEditorMouse(context, last);
        // Outside the left and right edges nothing is stored, but the drag goes on and resumes
        // when the mouse returns. Above or below, levelAt holds the level to 1 or 0.
        if (last.x >= rect.left && last.x < rect.right)
        {
            const double v = (buttons & kClassicCommand) != 0 ? 0.5 : levelAt(last.y);
            const int32_t i = std::clamp(stepAt(last.x), 0, n - 1);
            // store stands to the left of || below so that it runs for each step; the other order
            // would skip the remaining steps after the first change.
            bool any = false;
            if ((buttons & kClassicShift) != 0)
                for (int32_t k = 0; k < n; ++k)
                    any = store(k, v) || any;
            else
            {
                any = store(i, v);
                if ((buttons & kClassicOption) != 0)
                    any = store(n - 1 - i, v) || any;
            }
            // A mouse at rest stores the same value again and so does not tell the listener.
            if (any)
                notifyChange();
        }
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
}
