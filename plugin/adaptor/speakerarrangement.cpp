/*
 * Builds, frees and copies speaker records held in a single raw block, header first and channel
 * records behind it, so a block made here must be released by the matching free function.
 */
#include "plugin/adaptor/speakerarrangement.h"

#include <new>

SpeakerArrangement* allocateSpeakerArrangement(int32_t channels)
{
    if (channels < 0)
        return nullptr;
    // Two channels take 8 + 2 * 112 = 232 bytes.
    void* block = ::operator new(sizeof(SpeakerArrangement) + size_t(channels) * sizeof(SpeakerProperties));
    auto* arrangement = new (block) SpeakerArrangement;
    arrangement->numChannels = channels;
    new (arrangement->speakers()) SpeakerProperties[size_t(channels)];
    return arrangement;
}

void freeSpeakerArrangement(SpeakerArrangement* arrangement)
{
    // Every part is trivially destructible: the block goes as it came.
    ::operator delete(static_cast<void*>(arrangement));
}

bool copySpeakerArrangement(SpeakerArrangement* to, const SpeakerArrangement* from)
{
    if (!to || !from || from->numChannels < 0 || to->numChannels < from->numChannels)
        return false;
    // The target's count shrinks to the source's, and with it the room later copies see.
    to->type = from->type;
    to->numChannels = from->numChannels;
    for (int32_t channel = 0; channel < from->numChannels; ++channel)
        to->speakers()[channel] = from->speakers()[channel];
    return true;
}
