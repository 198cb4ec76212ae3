#include "product/piano/vlpianosound.h"

#include <algorithm>
#include <cstdio>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "io/attributes/fattributes.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/vellor.h"

namespace
{

// The zone parameter a layer's level sets.
constexpr int32_t kPianoLayerDcaAmount = 2;

VstSamplerPatch* pianoSoundProgram(Vellor& piano)
{
    VstSamplerPatch* program = piano.getCurrentPatch();
    return program ? program : piano.getProgramPatch(0);
}

// The program cleared to an empty default, away from any block.
VstSamplerPatch* emptiedPianoSoundProgram(Vellor& piano)
{
    VstSamplerPatch* program = pianoSoundProgram(piano);
    VstSamplerVoices* voices = piano.getVoices();
    if (!program || !voices)
        return nullptr;
    VstSamplerVoices::EditScope gate(*voices);
    program->clear(false);
    return program;
}

}  // namespace

VlSoundParams VlSoundParams::economy()
{
    VlSoundParams params;
    params.quality = 0.95f;
    std::fill(std::begin(params.active), std::end(params.active), false);
    return params;
}

bool VlSoundParams::writeToAttributes(FAttributes& attributes) const
{
    for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
    {
        attributes.appendFloatListValue("value", levels[layer]);
        attributes.appendIntListValue("active", active[layer] ? 1 : 0);
    }
    attributes.setFloat("quality", quality);
    attributes.setInt32("voice", voiceCount);
    return true;
}

bool VlSoundParams::readFromAttributes(FAttributes& attributes)
{
    attributes.resetListCursor("value");
    attributes.resetListCursor("active");
    // A list shorter than five leaves the rest at the defaults; the cursor
    // is not allowed to wrap round to the first element again.
    const int32_t levelCount = attributes.getListCount("value");
    const int32_t flagCount = attributes.getListCount("active");
    for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
    {
        double level = 0.5;
        if (layer >= levelCount || !attributes.getNextFloatListValue("value", &level))
            level = 0.5;
        levels[layer] = std::clamp(float(level), 0.0f, 1.0f);
        int64_t flag = 0;
        if (layer >= flagCount || !attributes.getNextIntListValue("active", &flag))
            flag = 0;
        active[layer] = flag != 0;
    }
    attributes.getFloat("quality", &quality);
    attributes.getInt32("voice", &voiceCount);
    return true;
}

namespace piano
{

float layerAmount(int32_t layer, float level)
{
    switch (std::clamp(layer, 0, kLayerCount - 1))
    {
        case 0:
            return 0.6f * level + 0.2f;
        case 4:
            return level >= 0.5f ? 0.6f * level + 0.2f : 0.9f * level + 0.05f;
        default:
            return level;
    }
}

std::string makeSoundPath(int32_t model, int32_t character)
{
    if (model < 0 || model >= kModelCount || character < 0 || character >= kCharacterCount)
        return {};
    char text[128];
    std::snprintf(text, sizeof text, "archive://%s/%s.fxp", kModelArchiveIds[model], kCharacterNames[character]);
    return text;
}

bool loadSound(Vellor& piano, const char* url)
{
    VstSamplerPatch* program = emptiedPianoSoundProgram(piano);
    if (!program || !url || !*url)
        return false;
    const VstPath path(url);
    const bool loaded = path.exists() && piano.loadProgramFile(path, program, false);
    if (!loaded)
        emptiedPianoSoundProgram(piano);
    piano.applyVelocityCurve();
    return loaded;
}

bool loadSoundChunk(Vellor& piano, const void* data, uint32_t size)
{
    VstSamplerPatch* program = emptiedPianoSoundProgram(piano);
    if (!program || !data || size == 0)
        return false;
    CmRef<VstMemoryStream> stream =
        CmRef<VstMemoryStream>::adopt(new VstMemoryStream(const_cast<void*>(data), int64_t(size)));
    if (!stream)
        return false;
    stream->setSwapBytes(1);
    const bool loaded = piano.readProgramChunk(stream.get(), program, false);
    if (!loaded)
        emptiedPianoSoundProgram(piano);
    piano.applyVelocityCurve();
    return loaded;
}

void applySoundParams(Vellor& piano, const VlSoundParams& params, int32_t mode, bool restoring)
{
    VstSamplerPatch* program = pianoSoundProgram(piano);
    VstSamplerVoices* voices = piano.getVoices();
    if (program && voices)
    {
        for (int32_t layer = 0; layer < kLayerCount; ++layer)
        {
            VstSamplerPatch* part = program->findChildByName(kLayerNames[layer]);
            if (!part)
                continue;
            const bool active = params.active[layer];
            {
                VstSamplerVoices::EditScope gate(*voices);
                part->setSamplesMuted(!active, false);
            }
            piano.setProgramParameter(part, kPianoLayerDcaAmount, layerAmount(layer, params.levels[layer]));
            if (active)
                part->openSampleFiles(!restoring, false);
            else
                part->closeSampleFiles(false, true);
        }
    }
    piano.setInterpolation(mode == 0 ? 1 : 0);
}

}  // namespace piano
