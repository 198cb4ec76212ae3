#pragma once
// URadioGroup: a control whose value is the index of the selected choice;
// every control added to it as a child becomes a choice (its value joins the
// choice list, held with a reference and watched). Switching a choice on
// switches the others off and sets the group's value; setting the group's
// value switches the choice at that position on.
//
// Without "respectValue" the group's maximum grows with the choices as they
// are added; with it the maximum becomes choices - 1 when the group is
// attached. A group value that has a controller decides which choice is on
// when a choice is added; otherwise the choice does. GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"

class URadioGroup : public UControl
{
    CM_DECLARE_CLASS_COMMON(URadioGroup, UControl)
public:
    static constexpr int32_t kRespectValue = 0x1;

    // A fresh integer value 0..100 for null; its maximum becomes 0 when it
    // has no controller and "respectValue" is clear.
    URadioGroup(const FTypes::Rect& frame, const char* name, UValue* value, int32_t options);
    ~URadioGroup() override;
    // The view part, the bound value, the choice list and the options; the
    // copy takes references and dependencies of its own and no children.
    CmObject* clone() const override;

    // A control whose value is not yet a choice adds a choice; every view is
    // then added as a child.
    bool addChild(UView* child) override;
    bool onAttached(UView* parent) override;
    void update(CmObject* subject, int32_t message) override;

    // The n-th child (0-based) that is a control; null when there is none.
    UControl* getControlAt(int32_t n) const;
    // The first child control whose value has the tag.
    UControl* findControlByTag(int32_t tag) const;
    int32_t getChoiceCount() const { return int32_t(choices.size()); }
    int32_t getOptions() const { return options; }

private:
    void addChoice(UValue* choice);
    // Sets every choice but keep to its minimum, quietly.
    void switchOthersOff(const UValue* keep);

    std::vector<CmRef<UValue>> choices;
    int32_t options;
};
