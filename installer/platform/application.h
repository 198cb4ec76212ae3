#pragma once

// The program's run loop: the main thread waits here until some thread asks
// the program to end. The first request fixes the exit status; later ones
// change nothing.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace installer
{

class Application
{
public:
    // Asks the program to end with status. Any thread may call it.
    void terminate(int status);

    bool isTerminating() const;

    // The status of the first request; 0 before any.
    int exitStatus() const;

    // Runs until terminate() is called, calling idle on this thread about
    // every period in between (for work that must happen on the main thread,
    // such as noticing an interrupt). Returns the exit status.
    int run(const std::function<void()>& idle = {}, std::chrono::milliseconds period = std::chrono::milliseconds(100));

private:
    mutable std::mutex mutex;
    std::condition_variable ended;
    bool terminating = false;
    int exitCode = 0;
};

}  // namespace installer
