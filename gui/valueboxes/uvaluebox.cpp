#include "gui/valueboxes/uvaluebox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/keys/ukeycode.h"
#include "gui/overlays/upopupslider.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/kinds/valueboxmousemode.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(UValueBox, UTextDisplay, nullptr, 0)

namespace
{

constexpr uint8_t kUpArrow = 12;
constexpr uint8_t kDownArrow = 14;
constexpr uint8_t kPageUp = 15;
constexpr uint8_t kPageDown = 16;
constexpr int32_t kPageSteps = 10;
// Ranges wider than this step by a share of the range.
constexpr int32_t kUnitRangeLimit = 149;
constexpr float kStepShare = 0.01f;
// Mouse-mode 1 repeats: the second step, the third, then every step.
constexpr uint64_t kClickDelaysMs[] = {300, 100, 30};
// Arrow repeats: the first, then every step.
constexpr uint64_t kArrowFirstDelayMs = 200;
constexpr uint64_t kArrowDelayMs = 50;
// Pixels of vertical drag per step in mouse mode 2.
constexpr int32_t kDragPixelsPerStep = 3;
constexpr int32_t kSecondaryButton = 4;

CmRef<UValue> integerValue(int32_t initial, int32_t minimum, int32_t maximum)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
    value->setValue(initial);
    return CmRef<UValue>::retain(value.get());
}

uint64_t nowMs()
{
    return PlatformClock::nowNanos() / 1000000u;
}

}  // namespace

UValueBox::UValueBox(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t fieldWidth)
    : UTextDisplay(frame, options, value ? value : integerValue(0, 0, 100).get(), name, fieldWidth)
{
    finishConstruction();
}

UValueBox::UValueBox(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum, int32_t maximum,
                     const char* name, int32_t fieldWidth)
    : UTextDisplay(frame, options, integerValue(initial, minimum, maximum).get(), name, fieldWidth)
{
    finishConstruction();
}

void UValueBox::finishConstruction()
{
    if (!getName().isEmpty() && !(getOptions() & kSizeDisplay))
        sizeToFit(0, 0);
    updateSize();
    cell.bind(this, getValue());
    cell.setFlag(UTextEditCell::kCloseWindow, (getOptions() & kCloseWindow) != 0);
    setWantsFocus(true);
    setFlag(kTakesSecondaryClick, true);
}

CmObject* UValueBox::clone() const
{
    UValueBox* self = const_cast<UValueBox*>(this);
    UValueBox* copy = new UValueBox(getRect(), self->getOptions(), getValue(), getName().text(), getFieldWidth());
    copy->setAlignment(getAlignment());
    copy->setUnit(getUnit().text());
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    copy->cell.setMaxLength(cell.getMaxLength());
    return copy;
}

int32_t UValueBox::getMouseMode()
{
    return getValueBoxMouseMode();
}

void UValueBox::setMouseMode(int32_t mode)
{
    setValueBoxMouseMode(mode);
}

bool UValueBox::isReversed()
{
    return (getValue()->getSubType() & kReversedSubType) != 0;
}

int32_t UValueBox::arrowWidth()
{
    return (getOptions() & kLed) ? kLedArrowWidth : kArrowWidth;
}

void UValueBox::bracket(bool begin)
{
    UValue* value = getValue();
    if (!value->isEditBracketing())
        return;
    if (begin)
        value->beginEdit();
    else
        value->endEdit();
    value->notifyController();
}

void UValueBox::stepValue(int32_t n)
{
    UValue* value = getValue();
    if (!value->isUnitStepping() && value->getMax() - value->getMin() > kUnitRangeLimit)
    {
        const float position = std::clamp(value->getNormalized() + static_cast<float>(n) * kStepShare, 0.0f, 1.0f);
        value->setNormalized(position);
        value->notifyController();
        return;
    }
    for (int32_t i = 0; i < std::abs(n); ++i)
        if (n < 0)
            value->decrement();
        else
            value->increment();
}

void UValueBox::getDisplayText(FString& out)
{
    if ((getOptions() & kHideInactive) && !getValue()->isEnabled())
        out.assignCString("");
    else if (cell.isEditing())
        cell.getText(out);
    else
        getValue()->toString(out);
}

void UValueBox::setValue(UValue* value)
{
    cell.setValue(value);
    UTextDisplay::setValue(value);
    cell.setValue(getValue());
}

int32_t UValueBox::handleMessage(FMessage* message)
{
    if (message && message->isName("Wheel"))
    {
        if (!getValue()->isEnabled() || message->getInt("Axis") == kHorizontalAxis)
            return 1;
        int64_t distance = message->getInt("Distance");
        if (isReversed())
            distance = -distance;
        bracket(true);
        stepValue(distance > 0 ? 1 : -1);
        bracket(false);
        return 1;
    }
    return UTextDisplay::handleMessage(message);
}

bool UValueBox::drawBackground(const FTypes::Rect& update)
{
    const bool drawn = UTextDisplay::drawBackground(update);
    if (getOptions() & kNoUpDown)
        return drawn;
    FTypes::Point offset;
    if (UDrawDevice* device = static_cast<UDrawDevice*>(getDrawDevice(offset)))
        drawArrows(*device, 0);
    return drawn;
}

void UValueBox::drawArrows(UDrawDevice& port, int32_t pressed)
{
    const URect& field = getSize();
    URect a(field.right + ((getOptions() & kLed) ? 0 : 3), field.top, field.right + arrowWidth(), field.bottom);
    const int32_t m = (a.top + a.bottom) / 2;
    const int32_t cx = a.left + (a.right - a.left) / 2;
    const int32_t yu = a.top + (m - a.top) / 2;
    const int32_t yd = m + (a.bottom - m) / 2;
    URect up(a.left, a.top, a.right, m);
    URect down(a.left, m, a.right, a.bottom);
    port.frameRect(up);
    port.frameRect(down);
    if (pressed == 1)
        port.fillRect(up);
    if (pressed == 2)
        port.fillRect(down);
    int32_t lines[] = {cx,     yu - 2, cx,     yu - 2, cx - 1, yu - 1, cx + 1, yu - 1, cx - 2, yu,     cx + 2, yu,
                       cx - 2, yd - 1, cx + 2, yd - 1, cx - 1, yd,     cx + 1, yd,     cx,     yd + 1, cx,     yd + 1};
    port.drawLineSegments(lines, 6);
}

bool UValueBox::redrawRect(const FTypes::Rect& rect)
{
    if (cell.refreshFromValue())
        return true;
    return UTextDisplay::redrawRect(rect);
}

void UValueBox::openPopupSlider(bool horizontal)
{
    const URect& field = getSize();
    // Options of the pop-up: 8 horizontal, 1 vertical.
    FTypes::Point point = horizontal ? FTypes::Point(field.left + (field.right - field.left) / 2, field.bottom + 5)
                                     : FTypes::Point(field.right + 10, field.top + (field.bottom - field.top) / 2);
    localToScreen(point);
    UPopupSlider::popup(this, point, getValue(), horizontal ? 8 : 1);
}

bool UValueBox::startTextEntry()
{
    cell.onMouseDown();
    return true;
}

void UValueBox::clickStepping(bool secondary)
{
    int32_t step = secondary ? 1 : -1;
    if (isReversed())
        step = -step;
    bracket(true);
    PlatformInputScript::TrackingGuard guard;
    size_t repeats = 0;
    uint64_t next = nowMs();
    for (;;)
    {
        const uint64_t now = nowMs();
        if (now >= next)
        {
            stepValue(step);
            next = now + kClickDelaysMs[std::min(repeats, std::size(kClickDelaysMs) - 1)];
            ++repeats;
        }
        pumpEvents();
        if (!isMouseButtonDown() || !guard.pass())
            break;
    }
    bracket(false);
}

void UValueBox::dragStepping()
{
    bracket(true);
    PlatformInputScript::TrackingGuard guard;
    FTypes::Point previous;
    getMousePosition(previous);
    int32_t acc = 0;
    bool first = true;
    for (;;)
    {
        FTypes::Point current;
        getMousePosition(current);
        if (current.y != previous.y)
        {
            acc += previous.y - current.y;
            int32_t step = first ? (acc > 0 ? 1 : acc < 0 ? -1 : 0) : acc / kDragPixelsPerStep;
            if (isReversed())
                step = -step;
            if (step != 0)
            {
                stepValue(step);
                if (!first)
                    acc %= kDragPixelsPerStep;
            }
            first = false;
        }
        previous = current;
        pumpEvents();
        if (!isMouseButtonDown() || !guard.pass())
            break;
    }
    bracket(false);
}

bool UValueBox::onMouseDown(const FTypes::Point& where)
{
    (void)where;
    UValue* value = getValue();
    if (!value->isEnabled() || checkResetToDefault())
        return true;
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    const int32_t buttons = getMouseButtons();
    const bool secondary = (buttons & kSecondaryButton) != 0;
    const uint32_t options = getOptions();
    if ((getModifierFlags() == UKeyCode::kOption) && !(options & kNoSlider))
    {
        openPopupSlider(false);
        return true;
    }
    const int32_t mouseMode = getMouseMode();
    if (mouseMode == kClickStepping || mouseMode == kDragStepping)
    {
        if (mouseMode == kDragStepping && secondary)
            return startTextEntry();
        UCarbonEventHandler* events = UCarbonEventHandler::get();
        if (events && events->getClickCount() >= 2)
        {
            if (!isFocused())
                if (UController* controller = UController::get())
                    controller->setFocusView(this);
            return true;
        }
        if (mouseMode == kClickStepping)
            clickStepping(secondary);
        else
            dragStepping();
        return true;
    }
    if (options & (kPopupSlider | kPopupVertiSlider))
    {
        if (secondary)
            return startTextEntry();
        openPopupSlider((options & kPopupVertiSlider) == 0);
        return true;
    }
    if (secondary)
        return false;
    return startTextEntry();
}

int32_t UValueBox::arrowAt(const FTypes::Point& where)
{
    const int32_t right = getSize().right;
    const int32_t height = getRect().bottom - getRect().top;
    if (where.x < right || where.x >= right + kArrowWidth || where.y < 0 || where.y >= height)
        return 0;
    return where.y < height / 2 ? 1 : 2;
}

bool UValueBox::arrowTracking(const FTypes::Point& where)
{
    uint64_t next = nowMs();
    uint64_t delay = kArrowFirstDelayMs;
    int32_t shown = 0;
    FTypes::Point pointer = where;
    PlatformInputScript::TrackingGuard guard;
    for (;;)
    {
        const int32_t p = arrowAt(pointer);
        if (p != shown)
        {
            if (!(getOptions() & kLed))
                invalidate();
            shown = p;
        }
        const uint64_t now = nowMs();
        if (now >= next)
        {
            if (p != 0)
            {
                bracket(true);
                if ((p == 1) != isReversed())
                    getValue()->increment();
                else
                    getValue()->decrement();
                bracket(false);
            }
            next = now + delay;
            delay = kArrowDelayMs;
        }
        pumpEvents();
        if (!isMouseButtonDown() || !guard.pass())
            break;
        getMousePosition(pointer);
        // The pointer in frame coordinates, as the arrows are placed.
        pointer.x += getSize().left;
        pointer.y += getSize().top;
    }
    if (!(getOptions() & kLed))
        invalidate();
    return true;
}

bool UValueBox::onFrameMouseDown(const FTypes::Point& where)
{
    if (!getValue()->isEnabled())
        return true;
    if (checkResetToDefault())
        return false;
    if (!(getOptions() & kNoUpDown) && arrowAt(where) != 0)
    {
        CmRef<UValue> held = CmRef<UValue>::retain(getValue());
        return arrowTracking(where);
    }
    return false;
}

bool UValueBox::onKeyDown(const UKeyCode& key)
{
    int32_t steps = 0;
    if (key.modifiers == UKeyCode::kCommand && key.character == '+')
        steps = 1;
    else if (key.modifiers == UKeyCode::kCommand && key.character == '-')
        steps = -1;
    else if (key.modifiers == 0 && key.virtualKey == kUpArrow)
        steps = 1;
    else if (key.modifiers == 0 && key.virtualKey == kDownArrow)
        steps = -1;
    else if (key.modifiers == 0 && key.virtualKey == kPageUp)
        steps = kPageSteps;
    else if (key.modifiers == 0 && key.virtualKey == kPageDown)
        steps = -kPageSteps;
    if (steps == 0)
        return cell.onKeyDown(key) || cell.passKeyToEditor(key);
    bracket(true);
    for (int32_t i = 0; i < std::abs(steps); ++i)
        if (steps > 0)
            getValue()->increment();
        else
            getValue()->decrement();
    bracket(false);
    return true;
}

bool UValueBox::onKeyUp(const UKeyCode& key)
{
    cell.onKeyUp(key);
    return cell.isEditing();
}

bool UValueBox::wantsFocus()
{
    if (!UTextDisplay::wantsFocus() || getMouseMode() != kTextInput)
        return false;
    return !(getOptions() & (kPopupSlider | kPopupVertiSlider));
}

void UValueBox::onFocus()
{
    cell.setFlag(UTextEditCell::kNoNavigation, (getOptions() & kNoNavigation) != 0);
    cell.beginEdit(*getTextFont(), *getBackgroundBrush(), getAlignment());
}

void UValueBox::onLostFocus()
{
    cell.endEdit();
}

void UValueBox::updateSize()
{
    UTextDisplay::updateSize();
    URect field = getSize();
    if (!(getOptions() & kNoUpDown))
        field.right -= arrowWidth();
    if (getOptions() & kHorizValueBar)
        field.insetSides(0, 2, 0, 4);
    setSizeRect(field);
}
