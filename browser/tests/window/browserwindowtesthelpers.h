#pragma once
// What the browser window tests share: a scratch folder of wave files and
// folders shown under a root node with a few nodes of a test kind beside it,
// a controller over it with a node filter, and the entry lookups.
//
//   <scratch>/Piano.wav, Strings.wav, Kits/Kick.wav, Kits/Deep/Inner/,
//   Loops/, Empty/          and beside the folder: "Drop1", "Drop2", "Keep"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmref.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/foldernode.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/rootnode.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "browser/window/browsercontroller.h"
#include "browser/window/browserinformer.h"
#include "gui/tests/startup/startuptables.h"
#include "testsupport/filebytes.h"
#include "testsupport/tempfolder.h"

namespace browserwindowtest
{

inline const FFileType waveType("Wave File", "WAVE", "wav", "wav");
inline const FFileType aiffType("AIFF File", "AIFF", "aif", "aiff");
inline const FFileType aifcType("AIFC File", "AIFC", "aif", "aifc");

inline BrowserNode* makeFile(BrowserNode* parent, FPath* path)
{
    return new FileNode(parent, path, nullptr);
}

// Calls of acceptDrop by node name.
inline std::map<std::string, int>& dropsByName()
{
    static std::map<std::string, int> drops;
    return drops;
}

// A node without path: accepts every drop, deletes itself (and others of its
// kind named "Drop...") when asked, leaves the rest.
class TestNode : public BrowserNode
{
public:
    TestNode(BrowserNode* parent, const char* name) : BrowserNode(parent, name) { setChildDepth(kLeaf); }
    bool canAcceptDrop(CmObject*) override { return true; }
    bool acceptDrop(CmContainer*) override
    {
        ++dropsByName()[browsertest::nameOf(this)];
        return true;
    }
    void deleteNodes(CmContainer& selected, CmContainer& deleted, CmContainer& remaining) override
    {
        for (int32_t i = 0; i < selected.getCount(); ++i)
        {
            auto* node = static_cast<BrowserNode*>(selected.at(i));
            const bool deletable = dynamic_cast<TestNode*>(node) && node->getName().findCString("Drop", -1, 1) == 0;
            (deletable ? deleted : remaining).add(node);
        }
    }
};

class TestRoot : public RootNode
{
public:
    TestRoot(IImportHost* owner, std::string folderText) : RootNode(owner, "Browser"), folder(std::move(folderText)) {}
    void createChildren(CmContainer& children) override
    {
        BrowserNode* made[] = {new FolderNode(this, browsertest::nativePath(folder, FPath::kFolder)),
                               new TestNode(this, "Drop1"), new TestNode(this, "Drop2"), new TestNode(this, "Keep")};
        for (BrowserNode* node : made)
        {
            children.add(node);
            if (children.getOwnership() == CmContainer::kShared)
                node->decrementRefCount();
        }
    }

private:
    std::string folder;
};

class BrowserWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        dropsByName().clear();
        startuptables::runInitializer("FolderNode");
        for (const FFileType* type : {&waveType, &aiffType, &aifcType})
            FileNode::registerNodeType(type, &makeFile, nullptr);
        for (const char* name : {"Piano.wav", "Strings.wav", "Kits/Kick.wav"})
        {
            std::filesystem::create_directories(std::filesystem::path(scratch.at(name)).parent_path());
            testsupport::writeFileBytes(scratch.at(name), std::string(1536, 'x'));
        }
        for (const char* name : {"Kits/Deep/Inner", "Loops", "Empty"})
            std::filesystem::create_directories(scratch.at(name));
        controller = new BrowserController(new BrowserNodeFilter, "browserWindowTest");
        controllerHold = CmRef<CmObject>::adopt(controller);
        root = NodeRef<RootNode>::adopt(new TestRoot(controller->getImportHost(), scratch.path().string()));
        controller->setRoot(root.get());
    }
    void TearDown() override
    {
        controllerHold.reset();
        root = NodeRef<RootNode>();
    }

    GTree* tree() { return controller->getInformer()->getTree(); }
    // The child entry of parent (the root entry when null) with that name.
    GTreeEntry* child(GTreeEntry* parent, const std::string& name)
    {
        GTreeEntry* from = parent ? parent : tree()->getRoot();
        tree()->loadChildren(from);
        for (int32_t i = 0; i < from->countChildren(); ++i)
            if (name == tree()->getEntryName(from->childAt(i)))
                return from->childAt(i);
        return nullptr;
    }
    // The entry of the scratch folder, its children loaded.
    GTreeEntry* folderEntry()
    {
        tree()->setExpanded(tree()->getRoot(), true);
        GTreeEntry* entry = child(nullptr, scratch.path().filename().string());
        if (entry)
            tree()->loadChildren(entry);
        return entry;
    }
    std::vector<std::string> childNames(GTreeEntry* entry)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; entry && i < entry->countChildren(); ++i)
            names.push_back(tree()->getEntryName(entry->childAt(i)));
        return names;
    }

    orvtest::TempFolder scratch{"orv_browserwindow_"};
    browsertest::NodeTypeScope registrations;
    BrowserController* controller = nullptr;
    CmRef<CmObject> controllerHold;
    NodeRef<RootNode> root;
};

}  // namespace browserwindowtest
