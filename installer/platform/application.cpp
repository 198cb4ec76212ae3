#include "installer/platform/application.h"

namespace installer
{

void Application::terminate(int status)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (terminating_)
            return;
        terminating_ = true;
        status_ = status;
    }
    ended_.notify_all();
}

bool Application::isTerminating() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return terminating_;
}

int Application::exitStatus() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

int Application::run(const std::function<void()>& idle, std::chrono::milliseconds period)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;)
    {
        if (terminating_)
            return status_;
        ended_.wait_for(lock, period);
        if (terminating_)
            return status_;
        if (idle)
        {
            lock.unlock();
            idle();
            lock.lock();
        }
    }
}

}  // namespace installer
