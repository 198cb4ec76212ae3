/*
 * Draws a progress line on a file descriptor and overwrites it in place. begin draws at once,
 * setProgress redraws when enough time has passed or the work first completes, and end draws a
 * last time if completion was not shown, then ends the line. draw records the time and completion
 * state those decisions depend on.
 */
#include "tools/host/consoleprogressbar.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "m:ss.t".
void formatTime(char* text, size_t size, double seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Rounds to whole tenths before splitting, so seconds never show as 60: 61.27 gives 613
    // tenths, "1:01.3".
    const int64_t tenths = int64_t(seconds * 10.0 + 0.5);
    std::snprintf(text, size, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
}

}  // namespace

ConsoleProgressBar::ConsoleProgressBar(int fd, double rate, std::function<double()> clock)
    : fd(fd), rate(rate > 0 ? rate : 1.0), clock(clock ? std::move(clock) : std::function<double()>(&steadySeconds))
{
}

int32_t ConsoleProgressBar::begin()
{
    UProgressHook::begin();
    // A negative time means nothing is drawn yet.
    lastDraw = -1.0;
    drawnComplete = false;
    draw();
    return 0;
}

void ConsoleProgressBar::end()
{
    if (isActive())
    {
        if (!drawnComplete)
            draw();
        const char newline = '\n';
        [[maybe_unused]] ssize_t ignored = ::write(fd, &newline, 1);
    }
    UProgressHook::end();
}

void ConsoleProgressBar::setProgress(int32_t value)
{
    progress = value;
    if (!isActive())
        return;
    const bool complete = progress >= maximum;
    const double now = clock();
    // drawnComplete lets completion bypass the interval once, not on every later call.
    if ((complete && !drawnComplete) || lastDraw < 0 || now - lastDraw >= kRedrawInterval)
        draw();
}

void ConsoleProgressBar::formatLine(char* text, size_t size)
{
    // Widened to 64 bits because the difference of two int32_t values can overflow. An empty span
    // counts as complete.
    const int64_t span = int64_t(maximum) - minimum;
    double fraction = span > 0 ? double(int64_t(progress) - minimum) / double(span) : 1.0;
    fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    char bar[kBarWidth + 1];
    const int32_t filled = int32_t(fraction * kBarWidth);
    std::memset(bar, '#', size_t(filled));
    std::memset(bar + filled, '.', size_t(kBarWidth - filled));
    bar[kBarWidth] = 0;
    char done[32];
    char total[32];
    const double scale = getScale();
    formatTime(done, sizeof done, double(progress) * scale / rate);
    formatTime(total, sizeof total, double(maximum) * scale / rate);
    std::snprintf(text, size, "[%s] %3d %%  %s of %s", bar, int(fraction * 100.0), done, total);
}

void ConsoleProgressBar::draw()
{
    char line[160];
    // Returns the cursor to the line's start, so the new text covers the old.
    line[0] = '\r';
    formatLine(line + 1, sizeof line - 1);
    [[maybe_unused]] ssize_t ignored = ::write(fd, line, std::strlen(line));
    lastDraw = clock();
    drawnComplete = progress >= maximum;
}
