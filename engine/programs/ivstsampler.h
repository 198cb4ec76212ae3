#pragma once
// IVstSampler: what the program tree and the sample store ask of the
// sampler engine that owns them (VstSampler implements it): its sample
// store, the node pool of its voice groups, its total output channel count,
// an optional refresh hook that the store runs while it relinks moved
// samples, and the engine operations that tree edits report to: the zone
// selection, renames, key-table drops, editor refreshes, the rate and block
// size of new effect racks and the program-chunk reading flag.
//
// The operations with a body answer for a sampler that has no editor and no
// voice pool: there is nothing to refresh and no key table to drop.

#include <cstdint>

#include "engine/programs/zoneeditguard.h"

class IVstSampleStore;
class KeyVelocityRangeStore;
class UProgressHook;
class VoiceGroupNodePool;
class VstPath;
class VstSample;
class VstSamplerPatch;

class IVstRefreshHook
{
public:
    virtual void refresh() = 0;

protected:
    ~IVstRefreshHook() = default;
};

class IVstSampler : public IZoneEditGate
{
public:
    static constexpr float kDefaultSampleRate = 44100.0f;
    static constexpr int32_t kDefaultBlockSize = 1024;

    virtual IVstSampleStore* getSampleStore() const = 0;
    virtual VoiceGroupNodePool* getVoiceGroupNodePool() const = 0;
    virtual int32_t getTotalOutputCount() const = 0;
    // Null when the sampler has none.
    virtual IVstRefreshHook* getRefreshHook() const { return nullptr; }

    // A patch's zones or settings changed; reload asks for the zone tables
    // to be rebuilt in full.
    virtual void patchChanged(VstSamplerPatch* /*patch*/, bool /*reload*/) {}
    // Renames patch (at most 63 characters); nothing for null.
    virtual void renamePatch(VstSamplerPatch* patch, const char* name);
    // The zone the editor works on (null: none); true when it changed.
    virtual bool setSelectedSample(VstSample* /*zone*/) { return false; }
    virtual VstSample* getSelectedSample() const { return nullptr; }
    // The voice pool forgets its zone lists of patch's program before zones
    // of it are freed.
    virtual void resetProgramKeyTable(VstSamplerPatch* /*patch*/) {}
    // Lets the editor show progress between the steps of a long edit.
    virtual void notifyEditorRefresh() {}
    // Rate in Hz and largest block in frames that new effect racks run at.
    virtual float getInternalSampleRate() { return kDefaultSampleRate; }
    virtual int32_t getHostBlockSize() { return kDefaultBlockSize; }
    // Raised while a patch copy or a program file is read into the tree.
    virtual bool isReadingProgramChunk() const { return false; }
    virtual void setReadingProgramChunk(bool /*on*/) {}

    // --- What a patch's file imports ask of the engine; without an engine
    // nothing loads.
    // Reads a program file into patch (merging with its contents when
    // merge is set); true when it was a program file and its chunk read.
    virtual bool loadProgramFile(const VstPath& /*path*/, VstSamplerPatch* /*patch*/, bool /*merge*/) { return false; }
    // Reads a bank file into the program slots (folder null) or as new
    // children of folder.
    virtual bool loadBankFile(const VstPath& /*path*/, VstSamplerPatch* /*folder*/) { return false; }
    // Imports a text program into patch; true when it made a zone.
    virtual bool loadTextProgram(const VstPath& /*path*/, VstSamplerPatch* /*patch*/, bool /*append*/) { return false; }
    // Imports the slices of a REX file into patch as zones on range (moved
    // by the import); the number of slices added.
    virtual int32_t importRexFile(const VstPath& /*path*/, VstSamplerPatch* /*patch*/, KeyVelocityRangeStore& /*range*/,
                                  bool /*merge*/)
    {
        return 0;
    }
    // Sets or clears zone's selected bit; notify tells the editor. True
    // when the bit changed.
    virtual bool setSampleSelected(VstSample* zone, bool selected, bool notify);
    // The selected zone becomes the current program's first one when it
    // lies outside that program.
    virtual void selectFirstSampleIfOutside() {}
    // The editor rebuilds its views from the tree.
    virtual void notifyEditorReload() {}
    // Renames zone and tells the editor.
    virtual void renameSample(VstSample* zone, const char* name);
    // Looks for the files of zones whose files are missing (all: also
    // zones merely not loaded) near path, the file just loaded (null or
    // empty: no file), reporting each attempt to progress.
    virtual void locateMissingSamples(const VstPath* /*path*/, bool /*all*/, UProgressHook* /*progress*/) {}

    // --- Edits of the zone tables (layout, order, splits, deletes, pastes).
    // The audio thread walks the channel's zone lists built from the
    // tables: between lockZoneEdits and unlockZoneEdits (calls nest) the
    // engine holds its edit gate, so no block plays a half-made table.
    // Held through ZoneEditGuard.
    void lockZoneEdits() override {}
    void unlockZoneEdits() override {}
    bool tryLockZoneEdits() override { return true; }
    // Stores the one-level undo snapshot of patch's program before an
    // editing command.
    virtual void takeUndoSnapshot(VstSamplerPatch* /*patch*/) {}

protected:
    ~IVstSampler() = default;
};
