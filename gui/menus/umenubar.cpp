/*
 * Holds an ordered list of menus, mirrors it in a native bar while attached to a window, and
 * routes shortcuts and native commands to the chosen item. The list is the lasting state:
 * realize() builds the native bar from it, unrealize() drops that bar, and changes made in between
 * go through realizeMenu(). Native positions count the menus marked kRealized, so that mark has to
 * follow each native insertion and removal. The bar also keeps a window menu, in which addWindow()
 * and removeWindow() maintain one entry per window and an overflow list for those that do not fit.
 * Its fixed commands target the bar and arrive in handleMessage() as "MenuSelect".
 */
#include "gui/menus/umenubar.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <utility>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umacplatformmenu.h"
#include "gui/menus/umenu.h"
#include "gui/menus/uwindowsmenu.h"
#include "gui/shell/ishellapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowplane.h"
#include "platform/menus/platformmenus.h"

CM_DEFINE_CLASS(UWindowsMenu, UMenu)

namespace
{

UTranslatableText aboutText{"About %s..."};
UTranslatableText windowText{"Window"};
UTranslatableText closeText{"Close"};
UTranslatableText closeAllText{"Close All"};
UTranslatableText minimizeAllText{"Minimize All"};
UTranslatableText restoreAllText{"Restore All"};
UTranslatableText browserText{"Windows..."};
// The window browser's window class: cascading leaves it where it is.
constexpr const char* kBrowserWindowClass = "GWindowsBrowserWindow";

constexpr uint32_t kPreferencesCommand = 0x70726566;  // 'pref'
constexpr uint32_t kQuitCommand = 0x71756974;         // 'quit'
constexpr uint32_t kAboutCommand = 0x61626F75;        // 'abou'
// Menu flags the bar sets on its menus.
constexpr uint32_t kFixedEnable = UMenuItem::kFixedEnable;
// The controller's application kind whose windows are listed flat unless
// the owner window asks for nesting.
constexpr int32_t kFlatKind = 1;
constexpr uint32_t kNestedStyle = 0x8;

UMenuBar::WorkspaceMenuFactory workspaceMenuFactory = nullptr;
// Constant-initialised, so a binder installed during static initialisation
// stays.
constinit UMenuBar::WorkspaceKeyBinder workspaceKeyBinder = nullptr;
UMenuBar::WindowsBrowserOpener windowsBrowserOpener = nullptr;

// The tag is what marks a window entry; positions are not relied on, because the separator and the
// fixed commands sit in the same menu.
bool isWindowEntry(UMenuItem* item)
{
    auto* command = cmCast<UCommandMenuItem>(item);
    return command && command->getTag() == UMenuBar::kWindowEntryTag;
}

// A window entry has its window as target, so the item itself is the link back. Commands aimed at
// the bar give null, as the bar is no window. The tag is not checked here, which is why callers
// pair this with isWindowEntry().
UWindow* entryWindow(UMenuItem* item)
{
    auto* command = cmCast<UCommandMenuItem>(item);
    return command ? cmCast<UWindow>(command->getTarget()) : nullptr;
}

// Depth first through sub-menus that have no shortcut of their own.
bool dispatchKeyIn(UMenu* menu, const UKeyCode& key)
{
    for (int32_t i = 0; i < menu->countItems(); i++)
    {
        UMenuItem* item = menu->getItem(i);
        UKeyCode shortcut;
        if (item->getKeyCode(shortcut))
        {
            // Characters compare without case, so 's' and 'S' match, but virtual key and modifiers
            // must be equal. The uint8_t casts keep tolower() within its valid range for
            // characters above 127.
            if (tolower(uint8_t(shortcut.character)) == tolower(uint8_t(key.character)) &&
                shortcut.virtualKey == key.virtualKey && shortcut.modifiers == key.modifiers)
            {
                item->select();
                return true;
            }
        }
        else if (UMenu* sub = item->getSubMenu(); sub && dispatchKeyIn(sub, key))
            return true;
    }
    return false;
}

// Finds the item by the pair of ids: the command id must match on the item and the menu id on the
// menu that directly holds it. A hidden item is passed over together with everything below it.
// Null when nothing matches.
UMenuItem* findByNativeCommand(UMenu* menu, int32_t menuId, int32_t commandId)
{
    for (int32_t i = 0; i < menu->countItems(); i++)
    {
        UMenuItem* item = menu->getItem(i);
        if (item->isHidden())
            continue;
        if (item->getNativeCommandId() == commandId && menu->getNativeMenuId() == menuId)
            return item;
        if (UMenu* sub = item->getSubMenu())
            if (UMenuItem* found = findByNativeCommand(sub, menuId, commandId))
                return found;
    }
    return nullptr;
}

// Whether the bar's windows are listed nested under their parents.
bool listsNested(const UWindow* owner)
{
    UController* controller = UController::get();
    const int32_t kind = controller ? controller->getMode() : 0;
    return kind != kFlatKind || (owner && (owner->getStyle() & kNestedStyle));
}

// Two spaces per ancestor between the window and the desktop (or the owner
// window), then the title.
std::string indentedTitle(UWindow* window, const UWindow* owner, bool nested)
{
    std::string title;
    if (nested)
        for (UWindow* parent = window->getParentWindow(); parent && parent != owner; parent = parent->getParentWindow())
            title += "  ";
    const char* own = window->getTitle();
    return title + (own ? own : "");
}

bool isDescendantOrSelf(UWindow* window, UWindow* ancestor)
{
    for (UWindow* at = window; at; at = at->getParentWindow())
        if (at == ancestor)
            return true;
    return false;
}

}  // namespace

CM_DEFINE_CLASS_RECORD(
    UMenuBar, CmObject, []() -> CmObject* { return new UMenuBar; }, 0)

UMenuBar::UMenuBar()
{
    UController* controller = UController::get();
    IShellApplication* application = controller ? controller->getApplication() : nullptr;
    const char* name = application ? UController::getApplicationTitle() : "";
    char about[512];
    std::snprintf(about, sizeof(about), getTranslatedText(aboutText), name);
    auto* menu = new UMenu(UMacPlatformMenu::kApplicationMenuTitle);
    menu->addCommandItem(about, kAboutTag, application ? application->getApplicationObject() : nullptr);
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    applicationMenu = menu;
    insertMenu(menu, nullptr);
}

// Clones the menus, so the copy shares none with the other bar, and points the special-menu
// members at the matching clones. Of the flags just kNoNativeBar carries over, since the copy
// starts out neither attached nor modal. Owner window and native bar are not taken over either.
UMenuBar::UMenuBar(const UMenuBar& other)
    : CmObject(other), UMenuContainer(), IMenuRebuild(), IMenuBar(), IModalMenus(), flags(other.flags & kNoNativeBar)
{
    for (UMenu* menu : other.menus)
    {
        auto* copy = cmCast<UMenu>(menu->clone());
        if (!copy)
            continue;
        if (menu == other.applicationMenu)
            applicationMenu = copy;
        if (menu == other.fixedMenu)
            fixedMenu = copy;
        if (menu == other.windowMenu)
        {
            windowMenu = cmCast<UWindowsMenu>(copy);
            if (windowMenu)
            {
                // The copy starts without listed windows: the overflow is emptied and everything
                // behind the fixed commands is removed, from the end so that the fixed part keeps
                // its indexes.
                windowMenu->getOverflow().clear();
                while (windowMenu->countItems() > windowMenu->getFixedCount())
                    windowMenu->removeItem(windowMenu->getItem(windowMenu->countItems() - 1));
            }
        }
        insertMenu(copy, nullptr);
    }
}

// Each menu gives up its native side first, then its parent, then the bar's reference. Clearing
// the parent matters when someone else still holds the menu, which would otherwise point to a
// destroyed bar. The native bar goes last, after the menus that were inserted in it.
UMenuBar::~UMenuBar()
{
    for (UMenu* menu : menus)
    {
        menu->unrealize();
        menu->setParent(nullptr);
        menu->release();
    }
    menus.clear();
    native.reset();
}

int32_t UMenuBar::indexOf(const UMenu* menu) const
{
    auto found = std::find(menus.begin(), menus.end(), menu);
    return found == menus.end() ? -1 : int32_t(found - menus.begin());
}

// Takes over the caller's reference, which the destructor releases. Null is refused, and the
// reference then stays with the caller. Without a native bar the menu is just listed and realize()
// shows it later; with one it appears at once unless hidden.
bool UMenuBar::insertMenu(UMenu* menu, UMenu* before)
{
    if (!menu)
        return false;
    const int32_t index = before ? indexOf(before) : -1;
    if (index > 0)
        menus.insert(menus.begin() + index, menu);
    else
        menus.push_back(menu);
    menu->setParent(this);
    if (native && !menu->isHidden())
        realizeMenu(menu, true);
    return true;
}

// kFixedEnable makes the menu's updateEnabled() report its enabled bit instead of asking its
// items.
bool UMenuBar::appendFixedMenu(UMenu* menu)
{
    if (!menu)
        return false;
    fixedMenu = menu;
    menu->setFlag(kFixedEnable, true);
    return appendMenu(menu);
}

// Takes the menu out without releasing it, so the reference the bar held passes to the caller.
// False when the bar does not hold the menu.
bool UMenuBar::removeMenu(UMenu* menu)
{
    const int32_t index = indexOf(menu);
    if (index < 0)
        return false;
    // Has to come before the erase: the native position is worked out from the menu's place in the
    // list.
    if (native)
        realizeMenu(menu, false);
    menus.erase(menus.begin() + index);
    menu->setParent(nullptr);
    // The special-menu members are plain pointers, so they are cleared along with the menu they
    // name. With windowMenu null, addWindow() and the other window functions do nothing.
    if (menu == fixedMenu)
        fixedMenu = nullptr;
    if (menu == applicationMenu)
        applicationMenu = nullptr;
    if (menu == windowMenu)
        windowMenu = nullptr;
    return true;
}

// Compares the name, not the title, without regard to case. A missing name counts as empty, since
// strcasecmp() must not be given null.
UMenu* UMenuBar::findMenuByName(const char* text) const
{
    if (!text)
        return nullptr;
    for (UMenu* menu : menus)
        if (strcasecmp(menu->getName().text() ? menu->getName().text() : "", text) == 0)
            return menu;
    return nullptr;
}

UMenu* UMenuBar::findMenuByNativeId(int32_t id) const
{
    for (UMenu* menu : menus)
        if (menu->getNativeMenuId() == id)
            return menu;
    return nullptr;
}

void UMenuBar::assignMnemonics()
{
    UMenu::assignMnemonics(std::vector<UMenuItem*>(menus.begin(), menus.end()));
}

// Builds the native bar on the first call. A later call while it exists just takes the new owner
// window and does not attach to it; rebuildNative() goes through unrealize() for that reason. With
// kNoNativeBar nothing native is made, yet the bar still counts as attached, so
// dispatchNativeCommand() works.
void UMenuBar::realize(UWindow* window)
{
    ownerWindow = window;
    if (!native)
        assignMnemonics();
    if (!native && !(flags & kNoNativeBar))
    {
        native = std::make_unique<UMacPlatformMenu>(nullptr);
        static const struct
        {
            const char* name;
            uint32_t command;
        } mapped[] = {
            {"preferences item", kPreferencesCommand},
            {"quit item", kQuitCommand},
            {"about item", kAboutCommand},
        };
        // The system commands start disabled, and each is enabled below when a menu holds an item
        // of the matching name.
        for (const auto& entry : mapped)
            platform::PlatformMenus::setCommandEnabled(entry.command, false);
        for (UMenu* menu : menus)
        {
            // The system's own command stands in for the named item.
            for (const auto& entry : mapped)
                for (int32_t i = 0; i < menu->countItems(); i++)
                {
                    // Matches on the item's name. The item is taken out of the menu for good,
                    // before the menu is realised, so it does not show up beside the system's
                    // command. This happens ahead of the hidden test, so hidden menus give up
                    // their items as well.
                    UMenuItem* item = menu->getItem(i);
                    if (strcasecmp(item->getName().text() ? item->getName().text() : "", entry.name) == 0)
                    {
                        platform::PlatformMenus::setCommandEnabled(entry.command, true);
                        menu->removeItem(item);
                        break;
                    }
                }
            if (menu->isHidden())
                continue;
            menu->realize();
            // The position counts the menus already marked, so setting kRealized after each
            // insertion moves the next one along: 0, 1, 2, with hidden menus leaving no gap.
            if (native->insertItem(menu, getRealizedPosition(menu), nullptr))
                menu->setFlag(UMenuItem::kRealized, true);
        }
        // Attached once all menus are in, so the window receives a filled bar.
        native->attachToWindow(window);
        native->redraw(window);
    }
    flags |= kAttached;
}

// Drops the native bar but keeps the menus and the owner window. The menu's own kRealized mark is
// cleared here because UMenu::unrealize() clears those of its items; a stale mark would spoil the
// positions at the next realize().
bool UMenuBar::unrealize()
{
    if (native)
    {
        for (UMenu* menu : menus)
        {
            menu->unrealize();
            menu->setFlag(UMenuItem::kRealized, false);
        }
        native.reset();
    }
    flags &= ~kAttached;
    return true;
}

// Unlike unrealize() alone, this forgets the owner window too.
void UMenuBar::removePlatformMenus()
{
    unrealize();
    ownerWindow = nullptr;
}

// Shows one menu in the existing native bar or takes it out; without a native bar it does nothing.
// It does not touch the list, so the menu must already be in it, and on removal still be in it.
void UMenuBar::realizeMenu(UMenu* menu, bool show)
{
    if (!native || !menu)
        return;
    if (show)
    {
        // Done for the whole bar, because a menu inserted in the middle can take a letter that a
        // later one was using.
        assignMnemonics();
        menu->realize();
        UMenu* before = nullptr;
        // The next menu that is shown natively serves as the insertion mark; hidden ones are
        // skipped as the native bar does not know them. Null when the new menu comes last.
        for (int32_t i = indexOf(menu) + 1; i < int32_t(menus.size()) && !before; i++)
            if (menus[size_t(i)]->isRealized())
                before = menus[size_t(i)];
        if (native->insertItem(menu, getRealizedPosition(menu), before))
            menu->setFlag(UMenuItem::kRealized, true);
    }
    else if (menu->isRealized())
    {
        // The native entry goes before the menu's own native counterpart is deleted, so the bar
        // does not refer to a deleted menu.
        if (native->removeItem(menu, getRealizedPosition(menu)))
            menu->setFlag(UMenuItem::kRealized, false);
        menu->unrealize();
    }
    native->redraw(ownerWindow);
}

// Called with any contained item; one without a sub-menu is ignored, as the bar holds menus alone.
void UMenuBar::realizeContainedItem(UMenuItem* item, bool show)
{
    if (UMenu* menu = item ? item->getSubMenu() : nullptr)
        realizeMenu(menu, show);
}

// Counts the realised menus ahead of the item, whether or not the item is realised itself, so the
// result also serves as the place to insert it. With A shown, B hidden and C asked for, the result
// is 1. It is -1 for an item the bar does not hold.
int32_t UMenuBar::getRealizedPosition(const UMenuItem* item) const
{
    int32_t position = 0;
    for (UMenu* menu : menus)
    {
        if (menu == item)
            return position;
        if (menu->isRealized())
            position++;
    }
    return -1;
}

void UMenuBar::redrawContainer()
{
    if (native)
        native->redraw(ownerWindow);
}

// Setting the state it already has changes nothing, so calls do not nest: a single false undoes
// several trues.
bool UMenuBar::setModalDisabled(bool on)
{
    if (bool(flags & kModalDisabled) == on)
        return true;
    setFlag(kModalDisabled, on);
    if (native)
        native->setModal(on);
    for (UMenu* menu : menus)
    {
        // Disabling needs the modal mark first, so that menus that refuse
        // to be disabled otherwise (kNeverDisabled) go off too.
        if (on)
        {
            menu->setFlag(UMenuItem::kModalDisabled, true);
            menu->setEnabled(false);
        }
        else
        {
            // The mark goes first here too, since a menu carrying kModalDisabled reports itself
            // disabled.
            menu->setFlag(UMenuItem::kModalDisabled, false);
            menu->setEnabled(true);
        }
    }
    if (native)
        native->redraw(ownerWindow);
    return true;
}

// The first match in menu order wins, and true means an item was selected.
bool UMenuBar::dispatchKey(const UKeyCode& key)
{
    for (UMenu* menu : menus)
        if (dispatchKeyIn(menu, key))
            return true;
    return false;
}

// Selects the item behind a native command. It depends on kAttached, not on a native bar, so bars
// with kNoNativeBar are served as well. False means that no visible item has these ids.
bool UMenuBar::dispatchNativeCommand(int32_t menuId, int32_t commandId)
{
    if (!(flags & kAttached))
        return false;
    UMenuItem* found = nullptr;
    for (size_t i = 0; i < menus.size() && !found; i++)
        found = findByNativeCommand(menus[i], menuId, commandId);
    if (!found)
        return false;
    auto* command = cmCast<UCommandMenuItem>(found);
    UController* controller = UController::get();
    UView* capture = controller ? controller->getCaptureView() : nullptr;
    // For tags 8 to 15 the view holding the capture is asked first. A non-zero answer means it
    // dealt with the command, and the item is then not selected; otherwise the choice goes on as
    // usual.
    if (capture && command && command->getTag() >= 8 && command->getTag() <= 15)
    {
        FMessage offer("MenuSelect");
        offer.setInt("Tag", command->getTag());
        if (capture->handleMessage(&offer) != 0)
            return true;
    }
    found->select();
    return true;
}

// Refreshes the top-level menu behind the native handle; sub-menus are not searched. False has two
// meanings: the handles are not this bar's, or the menu was found and is now disabled.
bool UMenuBar::updateMenuForNativeHandle(const void* barHandle, const void* menuHandle)
{
    if (!native || !native->ownsHandle(barHandle))
        return false;
    for (UMenu* menu : menus)
        if (menu->getNativeMenu() && menu->getNativeMenu()->ownsHandle(menuHandle))
            return menu->updateEnabled();
    return false;
}

// Tidying can show and hide many items, so screen updates are off meanwhile and one redraw
// follows. Menus with kNoTidying are left as they are.
void UMenuBar::updateSeparators()
{
    if (native)
        native->enableScreenUpdates(false);
    for (UMenu* menu : menus)
        if (!menu->hasFlag(UMenuItem::kNoTidying))
            menu->updateSeparators();
    if (native)
    {
        native->enableScreenUpdates(true);
        native->redraw(ownerWindow);
    }
}

void UMenuBar::flushSeparatorUpdate()
{
    updateSeparators();
    flags &= ~kSeparatorsPending;
}

// Recreates the native bar on the same window. The queued mark is cleared first, even without a
// native bar, so that a later request can be queued again.
void UMenuBar::rebuildNative()
{
    rebuildState &= ~IMenuRebuild::kQueued;
    if (!native)
        return;
    UWindow* window = ownerWindow;
    unrealize();
    realize(window);
}

// ----- the window menu --------------------------------------------------------------

bool UMenuBar::createWindowMenu()
{
    if (windowMenu)
        return false;
    auto* menu = new UWindowsMenu(getTranslatedText(windowText));
    menu->setFlag(kFixedEnable, true);
    menu->addCommandItem(getTranslatedText(closeText), kCloseTag, this);
    menu->addCommandItem(getTranslatedText(closeAllText), kCloseAllTag, this);
    menu->addCommandItem(getTranslatedText(minimizeAllText), kMinimizeAllTag, this);
    menu->addCommandItem(getTranslatedText(restoreAllText), kRestoreAllTag, this);
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    if (workspaceMenuFactory)
        if (UMenu* workspaces = workspaceMenuFactory())
            if (!menu->appendItem(workspaces))
                workspaces->release();
    menu->addCommandItem(getTranslatedText(browserText), kBrowserTag, this);
    // Measured rather than assumed, as the workspace menu is optional: 7 items with it, 6 without.
    // Whatever lies from this index on is the window list, beginning with its separator.
    menu->setFixedCount(menu->countItems());
    if (!insertMenu(menu, nullptr))
    {
        menu->release();
        return false;
    }
    windowMenu = menu;
    return true;
}

// Lists a window, nested under its parent where the bar nests and at the end otherwise. At
// kMaxEntries either the new window or the last entry moves to the overflow. The window is not
// checked for being listed already, so call this once per window.
void UMenuBar::addWindow(UWindow* window)
{
    if (!windowMenu || !window)
        return;
    UWindowsMenu* menu = windowMenu;
    if (!menu->isEnabled())
        menu->setEnabled(true);
    int32_t entries = 0;
    for (int32_t i = 0; i < menu->countItems(); i++)
        if (isWindowEntry(menu->getItem(i)))
            entries++;
    // The separator exists only while there are entries; removeWindow() takes it out with the last
    // one.
    if (entries == 0)
        menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    const bool full = entries >= UWindowsMenu::kMaxEntries;

    const bool nested = listsNested(ownerWindow);
    UWindow* parent = window->getParentWindow();
    int32_t index = -1;
    // With the parent at 7, its child at 8 and an unrelated window at 9, the new child goes in at
    // 9, ahead of the unrelated one. If the parent's group ends the menu, or the parent is not
    // listed, the index is -1 and the entry is appended.
    if (nested && parent)
    {
        // After the last entry of the parent or one of its descendants.
        for (int32_t i = 0; i < menu->countItems(); i++)
            if (UWindow* listed = entryWindow(menu->getItem(i));
                listed && isWindowEntry(menu->getItem(i)) && isDescendantOrSelf(listed, parent))
                index = i + 1;
        if (index >= menu->countItems())
            index = -1;
    }
    const std::string title = indentedTitle(window, ownerWindow, nested && parent);
    if (full)
    {
        // An entry that would go last, or below the tenth place, waits in
        // the overflow list so that every open window stays reachable.
        if (index < 0 || index - menu->getFixedCount() > UWindowsMenu::kMaxEntries - 1)
        {
            menu->getOverflow().push_back(window);
            return;
        }
        // The last entry makes room and waits first in line.
        for (int32_t i = menu->countItems() - 1; i >= 0; i--)
            if (isWindowEntry(menu->getItem(i)))
            {
                menu->getOverflow().insert(menu->getOverflow().begin(), entryWindow(menu->getItem(i)));
                menu->removeItem(menu->getItem(i));
                break;
            }
    }
    // The window is the target, so choosing the entry sends "MenuSelect" to the window and not to
    // the bar.
    menu->insertCommandItem(index, title.c_str(), kWindowEntryTag, window);
}

// A window waiting in the overflow is simply dropped from it. Removing a listed one frees a place,
// which the first waiting window takes.
void UMenuBar::removeWindow(UWindow* window)
{
    if (!windowMenu || !window)
        return;
    UWindowsMenu* menu = windowMenu;
    auto& overflow = menu->getOverflow();
    if (auto found = std::find(overflow.begin(), overflow.end(), window); found != overflow.end())
    {
        overflow.erase(found);
        return;
    }
    for (int32_t i = 0; i < menu->countItems(); i++)
        if (isWindowEntry(menu->getItem(i)) && entryWindow(menu->getItem(i)) == window)
        {
            menu->removeItem(menu->getItem(i));
            if (!overflow.empty())
            {
                UWindow* next = overflow.front();
                overflow.erase(overflow.begin());
                // Goes through addWindow() so that title and place are worked out afresh; the
                // parent may have been listed or renamed since the window began to wait. The
                // overflow entry is erased first, or the window would be in both lists.
                addWindow(next);
            }
            break;
        }
    // Any entry left keeps the separator. With none, the separator is the one item beyond the
    // fixed count and is removed.
    for (int32_t i = 0; i < menu->countItems(); i++)
        if (isWindowEntry(menu->getItem(i)))
            return;
    if (menu->countItems() > menu->getFixedCount())
        if (UMenuItem* last = menu->getItem(menu->countItems() - 1); last && last->isSeparator())
            menu->removeItem(last);
}

// Updates the listed entry, indent included. A window in the overflow needs nothing, as its title
// is read when it gets an entry.
void UMenuBar::updateWindowTitle(UWindow* window)
{
    if (!windowMenu || !window)
        return;
    for (int32_t i = 0; i < windowMenu->countItems(); i++)
        if (UMenuItem* item = windowMenu->getItem(i); isWindowEntry(item) && entryWindow(item) == window)
        {
            const bool nested = listsNested(ownerWindow) && window->getParentWindow();
            item->setTitle(indentedTitle(window, ownerWindow, nested).c_str());
            return;
        }
}

// Returns a copy, entries in menu order and then the overflow, so callers can loop over it while
// the menu changes. The pointers carry no reference.
std::vector<UWindow*> UMenuBar::collectListedWindows() const
{
    std::vector<UWindow*> windows;
    if (!windowMenu)
        return windows;
    for (int32_t i = 0; i < windowMenu->countItems(); i++)
        if (isWindowEntry(windowMenu->getItem(i)))
            if (UWindow* window = entryWindow(windowMenu->getItem(i)))
                windows.push_back(window);
    const auto& overflow = windowMenu->getOverflow();
    windows.insert(windows.end(), overflow.begin(), overflow.end());
    return windows;
}

// The previous factory is returned, so a caller can put it back. Null turns the feature off; a
// window menu already built is not changed.
UMenuBar::WorkspaceMenuFactory UMenuBar::setWorkspaceMenuFactory(WorkspaceMenuFactory factory)
{
    return std::exchange(workspaceMenuFactory, factory);
}

UMenuBar::WorkspaceKeyBinder UMenuBar::setWorkspaceKeyBinder(WorkspaceKeyBinder binder)
{
    return std::exchange(workspaceKeyBinder, binder);
}

UMenuBar::WorkspaceKeyBinder UMenuBar::getWorkspaceKeyBinder()
{
    return workspaceKeyBinder;
}

UMenuBar::WindowsBrowserOpener UMenuBar::setWindowsBrowserOpener(WindowsBrowserOpener opener)
{
    return std::exchange(windowsBrowserOpener, opener);
}

// Carries out the window menu's fixed commands. Returns 0 for other messages, -1 without a window
// menu and 1 otherwise, even for a tag not handled here.
int32_t UMenuBar::handleMessage(FMessage* message)
{
    if (!message || !message->isName("MenuSelect"))
        return 0;
    if (!windowMenu)
        return -1;
    const int32_t tag = int32_t(message->getInt("Tag"));
    switch (tag)
    {
        case kCloseAllTag:
        {
            // Windows that refuse stay listed and are not asked again.
            std::vector<UWindow*> asked;
            // Each pass searches the menu from the start, because closing a window can remove
            // entries and bring in others from the overflow, which makes a kept index useless. The
            // asked list ends the loop when the windows still listed have all refused.
            for (;;)
            {
                UWindow* next = nullptr;
                for (int32_t i = 0; i < windowMenu->countItems() && !next; i++)
                    if (UWindow* window = entryWindow(windowMenu->getItem(i));
                        window && isWindowEntry(windowMenu->getItem(i)) &&
                        std::find(asked.begin(), asked.end(), window) == asked.end())
                        next = window;
                if (!next)
                    break;
                // Each window is asked once, whether it closed or refused.
                asked.push_back(next);
                // The extra reference keeps the window alive until its close() has returned.
                CmRef<UWindow> hold = CmRef<UWindow>::retain(next);
                next->close();
            }
            break;
        }
        case kCloseTag:
        {
            // Acts on the front window of the desktop's top plane, whether or not the window menu
            // lists it.
            UDesktop* desktop = UDesktop::get();
            UView* front = desktop ? desktop->getFrontWindowOfTopPlane() : nullptr;
            if (auto* window = cmCast<UWindow>(front))
                window->close();
            break;
        }
        case kBrowserTag:
            if (windowsBrowserOpener)
                windowsBrowserOpener();
            break;
        case kTileTag:
        case kTileOtherTag:
            if (UDesktop* desktop = UDesktop::get())
                desktop->tileWindows(tag == kTileOtherTag ? 1 : 0, nullptr);
            break;
        case kCascadeTag:
            if (UDesktop* desktop = UDesktop::get())
            {
                // The window browser keeps its place.
                std::vector<UWindow*> browser;
                if (auto* window = cmCast<UWindow>(desktop->findWindowByModel(kBrowserWindowClass, nullptr)))
                    browser.push_back(window);
                desktop->cascadeWindows(nullptr, browser.empty() ? nullptr : &browser);
            }
            break;
        case kMinimizeAllTag:
        {
            // Unzoomed first, so that Restore All brings each back at its
            // own size.
            const std::vector<UWindow*> windows = collectListedWindows();
            for (UWindow* window : windows)
                window->maximize(false);
            for (UWindow* window : windows)
                window->minimize(true);
            break;
        }
        case kRestoreAllTag:
            for (UWindow* window : collectListedWindows())
                window->minimize(false);
            break;
        default:
            break;
    }
    return 1;
}
