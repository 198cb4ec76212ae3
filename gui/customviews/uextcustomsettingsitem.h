#pragma once
// UExtCustomSettingsItem: an item of extended custom view settings. It also
// names the group it is placed in, the command (in the settings' command
// category) that toggles it with its default key, the view currently built
// for it, and a boolean value, true while the item is shown, that skin
// controls bind to. The settings object is the value's controller (tag
// kVisibleValueTag) whenever it hands the value out.

#include "base/object/cmref.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/keys/ukeycode.h"

class UValue;
class UView;

class UExtCustomSettingsItem : public UCustomSettingsItem
{
    CM_DECLARE_CLASS(UExtCustomSettingsItem, UCustomSettingsItem)
public:
    // The tag by which the settings object knows its items' visible values.
    static constexpr int32_t kVisibleValueTag = 10000;

    // Empty group and command, no view, no key, a fresh visible value
    // (off, enabled, tag 0, no controller).
    UExtCustomSettingsItem();
    UExtCustomSettingsItem(const char* name, const char* title, uint16_t style, const char* condition);
    // Every field, the view pointer included; the visible value is a copy
    // with the same state, flags, tag and controller.
    UExtCustomSettingsItem(const UExtCustomSettingsItem& other);
    ~UExtCustomSettingsItem() override;

    const char* getGroup() const { return group.text() ? group.text() : ""; }
    void setGroup(const char* text) { group = text; }
    const char* getCommand() const { return command.text() ? command.text() : ""; }
    void setCommand(const char* text) { command = text; }
    const UKeyCode& getShortcut() const { return shortcut; }
    void setShortcut(const UKeyCode& key) { shortcut = key; }
    // Not counted: the view belongs to the view tree that shows it.
    UView* getView() const { return view; }
    void setView(UView* itemView) { view = itemView; }
    UValue* getVisibleValue() const { return visibleValue.get(); }

private:
    FString group;
    UView* view = nullptr;
    FString command;
    UKeyCode shortcut;
    CmRef<UValue> visibleValue;
};
