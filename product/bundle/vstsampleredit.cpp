#include "product/bundle/vstsampleredit.h"

#include <cstring>

#include "engine/import/vstsamplerxmlparser.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "plugin/streams/vstpath.h"

VstSamplerEdit::VstSamplerEdit(ComponentInstance instance) : VstSampler(instance, kHostPrograms, kHostParameters) {}

VstSamplerEdit::~VstSamplerEdit() = default;

bool VstSamplerEdit::open()
{
    const bool opened = VstSampler::open();
    if (isFirstOpen())
        loadDefaultBank();
    return opened;
}

OSStatus VstSamplerEdit::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     const void* data, uint32_t dataSize)
{
    if (id != kVstSamplerEditProperty_BankFile && id != kVstSamplerEditProperty_ProgramFile &&
        id != kVstSamplerEditProperty_RegionFile)
        return VstSampler::SetProperty(id, scope, element, data, dataSize);
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidScope;
    if (element != 0)
        return kAudioUnitErr_InvalidElement;
    // The text must end with its NUL inside the data and fit a path.
    const auto* text = static_cast<const char*>(data);
    if (!text || dataSize < 2 || dataSize > uint32_t(VstPath::kMaxLength) + 1 || text[dataSize - 1] != 0 ||
        std::strlen(text) != dataSize - 1 || text[0] != '/')
        return kAudioUnitErr_InvalidPropertyValue;
    if (!getRootPatch())
        return kAudioUnitErr_Uninitialized;
    const VstPath path(text);
    bool loaded = false;
    if (id == kVstSamplerEditProperty_BankFile)
        loaded = loadBankFile(path, nullptr);
    else if (id == kVstSamplerEditProperty_RegionFile)
        loaded = loadRegionFile(text);
    else if (VstSamplerPatch* slot = getProgramPatch(0))
        loaded = loadProgramFile(path, slot, false);
    return loaded ? noErr : kAudioUnitErr_InvalidPropertyValue;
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
        VstSamplerVoices::EditScope gate(*pool);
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
