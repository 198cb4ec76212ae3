/*
 * Forwards the engine's calls to one algorithm, translating exposed positions to slots through a
 * map built in the constructor. Tempo takes its own path: process compares it with the stored one,
 * and handTempo converts it to beats per sample. setSampleRate belongs before the first process,
 * since it prepares the algorithm for its rate.
 */
#include "effects/fx/fxwrapper.h"

#include <cmath>
#include <cstring>

#include "effects/fx/fxfactory.h"

static_assert(FX::kTextSize == VsEffect::kTextSize, "FX texts go into VsEffect buffers");

FXWrapper::FXWrapper(FX* fx) : wrappedFX(fx)
{
    for (int8_t& slot : paramMap)
        slot = -1;
    char text[FX::kTextSize];
    for (int32_t slot = 0; slot < FX::kFXParamCount; ++slot)
    {
        // Cleared each time, since an unnamed slot may leave the buffer untouched. With names on
        // slots 0, 2 and 3 only, the map starts 0, 2, 3 and position 1 means slot 2.
        std::memset(text, 0, sizeof(text));
        wrappedFX->getParameterName(slot, text);
        if (text[0] != '\0')
            paramMap[paramCount++] = static_cast<int8_t>(slot);
    }
}

FXWrapper::~FXWrapper() = default;

VsEffect* FXWrapper::create(const VsEffectRegistry::Entry* entry)
{
    if (entry == nullptr)
        return nullptr;
    FX* fx = createEffect(entry->id, nullptr, nullptr);
    return fx == nullptr ? nullptr : new FXWrapper(fx);
}

int32_t FXWrapper::slotOf(int32_t index) const
{
    if (index < 0 || index >= paramCount)
        return -1;
    return paramMap[index];
}

int32_t FXWrapper::getParameterCount()
{
    return paramCount;
}

float FXWrapper::getParameter(int32_t index)
{
    const int32_t slot = slotOf(index);
    return slot < 0 ? 0.0f : wrappedFX->getParameter(slot);
}

void FXWrapper::setParameter(int32_t index, float value)
{
    const int32_t slot = slotOf(index);
    if (slot >= 0)
        wrappedFX->setParameter(slot, value);
}

void FXWrapper::getParameterName(int32_t index, char* text)
{
    const int32_t slot = slotOf(index);
    if (slot >= 0)
        wrappedFX->getParameterName(slot, text);
}

void FXWrapper::getParameterText(int32_t index, char* text)
{
    const int32_t slot = slotOf(index);
    if (slot >= 0)
        wrappedFX->getParameterDisplay(slot, text);
}

void FXWrapper::handTempo(double tempo)
{
    // At 120 beats per minute and 48000 Hz this is 120 / 2880000, one beat per 24000 samples.
    const double beatsPerSample = sampleRate > 0.0f ? tempo / (60.0 * sampleRate) : 0.0;
    wrappedFX->setTempo(static_cast<float>(tempo), static_cast<float>(beatsPerSample));
}

void FXWrapper::setSampleRate(float rate, int32_t maximumBlockSize)
{
    VsEffect::setSampleRate(rate, maximumBlockSize);
    wrappedFX->setSampleRate(rate);
    // Beats per sample depend on the rate, and process would not hand on an unchanged tempo.
    handTempo(hostTempo);
}

void FXWrapper::process(float** channels, int32_t frames, double tempo, double position)
{
    if (std::isfinite(tempo) && tempo > 0.0 && tempo != hostTempo)
    {
        handTempo(tempo);
        hostTempo = tempo;
    }
    wrappedFX->process(channels, frames, position);
}
