// Stored key commands: the "Key Commands" attribute tree (one "Key" text or
// a text list, keys taken from other commands, pending bindings, an early
// stop), the legacy "Key Commands.bin" records, and the settings store's
// load and save hooks with their files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/tests/commands/commandmanagertesthelpers.h"
#include "gui/tests/commands/keycommandtesthelpers.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

using Bindings = std::vector<std::string>;

// A stored tree: per category its name and (command, keys) entries; a key
// list of one text is written as a single "Key", of more as a text list; a
// null category or command name leaves "Name" out.
struct StoredCommand
{
    const char* name;
    std::vector<std::string> keys;
};
struct StoredCategory
{
    const char* name;
    std::vector<StoredCommand> commands;
};

// Builds the tree in the shape that readFromAttributes expects: "Categories" entries that each
// hold a "Commands" list. The caller owns the result through the CmRef. Each entry is passed to
// its parent as a raw pointer and not released here, so it must not be released after the append.
CmRef<FAttributes> storedTree(const std::vector<StoredCategory>& categories)
{
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    for (const StoredCategory& category : categories)
    {
        FAttributes* entry = new FAttributes;
        if (category.name)
            entry->setCString("Name", category.name, true);
        for (const StoredCommand& command : category.commands)
        {
            FAttributes* commandEntry = new FAttributes;
            if (command.name)
                commandEntry->setCString("Name", command.name, true);
            // The number of keys picks the stored form. {"Command+Z"} becomes a plain text and
            // {""} a plain empty text, two or more keys become a text list, and {} runs the loop
            // zero times, so the entry has no "Key" at all. The tests rely on the difference
            // between {} and {""}.
            if (command.keys.size() == 1)
                commandEntry->setCString("Key", command.keys[0].c_str(), true);
            else
                for (const std::string& key : command.keys)
                    commandEntry->appendStringListValue("Key", key.c_str(), true);
            entry->appendSubAttributes("Commands", commandEntry);
        }
        tree->appendSubAttributes("Categories", entry);
    }
    return tree;
}

// Gives the four bytes of a value, lowest first: 5 becomes 05 00 00 00, 50001 (hex C351) becomes
// 51 C3 00 00, and -1 becomes four FF bytes.
std::string le32(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    // The brace list fixes the length at four characters, so zero bytes stay in the string;
    // building it from a C string would end at the first zero.
    return {char(bits), char(bits >> 8), char(bits >> 16), char(bits >> 24)};
}

// One legacy record; text lengths count the terminating zero.
std::string record(const std::string& category, const std::string& name, char character, uint8_t modifiers)
{
    // For "Edit" and "Undo" this gives 4 + 5 + 4 + 5 + 3 = 21 bytes. The byte between the
    // character and the modifiers is fixed at zero. The sum has to start with a std::string and
    // run left to right: grouping character + '\0' would add two integers instead of appending two
    // bytes.
    return le32(int32_t(category.size() + 1)) + category + '\0' + le32(int32_t(name.size() + 1)) + name + '\0' +
           character + '\0' + char(modifiers);
}

// Starts each test with two commands, Undo bound to Command+Z and Redo unbound. Several
// expectations depend on this state, for example that Undo loses its key when a stored Redo claims
// it.
class KeyCommandStorageTest : public CommandManagerTest
{
protected:
    void SetUp() override
    {
        CommandManagerTest::SetUp();
        // The order of creation matters: the tests that walk the written "Commands" list or the
        // binary records expect Undo before Redo. The texts from storedBindings come out the other
        // way round, with Redo first.
        manager.createCommand("Edit", "Undo", nullptr, nullptr);
        manager.createCommand("Edit", "Redo", nullptr, nullptr);
        manager.addKeyCommand("Edit", "Undo", UKeyCode('z', 0, UKeyCode::kCommand));
    }

    bool pending(const char* category, const char* name)
    {
        // The list is a throwaway that the call needs; the tests use just the yes or no answer.
        CmLinkedList found;
        return manager.collectPendingKeyCommands(category, name, found);
    }
};

}  // namespace

TEST_F(KeyCommandStorageTest, WritesOneKeyTextOrATextListAndReadsThemBackFromValidXml)
{
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    ASSERT_TRUE(manager.writeToAttributes(*tree));
    ASSERT_EQ(tree->getListCount("Categories"), 1);
    EXPECT_EQ(tree->findAttribute("Macros"), nullptr);
    CmRef<FAttributes> edit = CmRef<FAttributes>::adopt(tree->getNextSubAttributes("Categories"));
    EXPECT_STREQ(edit->getCString("Name"), "Edit");
    ASSERT_EQ(edit->getListCount("Commands"), 2);
    CmRef<FAttributes> undo = CmRef<FAttributes>::adopt(edit->getNextSubAttributes("Commands"));
    EXPECT_STREQ(undo->getCString("Name"), "Undo");
    EXPECT_STREQ(undo->getCString("Key"), "Command+Z");
    CmRef<FAttributes> redo = CmRef<FAttributes>::adopt(edit->getNextSubAttributes("Commands"));
    EXPECT_STREQ(redo->getCString("Name"), "Redo");
    // A command without bindings is still written, but without "Key". Reading such an entry back
    // clears the command's bindings, so the absence carries meaning.
    EXPECT_EQ(redo->findAttribute("Key"), nullptr);

    // Two bindings: a text list in binding order; then the XML file.
    manager.addKeyCommand("Edit", "Redo", UKeyCode('z', 0, UKeyCode::kCommand | UKeyCode::kShift));
    manager.addKeyCommand("Edit", "Redo", UKeyCode(0, 13, UKeyCode::kControl));
    // Taken before the bindings are removed, as the reference for what the file has to restore.
    const Bindings before = storedBindings(manager);
    tree = CmRef<FAttributes>::adopt(new FAttributes);
    manager.writeToAttributes(*tree);
    edit = CmRef<FAttributes>::adopt(tree->getNextSubAttributes("Categories"));
    // getNextSubAttributes moves on by one entry per call and hands over a reference. This call
    // skips Undo to reach Redo, and the unused reference is released by hand.
    edit->getNextSubAttributes("Commands")->release();
    redo = CmRef<FAttributes>::adopt(edit->getNextSubAttributes("Commands"));
    // A text list does not answer as a single text, so a null here together with a list count of 2
    // shows which of the two forms was written.
    EXPECT_EQ(redo->getCString("Key"), nullptr);
    ASSERT_EQ(redo->getListCount("Key"), 2);

    // Has to exist before the save, so that the file lands in the scratch folder that prefs()
    // points to.
    ScratchFolders folders;
    ASSERT_TRUE(GCommandManager::saveKeyCommands(&manager));
    const std::string file = folders.prefs("Key Commands.xml");
    // Needs xmllint on the search path; a missing tool gives a nonzero result too and fails the
    // test. The quotes keep the space in "Key Commands.xml" from splitting the path.
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0);

    // With the manager emptied, bindings found after the load can come from the file alone.
    manager.removeAllKeyCommands();
    ASSERT_TRUE(FXmlArchive::loadObjectFromFile("Key Commands", "KeyCommands", &manager));
    EXPECT_TRUE(manager.wasStoredReadComplete());
    EXPECT_EQ(storedBindings(manager), before);
    EXPECT_EQ(before, (Bindings{"Edit/Redo=Command+Shift+Z", "Edit/Redo=Control+Right Arrow", "Edit/Undo=Command+Z"}));
}

TEST_F(KeyCommandStorageTest, StoredKeysMoveBetweenCommandsAndUnknownCommandsWaitWhilePendingIsEmpty)
{
    // Command+Z moves from Undo to Redo; Late/Cmd is not registered yet.
    ASSERT_TRUE(manager.readFromAttributes(
        *storedTree({{"Edit", {{"Redo", {"Command+Z"}}}}, {"Late", {{"Cmd", {"Command+L"}}}}})));
    // The tree does not mention Undo, yet Undo loses its binding: a key read for one command is
    // taken away from the command that had it.
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Redo=Command+Z"}));
    EXPECT_TRUE(pending("Late", "Cmd"));

    // A second read while a binding waits drops the unknown command's.
    manager.readFromAttributes(*storedTree({{"Late", {{"Other", {"Command+O"}}}}}));
    EXPECT_FALSE(pending("Late", "Other"));
    // Creating a command turns its waiting binding into a real one. Cmd gets Command+L although
    // the second tree did not name it, while Other gets nothing because its key was dropped.
    manager.createCommand("Late", "Cmd", nullptr, nullptr);
    manager.createCommand("Late", "Other", nullptr, nullptr);
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Redo=Command+Z", "Late/Cmd=Command+L"}));

    // An entry without "Key" clears the command's bindings; an empty "Key"
    // is a binding of the empty key.
    manager.readFromAttributes(*storedTree({{"Edit", {{"Redo", {}}, {"Undo", {""}}}}}));
    // Late/Cmd keeps its key because the tree has no entry for it; reading changes the commands it
    // names and those whose keys they take.
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Undo=", "Late/Cmd=Command+L"}));
}

TEST_F(KeyCommandStorageTest, AnEntryWithoutNameStopsTheReadingButTheReadStillAnswersTrue)
{
    // The first tree has the nameless entry among the commands, the second among the categories.
    // Both place Undo behind it, so a binding for Undo would show that reading went on.
    const std::vector<std::vector<StoredCategory>> trees = {
        {{"Edit", {{"Redo", {"Command+R"}}, {nullptr, {"Command+X"}}, {"Undo", {"Command+U"}}}}},
        {{"Edit", {{"Redo", {"Command+R"}}}}, {nullptr, {{"Undo", {"Command+U"}}}}},
    };
    for (const auto& stored : trees)
    {
        // Clears the result of the previous pass, which expects the same binding and would
        // otherwise hide a read that did nothing.
        manager.removeAllKeyCommands();
        EXPECT_TRUE(manager.readFromAttributes(*storedTree(stored)));
        // The return value does not tell a stopped read from a full one, so callers that need to
        // know have to ask this.
        EXPECT_FALSE(manager.wasStoredReadComplete());
        EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Redo=Command+R"}));
    }
    // The answer belongs to the latest read: an empty tree has nothing to stop at and sets it back
    // to complete.
    manager.readFromAttributes(*storedTree({}));
    EXPECT_TRUE(manager.wasStoredReadComplete());
}

TEST_F(KeyCommandStorageTest, WithMacrosDisabledTheMacroCategoryAndMacrosAreNeitherReadNorWritten)
{
    CmRef<FAttributes> tree = storedTree({{"Macro", {{"M", {"Command+M"}}}}});
    FAttributes* macro = new FAttributes;
    macro->setCString("Name", "M", true);
    tree->appendSubAttributes("Macros", macro);

    manager.readFromAttributes(*tree);
    EXPECT_EQ(manager.findCategory("Macro"), nullptr);
    // Unlike other unknown commands, which wait while nothing is pending, the macro's key is not
    // kept for later.
    EXPECT_FALSE(pending("Macro", "M"));
    EXPECT_EQ(manager.createMacroMenu(), nullptr);

    // Enabled, the same tree makes the macro with its binding and writes both.
    manager.setMacrosEnabled(true);
    manager.readFromAttributes(*tree);
    ASSERT_NE(manager.findCommand("Macro", "M"), nullptr);
    // Undo keeps Command+Z because the tree has no "Edit" category.
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Undo=Command+Z", "Macro/M=Command+M"}));
    CmRef<FAttributes> written = CmRef<FAttributes>::adopt(new FAttributes);
    manager.writeToAttributes(*written);
    EXPECT_EQ(written->getListCount("Categories"), 2);
    EXPECT_EQ(written->getListCount("Macros"), 1);
    // The category is written before the macros.
    EXPECT_STREQ(written->getList().at(0)->getName(), "Categories");
}

TEST_F(KeyCommandStorageTest, BinaryRecordsRoundTrip)
{
    manager.addKeyCommand("Edit", "Undo", UKeyCode(0, 13, UKeyCode::kControl));
    manager.createCommand("View", "Zoom", nullptr, nullptr);
    FMemoryStream stream;
    {
        // The inner block destroys the writing archive before the stream's bytes are examined and
        // read again.
        FNewArchive archive(&stream, true);
        ASSERT_TRUE(manager.writeToArchive(archive));
    }
    // Two bindings, then empty records for Redo and Zoom.
    const std::string bytes(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
    // Records are counted per binding, not per command: two for Undo plus one empty record each
    // for Redo and Zoom make 4.
    EXPECT_EQ(bytes.substr(0, 4), le32(4));
    EXPECT_EQ(bytes.substr(4, 21), record("Edit", "Undo", 'z', UKeyCode::kCommand));

    manager.removeAllKeyCommands();
    // Gives Zoom a key that the stream does not contain, so that its empty record has something to
    // remove.
    manager.addKeyCommand("View", "Zoom", UKeyCode('=', 0, UKeyCode::kCommand));
    // The stream stands at its end after writing and has to be rewound before it is read.
    stream.seek(0, 0);
    FNewArchive archive(&stream, false);
    ASSERT_TRUE(manager.readFromArchive(archive));
    // Zoom's empty record removed its binding.
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Undo=Command+Z", "Edit/Undo=Control+Right Arrow"}));
}

TEST_F(KeyCommandStorageTest, LegacyBinaryFilesAndTheirFailures)
{
    // The end of a record for ("Edit", "Redo") bound to command + "r".
    const std::string redoName = le32(5) + std::string("Redo\0r\0\4", 8);
    // The length limit is tested on both sides: 50000, zero included, is accepted and its unknown
    // command ignored, while 50001 is refused. A failure does not undo earlier records: in the
    // file cut short in its second record, the first has already moved Command+Z from Undo to
    // Redo.
    const struct
    {
        const char* what;
        std::string bytes;
        Bindings bindings;
        // Stands for two results of a failed read: the message is shown and the file is gone
        // afterwards. A file that could be read stays in place.
        bool alert;
    } cases[] = {
        {"count 0", readBytes(keyFixture("count0.bin")), {"Edit/Undo=Command+Z"}, false},
        {"second record cut short", readBytes(keyFixture("cutsecond.bin")), {"Edit/Redo=Command+Z"}, true},
        {"a valid record",
         le32(1) + record("Edit", "Redo", 'r', UKeyCode::kCommand),
         {"Edit/Redo=Command+R", "Edit/Undo=Command+Z"},
         false},
        {"length 50001",
         le32(1) + le32(50001) + std::string(50000, 'x') + '\0' + redoName,
         {"Edit/Undo=Command+Z"},
         true},
        {"length 50000 for a missing command",
         le32(1) + le32(50000) + std::string(49999, 'x') + '\0' + redoName,
         {"Edit/Undo=Command+Z"},
         false},
        {"text without its zero", le32(1) + le32(4) + "Edit" + redoName, {"Edit/Undo=Command+Z"}, true},
        {"negative length", le32(1) + le32(-1) + "Edit", {"Edit/Undo=Command+Z"}, true},
        {"count cut short", std::string("\1\0", 2), {"Edit/Undo=Command+Z"}, true},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.what);
        // New folders for each case keep files of an earlier case, above all an XML file that
        // would be preferred, out of this one.
        ScratchFolders folders;
        RecordedAlerts alerts;
        // Restores the starting state, since some cases bind Redo or take the key from Undo.
        manager.removeAllKeyCommands();
        manager.addKeyCommand("Edit", "Undo", UKeyCode('z', 0, UKeyCode::kCommand));
        const std::string file = folders.contents("Key Commands.bin");
        writeBytes(file, one.bytes);

        GCommandManager::loadStoredKeyCommands();
        EXPECT_EQ(storedBindings(manager), one.bindings);
        EXPECT_EQ(alerts.messages, one.alert ? Bindings{"Could not read keycommands"} : Bindings{});
        EXPECT_EQ(std::filesystem::exists(file), !one.alert);
    }
}

TEST_F(KeyCommandStorageTest, TheHooksLoadTheXmlFileFirstAndSaveItWhenPersistent)
{
    ScratchFolders folders;
    RecordedAlerts alerts;
    // Both files: the XML file wins and the binary one stays untouched.
    const std::string binary = readBytes(keyFixture("cutsecond.bin"));
    // This file would raise an alert and be removed if it were read, so its unchanged bytes and
    // the empty alert list below show that it was left alone.
    writeBytes(folders.contents("Key Commands.bin"), binary);
    manager.addKeyCommand("Edit", "Redo", UKeyCode('y', 0, UKeyCode::kCommand));
    ASSERT_TRUE(GCommandManager::saveKeyCommands(&manager));
    manager.removeAllKeyCommands();

    FDefaultPool pool;
    ASSERT_TRUE(pool.load());
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Redo=Command+Y", "Edit/Undo=Command+Z"}));
    EXPECT_EQ(readBytes(folders.contents("Key Commands.bin")), binary);
    EXPECT_TRUE(alerts.messages.empty());

    // The save hook writes the file; without the persistent flag neither hook
    // does anything.
    manager.removeKeyCommands("Edit", "Redo");
    ASSERT_TRUE(pool.save(true));
    manager.setFlags(0);
    // Changes the manager but not the file. A save would now alter the file and a load would clear
    // Redo's key, so each hook would give itself away.
    manager.addKeyCommand("Edit", "Redo", UKeyCode('r', 0, UKeyCode::kCommand));
    const std::string saved = readBytes(folders.prefs("Key Commands.xml"));
    ASSERT_TRUE(pool.save(true));
    EXPECT_EQ(readBytes(folders.prefs("Key Commands.xml")), saved);
    GCommandManager::loadStoredKeyCommands();
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Redo=Command+R", "Edit/Undo=Command+Z"}));

    manager.setFlags(GCommandManager::kPersistent);
    GCommandManager::loadStoredKeyCommands();
    // With the flag back, the same call reads the file, and Redo's entry without "Key" removes
    // Command+R.
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Undo=Command+Z"}));
}

TEST_F(KeyCommandStorageTest, ADamagedXmlFileIsKeptAsBackupBeforeTheNextSave)
{
    ScratchFolders folders;
    const std::string damaged = readBytes(keyFixture("damaged.xml"));
    writeBytes(folders.prefs("Key Commands.xml"), damaged);
    manager.removeAllKeyCommands();

    GCommandManager::loadStoredKeyCommands();
    // What came before the entry without a name is applied.
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Redo=Command+Y"}));
    // The backup is made while loading, before anything is saved, so the damaged content survives
    // even if the next save replaces the file.
    EXPECT_EQ(readBytes(folders.prefs("Key Commands.xml.bak")), damaged);

    GCommandManager::saveStoredKeyCommands();
    EXPECT_NE(readBytes(folders.prefs("Key Commands.xml")), damaged);
    // The save leaves the backup as it was; it still holds the damaged file and not the newly
    // written one.
    EXPECT_EQ(readBytes(folders.prefs("Key Commands.xml.bak")), damaged);
}
