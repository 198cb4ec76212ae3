#include "engine/zones/keyvelocityrange.h"

#include <algorithm>

namespace
{

int32_t clampMidi(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 127));
}

}  // namespace

void KeyVelocityRange::setAll(int32_t lowKey_, int32_t highKey_, int32_t lowVelocity_, int32_t highVelocity_)
{
    lowKey = lowKey_;
    highKey = highKey_;
    lowVelocity = lowVelocity_;
    highVelocity = highVelocity_;
}

void KeyVelocityRange::setKey(int32_t key)
{
    lowKey = key;
    highKey = key;
}

void KeyVelocityRange::shiftKeys(int32_t delta, int32_t mode)
{
    const int32_t cursor = lowKey;
    // The remainder is taken in 0..11 so that a key of -1 steps like a B.
    const int32_t pitchClass = ((cursor % 12) + 12) % 12;
    switch (mode)
    {
        case kSemitones:
            lowKey = clampMidi(int64_t(lowKey) + delta);
            highKey = clampMidi(int64_t(highKey) + delta);
            break;
        case kNextWhite:
            // E and B have a white neighbour one semitone up.
            setKey(cursor + ((pitchClass == 4 || pitchClass == 11) ? 1 : 2));
            break;
        case kNextBlack:
            // After D sharp and A sharp the next black key is three semitones up.
            setKey(cursor + ((pitchClass == 3 || pitchClass == 10) ? 3 : 2));
            break;
        default:
            break;
    }
}

void KeyVelocityRange::shiftVelocity(int32_t delta)
{
    lowVelocity = clampMidi(int64_t(lowVelocity) + delta);
    highVelocity = clampMidi(int64_t(highVelocity) + delta);
}

bool KeyVelocityRange::overlaps(const KeyVelocityRange& other) const
{
    if (std::max(lowKey, other.lowKey) > std::min(highKey, other.highKey))
        return false;
    return std::max(lowVelocity, other.lowVelocity) <= std::min(highVelocity, other.highVelocity);
}
