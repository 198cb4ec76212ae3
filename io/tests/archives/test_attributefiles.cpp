// XML attribute files: saving safely into the preferences folder, the
// replace question, and loading with the fallback to the bundle's copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/filetypes/ffiletype.h"
#include "io/alerts/falerthook.h"
#include "io/archives/fbinarchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/tests/archives/test_attributearchive_helpers.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/files/platformfolders.h"

namespace
{

using archivetest::C;
using namespace nativetest;

// What save(1) must put on disk, byte for byte: lines end in a carriage return and the member is
// indented by three spaces. At 11 + 29 + 12 = 52 bytes, its size also sets the limits at which the
// cut saves below stop.
const std::string kSaved = "<Defaults>\r   <int name=\"n\" value=\"1\"/>\r</Defaults>\r";

// Answers every caution alert with a scripted button and records what was
// asked; registered for its own lifetime.
class ScriptedAlerts : public FAlertHook
{
public:
    // Installs itself and keeps the hook that was there, which the destructor puts back. Nested
    // instances must therefore end in reverse order of their creation, as block scopes do.
    explicit ScriptedAlerts(int32_t answer) : answer(answer) { previous = setHook(this); }
    ~ScriptedAlerts() override { setHook(previous); }

    // Records the message and button texts joined by "|", with "-" for a null third button, so
    // that a test can compare the whole question as one string. The bool output is left untouched.
    int32_t showCautionAlert(const char* message, const char* first, const char* second, const char* third,
                             bool*) override
    {
        questions.push_back(std::string(message) + "|" + first + "|" + second + "|" + (third ? third : "-"));
        return answer;
    }
    void showNoteAlert(const char* message, const char*, const char*, const char*) override
    {
        notes.push_back(message);
    }

    int32_t answer;
    std::vector<std::string> questions;
    std::vector<std::string> notes;

private:
    FAlertHook* previous = nullptr;
};

// Passes writes through to the real stream until `limit` bytes went, then
// takes nothing: a disk that fills up halfway through a save.
class CuttingStream : public FStream
{
public:
    // Borrows inner without taking over its reference; CuttingFileSystem::closeStream() hands
    // inner back to the real file system.
    CuttingStream(FStream* inner, int64_t limit) : inner(inner), limit(limit) {}

    CmObject* clone() const override { return nullptr; }
    void rewind() override { inner->rewind(); }
    void flush() override { inner->flush(); }
    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    int64_t read(void* buffer, int64_t count) override { return inner->read(buffer, count); }
    int64_t write(const void* data, int64_t count) override
    {
        // With a limit of 10, a first write of 12 bytes passes 10 on and returns 10; the next one
        // passes 0 on. The caller sees a short count, as from a full disk. A negative result of
        // the real stream is returned but not counted.
        const int64_t room = limit > written ? limit - written : 0;
        const int64_t accepted = inner->write(data, count < room ? count : room);
        written += accepted > 0 ? accepted : 0;
        return accepted;
    }
    int64_t seek(int64_t offset, int32_t mode) override { return inner->seek(offset, mode); }
    int64_t tell() override { return inner->tell(); }

    // Public because closeStream() of the file system below has to reach the real stream through
    // the wrapper.
    FStream* inner;

private:
    int64_t limit;
    int64_t written = 0;
};

// Makes saves run out of space: createFile() wraps the real stream and closeStream() unwraps it
// again. The limit holds for each stream by itself, since the count of written bytes lives in the
// wrapper.
class CuttingFileSystem : public FNFileSystem
{
public:
    explicit CuttingFileSystem(int64_t limit) : limit(limit) {}

    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override
    {
        // A failed open stays null and leaves error as the base class set it.
        FStream* real = FNFileSystem::createFile(path, openFlags, error);
        return real ? new CuttingStream(real, limit) : nullptr;
    }
    bool closeStream(FStream* stream) override
    {
        // The base class must close the stream it created itself, not the wrapper. The wrapper is
        // released only after inner has been read from it; a stream that was not wrapped goes
        // straight through.
        if (auto* cutting = dynamic_cast<CuttingStream*>(stream))
        {
            const bool closed = FNFileSystem::closeStream(cutting->inner);
            cutting->release();
            return closed;
        }
        return FNFileSystem::closeStream(stream);
    }

private:
    int64_t limit;
};

// Runs each test against its own scratch folder, with "Prefs" and "Contents" standing in for the
// preferences and bundle folders. SetUp() starts the platform folders before it sets the
// overrides, and both overrides must be taken back afterwards because they are set through static
// calls and outlive the fixture.
class AttributeFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        fs::create_directories(scratch.at("Prefs"));
        fs::create_directories(scratch.at("Contents"));
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, scratch.at("Contents").c_str());
    }
    void TearDown() override
    {
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
    }

    std::string prefs(const std::string& name) const { return scratch.at("Prefs/" + name); }
    std::vector<std::string> prefsFolder() const { return listFolder(scratch.at("Prefs")); }

    // Saves a tree with the single integer "n" under both the file name and the root name
    // "Defaults"; save(1) gives exactly kSaved. With ask set, the outcome depends on the alert
    // hook registered at that moment.
    static bool save(int64_t n, bool ask = false)
    {
        FAttributes tree;
        tree.setInt64("n", n);
        return FXmlArchive::saveAttributesToFile("Defaults", "Defaults", &tree, ask);
    }

    ScratchFolder scratch;
    // Must stay declared after scratch: its initializer calls scratch.at(), and members are built
    // in declaration order and destroyed in reverse.
    ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config")};
};

}  // namespace

TEST_F(AttributeFilesTest, SavesLoadsAndLeavesNoOldCopy)
{
    ASSERT_TRUE(save(1));
    EXPECT_EQ(readFile(prefs("Defaults.xml")), kSaved);
    // Comparing the whole folder listing also catches temporary or old copies that a save leaves
    // behind.
    EXPECT_EQ(prefsFolder(), std::vector<std::string>{"Defaults.xml"});
    EXPECT_TRUE(FXmlArchive::fileExists("Defaults"));

    // Saving over it, with a left-over old copy from an interrupted save.
    writeFile(prefs("Defaults_old.xml"), "left over");
    ASSERT_TRUE(save(2));
    EXPECT_EQ(prefsFolder(), std::vector<std::string>{"Defaults.xml"});
    FAttributes tree;
    ASSERT_TRUE(FXmlArchive::loadAttributesFromFile("Defaults", "Defaults", &tree));
    EXPECT_EQ(tree.getInt64("n"), 2);

    // Objects, and a name that already carries the extension.
    C object(7);
    // Saved with the extension and loaded without it, both calls must reach the same file, so the
    // extension is added only where it is missing.
    ASSERT_TRUE(FXmlArchive::saveObjectToFile("Key Commands.xml", "KeyCommands", &object, false));
    EXPECT_TRUE(fs::exists(prefs("Key Commands.xml")));
    C loaded;
    ASSERT_TRUE(FXmlArchive::loadObjectFromFile("Key Commands", "KeyCommands", &loaded));
    EXPECT_EQ(loaded.n, 7);

    EXPECT_TRUE(FXmlArchive::removeFile("Defaults"));
    EXPECT_FALSE(FXmlArchive::fileExists("Defaults"));
    // The scratch bundle folder is empty here, so after the removal there is no copy left to fall
    // back on.
    EXPECT_FALSE(FXmlArchive::loadAttributesFromFile("Defaults", "Defaults", &tree));
}

TEST_F(AttributeFilesTest, AFailedSaveLeavesThePreviousFileByteIdentical)
{
    ASSERT_TRUE(save(1));
    // Taken before the failing saves, so that a stray file from one of them shows up as a
    // difference.
    const std::vector<std::string> before = prefsFolder();

    // This save fails before any content exists, because the object refuses to fill its tree; the
    // loop below fails later, while the bytes go out.
    C refusing(3);
    refusing.refuse = true;
    EXPECT_FALSE(FXmlArchive::saveObjectToFile("Defaults", "Defaults", &refusing, false));
    EXPECT_EQ(readFile(prefs("Defaults.xml")), kSaved);
    EXPECT_EQ(prefsFolder(), before);

    // Writes that stop halfway, at the start, and one byte short.
    for (int64_t limit : {int64_t(0), int64_t(10), int64_t(kSaved.size() - 1)})
    {
        // Installed for one round of the loop only, so each limit (0, 10 and 51 bytes) starts with
        // a fresh file system.
        Installed<CuttingFileSystem> cutting(limit);
        EXPECT_FALSE(save(99)) << limit;
        EXPECT_EQ(readFile(prefs("Defaults.xml")), kSaved) << limit;
        EXPECT_EQ(prefsFolder(), before) << limit;
    }
    // A limit of exactly the file's size lets the save through, which shows that the missing
    // bytes, not the wrapper, made the saves above fail.
    Installed<CuttingFileSystem> roomy(static_cast<int64_t>(kSaved.size()));
    EXPECT_TRUE(save(1));
}

TEST_F(AttributeFilesTest, TheReplaceQuestion)
{
    {
        // The answer is the number of the button: 1 is "Replace", 2 is "Cancel".
        ScriptedAlerts alerts(1);
        EXPECT_TRUE(save(1, true));
        EXPECT_TRUE(alerts.questions.empty()) << "nothing to replace yet";
        EXPECT_TRUE(save(1, true));
        ASSERT_EQ(alerts.questions.size(), 1u);
        EXPECT_EQ(alerts.questions[0], "Do you want to replace Defaults?|Replace|Cancel|-");
    }
    {
        ScriptedAlerts alerts(2);
        EXPECT_FALSE(save(5, true));
        EXPECT_EQ(alerts.questions.size(), 1u);
        EXPECT_EQ(readFile(prefs("Defaults.xml")), kSaved);
        EXPECT_EQ(prefsFolder(), std::vector<std::string>{"Defaults.xml"});
        // This save goes through and changes the value to 5, which is why the last part compares
        // with the file's current content and not with kSaved.
        EXPECT_TRUE(save(5, false)) << "no question without askBeforeReplacing";
        EXPECT_EQ(alerts.questions.size(), 1u);
    }
    // Without a registered alert no one can say "Replace": nothing changes.
    ASSERT_EQ(FAlertHook::getHook(), nullptr);
    const std::string current = readFile(prefs("Defaults.xml"));
    EXPECT_FALSE(save(6, true));
    EXPECT_EQ(readFile(prefs("Defaults.xml")), current);
    // Without a hook there is nothing to observe; the call only has to return.
    FAlertHook::noteAlert("nobody listens");
}

TEST_F(AttributeFilesTest, LoadingFallsBackToTheBundleCopy)
{
    FAttributes tree;
    EXPECT_FALSE(FXmlArchive::loadAttributesFromFile("Defaults", "Defaults", &tree));
    writeFile(scratch.at("Contents/Defaults.xml"), "<Defaults><int name=\"n\" value=\"3\"/></Defaults>");
    ASSERT_TRUE(FXmlArchive::loadAttributesFromFile("Defaults", "Defaults", &tree));
    EXPECT_EQ(tree.getInt64("n"), 3);
    EXPECT_FALSE(FXmlArchive::fileExists("Defaults")) << "only the preferences copy counts";

    ASSERT_TRUE(save(4));
    ASSERT_TRUE(FXmlArchive::loadAttributesFromFile("Defaults", "Defaults", &tree));
    EXPECT_EQ(tree.getInt64("n"), 4);

    // A damaged file is reported, not taken for the bundle's copy.
    writeFile(prefs("Defaults.xml"), "<Defaults><bad/></Defaults>");
    // The bundle's copy with the value 3 is still there, so falling back to it would have made
    // this call succeed.
    EXPECT_FALSE(FXmlArchive::loadAttributesFromFile("Defaults", "Defaults", &tree));
}

TEST_F(AttributeFilesTest, NothingIsWrittenBeforeThePlatformHasStarted)
{
    // Undoes the start made in SetUp(). TearDown() stops the folders once more, so a second stop
    // has to be harmless.
    PlatformFolders::stop();
    const fs::path here = fs::current_path();
    EXPECT_FALSE(save(1));
    EXPECT_FALSE(fs::exists(here / "Defaults.xml"));
    EXPECT_EQ(FXmlArchive::openFileForReading("Defaults"), nullptr);
    // A non-null start value that is never dereferenced: finding null afterwards proves that the
    // call sets the output even when it fails.
    FNPath* oldPath = reinterpret_cast<FNPath*>(1);
    EXPECT_EQ(FXmlArchive::openFileForSafeWriting("Defaults", false, &oldPath), nullptr);
    EXPECT_EQ(oldPath, nullptr);
}

TEST(AttributeFileTypes, XmlAndBinTypes)
{
    const FFileType& xml = FXmlArchive::getXmlFileType();
    EXPECT_STREQ(xml.getName().text(), "Morvalden XML File");
    // The expected type goes through codeFromText(), so the test does not depend on how the four
    // characters are packed into a number.
    EXPECT_EQ(xml.getMacType(), FFileType::codeFromText("TEXT"));
    EXPECT_STREQ(xml.getExtension().text(), "xml");
    EXPECT_STREQ(xml.getUnixType().text(), "xml");
    const FFileType& bin = FBinArchive::getBinFileType();
    EXPECT_STREQ(bin.getName().text(), "Morvalden BIN File");
    EXPECT_EQ(bin.getMacType(), FFileType::codeFromText("DATA"));
    EXPECT_STREQ(bin.getExtension().text(), "bin");
}
