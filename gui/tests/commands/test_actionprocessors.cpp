/*
 * Checks how action processors record, unite, undo, redo and drop actions, and how filtered and
 * combined processors work through the processors behind them. Most tests perform actions with
 * logging executors and then compare the log, the stack titles, the change notices and the menu
 * updates. Taking notices or updates resets them, so the order of the checks matters. The macro
 * action and the default processor are shared by the whole process, so the tests that use them
 * also reset them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/hooks/fhooklists.h"
#include "base/hooks/fterminator.h"
#include "commandtesthelpers.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/commands/gcombinedactionprocessor.h"
#include "gui/commands/gfilteredactionprocessor.h"
#include "gui/tests/startup/startuptables.h"
#include "platform/events/platformclock.h"

namespace
{

constexpr uint64_t kNanosPerMilli = 1000000ull;

// Performs a new logged action on the processor; the processor keeps what it
// records. Returns the action (not counted).
GAction* performLogged(GActionProcessorBase& processor, Log& log, const std::string& id, const char* name = "Command")
{
    // The local reference ends with the function. The returned pointer is therefore valid only
    // while the processor or a macro action keeps the action; callers ignore it where the action
    // is united or the undo depth is zero.
    CmRef<GAction> action = CmRef<GAction>::adopt(newLoggedAction(log, id, name));
    processor.performAction(action.get());
    return action.get();
}

// Walks from the head, which is the top of the stack, so the newest action comes first. Each
// action needs a title, because a std::string cannot be built from a null pointer.
std::vector<std::string> titles(const CmStack& stack)
{
    std::vector<std::string> result;
    for (const CmLinkedList::Node* node = stack.getHead(); node; node = node->next)
        result.push_back(static_cast<GAction*>(node->element)->getTitle().text());
    return result;
}

// The executor of a recorded action, to make later actions unite with it.
LoggingExecutor* executorOf(GAction* action)
{
    // Valid only for actions whose executor is a LoggingExecutor, such as those from
    // newLoggedAction; the cast is not checked.
    return static_cast<LoggingExecutor*>(action->getExecutor());
}

}  // namespace

TEST(GActionProcessor, KeepsTheLastActionsWithinTheUndoDepth)
{
    TestApplication application;
    application.undoDepth = 3;
    Log log;
    {
        // The inner scope ends the processor while the log and the application still exist, so the
        // entries written by its destruction can be checked.
        CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
        for (const char* id : {"1", "2", "3", "4", "5"})
            performLogged(*processor, log, id);
        // With a depth of 3 the fourth action pushes out "1" and the fifth pushes out "2". Each
        // goes after the new action has run, hence "x4" before "~1".
        EXPECT_EQ(titles(processor->getUndoStack()), (std::vector<std::string>{"5", "4", "3"}));
        // The first two went, in recording order.
        EXPECT_EQ(log, (Log{"x1", "x2", "x3", "x4", "~1", "x5", "~2"}));
        // Five recordings give one update, because the message posted first was still waiting when
        // the others came.
        EXPECT_EQ(application.takeMenuUpdates(), 1);
        log.clear();
    }
    // The remaining actions are released from the top of the stack down.
    EXPECT_EQ(log, (Log{"~5", "~4", "~3"}));
}

TEST(GActionProcessor, UndoDepthZeroRecordsNothingButStillAnnounces)
{
    // The zero depth comes from the application in the first round and from the processor itself
    // in the second, where no hook of this test is installed.
    for (bool hooked : {true, false})
    {
        std::unique_ptr<TestApplication> application;
        if (hooked)
            application = std::make_unique<TestApplication>();
        CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
        if (hooked)
            application->undoDepth = 0;
        else
            processor->setUndoDepth(0);
        ChangeRecorder recorder;
        processor->addDependent(&recorder);
        Log log;
        performLogged(*processor, log, "a");
        EXPECT_EQ(processor->getUndoStack().getCount(), 0);
        EXPECT_EQ(processor->getRedoStack().getCount(), 0);
        EXPECT_EQ(recorder.take(), (std::vector<int32_t>{GActionProcessorBase::kRecorded}));
        // The action still runs, but nobody keeps it: it is destroyed when performLogged drops its
        // reference.
        EXPECT_EQ(log, (Log{"xa", "~a"}));
        if (hooked)
        {
            EXPECT_EQ(application->takeMenuUpdates(), 1);
        }
        // The recorder is a local declared after the processor and goes first, so it is taken off
        // before the processor could notify it again.
        processor->removeDependent(&recorder);
    }
}

TEST(GActionProcessor, UndoRedoAndANewActionDiscardingTheRedoStack)
{
    TestApplication application;
    Log log;
    CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    ChangeRecorder recorder;
    processor->addDependent(&recorder);
    performLogged(*processor, log, "a");
    GAction* b = performLogged(*processor, log, "b");
    processor->undo();
    EXPECT_EQ(processor->getRedoAction(), b);
    processor->redo();
    EXPECT_EQ(processor->getUndoAction(), b);  // the same object back on top
    processor->undo();
    processor->undo();
    // "b" was undone first and lies below "a", so the next redo would bring back "a".
    EXPECT_EQ(titles(processor->getRedoStack()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log, (Log{"xa", "xb", "ub", "rb", "ub", "ua"}));
    log.clear();
    performLogged(*processor, log, "c");
    // The new action runs before the redo stack is discarded, and that stack is emptied from its
    // top, "a" before "b".
    EXPECT_EQ(log, (Log{"xc", "~a", "~b"}));
    EXPECT_EQ(processor->getRedoStack().getCount(), 0);
    EXPECT_EQ(titles(processor->getUndoStack()), (std::vector<std::string>{"c"}));
    using P = GActionProcessorBase;
    // One notice for each of the seven calls: two recordings, undo, redo, two undos and the
    // recording of "c". Discarding the redo stack adds none of its own.
    EXPECT_EQ(recorder.take(), (std::vector<int32_t>{P::kRecorded, P::kRecorded, P::kUndone, P::kRedone, P::kUndone,
                                                     P::kUndone, P::kRecorded}));
    // The messenger keeps one "UpdateEditMenus" while it waits.
    EXPECT_EQ(application.takeMenuUpdates(), 1);

    processor->clear();
    EXPECT_EQ(recorder.take(), (std::vector<int32_t>{P::kCleared}));
    // Clearing tells the dependents but posts nothing to the menus.
    EXPECT_EQ(application.takeMenuUpdates(), 0);
    processor->undo();  // empty: nothing happens
    EXPECT_TRUE(recorder.take().empty());
    processor->removeDependent(&recorder);
}

TEST(GActionProcessor, UnitesQuickRepeatsOnTheShellClock)
{
    struct Case
    {
        uint64_t apartMillis;
        bool withSubAction;
        bool withExecutor;
        int32_t steps;
    };
    // The time limit is exclusive: 799 ms still unites, 800 ms does not. A sub-action or a missing
    // executor keeps the actions apart even at 100 ms.
    const Case cases[] = {
        {500, false, true, 1}, {799, false, true, 1},  {800, false, true, 2},
        {100, true, true, 2},  {100, false, false, 2},
    };
    for (const Case& c : cases)
    {
        PlatformClock::ManualScope clock(1000 * kNanosPerMilli);
        TestApplication application;
        Log log;
        CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
        // The executor already recorded decides whether it takes in a later one, so the flag is
        // set on "a" and not on the action that follows.
        executorOf(performLogged(*processor, log, "a"))->unites = true;
        // Takes the update caused by recording "a", so the check below sees only what the second
        // action causes.
        application.takeMenuUpdates();
        ChangeRecorder recorder;
        processor->addDependent(&recorder);

        // Moved before the second action is built, so all that happens to it lies at the later
        // time, for example 1000 + 799 = 1799 ms.
        PlatformClock::setManualNanos((1000 + c.apartMillis) * kNanosPerMilli);
        CmRef<GAction> next =
            CmRef<GAction>::adopt(c.withExecutor ? newLoggedAction(log, "b") : new GAction("Edit", "Command"));
        if (c.withSubAction)
            next->addSubAction(newLoggedAction(log, "s"));
        // Performed here and handed to addAction, instead of going through performLogged, so that
        // the test keeps a reference and can look at the count afterwards.
        next->perform();
        // Set by hand so that the action without an executor counts as undoable too and the
        // processor has a reason to record it.
        next->setUndoable(true);
        processor->addAction(next.get());

        EXPECT_EQ(processor->getUndoStack().getCount(), c.steps) << c.apartMillis;
        if (c.steps == 1)
        {
            // A united action changes no stack, so neither the dependents nor the menus hear of
            // it.
            EXPECT_TRUE(recorder.take().empty());
            EXPECT_EQ(application.takeMenuUpdates(), 0);
            // The one reference left is the local `next`.
            EXPECT_EQ(next->getRefCount(), 1);  // not kept
        }
        processor->removeDependent(&recorder);
    }
}

TEST(GActionProcessor, AUnitedActionLeavesTheRedoStackAsItWas)
{
    PlatformClock::ManualScope clock(0);
    Log log;
    CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    executorOf(performLogged(*processor, log, "a"))->unites = true;
    PlatformClock::setManualNanos(900 * kNanosPerMilli);  // too late to unite
    performLogged(*processor, log, "b");
    processor->undo();
    // "c" comes 1000 ms after "a" was recorded, which would be too late. It unites all the same,
    // since the time runs from the later activity at 900 ms and only 100 ms have passed.
    PlatformClock::setManualNanos(1000 * kNanosPerMilli);
    performLogged(*processor, log, "c");  // unites with "a": "b" stays redoable
    EXPECT_EQ(titles(processor->getUndoStack()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(titles(processor->getRedoStack()), (std::vector<std::string>{"b"}));
    // One, for "c" alone: "b" came too late to be taken in.
    EXPECT_EQ(executorOf(processor->getUndoAction())->absorbed, 1);
}

TEST(GActionProcessor, BusyPeriodsNestAndBlockUndo)
{
    TestApplication application;
    Log log;
    CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    performLogged(*processor, log, "a");
    application.takeMenuUpdates();

    processor->setBusy(true);
    // Only the step from zero to one and the step back to zero reach the menus. The nested pair in
    // between moves the count from 1 to 2 and back, so it posts nothing.
    EXPECT_EQ(application.takeMenuUpdates(), 1);
    processor->setBusy(true);
    processor->setBusy(false);
    EXPECT_TRUE(processor->isBusy());
    EXPECT_EQ(application.takeMenuUpdates(), 0);
    // Ignored while the count is still 1; "a" stays on the undo stack.
    processor->undo();
    EXPECT_EQ(processor->getUndoStack().getCount(), 1);
    processor->setBusy(false);
    EXPECT_EQ(application.takeMenuUpdates(), 1);
    // An unbalanced end of a busy period is ignored instead of leaving the
    // count below zero.
    processor->setBusy(false);
    EXPECT_EQ(processor->getBusyCount(), 0);
    EXPECT_EQ(application.takeMenuUpdates(), 0);
    processor->undo();
    EXPECT_EQ(processor->getRedoStack().getCount(), 1);
    EXPECT_EQ(application.takeMenuUpdates(), 1);

    // Inactive processors change without telling the menus.
    processor->setActive(false, true);
    processor->redo();
    // Covers the switch to inactive as well as the redo, as nothing was taken in between.
    EXPECT_EQ(application.takeMenuUpdates(), 0);
    ChangeRecorder recorder;
    processor->addDependent(&recorder);
    processor->setActive(true, true);
    // Becoming active again is announced to dependents and menus alike, so that they catch up with
    // what changed meanwhile.
    EXPECT_EQ(recorder.take(), (std::vector<int32_t>{GActionProcessorBase::kRemovedOrActivated}));
    EXPECT_EQ(application.takeMenuUpdates(), 1);
    processor->removeDependent(&recorder);
}

TEST(GActionProcessor, RemovesAndFindsRecordedActions)
{
    Log log;
    CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    GAction* a = performLogged(*processor, log, "a", "First");
    CmRef<GAction> group = CmRef<GAction>::adopt(new GAction("Edit", "Group"));
    group->setTitle("g");
    GAction* nested = newLoggedAction(log, "n", "Nested");
    group->addSubAction(nested);
    processor->performAction(group.get());
    performLogged(*processor, log, "b", "Second");
    // Moves "b" to the redo stack, so the searches below have something to find on both stacks.
    processor->undo();

    // findAction goes down into sub-actions and returns the match itself, while findTopAction
    // returns the recorded action that contains it. For "Nested" that is the group.
    EXPECT_EQ(processor->findAction(NameFilter("Nested")), nested);
    EXPECT_EQ(processor->findTopAction(NameFilter("Nested")), group.get());
    EXPECT_EQ(processor->findTopAction(NameFilter("Second")), processor->getRedoAction());
    EXPECT_EQ(processor->findAction(NameFilter("None")), nullptr);

    ChangeRecorder recorder;
    processor->addDependent(&recorder);
    // The group is left without any executor and goes too.
    EXPECT_TRUE(processor->removeAction(nested));
    EXPECT_EQ(titles(processor->getUndoStack()), (std::vector<std::string>{"a"}));
    // The second call finds nothing, answers false and sends no notice.
    EXPECT_FALSE(processor->removeAction(nested));
    EXPECT_TRUE(processor->removeActionsWith(a->getExecutor()));
    EXPECT_EQ(processor->getUndoStack().getCount(), 0);
    // "b" has an executor of its own, so removing by the executor of "a" leaves the redo stack
    // alone.
    EXPECT_EQ(processor->getRedoStack().getCount(), 1);
    // Two notices for three calls, one for each removal that found something.
    EXPECT_EQ(recorder.take(), (std::vector<int32_t>{1, 1}));
    processor->removeDependent(&recorder);
}

TEST(GActionProcessor, MacroActionCollectsInsteadOfRecording)
{
    Log log;
    CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    CmRef<GAction> macro = CmRef<GAction>::adopt(new GAction("Macro", "Run"));
    // From here until it is reset, performed actions become sub-actions of the macro and stay off
    // the undo stack. The setting is shared by all processors, so leaving it in place would change
    // how later tests record.
    GActionProcessorBase::setMacroAction(macro.get());
    GAction* step = performLogged(*processor, log, "s");
    // The processor that performs an action during the run becomes the macro processor.
    EXPECT_EQ(GActionProcessorBase::getMacroProcessor(), processor.get());
    EXPECT_EQ(processor->getUndoStack().getCount(), 0);
    EXPECT_EQ(macro->countSubActions(false), 1);
    // Searching and removing also reach the actions collected in the macro, although the
    // processor's own stacks are empty.
    EXPECT_EQ(processor->findAction(NameFilter("Command")), step);
    EXPECT_TRUE(processor->removeAction(step));
    GActionProcessorBase::setMacroAction(nullptr);
    processor = nullptr;  // a processor that goes stops being the macro processor
    EXPECT_EQ(GActionProcessorBase::getMacroProcessor(), nullptr);

    // Outside a macro run, no processor is named for the next one.
    CmRef<GActionProcessor> viewed = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    // Both wrappers are plain locals declared after `viewed`, so they go before the processor they
    // work on.
    GFilteredActionProcessor filtered(viewed.get(), new NameFilter("Command"));
    GCombinedActionProcessor combined;
    combined.setTarget(viewed.get());
    performLogged(filtered, log, "f");
    performLogged(combined, log, "c");
    EXPECT_EQ(GActionProcessorBase::getMacroProcessor(), nullptr);
    // Both actions were passed through and recorded by `viewed`, which the filter and the target
    // point to.
    EXPECT_EQ(viewed->getUndoStack().getCount(), 2);
}

TEST(GFilteredActionProcessor, UndoesTheTopmostAcceptedActionOnly)
{
    TestApplication application;
    Log log;
    CmRef<GActionProcessor> viewed = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    CmRef<GFilteredActionProcessor> filtered =
        CmRef<GFilteredActionProcessor>::adopt(new GFilteredActionProcessor(viewed.get(), new NameFilter("Mine")));
    ChangeRecorder viewedChanges;
    ChangeRecorder filteredChanges;
    viewed->addDependent(&viewedChanges);
    filtered->addDependent(&filteredChanges);

    performLogged(*filtered, log, "m1", "Mine");
    performLogged(*viewed, log, "o1", "Other");
    performLogged(*viewed, log, "o2", "Other");
    // The filter limits what is undone, not what is announced: the two "Other" recordings are
    // repeated as well.
    EXPECT_EQ(filteredChanges.take().size(), 3u);  // repeated from the viewed processor
    viewedChanges.take();
    application.takeMenuUpdates();

    // "m1" lies at the bottom, below "o1" and "o2". It is taken out from under them, and neither
    // of the two is undone.
    filtered->undo();
    EXPECT_EQ(log, (Log{"xm1", "xo1", "xo2", "um1"}));
    EXPECT_EQ(titles(viewed->getUndoStack()), (std::vector<std::string>{"o2", "o1"}));
    EXPECT_EQ(titles(viewed->getRedoStack()), (std::vector<std::string>{"m1"}));
    EXPECT_EQ(viewedChanges.take(), (std::vector<int32_t>{GActionProcessorBase::kUndone}));
    EXPECT_EQ(filteredChanges.take(), (std::vector<int32_t>{GActionProcessorBase::kUndone}));
    EXPECT_EQ(application.takeMenuUpdates(), 1);
    EXPECT_EQ(filtered->getUndoAction(), nullptr);
    filtered->undo();  // nothing accepted is left
    EXPECT_EQ(titles(viewed->getUndoStack()), (std::vector<std::string>{"o2", "o1"}));

    filtered->redo();
    // The redone action goes to the top and not back to its former place, so the stack now reads
    // "m1", "o2", "o1".
    EXPECT_EQ(titles(viewed->getUndoStack()), (std::vector<std::string>{"m1", "o2", "o1"}));
    EXPECT_EQ(filteredChanges.take(), (std::vector<int32_t>{GActionProcessorBase::kRedone}));

    filtered->setBusy(true);
    // The filtered processor keeps no separate busy state here; the call reaches the viewed one.
    EXPECT_TRUE(viewed->isBusy());
    filtered->setBusy(false);
    filtered->clear();
    // Clearing is not filtered: the two "Other" actions go together with "m1".
    EXPECT_EQ(viewed->getUndoStack().getCount(), 0);
    EXPECT_EQ(filteredChanges.take(), (std::vector<int32_t>{GActionProcessorBase::kCleared}));
    viewed->removeDependent(&viewedChanges);
    filtered->removeDependent(&filteredChanges);
}

TEST(GFilteredActionProcessor, ClonesHoldTheirOwnProcessorReferenceAndFilter)
{
    Log log;
    CmRef<GActionProcessor> viewed = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    performLogged(*viewed, log, "m", "Mine");
    CmRef<GFilteredActionProcessor> filtered =
        CmRef<GFilteredActionProcessor>::adopt(new GFilteredActionProcessor(viewed.get(), new NameFilter("Mine")));
    // The clone is made during a busy period, which the original ends itself before it is
    // released.
    filtered->setBusy(true);
    CmRef<GFilteredActionProcessor> copy =
        CmRef<GFilteredActionProcessor>::adopt(static_cast<GFilteredActionProcessor*>(filtered->clone()));
    // One reference each from `viewed`, `filtered` and `copy`. Releasing the original must take
    // away only its own.
    EXPECT_EQ(viewed->getRefCount(), 3);
    EXPECT_NE(copy->getFilter(), filtered->getFilter());
    EXPECT_EQ(copy->getUndoAction(), viewed->getUndoAction());
    filtered->setBusy(false);
    filtered = nullptr;
    EXPECT_EQ(copy->getUndoAction(), viewed->getUndoAction());
    copy = nullptr;
    EXPECT_EQ(viewed->getRefCount(), 1);

    // A plain processor's clone holds copies of its actions.
    CmRef<GActionProcessor> twin = CmRef<GActionProcessor>::adopt(static_cast<GActionProcessor*>(viewed->clone()));
    ASSERT_EQ(twin->getUndoStack().getCount(), 1);
    // The action objects differ, but both refer to the same executor, as the next check shows.
    EXPECT_NE(twin->getUndoAction(), viewed->getUndoAction());
    EXPECT_EQ(twin->getUndoAction()->getExecutor(), viewed->getUndoAction()->getExecutor());
}

TEST(GCombinedActionProcessor, UndoesWhicheverMemberRecordedLast)
{
    TestApplication application;
    Log log;
    CmRef<GActionProcessor> first = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    CmRef<GActionProcessor> second = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    CmRef<GCombinedActionProcessor> combined = CmRef<GCombinedActionProcessor>::adopt(new GCombinedActionProcessor);
    combined->addProcessor(first.get());
    combined->addProcessor(second.get());
    combined->setTarget(second.get());

    performLogged(*first, log, "f1");
    performLogged(*combined, log, "s1");  // to the target
    performLogged(*first, log, "f2");
    EXPECT_EQ(second->getUndoStack().getCount(), 1);
    // The last recording was "f2" in `first`, so that member's top action is offered, although
    // `second` is the target. The target only decides where new actions go.
    EXPECT_EQ(combined->getUndoAction(), first->getUndoAction());

    combined->undo();
    combined->undo();
    EXPECT_EQ(log, (Log{"xf1", "xs1", "xf2", "uf2", "us1"}));
    // "s1" was undone last, so `second` is the next member to redo.
    EXPECT_EQ(combined->getRedoAction(), second->getRedoAction());
    combined->redo();
    EXPECT_EQ(log.back(), "rs1");
    // The order stack has an entry per recorded action: three after "f1", "s1" and "f2", one after
    // the two undos, two after the redo of "s1".
    EXPECT_EQ(combined->getUndoOrder().getCount(), 2);

    // A cleared member leaves both order stacks.
    first->clear();
    EXPECT_FALSE(combined->getUndoOrder().contains(first.get()));
    EXPECT_FALSE(combined->getRedoOrder().contains(first.get()));
    EXPECT_EQ(combined->getUndoAction(), second->getUndoAction());

    // Busy set twice and cleared once keeps undo disabled and posts nothing.
    application.takeMenuUpdates();
    combined->setBusy(true);
    EXPECT_EQ(application.takeMenuUpdates(), 1);
    combined->setBusy(true);
    combined->setBusy(false);
    EXPECT_TRUE(combined->isBusy());
    EXPECT_EQ(application.takeMenuUpdates(), 0);
    // The log is measured by its length, since an undo that got through would add an entry.
    const size_t logged = log.size();
    combined->undo();
    EXPECT_EQ(log.size(), logged);
    combined->setBusy(false);

    CmRef<GCombinedActionProcessor> copy =
        CmRef<GCombinedActionProcessor>::adopt(static_cast<GCombinedActionProcessor*>(combined->clone()));
    // The local reference, the original and the copy.
    EXPECT_EQ(first->getRefCount(), 3);
    combined = nullptr;
    // The original is gone, so the copy can know of "f3" only by being a dependent of `first` in
    // its own right.
    performLogged(*first, log, "f3");  // the copy listens for itself
    EXPECT_EQ(copy->getUndoAction(), first->getUndoAction());
    copy->clear();
    EXPECT_EQ(copy->getUndoOrder().getCount(), 0);
    copy = nullptr;
    EXPECT_EQ(first->getRefCount(), 1);
}

TEST(GActionProcessor, TheDefaultProcessorStartsEmptyAfterShutDown)
{
    // The shut-down hook as the program registered it.
    const FTerminator* shutDown = nullptr;
    // An assertion that ends the test on failure, because the pointer it fills in is called below.
    // Exactly one hook may be registered under the name.
    ASSERT_EQ(startuptables::hooksCalled<FTerminator>(getGlobalHookLists().registeredTerminators, "GActionProcessor",
                                                      &shutDown),
              1);
    // An earlier test may have left a default processor with actions on it; this one needs to
    // begin with a new one.
    GActionProcessor::releaseDefaultProcessor();
    Log log;
    GActionProcessor* first = GActionProcessor::getDefaultProcessor();
    EXPECT_EQ(GActionProcessor::getDefaultProcessor(), first);
    performLogged(*first, log, "a");
    CmRef<GCombinedActionProcessor> combined = CmRef<GCombinedActionProcessor>::adopt(new GCombinedActionProcessor);
    performLogged(*combined, log, "b");  // no target: the default processor records it
    EXPECT_EQ(first->getUndoStack().getCount(), 2);

    // `combined` still exists when the hook runs, so the default processor has to go without help
    // from those that recorded through it.
    EXPECT_TRUE(shutDown->call());
    // Asks without creating; getDefaultProcessor would make a new one and hide the result.
    EXPECT_EQ(GActionProcessor::existingDefaultProcessor(), nullptr);
    EXPECT_EQ(log, (Log{"xa", "xb", "~b", "~a"}));
    // Creates a fresh processor, which the next line releases so that it does not outlast the
    // test.
    EXPECT_EQ(GActionProcessor::getDefaultProcessor()->getUndoStack().getCount(), 0);
    GActionProcessor::releaseDefaultProcessor();
}

TEST(GActionProcessor, TheApplicationFallsBackWhenItsActiveProcessorGoes)
{
    {
        TestApplication application;
        CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
        GActionProcessorBase::makeActiveProcessor(processor.get());
        EXPECT_EQ(application.active, processor.get());
        processor = nullptr;
        // The address of the first processor is no longer at hand, so the first entry is compared
        // with itself. What counts is that exactly one more call came, with null.
        EXPECT_EQ(application.activations, (std::vector<GActionProcessorBase*>{application.activations[0], nullptr}));
        EXPECT_EQ(application.active, nullptr);

        // The default processor going at shut-down asks for no fallback.
        GActionProcessorBase::makeActiveProcessor(GActionProcessor::getDefaultProcessor());
        GActionProcessor::releaseDefaultProcessor();
        // Three calls in all: the first processor, the null after it went, and the default
        // processor. Releasing the last one adds no fourth.
        EXPECT_EQ(application.activations.size(), 3u);
    }
    // Without an application the switch only marks the processor active.
    CmRef<GActionProcessor> processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    // Starts out inactive, without telling anyone, so that the last check can only hold if
    // makeActiveProcessor did the switch.
    processor->setActive(false, false);
    GActionProcessorBase::makeActiveProcessor(processor.get());
    EXPECT_TRUE(processor->isActive());
}
