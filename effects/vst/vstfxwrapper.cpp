/*
 * Passes the engine's calls on to the wrapped effect and guards it with the busy flag. Operations
 * that suspend the effect hold the flag through Exclusive until they return, while process tries
 * it once and gives it back by hand. Parameter calls do not take the flag, so they may run during
 * a block.
 */
#include "effects/vst/vstfxwrapper.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "effects/vst/audioeffectarrangement.h"

// Acquire on taking and release on giving back make one holder's changes visible to the next. It
// does not nest: a second one on the same thread would spin forever.
class VstFxWrapper::Exclusive
{
public:
    explicit Exclusive(std::atomic<bool>& flag) : busy(flag)
    {
        while (busy.exchange(true, std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~Exclusive() { busy.store(false, std::memory_order_release); }
    Exclusive(const Exclusive&) = delete;
    Exclusive& operator=(const Exclusive&) = delete;

private:
    std::atomic<bool>& busy;
};

VstFxWrapper::VstFxWrapper(AudioEffectX* effect) : wrappedEffect(effect) {}

VstFxWrapper::~VstFxWrapper() = default;

int32_t VstFxWrapper::getParameterCount()
{
    return wrappedEffect->getEffectRecord()->parameterCount;
}

float VstFxWrapper::getParameter(int32_t index)
{
    return wrappedEffect->getParameter(index);
}

void VstFxWrapper::setParameter(int32_t index, float value)
{
    wrappedEffect->setParameter(index, value);
}

void VstFxWrapper::getParameterName(int32_t index, char* text)
{
    wrappedEffect->getParameterName(index, text);
}

void VstFxWrapper::getParameterText(int32_t index, char* text)
{
    wrappedEffect->getParameterText(index, text);
    char unit[40] = "";
    wrappedEffect->getParameterUnit(index, unit);
    // Keeps strnlen and the copy valid even if the effect filled all 40 bytes.
    unit[sizeof unit - 1] = '\0';
    // Within the caller's kTextSize bytes, always terminated.
    const size_t used = strnlen(text, kTextSize - 1);
    // With "2.5" and "s", used is 3 and the unit goes to text[3]. A text that already fills
    // kTextSize - 1 leaves room 0, so the unit is dropped.
    const size_t room = kTextSize - 1 - used;
    const size_t length = std::min(strnlen(unit, sizeof unit), room);
    std::memcpy(text + used, unit, length);
    text[used + length] = '\0';
}

bool VstFxWrapper::setParameterFromText(int32_t index, const char* text)
{
    return wrappedEffect->setParameterFromText(index, text);
}

void VstFxWrapper::setSampleRate(float rate, int32_t maximumBlockSize)
{
    // Done before taking the flag, so blocks are shut out only while the effect itself changes.
    VsEffect::setSampleRate(rate, maximumBlockSize);
    const Exclusive exclusive(busy);
    wrappedEffect->suspend();
    wrappedEffect->setBlockSize(maximumBlockSize);
    wrappedEffect->setSampleRate(rate);
    wrappedEffect->resume();
}

void VstFxWrapper::process(float** channels, int32_t frames, double, double)
{
    if (busy.exchange(true, std::memory_order_acquire))
        return;
    wrappedEffect->processReplace(channels, channels, frames);
    busy.store(false, std::memory_order_release);
}

bool VstFxWrapper::setChannelLayout(int32_t inputLayout, int32_t outputLayout)
{
    // Only the types are filled in: the effect reads nothing else.
    AudioEffectArrangement input{};
    AudioEffectArrangement output{};
    input.type = inputLayout;
    output.type = outputLayout;
    // Released on return, after resume, so no block meets a suspended effect.
    const Exclusive exclusive(busy);
    wrappedEffect->suspend();
    const bool answer = wrappedEffect->setChannelArrangement(&input, &output);
    wrappedEffect->resume();
    return answer;
}

intptr_t silentHostCallback(AudioEffectRecord*, int32_t, int32_t, intptr_t, void*, float)
{
    return 0;
}
