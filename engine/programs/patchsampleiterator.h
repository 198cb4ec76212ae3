#pragma once
// PatchSampleIterator: walks every zone of a patch subtree in post-order: a
// patch's children (each with its whole subtree, in child order) come
// before the patch's own zones, which come in zone order. The walk keeps
// its cursor in the patches' walk fields, so one walk at a time may run
// over a subtree; the tree must not change during it.

#include <cstdint>
#include <vector>

class VstSample;
class VstSamplerPatch;

class PatchSampleIterator
{
public:
    // Clears the walk fields of the subtree and numbers each child within
    // its parent from 1.
    explicit PatchSampleIterator(VstSamplerPatch* root);
    // The next zone, null at the end.
    VstSample* next();
    // Every zone of root's subtree in walk order, gathered in one walk, so
    // the caller may repoint or reopen them (which may walk the tree again)
    // while it goes through the list.
    static std::vector<VstSample*> collect(VstSamplerPatch* root);

private:
    VstSamplerPatch* top;
    VstSamplerPatch* current;

    static void prepare(VstSamplerPatch* patch);
    // The deepest first descendant of patch (patch itself without children).
    static VstSamplerPatch* firstLeaf(VstSamplerPatch* patch);
};
