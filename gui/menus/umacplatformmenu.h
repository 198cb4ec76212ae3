#pragma once
// UMacPlatformMenu: the native counterpart of a menu on the headless menu
// system (platform/menus). One object per realised menu, owning one native
// menu record, and one per realised menu bar, which owns none and stands for
// the application's menu bar.
//
// Menu ids come from the menu-id set (first id 10, 256 at a time); inside a
// host (controller mode 3) from the system's unique-id allocator instead, so
// that they cannot clash with the host's menus. A menu named "Help" is the
// system help menu (id -16490), whose own items stay in front of the
// program's. A native item's index is its realised position plus one (plus
// the help-menu offset).
//
// GUI thread only.

#include <cstdint>

#include "gui/menus/uplatformmenu.h"

class FIDSet;
class PlatformEvent;
class PlatformHandlerCall;

namespace platform
{
struct NativeMenu;
}

class UMacPlatformMenu : public UPlatformMenu
{
public:
    enum Flags : uint32_t
    {
        kBar = 0x1,
        kHelpMenu = 0x2,
        kCreatedHere = 0x4,
        kApplicationMenu = 0x8,
    };
    static constexpr int32_t kHelpMenuId = -16490;
    static constexpr int32_t kFirstMenuId = 10;
    static constexpr int32_t kMenuIdStep = 256;
    // The title of the application menu: the one character 0x14.
    static constexpr char kApplicationMenuTitle[] = "\x14";

    // Answers of the menu-event handler.
    static constexpr int32_t kEventNotHandled = -9874;
    static constexpr int32_t kMenuItemNotFound = -5622;
    // Menu event kinds.
    static constexpr int32_t kEventMenuOpening = 4;
    static constexpr int32_t kEventMenuMatchKey = 7;

    // Null menu: the menu bar's object.
    explicit UMacPlatformMenu(UMenu* menu);
    UMacPlatformMenu(const UMacPlatformMenu&) = delete;
    UMacPlatformMenu& operator=(const UMacPlatformMenu&) = delete;
    ~UMacPlatformMenu() override;

    bool attachToWindow(CmObject*) override { return true; }
    void redraw(CmObject*) override {}
    void enableScreenUpdates(bool on) override;
    bool ownsHandle(const void* handle) const override { return handle && handle == nativeMenu; }
    bool insertItem(UMenuItem* item, int32_t position, UMenu* before) override;
    bool removeItem(UMenuItem* item, int32_t position) override;
    UMenuItem* popup(UMenu* menu, const FTypes::Point& where) override;
    void revealItem(UMenuItem*, int32_t) override {}
    bool setModal(bool on) override;
    bool updateItem(UMenuItem* item, int32_t aspect) override;
    int32_t getMenuId() const override { return menuId; }

    platform::NativeMenu* getNativeMenu() const { return nativeMenu; }
    uint32_t getFlags() const { return flags; }
    // The handler of the menu events of a bar's menu: opening runs the
    // menu's updateEnabled unless the controller tracks a program-run
    // pop-up; key matching is never done here (shortcuts go through the
    // program's own key dispatch).
    static int32_t menuEventHandler(UMenu* menu, int32_t eventKind);
    // The handler installed on the event target of a bar's menu: stores the
    // event as the event dispatcher's current one, then menuEventHandler.
    static int32_t onMenuEvent(PlatformHandlerCall& call, PlatformEvent& event, void* menu);

    // The system's count of own items at the top of the help menu.
    static int32_t getHelpMenuOffset();
    static FIDSet& menuIds();

    // The native modifiers (1 shift, 2 option, 4 control, 8 no command key)
    // of a shortcut's modifier bits, and the glyph of a virtual key (0 for a
    // key that has none).
    static uint8_t nativeModifiers(uint8_t modifiers);
    static uint8_t glyphForVirtualKey(uint8_t virtualKey);

private:
    int32_t nativeIndex(int32_t position) const;

    platform::NativeMenu* nativeMenu = nullptr;
    int32_t menuId = 0;
    uint32_t flags = 0;
    // Set when the menu came from the menu-id set (given back at the end).
    bool idFromSet = false;
    // The menu-event handler on this menu's target, once a bar took it.
    uint64_t eventHandlerRef = 0;
};
