#pragma once
// UTotalProgressCalculator: one overall position from a step counter and the
// progress of the current step. With n steps, step i done to the share p
// gives (i + p) / n overall.
//
// It watches the step progress value (p is its normalised position) and
// optionally a step source, an integer value whose range is the step count
// and whose position is the current step, and writes the output value's
// normalised position. The output's maximum is n x kStepResolution, so the
// output resolves 1/10000 of a step.
//
// The step count is at least 1 (a count of 0 or less counts as one step);
// the current step stays below it. The calculator holds a reference to each
// value and is a dependent of the two it watches.
//
// Main thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"

class UValue;

class UTotalProgressCalculator : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UTotalProgressCalculator, CmObject)
public:
    static constexpr int32_t kStepResolution = 10000;

    // Step count 1, current step 0.
    explicit UTotalProgressCalculator(UValue* stepProgress = nullptr, UValue* output = nullptr);
    ~UTotalProgressCalculator() override;
    // Holds values and watches them: no copies.
    CmObject* clone() const override { return nullptr; }

    // Exchanges the watched step progress value and the output (either may
    // be null).
    void setValues(UValue* stepProgress, UValue* output);
    // Exchanges the step source (null: none) and takes the count and the
    // step from it at once.
    void setStepSource(UValue* source);
    // n <= 0 counts as 1; the output's maximum becomes n x kStepResolution;
    // the current step goes back to 0.
    void setStepCount(int32_t count);
    // Stores the step, reduced to the last one when past it; answers it.
    int32_t setStep(int32_t step);
    int32_t nextStep() { return setStep(currentStep + 1); }
    void resetStep() { currentStep = 0; }
    // Writes (current + p) / n to the output when both values exist.
    void updateOutput();

    int32_t getStepCount() const { return stepCount; }
    int32_t getCurrentStep() const { return currentStep; }

    // A change of the step progress value rewrites the output; a change of
    // the step source takes its count and step (the output follows at the
    // next change of the step progress). Other subjects are ignored.
    void update(CmObject* subject, int32_t message) override;

private:
    void writeOutput(float stepShare);
    void takeFromSource();

    int32_t stepCount = 1;
    int32_t currentStep = 0;
    CmRef<UValue> stepProgress;
    CmRef<UValue> output;
    CmRef<UValue> stepSource;
};
