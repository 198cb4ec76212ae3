#include "engine/programs/vstsamplerpatch.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/programs/alternate.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"
#include "plugin/streams/vstpath.h"

VstSamplerPatch::VstSamplerPatch(IVstSampler* owner, VstSamplerPatch* parentPatch, const char* text)
    : parent(parentPatch), sampler(owner)
{
    root = parent ? parent->getRoot() : nullptr;
    samplesPool = sampler ? sampler->getSampleStore() : parent ? parent->getSamplesPool() : nullptr;
    for (auto& group : voiceGroups)
    {
        group.reset(new (std::nothrow)
                        VoiceGroup(sampler ? sampler->getVoiceGroupNodePool() : nullptr, kDefaultGroupVoices));
        if (group)
            group->stealMode = VoiceGroup::kLowestAmplitude;
    }
    std::strcpy(name, "Default");
    setName(text);
    if (VsUserParamSet* set = getUserParamSet(true))
        set->resetToDefaults();
}

VstSamplerPatch::~VstSamplerPatch()
{
    delete userParamSet;
    userParamSet = nullptr;
    alternate.reset();
    removeAllSamples();
    const int32_t count = childCount;
    childCount = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        VstSamplerPatch* child = children[k];
        children[k] = nullptr;
        if (child)
            child->release();
    }
    for (auto& group : voiceGroups)
        if (group)
            group->releaseAll();
}

VstSample* VstSamplerPatch::getSample(int32_t index) const
{
    return index >= 0 && index < sampleCount ? samples[index] : nullptr;
}

int32_t VstSamplerPatch::indexOfSample(const VstSample* zone) const
{
    for (int32_t k = 0; k < sampleCount; ++k)
        if (samples[k] == zone)
            return k;
    return -1;
}

void VstSamplerPatch::addSample(VstSample* zone)
{
    if (!zone || sampleCount >= kMaxSamples || indexOfSample(zone) >= 0)
        return;
    zone->setOwnerPatch(this);
    int32_t at = sampleCount;
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        if (samples[k] && samples[k]->sortIndex >= zone->sortIndex)
        {
            at = k;
            break;
        }
    }
    for (int32_t k = sampleCount; k > at; --k)
        samples[k] = samples[k - 1];
    samples[at] = zone;
    ++sampleCount;
    for (int32_t k = 0; k < sampleCount; ++k)
        samples[k]->sortIndex = k;
}

void VstSamplerPatch::removeSample(VstSample* zone, bool destroy)
{
    const int32_t at = indexOfSample(zone);
    if (at < 0)
        return;
    for (int32_t k = at; k + 1 < sampleCount; ++k)
        samples[k] = samples[k + 1];
    samples[--sampleCount] = nullptr;
    if (destroy)
    {
        if (samplesPool)
            samplesPool->destroySample(zone);
        else
            zone->release();
    }
}

void VstSamplerPatch::removeAllSamples()
{
    const int32_t count = sampleCount;
    sampleCount = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        VstSample* zone = samples[k];
        samples[k] = nullptr;
        if (zone && samplesPool)
            samplesPool->destroySample(zone);
        else if (zone)
            zone->release();
    }
}

VstSamplerPatch* VstSamplerPatch::getChild(int32_t index) const
{
    return index >= 0 && index < childCount ? children[index] : nullptr;
}

int32_t VstSamplerPatch::indexOfChild(const VstSamplerPatch* child) const
{
    for (int32_t k = 0; k < childCount; ++k)
        if (children[k] == child)
            return k;
    return -1;
}

VstSamplerPatch* VstSamplerPatch::addChildFolder()
{
    if (childCount >= kMaxChildren)
        return nullptr;
    char text[kNameSize] = {};
    std::snprintf(text, sizeof text, "Folder %d", childCount + 1);
    auto* child = new VstSamplerPatch(sampler, this, text);
    if (!child)
        return nullptr;
    child->root = root;
    children[childCount++] = child;
    return child;
}

void VstSamplerPatch::removeChild(VstSamplerPatch* child)
{
    if (!child || isRootPatch())
        return;
    const int32_t at = indexOfChild(child);
    if (at < 0)
        return;
    for (int32_t k = at; k + 1 < childCount; ++k)
        children[k] = children[k + 1];
    children[--childCount] = nullptr;
    child->release();
}

bool VstSamplerPatch::containsChild(const VstSamplerPatch* patch, bool deep) const
{
    for (int32_t k = 0; k < childCount; ++k)
        if (children[k] == patch || (deep && children[k]->containsChild(patch, true)))
            return true;
    return false;
}

VstSamplerPatch* VstSamplerPatch::findChildByName(const char* text) const
{
    if (!text)
        return nullptr;
    for (int32_t k = 0; k < childCount; ++k)
        if (std::strcmp(children[k]->name, text) == 0)
            return children[k];
    return nullptr;
}

VstSamplerPatch* VstSamplerPatch::getProgram()
{
    VstSamplerPatch* current = this;
    while (current->parent)
    {
        if (current->root && current->parent == current->root)
            return current;
        current = current->parent;
    }
    return current;
}

bool VstSamplerPatch::isRootPatch() const
{
    return parent == nullptr && childCount > 0 && children[0]->root == this;
}

VoiceGroup* VstSamplerPatch::getVoiceGroup(int32_t index) const
{
    return uint32_t(index) < uint32_t(kVoiceGroupCount) ? voiceGroups[index].get() : nullptr;
}

void VstSamplerPatch::setName(const char* text)
{
    if (!text)
        return;
    std::strncpy(name, text, kNameSize - 1);
    name[kNameSize - 1] = 0;
    if (VsUserParamSet* set = getProgram()->getUserParamSet(false))
        set->patchRenamed(this);
}

void VstSamplerPatch::getName(char* out) const
{
    if (out)
        std::memcpy(out, name, kNameSize);
}

void VstSamplerPatch::getPath(VstPath& path) const
{
    std::string text;
    for (const VstSamplerPatch* current = this; current->parent; current = current->parent)
        text = text.empty() ? std::string(current->name) : std::string(current->name) + "/" + text;
    path.setRawString(text.substr(0, VstPath::kMaxLength).c_str());
}

VstSamplerPatch* VstSamplerPatch::findPatchByPath(const VstPath& path)
{
    return findPatchByPath(path.getString());
}

VstSamplerPatch* VstSamplerPatch::findPatchByPath(const char* text)
{
    if (!text)
        return this;
    char buffer[VstPath::kBufferSize] = {};
    std::strncpy(buffer, text, VstPath::kMaxLength);
    VstSamplerPatch* current = this;
    int32_t level = 0;
    char* rest = buffer;
    while (rest && *rest)
    {
        char* slash = std::strchr(rest, '/');
        if (slash)
            *slash = 0;
        const char* component = rest;
        rest = slash ? slash + 1 : nullptr;
        if (*component == 0)
            continue;
        VstSamplerPatch* child = current->findChildByName(component);
        if (child || level > 0)
        {
            current = child;
            ++level;
            if (!current)
                return nullptr;
        }
        else if (std::strcmp(component, current->name) != 0 && std::strcmp(current->name, "Default") != 0)
            return nullptr;
    }
    return current;
}

Alternate* VstSamplerPatch::getAlternate(bool create)
{
    if (!alternate && create)
        alternate.reset(new (std::nothrow) Alternate());
    return alternate.get();
}

VsUserParamSet* VstSamplerPatch::getUserParamSet(bool create)
{
    if (!userParamSet && create)
        userParamSet = new (std::nothrow) VsUserParamSet();
    return userParamSet;
}
