/*
 * Forwards progress calls to a target hook and answers with fixed neutral values when there is
 * none. The local hook changes only how absolute progress is passed here: it adds its base on the
 * way in and takes it off on the way out.
 */
#include "io/resources/uprogressproxyhook.h"

bool UProgressProxyHook::isActive()
{
    return target && target->isActive();
}

bool UProgressProxyHook::isCanceled()
{
    return target && target->isCanceled();
}

int32_t UProgressProxyHook::begin()
{
    return target ? target->begin() : 0;
}

void UProgressProxyHook::end()
{
    if (target)
        target->end();
}

void UProgressProxyHook::setText(const char* text)
{
    if (target)
        target->setText(text);
}

void UProgressProxyHook::setCancelFlag(bool* flag)
{
    if (target)
        target->setCancelFlag(flag);
}

bool* UProgressProxyHook::getCancelFlag()
{
    return target ? target->getCancelFlag() : nullptr;
}

void UProgressProxyHook::setMinimum(int32_t minimum)
{
    if (target)
        target->setMinimum(minimum);
}

void UProgressProxyHook::setMaximum(int32_t maximum)
{
    if (target)
        target->setMaximum(maximum);
}

void UProgressProxyHook::setProgress(int32_t progress)
{
    if (target)
        target->setProgress(progress);
}

int32_t UProgressProxyHook::getProgress()
{
    return target ? target->getProgress() : 0;
}

void UProgressProxyHook::advance(int32_t delta)
{
    // A relative step needs no base, so the local hook inherits this unchanged.
    if (target)
        target->advance(delta);
}

void UProgressProxyHook::setIndeterminate(bool state)
{
    if (target)
        target->setIndeterminate(state);
}

bool UProgressProxyHook::isIndeterminate()
{
    return target && target->isIndeterminate();
}

int32_t UProgressProxyHook::getScale()
{
    // 1 and not 0, because callers divide byte counts by the scale.
    return target ? target->getScale() : 1;
}

void UFileArchiveLocalHook::setProgress(int32_t progress)
{
    // With base 300, a step's progress of 20 shows as 320 in the target, and getProgress() gives
    // 20 again.
    UProgressProxyHook::setProgress(progress + base);
}

int32_t UFileArchiveLocalHook::getProgress()
{
    return UProgressProxyHook::getProgress() - base;
}
