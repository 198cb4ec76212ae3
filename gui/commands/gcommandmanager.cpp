/*
 * Keeps the command registry, the key bindings in force and the handlers that answer actions. A
 * stroke goes from dispatchKeyStroke through its binding to a command, whose fire builds an action
 * and comes back to interpretAction; routeMessage then offers it to windows, handlers and the
 * application until one gives a nonzero answer. Bindings refer to commands by category and name,
 * not by pointer, so renaming or removing a command must treat both stores. One manager serves the
 * process and is a handler itself. Other threads hand over texts through executeCommand and leave
 * the lookup to the main thread.
 */
#include "gui/commands/gcommandmanager.h"

#include <utility>
#include <vector>

#include "gui/commands/commandtext.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gapplicationhook.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gkeycommand.h"
#include "gui/commands/gplugcommandhandler.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "base/hooks/fstartup.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "gui/language/utranslator.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/shell/imenurebuild.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/imenubar.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(GCommandManager, CmObject)

constinit const FUID IActionManager::iid(0x762F3F61, 0x11D14115, 0x92F97AC6, 0xF239460F);

namespace
{

// Set by the first default-constructed manager and cleared when that one is destroyed; a copy does
// not claim the role.
GCommandManager* processManager = nullptr;
// While this is null, interpreting the toggle action answers -1.
GCommandManager::AlternateSetSwitcher alternateSetSwitcher = nullptr;

// Modifier keys alone never make a stroke of their own.
constexpr uint8_t kShiftKey = 54;
constexpr uint8_t kCommandKey = 55;
constexpr uint8_t kOptionKey = 56;

// The cast is unchecked and callers dereference the result: the array must hold nothing but
// GKeyCommand objects and the index must be in range.
GKeyCommand* bindingAt(const CmOrderedArray& array, int32_t index)
{
    return static_cast<GKeyCommand*>(array.at(index));
}

// The cast selects the IActionManager base, whose address may differ from that of the object
// itself.
FUnknown* actionManagerFace()
{
    GCommandManager* manager = GCommandManager::instance();
    return manager ? static_cast<IActionManager*>(manager) : nullptr;
}

void registerActionManagerClass()
{
    FHostClasses::addClass(IActionManager::iid, &actionManagerFace);
}

FHostClassRegistrar actionManagerRegistrar(&registerActionManagerClass);

// The menus of the application's menu bar, then those of every desktop
// window's own menu bar, each bar's menus in order.
void collectMenuBarMenus(CmContainer& menus)
{
    // The dynamic_casts below give null for a missing bar and for one that is no UMenuBar; both
    // are skipped here.
    auto addMenusOf = [&menus](UMenuBar* bar)
    {
        if (bar)
            for (UMenu* menu : bar->getMenus())
                menus.add(menu);
    };
    if (UController* controller = UController::get())
        addMenusOf(dynamic_cast<UMenuBar*>(controller->getMenuBar()));
    if (UDesktop* desktop = UDesktop::get())
    {
        CmLinkedList windows;
        desktop->collectWindows("UWindow", &windows);
        for (const CmLinkedList::Node* node = windows.getHead(); node; node = node->next)
            if (UWindow* window = cmCast<UWindow>(node->element))
                addMenusOf(dynamic_cast<UMenuBar*>(window->getMenuBar()));
    }
}

// updateMenuKeys and updateMenuKeysForCommand both collect through this pointer, so replacing it
// redirects the two together.
GCommandManager::MenuBarCollector menuBarCollector = &collectMenuBarMenus;

// Menus show a key with its letter in upper case.
UKeyCode menuKey(UKeyCode key)
{
    // Covers a to z only: 'k' (107) becomes 107 - 97 + 65 = 75, 'K'. Other characters, and keys
    // without one, pass unchanged.
    if (key.character >= 'a' && key.character <= 'z')
        key.character = static_cast<char>(key.character - 'a' + 'A');
    return key;
}

// The key of the last binding of (category, name); false when it has none.
bool lastBindingKey(const GCommandManager& manager, const char* category, const char* name, UKeyCode& key)
{
    // A menu item shows one key, so of several bindings the last in array order is taken. Without
    // a binding, key keeps the value the caller gave it.
    CmLinkedList bindings;
    if (!manager.collectKeyCommands(category, name, bindings) || !bindings.getTail())
        return false;
    key = static_cast<GKeyCommand*>(bindings.getTail()->element)->getKey();
    return true;
}

// The menus' way to the commands: items bound to a named command.
bool bindMenuCommand(const char* category, const char* name, const char* title, UMenuCommandBinding& out)
{
    // An item may name a command nobody has registered yet: it is created here. While the manager
    // is locked creation gives null, and the item stays unbound.
    GCommandManager* manager = GCommandManager::instance();
    GCommand* command = manager ? manager->findOrCreateCommand(category, name, title) : nullptr;
    if (!command)
        return false;
    out.command = command;
    // An existing command keeps its own title; the one passed in serves only when the command is
    // created by this call.
    out.title = command->getTitle();
    // Commands here are never hidden from menus.
    out.hideable = false;
    out.active = true;
    out.hasKey = lastBindingKey(*manager, category, name, out.key);
    return true;
}

// The variable exists so that the call runs during static initialisation; the binder it returns is
// not used.
[[maybe_unused]] const UMenu::CommandBinder binderBefore = UMenu::setCommandBinder(&bindMenuCommand);

// The process-wide manager exists from static initialisation on.
[[maybe_unused]] const GCommandManager* const madeAtStart = GCommandManager::instance();

}  // namespace

GCommandManager::GCommandManager()
{
    categories.setOwnership(CmContainer::kOwned);
    keyCommands.setOwnership(CmContainer::kOwned);
    pendingKeyCommands.setOwnership(CmContainer::kOwned);
    // Filed as a handler so that routed actions reach this object's own handleMessage, which
    // answers the alternate-set toggle. A manager made while another holds the role stays out of
    // its own list.
    if (!processManager)
    {
        processManager = this;
        handlers.append(this);
    }
}

GCommandManager::GCommandManager(const GCommandManager& other)
    : CmObject(other), categories(other.categories), keyCommands(other.keyCommands),
      pendingKeyCommands(other.pendingKeyCommands), flags(other.flags)
{
    // Outside handlers' wrappers belong to their manager: the copy gets
    // wrappers of its own around the same interfaces.
    for (const CmLinkedList::Node* node = other.handlers.getHead(); node; node = node->next)
    {
        // A manager releases the wrappers in its list when it goes, so a wrapper shared by two
        // managers would be released twice. Plain handlers are not released there, so the same
        // pointer can stand in both lists.
        if (GPlugCommandHandler* plug = cmCast<GPlugCommandHandler>(node->element))
            handlers.append(new GPlugCommandHandler(*plug));
        else
            handlers.append(node->element);
    }
}

GCommandManager::~GCommandManager()
{
    // Uses the same CmObject base as the post calls, so that the receiver pointers match.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
    // Wrappers were made by the manager and are released here; other handlers belong to whoever
    // added them.
    while (CmObject* entry = handlers.takeFirst())
        if (GPlugCommandHandler* plug = cmCast<GPlugCommandHandler>(entry))
            plug->release();
    pendingKeyCommands.removeAll();
    keyCommands.removeAll();
    // Macros may hold one another (or themselves) as steps: their steps go
    // first, so that no reference cycle outlives the manager.
    if (GCommandCategory* macros = findCategory(GMacroCommand::kCategory))
        for (int32_t i = 0; i < macros->getCommandCount(); ++i)
            if (GMacroCommand* macro = cmCast<GMacroCommand>(macros->getCommand(i)))
                while (macro->removeStepAt(0))
                    continue;
    categories.removeAll();
    // Cleared last, so that code run by the removals above still finds this manager. Once the
    // static in instance() has been destroyed, instance() can return null, which is why some
    // callers test it.
    if (processManager == this)
        processManager = nullptr;
}

GCommandManager* GCommandManager::instance()
{
    if (!processManager)
    {
        // The messenger is made first so that it outlives the manager, whose
        // commands cancel their posted messages when they go at exit.
        FMessenger::getGlobal();
        static GCommandManager manager;
    }
    return processManager;
}

int32_t GCommandManager::incrementRefCount()
{
    // The process-wide manager is a static object that no release may delete, so both calls answer
    // a fixed 1 and leave the count alone. Other managers are counted as usual.
    return this == processManager ? 1 : CmObject::incrementRefCount();
}

int32_t GCommandManager::decrementRefCount()
{
    return this == processManager ? 1 : CmObject::decrementRefCount();
}

int32_t GCommandManager::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IActionManager::iid)
    {
        *object = static_cast<IActionManager*>(this);
        // The pointer handed out carries a reference of its own for the caller.
        addRef();
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// ----- categories and commands -----------------------------------------------------

GCommandCategory* GCommandManager::findCategory(const char* name) const
{
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next)
    {
        // addCategory does not check for duplicates. Of two categories with one name the first is
        // found here; the second can be reached by index or iterator.
        GCommandCategory* category = static_cast<GCommandCategory*>(node->element);
        if (isSameCommandText(category->getName(), name))
            return category;
    }
    return nullptr;
}

GCommand* GCommandManager::findCommand(const char* category, const char* name) const
{
    GCommandCategory* found = findCategory(category);
    return found ? found->findCommand(name) : nullptr;
}

CmIterator* GCommandManager::newCategoryIterator() const
{
    return categories.newIterator();
}

GCommandCategory* GCommandManager::getCategory(int32_t index) const
{
    if (index < 0 || index >= categories.getCount())
        return nullptr;
    return static_cast<GCommandCategory*>(categories.at(index));
}

bool GCommandManager::addCategory(const char* name)
{
    if (isLocked())
        return false;
    return categories.append(new GCommandCategory(name));
}

int32_t GCommandManager::removeCategory(const char* name)
{
    if (GCommandCategory* category = findCategory(name))
    {
        // Macro steps that use these commands go first, while the commands still exist; removing
        // the category releases them.
        for (int32_t i = 0; i < category->getCommandCount(); ++i)
            stripFromMacros(category->getCommand(i));
        categories.removeObject(category);
    }
    return 0;
}

GCommand* GCommandManager::createCommand(const char* category, const char* name, const UKeyCode* key, const char* title)
{
    if (isLocked())
        return nullptr;
    // With a key the title argument is ignored and the translated name is used; without a key, a
    // null title has the same effect.
    return addCommandObject(key ? new GCommand(category, name, *key) : new GCommand(category, name, title));
}

// Takes over the caller's reference: it passes to the category, or is released if no category can
// be had. A locked manager returns before taking anything, so the reference then stays with the
// caller.
GCommand* GCommandManager::addCommandObject(GCommand* command)
{
    if (!command || isLocked())
        return nullptr;
    const FString categoryName(command->getCategory());
    const FString name(command->getName());
    if (!findCategory(commandText(categoryName)))
        categories.append(new GCommandCategory(commandText(categoryName)));
    // Looked up again instead of trusting the append, so that a failed append ends in the release
    // below.
    GCommandCategory* category = findCategory(commandText(categoryName));
    if (!category)
    {
        command->release();
        return nullptr;
    }
    category->addCommand(command);

    // Stored bindings first: the default key of a table row then finds its
    // key held and stays unbound.
    CmLinkedList pending;
    // The stored bindings are read, not used up: a command that is removed and later created again
    // gets its stored keys back.
    collectPendingKeyCommands(commandText(categoryName), commandText(name), pending);
    for (const CmLinkedList::Node* node = pending.getHead(); node; node = node->next)
        addKeyCommand(commandText(categoryName), commandText(name), static_cast<GKeyCommand*>(node->element)->getKey());
    deferChanged(1);
    return command;
}

GCommand* GCommandManager::findOrCreateCommand(const char* category, const char* name, const char* title)
{
    if (GCommand* command = findCommand(category, name))
        return command;
    return createCommand(category, name, nullptr, title);
}

// The key is noted as a default of the command even when the binding is refused because another
// command holds it. Example: A and then B are added with the same key; the stroke fires A, yet B
// still lists the key among its defaults.
GCommand* GCommandManager::addCommand(const char* category, const char* name, const UKeyCode& key)
{
    GCommand* command = findCommand(category, name);
    if (command)
        command->addKeyCode(key);
    else
        command = createCommand(category, name, &key, nullptr);
    addKeyCommand(category, name, key);
    return command;
}

void GCommandManager::registerCommandTable(const TableRow* rows, int32_t count)
{
    if (!rows || count <= 0 || isLocked())
        return;
    // Rows are taken in order, so when two rows share a key the earlier one gets the binding.
    for (int32_t i = 0; i < count; ++i)
        addCommand(rows[i].category, rows[i].name, UKeyCode(rows[i].character, rows[i].virtualKey, rows[i].modifiers));
}

void GCommandManager::removeCommand(const char* category, const char* name)
{
    // The texts may belong to the command that goes.
    const FString categoryName(commandText(category));
    const FString commandName(commandText(name));
    GCommandCategory* found = findCategory(commandText(categoryName));
    GCommand* command = found ? found->findCommand(commandText(commandName)) : nullptr;
    if (command)
    {
        // Bindings and macro steps are dropped while the command is alive; removeCommand on the
        // category then releases it.
        removeKeyCommands(commandText(categoryName), commandText(commandName));
        stripFromMacros(command);
        found->removeCommand(command);
    }
    // The macro menus are refilled even when no such macro was filed.
    if (isSameCommandText(categoryName, GMacroCommand::kCategory))
        updateMacroMenus();
    // The pointer is only tested for having been found; the object may be gone by now and must not
    // be used.
    if (command)
        deferChanged(1);
}

void GCommandManager::removeAllCommands()
{
    // Dropped in one go, so that the removal of each command below finds no bindings to search
    // out.
    keyCommands.removeAll();
    pendingKeyCommands.removeAll();
    while (GCommandCategory* category = getCategory(0))
    {
        // Each pass must shorten the list or the loop would not end. The check after the removal
        // compares pointers without touching the command, which may already be destroyed.
        while (GCommand* command = category->getCommand(0))
        {
            removeCommand(commandText(command->getCategory()), commandText(command->getName()));
            // A command its category's name does not find (a second category
            // of the same name) goes directly.
            if (category->getCommand(0) == command)
                category->removeCommand(command);
        }
        categories.removeObject(category);
    }
}

// ----- key bindings ------------------------------------------------------------------

bool GCommandManager::addKeyCommand(const char* category, const char* name, const UKeyCode& key)
{
    if (isLocked())
        return false;
    // A key with neither character nor virtual key binds nothing but counts as success, so table
    // rows may come without a default key. Modifiers alone do not make a binding.
    if (key.character == 0 && key.virtualKey == 0)
        return true;
    // Two keys collide when their normalized codes are equal. The array is sorted by command, not
    // by key, so the whole of it is scanned. A key already held is refused even if the same
    // command holds it.
    const int32_t code = GKeyCommand::normalizedCode(key);
    for (int32_t i = 0; i < keyCommands.getCount(); ++i)
        if (bindingAt(keyCommands, i)->getCode() == code)
            return false;
    return keyCommands.add(new GKeyCommand(category, name, key));
}

GKeyCommand* GCommandManager::findKeyCommandByKey(const UKeyCode& key) const
{
    const int32_t code = GKeyCommand::normalizedCode(key);
    for (int32_t i = 0; i < keyCommands.getCount(); ++i)
        if (bindingAt(keyCommands, i)->getCode() == code)
            return bindingAt(keyCommands, i);
    return nullptr;
}

bool GCommandManager::removeKeyCommandByKey(const UKeyCode& key)
{
    GKeyCommand* binding = findKeyCommandByKey(key);
    // Removes this very object: equality between bindings goes by category and name, so removal by
    // equality could take another key of the same command.
    return binding && keyCommands.removeInstance(binding);
}

bool GCommandManager::collectKeyCommands(const char* category, const char* name, CmContainer& container) const
{
    // The probe has an empty key because equality looks at category and name. The bindings of one
    // command lie side by side in the sorted array, so the walk starts at the first match and ends
    // at the first entry that differs.
    const GKeyCommand probe(category, name, UKeyCode());
    const int32_t first = keyCommands.indexOf(&probe);
    if (first < 0)
        return false;
    for (int32_t i = first; i < keyCommands.getCount() && bindingAt(keyCommands, i)->isEqual(probe); ++i)
        container.add(bindingAt(keyCommands, i));
    return true;
}

bool GCommandManager::removeKeyCommands(const char* category, const char* name)
{
    const GKeyCommand probe(category, name, UKeyCode());
    bool removed = false;
    // The index is searched anew after each removal, since the entries behind it have moved up.
    for (int32_t index = keyCommands.indexOf(&probe); index >= 0; index = keyCommands.indexOf(&probe))
    {
        keyCommands.removeAt(index);
        removed = true;
    }
    return removed;
}

bool GCommandManager::removeAllKeyCommands()
{
    keyCommands.removeAll();
    // The stored bindings go too, so commands created afterwards start with their default keys
    // alone.
    pendingKeyCommands.removeAll();
    return true;
}

bool GCommandManager::resetKeyCommands()
{
    removeAllKeyCommands();
    // Rebuilds in filing order from the default keys. addKeyCommand refuses a key that is held, so
    // of two commands with the same default the one filed first gets it.
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next)
    {
        GCommandCategory* category = static_cast<GCommandCategory*>(node->element);
        for (int32_t c = 0; c < category->getCommandCount(); ++c)
        {
            GCommand* command = category->getCommand(c);
            for (int32_t k = 0; k < command->getKeyCodeCount(); ++k)
                addKeyCommand(commandText(category->getName()), commandText(command->getName()),
                              command->getKeyCode(k));
        }
    }
    return true;
}

bool GCommandManager::describeKeyCommands(const char* category, const char* name, FString& text) const
{
    CmLinkedList bindings;
    if (!collectKeyCommands(category, name, bindings))
        return false;
    // Appends to text: two bindings give "(first, second)", one gives "(first)". The closing
    // bracket comes with the last node, which exists because the collection above succeeded.
    // Without bindings text is left unchanged.
    text.appendCString("(");
    for (const CmLinkedList::Node* node = bindings.getHead(); node; node = node->next)
    {
        FString keyText;
        static_cast<GKeyCommand*>(node->element)->getKey().toString(keyText, true);
        text.appendString(keyText);
        text.appendCString(node->next ? ", " : ")");
    }
    return true;
}

void GCommandManager::addPendingKeyCommand(GKeyCommand* binding)
{
    // The list takes over the caller's reference. The binding waits here until addCommandObject
    // files a command of the same category and name.
    if (binding)
        pendingKeyCommands.append(binding);
}

bool GCommandManager::collectPendingKeyCommands(const char* category, const char* name, CmContainer& container) const
{
    bool found = false;
    // This list is in order of arrival, not sorted, so it is walked to its end to find all
    // bindings of the command.
    for (const CmLinkedList::Node* node = pendingKeyCommands.getHead(); node; node = node->next)
    {
        GKeyCommand* binding = static_cast<GKeyCommand*>(node->element);
        if (binding->names(category, name))
        {
            container.add(binding);
            found = true;
        }
    }
    return found;
}

bool GCommandManager::dispatchKeyStroke(const UKeyCode& stroke)
{
    if (stroke.virtualKey == kShiftKey || stroke.virtualKey == kCommandKey || stroke.virtualKey == kOptionKey)
        return false;
    const GKeyCommand* binding = findKeyCommandByKey(stroke);
    if (!binding)
        return false;
    GCommand* command = findCommand(commandText(binding->getCategory()), commandText(binding->getName()));
    // A binding can outlive its command, for example after removeCategory. The stroke then counts
    // as consumed although nothing runs.
    if (!command)
        return true;
    // Packs the stroke into one number: character in bits 0 to 7, virtual key from bit 16,
    // modifiers from bit 24. Character 0x6B, virtual key 0x28 and modifiers 0x01 give 0x0128006B.
    // The uint8_t cast keeps a negative char from spreading its sign over the upper bits.
    const int32_t raw = int32_t(uint32_t(uint8_t(stroke.character)) | uint32_t(stroke.virtualKey) << 16 |
                                uint32_t(stroke.modifiers) << 24);
    // A disabled or refused command answers -1 and still consumes the stroke; just 0, which means
    // nobody handled it, lets the stroke go on.
    return command->fire(raw) != 0;
}

void GCommandManager::renameCommand(const char* category, const char* oldName, const char* newName)
{
    // Copied first, as the arguments may point into the command or the bindings that are renamed
    // below.
    const FString categoryName(commandText(category));
    const FString from(commandText(oldName));
    const FString to(commandText(newName));
    GCommand* command = findCommand(commandText(categoryName), commandText(from));
    if (!command)
        return;
    command->setName(commandText(to));
    command->setTitle(commandText(to));

    CmLinkedList bindings;
    // Collected under the old name into a separate list, because the loop below takes entries out
    // of the array and files them elsewhere in it.
    collectKeyCommands(commandText(categoryName), commandText(from), bindings);
    for (const CmLinkedList::Node* node = bindings.getHead(); node; node = node->next)
    {
        // Out of the array, renamed, and filed again where the new name sorts.
        GKeyCommand* binding = static_cast<GKeyCommand*>(node->element);
        // The array gives up its reference on removal, so without this one the binding would be
        // destroyed before it could be renamed. The add below hands the reference back to the
        // array.
        binding->addRef();
        keyCommands.removeInstance(binding);
        binding->setName(commandText(to));
        keyCommands.add(binding);
    }
    if (const CmLinkedList::Node* last = bindings.getTail())
        updateMenuKeysForCommand(command, static_cast<GKeyCommand*>(last->element)->getKey());
}

// ----- menu key equivalents ----------------------------------------------------------

GCommandManager::MenuBarCollector GCommandManager::setMenuBarCollector(MenuBarCollector collector)
{
    return std::exchange(menuBarCollector, collector);
}

void GCommandManager::forEachMenuItem(const CmContainer& menus, void (*visit)(UMenuItem* item, void* context),
                                      void* context)
{
    // A work list takes the place of recursion: submenus are appended at the end, so menus are
    // visited level by level. An item that opens a submenu is not passed to visit itself.
    CmLinkedList work;
    work.appendAll(menus);
    while (CmObject* entry = work.takeFirst())
    {
        UMenu* menu = cmCast<UMenu>(entry);
        // An entry that is no UMenu gives a null menu, which ends this loop before its first pass.
        for (int32_t i = 0; menu && i < menu->countItems(); i++)
        {
            UMenuItem* item = menu->getItem(i);
            if (UMenu* subMenu = item->getSubMenu())
                work.append(subMenu);
            else
                visit(item, context);
        }
    }
}

void GCommandManager::updateMenuKeys()
{
    CmLinkedList menus;
    if (menuBarCollector)
        menuBarCollector(menus);
    updateMenuKeysIn(menus);
}

void GCommandManager::updateMenuKeysIn(const CmContainer& menus)
{
    // The visitor is a plain function pointer, so the lambda cannot capture; the manager travels
    // as the context.
    forEachMenuItem(
        menus,
        [](UMenuItem* item, void* context)
        {
            GCommand* command = cmCast<GCommand>(item->getTarget());
            if (!command)
                return;
            // Starts empty and is set on the item even when there is no binding, so an item whose
            // last binding went loses its old key.
            UKeyCode key;
            if (lastBindingKey(*static_cast<GCommandManager*>(context), command->getCategory().text(),
                               command->getName().text(), key))
                key = menuKey(key);
            item->setKeyCode(key);
        },
        this);
}

void GCommandManager::updateMenuKeysForCommand(GCommand* command, const UKeyCode& key)
{
    CmLinkedList menus;
    if (menuBarCollector)
        menuBarCollector(menus);
    updateMenuKeysForCommandIn(menus, command, key);
}

void GCommandManager::updateMenuKeysForCommandIn(const CmContainer& menus, GCommand* command, const UKeyCode& key)
{
    if (!command)
        return;
    // Bundles the two values behind the single context pointer and converts the key to its menu
    // form once for all items.
    struct Request
    {
        GCommand* command;
        UKeyCode key;
    } request{command, menuKey(key)};
    forEachMenuItem(
        menus,
        [](UMenuItem* item, void* context)
        {
            const Request& wanted = *static_cast<const Request*>(context);
            // Compares pointers: items bound to another command object of the same name are left
            // alone.
            if (item->getTarget() == wanted.command)
                item->setKeyCode(wanted.key);
        },
        &request);
}

void GCommandManager::invalidateMenuBar(UWindow* window)
{
    UController* controller = UController::get();
    if (!controller)
        return;
    // An application menu bar takes precedence, and the window is then not looked at. Without one,
    // the window's own bar is invalidated, provided it can be rebuilt.
    if (controller->getMenuBar())
        controller->invalidateMenu(nullptr);
    else if (window && window->getMenuBar())
        if (IMenuRebuild* bar = dynamic_cast<IMenuRebuild*>(window->getMenuBar()))
            controller->invalidateMenu(bar);
}

// ----- routing -----------------------------------------------------------------------

void GCommandManager::addHandler(CmObject* handler)
{
    // Keeps a handler from being filed twice, so routing asks it once and one removeHandler call
    // is enough.
    if (handler && !handlers.contains(handler))
        handlers.append(handler);
}

void GCommandManager::removeHandler(CmObject* handler)
{
    handlers.removeObject(handler);
}

int32_t GCommandManager::routeMessage(GAction*, FMessage* message)
{
    // The first nonzero answer ends the walk, and a refusal counts as one: if a front window
    // answers -1, no handler is asked, even one that would answer 1. An answer of 0 passes the
    // message on, except from a modal window, whose answer is final.
    if (UDesktop* desktop = UDesktop::get())
    {
        // A modal window answers alone.
        if (UView* modal = desktop->getFrontWindowOfPlane(UDesktop::kModalPlane))
            return modal->handleMessage(message);
        // The panel plane comes before the top plane, and within each plane just the front window
        // is asked.
        for (const int32_t plane : {UDesktop::kPanelPlane, UDesktop::kTopPlane})
            if (UView* front = desktop->getFrontWindowOfPlane(plane))
                if (const int32_t answer = front->handleMessage(message))
                    return answer;
    }

    if (GCommandManager* manager = instance())
    {
        // A handler may remove itself or another one while it answers: walk
        // a snapshot and skip entries that left.
        std::vector<CmObject*> snapshot;
        // Handlers are asked in the order they were added, so an earlier one can keep an action
        // from those behind it.
        for (const CmLinkedList::Node* node = manager->handlers.getHead(); node; node = node->next)
            snapshot.push_back(node->element);
        for (CmObject* handler : snapshot)
            if (manager->handlers.contains(handler))
                if (const int32_t answer = handler->handleMessage(message))
                    return answer;
    }

    GApplicationHook* hook = GApplicationHook::get();
    CmObject* application = hook ? hook->getApplicationObject() : nullptr;
    return application ? application->handleMessage(message) : 0;
}

int32_t GCommandManager::interpretAction(GAction* action)
{
    // A blocked messenger refuses the action before any receiver sees it.
    FMessenger* messenger = FMessenger::getGlobal();
    if (messenger && messenger->isBlocked())
        return -1;
    FMessage message("Interpret");
    message.setObject("Action", action, 0);
    return routeMessage(action, &message);
}

bool GCommandManager::canInterpretAction(GAction* action)
{
    FMessage message("CanInterpret");
    message.setObject("Action", action, 0);
    return routeMessage(action, &message) > 0;
}

bool GCommandManager::editorCanInterpret(CmObject*, FMessage* message)
{
    CmObject* action = message ? message->getObject("Action") : nullptr;
    if (!action)
        return false;
    // Works in two steps: the probe finds the first handler that claims the action, and that one
    // alone answers the original message. Its answer is final even if a later handler would agree.
    // The manager itself answers 0 to the probe and is passed over.
    FMessage probe("EditorCanInterpret");
    probe.setObject("Action", action, 0);
    for (const CmLinkedList::Node* node = handlers.getHead(); node; node = node->next)
        if (node->element->handleMessage(&probe) > 0)
            return node->element->handleMessage(message) > 0;
    return false;
}

int32_t GCommandManager::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    GAction* action = cmCast<GAction>(message->getObject("Action"));
    const bool check = message->isName("CanInterpret");
    if (check || message->isName("Interpret"))
    {
        // This is the one action the manager handles itself, matched by name without regard to
        // category. The 0 for all others lets routing go on to the next receiver.
        if (!action || !isSameCommandText(action->getName(), "Toggle Alternate Key Commands"))
            return 0;
        if (check)
            return 1;
        // Without a switcher, or when it reports false, the action is refused with -1, which also
        // ends the routing.
        return alternateSetSwitcher && alternateSetSwitcher() ? 1 : -1;
    }
    // Arrives when GCommand::fire was called inside the idle handlers. The answer is 1 whether or
    // not anyone handled the action.
    if (message->isName("PerformAction"))
    {
        if (action)
            interpretAction(action);
        return 1;
    }
    if (message->isName("MenuSelect"))
    {
        // Posted by executeCommand from another thread: the command is looked
        // up now, on the main thread.
        const char* category = commandText(message->getString("Category"));
        const char* name = commandText(message->getString("Name"));
        // The command may be gone by the time the message arrives; fireNamed then works from the
        // texts alone.
        fireNamed(findCommand(category, name), category, name);
        return 1;
    }
    return 0;
}

GCommandManager::AlternateSetSwitcher GCommandManager::setAlternateSetSwitcher(AlternateSetSwitcher switcher)
{
    const AlternateSetSwitcher previous = alternateSetSwitcher;
    alternateSetSwitcher = switcher;
    return previous;
}

int32_t GCommandManager::openKeyCommandEditor(GCommandManager* manager, int32_t reserved)
{
    // Every path answers 0, so the result does not tell whether an editor ran.
    if (reserved != 0 || !manager)
        return 0;
    FClassRegistry* registry = FClassRegistry::getInstance();
    CmRef<CmObject> editor =
        CmRef<CmObject>::adopt(registry ? registry->createInstance(kEditorControllerClass) : nullptr);
    if (!editor)
        return 0;
    // The editor checks the skin for its template and runs the dialog.
    FMessage open(kOpenEditorMessage);
    open.setInt("Flags", kEditorDialogFlags);
    open.setString("Title", UTranslator::get().lookup("Key Commands"));
    // A nonzero answer means the first editor took the message. Past this point registry cannot be
    // null, since the editor was created through it.
    if (editor->handleMessage(&open) != 0)
        return 0;
    // Without the skin's template the code-built editor runs; it disposes of
    // itself after its run.
    if (CmObject* codeBuilt = registry->createInstance(kCodeBuiltEditorClass))
        if (codeBuilt->handleMessage(&open) == 0)
            codeBuilt->release();
    return 0;
}

// ----- IActionManager --------------------------------------------------------------

int32_t GCommandManager::fireNamed(GCommand* command, const char* category, const char* name)
{
    // A pair nobody registered is fired through a temporary command, so handlers can still act on
    // its name. It is filed nowhere and can go right after the call, because the last-fired record
    // keeps a copy.
    if (command)
        return command->fire(0);
    CmRef<GCommand> temporary = CmRef<GCommand>::adopt(new GCommand(category, name, static_cast<const char*>(nullptr)));
    return temporary->fire(0);
}

int32_t GCommandManager::registerCommand(const char* category, const char* name)
{
    if (isLocked())
        return kResultFalse;
    GCommand* command = findOrCreateCommand(category, name, nullptr);
    if (!command)
        return kResultFalse;
    // From here on canBeDisabled answers false. This also holds for a command that existed before
    // the call.
    command->setFlags(command->getFlags() & ~GCommand::kOwnCommand);
    return kResultOk;
}

int32_t GCommandManager::unregisterCommand(const char* category, const char* name)
{
    // Nothing is reported when the pair is unknown: the answer is kResultOk either way.
    removeCommand(category, name);
    return kResultOk;
}

int32_t GCommandManager::addCommandHandler(ICommandHandler* handler)
{
    // The wrapper turns the outside interface into a CmObject that routeMessage can call. Each
    // call makes a new one, so a handler added twice is asked twice and needs two removals.
    handlers.append(new GPlugCommandHandler(handler));
    return kResultOk;
}

int32_t GCommandManager::removeCommandHandler(ICommandHandler* handler)
{
    for (const CmLinkedList::Node* node = handlers.getHead(); node; node = node->next)
    {
        GPlugCommandHandler* plug = cmCast<GPlugCommandHandler>(node->element);
        if (plug && plug->getHandler() == handler)
        {
            // The caller knows the interface, not its wrapper, hence the search by getHandler. The
            // walk must end here because the current node leaves the list.
            handlers.removeObject(plug);
            plug->release();
            return kResultOk;
        }
    }
    return kResultFalse;
}

int32_t GCommandManager::executeCommand(const char* category, const char* name)
{
    if (isMainThread())
    {
        // Translates the answer of fire: 1 becomes kResultOk, -1 kWrongState, and 0 kResultFalse.
        const int32_t result = fireNamed(findCommand(category, name), category, name);
        return result == 1 ? kResultOk : result == -1 ? kWrongState : kResultFalse;
    }
    // Any other thread: the registry is the main thread's, so only the texts
    // travel; the manager looks the command up when the message arrives.
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger)
        return kResultFalse;
    FMessage* message = new FMessage("MenuSelect");
    message->setString("Category", commandText(category));
    message->setString("Name", commandText(name));
    messenger->post(static_cast<CmObject*>(this), message);
    // Says only that the message was posted; whether the command is handled later is not reported
    // back.
    return kResultOk;
}

int32_t GCommandManager::canExecuteCommand(const char* category, const char* name)
{
    bool can = false;
    // Like fireNamed, this asks through a temporary command when the pair is not registered, and
    // nothing is filed.
    if (GCommand* command = findCommand(category, name))
        can = command->canFire(nullptr);
    else
        can = CmRef<GCommand>::adopt(new GCommand(category, name, static_cast<const char*>(nullptr)))->canFire(nullptr);
    return can ? kResultOk : kResultFalse;
}

int32_t GCommandManager::getCategoryCount()
{
    return categories.getCount();
}

int32_t GCommandManager::getCategoryName(int32_t index, const char** name)
{
    // getCategory gives null for an index out of range, so that case and a null output pointer end
    // the same way, with nothing written.
    GCommandCategory* category = getCategory(index);
    if (!category || !name)
        return kInvalidArgument;
    *name = commandText(category->getName());
    return kResultOk;
}

int32_t GCommandManager::getCategoryIndex(const char* name)
{
    // Counts along with the nodes, so of two equal names the first gives the index, in line with
    // findCategory.
    int32_t index = 0;
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next, ++index)
        if (isSameCommandText(static_cast<GCommandCategory*>(node->element)->getName(), name))
            return index;
    return -1;
}

int32_t GCommandManager::getCategoryTitle(int32_t index, const char** title)
{
    GCommandCategory* category = getCategory(index);
    if (!category || !title)
        return kInvalidArgument;
    *title = commandText(category->getTitle());
    return kResultOk;
}

int32_t GCommandManager::getCommandCount(int32_t categoryIndex)
{
    GCommandCategory* category = getCategory(categoryIndex);
    // -1 tells a bad index from an existing category without commands, which gives 0.
    return category ? category->getCommandCount() : -1;
}

GCommand* GCommandManager::findCommandAt(int32_t categoryIndex, int32_t commandIndex) const
{
    // Both range checks sit in getCategory and getCommand, so the callers need to test for null
    // alone.
    GCommandCategory* category = getCategory(categoryIndex);
    return category ? category->getCommand(commandIndex) : nullptr;
}

int32_t GCommandManager::getCommandName(int32_t categoryIndex, int32_t commandIndex, const char** name)
{
    GCommand* command = findCommandAt(categoryIndex, commandIndex);
    if (!command || !name)
        return kInvalidArgument;
    *name = commandText(command->getName());
    return kResultOk;
}

int32_t GCommandManager::getCommandTitle(int32_t categoryIndex, int32_t commandIndex, const char** title)
{
    GCommand* command = findCommandAt(categoryIndex, commandIndex);
    if (!command || !title)
        return kInvalidArgument;
    *title = commandText(command->getTitle());
    return kResultOk;
}

int32_t GCommandManager::getCommandIndex(int32_t categoryIndex, const char* name)
{
    GCommandCategory* category = getCategory(categoryIndex);
    if (!category || !name)
        return -1;
    // The first match gives the index, the same command that findCommand on the category returns.
    for (int32_t i = 0; i < category->getCommandCount(); ++i)
        if (isSameCommandText(category->getCommand(i)->getName(), name))
            return i;
    return -1;
}

int32_t GCommandManager::getLastCommand(const char** category, const char** name)
{
    if (!category || !name)
        return kInvalidArgument;
    // Both outputs are written even when the answer is kResultFalse: before any command has been
    // recorded they are empty texts.
    const GCommand& last = GCommand::getLastFired();
    *category = commandText(last.getCategory());
    *name = commandText(last.getName());
    return last.getCategory().isEmpty() || last.getName().isEmpty() ? kResultFalse : kResultOk;
}
