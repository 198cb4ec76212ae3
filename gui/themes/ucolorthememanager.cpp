/*
 * Owns the colour themes and carries changes out to the scheme and the registered dependents.
 * Themes live in a list of references while the current one is a plain pointer into it, filled on
 * demand by getCurrentTheme. Selecting a theme saves the old one and loads the new, but it is
 * notifyThemeChanged that makes a change visible. Presets are numbered by one breadth-first walk
 * that both the menu builder and the menu handler use, so a tag leads back to its preset. The
 * editor is reached through two hooks.
 */
#include "gui/themes/ucolorthememanager.h"

#include <cstdint>
#include <deque>
#include <utility>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualertshell.h"
#include "gui/menus/umenu.h"
#include "gui/schemes/uscheme.h"
#include "gui/themes/icolorthemedependent.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/presets/fpresetlist.h"

CM_DEFINE_CLASS_RECORD(UColorThemeManager, CmObject, nullptr, 0)

namespace
{

// Null until registered, so both uses test them first. They stand outside the manager, so
// registering does not create it.
UColorThemeManager::EditorHook editorOpener = nullptr;
UColorThemeManager::EditorHook editorCloser = nullptr;

UTranslatableText kMenuTitle = {"Color Theme"};
UTranslatableText kEditTheme = {"Edit Theme..."};

[[maybe_unused]] constexpr const char* kSchemePrefix = "scheme.";

void saveCurrentThemeHook()
{
    UColorThemeManager::instance().saveCurrentTheme();
}

// The theme's preset lists are numbered as every preset-list tree is (the
// preset menus of gui/presets, which sit above this folder): breadth first,
// a list's own presets before those of its sub-lists. Calls visit (list,
// number of its first preset) for each list until it answers false.
template<typename Visit>
void visitThemePresetLists(FPresetList* root, Visit visit)
{
    // With 3 presets in the root and sub-lists A of 2 and B of 1, the lists start at 0, 3 and 5,
    // and the first list below A starts at 6.
    std::deque<FPresetList*> pending{root};
    int32_t first = 0;
    while (!pending.empty())
    {
        FPresetList* list = pending.front();
        pending.pop_front();
        if (!list)
            continue;
        if (!visit(list, first))
            return;
        first += list->getCount();
        for (int32_t i = 0; i < list->getSubListCount(); ++i)
            pending.push_back(list->getSubList(i));
    }
}

// Each list's presets as command items tagged with their numbers, each
// sub-list a sub-menu of its list's menu.
void appendThemePresets(FPresetList* root, UMenu* top, CmObject* target)
{
    // This queue runs in step with the walk's own: one entry is taken per visited list and one
    // added per non-null sub-list, in the same order.
    std::deque<std::pair<FPresetList*, UMenu*>> menus{{root, top}};
    visitThemePresetLists(root,
                          [&](FPresetList* list, int32_t first)
                          {
                              UMenu* menu = menus.front().second;
                              menus.pop_front();
                              for (int32_t i = 0; i < list->getSubListCount(); ++i)
                              {
                                  FPresetList* sub = list->getSubList(i);
                                  // A sub-list without a menu is still queued with null, so the
                                  // queues stay in step and its presets keep their numbers though
                                  // they are not shown.
                                  UMenu* subMenu = menu && sub ? new UMenu(sub->getListName().text()) : nullptr;
                                  if (subMenu && !menu->appendItem(subMenu))
                                  {
                                      // The menu did not take it, so the reference is still held
                                      // here.
                                      subMenu->release();
                                      subMenu = nullptr;
                                  }
                                  if (sub)
                                      menus.emplace_back(sub, subMenu);
                              }
                              // The list's own presets come after its sub-menus in the menu,
                              // although they are numbered before them.
                              for (int32_t i = 0; menu && i < list->getCount(); ++i)
                              {
                                  const char* name = list->getName(i);
                                  menu->addCommandItem(name ? name : "", first + i, target);
                              }
                              return true;
                          });
}

// The list and the index in it of the preset numbered number; false when
// there is none.
bool findThemePreset(FPresetList* root, int64_t number, FPresetList*& found, int32_t& index)
{
    found = nullptr;
    visitThemePresetLists(root,
                          [&](FPresetList* list, int32_t first)
                          {
                              // With lists of 3 and 2 presets, number 4 misses 0..2 and then falls
                              // in 3..4, giving index 1. The sum is 64-bit so that it cannot
                              // overflow.
                              if (number < first || number >= int64_t(first) + list->getCount())
                                  return true;
                              found = list;
                              index = int32_t(number - first);
                              return false;
                          });
    return found != nullptr;
}

}  // namespace

UColorThemeManager::UColorThemeManager()
{
    FDefaultPool::addSaveHook(saveCurrentThemeHook);
}

// The manager is one static object; a copy starts empty.
UColorThemeManager::UColorThemeManager(const UColorThemeManager& other) : CmObject(other) {}

UColorThemeManager::~UColorThemeManager() = default;

UColorThemeManager& UColorThemeManager::instance()
{
    // Never destroyed: theme bitmaps held by objects that go during the
    // program's exit still unregister from it.
    static UColorThemeManager* manager = new UColorThemeManager;
    return *manager;
}

UColorTheme* UColorThemeManager::findTheme(const char* name, bool create)
{
    const FString wanted(name);
    for (const auto& theme : themes)
        if (wanted.compareCString(theme->getName()) == 0)
            return theme.get();
    if (!create)
        return nullptr;
    themes.push_back(CmRef<UColorTheme>::adopt(new UColorTheme(name)));
    return themes.back().get();
}

UColorTheme* UColorThemeManager::getCurrentTheme()
{
    // A default theme made here starts with no items, since loading stored state is left to
    // selectTheme.
    if (!currentTheme)
        currentTheme = findTheme(UColorTheme::kDefaultName, true);
    return currentTheme;
}

void UColorThemeManager::removeTheme(const char* name)
{
    UColorTheme* theme = findTheme(name, false);
    if (!theme)
        return;
    // Cleared before the erase, because this plain pointer would not keep the theme alive.
    if (theme == currentTheme)
        currentTheme = nullptr;
    for (auto it = themes.begin(); it != themes.end(); ++it)
        if (it->get() == theme)
        {
            themes.erase(it);
            break;
        }
}

void UColorThemeManager::selectTheme(const char* name)
{
    if (currentTheme)
        currentTheme->saveState();
    // The editor's table holds a plain pointer to the theme, so it closes before the switch.
    if (editorCloser)
        editorCloser();
    currentTheme = findTheme(name && name[0] ? name : UColorTheme::kDefaultName, true);
    // Loading adds to or overwrites the items the theme already has and removes none. Callers
    // follow with notifyThemeChanged if the screen should change.
    currentTheme->loadState();
}

void UColorThemeManager::saveCurrentTheme()
{
    getCurrentTheme()->saveState();
}

void UColorThemeManager::addDependent(IColorThemeDependent* dependent, int16_t priority)
{
    // After the last entry whose priority is not greater.
    auto at = dependents.begin();
    // Stepping over equal priorities keeps registration order: adding 0 to 0, 0, 5 puts it third.
    while (at != dependents.end() && at->priority <= priority)
        ++at;
    dependents.insert(at, DependentEntry{dependent, priority});
}

void UColorThemeManager::removeDependent(IColorThemeDependent* dependent)
{
    for (auto it = dependents.begin(); it != dependents.end(); ++it)
        if (it->dependent == dependent)
        {
            dependents.erase(it);
            return;
        }
}

void UColorThemeManager::notifyThemeChanged(UColorTheme* theme, UColorThemeItem* item)
{
    if (!theme)
        theme = getCurrentTheme();
    UAlertShell& shell = UAlertShell::get();
    shell.showBusyCursor(true);
    // The program's global scheme, even while a dialog has made its own
    // scheme current (the colour selector runs as one while it edits).
    UScheme* scheme = UScheme::getMainScheme();
    if (!scheme)
        scheme = UScheme::getCurrentScheme();
    if (scheme)
    {
        // The whole theme is passed even when one item changed, with its fractions unclamped. The
        // scheme goes first, so dependents are told after it has the new colours.
        std::vector<USchemeThemeColor> colors;
        for (int32_t i = 0; i < theme->getItemCount(); ++i)
        {
            UColorThemeItem* entry = theme->getItem(i);
            colors.push_back({entry->getName(), entry->getRed(), entry->getGreen(), entry->getBlue()});
        }
        scheme->applyColorTheme(colors.data(), int32_t(colors.size()));
    }
    // A dependent may unregister while it is told: walk a copy.
    const std::vector<DependentEntry> told = dependents;
    // A theme bitmap made during the walk is missing from the copy, but attach has already tinted
    // it.
    for (const DependentEntry& entry : told)
        entry.dependent->colorThemeChanged(theme, item);
    shell.showBusyCursor(false);
}

FAttributes* UColorThemeManager::storePreset(CmObject* object)
{
    auto* theme = cmCast<UColorTheme>(object);
    if (!theme)
        return nullptr;
    auto* attributes = new FAttributes;
    theme->writeToAttributes(*attributes);
    return attributes;
}

bool UColorThemeManager::restorePreset(CmObject* object, CmObject* attributes)
{
    auto* theme = cmCast<UColorTheme>(object);
    auto* tree = cmCast<FAttributes>(attributes);
    // The answer is true even when nothing was read, so applyPresetData has to test both casts
    // itself.
    if (!theme || !tree)
        return true;
    theme->readFromAttributes(*tree);
    // Other themes are not on show, so they change silently. The item is null because the tree may
    // have touched several.
    if (theme == getCurrentTheme())
        notifyThemeChanged(theme, nullptr);
    return true;
}

FAttributes* UColorThemeManager::createPresetData(CmObject*)
{
    return storePreset(getCurrentTheme());
}

bool UColorThemeManager::applyPresetData(CmObject* owner, CmObject* attributes)
{
    if (!cmCast<UColorTheme>(owner) || !cmCast<FAttributes>(attributes))
        return false;
    return restorePreset(owner, attributes);
}

UMenu* UColorThemeManager::buildThemeMenu()
{
    auto* menu = new UMenu(getTranslatedText(kMenuTitle));
    menu->addCommandItem(getTranslatedText(kEditTheme), kEditCommand, this);
    appendThemePresets(getCurrentTheme()->getPresetList(), menu, this);
    return menu;
}

int32_t UColorThemeManager::handleMessage(FMessage* message)
{
    if (!message || !message->isName("MenuSelect"))
        return 0;
    const int64_t tag = message->getInt("Tag");
    if (tag == kEditCommand)
    {
        openEditor();
        return 1;
    }
    FPresetList* list = nullptr;
    int32_t index = -1;
    // The tree is walked again, so a tag holds only while the preset lists stay as they were when
    // the menu was built.
    if (!findThemePreset(getCurrentTheme()->getPresetList(), tag, list, index))
        return 1;
    // A preset without an object changes nothing, yet the message still counts as handled.
    if (CmObject* tree = list->getObject(index))
        restorePreset(getCurrentTheme(), tree);
    return 1;
}

UColorThemeManager::EditorHook UColorThemeManager::setEditorOpener(EditorHook hook)
{
    // The previous hook is returned so that a caller can put it back; null takes the hook out.
    EditorHook previous = editorOpener;
    editorOpener = hook;
    return previous;
}

UColorThemeManager::EditorHook UColorThemeManager::setEditorCloser(EditorHook hook)
{
    EditorHook previous = editorCloser;
    editorCloser = hook;
    return previous;
}

void UColorThemeManager::openEditor()
{
    if (editorOpener)
        editorOpener();
}
