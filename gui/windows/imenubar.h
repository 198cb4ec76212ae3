#pragma once
// IMenuBar: what the window system's events need of a menu bar (the
// application's, held by the platform controller, or a document window's
// own): its key equivalents and the commands chosen from its menus. The
// menu classes implement it.

#include <cstdint>

class UKeyCode;
class UWindow;

class IMenuBar
{
public:
    virtual ~IMenuBar() = default;
    // Fires the item whose key equivalent the key is; true when one fired.
    virtual bool handleKeyEquivalent(const UKeyCode& key) = 0;
    // A command chosen from the menu menuId; true when an item took it.
    virtual bool dispatchCommand(int32_t menuId, uint32_t commandId) = 0;
    // The entry of the window in the bar's window menu comes, goes or
    // takes the window's new title.
    virtual void addWindowItem(UWindow* window) { (void)window; }
    virtual void removeWindowItem(UWindow* window) { (void)window; }
    virtual void updateWindowItem(UWindow* window) { (void)window; }
    // A window takes the bar as its own (it becomes the bar's owner and its
    // menus are realised), or lets it go (the native menus go).
    virtual void installForWindow(UWindow* window) { (void)window; }
    virtual void removePlatformMenus() {}
};
