/*
 * A press goes to the subclass's openPopup, unless the value is missing or disabled.
 */
#include "gui/optionmenus/uoptionpopup.h"

#include "gui/values/uvalue.h"

CM_DEFINE_ABSTRACT_CLASS(UOptionPopup, UOptionMenu)

bool UOptionPopup::onMouseDown(const FTypes::Point&)
{
    UValue* value = getValue();
    if (!value || !value->isEnabled())
        return true;
    return openPopup();
}
