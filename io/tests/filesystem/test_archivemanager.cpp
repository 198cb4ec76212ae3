// The archive manager: registration, path texts and the native file
// system's delegation of archive paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/streams/fmemorystream.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/mounts/farchivemanager.h"
#include "io/filesystem/mounts/ffileiteratorurlwrapper.h"
#include "io/filesystem/mounts/filesystementry.h"
#include "io/filesystem/mounts/iarchiveprovider.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"

namespace
{

using namespace nativetest;

// An archive's file system in memory: records the paths it is asked about.
class ArchiveFileSystem : public FFileSystem
{
public:
    CmObject* clone() const override { return nullptr; }

    bool fileExists(FPath& path) override
    {
        // Logged as it arrives, so a test can tell whether the scheme and archive name were taken
        // off before the call.
        asked.push_back(fullText(path));
        return true;
    }
    FStream* openFile(FPath& path, int32_t openFlags, int32_t*) override
    {
        asked.push_back(fullText(path));
        lastOpenFlags = openFlags;
        auto* stream = new FMemoryStream;
        stream->write("inside", 6);
        // Without the rewind a reader would start behind the six bytes just written and get
        // nothing.
        stream->rewind();
        return stream;
    }
    bool closeStream(FStream* stream) override
    {
        // Gives up the reference openFile handed out, which frees the stream.
        stream->release();
        return true;
    }
    FFileIterator* newIterator(FPath& folder, int32_t) override
    {
        asked.push_back(fullText(folder));
        // The same two entries come back whatever the folder, written in the archive's own terms.
        // A root text seen in an iteration result must therefore have been added outside this
        // class.
        std::vector<FNPath> entries;
        FNPath soft(FPath::kFile);
        soft.setFromPortableText("/Presets/Soft.xml");
        FNPath sub(FPath::kFolder);
        sub.setFromPortableText("/Presets/Sub");
        entries.push_back(soft);
        entries.push_back(sub);
        return new ListIterator(&folder, entries);
    }

    std::vector<std::string> asked;
    int32_t lastOpenFlags = 0;
};

// Answers describe with the values it was built with and counts how often it is told of its
// release. The file system is borrowed, so it must outlive the provider's use.
class TestProvider : public IArchiveProvider
{
public:
    TestProvider(const char* scheme, const char* name, FFileSystem* fileSystem, bool usable = true)
        : scheme(scheme), name(name), fileSystem(fileSystem), usable(usable)
    {
    }
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    // Counting is left out because the tests keep providers on the stack, where a release that
    // deleted the object would be fatal.
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    // The outputs are filled even when usable is false, so a refusal of such a provider rests on
    // the return value and not on an empty name.
    bool describe(FFileSystem** outSystem, FString* outScheme, FString* outName) override
    {
        *outSystem = fileSystem;
        *outScheme = scheme;
        *outName = name;
        return usable;
    }
    void released() override { ++releasedCount; }

    const char* scheme;
    const char* name;
    FFileSystem* fileSystem;
    bool usable;
    int releasedCount = 0;
};

// A provider registered for one scope.
class Registration
{
public:
    explicit Registration(TestProvider& provider) : provider(provider)
    {
        // The result is kept so that the destructor takes back just what was really added; a
        // refused provider is not removed.
        added = FArchiveManager::instance()->addArchive(&provider);
    }
    // Runs before the provider and archive declared ahead of it in a test are destroyed, so the
    // shared manager is not left pointing at dead stack objects.
    ~Registration()
    {
        if (added)
            FArchiveManager::instance()->removeArchive(&provider);
    }
    bool added = false;

private:
    TestProvider& provider;
};

// Restores the program-wide case flag.
class ScopedCaseMode
{
public:
    // The old flag is read in the initializer, before the body overwrites it, so nested scopes
    // unwind to the right value.
    explicit ScopedCaseMode(bool caseSensitive) : previous(FTypes::String::isCaseSensitive())
    {
        FTypes::String::setCaseSensitive(caseSensitive);
    }
    ~ScopedCaseMode() { FTypes::String::setCaseSensitive(previous); }

private:
    bool previous;
};

std::string text(const FString& string)
{
    // A string without text may give null, and building a std::string from null is undefined.
    return string.text() ? string.text() : "";
}

TEST(ArchiveManagerTest, PathTextsSplitIntoSchemeNameAndInnerPath)
{
    struct Case
    {
        const char* path;
        const char* scheme;
        const char* name;
        const char* inner;
    };
    // The expected name is in capitals however the path spells it, while the scheme keeps its
    // case. A root with or without the last slash has the inner path "/", and a plain path gives
    // three empty texts.
    const Case cases[] = {
        {"archive://factory/Presets/Soft.xml", "archive", "FACTORY", "/Presets/Soft.xml"},
        {"ARCHIVE://FACTORY/a", "ARCHIVE", "FACTORY", "/a"},
        {"archive://FACTORY", "archive", "FACTORY", "/"},
        {"archive://FACTORY/", "archive", "FACTORY", "/"},
        {"/Volumes/Disk/a.txt", "", "", ""},
    };
    for (const Case& c : cases)
    {
        FNPath path = nativePath(c.path);
        EXPECT_EQ(text(FArchiveManager::getScheme(path)), c.scheme) << c.path;
        EXPECT_EQ(text(FArchiveManager::getArchiveName(path)), c.name) << c.path;
        EXPECT_EQ(fullText(FArchiveManager::toInnerPath(path)), c.inner) << c.path;
    }
    EXPECT_TRUE(FArchiveManager::isArchiveRoot(nativePath("archive://FACTORY")));
    EXPECT_TRUE(FArchiveManager::isArchiveRoot(nativePath("archive://FACTORY/")));
    EXPECT_FALSE(FArchiveManager::isArchiveRoot(nativePath("archive://FACTORY/a")));
    // Scheme and name are both empty for a plain path, so just the separator between them is left.
    EXPECT_EQ(text(FArchiveManager::getRootText(nativePath("/plain"))), "://");
}

TEST(ArchiveManagerTest, RegistrationRefusesDuplicatesEmptyNamesAndUnusableArchives)
{
    ArchiveFileSystem archive;
    TestProvider first("archive", "FACTORY", &archive);
    TestProvider second("archive", "FACTORY", &archive);
    TestProvider unnamed("archive", "", &archive);
    TestProvider unusable("archive", "BROKEN", &archive, false);
    FArchiveManager* manager = FArchiveManager::instance();
    {
        // The block ends the registration early, so the lines after it can look at the manager
        // once the provider is gone.
        Registration registered(first);
        ASSERT_TRUE(registered.added);
        EXPECT_FALSE(manager->addArchive(&second));
        // The released call also reaches a provider that was turned down, so a provider must cope
        // with it without ever having been registered.
        EXPECT_EQ(second.releasedCount, 1) << "a refused provider is told";
        EXPECT_FALSE(manager->addArchive(&unnamed));
        EXPECT_FALSE(manager->addArchive(&unusable));
        EXPECT_FALSE(manager->addArchive(nullptr));
        EXPECT_FALSE(manager->isArchivePath(nativePath("archive://BROKEN/x")));

        EXPECT_TRUE(manager->isArchivePath(nativePath("archive://factory/x")));
        EXPECT_EQ(manager->getFileSystem(nativePath("archive://factory/x")), &archive);
        // The same words in a native path do not count; the path has no scheme.
        EXPECT_FALSE(manager->isArchivePath(nativePath("/archive/factory")));
        EXPECT_EQ(first.releasedCount, 0);
    }
    EXPECT_EQ(first.releasedCount, 1) << "removal tells the provider";
    // The scope has already removed it, so a second removal reports false and does not notify the
    // provider again.
    EXPECT_FALSE(manager->removeArchive(&first));
    EXPECT_FALSE(manager->isArchivePath(nativePath("archive://factory/x")));
}

TEST(ArchiveManagerTest, NamesAreLookedUpInTheDefaultCaseMode)
{
    ArchiveFileSystem archive;
    // The mixed case matters: lookups go by the name in capitals, and FACTORY differs from Factory
    // as long as case counts. Both the path lookup and getArchiveRoot miss it, until the inner
    // block switches case off.
    TestProvider provider("archive", "Factory", &archive);
    Registration registered(provider);
    ASSERT_TRUE(registered.added);
    FArchiveManager* manager = FArchiveManager::instance();
    EXPECT_FALSE(manager->isArchivePath(nativePath("archive://factory/x")));
    EXPECT_EQ(manager->getArchiveRoot("factory"), nullptr);
    {
        ScopedCaseMode ignoring(false);
        EXPECT_TRUE(manager->isArchivePath(nativePath("archive://factory/x")));
    }
}

TEST(ArchiveManagerTest, TheNativeFileSystemHandsArchivePathsToTheArchive)
{
    ArchiveFileSystem archive;
    TestProvider provider("archive", "FACTORY", &archive);
    Registration registered(provider);
    ASSERT_TRUE(registered.added);
    FNFileSystem& native = *FNFileSystem::getNative();

    FNPath soft = nativePath("archive://factory/Presets/Soft.xml");
    EXPECT_TRUE(native.fileExists(soft));
    FStream* stream = native.openFile(soft, FFileSystem::kOpenForReading, nullptr);
    ASSERT_NE(stream, nullptr);
    // Seven zeroed bytes leave a terminator behind the six that are read, which the string
    // comparison needs.
    char buffer[7] = {};
    EXPECT_EQ(stream->read(buffer, 6), 6);
    EXPECT_STREQ(buffer, "inside");
    // The stream was made by the archive, so it is closed there and not through the native file
    // system.
    archive.closeStream(stream);
    EXPECT_EQ(archive.lastOpenFlags, FFileSystem::kOpenForReading);
    // One entry from fileExists and one from openFile. The count is checked here because the later
    // calls may add to the list.
    ASSERT_EQ(archive.asked.size(), 2u);
    EXPECT_EQ(archive.asked[0], "/Presets/Soft.xml");
    EXPECT_EQ(archive.asked[1], "/Presets/Soft.xml");

    // A file path is no folder inside the archive, and the other way round.
    EXPECT_FALSE(native.folderExists(soft));
    FNPath presets = nativePath("archive://FACTORY/Presets", FPath::kFolder);
    // This archive says yes to any fileExists, so the false must come from the path's folder type,
    // decided before the archive is asked.
    EXPECT_FALSE(native.fileExists(presets));
    EXPECT_TRUE(native.folderExists(presets));

    EXPECT_TRUE(native.isAbsolutePath(soft));
    EXPECT_TRUE(native.isRootText("archive://FACTORY"));
    EXPECT_TRUE(native.isRootText("archive://FACTORY/"));
    EXPECT_FALSE(native.isRootText("archive://FACTORY/Presets"));

    // Native-only operations never turn archive texts into local files.
    EXPECT_EQ(native.createFile(soft, FFileSystem::kCreateForWriting, nullptr), nullptr);
    EXPECT_FALSE(native.removeFile(soft));
    // A copy, because rename takes a path it may change; the name check below shows that a refused
    // rename leaves it alone.
    FNPath fresh = soft;
    EXPECT_FALSE(native.rename(fresh, "Hard.xml"));
    EXPECT_STREQ(fresh.getName(), "Soft.xml");
}

TEST(ArchiveManagerTest, IterationGivesPathsCarryingTheRootText)
{
    ArchiveFileSystem archive;
    TestProvider provider("archive", "FACTORY", &archive);
    Registration registered(provider);
    ASSERT_TRUE(registered.added);

    FNPath folder = nativePath("archive://factory/Presets", FPath::kFolder);
    FFileIterator* iterator = FNFileSystem::getNative()->newIterator(folder, 0);
    ASSERT_NE(iterator, nullptr);
    // The archive sees the folder without its root text, just as it does for files.
    EXPECT_EQ(archive.asked.back(), "/Presets");
    std::vector<std::pair<std::string, int16_t>> seen;
    while (FPath* entry = iterator->next())
        seen.emplace_back(fullText(*entry), entry->getType());
    ASSERT_EQ(seen.size(), 2u);
    // The prefix is in capitals although the folder was asked for as "factory", so it does not
    // repeat the caller's spelling.
    EXPECT_EQ(seen[0].first, "archive://FACTORY/Presets/Soft.xml");
    EXPECT_EQ(seen[0].second, FPath::kFile);
    EXPECT_EQ(seen[1].first, "archive://FACTORY/Presets/Sub");
    EXPECT_EQ(seen[1].second, FPath::kFolder);
    // After a reset the first entry is already current, with no call of next needed.
    iterator->reset();
    ASSERT_NE(iterator->current(), nullptr);
    EXPECT_EQ(fullText(*iterator->current()), "archive://FACTORY/Presets/Soft.xml");
    iterator->release();

    FNPath outside = nativePath("archive://OTHER/x", FPath::kFolder);
    EXPECT_EQ(FArchiveManager::instance()->newIterator(outside), nullptr);
    // A wrapper built without an iterator simply has no entries.
    FFileIteratorUrlWrapper empty;
    EXPECT_EQ(empty.next(), nullptr);
}

TEST(ArchiveManagerTest, ArchiveRootsInRegistrationOrder)
{
    ArchiveFileSystem archive;
    TestProvider factory("archive", "FACTORY", &archive);
    TestProvider user("content", "USER", &archive);
    Registration first(factory);
    Registration second(user);
    ASSERT_TRUE(first.added && second.added);

    // The name alone finds the root, in any case and without its scheme. The caller gets a
    // reference and must release it, as done below.
    FNPath* root = FArchiveManager::instance()->getArchiveRoot("user");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(fullText(*root), "content://USER");
    EXPECT_EQ(root->getType(), FPath::kFolder);
    EXPECT_TRUE(FNFileSystem::getNative()->isRootText("content://USER"));
    root->release();

    // Both ownership modes must end with one reference for each root. A second one left over from
    // collecting would keep the path alive after the list is gone.
    for (const int16_t mode : {CmContainer::kOwned, CmContainer::kShared})
    {
        // A fresh list for each mode, or the second round would find four roots.
        CmArray list;
        list.setOwnership(mode);
        FArchiveManager::instance()->collectArchiveRoots(list);
        ASSERT_EQ(list.getCount(), 2);
        EXPECT_EQ(fullText(*static_cast<FPath*>(list.at(0))), "archive://FACTORY");
        EXPECT_EQ(fullText(*static_cast<FPath*>(list.at(1))), "content://USER");
        EXPECT_EQ(list.at(0)->getRefCount(), 1) << "the list holds the only reference";
    }
}

TEST(ArchiveManagerTest, EntryClonesLeaveTheProviderAlone)
{
    ArchiveFileSystem archive;
    TestProvider provider("archive", "FACTORY", &archive);
    auto* entry = new FileSystemEntry(&provider);
    // Fetches the root text and file system from the provider; the clone made next is expected to
    // carry both.
    ASSERT_TRUE(entry->describe());
    auto* copy = static_cast<FileSystemEntry*>(entry->clone());
    EXPECT_EQ(text(copy->getRootText()), "archive://FACTORY");
    EXPECT_EQ(copy->getFileSystem(), &archive);
    // Destroying the clone must not tell the provider it was released, since the original entry
    // still uses it. The original's own release does so, once.
    copy->release();
    EXPECT_EQ(provider.releasedCount, 0);
    entry->release();
    EXPECT_EQ(provider.releasedCount, 1);
}

}  // namespace
