#pragma once

// A signal ignored while the object lives, as nohup or a shell's background
// job leaves it for the programs a test starts (an ignored signal stays
// ignored through exec); the previous action comes back at the end.

#include <csignal>

namespace orvtest
{

class ScopedIgnoredSignal
{
public:
    explicit ScopedIgnoredSignal(int signal) : signal(signal)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(signal, &ignore, &previous);
    }
    ~ScopedIgnoredSignal() { ::sigaction(signal, &previous, nullptr); }
    ScopedIgnoredSignal(const ScopedIgnoredSignal&) = delete;
    ScopedIgnoredSignal& operator=(const ScopedIgnoredSignal&) = delete;

private:
    int signal;
    struct sigaction previous = {};
};

}  // namespace orvtest
