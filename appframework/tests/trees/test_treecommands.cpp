/*
 * Runs the tree commands through perform, undo and redo, and checks the tree, the reference counts
 * and the change notices after the steps. The fixture joins a tree, an informer that can refuse
 * edits or supply loaded children, a recorder of notices and an action processor that holds the
 * undo history. Commands run with execute go through the processor, while others are performed and
 * undone directly. Notices are queued by the tree and counted only once they are delivered.
 */
#include <gtest/gtest.h>

#include "appframework/trees/gtreeinsertcommand.h"
#include "appframework/trees/gtreemacrocommand.h"
#include "appframework/trees/gtreemovecommand.h"
#include "appframework/trees/gtreeremovecommand.h"
#include "base/messaging/fmessage.h"
#include "base/notification/fdependencies.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "treetesthelpers.h"

namespace
{

// A tree whose root shows `top`; the tree's change notices are recorded.
class TreeCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree = CmRef<GTree>::adopt(new GTree(nullptr, top.get(), 0));
        informer = CmRef<RecordingInformer>::adopt(new RecordingInformer(tree.get()));
        FDependencies::getInstance()->addDependent(tree.get(), notices.get());
        processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    }
    // Runs before the members are destroyed, so the tree and the recorder are both still alive
    // when the link between them is cut.
    void TearDown() override { FDependencies::getInstance()->removeDependent(tree.get(), notices.get()); }

    // The notices delivered to the tree's dependents since the last call.
    size_t deliveredNotices()
    {
        // Changes are only queued until this call, and several of them to one tree arrive as a
        // single notice. Counting without delivering first would miss them.
        FDependencies::getInstance()->deliverDeferred(tree.get());
        const size_t count = notices->notices.size();
        notices->notices.clear();
        return count;
    }

    // Members are destroyed in reverse order: the processor, with any commands in its history,
    // goes before the tree, and the tree goes before the model its root shows.
    CmRef<NoticeRecorder> notices = CmRef<NoticeRecorder>::adopt(new NoticeRecorder);
    CmRef<GModel> top = model("top");
    CmRef<GTree> tree;
    CmRef<RecordingInformer> informer;
    CmRef<GActionProcessor> processor;
};

TEST_F(TreeCommands, InsertUndoRedoUndoReleasesTheEntryOnce)
{
    GTreeEntry* parent = tree->insertFolder(tree->getRoot(), "parent", -1);
    CmRef<GModel> data = model("data");
    CmRef<GTreeInsertCommand> command =
        CmRef<GTreeInsertCommand>::adopt(new GTreeInsertCommand(tree.get(), parent, data.get(), nullptr, false));
    command->execute("Insert", processor.get());

    // An extra reference keeps the entry alive to the end, so its count can still be read when the
    // command is gone.
    CmRef<GTreeEntry> inserted = CmRef<GTreeEntry>::retain(parent->findChild(data.get()));
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted.get(), command->getInsertedEntry());
    EXPECT_TRUE(parent->hasFlag(GTreeEntry::kExpanded));
    EXPECT_EQ(command->getState(), GTreeCommand::kDone);
    ASSERT_NE(processor->getUndoAction(), nullptr);
    EXPECT_EQ(processor->getUndoAction()->getObject("TreeCommand"), command.get());
    EXPECT_EQ(deliveredNotices(), 1u);

    processor->undo();
    EXPECT_EQ(parent->findChild(data.get()), nullptr);
    EXPECT_EQ(command->getState(), GTreeCommand::kUndone);
    processor->redo();
    // Redo puts the same entry back instead of making a new one, so pointers to it stay good.
    EXPECT_EQ(parent->findChild(data.get()), inserted.get());
    processor->undo();
    EXPECT_FALSE(parent->hasChildren());
    EXPECT_EQ(deliveredNotices(), 1u) << "one queued notice per subject";

    // The history refers to the command through its action, so it has to be cleared as well before
    // the command can go. A count of 1 afterwards shows that two undos and a redo took and gave
    // back references evenly.
    processor->clear();
    command = nullptr;
    EXPECT_EQ(inserted->getRefCount(), 1) << "only the probe holds the entry now";
    EXPECT_EQ(inserted->getParent(), nullptr);
}

TEST_F(TreeCommands, MoveTwiceReturnsTheEntryAndClosesTheParentLeftEmpty)
{
    GTreeEntry* first = tree->insertFolder(tree->getRoot(), "first", -1);
    GTreeEntry* second = tree->insertFolder(tree->getRoot(), "second", -1);
    GTreeEntry* moved = tree->insertFolder(first, "moved", -1);
    // Expanded and opened first, so that the test can see the move clear both flags once the
    // folder has lost its only child.
    tree->setExpanded(first, true);
    tree->setOpen(first, true);

    CmRef<GTreeMoveCommand> command =
        CmRef<GTreeMoveCommand>::adopt(new GTreeMoveCommand(tree.get(), moved, second, false));
    command->execute("Move", processor.get());
    EXPECT_EQ(moved->getParent(), second);
    EXPECT_FALSE(first->hasFlag(GTreeEntry::kExpanded));
    EXPECT_FALSE(first->hasFlag(GTreeEntry::kOpen));
    // After the move the command remembers the parent the entry came from, which is where undo
    // returns it.
    EXPECT_EQ(command->getOtherParent(), first);

    processor->undo();
    EXPECT_EQ(moved->getParent(), first);
    EXPECT_EQ(first->firstChild(), moved);
    EXPECT_FALSE(second->hasChildren());
    EXPECT_EQ(moved->getRefCount(), 2) << "the list and the command";
}

TEST_F(TreeCommands, RemoveRefusedByTheInformerChangesNothingAndTellsNobody)
{
    CmRef<GModel> folder = model("folder");
    CmRef<GModel> leaf = model("leaf");
    informer->folders.insert(folder.get());
    GTreeEntry* parent = tree->insertEntry(tree->getRoot(), folder.get(), nullptr, -1);
    GTreeEntry* entry = tree->insertEntry(parent, leaf.get(), nullptr, -1);
    // Discards the notices queued by the inserts above, so the counts below belong to the command
    // alone.
    deliveredNotices();
    informer->refuseRemove = true;

    CmRef<GTreeRemoveCommand> command =
        CmRef<GTreeRemoveCommand>::adopt(new GTreeRemoveCommand(tree.get(), entry, false));
    command->execute("Remove", processor.get());
    // The informer is asked exactly once, and its refusal leaves the entry in place with no notice
    // queued.
    EXPECT_EQ(informer->log, (std::vector<std::string>{"remove"}));
    EXPECT_EQ(parent->firstChild(), entry);
    EXPECT_EQ(deliveredNotices(), 0u);

    informer->refuseRemove = false;
    // The same command can be performed again after a refusal, this time directly and without the
    // processor.
    command->perform();
    EXPECT_FALSE(parent->hasChildren());
    EXPECT_EQ(deliveredNotices(), 1u);
    command->undo();
    EXPECT_EQ(parent->firstChild(), entry);
}

TEST_F(TreeCommands, EditsInsideLoadedFoldersAreUndoableOnlyWhenAlwaysUndoable)
{
    CmRef<GModel> child = model("child");
    CmRef<GModel> added = model("added");
    informer->children[top.get()] = {child.get()};
    // From here on the root's children are loaded from the informer, which is what makes an edit
    // beneath it not undoable by default.
    ASSERT_TRUE(tree->loadChildren(tree->getRoot()));

    for (bool always : {false, true})
    {
        SCOPED_TRACE(always);
        CmRef<GTreeInsertCommand> command = CmRef<GTreeInsertCommand>::adopt(
            new GTreeInsertCommand(tree.get(), tree->getRoot(), added.get(), nullptr, always));
        // The test supplies the action itself, so it can read afterwards whether the command left
        // it undoable.
        CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Edit", "Insert"));
        command->executeWith(action.get(), "Insert", processor.get());
        EXPECT_NE(tree->getRoot()->findChild(added.get()), nullptr) << "performed either way";
        EXPECT_EQ(action->isUndoable(), always);
        // Takes the new entry out again so that the second pass starts from the same tree.
        tree->removeEntryFor(added.get());
    }
}

TEST_F(TreeCommands, MacroKeepsOnlyUndoableCommandsAndAnswersTestAffected)
{
    CmRef<GModel> loaded = model("loaded");
    CmRef<GModel> inside = model("inside");
    CmRef<GModel> folder = model("folder");
    CmRef<GModel> leaf = model("leaf");
    informer->folders = {loaded.get(), folder.get()};
    // The list is empty, but loading still succeeds and the entry counts as loaded.
    informer->children[loaded.get()] = {};
    GTreeEntry* loadedEntry = tree->insertEntry(tree->getRoot(), loaded.get(), nullptr, -1);
    ASSERT_TRUE(tree->loadChildren(loadedEntry));
    GTreeEntry* folderEntry = tree->insertEntry(tree->getRoot(), folder.get(), nullptr, -1);
    GTreeEntry* leafEntry = tree->insertEntry(folderEntry, leaf.get(), nullptr, -1);

    CmRef<GTreeMacroCommand> macro = CmRef<GTreeMacroCommand>::adopt(new GTreeMacroCommand(tree.get()));
    // The macro takes over the commands it is given. This plain pointer stays usable because the
    // removal is undoable, so the macro keeps it.
    auto* remove = new GTreeRemoveCommand(tree.get(), leafEntry, false);
    macro->addCommand(remove);
    macro->addCommand(new GTreeInsertCommand(tree.get(), loadedEntry, inside.get(), nullptr, false));
    macro->addCommand(new GTreeInsertCommand(tree.get(), folderEntry, nullptr, "named", false));
    macro->execute("Macro", processor.get());
    // Three commands were added; the two that work on the folder remain.
    EXPECT_EQ(macro->getCommands().getCount(), 2) << "the insert into the loaded folder is dropped";
    EXPECT_TRUE(macro->isUndoable());

    struct Case
    {
        const char* what;
        GTreeCommand* command;
        CmObject* object;
        int32_t expected;
    };
    // A command answers 1 for objects it affects. The removal knows the removed entry and its
    // model but not the folder around them, so it answers 0 for the folder. The macro answers 1
    // for that folder because its second insert has it as parent. Dropped commands are no longer
    // asked.
    const Case cases[] = {
        {"remove, removed data object", remove, leaf.get(), 1},
        {"macro, removed data object", macro.get(), leaf.get(), 1},
        {"remove, removed entry", remove, leafEntry, 1},
        {"remove, unrelated object", remove, folder.get(), 0},
        {"macro, the insert's parent", macro.get(), folder.get(), 1},
        {"macro, the dropped insert's object", macro.get(), inside.get(), 0},
    };
    for (const Case& c : cases)
    {
        FMessage message("TestAffected");
        message.setObject("Object", c.object, 0);
        EXPECT_EQ(c.command->handleMessage(&message), c.expected) << c.what;
    }

    // One undo reverses both kept commands: the named entry disappears and the leaf is the only
    // child again.
    processor->undo();
    EXPECT_EQ(folderEntry->firstChild(), leafEntry);
    EXPECT_EQ(folderEntry->countChildren(), 1);

    CmRef<GTreeMacroCommand> onlyLoaded = CmRef<GTreeMacroCommand>::adopt(new GTreeMacroCommand(tree.get()));
    onlyLoaded->addCommand(new GTreeInsertCommand(tree.get(), loadedEntry, inside.get(), nullptr, false));
    onlyLoaded->perform();
    // With its only command dropped the macro has nothing left to undo, although the command was
    // performed.
    EXPECT_FALSE(onlyLoaded->isUndoable());
}

TEST_F(TreeCommands, ClonesKeepReferencesOfTheirOwn)
{
    GTreeEntry* parent = tree->insertFolder(tree->getRoot(), "parent", -1);
    CmRef<GTreeInsertCommand> command =
        CmRef<GTreeInsertCommand>::adopt(new GTreeInsertCommand(tree.get(), parent, nullptr, "named", false));
    command->perform();
    CmRef<GTreeEntry> inserted = CmRef<GTreeEntry>::retain(command->getInsertedEntry());
    // Once undone, the entry is out of the tree and is held only by the command and the probe.
    command->undo();

    CmRef<GTreeMacroCommand> macro = CmRef<GTreeMacroCommand>::adopt(new GTreeMacroCommand(tree.get()));
    macro->addCommand(static_cast<GTreeCommand*>(command->clone()));
    // Cloning a macro clones the commands in it, so the copy holds one more reference to the
    // entry.
    CmRef<GTreeMacroCommand> macroCopy =
        CmRef<GTreeMacroCommand>::adopt(static_cast<GTreeMacroCommand*>(macro->clone()));
    EXPECT_EQ(inserted->getRefCount(), 4) << "probe, command and two cloned commands";
    // Three references go here, one each with the command, the macro and its copy, taking the
    // count from 4 to 1. A clone that shared the entry without counting it would release it once
    // too often.
    command = nullptr;
    macro = nullptr;
    macroCopy = nullptr;
    EXPECT_EQ(inserted->getRefCount(), 1);
}

}  // namespace
