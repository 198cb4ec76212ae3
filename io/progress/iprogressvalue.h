#pragma once
// IProgressValue: what a progress receiver needs of a value to show progress
// or a message. The I/O layer may not include the GUI, whose observable
// values implement this interface; any other owner (a console, a test) may
// implement it too. Positions are absolute values, not deltas.

#include <cstdint>

class IProgressValue
{
public:
    virtual void setProgressMinimum(int32_t minimum) = 0;
    virtual void setProgressMaximum(int32_t maximum) = 0;
    virtual void setProgressPosition(int32_t value) = 0;
    virtual int32_t getProgressPosition() = 0;
    // Takes the text through the value's own text conversion.
    virtual void setFromText(const char* text) = 0;

protected:
    ~IProgressValue() = default;
};
