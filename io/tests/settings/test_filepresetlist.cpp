// Folder-backed preset lists: one file per preset with the list's root
// element, the lazy folder scan, rename and remove on disk, and the names
// that must not become file names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/cmstring.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/settings/presets/ffilepresetlist.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "testsupport/filesystem/fulldisk.h"

namespace
{

using namespace nativetest;

// Reads the names in index order, so comparing the result also checks the sorting. On a list that
// has not been used yet, this call is what triggers the folder scan.
std::vector<std::string> namesOf(FPresetList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.getCount(); ++i)
        names.push_back(list.getName(i));
    return names;
}

class FilePresetListTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }

    // A list on the folder "<scratch>/<name>" (not created).
    FFilePresetList* listOn(const std::string& name)
    {
        // The caller owns the returned list and has to release it. With a null second argument the
        // root prefix comes from the folder name.
        return new FFilePresetList(new FNPath(nativePath(scratch.at(name), FPath::kFolder)), nullptr);
    }
    std::string file(const std::string& name) const { return readFile(scratch.at(name)); }
    bool exists(const std::string& name) const { return fs::exists(scratch.at(name)); }

    // Adds a CmString preset; answers add's result.
    static int32_t addText(FPresetList& list, const char* name, const char* text, bool modifiable = true)
    {
        CmString* content = new CmString(text);
        const int32_t index = list.add(content, name, modifiable, -1);
        // Drops the helper's own reference whether add took the preset or answered -1.
        content->release();
        return index;
    }
    // Tells three outcomes apart: "-" when getObject yields nothing, "?" for an object that is no
    // CmString or has no text, otherwise the text itself. The object comes with a reference that
    // is released here.
    static std::string contentAt(FPresetList& list, int32_t index)
    {
        CmObject* object = list.getObject(index);
        if (!object)
            return "-";
        const CmString* text = CmString::asString(*object);
        // The text is copied into the result first, because the pointer belongs to the object
        // released on the next line.
        std::string result = text && text->text() ? text->text() : "?";
        object->release();
        return result;
    }

    ScratchFolder scratch;
};

TEST_F(FilePresetListTest, PresetFilesCarryTheRootElementMadeFromTheListName)
{
    FFilePresetList* list = listOn("My Lists");
    EXPECT_EQ(list->getListName().text(), std::string("My Lists"));
    EXPECT_EQ(list->getRootPrefix().text(), std::string("My_Lists"));
    ASSERT_EQ(addText(*list, "First", "content"), 0);

    const std::string text = file("My Lists/First.xml");
    // rfind with position 0 can only match at the very start, so this is a "starts with" check.
    // The list name "My Lists" becomes "My_Lists" because an XML element name may not contain a
    // space.
    EXPECT_EQ(text.rfind("<My_ListsPreset>\r", 0), 0u) << text;
    EXPECT_NE(text.find("<int name=\"Can Modify\" value=\"1\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("</My_ListsPreset>"), std::string::npos) << text;
    EXPECT_EQ(contentAt(*list, 0), "content");

    // A file whose root element is another list's yields no object.
    writeFile(scratch.at("My Lists/First.xml"), "<OtherPreset>\r</OtherPreset>\r");
    // The first read of this index gave "content", so getObject has to go back to the file on each
    // call instead of keeping the earlier object.
    EXPECT_EQ(contentAt(*list, 0), "-");
    fs::remove(scratch.at("My Lists/First.xml"));
    EXPECT_EQ(contentAt(*list, 0), "-");
    list->release();
}

TEST_F(FilePresetListTest, AddKeepsPresetsSortedAndNeverOverwrites)
{
    FFilePresetList* list = listOn("L");
    EXPECT_EQ(addText(*list, "b", "2"), 0);
    // "a" sorts before "b" and takes index 0, which moves "b" to 1. An index returned by add
    // therefore holds only until the next add.
    EXPECT_EQ(addText(*list, "a", "1"), 0);
    EXPECT_EQ(addText(*list, "c", "3"), 2);
    EXPECT_EQ(namesOf(*list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(contentAt(*list, 1), "2");

    const std::string before = file("L/b.xml");
    EXPECT_EQ(addText(*list, "b", "other"), -1);
    // Comparing the whole file shows that the refused add did not touch it, not even to write the
    // same preset again.
    EXPECT_EQ(file("L/b.xml"), before);
    EXPECT_EQ(list->getCount(), 3);
    list->release();
}

TEST_F(FilePresetListTest, RenameMovesTheFileAndMarksThePreset)
{
    FFilePresetList* list = listOn("L");
    ASSERT_EQ(addText(*list, "x", "payload"), 0);
    ASSERT_EQ(addText(*list, "z", "other"), 1);
    // "y" still sorts before "z", so the renamed preset stays at index 0 and the checks below can
    // keep using that index.
    EXPECT_TRUE(list->rename(0, "y"));
    EXPECT_FALSE(exists("L/x.xml"));
    EXPECT_TRUE(exists("L/y.xml"));
    EXPECT_EQ(list->getName(0), std::string("y"));
    EXPECT_TRUE(list->isRenamed(0));
    EXPECT_EQ(contentAt(*list, 0), "payload");

    EXPECT_FALSE(list->rename(0, "z")) << "an existing file is never replaced";
    EXPECT_EQ(list->getName(0), std::string("y"));
    EXPECT_EQ(contentAt(*list, 1), "other");
    list->release();
}

TEST_F(FilePresetListTest, RemoveDeletesUserPresetFilesOnly)
{
    FFilePresetList* list = listOn("L");
    ASSERT_EQ(addText(*list, "supplied", "s", false), 0);
    ASSERT_EQ(addText(*list, "user", "u"), 1);
    // The modifiable flag is kept in the preset file itself: false is written as 0, and it is what
    // makes remove refuse this preset below.
    EXPECT_NE(file("L/supplied.xml").find("<int name=\"Can Modify\" value=\"0\"/>"), std::string::npos);

    EXPECT_FALSE(list->remove(0));
    EXPECT_TRUE(exists("L/supplied.xml"));
    EXPECT_TRUE(list->remove(1));
    EXPECT_FALSE(exists("L/user.xml"));
    EXPECT_EQ(namesOf(*list), std::vector<std::string>{"supplied"});

    // A file that cannot be deleted keeps its preset.
    ASSERT_EQ(addText(*list, "gone", "g"), 0);
    fs::remove(scratch.at("L/gone.xml"));
    // With the file already gone the deletion fails, so the entry stays: "gone" at 0 and
    // "supplied" at 1 make the count of 2 below.
    EXPECT_FALSE(list->remove(0));
    EXPECT_EQ(list->getCount(), 2);
    list->release();
}

TEST_F(FilePresetListTest, NamesThatAreNoFileNamesAreRefused)
{
    FFilePresetList* list = listOn("L");
    ASSERT_EQ(addText(*list, "keep", "k"), 0);
    // Each name goes through all three ways a name can reach the disk: add, rename and addSubList.
    for (const char* name : {"../evil", "", "..", ".", "a/b", "/evil"})
    {
        EXPECT_EQ(addText(*list, name, "x"), -1) << name;
        EXPECT_FALSE(list->rename(0, name)) << name;
        EXPECT_EQ(list->addSubList(name), nullptr) << name;
    }
    // "../evil" taken from "L" would land directly in the scratch folder, so the parent is listed
    // as well as "L" itself.
    EXPECT_EQ(listFolder(scratch.path()), std::vector<std::string>{"L"});
    EXPECT_EQ(listFolder(scratch.path() / "L"), std::vector<std::string>{"keep.xml"});
    EXPECT_EQ(namesOf(*list), std::vector<std::string>{"keep"});
    EXPECT_EQ(list->getSubListCount(), 0);

    // Dots inside a name are fine.
    EXPECT_EQ(addText(*list, "v1.2", "dotted"), 1);
    // The extension is appended to the whole name; replacing what follows the last dot would give
    // "v1.xml".
    EXPECT_TRUE(exists("L/v1.2.xml"));
    EXPECT_EQ(list->getName(1), std::string("v1.2"));
    EXPECT_EQ(contentAt(*list, 1), "dotted");
    list->release();
}

TEST_F(FilePresetListTest, AFailedWriteAddsNothing)
{
    if (!orvtest::FullDisk::isAvailable())
        GTEST_SKIP() << "no /dev/full";
    FFilePresetList* list = listOn("L");
    {
        // Lives only for the one add, so the checks after the block run without it.
        orvtest::FullDisk fullDisk;
        EXPECT_EQ(addText(*list, "p", "x"), -1);
    }
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_FALSE(exists("L/p.xml"));
    // The failed add may or may not have created the folder. Both are accepted, as long as no
    // partial file is left in it.
    if (exists("L"))
    {
        EXPECT_TRUE(listFolder(scratch.path() / "L").empty());
    }
    list->release();
}

TEST_F(FilePresetListTest, SubListsLiveInSubFoldersWithTheirOwnRootElement)
{
    FFilePresetList* list = listOn("L");
    FPresetList* sub = list->addSubList("Sub Dir");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getKind(), FPresetList::kFolder);
    EXPECT_FALSE(exists("L/Sub Dir")) << "made with the first preset";
    ASSERT_EQ(addText(*sub, "p", "in sub"), 0);
    EXPECT_EQ(file("L/Sub Dir/p.xml").rfind("<Sub_DirPreset>\r", 0), 0u);
    // The parent hands out the same sub-list object again, and the test releases only the parent.
    EXPECT_EQ(list->findSubList("Sub Dir"), sub);
    list->release();
}

TEST_F(FilePresetListTest, TheFolderIsReadOnceOnFirstUse)
{
    fs::create_directories(scratch.at("Keys/Nested"));
    // The files are written through a separate list, so that the list under test starts out
    // unscanned.
    FFilePresetList* writer = listOn("Keys");
    ASSERT_EQ(addText(*writer, "b", "2"), 0);
    ASSERT_EQ(addText(*writer, "A", "1"), 0);
    writer->release();
    writeFile(scratch.at("Keys/notes.txt"), "not a preset");
    writeFile(scratch.at("Keys/list.pxml"), "not a single preset");
    // "Keys" is passed as the root prefix so that n.xml gets the root element the scanned sub-list
    // expects. With null the prefix would come from "Nested", and the read at the end would yield
    // "-".
    FFilePresetList* nestedWriter =
        new FFilePresetList(new FNPath(nativePath(scratch.at("Keys/Nested"), FPath::kFolder)), "Keys");
    ASSERT_EQ(addText(*nestedWriter, "n", "nested"), 0);
    nestedWriter->release();

    FFilePresetList* list = listOn("Keys");
    EXPECT_FALSE(list->isScanned());
    // This is the first use and starts the scan, which passes over notes.txt and list.pxml and
    // takes Nested as a sub-list, not as a preset.
    EXPECT_EQ(namesOf(*list), (std::vector<std::string>{"A", "b"}));
    EXPECT_TRUE(list->isScanned());
    EXPECT_TRUE(list->isModifiable(0));
    EXPECT_EQ(contentAt(*list, 1), "2");
    ASSERT_EQ(list->getSubListCount(), 1);
    FPresetList* nested = list->getSubList(0);
    EXPECT_EQ(static_cast<FFilePresetList*>(nested)->getRootPrefix().text(), std::string("Keys"))
        << "a sub-list found by the scan inherits the root prefix";
    EXPECT_EQ(contentAt(*nested, 0), "nested");

    // Files that other means add later are not seen by this list.
    writeFile(scratch.at("Keys/late.xml"), "<KeysPreset>\r</KeysPreset>\r");
    EXPECT_EQ(list->getCount(), 2);
    list->release();
}

}  // namespace
