// Key-command files the user chooses: the file types, importing the XML key
// and macro files and the quoted text form with its version and line rules,
// exporting through the safe-save path, and the key-command line formatter.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/keyfiles/gkeycommandfiles.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/tests/commands/commandmanagertesthelpers.h"
#include "gui/tests/commands/keycommandtesthelpers.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/shell/ffileselector.h"
#include "io/paths/fnpath.h"
#include "testsupport/commalocale.h"
#include "testsupport/filesystem/fulldisk.h"

namespace
{

using Bindings = std::vector<std::string>;

// Each dialog chooses the next scripted file (none: cancelled) and is
// recorded; registered as the dialog factory for its lifetime.
class ScriptedDialogs
{
public:
    struct Made
    {
        int32_t mode;
        std::string title;
        int32_t typeCount;
    };

    ScriptedDialogs() : previous(FFileSelector::setFactory(&make)) { current = this; }
    ~ScriptedDialogs()
    {
        FFileSelector::setFactory(previous);
        current = nullptr;
    }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    std::vector<std::string> answers;
    std::vector<Made> made;

private:
    class Dialog : public FFileSelector
    {
    public:
        explicit Dialog(const std::string& file)
            : path(file.empty() ? nullptr : new FNPath(FNPath::FNPathFromNative(file.c_str(), FPath::kFile)))
        {
        }
        ~Dialog() override
        {
            if (path)
                path->release();
        }
        int32_t run() override { return path ? 1 : 0; }
        FPath* getResult(int32_t index) override { return index == 0 ? path : nullptr; }

    private:
        FNPath* path;
    };

    static FFileSelector* make(int32_t mode, const char* title, CmLinkedList* types, int16_t, FPath*)
    {
        current->made.push_back({mode, title ? title : "", types ? types->getCount() : 0});
        std::string answer;
        if (!current->answers.empty())
        {
            answer = current->answers.front();
            current->answers.erase(current->answers.begin());
        }
        return new Dialog(answer);
    }

    static inline ScriptedDialogs* current = nullptr;
    FFileSelector::Factory previous;
};

class KeyCommandFilesTest : public CommandManagerTest
{
protected:
    void SetUp() override
    {
        CommandManagerTest::SetUp();
        for (const char* name : {"Undo", "Redo"})
            manager.createCommand("Edit", name, nullptr, nullptr);
        for (const char* name : {"Zoom In", "Zoom Out"})
            manager.createCommand("View", name, nullptr, nullptr);
        manager.addKeyCommand("View", "Zoom Out", UKeyCode('o', 0, UKeyCode::kCommand));
    }

    // Imports the bytes as a key-command (or macro) file.
    bool import(const std::string& bytes, bool macroFile = false)
    {
        FMemoryStream stream;
        int32_t written = 0;
        stream.write(bytes.data(), int32_t(bytes.size()), &written);
        stream.seek(0, 0);
        return GKeyCommandFiles::importStream(manager, stream, macroFile);
    }

    static std::string textFile(const std::string& version, const std::string& body)
    {
        return "Orvelune\r\n# Key Commands File\r\n# Version: " + version + "\r\n" + body;
    }

    ScratchFolders folders;
    RecordedAlerts alerts;
};

const char* const kNotKeyFile = "This is not a key commands file!";
const char* const kBadVersion = "Can not import this version of key commands file!";

}  // namespace

TEST_F(KeyCommandFilesTest, TheFileTypesAreRegisteredOnce)
{
    EXPECT_TRUE(GKeyCommandFiles::registerFileTypes());
    EXPECT_TRUE(GKeyCommandFiles::registerFileTypes());
    const FFileType* key = FFileType::findByCode("key");
    const FFileType* mac = FFileType::findByCode("mac");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(mac, nullptr);
    EXPECT_STREQ(key->getName().text(), "Key Commands File");
    EXPECT_STREQ(mac->getName().text(), "Macro Commands File");
    EXPECT_EQ(key->getMacType(), FFileType::codeFromText("TEXT"));
    EXPECT_EQ(FFileType::countRegistrations(&GKeyCommandFiles::getKeyCommandsFileType()), 1);
    EXPECT_EQ(FFileType::countRegistrations(&GKeyCommandFiles::getMacroCommandsFileType()), 1);
}

TEST_F(KeyCommandFilesTest, ATextFileReplacesEveryBindingOnceAndSkipsWhatItCannotTake)
{
    ASSERT_TRUE(import(readBytes(keyFixture("version10.key"))));
    // Zoom Out lost its binding to the first known command; its own line
    // (an arrow with Shift) and the empty key bind nothing; the keypad plus
    // of a version 1.0 file.
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Undo=Command+Z", "View/Zoom In=Pad +"}));
    EXPECT_TRUE(alerts.messages.empty());

    // A file without any known command leaves the bindings alone.
    ASSERT_TRUE(import(textFile("1.1", "\"Nowhere\" \"Missing\" \"Command+Z\"\r\n")));
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Undo=Command+Z", "View/Zoom In=Pad +"}));

    // Fields a line lacks repeat the line before: an empty CR LF line binds
    // the previous key again; the command of a new category starts empty.
    ASSERT_TRUE(
        import(textFile("1.1", "\"Edit\" \"Redo\" \"Command+R\"\r\n\r\n\"View\"\r\n# \"Edit\" \"Undo\" \"U\"\r\n")));
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Redo=Command+R"}));
}

TEST_F(KeyCommandFilesTest, TheVersionLineDecidesWhetherAndHowTheKeysAreRead)
{
    const struct
    {
        std::string version;
        const char* binding;  // null: refused
    } cases[] = {
        {"1.0", "View/Zoom In=Pad +"},
        {"0.5", "View/Zoom In=Pad +"},
        {"1.1", "View/Zoom In=+"},
        {"1.10", "View/Zoom In=+"},
        {"0", nullptr},
        {"1.2", nullptr},
        {"-1", nullptr},
        {"abc", nullptr},
        {"", nullptr},
    };
    // A decimal comma in the host's locale changes nothing.
    orvtest::CommaLocale comma;
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.version);
        alerts.messages.clear();
        manager.removeAllKeyCommands();
        const bool imported = import(textFile(one.version, "\"View\" \"Zoom In\" \"+\"\r\n"));
        EXPECT_EQ(imported, one.binding != nullptr);
        EXPECT_EQ(storedBindings(manager), one.binding ? Bindings{one.binding} : Bindings{});
        EXPECT_EQ(alerts.messages, one.binding ? Bindings{} : Bindings{kBadVersion});
    }
}

TEST_F(KeyCommandFilesTest, TheLineRulesDecideWhetherTheFileIsAKeyCommandsFile)
{
    const std::string tail = "# Version: 1.1\n\"Edit\" \"Undo\" \"Command+Z\"\n";
    const struct
    {
        const char* what;
        std::string bytes;
        const char* alert;  // null: imported
    } cases[] = {
        {"line ends of CR only", "Orvelune\r# Key Commands File\r# Version: 1.1\r\"Edit\" \"Undo\" \"Z\"\r",
         kNotKeyFile},
        {"empty first line ended by CR LF", "\r\n# Key Commands File\r\n" + tail, kNotKeyFile},
        {"empty first line ended by LF", "\n# Key Commands File\n" + tail, nullptr},
        {"a wrong second line", "Orvelune\n# Key Command File\n" + tail, kNotKeyFile},
        {"an empty file", "", kNotKeyFile},
        {"no version line", "Orvelune\n# Key Commands File\n", kBadVersion},
        {"a first line of 1022 bytes", std::string(1022, 'x') + "\n# Key Commands File\n" + tail, nullptr},
        // The 1024th byte is lost; the rest of the line becomes line 2.
        {"a first line of 1030 bytes", std::string(1030, 'x') + "\n# Key Commands File\n" + tail, kNotKeyFile},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.what);
        alerts.messages.clear();
        manager.removeAllKeyCommands();
        EXPECT_EQ(import(one.bytes), one.alert == nullptr);
        EXPECT_EQ(alerts.messages, one.alert ? Bindings{one.alert} : Bindings{});
        EXPECT_EQ(storedBindings(manager), one.alert ? Bindings{} : Bindings{"Edit/Undo=Command+Z"});
    }
}

TEST_F(KeyCommandFilesTest, XmlKeyAndMacroFilesAreImportedThroughTheSelector)
{
    manager.setMacrosEnabled(true);
    ScriptedDialogs dialogs;
    dialogs.answers = {"", keyFixture("loop.mac"), keyFixture("damaged.xml"), keyFixture("version10.key")};

    // Nothing chosen: false, nothing shown.
    EXPECT_FALSE(GKeyCommandFiles::importKeyCommands(manager));
    ASSERT_EQ(dialogs.made.size(), 1u);
    EXPECT_EQ(dialogs.made[0].mode, FFileSelector::kOpenFile);
    EXPECT_EQ(dialogs.made[0].title, "Import Key Commands");
    EXPECT_EQ(dialogs.made[0].typeCount, 2);

    // The macro file: Edit/Undo is never a step; the macro may name itself.
    EXPECT_TRUE(GKeyCommandFiles::importKeyCommands(manager));
    GMacroCommand* loop = cmCast<GMacroCommand>(manager.findCommand("Macro", "Loop"));
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->getStepCount(), 2);
    EXPECT_EQ(loop->getStep(0), manager.findCommand("View", "Zoom In"));
    EXPECT_EQ(loop->getStep(1), loop);

    // An XML key-command file (its reading stops at the entry without name).
    EXPECT_TRUE(GKeyCommandFiles::importKeyCommands(manager));
    EXPECT_EQ(storedBindings(manager), (Bindings{"Edit/Redo=Command+Y", "View/Zoom Out=Command+O"}));

    // A text file taken for a macro file is refused without a word.
    const std::string textAsMacros = folders.at("text.mac");
    writeBytes(textAsMacros, readBytes(keyFixture("version10.key")));
    FNPath path = FNPath::FNPathFromNative(textAsMacros.c_str(), FPath::kFile);
    EXPECT_FALSE(GKeyCommandFiles::importFile(manager, path));
    FNPath missing = FNPath::FNPathFromNative(folders.at("missing.key").c_str(), FPath::kFile);
    EXPECT_FALSE(GKeyCommandFiles::importFile(manager, missing));
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(KeyCommandFilesTest, ExportWritesTheKeyOrMacroFileSafely)
{
    ScriptedDialogs dialogs;
    const std::string keyFile = folders.at("out.key");
    const std::string macroFile = folders.at("out.mac");
    manager.addKeyCommand("Edit", "Undo", UKeyCode('z', 0, UKeyCode::kCommand));
    dialogs.answers = {"", keyFile};

    EXPECT_FALSE(GKeyCommandFiles::exportKeyCommands(manager));
    EXPECT_TRUE(GKeyCommandFiles::exportKeyCommands(manager));
    ASSERT_EQ(dialogs.made.size(), 2u);
    EXPECT_EQ(dialogs.made[1].mode, FFileSelector::kSaveFile);
    EXPECT_EQ(dialogs.made[1].title, "Export Key Commands");
    EXPECT_EQ(dialogs.made[1].typeCount, 1);  // no "Macro" category
    EXPECT_EQ(readBytes(keyFile).rfind("<KeyCommands>", 0), 0u);
    EXPECT_EQ(std::system(("xmllint --noout '" + keyFile + "'").c_str()), 0);

    // Read back into cleared bindings.
    const Bindings before = storedBindings(manager);
    manager.removeAllKeyCommands();
    FNPath keyPath = FNPath::FNPathFromNative(keyFile.c_str(), FPath::kFile);
    EXPECT_TRUE(GKeyCommandFiles::importFile(manager, keyPath));
    EXPECT_EQ(storedBindings(manager), before);

    // With macros, the macro type is offered and a ".mac" file holds them.
    manager.setMacrosEnabled(true);
    GMacroCommand* macro = cmCast<GMacroCommand>(manager.createMacro("Twice", nullptr));
    macro->addStep(manager.findCommand("Edit", "Redo"));
    dialogs.answers = {macroFile};
    EXPECT_TRUE(GKeyCommandFiles::exportKeyCommands(manager));
    EXPECT_EQ(dialogs.made.back().typeCount, 2);
    const std::string macros = readBytes(macroFile);
    EXPECT_EQ(macros.rfind("<MacroCommands>", 0), 0u);
    EXPECT_NE(macros.find("Twice"), std::string::npos);
    EXPECT_EQ(macros.find("Categories"), std::string::npos);

    // A failed write answers false and leaves the previous file as it was.
    const std::string previous = readBytes(keyFile);
    {
        orvtest::FullDisk full(orvtest::FullDisk::kFullOnCreate);
        manager.removeAllKeyCommands();
        EXPECT_FALSE(GKeyCommandFiles::exportFile(manager, keyPath));
    }
    EXPECT_EQ(readBytes(keyFile), previous);
}

TEST(KeyCommandLine, FormsAndGaps)
{
    const UKeyCode commandZ('z', 0, UKeyCode::kCommand);
    const struct
    {
        const char* category;
        const char* name;
        const UKeyCode* key;
        bool arrow;
        std::string line;
    } cases[] = {
        {"Edit", "Undo", &commandZ, false,
         "\"Edit\" " + std::string(9, ' ') + " \"Undo\" " + std::string(16, ' ') + " \"Command+Z\"\r"},
        {"Edit", "Undo", &commandZ, true,
         "Edit " + std::string(9, ' ') + " --> Undo " + std::string(16, ' ') + " --> \"Command+Z\""},
        {"Edit", "Undo", nullptr, true, "Edit " + std::string(9, ' ') + " --> Undo"},
        {"Edit", "Undo", nullptr, false,
         "\"Edit\" " + std::string(9, ' ') + " \"Undo\" " + std::string(16, ' ') + " \"\"\r"},
        // 13 characters and more have no gap, 12 have one space.
        {"Thirteen Char", "A name of twenty chs", nullptr, false,
         "\"Thirteen Char\"  \"A name of twenty chs\"  \"\"\r"},
        {"Twelve Chars", "Nineteen characters", nullptr, false, "\"Twelve Chars\"   \"Nineteen characters\"   \"\"\r"},
        {nullptr, nullptr, nullptr, false,
         "\"\" " + std::string(13, ' ') + " \"\" " + std::string(20, ' ') + " \"\"\r"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(GKeyCommandFiles::formatKeyCommandLine(one.category, one.name, one.key, one.arrow), one.line)
            << (one.category ? one.category : "(none)") << one.arrow;

    // The category may come from a command or a category object.
    CmRef<GCommand> command = CmRef<GCommand>::adopt(new GCommand("Edit", "Undo", static_cast<const char*>(nullptr)));
    CmRef<GCommandCategory> category = CmRef<GCommandCategory>::adopt(new GCommandCategory("Edit"));
    const std::string expected = GKeyCommandFiles::formatKeyCommandLine("Edit", "Undo", &commandZ, true);
    EXPECT_EQ(GKeyCommandFiles::formatKeyCommandLine(command.get(), command.get(), &commandZ, true), expected);
    EXPECT_EQ(GKeyCommandFiles::formatKeyCommandLine(category.get(), command.get(), &commandZ, true), expected);
}
