// The archive-mounting plug-in file system: tokens, URLs, streams, the
// change messages and the writing of created archives on unmount.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/alerts/uprogressdialogfactory.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/files/platformfolders.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace fs = std::filesystem;

namespace
{
constexpr const char* kGuid = "{0123ABCD-4567-89AB-CDEF-0123456789AB}";
// The identifier above without its braces and dashes, which is how mount turns it into a token.
// The two constants have to be changed together.
constexpr const char* kToken = "0123ABCD456789ABCDEF0123456789AB";

FNPath nativePath(const std::string& text)
{
    FNPath path(FPath::kFile);
    path.fromNative(text.c_str());
    return path;
}

void writeText(const fs::path& path, const std::string& text)
{
    // An output stream does not create missing folders, so they are made first. The temporary
    // stream closes at the end of its statement, which puts the content on disk before a caller
    // packs or reads it.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Builds a content archive at target from files (name, content).
void buildArchive(const std::string& target, const std::vector<std::pair<std::string, std::string>>& files,
                  const std::string& work)
{
    // The tests use one work folder for several archives. Without this clearing, an archive meant
    // to have no archive.xml would pick up the one left by the archive built before it.
    fs::remove_all(work);
    for (const auto& [name, content] : files)
        writeText(fs::path(work) / name, content);
    FNPath folder(FPath::kFolder);
    folder.fromNative(work.c_str());
    FNPath file = nativePath(target);
    auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&file));
    // ASSERT_TRUE returns from this helper only, which therefore has to return void; the calling
    // test runs on after a failed build.
    ASSERT_TRUE(archive->buildFromFolder(folder, FResourceArchive::kIncludeSubfolders, nullptr, nullptr));
}

// The name serves as both the friendly and the short name and goes in without escaping, so it must
// not hold XML's special characters.
std::string archiveXml(const char* guid, const char* name)
{
    return std::string("<ArchiveInfo><info name=\"FriendlyName\" value=\"") + name +
           "\"/><info name=\"ShortName\" value=\"" + name + "\"/><info name=\"GUID\" value=\"" + guid +
           "\"/></ArchiveInfo>";
}

// Records the messages it receives.
class Listener : public CmObject
{
public:
    // The -1 values mark a message that came without these attributes and keep it apart from one
    // that says 0.
    struct Heard
    {
        std::string name, token;
        int64_t mounted = -1, created = -1, failed = 0;
        bool withInfo = false;
    };
    int32_t handleMessage(FMessage* message) override
    {
        // A std::string cannot be made from a null pointer, so a message without a token is
        // recorded with an empty one.
        Heard heard{message->getName(), message->getString("token") ? message->getString("token") : ""};
        if (message->hasAttribute("mounted"))
        {
            heard.mounted = message->getInt("mounted");
            heard.created = message->getInt("created");
            heard.failed = message->getInt("mount failed");
            // Only the presence of the information object is kept, so an entry in log stays usable
            // after the message and its objects are gone.
            heard.withInfo = message->getObject("info") != nullptr;
        }
        log.push_back(heard);
        return 1;
    }
    std::vector<Heard> log;
};

// Answers every alert with its default button and keeps the messages.
class Alerts : public platform::DialogResponder
{
public:
    // An alert without text is kept as an empty string, so that shown has one entry for each
    // standard alert.
    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        shown.push_back(alert.message ? alert.message : "");
        return 1;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kSave;
    }
    std::vector<std::string> shown;
};

// A progress display whose user presses cancel as soon as it is shown.
class CancellingHook : public UProgressHook
{
public:
    // The cancel follows the base class's begin, so the work starts with a display that is already
    // cancelled.
    int32_t begin() override
    {
        UProgressHook::begin();
        cancel();
        return 0;
    }
};

class VstFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("Prefs"));
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        // The override is in place before the file system is made, so anything kept under the
        // preferences goes to the scratch folder and not to the user's own settings.
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        previousResponder = platform::setDialogResponder(&alerts);
        fileSystem = std::make_unique<FVstFileSystem>();
        fileSystem->setFlags(FVstFileSystem::kReadInfoOnMount);
        fileSystem->getListeners().append(&listener);
        FVstFileSystem::setGlobal(fileSystem.get());
        setActiveFileSystem(fileSystem.get());
    }
    // Both global pointers are cleared before the file system is destroyed, so that nothing can
    // reach it through them while it goes down. The alert responder stays until afterwards, to
    // answer any alert raised on the way. The reset does nothing when a test has already destroyed
    // the file system.
    void TearDown() override
    {
        setActiveFileSystem(nullptr);
        FVstFileSystem::setGlobal(nullptr);
        fileSystem.reset();
        platform::setDialogResponder(previousResponder);
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }

    // Builds the archive that most tests mount: short name "GP", the identifier kGuid, and one
    // four-byte entry at Programs/Soft.fxp. It lies in the content folder, which matters to the
    // test that turns native paths into archive URLs.
    std::string grand()
    {
        const std::string path = scratch.at("content/Grand.kbw");
        fs::create_directories(scratch.at("content"));
        buildArchive(path, {{"archive.xml", archiveXml(kGuid, "GP")}, {"Programs/Soft.fxp", "SOFT"}},
                     scratch.at("work"));
        return path;
    }

    // The order of these members counts. config is initialised from scratch, so scratch comes
    // first; fileSystem comes last and is destroyed first, while the listener and the alerts it
    // may call still exist.
    orvtest::TempFolder scratch;
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    Alerts alerts;
    platform::DialogResponder* previousResponder = nullptr;
    Listener listener;
    std::unique_ptr<FVstFileSystem> fileSystem;
};
}  // namespace

TEST_F(VstFileSystemTest, TokensFollowTheIdentifierTheNameAndTakenTokens)
{
    const std::string first = grand();
    const std::string copy = scratch.at("content/Copy.kbw");
    // The copy holds the same identifier under another path, so its token is already taken and
    // gets the suffix "(1)". Mounting the same path again returns the token it already has.
    fs::copy_file(first, copy);
    FString token;
    ASSERT_TRUE(fileSystem->mount(nativePath(first), token, false));
    EXPECT_STREQ(token.text(), kToken);
    FString again;
    ASSERT_TRUE(fileSystem->mount(nativePath(first), again, false));
    EXPECT_STREQ(again.text(), kToken);
    FString second;
    ASSERT_TRUE(fileSystem->mount(nativePath(copy), second, false));
    EXPECT_STREQ(second.text(), (std::string(kToken) + "(1)").c_str());
    ASSERT_NE(fileSystem->getArchiveInfo(kToken), nullptr);

    // Created archives without a token are named after their files.
    fs::create_directories(scratch.at("out/a"));
    fs::create_directories(scratch.at("out/b"));
    FString created;
    ASSERT_TRUE(fileSystem->mount(nativePath(scratch.at("out/a/New.kbw")), created, true));
    EXPECT_STREQ(created.text(), "New");
    FString createdAgain;
    ASSERT_TRUE(fileSystem->mount(nativePath(scratch.at("out/b/New.kbw")), createdAgain, true));
    EXPECT_STREQ(createdAgain.text(), "New(1)");

    // An archive without a description fails, is remembered and never
    // opened again.
    const std::string bare = scratch.at("content/Bare.kbw");
    buildArchive(bare, {{"a.txt", "A"}}, scratch.at("work"));
    FString none;
    EXPECT_FALSE(fileSystem->mount(nativePath(bare), none, false));
    EXPECT_EQ(fileSystem->getFailedMounts().getCount(), 1);
    // A good archive now stands at the same path and would mount if it were opened. That the
    // second try fails as well shows that the failure is remembered by path.
    fs::remove(bare);
    buildArchive(bare, {{"archive.xml", archiveXml("{99999999-0000-0000-0000-000000000000}", "B")}},
                 scratch.at("work"));
    EXPECT_FALSE(fileSystem->mount(nativePath(bare), none, false));

    // Seven mounts lead to four messages: the repeated mount of the first archive and the two
    // failed ones send none. Entry 2 is therefore the first created archive.
    ASSERT_EQ(listener.log.size(), 4u);
    EXPECT_EQ(listener.log[0].mounted, 1);
    EXPECT_EQ(listener.log[2].created, 1);
}

TEST_F(VstFileSystemTest, ArchiveUrlsReachEntriesOnlyWhileMounted)
{
    const std::string path = grand();
    const std::string url = std::string("archive://") + kToken + "/";
    const VstPath folderUrl((url + "x/").c_str());
    // The same URL is refused before the mount and accepted after it, so it is the mounted token
    // that makes the difference.
    EXPECT_FALSE(fileSystem->createFolder(folderUrl));
    FString token;
    ASSERT_TRUE(fileSystem->mount(nativePath(path), token, false));
    EXPECT_TRUE(fileSystem->createFolder(folderUrl));
    // The bare root of a mounted archive does not count as an existing entry.
    EXPECT_FALSE(fileSystem->exists(VstPath(url.c_str())));

    struct Case
    {
        std::string url;
        bool exists;
    };
    // Entry names are compared without regard to case. A path may not climb out of the archive:
    // "Programs/../../x" goes back to the root with its first step and above it with the second. A
    // token that is not mounted has no entries.
    const Case cases[] = {{url + "Programs/Soft.fxp", true},  {url + "programs/soft.fxp", true},
                          {url + "Programs/Hard.fxp", false}, {url + "../Grand.kbw", false},
                          {url + "Programs/../../x", false},  {"archive://other/Programs/Soft.fxp", false}};
    for (const Case& c : cases)
        EXPECT_EQ(fileSystem->exists(VstPath(c.url.c_str())), c.exists) << c.url;
    // The three null pointers show that a caller may ask for the answer alone.
    EXPECT_FALSE(fileSystem->resolveArchiveUrl(VstPath((url + "../x").c_str()), nullptr, nullptr, nullptr));
    EXPECT_GT(fileSystem->getModificationDate(VstPath((url + "Programs/Soft.fxp").c_str())), 0);

    char text[VstPath::kBufferSize];
    // The readable form puts the archive's short name in place of the token; a token that is not
    // mounted becomes question marks.
    fileSystem->normalizeName(text, VstPath((url + "Programs/Soft.fxp").c_str()));
    EXPECT_STREQ(text, "GP/Programs/Soft.fxp");
    fileSystem->normalizeName(text, VstPath("archive://nobody/a.fxp"));
    // The literal is in two pieces because older C++ reads two question marks followed by a slash
    // as a trigraph for a backslash.
    EXPECT_STREQ(text, "???"
                       "/a.fxp");

    VstPath native((scratch.at("CONTENT") + "\\Programs\\Soft.fxp").c_str());
    // Upper case and both kinds of slash are mixed on purpose. The archive lies in the content
    // folder, so a native path below that folder is taken as an entry: the folder part gives way
    // to the token's URL, case is ignored and the backslash becomes a slash.
    native.setRawString((scratch.at("CONTENT") + "/Programs\\Soft.fxp").c_str());
    ASSERT_TRUE(fileSystem->toArchiveUrl(native, kToken));
    EXPECT_STREQ(native.getString(), (url + "Programs/Soft.fxp").c_str());

    // A copy out of an archive is refused.
    EXPECT_FALSE(fileSystem->copyFile(VstPath((url + "Programs/Soft.fxp").c_str()),
                                      VstPath(scratch.at("out.fxp").c_str()), 0, nullptr));
}

TEST_F(VstFileSystemTest, OpenStreamsHoldTheMountAndMessagesTellEveryChange)
{
    const std::string path = grand();
    FString token;
    ASSERT_TRUE(fileSystem->mount(nativePath(path), token, false));
    const VstPath entry((std::string("archive://") + kToken + "/Programs/Soft.fxp").c_str());
    // The stream is given a path and no file system, so it depends on the one SetUp installs for
    // the whole program.
    auto stream = CmRef<VstFileStream>::adopt(new VstFileStream(&entry));
    ASSERT_TRUE(stream->open(VstFileStream::kRead));
    EXPECT_EQ(stream->getSize(), 4);
    char bytes[4] = {};
    EXPECT_TRUE(stream->readExact(bytes, 4));
    EXPECT_EQ(std::string(bytes, 4), "SOFT");
    EXPECT_EQ(fileSystem->getOpenStreamCount(kToken), 1);
    // The open stream blocks the unmount. The refusal sends no message, which the count of
    // messages further down relies on.
    EXPECT_FALSE(fileSystem->unmount(kToken));
    stream->close();
    EXPECT_TRUE(fileSystem->unmount(kToken));

    // Unmount on the last close; mode 2 creates a missing entry.
    fileSystem->setFlags(FVstFileSystem::kReadInfoOnMount | FVstFileSystem::kUnmountOnLastClose);
    ASSERT_TRUE(fileSystem->mount(nativePath(path), token, false));
    const VstPath fresh((std::string("archive://") + kToken + "/New.fxp").c_str());
    // The closed stream object is used again for an entry that the archive does not have yet.
    stream->setPath(&fresh);
    ASSERT_TRUE(stream->open(VstFileStream::kWrite));
    EXPECT_TRUE(stream->writeExact("NEW", 3));
    stream->close();
    // Nobody called unmount this time; closing the only open stream did it.
    EXPECT_EQ(fileSystem->findMount(kToken), nullptr);

    ASSERT_EQ(listener.log.size(), 4u);
    // This refers into the listener's vector. It must not be used after the reset below, which
    // adds a message and may move the entries.
    const Listener::Heard& unmounted = listener.log[1];
    EXPECT_EQ(unmounted.name, FVstFileSystem::kChangedMessage);
    EXPECT_EQ(unmounted.token, kToken);
    EXPECT_EQ(unmounted.mounted, 0);
    EXPECT_EQ(unmounted.created, 0);
    EXPECT_EQ(unmounted.failed, 1);
    EXPECT_FALSE(unmounted.withInfo);
    EXPECT_TRUE(listener.log[0].withInfo);

    fileSystem.reset();
    ASSERT_EQ(listener.log.size(), 5u);
    EXPECT_EQ(listener.log.back().name, FVstFileSystem::kKilledMessage);
}

TEST_F(VstFileSystemTest, UnmountWritesCreatedArchivesAndTellsTheOutcome)
{
    struct Case
    {
        const char* what;
        bool cancel;
        bool removeFolder;
        bool unmounted;
        const char* alert;
    };
    // The mount goes away only when the archive was written. After a failed or cancelled export it
    // stays, so the content is still within reach.
    const Case cases[] = {
        {"written", false, false, true, FVstFileSystem::kExportDoneText},
        {"folder gone", false, true, false, FVstFileSystem::kExportIncompleteText},
        {"cancelled", true, false, false, FVstFileSystem::kExportCanceledText},
    };
    for (const Case& c : cases)
    {
        const std::string folder = scratch.at(std::string("made/") + c.what);
        fs::create_directories(folder);
        const std::string file = folder + "/Made.kbw";
        // The token goes in as a wish and may come back changed: the archive of the second case
        // stays mounted as "Made", so the third cannot have that name. The later steps therefore
        // use token and not the literal.
        FString token("Made");
        ASSERT_TRUE(fileSystem->mount(nativePath(file), token, true)) << c.what;
        const VstPath entry((std::string("archive://") + token.text() + "/Programs/One.fxp").c_str());
        {
            // The inner block ends the stream's life before the unmount, which an open stream
            // would block.
            auto stream = CmRef<VstFileStream>::adopt(new VstFileStream(&entry));
            ASSERT_TRUE(stream->open(VstFileStream::kWrite)) << c.what;
            EXPECT_TRUE(stream->writeExact("ONE", 3));
        }
        if (c.removeFolder)
        {
            // A file where the archive's folder was: nothing can be written
            // there.
            fs::remove_all(folder);
            writeText(folder, "in the way");
        }
        // The plus sign turns the lambda into a plain function pointer, which gives both branches
        // of the conditional a common type. The other cases run with no factory at all.
        auto previous = UProgressDialogFactory::setFactory(
            c.cancel ? +[](const char*, const char*, int32_t) -> std::unique_ptr<UProgressHook>
            { return std::make_unique<CancellingHook>(); }
                     : nullptr);
        // The alerts gather over the whole test, and the check below expects exactly one for each
        // case.
        alerts.shown.clear();
        EXPECT_EQ(fileSystem->unmount(token.text()), c.unmounted) << c.what;
        // Put back straight after the unmount, because a failing ASSERT further down would leave
        // the test and keep the cancelling factory for later ones.
        UProgressDialogFactory::setFactory(previous);
        EXPECT_EQ(alerts.shown, std::vector<std::string>{c.alert}) << c.what;
        EXPECT_EQ(fileSystem->findMount(token.text()) == nullptr, c.unmounted) << c.what;
        if (c.unmounted)
        {
            FNPath written = nativePath(file);
            // The written file is opened afresh from disk, past the file system, so the entry has
            // to be in the file itself and not only in the mount.
            auto archive = CmRef<FResourceArchive>::adopt(createResourceArchive(&written));
            ASSERT_TRUE(archive) << c.what;
            FPath one("One.fxp", "/Programs/", FPath::kFile);
            EXPECT_TRUE(archive->fileExists(one));
        }
    }
}
