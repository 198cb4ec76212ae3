// orvelune-host: renders a Standard MIDI File through the Orvelune bundle to
// a WAVE file. Exit status: 0 done, 1 failure, 2 usage error (one line, and
// --help shows the usage), 128 + the signal when stopped by Ctrl-C (130),
// SIGTERM, SIGHUP or SIGQUIT (no output file then; on standard output the
// data ends short), unless that signal was ignored when the host started.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "tools/host/consoleprogressbar.h"
#include "tools/host/hostoptions.h"
#include "tools/host/instrumenthost.h"

namespace
{

volatile std::sig_atomic_t stopRequested = 0;

// Holds the signal that asked to stop.
void onStopSignal(int signal)
{
    stopRequested = signal;
}

void installStopHandlers()
{
    struct sigaction action = {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    // Each signal that ends a program by default and that a user or a
    // session sends: the render stops and leaves no partial file. One that
    // was ignored when the host started stays ignored (nohup, a background
    // job of a script).
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
    // A FIFO or pipe whose reader went away is a write error, not the end.
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv)
{
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "orvelune-host: %s; try --help\n", error.c_str());
        return 2;
    }
    if (options.help)
    {
        std::fputs(hostUsage(), stdout);
        return 0;
    }
    if (options.version)
    {
        std::puts("orvelune-host " ORV_HOST_VERSION);
        return 0;
    }

    installStopHandlers();
    std::unique_ptr<ConsoleProgressBar> bar;
    if (!options.quiet && ::isatty(STDERR_FILENO))
        bar = std::make_unique<ConsoleProgressBar>(STDERR_FILENO, double(options.rate));
    const HostResult result = renderMidiFile(options, ORV_DEFAULT_BUNDLE, bar.get(), stopRequested, error);
    switch (result)
    {
        case HostResult::kDone:
            return 0;
        case HostResult::kInterrupted:
            // A file is left as it was; what went to standard output is gone
            // already, and ends short of its header's length.
            std::fputs(options.output == kStandardOutputName
                           ? "orvelune-host: stopped: the WAVE data written to standard output is incomplete\n"
                           : "orvelune-host: stopped, no output written\n",
                       stderr);
            return 128 + int(stopRequested);
        case HostResult::kFailed:
            break;
    }
    // One line per fault (several missing sample files, for one).
    size_t start = 0;
    do
    {
        const size_t end = error.find('\n', start);
        std::fprintf(stderr, "orvelune-host: %s\n", error.substr(start, end - start).c_str());
        start = end == std::string::npos ? end : end + 1;
    } while (start != std::string::npos);
    return 1;
}
