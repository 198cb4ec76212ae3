/*
 * Combines a step index and the share of the running step into one normalised output. Messages
 * from the two watched values arrive in update: step progress goes straight on to writeOutput,
 * while the step source only adjusts count and step through takeFromSource. After a source change
 * the output is not rewritten until the next progress message or a call of updateOutput.
 */
#include "gui/progress/utotalprogresscalculator.h"

#include <algorithm>
#include <cstdint>

#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(UTotalProgressCalculator, CmObject)

namespace
{

// Exchanges a watched value: the old one loses the watcher and its
// reference, the new one gains both.
void exchangeWatched(CmRef<UValue>& held, UValue* value, CmObject* watcher)
{
    if (held.get() == value)
        return;
    // Unregisters before the assignment below, which may give up the last reference to the old
    // value.
    if (held)
        held->removeDependent(watcher);
    held = CmRef<UValue>::retain(value);
    if (held)
        held->addDependent(watcher);
}

}  // namespace

UTotalProgressCalculator::UTotalProgressCalculator(UValue* stepProgress, UValue* output)
{
    setValues(stepProgress, output);
}

UTotalProgressCalculator::~UTotalProgressCalculator()
{
    // The watched values can outlive this object, so both have to drop it from their dependents.
    setValues(nullptr, nullptr);
    setStepSource(nullptr);
}

void UTotalProgressCalculator::setValues(UValue* newStepProgress, UValue* newOutput)
{
    exchangeWatched(stepProgress, newStepProgress, this);
    output = CmRef<UValue>::retain(newOutput);
}

void UTotalProgressCalculator::setStepSource(UValue* source)
{
    exchangeWatched(stepSource, source, this);
    if (stepSource)
        takeFromSource();
}

void UTotalProgressCalculator::setStepCount(int32_t count)
{
    // The count is at least 1, so writeOutput never divides by zero.
    stepCount = count > 0 ? count : 1;
    // Counts beyond what the output can resolve keep the largest maximum.
    if (output)
        output->setMax(int32_t(std::min<int64_t>(int64_t{stepCount} * kStepResolution, INT32_MAX)));
    currentStep = 0;
}

int32_t UTotalProgressCalculator::setStep(int32_t step)
{
    currentStep = step >= stepCount ? stepCount - 1 : step;
    return currentStep;
}

void UTotalProgressCalculator::updateOutput()
{
    if (stepProgress)
        writeOutput(stepProgress->getNormalized());
}

void UTotalProgressCalculator::writeOutput(float stepShare)
{
    if (output)
        output->setNormalized((float(currentStep) + stepShare) / float(stepCount));
}

// A source of 1 to 5 at 3 gives 4 steps and step 2; with half of that step done, the output
// becomes (2 + 0.5) / 4 = 0.625. At 5 the position 4 is reduced to step 3, the last one.
void UTotalProgressCalculator::takeFromSource()
{
    // 64-bit differences: a range spanning the whole 32-bit space does not
    // wrap.
    const int64_t range = int64_t{stepSource->getMax()} - stepSource->getMin();
    // The count comes before the position because setStepCount puts the step back to 0.
    if (range != stepCount)
        setStepCount(int32_t(std::min<int64_t>(range, INT32_MAX)));
    const int64_t position = int64_t{stepSource->getValue()} - stepSource->getMin();
    if (position != currentStep)
        setStep(position >= stepCount ? stepCount - 1 : int32_t(position));
}

void UTotalProgressCalculator::update(CmObject* subject, int32_t message)
{
    if (message == UValue::kDestroyed)
        return;
    if (subject && subject == stepProgress.get())
        writeOutput(stepProgress->getNormalized());
    else if (subject && subject == stepSource.get())
        takeFromSource();
}
