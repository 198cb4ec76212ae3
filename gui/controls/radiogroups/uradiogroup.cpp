/*
 * Keeps a group value, which holds an index, in step with a list of choice values taken from the
 * child controls. addChild hands a new control's value to addChoice, which stores it and makes the
 * group its dependent; update then receives changes from both sides. A changed group value
 * switches the choice at that index on, and a choice leaving its minimum writes its index to the
 * group value. Comparisons before each notifying call end the exchange.
 */
#include "gui/controls/radiogroups/uradiogroup.h"

#include "base/object/cmcast.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(URadioGroup, UControl, nullptr, 0)

URadioGroup::URadioGroup(const FTypes::Rect& frame, const char* name, UValue* value, int32_t options)
    : UControl(frame, name, value), options(options)
{
    // The maximum starts at 0 because addChoice only raises it; a fresh 0..100 value would
    // otherwise stay at 100 however few choices join.
    if (!getValue()->getController() && !(options & kRespectValue))
        getValue()->setMax(0);
}

URadioGroup::~URadioGroup()
{
    // A choice may outlive the group through other references, so the dependency ends before the
    // list lets go.
    for (const CmRef<UValue>& choice : choices)
        choice->removeDependent(this);
    choices.clear();
}

CmObject* URadioGroup::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The copy shares the value, so the flag is forced on during construction to keep the
    // constructor from resetting its maximum to 0; the real options are set next.
    URadioGroup* copy = new URadioGroup(getRect(), getName().text(), getValue(), options | kRespectValue);
    copy->options = options;
    copy->setTooltip(getTooltipText().text());
    for (const CmRef<UValue>& choice : choices)
    {
        copy->choices.push_back(choice);
        choice->addDependent(copy);
    }
    return copy;
}

bool URadioGroup::addChild(UView* child)
{
    if (UControl* control = cmCast<UControl>(child))
    {
        UValue* choice = control->getValue();
        bool known = false;
        // Controls sharing one value make one choice, so an index counts distinct values, not
        // controls.
        for (const CmRef<UValue>& existing : choices)
            known = known || existing.get() == choice;
        if (!known)
            addChoice(choice);
    }
    return UControl::addChild(child);
}

void URadioGroup::addChoice(UValue* choice)
{
    const int32_t position = int32_t(choices.size());
    choices.push_back(CmRef<UValue>::retain(choice));
    choice->addDependent(this);
    UValue* value = getValue();
    // Raised before the setValue below so that the new position is within range.
    if (!(options & kRespectValue) && value->getMax() < position)
        value->setMax(position);
    // Without a controller, the last added choice that is on wins. With one and a group value of
    // 1, the first choice goes to its minimum and the second to its maximum.
    if (!value->getController())
    {
        if (choice->getValue() != choice->getMin())
            value->setValue(position);
    }
    else
        choice->setValue(position == value->getValue() ? choice->getMax() : choice->getMin());
    if (!value->isEnabled())
        choice->setEnabled(false);
}

bool URadioGroup::onAttached(UView* parent)
{
    if (options & kRespectValue)
        getValue()->setMax(int32_t(choices.size()) - 1);
    return UControl::onAttached(parent);
}

void URadioGroup::switchOthersOff(const UValue* keep)
{
    for (const CmRef<UValue>& choice : choices)
        if (choice.get() != keep)
            choice->setValue(choice->getMin());
}

void URadioGroup::update(CmObject* subject, int32_t message)
{
    UValue* value = getValue();
    UValue* changed = cmCast<UValue>(subject);
    if (subject == value)
    {
        if (message == UValue::kChanged)
        {
            const int32_t selected = value->getValue();
            if (selected >= 0 && selected < int32_t(choices.size()))
            {
                UValue* choice = choices[size_t(selected)].get();
                // A choice already at its maximum ends the round trip: choice 2 goes on, the group
                // value becomes 2, and this test finds nothing left to do. A disabled choice stays
                // off and the others keep their state.
                if (choice->getValue() != choice->getMax() && choice->isEnabled())
                {
                    choice->setValueAndNotify(choice->getMax());
                    switchOthersOff(choice);
                }
            }
            // True when view and value disagree about being enabled. This has to be tested before
            // the base update brings the view into line.
            if (isDisabled() == value->isEnabled())
                for (const CmRef<UValue>& choice : choices)
                    choice->setEnabled(value->isEnabled());
        }
        // The view follows the value's enabled state and the focus leaves a
        // disabled group; a value going away is replaced.
        UControl::update(subject, message);
        return;
    }
    if (!changed)
    {
        UControl::update(subject, message);
        return;
    }
    // A choice going off is ignored, so the group value keeps its index.
    if (message != UValue::kChanged || changed->getValue() == changed->getMin())
        return;
    for (size_t i = 0; i < choices.size(); i++)
    {
        if (choices[i].get() == changed)
        {
            if (int32_t(i) != value->getValue())
                value->setValueAndNotify(int32_t(i));
        }
    }
    bool isChoice = false;
    for (const CmRef<UValue>& choice : choices)
        isChoice = isChoice || choice.get() == changed;
    // For a value outside the list there would be nothing to keep, and every choice would be
    // switched off.
    if (isChoice)
        switchOthersOff(changed);
}

UControl* URadioGroup::getControlAt(int32_t n) const
{
    if (n < 0)
        return nullptr;
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
        if (UControl* control = cmCast<UControl>(child))
            if (n-- == 0)
                return control;
    return nullptr;
}

UControl* URadioGroup::findControlByTag(int32_t tag) const
{
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
        if (UControl* control = cmCast<UControl>(child))
            if (control->getTag() == tag)
                return control;
    return nullptr;
}
