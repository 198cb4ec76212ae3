/*
 * Maps a value to a point on a circle and back, and edits the value by dragging.
 * computeHandlePoint and valueOfPoint are inverses and must agree on radius, start angle and
 * sweep. One mode, shared by all knobs, selects circular, relative or linear dragging, and drag
 * reads it once at its start together with the modifier keys. The mode can come from the stored
 * defaults, a skin or setKnobMode, and of these only setKnobMode stores it.
 */
#include "gui/controls/knobs/uknob.h"

#include <cmath>
#include <cstring>

#include "base/hooks/finitializer.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/drawing/upen.h"
#include "gui/geometry/urect.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/keys/ukeycode.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(UKnob, UControl, nullptr, 0)

namespace
{

int16_t knobMode = UKnob::kCircular;

constexpr int32_t kGray70 = 9;
constexpr int32_t kPenWidth = 3;
constexpr float kPi = 3.14159265358979f;

// Whole-word search: word bounded by the text's ends or by characters that
// cannot stand in a skin word.
bool holdsWord(const char* text, const char* word)
{
    // Hyphen and underscore count as part of a word, so "linear-x" does not hold "linear".
    auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    const size_t length = std::strlen(word);
    // After a rejected hit the search resumes one character further on, so a later whole word is
    // still found.
    for (const char* at = std::strstr(text, word); at; at = std::strstr(at + 1, word))
    {
        const bool startOk = at == text || !inWord(at[-1]);
        const bool endOk = !inWord(at[length]);
        if (startOk && endOk)
            return true;
    }
    return false;
}

void loadModeHook()
{
    UKnob::loadKnobMode();
}

// A skin's "knobmode" changes the mode for this run only: the user's
// stored choice stays as it is.
void setModeFromSkin(int16_t mode)
{
    knobMode = mode;
}

bool registerKnobModeHook()
{
    // The stored mode is read when the pool runs its load hooks, not at this point.
    FDefaultPool::addLoadHook(&loadModeHook);
    return UKnob::registerSkinModeSetter();
}

FInitializer knobModeInitializer(&registerKnobModeHook, "UKnob", nullptr);

}  // namespace

UKnob::UKnob(const FTypes::Rect& frame, uint16_t style, int32_t initial, int32_t minimum, int32_t maximum)
    : UControl(frame, nullptr, initial, minimum, maximum), radius((frame.right - frame.left) / 2), style(style)
{
}

UKnob::UKnob(const FTypes::Rect& frame, uint16_t style, UValue* value)
    : UControl(frame, nullptr, value), radius((frame.right - frame.left) / 2), style(style)
{
}

UKnob::UKnob() = default;

CmObject* UKnob::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UKnob* copy = new UKnob(getRect(), style, getValue());
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    // The radius may have been changed since construction, so the one derived from the frame is
    // overwritten.
    copy->radius = radius;
    return copy;
}

// ----- knob mode ----------------------------------------------------------------------

bool UKnob::registerSkinModeSetter()
{
    setSkinKnobModeSetter(&setModeFromSkin);
    return true;
}

int16_t UKnob::getKnobMode()
{
    return knobMode;
}

void UKnob::setKnobMode(int16_t mode)
{
    knobMode = mode;
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setInt(kModeGroup, kModeKey, mode);
}

bool UKnob::loadKnobMode()
{
    FDefaultPool* pool = FDefaultPool::get();
    int32_t stored = 0;
    // With no pool or no stored entry, the current mode stays as it is.
    if (!pool || !pool->getInt(kModeGroup, kModeKey, &stored))
        return false;
    knobMode = int16_t(stored);
    return true;
}

int16_t UKnob::knobModeFromText(const char* text)
{
    if (!text)
        return kCircular;
    // The skin's word must be spelled exactly like this. Text with neither word falls through to
    // circular.
    if (holdsWord(text, "relativ-circular"))
        return kRelativeCircular;
    if (holdsWord(text, "linear"))
        return kLinear;
    return kCircular;
}

// ----- geometry -----------------------------------------------------------------------

FTypes::Point UKnob::computeHandlePoint(float normalized)
{
    // Angles run clockwise from the top. The normal dial goes from 225 degrees at the lower left
    // to 495 at the lower right; the alpha dial makes a full turn from the bottom. With radius 20,
    // a normalized 0.5 gives the top point (20, 0). Adding 0.5 rounds to the nearest pixel.
    const float a = (style & kAlphaDial) ? kPi + normalized * 2.0f * kPi : 1.25f * kPi + normalized * 1.5f * kPi;
    const float r = float(radius);
    return FTypes::Point(int32_t(std::sin(a) * r + r + 0.5f), int32_t(r - std::cos(a) * r + 0.5f));
}

float UKnob::valueOfPoint(const FTypes::Point& point)
{
    const double dx = double(point.x - radius);
    const double dy = double(radius - point.y);
    double theta = 0.0;
    if (dy != 0.0)
    {
        // The angle now runs counterclockwise from the right. The arc tangent covers only half a
        // turn, so points below the centre get another half. As a share of a turn, u is 0.25 at
        // the top, 0.5 at the left and 0.75 at the bottom.
        theta = M_PI / 2.0 - std::atan(dx / dy);
        if (dy < 0.0)
            theta += M_PI;
    }
    else
        theta = dx > 0.0 ? 0.0 : M_PI;
    double u = theta / (2.0 * M_PI);
    u -= std::floor(u);
    if (style & kAlphaDial)
    {
        const double w = u >= 0.75 ? u - 0.75 : u + 0.25;
        return float(1.0 - w);
    }
    // This is the bottom quarter, which the normal dial does not use. Its right half snaps to 1
    // and its left half to 0.
    if (u > 0.625 && u < 0.875)
        return u >= 0.75 ? 1.0f : 0.0f;
    // Here w counts counterclockwise from the upper end stop and reaches 0.75 at the lower one. At
    // the top u is 0.25, so w is 0.375 and the result is 1 - 0.5 = 0.5.
    const double w = u >= 0.875 ? u - 0.875 : u + 0.125;
    return float(1.0 - w * 4.0 / 3.0);
}

bool UKnob::hitTest(const FTypes::Point& where)
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    const double dx = double(where.x - w / 2);
    const double dy = double(where.y - h / 2);
    // Only the circle of half the knob's width reacts, its edge included; clicks in the corners
    // miss.
    return std::sqrt(dx * dx + dy * dy) <= double(w / 2);
}

// ----- drawing ------------------------------------------------------------------------

bool UKnob::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    const FTypes::Point handle = computeHandlePoint(getValue()->getNormalized());
    drawBody(port, false);
    drawHandle(port, handle, false);
    return true;
}

void UKnob::eraseHandle(UDrawPort& port, bool)
{
    drawBody(port, true);
}

void UKnob::drawBody(UDrawPort& port, bool)
{
    UPen pen(kGray70);
    pen.setWidth(kPenWidth);
    pen.setAntialiased(true);
    port.setPen(pen);
    URect circle(0, 0, getWidth(), getHeight());
    circle.inset(1);
    port.frameEllipse(circle);
}

void UKnob::drawPointerLine(UDrawPort& port, const FTypes::Point& point)
{
    UPen pen(kGray70);
    pen.setWidth(kPenWidth);
    pen.setAntialiased(true);
    port.setPen(pen);
    port.moveTo(UPoint(getWidth() / 2, getHeight() / 2));
    port.lineTo(UPoint(point.x, point.y));
}

void UKnob::drawHandle(UDrawPort& port, const FTypes::Point& point, bool)
{
    drawPointerLine(port, point);
    lastHandle = point;
}

bool UKnob::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    invalidateRect(rect);
    if (!isDrawingDeferred())
        renderWindowNow();
    return true;
}

// ----- mouse --------------------------------------------------------------------------

bool UKnob::onMouseDown(const FTypes::Point& where)
{
    if (checkResetToDefault())
        return true;
    const int32_t modifiers = getModifierFlags();
    // Option must be the only modifier to open the slider. Together with another key it reaches
    // drag, where it switches between linear and circular.
    if (((style & kPopupSlider) && PlatformInput::get().buttons == 1) || modifiers == UKeyCode::kOption)
    {
        FTypes::Point point(getWidth() + 1, getSize().top + getHeight() / 2);
        localToScreen(point);
        USlider::openPopupSlider(this, point, getValue(), 1);
        return true;
    }
    drag(where);
    return true;
}

void UKnob::drag(const FTypes::Point& where)
{
    UValue* value = getValue();
    // Events pumped during the drag may release the value, so it is held until the last
    // notification.
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    UView* window = getWindow();
    value->beginEdit();
    value->notifyController();

    const bool alpha = (style & kAlphaDial) != 0;
    bool linear = knobMode == kLinear;
    bool relative = knobMode == kRelativeCircular;
    const int32_t modifiers = getModifierFlags();
    bool fine = (modifiers & UKeyCode::kShift) != 0;
    // Option swaps linear for circular and the other way round, without relative movement.
    // Otherwise shift swaps circular and relative, and in linear mode it only selects the fine
    // step. The alpha dial is not dragged linearly.
    if (modifiers & UKeyCode::kOption)
    {
        linear = !linear;
        relative = false;
    }
    else if (fine)
        relative = knobMode == kCircular;
    if (alpha)
        linear = false;

    float v = value->getNormalized();
    FTypes::Point previous(-1, -1);
    FTypes::Point base = where;
    float baseValue = v;
    float step = fine ? kFineLinearStep : kLinearStep;
    const float limit = 0.5f;
    // This is the reference for the end stop test. A relative drag starts from the current value,
    // because its turned point starts at the handle and not under the mouse.
    float last = relative ? v : valueOfPoint(where);
    bool firstPass = true;
    double turn = 0.0;

    PlatformInputScript::TrackingGuard guard;
    while (isMouseButtonDown() && guard.pass())
    {
        pumpEvents();
        if (getWindow() != window || !isMouseButtonDown())
            break;
        FTypes::Point p;
        getMousePosition(p);
        if (p.x == previous.x && p.y == previous.y)
            continue;
        previous = p;
        float next = v;
        if (linear)
        {
            const bool shift = (getModifierFlags() & UKeyCode::kShift) != 0;
            if (shift != fine)
            {
                // Changing the speed starts again from here: no jump.
                base = p;
                baseValue = v;
                fine = shift;
                step = fine ? kFineLinearStep : kLinearStep;
            }
            // Moving up or right raises the value: 10 pixels up and 5 to the right count as 15
            // steps.
            next = baseValue + float((base.y - p.y) + (p.x - base.x)) * step;
        }
        else
        {
            if (relative)
            {
                const double r = double(radius);
                if (firstPass)
                {
                    // The first pass only measures the angle from the mouse to the handle and
                    // changes nothing. With the mouse at the right and the handle at the top, turn
                    // is a quarter turn. Later points are rotated by it, so the value moves on
                    // from where it was.
                    firstPass = false;
                    const double a1 = std::atan2(r - p.y, p.x - r);
                    const FTypes::Point h = computeHandlePoint(v);
                    const double a2 = std::atan2(r - h.y, h.x - r);
                    turn = a2 - a1;
                    continue;
                }
                const double dx = p.x - r;
                const double dy = r - p.y;
                p = FTypes::Point(int32_t(r + dx * std::cos(turn) - dy * std::sin(turn)),
                                  int32_t(r - (dx * std::sin(turn) + dy * std::cos(turn))));
            }
            next = valueOfPoint(p);
            // Suppose last is 0.9 and the mouse crosses the bottom to 0.1. The drop of 0.8 exceeds
            // 0.5, so the value becomes 1. Since last stays at 0.9, the value is held there until
            // the mouse is back within half the range of it, for example at 0.5.
            if (!alpha)
            {
                // End stops: a jump of more than half the range is a pass
                // through the dead zone; the value stays at its end.
                if (last - next > limit)
                    next = 1.0f;
                else if (next - last > limit)
                    next = 0.0f;
                else
                    last = next;
            }
        }
        // Only a changed value is sent, so mouse movement against an end stop causes no
        // notifications.
        if (next != v)
        {
            value->setNormalizedValue(next, true);
            v = next;
        }
    }
    value->endEdit();
    value->notifyController();
}
