/*
 * Joins a text field and two up/down boxes into one editor for a fraction. The text field works on
 * the box's value itself, while each up/down box has an integer value of its own, and update
 * carries changes both ways between these and the rational value. The constructor makes the
 * children through buildChildren; the setters pass their settings on to them. The fraction is the
 * master: the part values only mirror it.
 */
#include "gui/valueboxes/urationalvaluebox.h"

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/uupdownbox.h"
#include "gui/text/utextedit.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/numbers/urationalvalue.h"
#include "gui/values/proxies/uvalueproxy.h"

CM_DEFINE_CLASS_RECORD(URationalValueBox, UTextDisplay, nullptr, 0)

namespace
{

// The up/down boxes' widths beside the text field (7 with "led").
constexpr int32_t kBoxWidth = 9;
constexpr int32_t kLedBoxWidth = 7;
constexpr int32_t kUpDownOptions = UUpDownBox::kUpDown;
constexpr int32_t kLedUpDownOptions = UUpDownBox::kUpDown | UUpDownBox::kLed;
// The text field follows every edge; the numerator box the top, right and
// bottom edges; the denominator box the left, top and bottom ones.
constexpr uint32_t kEditAttachment = 0xF00;
constexpr uint32_t kNumeratorAttachment = 0xE00;
constexpr uint32_t kDenominatorAttachment = 0xB00;

// Either way the caller gets a counted reference, which keeps a newly made value alive while the
// base constructor runs.
CmRef<UValue> orNewRational(UValue* value)
{
    return value ? CmRef<UValue>::retain(value) : CmRef<UValue>::adopt(new URationalValue);
}

}  // namespace

URationalValueBox::URationalValueBox(const FTypes::Rect& frame, uint32_t options, const char* name, UValue* value)
    : UTextDisplay(frame, options, orNewRational(value).get(), name, kWidthFromTitle)
{
    buildChildren();
}

CmObject* URationalValueBox::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    URationalValueBox* self = const_cast<URationalValueBox*>(this);
    // The copy works on the same value but gets new children, since its constructor builds them.
    URationalValueBox* copy = new URationalValueBox(getRect(), self->getOptions(), getName().text(), getValue());
    copyDisplayPartTo(*copy);
    return copy;
}

URationalValue* URationalValueBox::getRational()
{
    UValue* value = getValue();
    if (URationalValue* rational = cmCast<URationalValue>(value))
        return rational;
    // Looks only at the proxy's direct target; if that is not a rational value the result is null.
    if (UValueProxy* proxy = cmCast<UValueProxy>(value))
        return cmCast<URationalValue>(proxy->getTarget());
    return nullptr;
}

UUpDownBox* URationalValueBox::makePartBox(const FTypes::Rect& frame, int32_t minimum, int32_t tag, uint32_t attachment)
{
    CmRef<UIntValue> part = CmRef<UIntValue>::adopt(new UIntValue(minimum, kPartMaximum));
    part->setUnitStepping(true);
    // Makes this view the controller of the part value. update tells the two parts apart by
    // comparing value pointers, not by the tag.
    part->setController(this, tag, false);
    const bool led = (getOptions() & kLed) != 0;
    UUpDownBox* box = new UUpDownBox(frame, led ? kLedUpDownOptions : kUpDownOptions, part.get(), nullptr);
    box->getBrush() = *getBackground();
    box->setAttachment(attachment);
    return box;
}

void URationalValueBox::buildChildren()
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    const bool led = (getOptions() & kLed) != 0;
    const int32_t side = led ? kLedBoxWidth : kBoxWidth;

    // In a view 80 wide the text field spans 9 to 71, or 7 to 73 with "led".
    edit = new UTextEdit(FTypes::Rect(side, 0, w - side, h), getOptions() & ~kBorder, getValue(), getName().text(), 0);
    edit->setAttachment(kEditAttachment);
    edit->setAlignment(0);

    // Without "led" both box frames are one unit larger: in a view of 80 by 20 the denominator box
    // spans 71 to 81 and the numerator box 0 to 10, both 21 high.
    const FTypes::Rect denominatorFrame =
        led ? FTypes::Rect(w - side, 0, w, h) : FTypes::Rect(w - side, 0, w + 1, h + 1);
    // The minimum of 1 keeps the stepper from making a zero denominator; the numerator may go down
    // to 0.
    denominatorBox = makePartBox(denominatorFrame, 1, kDenominatorTag, kDenominatorAttachment);
    const FTypes::Rect numeratorFrame = led ? FTypes::Rect(0, 0, side, h) : FTypes::Rect(0, 0, side + 1, h + 1);
    numeratorBox = makePartBox(numeratorFrame, 0, kNumeratorTag, kNumeratorAttachment);

    addChild(denominatorBox);
    addChild(numeratorBox);
    addChild(edit);
    setWantsFocus(true);
    // Fills both boxes from the fraction at once, as they would otherwise keep their initial
    // values until its next change.
    if (URationalValue* rational = getRational())
        update(rational, UValue::kChanged);
}

void URationalValueBox::setFont(const UFont& newFont)
{
    UTextDisplay::setFont(newFont);
    if (edit)
        edit->setFont(newFont);
}

void URationalValueBox::setAlignment(uint8_t bits)
{
    UTextDisplay::setAlignment(bits);
    if (edit)
        edit->setAlignment(bits);
}

void URationalValueBox::setBrush(const UBrush& newBrush)
{
    UTextDisplay::setBrush(newBrush);
    if (edit)
        edit->setBrush(newBrush);
    // Written straight into the box's brush, as makePartBox does when it takes over the
    // background.
    if (numeratorBox)
        numeratorBox->getBrush() = newBrush;
    if (denominatorBox)
        denominatorBox->getBrush() = newBrush;
}

void URationalValueBox::setOptions(uint32_t bits)
{
    UTextDisplay::setOptions(bits);
    if (edit)
        edit->setOptions(bits & ~kBorder);
}

void URationalValueBox::update(CmObject* subject, int32_t message)
{
    URationalValue* rational = getRational();
    UValue* changed = cmCast<UValue>(subject);
    // A subject that is neither the fraction nor the box's own value must be one of the two part
    // values; others go to the base class.
    if (changed && changed != rational && changed != getValue())
    {
        const bool numerator = numeratorBox && changed == numeratorBox->getValue();
        const bool denominator = denominatorBox && changed == denominatorBox->getValue();
        if (!numerator && !denominator)
        {
            UTextDisplay::update(subject, message);
            return;
        }
        if (!rational)
            return;
        int32_t n = 0;
        int32_t d = 1;
        rational->getFraction(n, d);
        const int32_t part = changed->getValue();
        // Only a real difference is written back. With 3/4 and the numerator box stepped to 5, the
        // fraction becomes 5/4; when the boxes are then set from it, the parts are equal and the
        // exchange ends.
        if (numerator && part != n)
            rational->setFractionAndNotify(part, d);
        else if (denominator && part != d)
            rational->setFractionAndNotify(n, part);
        return;
    }
    if (!rational || message != UValue::kChanged)
    {
        UTextDisplay::update(subject, message);
        return;
    }
    // A disabled fraction disables the whole box, and the up/down boxes keep the numbers they last
    // showed.
    enable(rational->isEnabled());
    if (!rational->isEnabled())
        return;
    if (numeratorBox)
        numeratorBox->getValue()->setValue(rational->getNumerator());
    if (denominatorBox)
        denominatorBox->getValue()->setValue(rational->getDenominator());
}

bool URationalValueBox::draw(const FTypes::Rect& update)
{
    // Goes past the drawing of UTextDisplay, since the text field already shows the fraction.
    return UView::draw(update);
}
