// VstSampler: the clipboard it owns and the edit gate that zone commands of
// the program tree hold while they change what the voices walk.

#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"

VstSamplerClipboard* VstSampler::getClipboard()
{
    if (!rootPatch || !samplesPool)
        return nullptr;
    // An engine made again after destroyEngine gets a clipboard of its own.
    if (!clipboard || clipboard->getSamplesPool() != samplesPool.get())
        clipboard = CmRef<VstSamplerClipboard>::adopt(new VstSamplerClipboard(this));
    return clipboard.get();
}

void VstSampler::lockZoneEdits()
{
    if (voices)
        voices->lockZoneEdits();
}

void VstSampler::unlockZoneEdits()
{
    if (voices)
        voices->unlockZoneEdits();
}

bool VstSampler::tryLockZoneEdits()
{
    return !voices || voices->tryLockZoneEdits();
}

void VstSampler::takeUndoSnapshot(VstSamplerPatch* patch)
{
    if (VstSamplerClipboard* board = getClipboard())
        board->copyProgram(patch);
}
