#pragma once
// VstSample: a zone, one sample mapped onto a rectangle of keys and
// velocities with everything needed to play it: the sample file and the
// part of it that plays, two sets of loops, tuning, envelopes and the
// parameter block it derives from. The sample store (IVstSampleStore) makes
// and frees zones, shares their sample paths and lends them open streamed
// files; a zone lives in one patch of the program tree (not owned).
//
// Loop numbers: loops[2 x set + k], k 0 the sustain loop and 1 the release
// loop of loop set A (0) or B (1). The stream always plays the current
// set's sustain loop as its loop 0 and its release loop as its loop 1.
//
// Zone chunk 'VxSm': a sized block (big-endian in stored data) holding the
// version (4120 written, 4105..4119 read), the sample binding, every sound
// setting, the loops and the range; see writeChunk for the layout.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/stepenvelope.h"
#include "engine/zones/keyvelocityrange.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsampleloop.h"
#include "engine/zones/vstsampleparameters.h"

class AFileStream;
class AudioFile;
class IVstSampleStore;
class VoiceGroup;
class VstFileStream;
class VstPath;
class VstSamplerPatch;

class VstSample : public VstSampleParameters
{
public:
    static constexpr int32_t kNameSize = 64;
    static constexpr int32_t kLoopCount = 4;
    static constexpr int32_t kMaxStartRange = 32768;
    static constexpr uint32_t kChunkTag = 0x5678536D;  // 'VxSm'
    static constexpr int32_t kChunkVersion = 4120;
    static constexpr int32_t kOldestChunkVersion = 4105;
    // A 4105 record takes exactly this many bytes from its tag.
    static constexpr int64_t kFixedRecordSize = 4096;
    // A stored voice group above this marks a damaged chunk.
    static constexpr uint32_t kDamagedVoiceGroup = 1000000;
    // Second flag word.
    static constexpr uint32_t kAlwaysInRam = 1u << 8;
    static constexpr uint32_t kUnloadedOnRequest = 1u << 11;
    static constexpr uint32_t kReverseLoop = 1u << 12;
    static constexpr uint32_t kFileOpened = 1u << 13;
    static constexpr uint32_t kCrossfadeActive = 1u << 14;
    // Play-if code 1 of a key crossfade that only plays with the pedal down.
    static constexpr uint8_t kPlayIfPedalOn = 3;

    // Kernel rows: the render path the voices take.
    enum KernelRow : int32_t
    {
        kMonoPlain = 0,
        kMonoTwoPole = 1,
        kMonoLadder = 2,
        kStereoPlain = 3,
        kStereoTwoPole = 4,
        kStereoLadder = 5,
        kStereoMultimode = 6,
        kMonoMultimode = 7,
    };

    VstSample(IVstSampleStore* pool, double engineRate, int32_t poolSetting);
    // Hands the stream back and releases the path reference.
    ~VstSample() override;

    IVstSampleStore* getPool() const { return pool; }
    VstSamplerPatch* getOwnerPatch() const { return ownerPatch; }
    void setOwnerPatch(VstSamplerPatch* patch) { ownerPatch = patch; }
    // Position in the owner's zone table.
    int32_t sortIndex = 0;

    // At most 63 characters; null is ignored.
    void setName(const char* text);
    void getName(char* out) const;
    const char* name() const { return nameText; }

    void setSampleRate(double rate);
    double getRateRatio() const { return rateRatio; }
    void setPoolSetting(int32_t value) { poolSetting = value; }
    int32_t getPoolSetting() const { return poolSetting; }

    // Binding to a sample file. The zone holds one reference of the store's
    // shared path; null without a file.
    VstPath* getSamplePath() const { return samplePath; }
    AFileStream* getStream() const { return stream; }
    // Takes the store's path for path (null unbinds) and, when the old file
    // was open, opens the new one.
    void setSampleFile(const VstPath* path);
    // As setSampleFile, then names the zone after the file, takes range's
    // keys and velocities when its keys are set, and reads the file's loops,
    // root, tuning and (with takeFileRange) its key and velocity range. True
    // when the file could be read; false for a null path.
    bool setSampleFileAndRange(const VstPath* path, const KeyVelocityRangeStore& range, bool keepLoops,
                               bool takeFileRange);
    // Takes the instrument data of file (or of a file opened on the zone's
    // path when null). All four loops are reset first.
    void readAudioFileInfo(bool takeRange, bool takeRoot, AudioFile* file);
    // Opens the stream (through the store) and fits range and loops to the
    // file. True when the zone is loaded afterwards.
    bool openSampleFile(bool force);
    // purge marks the zone as unloaded on request, which the loaders skip.
    void closeSampleFile(bool purge);
    // Reopens an open stream (force); false when none is open.
    bool reloadSampleFile();
    bool isLoaded() const { return loaded; }
    int32_t getChannelCount() const { return channelCount; }

    // Range and loops. k: 0 sustain, 1 release loop of the current set.
    void setSampleRange(double start, double end, int32_t startRange);
    void setSampleStart(double start) { setSampleRange(start, sampleEnd, startRange); }
    void setSampleEnd(double end) { setSampleRange(sampleStart, end, startRange); }
    void setStartRange(int32_t range);
    double getSampleStart() const { return sampleStart; }
    double getSampleEnd() const { return sampleEnd; }
    int32_t getStartRange() const { return startRange; }
    void resetRangeAndLoops();
    void setLoopStart(int32_t k, double frame);
    void setLoopEnd(int32_t k, double frame);
    void setLoopTune(int32_t k, double cents);
    void setLoopFade(int32_t k, int32_t frames);
    // k 0: a change between reverse (mode 4) and any other mode reopens the
    // stream; otherwise the stream is told.
    void setLoopMode(int32_t k, int32_t mode);
    // 0 or 1; other values are ignored.
    void selectLoopSet(int32_t set);
    int32_t getLoopSet() const { return loopSet; }
    VstSampleLoop* getLoop(int32_t index) { return index >= 0 && index < kLoopCount ? &loops[index] : nullptr; }
    const VstSampleLoop* getLoop(int32_t index) const
    {
        return index >= 0 && index < kLoopCount ? &loops[index] : nullptr;
    }
    void copyLoopToReleaseLoop();
    void copyReleaseLoopToLoop();
    // On: the play flag and a one-shot sustain loop. Off: a one-shot
    // sustain loop loops again and the flag clears; any other zone stays as
    // it is.
    void setOneShot(bool on);
    bool isOneShot() const;
    void setAlwaysInRam(bool on);

    KeyVelocityRange getRange() const;
    // Each low/high pair is put in order.
    void setRange(const KeyVelocityRange& range);
    // A one-key range at key (limited to 0..127); velocities stay.
    void placeKeyRange(int32_t key);
    // Fade ranges are cut to the zone's own range; low >= high empties them.
    void setKeyFadeRange(int32_t low, int32_t high);
    void setVelocityFadeRange(int32_t low, int32_t high);
    uint8_t keyFadeLow() const { return keyFade[0]; }
    uint8_t keyFadeHigh() const { return keyFade[1]; }
    uint8_t velocityFadeLow() const { return velocityFade[0]; }
    uint8_t velocityFadeHigh() const { return velocityFade[1]; }

    // The zone's program's group for its voice group number; null without an
    // owner patch. getVoiceCount: its voice count, 0 without one.
    VoiceGroup* getVoiceGroup() const;
    int32_t getVoiceCount() const;

    StepEnvelope& getStepEnvelope() { return stepEnvelope; }
    // The spare envelope (made with 32 points on first use; null when memory
    // runs out) that holds a copy of Env1 or Env2 while one is edited.
    MultiPointEnvelope* getThirdEnvelope();
    void copyEnvelopeToThird(bool fromEnv2);
    bool isThirdFromEnv2() const { return spareSource != 0; }

    int32_t getKernelRow() const { return kernelRow; }

    // The filter a voice plays while the zone's filter is on: the multi-mode
    // filter for "Filter Vendor" 1, the ladder for any other vendor at a
    // "Filter dB" of 0.5 or more (a value that is not a number is not), else
    // the state-variable filter. The kernel row and the voice start both
    // follow it, so that a kernel never plays a filter whose state and taps
    // the start did not prepare.
    enum class FilterKind : int32_t
    {
        stateVariable,
        ladder,
        multiMode,
    };
    FilterKind getFilterKind() const
    {
        if (filterVendor == 1)
            return FilterKind::multiMode;
        return filterSlope >= 0.5f ? FilterKind::ladder : FilterKind::stateVariable;
    }

    // Appends the zone's summary lines ("-T..." joined by '\n') to out,
    // which holds at least kInfoTextSize bytes; nothing for null.
    static constexpr int32_t kInfoTextSize = 1024;
    void getSampleInfoText(char* out, bool withRootKey, bool withFileInfo) const;

    // Appends the zone as one "region" element (lines ended by a carriage
    // return, loop children indented by a tab) to the 0-terminated text in
    // buffer, which holds capacity bytes; the name and the path are written
    // with '&', '<', '>' and '"' as character references. A zone without a
    // sample path writes the opening line only (the element stays open) and
    // answers false, as does an element cut short by the capacity.
    static constexpr int32_t kRegionLineSize = 1024;
    bool writeRegionXml(char* buffer, size_t capacity, int32_t id) const;

    // Copies source through its chunk; settingsOnly keeps this zone's
    // sample binding, name, keys, velocities, loops and range.
    void copyFrom(VstSample* source, bool settingsOnly);
    // A new zone of the same store (no owner patch) copied in full; null
    // without a store or memory. The object model's clone stays visible.
    using VstSampleParameters::clone;
    VstSample* clone();

    // The chunk of the current layout; false only when the tag could not be
    // written.
    bool writeChunk(VstFileStream* stream);
    // Reads one chunk at the stream position. True after a chunk of version
    // 4111 or later; false after a wrong tag, a version below 4105, a block
    // that reaches past the stream, or an older layout (which is still read).
    bool readChunk(VstFileStream* stream, bool settingsOnly);
    // Versions 4105..4110, read from the tag on.
    void readChunkOld(VstFileStream* stream, bool settingsOnly);

    int32_t legato = 0;
    int32_t overlapCounter = 0;

    // Voices per key: a note of key that finds more than voicesPerKey of
    // the zone's voices counted on that key releases the quietest of them
    // (0..9; 9 lets up to ten voices of one key ring together).
    static constexpr int32_t kMaxVoicesPerKey = 9;
    int32_t voicesPerKey = kMaxVoicesPerKey;
    // Voices counted on key (0..127) from their start until the pool frees
    // them. Any thread reads; only the voices change it, atomically.
    int32_t beginKeyPlay(int32_t key) { return keyPlayCounts[key & 127].fetch_add(1, std::memory_order_acq_rel); }
    void endKeyPlay(int32_t key) { keyPlayCounts[key & 127].fetch_sub(1, std::memory_order_acq_rel); }
    int32_t getKeyPlayCount(int32_t key) const { return keyPlayCounts[key & 127].load(std::memory_order_acquire); }

protected:
    void updateKernelRow() override;
    int32_t getSamplerOutputCount() const override;
    bool getGroupVoiceCount(int32_t* count) const override;
    void setGroupVoiceCount(int32_t count) override;

private:
    IVstSampleStore* pool;
    VstSamplerPatch* ownerPatch = nullptr;
    VstPath* samplePath = nullptr;
    AFileStream* stream = nullptr;
    char nameText[kNameSize] = {};
    VstSampleLoop loops[kLoopCount];
    int32_t loopSet = 0;
    double sampleStart = 0;
    double sampleEnd = 0;
    int32_t startRange = 0;
    int32_t channelCount = 0;
    double engineRate;
    double rateRatio = 1.0;
    StepEnvelope stepEnvelope{16};
    std::unique_ptr<MultiPointEnvelope> spareEnvelope;
    uint8_t spareSource = 1;
    uint8_t keyFade[2] = {0, 0};
    uint8_t velocityFade[2] = {0, 0};
    bool loaded = false;
    int32_t kernelRow = kMonoPlain;
    int32_t poolSetting;
    std::atomic<int32_t> keyPlayCounts[128] = {};

    void swapPath(const VstPath* path);
    void handBackStream();
    // Tells the stream the current set's loop k (as stream loop k).
    void tellStreamLoop(int32_t k);
    // Loop k of the current set takes start, end, fade, tune and (mode 1
    // stays 1, anything else is 0) the mode of the set's other loop.
    void copyLoop(int32_t from, int32_t to);
    void updateCrossfadeFlag();
    void fitLoopsToRange();
    void convertStartRange(int32_t stored);
    // Fields 4 on of the current layout; false when a count reaches past end.
    bool readCurrentFields(VstFileStream* stream, int32_t version, bool settingsOnly, int64_t end);
    // Holds the tuning, keys, root and trigger ranges read from a chunk to
    // their parameters' ranges (a non-finite value takes the default).
    void fitReadFields();
    void readOutput(uint32_t stored);
    void readFadeRanges(const uint32_t values[4]);
};
