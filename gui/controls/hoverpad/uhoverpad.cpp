/*
 * Turns mouse events and timer ticks into a single program-wide hover, shown by control values of
 * 1 and 0. Changes of the hover go through setHovered, which works on the shared hovered pointer.
 * The watched field and its pad are shared too: onMouseLeave sets them when a text field has the
 * capture, and update ends both watch and hover on any message from that field. With kHesitate,
 * entering only starts a timer, and handleMessage decides when it ticks.
 */
#include "gui/controls/hoverpad/uhoverpad.h"

#include "base/messaging/fmessage.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "gui/shell/utimer.h"
#include "gui/values/uvalue.h"

// Made by name with default settings: an empty frame, a value of its own,
// no options. The record stays on the control's record, since casts walk
// the records.
CM_DEFINE_CLASS_RECORD(
    UHoverPad, UControl, []() -> CmObject* { return new UHoverPad(FTypes::Rect(), nullptr, 0); }, 0)

namespace
{

// One reference held on each.
UControl* hovered = nullptr;
UView* watchedField = nullptr;
// The pad registered as the watched field's dependent (not counted).
UHoverPad* watchingPad = nullptr;

UView* captureView()
{
    UController* controller = UController::get();
    return controller ? controller->getCaptureView() : nullptr;
}

const SkinOptionWord kHoverPadWords[] = {
    {"hesitate", UHoverPad::kHesitate},
    {"modified", UHoverPad::kModified},
    {nullptr, 0},
};

}  // namespace

UHoverPad::UHoverPad(const FTypes::Rect& frame, UValue* value, uint32_t options)
    : UControl(frame, nullptr, value), options(options)
{
}

CmObject* UHoverPad::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UHoverPad* copy = new UHoverPad(getRect(), getValue(), options);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    return copy;
}

UHoverPad::~UHoverPad()
{
    setHovered(nullptr);
    // A pending timer was created with this pad as its target, so it has to go before the pad
    // does.
    dropTimer();
    if (watchingPad == this)
        unwatch();
}

void UHoverPad::setHovered(UControl* control)
{
    if (control == hovered)
        return;
    if (UControl* previous = hovered)
    {
        // Cleared before the notification, so code run by it finds no hovered control; the
        // reference is released only afterwards and keeps the control alive until then.
        hovered = nullptr;
        previous->getValue()->setValueAndNotify(0);
        previous->release();
    }
    hovered = control;
    if (hovered)
    {
        hovered->addRef();
        hovered->getValue()->setValueAndNotify(1);
    }
}

UControl* UHoverPad::getHovered()
{
    return hovered;
}

UView* UHoverPad::getWatchedTextField()
{
    return watchedField;
}

uint32_t UHoverPad::parseOptions(const char* style)
{
    return parseOptionWords(style, kHoverPadWords);
}

bool UHoverPad::modifierHeld() const
{
    return getModifierFlags() != 0;
}

void UHoverPad::dropTimer()
{
    if (UTimer* pending = timer)
    {
        timer = nullptr;
        UTimer::kill(pending);
    }
}

void UHoverPad::watch(UView* field)
{
    // The same field watched by another pad is not skipped, since the dependent registration has
    // to move to this pad.
    if (field == watchedField && watchingPad == this)
        return;
    unwatch();
    field->addRef();
    watchedField = field;
    watchingPad = this;
    field->addDependent(this);
}

void UHoverPad::unwatch()
{
    UView* field = watchedField;
    UHoverPad* pad = watchingPad;
    // Both globals are emptied before the calls below, so a nested unwatch finds nothing to undo.
    // The registration is removed before the release, which may destroy the field.
    watchedField = nullptr;
    watchingPad = nullptr;
    if (!field)
        return;
    if (pad)
        field->removeDependent(pad);
    field->release();
}

void UHoverPad::update(CmObject* subject, int32_t message)
{
    if (subject && subject == watchedField)
    {
        unwatch();
        setHovered(nullptr);
    }
    UControl::update(subject, message);
}

int32_t UHoverPad::handleMessage(FMessage* message)
{
    if (message && message->isName("Timer"))
    {
        // Asks for the position at the tick, as the pointer may have moved since the entry that
        // started the timer.
        FTypes::Point where;
        getMousePosition(where);
        if (hitTest(where))
            setHovered(this);
        // The tick's timer is this pad's pending one (an earlier one was
        // killed when it was replaced).
        if (timer && message->getObject("Timer") == timer)
            dropTimer();
        return 1;
    }
    if (message && message->isName("Wheel"))
        return 0;
    return UControl::handleMessage(message);
}

bool UHoverPad::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return false;
    if (isDrawingDeferred())
    {
        invalidateRect(rect);
        return true;
    }
    FTypes::Rect copy = rect;
    return draw(copy);
}

bool UHoverPad::onMouseDown(const FTypes::Point& where)
{
    if (options & kModified)
        setHovered(modifierHeld() ? this : nullptr);
    return UControl::onMouseDown(where);
}

bool UHoverPad::onMouseMove(const FTypes::Point&)
{
    // Skipped while a view holds the capture, so a hover kept alive by a text field survives moves
    // over this pad.
    if ((options & kModified) && !captureView())
        setHovered(modifierHeld() ? this : nullptr);
    return true;
}

bool UHoverPad::onMouseEnter(const FTypes::Point&)
{
    // No timer is started without a modifier; one pressed later takes effect on the next move or
    // press.
    if ((options & kModified) && !modifierHeld())
        return true;
    if (options & kHesitate)
    {
        dropTimer();
        timer = UTimer::create(this, kTimerId, kHesitateMs);
    }
    else
        setHovered(this);
    return true;
}

bool UHoverPad::onMouseLeave(const FTypes::Point&)
{
    UView* capture = captureView();
    if (capture && capture->isKindOf("UTextEdit"))
    {
        watch(capture);
        return true;
    }
    setHovered(nullptr);
    dropTimer();
    return true;
}
