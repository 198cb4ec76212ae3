/*
 * Checks the four hook chains (pre-initializers, initializers, post-initializers and terminators)
 * and the start-up sequence that runs the first three. A hook joins the FHookLists it is given
 * when it is constructed, so the order of the local declarations is part of each case. The hook
 * functions append their names to calls, which is then compared with order(...). Running a chain
 * consumes its list, while a second, registered list stays and lets restoreHookLists build the
 * chain again. The initializersRan flag links the two ends: terminators run only once it is set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fpostinitializer.h"
#include "base/hooks/fpreinitializer.h"
#include "base/hooks/fstartup.h"
#include "base/hooks/fterminator.h"
#include "base/object/fclassregistry.h"

// Every case builds hook chains of its own in a private FHookLists and never
// runs or discards the program's global hooks.

namespace
{

// Hooks are plain function pointers without state of their own, so they all write here. SetUp
// empties it for each case, and cases with several rounds clear it themselves.
std::vector<std::string> calls;

// A hook function that records its name and returns `result`.
template<char Name, bool Result = true>
bool hook()
{
    // The name is recorded before the result is returned, so a failing hook shows up in calls as
    // well.
    calls.push_back(std::string(1, Name));
    return Result;
}

// Template arguments must be known at compile time, while the table of cases picks its hooks by
// letter at run time; this ties the two together.
struct NamedHook
{
    char letter;
    const char* name;
    bool (*function)();
};

const NamedHook& namedHook(char letter)
{
    // Static, so that the returned reference stays valid after the call.
    static const NamedHook table[] = {
        {'A', "A", hook<'A'>}, {'B', "B", hook<'B'>}, {'C', "C", hook<'C'>}, {'M', "M", hook<'M'>},
        {'N', "N", hook<'N'>}, {'P', "P", hook<'P'>}, {'Q', "Q", hook<'Q'>}, {'R', "R", hook<'R'>},
    };
    for (const NamedHook& entry : table)
        if (entry.letter == letter)
            return entry;
    // An unlisted letter gets the entry of A, so a case using a new letter needs a row in the
    // table first.
    return table[0];
}

// Builds strings, so that comparing with calls compares texts and not pointers.
std::vector<std::string> order(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

class Hooks : public ::testing::Test
{
protected:
    void SetUp() override { calls.clear(); }
    void TearDown() override
    {
        // The hooks are locals of the test body and are already destroyed here; this drops the
        // chains a case left unrun.
        discardPreInitializers(lists);
        discardInitializers(lists);
        discardPostInitializers(lists);
        discardTerminators(lists);
    }
    FHookLists lists;
};

TEST_F(Hooks, WithNoHooksEveryRunSucceedsAndCallsNothing)
{
    EXPECT_TRUE(runPreInitializers(lists));
    EXPECT_TRUE(runInitializers(lists));
    EXPECT_TRUE(runPostInitializers(lists));
    EXPECT_TRUE(runTerminators(lists));
    EXPECT_TRUE(calls.empty());
}

TEST_F(Hooks, PreInitializersRunByPriorityAndEqualOnesInConstructionOrder)
{
    FPreInitializer a(hook<'a'>, "a", 5, lists);
    FPreInitializer b(hook<'b'>, "b", 1, lists);
    FPreInitializer c(hook<'c'>, "c", 5, lists);
    FPreInitializer d(hook<'d'>, "d", 0, lists);
    EXPECT_TRUE(runPreInitializers(lists));
    // Lower numbers run first: d has 0, b has 1, and a and c share 5, so a goes first because it
    // was constructed first.
    EXPECT_EQ(calls, order({"d", "b", "a", "c"}));
    EXPECT_EQ(lists.preInitializers, nullptr);
    calls.clear();
    EXPECT_TRUE(runPreInitializers(lists));  // a chain runs once
    EXPECT_TRUE(calls.empty());
}

TEST_F(Hooks, AFailingPreOrPostInitializerStopsItsChain)
{
    FPreInitializer a(hook<'a'>, "a", 0, lists);
    FPreInitializer b(hook<'b', false>, "b", 0, lists);
    FPreInitializer c(hook<'c'>, "c", 0, lists);
    FPostInitializer x(hook<'x', false>, nullptr, lists);
    FPostInitializer y(hook<'y'>, nullptr, lists);
    EXPECT_FALSE(runPreInitializers(lists));
    EXPECT_FALSE(runPostInitializers(lists));
    // Each chain stops at its own failure: c is not reached after b, nor y after x. The failed
    // pre-initializers do not keep the post-initializers from running, as each chain is run by its
    // own call.
    EXPECT_EQ(calls, order({"a", "b", "x"}));
    EXPECT_EQ(lists.preInitializers, nullptr);
    EXPECT_EQ(lists.postInitializers, nullptr);
}

TEST_F(Hooks, InitializersRunAfterTheirPredecessors)
{
    // In the first row B waits for C, which stands after it: A and C run first and B follows in
    // the next pass. In the third row P and Q wait for each other, so R runs first and the two are
    // then forced in the order they were made.
    struct Case
    {
        const char* what;
        std::vector<std::pair<char, const char*>> hooks;  // name, predecessor
        std::vector<std::string> expected;
    } cases[] = {
        {"chain resolved over two passes", {{'A', nullptr}, {'B', "C"}, {'C', "A"}}, order({"A", "C", "B"})},
        {"missing predecessor runs last, forced", {{'A', nullptr}, {'M', "X"}, {'B', nullptr}}, order({"A", "B", "M"})},
        {"circle runs in list order, forced", {{'P', "Q"}, {'Q', "P"}, {'R', nullptr}}, order({"R", "P", "Q"})},
        {"forced mode keeps later dependants in order", {{'M', "X"}, {'N', "M"}}, order({"M", "N"})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        calls.clear();
        FHookLists own;
        // Declared after own, so the hooks are destroyed first: a hook leaves its lists as it
        // goes, and they must still exist then. The unique_ptrs keep each hook at one address
        // while the vector grows.
        std::vector<std::unique_ptr<FInitializer>> hooks;
        for (const auto& [name, predecessor] : c.hooks)
            hooks.push_back(
                std::make_unique<FInitializer>(namedHook(name).function, namedHook(name).name, predecessor, own));
        // A predecessor that is missing or part of a circle is no failure; the forced hooks run
        // and the result is still true.
        EXPECT_TRUE(runInitializers(own));
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(own.initializers, nullptr);
        EXPECT_TRUE(own.initializersRan);
    }
}

TEST_F(Hooks, AFailingInitializerStopsTheChainYetEveryTerminatorRuns)
{
    FInitializer a(hook<'a'>, "a", nullptr, lists);
    FInitializer b(hook<'b', false>, "b", nullptr, lists);
    FInitializer c(hook<'c'>, "c", nullptr, lists);
    FTerminator x(hook<'x'>, "x", lists);
    FTerminator y(hook<'y', false>, "y", lists);
    FTerminator z(hook<'z'>, "z", lists);
    EXPECT_FALSE(runInitializers(lists));
    // The flag is set although b failed. The terminators depend on it, so what a set had started
    // before the failure can still be ended.
    EXPECT_TRUE(lists.initializersRan);
    EXPECT_EQ(lists.initializers, nullptr);
    // y answers false, but z still runs after it and its true becomes the result.
    EXPECT_TRUE(runTerminators(lists));  // the last one's result
    EXPECT_EQ(calls, order({"a", "b", "x", "y", "z"}));
    EXPECT_EQ(lists.terminators, nullptr);

    FHookLists lastFails;
    FTerminator only(hook<'q', false>, "q", lastFails);
    // Set by hand, because no initializers run for this set. Without it the terminator would be
    // dropped, and the false below would not come from the hook.
    lastFails.initializersRan = true;
    EXPECT_FALSE(runTerminators(lastFails));
}

TEST_F(Hooks, WithoutInitializersTheTerminatorsAreDroppedUnrun)
{
    FTerminator x(hook<'x'>, "x", lists);
    EXPECT_FALSE(runTerminators(lists));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lists.terminators, nullptr);
}

TEST_F(Hooks, HooksAnswerTheirClassNamesAndCopiesJoinNoList)
{
    FPreInitializer pre(hook<'p'>, "p", 3, lists);
    // The address of lists is just a recognisable value, looked for again in the copy.
    FPostInitializer post(hook<'q'>, &lists, lists);
    FInitializer init(hook<'i'>, "i", "p", lists);
    FTerminator term(hook<'t'>, "t", lists);

    EXPECT_TRUE(pre.isClass("FPreInitializer"));
    EXPECT_TRUE(pre.isKindOf("CmObject"));
    // Pre- and post-initializers answer their own names but the class record of CmObject;
    // initializers and terminators have records of their own, found through the registry.
    EXPECT_EQ(pre.getClassInfo(), &CmObject::classRecord);
    EXPECT_STREQ(post.getClassName(), "FPostInitializer");
    EXPECT_EQ(post.getClassInfo(), &CmObject::classRecord);
    ASSERT_NE(FClassRegistry::getInstance(), nullptr);
    EXPECT_EQ(FClassRegistry::getInstance()->findClass("FInitializer"), &FInitializer::classRecord);
    EXPECT_EQ(FClassRegistry::getInstance()->findClass("FTerminator"), &FTerminator::classRecord);

    FPreInitializer* preCopy = static_cast<FPreInitializer*>(pre.clone());
    EXPECT_EQ(preCopy->getPriority(), 3);
    EXPECT_STREQ(preCopy->getName(), "p");
    FPostInitializer* postCopy = static_cast<FPostInitializer*>(post.clone());
    EXPECT_EQ(postCopy->getValue(), &lists);
    FInitializer* initCopy = static_cast<FInitializer*>(init.clone());
    EXPECT_STREQ(initCopy->getPredecessor(), "p");
    // Had the copies joined, each count would be 2.
    EXPECT_EQ(lists.preInitializers->getCount(), 1);
    EXPECT_EQ(lists.postInitializers->getCount(), 1);
    EXPECT_EQ(lists.initializers->getCount(), 1);

    // Constructed only after the counts were checked, since it joins the pre-initializers too.
    FPreInitializer low(hook<'l'>, "l", 1, lists);
    // compare goes by priority, 3 against 1 here; the copy has the same priority and so compares
    // as 0.
    EXPECT_EQ(pre.compare(low), 1);
    EXPECT_EQ(low.compare(pre), -1);
    EXPECT_EQ(pre.compare(*preCopy), 0);
    // The lists do not hold the clones, so the case releases each of them itself.
    for (CmObject* copy : std::initializer_list<CmObject*>{preCopy, postCopy, initCopy})
        copy->release();
}

// ---------------------------------------------------------------------------
// The start-up sequence

TEST_F(Hooks, ASuccessfulStartUpRunsEveryChainInOrderAndKeepsTheTerminators)
{
    // Constructed in the reverse of the running order, so that a, b, c can only come from the
    // sequence itself.
    FPostInitializer post(hook<'c'>, nullptr, lists);
    FInitializer init(hook<'b'>, "b", nullptr, lists);
    FPreInitializer pre(hook<'a', false>, "a", 0, lists);  // its result does not matter
    FTerminator term(hook<'z'>, "z", lists);
    const bool stop = false;
    EXPECT_TRUE(runStartupSequence(stop, lists));
    EXPECT_EQ(calls, order({"a", "b", "c"}));
    // The terminators are left in place for the later shutdown, which the next call plays.
    ASSERT_NE(lists.terminators, nullptr);
    EXPECT_TRUE(runTerminators(lists));
    EXPECT_EQ(calls, order({"a", "b", "c", "z"}));
}

TEST_F(Hooks, AFailedStartUpRunsNoPostInitializerAndDiscardsTheLists)
{
    FPreInitializer pre(hook<'a'>, "a", 0, lists);
    FInitializer failing(hook<'b', false>, "b", nullptr, lists);
    FInitializer later(hook<'c'>, "c", nullptr, lists);
    FPostInitializer post(hook<'p'>, nullptr, lists);
    FTerminator term(hook<'z'>, "z", lists);
    const bool stop = false;
    EXPECT_FALSE(runStartupSequence(stop, lists));
    // b fails, so neither the later initializer c nor the post-initializer p is called.
    EXPECT_EQ(calls, order({"a", "b"}));
    EXPECT_EQ(lists.preInitializers, nullptr);
    EXPECT_EQ(lists.initializers, nullptr);
    EXPECT_EQ(lists.postInitializers, nullptr);
    EXPECT_EQ(lists.terminators, nullptr);
    // The terminator was discarded with the other lists, so this finds nothing to run and answers
    // true.
    EXPECT_TRUE(runTerminators(lists));
    EXPECT_EQ(calls, order({"a", "b"}));
}

bool stopFlag = false;

bool requestStop()
{
    calls.push_back("stop");
    stopFlag = true;
    // Answers success, so that only the flag can be the reason why the start-up ends.
    return true;
}

TEST_F(Hooks, AStopRequestedByAPreInitializerSkipsTheInitializers)
{
    stopFlag = false;
    FPreInitializer pre(requestStop, "stop", 0, lists);
    FInitializer init(hook<'b'>, "b", nullptr, lists);
    FPostInitializer post(hook<'c'>, nullptr, lists);
    // stopFlag is still false when the call is made and turns true during the pre-initializers.
    // The sequence has to look at the variable itself after that chain, not at a value taken at
    // the start.
    EXPECT_FALSE(runStartupSequence(stopFlag, lists));
    EXPECT_EQ(calls, order({"stop"}));
    EXPECT_FALSE(lists.initializersRan);
    EXPECT_EQ(lists.initializers, nullptr);
    EXPECT_EQ(lists.postInitializers, nullptr);
    stopFlag = false;
}

TEST_F(Hooks, TheThreadThatRanTheStartUpIsTheMainThread)
{
    const bool stop = false;
    // The lists are empty; the call is made only so that this thread is noted as the main one.
    runStartupSequence(stop, lists);
    EXPECT_TRUE(isMainThread());
    bool elsewhere = true;
    // elsewhere starts as true, so the check fails unless the thread really wrote false. It is
    // read only after join, when the thread has finished writing.
    std::thread other([&] { elsewhere = isMainThread(); });
    other.join();
    EXPECT_FALSE(elsewhere);
}

}  // namespace

// ---- the hooks as registered ------------------------------------------------------

TEST_F(Hooks, ARunChainIsRestoredFromTheRegisteredHooksAndAHookThatGoesLeavesEveryList)
{
    FPreInitializer early(hook<'P'>, "P", 0, lists);
    FInitializer first(hook<'A'>, "A", nullptr, lists);
    FPostInitializer after(hook<'Q'>, nullptr, lists);
    FTerminator last(hook<'R'>, "R", lists);
    {
        // Lives only in this block, so that its destructor has to take it out of both the chain
        // and the registered list.
        FInitializer gone(hook<'B'>, "B", nullptr, lists);
        EXPECT_EQ(lists.registeredInitializers->getCount(), 2);
    }
    EXPECT_EQ(lists.initializers->getCount(), 1) << "a hook that went left the list it joined";
    EXPECT_EQ(lists.registeredInitializers->getCount(), 1) << "and the registered one";

    // The second round runs on restored chains alone and must give the same calls as the first.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        calls.clear();
        const bool stop = false;
        EXPECT_TRUE(runStartupSequence(stop, lists));
        EXPECT_TRUE(runTerminators(lists));
        EXPECT_EQ(calls, order({"P", "A", "Q", "R"}));
        EXPECT_EQ(lists.initializers, nullptr) << "a run consumes its list";
        ASSERT_NE(lists.registeredInitializers, nullptr) << "the registered ones stay";
        // After the second round this also refills the chains for the run below the loop.
        restoreHookLists(lists);
    }
    // A hook made after its chain ran starts a list of its own; restoring
    // brings the others back beside it.
    runInitializers(lists);
    FInitializer late(hook<'C'>, "C", nullptr, lists);
    // The chain of first has just been consumed, so late stands alone in a new list.
    EXPECT_EQ(lists.initializers->getCount(), 1);
    restoreHookLists(lists);
    calls.clear();
    EXPECT_TRUE(runInitializers(lists));
    // Restoring follows the order of registration: A was made before C, although C was already in
    // the list.
    EXPECT_EQ(calls, order({"A", "C"}));

    // Restored chains wait for their own start-up: the terminators of an
    // application whose initializers never ran are dropped unrun.
    restoreHookLists(lists);
    // Restoring cleared the flag that the run just above had set.
    EXPECT_FALSE(lists.initializersRan);
    calls.clear();
    EXPECT_FALSE(runTerminators(lists));
    EXPECT_TRUE(calls.empty());
}
