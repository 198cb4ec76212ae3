/*
 * Keeps the frontmost flag in an atomic and the set of live request handles, with the counter that
 * numbers them, under one mutex.
 */
#include "platform/dialogs/platformattention.h"

#include <atomic>
#include <mutex>
#include <set>

namespace platform
{

namespace
{

std::atomic<bool> frontmost{true};
std::mutex requestsLock;
std::set<int32_t> requests;
int32_t lastHandle = 0;

}  // namespace

bool isFrontProcess()
{
    return frontmost.load(std::memory_order_acquire);
}

bool setFrontProcess(bool front)
{
    return frontmost.exchange(front, std::memory_order_acq_rel);
}

int32_t installAttentionRequest(const AttentionRequest&)
{
    std::lock_guard<std::mutex> guard(requestsLock);
    // After INT32_MAX numbering restarts at 1, which avoids signed overflow and keeps handles
    // above 0.
    if (lastHandle == INT32_MAX)
        lastHandle = 0;
    requests.insert(++lastHandle);
    return lastHandle;
}

bool removeAttentionRequest(int32_t handle)
{
    std::lock_guard<std::mutex> guard(requestsLock);
    // Erasing reports how many handles went, so removing the same one twice answers false.
    return requests.erase(handle) != 0;
}

int32_t countAttentionRequests()
{
    std::lock_guard<std::mutex> guard(requestsLock);
    return static_cast<int32_t>(requests.size());
}

}  // namespace platform
