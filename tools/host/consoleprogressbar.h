#pragma once
// ConsoleProgressBar: a progress hook that draws one line of ASCII on a
// terminal, redrawn in place: a bar, the percentage and the audio rendered
// so far, "[##########..........]  50 %  0:01.0 of 0:02.0". It redraws at
// most ten times a second, and always when the work is complete; end()
// finishes the line.
//
// Progress counts frames (divided by the scale when they pass 32 bits); the
// rate turns them into time.

#include <cstdint>
#include <functional>

#include "io/progress/uprogresshook.h"

class ConsoleProgressBar : public UProgressHook
{
public:
    static constexpr int32_t kBarWidth = 40;
    static constexpr double kRedrawInterval = 0.1;  // seconds

    // fd: where the line goes. clock: seconds on a steady clock (tests give
    // their own).
    ConsoleProgressBar(int fd, double rate, std::function<double()> clock = {});

    int32_t begin() override;
    void end() override;
    void setMinimum(int32_t value) override { minimum = value; }
    void setMaximum(int32_t value) override { maximum = value; }
    void setProgress(int32_t value) override;
    int32_t getProgress() override { return progress; }
    void advance(int32_t delta) override { setProgress(progress + delta); }

    // The line for the current state, without the carriage return.
    void formatLine(char* text, size_t size);

private:
    void draw();

    int fd;
    double rate;
    std::function<double()> clock;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t progress = 0;
    double lastDraw = -1.0;
    bool drawnComplete = false;
};
