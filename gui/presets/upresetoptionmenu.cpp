/*
 * A press on the control ends in a rename, a pop-up of nested menus or the base option menu's own
 * handling. The press handler asks the preset list value at click time which of these applies, so
 * the control stores no preset state itself. With another kind of value, or none, it acts as a
 * plain option menu.
 */
#include "gui/presets/upresetoptionmenu.h"

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/menus/umenu.h"
#include "gui/presets/presetmenu.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/tables/tabletracking.h"
#include "io/settings/presets/fpresetlist.h"

CM_DEFINE_CLASS_RECORD(
    UPresetOptionMenu, UOptionMenu, []() -> CmObject* { return new UPresetOptionMenu; }, 0)

UPresetOptionMenu::UPresetOptionMenu(const FTypes::Rect& frame, uint32_t options, UValue* value)
    : UOptionMenu(frame, options | kPopupBelow, value, "", 0)
{
}

CmObject* UPresetOptionMenu::clone() const
{
    // Callers must be ready for null, which is the answer when this check fails.
    if (!copiesOwnClass(this))
        return nullptr;
    UPresetOptionMenu* self = const_cast<UPresetOptionMenu*>(this);
    UPresetOptionMenu* copy = new UPresetOptionMenu(getRect(), self->getOptions(), getValue());
    copy->setPopupRect(getPopupRect());
    copy->setRect(getRect(), false);
    copyDisplayPartTo(*copy);
    return copy;
}

bool UPresetOptionMenu::onMouseDown(const FTypes::Point& where)
{
    UPresetListValue* value = cmCast<UPresetListValue>(getValue());
    if (!value)
        return UOptionMenu::onMouseDown(where);
    // The rename dialog or the menu may drop the control or its value.
    CmRef<UPresetOptionMenu> self = CmRef<UPresetOptionMenu>::retain(this);
    CmRef<UPresetListValue> held = CmRef<UPresetListValue>::retain(value);
    // The double click is tested last, so it counts only for a hit on a writable preset; on a
    // read-only one the press goes on to the menu.
    if (hitTest(where) && value->isCurrentWritable() && tabletracking::isDoubleClick())
    {
        value->rename();
        return true;
    }
    FPresetList* root = value->getRootList();
    if (!root || root->getSubListCount() == 0 || !value->isEnabled())
        return UOptionMenu::onMouseDown(where);
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(buildValueMenu(value));
    // A press whose menu could not be built still counts as handled.
    if (!menu)
        return true;
    FTypes::Point corner(0, 0);
    localToScreen(corner);
    // A control 20 high with its corner at screen (100, 50) opens the menu at (100, 70).
    if (getOptions() & kPopupBelow)
        corner.y += getHeight();
    menu->popup(corner);
    return true;
}
