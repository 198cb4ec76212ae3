#pragma once
// IProgressVST: what the editor's long operations (loading and importing
// samples and programs, repairing program files, building banks) report
// their progress to: a range and a position, a message line, and on windows
// with a second bar the steps of a multi-step task; and whether the user
// cancelled. The step operations do nothing unless an implementation has a
// step bar.

#include <cstdint>

class IProgressVST
{
public:
    virtual ~IProgressVST() = default;

    virtual void setMinimum(int32_t minimum) = 0;
    virtual void setMaximum(int32_t maximum) = 0;
    virtual void setProgress(int32_t position) = 0;
    virtual int32_t getStep() = 0;
    virtual void setText(const char* text) = 0;
    virtual void setStepMinimum(int32_t) {}
    virtual void setStepMaximum(int32_t) {}
    virtual void setStep(int32_t) {}
    virtual void setStepText(const char*) {}
    virtual bool isCancelled() = 0;
};
