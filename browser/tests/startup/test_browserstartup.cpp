// The browser's start-up and shut-down hooks as the program runs them: the
// hook order, the node types and browse-database codes they give, the import
// converters, the terminators of the browse database and the path index, and
// a second start after a shut-down in one process.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/cmcontainer.h"
#include "base/filetypes/ffiletype.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmcast.h"
#include "base/object/fclassregistry.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/autobrowse/autobrowseentry.h"
#include "browser/autobrowse/autobrowseindex.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/filenode.h"
#include "browser/startup/browserstartup.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "gui/dataexchange/uconverter.h"
#include "gui/icons/uicondict.h"
#include "gui/skin/resources/uskinbitmap.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformfolders.h"
#include "platform/sqlite/sqlitedatabase.h"
#include "testsupport/tempfolder.h"

namespace
{

// Reads the names from the hook table without running a hook, so the order can be checked before
// anything is registered.
std::vector<std::string> browserHookNames()
{
    int32_t count = 0;
    const FInitializer* hooks = getBrowserInitializers(count);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; i++)
        names.push_back(hooks[i].getName());
    return names;
}

bool runBrowserHooks()
{
    int32_t count = 0;
    const FInitializer* hooks = getBrowserInitializers(count);
    bool ran = true;
    // The call stands on the left of && so that each hook runs even after one has failed. The
    // other way round, a failure in the first hook would skip the rest.
    for (int32_t i = 0; i < count; i++)
        ran = hooks[i].call() && ran;
    return ran;
}

// Runs in table order. Some tests call this themselves and TearDown calls it again, so the
// terminators have to cope with a second run that finds nothing left to delete.
void runBrowserTerminators()
{
    int32_t count = 0;
    const FTerminator* hooks = getBrowserTerminators(count);
    for (int32_t i = 0; i < count; i++)
        hooks[i].call();
}

// The extensions of the node-type registry, in order.
std::vector<std::string> nodeTypeExtensions()
{
    CmArray types(0, 10);
    FileNode::collectFileTypes(types);
    std::vector<std::string> extensions;
    for (int32_t i = 0; i < types.getCount(); i++)
    {
        const char* extension = static_cast<const FFileType*>(types.at(i))->getExtension().text();
        // A std::string must not be built from a null pointer. An empty entry takes its place, so
        // the later positions do not shift.
        extensions.emplace_back(extension ? extension : "");
    }
    return extensions;
}

// The browse database's code table, as "ext=code" in row order.
std::vector<std::string> freshDatabaseCodes(const std::string& file)
{
    // Opens a database on the given file instead of the shared instance, so the codes reflect the
    // registry as it stands at this call. If the file cannot be opened, the list stays empty.
    AutoBrowseDB db(file.c_str());
    std::vector<std::string> rows;
    if (!db.isOpen())
        return rows;
    // SQLite promises no row order without "order by"; the rowid gives the order of insertion. The
    // query is declared after the database and is therefore destroyed before it.
    Sqlite::Query codes(*db.getDatabase(), "select ext, code from fileTypes order by rowid");
    while (codes.next())
        rows.push_back(std::string(codes.getString(0)) + "=" + codes.getString(1));
    return rows;
}

// The import converters' classes in the order the converter asks them.
std::vector<std::string> importConverterClasses()
{
    std::vector<std::string> names;
    // The iterator belongs to the caller, and the unique_ptr deletes it on return. A null iterator
    // gives an empty list.
    std::unique_ptr<CmIterator> it(UConverter::newObjectFilterIterator());
    while (it && !it->isDone())
    {
        CmObject* filter = it->next();
        const std::string name = filter ? filter->getClassName() : "";
        // The converter may list other filters too, so only class names containing "ImportItems"
        // are kept. A null filter has an empty name and drops out here.
        if (name.find("ImportItems") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

// The position counts as well as the text, because the database codes are derived from it. "aif"
// stands twice, for AIFF at index 4 and AIFC at index 5.
const std::vector<std::string> kNodeTypeOrder = {"fxb", "fxp", "txt", "wav", "aif", "aif",
                                                 "rex", "rx2", "sd2", "gi!", "zov", "zgr"};

class BrowserStartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings.isValid());
        // Set before any hook runs, so that the index and the database end up in the scratch
        // folder and not among the user's preferences.
        PlatformFolders::setFolderOverride(FNPath::kPreferencesFolder, settings.path().c_str());
        // Remembers whether the folders were already running, so that TearDown stops only what
        // this fixture started.
        started = PlatformFolders::isStarted();
        if (!started)
        {
            ASSERT_TRUE(PlatformFolders::start("OrvTest"));
        }
    }
    void TearDown() override
    {
        // Has to come before the override is lifted: the files of an index or database still in
        // use belong in the scratch folder. It also clears up after a test that ended early on a
        // failed assertion.
        runBrowserTerminators();
        PlatformFolders::setFolderOverride(FNPath::kPreferencesFolder, nullptr);
        if (!started)
            PlatformFolders::stop();
    }

    orvtest::TempFolder settings{"orv_browser_startup_"};
    browsertest::NodeTypeScope nodeTypes;
    bool started = false;
};

}  // namespace

TEST_F(BrowserStartUpTest, HooksRunInOneFixedOrderAndFillTheRegistries)
{
    EXPECT_EQ(browserHookNames(),
              (std::vector<std::string>{"AutoBrowseController", "VstFileNode", "FolderNode", "FileNode",
                                        "PSelectionToImportItems", "MultiGigaFileNode", "ArchiveNode", "ZeroXFileNode",
                                        "FileTypeIcons", "ImportDefaults"}));
    // Made before the hooks run, so that there is a dictionary for the icon hook to fill. The
    // icons are checked only if this one is the process-wide dictionary.
    UIconDict icons;
    ASSERT_TRUE(runBrowserHooks());
    EXPECT_EQ(nodeTypeExtensions(), kNodeTypeOrder);
    // Script and zone files too get the skin icons of their extensions.
    if (UIconDict::getInstance() == &icons)
        for (const FFileType* type : {&browserfiletypes::scriptFile(), &browserfiletypes::waveFile()})
        {
            auto* bitmap = cmCast<USkinBitmap>(icons.getIconForKey(*type, 0));
            ASSERT_NE(bitmap, nullptr) << type->getExtension().text();
            EXPECT_EQ(std::string(bitmap->getName()), std::string("icon.") + type->getExtension().text());
        }
    CmArray types(0, 10);
    FileNode::collectFileTypes(types);
    // An assertion, because the fixed positions read next need a full list.
    ASSERT_EQ(types.getCount(), 12);
    // The list of extensions cannot tell the two "aif" entries apart, so their types are compared
    // at their positions.
    EXPECT_TRUE(types.at(4)->isEqual(browserfiletypes::aiffFile()));
    EXPECT_TRUE(types.at(5)->isEqual(browserfiletypes::aifcFile()));

    std::vector<std::string> expectedCodes;
    // Each type has one bit, set by its place in the registry: "fxb" is 1, "fxp" 2, "txt" 4, and
    // "zgr" at index 11 is 2048. Moving a hook or an entry changes the codes that follow.
    for (size_t i = 0; i < kNodeTypeOrder.size(); i++)
        expectedCodes.push_back(kNodeTypeOrder[i] + "=" + std::to_string(1 << i));
    EXPECT_EQ(freshDatabaseCodes(settings.at("fresh.db")), expectedCodes);
    EXPECT_EQ(importConverterClasses(), (std::vector<std::string>{"PSelectionToImportItems", "PathToImportItems",
                                                                  "SamplesPackToImportItems", "XMLToImportItems"}));

    // The index's entries are made empty by name, as a stored file needs.
    for (const char* name : {"AutoBrowseEntry", "AutoBrowseFolderEntry", "Favorite", "ImportItems"})
    {
        SCOPED_TRACE(name);
        CmObject* made = FClassRegistry::getInstance()->createInstance(name);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->isClass(name));
        // The instance was made for the caller, who gives up its reference here.
        made->release();
    }
}

// Goes through shut-down twice, first with the index and database untouched and then with both in
// use.
TEST_F(BrowserStartUpTest, ShutDownDeletesTheIndexAndDatabaseOnlyWhenUsed)
{
    ASSERT_TRUE(runBrowserHooks());
    runBrowserTerminators();
    // Shutting down must not create the two objects merely to close them, so neither an instance
    // nor a file may be there.
    EXPECT_FALSE(AutoBrowseIndex::hasInstance());
    EXPECT_FALSE(std::filesystem::exists(settings.at(AutoBrowseIndex::kFileName)));
    EXPECT_FALSE(std::filesystem::exists(settings.at("autobrowse2.db")));

    AutoBrowseIndex* index = AutoBrowseIndex::instance();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(AutoBrowseIndex::instance(), index);
    // The path goes in whole, but the value is asked for below by file name alone.
    index->addPath(FNPath::FNPathFromNative("/Sounds/grand.fxp", FPath::kFile), 3);
    ASSERT_NE(AutoBrowseDB::instance(), nullptr);
    runBrowserTerminators();
    EXPECT_FALSE(AutoBrowseIndex::hasInstance());
    EXPECT_TRUE(std::filesystem::exists(settings.at(AutoBrowseIndex::kFileName)));
    EXPECT_TRUE(std::filesystem::exists(settings.at("autobrowse2.db")));

    // The next start reads the index back.
    EXPECT_EQ(AutoBrowseIndex::instance()->valueOf("grand.fxp"), 3);
}

// Compares the state after a second start with a copy taken after the first one.
TEST_F(BrowserStartUpTest, ASecondStartGivesTheSameRegistryAndCodes)
{
    ASSERT_TRUE(runBrowserHooks());
    const std::vector<std::string> first = nodeTypeExtensions();
    const std::vector<std::string> firstCodes = freshDatabaseCodes(settings.at("first.db"));
    const std::vector<std::string> firstConverters = importConverterClasses();
    // Called only to bring the index to life, so that the shut-down has one to delete.
    AutoBrowseIndex::instance();
    runBrowserTerminators();

    ASSERT_TRUE(runBrowserHooks());
    // The registry must not grow from one start to the next: entries left over and added again
    // would show up as 24 extensions instead of 12.
    EXPECT_EQ(nodeTypeExtensions(), first);
    // A second file name is needed here, since reopening the first would find the table already
    // stored there.
    EXPECT_EQ(freshDatabaseCodes(settings.at("second.db")), firstCodes);
    EXPECT_EQ(importConverterClasses(), firstConverters);
    // Running the hooks alone does not create the index; that waits for the first call of
    // instance().
    EXPECT_FALSE(AutoBrowseIndex::hasInstance());
}
