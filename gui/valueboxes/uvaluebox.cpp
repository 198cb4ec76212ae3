/*
 * Draws and runs a numeric field whose value the user changes by wheel, keys, arrows, clicks,
 * drags, a pop-up slider or typed text. The input handlers turn an event into steps on the shared
 * UValue, either through stepValue or by increment and decrement, and wrap them in a bracket pair
 * so that one gesture can count as one edit. Held buttons are followed by loops inside the mouse
 * handlers, which pump events until the release. updateSize cuts the text field out of the frame,
 * and painting and hit tests measure from that rectangle, so it has to be current before either
 * runs.
 */
#include "gui/valueboxes/uvaluebox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/uupdownbox.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/upen.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/keys/ukeycode.h"
#include "gui/fonts/ufont.h"
#include "gui/overlays/upopupslider.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/kinds/valueboxmousemode.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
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
// Bits of the getMouseButtons mask, tested with &, so several can be set at once.
constexpr int32_t kPrimaryButton = 1;
constexpr int32_t kThirdButton = 2;
constexpr int32_t kSecondaryButton = 4;
// The scheme's entries the box paints with.
constexpr int32_t kFieldBorderMetric = 5;  // "datafieldborder"
constexpr int32_t kButtonFaceBrush = 0;
constexpr int32_t kLabelInactivePen = 21;
constexpr int32_t kLabelFont = 1;
constexpr int32_t kSmallLabelFont = 2;
constexpr int32_t kBevelButton = 9;
constexpr int32_t kBevelButtonPressed = 10;
constexpr int32_t kInactiveListFrame = 8;
constexpr int32_t kGreen = 15;
// Room between the field and its arrows, and the title's gap.
constexpr int32_t kArrowGap = 3;
constexpr int32_t kTitleGap = 4;

// The mouse-mode preference.
constexpr const char* kMouseModeTitle = "Value Box/Time Control Mode";
constexpr const char* kMouseModePath[] = {"Editing", "Controls"};
constexpr const char* kMouseModeSection = "UValueBox";
constexpr const char* kMouseModeKey = "Mouse Mode";

// Constant-initialized, so it is already null when the hook below is constructed. While it stays
// null, registerMouseModePreference offers nothing.
UValueBox::PreferenceRegistration preferenceRegistration = nullptr;

FInitializer mouseModePreferenceHook(&UValueBox::registerMouseModePreference, "UValueBox", nullptr);

// The local reference is dropped on return, so the caller's reference is what keeps the new value
// alive.
CmRef<UValue> integerValue(int32_t initial, int32_t minimum, int32_t maximum)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
    value->setValue(initial);
    return CmRef<UValue>::retain(value.get());
}

// Whole milliseconds, rounded down: 1,999,999 ns gives 1.
uint64_t nowMs()
{
    return PlatformClock::nowNanos() / 1000000u;
}

}  // namespace

// The index is the mouse mode, so the order must match MouseMode. constinit makes the table ready
// before any start-up hook can read it.
constinit UTranslatableText UValueBox::mouseModeTexts[3] = {{"Text Input on Left-Click"},
                                                            {"Increment/Decrement on Left/Right-Click"},
                                                            {"Increment/Decrement on Left-Click and Drag"}};

// The temporary reference from integerValue lives until the base constructor returns, so the base
// must take its own hold on the value by then.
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

// Called from the constructor bodies and not from the base, because virtual calls such as
// updateSize reach this class's versions only once the base part is built.
void UValueBox::finishConstruction()
{
    if (!getName().isEmpty() && !(getOptions() & kSizeDisplay))
        sizeToFit(0, 0);
    // Needed even after sizeToFit, which may have changed the frame, and the fit is skipped for a
    // box without a title or with kSizeDisplay.
    updateSize();
    cell.bind(this, getValue());
    cell.setFlag(UTextEditCell::kCloseWindow, (getOptions() & kCloseWindow) != 0);
    setWantsFocus(true);
    setFlag(kTakesSecondaryClick, true);
}

// Returns null when copiesOwnClass refuses the object, so callers must check. The copy is
// constructed with this box's own value object, not with a duplicate of it.
CmObject* UValueBox::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UValueBox* self = const_cast<UValueBox*>(this);
    UValueBox* copy = new UValueBox(getRect(), self->getOptions(), getValue(), getName().text(), getFieldWidth());
    copyDisplayPartTo(*copy);
    // The copy's cell is its own, bound to the copy, with no editor open.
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

// Handing back the previous registration lets a caller restore it later.
UValueBox::PreferenceRegistration UValueBox::setPreferenceRegistration(PreferenceRegistration registration)
{
    PreferenceRegistration previous = preferenceRegistration;
    preferenceRegistration = registration;
    return previous;
}

// Having no registry is not a failure, so the result is true either way. The list is held here by
// a local reference only; a registry that keeps it must retain it.
bool UValueBox::registerMouseModePreference()
{
    if (!preferenceRegistration)
        return true;
    CmRef<UStringListValue> choices = CmRef<UStringListValue>::adopt(new UStringListValue());
    for (UTranslatableText& choice : mouseModeTexts)
        choices->addString(getTranslatedText(choice));
    // Selects the current mode's entry, as list positions and mode numbers are the same.
    choices->setValue(getMouseMode());
    preferenceRegistration(*choices, kMouseModeTitle, kMouseModePath, int32_t(std::size(kMouseModePath)),
                           kMouseModeSection, kMouseModeKey, kMouseModeTag, &linkValueBoxMouseMode);
    return true;
}

// Wheel, click stepping, drag stepping and the arrows consult this to swap direction. The keyboard
// and the third button do not.
bool UValueBox::isReversed()
{
    return (getValue()->getSubType() & kReversedSubType) != 0;
}

int32_t UValueBox::arrowWidth()
{
    return (getOptions() & kLed) ? kLedArrowWidth : kArrowWidth;
}

int32_t UValueBox::fieldBorder()
{
    UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(kFieldBorderMetric) : 0;
}

// Calls must come in pairs around a change. Values that do not use edit bracketing are left alone,
// so callers need not check. The controller is told after the begin as well as after the end.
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
    // A range of exactly 149 still moves by units; 150 moves by share.
    if (!value->isUnitStepping() && value->getMax() - value->getMin() > kUnitRangeLimit)
    {
        // Works on the 0..1 position, not the value: from 0.50, n = 1 goes to 0.51 and n = -3 to
        // 0.47. The clamp makes a step from 0.995 stop at 1.
        const float position = std::clamp(value->getNormalized() + static_cast<float>(n) * kStepShare, 0.0f, 1.0f);
        value->setNormalized(position);
        value->notifyController();
        return;
    }
    // Steps one unit at a time, |n| times; n = 0 changes nothing.
    for (int32_t i = 0; i < std::abs(n); ++i)
        if (n < 0)
            value->decrement();
        else
            value->increment();
}

// The order sets the priority: hiding a disabled value wins even over an open editor, and the
// editor's unfinished text wins over the stored value.
void UValueBox::getDisplayText(FString& out)
{
    if ((getOptions() & kHideInactive) && !getValue()->isEnabled())
        out.assignCString("");
    else if (cell.isEditing())
        cell.getText(out);
    else
        getValue()->toString(out);
}

// The cell leaves the old value before the base swaps it. It is then set again from getValue(), so
// that cell and box end on the same object whatever the base keeps.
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
        // The message still counts as handled here, so a disabled box or a horizontal wheel does
        // not pass it on to the base.
        if (!getValue()->isEnabled() || message->getInt("Axis") == kHorizontalAxis)
            return 1;
        int64_t distance = message->getInt("Distance");
        if (isReversed())
            distance = -distance;
        bracket(true);
        // Only the sign of the distance matters: a distance of 5 makes one step, as 1 does.
        stepValue(distance > 0 ? 1 : -1);
        bracket(false);
        return 1;
    }
    return UTextDisplay::handleMessage(message);
}

void UValueBox::update(CmObject* subject, int32_t message)
{
    // The bar lies outside the field's rectangle, so it is painted here directly. This comes
    // before the base's update because drawValueBar also fills the field's background.
    if (subject == getValue() && message == UValue::kChanged && (getOptions() & kHorizValueBar) && isVisible())
    {
        UDrawPort port(this);
        port.enterClientArea();
        drawValueBar(port);
    }
    UTextDisplay::update(subject, message);
}

bool UValueBox::drawBackground(const FTypes::Rect&)
{
    const uint32_t options = getOptions();
    const bool arrows = !(options & kNoUpDown);
    const bool led = (options & kLed) != 0;
    // Nothing surrounds the field in this case, so no draw port is opened.
    if (!arrows && !(options & (kBorder | kHorizValueBar)) && getName().isEmpty())
        return true;
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    port.enterClientArea();
    URect r = getSize();
    if (options & kHorizValueBar)
        r.bottom += kValueBarHeight;
    // With kLed the frame encloses the arrows too. They go first because they fill their own
    // background, which would otherwise cover the frame's right side.
    if (arrows && led)
    {
        r.right += kLedArrowWidth;
        drawArrows(port, 0);
    }
    if (options & kBorder)
    {
        if (led)
        {
            port.setPen(UPen::UPenFromColor(getTextFont()->getColor()));
            port.frameRect(r);
        }
        else
        {
            // A negative inset grows the rectangle, so the frame is drawn around the field and not
            // over its text.
            r.inset(-fieldBorder());
            scheme->drawElement(
                port, r, getValue()->isEnabled() ? int32_t(UScheme::kTextFieldFrame) : kInactiveListFrame, nullptr);
        }
    }
    if (arrows && !led)
        drawArrows(port, 0);
    if (options & kHorizValueBar)
        drawValueBar(port);
    // The plain arrows stand outside the border, so their width is added only after the frame is
    // drawn, to place the title past them.
    if (arrows && !led)
        r.right += kArrowWidth;
    if (!getName().isEmpty())
        drawLabel(port, r);
    return true;
}

void UValueBox::drawArrows(UDrawDevice& port, int32_t pressed)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    const uint32_t options = getOptions();
    const bool led = (options & kLed) != 0;
    const URect& field = getSize();
    URect a(field.left, field.top, field.right + arrowWidth(), field.bottom);
    if (options & kBorder)
        a.inset(-(fieldBorder() - 1));
    // Set after the inset, which also moved the left edge; the gap to the field stays 3 pixels
    // whatever the border is.
    a.left = led ? field.right : field.right + kArrowGap;
    // For a = (53, 0, 63, 17): m = 8, cx = 58, yu = 4 and yd = 12. The up arrow then fills rows 2
    // to 4 and the down arrow rows 11 to 13.
    const int32_t m = (a.top + a.bottom) / 2;
    const int32_t cx = a.left + (a.right - a.left) / 2;
    const int32_t yu = a.top + (m - a.top) / 2;
    const int32_t yd = m + (a.bottom - m) / 2;
    const URect up(a.left, a.top, a.right, m);
    const URect down(a.left, m, a.right, a.bottom);
    UColor arrowColor = UColor::UColorNamed(UColor::kBlack);
    if (led)
    {
        if (!(options & kTransparent))
        {
            URect back = a;
            if (options & kHorizValueBar)
                back.insetSides(0, -4, 0, -4);
            port.setBrush(*getBackgroundBrush());
            port.fillRect(back);
        }
        arrowColor = UUpDownBox::getLedGadgetColor();
    }
    else
    {
        port.setBrush(*scheme->getBrush(kButtonFaceBrush));
        port.fillRect(a);
        scheme->drawElement(port, up, pressed == 1 ? kBevelButtonPressed : kBevelButton, nullptr);
        scheme->drawElement(port, down, pressed == 2 ? kBevelButtonPressed : kBevelButton, nullptr);
        // Without an inactive pen in the scheme the arrows of a disabled box stay black.
        if (!getValue()->isEnabled())
            if (const UPen* inactive = scheme->getPen(kLabelInactivePen))
                arrowColor = inactive->getColor();
    }
    // Each arrow is three pixel rows, the tip a single pixel and the base
    // five wide next to the middle. A row covers both its end columns, so
    // it is filled as a one-pixel-high rectangle: a stroked line of the
    // same ends would leave the tip out and blur the row's ends.
    const int32_t rows[][3] = {{cx, cx, yu - 2},         {cx - 1, cx + 1, yu - 1}, {cx - 2, cx + 2, yu},
                               {cx - 2, cx + 2, yd - 1}, {cx - 1, cx + 1, yd},     {cx, cx, yd + 1}};
    port.setBrush(UBrush::UBrushFromColor(arrowColor));
    for (const auto& row : rows)
        port.fillRect(URect(row[0], row[2], row[1] + 1, row[2] + 1));
}

// Starts from the field, grown with a border so that the track clears the frame, and takes the
// 7-pixel strip below its bottom edge. Trimming 1 pixel above and 4 below leaves a track 2 pixels
// high.
URect UValueBox::getValueBarRect()
{
    URect b = getSize();
    if (getOptions() & kBorder)
        b.inset(-(fieldBorder() - 1));
    b.right -= 1;
    b.top = b.bottom;
    b.bottom += kValueBarHeight;
    b.insetSides(1, 1, 1, 4);
    return b;
}

URect UValueBox::getHandleRect()
{
    const URect b = getValueBarRect();
    const float position = std::clamp(getValue()->getNormalized(), 0.0f, 1.0f);
    // The handle's own width is taken off the travel, so it stays inside the track at both ends.
    // With a track from 1 to 48 the travel is 44, and position 0.5 puts the left edge at 1 + 22 =
    // 23.
    const int32_t left = b.left + int32_t(std::lround(position * float(b.right - b.left - kHandleWidth)));
    return URect(left, b.top, left + kHandleWidth, b.bottom);
}

void UValueBox::drawValueBar(UDrawDevice& port)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    const uint32_t options = getOptions();
    if (!(options & kTransparent))
    {
        URect back = getSize();
        // Grows the field by the same 2 and 4 pixels that updateSize took off. The fill covers the
        // field itself, so its text has to be painted afterwards.
        back.insetSides(0, -2, 0, -4);
        port.setBrush(*getBackgroundBrush());
        port.fillRect(back);
    }
    UColor trackColor;
    UColor handleColor;
    UColor barColor;
    scheme->getSkinColor("valuebarback", kGreen, trackColor);
    scheme->getSkinColor("valuebarhandle", kGreen, handleColor);
    scheme->getSkinColor("valuebar", kGreen, barColor);
    const URect b = getValueBarRect();
    const URect handle = getHandleRect();
    port.setBrush(UBrush::UBrushFromColor(trackColor));
    port.fillRect(b);
    URect filled(b.left, b.top, handle.left, b.bottom);
    if (options & kBilinear)
    {
        // The handle's left edge at position 0.5, computed as in getHandleRect. For a track from 1
        // to 48 it is 23: a handle at 45 fills 23 to 45, and one at 1 fills 4 to 23.
        const int32_t centre = b.left + (b.right - b.left - kHandleWidth) / 2;
        filled = handle.left > centre ? URect(centre, b.top, handle.left, b.bottom)
                                      : URect(handle.right, b.top, centre, b.bottom);
    }
    port.setBrush(UBrush::UBrushFromColor(barColor));
    port.fillRect(filled);
    port.setBrush(UBrush::UBrushFromColor(handleColor));
    port.fillRect(handle);
}

// When the cell reports that it has refreshed itself, the base's painting is skipped.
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
    // Converts the point in place; the pop-up is given a screen position.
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
    // The first step is due at once, so even the shortest click changes the value.
    uint64_t next = nowMs();
    for (;;)
    {
        const uint64_t now = nowMs();
        if (now >= next)
        {
            stepValue(step);
            // Counted from now and not from the previous due time, so a slow pass is not followed
            // by a burst of catch-up steps. Once the table runs out its last delay repeats: steps
            // fall at about 0, 300, 400, 430 and 460 ms.
            next = now + kClickDelaysMs[std::min(repeats, std::size(kClickDelaysMs) - 1)];
            ++repeats;
        }
        // Events are pumped before the button is tested, so a release can be noticed in this pass.
        // The guard can end the loop as well.
        pumpEvents();
        if (!isMouseButtonDown() || !guard.pass())
            break;
    }
    bracket(false);
}

// No timer here: the speed is that of the loop's passes. Steps are single units even for wide
// ranges, as stepValue is not used.
void UValueBox::continuousStepping(const FTypes::Point& where)
{
    bracket(true);
    PlatformInputScript::TrackingGuard guard;
    FTypes::Point current = where;
    bool upwards = true;
    for (;;)
    {
        // Level with the click the last direction goes on.
        if (current.y < where.y)
            upwards = true;
        else if (current.y > where.y)
            upwards = false;
        const int32_t steps = (getModifierFlags() & UKeyCode::kShift) ? 2 : 1;
        for (int32_t step = 0; step < steps; ++step)
        {
            if (upwards)
                getValue()->increment();
            else
                getValue()->decrement();
        }
        pumpEvents();
        if (!isMouseButtonDown() || !guard.pass())
            break;
        getMousePosition(current);
    }
    bracket(false);
}

// Movement is gathered in acc, upwards positive, and paid out at one step per 3 pixels. The first
// movement gives one step whatever its length, for an immediate response, and its pixels stay in
// acc. Up 1 pixel: one step, acc 1. Up 4 more: acc 5, one step, 2 left. Up 1 more: acc 3, one
// step, 0 left.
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
            // Only the step is flipped. acc keeps the mouse's direction, so the remainder stays
            // valid.
            if (isReversed())
                step = -step;
            if (step != 0)
            {
                stepValue(step);
                // The remainder keeps its sign (-5 leaves -2), so slow drags lose no pixels.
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

// The tests run from the most specific to the most general: value bar, Option click, third button,
// mouse mode, pop-up options, then text entry. An earlier match hides the later ones. False means
// the click was not used.
bool UValueBox::onMouseDown(const FTypes::Point& where)
{
    UValue* value = getValue();
    if (!value->isEnabled() || checkResetToDefault())
        return true;
    // The handlers below pump events, during which the box could be given another value; this
    // reference keeps the old one alive until they return.
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    const int32_t buttons = getMouseButtons();
    const bool secondary = (buttons & kSecondaryButton) != 0;
    const uint32_t options = getOptions();
    if ((options & kHorizValueBar) && (buttons & kPrimaryButton) && where.y >= getHeight() - kValueBarReach)
    {
        // In touch mode a press on the bar is declined here; onFrameMouseDown accepts it on the
        // handle alone.
        if (USlider::getSliderMode() == USlider::kModeTouch)
            return false;
        openPopupSlider(true);
        return true;
    }
    // Compared and not masked, so Option together with another modifier does not open the slider.
    if ((getModifierFlags() == UKeyCode::kOption) && !(options & kNoSlider))
    {
        openPopupSlider(false);
        return true;
    }
    if (buttons & kThirdButton)
    {
        continuousStepping(where);
        return true;
    }
    const int32_t mouseMode = getMouseMode();
    if (mouseMode == kClickStepping || mouseMode == kDragStepping)
    {
        if (mouseMode == kDragStepping && secondary)
            return startTextEntry();
        UCarbonEventHandler* events = UCarbonEventHandler::get();
        // wantsFocus refuses in the stepping modes, so a double click asks the controller for the
        // focus directly, and does not step.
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
        // If both pop-up options are set, the vertical one wins.
        openPopupSlider((options & kPopupVertiSlider) == 0);
        return true;
    }
    if (secondary)
        return false;
    return startTextEntry();
}

// Takes frame coordinates and returns the same 0, 1 or 2 that drawArrows takes as pressed. The
// right and bottom limits are exclusive: at height 17, y 0 to 7 is up and 8 to 16 is down.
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
        // Repaints only when the pointer enters, leaves or changes arrows, not on each pass.
        if (p != shown)
        {
            showArrowsPressed(p);
            shown = p;
        }
        const uint64_t now = nowMs();
        if (now >= next)
        {
            // Off the arrows the timer keeps running but nothing changes; sliding back on resumes
            // at the next tick. Each step is its own edit, unlike in the field's stepping loops.
            if (p != 0)
            {
                bracket(true);
                // True for up on a normal value and for down on a reversed one.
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
    showArrowsPressed(0);
    return true;
}

void UValueBox::showArrowsPressed(int32_t pressed)
{
    // drawArrows ignores the pressed state with kLed, so a repaint would show no difference.
    if ((getOptions() & kLed) || !isVisible())
        return;
    UDrawPort port(this);
    port.enterClientArea();
    drawArrows(port, pressed);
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
    if (getOptions() & kHorizValueBar)
    {
        const URect& field = getSize();
        URect bar(1, field.bottom, field.right - field.left - 1, field.bottom + kValueBarHeight);
        if (getOptions() & kBorder)
            bar.inset(-(fieldBorder() - 1));
        // In touch mode the press must hit the handle; otherwise the whole bar will do.
        const URect target = USlider::getSliderMode() == USlider::kModeTouch ? getHandleRect() : bar;
        if (target.pointInside(where))
        {
            CmRef<UValue> held = CmRef<UValue>::retain(getValue());
            openPopupSlider(true);
            return true;
        }
    }
    return false;
}

// Stepping keys are matched before the cell sees them, so they step the value even while the
// editor is open. Modifiers must match exactly: Shift with an arrow key goes to the cell.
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
    // A page key makes ten unit steps inside one bracket, so they form a single edit.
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
    // Key releases count as used only while the editor is open.
    return cell.isEditing();
}

// Gaining the focus opens the editor through onFocus, so the focus is refused wherever a click
// means something else: in the stepping modes, with a pop-up option, or on the value bar.
bool UValueBox::wantsFocus()
{
    if (!UTextDisplay::wantsFocus() || getMouseMode() != kTextInput)
        return false;
    if (getOptions() & (kPopupSlider | kPopupVertiSlider))
        return false;
    if (!(getOptions() & kHorizValueBar) || !(getMouseButtons() & kPrimaryButton))
        return true;
    // A primary click on the value bar opens the pop-up, not the editor.
    UController* controller = UController::get();
    if (!controller)
        return true;
    FTypes::Point click = controller->getLastMousePosition();
    screenToLocal(click);
    // The counterpart of the bar test in onMouseDown; the two limits must change together.
    return click.y < getHeight() - kValueBarReach;
}

void UValueBox::onFocus()
{
    // Set before beginEdit, so the editor opens with the right navigation setting.
    cell.setFlag(UTextEditCell::kNoNavigation, (getOptions() & kNoNavigation) != 0);
    cell.beginEdit(*getTextFont(), *getBackgroundBrush(), getAlignment());
}

void UValueBox::onLostFocus()
{
    cell.endEdit();
}

// The margins are ignored. Without kLed, a 40-pixel field, a 30-pixel title and a border of 2 give
// 40 + 30 + 4 + 2 * 2 + 13 = 91.
bool UValueBox::sizeToFit(int32_t, int32_t)
{
    if (getName().isEmpty())
        return true;
    const uint32_t options = getOptions();
    const bool led = (options & kLed) != 0;
    // Brings the field up to date with the frame before getWidth is read.
    updateSize();
    int32_t titleWidth = 0;
    if (UScheme* scheme = getScheme())
        titleWidth = UFont::measureTextWidth(*scheme->getFont(led ? kSmallLabelFont : kLabelFont), getName().text());
    int32_t width = getWidth() + titleWidth + kTitleGap;
    width += led ? kLedArrowWidth : 2 * fieldBorder() + kArrowWidth;
    const URect& frame = getRect();
    const int32_t height = frame.bottom - frame.top + ((options & kHorizValueBar) ? kValueBarHeight : 0);
    if (width == frame.right - frame.left && !(options & kHorizValueBar))
        return true;
    const FTypes::Rect fitted(frame.left, frame.top, frame.left + width, frame.top + height);
    // A parent places the box itself; without one the frame is set directly.
    if (UView* parent = getParent())
        return parent->placeChild(this, fitted, isVisible());
    return setRect(fitted, false);
}

// The base call must come first: it supplies a fresh rectangle, so repeated calls do not take the
// arrows off twice. A width of 100 becomes 87, or 93 with kLed.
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
