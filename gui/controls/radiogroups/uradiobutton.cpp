/*
 * Builds radio buttons fitted to their title in three ways: directly, by cloning, and through a
 * creator function that a start-up hook registers with the scheme for one control kind.
 */
#include "gui/controls/radiogroups/uradiobutton.h"

#include "base/hooks/finitializer.h"
#include "gui/schemes/uscheme.h"

CM_DEFINE_CLASS_RECORD(URadioButton, UCustomRadioButton, nullptr, 0)

namespace
{

UView* createRadioButton(const URect& rect, int32_t, UValue* value, const char* title)
{
    return new URadioButton(rect, value, title);
}

FInitializer radioButtonInitializer(&URadioButton::registerControlCreator, "URadioButton", nullptr);

}  // namespace

URadioButton::URadioButton(const FTypes::Rect& frame, UValue* value, const char* title)
    : UCustomRadioButton(frame, value, title)
{
    // The qualified call runs the check-box base's own sizing without virtual dispatch, after the
    // base constructor has stored the title.
    UCheckBoxBase::sizeToFit();
}

CmObject* URadioButton::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    return copyCheckPartTo(new URadioButton(getRect(), getValue(), getName().text()));
}

bool URadioButton::registerControlCreator()
{
    UScheme::setControlCreator(kControlKind, &createRadioButton);
    return true;
}
