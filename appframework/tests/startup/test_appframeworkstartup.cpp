// The load-time tables of the application framework: class records (the
// abstract ones cannot be made by name), the hooks it registers, the defaults
// of the windows browser and the interface identifiers of the command
// framework, the alerts and the viewers.

#include <gtest/gtest.h>

#include <map>

#include "appframework/application/gselectionlist.h"
#include "appframework/standalone/gapplication.h"
#include "appframework/standalone/grecentdocumentpaths.h"
#include "appframework/viewers/gviewer.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmcast.h"
#include "gui/alerts/ialert.h"
#include "gui/commands/iactionmanager.h"
#include "gui/commands/keyfiles/gkeycommandfiles.h"
#include "gui/plugviews/iplugeditor.h"
#include "gui/tests/startup/startuptables.h"
#include "io/archives/fxmlarchive.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

using namespace startuptables;

// Each row names a class, its direct base, a number and whether it can be made by name. The order
// is by topic, not by descent: GPreference stands before its base GModel. A row marked kNoCreation
// has its counterpart in the short name list of the first test, so a change to one needs the same
// change in the other.
const ClassRow kFrameworkClasses[] = {
    // Command framework.
    {"GAction", "CmObject", 0, kMadeByName},
    {"GActionProcessorBase", "CmObject", 0, kMadeByName},
    {"GActionProcessor", "GActionProcessorBase", 0, kMadeByName},
    {"GFilteredActionProcessor", "GActionProcessorBase", 0, kMadeByName},
    {"GCombinedActionProcessor", "GActionProcessorBase", 0, kMadeByName},
    {"GExecutor", "CmObject", 0, kNoCreation},
    {"GMacroExecutor", "GExecutor", 0, kMadeByName},
    {"GCommandManager", "CmObject", 0, kMadeByName},
    {"GCommand", "CmObject", 0, kMadeByName},
    {"GMacroCommand", "GCommand", 0, kMadeByName},
    {"GKeyCommand", "CmObject", 0, kMadeByName},
    {"GCommandCategory", "CmObject", 0, kMadeByName},
    // Preferences and tools. Made by name, the editor dialog has no tree;
    // dialogs and views keep their toolkit base, as cmCast walks the records.
    {"GPreference", "GModel", 0, kMadeByName},
    {"GPreferenceValue", "GPreference", 0, kMadeByName},
    {"GPrefBoolValue", "GPreferenceValue", 0, kMadeByName},
    {"GPathPreference", "GPreference", 0, kMadeByName},
    {"GPreferenceEditor", "UModalDialog", 0, kMadeByName},
    {"GPreferenceManager", "CmObject", 0, kMadeByName},
    {"GToolButton", "UIconSwitch", 0, kMadeByName},
    // Tree model.
    {"GTree", "CmObject", 2, kMadeByName},
    {"GContainerTree", "GTree", 0, kMadeByName},
    {"GTreeEntry", "CmIDLink", 3, kMadeByName},
    {"GTreeCommand", "CmObject", 0, kNoCreation},
    {"GTreeMacroCommand", "GTreeCommand", 0, kMadeByName},
    {"GTreeInsertCommand", "GTreeCommand", 0, kMadeByName},
    {"GTreeRemoveCommand", "GTreeCommand", 0, kMadeByName},
    {"GTreeMoveCommand", "GTreeCommand", 0, kMadeByName},
    // Application, edit modifiers, model and selection. Made by name, the
    // modifier view shows no pool.
    {"GRecentDocumentPaths", "CmObject", 0, kMadeByName},
    {"GEditModifierView", "UView", 0, kMadeByName},
    {"GEditModifierPreference", "GPreference", 0, kMadeByName},
    {"GEditModifiers", "CmObject", 0, kMadeByName},
    {"GEditModifierPool", "CmObject", 0, kMadeByName},
    {"GModel", "CmObject", 0, kMadeByName},
    {"GSelection", "CmContainer", 0, kNoCreation},
    {"GSelectionList", "GSelection", 0, kMadeByName},
};

TEST(AppFrameworkStartup, ClassRecordsStandOnceAndTheAbstractOnesAreNotMadeByName)
{
    expectClassTable(kFrameworkClasses);

    FClassRegistry* registry = FClassRegistry::getInstance();
    // These are the three kNoCreation rows of the table. Here the registry is really asked for an
    // instance and must answer null, and the name is printed so that a failure shows which class
    // was made after all.
    for (const char* name : {"GSelection", "GExecutor", "GTreeCommand"})
        EXPECT_EQ(registry->createInstance(name), nullptr) << name;

    // The created object comes back as a plain pointer, and adopt takes over its reference, so it
    // is released when the test ends. The cast pointer below only borrows from this holder.
    CmRef<CmObject> list = CmRef<CmObject>::adopt(registry->createInstance("GSelectionList"));
    auto* selection = cmCast<GSelectionList>(list.get());
    // The test must stop here if the cast fails, as the next line reads through the pointer.
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(selection->isEmpty());
    CmRef<CmObject> recent = CmRef<CmObject>::adopt(registry->createInstance("GRecentDocumentPaths"));
    auto* paths = cmCast<GRecentDocumentPaths>(recent.get());
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(paths->getPaths().getCount(), 0);
    // A list made by name gets no arguments, so its limit has to be the class's default.
    EXPECT_EQ(paths->getMaxCount(), GRecentDocumentPaths::kDefaultMaxCount);
}

TEST(AppFrameworkStartup, EachHookOfTheFrameworkIsRegisteredOnce)
{
    const FHookLists& lists = getGlobalHookLists();
    // The count must be exactly 1, so a missing hook fails as well as one registered twice.
    for (const char* name : {"GCommandEditController", "GPreferenceValue", "GApplication", "GWindowsBrowser"})
        EXPECT_EQ(hooksCalled<FInitializer>(lists.registeredInitializers, name), 1) << name;
    for (const char* name : {"GHTMLBrowser", "GEditModifierPreference"})
        EXPECT_EQ(hooksCalled<FTerminator>(lists.registeredTerminators, name), 1) << name;
}

TEST(AppFrameworkStartup, WindowsBrowserInitializerFillsOnlyMissingKeys)
{
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    const std::map<std::string, int32_t> defaults = {{"Width", 350}, {"Height", 350}, {"XPos", -1}, {"YPos", -1}};
    // Values left from an earlier run would hide a default that the initializer fails to write, so
    // the group starts empty.
    pool->removeGroup("GWindowsBrowser", 0);
    // 500 differs from the default of 350, so overwriting would show. It has to be stored before
    // the initializer runs.
    pool->setInt("GWindowsBrowser", "Height", 500);
    runInitializer("GWindowsBrowser");
    for (const auto& [key, value] : defaults)
    {
        // Set anew for each key, since XPos and YPos both expect -1 and a value kept from the
        // round before could pass for the next. 0 is none of the expected values.
        int32_t stored = 0;
        EXPECT_TRUE(pool->getInt("GWindowsBrowser", key.c_str(), &stored)) << key;
        // Height keeps the preset 500 although the map says 350; Width must be 350, XPos and YPos
        // -1.
        EXPECT_EQ(stored, key == "Height" ? 500 : value) << key;
    }
    // The pool is shared beyond this test, so the preset height must not stay behind. The checks
    // in the loop don't end the test on failure, so this line is still reached.
    pool->removeGroup("GWindowsBrowser", 0);
}

TEST(AppFrameworkStartup, FileTypesOfTheFrameworkHoldTheirListedFields)
{
    const FileTypeRow rows[] = {
        {GKeyCommandFiles::getKeyCommandsFileType(), "Key Commands File", "TEXT", "key", ""},
        {GKeyCommandFiles::getMacroCommandsFileType(), "Macro Commands File", "TEXT", "mac", ""},
        {GApplication::getXmlFileType(), "Morvalden XML File", "TEXT", "xml", ""},
    };
    expectFileTypeTable(rows);
    // The application's record is its own, and equal to the XML archive's.
    EXPECT_NE(&GApplication::getXmlFileType(), &FXmlArchive::getXmlFileType());
    // The check above compares addresses, this one contents: code that compares the two records by
    // pointer would take them for different types.
    EXPECT_TRUE(GApplication::getXmlFileType().matches(FXmlArchive::getXmlFileType()));
}

TEST(AppFrameworkStartup, InterfaceIdentifiersHoldTheirFourWords)
{
    // The text is the four words in a row, eight hex digits each: 762F3F61, 11D14115, 92F97AC6,
    // F239460F. It is compared as text, so new rows need capital letters and leading zeros.
    EXPECT_EQ(wordsOf(IActionManager::iid), "762F3F6111D1411592F97AC6F239460F");
    EXPECT_EQ(wordsOf(IPlugCommandHandler::iid), "9FC17BEB3A514077A25A7726D3D3D711");
    EXPECT_EQ(wordsOf(IEditorCommandHandler::iid), "6B9BCBD8B24F4DFAA50E2FB9EC5D18F7");
    EXPECT_EQ(wordsOf(IAlert::iid), "C0FD6F819CA111D5BECC00A0C9A636BC");
    EXPECT_EQ(wordsOf(GViewer::iid), "699D021C2FFE4BB69CB3F2A8383E7B67");
}

}  // namespace
