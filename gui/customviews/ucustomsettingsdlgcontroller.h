#pragma once
// UCustomSettingsDlgController: the "Setup..." dialog of a custom view. The
// user sees the items in two lists (shown and hidden), moves selected items
// from one to the other, moves shown items up and down, and stores and
// recalls presets of the arrangement through the "Preset" sub-controller.
//
// The controller is a dependent of the settings while it lives, so a preset
// applied from the dialog refreshes both lists. GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/dialogs/udialogcontroller.h"

class UCustomItemsDef;
class UCustomViewSettings;
class UPresetController;

class UCustomSettingsDlgController : public UDialogController
{
public:
    enum Tag : int32_t
    {
        kShowItems = 100,
        kHideItems = 101,
        kMoveUp = 102,
        kMoveDown = 103,
    };
    // The tag of the dialog's own OK button.
    static constexpr int32_t kCloseTag = 1;
    static constexpr const char* kTemplateName = "CustomViewSetup";
    static constexpr int32_t kWindowStyle = 0x2000;
    static constexpr const char* kTitle = "Setup...";

    // The settings are not owned; they must outlive the controller.
    UCustomSettingsDlgController(const char* name, UCustomViewSettings* settings);
    UCustomSettingsDlgController(const UCustomSettingsDlgController&) = delete;
    UCustomSettingsDlgController& operator=(const UCustomSettingsDlgController&) = delete;
    ~UCustomSettingsDlgController() override;
    CmObject* clone() const override { return nullptr; }

    // Makes runSetup the menu's "Setup..." command unless one is installed;
    // runs at start-up.
    static bool installSetupCommand();
    // Runs the dialog modally on the settings.
    static void runSetup(UCustomViewSettings& settings);

    UValue* getValue(const char* name) override { return values.getValue(name); }
    // "Preset": the preset controller over the list named after the
    // settings, made on first use; null for an unnamed settings object.
    IController* getSubController(const char* name) override;
    // The "visibleItems" and "hiddenItems" tables.
    UView* createView(FViewNode* node, UIDescription* description) override;
    void update(CmObject* subject, int32_t message) override;

    UValueContainer& getValues() { return values; }
    UCustomItemsDef* getShownList() const { return shownList; }
    UCustomItemsDef* getHiddenList() const { return hiddenList; }

private:
    void showOrHide(bool show);
    void move(bool up);

    UValueContainer values;
    CmRef<UPresetController> presetController;
    UCustomItemsDef* shownList = nullptr;   // owned by its table
    UCustomItemsDef* hiddenList = nullptr;  // owned by its table
    UCustomViewSettings* settings = nullptr;
};
