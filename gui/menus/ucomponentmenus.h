#pragma once
// UComponentMenus: the toolkit's side of the component and module
// registries' menus and name lists (FComponentGuiHook): real menus of command
// items and string-list values. The toolkit's start-up installs it and its
// shut-down puts back what was installed before.

#include <cstdint>

#include "io/components/registry/fcomponenthooks.h"

class UComponentMenus final : public FComponentGuiHook
{
public:
    UMenu* newMenu() override;
    // The item's name holds the identifier text.
    void addCommandItem(UMenu* menu, const char* title, int32_t command, CmObject* target,
                        const char* identifier) override;
    void releaseMenu(UMenu* menu) override;
    UStringListValue* newStringList() override;
    void appendString(UStringListValue* list, const char* text) override;
    void releaseStringList(UStringListValue* list) override;

    // The start-up and shut-down hooks' work; true.
    static bool install();
    static bool uninstall();
};
