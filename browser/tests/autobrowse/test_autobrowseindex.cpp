// The auto-browse path index: the folder tree of native paths and archive
// URLs, the sorted file list, removal and moves, the filter match and the
// index file in a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "browser/autobrowse/autobrowseentry.h"
#include "browser/autobrowse/autobrowseindex.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/tests/autobrowse/categoryfilter.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "testsupport/tempfolder.h"

namespace
{

// Each test fills an AutoBrowseIndex through addPath and then reads it back two ways: by walking
// the folder tree from getRoot, and through the flat list from getEntries, which has to stay in
// step with that tree. Files carry an int32 value whose upper half is a category and lower half a
// subcategory, and folders keep a minimum and maximum of such values. The fixture gives a test its
// own scratch folder and index file, so saving, reloading and damaging that file stay local to the
// test. The helper functions turn literals into the path, URL and value types the index takes.
FNPath indexFilePath(const char* text, const FFileType& type)
{
    FNPath path = FNPath::FNPathFromNative(text, FPath::kFile);
    path.setFileType(type);
    return path;
}

// The kFolder form matters to the index: removePath then takes out the whole subtree, and movePath
// refuses such a path.
FNPath indexFolderPath(const char* text)
{
    return FNPath::FNPathFromNative(text, FPath::kFolder);
}

FUrl indexUrl(const char* text)
{
    return FUrl::FUrlFromText(text);
}

// Packs the category above bit 16, so categoryCode(3, 1) is 3 * 65536 + 1 = 196609. The
// subcategory must lie in 0 to 65535: a larger one would spill into the category bits, and -1
// would set every bit.
constexpr int32_t categoryCode(int32_t category, int32_t subCategory)
{
    return (category << 16) | subCategory;
}

using IndexCategoryFilter = autobrowsetest::CategoryFilter;

class AutoBrowseIndexTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes the framework skip the test body, so no test runs with an invalid
    // folder or a null index.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        index = std::make_unique<AutoBrowseIndex>(file().c_str());
    }
    // Gives the same path on each call, which lets a second AutoBrowseIndex in a test open what
    // the fixture's index has saved.
    std::string file() const { return folder.at(AutoBrowseIndex::kFileName); }

    // Must be declared before the index. Members are destroyed in reverse order, and the index
    // writes its file once more when it is destroyed, so the folder has to outlive it.
    orvtest::TempFolder folder{"orv_autobrowse_index_"};
    std::unique_ptr<AutoBrowseIndex> index;
};

}  // namespace

TEST_F(AutoBrowseIndexTest, NativeFilesBuildTheFolderChainWithRanges)
{
    index->addPath(indexFilePath("/Users/a/b/one.fxp", browserfiletypes::effectProgram()), categoryCode(3, 1));
    index->addPath(indexFilePath("/Users/a/b/two.fxp", browserfiletypes::effectProgram()), categoryCode(5, 2));
    index->addPath(indexFilePath("/Users/a/b/one.fxp", browserfiletypes::effectProgram()), 99);  // already there

    // The folder is found through a file that was never added, since only the parent part of the
    // path counts, and the different case shows that names are compared without regard to it.
    // Passing false keeps the lookup from creating folders.
    AutoBrowseFolderEntry* b =
        index->findFolderEntry(indexFilePath("/users/A/B/x.fxp", browserfiletypes::effectProgram()), false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getChildren().getCount(), 2);
    // The repeated add with 99 left no mark: 99 is below 196609, so it would have become the
    // minimum had it been taken.
    EXPECT_EQ(b->getMinValue(), categoryCode(3, 1));
    EXPECT_EQ(b->getMaxValue(), categoryCode(5, 2));
    // Ancestors keep the range they had when their own child was added.
    AutoBrowseFolderEntry* users = cmCast<AutoBrowseFolderEntry>(index->getRoot().getChildren().at(0));
    ASSERT_NE(users, nullptr);
    EXPECT_STREQ(users->getPath()->getName(), "Users");
    EXPECT_EQ(users->getMinValue(), AutoBrowseFolderEntry::kNoMinimum);
    EXPECT_EQ(index->getEntries().getCount(), 2);

    const AutoBrowseEntry* one =
        index->findEntry(indexFilePath("/Users/a/b/one.fxp", browserfiletypes::effectProgram()));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getValue(), categoryCode(3, 1));
    EXPECT_EQ(index->findFolderEntry(indexFilePath("/Other/x.fxp", browserfiletypes::effectProgram()), false), nullptr);
    EXPECT_EQ(index->getRoot().getChildren().getCount(), 1);  // the lookup made nothing
}

TEST_F(AutoBrowseIndexTest, ArchiveUrlsLieBelowOneProtocolEntryByHost)
{
    const FUrl top = indexUrl("archive://");
    // A URL without a host or path names the root itself, so even with creation allowed no child
    // appears. The child count of 1 further down depends on this.
    EXPECT_EQ(index->findFolderEntry(top, true), &index->getRoot());

    index->addPath(indexUrl("archive://HOSTA/Pianos/grand.zov"), 7);
    index->addPath(indexUrl("archive://hostb/upright.zov"), 8);
    index->addPath(indexUrl("archive://hostb"), 0);  // the archive is its host's folder

    AutoBrowseFolderEntry* archives = cmCast<AutoBrowseFolderEntry>(index->getRoot().getChildren().at(0));
    ASSERT_NE(archives, nullptr);
    EXPECT_EQ(index->getRoot().getChildren().getCount(), 1);
    const FUrl* archivesUrl = cmCast<FUrl>(archives->getPath());
    ASSERT_NE(archivesUrl, nullptr);
    EXPECT_TRUE(archivesUrl->getHost().isEmpty());
    ASSERT_EQ(archives->getChildren().getCount(), 2);
    EXPECT_EQ(index->getEntries().getCount(), 2);
    // The host-only add made neither a third file nor a second entry: the path still resolves to
    // the folder created for upright.zov.
    EXPECT_TRUE(index->findEntry(indexUrl("archive://hostb"))->isKindOf("AutoBrowseFolderEntry"));
    // The host keeps the spelling it was first added with, although the lookup below finds it in
    // lower case.
    EXPECT_STREQ(cmCast<FUrl>(cmCast<AutoBrowseEntry>(archives->getChildren().at(0))->getPath())->getHost().text(),
                 "HOSTA");

    AutoBrowseFolderEntry* pianos = index->findFolderEntry(indexUrl("archive://hosta/pianos/grand.zov"), false);
    ASSERT_NE(pianos, nullptr);
    EXPECT_EQ(pianos->getMinValue(), 7);
    EXPECT_NE(index->findEntry(indexUrl("archive://HOSTA/Pianos/grand.zov")), nullptr);
}

TEST_F(AutoBrowseIndexTest, RemovingTheLastFileRemovesTheEmptyChain)
{
    index->addPath(indexFilePath("/Music/keep.fxp", browserfiletypes::effectProgram()), 1);
    index->addPath(indexFilePath("/Music/x/y/z/gone.fxp", browserfiletypes::effectProgram()), 2);
    // This pointer is used again after the removals below. It stays valid because keep.fxp remains
    // in the folder, so the folder is not pruned as empty.
    AutoBrowseFolderEntry* music =
        index->findFolderEntry(indexFilePath("/Music/a.fxp", browserfiletypes::effectProgram()), false);
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(music->getChildren().getCount(), 2);

    index->removePath(indexFilePath("/Music/x/y/z/gone.fxp", browserfiletypes::effectProgram()));
    EXPECT_EQ(music->getChildren().getCount(), 1);
    // Deleting gone.fxp empties z, then y, then x, and each goes in turn. Pruning stops at Music,
    // which still holds a file.
    EXPECT_EQ(index->findFolderEntry(indexFilePath("/Music/x/a.fxp", browserfiletypes::effectProgram()), false),
              nullptr);
    EXPECT_EQ(index->getEntries().getCount(), 1);
    EXPECT_EQ(music->getMinValue(), 1);
    EXPECT_EQ(music->getMaxValue(), 1);

    // Removing a folder takes every file below it out of the list.
    index->addPath(indexFilePath("/Music/p/q/one.fxp", browserfiletypes::effectProgram()), 3);
    index->addPath(indexFilePath("/Music/p/two.fxp", browserfiletypes::effectProgram()), 4);
    // The list held three files before this call, and both one.fxp in the nested q and two.fxp
    // directly in p go, leaving keep.fxp.
    index->removePath(indexFolderPath("/Music/p/"));
    EXPECT_EQ(index->getEntries().getCount(), 1);
    index->removePath(indexFilePath("/Music/keep.fxp", browserfiletypes::effectProgram()));
    EXPECT_TRUE(index->getRoot().getChildren().isEmpty());
    // With its last child gone the root falls back to the two "no value" marks, so no stale range
    // survives.
    EXPECT_EQ(index->getRoot().getMinValue(), AutoBrowseFolderEntry::kNoMinimum);
    EXPECT_EQ(index->getRoot().getMaxValue(), AutoBrowseFolderEntry::kNoMaximum);
}

TEST_F(AutoBrowseIndexTest, MovesFilesOnlyAndLooksValuesUpByName)
{
    index->addPath(indexFilePath("/A/same.fxp", browserfiletypes::effectProgram()), 11);
    index->addPath(indexFilePath("/B/same.fxp", browserfiletypes::effectProgram()), 12);
    index->addPath(indexFilePath("/B/other.fxp", browserfiletypes::effectProgram()), 13);
    EXPECT_EQ(index->getEntries().getCount(), 3);
    // Only the file name counts here: the folder /C is not in the index and the case differs. With
    // two files of that name either value is a correct answer, so the test does not fix which one
    // wins.
    const int32_t same = index->valueOf("/C/SAME.fxp");
    EXPECT_TRUE(same == 11 || same == 12);
    EXPECT_EQ(index->valueOf("other.fxp"), 13);
    // An unknown name gives 0, which a caller cannot tell from a file stored with the value 0.
    EXPECT_EQ(index->valueOf("none.fxp"), 0);

    EXPECT_FALSE(index->movePath(indexFolderPath("/B/"), indexFolderPath("/D/")));
    EXPECT_FALSE(index->movePath(indexFilePath("/B/missing.fxp", browserfiletypes::effectProgram()),
                                 indexFilePath("/D/x.fxp", browserfiletypes::effectProgram())));
    // The target folder /D does not exist yet, so the move has to create it, and the value 13 must
    // travel with the file under its new name.
    EXPECT_TRUE(index->movePath(indexFilePath("/B/other.fxp", browserfiletypes::effectProgram()),
                                indexFilePath("/D/moved.fxp", browserfiletypes::effectProgram())));
    EXPECT_EQ(index->findEntry(indexFilePath("/B/other.fxp", browserfiletypes::effectProgram())), nullptr);
    const AutoBrowseEntry* moved = index->findEntry(indexFilePath("/D/moved.fxp", browserfiletypes::effectProgram()));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getValue(), 13);
    EXPECT_EQ(index->valueOf("moved.fxp"), 13);
}

TEST_F(AutoBrowseIndexTest, FilterMatchesByTypeAndCategory)
{
    index->addPath(indexFilePath("/F/piano.fxp", browserfiletypes::effectProgram()), categoryCode(2, 3));
    index->addPath(indexFilePath("/F/bank.fxb", browserfiletypes::effectBank()), 0);
    index->addPath(indexFilePath("/F/none.fxp", browserfiletypes::effectProgram()), 0);
    const AutoBrowseFolderEntry* f =
        index->findFolderEntry(indexFilePath("/F/a.fxp", browserfiletypes::effectProgram()), false);
    ASSERT_NE(f, nullptr);
    // The result is dereferenced below without a null check, so the names passed in must be among
    // the three files added above.
    auto entryNamed = [&](const char* name)
    { return index->findEntry(indexFilePath((std::string("/F/") + name).c_str(), browserfiletypes::effectProgram())); };

    // One filter setting and the matches expected from it. A category or subcategory of -1 accepts
    // any value.
    struct Case
    {
        int16_t category;
        int16_t subCategory;
        bool programs;  // the filter lists programs, else banks only
        bool piano, bank, none;
    };
    // piano.fxp holds category 2 and subcategory 3, so {2, 3} finds it and {2, 4} does not.
    // none.fxp holds 0, which counts as having no category, so it shows up only in the first row.
    const Case cases[] = {
        {-1, -1, true, true, false, true},   // any category: every listed type
        {2, -1, true, true, false, false},   // the main category
        {2, 3, true, true, false, false},    // and the subcategory
        {2, 4, true, false, false, false},   // another subcategory
        {0, -1, true, false, false, false},  // value 0 never has a category
        {5, -1, false, false, true, false},  // banks match whatever the category
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.subCategory);
        // A fresh filter for each row keeps the file type enabled in one row from carrying over
        // into the next.
        IndexCategoryFilter filter(c.category, c.subCategory);
        filter.setFileTypeEnabled(c.programs ? browserfiletypes::effectProgram() : browserfiletypes::effectBank(),
                                  true);
        EXPECT_EQ(entryNamed("piano.fxp")->matchesFilter(filter), c.piano);
        EXPECT_EQ(entryNamed("bank.fxb")->matchesFilter(filter), c.bank);
        EXPECT_EQ(entryNamed("none.fxp")->matchesFilter(filter), c.none);
        // The folder matches exactly when at least one of its three files does; in the {2, 4} row
        // none do, so the folder is rejected too.
        EXPECT_EQ(f->matchesFilter(filter), c.piano || c.bank || c.none);
    }
}

TEST_F(AutoBrowseIndexTest, SaveAndLoadRoundTripEntriesRangesAndFolders)
{
    index->addPath(indexFilePath("/S/t/one.fxp", browserfiletypes::effectProgram()), categoryCode(1, 2));
    index->addPath(indexFilePath("/S/t/two.fxp", browserfiletypes::effectProgram()), categoryCode(4, 0));
    index->addPath(indexUrl("archive://HOST/p/three.zov"), 6);
    ASSERT_TRUE(index->save());
    // The old index has to finish its last write before the new one reads the same file.
    index.reset();  // saves again on the way out

    AutoBrowseIndex loaded(file().c_str());
    ASSERT_TRUE(loaded.load());
    EXPECT_TRUE(loaded.load());  // only the first call reads
    // Still three entries after two load calls, so the second one did not append the contents
    // again.
    EXPECT_EQ(loaded.getEntries().getCount(), 3);
    const AutoBrowseFolderEntry* t =
        loaded.findFolderEntry(indexFilePath("/S/t/x.fxp", browserfiletypes::effectProgram()), false);
    ASSERT_NE(t, nullptr);
    // The range comes back with the folder: 65538 for category 1, subcategory 2, up to 262144 for
    // category 4, subcategory 0.
    EXPECT_EQ(t->getMinValue(), categoryCode(1, 2));
    EXPECT_EQ(t->getMaxValue(), categoryCode(4, 0));
    const AutoBrowseEntry* one = loaded.findEntry(indexFilePath("/S/t/one.fxp", browserfiletypes::effectProgram()));
    ASSERT_NE(one, nullptr);
    // The file list and the folder share one entry object.
    EXPECT_GE(loaded.getEntries().indexOf(one), 0);
    EXPECT_EQ(loaded.valueOf("three.zov"), 6);
    EXPECT_NE(loaded.findEntry(indexUrl("archive://HOST/p/three.zov")), nullptr);

    // Removal after a load keeps list and tree in step.
    loaded.removePath(indexFilePath("/S/t/one.fxp", browserfiletypes::effectProgram()));
    EXPECT_EQ(loaded.getEntries().getCount(), 2);
}

TEST_F(AutoBrowseIndexTest, DamagedFilesLoadFalseAndAreDeleted)
{
    index->addPath(indexFilePath("/S/one.fxp", browserfiletypes::effectProgram()), 1);
    ASSERT_TRUE(index->save());
    const auto size = std::filesystem::file_size(file());
    // More than 8 bytes makes the four lengths below distinct and each a real truncation: at 9
    // bytes they would be 0, 3, 4 and 8.
    ASSERT_GT(size, 8u);

    // The lengths cover an empty file, a cut within the first bytes, one in the middle and a
    // single missing byte at the end. The casts give all four the same type, which the braced list
    // needs.
    for (const uintmax_t keep : {uintmax_t(0), uintmax_t(3), size / 2, size - 1})
    {
        SCOPED_TRACE(keep);
        // The failed load of the previous round deleted the file, so a complete one must be
        // written before it is cut again.
        ASSERT_TRUE(index->save());
        std::filesystem::resize_file(file(), keep);
        AutoBrowseIndex damaged(file().c_str());
        EXPECT_FALSE(damaged.load());
        EXPECT_FALSE(std::filesystem::exists(file()));
        // Whatever was read before the damage was noticed must not remain: both the list and the
        // tree are empty after a failed load.
        EXPECT_EQ(damaged.getEntries().getCount(), 0);
        EXPECT_TRUE(damaged.getRoot().getChildren().isEmpty());
    }
    // A file that does not exist also makes load return false, the same answer as for a damaged
    // one.
    AutoBrowseIndex missing(folder.at("none.bin").c_str());
    EXPECT_FALSE(missing.load());
}
