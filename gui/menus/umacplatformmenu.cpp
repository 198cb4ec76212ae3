/*
 * Mirrors a UMenu in a native menu record and turns native choices and events back into calls on
 * the UMenu. The constructor decides whether the object stands for the bar, the help menu, the
 * application menu or an ordinary menu, and the later methods branch on the flags it sets.
 * insertItem() creates native entries and has updateItem() copy their state; popup() finds the
 * chosen item through the command id stored in its entry. The id set and the help-menu offset are
 * shared by all objects.
 */
#include "gui/menus/umacplatformmenu.h"

#include "base/messaging/fidset.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platformevent.h"
#include "platform/events/platformeventtarget.h"
#include "platform/menus/platformmenus.h"

using platform::NativeMenu;
using platform::NativeMenuItem;
using platform::PlatformMenus;

namespace
{

// Menu attributes.
constexpr uint32_t kAutoDisable = 0x04;
constexpr uint32_t kCondenseSeparators = 0x20;
constexpr uint32_t kDoNotUseUserCommandKeys = 0x80;
// Item attributes.
constexpr uint32_t kItemHidden = 0x20;
constexpr uint32_t kItemSeparator = 0x40;
constexpr uint32_t kItemIgnoreMeta = 0x100;
// Native modifiers.
constexpr uint8_t kNativeShift = 1;
constexpr uint8_t kNativeOption = 2;
constexpr uint8_t kNativeControl = 4;
constexpr uint8_t kNativeNoCommand = 8;
// Room kept under a pop-up that fits its display, and the least room left
// above the display's bottom for one that does not.
constexpr int32_t kPopUpBottomGap = 6;
constexpr int32_t kTallPopUpBottomGap = 72;

// The application commands that a modal loop disables.
constexpr uint32_t kPreferencesCommand = 0x70726566;  // 'pref'
constexpr uint32_t kQuitCommand = 0x71756974;         // 'quit'
constexpr uint32_t kAboutCommand = 0x61626F75;        // 'abou'

// The text comparison's case mode that respects case.
constexpr int32_t kCaseSensitive = 1;

// Stays 0 until a help menu is built, then applies to the index arithmetic of objects flagged
// kHelpMenu.
int32_t helpMenuOffset = 0;

struct KeyGlyph
{
    uint8_t virtualKey;
    uint8_t glyph;
};

constexpr KeyGlyph kKeyGlyphs[] = {
    {2, 0x02},  {19, 0x04}, {7, 0x09},  {22, 0x0A}, {4, 0x0B},  {6, 0x1B},  {3, 0x1C},
    {15, 0x62}, {11, 0x64}, {13, 0x65}, {23, 0x67}, {12, 0x68}, {14, 0x6A}, {16, 0x6B},
};
constexpr uint8_t kFirstFunctionKey = 40;
constexpr uint8_t kLastFunctionKey = 51;
constexpr uint8_t kFirstFunctionGlyph = 0x6F;

bool isPluginMode()
{
    UController* controller = UController::get();
    return controller && controller->getMode() == UController::kPluginMode;
}

}  // namespace

FIDSet& UMacPlatformMenu::menuIds()
{
    static FIDSet ids(kFirstMenuId, kMenuIdStep);
    return ids;
}

int32_t UMacPlatformMenu::getHelpMenuOffset()
{
    return helpMenuOffset;
}

UMacPlatformMenu::UMacPlatformMenu(UMenu* menu)
{
    if (!menu)
    {
        flags = kBar;
        return;
    }
    const bool applicationMenu = menu->getTitleString().compareCString(kApplicationMenuTitle, kCaseSensitive) == 0;
    if (!applicationMenu && menu->getName().compareCString("Help", kCaseSensitive) == 0)
    {
        int32_t firstCustom = 0;
        nativeMenu = PlatformMenus::getHelpMenu(firstCustom);
        // Without a system help menu the object keeps id 0 and no flags; insertItem() then refuses
        // items and the destructor has nothing to give back.
        if (!nativeMenu)
            return;
        helpMenuOffset = firstCustom - 1;
        menuId = kHelpMenuId;
        flags |= kHelpMenu;
        nativeMenu->attributes |= kCondenseSeparators;
        return;
    }
    if (isPluginMode())
    {
        menuId = PlatformMenus::uniqueMenuId();
    }
    else
    {
        menuId = menuIds().allocate();
        // Settled before the native menu is created, so the destructor returns the id to the set
        // even when createMenu() fails.
        idFromSet = menuId >= 0;
    }
    nativeMenu = menuId > 0 ? PlatformMenus::createMenu(menuId, menu->getTitle()) : nullptr;
    if (!nativeMenu)
        return;
    flags |= kCreatedHere;
    // The application menu returns here and so does not get the attributes set below.
    if (applicationMenu)
    {
        flags |= kApplicationMenu;
        return;
    }
    nativeMenu->attributes |= kAutoDisable | kCondenseSeparators | kDoNotUseUserCommandKeys;
}

UMacPlatformMenu::~UMacPlatformMenu()
{
    // The help menu belongs to the system, so it is neither deleted nor its id released.
    if (menuId == kHelpMenuId)
        return;
    // The menu's handler goes with it; looked up by id, as the platform's
    // menus may already have been reset.
    if (eventHandlerRef && nativeMenu && PlatformMenus::findMenu(menuId) == nativeMenu)
        nativeMenu->eventTarget.removeHandler(eventHandlerRef);
    if (flags & kCreatedHere)
        PlatformMenus::deleteMenu(menuId);
    // The id goes back only after the native menu is deleted; otherwise a new menu could be given
    // an id that is still in use.
    if (idFromSet)
        menuIds().release(menuId);
}

void UMacPlatformMenu::enableScreenUpdates(bool on)
{
    if (on)
        PlatformMenus::enableScreenUpdates();
    else
        PlatformMenus::disableScreenUpdates();
}

int32_t UMacPlatformMenu::nativeIndex(int32_t position) const
{
    // Native items count from 1. With a help-menu offset of 2, position 0 becomes index 3; in an
    // ordinary menu it becomes 1.
    return position + 1 + ((flags & kHelpMenu) ? helpMenuOffset : 0);
}

// False makes UMenu leave the item unmarked as realized, so it does not count in later native
// positions.
bool UMacPlatformMenu::insertItem(UMenuItem* item, int32_t position, UMenu* before)
{
    if (!item)
        return false;
    if (flags & kBar)
    {
        UMenu* menu = item->getSubMenu();
        // The sub-menu has to be realized before it is put into a bar, as its native object is
        // made by its realize(); without one it is refused.
        UMacPlatformMenu* entry = menu ? static_cast<UMacPlatformMenu*>(menu->getNativeMenu()) : nullptr;
        if (!entry || !entry->nativeMenu)
            return false;
        // The test of eventHandlerRef keeps a menu that is inserted again from getting a second
        // handler. The handler holds a plain pointer to the UMenu, so the destructor must remove
        // it before that menu is gone.
        if (!(entry->flags & (kHelpMenu | kApplicationMenu)) && !entry->eventHandlerRef)
            entry->eventHandlerRef = entry->nativeMenu->eventTarget.installHandler(
                &UMacPlatformMenu::onMenuEvent,
                {{NativeMenu::kEventClassMenu, NativeMenu::kEventOpening},
                 {NativeMenu::kEventClassMenu, NativeMenu::kEventMatchKey}},
                menu);
        if (entry->flags & kHelpMenu)
            return true;
        PlatformMenus::insertIntoMenuBar(entry->menuId, before ? before->getNativeMenuId() : 0);
        return true;
    }
    if (!nativeMenu || position < 0)
        return false;
    // The platform takes the index of the item to insert after, so this is one less than
    // nativeIndex(): position 0 gives 0 and the new entry has index 1, or with a help-menu offset
    // of 2 it gives 2 and the entry has index 3.
    const int32_t after = position + ((flags & kHelpMenu) ? helpMenuOffset : 0);
    NativeMenuItem entry;
    if (item->isSeparator())
    {
        entry.attributes = kItemSeparator;
        return PlatformMenus::insertItem(nativeMenu, after, entry);
    }
    entry.text = item->getTitle();
    entry.attributes = kItemIgnoreMeta;
    // popup() uses this id to get from a native entry back to its item.
    entry.commandId = static_cast<uint32_t>(item->getNativeCommandId());
    if (!PlatformMenus::insertItem(nativeMenu, after, entry))
        return false;
    NativeMenuItem* inserted = PlatformMenus::getItem(nativeMenu, after + 1);
    if (item->getIcon())
        inserted->hasIcon = true;
    // The sub-menu's id is 0 until it is realized, so the caller realizes the item before
    // inserting it.
    if (UMenu* subMenu = item->getSubMenu())
        inserted->subMenuId = subMenu->getNativeMenuId();
    // updateItem() finds the new entry through getRealizedPosition(), which counts the realized
    // items in front and does not need the item's own flag, still unset here. The item's parent
    // must already be set, or these calls would not reach the entry.
    updateItem(item, kKeyCode);
    updateItem(item, kEnabled);
    updateItem(item, kChecked);
    updateItem(item, kHidden);
    return true;
}

bool UMacPlatformMenu::removeItem(UMenuItem*, int32_t position)
{
    // A bar does nothing here; a menu created by this class leaves the platform when its own
    // native object is destroyed.
    if (flags & kBar)
        return true;
    PlatformMenus::deleteItem(nativeMenu, nativeIndex(position));
    return true;
}

bool UMacPlatformMenu::setModal(bool on)
{
    if (flags & kBar)
        for (uint32_t command : {kPreferencesCommand, kQuitCommand, kAboutCommand})
            PlatformMenus::setCommandEnabled(command, !on);
    return true;
}

uint8_t UMacPlatformMenu::nativeModifiers(uint8_t modifiers)
{
    // The command bit is inverted: no modifiers give 8, shift alone gives 9, and command with
    // shift gives 1.
    uint8_t result = (modifiers & UKeyCode::kCommand) ? 0 : kNativeNoCommand;
    if (modifiers & UKeyCode::kShift)
        result |= kNativeShift;
    if (modifiers & UKeyCode::kOption)
        result |= kNativeOption;
    if (modifiers & UKeyCode::kControl)
        result |= kNativeControl;
    return result;
}

uint8_t UMacPlatformMenu::glyphForVirtualKey(uint8_t virtualKey)
{
    // Function keys map to consecutive glyphs: key 40 gives 0x6F, key 44 gives 0x73 and key 51
    // gives 0x7A.
    if (virtualKey >= kFirstFunctionKey && virtualKey <= kLastFunctionKey)
        return static_cast<uint8_t>(kFirstFunctionGlyph + (virtualKey - kFirstFunctionKey));
    for (const KeyGlyph& pair : kKeyGlyphs)
        if (pair.virtualKey == virtualKey)
            return pair.glyph;
    return 0;
}

bool UMacPlatformMenu::updateItem(UMenuItem* item, int32_t aspect)
{
    if (!item)
        return false;
    bool menuResult = false;
    // A sub-menu has two native sides: its own record, updated here, and its entry in the parent
    // menu, updated further down. The range test depends on the order of the aspect values between
    // kTitle and kHidden.
    if (UMenu* menu = item->getSubMenu(); menu && aspect >= kTitle && aspect <= kHidden)
    {
        UMacPlatformMenu* own = static_cast<UMacPlatformMenu*>(menu->getNativeMenu());
        if (NativeMenu* record = own ? own->nativeMenu : nullptr)
        {
            if (aspect == kTitle)
                record->title = menu->getTitle();
            else if (aspect == kEnabled)
                record->enabled = menu->isEnabled();
            else if (aspect == kHidden)
                record->attributes = menu->isHidden() ? (record->attributes | NativeMenu::kHiddenAttribute)
                                                      : (record->attributes & ~NativeMenu::kHiddenAttribute);
        }
        menuResult = true;
    }
    // A bar has no native items, and an item without a parent has no position to look up, so only
    // the sub-menu's own record counts.
    if ((flags & kBar) || !item->getParent())
        return menuResult;
    NativeMenuItem* entry =
        PlatformMenus::getItem(nativeMenu, nativeIndex(item->getParent()->getRealizedPosition(item)));
    if (!entry)
        return menuResult;
    switch (aspect)
    {
        case kTitle:
            if (item->isSeparator())
            {
                entry->attributes |= kItemSeparator;
            }
            else
            {
                entry->attributes &= ~kItemSeparator;
                entry->text = item->getTitle();
            }
            return true;
        case kEnabled:
            entry->enabled = item->isEnabled();
            return true;
        case kChecked:
            entry->checked = item->isChecked();
            return true;
        case kMnemonic:
            // Native menus show no mnemonics.
            return true;
        case kKeyCode:
        {
            UKeyCode key;
            item->getKeyCode(key);
            // A character takes precedence over a virtual key. An item with neither lands here
            // too, and its zero character clears the shortcut shown. Virtual key 40 without a
            // character takes the other branch and stores 0x6F in both fields.
            if (key.virtualKey == 0 || key.character != 0)
            {
                entry->glyph = 0;
                entry->commandKey = static_cast<uint8_t>(key.character);
            }
            else if (const uint8_t glyph = glyphForVirtualKey(key.virtualKey))
            {
                entry->glyph = glyph;
                entry->commandKey = glyph;
            }
            entry->modifiers = nativeModifiers(key.modifiers);
            return true;
        }
        case kHidden:
            entry->attributes =
                item->isHidden() ? (entry->attributes | kItemHidden) : (entry->attributes & ~kItemHidden);
            return true;
        default:
            return menuResult;
    }
}

UMenuItem* UMacPlatformMenu::popup(UMenu* menu, const FTypes::Point& where)
{
    if (!menu || !nativeMenu)
        return nullptr;
    FTypes::Point place = where;
    if (UDesktop* desktop = UDesktop::get())
    {
        FTypes::Rect display;
        if (desktop->getDisplayBounds(desktop->getDisplayIndexAt(where), display, false))
        {
            const int32_t height = PlatformMenus::getMenuHeight(nativeMenu);
            // Raises the lower limit so that the menu fits beneath the point. On a display from 0
            // to 900, a menu 300 high gives 306 and a limit of 594, so a click at 700 moves up to
            // about 594. A menu 1000 high cannot fit, and the limit becomes 828.
            if (height + kPopUpBottomGap < display.bottom - display.top)
                display.bottom -= height + kPopUpBottomGap;
            else
                display.bottom -= kTallPopUpBottomGap;
            place.constrainToRect(display);
        }
    }
    // The first pair is the requested point, x before y; the second is the corrected place, y
    // before x.
    const uint32_t choice = PlatformMenus::popUpMenuSelect(nativeMenu, where.x, where.y, place.y, place.x);
    UMenuItem* result = nullptr;
    if (choice != 0)
    {
        // The choice packs the menu id in the upper 16 bits and the item index in the lower:
        // 0x000A0003 is item 3 of menu 10. The signed cast keeps negative ids intact.
        const int32_t chosenId = static_cast<int16_t>(choice >> 16);
        const int32_t index = static_cast<int32_t>(choice & 0xFFFF);
        UMenu* chosenMenu = chosenId == menuId ? menu : menu->findMenuByNativeId(chosenId);
        UMacPlatformMenu* chosenNative =
            chosenMenu ? static_cast<UMacPlatformMenu*>(chosenMenu->getNativeMenu()) : nullptr;
        NativeMenuItem* entry = chosenNative ? PlatformMenus::getItem(chosenNative->nativeMenu, index) : nullptr;
        // The native index cannot be used on the item list directly, because realize() leaves
        // hidden items out of the native menu; the command id does not depend on position.
        if (entry)
            result = chosenMenu->findItemByNativeCommandId(static_cast<int32_t>(entry->commandId));
    }
    if (UController* controller = UController::get())
        controller->setCursor(UController::kReapplyCursor, nullptr);
    return result;
}

int32_t UMacPlatformMenu::onMenuEvent(PlatformHandlerCall&, PlatformEvent& event, void* menu)
{
    if (UCarbonEventHandler* events = UCarbonEventHandler::get())
        events->setCurrentEvent(&event);
    return menuEventHandler(static_cast<UMenu*>(menu), int32_t(event.getKind()));
}

int32_t UMacPlatformMenu::menuEventHandler(UMenu* menu, int32_t eventKind)
{
    if (eventKind == kEventMenuMatchKey)
        return kMenuItemNotFound;
    if (eventKind == kEventMenuOpening && menu)
    {
        UController* controller = UController::get();
        // UMenu::popup() sets the tracking state, so items of a menu popped up by the program keep
        // the enabled state they already have.
        if (!controller || !controller->isMenuTracking())
            menu->updateEnabled();
    }
    return kEventNotHandled;
}
