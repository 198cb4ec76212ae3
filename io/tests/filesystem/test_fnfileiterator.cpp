// Native folder iterators: one folder's entries with their kinds, names and
// file types, the interface face, and the tree walk over whole folders.

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/fnfileiterator.h"
#include "io/filesystem/iterators/frecursivefileiterator.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"

namespace
{

using namespace nativetest;

// The shared instance is dereferenced without a null check, so a native file system must be
// installed before a test calls this.
FNFileSystem& native()
{
    return *FNFileSystem::getNative();
}

// A null path becomes an empty string, so an iterator at its end can be compared like one with an
// entry. The text is copied and does not depend on the path afterwards.
std::string nameOf(const FPath* path)
{
    return path ? path->getName() : "";
}

// Every entry an iterator hands out, by name.
std::map<std::string, FNPath> listAll(FFileIterator& iterator)
{
    // The paths are stored as copies, so they can be examined after the cursor has moved on. The
    // cast requires an iterator whose entries are FNPath objects. A repeated name would be kept
    // once and show up as a smaller map.
    std::map<std::string, FNPath> entries;
    iterator.reset();
    while (FPath* entry = iterator.next())
        entries.emplace(entry->getName(), *static_cast<FNPath*>(entry));
    return entries;
}

// GoogleTest builds a new fixture object for every test, so each test starts with its own scratch
// folder. The fatal check in SetUp keeps a test body from running when that folder could not be
// made.
class FNFileIteratorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    ScratchFolder scratch;
};

TEST_F(FNFileIteratorTest, EntriesCarryKindVisibilitySizeAndExtensions)
{
    writeFile(scratch.at(".hidden"), "h");
    writeFile(scratch.at("Track.aiff"), "1234567");
    writeFile(scratch.at("Song.fxp"), "song");
    writeFile(scratch.at("README"), "");
    fs::create_directory(scratch.at("Sub"));
    // A dangling link, and a name with no form in the program encoding
    // (U+4E00): both are left out, and the entries after them are listed.
    ASSERT_EQ(::symlink(scratch.at("gone").c_str(), scratch.at("broken").c_str()), 0);
    writeFile(scratch.at("\xE4\xB8\x80.txt"), "x");

    FNPath folder = nativePath(scratch.path().string(), FPath::kFolder);
    FNFileIterator iterator(&folder, 0);
    const auto entries = listAll(iterator);
    // Seven items were made; the dangling link and the unrepresentable name drop out, which leaves
    // 5.
    ASSERT_EQ(entries.size(), 5u);

    struct Case
    {
        const char* name;
        int16_t type;
        bool invisible;
        // A negative size means the size is not checked, as for the folder row.
        int32_t size;
        const char* unixType;
        const char* dosType;
    };
    const Case cases[] = {
        {".hidden", FPath::kFile, true, 1, "hidden", ""},   {"Track.aiff", FPath::kFile, false, 7, "aiff", ""},
        {"Song.fxp", FPath::kFile, false, 4, "fxp", "fxp"}, {"README", FPath::kFile, false, 0, "???", "???"},
        {"Sub", FPath::kFolder, false, -1, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto found = entries.find(c.name);
        // This has to be fatal, because the next line dereferences the found position.
        ASSERT_NE(found, entries.end());
        const FNPath& entry = found->second;
        EXPECT_EQ(entry.getType(), c.type);
        EXPECT_EQ((entry.getAttributes() & FPath::kInvisible) != 0, c.invisible);
        EXPECT_EQ(fullText(entry), scratch.at(c.name));
        if (c.size >= 0)
        {
            // For a file the reserved value holds its length in bytes: "1234567" in Track.aiff
            // gives 7.
            EXPECT_EQ(entry.getReserved(), c.size);
        }
        if (c.type == FPath::kFile)
        {
            const FFileType& record = entry.getFileTypeRecord();
            // EXPECT_STREQ treats a null pointer and "" as different, so a null text is turned
            // into "" first.
            EXPECT_STREQ(record.getUnixType().text() ? record.getUnixType().text() : "", c.unixType);
            EXPECT_STREQ(record.getExtension().text() ? record.getExtension().text() : "", c.dosType);
        }
    }
}

TEST_F(FNFileIteratorTest, CursorStaysOnCurrentMovesOnNextAndRestartsOnReset)
{
    writeFile(scratch.at("a"), "");
    writeFile(scratch.at("b"), "");
    FNPath folder = nativePath(scratch.path().string(), FPath::kFolder);
    FNFileIterator iterator(&folder, 0);

    // Directory order is not fixed, so the test remembers which name came first and later compares
    // the pair as a set.
    const std::string first = nameOf(iterator.current());
    EXPECT_EQ(nameOf(iterator.current()), first);
    // next() hands out the entry the cursor stands on and then advances, so the first call repeats
    // what current() showed.
    EXPECT_EQ(nameOf(iterator.next()), first);
    const std::string second = nameOf(iterator.next());
    EXPECT_NE(second, first);
    EXPECT_EQ(std::set<std::string>({first, second}), std::set<std::string>({"a", "b"}));
    EXPECT_EQ(iterator.next(), nullptr);
    EXPECT_EQ(iterator.current(), nullptr);
    iterator.reset();
    EXPECT_EQ(nameOf(iterator.current()), first);

    // A clone lists the same names from its own cursor.
    iterator.next();
    // After the reset and one next(), the cursor stands on the second entry. The clone starts at
    // that position, not at the beginning, and the caller has to release it.
    auto* copy = static_cast<FNFileIterator*>(iterator.clone());
    EXPECT_EQ(nameOf(copy->current()), second);
    copy->release();
}

TEST_F(FNFileIteratorTest, EmptyMissingAndForeignFoldersGiveNoEntry)
{
    FNPath empty = nativePath(scratch.path().string(), FPath::kFolder);
    EXPECT_TRUE(native().isFolderEmpty(&empty)) << "only . and ..";
    FNFileIterator emptyIterator(&empty, 0);
    EXPECT_EQ(emptyIterator.current(), nullptr);
    // The count includes the . and .. entries that the iterator does not hand out, so an empty
    // folder counts 2. A folder that cannot be read counts -1, as shown below.
    EXPECT_EQ(emptyIterator.getCount(), 2);

    FNPath missing = nativePath(scratch.at("missing"), FPath::kFolder);
    FNFileIterator missingIterator(&missing, 0);
    EXPECT_EQ(missingIterator.next(), nullptr);
    EXPECT_EQ(missingIterator.getCount(), -1);
    // A missing folder also reports as empty, so a true result does not prove that the folder
    // exists.
    EXPECT_TRUE(native().isFolderEmpty(&missing));

    FPath plain("x", "/tmp/", FPath::kFolder);
    EXPECT_EQ(native().newIterator(plain, 0), nullptr) << "not a native path";

    writeFile(scratch.at("file"), "");
    // The same path object now gives the opposite answer: the result comes from the disk at the
    // time of the call.
    EXPECT_FALSE(native().isFolderEmpty(&empty));
    FFileIterator* made = native().newIterator(empty, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FNFileIterator"));
    EXPECT_EQ(nameOf(made->next()), "file");
    made->release();
}

TEST_F(FNFileIteratorTest, InterfaceFaceFromTheHostClasses)
{
    writeFile(scratch.at("only.txt"), "");
    FHostClasses::runRegistrations();
    // The lookup goes by interface identifier and its result is cast, so the type in the cast must
    // match the identifier passed.
    auto* iterator = static_cast<IFileIterator*>(FHostClasses::findClass(IFileIterator::iid.getBytes()));
    ASSERT_NE(iterator, nullptr);
    EXPECT_EQ(iterator->next(), nullptr) << "made without a folder";

    FPath plain("x", "/tmp/", FPath::kFolder);
    EXPECT_EQ(iterator->open(plain.getInterface(), 0), kInvalidArgument);
    EXPECT_EQ(iterator->open(nullptr, 0), kInvalidArgument);

    FNPath folder = nativePath(scratch.path().string(), FPath::kFolder);
    // The refused calls above leave the iterator usable, and a valid folder can still be opened on
    // it.
    ASSERT_EQ(iterator->open(folder.getInterface(), 0), kResultOk);
    IPath* entry = iterator->next();
    ASSERT_NE(entry, nullptr);
    // getName() receives no length, so the buffer must have the full size the interface
    // prescribes.
    char name[IPath::kTextBufferSize];
    entry->getName(name);
    EXPECT_STREQ(name, "only.txt");
    EXPECT_EQ(iterator->next(), nullptr);
    EXPECT_EQ(iterator->reset(), kResultOk);
    EXPECT_NE(iterator->next(), nullptr);
    iterator->release();
}

TEST_F(FNFileIteratorTest, CountFilesOverANativeFolder)
{
    writeFile(scratch.at("one"), "12");
    writeFile(scratch.at("two"), "345");
    fs::create_directory(scratch.at("sub"));
    writeFile(scratch.at("sub/three"), "6789");
    FNPath folder = nativePath(scratch.path().string(), FPath::kFolder);
    struct Case
    {
        bool countFolders;
        bool recursive;
        int32_t count;
        int64_t size;
    };
    // The two top files hold 2 + 3 = 5 bytes, and recursion adds the 4 bytes of sub/three for 9.
    // Counting folders adds 1 for sub to the count but nothing to the size.
    const Case cases[] = {{false, false, 2, 5}, {true, false, 3, 5}, {false, true, 3, 9}, {true, true, 4, 9}};
    for (const Case& c : cases)
    {
        int64_t size = 0;
        EXPECT_EQ(native().countFiles(folder, c.countFolders, c.recursive, &size), c.count);
        EXPECT_EQ(size, c.size);
    }
}

// The walk's entries as native texts, in order.
std::vector<std::string> walkAll(FRecursiveFileIterator& walk)
{
    // Unlike listAll(), this does not reset first; it collects from wherever the walk stands.
    std::vector<std::string> texts;
    while (FPath* entry = walk.next())
        texts.push_back(fullText(*entry));
    return texts;
}

TEST_F(FNFileIteratorTest, TreeWalkListsAFolderThenEntersTheLastFoundSubFolder)
{
    // C must come before C/D, because create_directory does not make missing parents.
    for (const char* folder : {"A", "B", "C", ".secret", "C/D"})
        fs::create_directory(scratch.at(folder));
    for (const char* file : {"top.txt", "A/a.txt", "B/b.txt", "C/c.txt", "C/D/d.txt", ".secret/s.txt"})
        writeFile(scratch.at(file), "");

    FRecursiveFileIterator walk(new FNPath(nativePath(scratch.path().string(), FPath::kFolder)));
    const std::vector<std::string> texts = walkAll(walk);
    // Five entries lie at the top, then a.txt, b.txt, c.txt, D and d.txt make 10. The file inside
    // .secret is absent.
    ASSERT_EQ(texts.size(), 10u) << "the invisible folder is listed, not entered";

    // The top folder's five entries come first; the visible folders among
    // them are then listed in the reverse of the order they were found.
    std::vector<std::string> found;
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(fs::path(texts[i]).parent_path(), scratch.path());
        const std::string name = fs::path(texts[i]).filename().string();
        if (name == "A" || name == "B" || name == "C")
            found.push_back(texts[i]);
    }
    ASSERT_EQ(found.size(), 3u);
    size_t position = 5;
    // If the top listing found A, C, B, the walk goes on with B's file, then C's two entries and
    // D's file, and last A's file.
    for (auto folder = found.rbegin(); folder != found.rend(); ++folder)
    {
        // The folder's own entries come next; C's sub-folder D right after C.
        const size_t entries = fs::path(*folder).filename() == "C" ? 2 : 1;
        for (size_t i = 0; i < entries; ++i, ++position)
            EXPECT_EQ(fs::path(texts[position]).parent_path(), fs::path(*folder)) << texts[position];
        if (fs::path(*folder).filename() == "C")
        {
            // D is entered before the remaining top folders, so its file directly follows C's own
            // entries.
            EXPECT_EQ(texts[position++], scratch.at("C/D/d.txt"));
        }
    }

    walk.reset();
    EXPECT_EQ(walkAll(walk), texts) << "reset starts the same walk again";
}

TEST_F(FNFileIteratorTest, TreeWalkEndsOnLinkLoopsAndSkipsMissingFolders)
{
    fs::create_directory(scratch.at("inner"));
    writeFile(scratch.at("inner/file"), "");
    // The link leads from inner back to the top folder, so a walk that followed it blindly would
    // not end.
    ASSERT_EQ(::symlink(scratch.path().c_str(), scratch.at("inner/up").c_str()), 0);

    FRecursiveFileIterator walk(new FNPath(nativePath(scratch.path().string(), FPath::kFolder)));
    const std::vector<std::string> texts = walkAll(walk);
    EXPECT_EQ(texts.size(), 3u) << "inner, inner/file, inner/up; up is not listed again";

    FRecursiveFileIterator missing(new FNPath(nativePath(scratch.at("missing"), FPath::kFolder)));
    EXPECT_EQ(missing.next(), nullptr);
    EXPECT_EQ(missing.current(), nullptr);
}

}  // namespace
