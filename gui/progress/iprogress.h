#pragma once
// IProgress: the progress display the host offers to components. A
// component asks the host-class table for an object of this interface and
// drives a progress dialog through it without knowing the GUI toolkit.
//
// A run: start (kind, title, cancel flag), any number of updates, show,
// finish; then a new run may start. Every operation answers a result code:
// kResultOk, kResultFalse (the request does not apply to this kind),
// kWrongState (a run is under way, the program is quitting, or the dialog
// went away), kNotInitialized (no run started). The caller learns of a
// cancellation through the byte it passed to start, which the dialog sets.
//
// Texts are copied up to kMaxTextLength bytes.
//
// Main thread only.

#include <cstdint>

#include "base/object/funknown.h"

class IProgress : public FUnknown
{
public:
    enum Kind : int32_t
    {
        kTimeLine = 1,       // one bar and the estimated time remaining
        kTwoBars = 2,        // a step bar below the detail bar
        kIndeterminate = 3,  // one bar without a position
    };
    static constexpr int32_t kMaxTextLength = 1023;

    virtual int32_t start(int32_t kind, const char* title, bool* cancelFlag) = 0;
    // The step bar with two bars, else the only bar.
    virtual int32_t setMinimum(int32_t minimum) = 0;
    virtual int32_t setMaximum(int32_t maximum) = 0;
    virtual int32_t setProgress(int32_t position) = 0;
    // The step line with two bars, else the message line.
    virtual int32_t setText(const char* text) = 0;
    // The upper bar and line; kResultFalse without two bars.
    virtual int32_t setDetailMaximum(int32_t maximum) = 0;
    // The upper bar (the only bar without two bars) moves by delta.
    virtual int32_t advanceDetail(int32_t delta) = 0;
    virtual int32_t setDetailText(const char* text) = 0;
    virtual int32_t show() = 0;
    virtual int32_t finish() = 0;

    static const FUID iid;

protected:
    ~IProgress() = default;
};
