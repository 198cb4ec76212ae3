/*
 * Keeps the state of a progress window and draws it as one line on a terminal. Every setter,
 * including those of the buttons, text field and indicator, builds an Event and passes it to
 * change, which updates the state and redraws under the mutex, then tells the listener. Getters
 * read from a copy made under the same mutex. Apart from this, catchInterrupt and releaseInterrupt
 * bracket a stretch of work in which cancel signals only set a flag, which interruptRequested
 * polls.
 */
#include "installer/platform/progressdisplay.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <utility>

#include <unistd.h>

namespace installer
{

namespace
{

// The shortest time between two unforced redraws, so frequent increments do not flood the
// terminal.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
// Ctrl-C, a polite kill and a closed terminal all mean: stop, and leave no
// partial file behind.
constexpr int kCancelSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kCancelSignalCount = sizeof kCancelSignals / sizeof kCancelSignals[0];
// The actions in force before catchInterrupt, kept in the order of kCancelSignals for
// releaseInterrupt to put back.
struct sigaction previousActions[kCancelSignalCount]
{
};
// Guards the pair of calls: a second catchInterrupt would otherwise save onInterrupt itself as the
// previous action.
bool interruptCaught = false;

// Runs in signal context, where locking, allocating or drawing could deadlock, so it does no more
// than set the flag.
extern "C" void onInterrupt(int)
{
    interrupted.store(true);
}

void writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a terminal that went away is not worth an error
        done += static_cast<std::size_t>(n);
    }
}

std::string wholeNumber(double value)
{
    // Negative values become 0 before the cast, since they would wrap to huge unsigned numbers.
    // 1536.6 gives "1537".
    return std::to_string(static_cast<std::uint64_t>(std::llround(std::max(value, 0.0))));
}

}  // namespace

void ProgressDisplay::Button::setEnabled(bool enabled)
{
    // The control tells change which of the two buttons is meant.
    window.change(Event{control, {}, 0, enabled});
}

bool ProgressDisplay::Button::isEnabled() const
{
    const State state = window.snapshot();
    return control == Control::CancelEnabled ? state.cancelEnabled : state.quitEnabled;
}

void ProgressDisplay::TextField::setStringValue(const std::string& text)
{
    window.change(Event{Control::InfoText, text, 0, false});
}

std::string ProgressDisplay::TextField::stringValue() const
{
    return window.snapshot().infoText;
}

void ProgressDisplay::ProgressIndicator::setDoubleValue(double value)
{
    window.change(Event{Control::Value, {}, value, false});
}

void ProgressDisplay::ProgressIndicator::setMaxValue(double maximum)
{
    window.change(Event{Control::MaxValue, {}, maximum, false});
}

void ProgressDisplay::ProgressIndicator::incrementBy(double delta)
{
    // The addition happens inside change under the lock, so increments from several threads are
    // not lost, as they could be with doubleValue followed by setDoubleValue.
    window.change(Event{Control::Increment, {}, delta, false});
}

double ProgressDisplay::ProgressIndicator::doubleValue() const
{
    return window.snapshot().value;
}

double ProgressDisplay::ProgressIndicator::maxValue() const
{
    return window.snapshot().maximum;
}

ProgressDisplay::ProgressDisplay(Listener listener, int terminalFd)
    : listener(std::move(listener)), terminalFd(terminalFd)
{
}

ProgressDisplay::~ProgressDisplay()
{
    close();
}

void ProgressDisplay::setTitle(const std::string& title)
{
    change(Event{Control::Title, title, 0, false});
}

std::string ProgressDisplay::title() const
{
    return snapshot().title;
}

void ProgressDisplay::orderFront()
{
    change(Event{Control::Front, {}, 0, false});
}

bool ProgressDisplay::isVisible() const
{
    return snapshot().visible;
}

void ProgressDisplay::close()
{
    // The newline ends the open progress line so that later output starts on its own line. Closing
    // twice is harmless, and later changes still update the state and reach the listener without
    // drawing.
    std::lock_guard<std::mutex> lock(mutex);
    if (closed)
        return;
    closed = true;
    if (lineOpen)
        writeAll(terminalFd, "\n");
    lineOpen = false;
}

ProgressDisplay::State ProgressDisplay::snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return state;
}

void ProgressDisplay::change(const Event& event)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Increments and info texts may wait for the redraw interval; other changes are drawn at
        // once.
        bool force = true;
        switch (event.control)
        {
            case Control::Title:
                state.title = event.text;
                break;
            case Control::InfoText:
                state.infoText = event.text;
                force = false;
                break;
            case Control::Value:
                state.value = event.number;
                break;
            case Control::MaxValue:
                state.maximum = event.number;
                // Set even for a maximum of 0: the bar stays hidden until some maximum is known.
                state.maximumSet = true;
                break;
            case Control::Increment:
                state.value += event.number;
                force = false;
                break;
            case Control::CancelEnabled:
                state.cancelEnabled = event.enabled;
                break;
            case Control::QuitEnabled:
                state.quitEnabled = event.enabled;
                break;
            case Control::Front:
                // The title is written once, when the window first becomes visible, so it has to
                // be set before orderFront; a later title is stored but not printed.
                if (!state.visible && terminalFd >= 0 && !closed)
                {
                    writeAll(terminalFd, state.title + "\n");
                }
                state.visible = true;
                break;
        }
        drawLocked(force);
    }
    // Called after the inner block has released the mutex, so a listener can read the display
    // without deadlocking.
    if (listener)
        listener(event);
}

void ProgressDisplay::drawLocked(bool force)
{
    // The caller must hold the mutex; state, lineOpen and lastDraw are used here without locking.
    if (terminalFd < 0 || closed || !state.visible || !state.maximumSet)
        return;
    const auto now = std::chrono::steady_clock::now();
    // While no line is open the interval does not apply, so the first bar appears immediately. A
    // skipped draw loses nothing, because the next one shows the accumulated state.
    if (!force && lineOpen && now - lastDraw < kRedrawInterval)
        return;
    lastDraw = now;

    const double maximum = state.maximum;
    // A maximum of 0 gives an empty bar instead of a division by zero, and a value past the
    // maximum stops at a full one.
    const double fraction = maximum > 0 ? std::clamp(state.value / maximum, 0.0, 1.0) : 0.0;
    // Rounded down, as is the percentage: 999 of 1000 gives 29 of 30 marks and 99%, so a bar is
    // not shown full too early.
    const int filled = static_cast<int>(fraction * kBarWidth);
    // The carriage return moves back to the start of the line, so each draw overwrites the one
    // before.
    std::string line = "\r[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '-');
    line += "] " + wholeNumber(std::min(state.value, std::max(maximum, 0.0))) + " of " + wholeNumber(maximum) +
            " bytes  " + std::to_string(static_cast<int>(fraction * 100)) + "%";
    line += "\x1b[K";  // clear what a longer earlier line left
    writeAll(terminalFd, line);
    lineOpen = true;
}

void ProgressDisplay::catchInterrupt()
{
    if (interruptCaught)
        return;
    // Cleared before the handlers go in; clearing afterwards could erase a signal that had just
    // arrived.
    interrupted.store(false);
    struct sigaction action
    {
    };
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART a blocked read or write can return EINTR when a signal arrives; writeAll
    // repeats its write then.
    action.sa_flags = 0;
    for (std::size_t i = 0; i < kCancelSignalCount; ++i)
    {
        // A signal ignored when the program started stays ignored, as the
        // one who started it asked (nohup, a background job of a script).
        ::sigaction(kCancelSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler != SIG_IGN)
            ::sigaction(kCancelSignals[i], &action, nullptr);
    }
    interruptCaught = true;
}

bool ProgressDisplay::interruptRequested()
{
    return interrupted.load();
}

void ProgressDisplay::releaseInterrupt()
{
    if (!interruptCaught)
        return;
    // Restores every saved action, including the ignored ones. The flag is left as it is, so
    // interruptRequested still answers until the next catchInterrupt.
    for (std::size_t i = 0; i < kCancelSignalCount; ++i)
        ::sigaction(kCancelSignals[i], &previousActions[i], nullptr);
    interruptCaught = false;
}

}  // namespace installer
