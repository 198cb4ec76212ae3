#pragma once
// VsUserParamSet: the eight quick controls of a program. Each record names
// a knob, targets one zone parameter id of one patch of the program (bound
// by pointer, and kept as the patch's path inside the program so it can be
// found again after loading) and shapes the knob through an optional
// response curve.
//
// Binary block: 'VsQC', then a sized block of version 1, count 8 and the
// eight records: target id (32-bit), slot (16-bit), name and path as
// 0-terminated texts, has-curve (16-bit) and, when 1, the curve's record.
//
// Preset form (type name "VsUserParamSet"): per record in index order one
// element "Param" (idx, target, name, type, patch) and, when the record has
// a curve and a target, one element "ParamCurve" (idx and the curve's
// points and shapes).

#include <cstdint>
#include <memory>
#include <vector>

#include "base/containers/lists/cmtlinkedlist.h"
#include "engine/presets/cpresetobject.h"
#include "engine/programs/vsparamcurve.h"

class VstFileStream;
class VstSamplerPatch;
class VsUserParamSet;
class VsUserParamDependecies;

// Told when a record has been bound again.
class IVsUserParamListener
{
public:
    virtual void userParamRebound(VsUserParamSet* set, int32_t index) = 0;

protected:
    ~IVsUserParamListener() = default;
};

struct VsUserParam
{
    static constexpr int32_t kNameLength = 128;
    static constexpr int32_t kPathLength = 1024;
    static constexpr int32_t kUnassignedSlot = 257;

    int32_t target = -1;
    int16_t slot = kUnassignedSlot;
    char name[kNameLength + 1] = {};
    char path[kPathLength + 1] = {};
    std::unique_ptr<VsParamCurve> curve;
    VstSamplerPatch* patch = nullptr;  // not owned
};

class VsUserParamSet : public CPresetObject
{
public:
    static constexpr int32_t kCount = 8;
    static constexpr uint32_t kBlockTag = 0x56735143;  // 'VsQC'
    static constexpr int32_t kBlockVersion = 1;

    // Told when a quick control of the set changes.
    class Dependent
    {
    public:
        virtual void quickControlChanged(int32_t index) = 0;

    protected:
        ~Dependent() = default;
    };

    // Eight unassigned records.
    VsUserParamSet();
    // The records of other (see assign); no bound patches, listeners or
    // dependents.
    VsUserParamSet(const VsUserParamSet& other);
    VsUserParamSet& operator=(const VsUserParamSet&) = delete;
    ~VsUserParamSet() override;

    // Target, slot, name and path of each record; a curve of other is
    // copied into this record's (made when missing), a record of other
    // without a curve deletes this record's. Bound patches, listeners and
    // dependents stay.
    void assign(const VsUserParamSet& other);

    VsUserParam* getEntry(int32_t index) { return index >= 0 && index < kCount ? &entries[index] : nullptr; }
    // Unassigned, curve reset, no path, unbound.
    void resetEntry(int32_t index);
    void resetAll();
    // resetAll, then the eight default names and targets.
    void resetToDefaults();
    // At most 128 (name) or 1024 (path) characters, always terminated.
    void setName(int32_t index, const char* text);
    void setPath(int32_t index, const char* text);
    // The record's curve; create makes one when missing.
    VsParamCurve* getCurve(int32_t index, bool create);

    // With a program and a bound patch or a stored path, the record is bound
    // to the program's patch at the path, and the path is cleared when none
    // is found; without a program it is unbound. Listeners are told.
    void resolvePatch(int32_t index, VstSamplerPatch* program);
    void resolvePatches(VstSamplerPatch* program);
    // Records bound to patch or below it store the bound patch's path.
    void storePatchPaths(VstSamplerPatch* patch);
    // A patch got a new name: the paths of the records bound at or below it
    // are stored again.
    void patchRenamed(VstSamplerPatch* patch) { storePatchPaths(patch); }
    // Each path holding '/' becomes prefix + the path from its first '/' on.
    void rebasePaths(const char* prefix);

    void addListener(IVsUserParamListener* listener);
    void removeListener(IVsUserParamListener* listener);

    // The dependents' list is made by the first add and freed when a
    // removal empties it; a dependent is held once.
    void addDependency(Dependent* dependent);
    void removeDependency(Dependent* dependent);
    bool hasDependents() const { return dependents != nullptr; }
    // Tells every dependent that quick control index changed.
    void quickControlChanged(int32_t index);

    // True when every value was written.
    bool write(VstFileStream* stream) const;
    // Reads a block written by write: false (past the tag) when the tag is
    // not 'VsQC'. Records past the eighth are read and dropped; the stream
    // ends at the block's end whatever the records held.
    bool readChunk(VstFileStream* stream);

    const char* getTypeName() const override { return "VsUserParamSet"; }
    // One "Param" or "ParamCurve" element; others are ignored. Always true
    // for an element.
    bool restore(IPresetRestoreCallback* reader) override;
    bool store(IPresetStoreCallback* writer) override;

private:
    VsUserParam entries[kCount];
    std::vector<IVsUserParamListener*> listeners;
    VsUserParamDependecies* dependents = nullptr;
};

// The dependents of a quick-control set (the name is the stored class
// name); the list frees its nodes, never the dependents.
class VsUserParamDependecies : public CmTLinkedList<VsUserParamSet::Dependent*>
{
};
