#pragma once
// VstSampleParameters: the sound-shaping block of a zone and its modulation
// matrix. The zone derives from it and adds the sample, loops and run-time
// state.
//
// Matrix: twelve rows, each a source, an amount source (source ids 0..34,
// 0 = off) and a destination (0..21, 0 = none). Source ids 22..33 and
// destination ids 6..17 name the twelve constant Mod Values (0.5 is zero).
// The active-row and used-Mod-Value lists and the voice feature flags are
// derived from the rows and rebuilt by the row setters.
//
// Trigger conditions: three conditions (source byte 0..123: a controller
// number, 121 keyboard range, 122 key switch, 123 second strike; a low and
// high bound 0..1), four play-if codes (0..7, 5 + k - 1 is "condition k"),
// three booleans between them and a logic byte. The note dispatcher
// evaluates them; the zone only stores them.

#include <cstdint>
#include <memory>

#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/xfadeenvelope.h"
#include "engine/zones/zoneparametertable.h"
#include "plugin/memory/vstplugobject.h"

class VstSampleParameters : public VstPlugObject
{
public:
    static constexpr int32_t kRowCount = 12;
    static constexpr int32_t kModValueCount = 12;
    static constexpr int32_t kModifierSlotCount = 13;
    static constexpr int32_t kConditionCount = 3;
    static constexpr int32_t kPlayIfCount = 4;
    static constexpr int32_t kSendCount = 4;
    static constexpr uint8_t kMaxSource = 34;
    static constexpr uint8_t kMaxDestination = 21;

    enum Source : uint8_t
    {
        kSourceLfo1 = 1,
        kSourceLfo2 = 2,
        kSourceFilterEnvelope = 12,
        kSourceNoise = 17,
        kSourceFirstModValue = 22,
        kSourceLastModValue = 33,
        kSourceStepEnvelope = 34,
    };
    enum Destination : uint8_t
    {
        kDestinationPitch = 5,
        kDestinationEnvelopeAttack = 19,
        kDestinationEnvelopeRelease = 20,
        kDestinationSampleStart = 21,
    };
    // Zone flag word.
    enum ZoneFlag : uint32_t
    {
        kSelected = 1u << 0,
        kNoTranspose = 1u << 1,
        kRawPlay = 1u << 2,
        kControllersInRelease = 1u << 3,
        kEnv1Bypass = 1u << 4,
        kEnv2Bypass = 1u << 5,
        kFilterBypass = 1u << 6,
        kAmplifierBypass = 1u << 7,
    };
    // Second flag word.
    static constexpr uint32_t kLfoBypass = 1u << 9;
    // Voice feature flags: which parts of the render path a voice needs.
    enum FeatureFlag : uint32_t
    {
        kFeatureLfo1 = 1,
        kFeatureLfo2 = 2,
        kFeatureNoise = 4,
        kFeaturePitch = 8,
        kFeatureShaper = 16,
        kFeatureFilter = 32,
        kFeatureGlide = 64,
        kFeatureStepEnvelope = 128,
        kFeatureEnvelopeAttack = 256,
        kFeatureEnvelopeRelease = 512,
        kFeatureSampleStart = 1024,
        kFeatureSends = 2048,
    };
    enum ConditionSource : uint8_t
    {
        kConditionKeyboardRange = 121,
        kConditionKeySwitch = 122,
        kConditionSecondStrike = 123,
    };
    static constexpr uint8_t kPlayIfNoteOff = 2;
    static constexpr uint8_t kPlayIfCondition1 = 5;
    // Below this glide time (seconds / 3) glide is off.
    static constexpr float kGlideThreshold = 1e-5f;
    static constexpr float kShaperThreshold = 0.001f;

    struct MatrixRow
    {
        uint8_t source = 0;
        uint8_t amountSource = 0;
        uint8_t destination = 0;
    };
    struct ModifierSlot
    {
        float offset = 0.5f;
        float range = 1.0f;
        uint8_t function = 0;
    };

    static constexpr int32_t kShaperTableSize = 4096;
    static constexpr int32_t kShaperCurveSize = 2048;

    VstSampleParameters();
    // Frees the shaper table.
    ~VstSampleParameters() override;
    VstSampleParameters(const VstSampleParameters&) = delete;
    VstSampleParameters& operator=(const VstSampleParameters&) = delete;

    // Stores the Fatness drive. Above 0.001 the shaper table is allocated
    // when missing and filled from the two static curves, and the shaper
    // feature flag is set; a failed allocation leaves everything unchanged.
    // At or below 0.001 the flag is cleared and an existing table is kept.
    void setFatness(float drive);
    // k 0..3 stores the level; the feature flags are recomputed for any k.
    void setSendLevel(int32_t k, float level);
    // Transfer curve of the shaper, kShaperTableSize entries from the
    // negative half (index 0) to the positive half; null until first used.
    const float* getShaperTable() const { return shaperTable; }
    // The two shared curves the table is made from, kShaperCurveSize
    // entries each: A[i] = 1 - b, B[i] = 0.5 (1 - b + i / 2048) with
    // a = (2048 - i) / 2048 and b = 0 for a < 0.001, else 10^(ln a + 1) a / 10.
    static const float* shaperCurveA();
    static const float* shaperCurveB();

    // Zone parameter ids 0..256 (engine/zones/zoneparametertable.h): a
    // normalised value 0..1 per id. Writes of ids without a parameter (210,
    // 238, 257 and up) are ignored; they read 0 and show empty texts.
    static constexpr uint32_t kParameterCount = zoneparam::kCount;
    float getParameter(uint32_t id) const;
    // Stores per id, then runs the id's side effects (derived gain, feature
    // flags, shaper table, LFO bypass, row lists, envelope update, group
    // voice count).
    void setParameter(uint32_t id, float x);
    // out holds at least 24 bytes. Texts are Mac Roman: 0xB0 is the
    // infinity sign of "-\xB0dB".
    void getParameterName(uint32_t id, char* out) const;
    void getParameterText(uint32_t id, char* out) const;
    void getParameterLabel(uint32_t id, char* out) const;
    // Parses typed input into a normalised value. False for ids that take
    // no text; envelope times and levels answer true only when a number was
    // read. Otherwise true, with out left alone when text is null or holds
    // no number.
    bool parameterFromText(uint32_t id, const char* text, float* out) const;
    // Envelope curves of ids 138..169 and 239..242: normalised to stored
    // (time t = 0.1 x 10^(log2(16 x) - 3) in units of 10 s; level x^3) and
    // back. Other ids pass the value through.
    static double toEnvelopeValue(uint32_t id, double x);
    static double fromEnvelopeValue(uint32_t id, double v);

    // Rows above 11 and ids above the source or destination range are
    // ignored; otherwise the value is stored, the derived lists rebuilt and
    // the feature flags recomputed.
    void setRowSource(uint32_t row, uint32_t id);
    void setRowAmountSource(uint32_t row, uint32_t id);
    void setRowDestination(uint32_t row, uint32_t id);
    // Sets the source; when it names a Mod Value that value takes
    // sourceValue; the same for the amount source; then the destination.
    void setRow(uint32_t row, uint32_t source, float sourceValue, uint32_t amountSource, float amountValue,
                uint32_t destination);
    void rebuildActiveRows();
    // Feature flags, the three switches, then the kernel row.
    void updateFeatureFlags();
    void setLfoBypass(bool on);
    bool lfoBypass() const { return (flags2 & kLfoBypass) != 0; }

    // User curve of a modifier slot (0..12): null for other slots, and when
    // there is none and create is off; create makes a four-point curve
    // (null when memory runs out).
    XFadeEnvelope* getModifierCurve(uint32_t slot, bool create);
    // on: makes the slot's 128-level table when missing and fills it from
    // the curve; off: drops the table (true also when there was none).
    // False for a slot above 12, a slot without curve or no memory.
    bool enableModifierCurveTable(uint32_t slot, bool on);
    bool hasModifierCurveTable(uint32_t slot) const;
    // The table the voices read while the user curve is in use, or null.
    const uint16_t* getModifierCurveTable(uint32_t slot) const;

    // Mark keys 0..127 of the caller's table with 1 for the first condition
    // whose source is a key switch (keyboard range), when some play-if code
    // selects that condition.
    void collectKeySwitchKeys(uint8_t table[128]) const;
    void collectKeyboardRangeKeys(uint8_t table[128]) const;

    // Stored values.
    double gain = 1.0;
    double pan = 0.5;
    float amplifierAmount = 1.0f;
    float velocityAmount = 0.5f;
    float spread = 0;
    int32_t outputIndex = 0;
    float cutoff = 1.0f;
    float resonance = 0;
    float filterEnvelopeAmount = 0.5f;  // 0.5 is no amount
    float filterVelocity = 0;
    int32_t filterType = 0;
    float filterSlope = 0;  // 0: 12 dB, else 24 dB
    float fatness = 0;      // shaper drive
    int32_t octave = 5;     // 5 is no shift
    int32_t tuneCoarse = 0;
    float tuneFine = 0.5f;
    float glide = 0;
    int32_t rootKey = 36;
    int32_t voiceGroup = 0;
    float lfoFrequency[2] = {0.22566667f, 0.25f};
    float lfoDelay[2] = {0.5f, 0.5f};
    float lfoSync[2] = {0, 0};
    int32_t lfoWaveform[2] = {0, 0};
    float modValue[kModValueCount];
    float modValueLow[kModValueCount];
    float modValueHigh[kModValueCount];
    uint8_t controllerNumber[4] = {7, 10, 74, 71};
    MatrixRow rows[kRowCount];
    ModifierSlot modifiers[kModifierSlotCount];
    int32_t filterVendor = 0;
    float conditionLow[kConditionCount] = {0, 0, 0};
    float conditionHigh[kConditionCount] = {1.0f, 1.0f, 1.0f};
    uint8_t conditionSource[kConditionCount] = {1, 2, 11};
    uint8_t playIf[kPlayIfCount] = {1, 0, 0, 0};
    uint8_t playIfBool[3] = {0, 0, 0};
    uint8_t triggerLogic = 0;
    float outputBoost = 0;
    float keyOffDecay = 0;
    float voicePriority = 0;
    float releaseAmount = 1.0f;
    int32_t releaseMode = 0;
    int32_t lowKey = -1;
    int32_t highKey = -1;
    int32_t lowVelocity = 1;
    int32_t highVelocity = 127;
    uint32_t zoneFlags = kControllersInRelease;
    uint32_t flags2 = 0;
    uint32_t muteWord = 0;
    float sendLevel[kSendCount] = {0, 0, 0, 0};
    MultiPointEnvelope env1;  // filter envelope
    MultiPointEnvelope env2;  // amplifier envelope

    // Derived.
    double derivedGain = 1.0;  // gain x DCA Amount x (64 boost + 1)
    uint8_t activeSources[kRowCount] = {};
    uint8_t activeAmountSources[kRowCount] = {};
    uint8_t activeDestinations[kRowCount] = {};
    int32_t activeRowCount = 0;
    uint8_t usedModValues[2 * kRowCount] = {};
    int32_t usedModValueCount = 0;
    uint32_t featureFlags = 0;
    bool filterActive = true;
    bool filterEnvelopeNeeded = false;
    bool amplifierEnvelopeActive = true;

protected:
    // The zone recomputes its kernel row here; a bare parameter block has
    // none.
    virtual void updateKernelRow() {}
    // gain x DCA Amount, times 64 boost + 1 while the boost is above 0.
    virtual void updateDerivedGain();
    // The sampler's total output channel count; 0 when the zone has no
    // sample pool.
    virtual int32_t getSamplerOutputCount() const { return 0; }
    // Voice count of the zone's voice group in its program; false when
    // there is no program or group.
    virtual bool getGroupVoiceCount(int32_t* count) const
    {
        (void)count;
        return false;
    }
    virtual void setGroupVoiceCount(int32_t count) { (void)count; }

private:
    float* shaperTable = nullptr;
    std::unique_ptr<XFadeEnvelope> modifierCurves[kModifierSlotCount];
    std::unique_ptr<uint16_t[]> modifierTables[kModifierSlotCount];

    void afterRowChange();
    // The fields the zone parameter table names (element: of an array
    // field); null for a field of another kind.
    float* floatField(zoneparam::Field field, uint32_t element);
    int32_t* intField(zoneparam::Field field, uint32_t element);
    uint8_t* byteField(zoneparam::Field field, uint32_t element);
    uint32_t* flagField(zoneparam::Field field);
    // The integer an int or byte storage holds.
    int32_t storedInteger(const zoneparam::Storage& storage) const;
    // The values the zone computes, and their writes.
    float computedValue(const zoneparam::Row& row) const;
    void setComputed(const zoneparam::Row& row, float x);
    // The envelope, point and kind an envelope point id reaches.
    struct EnvelopeSlot
    {
        MultiPointEnvelope* envelope;
        int32_t point;
        bool level;
    };
    EnvelopeSlot envelopeSlot(const zoneparam::Row& row) const;
    // The envelope point id a sustain id stands for; zoneparam::kNoId when
    // its point lies beyond the points the ids reach.
    uint32_t sustainTarget(const zoneparam::Row& row) const;
    const float* rowValue(const zoneparam::Storage& storage) const;
    void modValueText(const zoneparam::Row& row, float value, char* out) const;
    void collectConditionKeys(uint8_t source, uint8_t table[128]) const;
};
