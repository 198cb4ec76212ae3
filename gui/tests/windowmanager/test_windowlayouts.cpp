// The stored forms of window layouts: the "Window Layouts" settings file
// (root "Layouts"), the project attributes and the class-tagged archive form
// with its bounded reads of outside data.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/tests/windowmanager/windowmanagertesthelpers.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windowmanager/uwindowstate.h"
#include "io/archives/fnewarchive.h"

namespace
{

// Checks that window layouts keep their content in the settings file, in project attributes and in
// the binary archive. The round-trip tests fill a manager with the same two layouts, write it out,
// read the result into a fresh manager and compare names and fields. The helpers turn files,
// streams and managers into plain strings of bytes, so that tests can compare, cut or alter them.
// The settings file needs the manager's static switch to be on; the project and archive forms are
// used without setting it.
std::string layoutFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file that cannot be opened gives an empty string and no error, so a caller that depends on the
// bytes has to check for that.
std::string layoutFixture(const char* name)
{
    return layoutFileBytes(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/windowlayouts/" + name);
}

CmRef<FMemoryStream> layoutStreamOf(const std::string& bytes)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->write(bytes.data(), int64_t(bytes.size()));
    // Writing leaves the position at the end; without the rewind a reader would start behind the
    // data.
    stream->rewind();
    return stream;
}

std::string archiveOf(UWindowManager& manager)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    {
        // The flag true opens the archive for writing, false for reading. The inner scope ends the
        // archive before the bytes are taken from the stream.
        FNewArchive archive(stream.get(), true);
        EXPECT_TRUE(manager.writeToArchive(archive));
    }
    return std::string(reinterpret_cast<const char*>(stream->getData()), size_t(stream->getSize()));
}

// Reads the bytes into the manager; its answer.
bool readArchive(UWindowManager& manager, const std::string& bytes)
{
    // Declared before the archive and so destroyed after it, since the archive works on a plain
    // pointer to the stream.
    CmRef<FMemoryStream> stream = layoutStreamOf(bytes);
    FNewArchive archive(stream.get(), false);
    return manager.readFromArchive(archive);
}

std::vector<std::string> layoutNames(const UWindowManager& manager)
{
    std::vector<std::string> names;
    // A name without text counts as empty, because a std::string must not be built from a null
    // pointer.
    for (const CmRef<UWindowLayout>& layout : manager.getLayouts())
        names.push_back(layout->getName().text() ? layout->getName().text() : "");
    return names;
}

// Two layouts of every kind of field: "Desk" (two windows, locked, ID 3,
// 2560 x 1440) and "Empty".
void addTwoLayouts(UWindowManager& manager)
{
    CmRef<UWindowLayout> desk = CmRef<UWindowLayout>::adopt(new UWindowLayout("Desk", UWindowLayout::kLocked));
    desk->addState(windowStateAt("doc", 100, 120, 400, 300).get());
    desk->addState(windowStateAt("tool", 600, 80, 200, 150).get());
    // The numbers are indexes of states from front to back: the tool window (1) lies in front of
    // the doc window (0).
    desk->setZOrder({1, 0});
    desk->setScreenSize(2560, 1440);
    desk->setId(3);
    CmRef<UWindowLayout> empty = CmRef<UWindowLayout>::adopt(new UWindowLayout("Empty"));
    FAttributes tree;
    desk->writeToAttributes(tree);
    FAttributes emptyTree;
    empty->writeToAttributes(emptyTree);
    // Both trees become entries of one list named Layouts, the shape that readFromAttributes
    // takes. The list gets clones because tree and emptyTree are locals that end with this
    // function.
    FAttributes all;
    all.appendSubAttributes("Layouts", static_cast<FAttributes*>(tree.clone()));
    all.appendSubAttributes("Layouts", static_cast<FAttributes*>(emptyTree.clone()));
    manager.readFromAttributes(all);
}

// The archive form keeps no ID: withId false.
void expectDeskLayout(UWindowLayout* desk, bool withId = true)
{
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_NE(desk, nullptr);
    EXPECT_STREQ(desk->getName().text(), "Desk");
    ASSERT_EQ(desk->getStateCount(), 2);
    EXPECT_STREQ(desk->getStateAt(1)->getFactoryId().text(), "tool");
    FTypes::Rect frame;
    FString id;
    ASSERT_TRUE(desk->getWindowFrame(1, frame, id));
    // State 1 is the tool window, made at (600, 80) with 200 x 150, so its bottom edge is 80 + 150
    // = 230.
    EXPECT_EQ(frame.left, 600);
    EXPECT_EQ(frame.bottom, 80 + 150);
    EXPECT_EQ(desk->getZOrder(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(desk->getScreenWidth(), 2560);
    EXPECT_EQ(desk->getScreenHeight(), 1440);
    EXPECT_TRUE(desk->hasFlag(UWindowLayout::kLocked));
    // addTwoLayouts passes kLocked alone when it makes the layout, so this flag has to arise on
    // the way into the manager.
    EXPECT_TRUE(desk->hasFlag(UWindowLayout::kHasContent));
    // An ID of -1 means that the layout has none.
    EXPECT_EQ(desk->getId(), withId ? 3 : -1);
}

// The path has to match the place under the scratch directory where the manager keeps its file.
class WindowLayoutsFileTest : public WindowManagerFixture
{
protected:
    std::string file() const { return scratch.at("Prefs/Window Layouts.xml"); }
};

}  // namespace

// ----- the settings file -----------------------------------------------------------------------

TEST_F(WindowLayoutsFileTest, DormantUntilEnabled)
{
    UWindowManager::setEnabled(false);
    addTwoLayouts(manager());
    // While the switch is off, the static save writes nothing, and the member saveLayouts says so
    // by answering false.
    UWindowManager::saveLayoutsFile();
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(manager().saveLayouts());
    // The file put here holds no layouts, so two layouts still in the manager speak for a load
    // that was skipped.
    std::ofstream(file()) << "<Layouts>\r</Layouts>\r";
    UWindowManager::loadLayoutsFile();
    EXPECT_EQ(manager().getLayouts().size(), 2u) << "the file is not read while disabled";
}

TEST_F(WindowLayoutsFileTest, TwoLayoutsSurviveTheFileAndItIsValidXml)
{
    UWindowManager::setEnabled(true);
    addTwoLayouts(manager());
    manager().setUseLayoutIds(true);
    UWindowManager::saveLayoutsFile();
    ASSERT_TRUE(std::filesystem::exists(file()));
    // Needs xmllint on the path: without it the shell's non-zero status fails the test.
    EXPECT_EQ(std::system(("xmllint --noout '" + file() + "'").c_str()), 0);
    const std::string written = layoutFileBytes(file());
    // A search with rfind from position 0 can match only at the very start, so the file has to
    // open with the root element and no XML declaration.
    EXPECT_EQ(written.rfind("<Layouts>", 0), 0u) << written.substr(0, 40);

    // The static load works on an existing manager and does not make one. The call to manager()
    // below gives a fresh, empty one, and its own loadLayouts then reads the file.
    UWindowManager::deleteInstance();
    UWindowManager::loadLayoutsFile();
    EXPECT_TRUE(manager().getLayouts().empty()) << "no instance, nothing read";
    ASSERT_TRUE(manager().loadLayouts());
    EXPECT_EQ(layoutNames(manager()), (std::vector<std::string>{"Desk", "Empty"}));
    expectDeskLayout(manager().getLayoutAt(0));
    UWindowLayout* empty = manager().getLayoutAt(1);
    EXPECT_EQ(empty->getStateCount(), 0);
    EXPECT_EQ(empty->getScreenWidth(), 0);
    EXPECT_FALSE(empty->hasFlag(UWindowLayout::kLocked));
    EXPECT_EQ(empty->getId(), -1);
    // The flag was set on the manager that has been deleted, so it can only have come from the
    // file.
    EXPECT_TRUE(manager().getFlags() & UWindowManager::kUseLayoutIds);

    // Read back equal: written again, the same bytes.
    ASSERT_TRUE(manager().saveLayouts());
    EXPECT_EQ(layoutFileBytes(file()), written);
}

TEST_F(WindowLayoutsFileTest, MissingFlagsKeepTheirValuesAndABrokenFileChangesNothing)
{
    UWindowManager::setEnabled(true);
    // The file names one flag only. kUseProjectLayouts, set by hand below, and kAutoInstantiate,
    // on in a new manager, must survive the load, while kUseLayoutIds is added to them.
    std::ofstream(file()) << "<Layouts>\r   <int name=\"UseLayoutIDs\" value=\"1\"/>\r</Layouts>\r";
    manager().setFlag(UWindowManager::kUseProjectLayouts, true);
    ASSERT_TRUE(manager().loadLayouts());
    EXPECT_EQ(manager().getFlags() & UWindowManager::kStoredFlags,
              UWindowManager::kUseLayoutIds | UWindowManager::kUseProjectLayouts | UWindowManager::kAutoInstantiate);

    addTwoLayouts(manager());
    // The first text breaks off inside a tag; the second is closed properly but holds an element
    // the reader does not accept. Either way the load must fail before it touches the layouts
    // already there.
    for (const char* broken : {"<Layouts><list name=\"Layouts\"", "<Layouts>\r<bad/></Layouts>"})
    {
        std::ofstream(file(), std::ios::trunc) << broken;
        EXPECT_FALSE(manager().loadLayouts()) << broken;
        EXPECT_EQ(layoutNames(manager()), (std::vector<std::string>{"Desk", "Empty"})) << broken;
    }
}

TEST_F(WindowLayoutsFileTest, AFailedSaveLeavesThePreviousFileByteIdentical)
{
    UWindowManager::setEnabled(true);
    addTwoLayouts(manager());
    ASSERT_TRUE(manager().saveLayouts());
    const std::string before = layoutFileBytes(file());

    // A window state that refuses to write itself fails the save as a whole.
    class RefusingState : public UWindowState
    {
    public:
        bool writeToAttributes(FAttributes&) override { return false; }
    };
    CmRef<UWindowState> state = CmRef<UWindowState>::adopt(new RefusingState);
    // The refusing state goes into the second layout, after Desk. A save that wrote straight into
    // the file could already have spoilt it by the time the refusal comes.
    manager().getLayoutAt(1)->addState(state.get());
    EXPECT_FALSE(manager().saveLayouts());
    EXPECT_EQ(layoutFileBytes(file()), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.at("Prefs")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Window Layouts.xml"}) << "no temporary left";
}

TEST_F(WindowLayoutsFileTest, ProjectAttributesCarryWorkspacesAndProjectLayouts)
{
    addTwoLayouts(manager());
    manager().initWorkspaces(nullptr);
    ASSERT_EQ(manager().getWorkspaceCount(), 2) << "AutoInstantiate copies every global layout";
    // Index 1 is not the first workspace, so finding it active again below shows that the active
    // index travelled with the project.
    manager().activateWorkspace(1);
    FAttributes project;
    manager().writeProjectAttributes(project);

    UWindowManager::deleteInstance();
    FAttributes none;
    EXPECT_FALSE(manager().readProjectAttributes(none));
    ASSERT_TRUE(manager().readProjectAttributes(project));
    ASSERT_EQ(manager().getWorkspaceCount(), 2);
    EXPECT_EQ(manager().getActiveWorkspaceIndex(), 1);
    expectDeskLayout(manager().getWorkspace(0));
    // The new manager was never given layouts of its own, so these two also come out of the
    // project attributes.
    EXPECT_EQ(manager().getProjectLayouts().size(), 2u);
}

// ----- the archive form ------------------------------------------------------------------------

TEST_F(WindowLayoutsFileTest, ArchiveVersion5RoundTripsAndOlderVersionsRead)
{
    addTwoLayouts(manager());
    manager().setFlag(UWindowManager::kUseProjectLayouts, true);
    const std::string bytes = archiveOf(manager());

    // A manager on the stack is separate from the shared instance, so the bytes are all that
    // passes between the two.
    UWindowManager other;
    ASSERT_TRUE(readArchive(other, bytes));
    EXPECT_EQ(layoutNames(other), (std::vector<std::string>{"Desk", "Empty"}));
    expectDeskLayout(other.getLayouts()[0].get(), false);
    EXPECT_EQ(other.getFlags() & UWindowManager::kStoredFlags,
              UWindowManager::kUseProjectLayouts | UWindowManager::kAutoInstantiate);

    // Versions 3 and 4: the raw state bytes, no screen size.
    UWindowManager old;
    ASSERT_TRUE(readArchive(old, layoutFixture("readable-v3-v4.bin")));
    ASSERT_EQ(layoutNames(old), (std::vector<std::string>{"Good", "Old", "Four"}));
    UWindowLayout* v3 = old.getLayouts()[1].get();
    ASSERT_EQ(v3->getStateCount(), 1);
    UWindowState* legacy = v3->getStateAt(0);
    EXPECT_STREQ(legacy->getFactoryId().text(), "doc");
    // A state from version 3 has no attributes, only its raw bytes and their swap flag. Code that
    // takes getState from a layout read this way has to expect null.
    EXPECT_EQ(legacy->getState(), nullptr);
    EXPECT_EQ(legacy->getLegacyBytes().getSize(), 4);
    EXPECT_EQ(legacy->getLegacyBytes().getSwapFlag(), 1);
    EXPECT_EQ(v3->getZOrder(), std::vector<int32_t>{0});
    EXPECT_TRUE(v3->hasFlag(UWindowLayout::kLocked));
    UWindowLayout* v4 = old.getLayouts()[2].get();
    EXPECT_EQ(v4->getScreenWidth(), 0);
    EXPECT_EQ(v4->getScreenHeight(), 0);
    // The archive replaces the stored flags as a whole, unlike the settings file:
    // kAutoInstantiate, on in a new manager, is off after this read.
    EXPECT_EQ(old.getFlags() & UWindowManager::kStoredFlags, UWindowManager::kUseLayoutIds);

    // Another manager version changes nothing and still succeeds.
    std::string otherVersion = bytes;
    // The manager version starts at the first byte, so changing it is enough to make the reader
    // pass over the rest.
    otherVersion[0] = 2;
    ASSERT_TRUE(readArchive(other, otherVersion));
    EXPECT_EQ(layoutNames(other), (std::vector<std::string>{"Desk", "Empty"}));
}

TEST_F(WindowLayoutsFileTest, BadLayoutRecordsFailCleanlyAfterTheGoodOnes)
{
    for (const char* name : {"states-1001.bin", "states-negative.bin", "zorder-too-long.bin", "v3-block-1mib.bin",
                             "v3-block-negative.bin", "version-2.bin"})
    {
        const std::string bytes = layoutFixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        UWindowManager reader;
        // The manager keeps the layouts read before the bad record and answers true all the same,
        // so its answer does not tell a caller that records were lost.
        EXPECT_TRUE(readArchive(reader, bytes)) << name;
        EXPECT_EQ(layoutNames(reader), std::vector<std::string>{"Good"}) << name;

        // The list alone reports the failure.
        CmRef<FMemoryStream> stream = layoutStreamOf(bytes.substr(6));
        // In the manager's form six bytes come before the list. They were cut off above because
        // readLayoutList starts at the list itself.
        FNewArchive archive(stream.get(), false);
        UWindowManager::Layouts list;
        // The good layout is in the list although the answer is false, so false must not be taken
        // to mean an empty list.
        EXPECT_FALSE(UWindowManager::readLayoutList(archive, list)) << name;
        EXPECT_EQ(list.size(), 1u) << name;
    }
}

TEST_F(WindowLayoutsFileTest, AnArchiveCutAnywhereReadsWithoutHarm)
{
    addTwoLayouts(manager());
    const std::string bytes = archiveOf(manager());
    // Tries each shorter length, from no bytes at all up to one byte less than the whole.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        UWindowManager reader;
        EXPECT_TRUE(readArchive(reader, bytes.substr(0, length))) << length;
        // Only the reserved word after the second layout may be missing.
        if (length + 2 < bytes.size())
        {
            // If the whole had 100 bytes, lengths 0 to 97 would have to lose a layout. At 98 and
            // 99 both layouts are complete and just the last two-byte word is gone or cut in half.
            // Adding 2 to length, not taking 2 from the unsigned size, keeps the test free of
            // wrap-around.
            EXPECT_LT(reader.getLayouts().size(), 2u) << length;
        }
    }
    UWindowManager whole;
    ASSERT_TRUE(readArchive(whole, bytes));
    EXPECT_EQ(whole.getLayouts().size(), 2u);

    // The selected layout of a list.
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    {
        FNewArchive archive(stream.get(), true);
        ASSERT_TRUE(UWindowManager::writeLayoutList(archive, manager().getLayouts()));
        // The index of the selected layout follows the list as four bytes; the loop below
        // overwrites it for each try.
        ASSERT_TRUE(stream->writeInt32(1));
    }
    for (int32_t index : {1, 2})
    {
        // Mode 2 counts from the end of the stream, so -4 lands on the index and leaves the list
        // before it as it was.
        stream->seek(-4, 2);
        stream->writeInt32(index);
        stream->rewind();
        FNewArchive archive(stream.get(), false);
        // The caller owns the layout that comes back, hence adopt. With two layouts the valid
        // indexes are 0 and 1, so index 2 gives null.
        CmRef<UWindowLayout> selected =
            CmRef<UWindowLayout>::adopt(UWindowManager::readSelectedLayoutFromArchive(archive));
        if (index == 1)
        {
            ASSERT_TRUE(selected);
            EXPECT_STREQ(selected->getName().text(), "Empty");
        }
        else
        {
            EXPECT_FALSE(selected) << "out of range";
        }
    }
}
