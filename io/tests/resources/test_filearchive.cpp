/*
 * Opens copies of small archive fixtures and uses them as file systems whose entries are found,
 * read, written, renamed, mapped, listed and extracted. An entry is read from the archive's stored
 * bytes until it gets a local file, either created in the archive's cache folder or mapped from
 * elsewhere; after that the local file is read. Streams go back through closeStream of the archive
 * that opened them, and releasing an archive also removes its cache folder unless that is
 * persistent. Many expected values rest on two stored files: a/b with 10 bytes and c with 15.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/text/cmstring.h"
#include "base/values/cmtime.h"
#include "io/resources/ffilearchive.h"
#include "io/resources/ffilearchiveiterator.h"
#include "io/resources/ffilearchivenode.h"
#include "io/resources/ffilearchivesubstream.h"
#include "io/resources/fresourcearchive.h"
#include "io/resources/fresourceentry.h"
#include "io/resources/uprogressproxyhook.h"
#include "io/tests/resources/test_resource_helpers.h"

using namespace resourcetest;

namespace
{

// Adds an opened version-1 archive and a one-step entry reader to the shared resource fixture.
// Tests create and release their archives themselves.
class FileArchiveTest : public ResourceTest
{
protected:
    // The version-1 fixture (a/b, c) opened from a copy.
    FResourceArchive* openV1(int32_t options = 0)
    {
        // Each call copies the fixture again and records the path of the copy, which lets a test
        // open a second archive on it or compare its bytes later.
        archiveFile = copyFixture("resource_v1.kbw");
        FNPath path = filePath(archiveFile);
        auto* archive = new FResourceArchive(&path);
        archive->setOptions(options);
        EXPECT_TRUE(archive->open());
        // The caller owns the archive and must release it. A failed open is only recorded as a
        // test failure; the archive is still returned.
        return archive;
    }

    // Opens, reads and closes an entry in one go, so no stream stays open between checks. A
    // refused open gives a marker text, which then shows up as a content mismatch instead of a
    // null stream being used.
    std::string readEntry(FFileSystem& archive, const char* path)
    {
        FPath entry = innerPath(path);
        FStream* stream = archive.openFile(entry, FFileSystem::kOpenForReading, nullptr);
        if (!stream)
            return "<no stream>";
        std::string content = readAll(stream);
        archive.closeStream(stream);
        return content;
    }

    std::string archiveFile;
};

// Blanks around a component are ignored too, so "/ a /b " leads to a/b. Comparing node pointers
// shows that each spelling reaches the very same node and not just an equal one.
TEST_F(FileArchiveTest, PathsFindEntriesIgnoringCaseAndEmptyComponents)
{
    FResourceArchive* archive = openV1();
    FPath b = innerPath("/a/b");
    FFileArchiveNode* node = archive->findNode(b);
    ASSERT_NE(node, nullptr);
    for (const char* spelling : {"/A/B", "//a//b", "/ a /b ", "a/b"})
    {
        FPath other = innerPath(spelling);
        EXPECT_EQ(archive->findNode(other), node) << spelling;
        EXPECT_EQ(readEntry(*archive, spelling), "0123456789") << spelling;
    }
    FPath root = innerPath("/", FPath::kFolder);
    EXPECT_EQ(archive->findNode(root), archive->getRoot());
    // Three ways to miss: a name absent from its folder, a name that exists only deeper in the
    // tree, and a path that goes on below a file.
    for (const char* missing : {"/a/x", "/b", "/a/b/c"})
    {
        FPath path = innerPath(missing);
        EXPECT_FALSE(archive->fileExists(path)) << missing;
        EXPECT_EQ(archive->openFile(path, FFileSystem::kOpenForReading, nullptr), nullptr) << missing;
    }
    FPath folder = innerPath("/a", FPath::kFolder);
    EXPECT_EQ(archive->openFile(folder, FFileSystem::kOpenForReading, nullptr), nullptr) << "a folder is no file";

    // The node's own path, and the tree's order of folders and files.
    FPath nodePath;
    node->getPath(nodePath);
    FTypes::String full;
    nodePath.getFullPath(full);
    EXPECT_STREQ(full.text(), "/a/b");
    FFileArchiveNode* a = archive->findNode(folder);
    EXPECT_EQ(a->compare(*node), -1) << "folders before files";
    EXPECT_EQ(node->compare(*a), 1);
    // This entry is not part of the archive's tree, so the match with b comes from the name
    // without regard to case, not from identity.
    FResourceEntry namesake(false);
    namesake.setName("B");
    EXPECT_TRUE(node->isEqual(namesake));
    EXPECT_EQ(node->compare(namesake), 0);
    archive->release();
}

// Follows a new entry and a stored one through writing and removal. Changes live in local files
// and in the node tree, so the archive's bytes are compared with the fixture both midway and after
// the release.
TEST_F(FileArchiveTest, CreatedEntriesLiveInTheCacheAndLeaveTheArchiveUntouched)
{
    const std::string original = readFile(fixturePath("resource_v1.kbw"));
    FResourceArchive* archive = openV1();

    FPath created = innerPath("/new/Notes.txt");
    FStream* stream = archive->createFile(created, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write("fresh notes", 11);
    EXPECT_TRUE(archive->closeStream(stream));
    EXPECT_EQ(readEntry(*archive, "/NEW/notes.txt"), "fresh notes");
    EXPECT_EQ(archive->getFileSize(created), 11);

    // Writing into a stored entry copies it out first.
    FPath c = innerPath("/c");
    stream = archive->openFile(c, FNFileSystem::kReadWrite, nullptr);
    ASSERT_NE(stream, nullptr);
    // Origin 2 means the end, so the two characters follow the 15 bytes copied out of the archive
    // and the size becomes 17.
    stream->seek(0, 2);
    stream->write("!!", 2);
    EXPECT_TRUE(archive->closeStream(stream));
    EXPECT_EQ(readEntry(*archive, "/c"), "hello, resource!!");
    EXPECT_EQ(archive->getFileSize(c), 17);

    EXPECT_EQ(readFile(archiveFile), original) << "the archive file is never modified";

    // The local files sit in the archive's cache folder, and go with it.
    FNPath* cache = archive->getLocalCacheFolder();
    ASSERT_NE(cache, nullptr);
    const std::string cacheText = nativetest::nativeText(*cache);
    // The cache folder lies directly below the cache root, and an entry's path is repeated inside
    // it: /new/Notes.txt is found at new/Notes.txt.
    EXPECT_EQ(fs::path(cacheText).parent_path(), fs::path(cacheRoot()));
    EXPECT_EQ(readFile(cacheText + "/new/Notes.txt"), "fresh notes");

    // Removal marks the node and removes the local file.
    EXPECT_TRUE(archive->removeFile(created));
    EXPECT_FALSE(archive->fileExists(created));
    EXPECT_EQ(archive->openFile(created, FFileSystem::kOpenForReading, nullptr), nullptr);
    EXPECT_FALSE(fs::exists(cacheText + "/new/Notes.txt"));
    FPath b = innerPath("/a/b");
    // This entry has only stored bytes, so removing it just marks its node. From then on it counts
    // as missing and cannot be renamed either.
    EXPECT_TRUE(archive->removeFile(b));
    EXPECT_FALSE(archive->fileExists(b));
    EXPECT_FALSE(archive->rename(b, "z"));
    FPath missing = innerPath("/nothing");
    EXPECT_FALSE(archive->removeFile(missing));
    archive->release();
    EXPECT_EQ(readFile(archiveFile), original);
}

// An entry without stored bytes is listed with size 0, yet opening it for reading gives null and
// not an empty stream. Creating it anew gives it a local file, which later reads use.
TEST_F(FileArchiveTest, EntryWithoutStoredBytesCannotBeReadButCanBeWritten)
{
    FNPath path = filePath(copyFixture("resource_emptyentry.kbw"));
    FResourceArchive* archive = createResourceArchive(&path);
    ASSERT_NE(archive, nullptr);
    FPath empty = innerPath("/empty.txt");
    EXPECT_TRUE(archive->fileExists(empty));
    EXPECT_EQ(archive->getFileSize(empty), 0);
    EXPECT_EQ(archive->openFile(empty, FFileSystem::kOpenForReading, nullptr), nullptr);
    EXPECT_EQ(readEntry(*archive, "/full.txt"), "full");

    FStream* stream = archive->createFile(empty, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write("now", 3);
    archive->closeStream(stream);
    EXPECT_EQ(readEntry(*archive, "/empty.txt"), "now");
    archive->release();
}

// Entry paths turn into paths below the cache folder, where ".." could climb out. Paths with "."
// or ".." are refused as a whole, even "/./x" and "/a/..", which would end up inside the cache.
TEST_F(FileArchiveTest, EntryPathsThatLeaveTheCacheAreRefused)
{
    FResourceArchive* archive = openV1();
    for (const char* text : {"/../escape.txt", "/a/../../escape.txt", "/./x", "/a/.."})
    {
        FPath path = innerPath(text);
        EXPECT_EQ(archive->createFile(path, FFileSystem::kCreateForWriting, nullptr), nullptr) << text;
        EXPECT_FALSE(archive->mapLocalFile(path, nullptr)) << text;
    }
    EXPECT_FALSE(fs::exists(scratch.at("tmp/escape.txt")));
    EXPECT_FALSE(fs::exists(scratch.at("escape.txt")));

    FPath c = innerPath("/c");
    // A new name must be a single plain component: dot names, a name with a separator and an empty
    // name are refused, and the entry stays "c".
    for (const char* name : {"..", ".", "x/y", ""})
        EXPECT_FALSE(archive->rename(c, name)) << name;
    EXPECT_TRUE(archive->rename(c, "d"));
    EXPECT_FALSE(archive->fileExists(c));
    FPath d = innerPath("/D");
    // Renaming changes only the entry's name, so the stored bytes are still found under the new
    // one.
    EXPECT_EQ(readEntry(*archive, "/d"), "hello, resource");

    // A renamed entry keeps the content written to its local file.
    FStream* stream = archive->createFile(d, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write("local", 5);
    archive->closeStream(stream);
    // This second rename happens while the entry has a local file. Reading must give "local" and
    // not fall back to the stored "hello, resource".
    EXPECT_TRUE(archive->rename(d, "e"));
    EXPECT_EQ(readEntry(*archive, "/e"), "local");
    archive->release();
}

// Mapping points an entry at a file outside the cache. An existing entry such as /c then reads
// from that file, and a path without an entry, such as /extra/added.txt, gets one.
TEST_F(FileArchiveTest, MappedLocalFilesReplaceEntries)
{
    FResourceArchive* archive = openV1();
    writeFile(scratch.at("replacement.txt"), "mapped content");
    auto* replacement = new FNPath(filePath(scratch.at("replacement.txt")));
    FPath c = innerPath("/c");
    ASSERT_TRUE(archive->mapLocalFile(c, replacement));
    EXPECT_EQ(readEntry(*archive, "/c"), "mapped content");
    // The size is that of the mapped file, 14 bytes, and no longer the 15 stored ones.
    EXPECT_EQ(archive->getFileSize(c), 14);
    FPath added = innerPath("/extra/added.txt");
    ASSERT_TRUE(archive->mapLocalFile(added, replacement));
    EXPECT_EQ(readEntry(*archive, "/extra/added.txt"), "mapped content");
    // The test gives up its own reference after the last call that takes it. The mapping of /c
    // must work without it, since its dates are still asked for below.
    replacement->release();

    // Dates: a local entry has its file's, the others the archive's.
    CmTime modified;
    EXPECT_TRUE(archive->getDates(c, &modified, nullptr));
    FPath b = innerPath("/a/b");
    EXPECT_TRUE(archive->getDates(b, &modified, nullptr));
    FPath missing = innerPath("/none");
    EXPECT_FALSE(archive->getDates(missing, &modified, nullptr));
    archive->release();
}

// Two archives open on one file would disturb each other's local files in a shared folder, so by
// default each gets its own, with the archive's file name kept as the last part. The persistent
// option gives up this separation so that later archives can find the files again.
TEST_F(FileArchiveTest, TwoArchivesOnOneFileKeepSeparateCaches)
{
    FResourceArchive* first = openV1();
    FNPath path = filePath(archiveFile);
    auto* second = new FResourceArchive(&path);
    ASSERT_TRUE(second->open());
    FNPath* firstCache = first->getLocalCacheFolder();
    FNPath* secondCache = second->getLocalCacheFolder();
    ASSERT_NE(firstCache, nullptr);
    ASSERT_NE(secondCache, nullptr);
    EXPECT_NE(nativetest::nativeText(*firstCache), nativetest::nativeText(*secondCache));
    EXPECT_STREQ(firstCache->getName(), "resource_v1.kbw");
    first->release();
    second->release();

    // With the persistent cache both share one folder named with the hash.
    FResourceArchive* third = openV1(FFileArchive::kPersistentCache);
    auto* fourth = new FResourceArchive(&path);
    fourth->setOptions(FFileArchive::kPersistentCache);
    ASSERT_TRUE(fourth->open());
    // The text is kept in a string because it is still needed after both archives have been
    // released.
    const std::string thirdCache = nativetest::nativeText(*third->getLocalCacheFolder());
    EXPECT_EQ(thirdCache, nativetest::nativeText(*fourth->getLocalCacheFolder()));
    // Six characters stand before the 15 of "resource_v1.kbw". The folder name is therefore 21
    // long, and the character 21 from the end of the path is its first, the opening parenthesis.
    EXPECT_EQ(fs::path(thirdCache).filename().string().substr(6), "resource_v1.kbw");
    EXPECT_EQ(thirdCache.substr(thirdCache.size() - 21, 1), "(");

    // A local file left by one is found again by a later archive.
    FPath notes = innerPath("/left/notes.txt");
    FStream* stream = third->createFile(notes, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write("kept", 4);
    third->closeStream(stream);
    third->release();
    fourth->release();
    EXPECT_TRUE(fs::exists(thirdCache + "/left/notes.txt")) << "a persistent cache survives its archives";
    FResourceArchive* fifth = openV1(FFileArchive::kPersistentCache);
    EXPECT_EQ(readEntry(*fifth, "/left/notes.txt"), "kept");
    fifth->release();
}

// The iterator gives direct children only, so a/b is not listed for the root. The "/" added to
// folder names lets one comparison check kind and order together.
TEST_F(FileArchiveTest, IteratorListsChildrenWithoutRemovedEntries)
{
    FResourceArchive* archive = openV1();
    FPath root = innerPath("/", FPath::kFolder);
    FFileIterator* iterator = archive->newIterator(root, 0);
    ASSERT_NE(iterator, nullptr);
    std::vector<std::string> names;
    while (FPath* entry = iterator->next())
        names.push_back(std::string(entry->getName()) + (entry->isFolder() ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"a/", "c"}));
    // After the list has run out, reset makes current give the first entry again without a call to
    // next.
    iterator->reset();
    ASSERT_NE(iterator->current(), nullptr);
    EXPECT_STREQ(iterator->current()->getName(), "a");
    iterator->release();

    FPath c = innerPath("/c");
    archive->removeFile(c);
    // Of the three entries a, a/b and c, the last is removed. The count goes into subfolders and
    // includes the folder a itself, which leaves 2.
    EXPECT_EQ(archive->countFiles(root, true, true, nullptr), 2) << "a and b";
    FPath missing = innerPath("/zz", FPath::kFolder);
    // A missing folder gives null, not an iterator without entries, so callers must check before
    // using it.
    EXPECT_EQ(archive->newIterator(missing, 0), nullptr);
    archive->release();
}

// With this option the archive hands out its own stream objects and counts those still open. The
// count falls only as each one is given back through closeStream.
TEST_F(FileArchiveTest, OwnEntryStreamsAreCountedAndClosedWithTheWindow)
{
    FResourceArchive* archive = openV1(FFileArchive::kOwnEntryStreams);
    FPath b = innerPath("/a/b");
    FPath c = innerPath("/c");
    FStream* first = archive->openFile(b, FFileSystem::kOpenForReading, nullptr);
    FStream* second = archive->openFile(c, FFileSystem::kOpenForReading, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isKindOf("FFileArchiveSubStream"));
    EXPECT_EQ(archive->getOpenEntryStreams(), 2);
    EXPECT_EQ(archive->getStreamSize(first), 10);
    // Both streams are open and the later one is read first. Each must keep its own position, or
    // the two contents would mix.
    EXPECT_EQ(readAll(second), "hello, resource");
    EXPECT_EQ(readAll(first), "0123456789");
    EXPECT_TRUE(archive->closeStream(first));
    EXPECT_EQ(archive->getOpenEntryStreams(), 1);
    EXPECT_TRUE(archive->closeStream(second));
    EXPECT_EQ(archive->getOpenEntryStreams(), 0);
    archive->release();
}

// Covers extraction of the whole archive, of one folder and of one file, then the refused
// arguments and a cancel. The target folders are created beforehand.
TEST_F(FileArchiveTest, ExtractionCopiesEntriesIntoANativeFolder)
{
    FResourceArchive* archive = openV1();
    fs::create_directories(scratch.at("out"));
    FNPath out = folderPath(scratch.at("out"));

    RecordingHook hook;
    bool callerFlag = false;
    hook.setCancelFlag(&callerFlag);
    ASSERT_TRUE(archive->extractAll(out, &hook));
    EXPECT_EQ(readFile(scratch.at("out/a/b")), "0123456789");
    EXPECT_EQ(readFile(scratch.at("out/c")), "hello, resource");
    // The maximum is set for the whole job: 10 bytes of a/b plus 15 of c. The position must end at
    // the same 25, so progress adds up across files.
    EXPECT_EQ(hook.maximum, 25) << "the unpacked sizes of every file";
    EXPECT_EQ(hook.position, 25);
    EXPECT_EQ(hook.begins, hook.ends);
    EXPECT_EQ(hook.getCancelFlag(), &callerFlag) << "the caller's flag is back";
    EXPECT_NE(std::find(hook.texts.begin(), hook.texts.end(), "b"), hook.texts.end());

    FPath folderA = innerPath("/a", FPath::kFolder);
    fs::create_directories(scratch.at("out2"));
    FNPath out2 = folderPath(scratch.at("out2"));
    ASSERT_TRUE(archive->extractFolder(folderA, out2, nullptr));
    // The extracted folder keeps its own name below the target, so /a/b lands in out2/a/b and not
    // in out2/b.
    EXPECT_EQ(readFile(scratch.at("out2/a/b")), "0123456789");
    FPath c = innerPath("/c");
    EXPECT_TRUE(archive->extractFile(c, out2, nullptr));
    EXPECT_EQ(readFile(scratch.at("out2/c")), "hello, resource");

    // The text names the same existing folder as out2, so it is the kind of path object and not
    // the location that makes the call fail.
    FPath plainFolder = innerPath(scratch.at("out2").c_str(), FPath::kFolder);
    EXPECT_FALSE(archive->extractFile(c, plainFolder, nullptr)) << "the folder must be a native path";
    EXPECT_FALSE(archive->extractFolder(c, out2, nullptr)) << "a file is no folder";

    // A cancel stops the extraction between files and is no failure.
    fs::create_directories(scratch.at("out3"));
    FNPath out3 = folderPath(scratch.at("out3"));
    RecordingHook cancelling;
    cancelling.cancelAt = 1;
    // The return value is true even though c was not written. A caller that needs to know whether
    // the job was completed has to ask the hook or its cancel flag.
    EXPECT_TRUE(archive->extractAll(out3, &cancelling));
    EXPECT_FALSE(fs::exists(scratch.at("out3/c")));
    archive->release();
}

// The local hook adds a start position to what one step reports: with 40 as the start, 7 becomes
// 47 and a further 3 makes 50, while the local hook itself still reads 7. Text and maximum are
// held back because they belong to the whole job; the cancel flag is passed on.
TEST_F(FileArchiveTest, LocalHookReportsAStepInsideTheWholeJob)
{
    RecordingHook target;
    target.setProgress(40);
    UFileArchiveLocalHook local(&target, target.getProgress());
    local.setText("ignored");
    local.setMaximum(5);
    local.setProgress(7);
    EXPECT_EQ(target.position, 47);
    EXPECT_EQ(local.getProgress(), 7);
    local.advance(3);
    EXPECT_EQ(target.position, 50);
    EXPECT_TRUE(target.texts.empty());
    EXPECT_EQ(target.maximum, -1);
    bool flag = false;
    local.setCancelFlag(&flag);
    EXPECT_EQ(target.getCancelFlag(), &flag);
    // The flag is raised only after it was set, so the hook must look at the caller's variable on
    // each query and not keep a copy of its value.
    flag = true;
    EXPECT_TRUE(local.isCanceled());

    // Without a target the proxy drops what it is told, and its position reads 0 even after 5 was
    // set.
    UProgressProxyHook detached(nullptr);
    detached.setProgress(5);
    EXPECT_FALSE(detached.isCanceled());
    EXPECT_EQ(detached.getProgress(), 0);
}

// A small tree factory for the test below. A plain string object is enough as the tree, since only
// its identity is compared; the checks cover the root data and flags the archive passes in.
CmObject* makeTree(const char* rootName, CmObject* rootData, int32_t flags)
{
    auto* tree = new CmString(rootName);
    EXPECT_EQ(flags, 4);
    EXPECT_NE(rootData, nullptr);
    return tree;
}

TEST_F(FileArchiveTest, TreeModelComesFromTheRegisteredFactory)
{
    FResourceArchive* archive = openV1();
    EXPECT_EQ(archive->getTree(), nullptr) << "no tree-model layer registered";
    FFileArchive::TreeFactory previous = FFileArchive::setTreeFactory(&makeTree);
    // The null from the earlier call was not kept as the answer: the archive asks the factory now
    // and holds on to the tree it gets.
    CmObject* tree = archive->getTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(archive->getTree(), tree) << "made once";
    // The factory is shared by all archives, so the previous one is put back to keep makeTree from
    // serving other tests.
    FFileArchive::setTreeFactory(previous);
    archive->release();
}

// The overlay folder has the archive's name without its extension, here resource_v1, and its files
// stand for entries with the same relative path. With false only existing entries such as /c are
// replaced; with true new ones are added as well.
TEST_F(FileArchiveTest, OverlayFolderReplacesAndAddsEntries)
{
    FResourceArchive* archive = openV1();
    EXPECT_FALSE(archive->importLocalFolder(true)) << "no overlay folder yet";
    fs::create_directories(scratch.at("resource_v1/new"));
    writeFile(scratch.at("resource_v1/c"), "overlaid");
    writeFile(scratch.at("resource_v1/new/added.txt"), "added");

    ASSERT_TRUE(archive->importLocalFolder(false));
    EXPECT_EQ(readEntry(*archive, "/c"), "overlaid");
    FPath added = innerPath("/new/added.txt");
    EXPECT_FALSE(archive->fileExists(added)) << "missing entries are added only when asked";
    ASSERT_TRUE(archive->importLocalFolder(true));
    EXPECT_EQ(readEntry(*archive, "/new/added.txt"), "added");
    archive->release();
    EXPECT_EQ(readFile(scratch.at("resource_v1/c")), "overlaid") << "mapped files are the user's";
}

// The file lies two folders deep and stays empty, so the release has to remove a whole folder
// tree, whatever the size of the files in it.
TEST_F(FileArchiveTest, CacheFolderGoesWithItsArchive)
{
    FResourceArchive* archive = openV1();
    FPath notes = innerPath("/deep/down/notes.txt");
    FStream* stream = archive->createFile(notes, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    archive->closeStream(stream);
    // The path is copied to text while the archive still exists, because it is checked again after
    // the release.
    const std::string cache = nativetest::nativeText(*archive->getLocalCacheFolder());
    EXPECT_TRUE(fs::exists(cache + "/deep/down/notes.txt"));
    archive->release();
    EXPECT_FALSE(fs::exists(cache));
}

}  // namespace
