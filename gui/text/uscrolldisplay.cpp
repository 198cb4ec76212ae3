/*
 * Moves a text sideways through a field by shifting the scroll position over two identical copies
 * of it. arrange measures the text and places the copies; the left edge of the second copy is then
 * the length of one cycle, where the picture equals the one at position 0. Timer messages lead to
 * tick, which advances the position and returns it to 0 at that edge, and dragging wraps at the
 * same edge. A change of text or font therefore has to go through arrange before the position
 * moves on.
 */
#include "gui/text/uscrolldisplay.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/ubitmapfont.h"
#include "gui/drawing/ubrush.h"
#include "gui/fonts/ufont.h"
#include "gui/scroll/uscrollview.h"
#include "gui/shell/utimer.h"
#include "gui/text/ubitmaptextdisplay.h"
#include "gui/text/ufulltextdisplay.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS(UScrollDisplayDef, CmObject)
CM_DEFINE_CLASS_RECORD(UBitmapScrollDisplayDef, UScrollDisplayDef, nullptr, 0)
CM_DEFINE_CLASS_RECORD(UScrollDisplay, UControl, nullptr, 0)

// ----- definitions -------------------------------------------------------------------------

UView* UScrollDisplayDef::createTextView(const FTypes::Rect& rect, UValue* value)
{
    return new UFullTextDisplay(rect, UTextDisplay::kTransparent, value, nullptr, -1);
}

int32_t UScrollDisplayDef::getTextWidth(UView* view)
{
    UTextDisplay* display = cmCast<UTextDisplay>(view);
    if (!display)
        return 0;
    FString text;
    display->getDisplayText(text);
    return UFont::measureTextWidth(*display->getTextFont(), text.text() ? text.text() : "");
}

// Holds its own reference to the font. A null font is accepted, and getTextWidth then answers 0.
UBitmapScrollDisplayDef::UBitmapScrollDisplayDef(UBitmapFont* font) : font(CmRef<UBitmapFont>::retain(font)) {}

UView* UBitmapScrollDisplayDef::createTextView(const FTypes::Rect& rect, UValue* value)
{
    return new UBitmapTextDisplay(rect, 0, value, font.get(), nullptr, 0);
}

int32_t UBitmapScrollDisplayDef::getTextWidth(UView* view)
{
    UBitmapTextDisplay* display = cmCast<UBitmapTextDisplay>(view);
    if (!display || !font)
        return 0;
    FString text;
    display->getDisplayText(text);
    return font->getTextWidth(text.text() ? text.text() : "");
}

// ----- the display ---------------------------------------------------------------------------

UScrollDisplay::UScrollDisplay(const FTypes::Rect& frame, UValue* textValue, uint32_t scrollOptions,
                               UScrollDisplayDef* givenDefinition, UValue* givenMode, const char* name)
    : UControl(frame, name, textValue ? textValue : CmRef<UValue>::adopt(new UStringValue).get()),
      modeValue(givenMode ? CmRef<UValue>::retain(givenMode) : CmRef<UValue>::adopt(new UIntValue(0, 1))),
      position(CmRef<UValue>::adopt(new UIntValue(0, 2147483647))),
      definition(givenDefinition ? CmRef<UScrollDisplayDef>::adopt(givenDefinition)
                                 : CmRef<UScrollDisplayDef>::adopt(new UScrollDisplayDef))
{
    modeValue->addDependent(this);
    const FTypes::Rect r(0, 0, getWidth(), getHeight());
    // Both views are bound to the same value, so a new text reaches both copies by itself. arrange
    // below needs the two views, the container and the position value, so it comes after all of
    // them.
    first = definition->createTextView(r, getValue());
    second = definition->createTextView(r, getValue());
    container = new UView(r);
    container->addChild(first);
    container->addChild(second);
    scrollView = new UScrollView(r, scrollOptions | kScrollOptions, container, 16);
    scrollView->setHorizontalScrollValue(position.get());
    addChild(scrollView);
    arrange();
    setRunning(true);
    if (getMode() == 1)
        moveToSlideInStart();
}

UScrollDisplay::~UScrollDisplay()
{
    // The timer has this display as its target and must be gone before the display is.
    setRunning(false);
    modeValue->removeDependent(this);
}

void UScrollDisplay::setRunning(bool state)
{
    // The old timer goes first in either case, so a start while running replaces it and takes up
    // the current mode and interval instead of leaving two timers.
    if (timer)
    {
        UTimer::kill(timer);
        timer = nullptr;
    }
    if (state)
    {
        // Mode 1 ticks ten times as often: an interval of 150 gives 15. An interval below 10
        // divides to 0 and is raised to 1.
        const int32_t period = getMode() == 1 ? interval / 10 : interval;
        // A period of 0 would tick on every pass of the event loop.
        timer = UTimer::create(this, 0, static_cast<uint32_t>(std::max(1, period)));
    }
    running = state;
}

int32_t UScrollDisplay::getMode()
{
    return modeValue->getValue();
}

void UScrollDisplay::setMode(int32_t mode)
{
    if (mode == getMode())
        return;
    modeValue->setValue(mode);
    // The period is fixed when a timer is created, so a running one has to be replaced to follow
    // the new mode.
    if (timer)
    {
        setRunning(false);
        setRunning(true);
    }
}

void UScrollDisplay::setBrush(const UBrush& brush)
{
    scrollView->setClientBackground(brush);
    for (UView* view : {first, second})
        if (UTextDisplay* display = cmCast<UTextDisplay>(view))
            display->setBrush(brush);
}

void UScrollDisplay::setFont(const UFont& font)
{
    for (UView* view : {first, second})
        if (UTextDisplay* display = cmCast<UTextDisplay>(view))
            display->setFont(font);
    // The same text has another width in another font, which moves the second copy and the end of
    // the cycle.
    arrange();
}

void UScrollDisplay::arrange()
{
    const int32_t w = definition->getTextWidth(first);
    const int32_t h = getHeight();
    first->setRect(FTypes::Rect(0, 0, w, h), true);
    // The second copy must lie outside the field at position 0. In a field 200 wide with a gap of
    // 10, a text of 300 puts it at 310, but a text of 60 puts it at 200, not at 70.
    const int32_t x = std::max(w + gap, getWidth());
    second->setRect(FTypes::Rect(x, 0, x + w, h), true);
    container->setRect(FTypes::Rect(0, 0, x + w, h), true);
    position->setMax(x + w);
}

void UScrollDisplay::moveToSlideInStart()
{
    // With a text of 300, a gap of 10 and a field of 200 this is 110, and the second copy at 310
    // waits just past the right edge. A text that fits with its gap starts at 0.
    position->setValue(std::max(0, definition->getTextWidth(first) + gap - getWidth()));
}

void UScrollDisplay::tick()
{
    int32_t next = position->getValue() + step;
    if (getMode() == 1)
        next += 2 * step;
    // In mode 1 with step 1, a start at 110 climbs by 3 to 308; the next tick would reach 311,
    // past the edge at 310, so it ends the slide at 0. The overshoot is dropped, not carried over.
    if (next < second->getRect().left)
    {
        position->setValue(next);
        return;
    }
    position->setValue(0);
    if (getMode() == 1)
        setRunning(false);
}

void UScrollDisplay::update(CmObject* subject, int32_t message)
{
    if (message == UValue::kChanged)
    {
        if (subject == getValue())
        {
            // The new text may have another width, so the copies are placed before the position
            // restarts. The timer starts even if a click had paused the display.
            arrange();
            position->setValue(0);
            setRunning(true);
        }
        else if (subject == modeValue.get())
        {
            if (getMode() == 1)
                moveToSlideInStart();
            // Restarting also applies the period of the new mode; mode 0 goes on from the present
            // position.
            setRunning(true);
        }
    }
    UControl::update(subject, message);
}

int32_t UScrollDisplay::handleMessage(FMessage* message)
{
    if (message && message->isName("Timer"))
    {
        tick();
        return 1;
    }
    return 0;
}

bool UScrollDisplay::redrawRect(const FTypes::Rect& rect)
{
    return redrawWholeThroughWindow(rect);
}

bool UScrollDisplay::onMouseDown(const FTypes::Point&)
{
    // A release before the mouse moves is a click: pause or resume.
    FTypes::Point start;
    getMousePosition(start);
    PlatformInputScript::TrackingGuard guard;
    while (isMouseButtonDown() && guard.pass())
    {
        FTypes::Point now;
        getMousePosition(now);
        if (now.x != start.x || now.y != start.y)
        {
            drag(start);
            return true;
        }
        pumpEvents();
    }
    setRunning(!running);
    return true;
}

void UScrollDisplay::drag(const FTypes::Point& start)
{
    // The timer stops during the drag, since pumpEvents could otherwise deliver ticks that move
    // the text against the mouse. The former state returns at the end.
    const bool wasRunning = running;
    setRunning(false);
    const int32_t from = position->getValue();
    const int32_t a = second->getRect().left;
    int32_t last = from;
    position->beginEdit();
    PlatformInputScript::TrackingGuard guard;
    while (isMouseButtonDown() && guard.pass())
    {
        FTypes::Point now;
        getMousePosition(now);
        // Without a second copy to the right there is no cycle to move in.
        if (a > 0)
        {
            // Moving the mouse right lowers the position. From 20 with a cycle of 200, a move of
            // 50 to the right gives -30; the remainder keeps its sign, so 200 is added and the
            // position becomes 170.
            int32_t b = from + (start.x - now.x);
            b %= a;
            if (b < 0)
                b += a;
            if (b != last)
            {
                position->setValueAndNotify(b);
                last = b;
            }
        }
        pumpEvents();
    }
    position->endEdit();
    setRunning(wasRunning);
}
