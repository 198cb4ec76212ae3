/*
 * Keeps the state a long operation reports and passes each change on to whichever progress or text
 * value is attached. Minimum, maximum and position live in the attached value and are not cached
 * here, so getProgress and advance read the position back from it. Cancelling works through a flag
 * the operation owns: the hook only points at it, and both sides see the same byte.
 */
#include "io/progress/uprogresshook.h"

#include <cstdint>
#include <limits>

#include "io/progress/iprogressvalue.h"

bool UProgressHook::isActive()
{
    return beginCount > 0;
}

// Reads the flag afresh on each call, so a cancel made between two units of work is seen at the
// next test.
bool UProgressHook::isCanceled()
{
    return cancelFlag && *cancelFlag;
}

int32_t UProgressHook::begin()
{
    ++beginCount;
    return 0;
}

void UProgressHook::end()
{
    --beginCount;
}

void UProgressHook::setText(const char* text)
{
    if (textValue)
        textValue->setFromText(text ? text : "");
}

void UProgressHook::setCancelFlag(bool* flag)
{
    cancelFlag = flag;
}

bool* UProgressHook::getCancelFlag()
{
    return cancelFlag;
}

void UProgressHook::setMinimum(int32_t minimum)
{
    if (progressValue)
        progressValue->setProgressMinimum(minimum);
}

void UProgressHook::setMaximum(int32_t maximum)
{
    if (progressValue)
        progressValue->setProgressMaximum(maximum);
}

void UProgressHook::setProgress(int32_t progress)
{
    if (progressValue)
        progressValue->setProgressPosition(progress);
}

int32_t UProgressHook::getProgress()
{
    return progressValue ? progressValue->getProgressPosition() : 0;
}

void UProgressHook::advance(int32_t delta)
{
    if (!progressValue)
        return;
    // Saturates instead of wrapping past the 32-bit range.
    const int64_t sum = int64_t{progressValue->getProgressPosition()} + delta;
    // Example: at position 2147483600 a delta of 100 sums to 2147483700 in 64 bits and is stored
    // as 2147483647.
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    progressValue->setProgressPosition(static_cast<int32_t>(sum < kLow ? kLow : sum > kHigh ? kHigh : sum));
}

void UProgressHook::setIndeterminate(bool state)
{
    indeterminate = state;
}

bool UProgressHook::isIndeterminate()
{
    return indeterminate;
}

int32_t UProgressHook::getScale()
{
    return scale;
}

void UProgressHook::cancel()
{
    if (cancelFlag)
        *cancelFlag = true;
}
