#pragma once
// IMenuBar: what the window system's events need of a menu bar (the
// application's, held by the platform controller, or a document window's
// own): its key equivalents and the commands chosen from its menus. The
// menu classes implement it.

#include <cstdint>

class UKeyCode;

class IMenuBar
{
public:
    virtual ~IMenuBar() = default;
    // Fires the item whose key equivalent the key is; true when one fired.
    virtual bool handleKeyEquivalent(const UKeyCode& key) = 0;
    // A command chosen from the menu menuId; true when an item took it.
    virtual bool dispatchCommand(int32_t menuId, uint32_t commandId) = 0;
};
