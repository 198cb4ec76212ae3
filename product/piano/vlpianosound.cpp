/*
 * Moves the piano's chosen sound between stored attributes, sound files or memory chunks, and the
 * sampler's current program. A sound arrives either by a path built from model and character or as
 * the chunk bytes found in saved settings. Both loaders clear the current program under the voice
 * pool's gate, fill it and then re-apply the velocity curve. Layer shaping comes after a load,
 * because the layers are looked up by name in whatever program is current at that moment. Saving
 * runs the other way, writing the indices and both modes' settings first and the program chunk
 * last.
 */
#include "product/piano/vlpianosound.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/object/cmref.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "base/attributes/fattributes.h"
#include "base/text/fstring.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/vellor.h"

CM_DEFINE_CLASS(VlSoundParams, CmObject)

namespace
{

VstSamplerPatch* pianoSoundProgram(Vellor& piano)
{
    // Falls back to program 0 when no patch is current. The result can still be null, so callers
    // test it.
    VstSamplerPatch* program = piano.getCurrentPatch();
    return program ? program : piano.getProgramPatch(0);
}

// Whether the engine's reader takes the chunk: read into a program of its
// own, as a program duplicate is, so the current program is not touched.
bool isReadablePianoChunk(Vellor& piano, const void* data, uint32_t size)
{
    CmRef<VstMemoryStream> stream =
        CmRef<VstMemoryStream>::adopt(new VstMemoryStream(const_cast<void*>(data), int64_t(size)));
    CmRef<VstSamplerPatch> scratch = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&piano, nullptr, nullptr));
    if (!stream || !scratch)
        return false;
    // Must match the setting writeSoundSettings uses when it writes the chunk, and the one
    // loadSoundChunk uses for the real read; otherwise multi-byte fields are read in a different
    // byte order from the one they were saved in.
    stream->setSwapBytes(1);
    // The reader ends by telling the sampler of the changed program, which
    // updates what the audio thread reads of the effects.
    ZoneEditGuard gate(piano.getVoices());
    // The flag brackets this one trial read; a return added between the two calls would leave it
    // set on the piano.
    piano.setReadingProgramChunk(true);
    const bool readable = scratch->readChunk(stream.get());
    piano.setReadingProgramChunk(false);
    return readable;
}

}  // namespace

VlSoundParams VlSoundParams::economy()
{
    // Starts from the field defaults, so the voice count stays 16 and the levels stay 0.5.
    VlSoundParams params;
    params.quality = 0.95f;
    std::fill(std::begin(params.active), std::end(params.active), false);
    return params;
}

bool VlSoundParams::writeToAttributes(FAttributes& attributes)
{
    // Values are appended, so the lists should be empty beforehand: a second write into the same
    // attributes would give ten entries, and the reader would take the first five, the old ones.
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
        // Stored levels 0.2, 1.4, 0.7 come out as 0.2, 1.0, 0.7, 0.5, 0.5: the second is clamped
        // and the last two are defaults.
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
            // The two slopes meet at level 0.5, where both give 0.5, so the amount does not jump
            // there. Level 0 gives 0.05, 0.25 gives 0.275 and 1 gives 0.8.
            return level >= 0.5f ? 0.6f * level + 0.2f : 0.9f * level + 0.05f;
        default:
            return level;
    }
}

std::string makeSoundPath(int32_t model, int32_t character)
{
    if (model < 0 || model >= kModelCount || character < 0 || character >= kCharacterCount)
        return {};
    // snprintf cuts a longer text instead of overrunning, so the buffer must have room for the
    // scheme, the longest id and name, and the extension.
    char text[128];
    std::snprintf(text, sizeof text, "archive://%s/%s.fxp", kModelArchiveIds[model], kCharacterNames[character]);
    return text;
}

bool loadSound(Vellor& piano, const char* url)
{
    VstSamplerPatch* program = pianoSoundProgram(piano);
    if (!program || !piano.getVoices())
        return false;
    bool loaded = false;
    {
        ZoneEditGuard gate(piano.getVoices());
        // Cleared before the url is looked at, so a null, empty or nonexistent path also ends with
        // an empty program.
        program->clear(false);
        if (url && *url)
        {
            const VstPath path(url);
            loaded = path.exists() && piano.loadProgramFile(path, program, false);
        }
        // Drops whatever a read that failed part way left behind.
        if (!loaded)
            program->clear(false);
    }
    // The plug-in's id follows the content archive the sound came from.
    FString token;
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    // A true loaded implies a non-null url, which is why the path can be built from it here
    // without another test.
    if (loaded && fileSystem && fileSystem->resolveArchiveUrl(VstPath(url), nullptr, nullptr, &token))
    {
        Vexora::setCurrentContentArchive(token.text());
        piano.followContentArchive();
    }
    // Runs after a failed load too, and outside the gate's scope.
    piano.applyVelocityCurve();
    return loaded;
}

bool loadSoundChunk(Vellor& piano, const void* data, uint32_t size)
{
    VstSamplerPatch* program = pianoSoundProgram(piano);
    // The trial read has to come before the clear below; that order is what lets a refused chunk
    // leave the current sound in place.
    if (!program || !piano.getVoices() || !data || size == 0 || !isReadablePianoChunk(piano, data, size))
        return false;
    // The trial read used its own stream, so this one starts at the first byte again.
    CmRef<VstMemoryStream> stream =
        CmRef<VstMemoryStream>::adopt(new VstMemoryStream(const_cast<void*>(data), int64_t(size)));
    if (!stream)
        return false;
    stream->setSwapBytes(1);
    bool loaded = false;
    {
        ZoneEditGuard gate(piano.getVoices());
        program->clear(false);
        loaded = piano.readProgramChunk(stream.get(), program, false);
        if (!loaded)
            program->clear(false);
    }
    piano.applyVelocityCurve();
    return loaded;
}

VstSamplerPatch* findLayerProgram(Vellor& piano, int32_t layer)
{
    VstSamplerPatch* program = pianoSoundProgram(piano);
    if (!program || layer < 0 || layer >= kLayerCount)
        return nullptr;
    return program->findChildByName(kLayerNames[layer]);
}

VstSamplerPatch* findNotesProgram(Vellor& piano)
{
    VstSamplerPatch* program = pianoSoundProgram(piano);
    VstSamplerPatch* first = program && program->getChildCount() > 0 ? program->getChild(0) : nullptr;
    // Covers both a missing program, where the answer is null, and one without sub-programs, which
    // is its own notes program.
    if (!first)
        return program;
    for (const char* layer : kLayerNames)
        if (std::strcmp(first->getNameText(), layer) == 0)
            return program;
    return first;
}

bool setLayerLevel(Vellor& piano, int32_t layer, float level)
{
    // Clamped before the lookup, which would refuse an index out of range: layer 7 sets layer 4.
    layer = std::clamp(layer, 0, kLayerCount - 1);
    VstSamplerPatch* part = findLayerProgram(piano, layer);
    if (!part)
        return false;
    piano.setProgramParameter(part, kLayerAmountParameter, layerAmount(layer, level));
    return true;
}

bool setLayerActive(Vellor& piano, int32_t layer, bool active, bool reload)
{
    VstSamplerPatch* part = findLayerProgram(piano, layer);
    if (!part || !piano.getVoices())
        return false;
    // Held across both steps, since an unmuted layer may not have its samples open until the
    // second one is done.
    ZoneEditGuard gate(piano.getVoices());
    part->setSamplesMuted(!active, false);
    if (active)
        part->openSampleFiles(reload, false);
    else
        part->closeSampleFiles(false, true);
    return true;
}

void applySoundParams(Vellor& piano, const VlSoundParams& params, int32_t mode, bool restoring)
{
    if (!pianoSoundProgram(piano) || !piano.getVoices())
        return;
    // Just the active flags and levels of params are used here; quality and voiceCount are not
    // read.
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        // A layer the program lacks is skipped together with its level, and the remaining layers
        // are still set.
        if (!setLayerActive(piano, layer, params.active[layer], !restoring))
            continue;
        setLayerLevel(piano, layer, params.levels[layer]);
    }
    piano.setInterpolation(mode == 0 ? 1 : 0);
}

void writeSoundSettings(Vellor* piano, FAttributes& attributes, int32_t model, int32_t character, int32_t mode,
                        VlSoundParams& normal, VlSoundParams& economy)
{
    attributes.setInt32(kModelAttribute, model);
    attributes.setInt32(kCharacterAttribute, character);
    attributes.setInt32(kModeAttribute, mode);
    VlSoundParams* params[2] = {&normal, &economy};
    const char* names[2] = {kNormalModeAttribute, kEcoModeAttribute};
    for (int32_t i = 0; i < 2; ++i)
    {
        // A fresh list for each mode, as writeToAttributes appends to what is there.
        auto* list = new FAttributes;
        params[i]->writeToAttributes(*list);
        attributes.setObject(names[i], list, 1);
    }
    VstSamplerPatch* program = piano ? pianoSoundProgram(*piano) : nullptr;
    // With no samples the settings written above remain and just the chunk is left out.
    if (!program || program->getTotalSampleCount() <= 0)
        return;
    CmRef<VstMemoryStream> stream = CmRef<VstMemoryStream>::adopt(new VstMemoryStream());
    if (!stream)
        return;
    stream->setSwapBytes(1);
    // The upper bound keeps the cast to uint32_t lossless; a larger chunk is left out, not cut
    // short.
    if (piano->writeProgramChunk(stream.get(), program) && stream->isOpen() && stream->getDataSize() > 0 &&
        stream->getDataSize() <= INT32_MAX)
        attributes.setBinaryData(kProgramAttribute, stream->getBuffer(), uint32_t(stream->getDataSize()), true);
}

StoredSound readSoundSettings(FAttributes& attributes, VlSoundParams& normal, VlSoundParams& economy)
{
    StoredSound stored;
    attributes.getInt32(kModelAttribute, &stored.model);
    attributes.getInt32(kCharacterAttribute, &stored.character);
    attributes.getInt32(kModeAttribute, &stored.mode);
    // After clamping, the indices fit makeSoundPath, which returns an empty path for any outside
    // its tables: a stored model of -1 becomes 0.
    stored.model = std::clamp(stored.model, 0, kModelCount - 1);
    stored.character = std::clamp(stored.character, 0, kCharacterCount - 1);
    stored.mode = std::clamp(stored.mode, 0, 1);
    if (FAttributes* list = attributes.getSubAttributes(kNormalModeAttribute))
        normal.readFromAttributes(*list);
    if (FAttributes* list = attributes.getSubAttributes(kEcoModeAttribute))
        economy.readFromAttributes(*list);
    const uint32_t size = attributes.getBinarySize(kProgramAttribute);
    stored.program = size > 0 ? attributes.getBinaryDataPointer(kProgramAttribute) : nullptr;
    // Size and pointer agree: without bytes both are empty, which loadSoundChunk refuses. Load the
    // chunk while attributes still exists.
    stored.programSize = stored.program ? size : 0;
    return stored;
}

}  // namespace piano
