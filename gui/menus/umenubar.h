#pragma once
// UMenuBar: the toolkit's menu bar, an ordered list of menus that becomes
// the system menu bar while it is attached to a window (realize). It owns
// the application menu (first, with the About entry), maps items named
// "preferences item", "quit item" and "about item" onto the system's
// application commands when realised, disables every menu while a modal
// loop runs, finds the item for a shortcut key or a native menu command,
// and can carry a window menu (UWindowsMenu) listing the open windows.
//
// Menus are held with the reference their creator handed over and released
// in the destructor; a removed menu's reference goes back to the caller.
//
// GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/object/cmobject.h"
#include "gui/menus/umenucontainer.h"
#include "gui/shell/imenurebuild.h"
#include "gui/shell/imodalmenus.h"
#include "gui/windows/imenubar.h"

class UCommandMenuItem;
class UKeyCode;
class UMenu;
class UMenuItem;
class UPlatformMenu;
class UWindow;
class UWindowsMenu;

class UMenuBar : public CmObject, public UMenuContainer, public IMenuRebuild, public IMenuBar, public IModalMenus
{
    CM_DECLARE_CLASS_COMMON(UMenuBar, CmObject)
public:
    enum Flags : uint32_t
    {
        kAttached = 0x1,
        kSeparatorsPending = 0x2,
        kModalDisabled = 0x4,
        kNoNativeBar = 0x8,
    };
    // The window manager's Workspaces menu for a new window menu (the
    // caller's reference), null while workspaces are off.
    using WorkspaceMenuFactory = UMenu* (*)();
    static WorkspaceMenuFactory setWorkspaceMenuFactory(WorkspaceMenuFactory factory);
    // Shows on a Workspaces menu item the key of its command (the category
    // and name of the command). Only a stand-alone program's application
    // object hands menu items their keys, so the application framework
    // installs the binder (appframework/standalone/gapplication.cpp);
    // without one the items show no keys.
    using WorkspaceKeyBinder = void (*)(UCommandMenuItem* item, const char* category, const char* command);
    static WorkspaceKeyBinder setWorkspaceKeyBinder(WorkspaceKeyBinder binder);
    static WorkspaceKeyBinder getWorkspaceKeyBinder();
    // Opens the window browser for "Windows...".
    using WindowsBrowserOpener = void (*)();
    static WindowsBrowserOpener setWindowsBrowserOpener(WindowsBrowserOpener opener);

    // Window-menu tags.
    static constexpr int32_t kCascadeTag = -992;
    static constexpr int32_t kTileTag = -993;
    static constexpr int32_t kTileOtherTag = -994;
    static constexpr int32_t kWindowEntryTag = -995;
    static constexpr int32_t kBrowserTag = -996;
    static constexpr int32_t kCloseTag = -997;
    static constexpr int32_t kCloseAllTag = -998;
    static constexpr int32_t kRestoreAllTag = -999;
    static constexpr int32_t kMinimizeAllTag = -1000;
    static constexpr int32_t kAboutTag = 16;

    // The application menu with "About <application>..." (tag 16, the
    // application object as target) and a separator.
    UMenuBar();
    // A detached bar with copies of the other's menus (its application,
    // fixed and window menus among them); nothing is realised and no owner
    // window is set. The window menu keeps its fixed commands only: the
    // listed windows belong to the other bar, which their closing updates.
    UMenuBar(const UMenuBar& other);
    UMenuBar& operator=(const UMenuBar&) = delete;
    ~UMenuBar() override;
    CmObject* clone() const override { return new UMenuBar(*this); }

    // Inserted before `before` when it is found at an index above 0, else
    // appended; realised into the native bar when there is one and the menu
    // is not hidden. Takes over the caller's reference. True.
    bool insertMenu(UMenu* menu, UMenu* before);
    bool appendMenu(UMenu* menu) { return insertMenu(menu, nullptr); }
    // Records the menu as the fixed menu (flag fixed enable) and appends it.
    bool appendFixedMenu(UMenu* menu);
    // Takes the menu out without releasing it. False when not held.
    bool removeMenu(UMenu* menu);

    UMenu* getApplicationMenu() const { return applicationMenu; }
    UWindowsMenu* getWindowMenu() const { return windowMenu; }
    UMenu* getFixedMenu() const { return fixedMenu; }
    UWindow* getOwnerWindow() const { return ownerWindow; }
    const std::vector<UMenu*>& getMenus() const { return menus; }
    uint32_t getFlags() const { return flags; }
    void setFlag(uint32_t flag, bool state) { flags = state ? (flags | flag) : (flags & ~flag); }
    UPlatformMenu* getNativeBar() const { return native.get(); }

    // Ignoring case; null when none.
    UMenu* findMenuByName(const char* text) const;
    // Native id 0 stands for a menu that is not realised.
    UMenu* findMenuByNativeId(int32_t id) const;

    // Attaches the bar to the window (see the source for the steps).
    void realize(UWindow* window);
    bool unrealize();
    void realizeMenu(UMenu* menu, bool show);
    // IModalMenus: every menu disabled (on) or enabled again (off).
    bool setModalDisabled(bool on) override;
    // The first item whose shortcut is the key (character ignoring case,
    // virtual key and modifiers equal), depth-first through sub-menus
    // without a shortcut, is selected whatever its enabled state.
    bool dispatchKey(const UKeyCode& key);
    // Only while attached.
    bool dispatchNativeCommand(int32_t menuId, int32_t commandId);
    bool updateMenuForNativeHandle(const void* barHandle, const void* menuHandle);
    void updateSeparators();
    void flushSeparatorUpdate();

    // The window menu: Close, Close All, Minimize All, Restore All, a
    // separator, the Workspaces menu when workspaces are on, and
    // "Windows..."; false when there is one already.
    bool createWindowMenu();
    void addWindow(UWindow* window);
    void removeWindow(UWindow* window);
    void updateWindowTitle(UWindow* window);

    // "MenuSelect" with the window-menu tags; 1 for each, -1 without a
    // window menu, 0 for other messages.
    int32_t handleMessage(FMessage* message) override;

    // ----- UMenuContainer -------------------------------------------------------------
    UPlatformMenu* getContainerNative() const override { return native.get(); }
    bool isMenuBar() const override { return true; }
    void redrawContainer() override;
    void realizeContainedItem(UMenuItem* item, bool show) override;
    int32_t getRealizedPosition(const UMenuItem* item) const override;

    // ----- IMenuRebuild ---------------------------------------------------------------
    uint32_t getMenuState() const override { return rebuildState; }
    void setMenuState(uint32_t state) override { rebuildState = state; }
    void rebuildNative() override;

    // ----- IMenuBar -------------------------------------------------------------------
    bool handleKeyEquivalent(const UKeyCode& key) override { return dispatchKey(key); }
    bool dispatchCommand(int32_t menuId, uint32_t commandId) override
    {
        return dispatchNativeCommand(menuId, int32_t(commandId));
    }
    void addWindowItem(UWindow* window) override { addWindow(window); }
    void removeWindowItem(UWindow* window) override { removeWindow(window); }
    void updateWindowItem(UWindow* window) override { updateWindowTitle(window); }
    void installForWindow(UWindow* window) override { realize(window); }
    // Unrealised; the bar belongs to no window any more.
    void removePlatformMenus() override;

private:
    int32_t indexOf(const UMenu* menu) const;
    // Mnemonics over the list of menus.
    void assignMnemonics();
    // The windows of every entry and of the overflow list.
    std::vector<UWindow*> collectListedWindows() const;

    std::vector<UMenu*> menus;
    UMenu* applicationMenu = nullptr;
    UWindowsMenu* windowMenu = nullptr;
    UMenu* fixedMenu = nullptr;
    UWindow* ownerWindow = nullptr;
    std::unique_ptr<UPlatformMenu> native;
    uint32_t flags = 0;
    uint32_t rebuildState = 0;
};
