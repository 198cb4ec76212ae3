/*
 * Drives executors with the messages an action sends them, or through a real action, and reads the
 * outcome from a shared log. An entry is a letter and an id: x for execute, u for undo, r for redo
 * and ~ for destruction, so one comparison covers both order and lifetime. The first tests take a
 * single executor through its states and its uniting with an earlier one; the rest treat a macro
 * executor as a list that runs, rolls back, describes, unites and clones its parts. Sub-executors
 * passed to a macro belong to it, so raw pointers to them last only as long as it holds them.
 */
#include <gtest/gtest.h>

#include "base/messaging/fmessage.h"
#include "base/text/cmstring.h"
#include "commandtesthelpers.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gmacroexecutor.h"

namespace
{

// Returns the first reference; the caller either adopts it or passes it on to a macro executor,
// which takes it over.
LoggingExecutor* newExecutor(Log& log, const std::string& id)
{
    return new LoggingExecutor(&log, id);
}

// Sends one message the way an action would. The three objects are set even when null, so leaving
// out `text` is how a test asks for a description with no "String" to write to.
int32_t send(GExecutor& executor, const char* name, GAction* action, GAction* previous = nullptr,
             CmString* text = nullptr)
{
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name));
    message->setObject("Action", action, 0);
    message->setObject("PrevAction", previous, 0);
    message->setObject("String", text, 0);
    return executor.handleMessage(message.get());
}

}  // namespace

TEST(GExecutor, AnswersTheExecutorMessagesAndTracksItsState)
{
    // `logged` is the first log entry expected, or empty when the executor's own work must not be
    // reached.
    struct Case
    {
        const char* message;
        bool undoableFlag;
        int32_t answer;
        int16_t state;
        bool actionUndoable;
        const char* logged;
    };
    // Execute alone makes the action undoable, and just when the executor has its default flags.
    // Undo and Redo are accepted by a new executor too and change its state, but leave the
    // action's flag as it was.
    const Case cases[] = {
        {"Execute", true, 1, GExecutor::kDone, true, "xe"},
        {"Execute", false, 1, GExecutor::kDone, false, "xe"},
        {"Undo", true, 1, GExecutor::kUndone, false, "ue"},
        {"Redo", true, 1, GExecutor::kDone, false, "re"},
        {"Get Action Description", true, -1, GExecutor::kNew, false, ""},  // no "String"
        {"Something Else", true, 0, GExecutor::kNew, false, ""},
    };
    for (const Case& c : cases)
    {
        Log log;
        CmRef<LoggingExecutor> executor = CmRef<LoggingExecutor>::adopt(newExecutor(log, "e"));
        executor->log = &log;
        // Replaces the default flags with the initial one alone, which makes the executor not
        // undoable.
        if (!c.undoableFlag)
            executor->setFlags(GExecutor::kInitialFlag);
        GAction action("Edit", "Command");
        EXPECT_EQ(send(*executor, c.message, &action), c.answer) << c.message;
        EXPECT_EQ(executor->getState(), c.state) << c.message;
        EXPECT_EQ(action.isUndoable(), c.actionUndoable) << c.message;
        EXPECT_EQ(log.empty() ? "" : log[0], c.logged) << c.message;
        // Without a log the destructor leaves no "~e" entry.
        executor->log = nullptr;
    }

    Log log;
    CmRef<LoggingExecutor> executor = CmRef<LoggingExecutor>::adopt(newExecutor(log, "e"));
    CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("Delete "));
    executor->describes = true;
    EXPECT_EQ(send(*executor, "Get Action Description", nullptr, nullptr, text.get()), 1);
    // The description is appended: "Delete " was there before and "e" comes from the executor.
    EXPECT_STREQ(text->text(), "Delete e");
    // In the state kNew there is nothing to undo, so the answer is false and nothing is logged.
    // After executeAgain the same call undoes, which gives "xe" and then "ue".
    EXPECT_FALSE(executor->undoIfDone());
    executor->executeAgain();
    EXPECT_TRUE(executor->undoIfDone());
    EXPECT_EQ(executor->getState(), GExecutor::kUndone);
    EXPECT_EQ(log, (Log{"xe", "ue"}));
    executor->log = nullptr;
}

TEST(GExecutor, UnitesOnlyWithAnEarlierExecutorOfExactlyTheSameClass)
{
    struct Case
    {
        bool previousDerived, laterDerived, attached, unites;
        int32_t answer;
    };
    // The class must match in both directions: a derived executor unites neither with a plain one
    // before it nor with one after it, while two derived ones do unite. The second row fails
    // because the earlier executor declines, the last because it is not attached.
    const Case cases[] = {
        {false, false, true, true, 1}, {false, false, true, false, 0}, {false, true, true, true, 0},
        {true, false, true, true, 0},  {true, true, true, true, 1},    {false, false, false, true, 0},
    };
    for (const Case& c : cases)
    {
        Log log;
        CmRef<LoggingExecutor> earlier = CmRef<LoggingExecutor>::adopt(
            c.previousDerived ? new DerivedLoggingExecutor(nullptr, "p") : new LoggingExecutor(nullptr, "p"));
        CmRef<LoggingExecutor> later = CmRef<LoggingExecutor>::adopt(
            c.laterDerived ? new DerivedLoggingExecutor(nullptr, "n") : new LoggingExecutor(nullptr, "n"));
        // Set on the earlier executor alone, as that is the one asked to absorb the later.
        earlier->unites = c.unites;
        GAction previous("Edit", "Command");
        GAction next("Edit", "Command");
        if (c.attached)
            earlier->attachTo(previous, "p");
        else
            previous.setExecutor(earlier.get());  // only "Executor" attributes unite
        later->attachTo(next, "n");
        EXPECT_EQ(send(*later, "UniteActions", &next, &previous), c.answer);
        // `absorbed` counts on the earlier executor, so it is 1 exactly when the answer is 1.
        EXPECT_EQ(earlier->absorbed, c.answer);
    }
    Log log;
    CmRef<LoggingExecutor> alone = CmRef<LoggingExecutor>::adopt(newExecutor(log, "a"));
    alone->log = nullptr;
    // With both actions null there is nothing to unite with, and the answer is 0.
    EXPECT_EQ(send(*alone, "UniteActions", nullptr, nullptr), 0);
}

TEST(GMacroExecutor, RollsBackWhenASubExecutorFails)
{
    struct Case
    {
        int32_t count;
        int32_t failing;  // 0-based
        Log expected;
    };
    // In the first row 0 and 1 succeed and 2 fails after logging its attempt; then 1 and 0 are
    // undone in reverse and 3 never runs. The failed one is not undone itself. When 0 fails,
    // nothing came before it, so no undo follows.
    const Case cases[] = {
        {4, 2, {"x0", "x1", "x2", "u1", "u0"}},
        {3, 2, {"x0", "x1", "x2", "u1", "u0"}},
        {3, 0, {"x0"}},
    };
    for (const Case& c : cases)
    {
        Log log;
        std::vector<CmRef<LoggingExecutor>> subs;
        CmRef<GMacroExecutor> macro = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
        for (int32_t i = 0; i < c.count; ++i)
        {
            subs.push_back(CmRef<LoggingExecutor>::adopt(newExecutor(log, std::to_string(i))));
            subs.back()->log = &log;
            subs.back()->fails = i == c.failing;
            // The copy adds a reference and detach passes that one to the macro. The test keeps
            // its own, so the states can still be read after the macro has dropped its list.
            macro->addExecutor(CmRef<LoggingExecutor>(subs.back()).detach());
        }
        GAction action("Edit", "Macro");
        // The message is answered with 1 even though the run failed; the failure shows in
        // hasFailed and in the action not being undoable.
        EXPECT_EQ(send(*macro, "Execute", &action), 1);
        EXPECT_EQ(log, c.expected) << c.count << " " << c.failing;
        // Those before the failing one ran and were undone, those after it were never touched. The
        // failing one's own state is left unchecked.
        for (int32_t i = 0; i < c.failing; ++i)
            EXPECT_EQ(subs[size_t(i)]->getState(), GExecutor::kUndone) << i;
        for (int32_t i = c.failing + 1; i < c.count; ++i)
            EXPECT_EQ(subs[size_t(i)]->getState(), GExecutor::kNew) << i;
        EXPECT_EQ(macro->countExecutors(), 0);
        EXPECT_TRUE(macro->hasFailed());
        EXPECT_FALSE(macro->isUndoable());
        EXPECT_FALSE(action.isUndoable());
        for (auto& sub : subs)
            sub->log = nullptr;
    }
}

TEST(GMacroExecutor, RunsUndoesAndRedoesItsUndoableSubExecutorsAsOne)
{
    Log log;
    CmRef<GMacroExecutor> macro = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
    for (const char* id : {"a", "b", "c"})
    {
        LoggingExecutor* sub = newExecutor(log, id);
        if (std::string(id) == "b")
            sub->setFlags(GExecutor::kInitialFlag);  // leaves nothing to undo
        // Hands over the sole reference, so "b" is destroyed as soon as the macro drops it: "~b"
        // comes before "xc" in the log.
        macro->addExecutor(sub);
    }
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Edit", "Macro"));
    // Attaching lets perform, undo and redo on the action reach the macro.
    macro->attachTo(*action, "Macro");
    action->perform();
    EXPECT_EQ(log, (Log{"xa", "xb", "~b", "xc"}));
    EXPECT_TRUE(action->isUndoable());
    ASSERT_EQ(macro->countExecutors(), 2);
    EXPECT_EQ(macro->getExecutorAt(1)->getState(), GExecutor::kDone);
    log.clear();
    action->undo();
    action->redo();
    // Undo walks the two remaining sub-executors backwards and redo forwards.
    EXPECT_EQ(log, (Log{"uc", "ua", "ra", "rc"}));
    EXPECT_EQ(macro->getExecutorAt(0)->getState(), GExecutor::kDone);
    EXPECT_TRUE(macro->containsKindOf("LoggingExecutor"));
    EXPECT_FALSE(macro->containsKindOf("DerivedLoggingExecutor"));
    log.clear();
    // The action holds a reference to the macro as well, so both have to go before the
    // sub-executors are destroyed.
    action = nullptr;
    macro = nullptr;
    EXPECT_EQ(log, (Log{"~a", "~c"}));

    // All sub-executors not undoable: the macro ends empty and not undoable.
    CmRef<GMacroExecutor> idle = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
    LoggingExecutor* only = newExecutor(log, "o");
    only->setFlags(GExecutor::kInitialFlag);
    idle->addExecutor(only);
    GAction plain("Edit", "Macro");
    // The macro drops its one sub-executor during this call and held the last reference, so `only`
    // must not be used afterwards.
    send(*idle, "Execute", &plain);
    EXPECT_EQ(idle->countExecutors(), 0);
    EXPECT_FALSE(plain.isUndoable());
}

TEST(GMacroExecutor, DescribesAtMostTenPieces)
{
    Log log;
    CmRef<GMacroExecutor> macro = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
    // Twelve letters from a to l, with b silent, leave eleven pieces. Ten are written, a and c to
    // k, and "..." stands for the l that no longer fits.
    for (int32_t i = 0; i < 12; ++i)
    {
        LoggingExecutor* sub = newExecutor(log, std::string(1, char('a' + i)));
        sub->log = nullptr;
        sub->describes = i != 1;  // one stays silent and adds no separator
        macro->addExecutor(sub);
    }
    FString text("");
    EXPECT_TRUE(macro->getDescription(text));
    EXPECT_STREQ(text.text(), "a, c, d, e, f, g, h, i, j, k...");

    CmRef<GMacroExecutor> silent = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
    FString none("");
    // A macro executor without sub-executors has nothing to describe and answers false.
    EXPECT_FALSE(silent->getDescription(none));
}

TEST(GMacroExecutor, UnitesPairByPair)
{
    struct Case
    {
        std::vector<bool> pairsUnite;
        int32_t laterCount;
        bool united;
        std::vector<int32_t> absorbed;
    };
    // Pairs are tried in order and the first refusal ends the attempt, so in the second row the
    // third pair is not tried although it would unite. Different lengths, 3 against 2, are refused
    // before any pair is touched.
    const Case cases[] = {
        {{true, true, true}, 3, true, {1, 1, 1}},
        {{true, false, true}, 3, false, {1, 0, 0}},  // the first pair stays united
        {{true, true, true}, 2, false, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        CmRef<GMacroExecutor> earlier = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
        CmRef<GMacroExecutor> later = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
        // Borrowed pointers: `earlier` owns these executors and lives until the end of the
        // iteration.
        std::vector<LoggingExecutor*> mine;
        for (bool unites : c.pairsUnite)
        {
            LoggingExecutor* sub = new LoggingExecutor(nullptr, "m");
            sub->unites = unites;
            mine.push_back(sub);
            earlier->addExecutor(sub);
        }
        for (int32_t i = 0; i < c.laterCount; ++i)
            later->addExecutor(new LoggingExecutor(nullptr, "t"));
        EXPECT_EQ(earlier->unite(later.get()), c.united);
        for (size_t i = 0; i < mine.size(); ++i)
            EXPECT_EQ(mine[i]->absorbed, c.absorbed[i]) << i;
    }
}

TEST(GMacroExecutor, TakesOverADoneExecutorOfAnAction)
{
    Log log;
    CmRef<GAction> action = CmRef<GAction>::adopt(newLoggedAction(log, "e"));
    // Also borrowed. It stays valid after the takeover below because the macro then holds the
    // executor.
    LoggingExecutor* original = static_cast<LoggingExecutor*>(action->getExecutor());
    {
        // Not done yet: an empty macro executor the action does not know.
        CmRef<GMacroExecutor> early = CmRef<GMacroExecutor>::adopt(new GMacroExecutor(*action));
        EXPECT_EQ(early->getState(), GExecutor::kNew);
        EXPECT_EQ(action->getObject("Executor"), original);
    }
    // Performing puts the executor into the state kDone, which is what lets the next macro take it
    // over.
    action->perform();
    CmRef<GMacroExecutor> macro = CmRef<GMacroExecutor>::adopt(new GMacroExecutor(*action));
    EXPECT_EQ(macro->getState(), GExecutor::kDone);
    EXPECT_TRUE(macro->isUndoable());
    // The macro replaces the original under the action's "Executor" attribute and keeps the
    // original as a sub-executor, so undoing the action now goes through the macro.
    EXPECT_EQ(action->getObject("Executor"), macro.get());
    EXPECT_TRUE(macro->containsExecutor(original));
    EXPECT_EQ(macro->getRefCount(), 2);  // the caller's and the attribute's

    LoggingExecutor* added = newExecutor(log, "f");
    // The macro is already done, so a new part has to run at once to match it; this gives the "xf"
    // entry.
    EXPECT_TRUE(macro->executeAndAdd(added));
    EXPECT_EQ(added->getState(), GExecutor::kDone);
    CmRef<GMacroExecutor> nested = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
    LoggingExecutor* deep = newExecutor(log, "g");
    nested->addExecutor(deep);
    // The test keeps its own reference to `nested`. Both the search and the removal on the outer
    // macro reach into it.
    macro->addExecutor(CmRef<GMacroExecutor>(nested).detach());
    EXPECT_TRUE(macro->containsExecutor(deep));
    // The nested macro held the last reference, so the removal destroys the executor and logs
    // "~g". The two calls after it look for a pointer that is no longer held.
    EXPECT_TRUE(macro->removeExecutor(deep));
    EXPECT_FALSE(macro->containsExecutor(deep));
    EXPECT_FALSE(macro->removeExecutor(deep));
    EXPECT_EQ(log, (Log{"xe", "xf", "~g"}));

    // A macro executor that is not done takes the executor over and drops it.
    CmRef<GMacroExecutor> notDone = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
    EXPECT_FALSE(notDone->executeAndAdd(newExecutor(log, "h")));
    EXPECT_EQ(log.back(), "~h");
}

TEST(GMacroExecutor, ClonesItsSubExecutors)
{
    Log log;
    CmRef<GMacroExecutor> macro = CmRef<GMacroExecutor>::adopt(new GMacroExecutor);
    macro->addExecutor(newExecutor(log, "a"));
    // Nothing is executed here: setting the state on the macro is enough for the copy's
    // sub-executor to read kDone as well.
    macro->setState(GExecutor::kDone);
    // clone returns a new object with its own first reference, which adopt takes over without
    // adding another.
    CmRef<GMacroExecutor> copy = CmRef<GMacroExecutor>::adopt(static_cast<GMacroExecutor*>(macro->clone()));
    ASSERT_EQ(copy->countExecutors(), 1);
    EXPECT_NE(copy->getExecutorAt(0), macro->getExecutorAt(0));
    EXPECT_EQ(copy->getState(), GExecutor::kDone);
    EXPECT_EQ(copy->getExecutorAt(0)->getState(), GExecutor::kDone);
    macro = nullptr;
    copy = nullptr;
    // Two "~a" entries show that the copy has its own sub-executor, with the same id and log, that
    // lives on after the first macro is gone.
    EXPECT_EQ(log, (Log{"~a", "~a"}));
}
