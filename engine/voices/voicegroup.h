#pragma once
// Limits how many voices of one voice group of a program sound at once.
// Nodes come from the engine's VoiceGroupNodePool; the newest is at the
// head. A stolen voice keeps its node until it leaves the group itself.

#include <cstdint>

#include "engine/voices/voicegroupnodepool.h"

class VoiceGroup
{
public:
    enum StealMode : int32_t
    {
        kFirstInFirstOut = 0,
        kLowestAmplitude = 1,
        kLowestAmplitudeKeySplit = 2,
    };

    VoiceGroup(VoiceGroupNodePool* nodePool, int maxVoices);

    // Hands every node back and empties the group; no voice may play then.
    void releaseAll();
    // Null when the node pool is exhausted: the voice then plays outside any
    // group. Past maxVoices one voice of the group is marked stolen and
    // stopped.
    VoiceGroupNode* addVoice(Voice* voice);
    void removeNode(VoiceGroupNode* node);

    VoiceGroupNodePool* nodePool;
    VoiceGroupNode* head = nullptr;
    VoiceGroupNode* tail = nullptr;
    int32_t maxVoices;
    int32_t voiceCount = 0;
    int32_t stealMode = kFirstInFirstOut;
    uint8_t overflow = 0;

private:
    VoiceGroupNode* oldestUnstolen() const;
    VoiceGroupNode* quietestUnstolen() const;
    VoiceGroupNode* quietestWithKeySplit() const;
};
