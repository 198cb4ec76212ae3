/*
 * Keeps the menus in one process-wide State: a map that owns each menu under its id, and a menu
 * bar that holds ids only. Callers work on raw pointers into the map, which end with deleteMenu or
 * with a Scope. Item calls go through the bounds check of getItem or one of their own. A pop-up
 * sends the opening event, records its placement, asks the responder, and then checks the answer
 * against the menus that exist at that moment.
 */
#include "platform/menus/platformmenus.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "platform/dialogs/platformalerts.h"

namespace platform
{

namespace
{

// The resource allocator's range: positive 16-bit ids above the ones the
// system keeps for itself.
constexpr int32_t kFirstUniqueId = 128;
constexpr int32_t kLastUniqueId = 32767;
constexpr int32_t kMenuMargin = 4;

struct State
{
    std::map<int32_t, std::unique_ptr<NativeMenu>> menus;
    std::vector<int32_t> bar;
    int32_t nextUnique = kFirstUniqueId;
    int32_t screenUpdatesOff = 0;
    std::set<uint32_t> disabledCommands;
    NativePopUpRecord lastPopUp;
};

State& state()
{
    static State instance;
    return instance;
}

}  // namespace

NativeMenu* PlatformMenus::createMenu(int32_t id, const char* title)
{
    auto& menus = state().menus;
    if (menus.count(id))
        return nullptr;
    auto menu = std::make_unique<NativeMenu>();
    menu->id = id;
    menu->title = title ? title : "";
    NativeMenu* result = menu.get();
    menus[id] = std::move(menu);
    return result;
}

void PlatformMenus::deleteMenu(int32_t id)
{
    if (id == kHelpMenuId)
        return;
    auto& bar = state().bar;
    // The id leaves the bar before the menu is destroyed, so the bar keeps no id without a menu.
    bar.erase(std::remove(bar.begin(), bar.end(), id), bar.end());
    state().menus.erase(id);
}

NativeMenu* PlatformMenus::findMenu(int32_t id)
{
    auto found = state().menus.find(id);
    return found == state().menus.end() ? nullptr : found->second.get();
}

int32_t PlatformMenus::countMenus()
{
    return static_cast<int32_t>(state().menus.size());
}

bool PlatformMenus::insertItem(NativeMenu* menu, int32_t after, const NativeMenuItem& item)
{
    if (!menu || after < 0 || after > static_cast<int32_t>(menu->items.size()))
        return false;
    // after equals the number of items in front of the new one: with three items, 0 puts it first
    // and 3 appends it. Inserting can move the items, so pointers from getItem must be fetched
    // again.
    menu->items.insert(menu->items.begin() + after, item);
    return true;
}

bool PlatformMenus::deleteItem(NativeMenu* menu, int32_t index)
{
    if (!getItem(menu, index))
        return false;
    menu->items.erase(menu->items.begin() + (index - 1));
    return true;
}

NativeMenuItem* PlatformMenus::getItem(NativeMenu* menu, int32_t index)
{
    if (!menu || index < 1 || index > static_cast<int32_t>(menu->items.size()))
        return nullptr;
    return &menu->items[index - 1];
}

int32_t PlatformMenus::getMenuHeight(const NativeMenu* menu)
{
    if (!menu)
        return 0;
    int32_t height = 2 * kMenuMargin;
    // Hidden items add nothing, even separators. Two plain items, one separator and one hidden
    // item give 8 + 18 + 18 + 8 = 52.
    for (const NativeMenuItem& item : menu->items)
        if (!(item.attributes & 0x20))
            height += (item.attributes & 0x40) ? kSeparatorHeight : kItemHeight;
    return height;
}

bool PlatformMenus::insertIntoMenuBar(int32_t id, int32_t beforeId)
{
    auto& bar = state().bar;
    if (!findMenu(id) || std::find(bar.begin(), bar.end(), id) != bar.end())
        return false;
    auto before = beforeId ? std::find(bar.begin(), bar.end(), beforeId) : bar.end();
    bar.insert(before, id);
    return true;
}

const std::vector<int32_t>& PlatformMenus::getMenuBar()
{
    return state().bar;
}

NativeMenu* PlatformMenus::getHelpMenu(int32_t& firstCustomIndex)
{
    NativeMenu* help = findMenu(kHelpMenuId);
    if (!help)
    {
        help = createMenu(kHelpMenuId, "Help");
        NativeMenuItem search;
        search.text = "Search";
        help->items.push_back(search);
        state().bar.push_back(kHelpMenuId);
    }
    // Item 1 is the system's Search, so the program's own items start at 2.
    firstCustomIndex = 2;
    return help;
}

int32_t PlatformMenus::uniqueMenuId()
{
    State& s = state();
    // One try for each of the 32640 ids in the range, so the search ends with 0 when all are
    // taken. The id is not reserved: until createMenu uses it, it can come up again after the
    // counter wraps.
    for (int32_t tries = kFirstUniqueId; tries <= kLastUniqueId; tries++)
    {
        const int32_t id = s.nextUnique;
        s.nextUnique = id >= kLastUniqueId ? kFirstUniqueId : id + 1;
        if (!findMenu(id))
            return id;
    }
    return 0;
}

void PlatformMenus::setCommandEnabled(uint32_t command, bool enabled)
{
    if (enabled)
        state().disabledCommands.erase(command);
    else
        state().disabledCommands.insert(command);
}

bool PlatformMenus::isCommandEnabled(uint32_t command)
{
    return state().disabledCommands.count(command) == 0;
}

void PlatformMenus::disableScreenUpdates()
{
    state().screenUpdatesOff++;
}

void PlatformMenus::enableScreenUpdates()
{
    // An enable without a matching disable is ignored, so the count never goes negative.
    if (state().screenUpdatesOff > 0)
        state().screenUpdatesOff--;
}

int32_t PlatformMenus::getScreenUpdatesDisabled()
{
    return state().screenUpdatesOff;
}

uint32_t PlatformMenus::popUpMenuSelect(NativeMenu* menu, int32_t requestedX, int32_t requestedY, int32_t top,
                                        int32_t left)
{
    if (!menu)
        return 0;
    // The handlers may change the items, so the event goes out before the item count is read. They
    // must not delete this menu, which is still used afterwards.
    sendMenuEvent(menu, NativeMenu::kEventOpening);
    state().lastPopUp = {menu->id, requestedX, requestedY, left, top};
    PopUpMenuRequest request;
    request.menuId = menu->id;
    request.itemCount = static_cast<int32_t>(menu->items.size());
    request.left = left;
    request.top = top;
    const PopUpMenuChoice choice = runPopUpMenu(request);
    // The choice carries its own menu id, which need not be that of the menu popped up. An unknown
    // id gives null, which getItem turns down.
    NativeMenu* chosenMenu = findMenu(choice.menuId);
    if (choice.item <= 0 || !getItem(chosenMenu, choice.item))
        return 0;
    // Menu 128 with item 3 gives 0x00800003. The mask keeps the low 16 bits of a negative id, so
    // the help menu's -16490 becomes 0xBF96.
    return (static_cast<uint32_t>(choice.menuId & 0xFFFF) << 16) | static_cast<uint32_t>(choice.item & 0xFFFF);
}

int32_t PlatformMenus::sendMenuEvent(NativeMenu* menu, uint32_t kind)
{
    if (!menu)
        return kPlatformEventNotHandled;
    PlatformEvent event(NativeMenu::kEventClassMenu, kind);
    event.setTarget(&menu->eventTarget);
    return menu->eventTarget.send(event);
}

bool PlatformMenus::openMenuBarMenu(int32_t id)
{
    const auto& bar = state().bar;
    if (std::find(bar.begin(), bar.end(), id) == bar.end())
        return false;
    // The result tells only that the id is in the bar, not whether a handler took the event.
    sendMenuEvent(findMenu(id), NativeMenu::kEventOpening);
    return true;
}

const NativePopUpRecord& PlatformMenus::getLastPopUp()
{
    return state().lastPopUp;
}

// Construction leaves existing state as it is; clearing happens only when the scope ends.
PlatformMenus::Scope::Scope() = default;

PlatformMenus::Scope::~Scope()
{
    State& s = state();
    // This destroys the help menu too, and the next getHelpMenu builds it afresh. Menu pointers
    // obtained earlier are invalid from here on.
    s.menus.clear();
    s.bar.clear();
    s.nextUnique = kFirstUniqueId;
    s.screenUpdatesOff = 0;
    s.disabledCommands.clear();
    s.lastPopUp = {};
}

}  // namespace platform
