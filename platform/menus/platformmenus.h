#pragma once
// PlatformMenus: the native menus of the headless window system. A menu is
// an in-memory record (id, title, attributes, items) that the program builds
// and changes through the calls below and that tests inspect; the menu bar
// is a list of menu ids. Items are numbered from 1, as on the native side.
//
// Menu ids: a program running inside a host takes ids that are unique in
// the process (uniqueMenuId); a stand-alone program hands out its own.
// The system help menu exists once, with one item of the system's own.
//
// A pop-up asks the installed dialog responder for its choice (see
// platform/dialogs) and records the placement it was asked for and the one
// it used.
//
// Each menu has an event target, as the native menus have: opening a menu
// (a pop-up, or a menu of the menu bar that the user opens) first sends the
// menu's target the event (menu class, kind 4), so that the program can
// bring the items' states up to date before they are shown.
//
// GUI thread only; process-wide state that tests reset with Scope.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events/platformeventtarget.h"

namespace platform
{

struct NativeMenuItem
{
    std::string text;
    // Item attributes: 0x20 hidden, 0x40 separator, 0x100 ignore meta.
    uint32_t attributes = 0;
    bool enabled = true;
    bool checked = false;
    // The key glyph (0 none) and the command key (0 none).
    uint8_t glyph = 0;
    uint8_t commandKey = 0;
    // Native modifiers: 1 shift, 2 option, 4 control, 8 no command key.
    uint8_t modifiers = 0;
    bool hasIcon = false;
    // The id of the hierarchical menu attached, 0 for none.
    int32_t subMenuId = 0;
    uint32_t commandId = 0;
};

struct NativeMenu
{
    static constexpr uint32_t kHiddenAttribute = 0x10;
    // The menu events: class 'menu', kinds 4 (the menu is opening) and 7
    // (match a command key).
    static constexpr uint32_t kEventClassMenu = platformFourCC("menu");
    static constexpr uint32_t kEventOpening = 4;
    static constexpr uint32_t kEventMatchKey = 7;

    NativeMenu() = default;
    NativeMenu(const NativeMenu&) = delete;
    NativeMenu& operator=(const NativeMenu&) = delete;

    int32_t id = 0;
    std::string title;
    uint32_t attributes = 0;
    // Item 0: the whole menu.
    bool enabled = true;
    // Where the menu's events go; its parent is the application's target.
    PlatformEventTarget eventTarget{&PlatformEventTarget::application()};
    std::vector<NativeMenuItem> items;
};

// What the last pop-up was asked for and where it went.
struct NativePopUpRecord
{
    int32_t menuId = 0;
    int32_t requestedX = 0;
    int32_t requestedY = 0;
    int32_t left = 0;
    int32_t top = 0;
};

class PlatformMenus
{
public:
    static constexpr int32_t kHelpMenuId = -16490;
    // Item heights of the headless menu, in pixels.
    static constexpr int32_t kItemHeight = 18;
    static constexpr int32_t kSeparatorHeight = 8;

    // Null when a menu of that id exists already.
    static NativeMenu* createMenu(int32_t id, const char* title);
    // Leaves the menu bar and the list of menus; the system help menu stays.
    static void deleteMenu(int32_t id);
    static NativeMenu* findMenu(int32_t id);
    static int32_t countMenus();

    // Inserts after item `after` (0: at the top); false when after is not
    // 0..count.
    static bool insertItem(NativeMenu* menu, int32_t after, const NativeMenuItem& item);
    static bool deleteItem(NativeMenu* menu, int32_t index);
    // Null outside 1..count.
    static NativeMenuItem* getItem(NativeMenu* menu, int32_t index);
    // Visible items and separators stacked, plus a margin above and below.
    static int32_t getMenuHeight(const NativeMenu* menu);

    // The menu bar: ids in order. Inserting before an id that is not in the
    // bar (or 0) appends; an id already there is not inserted again.
    static bool insertIntoMenuBar(int32_t id, int32_t beforeId);
    static const std::vector<int32_t>& getMenuBar();

    // The system help menu (made on first use) and the index of its first
    // item of the program's own.
    static NativeMenu* getHelpMenu(int32_t& firstCustomIndex);

    // The application's menu commands (four-character codes such as 'quit'):
    // enabled unless disabled here.
    static void setCommandEnabled(uint32_t command, bool enabled);
    static bool isCommandEnabled(uint32_t command);

    // An id no menu of the process uses, from the resource allocator's range.
    static int32_t uniqueMenuId();

    // Screen updates off/on nest; the count of offs not yet matched.
    static void disableScreenUpdates();
    static void enableScreenUpdates();
    static int32_t getScreenUpdatesDisabled();

    // Tracks the menu as a pop-up with its first item at (left, top): the
    // responder's choice as (menu id << 16) | item, 0 for none.
    // The menu's target hears the opening event first.
    static uint32_t popUpMenuSelect(NativeMenu* menu, int32_t requestedX, int32_t requestedY, int32_t top,
                                    int32_t left);

    // Sends the menu event of that kind to the menu's target; the answer
    // of its handlers, kPlatformEventNotHandled when none took it (or for
    // no menu).
    static int32_t sendMenuEvent(NativeMenu* menu, uint32_t kind);
    // The user opens a menu of the menu bar: its opening event; false (no
    // event) for an id that is not in the bar.
    static bool openMenuBarMenu(int32_t id);
    static const NativePopUpRecord& getLastPopUp();

    class Scope
    {
    public:
        Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // Drops every menu and the bar, and resets the counters.
        ~Scope();
    };
};

}  // namespace platform
