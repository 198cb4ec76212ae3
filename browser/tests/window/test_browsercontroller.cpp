// The browser window's controller without a window: its commands, values
// and file-type toggles, the current-controller rule of the "Browser"
// commands, the context menu and the node operations the nodes ask of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "browser/tests/window/browserwindowtesthelpers.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/geometry/upoint.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/values/uvalue.h"

using namespace browserwindowtest;

namespace
{
// Hands a GAction of the controller's own category straight to handleMessage, so no command
// manager chooses the receiver. The result is the addressed controller's own answer: the tests
// read 1 as "takes the command" and 0 as "declines".
int32_t sendBrowserCommand(BrowserController& target, const char* messageName, const char* command)
{
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(messageName));
    // The action is made here and held by nobody else, hence the final 1. The context menu test
    // passes 0 for a menu that a CmRef already holds.
    message->setObject("Action", new GAction(BrowserController::kCategory, command), 1);
    return target.handleMessage(message.get());
}

// Builds into a fresh menu and returns the titles in item order, with separators appearing as
// "~-~". The call has a side effect that the tests rely on: it makes target the current
// controller.
std::vector<std::string> contextMenuTitles(BrowserController& target, BrowserNode* node, CmObject* viewer)
{
    CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
    target.buildContextMenu(menu.get(), viewer, nullptr, node);
    std::vector<std::string> titles;
    for (int32_t i = 0; i < menu->getMenu()->countItems(); ++i)
        titles.push_back(menu->getMenu()->getItem(i)->getTitle());
    return titles;
}

// A node that makes the whole menu itself.
class OwnMenuNode : public TestNode
{
public:
    using TestNode::TestNode;
    // Adds nothing yet reports the menu as complete, so any item found in a menu built for this
    // node must have come from the controller.
    bool addOwnMenuItems(UMenu*) override { return true; }
};
}  // namespace

using BrowserControllerTest = BrowserWindowFixture;

// The fixture registers the three file types before it constructs the controller, which is why
// three toggles can be expected here.
TEST_F(BrowserControllerTest, ConstructionRegistersCommandsValuesAndOneToggleOnPerFileType)
{
    GCommandManager* commands = GCommandManager::instance();
    const struct
    {
        const char* name;
        // 0 marks a command without a default key; for those the loop checks only that the command
        // exists.
        uint8_t virtualKey;
    } defaults[] = {{"Refresh", 44}, {"Up", 1}, {"Expand all", 0}, {"Collapse all", 0}};
    for (const auto& command : defaults)
    {
        SCOPED_TRACE(command.name);
        EXPECT_NE(commands->findCommand("Browser", command.name), nullptr);
        if (command.virtualKey == 0)
            continue;
        // Searches from the key to the command, so the test also fails when a different command
        // holds that key.
        GKeyCommand* bound = commands->findKeyCommandByKey(UKeyCode(0, command.virtualKey, 0));
        ASSERT_NE(bound, nullptr);
        EXPECT_STREQ(bound->getName().text(), command.name);
    }
    // Walks the tags as one unbroken range: every number from kFilterTag to kCollapseAllTag needs
    // a value behind it.
    for (int32_t tag = BrowserController::kFilterTag; tag <= BrowserController::kCollapseAllTag; ++tag)
        EXPECT_NE(controller->findValueByTag(tag), nullptr) << tag;
    EXPECT_NE(controller->getValue("folderTitle"), nullptr);
    EXPECT_NE(controller->getValue("treeTitle"), nullptr);

    ASSERT_EQ(controller->countFileTypes(), 3);
    UValueContainer& toggles = controller->getFileTypeValues();
    EXPECT_EQ(controller->getSubController("fileTypes"), &toggles);
    EXPECT_EQ(controller->getSubController("other"), nullptr);
    // AIFF and AIFC both have "aif" as their first extension, so two toggles carry the same name.
    // A lookup by name would be ambiguous; the tests use kFirstFileTypeTag plus the index of the
    // type instead.
    const char* extensions[] = {"wav", "aif", "aif"};
    for (int32_t i = 0; i < 3; ++i)
    {
        UValue* toggle = toggles.findValueByTag(BrowserController::kFirstFileTypeTag + i);
        ASSERT_NE(toggle, nullptr);
        EXPECT_STREQ(toggles.getNameOf(toggle), extensions[i]);
        EXPECT_EQ(toggle->getValue(), 1);
        EXPECT_TRUE(controller->getNodeFilter()->isFileTypeEnabled(*controller->getFileType(i)));
    }
}

TEST_F(BrowserControllerTest, OnlyTheCurrentControllerInterpretsBrowserCommands)
{
    EXPECT_EQ(BrowserController::getCurrent(), controller);
    {
        // The newest controller becomes current on construction. The CmRef holds the only count
        // taken here, so the closing brace of this block lets go of the controller while the
        // fixture's one lives on.
        auto* later = new BrowserController(nullptr, "later");
        CmRef<CmObject> hold = CmRef<CmObject>::adopt(later);
        EXPECT_EQ(BrowserController::getCurrent(), later);
        EXPECT_EQ(sendBrowserCommand(*controller, "CanInterpret", "Refresh"), 0);
        EXPECT_EQ(sendBrowserCommand(*later, "CanInterpret", "Refresh"), 1);
        EXPECT_EQ(sendBrowserCommand(*later, "CanInterpret", "Unknown"), 0);
        // Building a context menu makes a controller current again.
        contextMenuTitles(*controller, nullptr, nullptr);
        EXPECT_EQ(BrowserController::getCurrent(), controller);
        EXPECT_EQ(sendBrowserCommand(*later, "CanInterpret", "Up"), 0);
        // Firing a command has the same effect as building a menu: the controller that just
        // declined "Up" becomes current again.
        later->fireCommand("Browser", "Up");
        EXPECT_EQ(BrowserController::getCurrent(), later);
    }
    // The role does not fall back to the fixture's controller, although that one is still alive
    // and was current before.
    EXPECT_EQ(BrowserController::getCurrent(), nullptr) << "the destroyed controller is no longer current";

    // Asking changes nothing: the tree has no entries yet.
    contextMenuTitles(*controller, nullptr, nullptr);
    EXPECT_EQ(sendBrowserCommand(*controller, "CanInterpret", "Expand all"), 1);
    EXPECT_EQ(controller->getTree(), nullptr);
}

TEST_F(BrowserControllerTest, ContextMenuNeedsWhereAndAsksTheNodeBeforeAddingProperties)
{
    CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("ContextMenu"));
    message->setObject("ContextMenu", menu.get(), 0);
    // The menu alone is not enough: without a "Where" point the message counts as not handled
    // (-1).
    EXPECT_EQ(controller->handleMessage(message.get()), -1);
    message->setObject("Where", new UPoint(4, 4), 1);
    // With the point present the answer is 2 even though no item gets added, so the result says
    // nothing about the menu's content.
    EXPECT_EQ(controller->handleMessage(message.get()), 2);
    EXPECT_EQ(menu->countItems(), 0) << "no viewer: no node, nothing added";

    GTreeEntry* folder = folderEntry();
    ASSERT_NE(folder, nullptr);
    auto* folderNode = static_cast<BrowserNode*>(folder->getDataObject());
    // This node has no parent and never enters the tree; buildContextMenu works on the node it is
    // given.
    NodeRef<BrowserNode> own = NodeRef<BrowserNode>::adopt(new OwnMenuNode(nullptr, "Own"));
    // The folder's own items, then "Properties" behind a separator; "Refresh"
    // only in the tree viewer (none here).
    std::vector<std::string> titles = contextMenuTitles(*controller, folderNode, nullptr);
    // Three is the least that fits: one item of the folder itself, the separator and "Properties".
    // It also keeps the index size() - 2 below in range.
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(titles.back(), "Properties");
    EXPECT_EQ(titles[titles.size() - 2], "~-~");
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Refresh"), 0);
    EXPECT_TRUE(contextMenuTitles(*controller, own.get(), nullptr).empty()) << "the node made the whole menu";
}

// No real skin is loaded. An extra reference on a toggle stands for a control holding it, and
// viewsCreated is called by hand with a node named "filetypeButtons".
TEST_F(BrowserControllerTest, FileTypeButtonsPassSwitchesOnTheTypesNoControlHolds)
{
    FControlNode buttons;
    buttons.setName("filetypeButtons");
    BrowserNodeFilter* filter = controller->getNodeFilter();
    // Reads the states from the filter and not from the toggles, in the order wav, AIFF, AIFC, so
    // each check proves that a switch reached the filter.
    auto enabled = [&]()
    {
        std::vector<bool> states;
        for (int32_t i = 0; i < controller->countFileTypes(); ++i)
            states.push_back(filter->isFileTypeEnabled(*controller->getFileType(i)));
        return states;
    };
    UValueContainer& toggles = controller->getFileTypeValues();
    UValue* waveToggle = toggles.findValueByTag(BrowserController::kFirstFileTypeTag);
    UValue* aiffToggle = toggles.findValueByTag(BrowserController::kFirstFileTypeTag + 1);
    UValue* aifcToggle = toggles.findValueByTag(BrowserController::kFirstFileTypeTag + 2);

    // A control of the skin holds the "wav" toggle; the user switched it off.
    waveToggle->incrementRefCount();
    for (UValue* toggle : {waveToggle, aiffToggle, aifcToggle})
        toggle->setValueAndNotify(0);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false}));
    controller->viewsCreated(nullptr, &buttons);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true})) << "types without a control are always shown";

    // AIFF and AIFC switch together; the group's "aif" toggle is held.
    auto* group = new CmLinkedList;
    group->add(controller->getFileType(1));
    group->add(controller->getFileType(2));
    // From here one member moves the whole group. The filter stands at {false, true, true};
    // setting only the AIFC toggle to 0 below gives {false, false, false}.
    controller->addFileTypeGroup(group);
    aiffToggle->incrementRefCount();
    aifcToggle->setValueAndNotify(0);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false}));
    // AIFC still has no control of its own. In the first pass that was enough to switch it on; now
    // the held AIFF toggle in its group keeps both off.
    controller->viewsCreated(nullptr, &buttons);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false})) << "a held group member keeps the group's state";
    // A filter left suspended after the pass would be an error of its own, which the states
    // compared above need not reveal.
    EXPECT_FALSE(filter->isSuspended());

    // With the command key held one click sets every type.
    UController platform;
    // The modifier is set only around the one click and cleared right after it, so that later
    // notifications count as plain ones.
    platform.setKeyModifiers(UKeyCode::kCommand);
    waveToggle->setValueAndNotify(1);
    platform.setKeyModifiers(0);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
    // The toggles have to follow as well as the filter, or the buttons would show a state that is
    // no longer in force.
    EXPECT_EQ(aifcToggle->getValue(), 1);

    // Gives back the two counts that stood for controls; otherwise both toggles would outlive
    // their controller.
    waveToggle->decrementRefCount();
    aiffToggle->decrementRefCount();
}

TEST_F(BrowserControllerTest, NodesInsertRemoveAndRefreshTheirEntriesThroughTheController)
{
    GTreeEntry* folder = folderEntry();
    ASSERT_NE(folder, nullptr);
    auto* folderNode = static_cast<BrowserNode*>(folder->getDataObject());
    IImportHost* host = controller->getImportHost();
    EXPECT_TRUE(host->hasChildEntries(folderNode));
    EXPECT_FALSE(host->hasChildEntries(nullptr));

    // An inserted node: the tree keeps a count of its own when the creator
    // lets go of its node.
    BrowserNode* added = nullptr;
    {
        NodeRef<BrowserNode> made = NodeRef<BrowserNode>::adopt(new TestNode(nullptr, "Added"));
        EXPECT_TRUE(host->insertNode(folderNode, made.get(), false));
        added = made.get();
    }
    // The creator's reference is gone by now, so this bare pointer is valid only through the count
    // the tree keeps.
    EXPECT_EQ(added->getParent(), folderNode);
    GTreeEntry* entry = tree()->findEntry(added);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getParentEntry(), folder);

    // Removing the entry may drop the last count on the node, so added is not used after this call
    // and the check looks for the name instead.
    EXPECT_TRUE(host->removeNode(added));
    EXPECT_EQ(child(folder, "Added"), nullptr);
    NodeRef<BrowserNode> stranger = NodeRef<BrowserNode>::adopt(new TestNode(nullptr, "Stranger"));
    EXPECT_FALSE(host->removeNode(stranger.get())) << "no entry";
    // Deleting first: a node that deletes nothing keeps its entry.
    GTreeEntry* keep = child(nullptr, "Keep");
    ASSERT_NE(keep, nullptr);
    // The true asks the node to delete itself first. TestNode deletes only names starting with
    // "Drop" and puts "Keep" among the remaining ones, so the removal is refused.
    EXPECT_FALSE(controller->removeNode(static_cast<BrowserNode*>(keep->getDataObject()), true));
    EXPECT_NE(child(nullptr, "Keep"), nullptr);

    // Refresh reads the folder again.
    testsupport::writeFileBytes(scratch.at("Added.wav"), "x");
    host->refreshNode(folderNode);
    // The entry is looked up again because the refresh may have replaced the one found earlier.
    folder = folderEntry();
    EXPECT_NE(child(folder, "Added.wav"), nullptr);
}
