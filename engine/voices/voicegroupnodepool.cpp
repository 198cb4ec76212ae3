/*
 * Hands out list nodes from one array. Free nodes form a linked list that takeNode pops and
 * returnNode pushes at the head, so the node returned last goes out first. If the array could not
 * be allocated, freeHead stays null and takeNode returns null.
 */
#include "engine/voices/voicegroupnodepool.h"

#include <new>

#include "plugin/memory/countedallocators.h"

VoiceGroupNodePool::VoiceGroupNodePool()
{
    void* block = countedNew(sizeof(VoiceGroupNode) * kAllocatedNodes);
    if (block == nullptr)
        return;
    nodes = new (block) VoiceGroupNode[kAllocatedNodes];
    reset();
}

VoiceGroupNodePool::~VoiceGroupNodePool()
{
    // VoiceGroupNode has no destructor work, so giving back the raw block is enough.
    countedDelete(nodes);
}

void VoiceGroupNodePool::reset()
{
    if (nodes == nullptr)
        return;
    for (int32_t i = 0; i < kUsedNodes; ++i)
    {
        nodes[i] = VoiceGroupNode{};
        nodes[i].next = i + 1 < kUsedNodes ? &nodes[i + 1] : nullptr;
        nodes[i].prev = i > 0 ? &nodes[i - 1] : nullptr;
    }
    freeHead = &nodes[0];
}

VoiceGroupNode* VoiceGroupNodePool::takeNode()
{
    VoiceGroupNode* node = freeHead;
    if (node == nullptr)
        return nullptr;
    freeHead = node->next;
    if (freeHead != nullptr)
        freeHead->prev = nullptr;
    return node;
}

void VoiceGroupNodePool::returnNode(VoiceGroupNode* node)
{
    if (node == nullptr || node == freeHead)
        return;
    node->prev = nullptr;
    node->next = freeHead;
    if (freeHead != nullptr)
        freeHead->prev = node;
    freeHead = node;
}
