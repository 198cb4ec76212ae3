/*
 * Walks a patch tree without a stack: the constructor stores in each child the index of its next
 * sibling and zeroes the zone cursors, and next steers by these fields alone. Since they lie in
 * the patches, a second walk over the same subtree resets the first one's place.
 */
#include "engine/programs/patchsampleiterator.h"

#include "engine/programs/vstsamplerpatch.h"

PatchSampleIterator::PatchSampleIterator(VstSamplerPatch* root) : top(root), current(nullptr)
{
    if (!top)
        return;
    prepare(top);
    current = firstLeaf(top);
}

void PatchSampleIterator::prepare(VstSamplerPatch* patch)
{
    patch->walkSampleIndex = 0;
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
    {
        VstSamplerPatch* child = patch->getChild(k);
        // Child 0 gets 1, so the parent's getChild(1) is its next sibling.
        child->walkChildIndex = k + 1;
        prepare(child);
    }
}

VstSamplerPatch* PatchSampleIterator::firstLeaf(VstSamplerPatch* patch)
{
    while (patch->getChildCount() > 0)
        patch = patch->getChild(0);
    return patch;
}

VstSample* PatchSampleIterator::next()
{
    while (current)
    {
        if (current->walkSampleIndex < current->getSampleCount())
            return current->getSample(current->walkSampleIndex++);
        // The top may have a parent and siblings of its own; stopping here keeps the walk inside
        // the subtree.
        if (current == top)
        {
            current = nullptr;
            break;
        }
        // Done with this patch: its next sibling's subtree, else the parent.
        VstSamplerPatch* parent = current->getParent();
        // After the last child this index equals the child count, and getChild has to answer null
        // there for the walk to climb to the parent.
        VstSamplerPatch* sibling = parent ? parent->getChild(current->walkChildIndex) : nullptr;
        current = sibling ? firstLeaf(sibling) : parent;
    }
    return nullptr;
}

std::vector<VstSample*> PatchSampleIterator::collect(VstSamplerPatch* root)
{
    std::vector<VstSample*> zones;
    PatchSampleIterator walk(root);
    while (VstSample* zone = walk.next())
        zones.push_back(zone);
    return zones;
}
