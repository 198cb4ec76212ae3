#include "engine/programs/vsuserparamset.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/programs/vstsamplerpatch.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"
#include "plugin/streams/vstsizedblock.h"

namespace
{
struct DefaultControl
{
    const char* name;
    int32_t target;
};
constexpr DefaultControl kDefaults[VsUserParamSet::kCount] = {
    {"Cutoff", 7},      {"Resonance", 8},     {"DCF Amount", 9},    {"DCA Attack", 154},
    {"DCA Decay", 155}, {"DCA Sustain", 239}, {"DCA Release", 240}, {"DCA Amount", 2},
};

void copyBounded(char* to, const char* from, int32_t length)
{
    std::strncpy(to, from, size_t(length));
    to[length] = 0;
}
}  // namespace

void VsUserParamSet::resetEntry(int32_t index)
{
    VsUserParam* entry = getEntry(index);
    if (!entry)
        return;
    entry->target = -1;
    entry->slot = VsUserParam::kUnassignedSlot;
    if (entry->curve)
        entry->curve->resetToDefaults();
    entry->path[0] = 0;
    entry->patch = nullptr;
}

void VsUserParamSet::resetAll()
{
    for (int32_t k = 0; k < kCount; ++k)
        resetEntry(k);
}

void VsUserParamSet::resetToDefaults()
{
    resetAll();
    for (int32_t k = 0; k < kCount; ++k)
    {
        setName(k, kDefaults[k].name);
        entries[k].target = kDefaults[k].target;
    }
}

void VsUserParamSet::setName(int32_t index, const char* text)
{
    if (VsUserParam* entry = getEntry(index); entry && text)
        copyBounded(entry->name, text, VsUserParam::kNameLength);
}

void VsUserParamSet::setPath(int32_t index, const char* text)
{
    if (VsUserParam* entry = getEntry(index); entry && text)
        copyBounded(entry->path, text, VsUserParam::kPathLength);
}

VsParamCurve* VsUserParamSet::getCurve(int32_t index, bool create)
{
    VsUserParam* entry = getEntry(index);
    if (!entry)
        return nullptr;
    if (!entry->curve && create)
        entry->curve.reset(new (std::nothrow) VsParamCurve());
    return entry->curve.get();
}

void VsUserParamSet::resolvePatch(int32_t index, VstSamplerPatch* program)
{
    VsUserParam* entry = getEntry(index);
    if (!entry)
        return;
    if (!program)
        entry->patch = nullptr;
    else if (entry->patch || entry->path[0] != 0)
    {
        entry->patch = program->findPatchByPath(entry->path);
        if (!entry->patch)
            entry->path[0] = 0;
    }
    for (IVsUserParamListener* listener : listeners)
        listener->userParamRebound(this, index);
}

void VsUserParamSet::resolvePatches(VstSamplerPatch* program)
{
    for (int32_t k = 0; k < kCount; ++k)
        resolvePatch(k, program);
}

void VsUserParamSet::storePatchPaths(VstSamplerPatch* patch)
{
    if (!patch)
        return;
    for (VsUserParam& entry : entries)
    {
        if (!entry.patch || (entry.patch != patch && !patch->containsChild(entry.patch, true)))
            continue;
        VstPath path;
        entry.patch->getPath(path);
        copyBounded(entry.path, path.getString() ? path.getString() : "", VsUserParam::kPathLength);
    }
}

void VsUserParamSet::rebasePaths(const char* prefix)
{
    if (!prefix)
        return;
    for (VsUserParam& entry : entries)
    {
        const char* slash = std::strchr(entry.path, '/');
        if (!slash)
            continue;
        char rebased[VsUserParam::kPathLength + 1] = {};
        copyBounded(rebased, prefix, VsUserParam::kPathLength);
        const size_t used = std::strlen(rebased);
        std::strncat(rebased, slash, VsUserParam::kPathLength - used);
        std::memcpy(entry.path, rebased, sizeof rebased);
    }
}

void VsUserParamSet::addListener(IVsUserParamListener* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void VsUserParamSet::removeListener(IVsUserParamListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool VsUserParamSet::write(VstFileStream* stream) const
{
    if (!stream || !stream->writeFourCC(kBlockTag))
        return false;
    VstSizedBlock block(stream);
    bool ok = block.beginWrite() && stream->writeInt32(kBlockVersion) && stream->writeInt32(kCount);
    for (const VsUserParam& entry : entries)
    {
        ok = ok && stream->writeInt32(entry.target) && stream->writeInt16(entry.slot) &&
             stream->writeString(entry.name, true) > 0 && stream->writeString(entry.path, true) > 0 &&
             stream->writeInt16(entry.curve ? 1 : 0);
        if (entry.curve)
            ok = ok && entry.curve->writeToStream(stream);
    }
    return block.endWrite() > 0 && ok;
}
