// The node base: tree order, the two counts, child depth, the node filter and
// its change counter, the root's broadcast, the category query and the
// start-up hook order.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/filetypes/ffiletype.h"
#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/nodes/foldernode.h"
#include "browser/nodes/icategorynode.h"
#include "browser/nodes/rootnode.h"
#include "browser/nodes/sampleinfo.h"
#include "browser/startup/browserstartup.h"
#include "browser/tests/nodes/browsertesthelpers.h"

namespace
{

using namespace browsertest;

// A node that tells when it goes and counts the messages it receives.
class ProbeNode : public BrowserNode
{
public:
    ProbeNode(BrowserNode* parent, const char* name, bool* gone = nullptr) : BrowserNode(parent, name), gone(gone) {}
    ~ProbeNode() override
    {
        // The flag belongs to the test and is written while the node is being destroyed, so it
        // must outlive the node. Nodes that live on the stack pass none.
        if (gone)
            *gone = true;
    }
    // Answering 1 claims the message as handled, which lets the broadcast test show that the root
    // ignores the answers of its children.
    int32_t handleMessage(FMessage*) override
    {
        received++;
        return 1;
    }

    bool* gone;
    int32_t received = 0;
};

// A node that answers ICategoryNode on its interface count.
class CategoryProbeNode final : public BrowserNode, public ICategoryNode
{
public:
    CategoryProbeNode() : BrowserNode(nullptr, "program") {}
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == ICategoryNode::iid)
        {
            // The caller receives a reference that it will release, so one is counted before the
            // pointer is handed out. The cast matters too: ICategoryNode is the second base, and
            // its part of the object has an address of its own.
            BrowserNode::addRef();
            *object = static_cast<ICategoryNode*>(this);
            return kResultOk;
        }
        return BrowserNode::queryInterface(iid, object);
    }
    // Both bases declare the counting methods. Sending them to BrowserNode leaves one interface
    // count, whichever base a reference was taken through.
    int32_t addRef() override { return BrowserNode::addRef(); }
    int32_t release() override { return BrowserNode::release(); }
    bool getCategory(int16_t& category, int16_t& subCategory) override
    {
        // Two different numbers, so that swapped output arguments would be noticed.
        category = 3;
        subCategory = 7;
        return true;
    }
    bool setCategory(int16_t, int16_t) override { return false; }
};

// An import window's controller: answers IImportHost through a face.
class ImportControllerObject final : public CmObject
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // Only the import interface is answered by the member; every other query goes to the
        // object model. No reference is counted, since the fake host's addRef and release do
        // nothing, so this object has to outlive whatever was queried from it.
        if (iid != IImportHost::iid)
            return CmObject::queryInterface(iid, object);
        *object = static_cast<IImportHost*>(&host);
        return kResultOk;
    }
    FakeWindowController host;
};

// Counts the change notices it receives.
class ChangeRecorder final : public CmObject
{
public:
    // Sender and message are ignored: the tests only need to know how often a notice arrives.
    void update(CmObject*, int32_t) override { notices++; }
    int32_t notices = 0;
};

const FFileType browserTestWave("Wave File", "WAVE", "wav", "wav", "audio/wav");
const FFileType browserTestAiff("AIFF File", "AIFF", "aif", "aiff", "audio/aiff");

TEST(BrowserNodeTest, FoldersSortFirstThenNamesIgnoringCase)
{
    NodeRef<BrowserNode> beta = NodeRef<BrowserNode>::adopt(new FolderNode(nullptr, nativePath("/x/beta", 1), nullptr));
    NodeRef<BrowserNode> alpha =
        NodeRef<BrowserNode>::adopt(new FolderNode(nullptr, nativePath("/x/Alpha", 1), nullptr));
    NodeRef<BrowserNode> file =
        NodeRef<BrowserNode>::adopt(new FileNode(nullptr, nativePath("/x/aardvark.wav", 0), nullptr));
    NodeRef<BrowserNode> plain = NodeRef<BrowserNode>::adopt(new BrowserNode(nullptr, "Zebra"));
    // The nodes start in exactly the reverse of the expected order, so the sort has to move all of
    // them.
    std::vector<BrowserNode*> nodes{plain.get(), file.get(), beta.get(), alpha.get()};
    // A negative result means "comes before". std::sort needs a strict weak ordering, so a node
    // compared with itself must give 0, as checked below.
    std::sort(nodes.begin(), nodes.end(), [](BrowserNode* a, BrowserNode* b) { return a->compare(*b) < 0; });
    std::vector<std::string> names;
    for (BrowserNode* node : nodes)
        names.push_back(nameOf(node));
    // "aardvark.wav" would be first by name alone; it follows both folders because the kind of
    // node is compared before the name.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "aardvark.wav", "Zebra"}));
    EXPECT_EQ(alpha->compare(*alpha), 0);

    // Against an object that is not a node: the object model's order.
    CmRef<CmObject> other = CmRef<CmObject>::adopt(new CmObject);
    // The qualified call goes past the node's override to the order of the base class.
    EXPECT_EQ(plain->compare(*other), plain->CmObject::compare(*other));
}

TEST(BrowserNodeTest, EitherCountEndsTheNode)
{
    bool gone = false;
    // A raw pointer is used because the test itself runs both counts down. A new node starts with
    // 1 in each.
    ProbeNode* node = new ProbeNode(nullptr, "n", &gone);
    EXPECT_EQ(node->addRef(), 2);
    EXPECT_EQ(node->getRefCount(), 1) << "the object count is a count of its own";
    EXPECT_EQ(node->incrementRefCount(), 2);
    EXPECT_EQ(node->getInterfaceCount(), 2);
    EXPECT_EQ(node->decrementRefCount(), 1);
    EXPECT_EQ(node->release(), 1);
    EXPECT_FALSE(gone);
    // The object count still stands at 1 here, yet the node goes. Only the flag may be read
    // afterwards, not the node.
    EXPECT_EQ(node->release(), 0);
    EXPECT_TRUE(gone) << "the interface count ran out";

    gone = false;
    node = new ProbeNode(nullptr, "m", &gone);
    node->addRef();
    // The opposite case: the interface count is 2 at this moment and does not keep the node alive.
    EXPECT_EQ(node->decrementRefCount(), 0);
    EXPECT_TRUE(gone) << "the object count ran out";
}

TEST(BrowserNodeTest, ChildDepthAnswersTheChildQueries)
{
    struct Case
    {
        int32_t depth;
        bool children;
        bool grandchildren;
        bool canHave;
    };
    for (const Case& c : {Case{2, true, true, true}, Case{1, true, false, true}, Case{0, false, false, true},
                          Case{-2, false, false, false}})
    {
        BrowserNode node(nullptr, "n");
        node.setChildDepth(c.depth);
        // A level has children when the depth is greater than the level: depth 1 gives 1 > 0 at
        // level 0 but not 1 > 1 at level 1. Depth 0 means none at present but still possible,
        // while -2 rules them out.
        EXPECT_EQ(node.hasChildrenAt(0), c.children) << c.depth;
        EXPECT_EQ(node.hasChildrenAt(1), c.grandchildren) << c.depth;
        EXPECT_EQ(node.canHaveChildren(), c.canHave) << c.depth;
    }
    BrowserNode fresh(nullptr, "n");
    EXPECT_EQ(fresh.getChildDepth(), BrowserNode::kUndetermined);

    // A folder answers canHaveChildren by its kind, while hasChildrenAt still follows the depth
    // that was set.
    FolderNode folder(nullptr, nativePath("/x/empty", 1), nullptr);
    folder.setChildDepth(BrowserNode::kLeaf);
    EXPECT_TRUE(folder.canHaveChildren()) << "a folder can always have children";
    EXPECT_FALSE(folder.hasChildrenAt(0));
}

TEST(BrowserNodeTest, FilterHidesPlainFilesOfOtherTypes)
{
    BrowserNodeFilter filter;
    // The type is judged by the name in the path: the test creates none of these files.
    NodeRef<BrowserNode> wave = NodeRef<BrowserNode>::adopt(new FileNode(nullptr, nativePath("/x/a.wav", 0), nullptr));
    NodeRef<BrowserNode> aiff = NodeRef<BrowserNode>::adopt(new FileNode(nullptr, nativePath("/x/b.aif", 0), nullptr));
    // The folder's name ends in ".wav" although no type is enabled, so it can only pass because it
    // is a folder.
    NodeRef<BrowserNode> folder =
        NodeRef<BrowserNode>::adopt(new FolderNode(nullptr, nativePath("/x/c.wav", 1), nullptr));
    BrowserNode pathless(nullptr, "d");

    EXPECT_FALSE(wave->isAcceptedBy(filter)) << "no types: every plain file is hidden";
    EXPECT_TRUE(folder->isAcceptedBy(filter));
    EXPECT_TRUE(pathless.isAcceptedBy(filter));

    filter.setFileTypeEnabled(browserTestWave, true);
    EXPECT_TRUE(wave->isAcceptedBy(filter));
    EXPECT_FALSE(aiff->isAcceptedBy(filter));
    // Switching a type off takes it out of the list, which brings back the first state, where
    // plain files are hidden.
    filter.setFileTypeEnabled(browserTestWave, false);
    EXPECT_FALSE(wave->isAcceptedBy(filter));
    EXPECT_EQ(filter.countFileTypes(), 0);
}

TEST(BrowserNodeTest, EveryFilterAnnouncementRaisesTheCounterByTwo)
{
    BrowserNodeFilter filter;
    ChangeRecorder recorder;
    // The recorder is declared after the filter and so is destroyed first. It has to be removed at
    // the end of the test, or the filter would be left with a dead dependent.
    filter.addDependent(&recorder);

    filter.setFileTypeEnabled(browserTestWave, true);
    // One announcement adds 2 to the counter but sends one notice: after three announcements the
    // counter is 6 and the recorder has 3.
    EXPECT_EQ(filter.getChangeCounter(), 2);
    filter.setFileTypeEnabled(browserTestWave, true);
    EXPECT_EQ(filter.countFileTypes(), 1) << "an equal type is not listed twice";
    EXPECT_EQ(filter.getChangeCounter(), 4) << "but the change is still announced";
    EXPECT_EQ(recorder.notices, 2);

    filter.setSuspended(true);
    // Changes still take effect while suspended, as the empty list after clear() shows; only the
    // counter and the notices stand still.
    filter.setFileTypeEnabled(browserTestAiff, true);
    filter.clear();
    EXPECT_EQ(filter.getChangeCounter(), 4) << "nothing is announced while suspended";
    EXPECT_EQ(recorder.notices, 2);
    EXPECT_EQ(filter.countFileTypes(), 0);

    // Ending the suspension announces nothing by itself. The step from 4 to 6 comes from the
    // explicit changed() call alone.
    filter.setSuspended(false);
    filter.changed(0);
    EXPECT_EQ(filter.getChangeCounter(), 6);
    EXPECT_EQ(recorder.notices, 3);
    filter.removeDependent(&recorder);
}

TEST(BrowserNodeTest, RootBroadcastsToTopLevelNodesOnly)
{
    FakeWindowController controller;
    RootNode root(&controller, "root");
    ProbeNode top(&root, "top");
    ProbeNode second(&root, "second");
    ProbeNode deep(&top, "deep");
    FMessage message("Refresh");

    // The root finds its nodes through the tree stored under "GTree", not through their parent
    // pointers: three nodes already name a parent, and none is reached.
    EXPECT_EQ(root.handleMessage(&message), 0) << "no tree: nobody is reached";
    EXPECT_EQ(top.received, 0);

    GTree tree(nullptr, nullptr, 0);
    GTreeEntry* topEntry = tree.insertEntry(tree.getRoot(), &top, nullptr, -1);
    tree.insertEntry(tree.getRoot(), &second, nullptr, -1);
    // This entry hangs below the entry of "top", so "deep" is on the second level, which the
    // broadcast does not reach.
    tree.insertEntry(topEntry, &deep, nullptr, -1);
    root.setObject("GTree", &tree, 0);
    // Both probes answered 1, and the root still returns 0.
    EXPECT_EQ(root.handleMessage(&message), 0) << "the broadcast never counts as handled";
    EXPECT_EQ(top.received, 1);
    EXPECT_EQ(second.received, 1);
    EXPECT_EQ(deep.received, 0);

    // The nodes reach the root and its owner through their parents.
    EXPECT_EQ(deep.getRoot(), &root);
    EXPECT_EQ(deep.getWindowController(), &controller);
    // This chain of parents ends at a node that is not a root, so the search has to give null
    // rather than the topmost node.
    ProbeNode orphan(nullptr, "orphan");
    ProbeNode below(&orphan, "below");
    EXPECT_EQ(below.getRoot(), nullptr);
    EXPECT_EQ(below.getWindowController(), nullptr);

    // A copy keeps name, owner and attributes.
    NodeRef<RootNode> copy = NodeRef<RootNode>::adopt(static_cast<RootNode*>(root.clone()));
    EXPECT_EQ(nameOf(copy.get()), "root");
    EXPECT_EQ(copy->getOwner(), &controller);
    EXPECT_EQ(copy->getObject("GTree"), &tree);
    // Root and copy both hold the address of the local tree, so both let go of it before the
    // locals are destroyed.
    root.setObject("GTree", nullptr, 0);
    copy->setObject("GTree", nullptr, 0);

    // Import browsers keep the import window's controller under a name.
    EXPECT_FALSE(root.queryImportController());
    ImportControllerObject importController;
    root.setObject("ImportController", &importController, 0);
    // The stored object is not the host itself. The root queries it for the interface and gets the
    // address of its member.
    EXPECT_EQ(root.queryImportController().get(), &importController.host);
    root.setObject("ImportController", nullptr, 0);
}

TEST(BrowserNodeTest, CategoryQueryTakesAnInterfaceReference)
{
    // A null object is allowed and gives an empty reference, so callers need not check before they
    // query.
    EXPECT_EQ(cmQuery<ICategoryNode>(static_cast<CmObject*>(nullptr)).get(), nullptr);
    BrowserNode plain(nullptr, "plain");
    EXPECT_EQ(cmQuery<ICategoryNode>(static_cast<CmObject*>(&plain)).get(), nullptr);

    NodeRef<CategoryProbeNode> node = NodeRef<CategoryProbeNode>::adopt(new CategoryProbeNode);
    CmRef<ICategoryNode> category = cmQuery<ICategoryNode>(static_cast<CmObject*>(node.get()));
    ASSERT_NE(category.get(), nullptr);
    // One reference from adopt and one from the query make 2. Clearing the category reference
    // below gives back the second, so the query is balanced on the interface count.
    EXPECT_EQ(node->getInterfaceCount(), 2);
    // Starting from 0 shows that 3 and 7 were written by the call.
    int16_t main = 0;
    int16_t sub = 0;
    EXPECT_TRUE(category->getCategory(main, sub));
    EXPECT_EQ(main, 3);
    EXPECT_EQ(sub, 7);
    category = nullptr;
    EXPECT_EQ(node->getInterfaceCount(), 1);
}

TEST(BrowserNodeTest, SampleFramesAreClampedToThirtyTwoBits)
{
    // Converting a double outside the range of the target type is undefined in C++, so the value
    // is limited before the cast. Fractions are cut, not rounded: 12345.75 gives 12345. NaN
    // compares false with everything and needs an answer of its own, which is 0.
    EXPECT_EQ(SampleInfo::toFrame(-5.0), 0u);
    EXPECT_EQ(SampleInfo::toFrame(12345.75), 12345u);
    EXPECT_EQ(SampleInfo::toFrame(1e12), 4294967295u);
    EXPECT_EQ(SampleInfo::toFrame(std::numeric_limits<double>::quiet_NaN()), 0u);
}

TEST(BrowserNodeTest, StartUpHooksRunInTheirListedOrder)
{
    int32_t count = 0;
    // The call returns the start of an array and writes its length to count; the loop must not
    // read past that.
    const FInitializer* hooks = getBrowserInitializers(count);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; i++)
        names.push_back(hooks[i].getName());
    // Comparing the whole list makes a missing, added or swapped hook fail alike.
    EXPECT_EQ(names, (std::vector<std::string>{"AutoBrowseController", "VstFileNode", "FolderNode", "FileNode",
                                               "PSelectionToImportItems", "MultiGigaFileNode", "ArchiveNode",
                                               "ZeroXFileNode", "FileTypeIcons", "ImportDefaults"}));
}

}  // namespace
