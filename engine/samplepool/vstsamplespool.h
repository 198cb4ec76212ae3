#pragma once
// VstSamplesPool: the sampler's store of sample files: the shared sample
// paths (counted, one object per distinct path), the streamed files zones
// play from, the disk streamer it owns, and the streaming settings and
// statistics the editor shows. Zones are made and walked by the zone layer
// on top of this class.
//
// Settings changes come from the editor or a state restore (never from the
// audio thread); they stop the streamer while buffers are rebuilt.

#include <cstdint>
#include <vector>

#include "engine/zones/ivstsamplestore.h"
#include "plugin/memory/vstplugobject.h"
#include "plugin/streams/vstpath.h"

class AFileStream;
class AFileStreamer;
class UProgressHook;
class VstSample;
class VstSamplerPatch;

class VstSamplesPool : public VstPlugObject, public IVstSampleStore
{
public:
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr double kDefaultPreloadSeconds = 1.6;
    static constexpr int32_t kDefaultBlockSize = 1024;
    static constexpr int32_t kDefaultStreamCount = 160;
    static constexpr double kMinPreloadSeconds = 0.1;
    static constexpr double kMaxPreloadSeconds = 60.0;
    // The budget while shrinking: no practical limit.
    static constexpr int64_t kUnlimitedBudget = 999999999999LL;
    // The settle time after stopping the streamer for a preload change.
    static constexpr int32_t kPreloadSettleMilliseconds = 500;

    VstSamplesPool(VstSamplerPatch* rootPatch, void* owner);
    ~VstSamplesPool() override;
    VstSamplesPool(const VstSamplesPool&) = delete;
    VstSamplesPool& operator=(const VstSamplesPool&) = delete;

    void setActivePatch(VstSamplerPatch* patch) { activePatch = patch; }
    VstSamplerPatch* getActivePatch() const { return activePatch ? activePatch : rootPatch; }

    // A new zone with this pool's sample rate and block size, owned by
    // patch (the caller adds it to the patch's table); counted.
    VstSample* createSample(VstSamplerPatch* patch) override;
    void destroySample(VstSample* zone) override;
    int32_t getZoneCount() const { return zoneCount; }

    // A new streamed file on path (count owned by the caller), or null.
    AFileStream* createFileStream(const VstPath& path) override;
    void releaseFileStream(AFileStream* stream) override;

    // The shared path equal to path (one more reference), or a new one at
    // the head of the list; with no path, a new empty one when create is set.
    VstPath* acquirePath(const VstPath* path, bool create) override;
    void releasePath(VstPath* path) override;

    // The sampler's total output channel count (through the root patch);
    // 0 without a sampler.
    int32_t getOutputCount() const override;
    VoiceGroup* getProgramVoiceGroup(VstSamplerPatch* patch, int32_t number) const override;

    // Zones of the active patch that are not loaded and were not unloaded on
    // request, and whose file was asked for and did not open; with
    // checkFiles, whose file does not exist or that have none.
    int32_t countMissingZones(bool checkFiles);
    bool hasMissingZone(bool checkFiles) { return countMissingZones(checkFiles) > 0; }
    // Zones of the active patch that belong to program and that
    // countMissingZones(false) counts.
    int32_t countZonesOfProgram(VstSamplerPatch* program);
    bool hasZoneOfProgram(VstSamplerPatch* program) { return countZonesOfProgram(program) > 0; }

    // Relinking moved samples; each answers true when no candidate zone
    // (opened zones, or every zone with all) is left unresolved. mode is the
    // extension swap applied to each file name. A cancelled progress or a
    // set cancel flag (the byte a progress dialog writes) stops the search.
    bool relinkInFolder(const VstPath& folder, int32_t mode, bool all, UProgressHook* progress);
    // Maps each zone path below the old reference's folder to the same place
    // below the new base's folder (their common tail cut from both).
    bool relinkByReference(const VstPath* targetBase, const VstPath* oldReference, const VstPath* fallbackBase,
                           const bool* cancelFlag, int32_t mode, bool all, UProgressHook* progress);
    // relinkInFolder on folder, then on its subfolders (at most 10 deep)
    // until one search succeeds.
    bool relinkInFolderTree(const VstPath& folder, const bool* cancelFlag, int32_t mode, bool all,
                            UProgressHook* progress);
    bool loadSamplesFromFolder(const VstPath& folder, const bool* cancelFlag, int32_t mode, bool all,
                               UProgressHook* progress);
    // No browse-database search is made here.
    bool findInBrowseResults() { return false; }
    int32_t getPathCount() const { return int32_t(paths.size()); }

    // The preload time in effect after clamping to 0.1..60 s.
    double setPreloadTime(double seconds, bool force);
    double getPreloadTime() const { return preloadTime; }
    void setSampleRate(double rate);
    double getSampleRate() const { return sampleRate; }
    void setStreamCount(int32_t n, bool force);
    int32_t getStreamCount() const { return streamCount; }
    void setBlockSize(int32_t frames);
    int32_t getBlockSize() const { return blockSize; }
    void setBufferSize(int32_t bytes);
    int32_t getBufferSize() const;
    void setRefillThreshold(int32_t frames);
    int32_t getRefillThreshold() const;
    AFileStreamer* getStreamer() const { return streamer; }

    bool takeBufferShortage();
    int32_t getFreeBufferCount() const;
    int32_t getStartBufferCount() const;
    int64_t getStartBufferBytes() const;
    int64_t getStreamBufferBytes() const;
    bool takeBusySeen();
    bool takeUnderrun();
    // Whether the streamer read from disk since the last question.
    bool takeDiskRead();
    // The streamer's overloads not yet ended (AFileStreamer::getOverloadCount);
    // 0 without a streamer. No voice starts while it is not 0.
    int32_t getFreeStreamCount() const;
    // True once after a preload change when a start buffer was refused
    // under the free-memory budget since then: zones went silent and the
    // user is to be told. The next preload change arms it again.
    static bool takeLowMemoryNotice();
    // No stream requests are ever queued.
    int32_t getPendingStreamRequests() const { return 0; }
    void waitForStreaming(int32_t milliseconds);
    void clearActiveMask();

    void setSamplesMissing(bool flag) { samplesMissing = flag ? 1 : 0; }
    bool areSamplesMissing() const { return samplesMissing != 0; }

    // Edits a file name's extension in place by mode: 1 swaps ".wav" and
    // ".aif" (".aiff" becomes ".wav"), 2 removes it, 3 makes it ".aif",
    // 4 ".wav"; a name without one gains ".aif" (3) or ".wav" (4). name
    // holds VstPath::kBufferSize bytes.
    static void swapExtension(char* name, int32_t mode);

private:
    double sampleRate = kDefaultSampleRate;
    double preloadTime = kDefaultPreloadSeconds;
    AFileStreamer* streamer = nullptr;
    std::vector<VstPath*> paths;  // newest first
    int32_t zoneCount = 0;
    // Nesting depth of relinkInFolderTree.
    static int32_t relinkDepth;

    void runRefreshHook();
    // Zones to relink: opened ones, or all.
    static bool isCandidate(const VstSample* zone, bool all);
    // The test of countMissingZones.
    static bool isMissing(const VstSample* zone, bool checkFiles);
    VstSamplerPatch* rootPatch = nullptr;
    VstSamplerPatch* activePatch = nullptr;
    int32_t blockSize = kDefaultBlockSize;
    int32_t streamCount = kDefaultStreamCount;
    uint8_t samplesMissing = 0;
};
