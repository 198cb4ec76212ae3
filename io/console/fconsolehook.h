#pragma once
// FConsoleHook: a progress receiver that draws on a console, as a bar, a text
// line or a spinner, starting at the cell where the console's cursor stood
// when the hook was made. It does not own its console, which must outlive it.

#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "base/text/fstring.h"
#include "io/progress/iprogressvalue.h"
#include "io/progress/uprogresshook.h"

class FConsole;

class FConsoleHook : public UProgressHook
{
public:
    enum Mode : int32_t
    {
        kBar = 0,       // a bar of full blocks with the percentage over it
        kTextLine = 1,  // "(p %) title text..."
        kSpinner = 2,   // one turning character
    };

    // The progress runs from 0 to 100 until a caller sets another range; the
    // text is empty. Any mode other than the three draws nothing.
    FConsoleHook(FConsole* console, int32_t mode, const char* title);
    ~FConsoleHook() override;

    // Draws when the nesting depth was 0.
    int32_t begin() override;
    // When the depth comes back to 0: the progress at its maximum, the text
    // empty, and a last drawing.
    void end() override;
    // Each takes its value, then draws.
    void setText(const char* text) override;
    void setProgress(int32_t progress) override;
    void advance(int32_t delta) override;

private:
    // The progress: a position kept within minimum..maximum.
    class RangeValue : public IProgressValue
    {
    public:
        RangeValue(int32_t minimum, int32_t maximum) : minimum(minimum), maximum(maximum), value(minimum) {}
        void setProgressMinimum(int32_t newMinimum) override;
        void setProgressMaximum(int32_t newMaximum) override;
        void setProgressPosition(int32_t position) override;
        int32_t getProgressPosition() override { return value; }
        // Numbers only; anything else leaves the value alone.
        void setFromText(const char* text) override;
        int32_t getMaximum() const { return maximum; }
        // The position mapped to 0..1; 0 for an empty range.
        float getNormalized() const;

    private:
        int32_t minimum;
        int32_t maximum;
        int32_t value;
    };

    // The message shown with the progress.
    class TextValue : public IProgressValue
    {
    public:
        void setProgressMinimum(int32_t) override {}
        void setProgressMaximum(int32_t) override {}
        void setProgressPosition(int32_t) override {}
        int32_t getProgressPosition() override { return 0; }
        void setFromText(const char* newText) override { text = newText; }
        const char* getText() const { return text.isEmpty() ? "" : text.text(); }

    private:
        FString text;
    };

    void draw();

    FConsole* console;
    int32_t mode;
    FTypes::Point origin;
    FString title;
    int32_t spinnerStep = 0;
    RangeValue progressValue{0, 100};
    TextValue textValue;
};
