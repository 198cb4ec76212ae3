#pragma once
// UCustomSettingsItem: one entry of a user-arranged custom view: the skin
// template its view is built from (with an alternative template), the title
// the menu shows, the condition that must hold for it to be offered, and its
// style bits, one of which is its current hidden state. Owned by the
// settings object (UCustomViewSettings) that lists it.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class UCustomSettingsItem : public CmObject
{
    CM_DECLARE_CLASS(UCustomSettingsItem, CmObject)
public:
    // Style bits (the "style" words of a "customitem" element).
    static constexpr uint16_t kFixed = 0x1;      // never listed, never hidden by a stored setup
    static constexpr uint16_t kHidden = 0x2;     // the current hidden state
    static constexpr uint16_t kVariant = 0x8;    // a variant of the whole view, not an item
    static constexpr uint16_t kSizable = 0x10;   // takes up free space inside a group
    static constexpr uint16_t kFloating = 0x20;  // shown in a window of its own

    UCustomSettingsItem() = default;
    // Empty alternative, group number 0, order -1.
    UCustomSettingsItem(const char* name, const char* title, const char* condition, uint16_t style);
    UCustomSettingsItem(const UCustomSettingsItem& other) = default;
    UCustomSettingsItem& operator=(const UCustomSettingsItem&) = delete;

    const FString& getName() const { return name; }
    const char* getNameText() const { return name.text() ? name.text() : ""; }
    const char* getTitle() const { return title.text() ? title.text() : ""; }
    const char* getCondition() const { return condition.text() ? condition.text() : ""; }
    const char* getAlternative() const { return alternative.text() ? alternative.text() : ""; }
    void setAlternative(const char* text) { alternative = text; }

    int16_t getGroupNumber() const { return groupNumber; }
    void setGroupNumber(int16_t number) { groupNumber = number; }
    int16_t getOrder() const { return order; }
    void setOrder(int16_t position) { order = position; }

    uint16_t getStyle() const { return style; }
    void setStyle(uint16_t bits) { style = bits; }
    bool isFixed() const { return (style & kFixed) != 0; }
    bool isHidden() const { return (style & kHidden) != 0; }
    void setHidden(bool hidden) { style = hidden ? uint16_t(style | kHidden) : uint16_t(style & ~kHidden); }

private:
    FString name;
    FString alternative;
    FString title;
    FString condition;
    int16_t groupNumber = 0;
    int16_t order = -1;
    uint16_t style = 0;
};
