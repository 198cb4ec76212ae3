/*
 * Turns a value with options into a row or column of buttons and keeps both in step. The framed
 * constructor steps the bound value through its positions to read each text, and gives each button
 * a value of its own that this control watches. Afterwards update works both ways: a changed bound
 * value switches a button on, and a button going on switches the others off and writes its
 * position back. Buttons are found through the child list; no separate list is kept.
 */
#include "gui/controls/radiogroups/uradiogroupcontrol.h"

#include <algorithm>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"

CM_DEFINE_CLASS_RECORD(URadioGroupControl, UControl, nullptr, 0)

namespace
{

// The returned holder lives until the base constructor call ends, so a newly made list is not
// freed while it is being handed over.
CmRef<UValue> orNewStringList(UValue* value)
{
    return value ? CmRef<UValue>::retain(value) : CmRef<UValue>::adopt(new UStringListValue);
}

CmRef<UValue> orNewInteger(UValue* value)
{
    return value ? CmRef<UValue>::retain(value) : CmRef<UValue>::adopt(new UIntValue(0, 1));
}

}  // namespace

URadioGroupControl::URadioGroupControl(const FTypes::Rect& frame, int16_t style, UValue* value,
                                       UBitmapCollection* bitmaps)
    : UControl(frame, nullptr, orNewStringList(value).get()), style(style), bitmaps(bitmaps)
{
    if (value)
        buildButtons();
}

URadioGroupControl::URadioGroupControl(UValue* value)
    : UControl(FTypes::Rect(0, 0, 0, 0), nullptr, orNewInteger(value).get())
{
}

URadioGroupControl::~URadioGroupControl()
{
    // The base destructor has not run yet, so the children and their values can still be reached
    // to end the dependencies.
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
        if (UControl* control = cmCast<UControl>(child))
            control->getValue()->removeDependent(this);
}

CmObject* URadioGroupControl::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // This constructor builds no buttons and so does not step the shared value; the remaining
    // fields are filled in afterwards.
    URadioGroupControl* copy = new URadioGroupControl(getValue());
    copy->setRect(getRect(), false);
    copy->setTooltip(getTooltipText().text());
    copy->style = style;
    copy->bitmaps = bitmaps;
    return copy;
}

void URadioGroupControl::buildButtons()
{
    UValue* value = getValue();
    const int32_t remembered = value->getValue();
    // Widened before adding 1, so a maximum of 2147483647 gives the cap of 1024 instead of
    // overflowing. A maximum of -1 gives 0 and returns before the division below.
    const int64_t options = std::min<int64_t>(int64_t(value->getMax()) + 1, kMaxButtons);
    if (options <= 0)
        return;
    const bool horizontal = (style & kHorizontal) != 0;
    // Whole pixels only: a height of 100 with 3 options gives cells 0..33, 33..66 and 66..99,
    // leaving the last pixel unused.
    const int32_t step = int32_t((horizontal ? getWidth() : getHeight()) / options);
    for (int32_t i = 0; i < int32_t(options); i++)
    {
        const FTypes::Rect cell = horizontal ? FTypes::Rect(i * step, 0, (i + 1) * step, getHeight())
                                             : FTypes::Rect(0, i * step, getWidth(), (i + 1) * step);
        // toString gives the text of the current position, so the bound value itself is moved to
        // each option in turn, without notification, and put back after the loop.
        value->setValue(i);
        FString text;
        value->toString(text);
        UControl* button = nullptr;
        if (bitmaps)
        {
            UBitmap* bitmap = bitmaps->getAt(i);
            const int32_t width = bitmap ? bitmap->getWidth() : 0;
            const int32_t height = bitmap ? bitmap->getHeight() : 0;
            CmRef<UValue> own = CmRef<UValue>::adopt(new UValue);
            // Only the corner comes from the cell; the size is the bitmap's, or empty when the
            // collection has none at this position.
            button = new USwitch(FTypes::Rect(cell.left, cell.top, cell.left + width, cell.top + height), own.get(),
                                 bitmap, USwitchBase::kOnOff);
        }
        else
        {
            CmRef<UValue> own = CmRef<UValue>::adopt(new UValue);
            button = new URadioButton(cell, own.get(), text.text());
        }
        button->getValue()->addDependent(this);
        addChild(button);
    }
    value->setValue(remembered);
}

void URadioGroupControl::update(CmObject* subject, int32_t message)
{
    UValue* value = getValue();
    if (subject == value)
    {
        if (message == UValue::kChanged)
        {
            int32_t position = value->getValue();
            for (UView* child = getFirstChild(); child && position >= 0; child = getNextSibling(child), position--)
            {
                if (position != 0)
                    continue;
                // Only a button at its minimum is switched on, which stops the echo of a click:
                // button 2 writes 2 to the bound value, whose update finds button 2 already on.
                if (UControl* control = cmCast<UControl>(child))
                    if (control->getValue()->getValue() == control->getValue()->getMin())
                        control->getValue()->setValueAndNotify(control->getMax());
            }
        }
        UControl::update(subject, message);
        return;
    }
    UValue* changed = cmCast<UValue>(subject);
    if (!changed)
        return;
    if (message == UValue::kDestroyed)
    {
        for (UView* child = getFirstChild(); child; child = getNextSibling(child))
        {
            UControl* control = cmCast<UControl>(child);
            if (control && control->getValue() == changed)
            {
                changed->removeDependent(this);
                removeChild(control);
                control->release();
                // The walk must end here, since the released child can no longer be relied on to
                // lead to its sibling.
                return;
            }
        }
        return;
    }
    // A button going off leaves the bound value at its position.
    if (changed->getValue() <= changed->getMin())
        return;
    int32_t found = -1;
    int32_t position = 0;
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
    {
        UControl* control = cmCast<UControl>(child);
        if (!control)
            continue;
        if (control->getValue() == changed)
            found = position;
        else
            control->setIntValue(control->getMin());
        position++;
    }
    if (found >= 0 && found != value->getValue())
        value->setValueAndNotify(found);
}
