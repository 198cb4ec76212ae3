// GCommandManager: the stored key commands. The XML attribute tree of the
// settings file "Key Commands", the legacy binary "Key Commands.bin", and the
// settings store's load and save hooks.

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/alerts/ualert.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/commands/keyfiles/gkeycommandfiles.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/language/utranslator.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

// Saving and loading must use the same file name, or the stored key commands are no longer found.
constexpr const char* kFileName = "Key Commands";
constexpr const char* kRootName = "KeyCommands";
constexpr const char* kLegacyFileName = "Key Commands.bin";
// Appended to the name of a stored file whose reading stopped early.
constexpr const char* kBackupSuffix = ".bak";

// The cast is unchecked and nothing tests for null: array must hold GKeyCommand objects and index
// must be below its count.
GKeyCommand* bindingAt(const CmOrderedArray& array, int32_t index)
{
    return static_cast<GKeyCommand*>(array.at(index));
}

// A path of a file in the preferences (1) or bundle "Contents" (3) folder; null
// when that folder is not known. On the heap: a file stream keeps a
// reference to the path it was opened with.
CmRef<FNPath> folderFile(const char* name, int32_t folderKind)
{
    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
    path->setName(name);
    // A partly set path is dropped here, so callers have to test for null before they use the
    // result.
    if (!path->setFolderLocation(folderKind, nullptr, false))
        return nullptr;
    return path;
}

// Keeps the preferences copy of the key-command file beside itself under its
// name with ".bak" appended (a previous backup replaced), so that the next
// save does not overwrite what a damaged file still held.
void keepDamagedFile()
{
    FFileSystem* fileSystem = FFileSystem::instance;
    CmRef<FNPath> stored = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
    // Without a stored file in the preferences folder there is nothing to keep, and the method
    // ends without a message.
    if (!fileSystem || !FXmlArchive::getFilePath(kFileName, FNPath::kPreferencesFolder, *stored) ||
        !fileSystem->fileExists(*stored))
        return;
    // Built from the name getFilePath filled in rather than from kFileName, so the backup carries
    // the stored file's full name with ".bak" after it.
    const std::string backupName = std::string(stored->getName()) + kBackupSuffix;
    CmRef<FNPath> backup = folderFile(backupName.c_str(), FNPath::kPreferencesFolder);
    if (!backup)
        return;
    if (fileSystem->fileExists(*backup))
        fileSystem->removeFile(*backup);
    // The returned path may be a new object or backup itself. Only a different object is released
    // here, since the CmRef already releases backup and a second release would be one too many.
    FPath* copied = fileSystem->copyFile(*stored, *backup, nullptr, nullptr);
    if (copied && copied != backup.get())
        copied->release();
}

void registerHooks()
{
    FDefaultPool::addLoadHook(&GCommandManager::loadStoredKeyCommands);
    FDefaultPool::addSaveHook(&GCommandManager::saveStoredKeyCommands);
}

// The hooks are registered with the settings store at static initialisation;
// the file types join the start-up sequence.
[[maybe_unused]] const bool hooksRegistered = (registerHooks(), true);
// The comma expression gives the void call a value, so that it can run as the initialiser of a
// constant. Within this file it runs after registerHooks, in the order of the declarations.
[[maybe_unused]] const bool fileTypesJoined = (GKeyCommandFiles::joinStartup(), true);

}  // namespace

// ----- the XML tree ------------------------------------------------------------------

void GCommandManager::writeCommandKeys(FAttributes& entry, const char* category, const char* name) const
{
    CmLinkedList bindings;
    collectKeyCommands(category, name, bindings);
    for (const CmLinkedList::Node* node = bindings.getHead(); node; node = node->next)
    {
        FString text;
        static_cast<GKeyCommand*>(node->element)->getKey().toString(text, false);
        // One binding is stored as a plain string, two or more as a string list under the same
        // name. A command without bindings gets no "Key" at all, which readKeyCommands takes as
        // "remove what it has". The reader tries the string first and then the list, so both sides
        // must change together.
        if (bindings.getCount() == 1)
            entry.setCString("Key", commandText(text), true);
        else
            entry.appendStringListValue("Key", commandText(text), true);
    }
}

// Builds the shape readKeyCommands expects: a "Categories" list whose entries have a "Name" and a
// "Commands" list, whose entries in turn have a "Name" and an optional "Key". Only registered
// commands are visited, so bindings that are still pending are not written.
void GCommandManager::writeCategories(FAttributes& tree) const
{
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next)
    {
        const GCommandCategory* category = static_cast<const GCommandCategory*>(node->element);
        FAttributes* entry = new FAttributes;
        entry->setCString("Name", commandText(category->getName()), true);
        for (int32_t i = 0; i < category->getCommandCount(); ++i)
        {
            const GCommand* command = category->getCommand(i);
            FAttributes* commandEntry = new FAttributes;
            commandEntry->setCString("Name", commandText(command->getName()), true);
            writeCommandKeys(*commandEntry, commandText(category->getName()), commandText(command->getName()));
            entry->appendSubAttributes("Commands", commandEntry);
        }
        tree.appendSubAttributes("Categories", entry);
    }
}

bool GCommandManager::writeToAttributes(FAttributes& tree)
{
    writeCategories(tree);
    writeMacroList(tree);
    return true;
}

// Merges the tree into the present bindings: commands the tree does not mention keep theirs,
// except for keys that a stored binding claims. An entry without a name ends the read with false,
// and what was applied before it stays.
bool GCommandManager::readKeyCommands(FAttributes& tree)
{
    // Bindings of commands not registered yet are kept only by a read that
    // finds the pending list empty.
    const bool pendingAllowed = pendingKeyCommands.getCount() == 0;
    tree.resetListCursor("Categories");
    while (FAttributes* entry = tree.getNextSubAttributes("Categories"))
    {
        // The entry comes with a reference of its own; holding it here releases it on the continue
        // and on the early returns as well.
        const CmRef<FAttributes> heldEntry = CmRef<FAttributes>::adopt(entry);
        const char* category = entry->getCString("Name");
        if (!category)
            return false;
        // While macros are switched off, the stored keys of the macro category are passed over
        // entirely, so they do not land in the pending list either.
        if (!areMacrosEnabled() && isSameCommandText(FString(category), GMacroCommand::kCategory))
            continue;
        entry->resetListCursor("Commands");
        while (FAttributes* commandEntry = entry->getNextSubAttributes("Commands"))
        {
            const CmRef<FAttributes> heldCommand = CmRef<FAttributes>::adopt(commandEntry);
            const char* name = commandEntry->getCString("Name");
            if (!name)
                return false;
            // Looked up once per command and used again for each of its keys. The old bindings go
            // before the first new one is added; removing them inside the key loop would leave a
            // command with two stored keys only the second.
            const bool exists = findCommand(category, name) != nullptr;
            if (exists)
                removeKeyCommands(category, name);

            std::vector<std::string> keys;
            if (const char* single = commandEntry->getCString("Key"))
                keys.emplace_back(single);
            else
            {
                // The loop stops at the count or at the first value that cannot be fetched,
                // whichever comes first. A command without "Key" leaves keys empty and so ends up
                // unbound.
                const int32_t count = commandEntry->getListCount("Key");
                commandEntry->resetListCursor("Key");
                FString text;
                for (int32_t i = 0; i < count && commandEntry->getNextStringListValue("Key", text); ++i)
                    keys.emplace_back(commandText(text));
            }
            for (const std::string& text : keys)
            {
                UKeyCode key;
                key.fromString(text.c_str(), false);
                // The stored key is taken from whichever binding holds it.
                removeKeyCommandByKey(key);
                GKeyCommand* binding = new GKeyCommand(category, name, key);
                // The creation reference goes to exactly one place: the active array, the pending
                // list, or release. pendingAllowed was taken before the loops because they fill
                // the pending list themselves; testing the list here would keep only the first
                // pending binding.
                if (exists)
                    keyCommands.add(binding);
                else if (pendingAllowed)
                    pendingKeyCommands.append(binding);
                else
                    binding->release();
            }
        }
    }
    return true;
}

bool GCommandManager::readFromAttributes(FAttributes& tree)
{
    // Macros are read before the keys because readKeyCommands looks commands up: a macro command
    // has to exist by then for its stored key to become active instead of pending.
    readMacros(tree);
    // An incomplete read is only remembered, not returned: this method gives true either way.
    // loadStoredKeyCommands asks for the remembered result afterwards to decide on a backup.
    storedReadComplete = readKeyCommands(tree);
    // The menus follow once all bindings are in place, so they do not show a state from the middle
    // of the read.
    updateMacroMenus();
    updateMenuKeys();
    deferChanged(1);
    return true;
}

// ----- the legacy binary form ------------------------------------------------------------

bool GCommandManager::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
    {
        archive.setStatus(FArchive::kStreamUnusable);
        return false;
    }
    // The bindings of existing commands in array order, then an empty-key
    // record for every command without a binding.
    std::vector<CmRef<GKeyCommand>> records;
    // The records are collected first because their number has to precede them in the stream. With
    // three commands that have two, one and no keys, the count is 2 + 1 + 1 = 4. Bindings whose
    // command is not registered are left out.
    for (int32_t i = 0; i < keyCommands.getCount(); ++i)
    {
        GKeyCommand* binding = bindingAt(keyCommands, i);
        if (findCommand(commandText(binding->getCategory()), commandText(binding->getName())))
            records.push_back(CmRef<GKeyCommand>::retain(binding));
    }
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next)
    {
        const GCommandCategory* category = static_cast<const GCommandCategory*>(node->element);
        for (int32_t i = 0; i < category->getCommandCount(); ++i)
        {
            const char* name = commandText(category->getCommand(i)->getName());
            CmLinkedList bindings;
            // The empty-key record lets a reader tell "this command has no key" from "this command
            // was not stored"; readFromArchive removes the command's bindings when it meets one.
            if (!collectKeyCommands(commandText(category->getName()), name, bindings))
                records.push_back(
                    CmRef<GKeyCommand>::adopt(new GKeyCommand(commandText(category->getName()), name, UKeyCode())));
        }
    }
    if (!GKeyCommand::writeStoredInt32(*stream, static_cast<int32_t>(records.size())))
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    // Stops at the first record that fails. The count is already in the stream by then, so it can
    // be higher than the number of records that follow.
    for (const CmRef<GKeyCommand>& record : records)
        if (!record->writeToArchive(archive))
            return false;
    return archive.getStatus() == 0;
}

bool GCommandManager::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    int32_t count = 0;
    // The stream is tested before the count is read, and the status tells the two cases apart: no
    // stream at all, or a stream without a readable count.
    if (!stream || !GKeyCommand::readStoredInt32(*stream, count))
    {
        archive.setStatus(stream ? FArchive::kReadFailed : FArchive::kStreamUnusable);
        UAlert::showNoteAlert(UTranslator::get().lookup("Could not read keycommands"));
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        CmRef<GKeyCommand> record = CmRef<GKeyCommand>::adopt(new GKeyCommand);
        if (!record->readFromArchive(archive))
        {
            // A status set by the record itself is kept; the general one is filled in only when
            // the record failed without setting any. Records applied before the failure stay in
            // force.
            if (archive.getStatus() == 0)
                archive.setStatus(FArchive::kReadFailed);
            UAlert::showNoteAlert(UTranslator::get().lookup("Could not read keycommands"));
            return false;
        }
        const char* category = commandText(record->getCategory());
        const char* name = commandText(record->getName());
        if (findCommand(category, name))
        {
            // Code 0 marks a record without a key. Any other code adds a binding and leaves the
            // command's other bindings alone, so two records for one command give it two keys. The
            // key is first taken from its present holder.
            if (record->getCode() != 0)
            {
                removeKeyCommandByKey(record->getKey());
                // detach hands the record's reference to the array, so the CmRef does not release
                // the binding at the end of the pass.
                keyCommands.add(record.detach());
            }
            else
                removeKeyCommands(category, name);
        }
        else if (record->getCode() != 0)
            pendingKeyCommands.append(record.detach());
    }
    for (int32_t i = 0; i < keyCommands.getCount(); ++i)
    {
        const GKeyCommand* binding = bindingAt(keyCommands, i);
        const GKeyCommand* next = i + 1 < keyCommands.getCount() ? bindingAt(keyCommands, i + 1) : nullptr;
        // Of neighbours that isEqual matches, only the last one reaches the menu. With bindings
        // A1, A2 and B, where A1 equals A2, pass 0 is skipped and passes 1 and 2 update the menus.
        // The final binding has no next and so is not skipped.
        if (next && next->isEqual(*binding))
            continue;
        if (GCommand* command = findCommand(commandText(binding->getCategory()), commandText(binding->getName())))
            updateMenuKeysForCommand(command, binding->getKey());
    }
    return archive.getStatus() == 0;
}

// ----- the settings file -------------------------------------------------------------------

bool GCommandManager::saveKeyCommands(GCommandManager* manager)
{
    return manager && FXmlArchive::saveObjectToFile(kFileName, kRootName, manager, false);
}

void GCommandManager::loadStoredKeyCommands()
{
    // Runs as the load hook, so it has to cope with there being no manager yet. A manager without
    // the persistent flag neither loads nor saves through the hooks.
    GCommandManager* manager = instance();
    if (!manager || (manager->getFlags() & kPersistent) == 0)
        return;
    if (FXmlArchive::loadObjectFromFile(kFileName, kRootName, manager))
    {
        // The file was loaded but its reading stopped at an entry without a name. The copy has to
        // be made now, before the save hook writes the shorter set over it.
        if (!manager->wasStoredReadComplete())
            keepDamagedFile();
        return;
    }

    FFileSystem* fileSystem = FFileSystem::instance;
    CmRef<FNPath> path = folderFile(kLegacyFileName, FNPath::kBundleContentsFolder);
    // The legacy file is consulted only when the XML file could not be loaded, so it does not
    // override newer settings.
    FStream* stream = fileSystem && path ? fileSystem->openFile(*path, 0, nullptr) : nullptr;
    if (!stream)
        return;
    bool read = false;
    {
        // The inner block ends the archive's life before closeStream, since the archive works on
        // that stream.
        FNewArchive archive(stream, false);
        read = manager->readFromArchive(archive);
    }
    fileSystem->closeStream(stream);
    // The bundle may lie on a volume that cannot be written: a failed delete
    // is tolerated.
    if (!read)
        fileSystem->removeFile(*path);
}

void GCommandManager::saveStoredKeyCommands()
{
    // The save result is dropped: a hook has no caller here that could act on it.
    GCommandManager* manager = instance();
    if (manager && (manager->getFlags() & kPersistent) != 0)
        saveKeyCommands(manager);
}
