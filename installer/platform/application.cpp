/*
 * Puts one thread to sleep until any thread requests the end, waking it periodically for idle
 * work.
 */
#include "installer/platform/application.h"

namespace installer
{

void Application::terminate(int status)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (terminating)
            return;
        terminating = true;
        exitCode = status;
    }
    ended.notify_all();
}

bool Application::isTerminating() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return terminating;
}

int Application::exitStatus() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return exitCode;
}

int Application::run(const std::function<void()>& idle, std::chrono::milliseconds period)
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        if (terminating)
            return exitCode;
        ended.wait_for(lock, period);
        if (terminating)
            return exitCode;
        if (idle)
        {
            // Idle may itself call terminate(), as main's does through cancelButtonClicked(), and
            // that takes this same non-recursive mutex. The check at the loop's top then notices
            // it without another wait.
            lock.unlock();
            idle();
            lock.lock();
        }
    }
}

}  // namespace installer
