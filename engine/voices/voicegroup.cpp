/*
 * Tracks a group's voices in a doubly linked list, newest at the head and oldest at the tail,
 * using nodes borrowed from a pool. Adding beyond maxVoices marks an older node as stolen and
 * stops its voice. The mark keeps later picks off that voice while its node is still linked, and
 * voiceCount includes such nodes until they are removed.
 */
#include "engine/voices/voicegroup.h"

#include "engine/voices/voice.h"

VoiceGroup::VoiceGroup(VoiceGroupNodePool* nodePool, int maxVoices) : nodePool(nodePool), maxVoices(maxVoices) {}

void VoiceGroup::releaseAll()
{
    VoiceGroupNode* node = head;
    while (node != nullptr)
    {
        // Read before the node goes back, since the pool owns its links afterwards.
        VoiceGroupNode* following = node->next;
        nodePool->returnNode(node);
        node = following;
    }
    head = nullptr;
    tail = nullptr;
    voiceCount = 0;
}

VoiceGroupNode* VoiceGroup::oldestUnstolen() const
{
    for (VoiceGroupNode* node = tail; node != nullptr; node = node->prev)
        if (!node->stolen)
            return node;
    return nullptr;
}

VoiceGroupNode* VoiceGroup::quietestUnstolen() const
{
    // The oldest voice sets the level to beat, and the comparison is strict, so the tail itself is
    // never returned. From head to tail, levels 0.5, 0.2, 0.4 pick 0.2, while 0.5, 0.6, 0.4 give
    // null and addVoice falls back to the oldest unstolen node.
    double reference = tail != nullptr && tail->voice != nullptr ? tail->voice->level : 100000.0;
    VoiceGroupNode* candidate = nullptr;
    for (VoiceGroupNode* node = head; node != nullptr; node = node->next)
    {
        if (node->stolen || node->voice == nullptr)
            continue;
        if (node->voice->level < reference)
        {
            reference = node->voice->level;
            candidate = node;
        }
    }
    return candidate;
}

VoiceGroupNode* VoiceGroup::quietestWithKeySplit() const
{
    double bassLevel = 1000000.0;
    double trebleLevel = 1000000.0;
    VoiceGroupNode* bass = nullptr;
    VoiceGroupNode* treble = nullptr;
    int32_t bassCount = 0;
    for (VoiceGroupNode* node = head; node != nullptr; node = node->next)
    {
        if (node->stolen || node->voice == nullptr)
            continue;
        const double level = node->voice->level;
        if (node->voice->key >= nodePool->splitKey)
        {
            if (level < trebleLevel)
            {
                trebleLevel = level;
                treble = node;
            }
        }
        else
        {
            ++bassCount;
            if (level < bassLevel)
            {
                bassLevel = level;
                bass = node;
            }
        }
    }
    // A side without candidates keeps its level of 1000000, so the other side wins. If bass is
    // quieter, say 0.2 against 0.5, it is taken only when more than minBassVoices bass voices
    // remain; otherwise the treble voice goes, if there is one.
    if (bassLevel > trebleLevel)
        return treble;
    // Keep a few bass voices sounding: they carry the harmony.
    if (bassCount > nodePool->minBassVoices)
        return bass;
    return treble != nullptr ? treble : bass;
}

VoiceGroupNode* VoiceGroup::addVoice(Voice* voice)
{
    // A group made before its program joined a sampler has no node pool:
    // the voice plays ungrouped, as when the pool runs out of nodes.
    if (nodePool == nullptr)
        return nullptr;
    VoiceGroupNode* node = nodePool->takeNode();
    if (node == nullptr)
        return nullptr;
    node->next = nullptr;
    node->prev = nullptr;
    node->stolen = 0;
    node->voice = voice;
    if (head == nullptr)
    {
        head = node;
        tail = node;
        voiceCount = 1;
        return node;
    }
    // The new node is not linked yet, so the searches below cannot pick it.
    if (++voiceCount > maxVoices)
    {
        overflow = 1;
        VoiceGroupNode* chosen = nullptr;
        if (stealMode == kLowestAmplitude)
            chosen = quietestUnstolen();
        else if (stealMode >= kLowestAmplitudeKeySplit)
            chosen = quietestWithKeySplit();
        if (chosen == nullptr)
            chosen = oldestUnstolen();
        if (chosen != nullptr)
        {
            chosen->stolen = 1;
            if (chosen->voice != voice && chosen->voice != nullptr)
                chosen->voice->stop();
        }
    }
    node->next = head;
    head->prev = node;
    head = node;
    return node;
}

void VoiceGroup::removeNode(VoiceGroupNode* node)
{
    if (node == nullptr)
        return;
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    else
        tail = node->prev;
    // The voice itself is not touched; only its place in the group ends here.
    --voiceCount;
    nodePool->returnNode(node);
}
