// Firing commands and routing their actions: the window planes, the handler
// list, the application object, the messenger's block, posting from the idle
// handlers and from other threads, the manager's own actions, outside
// command handlers and the action-manager interface.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/hostclasses/fhostclasses.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "commandmanagertesthelpers.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/iactionmanager.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"

namespace
{

// A window on one plane of the desktop that answers action messages with a
// fixed value; it leaves its plane when it goes.
class FakeWindow : public UView
{
public:
    // The desktop must already exist when a window is built, which the controller made in SetUp
    // provides. Since the constructor joins the plane and the destructor leaves it, a block in a
    // test sets exactly how long a window can be asked.
    FakeWindow(MessageLog& log, std::string tag, int32_t answer, int32_t plane)
        : log(log), tag(std::move(tag)), answer(answer), plane(plane)
    {
        UDesktop::get()->getPlane(plane)->addChild(this);
    }
    ~FakeWindow() override { UDesktop::get()->getPlane(plane)->removeChild(this); }
    // Every message gets the same answer and is logged by name alone, so an entry reads "modal:
    // Interpret" without the action's category and name.
    int32_t handleMessage(FMessage* message) override
    {
        log.push_back(tag + ": " + message->getName());
        return answer;
    }

    MessageLog& log;
    std::string tag;
    int32_t answer;
    int32_t plane;
};

// A routing test with a platform controller (and so a desktop) on a manual
// clock.
class CommandRoutingTest : public CommandManagerTest
{
protected:
    // The manual ticks are set before the controller is built, so it starts at tick 600 and not at
    // the real time.
    void SetUp() override
    {
        CommandManagerTest::SetUp();
        PlatformClock::setManualTicks(600);
        controller = new UController;
    }
    // The base fixture is torn down while the controller and its desktop still exist; the
    // controller goes last.
    void TearDown() override
    {
        CommandManagerTest::TearDown();
        delete controller;
    }
    // The adopted reference is the action's first one, so the action is released on return unless
    // someone it was routed to kept a reference.
    int32_t interpret(const char* category, const char* name)
    {
        CmRef<GAction> action = CmRef<GAction>::adopt(new GAction(category, name));
        return manager.interpretAction(action.get());
    }
    // Moves the clock by one tick before each pass, 600 to 601 for the first, so no two passes run
    // at the same time value.
    static void nextIdlePass()
    {
        PlatformClock::setManualTicks(PlatformClock::tickCount() + 1);
        UController::get()->idle();
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the clock is
    // manual for the controller's whole life.
    PlatformClock::ManualScope clock;
    PlatformInput::Scope input;
    UController* controller = nullptr;
    MessageLog log;
};

// An outside component's handler: answers performCommand with `result`,
// offers an IEditorCommandHandler when `editor` is set and counts its
// references (it lives on the stack).
class FakeCommandHandler : public ICommandHandler, public IEditorCommandHandler
{
public:
    // Answers for the editor interface alone, and just while `editor` is set; any other id,
    // ICommandHandler's own included, yields null and kNoInterface. A successful query adds a
    // reference that the caller has to release.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // The cast matters: the two interface bases are separate subobjects, so a plain `this`
        // written through the void pointer could give the caller the wrong one.
        if (editor && iid == IEditorCommandHandler::iid)
        {
            *object = static_cast<IEditorCommandHandler*>(this);
            addRef();
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // The count starts at 0 and reaching 0 again deletes nothing, so it equals the number of
    // references others hold on this stack object.
    int32_t addRef() override { return ++references; }
    int32_t release() override { return --references; }
    // The same `result` is returned for a check and for a real run; the prefix in `calls` is what
    // tells them apart.
    int32_t performCommand(const char* category, const char* name, int32_t checkOnly) override
    {
        calls.push_back(std::string(checkOnly ? "check " : "perform ") + category + "/" + name);
        return result;
    }
    // Here 0 is the accepting answer, given for "Take" alone.
    int32_t canInterpret(const char*, const char* name) override { return std::string(name) == "Take" ? 0 : 1; }

    int32_t result = 1;
    bool editor = false;
    int32_t references = 0;
    std::vector<std::string> calls;
};

// Registrations run before the lookup, so the class can be found even if nothing has started them
// yet. The class is looked up by the bytes of its interface id.
IActionManager* hostActionManager()
{
    FHostClasses::runRegistrations();
    return static_cast<IActionManager*>(FHostClasses::findClass(IActionManager::iid.getBytes()));
}

}  // namespace

TEST_F(CommandRoutingTest, AModalWindowAnswersAloneAndOtherwiseTheFirstNonZeroAnswerWins)
{
    RecordingApplication application(log, 1);
    RecordingHandler handler(log, "handler", 1, "Handled");
    manager.addHandler(&handler);
    // A second entry would show up as a doubled "handler" line in the log for Edit/Other below.
    manager.addHandler(&handler);  // held once
    {
        // The modal window's 0 is final: the top window, the handler and the application would all
        // answer 1, yet none of them is asked.
        FakeWindow modal(log, "modal", 0, UDesktop::kModalPlane);
        FakeWindow top(log, "top", 1, UDesktop::kTopPlane);
        EXPECT_EQ(interpret("Edit", "Handled"), 0);
        EXPECT_EQ(log, (MessageLog{"modal: Interpret"}));
    }
    log.clear();
    {
        // Both windows decline with 0, so the question moves on to the handler list. The handler's
        // 1 ends the routing, which is why the application is missing from the log.
        FakeWindow panel(log, "panel", 0, UDesktop::kPanelPlane);
        FakeWindow top(log, "top", 0, UDesktop::kTopPlane);
        EXPECT_EQ(interpret("Edit", "Handled"), 1);
        EXPECT_EQ(log, (MessageLog{"panel: Interpret", "top: Interpret", "handler: Interpret Edit/Handled"}));
    }
    log.clear();

    // No windows, nobody in the list takes it: the application object.
    application.answer = -1;
    // Any non-zero value counts as an answer, so the application's -1 comes back unchanged.
    EXPECT_EQ(interpret("Edit", "Other"), -1);
    EXPECT_EQ(log, (MessageLog{"handler: Interpret Edit/Other", "application: Interpret Edit/Other"}));
    manager.removeHandler(&handler);
    log.clear();

    // While the messenger's dispatch is blocked nobody is asked.
    FMessenger* messenger = FMessenger::getGlobal();
    // The application's own answer is still -1 here, so the result cannot show by itself that it
    // was skipped; the empty log does.
    const bool wasBlocked = messenger->setBlocked(true);
    EXPECT_EQ(interpret("Edit", "Other"), -1);
    messenger->setBlocked(wasBlocked);
    EXPECT_TRUE(log.empty());

    // No application object: the routing ends with 0.
    GApplicationHook* installed = GApplicationHook::install(nullptr);
    EXPECT_EQ(interpret("Edit", "Other"), 0);
    // Puts back the hook that install(nullptr) returned, so the application object is current
    // again when the test ends.
    GApplicationHook::install(installed);
}

TEST_F(CommandRoutingTest, TheManagerAnswersTheAlternateKeySetToggle)
{
    RecordingApplication application(log, 0);
    // Static locals can be used by the lambda below without a capture. They keep their values
    // between runs of the test in one process, hence the assignments that follow.
    static int switches;
    static bool switchSucceeds;
    switches = 0;
    switchSucceeds = true;
    CmRef<GAction> toggle = CmRef<GAction>::adopt(new GAction("Edit", "Toggle Alternate Key Commands"));

    EXPECT_TRUE(manager.canInterpretAction(toggle.get()));  // no switcher needed to answer
    // A failed switch is -1 and not 0, since 0 would count as unanswered and send the action on to
    // the application object.
    EXPECT_EQ(manager.interpretAction(toggle.get()), -1);   // no switcher: a failed switch

    const auto previous = GCommandManager::setAlternateSetSwitcher(
        []
        {
            ++switches;
            return switchSucceeds;
        });
    EXPECT_TRUE(manager.canInterpretAction(toggle.get()));
    // Asking whether the toggle can be interpreted must not carry it out; the counter moves with
    // interpretAction alone.
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(manager.interpretAction(toggle.get()), 1);
    switchSucceeds = false;
    EXPECT_EQ(manager.interpretAction(toggle.get()), -1);
    EXPECT_EQ(switches, 2);
    // The switcher is set on the class and not on this manager, so it would outlast the fixture if
    // it were not put back.
    GCommandManager::setAlternateSetSwitcher(previous);
    EXPECT_TRUE(log.empty());  // answered before the application object
}

TEST_F(CommandRoutingTest, FiringInsideTheIdleHandlersPerformsOnALaterPass)
{
    RecordingApplication application(log, 1);
    GCommand* command = manager.createCommand("Edit", "Tidy", nullptr, nullptr);

    // Fires from within the idle pass, and once only: a non-zero `result` blocks another fire on a
    // later "Idle" message.
    class FiringReceiver : public CmObject
    {
    public:
        explicit FiringReceiver(GCommand* command) : command(command) {}
        int32_t handleMessage(FMessage* message) override
        {
            if (message->isName("Idle") && result == 0)
                result = command->fire(0);
            return 1;
        }
        GCommand* command;
        int32_t result = 0;
    } receiver(command);

    controller->addIdleReceiver(&receiver);
    nextIdlePass();
    // The receiver lives on the stack, so it is taken off the controller before the scope ends. It
    // also takes no part in the pass that performs the command.
    controller->removeIdleReceiver(&receiver);
    // fire has already answered 1 while the log is empty, so this is not the application's answer,
    // which happens to be 1 too.
    EXPECT_EQ(receiver.result, 1);
    EXPECT_TRUE(log.empty());  // not inside the pass that fired it
    nextIdlePass();
    EXPECT_EQ(log, (MessageLog{"application: Interpret Edit/Tidy"}));
    // A further pass finds nothing left to perform, so the posted action runs once.
    nextIdlePass();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(application.usage, (std::vector<std::string>{"GCommandFire-Edit Tidy 1"}));
}

TEST_F(CommandRoutingTest, DisablingLastFiredAndMenuChecks)
{
    RecordingApplication application(log, 0);
    GCommand* undo = manager.createCommand("Edit", "Undo", nullptr, nullptr);
    GCommand* own = manager.createCommand("Edit", "Tidy", nullptr, nullptr);
    GCommand* open = manager.createCommand("File", "Open", nullptr, nullptr);

    // Edit/Undo ignores the request to be disabled, while Edit/Tidy obeys it.
    undo->setEnabled(false);
    own->setEnabled(false);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(own->isEnabled());
    // A disabled command answers -1 without routing its action, so the application is not asked.
    EXPECT_EQ(own->fire(0), -1);
    EXPECT_TRUE(log.empty());
    EXPECT_STREQ(GCommand::getLastFired().getName().text(), "Tidy");  // taken before the enabled test

    EXPECT_EQ(undo->fire(0), 0);  // nobody handles it
    EXPECT_EQ(open->fire(0), 0);  // "File" commands are never remembered
    // Open was fired after Undo but did not replace it, and Undo was remembered although its
    // action got the answer 0.
    EXPECT_STREQ(GCommand::getLastFired().getName().text(), "Undo");

    FMessage check("MenuCanSelect");
    // For the menu, an unhandled command is a definite no: the routing's 0 becomes -1, and a
    // handled one gives 1.
    EXPECT_EQ(undo->handleMessage(&check), -1);
    application.answer = 1;
    EXPECT_EQ(undo->handleMessage(&check), 1);
    FMessage select("MenuSelect");
    EXPECT_EQ(undo->handleMessage(&select), 1);
    EXPECT_EQ(log.back(), "application: Interpret Edit/Undo");

    // An outside component's command cannot be disabled.
    EXPECT_EQ(manager.registerCommand("Plug", "Go"), 0);
    GCommand* outside = manager.findCommand("Plug", "Go");
    outside->setEnabled(false);
    EXPECT_TRUE(outside->isEnabled());
}

TEST_F(CommandManagerTest, TheActionManagerIsAHostClass)
{
    MessageLog log;
    RecordingApplication application(log, 0);
    IActionManager* actions = hostActionManager();
    // Stops the test on a mismatch, because everything below goes through this pointer while the
    // commands are created on `manager`.
    ASSERT_EQ(actions, static_cast<IActionManager*>(&manager));

    // The last fired command is process-wide: start from none, as a fresh
    // process does, whatever the cases before this one fired.
    GCommand::setLastFired(GCommand());
    const char* category = nullptr;
    const char* name = nullptr;
    // getLastCommand answers 0 when it filled both names, 1 when there is no last command and 2
    // for a null output pointer.
    EXPECT_EQ(actions->getLastCommand(&category, &name), 1);  // nothing fired yet
    EXPECT_EQ(actions->getLastCommand(nullptr, &name), 2);

    manager.createCommand("Edit", "Tidy", nullptr, nullptr)->setEnabled(false);
    // The result codes separate the outcomes: 4 for a disabled command, 1 when nobody handles the
    // action and 0 when it was handled. With the application's answer at 0, Unknown gives 1; once
    // the answer is 1 it gives 0.
    EXPECT_EQ(actions->executeCommand("Edit", "Tidy"), 4);
    EXPECT_EQ(actions->executeCommand("Edit", "Unknown"), 1);
    EXPECT_EQ(manager.findCommand("Edit", "Unknown"), nullptr);  // the temporary command went
    EXPECT_EQ(actions->canExecuteCommand("Edit", "Unknown"), 1);
    application.answer = 1;
    EXPECT_EQ(actions->executeCommand("Edit", "Unknown"), 0);
    EXPECT_EQ(actions->canExecuteCommand("Edit", "Unknown"), 0);
    // The names can still be read although the temporary command is no longer in the manager.
    EXPECT_EQ(actions->getLastCommand(&category, &name), 0);
    EXPECT_STREQ(category, "Edit");
    EXPECT_STREQ(name, "Unknown");

    // Enumeration, with -1 for every bad question of getCommandIndex.
    ASSERT_EQ(actions->registerCommand("Plug", "Go"), 0);
    // Edit has index 0 and Plug index 1; the indexes below depend on this count, so the test stops
    // if it is wrong.
    ASSERT_EQ(actions->getCategoryCount(), 2);
    EXPECT_EQ(actions->getCategoryIndex("Plug"), 1);
    EXPECT_EQ(actions->getCategoryIndex("None"), -1);
    EXPECT_EQ(actions->getCategoryName(1, &name), 0);
    EXPECT_STREQ(name, "Plug");
    // Index 2 equals the count and is therefore out of range; a bad index and a null output
    // pointer share the code 2.
    EXPECT_EQ(actions->getCategoryName(2, &name), 2);
    EXPECT_EQ(actions->getCategoryTitle(0, nullptr), 2);
    EXPECT_EQ(actions->getCommandCount(1), 1);
    EXPECT_EQ(actions->getCommandCount(-1), -1);
    EXPECT_EQ(actions->getCommandName(1, 0, &name), 0);
    EXPECT_STREQ(name, "Go");
    // Plug holds one command, so index 1 is already past its end.
    EXPECT_EQ(actions->getCommandTitle(1, 1, &name), 2);
    EXPECT_EQ(actions->getCommandIndex(1, "Go"), 0);
    EXPECT_EQ(actions->getCommandIndex(1, "Stop"), -1);
    EXPECT_EQ(actions->getCommandIndex(7, "Go"), -1);
    EXPECT_EQ(actions->getCommandIndex(1, nullptr), -1);
    EXPECT_EQ(actions->unregisterCommand("Plug", "Go"), 0);
    // The emptied category keeps its index: the answer is 0 commands, not the -1 of an unknown
    // category.
    EXPECT_EQ(actions->getCommandCount(1), 0);
}

TEST_F(CommandManagerTest, ACallFromAWorkerThreadFiresOnceOnTheMainThread)
{
    MessageLog log;
    RecordingApplication application(log, 1);
    manager.createCommand("Edit", "Tidy", nullptr, nullptr);
    IActionManager* actions = hostActionManager();

    // No call here is expected to answer -9, so a slot the worker never wrote would be noticed.
    int32_t answers[2] = {-9, -9};
    std::thread worker(
        [&]
        {
            answers[0] = actions->executeCommand("Edit", "Tidy");
            answers[1] = actions->executeCommand("Edit", "Unknown");
        });
    // Joining before the answers are read makes the worker's writes visible here and keeps the
    // captured locals alive for as long as the thread uses them.
    worker.join();
    // On the worker, 0 means the call was accepted, not that it was performed: the log stays empty
    // until the main thread dispatches.
    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(answers[1], 0);
    EXPECT_TRUE(log.empty());

    // Performs both posted calls in the order they were made; the second dispatch finds nothing
    // more.
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(log, (MessageLog{"application: Interpret Edit/Tidy", "application: Interpret Edit/Unknown"}));
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CommandManagerTest, OutsideHandlersTranslateTheirResults)
{
    MessageLog log;
    RecordingApplication application(log, 0);
    IActionManager* actions = hostActionManager();
    FakeCommandHandler handler;
    ASSERT_EQ(actions->addCommandHandler(&handler), 0);
    EXPECT_EQ(handler.references, 1);

    // A handler's 0 becomes 1 (handled), 4 becomes -1 (refused) and both 1 and 2 become 0 (not
    // handled). The application also answers 0, so it does not hide the last kind.
    struct Case
    {
        int32_t performed;
        int32_t interpreted;
    } cases[] = {{0, 1}, {4, -1}, {1, 0}, {2, 0}};
    for (const Case& c : cases)
    {
        handler.result = c.performed;
        CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Plug", "Go"));
        EXPECT_EQ(manager.interpretAction(action.get()), c.interpreted) << c.performed;
        // Refused and not handled both count as no: for 4 the check translates to -1, which is not
        // above 0.
        EXPECT_EQ(manager.canInterpretAction(action.get()), c.interpreted > 0) << c.performed;
    }
    EXPECT_EQ(handler.calls.front(), "perform Plug/Go");
    EXPECT_EQ(handler.calls[1], "check Plug/Go");

    // The editor question goes through the interface the handler offers.
    CmRef<GAction> take = CmRef<GAction>::adopt(new GAction("Plug", "Take"));
    FMessage message("Interpret");
    message.setObject("Action", take.get(), 0);
    // Through performCommand this 0 would mean handled, so the false below shows that the question
    // does not fall back to it when no editor interface is offered.
    handler.result = 0;
    EXPECT_FALSE(manager.editorCanInterpret(nullptr, &message));
    handler.editor = true;
    EXPECT_TRUE(manager.editorCanInterpret(nullptr, &message));
    EXPECT_EQ(handler.references, 1);  // the queried face was released

    // Removal takes the first wrapper of that very interface only.
    FakeCommandHandler other;
    EXPECT_EQ(actions->removeCommandHandler(&other), 1);
    // Unlike addHandler, adding the same outside handler again makes a second entry with its own
    // reference. Each removal gives one back, 2 to 1 to 0, and a further one answers 1 for not
    // found.
    EXPECT_EQ(actions->addCommandHandler(&handler), 0);
    EXPECT_EQ(handler.references, 2);
    EXPECT_EQ(actions->removeCommandHandler(&handler), 0);
    EXPECT_EQ(handler.references, 1);
    EXPECT_EQ(actions->removeCommandHandler(&handler), 0);
    EXPECT_EQ(handler.references, 0);
    EXPECT_EQ(actions->removeCommandHandler(&handler), 1);
}
