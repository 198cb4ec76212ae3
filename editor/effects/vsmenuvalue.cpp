/*
 * Keeps a menu value registered as a dependent of its menu so that a refill of the items
 * recomputes the value's range.
 */
#include "editor/effects/vsmenuvalue.h"

#include "gui/menus/umenu.h"

CM_DEFINE_CLASS(VsMenuValue, UMenuValue)

VsMenuValue::VsMenuValue(UMenu* menu, bool byCommandId) : UMenuValue(menu, byCommandId)
{
    if (UMenu* own = getMenuObject())
        own->addDependent(this);
}

VsMenuValue::VsMenuValue(const VsMenuValue& other) : UMenuValue(other)
{
    // The copy registers itself, as its destructor will remove it separately.
    if (UMenu* own = getMenuObject())
        own->addDependent(this);
}

VsMenuValue::~VsMenuValue()
{
    if (UMenu* own = getMenuObject())
        own->removeDependent(this);
}

void VsMenuValue::update(CmObject* subject, int32_t message)
{
    UMenu* own = getMenuObject();
    if (own && subject == static_cast<CmObject*>(own) && message == 1)
        updateRange();
}
