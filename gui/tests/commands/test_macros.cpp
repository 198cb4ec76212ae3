// Macro commands: firing collects the steps' actions into one undoable group,
// a refusing step stops the macro, nested and self-referencing macros, steps
// that leave the manager, the manager's macro operations and macro menus, and
// the "Macros" part of the key-command tree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/commands/commandmanagertesthelpers.h"
#include "gui/tests/commands/commandtesthelpers.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"

namespace
{

// Performs one logged action, named after the command, on the processor for
// every "Interpret" of a "Test" command.
class PerformingHandler : public CmObject
{
public:
    PerformingHandler(GActionProcessor& processor, Log& log) : processor(processor), log(log) {}

    int32_t handleMessage(FMessage* message) override
    {
        GAction* action = message ? cmCast<GAction>(message->getObject("Action")) : nullptr;
        if (!action || action->getCategory().compareCString("Test") != 0)
            return 0;
        if (!message->isName("Interpret"))
            return message->isName("CanInterpret") ? 1 : 0;
        if (UController* controller = UController::get(); controller && controller->isMouseTracking())
            log.push_back("tracking");
        CmRef<GAction> step = CmRef<GAction>::adopt(newLoggedAction(log, action->getName().text()));
        processor.performAction(step.get());
        return 1;
    }

    GActionProcessor& processor;
    Log& log;
};

class MacroTest : public CommandManagerTest
{
protected:
    void SetUp() override
    {
        CommandManagerTest::SetUp();
        manager.setMacrosEnabled(true);
        for (const char* name : {"One", "Two", "Three"})
            manager.createCommand("Test", name, nullptr, nullptr);
        manager.addHandler(&handler);
    }
    void TearDown() override
    {
        manager.removeHandler(&handler);
        CommandManagerTest::TearDown();
    }

    GCommand* test(const char* name) { return manager.findCommand("Test", name); }
    GMacroCommand* macro(const char* name, std::vector<GCommand*> steps)
    {
        GMacroCommand* made = cmCast<GMacroCommand>(manager.createMacro(name, nullptr));
        for (GCommand* step : steps)
            made->addStep(step);
        return made;
    }
    // Names of the recorded top-level actions, latest first, with their
    // sub-action counts.
    std::vector<std::string> recorded()
    {
        std::vector<std::string> out;
        for (const CmLinkedList::Node* node = processor->getUndoStack().getHead(); node; node = node->next)
        {
            GAction* action = static_cast<GAction*>(node->element);
            out.push_back(std::string(action->getName().text()) + "/" + std::to_string(action->countSubActions(false)));
        }
        return out;
    }

    // The log outlives the processor, whose actions log when they go.
    Log log;
    CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    PerformingHandler handler{*processor, log};
};

// Logs each idle pass and moves the manual clock on, so that the next pass
// is not held back as too early.
class IdleLogger : public CmObject
{
public:
    explicit IdleLogger(Log& log) : log(log) {}
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("Idle"))
            return 0;
        log.push_back("idle");
        PlatformClock::setManualTicks(PlatformClock::tickCount() + 1);
        return 1;
    }
    Log& log;
};

// A macro tree read from a key-command file: name, then (category, name) steps.
FAttributes*
macroTree(const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& macros)
{
    FAttributes* tree = new FAttributes;
    for (const auto& [name, steps] : macros)
    {
        FAttributes* entry = new FAttributes;
        entry->setCString("Name", name.c_str(), true);
        for (const auto& [category, command] : steps)
        {
            FAttributes* step = new FAttributes;
            step->setCString("Category", category.c_str(), true);
            step->setCString("Name", command.c_str(), true);
            entry->appendSubAttributes("Commands", step);
        }
        tree->appendSubAttributes("Macros", entry);
    }
    return tree;
}

}  // namespace

TEST_F(MacroTest, FiringRecordsTheStepsActionsAsOneUndoableGroupAndStopsAtARefusingStep)
{
    GMacroCommand* all = macro("All", {test("One"), test("Two"), test("Three")});
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->fire(0), 1);
    EXPECT_EQ(log, (Log{"xOne", "xTwo", "xThree"}));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"All/3"}));
    EXPECT_EQ(GActionProcessorBase::getMacroAction(), nullptr);
    EXPECT_EQ(GActionProcessorBase::getMacroProcessor(), nullptr);

    // One undo reverts the whole macro.
    log.clear();
    processor->undo();
    EXPECT_EQ(log, (Log{"uThree", "uTwo", "uOne"}));

    // The second step disabled: the first runs, the macro stops, its action
    // is still recorded as one group (which discards the undone one).
    test("Two")->setEnabled(false);
    log.clear();
    EXPECT_EQ(all->fire(0), 1);
    EXPECT_EQ(log, (Log{"xOne", "~One", "~Two", "~Three"}));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"All/1"}));

    // The first step disabled: nothing recorded, the step's answer comes back.
    test("One")->setEnabled(false);
    log.clear();
    EXPECT_EQ(all->fire(0), -1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(recorded(), (std::vector<std::string>{"All/1"}));
}

TEST_F(MacroTest, StepsRunWithMouseTrackingAndAnIdlePassAfterEachStepThatWasNotRefused)
{
    PlatformClock::ManualScope clock;
    PlatformInput::Scope input;
    PlatformClock::setManualTicks(600);
    UController* controller = new UController;
    IdleLogger idle(log);
    controller->addIdleReceiver(&idle);

    GMacroCommand* all = macro("All", {test("One"), test("Two"), test("Three")});
    test("Three")->setEnabled(false);
    EXPECT_EQ(all->fire(0), 1);
    EXPECT_EQ(log, (Log{"tracking", "xOne", "idle", "tracking", "xTwo", "idle"}));
    EXPECT_FALSE(controller->isMouseTracking());

    controller->removeIdleReceiver(&idle);
    delete controller;
}

TEST_F(MacroTest, StepsWithoutUndoableActionsRecordNothingAndAnswerTheLastStep)
{
    manager.createCommand("Other", "Unhandled", nullptr, nullptr);
    GMacroCommand* quiet = macro("Quiet", {manager.findCommand("Other", "Unhandled")});
    EXPECT_EQ(quiet->fire(0), 0);
    EXPECT_TRUE(recorded().empty());
    // Without steps the macro does nothing and cannot fire.
    GMacroCommand* empty = macro("Empty", {});
    EXPECT_EQ(empty->fire(0), 0);
    EXPECT_FALSE(empty->canFire(nullptr));
    // canFire asks the first step.
    EXPECT_FALSE(quiet->canFire(nullptr));
    EXPECT_TRUE(macro("Handled", {test("One"), manager.findCommand("Other", "Unhandled")})->canFire(nullptr));
}

TEST_F(MacroTest, NestedMacrosRecordOneGroupForTheOuterMacroAndCyclesStop)
{
    GMacroCommand* inner = macro("Inner", {test("Two"), test("Three")});
    GMacroCommand* outer = macro("Outer", {test("One"), inner});
    EXPECT_EQ(outer->fire(0), 1);
    EXPECT_EQ(log, (Log{"xOne", "xTwo", "xThree"}));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"Outer/3"}));

    // Inner calls Outer again: the repeated Outer answers -1, which stops
    // Inner and then Outer; what ran is one group.
    inner->addStep(outer);
    log.clear();
    EXPECT_EQ(outer->fire(0), 1);
    EXPECT_EQ(log, (Log{"xOne", "xTwo", "xThree"}));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"Outer/3", "Outer/3"}));
    // canFire does not recurse either.
    GMacroCommand* self = macro("Self", {});
    self->addStep(self);
    EXPECT_FALSE(self->canFire(nullptr));
    EXPECT_EQ(self->fire(0), -1);
}

TEST_F(MacroTest, ASelfReferencingMacroReadFromAFileFiresWithoutOverflowing)
{
    CmRef<FAttributes> tree =
        CmRef<FAttributes>::adopt(macroTree({{"Loop", {{"Test", "One"}, {"Macro", "Loop"}, {"Test", "Two"}}}}));
    ASSERT_TRUE(manager.readFromAttributes(*tree));
    GMacroCommand* loop = cmCast<GMacroCommand>(manager.findCommand("Macro", "Loop"));
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->getStepCount(), 3);
    EXPECT_EQ(loop->getStep(1), loop);
    EXPECT_EQ(loop->fire(0), 1);
    EXPECT_EQ(log, (Log{"xOne"}));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"Loop/1"}));
}

TEST_F(MacroTest, RemovedCommandsLeaveEveryMacrosSteps)
{
    GMacroCommand* inner = macro("Inner", {test("Two")});
    GMacroCommand* outer = macro("Outer", {test("One"), inner, test("One"), test("Two")});

    manager.removeCommand("Test", "One");
    ASSERT_EQ(outer->getStepCount(), 2);
    EXPECT_EQ(outer->getStep(0), inner);

    // Deleting a macro takes it out of the other macros too.
    manager.removeCommand("Macro", "Inner");
    ASSERT_EQ(outer->getStepCount(), 1);
    EXPECT_EQ(outer->getStep(0), test("Two"));
    EXPECT_EQ(outer->fire(0), 1);
    EXPECT_EQ(log, (Log{"xTwo"}));

    // Removing a whole category, and everything, leaves no step behind.
    manager.removeCategory("Test");
    EXPECT_EQ(outer->getStepCount(), 0);
    GMacroCommand* self = macro("Self", {});
    self->addStep(self);
    manager.removeAllCommands();
    EXPECT_EQ(manager.countCategories(), 0);
}

TEST_F(MacroTest, StepOperations)
{
    GMacroCommand* edit = macro("Edit", {});
    EXPECT_FALSE(edit->addStep(nullptr));
    EXPECT_EQ(edit->addStepByName("Test", "One", nullptr), test("One"));
    GCommand* made = edit->addStepByName("New", "Made", "Made Title");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(manager.findCommand("New", "Made"), made);
    EXPECT_EQ(std::string(made->getTitle().text()), "Made Title");

    EXPECT_TRUE(edit->insertStepAt(test("Two"), 0));
    EXPECT_TRUE(edit->insertStepAt(test("Three"), 3));  // the count appends
    EXPECT_FALSE(edit->insertStepAt(test("Three"), 5));
    EXPECT_FALSE(edit->insertStepAt(nullptr, 0));
    EXPECT_FALSE(edit->insertStepAt(test("Three"), -1));
    // Two, One, Made, Three
    EXPECT_TRUE(edit->removeStep("Test", "One"));
    EXPECT_FALSE(edit->removeStep("Test", "One"));
    EXPECT_FALSE(edit->removeStep("Test", "Missing"));
    EXPECT_FALSE(edit->removeStepAt(3));
    EXPECT_TRUE(edit->removeStepAt(0));
    EXPECT_FALSE(edit->removeStepObject(test("Two")));
    ASSERT_EQ(edit->getStepCount(), 2);
    EXPECT_EQ(edit->getStep(0), made);
    EXPECT_EQ(edit->getStep(1), test("Three"));

    // A clone holds the same step objects.
    CmRef<GMacroCommand> copy = CmRef<GMacroCommand>::adopt(static_cast<GMacroCommand*>(edit->clone()));
    ASSERT_EQ(copy->getStepCount(), 2);
    EXPECT_EQ(copy->getStep(1), test("Three"));
}

TEST_F(MacroTest, ManagerOperationsAndMacroMenus)
{
    // Disabled: nothing is made, a macro menu is not made and filling one
    // empties it.
    manager.setMacrosEnabled(false);
    EXPECT_EQ(manager.createMacro("M", nullptr), nullptr);
    EXPECT_EQ(manager.addMacroKey("M", UKeyCode('m', 0, UKeyCode::kCommand)), nullptr);
    EXPECT_EQ(manager.createMacroMenu(), nullptr);
    CmRef<UMenu> loose = CmRef<UMenu>::adopt(new UMenu("Loose"));
    loose->addCommandItem("Left over", 1);
    manager.fillMacroMenu(loose.get());
    EXPECT_EQ(loose->countItems(), 0);
    EXPECT_FALSE(manager.setMacrosEnabled(true));
    EXPECT_TRUE(manager.setMacrosEnabled(true));

    CmRef<UMenu> menu = CmRef<UMenu>::adopt(manager.createMacroMenu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(std::string(menu->getTitle()), "Macros");
    EXPECT_EQ(menu->getFlags() & 0x400u, 0x400u);
    EXPECT_EQ(menu->countItems(), 0);

    GCommand* first = manager.createMacro("First", "First Title");
    GCommand* keyed = manager.addMacroKey("Keyed", UKeyCode('k', 0, UKeyCode::kCommand));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(manager.createMacro("First", nullptr), first);
    EXPECT_EQ(manager.addMacroKey("First", UKeyCode('f', 0, UKeyCode::kCommand)), first);
    // A command of the category that is not a macro is not answered as one.
    manager.createCommand("Macro", "Plain", nullptr, nullptr);
    EXPECT_EQ(manager.createMacro("Plain", nullptr), nullptr);

    // The menu follows: one item per command of the category, the key of
    // its last binding with the letter upper-cased.
    ASSERT_EQ(menu->countItems(), 2);  // refilled when "Keyed" was made
    manager.updateMacroMenus();
    ASSERT_EQ(menu->countItems(), 3);
    EXPECT_EQ(std::string(menu->getItem(0)->getTitle()), "First Title");
    EXPECT_EQ(menu->getItem(0)->getTarget(), first);
    UKeyCode key;
    menu->getItem(1)->getKeyCode(key);
    EXPECT_EQ(key.character, 'K');
    EXPECT_EQ(key.modifiers, UKeyCode::kCommand);

    // Removing a macro refills the menus; a removed menu is not refilled.
    manager.removeCommand("Macro", "First");
    EXPECT_EQ(menu->countItems(), 2);
    EXPECT_TRUE(manager.removeMacroMenu(menu.get()));
    EXPECT_FALSE(manager.removeMacroMenu(menu.get()));
    manager.createMacro("Later", nullptr);
    EXPECT_EQ(menu->countItems(), 2);

    // A locked manager makes no macro.
    manager.setFlags(manager.getFlags() | GCommandManager::kLocked);
    EXPECT_EQ(manager.createMacro("Locked", nullptr), nullptr);
    manager.setFlags(manager.getFlags() & ~GCommandManager::kLocked);
}

TEST_F(MacroTest, RemovingAMissingMacroStillRefillsTheMacroMenus)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(manager.createMacroMenu());
    ASSERT_TRUE(menu);
    manager.createMacro("First", nullptr);
    // Filed as a plain command of the category: no refill yet.
    manager.createCommand("Macro", "Plain", nullptr, nullptr);
    ASSERT_EQ(menu->countItems(), 1);

    manager.removeCommand("Macro", "Missing");
    EXPECT_EQ(menu->countItems(), 2);
    EXPECT_TRUE(manager.removeMacroMenu(menu.get()));
}

TEST_F(MacroTest, ReadingMacrosReplacesByNameKeepsBindingsAndDropsForbiddenSteps)
{
    GCommand* old = manager.addMacroKey("Keep", UKeyCode('j', 0, UKeyCode::kCommand));
    ASSERT_NE(old, nullptr);
    GMacroCommand* user = macro("User", {old});

    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(macroTree({
        {"Keep", {{"Edit", "Undo"}, {"Test", "One"}, {"Edit", "Redo"}, {"Test", "Missing"}, {"Test", "Two"}}},
    }));
    manager.createCommand("Edit", "Undo", nullptr, nullptr);
    manager.createCommand("Edit", "Redo", nullptr, nullptr);
    ASSERT_TRUE(manager.readFromAttributes(*tree));

    GMacroCommand* replaced = cmCast<GMacroCommand>(manager.findCommand("Macro", "Keep"));
    ASSERT_NE(replaced, nullptr);
    ASSERT_EQ(replaced->getStepCount(), 2);
    EXPECT_EQ(replaced->getStep(0), test("One"));
    EXPECT_EQ(replaced->getStep(1), test("Two"));
    // The old object left the other macro's steps; the binding names the new one.
    EXPECT_EQ(user->getStepCount(), 0);
    CmLinkedList bindings;
    EXPECT_TRUE(manager.collectKeyCommands("Macro", "Keep", bindings));

    // Written back: the steps in order, macros without a name left out.
    CmRef<FAttributes> written = CmRef<FAttributes>::adopt(new FAttributes);
    ASSERT_TRUE(manager.writeMacroList(*written));
    EXPECT_EQ(written->getListCount("Macros"), 2);  // Keep and User
    CmRef<FAttributes> keep = CmRef<FAttributes>::adopt(written->getNextSubAttributes("Macros"));
    EXPECT_STREQ(keep->getCString("Name"), "User");
    keep = CmRef<FAttributes>::adopt(written->getNextSubAttributes("Macros"));
    EXPECT_STREQ(keep->getCString("Name"), "Keep");
    ASSERT_EQ(keep->getListCount("Commands"), 2);
    CmRef<FAttributes> step = CmRef<FAttributes>::adopt(keep->getNextSubAttributes("Commands"));
    EXPECT_STREQ(step->getCString("Category"), "Test");
    EXPECT_STREQ(step->getCString("Name"), "One");

    const struct
    {
        const char* category;
        const char* name;
        bool allowed;
    } cases[] = {{"Edit", "Undo", false}, {"Edit", "Redo", false}, {"Edit", "Copy", true}, {"Test", "Undo", true}};
    for (const auto& one : cases)
        EXPECT_EQ(GCommandManager::isMacroStepAllowed(one.category, one.name), one.allowed) << one.name;
}
