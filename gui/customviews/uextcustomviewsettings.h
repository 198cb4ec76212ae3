#pragma once
// UExtCustomViewSettings: the extended custom view settings. Items belong to
// named groups and may float in windows of their own; every item offers a
// boolean value, true while it is shown, that skin controls bind to (as
// "customview.visible.<item>"), and a skin condition named after an item
// holds while the item is shown. With style kCommands the items' commands
// (in the settings' category) are filed with the command manager, each
// toggling its item, and the settings handle them.
//
// A user's change of a visible value is not acted on at once: the settings
// post "ShowItem" or "SetVariant" to themselves, so that the view changes
// after the control that changed the value has finished. Messages still
// queued are cancelled when the settings go.
//
// GUI thread only.

#include "gui/customviews/ucustomviewsettings.h"

class UCustomSettingsGroup;
class UExtCustomSettingsItem;

class UExtCustomViewSettings : public UCustomViewSettings
{
    CM_DECLARE_CLASS(UExtCustomViewSettings, UCustomViewSettings)
public:
    // The prefix of the value names that reach the items' visible values.
    static constexpr const char* kVisibleValuePrefix = "customview.visible.";

    UExtCustomViewSettings();
    // Empty category, no groups.
    UExtCustomViewSettings(const char* name, const char* title);
    // Groups cloned, category copied.
    UExtCustomViewSettings(const UExtCustomViewSettings& other);
    ~UExtCustomViewSettings() override;

    const char* getCategory() const { return category.text() ? category.text() : ""; }
    void setCategory(const char* text) { category = text; }
    const CmLinkedList& getGroups() const { return groups; }
    // Taken over.
    void addGroup(UCustomSettingsGroup* group);
    UCustomSettingsGroup* findGroup(const char* groupName) const;
    // The visible value of the named item, its controller set to the
    // settings (tag 10000, not owned); null when no item has the name.
    UValue* getVisibleValue(const char* itemName);

    bool registerCommands() override;
    // Closes the floating items' windows, then empties the view; the items
    // forget their views.
    void resetState() override;
    // Also restores the window position ("WindowPos").
    bool loadSetup() override;
    // Also stores the window position.
    void saveSetup() override;
    // In place through the custom view when it is registered, else as the
    // plain settings do.
    void setItemVisible(UCustomSettingsItem* item, bool visible) override;
    // The key of the item's command binding, its character upper-cased.
    bool getItemKey(UCustomSettingsItem* item, UKeyCode& key) override;
    void updateValues() override;

    // Opens the item's view in a window of its own, or closes that
    // window. The window keeps its state in the defaults under
    // "<settings>\<item>\Floating". Defined with the floating item
    // controller.
    void showFloatingItem(UCustomSettingsItem* item, bool visible);
    // Closes the window of every floating item that has one; each close
    // marks its item hidden ("Before Close").
    void closeFloatingWindows();

    UValue* getControllerValue(const char* valueName) override;
    bool checkControllerCondition(const char* condition) override;
    // "Before Close" of a floating item's window: the item forgets its view
    // and is hidden. Every message then goes on to the controller.
    int32_t handleControllerMessage(FMessage* message) override;

    // A user's change of a visible value (tag 10000).
    void update(CmObject* subject, int32_t message) override;
    // "ShowItem", "SetVariant", "MenuSelect", "CanInterpret", "Interpret".
    int32_t handleMessage(FMessage* message) override;

private:
    // The item whose command equals the action's name, when the action is
    // of the settings' category.
    UExtCustomSettingsItem* findCommandItem(CmObject* action) const;
    int32_t handleCommandMessage(FMessage* message, bool carryOut);
    bool commandsEnabled() const;

    FString category;
    CmLinkedList groups;
};
