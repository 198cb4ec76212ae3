#pragma once
// UCustomLayoutItem: one selectable layout of a custom view: the name of the
// "customsettings" element that builds its settings, the title shown in the
// "Layout" menu and whether it is the default layout.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class UCustomLayoutItem : public CmObject
{
    CM_DECLARE_CLASS(UCustomLayoutItem, CmObject)
public:
    // Flag: the layout is the one taken when no choice is stored.
    static constexpr int32_t kDefaultLayout = 0x2;

    UCustomLayoutItem() = default;
    UCustomLayoutItem(const char* name, const char* title, int32_t flags);
    UCustomLayoutItem(const UCustomLayoutItem& other) = default;
    UCustomLayoutItem& operator=(const UCustomLayoutItem&) = delete;

    const FString& getName() const { return name; }
    const char* getNameText() const { return name.text() ? name.text() : ""; }
    const char* getTitle() const { return title.text() ? title.text() : ""; }
    int32_t getFlags() const { return flags; }
    bool isDefault() const { return (flags & kDefaultLayout) != 0; }

private:
    FString name;
    FString title;
    int32_t flags = 0;
};
