#pragma once
// GPreferenceValue: a preference item bound to a UValue, shown by the editor
// as one control on its group's page. The item owns three values:
//   value         the bound value (the program's setting, or a mirror of it
//                 kept in step through the callback);
//   defaultValue  a clone of value taken at construction (controller this
//                 item, tag kDefaultTag); changing it re-seeds value;
//   editValue     the editor's working copy (controller this item, tag
//                 kEditTag) while the editor shows the item, else null.
// The callback (value, direction) links the item to a setting the program
// keeps elsewhere: direction 0 asks the program to copy its setting into the
// value, any other direction asks it to take the value's state. Callbacks
// tell their items apart by the value's tag.
//
// The control kind (type) decides the value created when the creator passes
// none: 0 and 6 a plain two-state UValue, 1 and 7 a UStringValue holding the
// item's name, every other type a UIntValue 0..1000.

#include <cstdint>

#include "appframework/preferences/gpreference.h"

class UValue;

class GPreferenceValue : public GPreference
{
    CM_DECLARE_CLASS(GPreferenceValue, GPreference)

public:
    using Callback = void (*)(UValue* value, int32_t direction);

    // Control kinds.
    static constexpr int32_t kCheckBox = 0;
    static constexpr int32_t kTextField = 1;
    static constexpr int32_t kOptionMenu = 2;
    static constexpr int32_t kValueBox = 3;
    static constexpr int32_t kSlider = 4;
    static constexpr int32_t kFramedSlider = 5;
    static constexpr int32_t kPushButton = 6;
    static constexpr int32_t kPasswordField = 7;

    static constexpr int32_t kDefaultTag = 10000;
    static constexpr int32_t kEditTag = 20000;

    // The class record's form: a two-state item without a name.
    GPreferenceValue() : GPreferenceValue(kCheckBox, nullptr, nullptr) {}
    // value (adopted) or, when null, a value made by type.
    GPreferenceValue(int32_t type, const char* name, UValue* value);
    // As above; a non-null callback is stored first, value is bound to this
    // item with tag and loaded from the program (callback with direction 0),
    // so that value and defaultValue start from the program's setting.
    GPreferenceValue(int32_t type, const char* name, Callback callback, int32_t tag, UValue* value);
    GPreferenceValue(const GPreferenceValue& other);
    GPreferenceValue& operator=(const GPreferenceValue&) = delete;
    ~GPreferenceValue() override;

    void update(CmObject* subject, int32_t message) override;
    // Preset form: the working copy when the editor shows the item, else
    // the bound value (loaded from the program first) writes itself.
    bool writeToAttributes(FAttributes& attributes) override;
    // The working copy reads itself when it exists; else the bound value
    // reads itself and the program takes it.
    bool readFromAttributes(FAttributes& attributes) override;

    void resetToDefaults() override;
    void apply() override;
    // Creates the working copy (loaded from the program), which the
    // editor's control for the item's type binds to; answers null: the
    // control itself is the editor's to build (getEditValue, getType,
    // getUnitText).
    UView* createEditor(const FTypes::Rect& rect) override;
    void closeEditor() override;
    bool isValueItem() const override { return true; }
    void setDefaultsLocation(const char* group, const char* key) override;
    void saveToFile() override;
    void loadFromFile() override;

    void setCallback(Callback newCallback, int32_t tag);
    void setUnitText(const char* text) { unitText.assignCString(text ? text : ""); }
    const FString& getUnitText() const { return unitText; }
    void setCommandName(const char* text) { commandName.assignCString(text ? text : ""); }
    const FString& getCommandName() const { return commandName; }
    bool isCommandType() const { return type == kPushButton; }
    int32_t getType() const { return type; }

    UValue* getValue() const { return value; }
    UValue* getDefaultValue() const { return defaultValue; }
    UValue* getEditValue() const { return editValue; }

    // The width unit of the labels the preference editor sets before its
    // controls, in pixels: 80, or 120 when the user-interface language
    // writes with double-byte characters.
    static constexpr int32_t kLabelWidth = 80;
    static constexpr int32_t kDoubleByteLabelWidth = 120;
    static int32_t getLabelWidth();
    // The "GPreferenceValue" start-up hook: chooses the label width for the
    // current language. True.
    static bool initLabelWidth();

    // One step of a two-state or choice item (a choice at its last entry
    // wraps to the first), told to the program at once; answers the new
    // state, or -1 while the editor shows the item or for other types.
    int32_t stepValue();

protected:
    Callback getCallback() const { return callback; }
    // The program copies its setting into value (callback direction 0).
    void loadFromProgram();

private:
    enum class Kind
    {
        kText,
        kFloat,
        kInteger,
    };
    Kind valueKind() const;
    void takeDefaultSnapshot();
    // Reads the program's setting and writes it into the defaults group,
    // with onlyWhenAbsent only where the group has no entry yet.
    void storeProgramSetting(bool onlyWhenAbsent);

    UValue* defaultValue = nullptr;
    UValue* value = nullptr;
    UValue* editValue = nullptr;
    int32_t type = kCheckBox;
    Callback callback = nullptr;
    FString unitText;
    FString commandName;
};
