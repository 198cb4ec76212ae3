/*
 * Records the calling thread as the main thread, then runs the hook lists of one set in their
 * start-up order or discards all four.
 */
#include "base/hooks/fstartup.h"

#include <pthread.h>

#include <atomic>

#include "base/hooks/finitializer.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/fpostinitializer.h"
#include "base/hooks/fpreinitializer.h"
#include "base/hooks/fterminator.h"

namespace
{

// The id alone cannot say that no thread is recorded yet, as pthread_t has no reserved value for
// that; the flag below does.
std::atomic<pthread_t> mainThread{};
std::atomic<bool> mainThreadKnown{false};

}  // namespace

bool isMainThread()
{
    return mainThreadKnown.load(std::memory_order_acquire) &&
           pthread_equal(mainThread.load(std::memory_order_relaxed), pthread_self());
}

bool runStartupSequence(const bool& stopRequested, FHookLists& lists)
{
    mainThread.store(pthread_self(), std::memory_order_relaxed);
    // Pairs with the acquire load in isMainThread: a thread that sees the flag also sees the id
    // stored before it. Storing both before the first hook lets hooks call isMainThread.
    mainThreadKnown.store(true, std::memory_order_release);

    runPreInitializers(lists);
    // A pre-initializer may have asked to stop.
    if (!stopRequested && runInitializers(lists))
    {
        // The result is dropped: a failing post-initializer ends its own chain, but the start-up
        // still counts as successful.
        runPostInitializers(lists);
        return true;
    }
    discardPreInitializers(lists);
    discardInitializers(lists);
    discardPostInitializers(lists);
    discardTerminators(lists);
    return false;
}

bool runStartupSequence(const bool& stopRequested)
{
    return runStartupSequence(stopRequested, getGlobalHookLists());
}
