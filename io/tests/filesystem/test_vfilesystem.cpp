/*
 * Mounts a virtual file system over a scratch folder, over a resource archive and over an inner
 * file system that already exists, then checks what comes through. A virtual path goes through
 * toInnerPath to the mounted system and comes back through toVirtualPath; other tests read or
 * change bytes through the mount and compare them with the disk. Which archives can be mounted
 * depends on a static handler list, so the fixture registers a handler before a test and clears
 * the list after it. Mounts, iterators and translated paths are reference counted and released by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/filesystem/vfs/fvfileiterator.h"
#include "io/filesystem/vfs/fvfilesystem.h"
#include "io/filesystem/vfs/fvfshandler.h"
#include "io/resources/fresourcearchive.h"
#include "io/tests/resources/test_resource_helpers.h"

using namespace resourcetest;

namespace
{

// A null text becomes the empty string, because std::string must not be built from a null pointer.
std::string fullText(const FPath& path)
{
    FTypes::String full;
    path.getFullPath(full);
    return full.text() ? full.text() : "";
}

// Registers the resource file's handler for one test and empties the
// handler list after it.
class VirtualFileSystemTest : public ResourceTest
{
protected:
    // The base fixture is set up first and torn down last, so the handler comes and goes while the
    // base fixture is in place.
    void SetUp() override
    {
        ResourceTest::SetUp();
        fs::create_directories(scratch.at("Skins/Dark/bitmaps"));
        writeFile(scratch.at("Skins/Dark/skin.xml"), "<skin/>");
        writeFile(scratch.at("Skins/Dark/bitmaps/knob.png"), "png bytes");
        FVFileSystem::registerHandler(const_cast<FFileType*>(&getResourceFileType()), &openArchive);
    }
    void TearDown() override
    {
        FVfsHandler::removeAll();
        ResourceTest::TearDown();
    }
    static FFileSystem* openArchive(FPath* path) { return createResourceArchive(path); }

    // The folder path is a local that ends with this call, while the mount lives on. The caller
    // holds the reference made by new and must end it with release().
    FVFileSystem* mountFolder(bool readOnly)
    {
        FNPath folder = folderPath(scratch.at("Skins/Dark"));
        return new FVFileSystem(&folder, readOnly);
    }

    // A failed open comes back as a marker text, so it shows as a mismatch in the caller's
    // comparison instead of a null dereference. The stream is closed through the same system that
    // opened it.
    std::string readThrough(FFileSystem& system, const char* text)
    {
        FPath path = innerPath(text);
        FStream* stream = system.openFile(path, FFileSystem::kOpenForReading, nullptr);
        if (!stream)
            return "<no stream>";
        std::string content = readAll(stream);
        EXPECT_TRUE(system.closeStream(stream));
        return content;
    }
};

TEST_F(VirtualFileSystemTest, FolderMountTranslatesPathsBothWays)
{
    FVFileSystem* system = mountFolder(false);
    ASSERT_TRUE(system->isMounted());
    const std::string folder = scratch.at("Skins/Dark");

    FPath root = innerPath("/", FPath::kFolder);
    FPath* innerRoot = system->toInnerPath(&root);
    EXPECT_EQ(innerRoot, system->getRoot()) << "the root object itself";
    // The caller releases this reference even though the object is the mount's own root and not a
    // fresh path.
    innerRoot->release();

    struct Case
    {
        const char* virtualText;
        int16_t type;
        std::string inner;
    };
    // Translation works on text: "/a/b" is not on disk and still translates. "/a//b" loses its
    // doubled separator, and "bitmaps/", without a leading '/', still counts from the mount's root
    // and drops its trailing one.
    const Case cases[] = {
        {"/bitmaps/knob.png", FPath::kFile, folder + "/bitmaps/knob.png"},
        {"/a//b", FPath::kFile, folder + "/a/b"},
        {"bitmaps/", FPath::kFolder, folder + "/bitmaps"},
    };
    for (const Case& c : cases)
    {
        FPath path = innerPath(c.virtualText, c.type);
        FPath* translated = system->toInnerPath(&path);
        ASSERT_NE(translated, nullptr) << c.virtualText;
        EXPECT_TRUE(translated->isKindOf("FNPath"));
        EXPECT_EQ(fullText(*translated), c.inner) << c.virtualText;
        FPath* back = system->toVirtualPath(translated);
        EXPECT_EQ(back->isFolder(), c.type == FPath::kFolder);
        back->release();
        translated->release();
    }
    // "/bitmaps/../../x" goes down one level and up two, so it would leave the mount.
    // "/./skin.xml" would stay inside and name an existing file, yet it is refused too: the dot
    // part itself is enough. With no translation, the lookup and the open fail as well.
    for (const char* escaping : {"/../x", "/bitmaps/../../x", "/./skin.xml", ".."})
    {
        FPath path = innerPath(escaping);
        EXPECT_EQ(system->toInnerPath(&path), nullptr) << escaping;
        EXPECT_FALSE(system->fileExists(path)) << escaping;
        EXPECT_EQ(system->openFile(path, FFileSystem::kOpenForReading, nullptr), nullptr) << escaping;
    }

    FNPath entry = filePath(folder + "/bitmaps/knob.png");
    FPath* back = system->toVirtualPath(&entry);
    EXPECT_STREQ(back->getFolder(), "/bitmaps/");
    EXPECT_STREQ(back->getName(), "knob.png");
    back->release();

    EXPECT_EQ(readThrough(*system, "/bitmaps/knob.png"), "png bytes");
    FPath skin = innerPath("/skin.xml");
    // "<skin/>" is 7 bytes long.
    EXPECT_EQ(system->getFileSize(skin), 7);
    system->release();
}

TEST_F(VirtualFileSystemTest, ReadOnlyMountRefusesChanges)
{
    FVFileSystem* system = mountFolder(true);
    FPath skin = innerPath("/skin.xml");
    EXPECT_EQ(readThrough(*system, "/skin.xml"), "<skin/>");
    // The refusal has to come before the existing file is emptied; the comparison with the disk
    // below would notice otherwise.
    EXPECT_EQ(system->createFile(skin, FFileSystem::kCreateForWriting, nullptr), nullptr);
    EXPECT_FALSE(system->removeFile(skin));
    EXPECT_FALSE(system->rename(skin, "other.xml"));
    FPath folder = innerPath("/new", FPath::kFolder);
    EXPECT_FALSE(system->createFolder(folder));
    EXPECT_EQ(readFile(scratch.at("Skins/Dark/skin.xml")), "<skin/>");

    // copyFile is not among the refused operations.
    FPath copy = innerPath("/copy.xml");
    // The result is the caller's own target object, so there is nothing extra to release.
    EXPECT_EQ(system->copyFile(skin, copy, nullptr, nullptr), &copy);
    EXPECT_EQ(readFile(scratch.at("Skins/Dark/copy.xml")), "<skin/>");

    // The mode is switched on the live mount: the createFile call refused above now succeeds and
    // replaces the contents.
    system->setWritable(true);
    FStream* stream = system->createFile(skin, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write("<new/>", 6);
    EXPECT_TRUE(system->closeStream(stream));
    EXPECT_EQ(readFile(scratch.at("Skins/Dark/skin.xml")), "<new/>");

    // A rename happens on disk; the caller's path keeps its name.
    EXPECT_TRUE(system->rename(skin, "renamed.xml"));
    EXPECT_STREQ(skin.getName(), "skin.xml");
    EXPECT_TRUE(fs::exists(scratch.at("Skins/Dark/renamed.xml")));
    system->release();
}

TEST_F(VirtualFileSystemTest, ArchiveMountPassesPathsUnchanged)
{
    const std::string file = copyFixture("resource_v1.kbw");
    FNPath archivePath = filePath(file);
    auto* system = new FVFileSystem(&archivePath, true);
    ASSERT_TRUE(system->isMounted());
    ASSERT_TRUE(system->getInner()->isKindOf("FResourceArchive"));
    // An archive has no folder on disk to put in front of a path, so there is no root and the
    // inner text equals the virtual one.
    EXPECT_EQ(system->getRoot(), nullptr);

    FPath skin = innerPath("/skin.xml");
    FPath* translated = system->toInnerPath(&skin);
    // The result is a separate object with the same text. Releasing it must not touch skin, which
    // lives on the stack.
    EXPECT_NE(translated, &skin);
    EXPECT_EQ(fullText(*translated), "/skin.xml");
    translated->release();
    EXPECT_EQ(readThrough(*system, "/a/b"), "0123456789");
    FPath escaping = innerPath("/../x");
    EXPECT_EQ(system->toInnerPath(&escaping), nullptr);

    FPath root = innerPath("/", FPath::kFolder);
    FFileIterator* iterator = system->newIterator(root, 0);
    ASSERT_NE(iterator, nullptr);
    EXPECT_EQ(iterator->current(), nullptr) << "nothing before the first next";
    std::vector<std::string> entries;
    while (FPath* entry = iterator->next())
        entries.push_back(fullText(*entry));
    // Only one level is listed: "/a/b" was read above, but just its folder "/a" appears.
    EXPECT_EQ(entries, (std::vector<std::string>{"/a", "/c"}));
    iterator->release();
    system->release();
}

TEST_F(VirtualFileSystemTest, NothingIsMountedWithoutAHandler)
{
    writeFile(scratch.at("notes.txt"), "text");
    // This file shares the archive fixture's extension and starts with a header-like line, but no
    // archive follows, so the mount has to fail on the contents.
    writeFile(scratch.at("broken.kbw"), "Morvalden Resource File\r\nnot really");
    for (const char* name : {"notes.txt", "broken.kbw"})
    {
        FNPath path = filePath(scratch.at(name));
        auto* system = new FVFileSystem(&path, false);
        EXPECT_FALSE(system->isMounted()) << name;
        FPath any = innerPath("/x");
        EXPECT_EQ(system->openFile(any, FFileSystem::kOpenForReading, nullptr), nullptr);
        EXPECT_FALSE(system->fileExists(any));
        EXPECT_FALSE(system->closeStream(nullptr));
        EXPECT_EQ(system->getFileSize(any), 0);
        // The text starts filled so that the check can tell a cleared result from an untouched
        // one: the call fails and still empties it.
        FTypes::String volume("kept");
        EXPECT_FALSE(system->getVolumeName(any, volume));
        EXPECT_TRUE(volume.isEmpty());
        system->release();
    }

    // The same fixture mounts in the archive test, so the empty handler list is the only thing
    // that makes it fail here.
    FVfsHandler::removeAll();
    FNPath archivePath = filePath(copyFixture("resource_v1.kbw"));
    auto* system = new FVFileSystem(&archivePath, false);
    EXPECT_FALSE(system->isMounted()) << "the type has no handler";
    system->release();
}

TEST_F(VirtualFileSystemTest, OverAnInnerFileSystemAndClones)
{
    // The program's start-up may have registered the archive's handler too.
    const int32_t handlers = FVfsHandler::countHandlers();
    FNPath archivePath = filePath(copyFixture("resource_v1.kbw"));
    FVFileSystem* system = FVFileSystem::FVFileSystemOver(createResourceArchive(&archivePath), false);
    ASSERT_TRUE(system->isMounted());
    EXPECT_EQ(system->getMountPath(), nullptr);
    EXPECT_EQ(readThrough(*system, "/c"), "hello, resource");

    // A clone shares the inner system instead of opening it again. The original is released first
    // to show that the inner system stays alive for the copy.
    auto* copy = static_cast<FVFileSystem*>(system->clone());
    EXPECT_EQ(copy->getInner(), system->getInner());
    system->release();
    EXPECT_EQ(readThrough(*copy, "/c"), "hello, resource") << "the clone holds its own reference";
    copy->release();
    EXPECT_EQ(FVfsHandler::countHandlers(), handlers) << "mounting and cloning register nothing";
}

TEST_F(VirtualFileSystemTest, FolderMountIteratesAsVirtualPaths)
{
    FVFileSystem* system = mountFolder(true);
    FPath root = innerPath("/", FPath::kFolder);
    FFileIterator* iterator = system->newIterator(root, 0);
    ASSERT_NE(iterator, nullptr);
    std::vector<std::string> entries;
    while (FPath* entry = iterator->next())
        entries.push_back(fullText(*entry) + (entry->isFolder() ? "/" : ""));
    // A directory listing comes in no fixed order, so the entries are sorted before the
    // comparison.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"/bitmaps/", "/skin.xml"}));

    // The original iterator has already run to its end, so a first entry from the copy shows that
    // the position is not carried over.
    auto* copy = static_cast<FFileIterator*>(iterator->clone());
    ASSERT_NE(copy->next(), nullptr) << "a clone lists the folder again";
    copy->release();
    iterator->release();

    FPath bitmaps = innerPath("/bitmaps", FPath::kFolder);
    iterator = system->newIterator(bitmaps, 0);
    ASSERT_NE(iterator, nullptr);
    FPath* entry = iterator->next();
    ASSERT_NE(entry, nullptr);
    // Entries of a sub-folder are given from the mount's root, not relative to the folder being
    // listed.
    EXPECT_EQ(fullText(*entry), "/bitmaps/knob.png");
    EXPECT_EQ(iterator->current(), entry);
    EXPECT_EQ(iterator->next(), nullptr);
    iterator->release();
    // A folder that does not exist gives null, not an iterator without entries, so callers must
    // check before calling next.
    FPath missing = innerPath("/none", FPath::kFolder);
    EXPECT_EQ(system->newIterator(missing, 0), nullptr);
    EXPECT_EQ(system->countFiles(root, false, true, nullptr), 2);
    system->release();
}

}  // namespace
