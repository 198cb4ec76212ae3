/*
 * Lets the user change one stored colour: run goes either through the replaceable picker hook,
 * whose result is taken over only after a pick, or through a dialog that writes into the selector
 * itself. Both ways end in setColor, which stores and then announces. The hook is one static
 * pointer shared by all selectors.
 */
#include "gui/colors/ucolorselector.h"

#include "base/hooks/finitializer.h"
#include "gui/colors/ucolorselectordialog.h"
#include "gui/geometry/upoint.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

CM_DEFINE_CLASS(UColorSelector, CmObject)

namespace
{

constexpr FTypes::Rect kDialogRect(0, 0, 400, 310);
constexpr int32_t kWindowLocation = 300;

// Never null, since setSystemPicker turns null into the default; runSystemPicker calls it
// unchecked.
UColorSelector::SystemPicker systemPicker = &UColorSelector::pickWithDialog;

FInitializer colorSelectorInitializer(&UColorSelector::seedDefaults, "UColorSelector", nullptr);

}  // namespace

UColorSelector::UColorSelector(bool useSystemPicker) : useSystemPicker(useSystemPicker) {}

UColorSelector::UColorSelector(const UColor& color, bool useSystemPicker) : useSystemPicker(useSystemPicker)
{
    setColor(color);
}

UColorSelector::UColorSelector(const UColorSelector& other)
    : CmObject(other), color(other.color), useSystemPicker(other.useSystemPicker)
{
}

void UColorSelector::setColor(const UColor& newColor)
{
    // Stored before the notice, so dependents that ask for the colour see the new one; an equal
    // colour is announced too.
    color = newColor;
    changed(kChanged);
}

bool UColorSelector::run()
{
    return useSystemPicker ? runSystemPicker() : runDialog();
}

bool UColorSelector::runSystemPicker()
{
    UColor chosen;
    if (!systemPicker(color, chosen))
        return false;
    setColor(UColor::UColorRGB16(chosen.getRed(), chosen.getGreen(), chosen.getBlue()));
    return true;
}

bool UColorSelector::runDialog()
{
    UColorSelectorDialog* dialog = new UColorSelectorDialog(kDialogRect, this);
    dialog->runModal();
    dialog->dispose();
    return true;
}

UColorSelector::SystemPicker UColorSelector::setSystemPicker(SystemPicker picker)
{
    SystemPicker previous = systemPicker;
    systemPicker = picker ? picker : &pickWithDialog;
    return previous;
}

bool UColorSelector::pickWithDialog(const UColor& start, UColor& chosen)
{
    UColorSelector temporary(start, false);
    UColorSelectorDialog* dialog = new UColorSelectorDialog(kDialogRect, &temporary);
    dialog->runModal();
    // Read before dispose gives the dialog up. After "Apply" and then "Cancel" the temporary holds
    // a new colour, but picked is false and chosen stays untouched.
    const bool picked = dialog->wasAccepted();
    dialog->dispose();
    if (picked)
        chosen = temporary.getColor();
    return picked;
}

bool UColorSelector::seedDefaults()
{
    FDefaultPool* pool = FDefaultPool::get();
    FDefaults* group = pool ? pool->getGroup(kDefaultsGroup, 0, true) : nullptr;
    if (group && group->isEmpty())
        group->setObject(kWindowLocationKey, new UPoint(kWindowLocation, kWindowLocation));
    return true;
}
