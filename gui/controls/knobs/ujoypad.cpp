/*
 * Shows and edits two values with one square handle. The pad registers as a dependent of both
 * values, and a change comes back through update to redrawRect, which erases the handle where it
 * was last drawn and draws it at its new place. The mouse and wheel code does not paint: it writes
 * to the values between beginEdit and endEdit. Skins create pads through createFromSkin, which
 * picks the bitmap version when either bitmap is found.
 */
#include "gui/controls/knobs/ujoypad.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/controls/knobs/ubitmapjoypad.h"
#include "gui/drawing/ubrush.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(UJoyPad, UControl, nullptr, 0)

namespace
{

constexpr int32_t kButtonFaceBrush = 0;
constexpr int32_t kButtonFaceElement = 4;
constexpr int32_t kInactiveListFrameElement = 8;

// This is a plain substring search, so the word is found anywhere in the text. Null text holds no
// word.
bool hasWord(const char* text, const char* word)
{
    return text && std::strstr(text, word) != nullptr;
}

FInitializer joyPadInitializer(&UJoyPad::registerControlClass, "UJoyPad", nullptr);

float normalizedOf(UValue* value, bool reversed)
{
    // The null test comes before the reversal, so a missing value gives 0 even on a reversed axis.
    // Otherwise a reversed 0.3 is shown as 0.7.
    if (!value)
        return 0.0f;
    const float n = value->getNormalized();
    return reversed ? 1.0f - n : n;
}

}  // namespace

// The base control gets no value of its own. The drawn positions are set here so that the first
// redrawRect has an old rectangle to compare with. The virtual resetHandleSize reaches this
// class's version during construction, so a subclass must set its own handle size afterwards.
UJoyPad::UJoyPad(const FTypes::Rect& frame, UValue* x, UValue* y, uint32_t style)
    : UControl(frame, nullptr, nullptr), style(style), xValue(x), yValue(y)
{
    if (xValue)
        xValue->addDependent(this);
    if (yValue)
        yValue->addDependent(this);
    drawnX = shownX();
    drawnY = shownY();
    resetHandleSize();
}

UJoyPad::UJoyPad() = default;

// The values can outlive the pad, and without this they would go on notifying a destroyed object.
// A value that was destroyed first has already been set to null by forget.
UJoyPad::~UJoyPad()
{
    if (xValue)
        xValue->removeDependent(this);
    if (yValue)
        yValue->removeDependent(this);
}

CmObject* UJoyPad::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The copy works on the same two value objects and becomes a further dependent of each. Handle
    // size and home are not constructor arguments, so they are copied below.
    UJoyPad* copy = new UJoyPad(getRect(), xValue, yValue, style);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->handleSize = handleSize;
    copy->homeX = homeX;
    copy->homeY = homeY;
    return copy;
}

// ----- skin class ----------------------------------------------------------------------

uint32_t UJoyPad::styleFromText(const char* text)
{
    // The words combine: "border transparent" gives 0x8000 | 0x100 = 0x8100. Unknown words and
    // null text add no bits.
    uint32_t bits = 0;
    if (hasWord(text, "border"))
        bits |= kBorder;
    if (hasWord(text, "transparent"))
        bits |= kTransparent;
    if (hasWord(text, "notUseXReversed"))
        bits |= kNotUseXReversed;
    if (hasWord(text, "notUseYReversed"))
        bits |= kNotUseYReversed;
    return bits;
}

UView* UJoyPad::createFromSkin(FViewNode* node, IController* controller)
{
    FControlNode* control = dynamic_cast<FControlNode*>(node);
    if (!control)
        return nullptr;
    // Without a controller both values are null. Such a pad draws its background but no handle,
    // since draw needs both values.
    UValue* x = controller ? controller->getValue(control->getAttributeText("xvalue")) : nullptr;
    UValue* y = controller ? controller->getValue(control->getAttributeText("yvalue")) : nullptr;
    const uint32_t bits = styleFromText(control->getAttributeText("style"));
    UIDescription* description = UIWizard::getCurrentOrShared()->peekDescription();
    UBitmap* background = nullptr;
    UBitmap* handle = nullptr;
    if (description)
    {
        const char* backgroundName = control->getAttributeText("background");
        const char* handleName = control->getAttributeText("handle");
        // The first character is read directly, so the attribute text must not be null. An empty
        // name means no bitmap.
        background = *backgroundName ? description->getBitmap(backgroundName) : nullptr;
        handle = *handleName ? description->getBitmap(handleName) : nullptr;
    }
    if (!background && !handle)
        return new UJoyPad(node->getRect(), x, y, bits);
    UPoint offset(0, 0);
    int32_t ox = 0;
    int32_t oy = 0;
    // Both numbers must be read: "12,-4" gives (12, -4), while "12" or empty text leaves (0, 0).
    if (std::sscanf(control->getAttributeText("offset"), "%d,%d", &ox, &oy) == 2)
        offset = UPoint(ox, oy);
    return new UBitmapJoyPad(node->getRect(), x, y, handle, background, offset, bits);
}

bool UJoyPad::registerControlClass()
{
    // The check makes repeated calls harmless and keeps a class already registered under this
    // name.
    if (!UIWizard::isControlClassRegistered(kClassName))
        UIWizard::registerControlClass(kClassName, &createFromSkin);
    return true;
}

// ----- geometry ------------------------------------------------------------------------

bool UJoyPad::xReversed()
{
    // An axis is reversed when its value carries the hint and the style does not switch the hint
    // off.
    return xValue && !(style & kNotUseXReversed) && (xValue->getSubType() & kReversedSubType);
}

bool UJoyPad::yReversed()
{
    return yValue && !(style & kNotUseYReversed) && (yValue->getSubType() & kReversedSubType);
}

float UJoyPad::shownX()
{
    return normalizedOf(xValue, xReversed());
}

float UJoyPad::shownY()
{
    return normalizedOf(yValue, yReversed());
}

void UJoyPad::resetHandleSize()
{
    handleSize = kDefaultHandleSize;
    updateSize();
    setWantsFocus(true);
}

void UJoyPad::updateSize()
{
    // With a border, a frame of 100 x 80 gives the rectangle (2, 2, 98, 78), measured from the
    // frame's own corner.
    const int32_t b = (style & kBorder) ? 2 : 0;
    const FTypes::Rect& frame = getRect();
    setSizeRect(FTypes::Rect(b, b, frame.right - frame.left - b, frame.bottom - frame.top - b));
}

void UJoyPad::getHandleRect(URect& out, float nx, float ny)
{
    // The travel is the pad's size less the handle's. In a pad 116 wide with a handle of 16, nx
    // 0.25 gives left 25 and right 42: the rectangle is one pixel wider than the handle. Drawing,
    // erasing and the hit test in drag share this result, so they must keep using the same
    // formula.
    const int32_t left = int32_t(float(getWidth() - handleSize) * nx);
    const int32_t top = int32_t(float(getHeight() - handleSize) * ny);
    out = URect(left, top, int32_t(float(left + handleSize) + 1.0f), int32_t(float(top + handleSize) + 1.0f));
}

void UJoyPad::setHome(float nx, float ny)
{
    homeX = nx;
    homeY = ny;
}

void UJoyPad::setHomeValues(int32_t x, int32_t y)
{
    // With a range of 0 to 200, x 50 gives a home of 0.25. Home is kept in the value's own
    // direction, before any reversal, and is not clamped. The range test prevents a division by
    // zero.
    if (xValue && xValue->getMax() != xValue->getMin())
        homeX = float(x - xValue->getMin()) / float(xValue->getMax() - xValue->getMin());
    if (yValue && yValue->getMax() != yValue->getMin())
        homeY = float(y - yValue->getMin()) / float(yValue->getMax() - yValue->getMin());
}

// ----- drawing -------------------------------------------------------------------------

bool UJoyPad::drawBackground(const FTypes::Rect&)
{
    if (!(style & kBorder))
        return true;
    UDrawPort port(this);
    port.enterClientArea();
    if (UBrush* background = getBackground())
        port.setBrush(*background);
    port.fillRect(getFrameBounds());
    if (UScheme* scheme = getScheme())
        scheme->drawElement(port, getFrameBounds(), kInactiveListFrameElement, nullptr);
    return true;
}

bool UJoyPad::draw(const FTypes::Rect& update)
{
    UDrawPort port(this);
    drawBackground(port, URect(update.left, update.top, update.right, update.bottom), false);
    if (xValue && yValue)
    {
        const float nx = shownX();
        const float ny = shownY();
        URect handle;
        getHandleRect(handle, nx, ny);
        drawHandle(port, handle, false);
        // The positions are stored as painted, because redrawRect must later erase exactly this
        // rectangle even though the values have moved on.
        drawnX = nx;
        drawnY = ny;
    }
    return true;
}

void UJoyPad::drawBackground(UDrawPort& port, const URect& rect, bool whole)
{
    if ((style & kTransparent) && !whole)
        return;
    if (UBrush* background = getBackground())
        port.setBrush(*background);
    port.fillRect(rect);
}

void UJoyPad::drawHandle(UDrawPort& port, const URect& handle, bool)
{
    URect face = handle;
    // The face lies one pixel inside the handle rectangle, so erasing the full rectangle covers
    // it.
    face.inset(1);
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    if (UBrush* brush = scheme->getBrush(kButtonFaceBrush))
        port.setBrush(*brush);
    port.fillRect(face);
    scheme->drawElement(port, face, kButtonFaceElement, nullptr);
}

bool UJoyPad::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    if (isDrawingDeferred())
    {
        invalidateRect(rect);
        return true;
    }
    // A transparent pad cannot erase the handle with its own background, so the window has to
    // render what lies behind it.
    if (style & kTransparent)
    {
        invalidateRect(rect);
        renderWindowNow();
        return true;
    }
    URect old;
    getHandleRect(old, drawnX, drawnY);
    const float nx = shownX();
    const float ny = shownY();
    URect next;
    getHandleRect(next, nx, ny);
    // Small value changes may land on the same pixels. With 100 pixels of travel for 1000 steps,
    // many steps leave the rectangle as it was, and nothing needs painting.
    if (old.equals(next))
        return true;
    UDrawPort port(this);
    // The erase must come first, since the old and new rectangles can overlap. Passing true for
    // whole makes the background paint even where the style would skip it.
    drawBackground(port, old, true);
    drawHandle(port, next, true);
    drawnX = nx;
    drawnY = ny;
    return true;
}

// ----- values ----------------------------------------------------------------------------

void UJoyPad::forget(UValue*& value)
{
    value->removeDependent(this);
    value = nullptr;
}

void UJoyPad::update(CmObject* subject, int32_t message)
{
    UControl::update(subject, message);
    if (!subject || (subject != xValue && subject != yValue))
        return;
    if (message == UValue::kDestroyed)
    {
        // One value may serve both axes, so both tests run. Each forget then undoes one of the two
        // registrations made in the constructor, and the null pointer keeps later code off the
        // dying value.
        if (subject == xValue)
            forget(xValue);
        if (subject == yValue)
            forget(yValue);
        return;
    }
    redrawRect(FTypes::Rect(0, 0, getWidth(), getHeight()));
}

void UJoyPad::wheel(UValue* value, float delta)
{
    if (!value || !value->isEnabled())
        return;
    // The pad holds no reference of its own, so this one keeps the value alive if a notification
    // makes its owner let go of it.
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    value->beginEdit();
    value->setValueAndNotify(value->getValue());
    // The clamp stops at the ends: 0.995 plus 0.01 gives 1.0.
    value->setNormalized(std::clamp(value->getNormalized() + delta, 0.0f, 1.0f));
    value->setValueAndNotify(value->getValue());
    value->endEdit();
}

int32_t UJoyPad::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Wheel"))
        return UControl::handleMessage(message);
    const int32_t modifiers = getModifierFlags();
    int64_t axis = message->getInt("Axis");
    // Axis 0 leaves the choice to the command key: horizontal when it is held, else vertical.
    if (axis == 0)
        axis = (modifiers & UKeyCode::kCommand) ? kHorizontalAxis : kVerticalAxis;
    // A distance of 3 moves the value by 0.03 of its range, or by 0.006 with shift.
    const float step =
        float(message->getInt("Distance")) * ((modifiers & UKeyCode::kShift) ? kFineWheelStep : kWheelStep);
    // The horizontal wheel edits y with its sign flipped, and any other axis edits x. The message
    // counts as handled even if the value is missing or disabled.
    if (axis == kHorizontalAxis)
        wheel(yValue, -step);
    else
        wheel(xValue, step);
    return 1;
}

// ----- mouse -----------------------------------------------------------------------------

bool UJoyPad::onMouseDown(const FTypes::Point& where)
{
    // The click is swallowed only when both values exist and are disabled. With one still enabled,
    // the drag goes on and edits that one alone.
    if (xValue && yValue && !xValue->isEnabled() && !yValue->isEnabled())
        return true;
    const int32_t modifiers = getModifierFlags();
    if (modifiers & UKeyCode::kCommand)
    {
        const float home[2] = {homeX, homeY};
        UValue* values[2] = {xValue, yValue};
        for (int32_t i = 0; i < 2; ++i)
        {
            UValue* value = values[i];
            // Each axis is judged separately, so one that is disabled or already at home gets no
            // edit.
            if (!value || !value->isEnabled() || value->getNormalized() == home[i])
                continue;
            CmRef<UValue> held = CmRef<UValue>::retain(value);
            value->beginEdit();
            value->setNormalizedValue(value->getNormalized(), true);
            value->setNormalizedValue(home[i], true);
            value->endEdit();
        }
        return true;
    }
    drag(where, modifiers);
    return true;
}

void UJoyPad::drag(const FTypes::Point& where, int32_t modifiers)
{
    FTypes::Point p;
    getMousePosition(p);
    // By default the handle is gripped at its centre, which makes a click beside it centre the
    // handle on the mouse.
    FTypes::Point grab(handleSize / 2, handleSize / 2);
    URect handle;
    getHandleRect(handle, shownX(), shownY());
    UView* window = getWindow();
    if (handle.pointInside(p))
    {
        // A click on the handle moves nothing unless the mouse is dragged.
        UController* controller = UController::get();
        if (!controller || !controller->detectDrag() || getWindow() != window)
            return;
        // Gripped on the handle, the distance from its corner is kept, so the handle does not jump
        // when the drag starts.
        grab = FTypes::Point(p.x - handle.left, p.y - handle.top);
    }
    (void)where;
    // The loop below pumps events, which may run code that releases the values, so both are held
    // until the drag ends.
    CmRef<UValue> holdX = CmRef<UValue>::retain(xValue);
    CmRef<UValue> holdY = CmRef<UValue>::retain(yValue);
    const float xMin = xValue ? float(xValue->getMin()) : 0.0f;
    const float xMax = xValue ? float(xValue->getMax()) : 0.0f;
    const float yMin = yValue ? float(yValue->getMin()) : 0.0f;
    const float yMax = yValue ? float(yValue->getMax()) : 0.0f;
    const int32_t spanX = getWidth() - handleSize;
    const int32_t spanY = getHeight() - handleSize;
    // Value units per pixel: a range of 0 to 1000 over 200 pixels of travel gives 5. A handle as
    // large as the pad gives 0 instead of a division by zero.
    const float unitX = spanX > 0 ? (xMax - xMin) / float(spanX) : 0.0f;
    const float unitY = spanY > 0 ? (yMax - yMin) / float(spanY) : 0.0f;
    const float x0 = xValue ? float(xValue->getValue()) : 0.0f;
    const float y0 = yValue ? float(yValue->getValue()) : 0.0f;
    float sx = x0;
    float sy = y0;
    FTypes::Point base = p;
    float lx = x0;
    float ly = y0;
    const bool reverseX = xReversed();
    const bool reverseY = yReversed();
    for (UValue* value : {xValue, yValue})
        if (value && value->isEnabled())
        {
            value->beginEdit();
            value->setValueAndNotify(value->getValue());
        }

    PlatformInputScript::TrackingGuard guard;
    int32_t m = modifiers;
    while (true)
    {
        float newX = 0.0f;
        float newY = 0.0f;
        // Shift alone moves relative to the last normal position, kept in base, sx and sy. At 5
        // units per pixel, 10 pixels add 5 units instead of 50. Shift with option takes the other
        // branch and moves at full speed.
        if (m == UKeyCode::kShift)
        {
            newX = sx + (reverseX ? -1.0f : 1.0f) * unitX * float(p.x - base.x) * 0.1f;
            newY = sy + (reverseY ? -1.0f : 1.0f) * unitY * float(p.y - base.y) * 0.1f;
        }
        else
        {
            newX = reverseX ? xMax - float(p.x - grab.x) * unitX : xMin + float(p.x - grab.x) * unitX;
            newY = reverseY ? yMax - float(p.y - grab.y) * unitY : yMin + float(p.y - grab.y) * unitY;
            base = p;
            sx = newX;
            sy = newY;
        }
        newX = std::clamp(newX, xMin, xMax);
        newY = std::clamp(newY, yMin, yMax);
        // The held axis goes back to its value at the start of the drag, not to its latest one.
        // This comes after the clamp and overrides it.
        if (m == UKeyCode::kOption)
            newY = y0;
        else if (m == (UKeyCode::kShift | UKeyCode::kOption))
            newX = x0;
        // Only a changed position is sent, and the fraction is cut off: 12.7 is sent as 12. The
        // comparison uses the uncut number, so the same integer may be sent twice.
        if (newX != lx)
        {
            if (xValue && xValue->isEnabled())
                xValue->setValueAndNotify(int32_t(newX));
            lx = newX;
        }
        if (newY != ly)
        {
            if (yValue && yValue->isEnabled())
                yValue->setValueAndNotify(int32_t(newY));
            ly = newY;
        }
        // The button is tested after the first update, so a short click beside the handle still
        // moves it once.
        if (!isMouseButtonDown() || !guard.pass())
            break;
        pumpEvents();
        // Handling events may take the pad out of its window, which ends the drag before the mouse
        // is read again.
        if (getWindow() != window)
            break;
        getMousePosition(p);
        m = getModifierFlags();
    }
    for (UValue* value : {xValue, yValue})
        if (value && value->isEnabled())
        {
            value->endEdit();
            value->setValueAndNotify(value->getValue());
        }
}
