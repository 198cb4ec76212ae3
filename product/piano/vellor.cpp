/*
 * Runs the piano as an instrument: the sampler plays, the reverb works on its outputs in place,
 * and the sound's model, character, mode and parameter sets travel in one XML chunk. A chunk
 * enters through setStateChunk, which checks and parses it and passes the list to
 * readFromAttributes; that applies it at once when the voices exist, or leaves it for
 * onInitialize. Both chunk settings and the default choice end in the same sound loading and
 * parameter steps. A set-up editor takes over reading and writing of the state, and bank files go
 * through the same chunk methods.
 */
#include "product/piano/vellor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "editor/base/vstsamplereditor.h"
#include "effects/ambience/ambienceregistration.h"
#include "effects/base/vseffect.h"
#include "effects/base/vseffectregistry.h"
#include "engine/presets/cpresetobject.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "io/archives/fxmlarchive.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstmemorystream.h"
#include "product/presets/presettable.h"

namespace
{

constexpr float kVellorVolumeSensitivity = 0.25f;
constexpr float kVellorTuningReference = 440.0f;

CPresetObject* createVellorCurvePreset(const char*)
{
    return new VlVelocityCurve;
}

// The ambience page's preset class lives with that page; it is made by its
// registered class name, so the table needs nothing of it here.
CPresetObject* createVellorAmbiencePreset(const char*)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    // The reference holds the new object while its class is tested. An object of another class is
    // released on return, and only a real preset is detached and handed to the caller.
    CmRef<CmObject> object = CmRef<CmObject>::adopt(registry ? registry->createInstance("VlAmbiencePreset") : nullptr);
    auto* preset = dynamic_cast<CPresetObject*>(object.get());
    if (preset)
        (void)object.detach();  // the caller's count
    return preset;
}

bool isVellorXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether data is a whole XML document of the element "OrvelunePreset": an
// optional declaration, comments and blanks may come first, blanks last. A
// document cut short is refused here, as the reader would take what it got.
bool isPianoStateDocument(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const char* end = text + size;
    // Trailing blanks go first, so that the closing tag can be compared with the very last bytes.
    while (end > text && isVellorXmlBlank(end[-1]))
        --end;
    const std::string name = Vellor::kChunkElement;
    const std::string closing = "</" + name + ">";
    const bool closed =
        size_t(end - text) >= closing.size() && std::memcmp(end - closing.size(), closing.data(), closing.size()) == 0;
    for (const char* p = text; p < end; ++p)
    {
        if (*p != '<')
            continue;
        // A declaration or comment is passed over by moving on to the next '<'. The first one that
        // opens anything else decides the result.
        if (p + 1 < end && (p[1] == '?' || p[1] == '!'))
            continue;
        // The size test covers '<', the name and one byte more, 1 + 14 + 1 = 16, so reading the
        // byte after the name stays within the data.
        if (size_t(end - p) < name.size() + 2 || std::memcmp(p + 1, name.data(), name.size()) != 0)
            return false;
        const char after = p[1 + name.size()];
        // An element closed in its own tag has no closing tag to find. It must be exactly
        // "<OrvelunePreset/>", 14 + 3 = 17 bytes, and end the document.
        if (after == '/')
            return end[-1] == '>' && end - p == std::ptrdiff_t(name.size() + 3);
        // The byte after the name must end it, or a longer name such as "OrvelunePresets" would
        // pass as this element.
        return closed && (after == '>' || isVellorXmlBlank(after));
    }
    return false;
}

// Gives fallback both when there is no defaults pool and when the pool has no value for the key.
// The value is not held to a range here; loadDefaultSound clamps it.
int32_t vellorDefault(const char* key, int32_t fallback)
{
    int32_t value = fallback;
    if (FDefaultPool* defaults = FDefaultPool::get(); !defaults || !defaults->getInt(Vellor::kSoundGroup, key, &value))
        return fallback;
    return value;
}

}  // namespace

Vellor::Vellor(ComponentInstance instance) : Vexora(instance, 1, 0)
{
    registerAmbienceEffect();
    // The effect is asked for by name, so its registration has to come first. The result may be
    // null, and the methods that use the reverb test for that.
    ambience = CmRef<VsEffect>::adopt(VsEffectRegistry::instance().createEffectByName("Ambience"));
    referencePitch = kVellorTuningReference;
    // The chunk state mode stays on, as the top object set it: a host that
    // restores its saved state before the first initialisation (as hosts
    // commonly do) hands the piano's chunk on, which setStateChunk keeps
    // for that initialisation.
}

Vellor::~Vellor()
{
    // Lets go of the reverb before the other members and the base classes are torn down.
    ambience = nullptr;
}

uint32_t Vellor::SupportedNumChannels(const AUChannelInfo** table)
{
    static const AUChannelInfo kVellorChannels[2] = {{0, 4}, {0, 2}};
    if (table)
        *table = kVellorChannels;
    return 2;
}

bool Vellor::ValidFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& format)
{
    switch (scope)
    {
        case kAudioUnitScope_Input:
            return format.channelsPerFrame == 0 && CPlugIn::ValidFormat(scope, element, format);
        case kAudioUnitScope_Output:
            return (format.channelsPerFrame == 2 || format.channelsPerFrame == 4) &&
                   CPlugIn::ValidFormat(scope, element, format);
        default:
            return false;
    }
}

void Vellor::createEngine()
{
    // The base makes the engine first, as the settings below act on it and on its voices. Only the
    // export bit is cleared; the other option bits keep their values.
    Vexora::createEngine();
    setParameter(2, kVellorVolumeSensitivity);
    setOptionBits(uint8_t(getOptionBits() & ~kOptionFullQualityExport));
    if (VstSamplerVoices* voices = getVoices())
        voices->ignoreProgramChange = 1;
}

void Vellor::process(float** inputs, float** outputs, int32_t frames)
{
    VstSampler::process(inputs, outputs, frames);
    VsEffect* effect = ambience.get();
    // The sampler's output stays as it is when the reverb is off or either of the first two
    // outputs is absent.
    if (!effect || !effect->isActive() || !outputs || !outputs[0] || !outputs[1] || frames <= 0)
        return;
    // The reverb takes two channels, or four in its surround layout: the
    // host's third and fourth outputs when it has them, else silent scratch.
    float* channels[4] = {outputs[0], outputs[1], nullptr, nullptr};
    if (getNumOutputs() >= 4 && outputs[2] && outputs[3])
    {
        channels[2] = outputs[2];
        channels[3] = outputs[3];
    }
    else
    {
        // Without scratch for the whole block the reverb is left out for this block, since
        // allocating is not allowed on the audio thread.
        if (!scratch || frames > scratchFrames)
            return;
        channels[2] = scratch.get();
        // The second channel starts at scratchFrames, not at frames: with scratch for 512 and a
        // block of 128 it begins at 512. Both are cleared for every block because the reverb
        // writes in place, and its last output would otherwise come back as input.
        channels[3] = scratch.get() + scratchFrames;
        std::fill(channels[2], channels[2] + frames, 0.0f);
        std::fill(channels[3], channels[3] + frames, 0.0f);
    }
    effect->process(channels, frames, 0.0, 0.0);
}

void Vellor::prepareAmbience(float rate, int32_t frames)
{
    frames = std::max(frames, 1);
    if (frames != scratchFrames || !scratch)
    {
        // One allocation holds both channels, so 512 frames take 1024 floats. If it fails,
        // scratchFrames becomes 0 and process plays two-output blocks without reverb.
        scratch.reset(new (std::nothrow) float[size_t(frames) * 2]());
        scratchFrames = scratch ? frames : 0;
    }
    if (ambience && rate > 0.0f)
        ambience->setSampleRate(rate, frames);
}

Vellor* Vellor::ofEditor(VstSamplerEditor* editor)
{
    return editor ? dynamic_cast<Vellor*>(editor->getPlugIn()) : nullptr;
}

void Vellor::setAmbienceActive(bool on)
{
    if (!ambience)
        return;
    if (on && !ambience->isActive() && getSampleRate() > 0.0f)
        ambience->setSampleRate(getSampleRate(), std::max(getBlockSize(), 1));
    ambience->setActive(on);
}

void Vellor::setAmbienceSurround(bool on)
{
    if (!ambience)
        return;
    const int32_t layout = on ? kSurroundArrangement : kStereoArrangement;
    ambience->setChannelLayout(layout, layout);
    ambienceSurround = on;
}

void Vellor::setSampleRate(float rate)
{
    Vexora::setSampleRate(rate);
    // Before the first initialisation nothing is prepared here; onInitialize does it with the rate
    // and block size that hold by then.
    if (!isFirstOpen())
        prepareAmbience(rate, getBlockSize());
}

void Vellor::setBlockSize(int32_t frames)
{
    Vexora::setBlockSize(frames);
    if (!isFirstOpen())
        prepareAmbience(getSampleRate(), frames);
}

OSStatus Vellor::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& oldFormat,
                                    const AUStreamFormat& newFormat)
{
    const OSStatus status = Vexora::ChangeStreamFormat(scope, element, oldFormat, newFormat);
    // Only an accepted change of an output format reaches the reverb, and the rate is taken from
    // the new format itself.
    if (status == noErr && scope == kAudioUnitScope_Output && !isFirstOpen())
        prepareAmbience(float(newFormat.sampleRate), getBlockSize());
    return status;
}

void Vellor::onInitialize()
{
    // Read before the base initialisation runs, so the answer is the one from before that call.
    // Later initialisations prepare the reverb again but leave the sound and the curve alone.
    const bool first = isFirstOpen();
    Vexora::onInitialize();
    prepareAmbience(getSampleRate(), getBlockSize());
    if (!first)
        return;
    applyVelocityCurve();
    // A chunk that came before the engine existed wins over the default sound. Even one without
    // sound settings ends here, so no default is loaded over it.
    if (pendingKeptState)
    {
        pendingKeptState = false;
        if (FAttributes* sound = keptSettings ? keptSettings->getSubAttributes(kSoundSettings) : nullptr)
            applySoundSettings(*sound);
        return;
    }
    VstSamplerPatch* program = getCurrentPatch() ? getCurrentPatch() : getProgramPatch(0);
    if (program && program->getTotalSampleCount() == 0)
        loadDefaultSound();
}

void Vellor::registerPresetCategories()
{
    addPresetCategories(PresetTable::instance());
}

void Vellor::addPresetCategories(PresetTable& table)
{
    // The base's rows go in first, then the root name and the piano's own two rows are set on top.
    Vexora::addPresetCategories(table);
    table.setRootName(kPresetRoot);
    table.setCategory(kVelocityCurvesCategory, "VelocityCurves", &createVellorCurvePreset);
    table.setCategory(kAmbiencePresetsCategory, "AmbiencePresets", &createVellorAmbiencePreset);
}

void Vellor::applyVelocityCurve()
{
    VstSamplerVoices* voices = getVoices();
    if (!voices)
        return;
    uint8_t table[VlVelocityCurve::kTableSize] = {};
    velocityCurve.fillVelocityTable(table);
    // The voices read the map byte by byte: it changes away from any block.
    ZoneEditGuard gate(*voices);
    voices->setChannelVelocityCurve(0, -1, reinterpret_cast<const int8_t*>(table));
}

void Vellor::setProgramParameter(VstSamplerPatch* program, int32_t id, float value)
{
    VstSamplerVoices* voices = getVoices();
    if (!program || !voices)
        return;
    // One guard covers the whole walk down the tree, so the voices do not meet a half-changed
    // program.
    ZoneEditGuard gate(*voices);
    setParameterOnTree(program, id, value);
}

bool Vellor::selectSound(int32_t newModel, int32_t newCharacter)
{
    const std::string path = piano::makeSoundPath(newModel, newCharacter);
    // An empty path is refused before any loading. On failure character becomes -1 while model
    // keeps its former value.
    if (path.empty() || !piano::loadSound(*this, path.c_str()))
    {
        character = -1;
        return false;
    }
    model = newModel;
    character = newCharacter;
    // The parameters come from the set of the current mode, so callers set mode before they get
    // here, as loadDefaultSound and applySoundSettings do.
    piano::applySoundParams(*this, getSoundParams(mode), mode, false);
    return true;
}

bool Vellor::mountContent()
{
    ArchiveInfoCache::setContentName(kContentName);
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    if (!fileSystem)
        return false;
    // The registry is taken and scanned once per instance, after the content name is set. If none
    // was given, the next call tries again; mounting is repeated on every call.
    if (!contentCache)
    {
        contentCache = CmRef<CmObject>::adopt(ArchiveInfoCache::getInstance(false));
        if (auto* cache = static_cast<ArchiveInfoCache*>(contentCache.get()))
            cache->scanPreferences();
    }
    fileSystem->mountAll();
    return true;
}

bool Vellor::loadDefaultSound()
{
    const bool fileSystem = mountContent();
    // Stored choices outside the tables are pulled to the nearest valid index: a model of 7
    // becomes 1, a character of -3 becomes 0.
    const int32_t wantedModel = std::clamp(vellorDefault(kModelKey, kDefaultModel), 0, piano::kModelCount - 1);
    const int32_t wantedCharacter =
        std::clamp(vellorDefault(kCharacterKey, kDefaultCharacter), 0, piano::kCharacterCount - 1);
    mode = 0;
    if (fileSystem && selectSound(wantedModel, wantedCharacter))
        return true;
    std::fprintf(stderr, "Orvelune: no piano content found (%s); the instrument stays silent\n",
                 piano::makeSoundPath(wantedModel, wantedCharacter).c_str());
    return false;
}

bool Vellor::applySoundSettings(FAttributes& settings)
{
    const piano::StoredSound stored = piano::readSoundSettings(settings, normalParams, economyParams);
    mode = stored.mode;
    // A program stored in the settings takes precedence over the content archives. If it fails to
    // load, the archives are not tried in its place; without one, model and character choose the
    // sound.
    if (stored.program)
    {
        if (!piano::loadSoundChunk(*this, stored.program, stored.programSize))
        {
            character = -1;
            return false;
        }
        model = stored.model;
        character = stored.character;
        piano::applySoundParams(*this, getSoundParams(mode), mode, true);
        return true;
    }
    return selectSound(stored.model, stored.character);
}

bool Vellor::writeToAttributes(FAttributes& attributes)
{
    if (CmObject* editorState = getStateEditor())
        return editorState->writeToAttributes(attributes);
    auto* sound = new FAttributes;
    piano::writeSoundSettings(this, *sound, model, character, mode, normalParams, economyParams);
    attributes.setObject(kSoundSettings, sound, 1);
    return true;
}

void Vellor::takeSoundState(int32_t newModel, int32_t newCharacter, int32_t newMode, const VlSoundParams& normal,
                            const VlSoundParams& economy)
{
    model = std::clamp(newModel, 0, piano::kModelCount - 1);
    // The lower bound is -1, not 0, so that "none loaded" survives the clamp; a character of 7
    // becomes 3.
    character = std::clamp(newCharacter, -1, piano::kCharacterCount - 1);
    mode = std::clamp(newMode, 0, 1);
    normalParams = normal;
    economyParams = economy;
}

bool Vellor::readFromAttributes(FAttributes& attributes)
{
    if (CmObject* editorState = getStateEditor())
        return editorState->readFromAttributes(attributes);
    // A copy is kept because the caller's list may end with the call, as the one in setStateChunk
    // does, while a later editor still needs the settings.
    keptSettings = CmRef<FAttributes>::adopt(new FAttributes(attributes));
    if (!getVoices())
    {
        // Applied by the first initialisation, once there is an engine.
        pendingKeptState = true;
        return true;
    }
    if (FAttributes* sound = attributes.getSubAttributes(kSoundSettings))
        applySoundSettings(*sound);
    return true;
}

int32_t Vellor::getStateChunk(void** data, bool)
{
    if (!data)
        return 0;
    // An editor's state is always written afresh, since the kept chunk would not show what was
    // changed in it.
    if (!keptChunk.empty() && !getStateEditor())
    {
        stateBytes = keptChunk;
    }
    else
    {
        stateBytes.clear();
        CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        CmRef<FAttributes> list = CmRef<FAttributes>::adopt(new FAttributes);
        if (stream && list && writeToAttributes(*list))
        {
            FXmlArchive archive(stream.get(), true);
            if (archive.writeAttributes(kChunkElement, list.get()))
                stateBytes.assign(stream->getData(), stream->getData() + stream->getSize());
        }
    }
    *data = stateBytes.empty() ? nullptr : stateBytes.data();
    return int32_t(stateBytes.size());
}

int32_t Vellor::setStateChunk(const void* data, int32_t size, bool isPreset)
{
    // Set before anything is applied and cleared at the end, so that code running during the
    // restore can ask getApplyingPreset.
    applyingPreset = isPreset ? 1 : 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes && size > 0 && isPianoStateDocument(bytes, size_t(size)))
    {
        // The parser reads from its own copy: the host's bytes stay as they
        // are.
        std::vector<uint8_t> copy(bytes, bytes + size);
        CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream(copy.data(), size));
        CmRef<FAttributes> list = CmRef<FAttributes>::adopt(new FAttributes);
        bool read = false;
        if (stream && list)
        {
            FXmlArchive archive(stream.get(), false);
            read = archive.readAttributes(kChunkElement, list.get());
        }
        // The kept chunk is replaced only after the document was read, so refused or unreadable
        // data leaves the earlier state in place.
        if (read)
        {
            keptChunk = std::move(copy);
            stateApplied = true;
            readFromAttributes(*list);
        }
    }
    applyingPreset = 0;
    return 1;
}

bool Vellor::takeStateApplied()
{
    // Reading clears the flag, so each applied chunk is reported once; several applied between two
    // calls count as one.
    const bool applied = stateApplied;
    stateApplied = false;
    return applied;
}

bool Vellor::writeBankChunk(VstFileStream* stream, VstSamplerPatch* const*)
{
    void* data = nullptr;
    const int32_t size = getStateChunk(&data, false);
    if (stream && data && size > 0)
    {
        stream->write(data, size);
        stream->flush();
    }
    return true;
}

bool Vellor::readBankChunk(VstFileStream* stream, VstSamplerPatch*)
{
    if (!stream)
        return true;
    const int64_t position = stream->tell();
    // Only what lies after the current position counts: a stream of 1000 bytes at position 200
    // gives 800. The upper limit is there because setStateChunk takes a 32-bit size.
    const int64_t size = stream->getSize() - position;
    if (position < 0 || size <= 0 || size > INT32_MAX)
        return true;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(size) + 1]);
    if (!buffer)
        return true;
    const int64_t read = stream->read(buffer.get(), size);
    // The count really read is passed on, not the count asked for. A document cut short by a short
    // read is then refused by isPianoStateDocument.
    if (read > 0)
        setStateChunk(buffer.get(), int32_t(read), false);
    return true;
}
