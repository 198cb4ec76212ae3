// The import browser's controller over a real sampler, with scratch folders
// mounted as volumes: its start-up state and saved settings, switching
// browse trees, the preview and sample information of the folder view's
// selection, the category filter, messages and volume events, the "import"
// group's settings hooks, and the import page built from a small skin with
// a WAVE selected, whose import adds a zone to the current program
// (snapshot: snapshots/import-browser.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/commands/gaction.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tests/startup/startuptables.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "browser/favorites/favoritesstate.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/import/importitems.h"
#include "browser/import/importoptions.h"
#include "browser/import/pathimportitem.h"
#include "browser/importbrowser/browsetree.h"
#include "browser/importbrowser/importcontroller.h"
#include "browser/importbrowser/importdefaults.h"
#include "browser/importbrowser/importnodefilter.h"
#include "browser/importbrowser/rootimportnode.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/foldernode.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/isamplenode.h"
#include "browser/nodes/sampleinfo.h"
#include "browser/tests/archives/archivetesthelpers.h"
#include "browser/tests/contentnodes/contentnodetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "browser/tests/window/skinpagescope.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/bitmaps/umeasuringdevice.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/menus/umenuvalue.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skinbuilder/uiwizardbuilder.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udocwindow.h"
#include "io/filesystem/fnfilesystem.h"
#include "base/filetypes/ffiletype.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformvolumes.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "plugin/util/notenames.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

namespace fs = std::filesystem;
using archivetest::ArchiveFixture;

// Names the settings group of the controllers made here. Browse tree N keeps its own group under
// this name, a space and N, so tree 2 saves to "importControllerTest 2".
constexpr const char* kImportTestName = "importControllerTest";

// The import page: the tree title over the tree, the folder title over the
// folder view, the sample information and the preview volume below.
constexpr const char* kImportPageSkin =
    "<skin><templates><template name=\"import\" size=\"0,0,520,330\">"
    "<text name=\"treeTitle\" size=\"0,0,200,16\"/>"
    "<text name=\"folderTitle\" size=\"204,0,316,16\"/>"
    "<separated><control class=\"GTreeView\" name=\"tree\" style=\"hideRoot\" size=\"0,18,200,220\"/>"
    "<control class=\"GFolderView\" name=\"folder\" size=\"204,18,316,220\"/></separated>"
    "<controller name=\"sampleInfo\">"
    "<text name=\"name\" size=\"0,244,200,16\"/><text name=\"channels\" size=\"0,262,100,16\"/>"
    "<text name=\"sampleRate\" size=\"104,262,96,16\"/><text name=\"sampleSize\" size=\"0,280,100,16\"/>"
    "<text name=\"length\" size=\"104,280,96,16\"/><text name=\"pitch\" size=\"0,298,200,16\"/>"
    "</controller>"
    "<text name=\"volume\" size=\"204,244,100,16\"/>"
    "</template></templates></skin>";

// A sample node that records what the controller asks of it.
class RecordingSampleNode final : public BrowserNode, public ISampleNode
{
public:
    RecordingSampleNode(BrowserNode* parent, const char* name) : BrowserNode(parent, name) { setChildDepth(kLeaf); }
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // Answers the sample interface here and leaves other ids to BrowserNode. The cast matters
        // because the two bases lie at different addresses in the object: a plain this stored
        // through void** would be read as the wrong base. The count is taken before the pointer is
        // handed out, so the caller owes a release.
        if (iid != ISampleNode::iid)
            return BrowserNode::queryInterface(iid, object);
        BrowserNode::addRef();
        *object = static_cast<ISampleNode*>(this);
        return kResultOk;
    }
    // Both counting calls forward to BrowserNode, so the node has one count whichever of its bases
    // it is held by.
    int32_t addRef() override { return BrowserNode::addRef(); }
    int32_t release() override { return BrowserNode::release(); }
    // Sets two fields and leaves the rest of info as the caller filled it. The preview test's
    // sample size of 16 and pitch of 36 therefore do not come from this node.
    bool getSampleInfo(SampleInfo& info) override
    {
        info.channels = 2;
        info.sampleRate = 48000.0f;
        return true;
    }
    // Plays nothing; it notes the arguments and reports success, so the controller treats the
    // preview as running and owes an endPreview later.
    bool startPreview(VstSampler*, double start, float volume, bool loop) override
    {
        starts.push_back({start, volume, loop});
        return true;
    }
    void endPreview(VstSampler*) override { ++ends; }
    bool getInfoText(FString& out) override
    {
        out = "Recorded sample";
        return true;
    }

    // The values as the node receives them, not as the controls hold them: a position of 250 and a
    // volume of 500 arrive as 0.25 and 0.5, divided by 1000 on the way.
    struct Start
    {
        double start;
        float volume;
        bool loop;
    };
    std::vector<Start> starts;
    int32_t ends = 0;
};

// The editor: adds one zone per imported path to the target program and
// keeps the tool tips it is asked to show.
class ZoneAddingEditor final : public contentnodetest::QuietEditor
{
public:
    // The tests construct the editor with the sampler and pass it nowhere else; the controller's
    // import and tool tip requests have to find it from there.
    explicit ZoneAddingEditor(VstSampler* sampler) : QuietEditor(sampler), sampler(sampler) {}

    // A null target adds no zone, while the result depends on the count alone. One path adds one
    // zone, which is why the tests expect the program's sample count to rise by exactly 1.
    bool importFiles(VstSamplerPatch* target, const FPath* const* paths, int32_t count, const ImportOptions&) override
    {
        for (int32_t i = 0; target && i < count; ++i)
        {
            char native[FNPath::kNativeSize] = {};
            // The cast is unchecked, so the paths must be FNPath objects, as the ones built by the
            // fixture's path() are.
            static_cast<const FNPath*>(paths[i])->toNative(native);
            target->addSample(zonetest::zoneOn(sampler->getSamplesPool(), native));
        }
        return count > 0;
    }
    // Null text is kept as an empty string, because a std::string must not be built from a null
    // pointer.
    void showToolTip(const char* text) override { tips.push_back(text ? text : ""); }

    VstSampler* sampler;
    std::vector<std::string> tips;
};

// The test's count on its controller (both faces of the controller have a
// release, so CmRef cannot hold it).
class ImportControllerHold
{
public:
    ImportControllerHold() = default;
    // Copying is ruled out because two holders would release the same single count twice.
    ImportControllerHold(const ImportControllerHold&) = delete;
    ImportControllerHold& operator=(const ImportControllerHold&) = delete;
    ~ImportControllerHold() { reset(); }
    ImportController* get() const { return object; }
    ImportController* operator->() const { return object; }
    // Takes over the count that comes with a new object and adds none of its own. The old object
    // is released first, so passing the pointer already held would leave a dangling one. The cast
    // to CmObject picks which of the two release functions is called.
    void reset(ImportController* next = nullptr)
    {
        if (object)
            static_cast<CmObject*>(object)->release();
        object = next;
    }

private:
    ImportController* object = nullptr;
};

class ImportControllerTest : public ArchiveFixture
{
protected:
    // A fatal failure here skips the test body but TearDown still runs, so the clean-up has to
    // cope with a half-built fixture.
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        ASSERT_NE(FNFileSystem::getNative(), nullptr);
        startuptables::runInitializer("FolderNode");
        for (const char* folder : {"home/Kits", "VolA/Samples/Drums", "VolB", "VolC", "sys/block"})
            fs::create_directories(scratch.at(folder));
        // The last argument is the channel count: the page test reads Piano.wav back as "Mono".
        zonetest::writeWave(scratch.at("VolA/Samples/Piano.wav"), 4410, 1);
        zonetest::writeWave(scratch.at("VolA/Samples/Strings.wav"), 8820, 2);
        // Lines in the form of the Linux mount table: device, mount point, file system, options
        // and two numbers. VolC exists as a folder but is left out, so it is no drive until a
        // volume message names it. The stream is a temporary, closed at the end of the statement,
        // so the file is complete before it is used as the override.
        std::ofstream(scratch.at("mounts")) << "/dev/sdy1 " << scratch.at("VolA") << " ext4 rw 0 0\n"
                                            << "/dev/sdy2 " << scratch.at("VolB") << " ext4 rw 0 0\n";
        PlatformVolumes::setMountTableOverride(scratch.at("mounts").c_str());
        PlatformVolumes::setSysRootOverride(scratch.at("sys").c_str());
        // The settings pool is shared by the whole program, so values left by an earlier test
        // would be restored into the next controller and spoil the first-start expectations.
        forgetSettings();
    }
    void TearDown() override
    {
        // Has to come first: destroying the controller writes settings, which forgetSettings below
        // then removes. In the other order the saved values would leak into the next test.
        closePage();
        // The controllers made the program-wide favourites.
        releaseFavoritesTree();
        PlatformVolumes::setMountTableOverride(nullptr);
        PlatformVolumes::setSysRootOverride(nullptr);
        forgetSettings();
        ArchiveFixture::TearDown();
    }
    static void forgetSettings()
    {
        FDefaultPool* pool = FDefaultPool::get();
        // One group for each browse tree: 0 is the disc tree, 1 to 3 the file browsers and 4 to 6
        // their auto browse counterparts. The bound must grow if trees are added.
        for (int32_t index = 0; index <= 6; ++index)
            pool->removeGroup((std::string(kImportTestName) + " " + std::to_string(index)).c_str(), 0);
        pool->removeGroup(kImportTestName, 0);
        pool->removeGroup(ImportController::kImportGroup, 0);
    }
    FDefaults& group(const char* name) { return *FDefaultPool::get()->getGroup(name, 0, true); }

    ImportController& make()
    {
        // The new controller is constructed before reset releases a held one. A test that needs a
        // second controller should therefore reset first; otherwise the old one writes its
        // settings after the new one has read them.
        controller.reset(new ImportController(&sampler, kImportTestName));
        return *controller.get();
    }
    // Takes the page down from the outside in: the window with its views, then the wizard that
    // built them, then the controller they refer to, and last the page scope. Each step copes with
    // an empty member, since most tests open no page.
    void closePage()
    {
        if (window)
            window->dispose();
        window = nullptr;
        wizard.reset();
        controller.reset();
        page.reset();
    }
    // The import page from the skin in a shown window.
    void openPage()
    {
        // Needs make() to have run, because the wizard ties the template's named controls to the
        // held controller. A failed assertion leaves this helper and not the calling test, so the
        // page test checks for the two viewers itself.
        page = std::make_unique<browserwindowtest::SkinPageScope>();
        wizard = std::make_unique<UIWizard>();
        wizard->loadDescriptionText(kImportPageSkin);
        UView* content = wizard->createViewByName("import", controller.get(), nullptr);
        ASSERT_NE(content, nullptr);
        // The rectangle is 620 - 100 = 520 wide and 430 - 100 = 330 high, the size of the "import"
        // template, so the page fills the window exactly.
        window = new UDocWindow(FTypes::Rect(100, 100, 620, 430), 0, "Import");
        window->show();
        window->setDeferDrawing(false);
        window->addChild(content);
        settle();
    }
    // Stands in for one turn of the event loop: deferred dependency notices first, then posted
    // messages, including those the notices caused. It makes a single pass, so work that is posted
    // again while messages are dispatched can need a second call, as the page's import does.
    static void settle()
    {
        if (FDependencies* dependencies = FDependencies::getInstance())
            dependencies->deliverDeferred(nullptr);
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
    }

    GTree* tree() { return controller->getTree(); }
    // Lists the top level of the tree shown at the moment, in its order; after a switch of browse
    // tree the same call gives the new tree's drives.
    std::vector<std::string> rootNames()
    {
        std::vector<std::string> names;
        GTreeEntry* root = tree()->getRoot();
        for (int32_t i = 0; i < root->countChildren(); ++i)
            names.push_back(tree()->getEntryName(root->childAt(i)));
        return names;
    }
    // An unset FString can give a null text, which is turned into an empty string here so that the
    // tests can compare it.
    std::string text(const char* name)
    {
        FString out;
        controller->getTextByName(name, out);
        return out.text() ? out.text() : "";
    }
    std::string infoText(const char* name)
    {
        FString out;
        controller->getSampleInfo().getTextByName(name, out);
        return out.text() ? out.text() : "";
    }
    // Returns a new path whose count belongs to the caller. The tests either adopt it into a CmRef
    // or hand it straight to a message, a node or the settings.
    FNPath* path(const char* name, int16_t type)
    {
        return new FNPath(FNPath::FNPathFromNative(scratch.at(name).c_str(), type));
    }
    int32_t send(FMessage* message) { return controller->handleMessage(message); }
    // The message name tells a question ("CanInterpret") from carrying the command out
    // ("Interpret"). The result is the controller's answer: 1 when it takes the command, 0 when it
    // leaves it to others.
    int32_t sendCommand(const char* messageName, const char* command)
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(messageName));
        message->setObject("Action", new GAction(BrowserController::kCategory, command), 1);
        return send(message.get());
    }
    bool typeOn(const FFileType& type) { return controller->getNodeFilter()->isFileTypeEnabled(type); }

    // Members are built in this order and destroyed in reverse. HOME already points at the scratch
    // folder when the sampler and controller come to life, and the sampler outlives the controller
    // that refers to it.
    orvtest::ScopedEnv home{"HOME", scratch.at("home").c_str()};
    // Fixed text measures keep the page's layout, and with it the snapshot, independent of the
    // fonts installed on the machine.
    texttest::FixedMeasurer measurer{7, 14};
    PlatformScreens::Scope screens;
    contentnodetest::ContentSampler sampler;
    ImportControllerHold controller;
    std::unique_ptr<browserwindowtest::SkinPageScope> page;
    std::unique_ptr<UIWizard> wizard;
    UDocWindow* window = nullptr;
};

// ----- start-up and settings -----------------------------------------------------------------

TEST_F(ImportControllerTest, FirstStartShowsFileBrowserOneWithEveryTypeOnAndAnswersTheNodes)
{
    make();
    EXPECT_EQ(controller->getCurrentTree(), 1);
    EXPECT_EQ(text("treeTitle"), "File Browser 1");
    EXPECT_EQ(controller->getValueByName("browseFiles1"), 1);
    EXPECT_EQ(controller->getTreeSelector().getValue("index")->getValue(), 1);
    for (int32_t i = 0; i < controller->countFileTypes(); ++i)
        EXPECT_TRUE(typeOn(*controller->getFileType(i))) << i;
    EXPECT_EQ(controller->getValueByName("autoPlay"), 0);
    EXPECT_EQ(controller->getValueByName("loopPlay"), 0);
    // The default volume on the control's own scale, where 1000 corresponds to a preview volume of
    // 1.0.
    EXPECT_FLOAT_EQ(controller->getFloatByName("volume"), 800.0f);
    // The order is part of the check: the home folder, the mounted volumes as the mount table
    // lists them, then the content entry. VolC is missing because the table does not name it.
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"home", "VolA", "VolB", "Orvelune Content"}));

    EXPECT_NE(controller->getSubController("sampleInfo"), nullptr);
    EXPECT_EQ(controller->getSubController("favorites"), &controller->getFavorites());
    EXPECT_EQ(controller->getFavorites().getOwner(), controller.get());
    EXPECT_EQ(controller->getSubController("disc"), nullptr);
    EXPECT_NE(controller->getSubController("fileTypes"), nullptr);
    EXPECT_EQ(controller->getAutoBrowseController(), nullptr);
    // The nodes reach the sampler through their root.
    auto* root = cmCast<RootImportNode>(controller->getRoot());
    ASSERT_NE(root, nullptr);
    CmRef<IImportHost> host = root->queryImportController();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->getSampler(), &sampler);
    // The category menu starts with "All" (-1), then the categories.
    auto* category = cmCast<UMenuValue>(controller->findValueByTag(ImportController::kProgCategoryTag));
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->getMenuObject()->getItem(0)->getTag(), -1);
    EXPECT_EQ(category->getValue(), 0);
}

TEST_F(ImportControllerTest, StoredFileTypesRestoreOnlyTheirTypesAndAreWrittenBackOnDestruction)
{
    // Settings have to be written before make(), since the controller reads them as it starts. The
    // value is a run of extensions in parentheses, and a type that is not named is switched off.
    group(kImportTestName).setString(ImportController::kFileTypesKey, "(fxp)(fxb)");
    group(kImportTestName).setInt("autoPlay", 1);
    make();
    EXPECT_TRUE(typeOn(browserfiletypes::effectProgram()));
    EXPECT_TRUE(typeOn(browserfiletypes::effectBank()));
    for (const FFileType* off :
         {&browserfiletypes::waveFile(), &browserfiletypes::aiffFile(), &browserfiletypes::aifcFile(),
          &browserfiletypes::rexFile(), &browserfiletypes::rex2File()})
        EXPECT_FALSE(typeOn(*off)) << off->getExtension().text();
    EXPECT_EQ(controller->getValueByName("autoPlay"), 1);
    // The grouped types follow each other.
    controller->setFileTypeEnabled(browserfiletypes::aifcFile(), true);
    // Switching aifc on brought aiff with it, and the next lines show the link working the other
    // way, with aiff taking aifc off. Both are off again before the settings are saved.
    EXPECT_TRUE(typeOn(browserfiletypes::aiffFile()));
    controller->setFileTypeEnabled(browserfiletypes::aiffFile(), false);
    EXPECT_FALSE(typeOn(browserfiletypes::aifcFile()));

    controller->setValueByName("loopPlay", 1);
    // Dropping the last count destroys the controller, and that is when the settings are written;
    // the checks below would read the old values any earlier.
    controller.reset();
    const char* written = group(kImportTestName).getString(ImportController::kFileTypesKey);
    EXPECT_STREQ(written, "(fxb)(fxp)") << "in the order of the file types";
    EXPECT_EQ(group(kImportTestName).getInt("loopPlay"), 1);
}

TEST_F(ImportControllerTest, AFocusRestorePostedForTheTreeNeverReachesAGoneBrowser)
{
    make();
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    // The tree view posts a focus restore to the browser; the browser goes
    // before the posted messages are delivered (a closed editor, say).
    controller->treeViewCreated();
    controller.reset();
    // There is no value to check: the test passes if dispatching neither crashes nor touches the
    // freed controller. The post therefore must not outlive its receiver, which the controller has
    // to see to as it goes.
    messenger->dispatchPosted();
}

TEST_F(ImportControllerTest, DropLastLocationsStartsTheTreesWithoutTheirSavedPath)
{
    for (const int32_t drop : {0, 1})
    {
        SCOPED_TRACE(drop);
        const std::string treeGroup = std::string(kImportTestName) + " 2";
        // Written anew in each round, so whatever the previous round's controller saved on its way
        // out does not count. The path is the tree's root name followed by the drive.
        group(treeGroup.c_str()).setString(BrowseTree::kBrowsePathKey, "IMPORT\\VolA");
        group(ImportController::kImportGroup).setInt(ImportController::kDropLastLocationsKey, drop);
        make();
        // An empty path can give a null text, hence the test before a std::string is made of it.
        EXPECT_EQ(controller->getBrowseTree(2)->getPath().text()
                      ? std::string(controller->getBrowseTree(2)->getPath().text())
                      : "",
                  drop ? "" : "IMPORT\\VolA");
        // Ends this round's controller before the next make(), so two never exist together and its
        // settings are written before the next round sets its own.
        controller.reset();
    }
}

// ----- browse trees ---------------------------------------------------------------------------

TEST_F(ImportControllerTest, AutoBrowseSwitchesBetweenAFileBrowserAndItsContentBrowser)
{
    make();
    struct Step
    {
        const char* value;
        int32_t setting;
        int32_t tree;
        int32_t slot;
    };
    // With auto browse on, slot N shows tree N + 3: browser 2 becomes tree 5, and choosing browser
    // 3 then gives 6. The disc tree has slot 0 and no counterpart, so changing auto browse from
    // there, in either direction, falls back to slot 1: tree 4 when switched on, tree 1 when
    // switched off.
    const Step steps[] = {
        {"browseFiles2", 1, 2, 2}, {"autoBrowse", 1, 5, 2}, {"browseFiles3", 1, 6, 3}, {"autoBrowse", 0, 3, 3},
        {"browseDisc", 1, 0, 0},   {"autoBrowse", 1, 4, 1}, {"browseDisc", 1, 0, 0},   {"autoBrowse", 0, 1, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.value) + "=" + std::to_string(step.setting));
        controller->setValueAndNotifyByName(step.value, step.setting);
        EXPECT_EQ(controller->getCurrentTree(), step.tree);
        EXPECT_EQ(controller->getTreeSelector().getValue("index")->getValue(), step.slot);
    }
    controller->setValueAndNotifyByName("autoBrowse", 1);
    EXPECT_EQ(text("treeTitle"), "Auto Browse 1");
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Orvelune Content"}));
    // The argument is a slot, not a tree index: auto browse is still on, so 3 leads to tree 6.
    controller->selectBrowseTree(3, true);
    EXPECT_EQ(controller->getCurrentTree(), 6);
    EXPECT_EQ(controller->getValueByName("browseFiles3"), 1);
}

TEST_F(ImportControllerTest, SwitchingBackAttachesTheKeptEntriesAndSortingFollowsTheTree)
{
    make();
    // Index 1 is VolA, after the home folder. Expanding it lists its contents, which gives the
    // test something that a rebuilt entry would have lost.
    GTreeEntry* volA = tree()->getRoot()->childAt(1);
    tree()->setExpanded(volA, true);
    controller->setValueAndNotifyByName("browseFiles2", 1);
    // The four entries are those of the first start: home, VolA, VolB and the content entry. They
    // are parked in browser 1's kept list while browser 2 is shown.
    EXPECT_EQ(controller->getBrowseTree(1)->getKeptEntries().getCount(), 4);
    controller->setValueAndNotifyByName("browseFiles1", 1);
    // Compares addresses, and stops the test if they differ, because volA would then be a dangling
    // pointer in the next line. Its one child is the Samples folder.
    ASSERT_EQ(tree()->getRoot()->childAt(1), volA) << "the same entry, its folders not listed anew";
    EXPECT_EQ(volA->countChildren(), 1);

    EXPECT_EQ(controller->getValueByName("browseSorted"), 1);
    // Sorting belongs to the browse tree, while the flag on the shown tree follows whichever
    // browser is current: browser 1 loses it, and it returns with browser 2, whose setting was not
    // touched.
    controller->setValueAndNotifyByName("browseSorted", 0);
    EXPECT_FALSE(controller->getBrowseTree(1)->isSorted());
    EXPECT_EQ(tree()->getFlags() & GTree::kSorted, 0u);
    controller->setValueAndNotifyByName("browseFiles2", 1);
    EXPECT_EQ(controller->getValueByName("browseSorted"), 1);
    EXPECT_NE(tree()->getFlags() & GTree::kSorted, 0u);
}

// ----- preview, information, category -----------------------------------------------------------

TEST_F(ImportControllerTest, FolderSelectionsPreviewAndShowTheSampleTreeSelectionsDoNot)
{
    make();
    ZoneAddingEditor editor(&sampler);
    // The nodes are made below the controller's root because that is how a node reaches the import
    // host and its sampler.
    auto* root = cmCast<BrowserNode>(controller->getRoot());
    NodeRef<RecordingSampleNode> first = NodeRef<RecordingSampleNode>::adopt(new RecordingSampleNode(root, "First"));
    NodeRef<RecordingSampleNode> second = NodeRef<RecordingSampleNode>::adopt(new RecordingSampleNode(root, "Second"));
    NodeRef<BrowserNode> plain = NodeRef<BrowserNode>::adopt(new BrowserNode(root, "Plain"));

    // With auto play on, a selection in the folder view starts the preview by itself; otherwise it
    // would wait for "play".
    controller->setValueAndNotifyByName("autoPlay", 1);
    controller->setFloatByName("position", 250.0f);
    controller->setFloatByName("volume", 500.0f);
    // The tree view's selection changes nothing.
    controller->selectionChanged(first.get(), controller->getTreeViewer(), false);
    EXPECT_EQ(controller->getCurrentSampleNode(), nullptr);
    EXPECT_EQ(infoText("name"), "");

    // The last argument marks the selection as the folder view's. It is enough without a viewer,
    // so this part needs no page.
    controller->selectionChanged(first.get(), nullptr, true);
    ASSERT_EQ(first->starts.size(), 1u);
    EXPECT_EQ(infoText("name"), "First");
    EXPECT_EQ(infoText("channels"), "Stereo");
    EXPECT_EQ(controller->getSampleInfo().getValueByName("sampleSize"), 16);
    char note36[16] = {};
    // The expected note name comes from the same helper as the display, so the test does not
    // depend on how octaves are numbered.
    formatNoteName(36, note36);
    EXPECT_EQ(infoText("pitch"), std::string("Pitch: ") + note36 + " (36)");
    controller->selectionChanged(first.get(), nullptr, true);
    EXPECT_EQ(first->starts.size(), 1u) << "the same node again starts nothing";

    controller->selectionChanged(second.get(), nullptr, true);
    // Moving to another node ends the preview of the one left behind, so starts and ends stay
    // paired for each node.
    EXPECT_EQ(first->ends, 1);
    ASSERT_EQ(second->starts.size(), 1u);
    EXPECT_DOUBLE_EQ(second->starts[0].start, 0.25);
    EXPECT_FLOAT_EQ(second->starts[0].volume, 0.5f);
    EXPECT_FALSE(second->starts[0].loop);

    controller->setValueAndNotifyByName("loopPlay", 1);
    // Switching loop on moves the position from 250 back to 0, so the replay below begins at the
    // start of the sample.
    EXPECT_FLOAT_EQ(controller->getFloatByName("position"), 0.0f);
    controller->setValueAndNotifyByName("play", 1);
    ASSERT_EQ(second->starts.size(), 2u);
    EXPECT_TRUE(second->starts[1].loop);

    controller->selectionChanged(plain.get(), nullptr, true);
    // One end in total, although the node was started twice: "play" restarts the current node
    // without an endPreview in between.
    EXPECT_EQ(second->ends, 1);
    EXPECT_EQ(controller->getCurrentSampleNode(), nullptr);
    // Differs from the empty name seen earlier: nothing had been selected in the folder view then,
    // whereas now a node without a sample is selected.
    EXPECT_EQ(infoText("name"), "No Selection");
    controller.reset();
    // The NodeRefs keep the nodes alive beyond the controller, so the count can still be read
    // here.
    EXPECT_EQ(second->ends, 1) << "a dropped node is not ended again";
}

TEST_F(ImportControllerTest, ChoosingACategoryResetsTheSubCategoryToAll)
{
    make();
    ImportNodeFilter* filter = controller->getImportFilter();
    ASSERT_NE(filter, nullptr);
    auto* subCategory = cmCast<UMenuValue>(controller->findValueByTag(ImportController::kProgSubCategoryTag));
    ASSERT_NE(subCategory, nullptr);
    EXPECT_EQ(subCategory->getMenuObject()->countItems(), 0);
    // Category 1 comes first because the value starts at 0, and setting 0 at once would change
    // nothing. The second round also starts with sub-category 1 selected, so the reset to -1 is a
    // visible change.
    for (const int32_t category : {1, 0})
    {
        SCOPED_TRACE(category);
        controller->setValueAndNotifyByName("progCategory", category);
        EXPECT_EQ(controller->getValueByName("progSubCategory"), -1);
        EXPECT_EQ(filter->getCategory(), category);
        EXPECT_EQ(filter->getSubCategory(), -1);
        // More than one item means "All" and at least one real sub-category, so the value 1 set
        // below has something to refer to.
        ASSERT_GT(subCategory->getMenuObject()->countItems(), 1);
        EXPECT_EQ(subCategory->getMenuObject()->getItem(0)->getTag(), -1);
        controller->setValueAndNotifyByName("progSubCategory", 1);
        EXPECT_EQ(filter->getCategory(), category);
        EXPECT_EQ(filter->getSubCategory(), 1);
    }
}

// ----- messages -----------------------------------------------------------------------------------

TEST_F(ImportControllerTest, VolumeEventsAddAndRemoveADriveOfTheShownFileBrowser)
{
    make();
    // Through the file system's listeners, as the desktop reports them.
    FNFileSystem::getNative()->broadcastVolumeChange("VolMount", path("VolC", FPath::kFolder));
    // Volume changes are checked after settle, once deferred notices and posted messages have been
    // delivered.
    settle();
    // A drive mounted later is appended after the content entry; it is not sorted in among the
    // volumes.
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"home", "VolA", "VolB", "Orvelune Content", "VolC"}));
    // A known volume is refreshed, not added again.
    FNFileSystem::getNative()->broadcastVolumeChange("VolMount", path("VolA", FPath::kFolder));
    settle();
    EXPECT_EQ(rootNames().size(), 5u);
    // With a path the entry goes even though the VolC folder is still on disk; the message alone
    // decides.
    FNFileSystem::getNative()->broadcastVolumeChange("VolUnmount", path("VolC", FPath::kFolder));
    settle();
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"home", "VolA", "VolB", "Orvelune Content"}));
    // Without a path an unmount removes a drive whose folder went away.
    fs::remove_all(scratch.at("VolB"));
    FNFileSystem::getNative()->broadcastVolumeChange("VolUnmount", nullptr);
    settle();
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"home", "VolA", "Orvelune Content"}));
}

TEST_F(ImportControllerTest, MessagesCheckTheirAttributesAndDiscNodesFillTheDiscTree)
{
    make();
    struct Case
    {
        const char* name;
        const char* attribute;
        bool withObject;
    };
    // A missing attribute or one of the wrong kind does nothing.
    for (const Case& bad : {Case{"favoriteSelected", nullptr, false}, Case{"favoriteSelected", "path", true},
                            Case{"openDiscNodes", "nodes", true}, Case{"VolMount", "kRootPath", true},
                            Case{"addToFavorites", nullptr, false}})
    {
        SCOPED_TRACE(bad.name);
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(bad.name));
        // The cases without an object have a null attribute name, which must not be passed to
        // setObject.
        if (bad.withObject)
            message->setObject(bad.attribute, new FMessage("wrong kind"), 1);
        // The answer is 1 even though nothing happened: the controller claims these messages by
        // name before it looks at their attributes.
        EXPECT_EQ(send(message.get()), 1);
        EXPECT_EQ(controller->getCurrentTree(), 1);
        EXPECT_EQ(rootNames().size(), 4u);
    }

    // Without a focused viewer the commands are left to the base.
    EXPECT_EQ(sendCommand("CanInterpret", "Import"), 0);
    EXPECT_EQ(sendCommand("CanInterpret", "Add to Favorites"), 0);

    auto* nodes = new CmLinkedList;
    // The list owns its nodes and the message carries the list, so releasing the message lets go
    // of both. The tree has to hold the nodes for itself to survive that.
    nodes->setOwnership(CmContainer::kOwned);
    nodes->add(new FolderNode(nullptr, path("VolA/Samples", FPath::kFolder)));
    nodes->add(new FolderNode(nullptr, path("VolA/Samples/Drums", FPath::kFolder)));
    CmRef<FMessage> disc = CmRef<FMessage>::adopt(new FMessage("openDiscNodes"));
    disc->setObject("nodes", nodes, 1);
    disc->setString("treeTitle", "Disc");
    EXPECT_EQ(send(disc.get()), 1);
    // As a delivered message, it goes once handled; the tree keeps the nodes.
    disc.reset();
    EXPECT_EQ(controller->getCurrentTree(), 0);
    EXPECT_EQ(text("treeTitle"), "Disc");
    std::vector<std::string> discRoots = rootNames();
    // Sorted so that the check covers which nodes arrived and not the order in which the disc tree
    // puts them.
    std::sort(discRoots.begin(), discRoots.end());
    EXPECT_EQ(discRoots, (std::vector<std::string>{"Drums", "Samples"}));
    EXPECT_EQ(controller->getValueByName("browseDisc"), 1);

    CmRef<FMessage> activate = CmRef<FMessage>::adopt(new FMessage("On Activate"));
    // The answer 0 leaves the message open to others, although the controller has just made itself
    // the current import browser.
    EXPECT_EQ(send(activate.get()), 0);
    EXPECT_EQ(ImportController::getCurrentImport(), controller.get());
    controller.reset();
    // The current browser is a program-wide pointer, so the controller has to clear it as it goes,
    // or later drops would reach a destroyed object.
    EXPECT_EQ(ImportController::getCurrentImport(), nullptr);
}

TEST_F(ImportControllerTest, PathsDroppedAfterOnActivateGetTheirNodesBelowThatBrowser)
{
    make();
    ZoneAddingEditor editor(&sampler);
    // No browser has been activated yet, so a dropped path would get a node without a parent.
    EXPECT_EQ(PathImportItem::getNodeParent(), nullptr);
    CmRef<FMessage> activate = CmRef<FMessage>::adopt(new FMessage("On Activate"));
    send(activate.get());
    auto* root = cmCast<BrowserNode>(controller->getRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(PathImportItem::getNodeParent(), root);

    // The node the import makes for a dropped .wav reaches this controller's
    // sampler through its root.
    CmRef<FNPath> wave = CmRef<FNPath>::adopt(path("VolA/Samples/Piano.wav", FPath::kFile));
    NodeRef<BrowserNode> node =
        NodeRef<BrowserNode>::adopt(FileNode::createNodeForPath(PathImportItem::getNodeParent(), *wave));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(contentnode::importSampler(*node), &sampler);

    // The dropped path lands in the current program.
    VstSamplerPatch* program = sampler.getCurrentPatch();
    ASSERT_NE(program, nullptr);
    // The sampler's program may hold zones already, so the test compares with the count from
    // before the import.
    const int32_t zonesBefore = program->getSampleCount();
    CmRef<ImportItems> dropped = CmRef<ImportItems>::adopt(new ImportItems);
    dropped->getItems().setOwnership(CmContainer::kOwned);
    // The item takes over one count on the path. retain adds that count and detach hands it on,
    // while wave keeps its own; passing wave.get() alone would lead to one release too many.
    dropped->getItems().add(new PathImportItem(CmRef<FNPath>::retain(wave.get()).detach()));
    ImportOptions options(&sampler);
    options.dropped = true;
    // Runs the import directly, so the new zone is there without a settle, unlike the page's
    // "Import" command, which is put off.
    EXPECT_TRUE(dropped->performImport(options));
    dropped.reset();
    EXPECT_EQ(program->getSampleCount(), zonesBefore + 1);

    // The browser goes: dropped paths no longer hang below its tree.
    node.reset();
    controller.reset();
    EXPECT_EQ(PathImportItem::getNodeParent(), nullptr);
}

// ----- the "import" group's hooks --------------------------------------------------------------------

TEST_F(ImportControllerTest, ImportDefaultsHooksKeepVolumeAndBothPaths)
{
    // Loading from an empty group fills in the defaults: volume 800 and two path objects, so later
    // readers find an FNPath under both keys.
    importdefaults::loadImportDefaults();
    FDefaults& settings = group(importdefaults::kGroup);
    EXPECT_DOUBLE_EQ(settings.getFloat(importdefaults::kVolumeKey), 800.0);
    ASSERT_NE(settings.getObject(importdefaults::kTargetFolderKey, "FNPath"), nullptr);
    ASSERT_NE(settings.getObject(importdefaults::kSourcePathKey, "FNPath"), nullptr);

    settings.setFloat(importdefaults::kVolumeKey, 300.0);
    settings.setObject(importdefaults::kTargetFolderKey, path("VolA/Samples", FPath::kFolder));
    // An object of the wrong class under the source key: loading must notice the type and put a
    // path in its place instead of casting blindly.
    settings.setObject(importdefaults::kSourcePathKey, new FMessage("not a path"));
    importdefaults::loadImportDefaults();
    EXPECT_DOUBLE_EQ(settings.getFloat(importdefaults::kVolumeKey), 300.0);
    CmRef<FNPath> expected = CmRef<FNPath>::adopt(path("VolA/Samples", FPath::kFolder));
    EXPECT_TRUE(importdefaults::getTargetFolder()->isEqual(*expected));
    EXPECT_NE(settings.getObject(importdefaults::kSourcePathKey, "FNPath"), nullptr) << "replaced by an empty path";

    // With the stored folder removed, saving can restore it only from the copy kept since the
    // load, which shows that the save does not just pass the settings through.
    settings.remove(importdefaults::kTargetFolderKey);
    importdefaults::saveImportDefaults();
    auto* saved = cmCast<FNPath>(settings.getObject(importdefaults::kTargetFolderKey, "FNPath"));
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->isEqual(*expected));
}

// ----- the import page ------------------------------------------------------------------------------

TEST_F(ImportControllerTest, PageShowsTheSelectedWaveAndImportAddsItToTheCurrentProgram)
{
    make();
    ZoneAddingEditor editor(&sampler);
    openPage();
    ASSERT_NE(controller->getTreeViewer(), nullptr);
    ASSERT_NE(controller->getFolderViewer(), nullptr);

    // A favourite chosen while the disc tree is shown opens file browser 1
    // at its entry, made when the listing does not have it yet.
    CmRef<FNPath> samples = CmRef<FNPath>::adopt(path("VolA/Samples", FPath::kFolder));
    // With false the entry has to be in the tree already; the lookup makes none.
    GTreeEntry* listed = controller->findEntryForPath(samples.get(), false);
    ASSERT_NE(listed, nullptr);
    // Lists the folder now, before Late.wav is written below, so the listing is out of date when
    // the favourite asks for that file.
    tree()->setExpanded(listed, true);
    controller->setValueAndNotifyByName("browseDisc", 1);
    ASSERT_EQ(controller->getCurrentTree(), 0);
    zonetest::writeWave(scratch.at("VolA/Samples/Late.wav"), 441, 1);
    CmRef<FMessage> chosen = CmRef<FMessage>::adopt(new FMessage("favoriteSelected"));
    chosen->setObject("path", path("VolA/Samples/Late.wav", FPath::kFile), 1);
    EXPECT_EQ(send(chosen.get()), 1);
    EXPECT_EQ(controller->getCurrentTree(), 1);
    GTreeEntry* late = controller->getTreeViewer()->getFocusEntry();
    ASSERT_NE(late, nullptr);
    EXPECT_STREQ(tree()->getEntryName(late), "Late.wav");

    ASSERT_TRUE(controller->showPath(samples.get()));
    settle();
    GTreeEntry* folder = controller->getTreeViewer()->getFocusEntry();
    ASSERT_NE(folder, nullptr);
    GTreeEntry* piano = nullptr;
    // Looks for the file by name, since its place among the children depends on the sort order and
    // on the entry added for Late.wav.
    for (int32_t i = 0; i < folder->countChildren(); ++i)
        if (std::string(tree()->getEntryName(folder->childAt(i))) == "Piano.wav")
            piano = folder->childAt(i);
    ASSERT_NE(piano, nullptr);
    // Selects through the real folder viewer, so the sample information is filled by the same path
    // a click would take and not by a direct selectionChanged.
    controller->getFolderViewer()->selectEntry(piano, false, true);
    settle();
    EXPECT_EQ(infoText("name"), "Piano.wav");
    EXPECT_EQ(infoText("channels"), "Mono");
    EXPECT_EQ(controller->getSampleInfo().getValueByName("sampleRate"), 44100);

    // Invalidates the whole window and redraws at once, so the bitmap holds the current state and
    // no area still waiting for a paint.
    window->invalidate();
    window->redraw();
    EXPECT_TRUE(testsupport::matchesSnapshot("import-browser", [&](const char* path)
                                             { return window->getNativeWindow()->writePng(path); }));

    VstSamplerPatch* program = sampler.getCurrentPatch();
    ASSERT_NE(program, nullptr);
    const int32_t zonesBefore = program->getSampleCount();
    // Commands act on the focused viewer; without one the controller answers 0, as the message
    // test shows.
    page->getShell().setFocusView(controller->getFolderViewer());
    EXPECT_EQ(sendCommand("CanInterpret", "Import"), 1);
    EXPECT_EQ(sendCommand("Interpret", "Import"), 1);
    settle();
    EXPECT_EQ(program->getSampleCount(), zonesBefore) << "the import runs one dispatch later";
    // The first settle handled the command's posted work, but the import itself waits for the
    // following dispatch, hence the second call.
    settle();
    EXPECT_EQ(program->getSampleCount(), zonesBefore + 1);

    // The focused tree viewer's folder becomes a favourite; the folder view
    // shows the tool tip of a selection it makes while it has the focus.
    page->getShell().setFocusView(controller->getTreeViewer());
    // The favourites are shared by the whole program, so the check is on the difference and not on
    // an absolute count.
    GTreeEntry* favourites = getFavoritesTree()->getRoot();
    const int32_t favouritesBefore = favourites->countChildren();
    EXPECT_EQ(sendCommand("Interpret", "Add to Favorites"), 1);
    ASSERT_EQ(favourites->countChildren(), favouritesBefore + 1);
    // Selecting Piano.wav in the folder view did not move the tree's focus, so the folder opened
    // by showPath is the one added.
    EXPECT_STREQ(getFavoritesTree()->getEntryName(favourites->lastChild()), "Samples");
    page->getShell().setFocusView(controller->getFolderViewer());
    NodeRef<RecordingSampleNode> tipped =
        NodeRef<RecordingSampleNode>::adopt(new RecordingSampleNode(cmCast<BrowserNode>(controller->getRoot()), "Tip"));
    controller->selectionChanged(tipped.get(), controller->getFolderViewer(), true);
    // Exactly one tip: the earlier selection of Piano.wav was made before the folder view had the
    // focus and showed none.
    EXPECT_EQ(editor.tips, std::vector<std::string>{"Recorded sample"});
    // Clears the selection while the editor and the node still exist; both are locals that go
    // before TearDown releases the controller. The focus is taken off the viewer for the same
    // reason, ahead of the page's end.
    controller->selectionChanged(nullptr, controller->getFolderViewer(), true);
    page->getShell().setFocusView(nullptr);
}

}  // namespace
