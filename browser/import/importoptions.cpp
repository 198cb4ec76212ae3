#include "browser/import/importoptions.h"

#include <string>

#include "base/text/fstring.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "plugin/util/notenames.h"

CM_DEFINE_CLASS(ImportOptions, CmObject)

ImportOptions::ImportOptions(IVstSampler* sampler) : range(36, 36, 0, 127), sampler(sampler) {}

VstSamplerPatch* ImportOptions::getTargetProgram() const
{
    if (target)
        return target;
    // Only the engine's sampler keeps a current program.
    auto* engine = dynamic_cast<VstSampler*>(sampler);
    VstSamplerPatch* current = engine ? engine->getCurrentPatch() : nullptr;
    if (!current || current->acceptsZones())
        return current;
    // A program laid out in folders keeps its zones in them: the first
    // folder below that takes zones; else the current program itself, unless
    // it is full, where every imported zone would be lost.
    if (VstSamplerPatch* folder = current->findChildAcceptingZones())
        return folder;
    return current->getSampleCount() < VstSamplerPatch::kMaxSamples ? current : nullptr;
}

const char* ImportOptions::getModeName(int32_t mode)
{
    switch (mode)
    {
        case kMapChromatic:
            return "Map chromatic";
        case kMapOnWhiteKeys:
            return "Map on white keys";
        case kMapOnBlackKeys:
            return "Map on black keys";
        case kMapOverlapping:
            return "Map overlapping";
        case kMapVelocity:
            return "Map velocity";
        default:
            return "";
    }
}

void ImportOptions::describe(FString& text) const
{
    char note[16] = {};
    const int32_t key = range.lowKey();
    formatNoteName(key, note);
    std::string out = "Key: " + std::string(note) + " (" + std::to_string(key) + ")\n" + getModeName(mappingMode);
    if (keysPerSample >= 2)
        out += ", " + std::to_string(keysPerSample) + " keys per sample";
    text = out.c_str();
}
