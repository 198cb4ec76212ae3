/*
 * Implements the surround test on arrangement types and the bounds-checked labelling of one
 * speaker.
 */
#include "effects/vst/audioeffectarrangement.h"

#include <cstring>

bool speakerArrangementNeedsSurround(int32_t type)
{
    return !((type >= 0 && type <= 6) || type == 8);
}

void setSpeakerTypeAndName(AudioEffectArrangement* arrangement, int32_t index, int32_t type, const char* name)
{
    if (!arrangement || index < 0 || index >= arrangement->channelCount)
        return;
    AudioEffectSpeaker* speaker = speakerAt(arrangement, index);
    speaker->type = type;
    // Clearing first keeps byte 63 zero after a 63-character copy; a null name leaves it empty.
    std::memset(speaker->name, 0, sizeof(speaker->name));
    if (name)
        std::strncpy(speaker->name, name, AudioEffectSpeaker::kNameSize - 1);
}
