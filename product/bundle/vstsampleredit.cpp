#include "product/bundle/vstsampleredit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/import/vstsamplerxmlparser.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/voices/voicegroup.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "engine/sampler/ivseditor.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/velloreditor.h"

VstSamplerEdit::VstSamplerEdit(ComponentInstance instance)
    : Vellor(instance), pianoEditor(CmRef<VellorEditor>::adopt(new VellorEditor(this)))
{
    editor = pianoEditor.get();
}

VstSamplerEdit::~VstSamplerEdit()
{
    // The engine still exists while the editor goes.
    editor = nullptr;
    pianoEditor.reset();
}

void VstSamplerEdit::onInitialize()
{
    const bool first = isFirstOpen();
    Vellor::onInitialize();
    if (first)
        pianoEditor->setUpEditor();
}

IVsEditor* VstSamplerEdit::getEditorInterface()
{
    return pianoEditor.get();
}

CmObject* VstSamplerEdit::getStateEditor()
{
    return pianoEditor && pianoEditor->isSetUp() ? static_cast<CmObject*>(static_cast<VexoraEditor*>(pianoEditor.get()))
                                                 : nullptr;
}

namespace
{

// Gives every voice group of part and of its sub-programs the limit.
void setProgramVoiceLimit(VstSamplerPatch* part, int32_t limit)
{
    for (int32_t group = 0; group < VstSamplerPatch::kVoiceGroupCount; ++group)
        if (VoiceGroup* voices = part->getVoiceGroup(group))
            voices->maxVoices = limit;
    for (int32_t index = 0; index < part->getChildCount(); ++index)
        if (VstSamplerPatch* child = part->getChild(index))
            setProgramVoiceLimit(child, limit);
}

bool isPrivateProperty(AudioUnitPropertyID id)
{
    return id >= kVstSamplerEditProperty_BankFile && id <= kVstSamplerEditProperty_ProgramVoices;
}

// The private properties live in global scope, element 0.
OSStatus checkPrivateAddress(AudioUnitScope scope, AudioUnitElement element)
{
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidScope;
    return element != 0 ? kAudioUnitErr_InvalidElement : noErr;
}

}  // namespace

OSStatus VstSamplerEdit::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     const void* data, uint32_t dataSize)
{
    if (!isPrivateProperty(id))
        return Vellor::SetProperty(id, scope, element, data, dataSize);
    if (const OSStatus address = checkPrivateAddress(scope, element); address != noErr)
        return address;
    if (id == kVstSamplerEditProperty_MissingSamples || id == kVstSamplerEditProperty_SoundingVoices ||
        id == kVstSamplerEditProperty_StartedVoices)
        return kAudioUnitErr_PropertyNotWritable;
    if (id == kVstSamplerEditProperty_ProcessLevel || id == kVstSamplerEditProperty_MinimumStreamBuffers ||
        id == kVstSamplerEditProperty_ProgramVoices)
        return setNumberProperty(id, data, dataSize);
    return setFileProperty(id, data, dataSize);
}

OSStatus VstSamplerEdit::setNumberProperty(AudioUnitPropertyID id, const void* data, uint32_t dataSize)
{
    if (!data || dataSize != sizeof(int32_t))
        return kAudioUnitErr_InvalidPropertyValue;
    int32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    if (id == kVstSamplerEditProperty_ProcessLevel)
    {
        if (value != kVstSamplerEditProcessLevel_Live && value != kVstSamplerEditProcessLevel_Offline)
            return kAudioUnitErr_InvalidPropertyValue;
        // Read by the render thread at the start of each block.
        processLevel = value;
        return noErr;
    }
    if (id == kVstSamplerEditProperty_ProgramVoices)
    {
        if (value < kVstSamplerEditProgramVoicesMin || value > kVstSamplerEditProgramVoicesMax)
            return kAudioUnitErr_InvalidPropertyValue;
        VstSamplerPatch* slot = getProgramPatch(0);
        VstSamplerVoices* voices = getVoices();
        if (!slot || !voices)
            return kAudioUnitErr_Uninitialized;
        // Voice start reads the limits on the render thread: they change
        // behind the edit gate.
        ZoneEditGuard gate(*voices);
        setProgramVoiceLimit(slot, value);
        return noErr;
    }
    if (value != 1)
        return kAudioUnitErr_InvalidPropertyValue;
    VstSamplesPool* pool = getSamplesPool();
    if (!pool)
        return kAudioUnitErr_Uninitialized;
    pool->setPreloadTime(0.0, true);
    pool->setBufferSize(kVstSamplerEditMinimumStreamBufferBytes);
    return noErr;
}

OSStatus VstSamplerEdit::setFileProperty(AudioUnitPropertyID id, const void* data, uint32_t dataSize)
{
    // The text must end with its NUL inside the data and fit a path.
    const auto* text = static_cast<const char*>(data);
    if (!text || dataSize < 2 || dataSize > uint32_t(VstPath::kMaxLength) + 1 || text[dataSize - 1] != 0 ||
        std::strlen(text) != dataSize - 1 || text[0] != '/')
        return kAudioUnitErr_InvalidPropertyValue;
    if (!getRootPatch())
        return kAudioUnitErr_Uninitialized;
    const VstPath path(text);
    bool loaded = false;
    // The host that sets these has no user to ask: it reads the missing
    // samples through their own property.
    pianoEditor->setQuietLoads(true);
    if (id == kVstSamplerEditProperty_BankFile)
    {
        // A piano bank holds the piano state; a bank of the engine's own
        // format carries none and is refused.
        takeStateApplied();
        loaded = loadBankFile(path, nullptr) && takeStateApplied();
    }
    else if (id == kVstSamplerEditProperty_RegionFile)
        loaded = loadRegionFile(text);
    else if (VstSamplerPatch* slot = getProgramPatch(0))
        loaded = loadProgramFile(path, slot, false);
    pianoEditor->setQuietLoads(false);
    return loaded ? noErr : kAudioUnitErr_InvalidPropertyValue;
}

OSStatus VstSamplerEdit::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                         uint32_t& dataSize, bool& writable)
{
    if (!isPrivateProperty(id))
        return Vellor::GetPropertyInfo(id, scope, element, dataSize, writable);
    if (const OSStatus address = checkPrivateAddress(scope, element); address != noErr)
        return address;
    if (id == kVstSamplerEditProperty_SoundingVoices || id == kVstSamplerEditProperty_StartedVoices)
    {
        dataSize = uint32_t(sizeof(int32_t));
        writable = false;
        return noErr;
    }
    if (id != kVstSamplerEditProperty_MissingSamples)
    {
        dataSize = id == kVstSamplerEditProperty_ProcessLevel || id == kVstSamplerEditProperty_MinimumStreamBuffers ||
                           id == kVstSamplerEditProperty_ProgramVoices
                       ? uint32_t(sizeof(int32_t))
                       : uint32_t(VstPath::kMaxLength) + 1;
        writable = true;
        return noErr;
    }
    dataSize = uint32_t(missingSampleList().size());
    writable = false;
    return noErr;
}

OSStatus VstSamplerEdit::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data)
{
    if (!isPrivateProperty(id))
        return Vellor::GetProperty(id, scope, element, data);
    if (const OSStatus address = checkPrivateAddress(scope, element); address != noErr)
        return address;
    if (id == kVstSamplerEditProperty_SoundingVoices || id == kVstSamplerEditProperty_StartedVoices)
    {
        VstSamplerVoices* pool = getVoices();
        if (!pool)
            return kAudioUnitErr_Uninitialized;
        int32_t count = 0;
        {
            // The voice lists are the render thread's: they hold still
            // behind the edit gate.
            ZoneEditGuard gate(*pool);
            count = id == kVstSamplerEditProperty_SoundingVoices ? pool->getPlayingVoiceCount()
                                                                 : int32_t(pool->getStartedVoiceCount());
        }
        std::memcpy(data, &count, sizeof count);
        return noErr;
    }
    if (id != kVstSamplerEditProperty_MissingSamples)
        return kAudioUnitErr_InvalidProperty;
    // The list cannot change between the size asked for and this call: both
    // run on the host's thread.
    const std::string list = missingSampleList();
    std::memcpy(data, list.data(), list.size());
    return noErr;
}

std::string VstSamplerEdit::missingSampleList()
{
    std::vector<std::string> files;
    if (VstSamplerPatch* program = getCurrentPatch())
    {
        PatchSampleIterator zones(program);
        while (VstSample* zone = zones.next())
        {
            const VstPath* file = zone->getSamplePath();
            const char* text = file ? file->getString() : nullptr;
            // A file named by several zones is listed once.
            if (text && text[0] && !zone->isLoaded() && std::find(files.begin(), files.end(), text) == files.end())
                files.emplace_back(text);
        }
    }
    std::string list;
    for (const std::string& file : files)
        list.append(file).push_back('\0');
    list.push_back('\0');
    return list;
}

bool VstSamplerEdit::loadRegionFile(const char* path)
{
    VstSamplerPatch* slot = getProgramPatch(0);
    VstSamplerVoices* pool = getVoices();
    // A document that is not there leaves the slot as it is.
    if (!slot || !pool || !VstPath(path).exists())
        return false;
    {
        // The render thread keeps off the zones while they go.
        ZoneEditGuard gate(*pool);
        slot->clear(false);
    }
    const bool read = importRegionXml(slot, path);
    // As a program load ends: the voices take the slot's new key table, the
    // played programs open their sample files, and the first zone becomes
    // the edit selection. This also runs when the document made no zone, so
    // that nothing of the emptied slot still plays.
    patchChanged(slot, true);
    if (VstSample* first = slot->getFirstSample(true))
        setSelectedSample(first);
    if (IVsEditor* editor = getEditorInterface())
    {
        editor->reloadViews();
        if (read)
            editor->checkMissingSamples(path, true);
    }
    return read;
}
