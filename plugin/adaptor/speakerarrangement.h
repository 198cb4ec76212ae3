#pragma once
// The speaker-arrangement record that CPlugIn carries: a header
// of type and channel count followed by one record per channel, in one block.
// Nothing in the system fills one; the adaptor releases its own when present.

#include <cstdint>
#include <memory>

struct SpeakerProperties
{
    float azimuth = 0.0f;
    float elevation = 0.0f;
    float radius = 0.0f;
    float reserved = 0.0f;
    char name[64] = {};
    int32_t type = 0;
    char future[28] = {};
};
static_assert(sizeof(SpeakerProperties) == 112, "SpeakerProperties is laid out as the VST 2 record");

struct SpeakerArrangement
{
    int32_t type = 0;
    int32_t numChannels = 0;

    // The numChannels records that follow the header in the same block.
    SpeakerProperties* speakers() { return reinterpret_cast<SpeakerProperties*>(this + 1); }
    const SpeakerProperties* speakers() const { return reinterpret_cast<const SpeakerProperties*>(this + 1); }
};
static_assert(sizeof(SpeakerArrangement) == 8 && alignof(SpeakerProperties) <= 8);

// A new arrangement for channels channels, every field zero except the
// channel count; null for a negative count.
SpeakerArrangement* allocateSpeakerArrangement(int32_t channels);
// Frees an arrangement made by allocateSpeakerArrangement; null is ignored.
void freeSpeakerArrangement(SpeakerArrangement* arrangement);
// Copies type, channel count and every channel record of from into to.
// False, to unchanged, when either is null or to has fewer channels than
// from (to's channel count is its room).
bool copySpeakerArrangement(SpeakerArrangement* to, const SpeakerArrangement* from);

struct SpeakerArrangementDeleter
{
    void operator()(SpeakerArrangement* arrangement) const { freeSpeakerArrangement(arrangement); }
};
using SpeakerArrangementPtr = std::unique_ptr<SpeakerArrangement, SpeakerArrangementDeleter>;
