#pragma once
// UCrossHairPreference: the preference page of the cross-hair cursor's
// process-wide settings, and the toggle command "Tools - Use Cross Hair
// Cursor" of the category "Preferences". The page's skin template
// "CrossHairCursorPreference" binds its controls to the page values by
// name: "enabled", "maskWidth", "maskColor", "lineColor", "lineStyle"; each
// value is made on its first request. The settings change only on apply,
// when loaded from the defaults section "UCrossHairCursor" or a preset, and
// through the toggle command.

#include <cstdint>

#include "appframework/preferences/gpreference.h"
#include "gui/values/interfaces/icontroller.h"

class UColorValue;
class UIntValue;
class UValue;

class UCrossHairPreference : public GPreference, public IController
{
    CM_DECLARE_CLASS_COMMON(UCrossHairPreference, GPreference)

public:
    static constexpr const char* kDefaultsSection = "UCrossHairCursor";
    static constexpr const char* kToggleCommand = "Tools - Use Cross Hair Cursor";
    static constexpr const char* kTitle = "Cross Hair Cursor";
    static constexpr const char* kTemplate = "CrossHairCursorPreference";
    // The page's reset mask colour.
    static constexpr uint32_t kResetMaskColor = 0xAAFFAA;

    // The message of a colour cell of the page that was clicked.
    static constexpr const char* kColorCellSelected = "ColorCell Selected";

    // Lets the user choose a new colour for the colour value of cell (the
    // message's object "ColorCell"); a cell without a colour value changes
    // nothing. Colour cells and the colour selector live above this folder:
    // the layer that shows pages installs the handler.
    using ColorCellHandler = void (*)(CmObject* cell);
    // Answers the previous handler; null: colour cells open nothing.
    static ColorCellHandler setColorCellHandler(ColorCellHandler handler);

    // Joins the command handlers when there is a command manager.
    UCrossHairPreference();
    UCrossHairPreference(const UCrossHairPreference&) = delete;
    UCrossHairPreference& operator=(const UCrossHairPreference&) = delete;
    ~UCrossHairPreference() override;
    // Only one preference of a kind: never copied.
    CmObject* clone() const override { return nullptr; }
    using CmObject::release;

    // Registers the toggle command and adds a new preference to the current
    // manager under path (texts ended by null); nothing without a manager.
    static bool registerPreference(const char** path);

    bool getTitle(FString& out) const;
    // The page values that exist show the settings.
    void showSettings();

    // ----- GPreference --------------------------------------------------------------
    void resetToDefaults() override;
    void apply() override;
    // The page built from its skin template at position; null without the
    // template.
    UView* createEditor(const FTypes::Rect& rect) override;
    bool isValueItem() const override { return true; }
    void saveToFile() override;
    void loadFromFile() override;

    // ----- CmObject -----------------------------------------------------------------
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;
    // "CanInterpret" and "Interpret" of the toggle command; "ColorCell
    // Selected" of the page's colour cells.
    int32_t handleMessage(FMessage* message) override;

    // ----- IController --------------------------------------------------------------
    // The page value of that name, made when missing and bound to this
    // preference (tag 0); null for another name.
    UValue* getValue(const char* name) override;
    CmObject* getObject() override { return this; }

private:
    UValue* enabled = nullptr;
    UIntValue* maskWidth = nullptr;  // a CCursorWidthValue
    UColorValue* maskColor = nullptr;
    UColorValue* lineColor = nullptr;
    UIntValue* lineStyle = nullptr;
};
