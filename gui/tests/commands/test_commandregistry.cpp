// Commands, key bindings and the command manager's registry: key
// normalisation, default tables, pending bindings, the sorted binding array,
// key-stroke dispatch, renaming and the binding record.

#include <gtest/gtest.h>

#include <string>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "commandmanagertesthelpers.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "io/archives/fsimplearchive.h"

namespace
{

using Row = GCommandManager::TableRow;

// The (category, name) of every binding in array order, with the key's
// character or virtual key.
std::vector<std::string> bindingsOf(const GCommandManager& manager)
{
    std::vector<std::string> out;
    const CmOrderedArray& array = manager.getKeyCommands();
    for (int32_t i = 0; i < array.getCount(); ++i)
    {
        const GKeyCommand* binding = static_cast<GKeyCommand*>(array.at(i));
        const UKeyCode& key = binding->getKey();
        // A virtual key is printed as its decimal number and a character as itself, so 122 in an
        // expected list stands for a virtual key and c for a character.
        std::string keyText = key.virtualKey ? std::to_string(key.virtualKey) : std::string(1, key.character);
        out.push_back(std::string(binding->getCategory().text()) + "/" + binding->getName().text() + ":" + keyText);
    }
    return out;
}

std::vector<std::string> collected(const GCommandManager& manager, const char* category, const char* name)
{
    // The list comes back in array order, and a failed lookup gives an empty vector, so callers
    // cannot tell "not found" from "found none". The text is built from the character alone, which
    // suits bindings without a virtual key.
    CmLinkedList list;
    std::vector<std::string> out;
    if (!manager.collectKeyCommands(category, name, list))
        return out;
    for (const CmLinkedList::Node* node = list.getHead(); node; node = node->next)
        out.push_back(std::string(1, static_cast<GKeyCommand*>(node->element)->getKey().character));
    return out;
}

}  // namespace

TEST(KeyCommand, CodesAreNormalisedAndUpperCaseLettersStoredLowerCase)
{
    // Letters and digits are coded as the upper-case character plus 80, shifted left by 16: 'a'
    // and 'A' both give 65 + 80 = 145, and '7' gives 55 + 80 = 135. A virtual key takes the same
    // place without the offset, while '+' stays in the low bits as 43. Modifiers start at bit 24.
    struct Case
    {
        UKeyCode key;
        int32_t code;
        char stored;
    } cases[] = {
        {{'a', 0, 0}, 145 << 16, 'a'},
        {{'A', 0, 4}, (4 << 24) + (145 << 16), 'a'},
        {{'a', 0, 4}, (4 << 24) + (145 << 16), 'a'},
        {{'+', 0, 1}, 43, '+'},              // shift with a caseless character
        {{'+', 0, 5}, (5 << 24) + 43, '+'},  // shift with command keeps both
        {{'x', 122, 0}, 122 << 16, 'x'},     // a virtual key wins over the character
        {{'7', 0, 0}, 135 << 16, '7'},
        {{'A', 0, 1}, (1 << 24) + (145 << 16), 'a'},
    };
    for (const Case& c : cases)
    {
        const GKeyCommand binding("Edit", "Copy", c.key);
        EXPECT_EQ(binding.getCode(), c.code) << c.key.character << int(c.key.modifiers);
        EXPECT_EQ(binding.getKey().character, c.stored);
        // The stored modifiers are left as given even where the code drops them: '+' with shift
        // has code 43 but still reports modifier 1.
        EXPECT_EQ(binding.getKey().modifiers, c.key.modifiers);
    }
}

TEST(Command, DefaultKeysRefuseOnlyTheAllZeroKey)
{
    CmRef<GCommand> command = CmRef<GCommand>::adopt(new GCommand("Edit", "Copy", UKeyCode('a', 0, 0)));
    ASSERT_EQ(command->getKeyCodeCount(), 1);
    EXPECT_EQ(command->getKeyCode(0).character, 'a');
    EXPECT_FALSE(command->addKeyCode(UKeyCode(0, 0, 0)));
    EXPECT_EQ(command->getKeyCodeCount(), 1);
    // A modifier alone is enough to make a default key count as non-empty here. The manager's
    // addKeyCommand treats the same key as empty and binds nothing.
    EXPECT_TRUE(command->addKeyCode(UKeyCode(0, 0, 4)));
    EXPECT_EQ(command->getKeyCodeCount(), 2);
    EXPECT_EQ(command->getKeyCode(5).modifiers, 0);  // out of range: the empty key

    // No title: the name; a command built with the empty key has no keys.
    CmRef<GCommand> bare = CmRef<GCommand>::adopt(new GCommand("Edit", "Paste", UKeyCode()));
    EXPECT_EQ(bare->getKeyCodeCount(), 0);
    EXPECT_STREQ(bare->getTitle().text(), "Paste");
    EXPECT_EQ(bare->getFlags(), GCommand::kEnabled | GCommand::kOwnCommand);
}

TEST_F(CommandManagerTest, TablesFileOneCommandPerNameAndTheFirstRowGetsAKey)
{
    const Row rows[] = {
        {"Edit", "Copy", 'c', 0, 4}, {"Edit", "Copy", 0, 122, 0},   // same command twice: two keys
        {"Tools", "Alpha", 0, 0, 0},                                // no key: no binding
        {"Zoom", "In", 'k', 0, 4},   {"Tools", "Beta", 'k', 0, 4},  // one key, two commands
    };
    manager.registerCommandTable(rows, 5);

    // Both Copy rows end up on one command object, so the category counts 1 command while that
    // command holds 2 default keys.
    GCommand* copy = manager.findCommand("Edit", "Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(manager.findCategory("Edit")->getCommandCount(), 1);
    EXPECT_EQ(copy->getKeyCodeCount(), 2);
    EXPECT_NE(manager.findCommand("Tools", "Alpha"), nullptr);
    // Beta keeps 'k' as a default key although Zoom/In already holds the binding. That is what
    // lets the later reset give the key to Beta.
    EXPECT_EQ(manager.findCommand("Tools", "Beta")->getKeyCodeCount(), 1);
    EXPECT_EQ(bindingsOf(manager), (std::vector<std::string>{"Edit/Copy:c", "Edit/Copy:122", "Zoom/In:k"}));

    // Rebuilt from the default keys in category order (Edit, Tools, Zoom),
    // then command order: the key now goes to Tools/Beta.
    EXPECT_TRUE(manager.resetKeyCommands());
    EXPECT_EQ(bindingsOf(manager), (std::vector<std::string>{"Edit/Copy:c", "Edit/Copy:122", "Tools/Beta:k"}));

    // A row of an existing command with the empty key changes nothing.
    const Row empty[] = {{"Edit", "Copy", 0, 0, 0}};
    manager.registerCommandTable(empty, 1);
    EXPECT_EQ(copy->getKeyCodeCount(), 2);
}

TEST_F(CommandManagerTest, PendingBindingsWinOverDefaultKeysAndHeldKeysAreRefused)
{
    // Pending bindings are filed before their commands exist and take effect when a table
    // registers the command with the same category and name.
    manager.addPendingKeyCommand(new GKeyCommand("Edit", "Find", UKeyCode('g', 0, 4)));
    manager.addPendingKeyCommand(new GKeyCommand("Edit", "Replace", UKeyCode('f', 0, 4)));
    // The row order matters. Replace is registered first and takes its pending 'f', then its
    // default 'h'; when Find follows, it gets its pending 'g', and its default 'f' is refused.
    const Row rows[] = {{"Edit", "Replace", 'h', 0, 4}, {"Edit", "Find", 'f', 0, 4}};
    manager.registerCommandTable(rows, 2);

    // Replace took its stored F first; Find's stored G wins and its default F
    // is held by Replace.
    EXPECT_EQ(bindingsOf(manager), (std::vector<std::string>{"Edit/Find:g", "Edit/Replace:f", "Edit/Replace:h"}));
    // 'G' and 'g' normalise to the same code, so the key counts as held by Edit/Find.
    EXPECT_FALSE(manager.addKeyCommand("Other", "Thing", UKeyCode('G', 0, 4)));
    EXPECT_TRUE(manager.addKeyCommand("Other", "Thing", UKeyCode(0, 0, 4)));  // empty key: a no-op
    EXPECT_EQ(manager.getKeyCommands().getCount(), 3);

    // A binding may name a command that does not exist.
    EXPECT_TRUE(manager.addKeyCommand("Other", "Thing", UKeyCode('t', 0, 4)));
    // Looked up in the other case from the one it was added with, again matched through the
    // normalised code.
    EXPECT_EQ(manager.findKeyCommandByKey(UKeyCode('T', 0, 4))->getName().compareCString("Thing"), 0);
    EXPECT_TRUE(manager.removeKeyCommandByKey(UKeyCode('t', 0, 4)));
    EXPECT_FALSE(manager.removeKeyCommandByKey(UKeyCode('t', 0, 4)));
}

TEST_F(CommandManagerTest, CollectFindsTheFirstOfEqualBindingsInSmallAndLargeArrays)
{
    // Bindings sort by category and name, and equal ones keep the order they were registered in,
    // hence "c", "a", "b" and not an alphabetical list. In the seven-row case the K/m bindings
    // take indices 2 to 4, so the middle element, index 3, is the second of the equals and a
    // search landing there has to step back to the first.
    struct Case
    {
        std::vector<Row> rows;
        std::vector<std::string> expected;
    } cases[] = {
        {{{"K", "m", 'a', 0, 4}}, {"a"}},
        {{{"K", "m", 'a', 0, 4}, {"K", "m", 'b', 0, 4}}, {"a", "b"}},
        {{{"K", "a", 'q', 0, 4},
          {"K", "m", 'c', 0, 4},
          {"K", "m", 'a', 0, 4},
          {"K", "m", 'b', 0, 4},
          {"K", "z", 'r', 0, 4},
          {"A", "x", 's', 0, 4},
          {"L", "y", 't', 0, 4}},
         {"c", "a", "b"}},
        {{{"K", "m", 'c', 0, 4}, {"K", "m", 'a', 0, 4}, {"K", "z", 'r', 0, 4}}, {"c", "a"}},
    };
    for (const Case& c : cases)
    {
        // Each case needs an empty manager, as bindings left from the case before would hold the
        // same keys and block the new rows.
        resetManager();
        manager.registerCommandTable(c.rows.data(), int32_t(c.rows.size()));
        EXPECT_EQ(collected(manager, "K", "m"), c.expected) << c.rows.size();
        EXPECT_TRUE(collected(manager, "K", "none").empty());
    }
}

TEST_F(CommandManagerTest, DescribeListsTheDisplayTextsOfTheBindings)
{
    const Row rows[] = {{"Edit", "Copy", 'c', 0, 4}, {"Edit", "Copy", 0, 4, 1}};
    manager.registerCommandTable(rows, 2);
    FString first;
    FString second;
    // The expected texts come from the key itself, so the test checks how they are joined and does
    // not depend on how a key is spelled.
    UKeyCode('c', 0, 4).toString(first, true);
    UKeyCode(0, 4, 1).toString(second, true);

    // The list is appended to what the string already holds; the space before the bracket comes
    // from this initial text.
    FString text("Copy ");
    EXPECT_TRUE(manager.describeKeyCommands("Edit", "Copy", text));
    EXPECT_EQ(std::string(text.text()), std::string("Copy (") + first.text() + ", " + second.text() + ")");
    FString untouched("x");
    EXPECT_FALSE(manager.describeKeyCommands("Edit", "Paste", untouched));
    EXPECT_STREQ(untouched.text(), "x");
}

TEST_F(CommandManagerTest, ALockedManagerCreatesAndBindsNothing)
{
    // The lock has to be set before the table is registered, since the point is that the rows
    // leave no category, command or binding behind.
    manager.setFlags(GCommandManager::kPersistent | GCommandManager::kLocked);
    const Row rows[] = {{"Edit", "Copy", 'c', 0, 4}};
    manager.registerCommandTable(rows, 1);
    EXPECT_EQ(manager.createCommand("Edit", "Cut", nullptr, nullptr), nullptr);
    EXPECT_EQ(manager.addCommand("Edit", "Cut", UKeyCode('x', 0, 4)), nullptr);
    EXPECT_FALSE(manager.addKeyCommand("Edit", "Cut", UKeyCode('x', 0, 4)));
    EXPECT_FALSE(manager.addCategory("Edit"));
    // Registering by name still returns 1 under the lock, so that result does not prove a command
    // was created; the counts at the end do.
    EXPECT_EQ(manager.registerCommand("Edit", "Cut"), 1);
    // The cast picks the constructor that takes a C string as its third argument, where other
    // tests pass a key.
    GCommand* loose = new GCommand("Edit", "Loose", static_cast<const char*>(nullptr));
    EXPECT_EQ(manager.addCommandObject(loose), nullptr);
    loose->release();  // a refused command stays the caller's
    EXPECT_EQ(manager.getCategoryCount(), 0);
    EXPECT_EQ(manager.getKeyCommands().getCount(), 0);
}

TEST_F(CommandManagerTest, KeyStrokesFireTheBoundCommand)
{
    MessageLog log;
    // The application records what reaches it in log and answers 1, which the dispatcher passes on
    // as "handled".
    RecordingApplication application(log, 1);
    const Row rows[] = {{"Edit", "Undo", 'z', 0, 4}, {"Edit", "Tidy", 't', 0, 4}};
    manager.registerCommandTable(rows, 2);
    // Binds a key to a command that is not registered, for the unregistered case below.
    manager.addKeyCommand("Gone", "Missing", UKeyCode('m', 0, 4));

    EXPECT_TRUE(manager.dispatchKeyStroke(UKeyCode('z', 0, 4)));
    EXPECT_TRUE(manager.dispatchKeyStroke(UKeyCode('Z', 0, 4)));
    // Both strokes arrive as the same command, because the letter's case is lost in the normalised
    // code.
    EXPECT_EQ(log, (MessageLog{"application: Interpret Edit/Undo", "application: Interpret Edit/Undo"}));
    log.clear();

    EXPECT_FALSE(manager.dispatchKeyStroke(UKeyCode(0, 55, 0)));   // the command key alone
    EXPECT_FALSE(manager.dispatchKeyStroke(UKeyCode('z', 0, 0)));  // no binding
    // A bound key is swallowed even when its command is missing or disabled, and the application
    // hears nothing; an unbound key is left for others.
    EXPECT_TRUE(manager.dispatchKeyStroke(UKeyCode('m', 0, 4)));   // unregistered: consumed
    manager.findCommand("Edit", "Tidy")->setEnabled(false);
    EXPECT_TRUE(manager.dispatchKeyStroke(UKeyCode('t', 0, 4)));  // disabled: consumed
    EXPECT_TRUE(log.empty());

    // Nobody handles it: not consumed.
    application.answer = 0;
    // The binding is found and the command enabled, so the false result comes from the
    // application's answer alone.
    EXPECT_FALSE(manager.dispatchKeyStroke(UKeyCode('z', 0, 4)));
}

TEST_F(CommandManagerTest, RemovingAndRenamingKeepTheBindingsInStep)
{
    const Row rows[] = {{"Edit", "Alpha", 'a', 0, 4},
                        {"Edit", "Beta", 'b', 0, 4},
                        {"Edit", "Beta", 'c', 0, 4},
                        {"Edit", "Gamma", 'g', 0, 4}};
    manager.registerCommandTable(rows, 4);

    // The new name sorts after Gamma, so both bindings have to move within the array. Changing
    // their names in place would break the sort order that lookups rely on.
    manager.renameCommand("Edit", "Beta", "Zeta");
    GCommand* renamed = manager.findCommand("Edit", "Zeta");
    ASSERT_NE(renamed, nullptr);
    // The title follows the new name as well.
    EXPECT_STREQ(renamed->getTitle().text(), "Zeta");
    EXPECT_EQ(manager.findCommand("Edit", "Beta"), nullptr);
    EXPECT_EQ(bindingsOf(manager),
              (std::vector<std::string>{"Edit/Alpha:a", "Edit/Gamma:g", "Edit/Zeta:b", "Edit/Zeta:c"}));

    // Removing a command takes all its bindings with it, here both 'b' and 'c'.
    manager.removeCommand("Edit", "Zeta");
    EXPECT_EQ(manager.findCommand("Edit", "Zeta"), nullptr);
    EXPECT_EQ(bindingsOf(manager), (std::vector<std::string>{"Edit/Alpha:a", "Edit/Gamma:g"}));
    manager.removeCommand("Edit", "Alpha");
    manager.removeCommand("Edit", "Gamma");
    EXPECT_NE(manager.findCategory("Edit"), nullptr);  // the category stays
    manager.renameCommand("Edit", "None", "Other");    // nothing to rename
    EXPECT_EQ(manager.getKeyCommands().getCount(), 0);
}

TEST(KeyCommand, RecordsRoundTripAndBadRecordsFail)
{
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        GKeyCommand binding("Edit", "Copy", UKeyCode('c', 0, 4));
        ASSERT_TRUE(binding.writeToArchive(archive));
        // A record written by hand with an upper-case character.
        ASSERT_TRUE(FString("Edit").writeToArchive(archive));
        ASSERT_TRUE(FString("Cut").writeToArchive(archive));
        int32_t written = 0;
        // The three bytes are the character, the virtual key and the modifiers. The length is
        // passed explicitly because the middle byte is zero and would end a C string.
        ASSERT_EQ(stream.write("X\0\4", 3, &written), 0);
    }
    // Taken after both records are written, as the truncation loop below counts back from this
    // end.
    const int64_t whole = stream.getSize();

    stream.seek(0, 0);
    {
        FSimpleArchive archive(&stream, false);
        GKeyCommand copy;
        ASSERT_TRUE(copy.readFromArchive(archive));
        // Equality looks at category and name and ignores the key: the other binding has an empty
        // key and still matches.
        EXPECT_TRUE(copy.isEqual(GKeyCommand("Edit", "Copy", UKeyCode())));
        EXPECT_EQ(copy.getCode(), GKeyCommand::normalizedCode(UKeyCode('c', 0, 4)));
        GKeyCommand cut;
        ASSERT_TRUE(cut.readFromArchive(archive));
        // Reading skips the lower-casing that the constructor does, but the code is still computed
        // from the upper-case letter: 'X' is 88, and 88 + 80 = 168.
        EXPECT_EQ(cut.getKey().character, 'X');  // kept as read
        EXPECT_EQ(cut.getCode(), (4 << 24) + (('X' + 80) << 16));
    }

    // Every cut inside the second record fails and leaves the binding empty.
    for (int64_t size = whole - 1; size > whole - 14; --size)
    {
        // Copies the first size bytes into a fresh stream, for 13 lengths from whole - 1 down to
        // whole - 13. The first record stays complete and must still load, so the failure belongs
        // to the second.
        FMemoryStream cutStream;
        int32_t written = 0;
        stream.seek(0, 0);
        std::vector<char> bytes(size_t(size), 0);
        int32_t got = 0;
        stream.read(bytes.data(), int32_t(size), &got);
        cutStream.write(bytes.data(), got, &written);
        // Writing leaves the position at the end, so the stream is rewound before the archive
        // reads from it.
        cutStream.seek(0, 0);
        FSimpleArchive archive(&cutStream, false);
        GKeyCommand first;
        GKeyCommand second;
        ASSERT_TRUE(first.readFromArchive(archive));
        EXPECT_FALSE(second.readFromArchive(archive)) << size;
        // A failed read must not leave a half-filled binding, even when the name itself was read
        // before the data ran out.
        EXPECT_TRUE(second.getName().isEmpty());
    }
}
