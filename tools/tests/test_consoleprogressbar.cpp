// The terminal progress bar: ASCII only, at most ten redraws a second, and
// always a last line at 100 %.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tools/host/consoleprogressbar.h"

namespace
{

// A pipe whose read end collects what the bar writes.
struct Pipe
{
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe()
    {
        ::close(fds[0]);
        if (fds[1] >= 0)
            ::close(fds[1]);
    }
    std::string drain()
    {
        ::close(fds[1]);
        fds[1] = -1;
        std::string text;
        char buffer[4096];
        ssize_t count;
        while ((count = ::read(fds[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(count));
        return text;
    }
};

}  // namespace

TEST(ConsoleProgressBar, RedrawsAtMostTenTimesASecondAndEndsAtHundredPercent)
{
    Pipe pipe;
    double now = 0.0;
    ConsoleProgressBar bar(pipe.fds[1], 100.0, [&] { return now; });
    bar.setMinimum(0);
    bar.setMaximum(1000);  // 10 seconds of audio at 100 frames a second
    bar.begin();
    // 1000 reports over 0.5 s of wall time: the first draw (begin) and one
    // every 0.1 s, plus the complete line.
    for (int32_t frames = 1; frames <= 1000; ++frames)
    {
        now = frames * 0.0005;
        bar.setProgress(frames);
    }
    bar.end();
    const std::string text = pipe.drain();

    size_t lines = 0;
    for (char c : text)
    {
        lines += c == '\r';
        EXPECT_LT(uint8_t(c), 0x80) << "not ASCII";
    }
    EXPECT_GE(lines, 6u);
    EXPECT_LE(lines, 7u);
    const size_t last = text.rfind('\r');
    EXPECT_EQ(text.substr(last + 1), "[########################################] 100 %  0:10.0 of 0:10.0\n");
    EXPECT_EQ(text.substr(1, text.find('\r', 1) - 1),
              "[........................................]   0 %  0:00.0 of 0:10.0");
}

TEST(ConsoleProgressBar, ShowsScaledProgressAsRenderedTime)
{
    Pipe pipe;
    ConsoleProgressBar bar(pipe.fds[1], 44100.0, [] { return 0.0; });
    bar.setScale(4);
    bar.setMaximum(44100 * 90 / 4);  // 90 s
    bar.setProgress(44100 * 45 / 4);
    char line[160];
    bar.formatLine(line, sizeof line);
    EXPECT_STREQ(line, "[####################....................]  50 %  0:45.0 of 1:30.0");
}
