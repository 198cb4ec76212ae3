// Program categories: the name tables, the index file, and the cache that
// follows archive mounts through cache files in the settings folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/categories/vspatchcategorycache.h"
#include "engine/categories/vspatchcategoryindex.h"
#include "io/paths/fnpath.h"
#include "io/resources/ffilearchivenode.h"
#include "io/resources/fresourcearchive.h"
#include "platform/files/platformfolders.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace fs = std::filesystem;

namespace
{

// Copies the written bytes out because the stream ends with the call. The tests use them as
// expected content, as files to place on disk and as raw material for damaged copies.
std::vector<uint8_t> indexBytes(const VsPatchCategoryIndex& index)
{
    VstMemoryStream stream;
    EXPECT_TRUE(index.writeTo(&stream));
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.getDataSize());
}

bool readBytes(VsPatchCategoryIndex& index, std::vector<uint8_t> bytes)
{
    // The stream gets a pointer into the by-value parameter, which lives until the read is done
    // and leaves the caller's bytes untouched.
    VstMemoryStream stream(bytes.data(), int64_t(bytes.size()));
    return index.readFrom(&stream);
}

// Looks pairs up in the long and short name tables, then replaces a user name. {13, 9} has a known
// category and an unknown sub-category, so only the sub names are null; {21, 0} has an unknown
// category and loses all four.
TEST(PatchCategoryNames, TablesAndUserNames)
{
    const struct
    {
        int16_t category, sub;
        const char *name, *shortName, *subName, *subShort;
    } cases[] = {
        {13, 2, "Piano", "PNO", "A.Piano", "Ap"},
        {1, 3, "Favorites", "FAV", "Fav 2", "Fv2"},
        {13, 9, "Piano", "PNO", nullptr, nullptr},
        {-1, -1, "All", "All", "All", "All"},
        {21, 0, nullptr, nullptr, nullptr, nullptr},
        {7, 12, "Drum&Perc", "DRM", "Loops3", "LP3"},
        {0, 0, "-", "-", "-", "-"},
        {4, 7, "Brass", "BRS", "Tuba", "Tub"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.sub);
        const CategoryPair pair{c.category, c.sub};
        // Null is compared on its own, because a std::string must not be built from a null
        // pointer.
        const auto same = [](const char* got, const char* want)
        { return want ? got && std::string(got) == want : got == nullptr; };
        EXPECT_TRUE(same(getCategoryName(pair, false), c.name));
        EXPECT_TRUE(same(getCategoryName(pair, true), c.shortName));
        EXPECT_TRUE(same(getSubCategoryName(pair, false), c.subName));
        EXPECT_TRUE(same(getSubCategoryName(pair, true), c.subShort));
    }
    // User name 1 appears as sub-category 3, whose table name is Fav 2. The indexes 5 and -1 lie
    // outside the user names, and those calls must leave the others alone; sub-category 2 still
    // reads Fav 1.
    setUserSubCategoryName(1, "Concert");
    setUserSubCategoryName(5, "Ignored");
    setUserSubCategoryName(-1, "Ignored");
    EXPECT_STREQ(getSubCategoryName({1, 3}, false), "Concert");
    EXPECT_STREQ(getSubCategoryName({1, 3}, true), "Concert");
    EXPECT_STREQ(getSubCategoryName({1, 2}, false), "Fav 1");
    setUserSubCategoryName(1, "");
    EXPECT_STREQ(getSubCategoryName({1, 3}, false), "Fav 2");
}

TEST(PatchCategoryIndex, WritesHostOrderAndRefusesForeignOrShortFiles)
{
    VsPatchCategoryIndex index;
    EXPECT_TRUE(index.isEmpty());
    index.addEntry("Programs/Grand.fxp", {13, 2});
    index.addEntry("Programs/Pad.fxp", {18, 4});
    const std::vector<uint8_t> bytes = indexBytes(index);
    // The four-byte numbers after the tag are expected low byte first, which is the host's own
    // order on little-endian machines only.
    const std::vector<uint8_t> head = {'P', 'C', 'a', 't', 1, 0, 0, 0, 2, 0, 0, 0, 'P'};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 13), head);
    // A 12-byte head, then for each entry the name with one byte to end it and two 16-bit numbers:
    // 18 + 1 and 16 + 1 characters with 4 bytes each, 56 bytes in all.
    EXPECT_EQ(bytes.size(), 12u + 19 + 4 + 17 + 4);

    VsPatchCategoryIndex read;
    ASSERT_TRUE(readBytes(read, bytes));
    CategoryPair pair;
    EXPECT_TRUE(read.lookup("Programs/Pad.fxp", pair));
    EXPECT_EQ(pair.category, 18);
    EXPECT_EQ(pair.subCategory, 4);
    EXPECT_FALSE(read.lookup("Programs/Missing.fxp", pair));

    std::vector<uint8_t> swapped = bytes;
    std::reverse(swapped.begin(), swapped.begin() + 4);  // t a C P
    std::vector<uint8_t> newer = bytes;
    // Raises the number after the tag from 1 to 2, with everything else still valid.
    newer[4] = 2;
    std::vector<uint8_t> claimsMore = bytes;
    // Claims three entries where the data holds two, so the reader runs out of bytes in the third.
    claimsMore[8] = 3;
    std::vector<uint8_t> hugeCount = bytes;
    // Sets the count's high byte, which makes it 0x7F000002: far more entries than the few bytes
    // here can hold.
    hugeCount[11] = 0x7F;
    // Takes away the last byte of the last sub-category, so the final entry is incomplete though
    // its name is whole.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    for (const auto& bad : {swapped, newer, claimsMore, hugeCount, cut})
    {
        EXPECT_FALSE(readBytes(read, bad));
        // read still holds the two entries from the good bytes, so a refused file must not clear
        // or partly replace them.
        EXPECT_EQ(read.getCount(), 2);  // unchanged
    }
    // A name may end at a line feed, dropping a carriage return before it.
    std::vector<uint8_t> lines = {'P', 'C', 'a', 't', 1, 0, 0, 0, 1, 0, 0, 0, 'a', '\r', '\n', 5, 0, 1, 0};
    // The bytes after the line feed, 5 0 1 0, are the pair {5, 1}. Finding the entry under a plain
    // a shows that neither line-end byte stays in the name.
    ASSERT_TRUE(readBytes(read, lines));
    EXPECT_TRUE(read.lookup("a", pair));
    EXPECT_EQ(pair.category, 5);
}

TEST(PatchCategoryIndex, HasItsOwnClassAndClonesItsEntries)
{
    VsPatchCategoryIndex index;
    index.addEntry("Programs/Grand.fxp", {13, 2});
    EXPECT_STREQ(index.getClassName(), "VsPatchCategoryIndex");
    EXPECT_TRUE(index.isClass("VsPatchCategoryIndex"));
    // isClass accepts the object's own class alone, while isKindOf below also accepts the base.
    EXPECT_FALSE(index.isClass("CmObject"));
    EXPECT_TRUE(index.isKindOf("VsPatchCategoryIndex"));
    EXPECT_TRUE(index.isKindOf("CmObject"));

    CmRef<CmObject> clone = CmRef<CmObject>::adopt(index.clone());
    ASSERT_TRUE(clone);
    // Asserted before the static_cast, which would be undefined on an object of another class.
    ASSERT_TRUE(clone->isClass("VsPatchCategoryIndex"));
    auto* copy = static_cast<VsPatchCategoryIndex*>(clone.get());
    // Added after the cloning, so storage shared by the two would raise the copy's count to 2.
    index.addEntry("Programs/Pad.fxp", {18, 4});
    CategoryPair pair;
    ASSERT_TRUE(copy->lookup("Programs/Grand.fxp", pair));
    EXPECT_EQ(pair.subCategory, 2);
    EXPECT_EQ(copy->getCount(), 1) << "the clone holds its own entries";
}

// Content archives mounted in a plug-in file system with the cache as a
// listener; settings in a temporary folder.
class PatchCategoryCacheTest : public ::testing::Test
{
protected:
    // The cache joins the listeners before a test mounts anything, so it hears the mounts. The
    // program reader and the two static containers outlast a fixture: the old reader is kept for
    // TearDown, and the containers are emptied here so that no test sees another's programs or
    // reads.
    void SetUp() override
    {
        fs::create_directories(scratch.at("Prefs"));
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        // Cache files go to the settings folder, so the override keeps them inside the scratch
        // folder.
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        fileSystem = std::make_unique<FVstFileSystem>();
        fileSystem->getListeners().append(cache.get());
        FVstFileSystem::setGlobal(fileSystem.get());
        setActiveFileSystem(fileSystem.get());
        previousReader = VsPatchCategoryIndex::setProgramCategoryReader(&readProgram);
        programPairs().clear();
        readUrls().clear();
    }
    // Both global pointers are cleared before the file system they point at is destroyed.
    void TearDown() override
    {
        VsPatchCategoryIndex::setProgramCategoryReader(previousReader);
        setActiveFileSystem(nullptr);
        FVstFileSystem::setGlobal(nullptr);
        fileSystem.reset();
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }

    // The program reader the index's build asks: the pairs of programPairs
    // by path inside the archive; unknown programs cannot be read.
    static std::map<std::string, CategoryPair>& programPairs()
    {
        // Static because readProgram is handed over as a plain function pointer and has no fixture
        // to reach.
        static std::map<std::string, CategoryPair> pairs;
        return pairs;
    }
    static std::vector<std::string>& readUrls()
    {
        static std::vector<std::string> urls;
        return urls;
    }
    static bool readProgram(const VstPath& url, CategoryPair& pair)
    {
        const std::string text = url.getString() ? url.getString() : "";
        // Recorded before the lookup, so programs that cannot be read count as asked for too.
        readUrls().push_back(text);
        const std::string prefix = "archive://Grand/";
        const auto found =
            programPairs().find(text.substr(0, prefix.size()) == prefix ? text.substr(prefix.size()) : "");
        if (found == programPairs().end())
            return false;
        pair = found->second;
        return true;
    }

    // An archive holding a program (and the extra files) and, unless null,
    // an index naming it.
    std::string makeArchive(const VsPatchCategoryIndex* index, const std::vector<std::string>& extra = {})
    {
        const std::string work = scratch.at("work");
        // Starts from an empty folder, as whatever lies in it goes into the archive; files of an
        // earlier call would otherwise come along.
        fs::remove_all(work);
        fs::create_directories(work + "/Programs");
        std::ofstream(work + "/Programs/Grand.fxp", std::ios::binary) << "CcnK";
        for (const std::string& name : extra)
        {
            // An output stream does not create folders, so the parents of a nested name have to
            // exist first.
            fs::create_directories(fs::path(work + "/" + name).parent_path());
            std::ofstream(work + "/" + name, std::ios::binary) << "data";
        }
        if (index)
        {
            const std::vector<uint8_t> bytes = indexBytes(*index);
            std::ofstream(work + "/patchcategories.bin", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        // Every call writes the same file, so the tests unmount an earlier archive before they
        // make the next. The name also fixes the token Grand and the overlay folder content/Grand
        // beside the archive.
        const std::string path = scratch.at("content/Grand.kbw");
        fs::create_directories(scratch.at("content"));
        FNPath folder(FPath::kFolder);
        folder.fromNative(work.c_str());
        FNPath file(FPath::kFile);
        file.fromNative(path.c_str());
        auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&file));
        EXPECT_TRUE(archive->buildFromFolder(folder, FResourceArchive::kIncludeSubfolders, nullptr, nullptr));
        return path;
    }
    FString mount(const std::string& path)
    {
        FNPath file(FPath::kFile);
        file.fromNative(path.c_str());
        FString token;
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(fileSystem->mount(file, token, false));
        return token;
    }
    bool category(const char* url, CategoryPair& pair) { return cache->getCategory(pair, VstPath(url)); }
    // A file of the overlay folder beside the archive, dated time.
    void overlayFile(const std::string& name, fs::file_time_type time, const std::vector<uint8_t>& bytes = {'x'})
    {
        const std::string path = scratch.at("content/Grand/" + name);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The date is set after the temporary stream has closed the file; a write after it would
        // replace the date.
        fs::last_write_time(path, time);
    }
    static std::vector<std::string> names(const VsPatchCategoryIndex& index)
    {
        std::vector<std::string> list;
        for (int32_t i = 0; i < index.getCount(); ++i)
            list.push_back(index.getEntry(i).name);
        return list;
    }

    orvtest::TempFolder scratch;
    // Declared after scratch because members are initialized in order of declaration and this one
    // needs its path.
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    CmRef<VsPatchCategoryCache> cache = CmRef<VsPatchCategoryCache>::adopt(new VsPatchCategoryCache);
    std::unique_ptr<FVstFileSystem> fileSystem;
    VsPatchCategoryIndex::ProgramCategoryReader previousReader = nullptr;
};

// Mounts one archive three times, with the cache file missing, as new as the archive and older.
// The pair shows where an index came from: {13, 2} is in the archive, {3, 1} only in the cache
// file written by hand.
TEST_F(PatchCategoryCacheTest, MountLoadsThroughTheCacheFileAndUnmountDrops)
{
    VsPatchCategoryIndex index;
    index.addEntry("Programs/Grand.fxp", {13, 2});
    const std::string archive = makeArchive(&index);
    const FString token = mount(archive);
    ASSERT_TRUE(cache->hasIndex(token.text()));
    CategoryPair pair;
    const std::string url = std::string("archive://") + token.text() + "/Programs/Grand.fxp";
    EXPECT_TRUE(category(url.c_str(), pair));
    EXPECT_EQ(pair.category, 13);
    EXPECT_FALSE(category("archive://other/Programs/Grand.fxp", pair));
    EXPECT_FALSE(category("/native/Programs/Grand.fxp", pair));

    // The cache file now holds the index; one as new as the archive is used.
    const std::string cacheFile = VsPatchCategoryIndex::cacheFilePath(token.text());
    ASSERT_TRUE(fs::exists(cacheFile));
    VsPatchCategoryIndex changed;
    changed.addEntry("Programs/Grand.fxp", {3, 1});
    const std::vector<uint8_t> bytes = indexBytes(changed);
    std::ofstream(cacheFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Gives both files the same time, so the tie itself is tested: an equally old cache file still
    // counts as current.
    fs::last_write_time(cacheFile, fs::last_write_time(archive));
    ASSERT_TRUE(fileSystem->unmount(token.text()));
    EXPECT_FALSE(cache->hasIndex(token.text()));
    const FString again = mount(archive);
    EXPECT_TRUE(category((std::string("archive://") + again.text() + "/Programs/Grand.fxp").c_str(), pair));
    // The archive still says 13, so 3 can only come from the cache file.
    EXPECT_EQ(pair.category, 3);

    // An older cache file is deleted and rewritten from the archive.
    fs::last_write_time(cacheFile, fs::last_write_time(archive) - std::chrono::hours(1));
    ASSERT_TRUE(fileSystem->unmount(again.text()));
    const FString third = mount(archive);
    EXPECT_TRUE(category((std::string("archive://") + third.text() + "/Programs/Grand.fxp").c_str(), pair));
    EXPECT_EQ(pair.category, 13);
    // Reads the file on disk itself, because the lookup above would also succeed if the old {3, 1}
    // had been left there.
    VsPatchCategoryIndex rewritten;
    std::ifstream in(cacheFile, std::ios::binary);
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(readBytes(rewritten, stored));
    EXPECT_TRUE(rewritten.lookup("Programs/Grand.fxp", pair));
    EXPECT_EQ(pair.category, 13);
}

TEST_F(PatchCategoryCacheTest, IgnoresCreatedArchivesMissingIndexesAndOtherMessages)
{
    // The archive mounts normally but has no index, and building one is off by default, so the
    // cache has to stay empty.
    const FString token = mount(makeArchive(nullptr));
    EXPECT_FALSE(cache->hasIndex(token.text()));
    EXPECT_EQ(cache->getIndexCount(), 0);

    VsPatchCategoryIndex index;
    index.addEntry("Programs/Grand.fxp", {13, 2});
    ASSERT_TRUE(fileSystem->unmount(token.text()));
    const FString indexed = mount(makeArchive(&index));
    ASSERT_EQ(cache->getIndexCount(), 1);

    // The message names the archive indexed just above and says it is not mounted, but also
    // carries created. The count staying at 1 shows that such a message does not drop the index.
    CmRef<FMessage> created = CmRef<FMessage>::adopt(new FMessage(FVstFileSystem::kChangedMessage));
    created->setString("token", indexed.text());
    created->setInt("mounted", 0);
    created->setInt("created", 1);
    // The answer is 1 for a file system message even when it changes nothing, and 0 for a message
    // the cache does not know.
    EXPECT_EQ(cache->handleMessage(created.get()), 1);
    EXPECT_EQ(cache->getIndexCount(), 1);
    CmRef<FMessage> other = CmRef<FMessage>::adopt(new FMessage("Something Else"));
    EXPECT_EQ(cache->handleMessage(other.get()), 0);

    // The file system's end takes the cache off its listeners.
    CmRef<FMessage> killed = CmRef<FMessage>::adopt(new FMessage(FVstFileSystem::kKilledMessage));
    // Sent by hand while the file system still exists, so that its listener list can be looked at
    // afterwards.
    EXPECT_EQ(cache->handleMessage(killed.get()), 1);
    EXPECT_FALSE(fileSystem->getListeners().contains(cache.get()));
}

TEST_F(PatchCategoryCacheTest, BuildMissingIndexesTheProgramFilesIntoTheOverlayFolder)
{
    // Programs/Broken.fxp is left out on purpose, so the reader fails on it. Pad.FXP checks that
    // subfolders are searched and that the case of the extension does not matter.
    programPairs() = {{"Programs/Grand.fxp", {13, 2}}, {"Programs/Deep/Pad.FXP", {18, 4}}};
    const std::string archive =
        makeArchive(nullptr, {"Programs/Deep/Pad.FXP", "Programs/Broken.fxp", "Programs/Grand.fxb", "Grand.wav"});
    // Off by default: an archive without an index stays without one.
    EXPECT_FALSE(cache->getBuildMissing());
    FString token = mount(archive);
    ASSERT_STREQ(token.text(), "Grand");
    EXPECT_FALSE(cache->hasIndex("Grand"));
    ASSERT_TRUE(fileSystem->unmount("Grand"));

    cache->setBuildMissing(true);
    token = mount(archive);
    ASSERT_TRUE(cache->hasIndex("Grand"));
    const struct
    {
        const char* url;
        bool found;
        int16_t category, sub;
    } cases[] = {
        {"archive://Grand/Programs/Grand.fxp", true, 13, 2}, {"archive://Grand/Programs/Deep/Pad.FXP", true, 18, 4},
        {"archive://Grand/Programs/Broken.fxp", true, 0, 0},  // unreadable program: (0, 0)
        {"archive://Grand/Programs/Grand.fxb", false, 0, 0}, {"archive://Grand/Grand.wav", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        // Starts from values no case expects. A lookup that reports success without writing the
        // pair would go unnoticed for the unreadable program if the pair began as {0, 0}.
        CategoryPair pair{-5, -5};
        ASSERT_EQ(category(c.url, pair), c.found);
        if (c.found)
        {
            EXPECT_EQ(pair.category, c.category);
            EXPECT_EQ(pair.subCategory, c.sub);
        }
    }
    // One read each for Grand.fxp, Pad.FXP and Broken.fxp; asking for the .fxb or .wav file would
    // raise the count.
    EXPECT_EQ(readUrls().size(), 3u);

    // The index went to the overlay folder and the archive now reads it.
    const std::string written = scratch.at("content/Grand/patchcategories.bin");
    std::ifstream in(written, std::ios::binary);
    VsPatchCategoryIndex stored;
    // Reading the file back proves that it is a complete index, with the unreadable program among
    // its three entries.
    ASSERT_TRUE(readBytes(stored, std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {})));
    EXPECT_EQ(stored.getCount(), 3);
    FPath inside = FPath::FPathFromString("/patchcategories.bin", FPath::kFile);
    const FFileArchiveNode* node = fileSystem->getArchive("Grand")->findNode(inside);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->hasFlag(FFileArchiveNode::kLocal));

    // Mounted again, the overlay's index is loaded without building.
    cache->setBuildMissing(false);
    ASSERT_TRUE(fileSystem->unmount("Grand"));
    // Emptied after the first build, so the last check sees only reads made by the second mount.
    readUrls().clear();
    mount(archive);
    EXPECT_TRUE(cache->hasIndex("Grand"));
    EXPECT_TRUE(readUrls().empty());
}

TEST_F(PatchCategoryCacheTest, BuildFailsWithoutAMountedArchiveOrAWritableOverlayFolder)
{
    const std::string path = makeArchive(nullptr);
    FNPath file(FPath::kFile);
    file.fromNative(path.c_str());
    auto unmounted = CmRef<FResourceArchive>::adopt(new FResourceArchive(&file));
    // Opened but never mounted, so build gets a readable archive that the file system does not
    // know.
    ASSERT_TRUE(unmounted->open());
    // A plain file where the overlay folder belongs.
    std::ofstream(scratch.at("content/Grand"), std::ios::binary) << "x";
    mount(path);
    FResourceArchive* mounted = fileSystem->getArchive("Grand");

    const struct
    {
        FFileArchive* archive;
        int32_t entries;
    } cases[] = {{nullptr, 0}, {unmounted.get(), 0}, {mounted, 1}};
    for (const auto& c : cases)
    {
        VsPatchCategoryIndex index;
        // The old entry must be gone after each failed build. For null and for the unmounted
        // archive nothing replaces it; for the mounted one the program is still indexed in memory
        // and only storing the index fails, which leaves Programs/Grand.fxp. The reader has no
        // pair for that program here, so the test compares names alone.
        index.addEntry("Programs/Old.fxp", {1, 1});
        EXPECT_FALSE(index.build(c.archive, true));
        EXPECT_EQ(names(index),
                  c.entries ? std::vector<std::string>{"Programs/Grand.fxp"} : std::vector<std::string>{});
    }
    FPath inside = FPath::FPathFromString("/patchcategories.bin", FPath::kFile);
    // The failed write must not leave a node for an index that does not exist.
    EXPECT_EQ(mounted->findNode(inside), nullptr);
}

TEST_F(PatchCategoryCacheTest, LocallyChangedProgramsNeedAnIndexAsNewAsThey)
{
    // One base time for all files keeps the comparisons independent of how fast the test runs:
    // Older is an hour before it, Same exactly on it and Newer an hour after it.
    const auto indexTime = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    VsPatchCategoryIndex local;
    local.addEntry("Programs/Older.fxp", {13, 2});
    local.addEntry("Programs/Newer.fxp", {13, 3});
    const std::vector<uint8_t> localBytes = indexBytes(local);
    const struct
    {
        bool localIndex;
        std::vector<std::string> kept;
        bool cached;
    } cases[] = {
        {true, {"Programs/Grand.fxp", "Programs/Older.fxp", "Programs/Same.fxp", "Programs/Gone.fxp"}, true},
        // The archive's own index: every locally changed program goes, and
        // an index left empty is not kept.
        {false, {"Programs/Grand.fxp", "Programs/Gone.fxp"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.localIndex);
        // Without this the overlay index of the first round would still be there in the second,
        // which is about having none.
        fs::remove_all(scratch.at("content/Grand"));
        overlayFile("Programs/Older.fxp", indexTime - std::chrono::hours(1));
        overlayFile("Programs/Same.fxp", indexTime);
        overlayFile("Programs/Newer.fxp", indexTime + std::chrono::hours(1));
        if (c.localIndex)
            overlayFile("patchcategories.bin", indexTime, localBytes);
        // A cache file from the earlier round could otherwise supply the index in place of the
        // archive.
        fs::remove(VsPatchCategoryIndex::cacheFilePath("Grand"));
        // The archive carries the same two entries, Older and Newer. With the overlay index only
        // Newer is dropped and the cache keeps the rest; without it both are dropped, the index
        // ends up empty and hasIndex is false.
        mount(makeArchive(&local));

        // Prunes an index made by hand, apart from the one the cache loaded. With the overlay
        // index only Newer goes, so a program dated exactly like the index stays; without it
        // Older, Same and Newer all go. Grand exists in the archive alone and Gone nowhere, and
        // both stay, so pruning looks at local changes and not at whether a program exists.
        VsPatchCategoryIndex index;
        for (const char* name : {"Programs/Grand.fxp", "Programs/Older.fxp", "Programs/Same.fxp", "Programs/Newer.fxp",
                                 "Programs/Gone.fxp"})
            index.addEntry(name, {1, 1});
        index.pruneStale(fileSystem->getArchive("Grand"));
        EXPECT_EQ(names(index), c.kept);

        EXPECT_EQ(cache->hasIndex("Grand"), c.cached);
        CategoryPair pair;
        if (c.cached)
        {
            EXPECT_TRUE(category("archive://Grand/Programs/Older.fxp", pair));
            EXPECT_FALSE(category("archive://Grand/Programs/Newer.fxp", pair));
        }
        // The next round writes the archive file anew and mounts it under the same token.
        ASSERT_TRUE(fileSystem->unmount("Grand"));
    }
}

}  // namespace
