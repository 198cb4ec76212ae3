#pragma once
// UCustomSettingsGroup: a row or column of items in extended custom view
// settings. Items name their group; groups name their enclosing group. The
// group's view exists while the custom view is arranged and holds a counted
// reference to the group, not the reverse.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class UView;

class UCustomSettingsGroup : public CmObject
{
    CM_DECLARE_CLASS(UCustomSettingsGroup, CmObject)
public:
    static constexpr int16_t kVertical = 0x1;  // members stack top to bottom
    // Attachment bits handed to the group's view.
    static constexpr int32_t kAttachLeft = 0x100;
    static constexpr int32_t kAttachTop = 0x200;
    static constexpr int32_t kAttachRight = 0x400;
    static constexpr int32_t kAttachBottom = 0x800;

    UCustomSettingsGroup() = default;
    // No view.
    UCustomSettingsGroup(const char* name, const char* parent, int16_t style, int32_t attach);
    UCustomSettingsGroup(const UCustomSettingsGroup& other) = default;
    UCustomSettingsGroup& operator=(const UCustomSettingsGroup&) = delete;

    const FString& getName() const { return name; }
    const char* getParentName() const { return parent.text() ? parent.text() : ""; }
    int32_t getAttach() const { return attach; }
    int16_t getStyle() const { return style; }
    bool isVertical() const { return (style & kVertical) != 0; }
    // Not counted.
    UView* getView() const { return view; }
    void setView(UView* groupView) { view = groupView; }

private:
    FString name;
    FString parent;
    int32_t attach = 0;
    UView* view = nullptr;
    int16_t style = 0;
};
