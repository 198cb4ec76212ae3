#pragma once
// The fixed supply of voice-group list nodes shared by every group of the
// engine: 512 usable nodes, so joining a group never allocates.

#include <cstdint>

class Voice;

struct VoiceGroupNode
{
    Voice* voice = nullptr;
    VoiceGroupNode* next = nullptr;
    VoiceGroupNode* prev = nullptr;
    uint8_t stolen = 0;
};

class VoiceGroupNodePool
{
public:
    static constexpr int32_t kUsedNodes = 512;
    // Two spare nodes past the used ones are allocated and never handed out.
    static constexpr int32_t kAllocatedNodes = 514;

    VoiceGroupNodePool();
    ~VoiceGroupNodePool();
    VoiceGroupNodePool(const VoiceGroupNodePool&) = delete;
    VoiceGroupNodePool& operator=(const VoiceGroupNodePool&) = delete;

    // Relinks all used nodes into the free list in order; no voice may be in
    // a group then.
    void reset();
    // Null when every node is taken (or the array could not be allocated).
    VoiceGroupNode* takeNode();
    void returnNode(VoiceGroupNode* node);

    VoiceGroupNode* nodes = nullptr;
    VoiceGroupNode* freeHead = nullptr;
    // Keys at or above splitKey are treble for the key-split steal mode.
    int16_t splitKey = 60;
    int16_t minBassVoices = 3;
};
