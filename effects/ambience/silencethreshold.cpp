#include "effects/ambience/silencethreshold.h"

#include <bit>

namespace
{
// The bit pattern of 1e-8f: a positive float compares like its pattern, so a
// pattern at or above this one is a magnitude of at least 1e-8.
constexpr uint32_t kThresholdBits = 0x322BCC77u;
static_assert(std::bit_cast<uint32_t>(1e-8f) == kThresholdBits);
}  // namespace

void SilenceThreshold::update(const float* inL, const float* inR, int32_t n)
{
    if (hold == 0)
    {
        timer1 -= static_cast<double>(n) * 1000.0 / (static_cast<double>(fullHoldMs) * sampleRate);
        timer2 -= static_cast<double>(n) * 1000.0 / (static_cast<double>(roomHoldMs) * sampleRate);
    }
    // One OR per sample: the pattern of the loudest sample is not found
    // exactly, but any sample at or above the threshold sets bits at or above
    // the threshold's highest bits, so it always counts as sound.
    uint32_t bits = 0;
    for (int32_t i = 0; i < n; ++i)
        bits |= std::bit_cast<uint32_t>(inL[i]) | std::bit_cast<uint32_t>(inR[i]);
    if ((bits & 0x7FFFFFFFu) >= kThresholdBits)
    {
        timer1 = 1.0;
        timer2 = 1.0;
    }
}

void SilenceThreshold::reset()
{
    timer1 = -1.0;
    timer2 = -1.0;
}
