// The auto-browse tree over a browse database on a scratch settings folder:
// children from rows in tree order with their stored categories, the filter
// cache against the filter's counter, finding and inserting tree entries,
// and removing a folder from the database through the tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/autobrowse/autobrowsenode.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/nodes/icategorynode.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/rootnode.h"
#include "browser/tests/autobrowse/autobrowsetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "browser/window/browsercontroller.h"
#include "browser/window/browserinformer.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "io/url/furl.h"

namespace
{

using autobrowsetest::AutoBrowseFixture;
using browsertest::nameOf;

// Checks how nodes turn database rows into a browser tree, how that tree is ordered and searched,
// and how removing a folder changes both rows and tree. Tests fill the database with insertRow or
// mount an archive, then create nodes directly or go through the browser controller's tree. The
// fixture links a root node and a controller both ways: the controller gets the root, and the root
// gets the controller under "ImportController". That link must be undone before the two are
// released, which TearDown does in the reverse order of SetUp.
constexpr const char* kNodesGuid = "{0123ABCD-4567-89AB-CDEF-0123456789AB}";
// The same digits as the GUID above without braces and dashes; archive URLs carry the mounted
// archive's identity in this form.
constexpr const char* kNodesToken = "0123ABCD456789ABCDEF0123456789AB";

class AutoBrowseNodes : public AutoBrowseFixture
{
protected:
    void SetUp() override
    {
        AutoBrowseFixture::SetUp();
        root = NodeRef<RootNode>::adopt(new RootNode(nullptr, "root"));
        controller = new BrowserController;
        // adopt takes over the reference that came with new, so controllerHold is the owner and
        // the raw controller pointer is only valid until the hold is reset.
        controllerHold = CmRef<CmObject>::adopt(static_cast<CmObject*>(controller));
        controller->setRoot(root.get());
        root->setObject("ImportController", controller, 0);
    }
    void TearDown() override
    {
        // The name is unregistered first, so the root no longer refers to the controller when its
        // hold is dropped; the base fixture goes last because it set up the folder and database
        // everything else works on.
        root->setObject("ImportController", nullptr, 0);
        controllerHold.reset();
        root = NodeRef<RootNode>();
        AutoBrowseFixture::TearDown();
    }

    // The names of the children the node lists, in tree order.
    static std::vector<std::string> sortedChildren(BrowserNode& node, CmArray& children)
    {
        // The array owns the created nodes and comes from the caller, so a test can still inspect
        // them after the names are returned. A local array would take the nodes with it.
        children.setOwnership(CmContainer::kOwned);
        node.createChildren(children);
        std::vector<BrowserNode*> nodes;
        for (int32_t i = 0; i < children.getCount(); i++)
            nodes.push_back(cmCast<BrowserNode>(children.at(i)));
        // Only the pointer vector is sorted. The array keeps the order in which createChildren
        // filled it, so callers must look children up by name, not by position.
        std::sort(nodes.begin(), nodes.end(), [](BrowserNode* a, BrowserNode* b) { return a->compare(*b) < 0; });
        std::vector<std::string> names;
        for (BrowserNode* child : nodes)
            names.push_back(nameOf(child));
        return names;
    }
    GTree* treeOf() const
    {
        // The result is dropped on purpose: the informer is requested for what the call does
        // before the tree is read. Tests with their own controller also ask for the informer
        // before the tree.
        controller->getInformer();
        return controller->getTree();
    }
    std::vector<std::string> childNames(GTreeEntry* entry) const
    {
        std::vector<std::string> names;
        // A null entry ends the loop at once and gives an empty list, so a failed lookup shows up
        // as a name mismatch instead of a crash.
        for (int32_t i = 0; entry && i < entry->countChildren(); i++)
            names.push_back(nameOf(cmCast<BrowserNode>(entry->childAt(i)->getDataObject())));
        return names;
    }

    NodeRef<RootNode> root;
    BrowserController* controller = nullptr;
    CmRef<CmObject> controllerHold;
};

}  // namespace

TEST_F(AutoBrowseNodes, ChildrenComeFromTheRowsInTreeOrderWithTheStoredCategory)
{
    insertRow(filePath("/Music/b.wav"));
    insertRow(filePath("/Music/A.wav"));
    insertRow(filePath("/Music/Sub/c.wav"));
    // The stored category packs two 16-bit numbers: (3 << 16) + 1 = 196609, with 3 in the upper
    // half as main and 1 in the lower half as sub category.
    insertRow(filePath("/Music/grand.fxp"), (3 << 16) + 1);
    insertRow(filePath("/Music/notes.xyz"));  // no registered type: no node

    AutoBrowseNode music(nullptr, new FNPath(folderPath("/Music")));
    CmArray children(0, 10);
    // Four names from five rows. Sub gets its node although only a file below it was inserted, and
    // the program file is listed without its extension while the wave files keep theirs.
    EXPECT_EQ(sortedChildren(music, children), (std::vector<std::string>{"Sub", "A.wav", "b.wav", "grand"}));
    for (int32_t i = 0; i < children.getCount(); i++)
    {
        auto* child = cmCast<BrowserNode>(children.at(i));
        if (nameOf(child) == "Sub")
        {
            EXPECT_NE(cmCast<AutoBrowseNode>(child), nullptr);
        }
        if (nameOf(child) != "grand")
            continue;
        // The file does not exist: the pair can only come from the row.
        CmRef<ICategoryNode> category = cmQuery<ICategoryNode>(child);
        ASSERT_NE(category.get(), nullptr);
        int16_t main = 0;
        int16_t sub = 0;
        EXPECT_TRUE(category->getCategory(main, sub));
        EXPECT_EQ(main, 3);
        EXPECT_EQ(sub, 1);
    }

    // A folder without a row lists nothing; a node without path the top rows.
    AutoBrowseNode unknown(nullptr, new FNPath(folderPath("/Elsewhere")));
    CmArray none(0, 10);
    EXPECT_TRUE(sortedChildren(unknown, none).empty());
    // A plain BrowserNode carries no path, so it is passed to listAutoBrowseChildren as the top of
    // the tree. All rows inserted above lie under one volume, hence one child.
    BrowserNode top(nullptr, "top");
    CmArray volumes(0, 10);
    volumes.setOwnership(CmContainer::kOwned);
    listAutoBrowseChildren(top, volumes);
    ASSERT_EQ(volumes.getCount(), 1);
    EXPECT_NE(cmCast<AutoBrowseNode>(volumes.at(0)), nullptr);
}

TEST_F(AutoBrowseNodes, TreeOrderPutsFoldersFirstNativeBeforeUrlThenNamesWithoutCase)
{
    const FUrl urlFolder = FUrl::FUrlFromText("archive://00AA/Keys/");
    struct Case
    {
        const char* label;
        BrowserNode* left;
        BrowserNode* right;
        int32_t order;
    };
    AutoBrowseNode zeta(nullptr, new FNPath(folderPath("/zeta")));
    AutoBrowseNode beta(nullptr, new FNPath(folderPath("/Beta")));
    AutoBrowseNode alpha(nullptr, new FNPath(folderPath("/alpha")));
    AutoBrowseArchiveFolder keys(nullptr, new FUrl(urlFolder));
    FileNode file(nullptr, new FNPath(filePath("/a.wav")), nullptr);
    // The names are picked so that plain name order would give the wrong answer. By name zeta
    // would follow both a.wav and Keys, yet it must come first as a folder and as a native path.
    // In byte order "Beta" precedes "alpha" because capitals sort lower, so the expected 1 holds
    // only when case is ignored.
    const Case cases[] = {
        {"folder before file", &zeta, &file, -1}, {"file after folder", &file, &zeta, 1},
        {"url after native", &keys, &alpha, 1},   {"native before url", &zeta, &keys, -1},
        {"names without case", &beta, &alpha, 1}, {"names without case, other way", &alpha, &beta, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const int32_t order = c.left->compare(*c.right);
        // Only the sign of compare carries meaning, so it is reduced to -1, 0 or 1 before it is
        // matched with the table.
        EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), c.order);
    }
}

TEST_F(AutoBrowseNodes, AnUnchangedFilterIsAnsweredFromTheStampWithoutAQuery)
{
    insertRow(filePath("/Music/A.wav"));
    AutoBrowseNode music(nullptr, new FNPath(folderPath("/Music")));
    BrowserNodeFilter filter;
    filter.setFileTypeEnabled(browserfiletypes::waveFile(), true);

    Sqlite::Database& sql = *db->getDatabase();
    // The statement log is the evidence for whether an answer came from the cache: a step that
    // runs no SQL leaves it empty.
    sql.setStatementLogging(true);
    struct Step
    {
        const char* label;
        // A null change leaves the filter alone, so the step repeats the previous question with an
        // unchanged counter.
        void (*change)(BrowserNodeFilter& filter);
        bool accepted;
        bool queries;
    };
    const Step steps[] = {
        {"first answer", nullptr, true, true},
        {"unchanged", nullptr, true, false},
        {"two changes: banks only",
         [](BrowserNodeFilter& f)
         {
             f.setFileTypeEnabled(browserfiletypes::waveFile(), false);
             f.setFileTypeEnabled(browserfiletypes::effectBank(), true);
         },
         false, true},
        {"rejected, unchanged", nullptr, false, false},
        {"one change: waves again",
         [](BrowserNodeFilter& f) { f.setFileTypeEnabled(browserfiletypes::waveFile(), true); }, true, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.label);
        if (step.change)
            step.change(filter);
        // This call must come first: the log and stamp checks below look at what it did. Taking
        // the log also empties it, so each step sees only its own statements.
        EXPECT_EQ(music.isAcceptedBy(filter), step.accepted);
        EXPECT_EQ(!sql.takeStatementLog().empty(), step.queries);
        // One number holds both the counter and the answer. With the counter at 10, a stamp of 10
        // means accepted and 11 means rejected. The last step changes the filter after a rejection
        // and expects a query, so an old rejection stamp must not pass for an acceptance at the
        // new counter.
        EXPECT_EQ(music.getFilterStamp(), filter.getChangeCounter() + (step.accepted ? 0 : 1));
    }
    sql.setStatementLogging(false);
}

TEST_F(AutoBrowseNodes, EntriesAreFoundWithoutCaseAndInsertedInTreeOrder)
{
    GTree* tree = treeOf();
    // The names go in out of order, and byte order would give Beta, Gamma, alpha; the list
    // expected below therefore shows that each insertion looks for its place without regard to
    // case.
    for (const char* name : {"/data/Beta", "/data/alpha", "/data/Gamma"})
        ASSERT_NE(findOrInsertTreeEntry(tree, folderPath(name), true), nullptr) << name;
    GTreeEntry* data = findOrInsertTreeEntry(tree, folderPath("/data"), false);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(childNames(data), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(findOrInsertTreeEntry(tree, folderPath("/data/BETA"), false), data->childAt(1));
    // With false as last argument the function only searches: an unknown folder gives null, and
    // the count below confirms that neither lookup added an entry.
    EXPECT_EQ(findOrInsertTreeEntry(tree, folderPath("/data/Delta"), false), nullptr);
    EXPECT_EQ(data->countChildren(), 3);

    // A content archive sits in the content container, after the native
    // volumes, named after its description while it is mounted.
    const std::string archive =
        buildArchive("Grand.zov", {{"archive.xml", archivetest::describedXml(kNodesGuid, "Grand Piano", "Grand")}});
    FString token;
    // The archive has to be mounted before its entry is made, since the entry's name is taken from
    // the description, "Grand Piano", and not from the file name.
    ASSERT_TRUE(fileSystem->mount(filePath(archive), token, false));
    GTreeEntry* grand =
        findOrInsertTreeEntry(tree, FUrl::FUrlFromText((std::string("archive://") + kNodesToken + "/").c_str()), true);
    ASSERT_NE(grand, nullptr);
    EXPECT_EQ(nameOf(cmCast<BrowserNode>(grand->getDataObject())), "Grand Piano");
    EXPECT_EQ(childNames(tree->getRoot()).back(), AutoBrowseNode::kContentContainerName);
    EXPECT_EQ(grand->getParentEntry(), tree->getRoot()->lastChild());
}

// Removing F/Bass keeps its sibling F/Drums, also when the name filter hides
// Drums so that F shows Bass alone: only folders left without rows go.
TEST_F(AutoBrowseNodes, RemovingAFolderKeepsTheRowsOfSiblingsTheFilterHides)
{
    const char* const filters[] = {"", "Bass"};
    for (const char* filter : filters)
    {
        SCOPED_TRACE(std::string("filter \"") + filter + "\"");
        insertRow(filePath("/vol/F/Bass/a.wav"));
        insertRow(filePath("/vol/F/Drums/b.wav"));
        // Each pass builds its own root and controller instead of using the fixture's, so no tree
        // entries or filter carry over from the pass before.
        NodeRef<RootNode> ownRoot = NodeRef<RootNode>::adopt(new RootNode(nullptr, "root"));
        auto* browser = new BrowserController;
        CmRef<CmObject> browserHold = CmRef<CmObject>::adopt(static_cast<CmObject*>(browser));
        browser->setRoot(ownRoot.get());
        ownRoot->setObject("ImportController", browser, 0);
        browser->getInformer()->setNameFilter(filter);
        GTree* tree = browser->getTree();
        refreshRootChildren(tree);
        GTreeEntry* entry = findOrInsertTreeEntry(tree, folderPath("/vol/F/Bass"), true);
        ASSERT_NE(entry, nullptr);
        // The count proves the setup: with "Bass" as filter Drums is hidden and F shows one child,
        // otherwise both. Without this check the filtered pass could succeed without hiding
        // anything.
        EXPECT_EQ(entry->getParentEntry()->countChildren(), filter[0] ? 1 : 2);
        auto* bass = cmCast<AutoBrowseNode>(entry->getDataObject());
        ASSERT_NE(bass, nullptr);

        CmArray selected(0, 10);
        CmArray deleted(0, 10);
        CmArray remaining(0, 10);
        selected.add(bass);
        bass->deleteNodes(selected, deleted, remaining);
        // Bass alone is reported: F still has the Drums row, so the removal must not climb to F
        // even when the tree shows no other child there.
        ASSERT_EQ(deleted.getCount(), 1);
        EXPECT_EQ(nameOf(cmCast<BrowserNode>(deleted.at(0))), "Bass");
        EXPECT_TRUE(rows("path like '/vol/F/Bass%'").empty());
        EXPECT_EQ(rows("path like '/vol/F%'"),
                  (std::vector<std::string>{"/vol/F", "/vol/F/Drums", "/vol/F/Drums/b.wav"}));

        selected.removeAll();
        ownRoot->setObject("ImportController", nullptr, 0);
        // Clears the remaining rows of the volume, so the next pass starts with the same database
        // contents.
        db->removePath(folderPath("/vol"));
    }
}

TEST_F(AutoBrowseNodes, RemovingAFolderDropsTheHighestFolderItLeavesEmptyWithItsRows)
{
    // B holds the only file under A, so removing B also empties A. The volume folder keeps Other
    // and therefore stays.
    insertRow(filePath("/vol/A/B/f.wav"));
    insertRow(filePath("/vol/Other/g.wav"));
    GTree* tree = treeOf();
    refreshRootChildren(tree);
    ASSERT_EQ(tree->getRoot()->countChildren(), 1) << "the volume root";
    GTreeEntry* entry = findOrInsertTreeEntry(tree, folderPath("/vol/A/B"), true);
    ASSERT_NE(entry, nullptr);
    auto* folder = cmCast<AutoBrowseNode>(entry->getDataObject());
    ASSERT_NE(folder, nullptr);

    UMenu menu("context");
    folder->buildContextMenu(&menu);
    ASSERT_EQ(menu.countItems(), 1);
    EXPECT_STREQ(menu.getItem(0)->getTitle(), "Remove Autobrowse folder");

    CmArray selected(0, 10);
    CmArray deleted(0, 10);
    CmArray remaining(0, 10);
    selected.add(folder);
    folder->deleteNodes(selected, deleted, remaining);
    ASSERT_EQ(deleted.getCount(), 1);
    // B was selected, but the node reported is A, the highest folder left without files; its rows
    // are gone together with B's.
    EXPECT_EQ(nameOf(cmCast<BrowserNode>(deleted.at(0))), "A");
    EXPECT_EQ(remaining.getCount(), 0);
    EXPECT_TRUE(rows("path like '/vol/A%'").empty());
    EXPECT_EQ(rows("folder=0"), (std::vector<std::string>{"/vol/Other/g.wav"}));

    // An archive folder offers nothing and leaves deletion and refresh alone.
    AutoBrowseArchiveFolder keys(nullptr, new FUrl(FUrl::FUrlFromText("archive://00AA/Keys/")));
    UMenu none("context");
    keys.buildContextMenu(&none);
    EXPECT_EQ(none.countItems(), 0);
    CmArray left(0, 10);
    selected.removeAll();
    selected.add(&keys);
    keys.deleteNodes(selected, deleted, left);
    // The array is reused from the removal above, so a count still at 1 means that the archive
    // folder added nothing.
    EXPECT_EQ(deleted.getCount(), 1);
    EXPECT_FALSE(keys.refresh());
    // selected was declared before keys and so outlives it; the pointer to this stack object has
    // to leave the array while the object still exists.
    selected.removeAll();
}
