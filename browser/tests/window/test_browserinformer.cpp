// The browser's tree adapter over a scratch folder: the name filter and the
// child depth of empty expansions, the delete loop, drops on a remembered
// target (also after its entry left the tree) and deep expansion by folder
// with cancel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/text/cmstring.h"
#include "browser/nodes/noderef.h"
#include "browser/tests/window/browserwindowtesthelpers.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"
#include "io/progress/uprogresshook.h"

using namespace browserwindowtest;

namespace
{
// Reports cancel from the given question on; records the texts shown.
class ExpandCancellingProgress : public UProgressHook
{
public:
    explicit ExpandCancellingProgress(int cancelAt) : cancelAt(cancelAt) {}
    bool isCanceled() override { return ++asked >= cancelAt; }
    void setText(const char* text) override { texts.emplace_back(text ? text : ""); }

    int cancelAt;
    int asked = 0;
    std::vector<std::string> texts;
};
}  // namespace

using BrowserInformerTest = BrowserWindowFixture;

TEST_F(BrowserInformerTest, NameFilterKeepsMatchingChildrenAndEmptyExpansionsSetTheChildDepth)
{
    BrowserInformer* informer = controller->getInformer();
    tree()->setExpanded(tree()->getRoot(), true);
    GTreeEntry* folder = child(nullptr, scratch.path().filename().string());
    ASSERT_NE(folder, nullptr);
    controller->getValue("filter")->fromString("PIA");
    EXPECT_TRUE(informer->isNameFilterActive());
    tree()->loadChildren(folder);
    EXPECT_EQ(childNames(folder), std::vector<std::string>{"Piano.wav"});

    controller->getValue("filter")->fromString("");
    EXPECT_FALSE(informer->isNameFilterActive());
    EXPECT_STREQ(informer->getNameFilter().text(), "PIA") << "switched off, the text stays";
    tree()->reloadEntry(folder);
    EXPECT_EQ(childNames(folder), (std::vector<std::string>{"Empty", "Kits", "Loops", "Piano.wav", "Strings.wav"}));

    // Only the entries the node filter accepts are shown.
    GTreeEntry* strings = child(folderEntry(), "Strings.wav");
    ASSERT_NE(strings, nullptr);
    EXPECT_TRUE(informer->acceptEntry(strings));
    controller->setFileTypeEnabled(waveType, false);
    EXPECT_FALSE(informer->acceptEntry(strings));
    EXPECT_TRUE(informer->acceptEntry(child(folderEntry(), "Kits")));

    // A folder stays expandable; a node that cannot have children becomes a
    // leaf.
    const struct
    {
        GTreeEntry* parent;
        const char* name;
        int32_t depth;
    } empties[] = {{folderEntry(), "Empty", BrowserNode::kFoundEmpty}, {nullptr, "Keep", BrowserNode::kLeaf}};
    for (const auto& empty : empties)
    {
        SCOPED_TRACE(empty.name);
        GTreeEntry* entry = child(empty.parent, empty.name);
        ASSERT_NE(entry, nullptr);
        auto* node = static_cast<BrowserNode*>(entry->getDataObject());
        CmLinkedList children;
        int32_t flags = 0;
        EXPECT_TRUE(informer->collectChildObjects(node, children, flags));
        EXPECT_EQ(children.getCount(), 0);
        EXPECT_EQ(node->getChildDepth(), empty.depth);
    }
}

TEST_F(BrowserInformerTest, DeleteLoopRemovesOnlyTheEntriesOfDeletedNodes)
{
    tree()->setExpanded(tree()->getRoot(), true);
    CmLinkedList selected;
    for (const char* name : {"Drop1", "Keep", "Drop2"})
        selected.add(child(nullptr, name));
    EXPECT_EQ(controller->getInformer()->deleteEntries(selected), 1);
    EXPECT_EQ(child(nullptr, "Drop1"), nullptr);
    EXPECT_EQ(child(nullptr, "Drop2"), nullptr);
    EXPECT_NE(child(nullptr, "Keep"), nullptr);
    EXPECT_NE(child(nullptr, scratch.path().filename().string()), nullptr) << "not selected";
}

TEST_F(BrowserInformerTest, DropGoesToTheRememberedTargetOnlyWhileItsEntryIsInTheTree)
{
    BrowserInformer* informer = controller->getInformer();
    tree()->setExpanded(tree()->getRoot(), true);
    auto* keep = static_cast<BrowserNode*>(child(nullptr, "Keep")->getDataObject());
    auto* drop1 = static_cast<BrowserNode*>(child(nullptr, "Drop1")->getDataObject());
    CmLinkedList dropped;
    CmLinkedList out;

    EXPECT_TRUE(informer->acceptsDrop(nullptr, keep));
    EXPECT_TRUE(informer->prepareDroppedObjects(dropped, out));
    EXPECT_EQ(dropsByName()["Keep"], 1);
    EXPECT_EQ(out.getCount(), 0) << "the tree adds no entries itself";

    // The remembered entry leaves the tree before the drop.
    EXPECT_TRUE(informer->acceptsDrop(nullptr, drop1));
    EXPECT_TRUE(controller->removeNode(drop1, false));
    EXPECT_TRUE(informer->prepareDroppedObjects(dropped, out));
    EXPECT_EQ(BrowserInformer::getLiveDropTarget(), nullptr);
    EXPECT_EQ(dropsByName().count("Drop1"), 0u);

    // A target that is no node is remembered as none.
    EXPECT_FALSE(informer->acceptsDrop(nullptr, tree()->getRoot()));
    EXPECT_TRUE(informer->prepareDroppedObjects(dropped, out));
    EXPECT_EQ(dropsByName()["Keep"], 1);
}

TEST_F(BrowserInformerTest, FolderExpansionDescendsThroughFoldersAndStopsAtCancel)
{
    BrowserInformer* informer = controller->getInformer();
    GTreeEntry* folder = folderEntry();
    ASSERT_NE(folder, nullptr);

    // Cancelled when the second folder is reached: nothing below it opens.
    ExpandCancellingProgress progress(2);
    informer->expandFolderTree(folder, &progress);
    EXPECT_TRUE(folder->hasFlag(GTreeEntry::kExpanded));
    ASSERT_EQ(progress.texts.size(), 1u);
    EXPECT_NE(progress.texts[0].find(scratch.path().filename().string()), std::string::npos);
    GTreeEntry* kits = child(folder, "Kits");
    ASSERT_NE(kits, nullptr);
    EXPECT_FALSE(kits->hasFlag(GTreeEntry::kExpanded));
    EXPECT_FALSE(kits->hasFlag(GTreeEntry::kLoaded));

    // Option-click: the whole folder tree opens (files stay leaves).
    tree()->setExpanded(folder, false);
    UController platform;
    platform.setKeyModifiers(UKeyCode::kOption);
    EXPECT_TRUE(informer->expandEntry(folder));
    GTreeEntry* deep = child(kits, "Deep");
    ASSERT_NE(deep, nullptr);
    for (GTreeEntry* entry : {folder, kits, deep})
        EXPECT_TRUE(entry->hasFlag(GTreeEntry::kExpanded)) << tree()->getEntryName(entry);

    // Option on an open entry folds its children only.
    EXPECT_TRUE(informer->expandEntry(folder));
    EXPECT_TRUE(folder->hasFlag(GTreeEntry::kExpanded));
    EXPECT_FALSE(kits->hasFlag(GTreeEntry::kExpanded));
    EXPECT_TRUE(deep->hasFlag(GTreeEntry::kExpanded)) << "deeper entries keep their state";

    // A plain click leaves an open entry to the viewer.
    platform.setKeyModifiers(0);
    EXPECT_FALSE(informer->expandEntry(folder));
}

// The tree asks whether an entry has children (level 0) or, showing folders
// only, whether those children have children of their own (level 1): a
// file whose children are leaves (a Zero-X file) shows no expander there.
TEST_F(BrowserInformerTest, HasChildrenAsksTheNodeAtTheLevelTheTreeAsks)
{
    BrowserInformer* informer = controller->getInformer();
    const struct
    {
        int32_t depth;
        bool foldersOnly;
        int32_t answer;
    } cases[] = {
        {BrowserNode::kUndetermined, false, 1},
        {BrowserNode::kUndetermined, true, 1},
        {BrowserNode::kNoGrandchildren, false, 1},
        {BrowserNode::kNoGrandchildren, true, 0},
        {BrowserNode::kFoundEmpty, false, 0},
        {BrowserNode::kFoundEmpty, true, 0},
        {BrowserNode::kLeaf, false, 0},
        {BrowserNode::kLeaf, true, 0},
    };
    for (const auto& c : cases)
    {
        NodeRef<BrowserNode> node = NodeRef<BrowserNode>::adopt(new BrowserNode(nullptr, "node"));
        node->setChildDepth(c.depth);
        EXPECT_EQ(informer->hasChildObjects(node.get(), c.foldersOnly), c.answer) << c.depth << " " << c.foldersOnly;
    }
    CmString other("other");
    EXPECT_EQ(informer->hasChildObjects(&other, true), -1);
}
