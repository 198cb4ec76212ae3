#pragma once
// Channel-arrangement records of the VST 2 standard: an arrangement type, a
// channel count and one speaker record per channel. The fixed form holds eight
// speakers; records made by AudioEffectX::allocateArrangement hold exactly
// their channel count, so speakers are reached through speakerAt().

#include <cstdint>

struct AudioEffectSpeaker
{
    static constexpr int32_t kNameSize = 64;

    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kNameSize];
    int32_t type;
    char future[28];
};

struct AudioEffectArrangement
{
    static constexpr int32_t kFixedSpeakers = 8;

    int32_t type;
    int32_t channelCount;
    AudioEffectSpeaker speakers[kFixedSpeakers];
};

static_assert(sizeof(AudioEffectSpeaker) == 112);
static_assert(sizeof(AudioEffectArrangement) == 904);

// Bytes of an arrangement record with room for channels speakers.
constexpr int64_t arrangementSize(int32_t channels)
{
    return 8 + static_cast<int64_t>(channels) * static_cast<int64_t>(sizeof(AudioEffectSpeaker));
}

// Speaker index of the arrangement; the index must lie within the record.
inline AudioEffectSpeaker* speakerAt(AudioEffectArrangement* arrangement, int32_t index)
{
    return arrangement->speakers + index;
}
inline const AudioEffectSpeaker* speakerAt(const AudioEffectArrangement* arrangement, int32_t index)
{
    return arrangement->speakers + index;
}

// False for the types 0 to 6 and 8, true for every other type.
bool speakerArrangementNeedsSurround(int32_t type);

// Sets speaker index's type and name (cut to 63 characters, always
// terminated). Nothing for a null arrangement or an index outside
// 0 ... channelCount - 1.
void setSpeakerTypeAndName(AudioEffectArrangement* arrangement, int32_t index, int32_t type, const char* name);
