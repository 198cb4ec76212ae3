/*
 * Builds small trees of GAction objects and checks which executors run, in what order, and who
 * holds a reference afterwards. The executors append tagged entries to a Log owned by the test, x
 * for perform, u for undo, r for redo and ~ on release, so that call order and lifetime can be
 * read from one list. An action built with a category and name takes over a reference to a
 * sub-action added to it, so the tests detach a ref before adding it. Perform has to come before
 * undo and redo here, because it prunes the tree that those two walk.
 */
#include <gtest/gtest.h>

#include "base/containers/arrays/cmarray.h"
#include "base/text/cmstring.h"
#include "commandtesthelpers.h"
#include "gui/commands/gaction.h"
#include "gui/fonts/fontactionnames.h"

namespace
{

// An action ("Edit", name) whose logging executor leaves it undoable or not.
CmRef<GAction> loggedAction(Log& log, const std::string& id, bool undoable = true)
{
    // The new action already carries one reference for the caller, so it is adopted rather than
    // counted a second time.
    CmRef<GAction> action = CmRef<GAction>::adopt(newLoggedAction(log, id, id.c_str()));
    LoggingExecutor* executor = static_cast<LoggingExecutor*>(action->getExecutor());
    // Clears the one bit and keeps the executor's other flags; the operators work in int, hence
    // the cast back to uint16_t.
    if (!undoable)
        executor->setFlags(uint16_t(executor->getFlags() & ~GExecutor::kUndoable));
    return action;
}

}  // namespace

TEST(GAction, VerbsVisitSubActionsBeforeTheExecutorAndUndoInReverse)
{
    // Declared before the actions so that it is destroyed after them: executors still write to it
    // when they are released.
    Log log;
    CmRef<GAction> root = loggedAction(log, "root");
    CmRef<GAction> group = CmRef<GAction>::adopt(new GAction("Edit", "Group"));
    group->addSubAction(loggedAction(log, "a").detach());
    group->addSubAction(loggedAction(log, "b").detach());
    // Copying the ref adds a reference and detaching the copy gives that one to root, so the local
    // group stays valid for the checks below.
    root->addSubAction(CmRef<GAction>(group).detach());
    root->addSubAction(loggedAction(log, "c").detach());

    EXPECT_TRUE(root->perform());
    EXPECT_EQ(log, (Log{"xa", "xb", "xc", "xroot"}));
    EXPECT_TRUE(root->isUndoable());
    EXPECT_TRUE(group->isUndoable());  // its undoable sub-actions remain
    log.clear();

    // Sub-actions are undone last to first, but root's own executor still comes after them, so the
    // order is not an exact mirror of perform.
    root->undo();
    EXPECT_EQ(log, (Log{"uc", "ub", "ua", "uroot"}));
    log.clear();
    root->redo();
    EXPECT_EQ(log, (Log{"ra", "rb", "rc", "rroot"}));
    // The direct sub-actions are the group and c; counting the whole tree adds a and b, which
    // makes 4.
    EXPECT_EQ(root->countSubActions(false), 2);
    EXPECT_EQ(root->countSubActions(true), 4);
    log.clear();
}

TEST(GAction, PerformDropsSubActionsThatLeftNothingToUndo)
{
    struct Case
    {
        bool firstUndoable, secondUndoable, ownExecutor;
        int32_t remaining;
        bool undoable;
    };
    const Case cases[] = {
        {true, false, false, 1, true},
        {false, false, false, 0, false},
        {false, false, true, 0, true},  // its own executor made it undoable
        {true, true, false, 2, true},
    };
    for (const Case& c : cases)
    {
        Log log;
        CmRef<GAction> parent =
            c.ownExecutor ? loggedAction(log, "p") : CmRef<GAction>::adopt(new GAction("Edit", "Group"));
        parent->addSubAction(loggedAction(log, "1", c.firstUndoable).detach());
        parent->addSubAction(loggedAction(log, "2", c.secondUndoable).detach());
        parent->perform();
        EXPECT_EQ(parent->countSubActions(false), c.remaining) << c.firstUndoable << c.secondUndoable;
        EXPECT_EQ(parent->isUndoable(), c.undoable) << c.firstUndoable << c.secondUndoable;
        // Dropped sub-actions were released with their executors.
        const int32_t dropped = int32_t(!c.firstUndoable) + int32_t(!c.secondUndoable);
        // The parent is still alive here, so executors of sub-actions it kept have logged no ~
        // yet. With both flags false the count is 2, with both true it is 0.
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e[0] == '~'; }), dropped);
    }

    // With nothing to run, perform still reports success, so its result says nothing about whether
    // there is something to undo.
    CmRef<GAction> empty = CmRef<GAction>::adopt(new GAction("Edit", "Nothing"));
    EXPECT_TRUE(empty->perform());
    EXPECT_FALSE(empty->isUndoable());
}

TEST(GAction, SetObjectLeavesOneReferenceWithTheListOnlyWhenAdopting)
{
    for (bool adopt : {true, false})
    {
        CmRef<CmObject> probe = CmRef<CmObject>::adopt(new CmObject);
        GAction action("Edit", "Command");
        if (adopt)
            probe->addRef();  // the reference handed over
        ASSERT_TRUE(action.setObject("Target", probe.get(), adopt));
        // Adopting: 1 from the ref plus 1 added makes 2, one of them now the list's. Otherwise the
        // list stores the bare pointer and the count stays 1, so the probe must outlive the
        // attribute.
        EXPECT_EQ(probe->getRefCount(), adopt ? 2 : 1);
        EXPECT_EQ(action.getObject("Target"), probe.get());
        // Storing it again hands over another reference and keeps one.
        if (adopt)
        {
            // The count goes to 3, and replacing the attribute gives one reference back, leaving
            // 2.
            probe->addRef();
            action.setObject("Target", probe.get(), true);
            EXPECT_EQ(probe->getRefCount(), 2);
        }
        EXPECT_TRUE(action.removeAttribute("Target"));
        EXPECT_EQ(probe->getRefCount(), 1);
        EXPECT_FALSE(action.removeAttribute("Target"));
    }
}

TEST(GAction, AttributesCloneAndDuplicate)
{
    Log log;
    CmRef<GAction> action = loggedAction(log, "e");
    // The value needs more than 32 bits, so a getter or setter that narrowed it would fail here.
    action->setInt("KeyCommand", 0x1234567890LL);
    action->setFloat("Scale", 1.5);
    action->setString("Label", "text");
    action->setStringValue("Other", FString("value"));
    int marker = 0;
    action->getAttributes().getArray();
    // This attribute is built by hand and put straight into the container, then read back by name
    // like the others.
    FStringIDAttribute* pointer = new FStringIDAttribute("Raw");
    pointer->setPointer(&marker);
    action->getAttributes().getContainer()->add(pointer);
    action->addSubAction(loggedAction(log, "s").detach());
    // Set directly because the action is never performed in this test; the clone should carry the
    // state over.
    action->setUndoable(true);

    EXPECT_EQ(action->getInt("KeyCommand"), 0x1234567890LL);
    EXPECT_EQ(action->getFloat("Scale"), 1.5);
    EXPECT_STREQ(action->getString("Label"), "text");
    EXPECT_STREQ(action->getString("Other"), "value");
    EXPECT_EQ(action->getPointer("Raw"), &marker);
    EXPECT_EQ(action->getPointer("Label"), nullptr);
    EXPECT_EQ(action->getInt("Missing"), 0);
    EXPECT_EQ(action->getString("Missing"), nullptr);

    // A clone shares the executor but gets sub-actions of its own, so changing the clone's tree
    // leaves the original's alone.
    CmRef<GAction> clone = CmRef<GAction>::adopt(static_cast<GAction*>(action->clone()));
    EXPECT_TRUE(clone->isUndoable());
    EXPECT_EQ(clone->getExecutor(), action->getExecutor());
    EXPECT_EQ(clone->getObject("Executor"), action->getExecutor());
    EXPECT_STREQ(clone->getTitle().text(), "e");
    EXPECT_EQ(clone->getInt("KeyCommand"), 0x1234567890LL);
    ASSERT_EQ(clone->countSubActions(false), 1);
    EXPECT_NE(clone->getSubActions().at(0), action->getSubActions().at(0));

    // A duplicate takes over the names and plain attributes but leaves out the executor, the
    // sub-actions and the undoable state.
    CmRef<GAction> duplicate = CmRef<GAction>::adopt(GAction::duplicate(*action));
    EXPECT_STREQ(duplicate->getCategory().text(), "Edit");
    EXPECT_STREQ(duplicate->getName().text(), "e");
    EXPECT_STREQ(duplicate->getString("Label"), "text");
    EXPECT_EQ(duplicate->getExecutor(), nullptr);
    EXPECT_FALSE(duplicate->isUndoable());
    EXPECT_EQ(duplicate->countSubActions(false), 0);

    action->removeAllAttributes();
    EXPECT_EQ(action->getString("Label"), nullptr);
    EXPECT_EQ(clone->getObject("Executor"), clone->getExecutor());  // the clone's attributes are its own
}

TEST(GAction, TreeQueriesAndNestedRemoval)
{
    Log log;
    CmRef<GAction> root = CmRef<GAction>::adopt(new GAction("Edit", "Root"));
    CmRef<GAction> holder = CmRef<GAction>::adopt(new GAction("Edit", "Holder"));
    CmRef<GAction> target = loggedAction(log, "t");
    CmRef<GAction> kept = loggedAction(log, "k");
    holder->addSubAction(CmRef<GAction>(target).detach());
    root->addSubAction(CmRef<GAction>(holder).detach());
    root->addSubAction(CmRef<GAction>(kept).detach());

    // Root has no executor of its own; the answer comes from the actions below it.
    EXPECT_TRUE(root->hasExecutor());
    EXPECT_TRUE(root->containsExecutor(target->getExecutor()));
    EXPECT_EQ(root->findSubAction(NameFilter("t")), target.get());
    EXPECT_EQ(root->findSubAction(NameFilter("none")), nullptr);
    CmRef<CmArray> all = CmRef<CmArray>::adopt(new CmArray(0, 10));
    // The walk is depth first with a parent ahead of its children, so target, inside the holder,
    // comes before kept.
    root->collectSubActions(*all);
    ASSERT_EQ(all->getCount(), 3);
    EXPECT_EQ(all->at(0), holder.get());
    EXPECT_EQ(all->at(1), target.get());
    EXPECT_EQ(all->at(2), kept.get());

    // The holder is left without any executor and goes too.
    EXPECT_TRUE(root->removeSubAction(target.get()));
    EXPECT_EQ(root->countSubActions(true), 1);
    // Only the local ref is left, which shows that root gave up its reference when it dropped the
    // holder.
    EXPECT_EQ(holder->getRefCount(), 1);
    EXPECT_FALSE(root->removeSubAction(target.get()));
    EXPECT_FALSE(root->containsExecutor(target->getExecutor()));
}

TEST(GAction, DefaultConstructedActionsDoNotOwnTheirSubActions)
{
    CmRef<GAction> sub = CmRef<GAction>::adopt(new GAction("Edit", "Sub"));
    {
        CmRef<GAction> plain = CmRef<GAction>::adopt(new GAction);
        EXPECT_TRUE(plain->getCategory().isEmpty());
        // No detach here: a default-constructed action takes no reference, so the count stays 1
        // and sub has to outlive plain.
        plain->addSubAction(sub.get());
        EXPECT_EQ(sub->getRefCount(), 1);
        EXPECT_TRUE(plain->removeSubAction(sub.get()));
        plain->addSubAction(sub.get());
    }
    EXPECT_EQ(sub->getRefCount(), 1);
}

TEST(GAction, DescriptionsGatherEveryExecutorOfTheTree)
{
    Log log;
    CmRef<GAction> root = loggedAction(log, "A");
    root->addSubAction(loggedAction(log, "B").detach());
    CmRef<CmString> text = CmRef<CmString>::adopt(new CmString(""));
    EXPECT_FALSE(root->getDescription(*text));
    // Switches on descriptions for the direct sub-actions and leaves root's executor as it was, so
    // the text holds B and not A.
    for (const CmLinkedList::Node* node = root->getSubActions().getHead(); node; node = node->next)
        static_cast<LoggingExecutor*>(static_cast<GAction*>(node->element)->getExecutor())->describes = true;
    EXPECT_TRUE(root->getDescription(*text));
    EXPECT_STREQ(text->text(), "B");
}

TEST(GAction, TheFontTableReadsAnActionsCategoryAndName)
{
    GAction action("Text Font", "DejaVu Sans Mono");
    EXPECT_STREQ(FontActionNames::getCategory(&action), "Text Font");
    EXPECT_STREQ(FontActionNames::getName(&action), "DejaVu Sans Mono");
    // An object that is not an action gives null rather than an empty string.
    CmObject other;
    EXPECT_EQ(FontActionNames::getCategory(&other), nullptr);
    EXPECT_EQ(FontActionNames::getName(&other), nullptr);
}
