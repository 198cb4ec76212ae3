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

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
struct sigaction previousAction
{
};
bool interruptCaught = false;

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
    return std::to_string(static_cast<std::uint64_t>(std::llround(std::max(value, 0.0))));
}

}  // namespace

void ProgressDisplay::Button::setEnabled(bool enabled)
{
    window_.change(Event{control_, {}, 0, enabled});
}

bool ProgressDisplay::Button::isEnabled() const
{
    const State state = window_.snapshot();
    return control_ == Control::CancelEnabled ? state.cancelEnabled : state.quitEnabled;
}

void ProgressDisplay::TextField::setStringValue(const std::string& text)
{
    window_.change(Event{Control::InfoText, text, 0, false});
}

std::string ProgressDisplay::TextField::stringValue() const
{
    return window_.snapshot().infoText;
}

void ProgressDisplay::ProgressIndicator::setDoubleValue(double value)
{
    window_.change(Event{Control::Value, {}, value, false});
}

void ProgressDisplay::ProgressIndicator::setMaxValue(double maximum)
{
    window_.change(Event{Control::MaxValue, {}, maximum, false});
}

void ProgressDisplay::ProgressIndicator::incrementBy(double delta)
{
    window_.change(Event{Control::Increment, {}, delta, false});
}

double ProgressDisplay::ProgressIndicator::doubleValue() const
{
    return window_.snapshot().value;
}

double ProgressDisplay::ProgressIndicator::maxValue() const
{
    return window_.snapshot().maximum;
}

ProgressDisplay::ProgressDisplay(Listener listener, int terminalFd)
    : listener_(std::move(listener)), terminalFd_(terminalFd)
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_)
        return;
    closed_ = true;
    if (lineOpen_)
        writeAll(terminalFd_, "\n");
    lineOpen_ = false;
}

ProgressDisplay::State ProgressDisplay::snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

void ProgressDisplay::change(const Event& event)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bool force = true;
        switch (event.control)
        {
            case Control::Title:
                state_.title = event.text;
                break;
            case Control::InfoText:
                state_.infoText = event.text;
                force = false;
                break;
            case Control::Value:
                state_.value = event.number;
                break;
            case Control::MaxValue:
                state_.maximum = event.number;
                break;
            case Control::Increment:
                state_.value += event.number;
                force = false;
                break;
            case Control::CancelEnabled:
                state_.cancelEnabled = event.enabled;
                break;
            case Control::QuitEnabled:
                state_.quitEnabled = event.enabled;
                break;
            case Control::Front:
                if (!state_.visible && terminalFd_ >= 0 && !closed_)
                {
                    writeAll(terminalFd_, state_.title + "\n");
                }
                state_.visible = true;
                break;
        }
        drawLocked(force);
    }
    if (listener_)
        listener_(event);
}

void ProgressDisplay::drawLocked(bool force)
{
    if (terminalFd_ < 0 || closed_ || !state_.visible)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && lineOpen_ && now - lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = now;

    const double maximum = state_.maximum;
    const double fraction = maximum > 0 ? std::clamp(state_.value / maximum, 0.0, 1.0) : 0.0;
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string line = "\r[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '-');
    line += "] " + wholeNumber(std::min(state_.value, std::max(maximum, 0.0))) + " of " + wholeNumber(maximum) +
            " bytes  " + std::to_string(static_cast<int>(fraction * 100)) + "%";
    line += "\x1b[K";  // clear what a longer earlier line left
    writeAll(terminalFd_, line);
    lineOpen_ = true;
}

void ProgressDisplay::catchInterrupt()
{
    if (interruptCaught)
        return;
    interrupted.store(false);
    struct sigaction action
    {
    };
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    if (::sigaction(SIGINT, &action, &previousAction) == 0)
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
    ::sigaction(SIGINT, &previousAction, nullptr);
    interruptCaught = false;
}

}  // namespace installer
