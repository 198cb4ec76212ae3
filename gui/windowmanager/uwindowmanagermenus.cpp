// The window manager's face towards menus and commands: switching it on,
// the Workspaces menus, the Window menu's title and the "MenuSelect" and
// "Interpret" messages of menu items and key commands.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/application/uapplication.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/language/translatedformat.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/menus/uwindowsmenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowplane.h"

namespace
{

UTranslatableText workspacesMenuText{"Workspaces"};
UTranslatableText lockWorkspaceText{"Lock Active Workspace"};
UTranslatableText unlockWorkspaceText{"Unlock Active Workspace"};
UTranslatableText newWorkspaceItemText{"New Workspace"};
UTranslatableText organizeItemText{"Organize..."};
UTranslatableText moreWorkspacesText{"More..."};
UTranslatableText windowMenuTitleText{"Window"};

// These category and command names are what registerWorkspaceCommands puts into the command table
// and what handleMessage compares incoming actions with, so both sides must keep the same
// spelling.
constexpr const char* kWorkspacesCategory = "Workspaces";
constexpr const char* kWindowLayoutCategory = "Window Layout";
constexpr const char* kWorkspaceNewCommand = "New";
constexpr const char* kWorkspaceLockCommand = "Lock/Unlock Active Workspace";
constexpr const char* kWorkspaceOrganizeCommand = "Organize";

// One default key command: its key word packs the character (bits 0-7),
// the virtual key (8-15) and the modifiers (16 and up).
struct WorkspaceCommandKey
{
    const char* name;
    // In "Organize", 0x57 is just the character W, with no virtual key and no modifier; the other
    // rows have character 0 and rely on the virtual key and modifiers.
    uint32_t key;
};

// Virtual keys 24 (Pad0) and 25 to 33 (Pad1 to Pad9); modifiers option 2,
// command 4.
constexpr WorkspaceCommandKey workspaceCommandKeys[] = {
    {"New", 0x41800},         {"Lock/Unlock Active Workspace", 0x21800},
    {"Organize", 0x57},       {"Workspace 1", 0x21900},
    {"Workspace 2", 0x21A00}, {"Workspace 3", 0x21B00},
    {"Workspace 4", 0x21C00}, {"Workspace 5", 0x21D00},
    {"Workspace 6", 0x21E00}, {"Workspace 7", 0x21F00},
    {"Workspace 8", 0x22000}, {"Workspace 9", 0x22100},
};

// Unpacks each key word into the separate fields of a command table row. For "Workspace 1",
// 0x21900 gives character 0, virtual key 0x19 (25, Pad1) and modifiers 2 (option); "New" with
// 0x41800 gives Pad0 with command.
void registerWorkspaceCommands(GCommandManager& commands)
{
    GCommandManager::TableRow rows[std::size(workspaceCommandKeys)];
    for (size_t i = 0; i < std::size(workspaceCommandKeys); ++i)
    {
        const uint32_t key = workspaceCommandKeys[i].key;
        rows[i] = {kWorkspacesCategory, workspaceCommandKeys[i].name, char(key & 0xFF), uint8_t((key >> 8) & 0xFF),
                   uint8_t((key >> 16) & 0xFF)};
    }
    commands.registerCommandTable(rows, int32_t(std::size(rows)));
}

// The text of a translated format with one number. A translation whose
// conversions differ from its key's is not used, and the result has the
// length the number needs.
std::string formatWorkspaceNumber(const char* key, int32_t number)
{
    const char* format = translatedFormat(key);
    // The first call has no buffer and only measures: "(%d) - " with 12 gives 7. An error
    // (negative) or an empty result ends in an empty string below.
    const int length = std::snprintf(nullptr, 0, format, int(number));
    if (length <= 0)
        return std::string();
    std::string text(size_t(length), '\0');
    // The size passed is one more than the string's length because snprintf also writes the
    // terminating zero, which lands on the string's own terminator.
    std::snprintf(text.data(), text.size() + 1, format, int(number));
    return text;
}

// The item shows the key of its command where the application framework
// installed a binder (UMenuBar::setWorkspaceKeyBinder).
void bindWorkspaceItemKey(UCommandMenuItem* item, const char* name)
{
    // Without a binder, or when the menu gave no item, nothing is bound, so callers may pass the
    // result of addCommandItem unchecked.
    if (const UMenuBar::WorkspaceKeyBinder binder = UMenuBar::getWorkspaceKeyBinder(); item && binder)
        binder(item, kWorkspacesCategory, name);
}

// The number after a fixed prefix ("Layout 3" read from its eighth
// character gives 3); 0 when the name is shorter or does not start so.
int32_t workspaceCommandNumber(const char* name, const char* prefix, size_t from)
{
    const size_t prefixLength = std::strlen(prefix);
    // The length test keeps name + from inside the string: "Workspace" has 9 characters, fewer
    // than the 10 asked for, and gives 0. "Workspace 3" read from index 10 gives 3. Text that is
    // not a number also gives 0, which is why callers act only on numbers from 1 up.
    if (!name || std::strncmp(name, prefix, prefixLength) != 0 || std::strlen(name) < from)
        return 0;
    return int32_t(std::strtol(name + from, nullptr, 10));
}

bool isWorkspaceCommandName(const char* text, const char* name)
{
    // Only the first argument may be null, since the category and name of an action may have no
    // text; the second must be a real string.
    return text && std::strcmp(text, name) == 0;
}

void retitleWindowMenu(UMenuBar* bar, const std::string& title)
{
    UWindowsMenu* menu = bar ? bar->getWindowMenu() : nullptr;
    // A title without text counts as empty, and a title that already matches is left alone, so
    // repeated updates do not set it again.
    if (menu && std::strcmp(menu->getTitleString().text() ? menu->getTitleString().text() : "", title.c_str()) != 0)
        menu->setTitle(title.c_str());
}

// Set by enable once the manager is a handler of the command manager.
bool windowManagerIsCommandHandler = false;

// A menu that goes away is forgotten by the manager.
const bool windowManagerMenuForgetInstalled = []
{
    // Both hooks are installed while static objects are initialised, before enable runs. The
    // forget hook matters because the manager keeps plain pointers to its menus and updateMenus
    // walks them: a deleted menu still in the list would be used there.
    UApplication::setWindowManagerMenuForget(
        [](UMenu* menu)
        {
            if (UWindowManager* manager = UWindowManager::existingInstance())
                manager->removeMenu(menu);
        });
    UMenuBar::setWorkspaceMenuFactory(
        []() -> UMenu*
        {
            // While the manager is off the factory gives null, so a caller must be ready to get no
            // Workspaces menu.
            if (!UWindowManager::isEnabled())
                return nullptr;
            return UWindowManager::instance()->createWorkspaceMenu();
        });
    return true;
}();

}  // namespace

// Turns the manager on once; later calls return at the first test. The manager is made a command
// handler before its commands are registered, and windowManagerIsCommandHandler remembers that for
// forgetCommandHandler. Without a command manager it is still enabled, but neither step happens.
void UWindowManager::enable()
{
    (void)windowManagerMenuForgetInstalled;
    if (isEnabled())
        return;
    setEnabled(true);
    UWindowManager* manager = instance();
    GCommandManager* commands = GCommandManager::instance();
    if (!commands)
        return;
    commands->addHandler(manager);
    windowManagerIsCommandHandler = true;
    registerWorkspaceCommands(*commands);
}

void UWindowManager::forgetCommandHandler()
{
    if (!windowManagerIsCommandHandler)
        return;
    // Cleared before the removal, so a second call returns early and the handler is removed once
    // for each time it was added.
    windowManagerIsCommandHandler = false;
    GCommandManager::instance()->removeHandler(this);
}

void UWindowManager::enableCommands()
{
    // The flag must change before updateMenus, which reads it through commandsOn to decide whether
    // the menus are filled or left empty and disabled.
    setFlag(kCommandsOn, true);
    updateMenus();
}

void UWindowManager::disableCommands()
{
    setFlag(kCommandsOn, false);
    updateMenus();
}

UMenu* UWindowManager::createWorkspaceMenu()
{
    auto* menu = new UMenu(getTranslatedText(workspacesMenuText));
    menu->setFlag(UMenuItem::kNoTidying, true);
    buildWorkspaceMenu(menu);
    // Recorded so that updateMenus can rebuild it later. The list holds a plain pointer;
    // removeMenu takes it out again when the menu goes away.
    menus.push_back(menu);
    return menu;
}

// Appends the lock, new and organize items, a separator, up to kMenuWorkspaces workspaces and, if
// there are more, a "More..." item. It removes nothing, so the menu must be empty when it is
// called. The tags set here are the ones handleMessage decodes.
void UWindowManager::buildWorkspaceMenu(UMenu* menu)
{
    if (!menu)
        return;
    const bool locked = activeWorkspace && activeWorkspace->hasFlag(UWindowLayout::kLocked);
    UCommandMenuItem* lock =
        menu->addCommandItem(getTranslatedText(locked ? unlockWorkspaceText : lockWorkspaceText), kLockTag, this);
    // With no active workspace the item reads "Lock Active Workspace" but is disabled, as there is
    // nothing to toggle.
    if (lock && !activeWorkspace)
        lock->setEnabled(false);
    bindWorkspaceItemKey(lock, kWorkspaceLockCommand);
    bindWorkspaceItemKey(menu->addCommandItem(getTranslatedText(newWorkspaceItemText), kNewWorkspaceTag, this),
                         kWorkspaceNewCommand);
    bindWorkspaceItemKey(menu->addCommandItem(getTranslatedText(organizeItemText), kMoreTag, this),
                         kWorkspaceOrganizeCommand);
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);

    const int32_t count = getWorkspaceCount();
    for (int32_t position = 0; position < count && position < kMenuWorkspaces; ++position)
    {
        UWindowLayout* workspace = getWorkspace(position);
        const bool isLocked = workspace->hasFlag(UWindowLayout::kLocked);
        // Numbers shown to the user start at 1 and a dot marks a locked workspace: position 2
        // named "Mix" becomes "(3) - Mix", or "(3.) - Mix" when locked.
        std::string title = formatWorkspaceNumber(isLocked ? "(%d.) - " : "(%d) - ", position + 1);
        title += workspace->getName().text() ? workspace->getName().text() : "";
        // The tag carries the position, not the ID; handleMessage subtracts kFirstWorkspaceTag to
        // get it back, so the menu has to be rebuilt whenever the order of workspaces changes.
        UCommandMenuItem* item = menu->addCommandItem(title.c_str(), kFirstWorkspaceTag + position, this);
        if (!item)
            continue;
        if (workspace == activeWorkspace)
            item->setChecked(true);
        // The key shown must be the one that really opens this workspace: "Workspace 4" means ID 4
        // when layout IDs are in use and the fourth position otherwise, just as handleMessage
        // reads it.
        const int32_t number = (flags & kUseLayoutIds) ? workspace->getId() : position + 1;
        // Only numbers 1 to 9 have commands. They follow the three general commands in
        // workspaceCommandKeys, so number 4 takes index 3 + 4 - 1 = 6, "Workspace 4"; reordering
        // that table would break this.
        if (number >= 1 && number <= 9)
            bindWorkspaceItemKey(item, workspaceCommandKeys[3 + number - 1].name);
    }
    // "More..." shares its tag with "Organize...", so both open the organizer.
    if (count > kMenuWorkspaces)
        menu->addCommandItem(getTranslatedText(moreWorkspacesText), kMoreTag, this);
}

bool UWindowManager::removeMenu(UMenu* menu)
{
    for (auto found = menus.begin(); found != menus.end(); ++found)
        if (*found == menu)
        {
            // Erasing invalidates the iterator, so the function returns at once. The menu itself
            // is not deleted.
            menus.erase(found);
            return true;
        }
    return false;
}

// With commands on and the third workspace active and locked, the result is "Window (3.)";
// unlocked it is "Window (3)". Without commands or an active workspace it is the bare translated
// word.
std::string UWindowManager::windowMenuTitle() const
{
    std::string title = getTranslatedText(windowMenuTitleText);
    const int32_t active = getActiveWorkspaceIndex();
    if (commandsOn() && active >= 0)
        title +=
            formatWorkspaceNumber(activeWorkspace->hasFlag(UWindowLayout::kLocked) ? " (%d.)" : " (%d)", active + 1);
    return title;
}

// Brings everything that shows workspaces up to date: the recorded menus, the Window menu titles
// and then the dependents. Call it after changing the workspaces, their locks or the flags the
// menus depend on.
void UWindowManager::updateMenus()
{
    if (!isEnabled())
        return;
    for (UMenu* menu : menus)
    {
        // Emptied first because buildWorkspaceMenu only appends. With commands off the menu stays
        // empty and disabled.
        menu->removeAllItems();
        menu->setEnabled(commandsOn());
        if (commandsOn())
            buildWorkspaceMenu(menu);
    }
    const std::string title = windowMenuTitle();
    UController* controller = UController::get();
    // A menu bar held by the controller is the only one retitled. Without one, each window in the
    // desktop's top plane may have its own bar, and all of those are visited.
    if (auto* bar = controller ? dynamic_cast<UMenuBar*>(controller->getMenuBar()) : nullptr)
        retitleWindowMenu(bar, title);
    else if (UDesktop* desktop = UDesktop::get())
    {
        for (UView* view : desktop->getTopPlane()->getWindows())
            if (auto* window = cmCast<UWindow>(view))
                retitleWindowMenu(dynamic_cast<UMenuBar*>(window->getMenuBar()), title);
    }
    // Sent last, so that dependents such as the organizer panel react after the menus and titles
    // are already right.
    changed(1);
}

// Handles two messages: "MenuSelect" from menu items, decoded by tag, and "Interpret" from key
// commands, decoded by category and name. It returns 1 for a message it took, 0 for a null or
// foreign one, and -1 when the manager is off, when a menu item arrives with commands off, or when
// "Interpret" carries no GAction.
int32_t UWindowManager::handleMessage(FMessage* message)
{
    if (!isEnabled())
        return -1;
    if (!message)
        return 0;
    if (message->isName("MenuSelect"))
    {
        if (!commandsOn())
            return -1;
        // Single tags name an action; the layout and workspace ranges carry a position as the
        // distance from their first tag. A tag that matches nothing does nothing, yet the message
        // still counts as taken.
        const int32_t tag = int32_t(message->getInt("Tag"));
        if (tag == kNewLayoutTag)
            captureNewLayout(true);
        else if (tag == kOrganizeTag || tag == kMoreTag)
            showOrganizer();
        else if (tag >= kFirstLayoutTag && tag <= kLastLayoutTag)
            restoreLayoutAt(tag - kFirstLayoutTag);
        else if (tag == kRecaptureTag)
            recaptureLayout();
        else if (tag == kNewWorkspaceTag)
            newWorkspace(true);
        else if (tag >= kFirstWorkspaceTag && tag <= kLastWorkspaceTag)
            activateWorkspace(tag - kFirstWorkspaceTag);
        else if (tag == kLockTag)
            toggleWorkspaceLock(getActiveWorkspaceIndex());
        return 1;
    }
    if (!message->isName("Interpret"))
        return 0;
    // Unlike a menu selection, a key command that arrives while commands are off gives 0.
    if (!commandsOn())
        return 0;
    GAction* action = cmCast<GAction>(message->getObject("Action"));
    if (!action)
        return -1;
    const char* category = action->getCategory().text();
    const char* name = action->getName().text();
    const bool useIds = (flags & kUseLayoutIds) != 0;
    // The category is tested first because "New" and "Organize" exist in both categories and mean
    // different things in each.
    if (isWorkspaceCommandName(category, kWindowLayoutCategory))
    {
        if (isWorkspaceCommandName(name, kWorkspaceNewCommand))
            captureNewLayout(true);
        else if (isWorkspaceCommandName(name, "Recapture"))
            recaptureLayout();
        else if (isWorkspaceCommandName(name, kWorkspaceOrganizeCommand))
            showOrganizer();
        else if (const int32_t number = workspaceCommandNumber(name, "Layout", 7); number >= 1)
            restoreLayoutAt(useIds ? findIndexById(number, false) : number - 1);
        return 1;
    }
    if (isWorkspaceCommandName(category, kWorkspacesCategory))
    {
        // Fixed names are tried before numbered ones. "Workspace 3" activates position 2, or with
        // layout IDs in use the workspace whose ID is 3. Any other name in this category does
        // nothing but is still reported as taken.
        if (isWorkspaceCommandName(name, kWorkspaceNewCommand))
            newWorkspace(true);
        else if (isWorkspaceCommandName(name, kWorkspaceLockCommand))
            toggleWorkspaceLock(getActiveWorkspaceIndex());
        else if (isWorkspaceCommandName(name, kWorkspaceOrganizeCommand))
            showOrganizer();
        else if (const int32_t number = workspaceCommandNumber(name, "Workspace", 10); number >= 1)
            activateWorkspace(useIds ? findIndexById(number, true) : number - 1);
        return 1;
    }
    return 0;
}
