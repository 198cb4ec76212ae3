/*
 * A click moves the value one step on and wraps at the maximum, so a 0..3 value runs 0, 1, 2, 3,
 * 0. For values that bracket edits, the click opens an edit, steps, and holds the edit open until
 * the mouse button is released.
 */
#include "gui/optionmenus/uoptiontoggle.h"

#include "base/object/cmref.h"
#include "gui/values/numbers/uintvalue.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(
    UOptionToggle, UTextDisplay, []() -> CmObject* { return new UOptionToggle; }, 0)

namespace
{

// A new boolean value (0..1); the control takes its own reference.
CmRef<UValue> makeBoolean()
{
    CmRef<UValue> made = CmRef<UValue>::adopt(new UIntValue(0, 1));
    made->setSubType(UControl::kBooleanSubType);
    return made;
}

}  // namespace

// The temporary from makeBoolean lives until the base constructor returns, by which time the
// control has its own reference.
UOptionToggle::UOptionToggle(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* title,
                             int32_t fieldWidth)
    : UTextDisplay(frame, options, value ? value : makeBoolean().get(), title, fieldWidth)
{
    UTextDisplay::sizeToFit();
    UTextDisplay::updateSize();
}

CmObject* UOptionToggle::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UOptionToggle* self = const_cast<UOptionToggle*>(this);
    UOptionToggle* copy =
        new UOptionToggle(getRect(), self->getOptions(), getValue(), getName().text(), getFieldWidth());
    copyDisplayPartTo(*copy);
    return copy;
}

bool UOptionToggle::onMouseDown(const FTypes::Point&)
{
    // Held for the whole click, since notifications and pumped events run other code that could
    // unbind the value.
    CmRef<UValue> value = CmRef<UValue>::retain(getValue());
    if (!value->isEnabled())
        return true;
    const bool bracket = value->isEditBracketing();
    if (bracket)
    {
        value->beginEdit();
        value->setValueAndNotify(value->getValue());
    }
    // The wrap is tested first, so a boolean at 1 goes back to 0 and one at 0 jumps to its
    // maximum.
    if (value->getValue() >= value->getMax())
        value->setValueAndNotify(value->getMin());
    else if (value->getSubType() == kBooleanSubType)
        value->setValueAndNotify(value->getMax());
    else
        value->increment();
    if (bracket)
    {
        // Shows the new option before the loop below starts waiting.
        redrawRect(getFrameBounds());
        // The loop ends on the button's release or when the guard stops passing.
        PlatformInputScript::TrackingGuard guard;
        while (isMouseButtonDown() && guard.pass())
            pumpEvents();
        value->endEdit();
        value->setValueAndNotify(value->getValue());
    }
    return true;
}
