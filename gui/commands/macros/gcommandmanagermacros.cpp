// GCommandManager: the macro operations, macro menus and the "Macros" part
// of the key-command tree.

#include <vector>

#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/language/utranslator.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"

namespace
{

// Menu flags of a macro menu.
constexpr uint32_t kMacroMenuFlags = 0x400;

}  // namespace

bool GCommandManager::setMacrosEnabled(bool state)
{
    // The old state is read before the flag changes, so a caller can switch macros for a while and
    // put back what it found. Macro menus are not touched here; they follow the new state at their
    // next fill.
    const bool previous = areMacrosEnabled();
    flags = state ? flags | kMacrosEnabled : flags & ~kMacrosEnabled;
    return previous;
}

// Both texts must match: "Edit"/"Undo" is refused, "Undo" in another category passes.
// GMacroCommand::addStep accepts either command, so the check rests with the caller, as in
// readMacros.
bool GCommandManager::isMacroStepAllowed(const char* category, const char* name)
{
    return !(isSameCommandText(FString(commandText(category)), "Edit") &&
             (isSameCommandText(FString(commandText(name)), "Undo") ||
              isSameCommandText(FString(commandText(name)), "Redo")));
}

void GCommandManager::stripFromMacros(GCommand* command)
{
    // A null command or a missing category leaves macros null, which ends the loop before its
    // first pass.
    GCommandCategory* macros = command ? findCategory(GMacroCommand::kCategory) : nullptr;
    for (int32_t i = 0; macros && i < macros->getCommandCount(); ++i)
        if (GMacroCommand* macro = cmCast<GMacroCommand>(macros->getCommand(i)))
            macro->removeAllStepsOf(command);
}

GCommand* GCommandManager::createMacro(const char* name, const char* title)
{
    if (!areMacrosEnabled() || isLocked())
        return nullptr;
    // An existing macro is returned with its title unchanged. If the name belongs to a command in
    // the category that is not a GMacroCommand, the cast makes the answer null.
    if (GCommand* existing = findCommand(GMacroCommand::kCategory, name))
        return cmCast<GMacroCommand>(existing);
    GCommand* macro = addCommandObject(new GMacroCommand(name, title));
    if (macro)
        updateMacroMenus();
    return macro;
}

GCommand* GCommandManager::addMacroKey(const char* name, const UKeyCode& key)
{
    if (!areMacrosEnabled())
        return nullptr;
    // The lock bars only new macros, so an existing one takes the key even while the manager is
    // locked. The key goes to the command object and, separately, to the manager's bindings.
    if (GCommand* existing = findCommand(GMacroCommand::kCategory, name))
    {
        existing->addKeyCode(key);
        addKeyCommand(GMacroCommand::kCategory, name, key);
        return existing;
    }
    if (isLocked())
        return nullptr;
    // The macro is registered before its key is bound, and the menus are refilled last so that
    // their items can pick up the binding.
    GCommand* macro = addCommandObject(new GMacroCommand(name, key));
    if (macro)
        addKeyCommand(GMacroCommand::kCategory, name, key);
    updateMacroMenus();
    return macro;
}

UMenu* GCommandManager::createMacroMenu()
{
    if (!areMacrosEnabled())
        return nullptr;
    UMenu* menu = new UMenu(UTranslator::get().lookup("Macros"), kMacroMenuFlags);
    // From here on updateMacroMenus refills this menu, until removeMacroMenu takes it off the
    // list.
    macroMenus.append(menu);
    fillMacroMenu(menu);
    return menu;
}

void GCommandManager::fillMacroMenu(UMenu* menu)
{
    if (!menu)
        return;
    // The menu is rebuilt from nothing at each call, so removed macros vanish from it; with macros
    // disabled it simply stays empty.
    menu->removeAllItems();
    GCommandCategory* macros = areMacrosEnabled() ? findCategory(GMacroCommand::kCategory) : nullptr;
    for (int32_t i = 0; macros && i < macros->getCommandCount(); ++i)
    {
        GCommand* macro = macros->getCommand(i);
        UCommandMenuItem* item = menu->addCommandItem(commandText(macro->getTitle()), -1, macro, nullptr, 0);
        CmLinkedList bindings;
        if (!item || !collectKeyCommands(GMacroCommand::kCategory, commandText(macro->getName()), bindings))
            continue;
        // With several bindings the last one collected is shown. The key is a copy, so the capital
        // made below ('k' is 10 past 'a', giving 'K') changes the menu text and not the binding.
        UKeyCode key = static_cast<GKeyCommand*>(bindings.getTail()->element)->getKey();
        if (key.character >= 'a' && key.character <= 'z')
            key.character = static_cast<char>(key.character - 'a' + 'A');
        item->setKeyCode(key);
    }
}

void GCommandManager::updateMacroMenus()
{
    for (const CmLinkedList::Node* node = macroMenus.getHead(); node; node = node->next)
        fillMacroMenu(static_cast<UMenu*>(node->element));
}

bool GCommandManager::removeMacroMenu(UMenu* menu)
{
    return menu && macroMenus.removeObject(menu);
}

bool GCommandManager::readMacros(FAttributes& tree)
{
    if (!areMacrosEnabled())
        return false;
    struct ReadMacro
    {
        CmRef<GMacroCommand> macro;
        CmRef<FAttributes> entry;
    };
    // The new macros are gathered before the category is touched. The pointer to the entry is kept
    // with each, because its steps are read only after the old macros are gone.
    std::vector<ReadMacro> read;
    tree.resetListCursor("Macros");
    while (FAttributes* entry = tree.getNextSubAttributes("Macros"))
    {
        CmRef<FAttributes> held = CmRef<FAttributes>::adopt(entry);
        if (const char* name = entry->getCString("Name"))
            read.push_back(
                {CmRef<GMacroCommand>::adopt(new GMacroCommand(name, static_cast<const char*>(nullptr))), held});
    }
    // Leaving here keeps an import without named macros from creating an empty category; it still
    // counts as success.
    if (read.empty())
        return true;

    GCommandCategory* macros = findCategory(GMacroCommand::kCategory);
    if (macros)
    {
        // The inner loop repeats until the name is no longer found, so several old commands of one
        // name all go. Macros whose names are not in the tree stay, but lose any step that was a
        // replaced macro.
        for (const ReadMacro& one : read)
            while (GCommand* old = macros->findCommand(commandText(one.macro->getName())))
            {
                // Other macros may have the old object as a step.
                stripFromMacros(old);
                macros->removeCommand(old);
            }
    }
    else
    {
        macros = new GCommandCategory(GMacroCommand::kCategory);
        categories.append(macros);
    }

    for (const ReadMacro& one : read)
    {
        GMacroCommand* macro = one.macro.get();
        // This extra reference is for the category; the one held in read is given up when the
        // vector is destroyed.
        macro->addRef();
        // The macro joins its category before its steps are looked up, so a step that names the
        // macro itself is found.
        macros->addCommand(macro);
        one.entry->resetListCursor("Commands");
        while (FAttributes* step = one.entry->getNextSubAttributes("Commands"))
        {
            CmRef<FAttributes> held = CmRef<FAttributes>::adopt(step);
            const char* category = step->getCString("Category");
            const char* name = step->getCString("Name");
            if (!isMacroStepAllowed(category, name))
                continue;
            // A step whose command is unknown is dropped silently and the rest keep their order:
            // Undo of "Edit", Cut, an unknown name and Paste leave Cut and Paste.
            if (GCommand* command = findCommand(category, name))
                macro->addStep(command);
        }
    }
    return true;
}

// Only names are stored, with the steps in firing order. The title is not written, so a macro read
// back takes the translation of its name.
bool GCommandManager::writeMacros(FAttributes& tree, GCommandCategory& macros) const
{
    for (int32_t i = 0; i < macros.getCommandCount(); ++i)
    {
        GMacroCommand* macro = cmCast<GMacroCommand>(macros.getCommand(i));
        if (!macro || macro->getName().isEmpty())
            continue;
        // Neither this entry nor the step entries are released here: each passes to the tree it is
        // appended to.
        FAttributes* entry = new FAttributes;
        entry->setString("Name", macro->getName(), true);
        for (int32_t s = 0; s < macro->getStepCount(); ++s)
        {
            const GCommand* step = macro->getStep(s);
            FAttributes* stepEntry = new FAttributes;
            stepEntry->setString("Category", step->getCategory(), true);
            stepEntry->setString("Name", step->getName(), true);
            entry->appendSubAttributes("Commands", stepEntry);
        }
        tree.appendSubAttributes("Macros", entry);
    }
    return true;
}

bool GCommandManager::writeMacroList(FAttributes& tree) const
{
    // False means macros are disabled or the category is missing; a category without macros still
    // gives true.
    GCommandCategory* macros = areMacrosEnabled() ? findCategory(GMacroCommand::kCategory) : nullptr;
    return macros && writeMacros(tree, *macros);
}
