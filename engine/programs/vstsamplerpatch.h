#pragma once
// VstSamplerPatch: one node of the program tree. The class is the same for
// every node; the role follows from the position: the root patch ("ROOT
// PATCH", owned by the sampler) whose children are the 128 program slots, a
// program (a direct child of the root), a folder (any node below a
// program), or an unparented temporary node.
//
// A patch holds up to 2048 zones (owned, freed through the sample store) in
// zone order, up to 128 child patches (owned through their reference
// count), 16 voice groups and its quick-control set. Zones reach their
// program's voice groups through getProgram.

#include <cstdint>
#include <memory>

#include "plugin/memory/vstplugobject.h"

class Alternate;
class IVstSampleStore;
class IVstSampler;
class VoiceGroup;
class VsUserParamSet;
class VstPath;
class VstSample;

class VstSamplerPatch : public VstPlugObject
{
public:
    static constexpr int32_t kMaxSamples = 2048;
    static constexpr int32_t kMaxChildren = 128;
    static constexpr int32_t kVoiceGroupCount = 16;
    static constexpr int32_t kNameSize = 64;
    static constexpr int32_t kDefaultGroupVoices = 16;

    // parent and name may be null ("Default"); the store and the voice
    // groups' node pool come from sampler.
    VstSamplerPatch(IVstSampler* sampler, VstSamplerPatch* parent, const char* name);
    // Frees the zones and releases the children.
    ~VstSamplerPatch() override;
    VstSamplerPatch(const VstSamplerPatch&) = delete;
    VstSamplerPatch& operator=(const VstSamplerPatch&) = delete;

    // Zone table.
    int32_t getSampleCount() const { return sampleCount; }
    VstSample* getSample(int32_t index) const;
    int32_t indexOfSample(const VstSample* zone) const;
    // Inserts zone before the first zone whose sort index is at least its
    // own, then renumbers every sort index. Nothing for null, a zone already
    // held, or a full table.
    void addSample(VstSample* zone);
    // Takes zone out of the table; with destroy it is freed through the
    // store.
    void removeSample(VstSample* zone, bool destroy);
    void removeAllSamples();

    // Child table.
    int32_t getChildCount() const { return childCount; }
    VstSamplerPatch* getChild(int32_t index) const;
    int32_t indexOfChild(const VstSamplerPatch* child) const;
    // A new child "Folder %d" (the count before the call + 1); null when the
    // table is full or memory runs out.
    VstSamplerPatch* addChildFolder();
    // Releases child; nothing on the root patch or for null.
    void removeChild(VstSamplerPatch* child);
    // deep: also any descendant.
    bool containsChild(const VstSamplerPatch* patch, bool deep) const;
    VstSamplerPatch* findChildByName(const char* text) const;

    // Tree links.
    VstSamplerPatch* getParent() const { return parent; }
    bool hasParent() const { return parent != nullptr; }
    void setParent(VstSamplerPatch* patch) { parent = patch; }
    VstSamplerPatch* getRoot() const { return root; }
    void setRoot(VstSamplerPatch* patch) { root = patch; }
    IVstSampler* getSampler() const { return sampler; }
    IVstSampleStore* getSamplesPool() const { return samplesPool; }
    // The ancestor directly below the root patch; the patch itself for a
    // program, the root, an unparented patch, or (without the root above
    // it) the topmost ancestor.
    VstSamplerPatch* getProgram();
    // Group 0..15 of this patch; null for other numbers.
    VoiceGroup* getVoiceGroup(int32_t index) const;

    // Names: at most 63 characters; null is ignored. The program's quick
    // controls bound at or below this patch store their new paths. out
    // holds 64 bytes.
    void setName(const char* text);
    void getName(char* out) const;
    const char* getNameText() const { return name; }
    // The names from below the topmost ancestor down to this patch, joined
    // by '/'.
    void getPath(VstPath& path) const;
    // Resolves a path made by getPath from this patch (empty components are
    // skipped; a first component that names no child may name this patch,
    // or anything when this patch is named "Default"); null when not found.
    VstSamplerPatch* findPatchByPath(const VstPath& path);
    VstSamplerPatch* findPatchByPath(const char* text);

    // Quick controls; made by the constructor.
    VsUserParamSet* getUserParamSet(bool create);
    // Key switches and round robin; made on demand (null when absent and
    // not created, or when memory runs out).
    Alternate* getAlternate(bool create);

    // Scratch fields of the zone walk (PatchSampleIterator): the patch's
    // 1-based position in its parent and the next own zone to hand out.
    int32_t walkChildIndex = 0;
    int32_t walkSampleIndex = 0;

private:
    // The sampler's root: the top of a tree whose programs point to it.
    bool isRootPatch() const;

    VstSample* samples[kMaxSamples] = {};
    VstSamplerPatch* parent = nullptr;
    VstSamplerPatch* root = nullptr;
    VstSamplerPatch* children[kMaxChildren] = {};
    std::unique_ptr<VoiceGroup> voiceGroups[kVoiceGroupCount];
    IVstSampleStore* samplesPool = nullptr;
    IVstSampler* sampler = nullptr;
    VsUserParamSet* userParamSet = nullptr;
    std::unique_ptr<Alternate> alternate;
    int32_t sampleCount = 0;
    int32_t childCount = 0;
    char name[kNameSize] = {};
};
