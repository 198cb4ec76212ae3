/*
 * Turns pointer drags and wheel steps into positions from 0 to 1 and reports them through the
 * listener. Both input methods pick the pair x/y or x2/y2, write it, and call tellListener while
 * secondActive still says which pair moved; the flag is cleared afterwards. dx and dy hold the
 * last wheel movement and are zeroed by a press. CSmoothTrackBall adds the drawing, which shows x
 * and y only, and copying.
 */
#include "editor/controls/ctrackball.h"

#include <algorithm>

#include "editor/controls/ctrackinground.h"
#include "gui/bitmaps/ubitmap.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"

// The base pad is registered without a factory; the smooth one supplies a function that makes an
// instance with an empty rectangle, no listener and no bitmaps.
CM_DEFINE_CLASS_RECORD(CTrackBall, CView, nullptr, 0)
CM_DEFINE_CLASS_RECORD(
    CSmoothTrackBall, CTrackBall,
    []() -> CmObject* { return new CSmoothTrackBall(CRect(), nullptr, 0, nullptr, nullptr); }, 0)

void classicBitmapSize(CBitmap* bitmap, int32_t& width, int32_t& height)
{
    // A null bitmap and one without an image both give 0 by 0, so callers need no test of their
    // own.
    UBitmap* image = bitmap ? bitmap->getBitmap() : nullptr;
    width = image ? image->getWidth() : 0;
    height = image ? image->getHeight() : 0;
}

// ----- CTrackBall ------------------------------------------------------------------

CTrackBall::CTrackBall(const CRect& rect, CControlListener* listener, int32_t tag)
    : CControl(rect, listener, tag, nullptr)
{
}

CTrackBall::~CTrackBall() = default;

void CTrackBall::tellListener()
{
    if (listener)
        listener->valueChanged(this);
}

void CTrackBall::setKnobBitmap(CBitmap* bitmap)
{
    knobBitmap = CmRef<CBitmap>::retain(bitmap);
    markDirty(true);
}

void CTrackBall::drawWithContext(CDrawContext* context)
{
    if (background && context)
        background->draw(context, rect, UPoint(0, 0));
    CView::drawWithContext(context);
}

void CTrackBall::handleMouseDown(CDrawContext* context, UPoint& where)
{
    // The classic word with the modifier bits (the view's own getMouseButtons
    // has the buttons alone).
    int32_t buttons = ::getMouseButtons();
    dx = dy = 0.0;
    secondActive = false;
    // Outside position mode a press only clears the movement and the flag; the listener hears
    // nothing.
    if (!positionMode)
        return;
    if (buttons == (kClassicLeftButton | kClassicCommand))
    {
        tellListener();
        x = y = 0.5;
        markDirty(true);
        return;
    }
    // These compare the whole button word, so an extra modifier switches the lock off. They are
    // read once at the press and hold for the whole drag.
    const bool keepY = buttons == (kClassicLeftButton | kClassicOption);
    const bool keepX = buttons == (kClassicLeftButton | kClassicShift | kClassicOption);
    const int32_t width = rect.width();
    const int32_t height = rect.height();
    const int32_t x0 = where.x - rect.left;
    const int32_t y0 = where.y - rect.top;
    UPoint pointer = where;

    PlatformInputScript::TrackingGuard guard;
    // Only the mouse buttons keep the loop going: a modifier still held
    // after the release must not keep the host's main thread in here.
    while ((buttons & kClassicAnyButton) != 0 && guard.pass())
    {
        const bool left = (buttons & kClassicLeftButton) != 0;
        const bool right = (buttons & kClassicRightButton) != 0;
        secondActive = right || (left && (buttons & (kClassicCommand | kClassicControl)) != 0);
        if ((left || right) && width > 0 && height > 0)
        {
            const int32_t divisor = (buttons & kClassicShift) ? 5 : 3;
            // The distance from the press is divided, not the pointer position. With width 200, a
            // press at 60 and the pointer at 120, q is 60 + 60 / 3 = 80 and x 0.4; with shift it
            // is 60 + 60 / 5 = 72 and x 0.36. In the first round the pointer is still at the
            // press, so the knob lands there. Shift is read each round and applies to the whole
            // distance, so pressing it mid-drag moves the knob back towards the press.
            const int32_t q = std::clamp(x0 + (pointer.x - rect.left - x0) / divisor, 0, width);
            const int32_t r = std::clamp(y0 + (pointer.y - rect.top - y0) / divisor, 0, height);
            double& targetX = secondActive ? x2 : x;
            double& targetY = secondActive ? y2 : y;
            if (!keepX)
                targetX = double(q) / double(width);
            if (!keepY)
                targetY = double(r) / double(height);
            tellListener();
            markDirty(true);
        }
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
        queryMouseLocation(context, pointer);
    }
    if (centreReturn)
    {
        x = 0.5;
        tellListener();
    }
    secondActive = false;
    markDirty(true);
}

bool CTrackBall::handleWheel(CDrawContext* context, const UPoint&, float distance)
{
    const int32_t buttons = context ? ::getMouseButtons() : 0;
    const bool option = (buttons & kClassicOption) != 0;
    dx = dy = 0.0;
    // The plain wheel moves x against the sign of distance and option moves y with it; with
    // centreReturn the two axes swap. For a distance of 1 and a wheelIncrement of 0.1, the plain
    // wheel takes x from 0.5 to 0.4.
    if (centreReturn)
        (option ? dx : dy) = option ? distance : -distance;
    else
        (option ? dy : dx) = option ? distance : -distance;
    secondActive = (buttons & (kClassicRightButton | kClassicShift)) != 0;
    double& targetX = secondActive ? x2 : x;
    double& targetY = secondActive ? y2 : y;
    targetX = std::clamp(targetX + double(wheelIncrement) * dx, 0.0, 1.0);
    targetY = std::clamp(targetY + double(wheelIncrement) * dy, 0.0, 1.0);
    // The listener has to be told before x springs back below, or it would read 0.5 instead of the
    // step.
    tellListener();
    runIdle();
    markDirty(true);
    if (centreReturn)
        x = 0.5;
    secondActive = false;
    markDirty(true);
    return true;
}

// ----- CSmoothTrackBall ----------------------------------------------------------

CSmoothTrackBall::CSmoothTrackBall(const CRect& rect, CControlListener* listener, int32_t tag, CBitmap* knob,
                                   CBitmap* background)
    : CTrackBall(rect, listener, tag)
{
    knobBitmap = CmRef<CBitmap>::retain(knob);
    setBackground(background);
}

CSmoothTrackBall::~CSmoothTrackBall() = default;

CmObject* CSmoothTrackBall::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The constructor takes new references, so both pads share the bitmaps. dx, dy and
    // secondActive are not copied and start at their defaults.
    auto* copy = new CSmoothTrackBall(rect, listener, tag, knobBitmap.get(), background.get());
    copy->setName(getName().text());
    copy->wheelIncrement = wheelIncrement;
    copy->x = x;
    copy->y = y;
    copy->x2 = x2;
    copy->y2 = y2;
    copy->positionMode = positionMode;
    copy->centreReturn = centreReturn;
    return copy;
}

CRect CSmoothTrackBall::getKnobRect()
{
    int32_t kw = 0;
    int32_t kh = 0;
    classicBitmapSize(knobBitmap.get(), kw, kh);
    if (!knobBitmap)
        kw = kh = 10;
    // The knob's size is taken off the travel so that it stays inside the pad. With a pad 110 wide
    // and a knob of 10, x 0.5 gives a centre of 55 and a knob from 50 to 60; x 1 gives 100 to 110.
    const int32_t cx = int32_t(x * double(rect.width() - kw) + double(kw / 2));
    const int32_t cy = int32_t(y * double(rect.height() - kh) + double(kh / 2));
    const int32_t left = rect.left + cx - kw / 2;
    const int32_t top = rect.top + cy - kh / 2;
    return CRect(left, top, left + kw, top + kh);
}

void CSmoothTrackBall::drawWithContext(CDrawContext* context)
{
    if (!context)
        return;
    if (background)
        background->draw(context, rect, UPoint(0, 0));
    const CRect knob = getKnobRect();
    if (knobBitmap)
        knobBitmap->draw(context, knob, UPoint(0, 0));
    else
    {
        context->setFillColor(colorGreen);
        context->fillEllipse(knob);
    }
    CView::drawWithContext(context);
}
