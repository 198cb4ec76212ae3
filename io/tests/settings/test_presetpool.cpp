// The preset pool: lists by name and kind, the preset folder's files, the
// folder-backed lists in use, the start-up load with its fallbacks and the
// migration of the legacy binary store.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/presets/ffilepresetlist.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetlistownfile.h"
#include "io/settings/presets/fpresetpool.h"
#include "io/streams/ffilestream.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/files/platformfolders.h"

namespace
{

using namespace nativetest;

// Creates the first `allowed` files as the native file system does; every
// later one writes to /dev/full, so its flush finds the disk full.
class FillingFileSystem : public FNFileSystem
{
public:
    // With 1 the first file is a real one and the second meets the full disk; with 0 the very
    // first one does.
    explicit FillingFileSystem(int32_t allowed) : allowed(allowed) {}

    // The native file system opens the file first in either case, so a path that it refuses gives
    // null here too, and such a refusal uses up none of the allowed files.
    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override
    {
        FStream* real = FNFileSystem::createFile(path, openFlags, error);
        // For a null stream the left side of || ends the test before the decrement. Starting from
        // 1, the first success compares 1 with 0 and leaves 0; the second compares 0 with 0,
        // leaves -1 and goes on below.
        if (!real || allowed-- > 0)
            return real;
        // Only the stream is exchanged: the path has been opened as usual, and the real stream is
        // closed here because the caller will not receive it.
        FNFileSystem::closeStream(real);
        auto* stream = new FFileStream(openFlags);
        // The stream is buffered, so opening it and writing a short text raise no error yet. A
        // writer that did not look at the result of its flush or close would take the file for
        // complete.
        if (stream->openBuffered("/dev/full", "wb") != 0)
        {
            // The stream has not been handed out yet, so the reference made by new is given back
            // here.
            stream->release();
            return nullptr;
        }
        return stream;
    }

private:
    // The real files still to be handed out; it drops below zero with the first file that goes to
    // the full disk.
    int32_t allowed;
};

// The loop stays within getCount(), because getName() answers null for an index out of range and a
// std::string cannot be made from null.
std::vector<std::string> namesOf(FPresetList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.getCount(); ++i)
        names.push_back(list.getName(i));
    return names;
}

// The pool's lists as "name:kind".
std::vector<std::string> listsOf(const FPresetPool& pool)
{
    // The order is that of the pool's own list, and the tests compare it too: it shows which list
    // was made or loaded first.
    std::vector<std::string> lists;
    for (const CmLinkedList::Node* node = pool.getLists().getHead(); node; node = node->next)
    {
        FPresetList* list = static_cast<FPresetList*>(node->element);
        // A name without text is shown as empty. An in-memory list "Ram" gives "Ram:0", an
        // own-file list "Themes" gives "Themes:1".
        lists.push_back(std::string(list->getListName().text() ? list->getListName().text() : "") + ":" +
                        std::to_string(list->getKind()));
    }
    return lists;
}

// Passing false for modifiable makes the preset a supplied one, which saving leaves out.
void addText(FPresetList& list, const char* name, const char* text, bool modifiable = true)
{
    // The list takes over the reference made by new, so nothing is released here. The index -1
    // appends. The result is not looked at, so this is meant for in-memory and own-file lists,
    // which accept an append.
    list.add(new CmString(text), name, modifiable, -1);
}

// The settings folder and the bundle's "Contents" folder point into a
// scratch folder.
class PresetPoolTest : public ::testing::Test
{
protected:
    // Neither "Settings/Presets" nor "Contents/Presets" is made here. A test therefore begins like
    // a first start without supplied presets and adds just the folders and files that its case
    // needs.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("Settings"));
        fs::create_directories(scratch.at("Contents"));
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        // Without the two overrides, load() and save() would work on the real settings and bundle
        // folders of whoever runs the tests.
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Settings").c_str());
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, scratch.at("Contents").c_str());
    }
    // The overrides belong to the process, not to the fixture, and would point later tests at a
    // scratch folder that is gone. The test framework also calls this when an ASSERT in SetUp()
    // failed, so stop() may follow a start() that did not succeed.
    void TearDown() override
    {
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
    }

    // This builds the path only. The folder need not exist, and some tests check that it still
    // does not after a save.
    FNPath folder(const std::string& name) { return nativePath(scratch.at(name), FPath::kFolder); }
    std::string file(const std::string& name) const { return readFile(scratch.at(name)); }
    bool exists(const std::string& name) const { return fs::exists(scratch.at(name)); }

    // A pool with the in-memory list "Ram" (two user presets and a supplied
    // one) and the own-file list "Themes".
    static void fill(FPresetPool& pool)
    {
        // getList() makes the list on the first call and the pool keeps it, so callers do not
        // release the pointer.
        FPresetList* ram = pool.getList("Ram", false);
        addText(*ram, "r1", "one");
        // The supplied preset stands between the two user presets on purpose: when saving leaves
        // it out, "r2" moves from index 2 to index 1.
        addText(*ram, "supplied", "factory", false);
        addText(*ram, "r2", "two");
        addText(*pool.getList("Themes", true), "dark", "black");
    }

    // This has to stay above config, whose initializer calls scratch.at(). Members are made in the
    // order of their declaration and destroyed in reverse, so config also goes before the folder
    // does.
    ScratchFolder scratch;
    ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("Config")};
};

// The kind asked for matters only when a list has to be made. "Themes" exists as an own-file list,
// so asking for it as an in-memory one returns the same object and leaves its kind alone.
TEST_F(PresetPoolTest, ListsAreFoundByNameWhateverTheirKind)
{
    FPresetPool pool;
    FPresetList* themes = pool.getList("Themes", true);
    EXPECT_EQ(themes->getKind(), FPresetList::kOwnFile);
    EXPECT_EQ(pool.getList("Themes", false), themes);
    EXPECT_EQ(pool.getPresetList("Themes", 0, nullptr), themes);
    FPresetList* ram = pool.getPresetList("Ram", 0, nullptr);
    EXPECT_EQ(ram->getKind(), FPresetList::kInMemory);
    EXPECT_EQ(pool.getPresetList("Own", 1, nullptr)->getKind(), FPresetList::kOwnFile);
    EXPECT_EQ(listsOf(pool), (std::vector<std::string>{"Themes:1", "Ram:0", "Own:1"}));
}

TEST_F(PresetPoolTest, SavedListsLoadBackAndMergeByName)
{
    FPresetPool pool;
    fill(pool);
    FNPath presets = folder("Presets");
    ASSERT_TRUE(pool.saveToFolder(presets));
    // In-memory lists share "RAMPresets.xml", while an own-file list gets a file of its own, named
    // after the list.
    EXPECT_EQ(listFolder(scratch.at("Presets")), (std::vector<std::string>{"RAMPresets.xml", "Themes.pxml"}));
    // rfind() with the start position 0 can match only at the beginning, so this is a test for a
    // prefix. The lines of the file end in a carriage return alone.
    EXPECT_EQ(file("Presets/RAMPresets.xml").rfind("<Presets>\r", 0), 0u);
    EXPECT_EQ(file("Presets/RAMPresets.xml").find("Themes"), std::string::npos) << "own-file lists stay apart";

    FPresetPool back;
    ASSERT_TRUE(back.loadFromFolder(presets));
    // "Ram" comes first because "RAMPresets.xml" is read before the own-file lists.
    EXPECT_EQ(listsOf(back), (std::vector<std::string>{"Ram:0", "Themes:1"}));
    FPresetList* ram = back.getList("Ram", false);
    EXPECT_EQ(namesOf(*ram), (std::vector<std::string>{"r1", "r2"})) << "supplied presets are not stored";
    const CmString* text = CmString::asString(*ram->getObject(1));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text(), "two");

    // A name stored both ways ends up as one list with both lists' presets.
    FPresetPool other;
    // The same name is an own-file list in this pool, so it is saved as "Ram.pxml" and can lie
    // beside "RAMPresets.xml" in one folder.
    addText(*other.getList("Ram", true), "from own file", "x");
    FNPath elsewhere = folder("Elsewhere");
    ASSERT_TRUE(other.saveToFolder(elsewhere));
    fs::copy_file(scratch.at("Elsewhere/Ram.pxml"), scratch.at("Presets/Ram.pxml"));
    FPresetPool merged;
    ASSERT_TRUE(merged.loadFromFolder(presets));
    // "RAMPresets.xml" makes the list, so it is an in-memory one. "Ram.pxml" then finds the name
    // taken, and its preset is appended after "r2" without changing the kind.
    EXPECT_EQ(namesOf(*merged.getList("Ram", false)), (std::vector<std::string>{"r1", "r2", "from own file"}));
    EXPECT_EQ(merged.getList("Ram", false)->getKind(), FPresetList::kInMemory);
}

TEST_F(PresetPoolTest, NothingIsWrittenForAnEmptyPoolAndNothingLoadsWithoutRamPresets)
{
    FPresetPool pool;
    FNPath presets = folder("Presets");
    // Having nothing to write counts as success, whereas finding nothing to read counts as
    // failure. The second answer lets a caller turn to another source.
    EXPECT_TRUE(pool.saveToFolder(presets));
    EXPECT_FALSE(exists("Presets"));
    EXPECT_FALSE(pool.loadFromFolder(presets));
    EXPECT_TRUE(pool.getLists().isEmpty());
}

TEST_F(PresetPoolTest, AFailedListWriteKeepsTheOldFileAndReportsIt)
{
    // The device is a feature of the platform and may be absent or closed to this user; without it
    // the write could not be made to fail.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    FPresetPool pool;
    fill(pool);
    FNPath presets = folder("Presets");
    ASSERT_TRUE(pool.saveToFolder(presets));
    // Both files are remembered as the first save left them, to tell afterwards which of them the
    // second save replaced.
    const std::string themes = file("Presets/Themes.pxml");
    const std::string ram = file("Presets/RAMPresets.xml");

    // Both lists change, so a completed write of either one would show in its file.
    addText(*pool.getList("Themes", true), "light", "white");
    addText(*pool.getList("Ram", false), "r3", "three");
    {
        // "RAMPresets.xml" is written, then the disk is full.
        Installed<FillingFileSystem> filling(1);
        // Success is reported for the save as a whole but files are replaced one by one: a single
        // failed list makes the result false although "RAMPresets.xml" is already the new one.
        EXPECT_FALSE(pool.saveToFolder(presets));
    }
    // The old bytes are still there, so the failed write did not reach the stored file.
    EXPECT_EQ(file("Presets/Themes.pxml"), themes);
    EXPECT_NE(file("Presets/RAMPresets.xml"), ram);
    // The listing also proves that the failed write left no partial file beside the two stored
    // ones.
    EXPECT_EQ(listFolder(scratch.at("Presets")), (std::vector<std::string>{"RAMPresets.xml", "Themes.pxml"}));
}

TEST_F(PresetPoolTest, OwnFileListsWithNothingToStoreOrNoFileNameAreNotWritten)
{
    FPresetPool pool;
    fill(pool);
    FNPath presets = folder("Presets");
    ASSERT_TRUE(pool.saveToFolder(presets));
    ASSERT_TRUE(exists("Presets/Themes.pxml"));

    // The user deleted every theme: the file goes with them.
    ASSERT_TRUE(pool.getList("Themes", true)->remove(0));
    // Removing the file is part of a successful save. If the old file stayed, the next load would
    // bring the deleted theme back.
    EXPECT_TRUE(pool.saveToFolder(presets));
    EXPECT_FALSE(exists("Presets/Themes.pxml"));

    // getList() takes this name without complaint; the save is what refuses it. As a file name it
    // would lead out of "Presets" into the folder above.
    addText(*pool.getList("../evil", true), "p", "x");
    EXPECT_FALSE(pool.saveToFolder(presets));
    // This lists the parent folder, which is where a file for "../evil" would have landed.
    EXPECT_EQ(listFolder(scratch.path()), (std::vector<std::string>{"Config", "Contents", "Presets", "Settings"}));
    // The refused list does not keep the in-memory lists from having their file.
    EXPECT_EQ(listFolder(scratch.at("Presets")), std::vector<std::string>{"RAMPresets.xml"});
}

TEST_F(PresetPoolTest, FolderListsAreSharedWhileInUseAndReadAfreshAfterwards)
{
    FPresetPool& pool = FPresetPool::instance();
    // The program-wide pool outlives this test and may already hold folder-backed lists, so the
    // counts below are compared with this start value and not with zero.
    const int32_t cached = pool.getFileLists().getCount();
    FPresetList* first = pool.getPresetList("KeyCommands", 2, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getKind(), FPresetList::kFolder);
    FPresetList* second = pool.getPresetList("KeyCommands", 2, nullptr);
    EXPECT_EQ(second, first);
    // There are two users and two references. The pool's own entry is not counted as one, or the
    // list could not go when its last user lets go.
    EXPECT_EQ(first->getRefCount(), 2);
    // Found by name alone while in use, whatever the folder asked for.
    FNPath parent = folder("Elsewhere");
    // The parent folder given here has no effect, as the list in use already has its folder. It
    // takes effect for "Layouts" below, which nobody is using yet.
    FPresetList* third = pool.getPresetList("KeyCommands", 2, &parent);
    EXPECT_EQ(third, first);
    // This gives back the third use and leaves the two of first and second.
    third->releaseFromUse();

    CmString* content = new CmString("bindings");
    // The preset becomes index 0 of an empty list, and its file is written at once, without any
    // saveToFolder().
    ASSERT_EQ(first->add(content, "Default", true, -1), 0);
    // A folder-backed list leaves the caller's reference alone even when it accepts the preset.
    // This differs from the lists filled by addText(), which take the reference over.
    content->release();
    EXPECT_TRUE(exists("Settings/Presets/KeyCommands/Default.xml"));
    EXPECT_EQ(pool.getFileLists().getCount(), cached + 1);

    first->releaseFromUse();
    EXPECT_EQ(pool.getFileLists().getCount(), cached + 1);
    // With this the count reaches zero. first, second and third name the same list, so none of
    // them may be used from here on.
    second->releaseFromUse();
    EXPECT_EQ(pool.getFileLists().getCount(), cached) << "the last user let it go";

    // The file is placed directly on disk while nobody uses the list, so only a list that reads
    // the folder again can know of it.
    writeFile(scratch.at("Settings/Presets/KeyCommands/Late.xml"), "<KeyCommandsPreset>\r</KeyCommandsPreset>\r");
    FFilePresetList* fresh = static_cast<FFilePresetList*>(pool.getPresetList("KeyCommands", 2, nullptr));
    ASSERT_NE(fresh, nullptr);
    // The new list could happen to get the address of the old one, so comparing pointers would
    // prove nothing. An unscanned list shows that no earlier reading of the folder was kept.
    EXPECT_FALSE(fresh->isScanned());
    EXPECT_EQ(fresh->getRefCount(), 1);
    fresh->releaseFromUse();
    EXPECT_EQ(pool.getFileLists().getCount(), cached);

    // A list under a given folder, and names that are no folder names.
    FPresetList* under = pool.getPresetList("Layouts", 2, &parent);
    ASSERT_NE(under, nullptr);
    // "Presets" is put between the parent given and the list's name. The path is
    // reference-counted, hence made with new and released after the comparison.
    FNPath* expected = new FNPath(nativePath(scratch.at("Elsewhere/Presets/Layouts"), FPath::kFolder));
    EXPECT_TRUE(static_cast<FFilePresetList*>(under)->getFolder()->isEqual(*expected));
    expected->release();
    under->releaseFromUse();
    // A folder-backed list needs its folder from the start, so a bad name is refused as soon as it
    // is asked for. An own-file list with such a name is refused only when it is saved.
    for (const char* name : {"../evil", "", ".."})
        EXPECT_EQ(pool.getPresetList(name, 2, nullptr), nullptr) << name;
}

// A legacy store: int16 mode, int32 count, then the class-tagged lists, in
// the byte order given by swap (1: most significant byte first).
std::string legacyStore(int16_t swap, int16_t mode, FPresetList* first, FPresetList* second)
{
    FMemoryStream stream;
    // The flag has to be set before the first write, since it governs the header and the lists
    // alike. With 1 the count 2 is stored as 00 00 00 02, with 0 as 02 00 00 00.
    stream.setSwapFlag(swap);
    // The archive writes to the same stream, so the lists follow directly after the six bytes of
    // mode and count.
    FNewArchive archive(&stream, true);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string.
    EXPECT_TRUE(stream.writeInt16(mode));
    // The count has to match the number of writeObject() calls below.
    EXPECT_TRUE(stream.writeInt32(2));
    EXPECT_TRUE(archive.writeObject(first));
    EXPECT_TRUE(archive.writeObject(second));
    // The bytes are copied here because the stream and its memory end with this function.
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// Holds one reference to each list for a whole test. Writing a store does not use the lists up, so
// several stores can be made from one pair, and the destructor also runs when an ASSERT leaves the
// test early.
struct LegacyLists
{
    LegacyLists()
    {
        factory = new FPresetList("Factory");
        addText(*factory, "grand", "g");
        addText(*factory, "upright", "u");
        other = new FPresetList("Other");
        addText(*other, "o", "o");
    }
    ~LegacyLists()
    {
        factory->release();
        other->release();
    }
    FPresetList* factory;
    FPresetList* other;
};

TEST_F(PresetPoolTest, TheLegacyStoreMigratesInEitherByteOrder)
{
    LegacyLists legacy;
    // Six stores are read, and the reader is not told the order. In mode 0 the first two bytes are
    // the same either way, so the count has to decide: 2 taken the wrong way round is 33554432.
    for (int16_t mode : {0, 1, 2})
        for (int16_t swap : {0, 1})
        {
            const std::string bytes = legacyStore(swap, mode, legacy.factory, legacy.other);
            FMemoryStream stream;
            stream.write(bytes.data(), int64_t(bytes.size()));
            stream.rewind();
            FPresetPool pool;
            // A list of the same name is there beforehand, so the store has to be merged into it:
            // "existing" stays first and the two read presets follow.
            addText(*pool.getList("Factory", false), "existing", "e");
            EXPECT_TRUE(pool.readLegacyStore(stream)) << "mode " << mode << " order " << swap;
            EXPECT_EQ(listsOf(pool), (std::vector<std::string>{"Factory:0", "Other:0"})) << mode << "/" << swap;
            EXPECT_EQ(namesOf(*pool.getList("Factory", false)),
                      (std::vector<std::string>{"existing", "grand", "upright"}))
                << "mode " << mode << " order " << swap;
        }

    // Six bytes that are no store in either order, and a store cut short.
    FMemoryStream garbage;
    // Equal bytes read the same in both orders. The mode would be 32639 and the count 2139062143,
    // so trying the other order does not help.
    garbage.write("\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f", 8);
    garbage.rewind();
    FPresetPool refused;
    EXPECT_FALSE(refused.readLegacyStore(garbage));
    const std::string bytes = legacyStore(1, 0, legacy.factory, legacy.other);
    FMemoryStream cut;
    // The three missing bytes belong to "Other", which was written second; "Factory" is complete
    // before the error.
    cut.write(bytes.data(), int64_t(bytes.size()) - 3);
    cut.rewind();
    FPresetPool partial;
    EXPECT_FALSE(partial.readLegacyStore(cut));
    EXPECT_EQ(namesOf(*partial.getList("Factory", false)), (std::vector<std::string>{"grand", "upright"}))
        << "what was read before the error stays";
}

TEST_F(PresetPoolTest, LoadMigratesTheLegacyStoreOnceWhenNoFolderLoads)
{
    LegacyLists legacy;
    // Neither presets folder exists, so load() gets as far as this file in the bundle's folder.
    writeFile(scratch.at("Contents/Presets2.bin"), legacyStore(1, 0, legacy.factory, legacy.other));
    FPresetPool pool;
    EXPECT_TRUE(pool.load());
    EXPECT_EQ(listsOf(pool), (std::vector<std::string>{"Factory:0", "Other:0"}));
    EXPECT_FALSE(exists("Contents/Presets2.bin")) << "read without error, so removed";
    // With the store removed, the migrated lists live in memory until this save gives them a file.
    // The next pool then reads that file and needs no store.
    EXPECT_TRUE(pool.save());
    EXPECT_TRUE(exists("Settings/Presets/RAMPresets.xml"));

    FPresetPool next;
    EXPECT_TRUE(next.load());
    EXPECT_EQ(namesOf(*next.getList("Factory", false)), (std::vector<std::string>{"grand", "upright"}));

    // A store that cannot be read whole stays on disk.
    fs::remove_all(scratch.at("Settings/Presets"));
    // The saved folder had to go first, because it would have loaded and the store would not have
    // been looked at. This store uses the other byte order.
    const std::string bytes = legacyStore(0, 0, legacy.factory, legacy.other);
    writeFile(scratch.at("Contents/Presets2.bin"), bytes.substr(0, bytes.size() - 5));
    FPresetPool broken;
    // The result is false for a store that ends early, even if some of its lists could be read,
    // and the file remains for another attempt.
    EXPECT_FALSE(broken.load());
    EXPECT_TRUE(exists("Contents/Presets2.bin"));
}

TEST_F(PresetPoolTest, TheFirstStartCopiesTheBundlesPresetsOnce)
{
    FPresetPool supplied;
    addText(*supplied.getList("Factory", false), "grand", "g");
    addText(*supplied.getList("Themes", true), "dark", "d");
    FNPath bundle = folder("Contents/Presets");
    ASSERT_TRUE(supplied.saveToFolder(bundle));
    // The subfolder belongs to a folder-backed list. It is copied with the rest but does not show
    // up among the pool's lists, as such lists are made on request.
    fs::create_directories(scratch.at("Contents/Presets/KeyCommands"));
    writeFile(scratch.at("Contents/Presets/KeyCommands/Default.xml"), "<KeyCommandsPreset>\r</KeyCommandsPreset>\r");

    FPresetPool first;
    EXPECT_TRUE(first.load());
    EXPECT_EQ(listFolder(scratch.at("Settings/Presets")),
              (std::vector<std::string>{"KeyCommands", "RAMPresets.xml", "Themes.pxml"}));
    EXPECT_TRUE(exists("Settings/Presets/KeyCommands/Default.xml")) << "all levels are copied";
    EXPECT_EQ(listsOf(first), (std::vector<std::string>{"Factory:0", "Themes:1"}));

    // The second start loads the user's folder as it is and copies nothing.
    fs::remove(scratch.at("Settings/Presets/Themes.pxml"));
    // The two changes pull in opposite ways: copying again would bring "Themes.pxml" back and add
    // "New.pxml", so either file would betray it.
    writeFile(scratch.at("Contents/Presets/New.pxml"), "x");
    FPresetPool second;
    EXPECT_TRUE(second.load());
    // The deleted list stays deleted, because a user folder that has "RAMPresets.xml" is taken as
    // it stands.
    EXPECT_EQ(listsOf(second), std::vector<std::string>{"Factory:0"});
    EXPECT_FALSE(exists("Settings/Presets/Themes.pxml"));
    EXPECT_FALSE(exists("Settings/Presets/New.pxml"));
}

TEST_F(PresetPoolTest, AUserFolderWithoutRamPresetsLoadsTheBundleAndKeepsTheUsersLists)
{
    FPresetPool supplied;
    addText(*supplied.getList("Factory", false), "grand", "g");
    FNPath bundle = folder("Contents/Presets");
    ASSERT_TRUE(supplied.saveToFolder(bundle));
    FPresetPool mine;
    addText(*mine.getList("Mine", true), "user preset", "u");
    FNPath user = folder("Settings/Presets");
    ASSERT_TRUE(mine.saveToFolder(user));
    // fs::remove() does not fail for a file that is missing, so it does not matter whether a pool
    // with own-file lists alone writes this one.
    fs::remove(scratch.at("Settings/Presets/RAMPresets.xml"));
    const std::string users = file("Settings/Presets/Mine.pxml");

    FPresetPool pool;
    EXPECT_TRUE(pool.load());
    // The bundle's list stands before the user's, so the bundle was read first and the user's
    // own-file lists were added to it.
    EXPECT_EQ(listsOf(pool), (std::vector<std::string>{"Factory:0", "Mine:1"}));
    EXPECT_TRUE(pool.save());
    EXPECT_EQ(file("Settings/Presets/Mine.pxml"), users) << "written back unchanged";
    // From now on the user folder has its own "RAMPresets.xml", so later loads can take it without
    // the bundle.
    EXPECT_TRUE(exists("Settings/Presets/RAMPresets.xml"));
}

// ----- the files' stored form -------------------------------------------------------------

// The plain document that earlier versions wrote: the object under
// objectName directly below the root element "Presets".
std::string plainForm(const char* objectName, CmObject* object)
{
    // adopt() takes over the reference made by new, so the tree goes when the function ends. The
    // object remains the caller's; the test passes objects that live on its stack.
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    tree->setObject(objectName, object, 0);
    FMemoryStream stream;
    {
        // The archive ends with this block, before the stream's bytes are taken.
        FXmlArchive archive(&stream, true);
        archive.writeAttributes("Presets", tree.get());
    }
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// The in-memory list "Ram" (r1 "one", r2 "two", and the sub-list "Soft" with
// s1 "two") and the own-file list "Themes" (dark "black").
const char* const kPoolDocument = R"(<Presets>
   <rootObjects>
      <root name="Pool">
         <list name="Lists" type="list">
            <item>
               <string name="ID" value="Ram"/>
               <list name="Presets" type="list">
                  <item>
                     <string name="Name" value="r1"/>
                     <obj class="CmString" name="Object" ID="3">
                        <string name="s" value="one"/>
                     </obj>
                     <int name="Unrenamed" value="1"/>
                  </item>
                  <item>
                     <string name="Name" value="r2"/>
                     <obj name="Object" ID="9"/>
                  </item>
               </list>
               <list name="SubLists" type="list">
                  <item>
                     <string name="ID" value="Soft"/>
                     <list name="Presets" type="list">
                        <item>
                           <string name="Name" value="s1"/>
                           <obj name="Object" ID="9"/>
                        </item>
                     </list>
                  </item>
               </list>
            </item>
         </list>
      </root>
   </rootObjects>
   <obj class="CmString" ID="9">
      <string name="s" value="two"/>
   </obj>
</Presets>
)";

// The root is the list itself, without the "Lists" level of the pool's document, and its object is
// defined right where it is used.
const char* const kListDocument = R"(<Presets>
   <rootObjects>
      <root name="PresetList">
         <string name="ID" value="Themes"/>
         <list name="Presets" type="list">
            <item>
               <string name="Name" value="dark"/>
               <obj class="CmString" name="Object" ID="1">
                  <string name="s" value="black"/>
               </obj>
            </item>
         </list>
      </root>
   </rootObjects>
</Presets>
)";

// The text of a preset's object; "" when it holds none.
std::string textOf(FPresetList& list, int32_t index)
{
    // asString() takes a reference, so a null object has to be sorted out first. An object of
    // another class gives "" as well.
    CmObject* object = list.getObject(index);
    const CmString* text = object ? CmString::asString(*object) : nullptr;
    return text && text->text() ? text->text() : "";
}

// "list: preset=text ..." for every list of the pool, sub-lists after their
// list as "list/sub".
std::string contentOf(FPresetList& list, const std::string& prefix)
{
    // The function calls itself for sub-lists. "Ram" with an empty prefix gives "Ram: r1=one
    // r2=two"; "Soft" is then called with the prefix "Ram/" and adds " | Ram/Soft: s1=two".
    std::string out = prefix + (list.getListName().text() ? list.getListName().text() : "") + ":";
    for (int32_t i = 0; i < list.getCount(); ++i)
        out += " " + std::string(list.getName(i)) + "=" + textOf(list, i);
    for (int32_t i = 0; i < list.getSubListCount(); ++i)
        out += " | " + contentOf(*list.getSubList(i),
                                 prefix + (list.getListName().text() ? list.getListName().text() : "") + "/");
    return out;
}

std::vector<std::string> contentOf(const FPresetPool& pool)
{
    std::vector<std::string> lists;
    for (const CmLinkedList::Node* node = pool.getLists().getHead(); node; node = node->next)
        lists.push_back(contentOf(*static_cast<FPresetList*>(node->element), ""));
    return lists;
}

TEST_F(PresetPoolTest, FilesHoldTheirTreesAsRootsAndTheEarlierPlainFormStillLoads)
{
    // The pool and the list the two documents hold, for the plain form.
    FPresetPool ramPool;
    // The same content is built by calls here, so both forms can be compared with one expected
    // text.
    FPresetList* ram = ramPool.getList("Ram", false);
    addText(*ram, "r1", "one");
    addText(*ram, "r2", "two");
    addText(*ram->addSubList("Soft"), "s1", "two");
    FPresetListOwnFile themes("Themes");
    addText(themes, "dark", "black");

    struct Case
    {
        const char* file;
        const char* root;
        // In the pool's document the text "two" is stored once, as object 9 behind the roots,
        // while r2 and s1 only name its ID. Loading therefore has to resolve references that come
        // before the definition.
        const char* document;
        CmObject* object;
        std::vector<std::string> content;
    } cases[] = {
        {"RAMPresets.xml", "Pool", kPoolDocument, &ramPool, {"Ram: r1=one r2=two | Ram/Soft: s1=two"}},
        {"Themes.pxml", "PresetList", kListDocument, &themes, {"Themes: dark=black"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string stored = std::string("Settings/Presets/") + c.file;
        fs::create_directories(scratch.at("Settings/Presets"));
        const std::string plain = plainForm(c.root, c.object);
        // This makes sure that plainForm() really gives the earlier layout; otherwise the loop
        // below would test the root form twice.
        ASSERT_EQ(plain.rfind(std::string("<Presets>\r   <obj class=\""), 0), 0u);
        // Both documents go through the same steps, four runs in all. The literal has line feeds
        // and the plain form carriage returns, so the reader has to accept both.
        for (const std::string& document : {std::string(c.document), plain})
        {
            writeFile(scratch.at(stored), document);
            FPresetPool pool;
            // The result is left unchecked, since the "Themes.pxml" case has no "RAMPresets.xml".
            // What counts is the content.
            pool.load();
            EXPECT_EQ(contentOf(pool), c.content);

            // Saved back, the file holds the tree as a root; it was read
            // whole, so no copy is kept.
            ASSERT_TRUE(pool.save());
            // Whichever form was read, the saved file has to begin with the root form: a plain
            // file is converted by its first save.
            const std::string saved = file(stored);
            const std::string head = std::string("<Presets>\r   <rootObjects>\r      <root name=\"") + c.root + "\">\r";
            EXPECT_EQ(saved.rfind(head, 0), 0u) << saved;
            EXPECT_NE(saved.find("\r      </root>\r   </rootObjects>\r"), std::string::npos) << saved;
            EXPECT_FALSE(exists(stored + ".bak"));
            FPresetPool again;
            again.load();
            EXPECT_EQ(contentOf(again), c.content);
            // The folder is emptied so that files saved in this run cannot supply content to the
            // next one.
            fs::remove_all(scratch.at("Settings/Presets"));
            fs::create_directories(scratch.at("Settings/Presets"));
        }
    }
}

// ----- damaged files -----------------------------------------------------------------------

// "RAMPresets.xml" holding the lists A (a1 "x"), then what is given, then B
// (b1 "y"); in the plain form when asked.
std::string ramPresetsWith(const std::string& between, bool plain = false)
{
    // id names the list and id2 numbers the object. The numbers must differ within a document: 1
    // and 2 are used here and 10 for the plain form's pool, so inserted text needs others.
    const auto list = [](const char* id, const char* preset, const char* text, int id2)
    {
        return std::string("<item><string name=\"ID\" value=\"") + id +
               "\"/><list name=\"Presets\" type=\"list\"><item><string name=\"Name\" value=\"" + preset +
               "\"/><obj class=\"CmString\" name=\"Object\" ID=\"" + std::to_string(id2) +
               "\"><string name=\"s\" value=\"" + text + "\"/></obj></item></list></item>\n";
    };
    // B stands behind the inserted text, so its presence after a load tells whether reading went
    // on past the damage.
    const std::string lists = "<list name=\"Lists\" type=\"list\">\n" + list("A", "a1", "x", 1) + between +
                              list("B", "b1", "y", 2) + "</list>\n";
    if (plain)
        return "<Presets>\n<obj class=\"FPresetPool\" name=\"Pool\" ID=\"10\">\n" + lists + "</obj>\n</Presets>\n";
    return "<Presets>\n<rootObjects>\n<root name=\"Pool\">\n" + lists + "</root>\n</rootObjects>\n</Presets>\n";
}

TEST_F(PresetPoolTest, ADamagedFileLoadsWhatItCanAndIsKeptBeforeASave)
{
    const std::string themesList =
        "<string name=\"ID\" value=\"Themes\"/>"
        "<list name=\"Presets\" type=\"list\"><item><string name=\"Name\" value=\"dark\"/>"
        "<obj class=\"CmString\" name=\"Object\" ID=\"1\"><string name=\"s\" value=\"black\"/>"
        "</obj></item></list>";
    // The item is left open on purpose: a case appends its own "Presets" list and then closes it.
    const std::string anotherList = "<item><string name=\"ID\" value=\"C\"/>";
    struct Case
    {
        const char* what;
        const char* file;
        // The cut text ends inside an opened sub-list item. That item still becomes a sub-list
        // without a name, which contentOf() shows as "Themes/:".
        std::string text;
        // An object in place of a tree is skipped and B still loads. A list, a plain value or an
        // item without ID ends the reading of the lists after A. Damage inside list C costs only
        // that part of C, and a preset whose object cannot be made keeps its name, shown as "c1=".
        std::vector<std::string> content;  // what loads
        bool damaged;
    } cases[] = {
        {"whole", "RAMPresets.xml", ramPresetsWith(""), {"A: a1=x", "B: b1=y"}, false},
        {"an object where a tree belongs",
         "RAMPresets.xml",
         ramPresetsWith("<obj class=\"FPresetList\" ID=\"7\"><string name=\"ID\" value=\"X\"/></obj>\n"),
         {"A: a1=x", "B: b1=y"},
         true},
        {"a list where a tree belongs",
         "RAMPresets.xml",
         ramPresetsWith("<list name=\"X\" type=\"list\"><item><string name=\"ID\" value=\"X\"/></item></list>\n"),
         {"A: a1=x"},
         true},
        {"an item of a value where a tree belongs",
         "RAMPresets.xml",
         ramPresetsWith("<item value=\"5\"/>\n"),
         {"A: a1=x"},
         true},
        {"values where a list of presets belongs",
         "RAMPresets.xml",
         ramPresetsWith(anotherList + "<list name=\"Presets\" type=\"int\"><item value=\"1\"/></list></item>\n"),
         {"A: a1=x", "C:", "B: b1=y"},
         true},
        {"a preset whose object cannot be made",
         "RAMPresets.xml",
         ramPresetsWith(anotherList + "<list name=\"Presets\" type=\"list\"><item><string name=\"Name\" value=\"c1\"/>"
                                      "<obj class=\"NoSuchClass\" name=\"Object\" ID=\"8\"/></item></list></item>\n"),
         {"A: a1=x", "C: c1=", "B: b1=y"},
         true},
        {"a list without ID",
         "RAMPresets.xml",
         ramPresetsWith("<item><int name=\"n\" value=\"1\"/></item>\n"),
         {"A: a1=x"},
         true},
        {"the plain form with an object where a tree belongs",
         "RAMPresets.xml",
         ramPresetsWith("<obj class=\"FPresetList\" ID=\"7\"><string name=\"ID\" value=\"X\"/></obj>\n", true),
         {"A: a1=x", "B: b1=y"},
         true},
        {"a list file with an object where a tree belongs",
         "Themes.pxml",
         "<Presets><rootObjects><root name=\"PresetList\">" + themesList +
             "<list name=\"SubLists\" type=\"list\"><obj class=\"FPresetList\" ID=\"5\"/></list>"
             "</root></rootObjects></Presets>",
         {"Themes: dark=black"},
         true},
        {"a list file cut short",
         "Themes.pxml",
         "<Presets><rootObjects><root name=\"PresetList\">" + themesList +
             "<list name=\"SubLists\" type=\"list\"><item>",
         {"Themes: dark=black | Themes/:"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clearing the folder also removes the previous case's ".bak", which would otherwise count
        // for this one.
        fs::remove_all(scratch.at("Settings/Presets"));
        fs::create_directories(scratch.at("Settings/Presets"));
        const std::string stored = std::string("Settings/Presets/") + c.file;
        writeFile(scratch.at(stored), c.text);

        FPresetPool pool;
        pool.load();
        EXPECT_EQ(contentOf(pool), c.content);
        // This is checked before the save, so the copy has to be made while loading, when the
        // damage is noticed.
        EXPECT_EQ(exists(stored + ".bak"), c.damaged);

        // The save writes what was read; the damaged file's copy stays.
        ASSERT_TRUE(pool.save());
        // Even the whole file changes, because the test's text is laid out differently from what a
        // save writes.
        EXPECT_NE(file(stored), c.text);
        if (c.damaged)
        {
            // The copy holds the damaged text byte for byte, so what could not be read is still on
            // disk after the save has replaced the file.
            EXPECT_EQ(file(stored + ".bak"), c.text);
        }
    }
}

std::string hookOrder;
void secondHook()
{
    hookOrder += "2";
}
// On the first load the string is "1" after the append, so the second hook is added and still
// runs, giving "12". On the second load the string is "121" at this point, nothing is added, and
// the result is "1212".
void firstHook()
{
    hookOrder += "1";
    if (hookOrder.size() == 1)
        FPresetPool::addLoadedHook(&secondHook);  // joins the run under way
}

// The scratch folders hold no presets, so the hooks are expected to run even when a load finds
// nothing. The child reports through its exit code, because its variables are lost to the parent.
TEST_F(PresetPoolTest, LoadedHooksRunInOrderAfterEveryLoad)
{
    // The hook list is process-wide: it is changed in a child process only.
    EXPECT_EXIT(
        {
            FPresetPool::addLoadedHook(&firstHook);
            FPresetPool pool;
            pool.load();
            const bool once = hookOrder == "12";
            pool.load();
            std::exit(once && hookOrder == "1212" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PresetPoolTest, ThePresetsFollowTheDefaultsStore)
{
    FPresetPool stored;
    addText(*stored.getList("Ram", false), "stored", "s");
    FNPath user = folder("Settings/Presets");
    // The program-wide pool is not loaded by name in the child: loading the defaults store has to
    // bring this file in, and saving the defaults has to write the added preset back. std::exit()
    // destroys no fixture, so the child leaves the scratch folder to the parent.
    ASSERT_TRUE(stored.saveToFolder(user));

    // The defaults store and the program-wide pool change in a child only.
    EXPECT_EXIT(
        {
            FDefaultPool* defaults = FDefaultPool::get();
            defaults->load();
            FPresetList* ram = FPresetPool::instance().getList("Ram", false);
            const bool loaded = namesOf(*ram) == std::vector<std::string>{"stored"};
            addText(*ram, "added", "a");
            const bool saved =
                defaults->save(true) &&
                readFile(scratch.at("Settings/Presets/RAMPresets.xml")).find("added") != std::string::npos;
            std::exit(loaded && saved ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
