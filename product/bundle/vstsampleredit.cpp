#include "product/bundle/vstsampleredit.h"

#include <cstring>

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
    if (id != kVstSamplerEditProperty_BankFile && id != kVstSamplerEditProperty_ProgramFile)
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
    else if (VstSamplerPatch* slot = getProgramPatch(0))
        loaded = loadProgramFile(path, slot, false);
    return loaded ? noErr : kAudioUnitErr_InvalidPropertyValue;
}
